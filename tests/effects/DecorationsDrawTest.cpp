// The level decorations on real pixels, seen by a camera at (0, -1000, 0) looking
// along +y: trees face the camera and are cut where the texture's alpha is 0, grass
// where it is 32 or less; a one-cell picture repeated three times across a static
// quad; a volume light added onto the picture, faded near and absent far; the
// butterflies' one strip, the waterfall's drops and a sputter jet, each in one draw;
// a triangle clipped to ten vertices drawn whole as one fan.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "effects/CButterFly.h"
#include "effects/CNiceObject3.h"
#include "effects/CNiceObjectGrass.h"
#include "effects/CStaticQuadTexture.h"
#include "effects/CVolumeLight.h"
#include "effects/CWaterFall.h"
#include "effects/CWaterSputter.h"
#include "effects/DecorationSupport.h"
#include "effects/EffectSupport.h"
#include "scene/frustum.h"
#include "tests/effects/DecorationTestSupport.h"

namespace {

QMatrix Identity() {
  QMatrix m;
  MatrixIdentity(&m);
  return m;
}

class DecorationsDraw : public CDecorationWorld {
 protected:
  void SetUp() override {
    CDecorationWorld::SetUp();
    LoadTextures();
  }
  void ExpectColour(uint32_t argb, int r, int g, int b, const std::string& what, int tolerance = 3) {
    EXPECT_TRUE(std::abs(Red(argb) - r) <= tolerance && std::abs(Green(argb) - g) <= tolerance &&
                std::abs(Blue(argb) - b) <= tolerance)
        << what << ": got " << Red(argb) << "," << Green(argb) << "," << Blue(argb) << " expected " << r << ","
        << g << "," << b;
  }
  // A red opaque billboard 600 x 600 at y = 500, drawn after the object under test:
  // it shows only where the nearer object left the depth buffer alone.
  void DrawRedBehind() {
    CNiceObject3 back(1, "tree");
    back.AddSprite(0, 500, 0, 900, 900, 0, 128, 0, 0, 128);
    back.ComputeRadius();
    back.SetFadeDistances(10000, 9000);
    back.Update(Eye(), Target(), ViewProjection(), 0);
    back.Draw();
  }
};

// The bands texture runs alpha 0, 24, opaque along u. Seen along +y, a tree's side
// vector points to -x, so its u runs from 0 at world x = 150 to 1 at x = -150.
TEST_F(DecorationsDraw, TreesFaceTheCameraAndAreCutAtAlphaZero) {
  Clear(0xFF000000u);
  CNiceObject3 tree(1, "bands");
  tree.AddSprite(0, 0, 0, 300, 300, 0, 128, 128, 128, 128);
  tree.ComputeRadius();
  tree.SetFadeDistances(10000, 9000);
  tree.Update(Eye(), Target(), ViewProjection(), 0);
  g_Engine.pDevice->ResetCounters();
  tree.SortSprites();
  tree.Draw();
  EXPECT_EQ(DrawCalls(), 1u);
  DrawRedBehind();
  const std::vector<uint32_t> p = Pixels();
  ExpectColour(AtWorld(p, QVec3(100, 0, 0)), 255, 0, 0, "alpha 0: cut, the red one behind shows");
  ExpectColour(AtWorld(p, QVec3(0, 0, 0)), 24, 24, 24, "alpha 24: drawn faintly and hides the red one", 4);
  ExpectColour(AtWorld(p, QVec3(-100, 0, 0)), 255, 255, 255, "opaque");
  ExpectColour(AtWorld(p, QVec3(-100, 0, 100)), 255, 255, 255, "opaque, higher up");
  ExpectColour(AtWorld(p, QVec3(-100, 0, 200)), 255, 0, 0, "above the tree");
}

TEST_F(DecorationsDraw, GrassIsCutAtAlpha32) {
  Clear(0xFF000000u);
  CNiceObjectGrass grass(1, "bands");
  grass.SetSpriteSheet(1, 1);
  grass.AddSprite(0, 0, -150, 300, 300, 0, 0, 128, 128, 128, 128);
  grass.ComputeRadius();
  grass.SetFadeDistances(10000, 9000);
  grass.Update(Eye(), Target(), ViewProjection(), 0);
  SetBlendAlpha();  // grass draws with the blend state it finds
  g_Engine.pDevice->ResetCounters();
  grass.Draw();
  EXPECT_EQ(DrawCalls(), 1u);
  DrawRedBehind();
  const std::vector<uint32_t> p = Pixels();
  // Grass u runs the other way: world x = -150 + 300 u.
  ExpectColour(AtWorld(p, QVec3(-100, 0, 0)), 255, 0, 0, "alpha 0: cut");
  ExpectColour(AtWorld(p, QVec3(0, 0, 0)), 255, 0, 0, "alpha 24: cut as well");
  ExpectColour(AtWorld(p, QVec3(100, 0, 0)), 255, 255, 255, "opaque");
}

TEST_F(DecorationsDraw, RepeatUThreeRepeatsTheCellThreeTimesAcross) {
  Clear(0xFF0000FFu);
  CStaticQuadTexture quads(1, "halves");
  quads.SetSpriteSheet(1, 1);
  quads.SetFadeDistances(10000, 9000);
  // Width 1200 and height 600: 600 across (-300..300), 300 high from z = -150.
  quads.AddQuad(0, 0, -150, 1200, 600, Identity(), 0, 128, 128, 128, 128, 3, 1);
  quads.ComputeRadius();
  quads.Update(Eye(), Target(), ViewProjection(), 0);
  g_Engine.pDevice->ResetCounters();
  quads.Draw();
  EXPECT_EQ(quads.GetFanCount(), 2);
  EXPECT_EQ(DrawCalls(), 2u);
  const std::vector<uint32_t> p = Pixels();
  // u = (x + 300) / 200: white on the first half of each repeat, black on the second.
  const float xs[6] = {-250, -150, -50, 50, 150, 250};
  for (int i = 0; i < 6; ++i) {
    const int v = i % 2 == 0 ? 255 : 0;
    ExpectColour(AtWorld(p, QVec3(xs[i], 0, 0)), v, v, v, "x " + std::to_string(xs[i]));
  }
  ExpectColour(AtWorld(p, QVec3(0, 0, 200)), 0, 0, 255, "above the quad");
  // A quad wholly behind the camera is clipped away.
  CStaticQuadTexture behind(1, "halves");
  behind.SetSpriteSheet(1, 1);
  behind.SetFadeDistances(10000, 9000);
  behind.AddQuad(0, -1500, 0, 100, 100, Identity(), 0, 128, 128, 128, 128, 1, 1);
  behind.ComputeRadius();
  behind.Update(Eye(), QVec3(0, -2000, 0), ViewProjection(), 0);
  ASSERT_EQ(behind.GetDrawnCount(), 1);
  behind.Draw();
  EXPECT_EQ(behind.GetFanCount(), 0);
}

// A triangle whose corner lies within rounding of the view's near bottom-right
// corner clips to ten vertices, one more than exact arithmetic allows; the whole
// fan of ten is drawn in one call and covers the screen's lower right.
TEST_F(DecorationsDraw, AClippedTriangleOfTenVerticesIsOneFan) {
  CQWCamera camera;  // at the origin looking along +y: near 1, far 1000
  CFrustumClipper clipper;
  clipper.SetFromCamera(camera);
  const QVec3 p[3] = {{0.55231303f, 0.999999762f, -0.414418787f},
                      {-1215.021f, 775.707275f, -1249.48633f},
                      {714.351074f, 1247.00745f, 1332.573f}};
  const QVec2 uv[3] = {QVec2(0, 0), QVec2(1, 0), QVec2(0, 1)};
  Clear(0xFF000000u);
  SetSpriteDrawStates(FindEffectTextureOrNull("tree"), camera.GetViewProjectionMatrix(), true);
  SetZBufferState(false, false);
  g_Engine.pDevice->ResetCounters();
  EXPECT_EQ(DrawClippedTriangle(clipper, p, uv, QVec4(128, 128, 128, 128)), 10);
  EXPECT_EQ(DrawCalls(), 1u);
  const std::vector<uint32_t> pixels = Pixels();
  int lit = 0;
  for (uint32_t pixel : pixels)
    lit += (pixel & 0xFFFFFF) != 0 ? 1 : 0;
  EXPECT_GT(lit, 800 * 600 / 10);
  EXPECT_NE(pixels[590 * 800 + 790] & 0xFFFFFF, 0u) << "beside the corner the triangle starts at";
  EXPECT_EQ(pixels[10 * 800 + 10] & 0xFFFFFF, 0u) << "the upper left lies outside it";
}

TEST_F(DecorationsDraw, VolumeLightAddsLightFadedNearAndAbsentFar) {
  // Shaft from the spot end (0, 0, -200) up to (0, 0, 300), 200 wide; fading in
  // from 200 to 400, out from 500 to 1500 (measured from the middle, z = 50).
  CVolumeLight light(QVec3(0, 0, 300), 200, QVec3(0, 0, -200), 200, "light", "spot");
  light.SetFadeDistances(200, 400, 1500, 500);
  struct Case {
    QVec3 eye;
    int added;
  } cases[] = {{QVec3(0, -1000, 50), 127}, {QVec3(0, -250, 50), 64}, {QVec3(0, -1600, 50), 0},
               {QVec3(0, -150, 50), 0}};
  for (const Case& c : cases) {
    m_camera.SetPosition(c.eye);
    m_camera.LookAt(QVec3(0, 0, 50), QVec3(0, 0, 1));
    Clear(0xFF404040u);
    light.Update(Eye(), Target(), ViewProjection(), 0.02f);
    const std::vector<uint32_t> p = Pixels();
    const int centre = 64 + c.added;
    ExpectColour(p[300 * 800 + 400], centre, centre, centre, "eye at y " + std::to_string(c.eye.y), 3);
    if (c.added == 127) {
      ExpectColour(AtWorld(p, QVec3(80, 0, 250)), centre, centre, centre, "inside the band");
      ExpectColour(AtWorld(p, QVec3(130, 0, 50)), 64, 64, 64, "beside the band");
    }
  }
}

TEST_F(DecorationsDraw, ButterfliesAreOneStrip) {
  // Seen from above, where the wings lie open.
  m_camera.SetPosition(QVec3(0, -120, 250));
  m_camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
  Clear(0xFF000000u);
  CButterFly swarm("butterfly", 3);
  swarm.AddPoint(0, -50, 0, 0);
  swarm.AddPoint(0, 50, 0, 0);
  swarm.CreateButterflies(3);
  swarm.SetFadeDistances(5000, 0);
  for (int i = 0; i < 3; ++i)
    swarm.GetButterfly(i).flapAngle = 0;
  swarm.Update(Eye(), Target(), ViewProjection(), 0.01f);
  ASSERT_EQ(swarm.GetDrawnCount(), 3);
  g_Engine.pDevice->ResetCounters();
  swarm.Draw();
  EXPECT_EQ(DrawCalls(), 1u);
  EXPECT_EQ(swarm.GetBatch().GetVertexCount(), 22) << "8 x 3 - 2";
  const std::vector<uint32_t> p = Pixels();
  int lit = 0;
  for (uint32_t c : p)
    lit += Red(c) > 200;
  EXPECT_GT(lit, 100);
  // The wings lie on both sides of each body, left and right of it on screen.
  for (int i = 0; i < 3; ++i) {
    const QVec4* v = swarm.GetDrawnVertices(i);
    const QVec3 wing((v[0].x + v[1].x + v[2].x + v[3].x) / 4, (v[0].y + v[1].y + v[2].y + v[3].y) / 4,
                     (v[0].z + v[1].z + v[2].z + v[3].z) / 4);
    EXPECT_GT(Red(AtWorld(p, wing)), 200) << i;
  }
}

TEST_F(DecorationsDraw, WaterFallDropsAndASputterJetInOneDrawEach) {
  Clear(0xFF000000u);
  CWaterFall fall(QVec3(0, 0, -200), 70, "water_spater", QVec3(0, 1, 0), QVec3(1, 0, 0), 400, 100, 300);
  for (int i = 0; i < fall.GetParticleCount(); ++i)
    fall.GetParticle(i).age = 0.2f + i * 0.025f;  // all falling
  fall.Update(Eye(), Target(), ViewProjection(), 0);
  EXPECT_EQ(fall.GetDrawnCount(), 70);
  g_Engine.pDevice->ResetCounters();
  fall.Draw();
  EXPECT_EQ(DrawCalls(), 1u);
  std::vector<uint32_t> p = Pixels();
  int water = 0;
  for (uint32_t c : p)
    water += std::abs(Red(c) - 200) <= 3 && Blue(c) >= 250;
  EXPECT_GT(water, 1000) << "drops in (100, 100, 128) on the 0..128 scale";

  m_camera.SetPosition(QVec3(0, -500, 500));
  m_camera.LookAt(QVec3(0, 0, 0), QVec3(0, 0, 1));
  Clear(0xFF000000u);
  CWaterSputter sputter(0, -100, 0, "sputter", 1);
  sputter.SetSpriteSheet(1, 1);
  sputter.SetFadeDistances(5000, 4000);
  sputter.AddJet(0, 0, 0, 200, 200);
  sputter.ComputeRadius();
  sputter.Update(Eye(), Target(), ViewProjection(), 0.01f);
  ASSERT_EQ(sputter.GetDrawnCount(), 1);
  g_Engine.pDevice->ResetCounters();
  sputter.Draw();
  EXPECT_EQ(DrawCalls(), 1u);
  p = Pixels();
  // The patch runs from the jet 200 to the side (-x), 100 each way along y.
  ExpectColour(AtWorld(p, QVec3(-100, 0, 0)), 160, 160, 160, "the jet in (80, 80, 80)");
  ExpectColour(AtWorld(p, QVec3(100, 0, 0)), 0, 0, 0, "the other side");
}

}  // namespace
