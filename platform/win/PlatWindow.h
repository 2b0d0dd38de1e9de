// Windows, window classes, the message queue and the window-procedure protocol the
// game expects, over SDL2. SDL events become window messages with the game's
// numbers (activation, the move/size loop, keys with virtual-key codes, mouse
// buttons and moves, close), delivered through Plat_PeekMessage and
// Plat_DispatchMessage to the window procedure of the window's class.
//
// Threads: windows are created and destroyed on the main thread, and the engine
// pumps the message queue there only (the loading-screen thread waits instead);
// the queue has its own lock and window procedures run on the pumping thread. Handles of destroyed windows stay harmless: every call on them
// fails quietly.
#pragma once
#include <cstdint>
#include <string>

// Opaque handles. A window handle is a number, never a pointer to freed memory.
struct SPlatWindowHandle;
using PLAT_HWND = SPlatWindowHandle*;
using PLAT_HINSTANCE = void*;
struct SPlatCursor;
using PLAT_HCURSOR = SPlatCursor*;  // null: no cursor shown

using PLAT_WPARAM = uintptr_t;
using PLAT_LPARAM = intptr_t;
using PLAT_LRESULT = intptr_t;
using PLAT_WNDPROC = PLAT_LRESULT (*)(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam);

struct PLAT_RECT {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct PLAT_POINT {
  int x = 0, y = 0;
};

struct PLAT_MSG {
  PLAT_HWND hwnd = nullptr;
  unsigned message = 0;
  PLAT_WPARAM wParam = 0;
  PLAT_LPARAM lParam = 0;
  uint32_t time = 0;
};

struct PLAT_WNDCLASS {
  unsigned style = 0;
  PLAT_WNDPROC lpfnWndProc = nullptr;
  PLAT_HINSTANCE hInstance = nullptr;
  int iconResource = 0;  // no icon resources exist here; kept for the caller's record
  PLAT_HCURSOR hCursor = nullptr;
  const char* lpszClassName = nullptr;
};

// Window messages (their numbers are the ones the game's window procedure knows).
enum : unsigned {
  PLAT_WM_DESTROY = 0x0002,
  PLAT_WM_SIZE = 0x0005,
  PLAT_WM_CLOSE = 0x0010,
  PLAT_WM_QUIT = 0x0012,
  PLAT_WM_ACTIVATEAPP = 0x001C,
  PLAT_WM_SETCURSOR = 0x0020,
  PLAT_WM_KEYDOWN = 0x0100,
  PLAT_WM_KEYUP = 0x0101,
  PLAT_WM_SYSKEYDOWN = 0x0104,
  PLAT_WM_SYSKEYUP = 0x0105,
  PLAT_WM_SYSCHAR = 0x0106,
  PLAT_WM_SYSCOMMAND = 0x0112,
  PLAT_WM_MOUSEMOVE = 0x0200,
  PLAT_WM_LBUTTONDOWN = 0x0201,
  PLAT_WM_LBUTTONUP = 0x0202,
  PLAT_WM_RBUTTONDOWN = 0x0204,
  PLAT_WM_RBUTTONUP = 0x0205,
  PLAT_WM_MBUTTONDOWN = 0x0207,
  PLAT_WM_MBUTTONUP = 0x0208,
  PLAT_WM_ENTERSIZEMOVE = 0x0231,
  PLAT_WM_EXITSIZEMOVE = 0x0232,
};

// WM_SYSCOMMAND commands.
enum : unsigned {
  PLAT_SC_CLOSE = 0xF060,
  PLAT_SC_SCREENSAVE = 0xF140,
  PLAT_SC_MONITORPOWER = 0xF170,
};

// Mouse-message key flags (wParam of mouse messages).
enum : unsigned {
  PLAT_MK_LBUTTON = 0x0001,
  PLAT_MK_RBUTTON = 0x0002,
  PLAT_MK_SHIFT = 0x0004,
  PLAT_MK_CONTROL = 0x0008,
  PLAT_MK_MBUTTON = 0x0010,
};

// Window styles. Popup windows have no frame; overlapped windows get the desktop's
// frame and can be resized by the user.
enum : uint32_t {
  PLAT_WS_OVERLAPPEDWINDOW = 0x00CF0000u,
  PLAT_WS_SYSMENU = 0x00080000u,
  PLAT_WS_VISIBLE = 0x10000000u,
  PLAT_WS_POPUP = 0x80000000u,
};

constexpr int PLAT_CW_USEDEFAULT = static_cast<int>(0x80000000u);

// Show commands of Plat_ShowWindow.
enum : int { PLAT_SW_HIDE = 0, PLAT_SW_SHOWNORMAL = 1, PLAT_SW_SHOW = 5 };

// Plat_PeekMessage removal flag.
enum : unsigned { PLAT_PM_NOREMOVE = 0, PLAT_PM_REMOVE = 1 };

// Hit-test code of WM_SETCURSOR over the client area (low word of lParam).
constexpr unsigned PLAT_HTCLIENT = 1;

// Registers a class by name (compared without regard to case); false when the
// name is missing or already registered.
bool Plat_RegisterClass(const PLAT_WNDCLASS* windowClass);
// Forgets every registered class (tests that start the engine more than once).
void Plat_UnregisterAllClasses();
// True when windows appear on a display someone can see (not the offscreen or
// dummy drivers).
bool Plat_IsDisplayVisible();
// Why windows cannot be made, when the video system did not start: no display
// was found (and no offscreen driver was asked for with SDL_VIDEODRIVER), or SDL
// failed. Empty while nothing failed.
std::string Plat_GetVideoError();

// The frame of our windows belongs to the desktop, not to the window rectangle:
// the window rectangle is the client rectangle, so this leaves `rect` unchanged.
bool Plat_AdjustWindowRect(PLAT_RECT* rect, uint32_t style, bool menu);

// Creates a window of a registered class; the size is the client size. Null when
// the class is unknown or the video system cannot make a window. A window created
// with PLAT_WS_VISIBLE is shown at once.
PLAT_HWND Plat_CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                            int height, PLAT_HINSTANCE instance);
// Sends WM_DESTROY to the window procedure, hides the window and invalidates the
// handle. The system window lives on while a device still presents into it.
bool Plat_DestroyWindow(PLAT_HWND window);
bool Plat_IsWindow(PLAT_HWND window);
// Shows or hides. Showing a window activates the application (WM_ACTIVATEAPP)
// when it is not active yet, as the desktop does for a newly shown window.
bool Plat_ShowWindow(PLAT_HWND window, int command);
bool Plat_SetWindowText(PLAT_HWND window, const char* text);
// Copies the title into buffer (size bytes, terminated); returns its length.
int Plat_GetWindowText(PLAT_HWND window, char* buffer, int size);
// The class name the window was created with; empty for an invalid handle.
const char* Plat_GetClassName(PLAT_HWND window);
uint32_t Plat_GetWindowStyle(PLAT_HWND window);
// Changes the style: popup windows lose their frame, others get it back.
uint32_t Plat_SetWindowStyle(PLAT_HWND window, uint32_t style);
// Window rectangle in screen coordinates (the same area as the client area).
bool Plat_GetWindowRect(PLAT_HWND window, PLAT_RECT* rect);
// Client rectangle: 0, 0, width, height in pixels.
bool Plat_GetClientRect(PLAT_HWND window, PLAT_RECT* rect);
bool Plat_ClientToScreen(PLAT_HWND window, PLAT_POINT* point);
// Moves and sizes the window (the size is the client size). Moves made by the game
// itself do not come back as a move/size loop.
bool Plat_MoveWindow(PLAT_HWND window, int x, int y, int width, int height);
// Raises the window above the others and gives it the input focus.
bool Plat_SetForegroundWindow(PLAT_HWND window);

