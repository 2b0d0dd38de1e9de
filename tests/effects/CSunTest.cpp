// The sun: the glare by the angle to the sun, the halos' turn and size, the glare
// on pixels, and the fatal missing texture.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "effects/CSun.h"
#include "tests/effects/SkyTestSupport.h"

namespace {

constexpr float kSunPi = 3.14159265f;

// A unit view `degrees` away from +y, turned up toward +z.
QVec3 Up(float degrees) {
  const float a = degrees * kSunPi / 180;
  return QVec3(0, std::cos(a), std::sin(a));
}

float Distance(const QVec4& a, const QVec4& b) {
  const QVec3 d(a.x - b.x, a.y - b.y, a.z - b.z);
  return Vec3Length(&d);
}

class Sun : public CSkyWorld {};

TEST_F(Sun, GlareByTheAngleToTheSun) {
  LoadTextures();
  CSun sun(QVec3(0, 5000, 0));  // straight ahead along +y
  const struct {
    float degrees;
    int glare;
  } cases[] = {{0, 42}, {60, 0}, {37, 0}, {20, 29}, {90, 0}, {180, 0}};
  for (const auto& c : cases) {
    sun.Update(0, Up(c.degrees), QVec3(0, 0, 0));
    EXPECT_EQ(sun.GetGlareAlpha(), c.glare) << c.degrees;
  }
}

TEST_F(Sun, HalosTurnOppositeWaysAndAreBackAfter100Seconds) {
  LoadTextures();
  const QVec3 camera(100, 200, 300), view(0, 1, 0);
  CSun sun(QVec3(0, 5000, 1000));
  sun.Update(0, view, camera);
  QVec4 start[2][4];
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 4; ++i)
      start[h][i] = sun.GetHalo(h).GetCorner(i);
  // A quarter turn later the halos have turned by a quarter each, in opposite senses.
  for (int step = 0; step < 250; ++step)
    sun.Update(0.1f, view, camera);
  EXPECT_NEAR(sun.GetPhase(), 0.25f, 1e-3f);
  int moved[2] = {-1, -1};
  for (int h = 0; h < 2; ++h)
    for (int k = 0; k < 4; ++k)
      if (Distance(sun.GetHalo(h).GetCorner(0), start[h][k]) < 1.0f)
        moved[h] = k;
  EXPECT_TRUE(moved[0] == 1 || moved[0] == 3) << moved[0];
  EXPECT_TRUE(moved[1] == 1 || moved[1] == 3) << moved[1];
  EXPECT_NE(moved[0], moved[1]);
  for (int step = 250; step < 1000; ++step)
    sun.Update(0.1f, view, camera);
  EXPECT_LT(std::min(sun.GetPhase(), 1 - sun.GetPhase()), 1e-3f);
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(Distance(sun.GetHalo(h).GetCorner(i), start[h][i]), 0, 1.0f) << h << " " << i;
  // Centred at the camera plus the offset.
  const QVec4& c0 = sun.GetHalo(0).GetCorner(0);
  const QVec4& c2 = sun.GetHalo(0).GetCorner(2);
  EXPECT_NEAR((c0.x + c2.x) / 2, 100, 1e-2f);
  EXPECT_NEAR((c0.y + c2.y) / 2, 5200, 1e-2f);
  EXPECT_NEAR((c0.z + c2.z) / 2, 1300, 1e-2f);
}

TEST_F(Sun, HaloSidesNarrowAsTheViewTilts) {
  LoadTextures();
  CSun sun(QVec3(0, 5000, 0));
  const struct {
    float degrees;
    float factor;
  } cases[] = {{0, 1}, {60, 0.5f}};
  for (const auto& c : cases) {
    sun.Update(0, Up(c.degrees), QVec3(0, 0, 0));
    for (int h = 0; h < 2; ++h) {
      const CSunHalo& halo = sun.GetHalo(h);
      const float side = 2 * halo.GetSize() * c.factor;
      EXPECT_NEAR(Distance(halo.GetCorner(0), halo.GetCorner(1)), side, 1e-2f) << c.degrees;
      EXPECT_NEAR(Distance(halo.GetCorner(1), halo.GetCorner(2)), side, 1e-2f) << c.degrees;
      EXPECT_NEAR(Distance(halo.GetCorner(0), halo.GetCorner(2)), side * std::sqrt(2.0f), 1e-2f) << c.degrees;
    }
  }
  EXPECT_EQ(sun.GetHalo(0).GetSize(), 120);
  EXPECT_EQ(sun.GetHalo(1).GetSize(), 140);
}

TEST_F(Sun, GlareOnPixelsAndNothingWithoutIt) {
  LoadTextures();
  CSun sun(QVec3(0, 5000, 0));
  CPlatDevice* device = g_Engine.pDevice;
  device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  sun.Update(0, Up(0), QVec3(0, 0, 0));
  sun.RenderGlare();
  // White at alpha 42 (byte 84) added to black.
  ExpectColour(At(Pixels(), 400, 300), 84, 84, 84, "glare");
  uint32_t blend = 0;
  device->GetRenderState(PLAT_RS_DESTBLEND, &blend);
  EXPECT_EQ(blend, static_cast<uint32_t>(PLAT_BLEND_INVSRCALPHA)) << "ordinary blending again";

  sun.Update(0, Up(60), QVec3(0, 0, 0));
  device->ResetCounters();
  sun.RenderGlare();
  const SPlatDeviceCounters counters = device->GetCounters();
  EXPECT_EQ(counters.calls[PLAT_OP_SETRENDERSTATE], 0u);
  EXPECT_EQ(counters.calls[PLAT_OP_DRAWPRIMITIVEUP], 0u);
}

TEST_F(Sun, HalosOnPixels) {
  LoadTextures();
  CSun sun(QVec3(0, 1000, 0));
  // Looking along +y: clip x = x / 500, clip y = z / 500, depth 0.5.
  QMatrix m;
  m._11 = 1.0f / 500;
  m._32 = 1.0f / 500;
  m._23 = 0.5f / 1000;
  m._24 = 1.0f / 1000;
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF202020u, 0, 0);
  sun.Update(0, QVec3(0, 1, 0), QVec3(0, 0, 0));
  sun.Render(&m);
  const std::vector<uint32_t> p = Pixels();
  // Both white halos added onto the grey in the middle; the grey beyond 140 units.
  ExpectColour(At(p, 400, 300), 255, 255, 255, "halos");
  ExpectColour(At(p, 400 + 150 * 400 / 500 + 4, 300), 32, 32, 32, "beyond the larger halo");
}

TEST_F(Sun, MissingTextureIsFatal) {
  LoadTextures("sun");
  EXPECT_EXIT(CSun(QVec3(0, 1, 0)), testing::ExitedWithCode(1), ConsoleTextPattern("Texture sun not found"));
}

}  // namespace
