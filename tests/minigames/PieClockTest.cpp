// The pie countdown clock: the countdown under a time scale, the warning colour,
// the last frame, pause, stop and reset, refused totals, the number display's
// cells, and the face, sweep and digits on real pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/CombatGUITestSupport.h"
#include "minigames/common/CPieClock.h"

namespace {

constexpr float kUnit = 1.0f / 256;
// One clock unit in pixels at 800 x 600, both ways.
constexpr float kPixelsPerUnit = 600.0f / 512;

TEST(PieClock, CountsDownUnderItsTimeScale) {
  CPieClock clock;
  clock.SetTimeScale(2.6f);
  clock.Start(99);
  EXPECT_TRUE(clock.IsRunning());
  EXPECT_EQ(clock.GetDigits().GetNumber(), 99);
  for (int i = 0; i < 4; ++i)
    clock.Update(0.65f);  // 2.6 real seconds are one clock second
  EXPECT_EQ(clock.GetDigits().GetNumber(), 98);
  EXPECT_NEAR(clock.GetElapsedFraction(), 1.0f / 99, 1e-5f);
  EXPECT_TRUE(clock.IsRunning());
  clock.SetTimeScale(0);  // ignored
  EXPECT_FLOAT_EQ(clock.GetTimeScale(), 2.6f);
  // Just under a clock second later the number still shows the whole seconds left.
  clock.Update(2.5f);
  EXPECT_EQ(clock.GetDigits().GetNumber(), 97);
}

TEST(PieClock, WarningColourGoesFromGreenThroughYellowToRed) {
  struct {
    float elapsed;  // of a 10 s countdown
    int red, green;
  } const cases[] = {{0.0f, 0, 128}, {2.5f, 64, 128}, {5.0f, 128, 128}, {5.1f, 128, 125}, {7.5f, 128, 64},
                     {10.0f, 128, 0}};
  for (const auto& c : cases) {
    CPieClock clock;
    clock.Start(10);
    clock.Update(c.elapsed);
    const uint8_t* colour = clock.GetColor();
    EXPECT_EQ(colour[0], c.red) << c.elapsed;
    EXPECT_EQ(colour[1], c.green) << c.elapsed;
    EXPECT_EQ(colour[2], 0) << c.elapsed;
    EXPECT_EQ(colour[3], 64) << c.elapsed;
  }
}

TEST(PieClock, TheStepBelowZeroStopsIt) {
  CPieClock clock;
  clock.Start(10);
  clock.Update(10);  // exactly 0 left: still running
  EXPECT_TRUE(clock.IsRunning());
  EXPECT_EQ(clock.GetTimeLeft(), 0);
  EXPECT_EQ(clock.GetDigits().GetNumber(), 0);
  EXPECT_FLOAT_EQ(clock.GetElapsedFraction(), 1);
  clock.Update(0.016f);
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_EQ(clock.GetTimeLeft(), 0);
  EXPECT_FLOAT_EQ(clock.GetElapsedFraction(), 1);
  clock.Update(5);
  EXPECT_EQ(clock.GetTimeLeft(), 0);

  // A step over the end in one go stops it in that frame.
  CPieClock quick;
  quick.Start(3);
  quick.Update(3.5f);
  EXPECT_FALSE(quick.IsRunning());
  EXPECT_EQ(quick.GetTimeLeft(), 0);
  EXPECT_EQ(quick.GetColor()[1], 0);
}

TEST(PieClock, PauseStopAndReset) {
  CPieClock clock;
  clock.Start(20);
  clock.Update(4);
  clock.Pause();
  clock.Update(3);
  EXPECT_FLOAT_EQ(clock.GetTimeLeft(), 16) << "paused: nothing moves";
  EXPECT_EQ(clock.GetDigits().GetNumber(), 16);
  EXPECT_FLOAT_EQ(clock.GetElapsedFraction(), 0.2f);
  EXPECT_EQ(clock.GetColor()[0], 51);
  EXPECT_TRUE(clock.IsRunning());
  clock.Resume();
  clock.Update(6);
  EXPECT_FLOAT_EQ(clock.GetTimeLeft(), 10);
  clock.Stop();
  clock.Update(1);
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_FLOAT_EQ(clock.GetTimeLeft(), 10) << "stop keeps the covered face";
  EXPECT_FLOAT_EQ(clock.GetElapsedFraction(), 0.5f);
  clock.Reset();
  EXPECT_FALSE(clock.IsRunning());
  EXPECT_FLOAT_EQ(clock.GetTimeLeft(), 20);
  EXPECT_EQ(clock.GetElapsedFraction(), 0);
  EXPECT_EQ(clock.GetDigits().GetNumber(), 20);
  // Start leaves the paused flag alone.
  clock.Pause();
  clock.Start(30);
  clock.Update(1);
  EXPECT_FLOAT_EQ(clock.GetTimeLeft(), 30);
}

// A total of 0 or less would divide by itself into the fraction: refused.
TEST(PieClock, StartRefusesTotalsOfZeroOrLess) {
  for (float total : {0.0f, -5.0f, std::nanf("")}) {
    CPieClock clock;
    clock.Start(total);
    EXPECT_FALSE(clock.IsRunning()) << total;
    clock.Update(1);
    EXPECT_EQ(clock.GetElapsedFraction(), 0) << total;
    EXPECT_EQ(clock.GetTotalTime(), 0) << total;
  }
  CPieClock running;
  running.Start(8);
  running.Update(2);
  running.Start(0);
  EXPECT_TRUE(running.IsRunning()) << "a refused start leaves a running clock as it was";
  EXPECT_FLOAT_EQ(running.GetTimeLeft(), 6);
}

TEST(PieClock, DigitWindowsCarryTheirNudges) {
  struct {
    int digit;
    float u, v;
  } const cases[] = {{0, -2.0f / 256, -3.0f / 256},
                     {1, 1.0f / 3 - 4.0f / 256, -3.0f / 256},
                     {5, 2.0f / 3 + 2.0f / 256, 0.25f - 1.0f / 256},
                     {7, 1.0f / 3, 0.5f + 1.0f / 256},
                     {9, -2.0f / 256, 0.75f + 3.0f / 256}};
  for (const auto& c : cases) {
    float w[4];
    CPieClock::CDigits::GetDigitWindow(c.digit, w);
    EXPECT_FLOAT_EQ(w[0], c.u) << c.digit;
    EXPECT_FLOAT_EQ(w[1], c.v) << c.digit;
    EXPECT_FLOAT_EQ(w[2], 1.0f / 3) << c.digit;
    EXPECT_FLOAT_EQ(w[3], 0.25f) << c.digit;
  }
  // The right-edge form measures x from 657 units in from the right edge.
  CPieClock::CDigits digits;
  CScreenRect right;
  digits.GetDigitRect(600, 100, 35, &right, false);
  EXPECT_FLOAT_EQ(right.m_fAnchorX, 1);
  EXPECT_FLOAT_EQ(right.m_fOffsetX, (600 - 657 - 17.5f) * kUnit);
  EXPECT_FLOAT_EQ(right.m_fOffsetY, (100 - 17.5f) * kUnit);
  EXPECT_FLOAT_EQ(right.m_fWidth, 35 * kUnit);
}

class PieClockDraw : public CombatGUIWorld {
 protected:
  void SetUp() override {
    CombatGUIWorld::SetUp();
    LoadTextures({{"gui-num", {0xFF00FF00u, 0xFF00FF00u}},
                  {"clock_pizza", {0xFFFFFFFFu, 0xFFFFFFFFu}},
                  {"face", {0xFF0000FFu, 0xFF0000FFu}}});
  }
  // Pixel of a point in clock units.
  static uint32_t AtUnits(const std::vector<uint32_t>& p, float x, float y) {
    return At(p, static_cast<int>(x * kPixelsPerUnit), static_cast<int>(y * kPixelsPerUnit));
  }
  static bool IsBackground(uint32_t c) { return Near(c, kBackground); }
  // The pie's pixel at `degrees` clockwise from 12 o'clock, 50 units out.
  static uint32_t AtAngle(const std::vector<uint32_t>& p, const CPieClock& clock, float degrees) {
    const CScreenRect r = clock.GetPieRect();
    const float cx = (r.m_fOffsetX + r.m_fWidth / 2) / kUnit, cy = (r.m_fOffsetY + r.m_fHeight / 2) / kUnit;
    const float a = degrees * 3.14159265f / 180;
    return AtUnits(p, cx + 50 * std::sin(a), cy - 50 * std::cos(a));
  }
  // Leftmost and rightmost columns of digit green on the row through (x, y) units.
  static std::pair<int, int> GreenSpan(const std::vector<uint32_t>& p, float y) {
    return GreenSpanOnRow(p, static_cast<int>(y * kPixelsPerUnit));
  }
};

// Without "clock" the face is skipped and Load says so, but the sector and the
// digits still draw; the sector sweeps clockwise from 12 o'clock.
TEST_F(PieClockDraw, SweepsClockwiseWithoutAFace) {
  CPieClock clock;
  EXPECT_FALSE(clock.Load(nullptr, nullptr));
  clock.SetPosition(150, 150, kUnit);
  clock.Start(10);
  clock.Update(3);  // fraction 0.3: up to 108 degrees
  Clear();
  clock.Render();
  std::vector<uint32_t> p = Pixels();
  for (float covered : {8.0f, 45.0f, 90.0f, 98.0f})
    EXPECT_FALSE(IsBackground(AtAngle(p, clock, covered))) << covered << std::hex << " " << AtAngle(p, clock, covered);
  for (float open : {120.0f, 180.0f, 270.0f, 350.0f})
    EXPECT_TRUE(IsBackground(AtAngle(p, clock, open))) << open << std::hex << " " << AtAngle(p, clock, open);
  // Half transparent, green with some red: 2 x (76, 128, 0) at alpha 128 over the background.
  const uint32_t c = AtAngle(p, clock, 45);
  EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), (152 + 32) / 2, 4) << std::hex << c;
  EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), (254 + 32) / 2, 4) << std::hex << c;
  // The digits "7" at the face's (65, 71).
  EXPECT_FALSE(IsBackground(AtUnits(p, 150 + 65, 150 + 71)));

  clock.Update(6);  // fraction 0.9: up to 324 degrees
  Clear();
  clock.Render();
  p = Pixels();
  for (float covered : {20.0f, 135.0f, 225.0f, 315.0f})
    EXPECT_FALSE(IsBackground(AtAngle(p, clock, covered))) << covered;
  for (float open : {333.0f, 350.0f})
    EXPECT_TRUE(IsBackground(AtAngle(p, clock, open))) << open;
  EXPECT_FALSE(IsBackground(AtUnits(p, 150 + 65, 150 + 71))) << "the digit 1";
}

