// The game's window procedure.
#include "game/MainWindowProc.h"

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatKeyboard.h"

// Turns window messages into engine state: key and button messages go to CKeyboard, mouse moves to
// g_MousePos, and activation switches the display mode and the timer. Cases that return 0 swallow
// their message; those that break still pass it on to Plat_DefWindowProc. The activation and
// sizing cases both pause and resume the same timer.
PLAT_POINT g_MousePos;

namespace {
bool g_bActive = false;  // the active state the last WM_ACTIVATEAPP reported
}

PLAT_LRESULT MainWindowProc(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam) {
  switch (message) {
    case PLAT_WM_DESTROY:
      g_bActive = false;  // a window made later starts inactive
      Plat_SetCursor(g_Engine.hSavedCursor);
      Plat_PostQuitMessage(0);
      return 0;
    case PLAT_WM_SYSKEYDOWN:
    case PLAT_WM_SYSKEYUP:
    case PLAT_WM_SYSCHAR:
      return 0;  // Alt and F10 do not reach the system menu
    case PLAT_WM_ACTIVATEAPP: {
      bool active = wParam != 0;
      // A repeated report of the same state is skipped, so the timer is not paused twice and the
      // display is not switched again.
      if (active == g_bActive)
        break;
      g_bActive = active;
      if (active) {
        // One resume may not be enough when several pauses are outstanding, so it repeats until
        // the timer really runs.
        while (!g_bTimerRunning)
          Ostrel_ResumeTimer();
        if (!g_Engine.bWindowed)
          Ostrel_SetFullscreen();
      } else {
        if (!g_Engine.bWindowed) {
          // Drop to a window while inactive, but remember full screen for the next activation.
          Ostrel_SetWindowed();
          // Ostrel_SetWindowed has changed the mode, but the activation branch tests this flag;
          // left true, the game would come back in a window.
          g_Engine.bWindowed = false;
        }
        Ostrel_PauseTimer();
      }
      break;
    }
    case PLAT_WM_SETCURSOR:
      if (!g_Engine.bWindowed)
        g_Engine.hSavedCursor = Plat_SetCursor(nullptr);
      break;
    case PLAT_WM_KEYDOWN:
    case PLAT_WM_KEYUP:
      // Codes from 256 up are dropped before they reach the key state.
      if (wParam < 256)
        CKeyboard::SetDown(static_cast<int>(wParam), message == PLAT_WM_KEYDOWN);
      break;
    case PLAT_WM_LBUTTONDOWN:
    case PLAT_WM_LBUTTONUP:
      // Mouse buttons share the key state under their virtual key codes, so they can be queried
      // just like keys.
      CKeyboard::SetDown(PLAT_VK_LBUTTON, message == PLAT_WM_LBUTTONDOWN);
      break;
    case PLAT_WM_RBUTTONDOWN:
    case PLAT_WM_RBUTTONUP:
      CKeyboard::SetDown(PLAT_VK_RBUTTON, message == PLAT_WM_RBUTTONDOWN);
      break;
    case PLAT_WM_MOUSEMOVE:
      // The low word is x and the high word y: 0x01F40320 gives x = 800 and y = 500.
      g_MousePos.x = static_cast<int>(static_cast<uint32_t>(lParam) & 0xFFFF);
      g_MousePos.y = static_cast<int>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
      break;
    case PLAT_WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off before
      // comparing. Returning 0 keeps the screen saver and the monitor's power saving from
      // starting.
      if ((wParam & 0xFFF0) == PLAT_SC_SCREENSAVE || (wParam & 0xFFF0) == PLAT_SC_MONITORPOWER)
        return 0;
      break;
    case PLAT_WM_ENTERSIZEMOVE:
      Ostrel_PauseTimer();
      break;
    case PLAT_WM_EXITSIZEMOVE:
      // The size is checked while the timer is still paused, so the work falls outside the running
      // time.
      Ostrel_CheckWindowSize();
      Ostrel_ResumeTimer();
      break;
    default:
      break;
  }
  return Plat_DefWindowProc(window, message, wParam, lParam);
}
