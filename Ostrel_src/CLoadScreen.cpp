// The loading screen's frame step and progress.
#include "Ostrel_src/CLoadScreen.h"

#include <chrono>
#include <thread>

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"

CLoadScreen::CLoadScreen() : CThread(4096) {}

CLoadScreen::~CLoadScreen() { Stop(); }

bool CLoadScreen::Step() {
  if (!Ostrel_FrameStart()) {
    // The main thread holds the frame: give it the processor for a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  if (m_fProgress > 1.0f)
    m_fProgress = 1.0f;
  if (m_iFramesDrawn == 0)
    m_fStartTime = g_fGameTime.load();
  Draw();
  ++m_iFramesDrawn;
  Ostrel_FrameFinish();
  return true;
}

void CLoadScreen::AdvanceProgress() {
  int done = ++m_iStepsDone;
  m_fProgress = static_cast<float>(done) / static_cast<float>(m_iTotalSteps);
}

void AdvanceLoadScreen() {
  if (g_pLoadScreen)
    g_pLoadScreen->AdvanceProgress();
}

void EndLoadScreen() {
  if (!g_pLoadScreen)
    return;
  g_pLoadScreen->Stop();
  delete g_pLoadScreen;
  g_pLoadScreen = nullptr;
}
