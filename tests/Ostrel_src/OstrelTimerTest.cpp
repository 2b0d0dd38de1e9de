// The raw clock and the smoothed game timer, driven by an injected millisecond source.
#include <gtest/gtest.h>

#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatTime.h"

namespace {

// The timer lives in process-wide globals: every test starts from the program's
// initial state with a fake clock and leaves the real clock behind.
class OstrelTimerTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    m_now = 100000;
    Plat_SetMillisecondSource([this] { return m_now; });
  }
  void TearDown() override {
    Plat_SetMillisecondSource({});
    ResetGlobals();
  }

  static void ResetGlobals() {
    g_dwClockStart = 0;
    g_dwClockPause = 0;
    g_iTimerPauseCount = 1;
    g_bTimerRunning = 0;
    g_fPauseReading = 0.0f;
    for (float& slot : g_afClockRing)
      slot = 0.0f;
    g_iClockRingPos = 0;
    g_fClockRingSum = 0.0f;
    g_bClockRingRefill = true;
    g_fTimeOffset = 0.0f;
    g_fGameTime = 0.0f;
    g_fFrameTime = 0.0f;
    g_fDeltaTime = 0.01f;
    g_bGamePaused = 0;
    g_iFrameCounter = 0;
  }

  // Runs `frames` timer updates, the clock moving `ms` before each.
  void Frames(int frames, uint32_t ms) {
    for (int i = 0; i < frames; ++i) {
      m_now += ms;
      Ostrel_UpdateTimer();
    }
  }

  uint32_t m_now = 0;
};

TEST_F(OstrelTimerTest, FirstReadingIsZeroThenMillisecondSteps) {
  EXPECT_EQ(Ostrel_GetTime(), 0.0f);
  m_now += 1;
  EXPECT_FLOAT_EQ(Ostrel_GetTime(), 0.001f);
  m_now += 1233;
  EXPECT_FLOAT_EQ(Ostrel_GetTime(), 1.234f);
}

TEST_F(OstrelTimerTest, ClockDifferencesSurviveTheWrapOfTheMillisecondCounter) {
  m_now = 0xFFFFFF00u;
  Ostrel_GetTime();
  m_now += 0x200;  // wraps past zero
  EXPECT_FLOAT_EQ(Ostrel_GetTime(), 0.512f);
}

TEST_F(OstrelTimerTest, APausedSpanIsCutFromTheRawClock) {
  Ostrel_GetTime();
  m_now += 2000;
  Ostrel_PauseClock();
  m_now += 5000;
  EXPECT_FLOAT_EQ(Ostrel_GetTime(), 2.0f);  // stands still while paused
  Ostrel_PauseClock();                      // a second pause does not move the pause point
  Ostrel_ResumeClock();
  m_now += 1000;
  EXPECT_FLOAT_EQ(Ostrel_GetTime(), 3.0f);  // 8 s of wall clock less the 5 s pause
  Ostrel_ResumeClock();                     // resuming a running clock changes nothing
  EXPECT_FLOAT_EQ(Ostrel_GetTime(), 3.0f);
}

TEST_F(OstrelTimerTest, PauseLevelsNestAndResumeNeverGoesBelowZero) {
  ASSERT_EQ(g_iTimerPauseCount, 1);  // the program starts paused
  Ostrel_ResumeTimer();
  EXPECT_EQ(g_bTimerRunning, 1);
  Ostrel_PauseTimer();
  Ostrel_PauseTimer();
  Ostrel_ResumeTimer();
  EXPECT_EQ(g_bTimerRunning, 0);
  EXPECT_EQ(g_iTimerPauseCount, 1);
  Ostrel_ResumeTimer();
  EXPECT_EQ(g_bTimerRunning, 1);
  EXPECT_EQ(g_iTimerPauseCount, 0);
  Ostrel_ResumeTimer();
  EXPECT_EQ(g_bTimerRunning, 1);
  EXPECT_EQ(g_iTimerPauseCount, 0);
}

TEST_F(OstrelTimerTest, SixteenFramesOf20MsSmoothToTheFrameInterval) {
  Ostrel_ResetTimer();
  EXPECT_EQ(g_fGameTime, 0.0f);
  Frames(16, 20);
  EXPECT_NEAR(g_fFrameTime, 0.02f, 1e-5);
  EXPECT_NEAR(g_fGameTime, Ostrel_GetTime() - 0.15f, 1e-5);
  EXPECT_EQ(g_fDeltaTime, g_fFrameTime);
  EXPECT_EQ(g_iFrameCounter, 17);
}

