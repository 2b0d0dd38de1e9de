// Keyboard polls over the platform's key state: down, pressed, toggled, released,
// two-poll locks, presses whose key messages come and go between two polls, the
// last-pressed key, codes modulo 256, the pads' key map and Alt+F4.
#include "Ostrel_src/OstrelKeyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "Ostrel_src/Ostrel.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatKeyboard.h"
#include "support/EngineSession.h"

namespace {

class KeyboardTest : public testing::Test {
 protected:
  void SetUp() override {
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CKeyboard::Update();  // no change pending, no lock left
  }
  void TearDown() override { Plat_ClearKeyboardState(); }
  static void Poll() { UpdateKeyboard(); }
};

TEST_F(KeyboardTest, HeldKeyOverThreePollsThenReleased) {
  const int key = 'J';
  Plat_SetKeyState(key, true);
  struct {
    bool down, pressed, toggled, released;
  } const polls[] = {{true, true, true, false}, {true, false, false, false}, {true, false, false, false}};
  for (const auto& p : polls) {
    Poll();
    EXPECT_EQ(CKeyboard::IsDown(key), p.down);
    EXPECT_EQ(CKeyboard::IsPressed(key), p.pressed);
    EXPECT_EQ(CKeyboard::IsToggled(key), p.toggled);
    EXPECT_EQ(CKeyboard::IsReleased(key), p.released);
  }
  Plat_SetKeyState(key, false);
  Poll();
  EXPECT_FALSE(CKeyboard::IsDown(key));
  EXPECT_TRUE(CKeyboard::IsReleased(key));
  EXPECT_TRUE(CKeyboard::IsToggled(key));
  EXPECT_FALSE(CKeyboard::IsPressed(key));
}

TEST_F(KeyboardTest, LockHidesAKeyForTheRestOfTheFrameAndTheNext) {
  const int key = PLAT_VK_RETURN;
  Plat_SetKeyState(key, true);
  Poll();  // frame n
  ASSERT_TRUE(CKeyboard::IsPressed(key));
  CKeyboard::Lock(key);
  EXPECT_FALSE(CKeyboard::IsDown(key));
  EXPECT_FALSE(CKeyboard::IsPressed(key));
  Poll();  // frame n + 1
  EXPECT_FALSE(CKeyboard::IsDown(key));
  Poll();  // frame n + 2
  EXPECT_TRUE(CKeyboard::IsDown(key));
  EXPECT_FALSE(CKeyboard::IsPressed(key));  // the press is old news
}

// Key messages taken from the queue between two polls, as the message pump takes
// them: 'd' a down message, 'u' an up message.
void Deliver(const std::string& messages, int key) {
  for (char m : messages) {
    const bool down = m == 'd';
    Plat_PostMessage(nullptr, down ? PLAT_WM_KEYDOWN : PLAT_WM_KEYUP, static_cast<PLAT_WPARAM>(key),
                     down ? 1 : static_cast<PLAT_LPARAM>(1u | (1u << 30) | (1u << 31)));
  }
  PLAT_MSG message;
  while (Plat_PeekMessage(&message, nullptr, PLAT_WM_KEYDOWN, PLAT_WM_KEYUP, PLAT_PM_REMOVE)) {
  }
}

struct SBetweenPolls {
  const char* name;
  const char* before;  // messages before the first poll
  bool lock;           // the first poll's press locks the key
  const char* between;  // messages between the first and the second poll
  bool forget;         // ForgetTaps before the second poll
  bool pressed, down;  // at the second poll
  bool releasedNext;   // at the third poll, with no message in between
};
void PrintTo(const SBetweenPolls& c, std::ostream* os) { *os << c.name; }

class KeyMessagesBetweenPolls : public KeyboardTest, public testing::WithParamInterface<SBetweenPolls> {};

// Each press is seen once, by the poll after it, however short it was; a held key's
// repeats are no new press; a lock hides the press it was made for, not the next.
TEST_P(KeyMessagesBetweenPolls, EachPressIsSeenOnce) {
  const SBetweenPolls& c = GetParam();
  const int key = PLAT_VK_RETURN;
  Deliver(c.before, key);
  Poll();
  if (c.lock)
    CKeyboard::Lock(key);
  Deliver(c.between, key);
  if (c.forget)
    CKeyboard::ForgetTaps();
  Poll();
  EXPECT_EQ(CKeyboard::IsPressed(key), c.pressed);
  EXPECT_EQ(CKeyboard::IsDown(key), c.down);
  if (c.pressed) {
    EXPECT_EQ(CKeyboard::GetLastPressed(), key);
  }
  Poll();
  EXPECT_EQ(CKeyboard::IsReleased(key), c.releasedNext);
  EXPECT_FALSE(CKeyboard::IsPressed(key));
}

INSTANTIATE_TEST_SUITE_P(
    Presses, KeyMessagesBetweenPolls,
    testing::Values(SBetweenPolls{"DownAndUpBetweenTwoPolls", "", false, "du", false, true, true, true},
                    SBetweenPolls{"HeldThenUpAndDownAgain", "d", false, "ud", false, true, true, false},
                    SBetweenPolls{"HeldThenUpDownUp", "d", false, "udu", false, true, true, true},
                    SBetweenPolls{"HeldWithRepeats", "d", false, "dd", false, false, true, false},
                    SBetweenPolls{"ANewPressEndsTheLock", "d", true, "ud", false, true, true, false},
                    SBetweenPolls{"TheLockedPressStaysHidden", "d", true, "", false, false, false, false},
                    SBetweenPolls{"ForgottenTapIsNoPress", "", false, "du", true, false, false, false},
                    SBetweenPolls{"ForgettingKeepsAHeldKey", "", false, "d", true, true, true, false}),
    [](const testing::TestParamInfo<SBetweenPolls>& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, LastPressedIsTheHighestCodeThatWentDown) {
  Plat_SetKeyState('A', true);
  Plat_SetKeyState('D', true);
  Poll();
  EXPECT_EQ(CKeyboard::GetLastPressed(), 0x44);
  Poll();
  EXPECT_EQ(CKeyboard::GetLastPressed(), 0);
}

TEST_F(KeyboardTest, CodesAreTakenModulo256) {
  Plat_SetKeyState(0x41, true);
  Poll();
  EXPECT_TRUE(CKeyboard::IsDown(0x141));
  EXPECT_TRUE(CKeyboard::IsPressed(0x141));
  CKeyboard::Lock(0x241);
  EXPECT_FALSE(CKeyboard::IsDown(0x41));
}

TEST_F(KeyboardTest, WindowProcedureWritesTheDownArrayUntilThePoll) {
  MainWindowProc(nullptr, PLAT_WM_KEYDOWN, 'K', 0);
  MainWindowProc(nullptr, PLAT_WM_LBUTTONDOWN, 0, 0);
  EXPECT_TRUE(CKeyboard::IsDown('K'));
  EXPECT_TRUE(CKeyboard::IsDown(PLAT_VK_LBUTTON));
  MainWindowProc(nullptr, PLAT_WM_KEYUP, 'K', 0);
  EXPECT_FALSE(CKeyboard::IsDown('K'));
  Poll();  // the system's state wins
  EXPECT_FALSE(CKeyboard::IsDown(PLAT_VK_LBUTTON));
}

TEST(GamePads, KeyMapOfBothPads) {
  CreateGamePads();
  ASSERT_NE(g_pPad0, nullptr);
  ASSERT_NE(g_pPad1, nullptr);
  EXPECT_EQ(g_pPad, g_pPad0);
  const int pad0[14] = {0x25, 0x28, 0x27, 0x26, 0x2D, 0x2E, 0x64, 0x68, 0x66, 0x62, 0x61, 0x63, 0x67, 0x69};
  const int pad1[14] = {'A', 'S', 'D', 'W', 'Q', 'E', 'R', 'T', 'Z', 'X', '2', '3', '1', '4'};
  for (int b = 0; b < 14; ++b) {
    EXPECT_EQ(GetPadKey(0, b), pad0[b]) << b;
    EXPECT_EQ(GetPadKey(1, b), pad1[b]) << b;
  }
  EXPECT_EQ(GetPadKey(0, 14), 0);
  EXPECT_EQ(GetPadKey(1, 254), 0);
  EXPECT_EQ(GetPadKey(2, 0), 0);

  Plat_ClearKeyboardState();
  Plat_SetKeyState('W', true);
  CKeyboard::Update();
  EXPECT_TRUE(g_pPad1->IsDown(3));
  EXPECT_TRUE(g_pPad1->IsToggled(3));
  EXPECT_FALSE(g_pPad0->IsDown(3));
  Plat_SetKeyState(PLAT_VK_UP, true);
  CKeyboard::Update();
  EXPECT_TRUE(g_pPad0->IsDown(3));
  EXPECT_FALSE(g_pPad1->IsToggled(3));
  Plat_ClearKeyboardState();
  CKeyboard::Update();
  DestroyGamePads();
  EXPECT_EQ(g_pPad, nullptr);
}

TEST(KeyboardQuit, AltAndF4EndTheGame) {
  ResetEngineGlobals();
  PLAT_WNDCLASS windowClass;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.lpszClassName = "Quillwind";
  Plat_RegisterClass(&windowClass);
  g_Engine.hWnd = Plat_CreateWindow("Quillwind", "Quillwind", PLAT_WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr);
  ASSERT_NE(g_Engine.hWnd, nullptr);
  Plat_SetKeyState(PLAT_VK_MENU, true);
  CKeyboard::Update();
  EXPECT_TRUE(Plat_IsWindow(g_Engine.hWnd));
  Plat_SetKeyState(PLAT_VK_F4, true);
  CKeyboard::Update();
  EXPECT_FALSE(Plat_IsWindow(g_Engine.hWnd));
  EXPECT_FALSE(Ostrel_PumpMessages());
  EXPECT_TRUE(g_bQuit);
  ResetEngineGlobals();
}

}  // namespace
