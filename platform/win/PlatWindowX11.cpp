// What the X server knows of a window: its real size, and whether a window
// manager runs. SDL takes a full-screen request as granted; without a window
// manager (or with one that ignores the request) the window keeps its size.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/win/PlatWindowInternal.h"

namespace {

bool X11Of(SDL_Window* window, Display** display, Window* x11) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  *display = info.info.x11.display;
  *x11 = info.info.x11.window;
  return *display && *x11;
}

}  // namespace

namespace {
XErrorHandler g_pfnPreviousErrorHandler = nullptr;

// A window the window manager made around ours (its frame) goes away with ours;
// SDL may still ask about it for an event that was under way. Such a request
// fails harmlessly: it must not end the game, as Xlib's own handler would.
int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow)
    return 0;
  return g_pfnPreviousErrorHandler ? g_pfnPreviousErrorHandler(display, error) : 0;
}
}  // namespace

void Plat_IgnoreStaleWindowErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "x11") != 0)
    return;
  XErrorHandler previous = XSetErrorHandler(OnXError);
  if (previous != OnXError)
    g_pfnPreviousErrorHandler = previous;
}

bool Plat_QueryRealWindowSize(SDL_Window* window, int* width, int* height) {
  Display* display = nullptr;
  Window x11 = 0;
  if (!X11Of(window, &display, &x11))
    return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, x11, &attributes))
    return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

bool Plat_QueryPointer(SDL_Window* window, int* x, int* y) {
  Display* display = nullptr;
  Window x11 = 0;
  if (!X11Of(window, &display, &x11))
    return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int buttons = 0;
  if (!XQueryPointer(display, x11, &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons))
    return false;  // the pointer is on another screen
  *x = rootX;
  *y = rootY;
  return true;
}

bool Plat_HasWindowManager(SDL_Window* window) {
  Display* display = nullptr;
  Window x11 = 0;
  if (!X11Of(window, &display, &x11))
    return true;  // other systems always place and size windows themselves
  // A window manager that follows the desktop conventions names its check window
  // on the root window.
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None)
    return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                  &count, &after, &data) == Success &&
               type == XA_WINDOW && count == 1;
  if (data)
    XFree(data);
  return found;
}

bool Plat_WindowIgnoresAlpha(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && SDL_strcmp(driver, "offscreen") == 0)
    return true;
  Display* display = nullptr;
  Window x11 = 0;
  XWindowAttributes attributes;
  if (!X11Of(window, &display, &x11) || !XGetWindowAttributes(display, x11, &attributes))
    return false;
  // A compositing window manager blends only windows of 32-bit visuals.
  return attributes.depth <= 24;
}
