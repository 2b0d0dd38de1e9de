// The river's arrows and the plasma balls on real pixels: an arrow fan standing on
// a stone (its picture turned by the arrow's direction, its alpha blended over the
// background), a ball's glow in its MobID's colours, nothing while the balls are
// switched off, and the white flash while a ball swallows Luna.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Ostrel_src/Ostrel.h"
#include "game/CFrameTime.h"
#include "scene/property.h"
#include "support/EffectDrawWorld.h"
#include "world/CStoneGroup.h"
#include "world/plasmaball.h"

namespace {

constexpr uint32_t kBackground = 0xFF646464u;  // grey 100

class RiverDraw : public CEffectDrawWorld {
 protected:
  // The balls show only while the game has them on, as a new game has not.
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    GetPlasmaBallStates()->Reset();
  }
  void TearDown() override {
    GetPlasmaBallStates()->Reset();
    CEffectDrawWorld::TearDown();
  }
  // An 8 x 8 picture: red where u < 0.5, blue where u >= 0.5, opaque.
  void LoadSplitTexture(const std::string& name) {
    SArgbImage image{8, 8, std::vector<uint32_t>(64)};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        image.pixels[static_cast<size_t>(y * 8 + x)] = x < 4 ? 0xFFFF0000u : 0xFF0000FFu;
    Data("River\\Textures\\" + name + ".tga", WriteTga(image, true));
    List("River\\Config\\draw.xml", {{"Texture", name, "River\\Textures\\" + name + ".tga", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("River\\Config\\draw.xml"));
  }
  std::vector<uint32_t> Clear() {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, kBackground, 0, 0);
    g_Engine.pDevice->ResetCounters();
    return {};
  }
  static uint64_t Draws() { return g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP]; }
  static int Red(uint32_t c) { return (c >> 16) & 0xFF; }
  static int Green(uint32_t c) { return (c >> 8) & 0xFF; }
  static int Blue(uint32_t c) { return c & 0xFF; }
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
};

// Seen from -x: clip x = y / 20, clip y = (z - 17.5) / 10. The arrow of a stone
// whose base is the origin spans y -7.5..7.5 (pixels 250..550) and z 10..25 (pixels
// 525..75). Arrow 0 takes u = 1 along its top edge and u = 0 along its bottom
// edge; arrow 1 the other way round.
TEST_F(RiverDraw, AnArrowFanStandsOnTheStoneTurnedByItsDirection) {
  LoadSplitTexture("stone_arrow");
  Model("River\\Models", "river_stone1.bmo");
  List("River\\Config\\models.xml", {{"Model", "river_stone1", "River\\Models\\river_stone1", {{"Static", "true"}}},
                                     {"Model", "river_stone2", "River\\Models\\river_stone1", {{"Static", "true"}}}});
  ASSERT_TRUE(g_pResManager->LoadList("River\\Config\\models.xml"));
  CStoneGroup group("group0", 1);
  CPropertySet p;
  p.Add("StoneGroupID", "group0");
  p.Add("StoneRow", "1");
  p.Add("StoneColumn", "1");
  group.AddLevelObject(QVec3(0, 0, 10), &p);
  CStoneGroup::CStone* stone = group.GetStone(0, 1);
  ASSERT_NE(stone, nullptr);
  QMatrix vp;
  vp._21 = 1.0f / 20;
  vp._32 = 1.0f / 10;
  vp._42 = -1.75f;
  vp._43 = 0.5f;
  vp._44 = 1;
  const QVec3 eye(-100, 0, 17.5f), dir(1, 0, 0);
  for (int arrow : {0, 1}) {
    stone->m_iArrow = arrow;
    stone->ShowArrow(0);
    stone->Update(0.01f);
    stone->Update(0.7f);
    ASSERT_EQ(stone->GetArrowAlpha(), 128);
    Clear();
    group.Render(vp, eye, dir, 0);
    EXPECT_EQ(Draws(), 1u);
    auto pixels = Pixels();
    const uint32_t top = At(pixels, 400, 150), bottom = At(pixels, 400, 450);
    const uint32_t redOne = arrow == 0 ? bottom : top, blueOne = arrow == 0 ? top : bottom;
    EXPECT_GT(Red(redOne), 200) << arrow;
    EXPECT_LT(Blue(redOne), 40) << arrow;
    EXPECT_GT(Blue(blueOne), 200) << arrow;
    EXPECT_LT(Red(blueOne), 40) << arrow;
    EXPECT_EQ(At(pixels, 200, 300), kBackground);  // left of the fan
    EXPECT_EQ(At(pixels, 400, 40), kBackground);   // above it
    // Hiding from a finished show: half the fade is alpha 64, half over the grey.
    stone->HideArrow();
    stone->Update(0.35f);
    EXPECT_EQ(stone->GetArrowAlpha(), 64);
    Clear();
    group.Render(vp, eye, dir, 0);
    pixels = Pixels();
    const uint32_t half = At(pixels, 400, arrow == 0 ? 450 : 150);  // the red end
    EXPECT_NEAR(Red(half), (255 + 100) / 2, 4) << arrow;
    EXPECT_NEAR(Green(half), 100 / 2, 4) << arrow;
    stone->Update(0.4f);
    EXPECT_EQ(stone->GetArrowAlpha(), 0);
    Clear();
    group.Render(vp, eye, dir, 0);
    EXPECT_EQ(Draws(), 0u);
  }
}

