// CCombatBuff: one entry of a fighter's buff list, the support action just played
// on it (slots 0..12: heal, four potions, four buffs, four curses). The fighter
// owns the entry from the moment it is added until it has applied it.
#pragma once

class CCombatBuff {
 public:
  explicit CCombatBuff(int type)
      : m_iType(type), m_bExpiring(type == 1 || type == 8), m_iLimit(type == 1 || type == 8 ? 1 : 0) {}
  virtual ~CCombatBuff() = default;
  // An active, expiring entry whose count has passed its limit becomes inactive.
  virtual void CheckExpiry() {
    if (m_bActive && m_bExpiring && m_iCount > m_iLimit)
      m_bActive = false;
  }

  // Active with count 0; an active entry is left alone.
  void Start() {
    if (m_bActive)
      return;
    m_bActive = true;
    m_iCount = 0;
  }
  bool IsActive() const { return m_bActive; }
  int GetType() const { return m_iType; }
  void Deactivate() { m_bActive = false; }
  void Tick() {
    if (m_bActive)
      ++m_iCount;
  }

 private:
  bool m_bActive = false;
  int m_iType;
  bool m_bExpiring;
  int m_iLimit;
  int m_iCount = 0;
};
