// SDL events become the window messages the game's window procedure expects:
// keys with virtual-key codes (system keys while Alt is held), mouse moves and
// buttons, activation, the move/size loop, and closing.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatWindow.h"

namespace {

// Feeds made-up SDL events and direct window calls to the window layer and checks which messages
// reach a window procedure. RecordingProc appends what it receives to g_seen, and Seen picks
// messages out of that log by number. Pushed events only wait in a queue, so a test has to call
// Pump before it looks at the log or the key state. The log, the queue and the key state outlive a
// test, which is why the fixture clears them.
std::vector<PLAT_MSG> g_seen;

PLAT_LRESULT RecordingProc(PLAT_HWND w, unsigned m, PLAT_WPARAM wp, PLAT_LPARAM lp) {
  g_seen.push_back(PLAT_MSG{w, m, wp, lp, 0});
  // Gives the end of the window a recognisable exit code: Pump returns 7 once this quit message
  // has been fetched.
  if (m == PLAT_WM_DESTROY)
    Plat_PostQuitMessage(7);
  // PLAT_WM_CLOSE gets no treatment of its own here, so the quit test depends on the default
  // handling to destroy the window.
  return Plat_DefWindowProc(w, m, wp, lp);
}

class MessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Static because the class registration outlasts the fixture object, which is made anew for
    // each test. After a failed registration it stays false and the next test tries again.
    static bool registered = false;
    if (!registered) {
      PLAT_WNDCLASS c;
      c.lpfnWndProc = RecordingProc;
      c.lpszClassName = "MessagesTestWindow";
      registered = Plat_RegisterClass(&c);
    }
    Plat_ClearMessageQueue();
    Plat_ClearKeyboardState();
    m_window = Plat_CreateWindow("MessagesTestWindow", "messages", PLAT_WS_OVERLAPPEDWINDOW | PLAT_WS_VISIBLE, 10,
                                 20, 320, 200, nullptr);
    ASSERT_NE(m_window, nullptr);
    // Creating a visible window causes messages of its own, activation among them. They are
    // dispatched and then dropped from the log, so a test sees only what it caused itself.
    Pump();
    g_seen.clear();
  }
  void TearDown() override {
    Plat_DestroyWindow(m_window);
    // Has to follow the destruction, which can make RecordingProc post a quit message that the
    // next test would otherwise find.
    Plat_ClearMessageQueue();
    Plat_ClearKeyboardState();
  }

  // Dispatches everything waiting; returns the quit message's code or -1.
  int Pump() {
    PLAT_MSG msg;
    // -1 stands for no quit message. The loop does not stop at one but empties the queue.
    int quit = -1;
    while (Plat_PeekMessage(&msg, nullptr, 0, 0, PLAT_PM_REMOVE)) {
      if (msg.message == PLAT_WM_QUIT)
        quit = static_cast<int>(msg.wParam);
      Plat_DispatchMessage(&msg);
    }
    return quit;
  }

  // The SDL id of our window, found by its title.
  uint32_t SdlId() {
    // SDL counts window ids up from 1 and each test opens a new window, so the id grows from test
    // to test and has to be searched for. 0 is never a window's id.
    for (uint32_t id = 1; id < 1000; ++id) {
      SDL_Window* candidate = SDL_GetWindowFromID(id);
      if (candidate && SDL_GetWindowTitle(candidate) == std::string("messages"))
        return id;
    }
    return 0;
  }

  // Pushing an event does not change SDL's own modifier state, so modifiers held during the key
  // press have to be given in mod.
  void Key(SDL_Scancode scancode, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SdlId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // Both ends are included, so passing the same number twice selects a single message. The order
  // of arrival is kept.
  std::vector<PLAT_MSG> Seen(unsigned first, unsigned last) {
    std::vector<PLAT_MSG> out;
    for (const PLAT_MSG& m : g_seen)
      if (m.message >= first && m.message <= last)
        out.push_back(m);
    return out;
  }

  PLAT_HWND m_window = nullptr;
};

TEST_F(MessagesTest, ShowingTheWindowActivatesTheApplicationOnce) {
  // The fixture's window is already visible, so a hidden one takes its place. It is stored in
  // m_window so that TearDown destroys it.
  Plat_DestroyWindow(m_window);
  Pump();
  Plat_ClearMessageQueue();
  g_seen.clear();
  m_window = Plat_CreateWindow("MessagesTestWindow", "messages", PLAT_WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr);
  Pump();
  EXPECT_TRUE(Seen(PLAT_WM_ACTIVATEAPP, PLAT_WM_ACTIVATEAPP).empty());  // not visible yet
  Plat_ShowWindow(m_window, PLAT_SW_SHOW);
  // Showing a window that is already visible must not activate the application a second time.
  Plat_ShowWindow(m_window, PLAT_SW_SHOW);
  Pump();
  auto activations = Seen(PLAT_WM_ACTIVATEAPP, PLAT_WM_ACTIVATEAPP);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].wParam, 1u);
}

