// Window classes, windows, cursors and the SDL video start-up with the message-box
// handler.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win/PlatMessageBox.h"
#include "platform/win/PlatWindowInternal.h"

namespace {

std::mutex g_windowLock;  // guards the class and window tables
std::vector<PLAT_WNDCLASS> g_classes;
std::vector<std::string> g_classNames;  // owned copies of the class names
std::map<uintptr_t, std::shared_ptr<CPlatWindow>> g_windows;
uintptr_t g_nextHandle = 1;

bool g_bVideoStarted = false;
bool g_bDisplayVisible = false;
std::string g_videoError;  // why the video system did not start

// Our cursors: the arrow is the one real cursor; SDL owns the cursor images.
struct SPlatCursorTag {};
SPlatCursorTag g_arrowTag;
PLAT_HCURSOR const kArrow = reinterpret_cast<PLAT_HCURSOR>(&g_arrowTag);
std::atomic<PLAT_HCURSOR> g_currentCursor{kArrow};

const PLAT_WNDCLASS* FindClass(const char* name) {
  for (size_t i = 0; i < g_classes.size(); ++i)
    if (::strcasecmp(g_classNames[i].c_str(), name) == 0)
      return &g_classes[i];
  return nullptr;
}

void ApplyFrame(CPlatWindow& w) {
  bool popup = (w.style & PLAT_WS_POPUP) != 0;
  SDL_SetWindowBordered(w.sdl, popup ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowResizable(w.sdl, popup ? SDL_FALSE : SDL_TRUE);
}

bool ShowFatalBox(const char* text, const char* title, unsigned flags) {
  if (!Plat_IsDisplayVisible())
    return false;
  // The box is shown on the way out of a failed run: Ctrl+C or SIGTERM, now or
  // while it waits, end the run at once.
  if (Plat_QuitSignalPending())
    return false;
  Plat_SetSignalExitCode(1);
  std::shared_ptr<CPlatWindow> main = Plat_GetMainWindow();
  if (main) {
    SDL_ShowWindow(main->sdl);
    SDL_RaiseWindow(main->sdl);
  }
  Uint32 kind = (flags & PLAT_MB_ICONWARNING) ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
  // A full-screen window would cover the box: leave full screen first.
  if (main && (SDL_GetWindowFlags(main->sdl) & SDL_WINDOW_FULLSCREEN))
    SDL_SetWindowFullscreen(main->sdl, 0);
  const bool shown =
      SDL_ShowSimpleMessageBox(kind, title ? title : "", text ? text : "", main ? main->sdl : nullptr) == 0;
  Plat_SetSignalExitCode(-1);
  return shown;
}

}  // namespace

CPlatWindow::~CPlatWindow() {
  if (sdl)
    SDL_DestroyWindow(sdl);
}

bool Plat_InitVideo() {
  std::lock_guard<std::mutex> lock(g_windowLock);
  if (g_bVideoStarted)
    return true;
  // Our own handlers turn Ctrl+C and SIGTERM into a close of the main window,
  // also while SDL is not pumping its events (a fatal box).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL would iconify a full-screen window that loses the focus; the game's own
  // deactivation drops it to a window instead, and only when another
  // application became active.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    g_videoError = std::string("The video system could not start: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  g_bDisplayVisible = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
  // Without a display SDL falls back to an invisible window: the game would run on
  // unseen. Only a run that asked for such a driver gets one.
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!g_bDisplayVisible && !(asked && driver && std::strstr(asked, driver))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    g_videoError =
        "No display found (neither DISPLAY nor WAYLAND_DISPLAY leads to one). Start the game on a desktop, "
        "or set SDL_VIDEODRIVER=offscreen to run it without a window.";
    return false;
  }
  // Every window can hold an OpenGL 3.3 core context. The device draws straight
  // into the window's surface when it has what the back buffer needs (alpha,
  // depth and stencil); a window made without them gets its own framebuffers.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // Keep the OpenGL library loaded for the whole process: SDL would otherwise
  // unload the driver with the last OpenGL window and load it again for the next.
  SDL_GL_LoadLibrary(nullptr);
  SDL_StopTextInput();
  g_bVideoStarted = true;
  Plat_IgnoreStaleWindowErrors();
  Plat_CatchQuitSignals();
  Plat_SetMessageBoxHandler(ShowFatalBox);
  return true;
}

