// CCombatTimeBar: the timing of one battle time bar. The bar fills from 0 to 1
// over its duration on the engine clock (Ostrel_GetTime, which stands still while
// the game is paused), reports when it is full, and can be paused, resumed, set to
// any fill and given a new duration that keeps the fill. Drawing belongs to the
// battle interface. Main thread only.
#pragma once

class CCombatTimeBar {
 public:
  CCombatTimeBar() = default;
  virtual ~CCombatTimeBar() = default;

  // When running, not paused and not full: the fill follows the clock; once the
  // duration has passed the bar stops, full, at exactly 1.
  virtual void Update();
  virtual void Render() {}

  // Running from the current fill (set the fill to 0 first for an empty bar).
  void Start();
  void Pause();
  // The paused span does not count.
  void Resume();
  // The fill stays where it is; the rest follows the new duration.
  void SetDuration(float seconds);
  // Any fill but exactly 1 also makes the bar running and not full.
  void SetFraction(float fraction);

  float GetFraction() const { return m_fFraction; }
  float GetDuration() const { return m_fDuration; }
  bool IsFull() const { return m_bFull; }
  bool IsRunning() const { return m_bRunning; }
  bool IsPaused() const { return m_bPaused; }

 private:
  float Reference() const;

  float m_fFraction = 0;
  float m_fInvDuration = 0;
  float m_fDuration = 0;
  float m_fStartTime = 0;
  float m_fPauseTime = 0;
  bool m_bRunning = false;
  bool m_bPaused = false;
  bool m_bFull = false;
};
