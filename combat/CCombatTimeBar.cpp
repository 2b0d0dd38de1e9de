/*
 * Derives the fill from the time since a start moment. Setting the fill or duration and resuming
 * move that moment, so Update needs only one division.
 */
#include "combat/CCombatTimeBar.h"

#include "Ostrel_src/OstrelTimer.h"

void CCombatTimeBar::Update() {
  if (!m_bRunning || m_bPaused || m_bFull)
    return;
  const float elapsed = Ostrel_GetTime() - m_fStartTime;
  // Tested first, so a zero duration normally fills the bar without reaching the division.
  if (m_fDuration <= elapsed) {
    m_bRunning = false;
    m_bFull = true;
    m_fFraction = 1.0f;
  } else {
    m_fFraction = elapsed / m_fDuration;
  }
}

void CCombatTimeBar::Start() {
  m_bRunning = true;
  m_bPaused = false;
  m_bFull = false;
  // Backdates the start: duration 10 at fill 0.3 starts 3 seconds ago.
  m_fStartTime = Ostrel_GetTime() - m_fDuration * m_fFraction;
}

void CCombatTimeBar::Pause() {
  if (m_bPaused)
    return;
  m_bPaused = true;
  m_fPauseTime = Ostrel_GetTime();
}

void CCombatTimeBar::Resume() {
  if (!m_bPaused)
    return;
  m_bPaused = false;
  m_fStartTime = Ostrel_GetTime() - (m_fPauseTime - m_fStartTime);
}

// While paused, the pause time stands in for now, so Resume keeps a fill set meanwhile.
float CCombatTimeBar::Reference() const { return m_bPaused ? m_fPauseTime : Ostrel_GetTime(); }

void CCombatTimeBar::SetDuration(float seconds) {
  m_fDuration = seconds;
  m_fInvDuration = seconds != 0 ? 1.0f / seconds : 0.0f;
  m_fStartTime = Reference() - m_fFraction * m_fDuration;
}

void CCombatTimeBar::SetFraction(float fraction) {
  m_fFraction = fraction;
  m_fStartTime = Reference() - m_fDuration * m_fFraction;
  if (fraction != 1.0f) {
    m_bRunning = true;
    m_bFull = false;
  }
}
