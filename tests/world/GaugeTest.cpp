// The energy gauge: its rates (empty in 20 s running, full in 60 s idle, 120 s
// walking), the refill and its return to the rate, a direct value, IsFull at the
// threshold, SetRect's insets, the layers' scrolling, and the gauge on pixels at
// fill 0 and 0.5 with the layers cut at the fill rather than squeezed.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "resources/qwresource.h"
#include "support/EffectDrawWorld.h"
#include "world/CGauge.h"

namespace {

// Runs the gauge for `seconds` in steps of 1/60 s.
void Drive(CGauge& gauge, float seconds, int mode, float value = -1) {
  const int steps = static_cast<int>(std::lround(seconds * 60));
  for (int i = 0; i < steps; ++i)
    gauge.Update(1.0f / 60, mode, value);
}

TEST(Gauge, RatesByMode) {
  const struct {
    int mode;
    float start, seconds, before, after;
  } cases[] = {
      {CGauge::kModeRun, 1, 20, 0.05f, 0},    // empty in 20 s
      {CGauge::kModeIdle, 0, 60, 59.0f / 60, 1},  // full in 60 s
      {CGauge::kModeWalk, 0, 120, 119.0f / 120, 1},
      {7, 0.5f, 10, 0.5f, 0.5f},  // other modes leave it
  };
  for (const auto& c : cases) {
    CGauge gauge(nullptr, nullptr);
    gauge.Update(0, c.mode, c.start);
    Drive(gauge, c.seconds - 1, c.mode);
    EXPECT_NEAR(gauge.GetFill(), c.before, 1e-3f) << c.mode;
    Drive(gauge, 1, c.mode);
    EXPECT_NEAR(gauge.GetFill(), c.after, 1e-3f) << c.mode;
    Drive(gauge, 5, c.mode);  // clamped to 0..1
    EXPECT_GE(gauge.GetFill(), 0.0f);
    EXPECT_LE(gauge.GetFill(), 1.0f);
    EXPECT_NEAR(gauge.GetFill(), c.after, 1e-3f) << c.mode;
  }
}

TEST(Gauge, RefillTakesFiveSecondsAndIgnoresValues) {
  CGauge gauge;
  EXPECT_EQ(gauge.GetFill(), 1.0f);
  EXPECT_TRUE(gauge.IsFull());
  gauge.Update(0, CGauge::kModeIdle, 0.98f);
  EXPECT_FALSE(gauge.IsFull());
  gauge.Update(0, CGauge::kModeIdle, 0.9801f);
  EXPECT_TRUE(gauge.IsFull());
  gauge.Update(0, CGauge::kModeIdle, 0);
  gauge.StartRefill();
  EXPECT_TRUE(gauge.IsRefilling());
  gauge.Update(1, CGauge::kModeRun, 0.9f);  // the value and mode are ignored
  EXPECT_NEAR(gauge.GetFill(), 0.2f, 1e-5f);
  Drive(gauge, 3.9f, CGauge::kModeRun);
  EXPECT_TRUE(gauge.IsRefilling());
  EXPECT_LT(gauge.GetFill(), 1.0f);
  gauge.Update(0.11f, CGauge::kModeRun, -1);  // crosses 1: full, back on the rate
  EXPECT_FALSE(gauge.IsRefilling());
  EXPECT_EQ(gauge.GetFill(), 1.0f);
  // Back on the rate: running drains again, and a value sets the fill.
  gauge.Update(1, CGauge::kModeRun, -1);
  EXPECT_NEAR(gauge.GetFill(), 0.95f, 1e-5f);
  gauge.Update(0, CGauge::kModeRun, 0.3f);
  EXPECT_NEAR(gauge.GetFill(), 0.3f, 1e-6f);
  EXPECT_EQ(gauge.GetLayer(2).m_fFill, gauge.GetFill());
}

TEST(Gauge, LayersScrollWrappedAndRectangles) {
  CGauge gauge;
  const float speeds[4] = {0.2f, -0.24f, 0.12f, -0.1f}, scales[4] = {0.6f, 0.8f, 0.75f, 0.7f};
  gauge.Update(2.5f, CGauge::kModeIdle, -1);
  for (int i = 0; i < 4; ++i) {
    const CGaugeLayer& layer = gauge.GetLayer(i);
    float expected = std::fmod(2.5f * speeds[i], 1.0f);
    if (expected < 0)
      expected += 1;
    EXPECT_NEAR(layer.m_fScroll, expected, 1e-5f) << i;
    EXPECT_GE(layer.m_fScroll, 0.0f);
    EXPECT_LT(layer.m_fScroll, 1.0f);
    EXPECT_EQ(layer.m_fTextureScale, scales[i]);
    EXPECT_EQ(layer.m_iAlpha, 64);
    EXPECT_NEAR(layer.m_Rect.m_fOffsetX, -0.41666669f + 0.029166668f, 1e-6f);
  }
  EXPECT_NEAR(gauge.GetInnerRect().m_fWidth, 0.69166672f - 0.058333336f, 1e-6f);
  EXPECT_NEAR(gauge.GetInnerRect().m_fHeight, 0.13333334f - 0.054166669f, 1e-6f);
  CScreenRect r;
  r.Init(100, 100, 200, 40);
  for (bool flag : {true, false}) {
    gauge.SetRect(r, flag);
    const float s = flag ? 1 : -1;
    EXPECT_EQ(gauge.GetOuterRect().m_fWidth, r.m_fWidth);
    EXPECT_NEAR(gauge.GetInnerRect().m_fWidth, r.m_fWidth - 0.025f * s, 1e-6f);
    EXPECT_NEAR(gauge.GetInnerRect().m_fOffsetX, r.m_fOffsetX + 0.0125f * s, 1e-6f);
    EXPECT_NEAR(gauge.GetInnerRect().m_fHeight, r.m_fHeight - 0.025f, 1e-6f);
    EXPECT_NEAR(gauge.GetInnerRect().m_fOffsetY, r.m_fOffsetY + 0.0125f, 1e-6f);
    EXPECT_NEAR(gauge.GetLayer(3).m_Rect.m_fOffsetY, r.m_fOffsetY + 0.0125f, 1e-6f);
  }
}

class GaugeDraw : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    // Frame: its top quarter opaque green, the rest clear. Layers: red for u below
    // a quarter, blue above.
    SArgbImage frame{16, 16, std::vector<uint32_t>(256, 0x00000000u)};
    SArgbImage layer{16, 16, std::vector<uint32_t>(256, 0xFF0000FFu)};
    for (unsigned y = 0; y < 16; ++y)
      for (unsigned x = 0; x < 16; ++x) {
        if (y < 4)
          frame.pixels[y * 16 + x] = 0xFF00FF00u;
        if (x < 4)
          layer.pixels[y * 16 + x] = 0xFFFF0000u;
      }
    // Listed under the game's own names, which begin with a digit.
    Data("World\\Textures\\frame.tga", WriteTga(frame, true));
    Data("World\\Textures\\layer.tga", WriteTga(layer, true));
    List("World\\Config\\gauge.xml", {{"Texture", "1desra", "World\\Textures\\frame.tga", {}},
                                      {"Texture", "2desra", "World\\Textures\\layer.tga", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\gauge.xml"));
    m_pFrame = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "1desra")->m_pTexture;
    m_pLayer = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "2desra")->m_pTexture;
  }
  CTexture* m_pFrame = nullptr;
  CTexture* m_pLayer = nullptr;
  static int Column(float x) { return static_cast<int>((x - 1792) / 512 * 800); }
  static int Row(float y) { return static_cast<int>((y - 1920) / 256 * 600); }
  // Pixel at fractions of a rectangle's width and height.
  static uint32_t In(const std::vector<uint32_t>& p, const CScreenRect& r, float fx, float fy) {
    const int x = Column(r.GetLeft2D() + fx * r.GetWidth2D()), y = Row(r.GetTop2D() + fy * r.GetHeight2D());
    return p[static_cast<size_t>(y) * 800 + x];
  }
  static int Red(uint32_t c) { return (c >> 16) & 0xFF; }
  static int Green(uint32_t c) { return (c >> 8) & 0xFF; }
  static int Blue(uint32_t c) { return c & 0xFF; }
  static std::vector<uint32_t> DrawAt(CGauge& gauge, float fill) {
    gauge.Update(0, CGauge::kModeIdle, fill);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
    gauge.Draw();
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    return pixels;
  }
};

