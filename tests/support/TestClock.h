// A test clock behind GetFrameTime, g_fGameTime and Ostrel_GetTime: while one
// exists the engine's timer runs on stepped seconds instead of the platform clock,
// and every timer update (each Ostrel_FrameStart, or Step here) hands the game
// exactly the seconds ticked since the update before: a fixed frame delta, 1/60 s
// unless a test sets another, and 0 while the game is paused. Runs come out the
// same every time, whatever the machine's speed.
//
//   CTestClock clock;            // 1/60 s frames from game time 0
//   clock.Tick();                // the next frame's delta is waiting...
//   g_pGameLogic->Frame();       // ...and the frame's Ostrel_FrameStart takes it
//   clock.Step();                // or: tick and update the timer, without a frame,
//   widget.Update(GetFrameTime());  // for widgets updated outside the game loop
//
// The clock starts at 0 when it is made and when a mode loads (the mode manager
// restarts the timer). The destructor gives the timer its platform clock back.
// Header only, for tests and benchmarks.
#pragma once
#include "Ostrel_src/OstrelTimer.h"

class CTestClock {
 public:
  explicit CTestClock(double delta = 1.0 / 60.0) : m_dDelta(delta) { Ostrel_SetSteppedClock(true); }
  ~CTestClock() {
    Ostrel_SetSteppedClock(false);
    g_fFrameTime = 0.0f;
    g_fDeltaTime = 0.0f;
  }
  CTestClock(const CTestClock&) = delete;
  CTestClock& operator=(const CTestClock&) = delete;

  void SetDelta(double delta) { m_dDelta = delta; }
  double GetDelta() const { return m_dDelta; }
  // The clock moves on by one delta (or by `seconds`); the next timer update gives it to the game.
  void Tick() { Ostrel_StepClock(m_dDelta); }
  void Advance(double seconds) { Ostrel_StepClock(seconds); }
  // Tick, then the timer update a frame start would make: GetFrameTime() is the delta.
  void Step() {
    Tick();
    Ostrel_UpdateTimer();
  }
  // Stepped seconds since the clock (re)started, as Ostrel_GetTime reads them.
  static float Now() { return Ostrel_GetTime(); }

 private:
  double m_dDelta;
};