TEST_F(PieClockDraw, FaceUnderTheSectorAndNothingCoveredAtTheStart) {
  CPieClock clock;
  EXPECT_TRUE(clock.Load("face", nullptr));
  clock.SetPosition(300, 100, kUnit);
  clock.Start(60);
  Clear();
  clock.Render();
  std::vector<uint32_t> p = Pixels();
  EXPECT_TRUE(Near(AtAngle(p, clock, 90), 0xFF0000FEu)) << std::hex << AtAngle(p, clock, 90);
  EXPECT_TRUE(IsBackground(AtUnits(p, 300 + 140, 100 + 60))) << "right of the face";
  clock.Update(60);  // the whole face covered
  Clear();
  clock.Render();
  p = Pixels();
  for (float angle : {10.0f, 100.0f, 190.0f, 280.0f, 350.0f}) {
    const uint32_t c = AtAngle(p, clock, angle);
    EXPECT_GT(static_cast<int>((c >> 16) & 0xFF), 100) << angle << std::hex << " " << c;  // red over blue
    EXPECT_LT(static_cast<int>((c >> 8) & 0xFF), 20) << angle;
  }
  clock.Unload();
  EXPECT_FALSE(clock.GetDigits().IsLoaded());
}

// The number's cells: a pair with a one closes up, from 100 on only the units
// digit shows, and one digit sits centred.
TEST_F(PieClockDraw, DigitPairsCloseUpAroundAOne) {
  CPieClock::CDigits digits;
  ASSERT_TRUE(digits.Load());
  digits.SetPosition(300, 200, kUnit);
  auto span = [&](int number) {
    digits.SetNumber(number);
    Clear();
    digits.Render();
    return GreenSpan(Pixels(), 200);
  };
  const auto one = span(7), ten = span(10), eleven = span(11), pair = span(23), hundred = span(100);
  const float px = kPixelsPerUnit;
  EXPECT_NEAR(one.first, (300 - 17.5f) * px, 2);
  EXPECT_NEAR(one.second, (300 + 17.5f) * px, 2);
  // Tens from x - 0.75 s - g, units to x + 0.75 s + g: g = s / 16 with a one, else s / 8.
  EXPECT_NEAR(ten.first, (300 - 26.25f - 35.0f / 16) * px, 2);
  EXPECT_NEAR(ten.second, (300 + 26.25f + 35.0f / 16) * px, 2);
  EXPECT_EQ(eleven, ten);
  EXPECT_NEAR(pair.first, (300 - 26.25f - 35.0f / 8) * px, 2);
  EXPECT_NEAR(pair.second, (300 + 26.25f + 35.0f / 8) * px, 2);
  // 100: the tens "digit" 10 is not drawn; the units cell of a pair without a one.
  EXPECT_NEAR(hundred.first, (300 - 8.75f + 35.0f / 8) * px, 2);
  EXPECT_EQ(hundred.second, pair.second);
}

}  // namespace
