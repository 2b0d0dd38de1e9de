// The key crank.
#include "minigames/common/CKeyCrank.h"

#include "game/CKeySet.h"

void CKeyCrank::Reset() {
  m_iCount = 0;
  m_iCurrent = 0;
  m_fStep = 0;
}

// Each added key also puts the crank back at the first one.
void CKeyCrank::AddKey(CKeyAction* action) {
  if (m_iCount >= MAX_KEYS)
    return;
  m_apKeys[m_iCount++] = action;
  m_fStep = 0;
  m_iCurrent = 0;
}

void CKeyCrank::Update(float) {
  m_fStep = 0;
  if (m_iCount == 0)
    return;
  const int next = GetNext(), previous = GetPrevious();
  // With three keys at index 0, key 1 winds forward and key 2 back. With two keys both neighbours
  // are the same key, and testing forward first makes it wind forward.
  if (m_apKeys[next]->IsPressed()) {
    m_iCurrent = next;
    m_fStep = STEP;
  } else if (m_apKeys[previous]->IsPressed()) {
    m_iCurrent = previous;
    m_fStep = -STEP;
  } else {
    // Moves the position without a step, so the next press counts from here.
    for (int i = 0; i < m_iCount; ++i)
      if (m_apKeys[i]->IsPressed()) {
        m_iCurrent = i;
        break;
      }
  }
}
