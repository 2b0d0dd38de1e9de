// The message queue: posted messages, SDL events turned into window messages, the
// quit message, and the key state that delivered messages leave behind.
#include <csignal>
#include <deque>
#include <mutex>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatWindowInternal.h"

namespace {

std::recursive_mutex g_queueLock;  // guards everything below
std::deque<PLAT_MSG> g_queue;
bool g_bQuitPosted = false;
int g_iQuitCode = 0;
bool g_bAppActive = false;
uint8_t g_keyState[256] = {};
// Keys whose down message was taken since the last Plat_TakeKeyPresses: a press
// whose down and up both arrive between two keyboard polls is still a press.
uint8_t g_keyWentDown[256] = {};

// Ctrl+C and SIGTERM: the handler only raises a flag, which the queue turns into
// a close of the main window. While a fatal box waits for a click the process
// has already failed; the signal then ends it at once with a failure code.
std::atomic<bool> g_bQuitSignal{false};
std::atomic<int> g_iSignalExitCode{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

std::atomic<pid_t> g_forkingProcess{0};

extern "C" void OnQuitSignal(int) {
  const int code = g_iSignalExitCode.load();
  if (code >= 0)
    _exit(code);
  g_bQuitSignal = true;
}

// SDL shows a box on X from a child process of its own, which would outlive a
// process ended by a signal while it waits: such a child ends with its parent.
extern "C" void BeforeFork() { g_forkingProcess = getpid(); }
extern "C" void InForkedChild() {
  const int code = g_iSignalExitCode.load();
  if (code < 0)
    return;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != g_forkingProcess.load())
    _exit(code);
}

PLAT_LPARAM PointParam(int x, int y) {
  return static_cast<PLAT_LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

PLAT_WPARAM MouseKeyFlags(uint32_t buttons) {
  PLAT_WPARAM flags = 0;
  if (buttons & SDL_BUTTON_LMASK)
    flags |= PLAT_MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK)
    flags |= PLAT_MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK)
    flags |= PLAT_MK_MBUTTON;
  SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT)
    flags |= PLAT_MK_SHIFT;
  if (mod & KMOD_CTRL)
    flags |= PLAT_MK_CONTROL;
  return flags;
}

void Post(PLAT_HWND hwnd, unsigned message, PLAT_WPARAM w, PLAT_LPARAM l) {
  g_queue.push_back(PLAT_MSG{hwnd, message, w, l, SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetTicks() : 0u});
}

// The desktop or a signal asks the application to end: close the main window,
// which makes the game leave through its normal shut-down.
void RequestQuit() {
  if (std::shared_ptr<CPlatWindow> w = Plat_GetMainWindow())
    Post(w->handle, PLAT_WM_CLOSE, 0, 0);
  else
    Plat_PostQuitMessage(0);
}

// Key messages carry the virtual key in wParam and, in lParam: the repeat count 1
// (bits 0-15), our scancode (bits 16-24), the previous-state bit 30 and the
// transition bit 31, so the key state can tell left from right modifiers.
void TranslateKey(CPlatWindow& w, const SDL_KeyboardEvent& key) {
  int vk = Plat_VirtualKeyFromScancode(key.keysym.scancode);
  if (vk == 0)
    return;
  bool down = key.type == SDL_KEYDOWN;
  bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == PLAT_VK_LMENU || vk == PLAT_VK_RMENU;
  bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  // Alt combinations (without Ctrl, which makes AltGr) and F10 are system keys.
  bool system = (alt && !ctrl) || vk == PLAT_VK_F10;
  unsigned message = down ? (system ? PLAT_WM_SYSKEYDOWN : PLAT_WM_KEYDOWN) : (system ? PLAT_WM_SYSKEYUP : PLAT_WM_KEYUP);
  uint32_t l = 1u | (static_cast<uint32_t>(key.keysym.scancode & 0x1FF) << 16);
  if (!down)
    l |= (1u << 30) | (1u << 31);
  else if (key.repeat)
    l |= 1u << 30;
  Post(w.handle, message, static_cast<PLAT_WPARAM>(Plat_MessageVirtualKey(vk)), static_cast<PLAT_LPARAM>(l));
}

// The application is deactivated when another application's window becomes the
// active one, not whenever our window loses the focus: a window manager taking
// the window (its frame, full screen, a window manager that starts after the
// game) can leave the focus with nobody. Until another window has it, the game
// stays active and asks for the focus back, so that keys reach it again.
void ResolveFocusLoss(CPlatWindow& w) {
  if (!w.focusLossPending || w.destroyed)
    return;
  const uint32_t now = SDL_GetTicks();
  if (static_cast<int32_t>(now - w.nextFocusLook) < 0)
    return;
  w.nextFocusLook = now + 100;
  switch (Plat_QueryFocusOwner(w.sdl)) {
    case EPlatFocusOwner::Other:
      w.focusLossPending = false;
      Plat_SetAppActive(w, false);
      break;
    case EPlatFocusOwner::Ours:
      w.focusLossPending = false;
      break;
    case EPlatFocusOwner::Nobody:
      if (w.style & PLAT_WS_VISIBLE)
        Plat_TakeFocus(w.sdl);
      break;
  }
}

