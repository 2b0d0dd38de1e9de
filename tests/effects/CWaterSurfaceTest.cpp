// The water surface: the shared grid and its colour rings, the shared water clock,
// the level taking effect at the next draw, the colours handed to later surfaces,
// the colour rings on pixels in both blend modes, and the fatal missing texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "effects/CWaterSurface.h"
#include "game/CFrameTime.h"
#include "scene/qwcamera.h"
#include "tests/effects/SkyTestSupport.h"

namespace {

const float kDefaultColors[3][3] = {{13.5f, 34.5f, 88.5f}, {13.5f, 34.5f, 88.5f}, {50.5f, 63.0f, 101.0f}};

class WaterSurface : public CSkyWorld {
 protected:
  void SetUp() override {
    CSkyWorld::SetUp();
    CWaterSurface::SetClock(0);
    // Straight down onto the water 5000 below: the view spans most of the grid.
    m_Camera.SetPosition(QVec3(0, 0, 4000));
    m_Camera.LookAt(QVec3(0, 0, -1000), QVec3(0, 1, 0));
    m_Camera.Update();
  }
  void TearDown() override {
    CWaterSurface::SetInheritedColors(kDefaultColors);
    CSkyWorld::TearDown();
  }
  QMatrix Constants(int first) {
    QMatrix m;
    g_Engine.pDevice->GetVertexShaderConstantF(static_cast<uint32_t>(first), &m._11, 4);
    return m;
  }
  static void ExpectMatrixNear(const QMatrix& a, const QMatrix& b) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f * (1 + std::fabs(b.m[r][c]))) << r << "," << c;
  }
  CQWCamera m_Camera;
};

TEST_F(WaterSurface, SharedGridWithColourRings) {
  LoadTextures();
  CWaterSurface water;
  EXPECT_FLOAT_EQ(water.GetLevel(), -136.43f);
  EXPECT_EQ(water.GetBlendLevel(), 38);
  water.Render(&m_Camera, 0, false);
  ASSERT_TRUE(CWaterSurface::IsGridBuilt());
  const CPrimitiveVertex* v = CWaterSurface::GetGridVertices();
  const uint32_t* idx = CWaterSurface::GetGridIndices();
  const uint32_t firstCell[6] = {0, 1, 9, 8, 0, 9};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(idx[i], firstCell[i]);
  const uint32_t lastCell[6] = {54, 55, 63, 62, 54, 63};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(idx[288 + i], lastCell[i]);
  const struct {
    int i, j;
    float x, y, u, v;
    uint32_t color;
  } cases[] = {
      {0, 0, -2800, -2800, 0, 0, 0x40657ECAu},      // far out: quarter transparent, light
      {3, 3, -400, -400, 3 / 7.0f, 3 / 7.0f, 0xB74465BFu},  // under the camera: deep blue
      {2, 3, -1200, -400, 2 / 7.0f, 3 / 7.0f, 0x6E657ECAu},  // between: alpha 110
      {7, 4, 2800, 400, 1, 4 / 7.0f, 0x40657ECAu},
  };
  for (const auto& c : cases) {
    const CPrimitiveVertex& p = v[8 * c.i + c.j];
    EXPECT_FLOAT_EQ(p.x, c.x);
    EXPECT_FLOAT_EQ(p.y, c.y);
    EXPECT_EQ(p.z, 0);
    EXPECT_FLOAT_EQ(p.u, c.u);
    EXPECT_FLOAT_EQ(p.v, c.v);
    EXPECT_EQ(p.color, c.color) << std::hex << p.color << " at " << c.i << "," << c.j;
  }
}

TEST_F(WaterSurface, TwoSurfacesInAFrameAdvanceTheClockTwice) {
  LoadTextures();
  CWaterSurface a, b;
  const CFrameTime frame{10, 0.5f};
  a.Update(&frame, &m_Camera);
  b.Update(&frame, &m_Camera);
  a.Render(&m_Camera, 0, false);
  EXPECT_FLOAT_EQ(CWaterSurface::GetClock(), 0.5f);
  b.Render(&m_Camera, 0, false);
  EXPECT_FLOAT_EQ(CWaterSurface::GetClock(), 1.0f);
  // The last pass scrolls along 240 degrees: 80 cos(a) x clock / 200.
  const QMatrix c = Constants(16);
  EXPECT_FLOAT_EQ(c._11, 80);
  EXPECT_FLOAT_EQ(c._12, 0);
  EXPECT_FLOAT_EQ(c._22, 80);
  EXPECT_NEAR(c._31, 80 * std::cos(4 * 3.14159265f / 3) / 200, 1e-5f);
  EXPECT_NEAR(c._32, 80 * std::sin(4 * 3.14159265f / 3) / 200, 1e-5f);
  // A zero or negative frame time leaves the clock alone.
  const CFrameTime still{10, 0};
  a.Update(&still, &m_Camera);
  a.Render(&m_Camera, 0, false);
  EXPECT_FLOAT_EQ(CWaterSurface::GetClock(), 1.0f);
}