TEST_F(MessagesTest, KeysArriveWithVirtualKeyCodesAndSetTheKeyState) {
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_LEFT, true);
  Key(SDL_SCANCODE_RSHIFT, true);
  Pump();
  auto downs = Seen(PLAT_WM_KEYDOWN, PLAT_WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].wParam, 0x41u);
  EXPECT_EQ(downs[1].wParam, static_cast<unsigned>(PLAT_VK_LEFT));
  EXPECT_EQ(downs[2].wParam, static_cast<unsigned>(PLAT_VK_SHIFT));  // messages carry the plain modifier code
  uint8_t state[256];
  Plat_GetKeyboardState(state);
  EXPECT_EQ(state[0x41] & 0x80, 0x80);
  EXPECT_EQ(state[PLAT_VK_RSHIFT] & 0x80, 0x80);
  EXPECT_EQ(state[PLAT_VK_SHIFT] & 0x80, 0x80);
  // Right Shift sets its own code and the plain one, but not the left one.
  EXPECT_EQ(state[PLAT_VK_LSHIFT] & 0x80, 0);

  Key(SDL_SCANCODE_A, false);
  Key(SDL_SCANCODE_RSHIFT, false);
  Pump();
  auto ups = Seen(PLAT_WM_KEYUP, PLAT_WM_KEYUP);
  ASSERT_EQ(ups.size(), 2u);
  // The cast to 32 bits comes first so that the shift leaves just bit 31, whatever the width or
  // sign of PLAT_LPARAM.
  EXPECT_EQ(static_cast<uint32_t>(ups[0].lParam) >> 31, 1u);  // transition bit of a release
  Plat_GetKeyboardState(state);
  // The whole byte is compared, so the lower bits must be clear too, not only the 0x80 that marks
  // a key as down.
  EXPECT_EQ(state[0x41], 0);
  EXPECT_EQ(state[PLAT_VK_SHIFT], 0);
  EXPECT_EQ(state[PLAT_VK_LEFT] & 0x80, 0x80);
}

TEST_F(MessagesTest, AltCombinationsAndF10AreSystemKeys) {
  Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
  Key(SDL_SCANCODE_F4, true, KMOD_LALT);
  Key(SDL_SCANCODE_F10, true);
  Key(SDL_SCANCODE_X, true, KMOD_LALT | KMOD_LCTRL);  // AltGr combinations type characters
  Pump();
  auto sys = Seen(PLAT_WM_SYSKEYDOWN, PLAT_WM_SYSKEYDOWN);
  ASSERT_EQ(sys.size(), 3u);
  EXPECT_EQ(sys[0].wParam, static_cast<unsigned>(PLAT_VK_MENU));
  EXPECT_EQ(sys[1].wParam, static_cast<unsigned>(PLAT_VK_F4));
  EXPECT_EQ(sys[2].wParam, static_cast<unsigned>(PLAT_VK_F10));
  // Of the four presses three are system keys; X, with Ctrl and Alt both held, is the ordinary
  // one.
  ASSERT_EQ(Seen(PLAT_WM_KEYDOWN, PLAT_WM_KEYDOWN).size(), 1u);
  uint8_t state[256];
  Plat_GetKeyboardState(state);
  EXPECT_EQ(state[PLAT_VK_MENU] & 0x80, 0x80);
  EXPECT_EQ(state[PLAT_VK_F4] & 0x80, 0x80);
}

TEST_F(MessagesTest, MouseMovesAndButtons) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SdlId();
  e.motion.x = 300;
  e.motion.y = 150;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SdlId();
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 300;
  e.button.y = 150;
  SDL_PushEvent(&e);
  Pump();
  auto setCursor = Seen(PLAT_WM_SETCURSOR, PLAT_WM_SETCURSOR);
  ASSERT_EQ(setCursor.size(), 1u);
  EXPECT_EQ(setCursor[0].lParam & 0xFFFF, static_cast<PLAT_LPARAM>(PLAT_HTCLIENT));
  auto moves = Seen(PLAT_WM_MOUSEMOVE, PLAT_WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  // The position is packed with x in the low 16 bits and y in the next 16: 150 * 65536 + 300 =
  // 9830700.
  EXPECT_EQ(moves[0].lParam & 0xFFFF, 300);
  EXPECT_EQ((moves[0].lParam >> 16) & 0xFFFF, 150);
  ASSERT_EQ(Seen(PLAT_WM_RBUTTONDOWN, PLAT_WM_RBUTTONDOWN).size(), 1u);
  uint8_t state[256];
  Plat_GetKeyboardState(state);
  // Mouse buttons share the state array with the keys.
  EXPECT_EQ(state[PLAT_VK_RBUTTON] & 0x80, 0x80);
}