// Message queue. Plat_PeekMessage first takes posted messages, then turns waiting
// SDL events into messages; the quit message comes when nothing else waits.
bool Plat_PeekMessage(PLAT_MSG* message, PLAT_HWND window, unsigned filterMin, unsigned filterMax, unsigned remove);
// Character messages are not used by the game; this does nothing and returns false.
bool Plat_TranslateMessage(const PLAT_MSG* message);
// Calls the window procedure of the message's window; 0 for messages without a
// live window.
PLAT_LRESULT Plat_DispatchMessage(const PLAT_MSG* message);
// Calls the window procedure at once.
PLAT_LRESULT Plat_SendMessage(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam);
bool Plat_PostMessage(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam);
// Makes the queue deliver WM_QUIT (wParam = exit code) once nothing else waits.
void Plat_PostQuitMessage(int exitCode);
// Default processing: WM_CLOSE destroys the window, WM_SYSCOMMAND SC_CLOSE sends
// WM_CLOSE, WM_SETCURSOR over the client area shows the class cursor; others do nothing.
PLAT_LRESULT Plat_DefWindowProc(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam);
// Forgets every waiting message and a pending quit (tests that start the engine more than once).
void Plat_ClearMessageQueue();

// Cursors. The arrow is the system's arrow; null means no cursor.
PLAT_HCURSOR Plat_LoadArrowCursor();
// Shows the cursor (null hides it); returns the previous one.
PLAT_HCURSOR Plat_SetCursor(PLAT_HCURSOR cursor);
// The class cursor that default processing of WM_SETCURSOR shows.
void Plat_SetClassCursor(PLAT_HWND window, PLAT_HCURSOR cursor);
bool Plat_GetCursorPos(PLAT_POINT* point);
bool Plat_SetCursorPos(int x, int y);
