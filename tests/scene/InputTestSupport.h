// Test support for the mouse and pad driven cameras: a cursor the tests move by
// hand (the client area at a fixed place on the screen), and key presses injected
// into the platform's key state followed by a keyboard poll. Pads 0 and 1 exist
// while the fixture lives. Header only.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatKeyboard.h"
#include "scene/mouseinput.h"

class CFakeCursor : public CCursorSource {
 public:
  bool GetScreenPos(PLAT_POINT* point) override {
    *point = m_Pos;
    return true;
  }
  bool SetScreenPos(int x, int y) override {
    m_Pos = {x, y};
    m_Sets.push_back(m_Pos);
    return true;
  }
  PLAT_POINT GetClientOrigin() override { return m_Origin; }
  // Moves the cursor to a client position (as the user would).
  void MoveClient(int x, int y) { m_Pos = {x + m_Origin.x, y + m_Origin.y}; }
  PLAT_POINT Client() const { return {m_Pos.x - m_Origin.x, m_Pos.y - m_Origin.y}; }

  PLAT_POINT m_Pos{0, 0};
  PLAT_POINT m_Origin{100, 50};
  std::vector<PLAT_POINT> m_Sets;
};

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    SetCursorSource(&m_Cursor);
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CKeyboard::Update();
    CreateGamePads();
    m_iSavedWidth = g_iScreenWidth;
    m_iSavedHeight = g_iScreenHeight;
    g_iScreenWidth = 800;
    g_iScreenHeight = 600;
    g_bGamePaused = 0;
    g_fDeltaTime = 0.02f;
  }
  void TearDown() override {
    SetCursorSource(nullptr);
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CKeyboard::Update();
    DestroyGamePads();
    g_iScreenWidth = m_iSavedWidth;
    g_iScreenHeight = m_iSavedHeight;
    g_bGamePaused = 0;
    g_fDeltaTime = 0;
    g_fGameTime = 0;
    g_MousePos = {0, 0};
  }
  // Sets the keys' state and polls the keyboard, as one frame does.
  static void Keys(std::initializer_list<int> down, std::initializer_list<int> up = {}) {
    for (int key : down)
      Plat_SetKeyState(key, true);
    for (int key : up)
      Plat_SetKeyState(key, false);
    UpdateKeyboard();
  }

  CFakeCursor m_Cursor;
  int m_iSavedWidth = 0, m_iSavedHeight = 0;
};