void TranslateWindowEvent(CPlatWindow& w, const SDL_WindowEvent& e) {
  bool ownChange = static_cast<int32_t>(w.ignoreGeometryUntil.load() - e.timestamp) > 0;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Post(w.handle, PLAT_WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      w.focusLossPending = false;
      Plat_SetAppActive(w, true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Switching the display mode can take the focus for a moment; that is no
      // deactivation the player made.
      if (!ownChange) {
        w.focusLossPending = true;
        w.nextFocusLook = 0;
        ResolveFocusLoss(w);
      }
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Plat_RefreshWindowSize(w);
      // SDL reports a move or resize when it is done; the window procedure sees
      // it as a move/size loop that began and ended at once.
      if (!ownChange) {
        Post(w.handle, PLAT_WM_ENTERSIZEMOVE, 0, 0);
        if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Post(w.handle, PLAT_WM_SIZE, 0, PointParam(w.realWidth, w.realHeight));
        Post(w.handle, PLAT_WM_EXITSIZEMOVE, 0, 0);
      }
      break;
    default:
      break;
  }
}

void TranslateEvent(const SDL_Event& e) {
  auto windowOf = [](uint32_t id) -> std::shared_ptr<CPlatWindow> {
    std::shared_ptr<CPlatWindow> w = Plat_FindWindowBySdlId(id);
    return (w && !w->destroyed) ? w : nullptr;
  };
  switch (e.type) {
    case SDL_QUIT:
      RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (auto w = windowOf(e.window.windowID))
        TranslateWindowEvent(*w, e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (auto w = windowOf(e.key.windowID))
        TranslateKey(*w, e.key);
      break;
    case SDL_MOUSEMOTION:
      if (auto w = windowOf(e.motion.windowID)) {
        Post(w->handle, PLAT_WM_SETCURSOR, reinterpret_cast<PLAT_WPARAM>(w->handle),
             static_cast<PLAT_LPARAM>(PLAT_HTCLIENT | (PLAT_WM_MOUSEMOVE << 16)));
        Post(w->handle, PLAT_WM_MOUSEMOVE, MouseKeyFlags(e.motion.state), PointParam(e.motion.x, e.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (auto w = windowOf(e.button.windowID)) {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        unsigned message = 0;
        if (e.button.button == SDL_BUTTON_LEFT)
          message = down ? PLAT_WM_LBUTTONDOWN : PLAT_WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
          message = down ? PLAT_WM_RBUTTONDOWN : PLAT_WM_RBUTTONUP;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
          message = down ? PLAT_WM_MBUTTONDOWN : PLAT_WM_MBUTTONUP;
        if (message)
          Post(w->handle, message, MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr)),
               PointParam(e.button.x, e.button.y));
      }
      break;
    default:
      break;
  }
}

void SetKey(int vk, bool down) { g_keyState[vk & 0xFF] = down ? 0x80 : 0x00; }

// A delivered message: a key that was up and goes down is remembered as pressed
// (the repeats of a held key are not new presses).
void DeliverKey(int vk, bool down) {
  if (down && !(g_keyState[vk & 0xFF] & 0x80))
    g_keyWentDown[vk & 0xFF] = 1;
  SetKey(vk, down);
}

// Updates the key state as a message leaves the queue, the way the desktop keeps
// the state of what the application has seen.
void Apply(const PLAT_MSG& m) {
  switch (m.message) {
    case PLAT_WM_KEYDOWN:
    case PLAT_WM_KEYUP:
    case PLAT_WM_SYSKEYDOWN:
    case PLAT_WM_SYSKEYUP: {
      bool down = m.message == PLAT_WM_KEYDOWN || m.message == PLAT_WM_SYSKEYDOWN;
      int scancode = static_cast<int>((static_cast<uint32_t>(m.lParam) >> 16) & 0x1FF);
      int vk = Plat_VirtualKeyFromScancode(scancode);
      if (vk == 0)
        vk = static_cast<int>(m.wParam);
      DeliverKey(vk, down);
      DeliverKey(PLAT_VK_SHIFT, (g_keyState[PLAT_VK_LSHIFT] | g_keyState[PLAT_VK_RSHIFT]) != 0);
      DeliverKey(PLAT_VK_CONTROL, (g_keyState[PLAT_VK_LCONTROL] | g_keyState[PLAT_VK_RCONTROL]) != 0);
      DeliverKey(PLAT_VK_MENU, (g_keyState[PLAT_VK_LMENU] | g_keyState[PLAT_VK_RMENU]) != 0);
      break;
    }
    case PLAT_WM_LBUTTONDOWN:
    case PLAT_WM_LBUTTONUP:
      DeliverKey(PLAT_VK_LBUTTON, m.message == PLAT_WM_LBUTTONDOWN);
      break;
    case PLAT_WM_RBUTTONDOWN:
    case PLAT_WM_RBUTTONUP:
      DeliverKey(PLAT_VK_RBUTTON, m.message == PLAT_WM_RBUTTONDOWN);
      break;
    case PLAT_WM_MBUTTONDOWN:
    case PLAT_WM_MBUTTONUP:
      DeliverKey(PLAT_VK_MBUTTON, m.message == PLAT_WM_MBUTTONDOWN);
      break;
    default:
      break;
  }
}

bool Matches(const PLAT_MSG& m, PLAT_HWND window, unsigned filterMin, unsigned filterMax) {
  if (window && m.hwnd != window)
    return false;
  if (filterMin == 0 && filterMax == 0)
    return true;
  return m.message >= filterMin && m.message <= filterMax;
}

}  // namespace

void Plat_SetAppActive(CPlatWindow& window, bool active) {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  if (g_bAppActive == active)
    return;
  g_bAppActive = active;
  Post(window.handle, PLAT_WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void Plat_CatchQuitSignals() {
  static const bool s_bForkHandlers = pthread_atfork(BeforeFork, nullptr, InForkedChild) == 0;
  (void)s_bForkHandlers;
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    // A signal the starting shell ignores (a background job's Ctrl+C) stays ignored.
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
      continue;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

bool Plat_QuitSignalPending() { return g_bQuitSignal; }

void Plat_SetSignalExitCode(int exitCode) { g_iSignalExitCode = exitCode; }

bool Plat_PeekMessage(PLAT_MSG* message, PLAT_HWND window, unsigned filterMin, unsigned filterMax, unsigned remove) {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  if (g_bQuitSignal.exchange(false))
    RequestQuit();
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      TranslateEvent(e);
    if (std::shared_ptr<CPlatWindow> main = Plat_GetMainWindow())
      ResolveFocusLoss(*main);
  }
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    if (!Matches(*it, window, filterMin, filterMax))
      continue;
    *message = *it;
    if (remove & PLAT_PM_REMOVE) {
      g_queue.erase(it);
      Apply(*message);
    }
    return true;
  }
  if (g_bQuitPosted && Matches(PLAT_MSG{nullptr, PLAT_WM_QUIT}, nullptr, filterMin, filterMax)) {
    *message = PLAT_MSG{nullptr, PLAT_WM_QUIT, static_cast<PLAT_WPARAM>(g_iQuitCode), 0, 0};
    if (remove & PLAT_PM_REMOVE)
      g_bQuitPosted = false;
    return true;
  }
  return false;
}

bool Plat_TranslateMessage(const PLAT_MSG*) { return false; }

PLAT_LRESULT Plat_DispatchMessage(const PLAT_MSG* message) {
  if (!message)
    return 0;
  return Plat_SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

PLAT_LRESULT Plat_SendMessage(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam) {
  std::shared_ptr<CPlatWindow> w = Plat_FindWindow(window);
  if (!w || !w->proc)
    return 0;
  return w->proc(window, message, wParam, lParam);
}

bool Plat_PostMessage(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam) {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  Post(window, message, wParam, lParam);
  return true;
}

void Plat_PostQuitMessage(int exitCode) {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  g_bQuitPosted = true;
  g_iQuitCode = exitCode;
}

PLAT_LRESULT Plat_DefWindowProc(PLAT_HWND window, unsigned message, PLAT_WPARAM wParam, PLAT_LPARAM lParam) {
  switch (message) {
    case PLAT_WM_CLOSE:
      Plat_DestroyWindow(window);
      return 0;
    case PLAT_WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == PLAT_SC_CLOSE)
        Plat_SendMessage(window, PLAT_WM_CLOSE, 0, 0);
      return 0;
    case PLAT_WM_SETCURSOR:
      if ((lParam & 0xFFFF) == PLAT_HTCLIENT) {
        if (std::shared_ptr<CPlatWindow> w = Plat_FindWindow(window))
          Plat_SetCursor(w->classCursor);
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

void Plat_ClearMessageQueue() {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  if (SDL_WasInit(SDL_INIT_VIDEO))
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  g_queue.clear();
  g_bQuitSignal = false;
  g_bQuitPosted = false;
  g_iQuitCode = 0;
  g_bAppActive = false;
}

bool Plat_GetKeyboardState(uint8_t state[256]) {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  for (int i = 0; i < 256; ++i)
    state[i] = g_keyState[i];
  return true;
}

void Plat_TakeKeyPresses(uint8_t wentDown[256]) {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  for (int i = 0; i < 256; ++i) {
    wentDown[i] = g_keyWentDown[i];
    g_keyWentDown[i] = 0;
  }
}

void Plat_ClearKeyboardState() {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  for (uint8_t& b : g_keyState)
    b = 0;
  for (uint8_t& b : g_keyWentDown)
    b = 0;
}

void Plat_SetKeyState(int virtualKey, bool down) {
  std::lock_guard<std::recursive_mutex> lock(g_queueLock);
  SetKey(virtualKey, down);
}