TEST_F(GaugeDraw, EmptyShowsPlateAndFrameOnly) {
  CGauge gauge(nullptr, nullptr);  // found by their names
  const auto p = DrawAt(gauge, 0);
  const CScreenRect& inner = gauge.GetInnerRect();
  for (float fx : {0.05f, 0.5f, 0.95f}) {
    const uint32_t c = In(p, inner, fx, 0.7f);
    // The plate: (20, 20, 20) at half alpha over black.
    EXPECT_NEAR(Red(c), 10, 3) << fx;
    EXPECT_NEAR(Blue(c), 10, 3) << fx;
  }
  const uint32_t frame = In(p, gauge.GetOuterRect(), 0.5f, 0.08f);
  EXPECT_GT(Green(frame), 240);
  EXPECT_LT(Red(frame), 20);
}

TEST_F(GaugeDraw, HalfFillCutsTheLayers) {
  CGauge gauge(m_pFrame, m_pLayer);
  const auto p = DrawAt(gauge, 0.5f);
  const CScreenRect& inner = gauge.GetInnerRect();
  // Cut, not squeezed: at a fifth of the width every layer shows u below a quarter
  // (red); just short of the fill u is above it (blue); past the fill only the plate.
  const uint32_t fifth = In(p, inner, 0.2f, 0.7f), nearFill = In(p, inner, 0.48f, 0.7f),
                 past = In(p, inner, 0.55f, 0.7f);
  EXPECT_GT(Red(fifth), 200);
  EXPECT_LT(Blue(fifth), 40);
  EXPECT_GT(Blue(nearFill), 200);
  EXPECT_LT(Red(nearFill), 40);
  EXPECT_NEAR(Red(past), 10, 3);
  EXPECT_NEAR(Blue(past), 10, 3);
  // The shift moves everything.
  gauge.SetShift(0, 0.05f);
  const auto q = DrawAt(gauge, 0.5f);
  EXPECT_LT(Red(In(q, inner, 0.2f, 0.1f)), 20);
  EXPECT_GT(Red(In(q, inner, 0.2f, 1.2f)), 200);
}

}  // namespace
