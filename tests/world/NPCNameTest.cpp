// The villagers' name labels: rows of the names texture, the fade with distance,
// the constant size on screen, the mood colour, the labels' place in the draw
// order, a camera with no side to face, and the "Artus" row on pixels, upright,
// over a translucent object drawn through the same queue. Then the sample world's
// labels as a player sees them on each screen, walking from the first saved game
// to Nil: each over its own villager, and no two running into each other.
#include "world/npcname.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "game/CMainMenu.h"
#include "support/DrawnScreens.h"
#include "support/EffectDrawWorld.h"
#include "support/TestClock.h"
#include "tests/world/WorldRunSupport.h"

namespace {

// The names texture: 64 x 256, row 0 ("Artus") red on its left half and green on
// its right, with blue over the top half of the row; every other row clear.
SArgbImage NamesImage() {
  SArgbImage image{64, 256, std::vector<uint32_t>(64 * 256, 0x00000000u)};
  for (unsigned y = 0; y < 17; ++y)
    for (unsigned x = 0; x < 64; ++x)
      image.pixels[y * 64 + x] = 0xFF000000u | (x < 32 ? 0xFF0000u : 0x00FF00u) | (y < 8 ? 0x0000FFu : 0);
  return image;
}

class NPCName : public CEffectDrawWorld {
 protected:
  void LoadNames() {
    Data("World\\Textures\\names.tga", WriteTga(NamesImage(), true));
    SArgbImage clear{8, 8, std::vector<uint32_t>(64, 0x00FFFFFFu)};
    Data("World\\Textures\\glow.tga", WriteTga(clear, true));
    List("World\\Config\\res.xml", {{"Texture", "names", "World\\Textures\\names.tga", {}},
                                    {"Texture", "glow", "World\\Textures\\glow.tga", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\res.xml"));
  }
  // The camera `distance` units in front of the origin, looking along +y.
  static void Place(CQWCamera* camera, float distance) { camera->SetPosition(QVec3(0, -distance, 0)); }
  static float Length(const float a[4], const float b[4]) {
    const QVec3 d(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    return Vec3Length(&d);
  }
};

TEST_F(NPCName, RowsAndUVs) {
  struct {
    const char* name;
    int row;
  } const cases[] = {{"Artus", 0}, {"ARTUS", 0}, {"matt", 1}, {"Oli", 7}, {"Nil", 11}, {"Komi", -1}, {"", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(GetNPCNameRow(c.name), c.row) << c.name;
  SNameUV uv;
  GetNPCNameUV(3, &uv);
  EXPECT_EQ(uv.u, 0);
  EXPECT_FLOAT_EQ(uv.v, 3 * 0.06640625f);
  EXPECT_EQ(uv.width, 1);
  EXPECT_FLOAT_EQ(uv.height, 0.06640625f);
}

TEST_F(NPCName, FadesWithDistanceAndKeepsItsSizeOnScreen) {
  LoadNames();
  CNPCName label(450, 675);
  ASSERT_NE(label.GetNamesTexture(), nullptr);
  ASSERT_NE(label.GetGlowTexture(), nullptr);
  CQWCamera camera;
  struct {
    float distance;
    int alpha;  // 0: invisible
  } const fades[] = {{100, 128}, {450, 128}, {562.5f, 64}, {673, 1}, {673.25f, 0}, {900, 0}};
  for (const auto& f : fades) {
    Place(&camera, f.distance);
    label.Update(QVec3(0, 0, 0), "Artus", &camera, 0.5f);
    EXPECT_EQ(label.IsVisible(), f.alpha > 0) << f.distance;
    if (f.alpha > 0) {
      EXPECT_EQ(label.GetTextVertex(0).a, f.alpha) << f.distance;
      EXPECT_EQ(label.GetGlowVertex(3).a, f.alpha) << f.distance;
    }
  }
  for (float distance : {500.0f, 250.0f}) {
    Place(&camera, distance);
    label.Update(QVec3(0, 0, 0), "Artus", &camera, 0.5f);
    const float s = distance / 500;
    const CNPCName::SVertex* quad = &label.GetTextVertex(16);
    EXPECT_NEAR(Length(quad[0].position, quad[1].position), 100 * s, 1e-3) << distance;
    EXPECT_NEAR(Length(quad[0].position, quad[2].position), 12 * s, 1e-3) << distance;
    EXPECT_NEAR(Length(label.GetGlowVertex(0).position, label.GetGlowVertex(1).position), 127.5f * s, 1e-3);
    EXPECT_NEAR(Length(label.GetGlowVertex(0).position, label.GetGlowVertex(2).position), 30.6f * s, 1e-3);
    // The first copy sits 1.2 s up and to the side of the centre quad.
    EXPECT_NEAR(Length(label.GetTextVertex(0).position, quad[0].position), 1.2f * s * std::sqrt(2.0f), 1e-3);
  }
  // Row 0 at the top of the texture: after the batch's flip v = 0 .. 17/256.
  EXPECT_EQ(label.GetTextVertex(16).u, 1);
  EXPECT_EQ(label.GetTextVertex(17).u, 0);
  EXPECT_FLOAT_EQ(1 - label.GetTextVertex(16).v, 0);
  EXPECT_FLOAT_EQ(1 - label.GetTextVertex(18).v, 17.0f / 256);
}

TEST_F(NPCName, MoodColourOnTheCentreQuadOnly) {
  LoadNames();
  CNPCName label(450, 675);
  CQWCamera camera;
  Place(&camera, 300);
  struct {
    float mood;
    int r, g, b;
  } const cases[] = {{0, 90, 10, 0}, {0.25f, 70, 69, 47}, {0.5f, 50, 128, 94}, {0.75f, 28, 110, 47}, {1, 6, 92, 1}};
  for (const auto& c : cases) {
    label.Update(QVec3(0, 0, 0), "Matt", &camera, c.mood);
    for (int i = 0; i < CNPCName::TEXT_VERTICES; ++i) {
      const CNPCName::SVertex& v = label.GetTextVertex(i);
      const bool centre = i >= 16;
      EXPECT_EQ(v.r, centre ? c.r : 128) << c.mood << " vertex " << i;
      EXPECT_EQ(v.g, centre ? c.g : 128) << c.mood << " vertex " << i;
      EXPECT_EQ(v.b, centre ? c.b : 128) << c.mood << " vertex " << i;
    }
  }
}

TEST_F(NPCName, UnknownNameAndFacelessCameraLeaveNothingToDraw) {
  LoadNames();
  CQWCamera camera;
  Place(&camera, 300);
  CNPCName fresh(450, 675);
  fresh.Update(QVec3(0, 0, 0), "Komi", &camera, 0.5f);
  EXPECT_FALSE(fresh.IsVisible());

  CNPCName label(450, 675);
  label.Update(QVec3(0, 0, 0), "Erla", &camera, 0.5f);
  ASSERT_TRUE(label.IsVisible());
  label.Update(QVec3(5, 5, 5), "Komi", &camera, 0.5f);
  EXPECT_TRUE(label.IsVisible()) << "unchanged";
  EXPECT_EQ(label.GetPoint(), QVec3(0, 0, 0));

  for (const QVec3& eye : {QVec3(0, 0, 0), QVec3(0, 0, 400)}) {
    camera.SetPosition(eye);
    label.Update(QVec3(0, 0, 0), "Erla", &camera, 0.5f);
    EXPECT_FALSE(label.IsVisible()) << eye.z;
    for (int i = 0; i < CNPCName::TEXT_VERTICES; ++i)
      EXPECT_FALSE(std::isnan(label.GetTextVertex(i).position[0])) << i;
    label.Render(nullptr);  // draws nothing
  }
}

TEST_F(NPCName, SortsAfterEveryOtherObject) {
  CNPCName label(450, 675);
  EXPECT_EQ(label.GetSortKey(100, 100, 900), 998999);
  EXPECT_EQ(label.GetSortKey(900, 100, 900), 999999);
  EXPECT_EQ(label.GetSortKey(500, 500, 500), 998999);
  EXPECT_LT(label.GetSortKey(900, 100, 900), ComputeSortKey(100, 100, 900, 64));
  EXPECT_EQ(label.GetRendererIndex(), 1);
}

// A translucent blue wall across the whole view, 200 units behind the label.
class CBlueWall : public CBaseRenderObj {
 public:
  explicit CBlueWall(const QMatrix& viewProjection) : CBaseRenderObj(1), m_mViewProjection(viewProjection) {}
  int GetSortKey(float distanceSq, float minimum, float maximum) override {
    return ComputeSortKey(distanceSq, minimum, maximum, 64);
  }
  float GetDistanceSq(const QVec3& eye) override {
    const QVec3 d = eye - QVec3(0, 200, 0);
    return Vec3LengthSq(&d);
  }
  void Render(CRenderer*) override {
    SetTransformMatrix(&m_mViewProjection);
    SetBlendAlpha();
    SetZBufferState(true, false);
    const float c[4][4] = {{-2000, 200, 2000, 1}, {2000, 200, 2000, 1}, {2000, 200, -2000, 1}, {-2000, 200, -2000, 1}};
    g_Triangle3D.BeginColored();
    g_Triangle3D.AddColoredQuad(c[0], c[1], c[2], c[3], 0, 0, 128, 64);
    g_Triangle3D.DrawList();
  }
  QMatrix m_mViewProjection;
};

TEST_F(NPCName, ArtusRowUprightOverATranslucentObject) {
  LoadNames();
  CQWCamera camera;
  Place(&camera, 300);
  CNPCName label(450, 675);
  label.Update(QVec3(0, 0, 0), "Artus", &camera, 0.5f);
  CBlueWall wall(camera.GetViewProjection());
  CSmartRenderer queue;
  queue.Push(&label);
  queue.Push(&wall);
  queue.ComputeKeys(camera.GetPosition());
  queue.Sort();
  ASSERT_EQ(queue.GetItem(1), &label) << "the label goes last though the wall is farther";
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  queue.Draw(nullptr);
  const std::vector<uint32_t> p = Pixels();
  auto at = [&](int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; };
  auto red = [](uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); };
  auto green = [](uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); };
  auto blue = [](uint32_t c) { return static_cast<int>(c & 0xFF); };
  // 300 units away the label is 60 x 7.2 units, about 145 x 17 pixels round the centre.
  const uint32_t leftTop = at(360, 297), leftBottom = at(360, 304);
  const uint32_t rightTop = at(440, 297), rightBottom = at(440, 304);
  EXPECT_GT(red(leftBottom), 60) << std::hex << leftBottom;
  EXPECT_LT(green(leftBottom), 20) << std::hex << leftBottom;
  EXPECT_GT(green(rightBottom), 200) << std::hex << rightBottom;
  EXPECT_LT(red(rightBottom), 20) << std::hex << rightBottom;
  // The blue of the row's top half shows at the top: the row is upright. The wall
  // under the label does not tint it: the label was drawn over it.
  EXPECT_GT(blue(leftTop), 120) << std::hex << leftTop;
  EXPECT_GT(blue(rightTop), 120) << std::hex << rightTop;
  EXPECT_LT(blue(leftBottom), 10) << std::hex << leftBottom;
  EXPECT_LT(blue(rightBottom), 10) << std::hex << rightBottom;
  // Beside the label the wall shows.
  EXPECT_GT(blue(at(100, 300)), 50);
}

// ---- the sample world's labels, played ----

class NPCNameRun : public CWorldRunTest {
 protected:
  CTestClock m_clock;

  struct SSeen {
    std::string who;
    SPixelRect ink;   // the label drawn alone: its glow and letters
    SPixelRect head;  // its villager's head as the camera projects it
    int name;         // how wide the longest name's letters are on the frame
  };
  // A point of the world on the frame; false behind the camera.
  static bool OnFrame(CWorld* world, const SFrame& frame, const QVec3& at, int* x, int* y) {
    QVec4 clip;
    Vec3TransformVec4(&clip, &at, &world->GetCamera().GetViewProjection());
    if (clip.w <= 1)
      return false;
    *x = static_cast<int>((clip.x / clip.w + 1) * 0.5f * static_cast<float>(frame.width));
    *y = static_cast<int>((1 - clip.y / clip.w) * 0.5f * static_cast<float>(frame.height));
    return true;
  }
  // The labels the frame shows: each drawn alone over black, where it lights the
  // frame; with the top of its villager's head (the model's height above its feet).
  static std::vector<SSeen> LabelsSeen(CWorld* world) {
    std::vector<SSeen> seen;
    CWorldNPCList& npcs = world->GetNPCs();
    for (int i = 0; i < npcs.GetCount(); ++i) {
      CWorldNPC* npc = npcs.Get(i);
      auto& label = const_cast<CNPCName&>(npc->GetLabel());
      if (!label.IsVisible())
        continue;
      const SFrame alone = DrawnScreen([&] { label.Render(nullptr); });
      if (alone.pixels.empty())
        continue;
      SPixelRect ink{alone.width, alone.height, 0, 0};
      for (int y = 0; y < alone.height; ++y)
        for (int x = 0; x < alone.width; ++x)
          if (drawn_screens::Luma(alone.At(x, y)) > 40)
            ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
      if (ink.x1 <= ink.x0)
        continue;  // too faint to see
      const CModel* model = npc->GetObject()->GetModel()->m_pModel;
      const QVec3 feet = npc->GetPosition();
      const QVec3 top = feet + QVec3(0, 0, model->m_vBoxMax.z - model->m_vBoxMin.z);
      SSeen s{npc->GetName(), ink, {}, 0};
      int fx, fy, tx, ty, lx, ly, rx, ry;
      const CNPCName::SVertex& left = label.GetTextVertex(16);  // the middle copy's top corners
      const CNPCName::SVertex& right = label.GetTextVertex(17);
      if (!OnFrame(world, alone, feet, &fx, &fy) || !OnFrame(world, alone, top, &tx, &ty) ||
          !OnFrame(world, alone, QVec3(left.position[0], left.position[1], left.position[2]), &lx, &ly) ||
          !OnFrame(world, alone, QVec3(right.position[0], right.position[1], right.position[2]), &rx, &ry))
        continue;
      // The names' letters span at most 70 of the row's 256 texels.
      s.name = std::abs(rx - lx) * 70 / 256;
      s.head = {tx, ty, tx + 1, fy};  // from the head's top down to the feet
      seen.push_back(s);
    }
    return seen;
  }
};

using NPCNameScreens = CScreensRun<NPCNameRun>;

// The first saved game loaded from the main menu; Luna walks on the keys round the
// west of the green toward Nil, passing Joe. On every tenth frame each label seen
// lies over its villager (its middle within its own width of the villager's head)
// and above the head; two villagers apart on the frame (their heads further apart
// than a name is wide) have labels whose glow and letters do not touch. (Two
// villagers one behind the other on the frame have their labels one over the
// other, as they stand.)
TEST_P(NPCNameScreens, LabelsSitOverTheirVillagersAndApart) {
  ASSERT_TRUE(UseScreen(GetParam()));
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false) && FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  auto* world = dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0));
  ASSERT_NE(world, nullptr);
  for (int i = 0; i < 30; ++i)
    Hold({});
  const CWorldNPC* nil = world->GetNPCs().FindByName("Nil");
  ASSERT_NE(nil, nullptr);
  const std::vector<QVec3> way = {QVec3(500, 1700, 0), QVec3(600, 2100, 0), nil->GetPosition()};
  size_t next = 0;
  int pairs = 0, labels = 0;
  for (int i = 0; i < 1500 && world->GetState() == CWorld::STATE_PLAY; ++i) {
    const QVec3 luna = Luna(world);
    while (next + 1 < way.size() && Flat(luna, way[next]) < 60)
      ++next;
    Hold(StepToward(luna, world->GetCamera().GetPosition(), way[next]));
    if (i % 10 != 0)
      continue;
    const std::vector<SSeen> seen = LabelsSeen(world);
    for (size_t a = 0; a < seen.size(); ++a) {
      const SSeen& s = seen[a];
      ++labels;
      // A far label is faint: only part of its name may pass the ink's threshold, so
      // its width is at least the name's span on the frame.
      const int middle = (s.ink.x0 + s.ink.x1) / 2, width = std::max(s.ink.x1 - s.ink.x0, s.name);
      EXPECT_LT(std::abs(middle - s.head.x0), width) << s.who << "'s label is not over its villager";
      EXPECT_LE(s.ink.y1, s.head.y0 + 2) << s.who << "'s label lies over its face";
      for (size_t b = a + 1; b < seen.size(); ++b) {
        const SPixelRect& o = seen[b].ink;
        if (std::abs(s.head.x0 - seen[b].head.x0) <= std::max(s.name, seen[b].name))
          continue;
        ++pairs;
        const bool apart = s.ink.x1 <= o.x0 || o.x1 <= s.ink.x0 || s.ink.y1 <= o.y0 || o.y1 <= s.ink.y0;
        EXPECT_TRUE(apart) << s.who << "'s and " << seen[b].who << "'s labels run into each other at "
                           << s.ink.x0 << "," << s.ink.y0 << "-" << s.ink.x1 << "," << s.ink.y1 << " and " << o.x0
                           << "," << o.y0 << "-" << o.x1 << "," << o.y1;
      }
    }
    if (HasFailure())
      break;
  }
  EXPECT_GT(labels, 10) << "labels seen";
  EXPECT_GT(pairs, 0) << "never two labels of villagers apart on one frame";
}

INSTANTIATE_TEST_SUITE_P(Screens, NPCNameScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
