// Keyboard state and the two logical pads. The keyboard is read once per frame
// (UpdateKeyboard) into per-key state indexed by virtual-key code, and answers
// whether a key is down, changed, went down or went up at the last poll. A press
// is seen once by the poll after it, even when the key went up again before that
// poll. A key can be locked for two polls so that a press that closes one screen
// is not seen again by the next; a new press of the key ends its lock. The two
// pads map fourteen buttons each to fixed keys.
// Key codes are taken modulo 256. Main thread only.
#pragma once
#include <cstdint>

class CKeyboard {
 public:
  // Clears the down, previous, changed and lock arrays.
  CKeyboard();

  // One poll of the system's key state. Alt and F4 down together destroy the main window.
  static void Update();
  static bool IsDown(int key);
  static bool IsToggled(int key);
  static bool IsPressed(int key);
  static bool IsReleased(int key);
  // The highest code that went down at the last poll; 0 when none did.
  static int GetLastPressed();
  // The key answers false for the rest of this frame and the next.
  static void Lock(int key);
  // The window procedure's key and mouse-button messages write the down array
  // between polls; the next poll overwrites it with the system's state.
  static void SetDown(int key, bool down);
  // The next poll takes only what is held, not the presses that came and went
  // before it: they were made while nothing read the keys (a mode loading).
  static void ForgetTaps();

 private:
  static uint8_t s_abDown[256];
  static uint8_t s_abPrevious[256];
  static uint8_t s_abChanged[256];
  static uint8_t s_abLock[256];
  static uint8_t s_bLastPressed;
  static bool s_bForgetTaps;
};

// The keyboard poll of every frame loop.
void UpdateKeyboard();

class CGamePad {
 public:
  explicit CGamePad(int index) : m_iPad(index) {}
  // The mapped key of a button 0..13.
  bool IsDown(int button) const;
  bool IsToggled(int button) const;
  int GetIndex() const { return m_iPad; }

 private:
  int m_iPad;
};

extern CGamePad* g_pPad0;
extern CGamePad* g_pPad1;
extern CGamePad* g_pPad;  // the current pad

// Fills the key map, creates pad 0 and pad 1 and makes pad 0 current.
void CreateGamePads();
void DestroyGamePads();
// The key of a pad button; 0 for buttons without a key.
int GetPadKey(int pad, int button);
