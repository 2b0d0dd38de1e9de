// CLoadScreen: the base of the loading screen, a thread that draws one frame of
// the loading picture per step while the main thread loads a game mode, and the
// loading progress the loaders advance. The picture itself comes from the derived
// class (Draw). g_pLoadScreen is the loading screen now running.
//
// Threads: the main thread creates the screen, sets the total steps, starts it,
// advances the progress and ends it with EndLoadScreen; Step and Draw run on the
// loading thread at the lowest priority. Progress and counters are atomic.
#pragma once
#include <atomic>

#include "Ostrel_src/CThread.h"

class CLoadScreen : public CThread {
 public:
  // A thread with a 4,096-byte stack size on record; one step, nothing drawn.
  CLoadScreen();
  // Stops the thread before the screen goes.
  ~CLoadScreen() override;

  // Draws one frame between Ostrel_FrameStart and Ostrel_FrameFinish; always true.
  bool Step() override;
  // The picture of one frame, on the loading thread.
  virtual void Draw() = 0;

  // One step done: progress = steps done / total steps.
  void AdvanceProgress();

  std::atomic<int> m_iTotalSteps{1};
  std::atomic<int> m_iFramesDrawn{0};
  std::atomic<float> m_fProgress{0.0f};  // 0..1 (the step clamps it)
  std::atomic<int> m_iStepsDone{0};
  std::atomic<float> m_fStartTime{0.0f};  // game time of the first frame
};

// One progress step of the running loading screen; nothing when none runs.
void AdvanceLoadScreen();
// Stops and deletes the running loading screen; nothing when none runs.
void EndLoadScreen();
