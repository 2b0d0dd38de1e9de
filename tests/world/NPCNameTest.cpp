// The villagers' name labels: rows of the names texture, the fade with distance,
// the constant size on screen, the mood colour, the labels' place in the draw
// order, a camera with no side to face, and the "Artus" row on pixels, upright,
// over a translucent object drawn through the same queue.
#include "world/npcname.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "support/EffectDrawWorld.h"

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

}  // namespace
