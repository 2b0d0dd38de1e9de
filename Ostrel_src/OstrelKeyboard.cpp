// Keyboard polling, key locks and the pads' key map.
#include "Ostrel_src/OstrelKeyboard.h"

#include "Ostrel_src/Ostrel.h"
#include "platform/win/PlatKeyboard.h"

uint8_t CKeyboard::s_abDown[256];
uint8_t CKeyboard::s_abPrevious[256];
uint8_t CKeyboard::s_abChanged[256];
uint8_t CKeyboard::s_abLock[256];
uint8_t CKeyboard::s_bLastPressed = 0;
bool CKeyboard::s_bForgetTaps = false;

namespace {
CKeyboard g_Keyboard;

constexpr int kPadButtons = 255;
int g_aPadKeys[2][kPadButtons];

// Buttons 0-3 are left, down, right and up; 6-9 repeat left, up, right and down
// on pad 0's numeric keypad.
const int kPadKeyTable[2][14] = {
    {PLAT_VK_LEFT, PLAT_VK_DOWN, PLAT_VK_RIGHT, PLAT_VK_UP, PLAT_VK_INSERT, PLAT_VK_DELETE, PLAT_VK_NUMPAD4,
     PLAT_VK_NUMPAD8, PLAT_VK_NUMPAD6, PLAT_VK_NUMPAD2, PLAT_VK_NUMPAD1, PLAT_VK_NUMPAD3, PLAT_VK_NUMPAD7,
     PLAT_VK_NUMPAD9},
    {'A', 'S', 'D', 'W', 'Q', 'E', 'R', 'T', 'Z', 'X', '2', '3', '1', '4'},
};
}  // namespace

CGamePad* g_pPad0 = nullptr;
CGamePad* g_pPad1 = nullptr;
CGamePad* g_pPad = nullptr;

CKeyboard::CKeyboard() {
  for (int k = 0; k < 256; ++k)
    s_abDown[k] = s_abPrevious[k] = s_abChanged[k] = s_abLock[k] = 0;
  s_bLastPressed = 0;
}

void CKeyboard::Update() {
  s_bLastPressed = 0;
  uint8_t state[256], wentDown[256];
  Plat_GetKeyboardState(state);
  Plat_TakeKeyPresses(wentDown);
  // Presses made while nothing polled (a mode's load) belong to no screen.
  if (s_bForgetTaps)
    for (uint8_t& k : wentDown)
      k = 0;
  s_bForgetTaps = false;
  for (int k = 0; k < 256; ++k) {
    if (s_abLock[k] > 0)
      --s_abLock[k];
    // A key that went down since the last poll is pressed at this one, even when it
    // is up again already (it then reads as released at the next poll) or was also
    // down at the last poll (let go and pressed again in between).
    const bool tapped = wentDown[k] != 0;
    s_abDown[k] = (state[k] & 0x80) || tapped ? 1 : 0;
    s_abChanged[k] = s_abDown[k] != s_abPrevious[k] || tapped;
    s_abPrevious[k] = s_abDown[k];
    if (s_abChanged[k] && s_abDown[k]) {
      s_bLastPressed = static_cast<uint8_t>(k);
      // A lock hides the press that closed a screen, not a new one.
      s_abLock[k] = 0;
    }
  }
  if (s_abDown[PLAT_VK_MENU] && s_abDown[PLAT_VK_F4])
    Plat_DestroyWindow(g_Engine.hWnd);
}

bool CKeyboard::IsDown(int key) {
  key &= 0xFF;
  return !s_abLock[key] && s_abDown[key];
}

bool CKeyboard::IsToggled(int key) {
  key &= 0xFF;
  return !s_abLock[key] && s_abChanged[key];
}

bool CKeyboard::IsPressed(int key) {
  key &= 0xFF;
  return !s_abLock[key] && s_abChanged[key] && s_abDown[key];
}

bool CKeyboard::IsReleased(int key) {
  key &= 0xFF;
  return !s_abLock[key] && s_abChanged[key] && !s_abDown[key];
}

int CKeyboard::GetLastPressed() { return s_bLastPressed; }

void CKeyboard::Lock(int key) { s_abLock[key & 0xFF] = 2; }

void CKeyboard::SetDown(int key, bool down) { s_abDown[key & 0xFF] = down ? 1 : 0; }

void CKeyboard::ForgetTaps() { s_bForgetTaps = true; }

void UpdateKeyboard() { CKeyboard::Update(); }

bool CGamePad::IsDown(int button) const { return CKeyboard::IsDown(GetPadKey(m_iPad, button)); }

bool CGamePad::IsToggled(int button) const { return CKeyboard::IsToggled(GetPadKey(m_iPad, button)); }

void CreateGamePads() {
  for (auto& row : g_aPadKeys)
    for (int& key : row)
      key = 0;
  for (int pad = 0; pad < 2; ++pad)
    for (int button = 0; button < 14; ++button)
      g_aPadKeys[pad][button] = kPadKeyTable[pad][button];
  DestroyGamePads();  // a second call replaces the pads instead of leaking them
  g_pPad0 = new CGamePad(0);
  g_pPad1 = new CGamePad(1);
  g_pPad = g_pPad0;
}

void DestroyGamePads() {
  delete g_pPad0;
  delete g_pPad1;
  g_pPad0 = g_pPad1 = g_pPad = nullptr;
}

int GetPadKey(int pad, int button) {
  if (pad < 0 || pad > 1 || button < 0 || button >= kPadButtons)
    return 0;
  return g_aPadKeys[pad][button];
}
