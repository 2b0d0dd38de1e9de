// Test support for the strike effects: a fake millisecond clock behind
// Ostrel_GetTime that starts at game time 0, so whole milliseconds give exact
// phase boundaries. For the game test program (header only).
#pragma once
#include <cmath>
#include <cstdint>

#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatTime.h"

class CFakeStrikeClock {
 public:
  // The game clock restarts at 0 on this clock; without a running engine.
  CFakeStrikeClock() {
    g_dwClockStart = 0;
    g_dwClockPause = 0;
    Plat_SetMillisecondSource([this] { return m_uNow; });
    Ostrel_GetTime();
  }
  ~CFakeStrikeClock() {
    Plat_SetMillisecondSource({});
    g_dwClockStart = 0;
    g_dwClockPause = 0;
  }
  CFakeStrikeClock(const CFakeStrikeClock&) = delete;
  CFakeStrikeClock& operator=(const CFakeStrikeClock&) = delete;

  // Ostrel_GetTime reads `ms` / 1000 from now on.
  void SetMs(int ms) { m_uNow = kBase + static_cast<uint32_t>(ms); }

 private:
  static constexpr uint32_t kBase = 500000;
  uint32_t m_uNow = kBase;
};