void Plat_FatalMessageBox(const char* text, const char* title) {
  std::fprintf(stderr, "[%s]\n%s\n", title ? title : "", text ? text : "");
  std::fflush(stderr);
  if (Plat_InitVideo() && Plat_IsDisplayVisible())
    ShowFatalBox(text, title, PLAT_MB_OK);
}

std::string Plat_GetVideoError() {
  std::lock_guard<std::mutex> lock(g_windowLock);
  return g_videoError;
}

bool Plat_IsDisplayVisible() {
  std::lock_guard<std::mutex> lock(g_windowLock);
  return g_bVideoStarted && g_bDisplayVisible;
}

bool Plat_RegisterClass(const PLAT_WNDCLASS* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
    return false;
  std::lock_guard<std::mutex> lock(g_windowLock);
  if (FindClass(windowClass->lpszClassName))
    return false;
  g_classes.push_back(*windowClass);
  g_classNames.emplace_back(windowClass->lpszClassName);
  return true;
}

void Plat_UnregisterAllClasses() {
  std::lock_guard<std::mutex> lock(g_windowLock);
  g_classes.clear();
  g_classNames.clear();
}

bool Plat_AdjustWindowRect(PLAT_RECT* rect, uint32_t, bool) { return rect != nullptr; }

PLAT_HWND Plat_CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                            int height, PLAT_HINSTANCE) {
  if (!className || !Plat_InitVideo())
    return nullptr;
  auto window = std::make_shared<CPlatWindow>();
  {
    std::lock_guard<std::mutex> lock(g_windowLock);
    const PLAT_WNDCLASS* cls = FindClass(className);
    if (!cls)
      return nullptr;
    window->className = className;
    window->proc = cls->lpfnWndProc;
    window->classCursor = cls->hCursor;
  }
  window->title = title ? title : "";
  window->style = style;
  int px = (x == PLAT_CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x;
  int py = (x == PLAT_CW_USEDEFAULT) ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y;
  if (width == PLAT_CW_USEDEFAULT || width <= 0)
    width = 640;
  if (height <= 0)
    height = 480;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  window->sdl = SDL_CreateWindow(window->title.c_str(), px, py, width, height, flags);
  if (!window->sdl) {
    // A driver without such a surface: plain colour, the device's framebuffers
    // then hold the rest. The contexts' hidden surfaces follow the same setting.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window->sdl = SDL_CreateWindow(window->title.c_str(), px, py, width, height, flags);
  }
  if (!window->sdl)
    return nullptr;
  SDL_GetWindowSize(window->sdl, &window->madeWidth, &window->madeHeight);
  ApplyFrame(*window);
  Plat_RefreshWindowSize(*window);
  PLAT_HWND handle;
  {
    std::lock_guard<std::mutex> lock(g_windowLock);
    handle = reinterpret_cast<PLAT_HWND>(g_nextHandle++);
    window->handle = handle;
    g_windows[reinterpret_cast<uintptr_t>(handle)] = window;
  }
  if (style & PLAT_WS_VISIBLE)
    Plat_ShowWindow(handle, PLAT_SW_SHOW);
  return handle;
}

std::shared_ptr<CPlatWindow> Plat_FindWindow(PLAT_HWND handle) {
  std::lock_guard<std::mutex> lock(g_windowLock);
  auto it = g_windows.find(reinterpret_cast<uintptr_t>(handle));
  if (it == g_windows.end() || it->second->destroyed)
    return nullptr;
  return it->second;
}

std::shared_ptr<CPlatWindow> Plat_FindWindowBySdlId(uint32_t id) {
  std::lock_guard<std::mutex> lock(g_windowLock);
  for (auto& [handle, w] : g_windows)
    if (SDL_GetWindowID(w->sdl) == id)
      return w;
  return nullptr;
}

std::shared_ptr<CPlatWindow> Plat_GetMainWindow() {
  std::lock_guard<std::mutex> lock(g_windowLock);
  for (auto it = g_windows.rbegin(); it != g_windows.rend(); ++it)
    if (!it->second->destroyed)
      return it->second;
  return nullptr;
}

bool Plat_DestroyWindow(PLAT_HWND handle) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window)
    return false;
  Plat_SendMessage(handle, PLAT_WM_DESTROY, 0, 0);
  window->destroyed = true;
  SDL_HideWindow(window->sdl);
  std::lock_guard<std::mutex> lock(g_windowLock);
  // The table lets go; a device that presents into the window keeps it alive.
  g_windows.erase(reinterpret_cast<uintptr_t>(handle));
  return true;
}