TEST_F(WaterSurface, ALevelChangeShowsAtTheNextDraw) {
  LoadTextures();
  CWaterSurface water;
  m_Camera.SetPosition(QVec3(700, -300, 4000));
  m_Camera.Update();
  water.Render(&m_Camera, 0, false);
  QMatrix move;
  MatrixTranslation(&move, 700, -300, -136.43f);
  ExpectMatrixNear(Constants(32), move * m_Camera.GetViewProjection());
  water.SetLevel(-500);
  ExpectMatrixNear(Constants(32), move * m_Camera.GetViewProjection());
  water.Render(&m_Camera, 0, false);
  MatrixTranslation(&move, 700, -300, -500);
  ExpectMatrixNear(Constants(32), move * m_Camera.GetViewProjection());
  // The texture stays fixed in the world as the grid moves: 80 x camera / 5600.
  const QMatrix c = Constants(16);
  EXPECT_NEAR(c._31, 80 * 700 / 5600.0f, 1e-4f);
  EXPECT_NEAR(c._32, 80 * -300 / 5600.0f, 1e-4f);
}

TEST_F(WaterSurface, LaterSurfacesStartWithTheLastUpdatedColours) {
  LoadTextures();
  CWaterSurface first;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)
      EXPECT_FLOAT_EQ(first.GetColor(i)[k], kDefaultColors[i][k]);
  first.SetColor0(1, 2, 3);
  first.SetColor2(7, 8, 9);
  CWaterSurface notYet;
  EXPECT_FLOAT_EQ(notYet.GetColor(0)[0], 13.5f);
  const CFrameTime frame{0, 0.1f};
  first.Update(&frame, &m_Camera);
  CWaterSurface later;
  EXPECT_FLOAT_EQ(later.GetColor(0)[2], 3);
  EXPECT_FLOAT_EQ(later.GetColor(1)[0], 13.5f);
  EXPECT_FLOAT_EQ(later.GetColor(2)[1], 8);
}

// Straight down: destination-alpha blending over an opaque background leaves the
// vertex colours and alphas themselves; the blend factor of 38 mixes three passes
// of them into the background.
TEST_F(WaterSurface, ColourRingsOnPixels) {
  LoadTextures();
  CWaterSurface water;
  water.SetLevel(-1000);
  CPlatDevice* device = g_Engine.pDevice;
  device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  device->ResetCounters();
  water.Render(&m_Camera, 0, true);
  EXPECT_EQ(device->GetCounters().calls[PLAT_OP_DRAWINDEXEDPRIMITIVEUP], 3u);
  std::vector<uint32_t> p = Pixels();
  ExpectColour(At(p, 400, 300), 68, 101, 191, "deep blue under the camera");
  EXPECT_NEAR(Alpha(At(p, 400, 300)), 183, 2);
  ExpectColour(At(p, 4, 300), 101, 126, 202, "lighter far out");
  EXPECT_NEAR(Alpha(At(p, 4, 300)), 64, 2);
  ExpectColour(At(p, 795, 300), 101, 126, 202, "lighter far out on the other side");

  device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  water.Render(&m_Camera, 0, false);
  p = Pixels();
  // Each pass keeps 1 - 76 / 255 of what is there.
  auto mixed = [](int c) {
    double d = 0;
    for (int pass = 0; pass < 3; ++pass)
      d = c * 76 / 255.0 + d * (1 - 76 / 255.0);
    return static_cast<int>(d + 0.5);
  };
  ExpectColour(At(p, 400, 300), mixed(68), mixed(101), mixed(191), "blend factor 38", 3);
  uint32_t src = 0;
  device->GetRenderState(PLAT_RS_SRCBLEND, &src);
  EXPECT_EQ(src, static_cast<uint32_t>(PLAT_BLEND_BLENDFACTOR));
}

TEST_F(WaterSurface, MissingTextureIsFatal) {
  LoadTextures("water");
  EXPECT_EXIT(CWaterSurface(), testing::ExitedWithCode(1), ConsoleTextPattern("Texture water not found"));
}

}  // namespace
