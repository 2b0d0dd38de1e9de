// Starts the engine inside a test process the way WinMain does (engine start-up,
// window shown, activation delivered) and shuts it down again, with the engine's
// process-wide flags put back first so that several sessions can run in one
// process. For the engine and game test programs (header only).
#pragma once
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatWindow.h"

// Back to the state of a fresh process: no quit seen, no frame open, timer paused once.
inline void ResetEngineGlobals() {
  g_bQuit = false;
  g_bEngineReady = false;
  g_bFrameStarted = false;
  g_iTimerPauseCount = 1;
  g_bTimerRunning = 0;
  g_dwClockStart = 0;
  g_dwClockPause = 0;
  // The clock starts again from 0: the averaging ring must not hold the last
  // session's readings, or the first frames' game time comes out negative.
  g_bClockRingRefill = true;
  g_fTimeOffset = 0.0f;
  g_fGameTime = 0.0f;
  g_bGamePaused = 0;
  g_bShowFps = false;
  g_iFpsFrame = 0;
  static_cast<SEngineRecord&>(g_Engine) = SEngineRecord{};
  FreeAdapterList();
  Plat_ClearMessageQueue();
  Plat_ClearKeyboardState();
}

// Destroys the window the engine made (the process end does that in the game).
inline void DestroyEngineWindow() {
  if (g_Engine.hWnd)
    Plat_DestroyWindow(g_Engine.hWnd);
  Plat_ClearMessageQueue();
}

class CEngineSession {
 public:
  explicit CEngineSession(int multisample = 0) {
    ResetEngineGlobals();
    g_Engine.iMultisample = multisample;
    g_Engine.bWindowed = true;
    Ostrel_Init();
    Ostrel_SetFramePacing(false);  // tests run their frames unpaced
    Plat_ShowWindow(g_Engine.hWnd, PLAT_SW_SHOW);
    Ostrel_PumpMessages();  // the activation starts the timer
  }
  ~CEngineSession() {
    if (g_bFrameStarted)
      Ostrel_FrameFinish();
    Ostrel_Shutdown();
    DestroyEngineWindow();
  }
  CEngineSession(const CEngineSession&) = delete;
  CEngineSession& operator=(const CEngineSession&) = delete;
};
