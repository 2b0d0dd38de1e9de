// The screen overlays: the switch-off phases and their timing, the picture kept
// in the current camera (and a frame without one), the bars and the dot on
// pixels, the red-only tint and its beat, and the colour flash.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/CScreenOverlays.h"
#include "scene/qwcamera.h"
#include "tests/effects/SmallFxTestSupport.h"

namespace {

class ScreenOverlays : public CSmallFxWorld {
 protected:
  void SetUp() override {
    CSmallFxWorld::SetUp();
    m_pCamera = std::make_unique<CQWCamera>();
    m_pCamera->MakeCurrent();
  }
  void TearDown() override {
    m_pCamera.reset();
    CSmallFxWorld::TearDown();
  }
  // Advances the overlay by `seconds` in 1 ms steps.
  static void Run(CBrokenTV& tv, float seconds) {
    const int steps = static_cast<int>(std::lround(seconds * 1000));
    for (int i = 0; i < steps; ++i)
      tv.Update(0.001f);
  }
  std::unique_ptr<CQWCamera> m_pCamera;
};

TEST_F(ScreenOverlays, BrokenTvPhasesEndBlack) {
  LoadTextures();
  CBrokenTV tv;
  tv.SetActive(true);
  // The moment each phase begins, in 1 ms steps.
  const CBrokenTV::EPhase phases[] = {CBrokenTV::COLLAPSE_HORIZONTAL, CBrokenTV::GROW_DOT, CBrokenTV::SHRINK_DOT};
  const float expected[] = {0.196f, 0.392f, 0.492f};
  float begun[3] = {-1, -1, -1};
  float peakDot = 0;
  for (int ms = 1; ms <= 700; ++ms) {
    tv.Update(0.001f);
    for (int k = 0; k < 3; ++k)
      if (begun[k] < 0 && tv.GetPhase() == phases[k])
        begun[k] = ms / 1000.0f;
    peakDot = std::fmax(peakDot, tv.GetDotValue());
    if (ms == 98) {
      EXPECT_NEAR(m_pCamera->m_fPictureVertical, 0.51f, 1e-3f);
      EXPECT_EQ(m_pCamera->m_fPictureHorizontal, 1.0f);
    }
    if (ms == 300) {
      EXPECT_NEAR(m_pCamera->m_fPictureVertical, 0.02f, 1e-3f);  // a line 2 % of the height
      EXPECT_NEAR(m_pCamera->m_fPictureHorizontal, 1 - 0.104f / 0.2f, 2e-3f);
    }
  }
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(begun[k], expected[k], 0.0015f) << k;
  EXPECT_NEAR(peakDot, 1.0f, 1e-3f);
  // Black for good: both fractions closed, the dot gone, the phase kept.
  EXPECT_EQ(tv.GetPhase(), CBrokenTV::SHRINK_DOT);
  EXPECT_EQ(tv.GetDotValue(), 0.0f);
  EXPECT_EQ(m_pCamera->m_fPictureVertical, 0.0f);
  EXPECT_EQ(m_pCamera->m_fPictureHorizontal, 0.0f);
}

TEST_F(ScreenOverlays, BrokenTvInactiveRestartAndNoCamera) {
  LoadTextures();
  CBrokenTV tv;
  Run(tv, 0.1f);
  EXPECT_EQ(tv.GetVerticalTime(), 0.0f);  // inactive: nothing advances
  tv.SetActive(true);
  Run(tv, 0.3f);
  EXPECT_EQ(tv.GetPhase(), CBrokenTV::COLLAPSE_HORIZONTAL);
  tv.SetActive(true);  // a second activation starts again from the open picture
  EXPECT_EQ(tv.GetPhase(), CBrokenTV::COLLAPSE_VERTICAL);
  EXPECT_EQ(m_pCamera->m_fPictureVertical, 1.0f);
  EXPECT_EQ(m_pCamera->m_fPictureHorizontal, 1.0f);
  EXPECT_EQ(tv.GetVerticalTime(), 0.0f);
  // Without a current camera the frame is skipped, drawing included.
  m_pCamera.reset();
  ASSERT_EQ(CQWCamera::GetCurrent(), nullptr);
  Run(tv, 0.05f);
  EXPECT_EQ(tv.GetVerticalTime(), 0.0f);
  tv.Render();
  // Deactivation reopens the picture of the camera that is current again.
  CQWCamera camera;
  camera.m_fPictureVertical = 0.3f;
  tv.SetActive(false);
  EXPECT_EQ(camera.m_fPictureVertical, 1.0f);
}

TEST_F(ScreenOverlays, BrokenTvBarsAndDotOnPixels) {
  LoadTextures();
  CBrokenTV tv;
  tv.SetActive(true);
  // Halfway through the vertical close: bars of 0.49 × 128 from top and bottom.
  Run(tv, 0.098f);
  Clear(0xFFFFFFFFu);
  tv.Render();
  auto p = Pixels();
  const float bar = 0.49f * 128;
  EXPECT_EQ(At(p, 400, Row(1920 + bar - 3)) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(p, 400, Row(1920 + bar + 3)) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(p, 400, 300) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(p, 400, Row(2176 - bar + 3)) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(p, 5, 300) & 0xFFFFFF, 0xFFFFFFu);  // no side bars yet
  // Halfway through the horizontal close: a line in the middle row, side bars of
  // 0.49 × 256.
  Run(tv, 0.196f);
  Clear(0xFFFFFFFFu);
  tv.Render();
  p = Pixels();
  const float side = 0.49f * 256;
  EXPECT_EQ(At(p, 400, 300) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(p, 400, 280) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(p, Column(1792 + side - 3), 300) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(p, Column(1792 + side + 3), 300) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(At(p, Column(2304 - side + 3), 300) & 0xFFFFFF, 0u);
  // The dot at its largest: white in the middle of the black screen.
  Run(tv, 0.197f);
  ASSERT_NEAR(tv.GetDotValue(), 1.0f, 0.02f);
  Clear(0xFF808080u);
  tv.Render();
  p = Pixels();
  ExpectColour(At(p, 400, 300), 255, 255, 255, "dot centre");
  EXPECT_EQ(At(p, 400, 200) & 0xFFFFFF, 0u);
  EXPECT_EQ(At(p, 100, 300) & 0xFFFFFF, 0u);
  // At the end only the four bars remain, over everything.
  Run(tv, 0.2f);
  Clear(0xFF808080u);
  tv.Render();
  p = Pixels();
  for (int x : {0, 400, 799})
    for (int y : {0, 300, 599})
      EXPECT_EQ(At(p, x, y) & 0xFFFFFF, 0u) << x << "," << y;
}

TEST_F(ScreenOverlays, TintBeatsBetween32And64) {
  CPulsingTint tint;
  int low = 1000, high = -1, wraps = 0;
  float lastWrap = -1, period = 0;
  float previous = 0;
  for (int step = 1; step <= 1000; ++step) {
    tint.Render(0.01f);
    low = std::min(low, tint.GetAlpha());
    high = std::max(high, tint.GetAlpha());
    if (tint.GetPhase() < previous) {
      // Restarted near 0 after passing 3.14.
      EXPECT_LT(tint.GetPhase(), 0.03f);
      if (lastWrap >= 0)
        period = step * 0.01f - lastWrap;
      lastWrap = step * 0.01f;
      ++wraps;
    }
    previous = tint.GetPhase();
  }
  EXPECT_GE(low, 32);
  EXPECT_LE(high, 64);
  EXPECT_EQ(high, 63);  // trunc(32 + 32 sin) touches 64 only at exactly pi/2
  EXPECT_NEAR(period, 0.94f, 0.02f);
  EXPECT_EQ(wraps, 10);
}

TEST_F(ScreenOverlays, TintChangesTheRedChannelOnly) {
  CPulsingTint tint;
  Clear(0xFF646464u);  // grey 100
  tint.Render(0.314f);  // phase 1.57: alpha 63
  ASSERT_EQ(tint.GetAlpha(), 63);
  const auto p = Pixels();
  for (int x : {10, 400, 790}) {
    const uint32_t c = At(p, x, 300);
    // Red 255 at alpha 126 / 255 over 100.
    EXPECT_NEAR(Red(c), 126 + 100 * (255 - 126) / 255.0, 3) << x;
    EXPECT_EQ(Green(c), 100) << x;
    EXPECT_EQ(Blue(c), 100) << x;
  }
}

TEST_F(ScreenOverlays, FlashPeaksAt64Halfway) {
  CScreenFlash flash;
  EXPECT_EQ(flash.GetAlpha(), 127);  // until the first update
  flash.Update(0);
  EXPECT_EQ(flash.GetAlpha(), 0);
  flash.SetDuration(0.3f);
  flash.Start();
  const struct {
    float after;
    int alpha;
  } cases[] = {{0.075f, 45}, {0.15f, 64}, {0.225f, 45}, {0.29f, 6}, {0.31f, 0}};
  float t = 0;
  for (const auto& c : cases) {
    flash.Update(c.after - t);
    t = c.after;
    EXPECT_NEAR(flash.GetAlpha(), c.alpha, 1) << c.after;
  }
  // A colour change keeps the remaining time and recomputes the alpha at once.
  flash.Start();
  flash.Update(0.1f);
  flash.SetColor(10, 20, 30);
  EXPECT_NEAR(flash.GetRemaining(), 0.2f, 1e-5f);
  EXPECT_EQ(flash.GetAlpha(), static_cast<int>(64 * std::sin(3.1415927f * 0.2f / 0.3f)));
}

TEST_F(ScreenOverlays, FlashDrawsItsColour) {
  CScreenFlash flash;
  flash.SetColor(0, 0, 128);
  flash.Start();
  flash.Update(0.15f);
  ASSERT_EQ(flash.GetAlpha(), 64);
  Clear(0xFF000000u);
  flash.Render();
  const uint32_t c = At(Pixels(), 400, 300);
  EXPECT_EQ(Red(c), 0);
  EXPECT_NEAR(Blue(c), 255 * 128 / 255.0, 3);  // blue 255 at alpha 128 / 255
  // Idle: nothing drawn.
  flash.Update(1);
  Clear(0xFF000000u);
  flash.Render();
  EXPECT_EQ(At(Pixels(), 400, 300) & 0xFFFFFF, 0u);
}

TEST_F(ScreenOverlays, MissingDotTextureIsFatal) {
  LoadTextures("white_circle");
  EXPECT_EXIT(CBrokenTV(), testing::ExitedWithCode(1), ConsoleTextPattern("Texture white_circle not found"));
}

}  // namespace
