// Inside the platform layer only: the SDL side of our windows, shared by the
// window code, the message queue and the device (which presents into a window's
// surface and switches it between windowed and full screen). Game code never
// includes this header.
#pragma once
#include <SDL2/SDL.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/win/PlatWindow.h"

class CPlatWindow {
 public:
  CPlatWindow() = default;
  ~CPlatWindow();
  CPlatWindow(const CPlatWindow&) = delete;
  CPlatWindow& operator=(const CPlatWindow&) = delete;

  PLAT_HWND handle = nullptr;
  SDL_Window* sdl = nullptr;
  std::string className;
  std::string title;
  PLAT_WNDPROC proc = nullptr;
  PLAT_HCURSOR classCursor = nullptr;
  uint32_t style = 0;
  std::atomic<bool> destroyed{false};
  // SDL ticks until which move and size events are the game's own doing.
  std::atomic<uint32_t> ignoreGeometryUntil{0};
  // The size the window really has (Plat_RefreshWindowSize), read by any thread.
  std::atomic<int> realWidth{0};
  std::atomic<int> realHeight{0};
  // The window lost the keyboard focus and no other window is known to have
  // taken it yet (see Plat_QueryFocusOwner); SDL ticks of the next look.
  bool focusLossPending = false;
  uint32_t nextFocusLook = 0;
  // The size the window was made with; the offscreen driver's OpenGL surface
  // keeps it whatever the window's size becomes.
  int madeWidth = 0, madeHeight = 0;
};

// Starts SDL video once (with the OpenGL attributes every window and context
// shares) and installs the message-box handler. False when SDL cannot start.
bool Plat_InitVideo();
// The live window of a handle; null for unknown or destroyed handles.
std::shared_ptr<CPlatWindow> Plat_FindWindow(PLAT_HWND handle);
// The window of an SDL window id, destroyed or not; null when none.
std::shared_ptr<CPlatWindow> Plat_FindWindowBySdlId(uint32_t id);
// The most recently created live window (the main window), or null.
std::shared_ptr<CPlatWindow> Plat_GetMainWindow();
// Marks the next half second of geometry and focus events as the game's own doing.
void Plat_IgnoreGeometryEvents(CPlatWindow& window);
// Sets the application's active state; posts WM_ACTIVATEAPP to the window when it changes.
void Plat_SetAppActive(CPlatWindow& window, bool active);
// Puts the window in full screen with a display mode (falling back to the
// desktop's mode, then to a plain window of that size) or back to windowed.
void Plat_SetWindowFullscreen(CPlatWindow& window, int display, int width, int height, int refresh);
void Plat_SetWindowWindowed(CPlatWindow& window);
// Reads the size the window really has into realWidth and realHeight. SDL takes
// a full-screen request as granted; without a window manager (or with one that
// ignores the request) the window keeps its size, which the X server tells.
void Plat_RefreshWindowSize(CPlatWindow& window);
// The size of the window's OpenGL surface, which the device draws on when it is
// the back buffer's: the drawable's size, or with the offscreen driver (whose
// surface is made once with the window) the size the window was made with.
void Plat_GetWindowSurfaceSize(const CPlatWindow& window, int* width, int* height);
// The X server's size of the window; false when it is no X11 window.
bool Plat_QueryRealWindowSize(SDL_Window* window, int* width, int* height);
// On X: a request about a window that no longer exists (the window manager's
// frame around ours, gone with it) is ignored instead of ending the process.
void Plat_IgnoreStaleWindowErrors();
// Where the X server has the pointer now, in screen pixels; false when it is no
// X11 window. SDL's own global position is read again only after XInput reports
// raw motion, which a virtual server or a pointer moved by another client does
// not send: after a warp it keeps the warped-to place however the pointer moves.
bool Plat_QueryPointer(SDL_Window* window, int* x, int* y);
// Who has the keyboard focus, asked after the window lost it. A window manager
// that takes a window (puts it in its frame, makes it full screen, starts after
// it) may leave the focus with nobody, or with a window of its own that cannot
// be seen, for a while or for good: no other application became active then.
enum class EPlatFocusOwner { Ours, Nobody, Other };
// Other when it cannot be told (no X11 window): a focus loss is then a switch.
EPlatFocusOwner Plat_QueryFocusOwner(SDL_Window* window);
// Gives the keyboard focus to the window when it can be seen (X11 only).
void Plat_TakeFocus(SDL_Window* window);
// False only for an X11 display without a window manager.
bool Plat_HasWindowManager(SDL_Window* window);
// True when the desktop ignores the alpha channel of the window's surface (an X
// visual without alpha, or no desktop at all); false when it may blend the
// window with what lies behind it, or when that cannot be told.
bool Plat_WindowIgnoresAlpha(SDL_Window* window);

// Ctrl+C and SIGTERM become a close of the main window at the next look at the
// queue (the game then leaves through its normal shut-down). Installed once, with
// the video system.
void Plat_CatchQuitSignals();
// True while a caught signal waits for the queue.
bool Plat_QuitSignalPending();
// From now on (code 0 or more) a quit signal ends the process at once with this
// code, as while a fatal box waits for a click; -1 goes back to the queue.
void Plat_SetSignalExitCode(int exitCode);
