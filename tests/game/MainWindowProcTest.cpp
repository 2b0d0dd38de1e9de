// The window procedure: deactivation drops a full-screen game to a window and
// pauses it, activation brings full screen and the timer back; the move/size
// loop, the mouse and the system keys.
#include "game/MainWindowProc.h"
#include "game/GameServices.h"

#include <gtest/gtest.h>

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatKeyboard.h"
#include "support/EngineSession.h"

namespace {

PLAT_LRESULT Send(unsigned message, PLAT_WPARAM w = 0, PLAT_LPARAM l = 0) {
  return MainWindowProc(g_Engine.hWnd, message, w, l);
}

TEST(WindowProc, DeactivationDropsToAWindowAndActivationReturnsToFullScreen) {
  CEngineSession session;
  Ostrel_SetFullscreen();
  ASSERT_NE(g_Engine.pDevice, nullptr);
  ASSERT_FALSE(g_Engine.PresentParams.Windowed);
  ASSERT_EQ(g_bTimerRunning, 1);

  Send(PLAT_WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(g_Engine.bWindowed);  // full screen is kept for the next activation
  ASSERT_NE(g_Engine.pDevice, nullptr);
  EXPECT_TRUE(g_Engine.PresentParams.Windowed);
  EXPECT_EQ(g_bTimerRunning, 0);
  PLAT_RECT client;
  Plat_GetClientRect(g_Engine.hWnd, &client);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_EQ(Plat_GetWindowStyle(g_Engine.hWnd), g_Engine.dwWindowedStyle);

  Send(PLAT_WM_ACTIVATEAPP, 0);  // no change: nothing happens
  EXPECT_EQ(g_iTimerPauseCount, 1);

  Send(PLAT_WM_ACTIVATEAPP, 1);
  EXPECT_EQ(g_bTimerRunning, 1);
  EXPECT_FALSE(g_Engine.PresentParams.Windowed);
  EXPECT_EQ(Plat_GetWindowStyle(g_Engine.hWnd), PLAT_WS_POPUP | PLAT_WS_VISIBLE | PLAT_WS_SYSMENU);
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_OK);
}

TEST(WindowProc, CursorHidesOnlyWhileFullScreen) {
  CEngineSession session;
  Plat_SetCursor(Plat_LoadArrowCursor());
  Send(PLAT_WM_SETCURSOR, 0, PLAT_HTCLIENT);
  EXPECT_EQ(Plat_SetCursor(Plat_LoadArrowCursor()), Plat_LoadArrowCursor());  // windowed: the class arrow
  Ostrel_SetFullscreen();
  Send(PLAT_WM_SETCURSOR, 0, PLAT_HTCLIENT);
  EXPECT_EQ(g_Engine.hSavedCursor, Plat_LoadArrowCursor());
  EXPECT_EQ(Plat_SetCursor(nullptr), nullptr);  // hidden
}

TEST(WindowProc, MoveSizeLoopPausesAndChecksTheSize) {
  CEngineSession session;
  Send(PLAT_WM_ENTERSIZEMOVE);
  EXPECT_EQ(g_bTimerRunning, 0);
  Plat_MoveWindow(g_Engine.hWnd, 0, 0, 700, 500);
  Send(PLAT_WM_EXITSIZEMOVE);
  EXPECT_EQ(g_bTimerRunning, 1);
  EXPECT_EQ(g_iScreenWidth, 700);
  EXPECT_EQ(g_iScreenHeight, 500);
  // Checked while still paused: the back buffer keeps its size.
  EXPECT_EQ(g_Engine.PresentParams.BackBufferWidth, 800u);
}

TEST(WindowProc, WidescreenReshapesAWindowButNotFullScreen) {
  CEngineSession session;
  PLAT_RECT before{}, client{};
  Plat_GetWindowRect(g_Engine.hWnd, &before);
  ASSERT_EQ(g_iScreenHeight, 600);
  SetWidescreen(true);
  Plat_GetClientRect(g_Engine.hWnd, &client);
  EXPECT_EQ(client.right, 1066);  // 600 x 16 / 9
  EXPECT_EQ(client.bottom, 600);
  EXPECT_EQ(g_iScreenWidth, 1066);
  EXPECT_EQ(g_bTimerRunning, 1);  // the size loop ended
  SetWidescreen(false);
  Plat_GetClientRect(g_Engine.hWnd, &client);
  EXPECT_EQ(client.right, 800);

  Ostrel_SetFullscreen();
  const int width = g_iScreenWidth;
  SetWidescreen(true);
  EXPECT_TRUE(IsWidescreen());
  EXPECT_EQ(g_iScreenWidth, width);
  SetWidescreen(false);
}

TEST(WindowProc, MouseAndSystemKeys) {
  ResetEngineGlobals();
  MainWindowProc(nullptr, PLAT_WM_MOUSEMOVE, 0, static_cast<PLAT_LPARAM>((150u << 16) | 300u));
  EXPECT_EQ(g_MousePos.x, 300);
  EXPECT_EQ(g_MousePos.y, 150);
  MainWindowProc(nullptr, PLAT_WM_MOUSEMOVE, 0, static_cast<PLAT_LPARAM>((2u << 16) | 0xFFFFu));
  EXPECT_EQ(g_MousePos.x, 65535);  // read unsigned, as the message has it
  MainWindowProc(nullptr, PLAT_WM_RBUTTONDOWN, 0, 0);
  EXPECT_TRUE(CKeyboard::IsDown(PLAT_VK_RBUTTON));
  MainWindowProc(nullptr, PLAT_WM_RBUTTONUP, 0, 0);
  EXPECT_FALSE(CKeyboard::IsDown(PLAT_VK_RBUTTON));
  // System keys are swallowed before they reach the key state or the system menu.
  EXPECT_EQ(MainWindowProc(nullptr, PLAT_WM_SYSKEYDOWN, PLAT_VK_F10, 0), 0);
  EXPECT_FALSE(CKeyboard::IsDown(PLAT_VK_F10));
  EXPECT_EQ(MainWindowProc(nullptr, PLAT_WM_SYSCOMMAND, PLAT_SC_SCREENSAVE, 0), 0);
  // Codes from 256 up are not keys.
  MainWindowProc(nullptr, PLAT_WM_KEYDOWN, 0x141, 0);
  EXPECT_FALSE(CKeyboard::IsDown(0x41));
}

}  // namespace
