// A full-screen device on an X server without a window manager (Xvfb, which the
// test command installs): nobody grants full screen, the window keeps its size,
// and the back buffer follows that size, so the picture reaches the window whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/d3d/PlatDevice.h"
#include "platform/d3d/PlatDirect3D.h"
#include "platform/win/PlatWindowInternal.h"

// Xlib's macros (None, Status, ...) clash with test-framework names: last.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const char kXvfb[] = "/usr/bin/Xvfb";

PLAT_LRESULT X11TestProc(PLAT_HWND w, unsigned m, PLAT_WPARAM wp, PLAT_LPARAM lp) {
  return Plat_DefWindowProc(w, m, wp, lp);
}

// An X server of 1024 x 768 on a display number of its own, ended with the object.
// The server picks a free number itself and writes it down a pipe once it takes
// clients: a number of our choosing could be another run's server, or a socket left
// behind by a killed one, which a wait for the socket's file would take as ready.
class CXvfb {
 public:
  CXvfb() {
    int fds[2];
    if (::pipe(fds) != 0)
      return;
    m_pid = ::fork();
    if (m_pid == 0) {
      // The server must not hold the test's output open: the test reads it to its end.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr);
      ::_exit(127);
    }
    ::close(fds[1]);
    // The number arrives as a line; give up after ten seconds (the test then finds
    // no server and says so).
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    while (m_pid > 0 && ::poll(&wait, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    ::close(fds[0]);
    m_display = ":" + number;
  }
  ~CXvfb() { Stop(); }
  void Stop() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
    m_pid = -1;
  }
  const std::string& Display() const { return m_display; }

 private:
  std::string m_display;
  pid_t m_pid = -1;
};

// The colour the X server shows at a pixel of the window, as 0xRRGGBB.
unsigned long WindowPixel(SDL_Window* window, int x, int y) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return ~0ul;
  XSync(info.info.x11.display, False);
  XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image)
    return ~0ul;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

// Ends the process with 2 when there is no X server program to start.
void ExitWithoutXvfb() {
  if (::access(kXvfb, X_OK) != 0) {
    std::fprintf(stderr, "no Xvfb\n");
    std::_Exit(2);
  }
}

