// The fighter ring and the screen curtains: the ring's fades and pulse, the
// curtains' progress, and both on real pixels (the ring seen from above, added
// over a grey ground; the curtains' halves sliding apart, the right one mirrored).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "combat/CFighterRing.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"

namespace {

constexpr uint32_t kGround = 0xFF646464u;  // grey 100

class RingCurtains : public CResourceWorld {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    ASSERT_TRUE(Ostrel_FrameStart());
    // Seen from above: clip x = x / 100, clip y = y / 100.
    m_mTop._11 = 1.0f / 100;
    m_mTop._22 = 1.0f / 100;
    m_mTop._43 = 0.5f;
    m_mTop._44 = 1;
  }
  void TearDown() override {
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }
  // 8 x 8 textures: `name` white, "curtains" red on its left half and blue on its right.
  void LoadTextures(bool ring, bool curtains) {
    std::vector<SResEntry> entries;
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data("Combat\\white.tga", WriteTga(white, true));
    SArgbImage halves{8, 8, std::vector<uint32_t>(64)};
    for (int i = 0; i < 64; ++i)
      halves.pixels[static_cast<size_t>(i)] = i % 8 < 4 ? 0xFFFF0000u : 0xFF0000FFu;
    Data("Combat\\halves.tga", WriteTga(halves, true));
    if (ring)
      entries.push_back({"Texture", "selection_ring", "Combat\\white.tga", {}});
    if (curtains)
      entries.push_back({"Texture", "curtains", "Combat\\halves.tga", {}});
    entries.push_back({"Texture", "other", "Combat\\white.tga", {}});
    List("Combat\\res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("Combat\\res.xml"));
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    return pixels;
  }
  // The game's depth test passes greater or equal: the far depth is 0.
  static void Clear() { g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kGround, 0, 0); }
  static uint32_t At(const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; }
  static void ExpectRgb(uint32_t argb, int r, int g, int b, const char* what) {
    const int cr = (argb >> 16) & 0xFF, cg = (argb >> 8) & 0xFF, cb = argb & 0xFF;
    EXPECT_TRUE(std::abs(cr - r) <= 3 && std::abs(cg - g) <= 3 && std::abs(cb - b) <= 3)
        << what << ": got " << cr << "," << cg << "," << cb << " expected " << r << "," << g << "," << b;
  }
  QMatrix m_mTop;
};

TEST_F(RingCurtains, RingFadesPulsesAndTurns) {
  LoadTextures(true, false);
  CFighterRing ring;
  ASSERT_TRUE(ring.LoadTexture());
  ring.SetSize(100, 100);
  ring.Show();
  EXPECT_EQ(ring.GetState(), CFighterRing::STATE_APPEARING);
  ring.Update(0);
  EXPECT_FLOAT_EQ(ring.GetRing(0).m_fPulse, 1.0f);
  ring.Update(0.5f);
  EXPECT_EQ(ring.GetAlpha(), 16);
  ring.Hide();  // during the fade-in: from full alpha down over a second
  ring.Update(0);
  EXPECT_EQ(ring.GetAlpha(), 32);
  ring.Update(0.5f);
  EXPECT_EQ(ring.GetAlpha(), 16);
  ring.Update(0.5f);
  EXPECT_FALSE(ring.IsShown());
  EXPECT_EQ(ring.GetState(), CFighterRing::STATE_HIDDEN);

  CFighterRing pulse;
  ASSERT_TRUE(pulse.LoadTexture());
  pulse.Show();
  pulse.Update(0.625f);
  EXPECT_NEAR(pulse.GetRing(0).m_fPulse, 1.2f, 1e-5f);
  EXPECT_NEAR(pulse.GetRing(0).m_fAngle, 3.14159265f / 2 * 0.625f, 1e-5f);
  EXPECT_NEAR(pulse.GetRing(1).m_fAngle, -3.14159265f / 2 * 0.625f, 1e-5f);
  pulse.Show();  // a shown ring ignores it
  EXPECT_EQ(pulse.GetState(), CFighterRing::STATE_APPEARING);
}

TEST_F(RingCurtains, RingDrawsAdditivelyUnderTheFighter) {
  LoadTextures(true, false);
  CFighterRing ring;
  ASSERT_TRUE(ring.LoadTexture());
  ring.SetSize(100, 100);
  ring.SetPosition(QVec3(0, 0, 0));
  ring.Show();
  ring.Update(1.0f);  // fully in: alpha 32 of 128, both rings
  ASSERT_EQ(ring.GetAlpha(), 32);
  Clear();
  ring.Render(&m_mTop);
  std::vector<uint32_t> p = Pixels();
  // Colour (255, 204, 0) counts as full red and green: each ring adds a quarter.
  ExpectRgb(At(p, 400, 300), 228, 228, 100, "both rings at the centre");
  ExpectRgb(At(p, 40, 40), 100, 100, 100, "outside the rings");
  // Hidden, unloaded or without a matrix nothing is drawn.
  CFighterRing hidden;
  ASSERT_TRUE(hidden.LoadTexture());
  Clear();
  hidden.Render(&m_mTop);
  ring.Render(nullptr);
  ring.Unload();
  ring.Render(&m_mTop);
  ExpectRgb(At(Pixels(), 400, 300), 100, 100, 100, "nothing drawn");
}

TEST_F(RingCurtains, MissingRingTexture) {
  LoadTextures(false, false);
  CFighterRing ring;
  EXPECT_FALSE(ring.LoadTexture());
  ring.Show();
  EXPECT_FALSE(ring.IsShown());
}

TEST_F(RingCurtains, CurtainsSlideApart) {
  LoadTextures(false, true);
  CScreenCurtains curtains(FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "curtains")->m_pTexture);
  curtains.Start(0);
  EXPECT_FALSE(curtains.IsRunning());
  curtains.Start(1.5f);
  curtains.Update(0.75f);  // progress 0, then half the time has passed
  EXPECT_EQ(curtains.GetProgress(), 0.0f);
  Clear();
  curtains.Render();
  std::vector<uint32_t> p = Pixels();
  ExpectRgb(At(p, 100, 300), 255, 0, 0, "left half of the left curtain");
  ExpectRgb(At(p, 300, 300), 0, 0, 255, "right half of the left curtain");
  ExpectRgb(At(p, 500, 300), 0, 0, 255, "mirrored right curtain, inner side");
  ExpectRgb(At(p, 700, 300), 255, 0, 0, "mirrored right curtain, outer side");

  curtains.Start(5);  // running: ignored
  curtains.Update(0.5f);
  EXPECT_FLOAT_EQ(curtains.GetProgress(), 0.5f);
  Clear();
  curtains.Render();
  p = Pixels();
  ExpectRgb(At(p, 50, 300), 255, 0, 0, "left curtain, a quarter of the screen");
  ExpectRgb(At(p, 150, 300), 0, 0, 255, "left curtain's inner half");
  ExpectRgb(At(p, 400, 300), 100, 100, 100, "the middle is open");
  ExpectRgb(At(p, 650, 300), 0, 0, 255, "right curtain's inner half");
  ExpectRgb(At(p, 750, 300), 255, 0, 0, "right curtain's outer half");
  curtains.Update(0.5f);
  EXPECT_FALSE(curtains.IsRunning());
  Clear();
  curtains.Render();
  ExpectRgb(At(Pixels(), 50, 300), 100, 100, 100, "stopped curtains are not drawn");
}

}  // namespace