bool Plat_IsWindow(PLAT_HWND handle) { return Plat_FindWindow(handle) != nullptr; }

bool Plat_ShowWindow(PLAT_HWND handle, int command) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window)
    return false;
  bool wasVisible = (window->style & PLAT_WS_VISIBLE) != 0;
  if (command == PLAT_SW_HIDE) {
    SDL_HideWindow(window->sdl);
    window->style &= ~PLAT_WS_VISIBLE;
  } else {
    SDL_ShowWindow(window->sdl);
    Plat_RefreshWindowSize(*window);
    window->style |= PLAT_WS_VISIBLE;
    Plat_SetAppActive(*window, true);
  }
  return wasVisible;
}

bool Plat_SetWindowText(PLAT_HWND handle, const char* text) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window)
    return false;
  window->title = text ? text : "";
  SDL_SetWindowTitle(window->sdl, window->title.c_str());
  return true;
}

int Plat_GetWindowText(PLAT_HWND handle, char* buffer, int size) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!buffer || size <= 0)
    return 0;
  buffer[0] = '\0';
  if (!window)
    return 0;
  int n = static_cast<int>(window->title.size());
  if (n > size - 1)
    n = size - 1;
  std::memcpy(buffer, window->title.data(), n);
  buffer[n] = '\0';
  return n;
}

const char* Plat_GetClassName(PLAT_HWND handle) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  // The string lives as long as the window object, which the table keeps.
  return window ? window->className.c_str() : "";
}

uint32_t Plat_GetWindowStyle(PLAT_HWND handle) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  return window ? window->style : 0;
}

uint32_t Plat_SetWindowStyle(PLAT_HWND handle, uint32_t style) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window)
    return 0;
  uint32_t old = window->style;
  window->style = style;
  Plat_IgnoreGeometryEvents(*window);
  ApplyFrame(*window);
  if ((style & PLAT_WS_VISIBLE) && !(old & PLAT_WS_VISIBLE))
    Plat_ShowWindow(handle, PLAT_SW_SHOW);
  return old;
}

bool Plat_GetWindowRect(PLAT_HWND handle, PLAT_RECT* rect) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window || !rect)
    return false;
  int x, y;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  Plat_RefreshWindowSize(*window);
  *rect = {x, y, x + window->realWidth, y + window->realHeight};
  return true;
}

bool Plat_GetClientRect(PLAT_HWND handle, PLAT_RECT* rect) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window || !rect)
    return false;
  Plat_RefreshWindowSize(*window);
  *rect = {0, 0, window->realWidth, window->realHeight};
  return true;
}

bool Plat_ClientToScreen(PLAT_HWND handle, PLAT_POINT* point) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window || !point)
    return false;
  int x, y;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  point->x += x;
  point->y += y;
  return true;
}

bool Plat_MoveWindow(PLAT_HWND handle, int x, int y, int width, int height) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window)
    return false;
  Plat_IgnoreGeometryEvents(*window);
  SDL_SetWindowPosition(window->sdl, x, y);
  SDL_SetWindowSize(window->sdl, width > 0 ? width : 1, height > 0 ? height : 1);
  Plat_RefreshWindowSize(*window);
  return true;
}

bool Plat_SetForegroundWindow(PLAT_HWND handle) {
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  if (!window)
    return false;
  SDL_RaiseWindow(window->sdl);
  return true;
}

void Plat_GetWindowSurfaceSize(const CPlatWindow& window, int* width, int* height) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "offscreen") == 0) {
    *width = window.madeWidth;
    *height = window.madeHeight;
  } else {
    SDL_GL_GetDrawableSize(window.sdl, width, height);
  }
}

void Plat_IgnoreGeometryEvents(CPlatWindow& window) { window.ignoreGeometryUntil = SDL_GetTicks() + 500; }

void Plat_RefreshWindowSize(CPlatWindow& window) {
  int w = 0, h = 0;
  // On X only the server knows the size: SDL takes its own requests as granted,
  // and a window manager's answer reaches SDL only when the queue is read, which
  // may be late (a loaded desktop, a window manager that starts after the game).
  if (!Plat_QueryRealWindowSize(window.sdl, &w, &h))
    SDL_GetWindowSize(window.sdl, &w, &h);
  window.realWidth = w;
  window.realHeight = h;
}

