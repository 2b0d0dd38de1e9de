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

namespace {
// The window's ancestor just below the root: the window itself, or the frame a
// window manager put it in. None when the window is gone.
Window TopLevelOf(Display* display, Window window) {
  for (int depth = 0; window != None && depth < 64; ++depth) {
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
      return None;
    if (children)
      XFree(children);
    if (parent == root || parent == None)
      return window;
    window = parent;
  }
  return None;
}

// The window a root-window property of type WINDOW names, None when it is
// missing or names none; `present` says whether the property holds a window.
Window RootWindowProperty(Display* display, const char* name, bool* present = nullptr) {
  if (present)
    *present = false;
  Atom atom = XInternAtom(display, name, True);
  if (atom == None)
    return None;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      type == XA_WINDOW && count == 1) {
    if (present)
      *present = true;
    if (format == 32 && data)
      named = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data)
    XFree(data);
  return named;
}

// The window the window manager names as active (_NET_ACTIVE_WINDOW), None
// when it names none or publishes none.
Window ActiveWindowOf(Display* display) { return RootWindowProperty(display, "_NET_ACTIVE_WINDOW"); }
}  // namespace

EPlatFocusOwner Plat_QueryFocusOwner(SDL_Window* window) {
  Display* display = nullptr;
  Window x11 = 0;
  if (!X11Of(window, &display, &x11))
    return EPlatFocusOwner::Other;
  const Window root = DefaultRootWindow(display);
  const Window ours = TopLevelOf(display, x11);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  if (focus != None && focus != PointerRoot && focus != root) {
    const Window top = TopLevelOf(display, focus);
    if (top != None && top == ours)
      return EPlatFocusOwner::Ours;
    // Another application's window the player can see; a window manager keeps
    // the focus on an unmapped or override-redirect window of its own while
    // nothing is active.
    XWindowAttributes attributes;
    if (top != None && XGetWindowAttributes(display, top, &attributes) && attributes.map_state == IsViewable &&
        !attributes.override_redirect)
      return EPlatFocusOwner::Other;
  }
  const Window named = ActiveWindowOf(display);
  if (named != None && named != x11 && TopLevelOf(display, named) != ours)
    return EPlatFocusOwner::Other;
  return EPlatFocusOwner::Nobody;
}

void Plat_TakeFocus(SDL_Window* window) {
  Display* display = nullptr;
  Window x11 = 0;
  XWindowAttributes attributes;
  if (!X11Of(window, &display, &x11) || !XGetWindowAttributes(display, x11, &attributes) ||
      attributes.map_state != IsViewable)
    return;
  XSetInputFocus(display, x11, RevertToParent, CurrentTime);
  XFlush(display);
}

bool Plat_HasWindowManager(SDL_Window* window) {
  Display* display = nullptr;
  Window x11 = 0;
  if (!X11Of(window, &display, &x11))
    return true;  // other systems always place and size windows themselves
  // A window manager that follows the desktop conventions names its check window
  // on the root window.
  bool found = false;
  RootWindowProperty(display, "_NET_SUPPORTING_WM_CHECK", &found);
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