TEST_F(OstrelTimerTest, GameTimeRisesSlowlyAfterAResetAsTheRingFills) {
  Ostrel_ResetTimer();
  Frames(1, 160);  // one jump of 0.16 s moves the mean by a sixteenth of it
  EXPECT_NEAR(g_fGameTime, 0.01f, 1e-6);
  EXPECT_NEAR(g_fFrameTime, 0.01f, 1e-6);
}

TEST_F(OstrelTimerTest, GamePauseFreezesGameTimeAndResumesWithoutAJump) {
  Ostrel_ResetTimer();
  Frames(32, 20);
  float frozen = g_fGameTime;
  g_bGamePaused = 1;
  for (int i = 0; i < 50; ++i) {
    Frames(1, 20);
    EXPECT_EQ(g_fGameTime, frozen);
    EXPECT_EQ(g_fFrameTime, 0.0f);
  }
  g_bGamePaused = 0;
  Frames(1, 20);
  EXPECT_NEAR(g_fGameTime, frozen + 0.02f, 1e-4);
  EXPECT_NEAR(g_fFrameTime, 0.02f, 1e-4);
}

TEST_F(OstrelTimerTest, TimerPauseHidesTheInactiveSpanFromTheGameTime) {
  Ostrel_ResumeTimer();
  Ostrel_ResetTimer();
  Frames(32, 20);
  float before = g_fGameTime;
  Ostrel_PauseTimer();
  m_now += 5000;  // the window is inactive for 5 s
  Ostrel_ResumeTimer();
  Frames(1, 20);
  EXPECT_NEAR(g_fGameTime, before + 0.02f, 1e-4);
}

TEST_F(OstrelTimerTest, ResetZeroesTheGameTimeFrameTimeAndDelta) {
  Ostrel_ResetTimer();
  Frames(20, 33);
  Ostrel_ResetTimer();
  EXPECT_EQ(g_fGameTime, 0.0f);
  EXPECT_EQ(g_fFrameTime, 0.0f);
  EXPECT_EQ(g_fDeltaTime, 0.0f);
  EXPECT_EQ(Ostrel_GetTime(), 0.0f);  // the raw clock restarted too
  Frames(16, 20);
  EXPECT_NEAR(g_fFrameTime, 0.02f, 1e-5);
}

TEST_F(OstrelTimerTest, GetFrameTimeClampsTheDeltaTo0To100Ms) {
  struct Case {
    float delta, expected;
  } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.05f, 0.05f}, {0.1f, 0.1f}, {0.3f, 0.1f}};
  for (const auto& c : cases) {
    g_fDeltaTime = c.delta;
    EXPECT_EQ(GetFrameTime(), c.expected) << c.delta;
  }
}

}  // namespace

// The stepped clock of scripted runs: exact deltas without smoothing, several updates
// per step take the step once, a pause gives 0 and no jump after it, and switching
// it off gives the platform clock back from 0.
TEST_F(OstrelTimerTest, SteppedClockGivesExactDeltasOncePerStepAndNothingWhilePaused) {
  Ostrel_SetSteppedClock(true);
  EXPECT_EQ(Ostrel_GetTime(), 0.0f);
  Ostrel_StepClock(1.0 / 60.0);
  Ostrel_UpdateTimer();
  EXPECT_FLOAT_EQ(GetFrameTime(), 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(g_fGameTime, 1.0f / 60.0f);
  Ostrel_UpdateTimer();  // a second update in the same step (the loading thread's) takes nothing
  EXPECT_EQ(GetFrameTime(), 0.0f);
  EXPECT_FLOAT_EQ(g_fGameTime, 1.0f / 60.0f);
  m_now += 5000;  // the platform clock does not reach the game
  g_bGamePaused = 1;
  Ostrel_StepClock(0.5);
  Ostrel_UpdateTimer();
  EXPECT_EQ(GetFrameTime(), 0.0f);
  EXPECT_FLOAT_EQ(Ostrel_GetTime(), 0.5f + 1.0f / 60.0f);
  g_bGamePaused = 0;
  Ostrel_StepClock(0.25);
  Ostrel_UpdateTimer();
  EXPECT_FLOAT_EQ(g_fDeltaTime, 0.25f);
  EXPECT_FLOAT_EQ(GetFrameTime(), 0.1f);  // clamped as ever
  EXPECT_FLOAT_EQ(g_fGameTime, 0.25f + 1.0f / 60.0f);
  Ostrel_ResetTimer();
  EXPECT_EQ(Ostrel_GetTime(), 0.0f);
  EXPECT_EQ(g_fGameTime, 0.0f);
  Ostrel_SetSteppedClock(false);
  EXPECT_FALSE(Ostrel_IsClockStepped());
  m_now += 40;
  EXPECT_FLOAT_EQ(Ostrel_GetTime(), 0.04f);
}