TEST_F(MessagesTest, UserResizeIsAMoveSizeLoopButOwnMovesAreNot) {
  Plat_MoveWindow(m_window, 0, 0, 400, 300);
  Pump();
  EXPECT_TRUE(Seen(PLAT_WM_ENTERSIZEMOVE, PLAT_WM_EXITSIZEMOVE).empty());
  PLAT_RECT client;
  ASSERT_TRUE(Plat_GetClientRect(m_window, &client));
  EXPECT_EQ(client.right, 400);
  EXPECT_EQ(client.bottom, 300);

  SDL_Delay(600);  // past the span in which geometry events are the game's own
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SdlId();
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 500;
  e.window.data2 = 400;
  SDL_PushEvent(&e);
  Pump();
  // A single size event has to produce both the start and the end of the loop.
  auto loop = Seen(PLAT_WM_ENTERSIZEMOVE, PLAT_WM_EXITSIZEMOVE);
  ASSERT_EQ(loop.size(), 2u);
  EXPECT_EQ(loop[0].message, PLAT_WM_ENTERSIZEMOVE);
  EXPECT_EQ(loop[1].message, PLAT_WM_EXITSIZEMOVE);
}

TEST_F(MessagesTest, QuitEventClosesTheWindowWhichEndsTheLoop) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  int code = Pump();
  EXPECT_EQ(code, 7);
  // PLAT_WM_DESTROY is the lower number and so comes first in the range, although the close
  // message arrives first.
  auto lifecycle = Seen(PLAT_WM_DESTROY, PLAT_WM_CLOSE);
  ASSERT_EQ(lifecycle.size(), 2u);
  EXPECT_EQ(lifecycle[0].message, PLAT_WM_CLOSE);
  EXPECT_EQ(lifecycle[1].message, PLAT_WM_DESTROY);
  EXPECT_FALSE(Plat_IsWindow(m_window));
  // Calls on the dead handle fail quietly.
  PLAT_RECT r;
  EXPECT_FALSE(Plat_GetClientRect(m_window, &r));
  EXPECT_EQ(Plat_SendMessage(m_window, PLAT_WM_CLOSE, 0, 0), 0);
}

TEST_F(MessagesTest, QuitComesAfterEverythingElse) {
  // Posted before the other message on purpose: the order of posting must not matter for quit.
  Plat_PostQuitMessage(3);
  Plat_PostMessage(m_window, PLAT_WM_SYSCOMMAND, PLAT_SC_SCREENSAVE, 0);
  PLAT_MSG msg;
  ASSERT_TRUE(Plat_PeekMessage(&msg, nullptr, 0, 0, PLAT_PM_REMOVE));
  EXPECT_EQ(msg.message, PLAT_WM_SYSCOMMAND);
  ASSERT_TRUE(Plat_PeekMessage(&msg, nullptr, 0, 0, PLAT_PM_REMOVE));
  EXPECT_EQ(msg.message, PLAT_WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(Plat_PeekMessage(&msg, nullptr, 0, 0, PLAT_PM_REMOVE));
}

TEST_F(MessagesTest, WindowKeepsTitleClassAndStyle) {
  char title[64];
  // The returned length leaves out the terminating zero.
  EXPECT_EQ(Plat_GetWindowText(m_window, title, sizeof title), 8);
  EXPECT_STREQ(title, "messages");
  EXPECT_STREQ(Plat_GetClassName(m_window), "MessagesTestWindow");
  EXPECT_EQ(Plat_GetWindowStyle(m_window), PLAT_WS_OVERLAPPEDWINDOW | PLAT_WS_VISIBLE);
  PLAT_RECT client;
  ASSERT_TRUE(Plat_GetClientRect(m_window, &client));
  // The size given at creation is that of the client area; no frame or title bar is taken off it.
  EXPECT_EQ(client.right - client.left, 320);
  EXPECT_EQ(client.bottom - client.top, 200);
  EXPECT_FALSE(Plat_RegisterClass(nullptr));
  EXPECT_EQ(Plat_CreateWindow("NoSuchClass", "x", 0, 0, 0, 10, 10, nullptr), nullptr);
}

}  // namespace
