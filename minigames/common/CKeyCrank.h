// CKeyCrank: a crank turned by pressing a sequence of up to five key actions in
// turn. The next action of the sequence winds forward, the previous one winds back,
// anything else only picks up where the player is. Main thread only.
#pragma once

class CKeyAction;

class CKeyCrank {
 public:
  static constexpr int MAX_KEYS = 5;
  static constexpr float STEP = 0.015f;

  CKeyCrank() { Reset(); }

  void Reset();
  // Appends an action; ignored once the sequence holds five.
  void AddKey(CKeyAction* action);
  // Once a frame: sets this frame's step from the actions pressed.
  void Update(float dt);
  int GetNext() const { return m_iCount ? (m_iCurrent + 1) % m_iCount : 0; }
  int GetPrevious() const { return m_iCount ? (m_iCurrent + m_iCount - 1) % m_iCount : 0; }

  float GetStep() const { return m_fStep; }
  int GetCount() const { return m_iCount; }
  int GetCurrent() const { return m_iCurrent; }

 private:
  CKeyAction* m_apKeys[MAX_KEYS] = {};
  int m_iCount = 0;
  int m_iCurrent = 0;
  float m_fStep = 0;
};
