// Fade values: the linear, half-sine and half-cosine curves, turning a fade around
// (also with unequal times), the ping-pong update, and the full-screen overlay's
// fixed-step fade with its drawing.
#include "game/CFader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "support/DrawSession.h"

namespace {

// The value is worked out only in Update, so a fader that is already shown still reads 0 until its
// first call. The other tests therefore call Update(0.0f) to refresh the value without letting
// time pass.
TEST(Fader, NewFaderIsShownWithValueZeroUntilTheFirstUpdate) {
  CFader fader(2.0f);
  EXPECT_EQ(fader.GetState(), CFader::STATE_SHOWN);
  EXPECT_EQ(fader.GetValue(), 0.0f);
  fader.Update(0.1f);
  EXPECT_EQ(fader.GetValue(), 1.0f);
  EXPECT_EQ(fader.GetRemaining(), 0.0f);
}

// The three curves over one fade-out and one fade-in of 1 s, sampled at quarter steps.
struct SCurveCase {
  const char* name;
  // Takes the fade's position from 0 (hidden) to 1 (shown). The same function serves both
  // directions, so a fade-out runs back along the path of the fade-in.
  float (*curve)(float t);
  // Builds the fader on the heap and hands it to the test, which must delete it. The base pointer
  // lets one test body drive all three classes.
  CFader* (*make)();
};
// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const SCurveCase& c, std::ostream* os) { *os << c.name; }

class FaderCurveTest : public testing::TestWithParam<SCurveCase> {};

// After the first quarter of the fade-out t is 0.75: linear gives 0.75, half-sine sin(67.5°) =
// 0.924, half-cosine (1 + 0.707) / 2 = 0.854. Quarter steps are exact in binary, so four of them
// use up the second with no remainder and the state can be checked straight afterwards.
TEST_P(FaderCurveTest, FollowsItsCurveBothWays) {
  const SCurveCase& c = GetParam();
  CFader* fader = c.make();
  fader->Update(0.0f);
  EXPECT_EQ(fader->FadeOut(), 1);  // the direction before
  EXPECT_EQ(fader->GetState(), CFader::STATE_FADING_OUT);
  EXPECT_FLOAT_EQ(fader->GetRemaining(), 1.0f);
  for (int i = 1; i <= 4; ++i) {
    fader->Update(0.25f);
    EXPECT_NEAR(fader->GetValue(), c.curve(1.0f - 0.25f * i), 1e-6f) << "out step " << i;
  }
  EXPECT_EQ(fader->GetState(), CFader::STATE_HIDDEN);
  EXPECT_EQ(fader->FadeOut(), 0);  // already heading out: nothing
  EXPECT_EQ(fader->FadeIn(), -1);
  for (int i = 1; i <= 4; ++i) {
    fader->Update(0.25f);
    EXPECT_NEAR(fader->GetValue(), c.curve(0.25f * i), 1e-6f) << "in step " << i;
  }
  EXPECT_EQ(fader->GetState(), CFader::STATE_SHOWN);
  // Only EXPECTs come before this, so a failed check still gets here; an ASSERT would return early
  // and leak the fader.
  delete fader;
}

// The explicit CFader* return types are needed: a lambda returning a derived pointer would not
// convert to the type of make. The last argument names each test after its curve instead of its
// index.
INSTANTIATE_TEST_SUITE_P(
    Curves, FaderCurveTest,
    testing::Values(SCurveCase{"Linear", [](float t) { return t; }, []() -> CFader* { return new CFader(1.0f); }},
                    SCurveCase{"HalfSine", [](float t) { return std::sin(1.5707964f * t); },
                               []() -> CFader* { return new CHalfSinFader(1.0f); }},
                    SCurveCase{"HalfCosine", [](float t) { return (1.0f - std::cos(3.1415927f * t)) / 2.0f; },
                               []() -> CFader* { return new CFullSinFader(1.0f); }}),
    [](const testing::TestParamInfo<SCurveCase>& info) { return std::string(info.param.name); });

TEST(Fader, FadeInHalfwayThroughAFadeOutContinuesFromThere) {
  CFader fader(1.0f);
  fader.Update(0.0f);
  fader.FadeOut();
  fader.Update(0.5f);
  EXPECT_FLOAT_EQ(fader.GetValue(), 0.5f);
  fader.FadeIn();
  fader.Update(0.0f);
  EXPECT_FLOAT_EQ(fader.GetValue(), 0.5f);
  fader.Update(0.25f);
  EXPECT_FLOAT_EQ(fader.GetValue(), 0.75f);
  fader.Update(0.25f);
  EXPECT_FLOAT_EQ(fader.GetValue(), 1.0f);
  EXPECT_EQ(fader.GetState(), CFader::STATE_SHOWN);
}

TEST(Fader, ReverseWithUnequalTimesKeepsTheValueReached) {
  CFader fader(1.0f);
  fader.SetFadeInTime(2.0f);
  fader.SetFadeOutTime(1.0f);
  fader.HideNow();
  fader.Update(0.0f);
  EXPECT_EQ(fader.GetValue(), 0.0f);
  fader.FadeIn();  // rises over 2 s
  fader.Update(0.5f);
  EXPECT_FLOAT_EQ(fader.GetValue(), 0.25f);
  // Turning round keeps the value, not the elapsed time. A quarter of the way up leaves a quarter
  // of the 1 s fade-out, 0.25 s; carrying over the 0.5 s already run would make the value jump to
  // 0.5.
  EXPECT_EQ(fader.Reverse(), 1);
  EXPECT_FLOAT_EQ(fader.GetRemaining(), 0.25f);
  EXPECT_EQ(fader.GetDirection(), -1);
  fader.Update(0.0f);
  EXPECT_FLOAT_EQ(fader.GetValue(), 0.25f);
  fader.Update(0.125f);  // sinks over 1 s
  EXPECT_FLOAT_EQ(fader.GetValue(), 0.125f);
  // And back up: 0.125 of a 2 s rise has 1.75 s left.
  EXPECT_EQ(fader.Reverse(), -1);
  EXPECT_FLOAT_EQ(fader.GetRemaining(), 1.75f);
  fader.Update(0.0f);
  EXPECT_FLOAT_EQ(fader.GetValue(), 0.125f);
}

TEST(Fader, TimeSettersIgnoreNonPositiveTimesAndEndTheRunningFade) {
  CFader fader(1.0f);
  fader.Update(0.0f);
  fader.FadeOut();
  fader.Update(0.25f);
  fader.SetFadeTime(0.0f);
  fader.SetFadeInTime(-1.0f);
  EXPECT_FLOAT_EQ(fader.GetRemaining(), 0.75f);
  // An accepted time zeroes the remaining time but keeps the direction, so the next update lands
  // on the end value of the fade that was running.
  fader.SetFadeTime(0.5f);
  EXPECT_EQ(fader.GetRemaining(), 0.0f);
  fader.Update(0.01f);
  EXPECT_EQ(fader.GetValue(), 0.0f);  // jumps to the end of the fade-out
  EXPECT_EQ(fader.GetState(), CFader::STATE_HIDDEN);
  fader.ShowNow();
  fader.Update(0.0f);
  EXPECT_EQ(fader.GetValue(), 1.0f);
}

TEST(Fader, PeriodicFaderSwingsOneToZeroToOneEveryPeriod) {
  CPeriodicFader fader(1.5f);
  // The first update turns it around: it starts at 1 and sinks.
  fader.Update(0.01f);
  EXPECT_FLOAT_EQ(fader.GetValue(), 1.0f);
  EXPECT_EQ(fader.GetDirection(), -1);
  // Each turn costs one step, so the period is 3 s less a step per turn.
  std::vector<float> values;
  for (int step = 1; step <= 450; ++step) {
    fader.Update(0.01f);
    values.push_back(fader.GetValue());
  }
  // Splitting at step 225, midway between the low near 150 and the high near 300, keeps the values
  // close to 1 at the start out of the search for the peak. The + 1 turns an index into a step
  // number.
  auto lowest = std::min_element(values.begin(), values.begin() + 225);
  EXPECT_LT(*lowest, 0.01f);
  EXPECT_NEAR(lowest - values.begin() + 1, 150, 2);
  auto highest = std::max_element(values.begin() + 225, values.end());
  EXPECT_GT(*highest, 0.99f);
  EXPECT_NEAR(highest - values.begin() + 1, 300, 3);
}

TEST(Fader, HalfSinePeriodicFaderSharesOneStateAndUsesTheSineCurve) {
  CHalfSinPeriodicFader fader(1.0f);
  // This binding compiles only while the class has a single CFader base; two copies would make it
  // ambiguous.
  CFader& base = fader;
  base.Update(0.25f);  // reverses, value 1
  EXPECT_FLOAT_EQ(base.GetValue(), 1.0f);
  // The value comes from the time left before this step is taken off, so it trails GetRemaining by
  // one update: 0.75 is shown while 0.5 is left.
  base.Update(0.25f);  // shows remaining 0.75
  EXPECT_NEAR(base.GetValue(), std::sin(1.5707964f * 0.75f), 1e-6f);
  EXPECT_FLOAT_EQ(base.GetRemaining(), 0.5f);
}

// 1.5 s is 37.5 steps of 0.04 s. Step 37 leaves 0.02 s and an alpha of about 126; step 38 passes
// zero and the alpha stops at 128.
TEST(ScreenFader, FixedStepFadeOutCoversAtStep38AndIsDoneAtStep41) {
  CScreenFader fader;
  EXPECT_EQ(fader.GetDuration(), 1.5f);
  EXPECT_EQ(fader.GetColor().r, 22);
  EXPECT_EQ(fader.GetColor().b, 34);
  EXPECT_EQ(fader.GetState(), CScreenFader::STATE_SHOWN);
  fader.StartFadeOut();
  EXPECT_EQ(fader.GetAlpha(), 0);
  EXPECT_EQ(fader.GetState(), CScreenFader::STATE_COVERING);
  int firstCovered = 0, firstDone = 0;
  uint8_t previous = 0;
  for (int step = 1; step <= 45; ++step) {
    fader.Step(0.04f);
    EXPECT_GE(fader.GetAlpha(), previous);
    previous = fader.GetAlpha();
    if (!firstCovered && fader.GetAlpha() == 128)
      firstCovered = step;
    if (!firstDone && fader.IsDone())
      firstDone = step;
    // Nominally step 40 leaves exactly -0.1 s, and only accumulated float rounding keeps it just
    // above. Adding up the time differently could therefore move the step at which IsDone turns
    // true, 41 here with -0.14 s left.
    if (step == 40) {
      EXPECT_GT(fader.GetRemaining(), -0.1f);
    }
  }
  EXPECT_EQ(firstCovered, 38);
  EXPECT_EQ(firstDone, 41);
  EXPECT_EQ(fader.GetState(), CScreenFader::STATE_COVERED);
  fader.StartFadeIn();
  EXPECT_EQ(fader.GetAlpha(), 128);
  EXPECT_EQ(fader.GetState(), CScreenFader::STATE_UNCOVERING);
  fader.SetColor(1, 2, 3);
  EXPECT_EQ(fader.GetColor().g, 2);
  fader.ResetColor();
  EXPECT_EQ(fader.GetColor().g, 0);
  EXPECT_EQ(fader.GetColor().a, 128);
}

class ScreenFaderDrawTest : public DrawSessionTest {};

TEST_F(ScreenFaderDrawTest, OverlayBlendsTheColourOverTheFrameAndDrawsNothingAtAlphaZero) {
  ResetRenderStates();
  CScreenFader fader;
  fader.SetColor(128, 0, 64);  // doubled: 255, 0, 128
  // Draw calls are counted because a quad at alpha 0 would leave the same pixels as no quad at
  // all.
  const uint64_t drawsBefore = g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP];
  fader.Draw();  // shown: alpha 0
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP], drawsBefore);

  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF000000u, 0.0f, 0);
  fader.StartFadeOut();
  // The alpha comes to 64.85 before it is cut, not rounded, to 64.
  for (int i = 0; i < 19; ++i)
    fader.Step(0.04f);  // remaining 0.74: alpha (1 - 0.74 / 1.5) x 128 = 64
  EXPECT_EQ(fader.GetAlpha(), 64);
  fader.Draw();
  std::vector<uint32_t> pixels = Pixels();
  // Opposite corners and the centre show that the quad reaches the whole 800 x 600 frame. Alpha 64
  // of 128 is one half, so over black the doubled 255 and 128 come out near 128 and 64.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{400, 300}, std::pair{799, 599}}) {
    uint32_t p = At(pixels, x, y);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 2) << x << "," << y;
    EXPECT_EQ(static_cast<int>((p >> 8) & 0xFF), 0);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 64, 2);
  }
}

}  // namespace