// Points SDL's X11 driver at the server and opens an 800 x 600 window of the
// window procedure there; ends the process with 3 when that fails.
PLAT_HWND OpenWindowOn(CXvfb& server, const char* className, const char* title, PLAT_WNDPROC proc = X11TestProc) {
  ::setenv("DISPLAY", server.Display().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  PLAT_WNDCLASS windowClass;
  windowClass.lpfnWndProc = proc;
  windowClass.lpszClassName = className;
  Plat_RegisterClass(&windowClass);
  PLAT_HWND handle =
      Plat_CreateWindow(className, title, PLAT_WS_OVERLAPPEDWINDOW | PLAT_WS_VISIBLE, 0, 0, 800, 600, nullptr);
  if (!handle) {
    std::fprintf(stderr, "no window on %s\n", server.Display().c_str());
    server.Stop();
    std::_Exit(3);
  }
  return handle;
}

// A full-screen device of the X server's only mode, 1024 x 768, on the window;
// null when it cannot be made. The back buffer's size is written back to params.
CPlatDevice* CreateFullScreenDevice(PLAT_HWND handle, PLAT_PRESENT_PARAMETERS& params) {
  CPlatDirect3D* d3d = Plat_Direct3DCreate(PLAT_SDK_VERSION_DEBUG);
  if (!d3d)
    return nullptr;
  params = {};
  params.BackBufferFormat = PLAT_FMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.BackBufferWidth = 1024;
  params.BackBufferHeight = 768;
  params.SwapEffect = PLAT_SWAPEFFECT_DISCARD;
  params.hDeviceWindow = handle;
  params.Windowed = false;
  params.PresentationInterval = PLAT_PRESENT_INTERVAL_IMMEDIATE;
  CPlatDevice* device = nullptr;
  const PLAT_RESULT created = d3d->CreateDevice(
      0, PLAT_DEVTYPE_HAL, handle, PLAT_CREATE_SOFTWARE_VERTEXPROCESSING | PLAT_CREATE_MULTITHREADED, &params, &device);
  return created == PLAT_OK ? device : nullptr;
}

// Runs in a process of its own: the X server, SDL's X11 driver and the device.
// Prints what it found and ends with 0 when everything held.
void RunFullScreenWithoutWindowManager() {
  ExitWithoutXvfb();
  CXvfb server;
  PLAT_HWND handle = OpenWindowOn(server, "X11TestWindow", "x11");
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  PLAT_PRESENT_PARAMETERS params;
  CPlatDevice* device = CreateFullScreenDevice(handle, params);
  PLAT_RECT client;
  Plat_GetClientRect(handle, &client);
  bool ok = device != nullptr;
  if (ok) {
    // Blue everywhere, green in the bottom-right corner of the back buffer.
    device->BeginScene();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    const PLAT_RECT corner{static_cast<int>(params.BackBufferWidth) - 8, static_cast<int>(params.BackBufferHeight) - 8,
                           static_cast<int>(params.BackBufferWidth), static_cast<int>(params.BackBufferHeight)};
    device->Clear(1, &corner, PLAT_CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  std::fprintf(stderr, "back buffer %ux%u client %dx%d corner %06lx middle %06lx\n", params.BackBufferWidth,
               params.BackBufferHeight, client.right, client.bottom, WindowPixel(window->sdl, 796, 596),
               WindowPixel(window->sdl, 400, 300));
  std::fflush(stderr);
  server.Stop();
  std::_Exit(ok ? 0 : 4);
}

TEST(FullScreenWithoutWindowManager, TheBackBufferFollowsTheWindowsRealSize) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunFullScreenWithoutWindowManager(), testing::ExitedWithCode(0),
              "back buffer 800x600 client 800x600 corner 00ff00 middle 0000ff");
  GTEST_FLAG_SET(death_test_style, "fast");
}

// Another client sizes the window, as a window manager does when it grants full
// screen late (or takes it back); the game has not yet looked at its queue.
void ResizeFromAnotherClient(const CXvfb& server, SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ::Display* other = XOpenDisplay(server.Display().c_str());
  if (!other || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return;
  XResizeWindow(other, info.info.x11.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(other, False);
  XCloseDisplay(other);
}

// Runs in a process of its own: the window starts at startW x startH (sized by
// another client and seen by the game), the device goes full screen there, then
// the window is sized to laterW x laterH behind the game's back and one frame is
// drawn: blue with a green bottom-right corner. Prints the back buffer, the
// window and the window's pixels at its top-left, middle and bottom-right.
void RunLateSizeChange(int startW, int startH, int laterW, int laterH) {
  ExitWithoutXvfb();
  CXvfb server;
  PLAT_HWND handle = OpenWindowOn(server, "X11LateWindow", "late");
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  ResizeFromAnotherClient(server, window->sdl, startW, startH);
  PLAT_RECT client{};
  for (int i = 0; i < 200 && !(client.right == startW && client.bottom == startH); ++i) {
    PLAT_MSG message;
    while (Plat_PeekMessage(&message, nullptr, 0, 0, PLAT_PM_REMOVE))
      Plat_DispatchMessage(&message);
    Plat_GetClientRect(handle, &client);
    SDL_Delay(5);
  }
  PLAT_PRESENT_PARAMETERS params;
  CPlatDevice* device = CreateFullScreenDevice(handle, params);
  bool ok = device != nullptr;
  // Two frames: one before the late change, one after it.
  for (int frame = 0; ok && frame < 2; ++frame) {
    if (frame == 1)
      ResizeFromAnotherClient(server, window->sdl, laterW, laterH);
    device->BeginScene();
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    const int w = static_cast<int>(params.BackBufferWidth), h = static_cast<int>(params.BackBufferHeight);
    const PLAT_RECT corner{w - 16, h - 16, w, h};
    device->Clear(1, &corner, PLAT_CLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  std::fprintf(stderr, "back buffer %ux%u window %dx%d top-left %06lx middle %06lx bottom-right %06lx\n",
               params.BackBufferWidth, params.BackBufferHeight, laterW, laterH, WindowPixel(window->sdl, 2, 2),
               WindowPixel(window->sdl, laterW / 2, laterH / 2), WindowPixel(window->sdl, laterW - 3, laterH - 3));
  std::fflush(stderr);
  server.Stop();
  std::_Exit(ok ? 0 : 4);
}

// Whatever size the window has when a frame is shown, the whole back buffer fills
// it, scaled: a window manager that grants full screen late, or takes it back,
// must not leave the picture cut or in a corner.
TEST(LateFullScreenGrant, TheWholePictureFillsTheWindowAtEveryPresent) {
  const struct {
    int startW, startH, laterW, laterH;
    const char* expected;
  } cases[] = {
      // Full screen granted after the device took the window's 800 x 600.
      {800, 600, 1024, 768,
       "back buffer 800x600 window 1024x768 top-left 0000ff middle 0000ff bottom-right 00ff00"},
      // Full screen taken back while the back buffer is 1024 x 768.
      {1024, 768, 800, 600,
       "back buffer 1024x768 window 800x600 top-left 0000ff middle 0000ff bottom-right 00ff00"},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EXIT(RunLateSizeChange(c.startW, c.startH, c.laterW, c.laterH), testing::ExitedWithCode(0), c.expected);
  }
  GTEST_FLAG_SET(death_test_style, "fast");
}

// Runs in a process of its own: a window on its own X server; the pointer is put
// somewhere by the game, then moved by another client (as a player's mouse or a
// test driver moves it). Prints where the game read it each time; ends with 0.
void RunPointerReadAfterAnotherClientMovesIt() {
  ExitWithoutXvfb();
  CXvfb server;
  OpenWindowOn(server, "X11PointerWindow", "pointer");
  ::Display* other = XOpenDisplay(server.Display().c_str());
  if (!other) {
    std::fprintf(stderr, "no window on %s\n", server.Display().c_str());
    server.Stop();
    std::_Exit(3);
  }
  PLAT_POINT seen[3]{};
  Plat_SetCursorPos(400, 300);  // the game centres the pointer, as the turning games do
  Plat_GetCursorPos(&seen[0]);
  for (int i = 1; i < 3; ++i) {
    XWarpPointer(other, 0, DefaultRootWindow(other), 0, 0, 0, 0, 400 + 100 * i, 300 - 50 * i);
    XSync(other, False);
    PLAT_MSG message;
    while (Plat_PeekMessage(&message, nullptr, 0, 0, PLAT_PM_REMOVE))
      Plat_DispatchMessage(&message);
    Plat_GetCursorPos(&seen[i]);
  }
  std::fprintf(stderr, "pointer read at %d,%d then %d,%d then %d,%d\n", seen[0].x, seen[0].y, seen[1].x, seen[1].y,
               seen[2].x, seen[2].y);
  std::fflush(stderr);
  XCloseDisplay(other);
  server.Stop();
  std::_Exit(0);
}

TEST(PointerOnX, ReadsWhereTheServerHasItAfterAWarp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunPointerReadAfterAnotherClientMovesIt(), testing::ExitedWithCode(0),
              "pointer read at 400,300 then 500,250 then 600,200");
  GTEST_FLAG_SET(death_test_style, "fast");
}

// What the window procedure was told about activation, in order ("1,0,1").
std::string g_activations;
bool g_bActive = false;

PLAT_LRESULT ActivationProc(PLAT_HWND w, unsigned m, PLAT_WPARAM wp, PLAT_LPARAM lp) {
  if (m == PLAT_WM_ACTIVATEAPP) {
    g_bActive = wp != 0;
    g_activations += g_activations.empty() ? "" : ",";
    g_activations += g_bActive ? "1" : "0";
  }
  return Plat_DefWindowProc(w, m, wp, lp);
}

// The X window of an SDL window.
Window X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.window : 0;
}

// A window of another client, mapped: override-redirect and off screen as the
// one a window manager keeps the focus on while no window is active, or an
// ordinary window of another application.
Window MapOtherWindow(::Display* other, int x, int y, int size, bool overrideRedirect) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = overrideRedirect;
  Window made = XCreateWindow(other, DefaultRootWindow(other), x, y, size, size, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(other, made);
  XSync(other, False);
  return made;
}

// Runs the frame loop for a while as the game does: pump the messages, and draw
// and present a frame only while the application is active.
void PlayFrames(CPlatDevice* device, unsigned colour, int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    PLAT_MSG message;
    while (Plat_PeekMessage(&message, nullptr, 0, 0, PLAT_PM_REMOVE))
      Plat_DispatchMessage(&message);
    if (g_bActive) {
      device->BeginScene();
      device->Clear(0, nullptr, PLAT_CLEAR_TARGET, colour, 1.0f, 0);
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    SDL_Delay(10);
  }
}

// Runs in a process of its own: a full-screen game window with the focus; then
// another client does to it what a window manager does when it takes a window
// (puts it in a frame of its own and keeps the focus on an unseen window of its
// own), then gives the focus to another application's window, then back. The
// loop draws green, then red, then blue. Prints the activations seen after each
// step, the window's middle pixel and whether the window has the focus.
void RunFocusJuggling() {
  ExitWithoutXvfb();
  CXvfb server;
  PLAT_HWND handle = OpenWindowOn(server, "X11FocusWindow", "focus", ActivationProc);
  std::shared_ptr<CPlatWindow> window = Plat_FindWindow(handle);
  PLAT_PRESENT_PARAMETERS params;
  CPlatDevice* device = CreateFullScreenDevice(handle, params);
  ::Display* other = XOpenDisplay(server.Display().c_str());
  const Window game = X11WindowOf(window->sdl);
  if (!device || !other || !game) {
    std::fprintf(stderr, "no device on %s\n", server.Display().c_str());
    server.Stop();
    std::_Exit(3);
  }
  auto focusIsOurs = [&] {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(other, &focus, &revert);
    return focus == game ? "ours" : "elsewhere";
  };
  XSetInputFocus(other, game, RevertToParent, CurrentTime);
  XSync(other, False);
  PlayFrames(device, 0xFF808080u, 400);

  // The window manager takes the window.
  const Window frame = MapOtherWindow(other, 0, 0, 1024, false);
  XReparentWindow(other, game, frame, 0, 0);
  const Window holder = MapOtherWindow(other, -100, -100, 1, true);
  XSetInputFocus(other, holder, RevertToPointerRoot, CurrentTime);
  XSync(other, False);
  PlayFrames(device, 0xFF00FF00u, 600);
  std::fprintf(stderr, "taken: %s pixel %06lx focus %s; ", g_activations.c_str(), WindowPixel(window->sdl, 400, 300),
               focusIsOurs());

  // The player switches to another application.
  const Window application = MapOtherWindow(other, 100, 100, 200, false);
  XSetInputFocus(other, application, RevertToPointerRoot, CurrentTime);
  XSync(other, False);
  PlayFrames(device, 0xFFFF0000u, 600);
  std::fprintf(stderr, "away: %s; ", g_activations.c_str());

  // And back.
  XSetInputFocus(other, game, RevertToParent, CurrentTime);
  XSync(other, False);
  PlayFrames(device, 0xFF0000FFu, 600);
  std::fprintf(stderr, "back: %s pixel %06lx\n", g_activations.c_str(), WindowPixel(window->sdl, 400, 300));
  std::fflush(stderr);
  XCloseDisplay(other);
  server.Stop();
  std::_Exit(0);
}

// A window manager that takes the window may leave the focus with nobody: the
// game stays active, keeps drawing and gets the focus back; it is deactivated
// only when another application's window gets the focus, and draws again when
// the focus returns.
TEST(FocusOnX, OnlyASwitchToAnotherApplicationDeactivates) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunFocusJuggling(), testing::ExitedWithCode(0),
              "taken: 1 pixel 00ff00 focus ours; away: 1,0; back: 1,0,1 pixel 0000ff");
  GTEST_FLAG_SET(death_test_style, "fast");
}

}  // namespace