namespace {
// A window manager grants full screen a little later, or not at all; waits at
// most half a second for the size SDL expects, then takes what the window has.
// A grant that comes later still is followed by every present.
void SettleFullscreenSize(CPlatWindow& window) {
  Plat_RefreshWindowSize(window);
  if (!Plat_HasWindowManager(window.sdl))
    return;
  int expectedW = 0, expectedH = 0;
  SDL_GetWindowSize(window.sdl, &expectedW, &expectedH);
  for (int i = 0; i < 50 && !(window.realWidth == expectedW && window.realHeight == expectedH); ++i) {
    SDL_Delay(10);
    Plat_RefreshWindowSize(window);
  }
}

// Whether the window is full screen on that display in that mode already.
bool IsFullscreenIn(CPlatWindow& window, int display, int width, int height, int refresh) {
  if (!(SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_FULLSCREEN) || SDL_GetWindowDisplayIndex(window.sdl) != display)
    return false;
  SDL_DisplayMode current;
  if ((SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) {
    // The desktop's mode covers the display: it stands for the mode asked only
    // when no display mode of that size was available.
    return SDL_GetDesktopDisplayMode(display, &current) == 0 && current.w == width && current.h == height;
  }
  return SDL_GetWindowDisplayMode(window.sdl, &current) == 0 && current.w == width && current.h == height &&
         (refresh == 0 || current.refresh_rate == refresh);
}
}  // namespace

void Plat_SetWindowFullscreen(CPlatWindow& window, int display, int width, int height, int refresh) {
  // A device reset in the same mode (the video player resets before each video)
  // leaves the window as it is: leaving full screen and entering it again would
  // drop the window to its windowed size until the window manager grants full
  // screen once more.
  if (IsFullscreenIn(window, display, width, height, refresh)) {
    SettleFullscreenSize(window);
    return;
  }
  Plat_IgnoreGeometryEvents(window);
  SDL_SetWindowFullscreen(window.sdl, 0);
  if (display >= 0 && display < SDL_GetNumVideoDisplays()) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0)
      SDL_SetWindowPosition(window.sdl, bounds.x, bounds.y);
  }
  SDL_DisplayMode wanted{};
  wanted.w = width;
  wanted.h = height;
  wanted.refresh_rate = refresh;
  SDL_DisplayMode closest;
  bool haveMode = display >= 0 && SDL_GetClosestDisplayMode(display, &wanted, &closest) != nullptr &&
                  closest.w == width && closest.h == height;
  // The display cannot switch to that mode: cover it with the desktop's mode, and
  // when even that fails keep a plain window of the mode's size. The device's
  // back buffer takes the size the window really got.
  if (!(haveMode && SDL_SetWindowDisplayMode(window.sdl, &closest) == 0 &&
        SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN) == 0) &&
      SDL_SetWindowFullscreen(window.sdl, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    SDL_SetWindowSize(window.sdl, width, height);
  SettleFullscreenSize(window);
}

void Plat_SetWindowWindowed(CPlatWindow& window) {
  if (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_FULLSCREEN) {
    Plat_IgnoreGeometryEvents(window);
    SDL_SetWindowFullscreen(window.sdl, 0);
  }
  Plat_RefreshWindowSize(window);
}

PLAT_HCURSOR Plat_LoadArrowCursor() { return kArrow; }

PLAT_HCURSOR Plat_SetCursor(PLAT_HCURSOR cursor) {
  PLAT_HCURSOR old = g_currentCursor.exchange(cursor);
  if (SDL_WasInit(SDL_INIT_VIDEO))
    SDL_ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
  return old;
}

void Plat_SetClassCursor(PLAT_HWND handle, PLAT_HCURSOR cursor) {
  if (std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle))
    window->classCursor = cursor;
}

bool Plat_GetCursorPos(PLAT_POINT* point) {
  if (!point || !SDL_WasInit(SDL_INIT_VIDEO))
    return false;
  std::shared_ptr<CPlatWindow> window = Plat_GetMainWindow();
  if (window && Plat_QueryPointer(window->sdl, &point->x, &point->y))
    return true;
  SDL_GetGlobalMouseState(&point->x, &point->y);
  return true;
}

bool Plat_SetCursorPos(int x, int y) {
  if (!SDL_WasInit(SDL_INIT_VIDEO))
    return false;
  return SDL_WarpMouseGlobal(x, y) == 0;
}
