// The raw clock and the smoothed game timer.
#include "Ostrel_src/OstrelTimer.h"

#include <mutex>

#include "platform/win/PlatTime.h"

// Turns millisecond readings into raw seconds, then into a game time and frame time that move once
// per Ostrel_UpdateTimer. Each update averages the last 16 readings and subtracts g_fTimeOffset,
// the share of raw time the game did not live through. In stepped mode the update adds the stepped
// difference instead. The lock is recursive because the pause, resume, update and reset functions
// call one another while holding it.
std::atomic<uint32_t> g_dwClockStart{0};
std::atomic<uint32_t> g_dwClockPause{0};

std::atomic<int> g_iTimerPauseCount{1};
std::atomic<int> g_bTimerRunning{0};
std::atomic<float> g_fPauseReading{0.0f};
float g_afClockRing[16];
int g_iClockRingPos = 0;
float g_fClockRingSum = 0.0f;
bool g_bClockRingRefill = true;
std::atomic<float> g_fTimeOffset{0.0f};
std::atomic<float> g_fGameTime{0.0f};
std::atomic<float> g_fFrameTime{0.0f};
std::atomic<float> g_fDeltaTime{0.01f};
std::atomic<int> g_bGamePaused{0};
std::atomic<int> g_iFrameCounter{0};

namespace {
// The clock's lock: both threads pause, resume and update the clock.
std::recursive_mutex g_clockLock;
using CClockHold = std::lock_guard<std::recursive_mutex>;

// The stepped clock: its seconds, and the seconds the timer last took in.
bool g_bStepped = false;
double g_dSteppedNow = 0.0;
double g_dSteppedSeen = 0.0;

// The timer update of the stepped clock (under the clock's lock).
void UpdateSteppedTimer() {
  // Subtracted as doubles before narrowing, so small steps stay exact late in a long run.
  const float step = static_cast<float>(g_dSteppedNow - g_dSteppedSeen);
  g_dSteppedSeen = g_dSteppedNow;
  if (g_bGamePaused == 1) {
    g_fFrameTime = 0.0f;
  } else {
    g_fGameTime = g_fGameTime + step;
    g_fFrameTime = step;
  }
  g_fDeltaTime = g_fFrameTime.load();
}
}  // namespace

float Ostrel_GetTime() {
  CClockHold hold(g_clockLock);
  if (g_bStepped)
    return static_cast<float>(g_dSteppedNow);
  if (g_dwClockStart == 0) {
    Plat_TimeBeginPeriod(1);
    g_dwClockStart = Plat_TimeGetTime();
    return 0.0f;
  }
  uint32_t end = g_dwClockPause != 0 ? g_dwClockPause.load() : Plat_TimeGetTime();
  // The unsigned difference survives the counter's wrap: start 0xFFFFFF00 and end 0x100 give 512
  // ms, read as 0.512 s.
  return static_cast<float>(static_cast<uint32_t>(end - g_dwClockStart) * 0.001);
}

void Ostrel_PauseClock() {
  CClockHold hold(g_clockLock);
  if (g_dwClockPause == 0)
    g_dwClockPause = Plat_TimeGetTime();
}

void Ostrel_ResumeClock() {
  CClockHold hold(g_clockLock);
  if (g_dwClockPause != 0) {
    // Moves the start by the paused span. Started at 1000, paused at 5000 and resumed at 8000, the
    // start becomes 4000 and the reading stays 4 s.
    g_dwClockStart += Plat_TimeGetTime() - g_dwClockPause;
    g_dwClockPause = 0;
  }
}

void Ostrel_PauseTimer() {
  CClockHold hold(g_clockLock);
  Ostrel_PauseClock();
  if (++g_iTimerPauseCount == 1) {
    g_bTimerRunning = 0;
    g_fPauseReading = Ostrel_GetTime();
  }
}

void Ostrel_ResumeTimer() {
  CClockHold hold(g_clockLock);
  if (--g_iTimerPauseCount <= 0) {
    g_iTimerPauseCount = 0;
    g_bTimerRunning = 1;
    // Read before the clock resumes: if it stayed paused throughout, both readings match and the
    // offset is unchanged.
    g_fTimeOffset += Ostrel_GetTime() - g_fPauseReading;
  }
  Ostrel_ResumeClock();
}

void Ostrel_UpdateTimer() {
  CClockHold hold(g_clockLock);
  ++g_iFrameCounter;
  if (g_bStepped) {
    UpdateSteppedTimer();
    return;
  }
  float t = Ostrel_GetTime();
  if (g_bClockRingRefill) {
    for (float& slot : g_afClockRing)
      slot = t;
    g_fClockRingSum = 16.0f * t;
    g_bClockRingRefill = false;
  }
  // The oldest reading leaves the sum as the newest enters, so no update adds up all 16.
  g_fClockRingSum -= g_afClockRing[g_iClockRingPos];
  g_afClockRing[g_iClockRingPos] = t;
  g_iClockRingPos = (g_iClockRingPos + 1) & 15;
  g_fClockRingSum += t;
  float average = g_fClockRingSum / 16.0f;
  if (g_bGamePaused == 1) {
    g_fFrameTime = 0.0f;
    // The offset absorbs the time passing while paused, so the game time continues from its frozen
    // value without a jump.
    g_fTimeOffset = average - g_fGameTime;
  } else {
    float previous = g_fGameTime;
    g_fGameTime = average - g_fTimeOffset;
    g_fFrameTime = g_fGameTime - previous;
  }
  g_fDeltaTime = g_fFrameTime.load();
}

void Ostrel_ResetTimer() {
  CClockHold hold(g_clockLock);
  g_bClockRingRefill = true;
  // Zero makes the update below restart the clock at its first reading, except in stepped mode.
  g_dwClockStart = 0;
  g_dSteppedNow = 0.0;
  g_dSteppedSeen = 0.0;
  g_fGameTime = 0.0f;
  g_fTimeOffset = 0.0f;
  g_fFrameTime = 0.0f;
  g_fDeltaTime = 0.0f;
  Ostrel_UpdateTimer();
}

float GetFrameTime() {
  float t = g_fDeltaTime;
  // A 0.25 s stall counts as 0.1 s here, while g_fGameTime still moves by the full amount.
  return t < 0.0f ? 0.0f : (t > 0.1f ? 0.1f : t);
}

void Ostrel_SetSteppedClock(bool on) {
  CClockHold hold(g_clockLock);
  // Set before the reset, whose timer update already runs in the new mode.
  g_bStepped = on;
  Ostrel_ResetTimer();
}

bool Ostrel_IsClockStepped() {
  CClockHold hold(g_clockLock);
  return g_bStepped;
}

void Ostrel_StepClock(double seconds) {
  CClockHold hold(g_clockLock);
  g_dSteppedNow += seconds;
}
