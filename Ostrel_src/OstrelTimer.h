// The game clock. The raw clock counts seconds since its first reading, skipping
// paused spans; the game timer smooths the raw readings over the last 16 frames
// into the game time and frame time, and stands still while paused. The timer is
// updated by whichever thread begins a frame (the main or the loading-screen thread).
//
// Threads: the fields both threads read are atomic; every operation that changes
// the clock holds the clock's lock, so the compound updates (pause readings and
// offsets, the smoothing ring, which only those operations touch) never interleave.
#pragma once
#include <atomic>
#include <cstdint>

// Raw clock (milliseconds of the platform clock); 0 while not started / not paused.
extern std::atomic<uint32_t> g_dwClockStart;
extern std::atomic<uint32_t> g_dwClockPause;

// Game timer.
extern std::atomic<int> g_iTimerPauseCount;  // nesting depth of Ostrel_PauseTimer; starts at 1
extern std::atomic<int> g_bTimerRunning;     // 1 when the pause count is 0
extern std::atomic<float> g_fPauseReading;
// The smoothing ring: touched only under the clock's lock.
extern float g_afClockRing[16];
extern int g_iClockRingPos;
extern float g_fClockRingSum;
extern bool g_bClockRingRefill;
extern std::atomic<float> g_fTimeOffset;
extern std::atomic<float> g_fGameTime;   // seconds
extern std::atomic<float> g_fFrameTime;  // change of the game time at the last update
extern std::atomic<float> g_fDeltaTime;  // copy of g_fFrameTime (GetFrameTime clamps it)
extern std::atomic<int> g_bGamePaused;   // written by the game layers: 1 freezes the game time
extern std::atomic<int> g_iFrameCounter;

// Raw seconds; the first call starts the clock and returns 0.
float Ostrel_GetTime();
void Ostrel_PauseClock();
void Ostrel_ResumeClock();
void Ostrel_PauseTimer();
void Ostrel_ResumeTimer();
// One timer step; Ostrel_FrameStart calls it after a successful begin of scene.
void Ostrel_UpdateTimer();
// Restarts the raw clock and the game time at 0.
void Ostrel_ResetTimer();
// The frame time clamped to 0..0.1 s.
float GetFrameTime();

// A stepped clock for scripted runs and benchmarks, in place of the platform clock:
// while it is on, Ostrel_GetTime reads the stepped seconds, which move only when
// Ostrel_StepClock is called, and each timer update moves the game time by exactly
// what the stepped seconds moved since the update before (nothing while paused),
// without smoothing. Turning it on or off restarts the clock at 0.
void Ostrel_SetSteppedClock(bool on);
bool Ostrel_IsClockStepped();
void Ostrel_StepClock(double seconds);
