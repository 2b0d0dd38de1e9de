// The game modes' frame-time record.
#include "game/CFrameTime.h"

#include "Ostrel_src/OstrelTimer.h"

void CFrameTime::Advance() {
  m_fDt = GetFrameTime();
  m_fTime += m_fDt;
}