// A ball of MobID 0 (0, 60, 20; sparks green to cyan, no red) seen from -x: clip x = y / 100, clip y =
// (z - 39.37) / 100, so its centre, a metre over the loop point at the origin, is
// the middle of the screen.
TEST_F(RiverDraw, ABallGlowsInItsColoursAndItsFlashWhitensTheScreen) {
  LoadWhiteTextures("World", {"balts_burbuls", "balts_blyns", "4_zhaibukai"}, "");
  CDummyGroup group;
  for (const QVec3& at : {QVec3(0, 0, 0), QVec3(0, 300, 0), QVec3(0, -300, 0)}) {
    auto* d = new CSceneDummy;
    d->position = at;
    group.push_back(d);
  }
  group[0]->properties->Add("loader", "teleport");
  group[0]->properties->Add("MobID", "0");
  CPlasmaBallManager balls(0);
  ASSERT_TRUE(balls.AddFromLevelObject(&group));
  QMatrix vp;
  vp._21 = 1.0f / 100;
  vp._32 = 1.0f / 100;
  vp._42 = -0.3937f;
  vp._43 = 0.5f;
  vp._44 = 1;
  const QVec3 camera(-1000, 0, 39.37f), far(5000, 5000, 0);
  balls.Update(0, camera, far);
  Clear();
  balls.Render(vp);
  EXPECT_GE(Draws(), 6u);  // two rings, four beams and the sparks shown
  auto pixels = Pixels();
  const uint32_t centre = At(pixels, 400, 300);
  EXPECT_NEAR(Red(centre), 100, 2);  // the glow adds no red
  EXPECT_GT(Green(centre), 100 + 40);
  EXPECT_GT(Blue(centre), 100 + 10);
  EXPECT_EQ(At(pixels, 20, 20), kBackground);
  // Switched off: nothing moves, nothing is drawn.
  GetPlasmaBallStates()->SetEnabled(false);
  EXPECT_EQ(balls.Update(0.1f, camera, far), 0);
  Clear();
  balls.Render(vp);
  balls.RenderFlash();
  EXPECT_EQ(Draws(), 0u);
  GetPlasmaBallStates()->SetEnabled(true);
  // Luna at the ball: swallowed; halfway through, the flash is white at alpha 64.
  const QVec3 ball = balls.GetBall(0)->GetPosition();
  balls.Update(0, camera, ball);
  balls.Update(0, camera, ball);
  EXPECT_EQ(balls.Update(0.35f, camera, ball), 2);
  Clear();
  balls.RenderFlash();
  pixels = Pixels();
  for (uint32_t c : {At(pixels, 5, 5), At(pixels, 795, 595), At(pixels, 400, 300)}) {
    EXPECT_NEAR(Red(c), (255 + 100) / 2, 4);
    EXPECT_NEAR(Blue(c), (255 + 100) / 2, 4);
  }
  for (CSceneDummy* d : group)
    delete d;
}

}  // namespace
