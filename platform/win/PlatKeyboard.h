// Virtual-key codes and the keyboard state the game reads. Keys are named by their
// virtual-key codes because ".\buttons.ini" stores those numbers; the physical
// keys (SDL scancodes) map to the codes a US keyboard gives, and the numeric
// keypad always gives its digit codes, as with Num Lock on.
#pragma once
#include <cstdint>

enum : int {
  PLAT_VK_LBUTTON = 0x01,
  PLAT_VK_RBUTTON = 0x02,
  PLAT_VK_CANCEL = 0x03,
  PLAT_VK_MBUTTON = 0x04,
  PLAT_VK_BACK = 0x08,
  PLAT_VK_TAB = 0x09,
  PLAT_VK_CLEAR = 0x0C,
  PLAT_VK_RETURN = 0x0D,
  PLAT_VK_SHIFT = 0x10,
  PLAT_VK_CONTROL = 0x11,
  PLAT_VK_MENU = 0x12,
  PLAT_VK_PAUSE = 0x13,
  PLAT_VK_CAPITAL = 0x14,
  PLAT_VK_ESCAPE = 0x1B,
  PLAT_VK_SPACE = 0x20,
  PLAT_VK_PRIOR = 0x21,
  PLAT_VK_NEXT = 0x22,
  PLAT_VK_END = 0x23,
  PLAT_VK_HOME = 0x24,
  PLAT_VK_LEFT = 0x25,
  PLAT_VK_UP = 0x26,
  PLAT_VK_RIGHT = 0x27,
  PLAT_VK_DOWN = 0x28,
  PLAT_VK_SELECT = 0x29,
  PLAT_VK_EXECUTE = 0x2B,
  PLAT_VK_SNAPSHOT = 0x2C,
  PLAT_VK_INSERT = 0x2D,
  PLAT_VK_DELETE = 0x2E,
  PLAT_VK_HELP = 0x2F,
  // '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A.
  PLAT_VK_LWIN = 0x5B,
  PLAT_VK_RWIN = 0x5C,
  PLAT_VK_APPS = 0x5D,
  PLAT_VK_SLEEP = 0x5F,
  PLAT_VK_NUMPAD0 = 0x60,
  PLAT_VK_NUMPAD1 = 0x61,
  PLAT_VK_NUMPAD2 = 0x62,
  PLAT_VK_NUMPAD3 = 0x63,
  PLAT_VK_NUMPAD4 = 0x64,
  PLAT_VK_NUMPAD5 = 0x65,
  PLAT_VK_NUMPAD6 = 0x66,
  PLAT_VK_NUMPAD7 = 0x67,
  PLAT_VK_NUMPAD8 = 0x68,
  PLAT_VK_NUMPAD9 = 0x69,
  PLAT_VK_MULTIPLY = 0x6A,
  PLAT_VK_ADD = 0x6B,
  PLAT_VK_SEPARATOR = 0x6C,
  PLAT_VK_SUBTRACT = 0x6D,
  PLAT_VK_DECIMAL = 0x6E,
  PLAT_VK_DIVIDE = 0x6F,
  PLAT_VK_F1 = 0x70,  // F1..F24 are 0x70..0x87
  PLAT_VK_F4 = 0x73,
  PLAT_VK_F10 = 0x79,
  PLAT_VK_F12 = 0x7B,
  PLAT_VK_F13 = 0x7C,
  PLAT_VK_F24 = 0x87,
  PLAT_VK_NUMLOCK = 0x90,
  PLAT_VK_SCROLL = 0x91,
  PLAT_VK_LSHIFT = 0xA0,
  PLAT_VK_RSHIFT = 0xA1,
  PLAT_VK_LCONTROL = 0xA2,
  PLAT_VK_RCONTROL = 0xA3,
  PLAT_VK_LMENU = 0xA4,
  PLAT_VK_RMENU = 0xA5,
  PLAT_VK_BROWSER_BACK = 0xA6,
  PLAT_VK_BROWSER_FORWARD = 0xA7,
  PLAT_VK_BROWSER_REFRESH = 0xA8,
  PLAT_VK_BROWSER_STOP = 0xA9,
  PLAT_VK_BROWSER_SEARCH = 0xAA,
  PLAT_VK_BROWSER_FAVORITES = 0xAB,
  PLAT_VK_BROWSER_HOME = 0xAC,
  PLAT_VK_VOLUME_MUTE = 0xAD,
  PLAT_VK_VOLUME_DOWN = 0xAE,
  PLAT_VK_VOLUME_UP = 0xAF,
  PLAT_VK_MEDIA_NEXT_TRACK = 0xB0,
  PLAT_VK_MEDIA_PREV_TRACK = 0xB1,
  PLAT_VK_MEDIA_STOP = 0xB2,
  PLAT_VK_MEDIA_PLAY_PAUSE = 0xB3,
  PLAT_VK_LAUNCH_MAIL = 0xB4,
  PLAT_VK_LAUNCH_MEDIA_SELECT = 0xB5,
  PLAT_VK_LAUNCH_APP1 = 0xB6,
  PLAT_VK_LAUNCH_APP2 = 0xB7,
  PLAT_VK_OEM_1 = 0xBA,       // ;:
  PLAT_VK_OEM_PLUS = 0xBB,    // =+
  PLAT_VK_OEM_COMMA = 0xBC,   // ,<
  PLAT_VK_OEM_MINUS = 0xBD,   // -_
  PLAT_VK_OEM_PERIOD = 0xBE,  // .>
  PLAT_VK_OEM_2 = 0xBF,       // /?
  PLAT_VK_OEM_3 = 0xC0,       // `~
  PLAT_VK_OEM_4 = 0xDB,       // [{
  PLAT_VK_OEM_5 = 0xDC,       // backslash |
  PLAT_VK_OEM_6 = 0xDD,       // ]}
  PLAT_VK_OEM_7 = 0xDE,       // '"
  PLAT_VK_OEM_102 = 0xE2,     // the extra key beside left Shift on 102-key keyboards
};

// Virtual-key code of an SDL scancode; 0 for keys that have none. Left and right
// modifier keys give their sided codes (PLAT_VK_LSHIFT ...).
int Plat_VirtualKeyFromScancode(int scancode);
// The code a key message carries: the sided modifier codes become the plain ones
// (PLAT_VK_LSHIFT -> PLAT_VK_SHIFT ...); every other code stays.
int Plat_MessageVirtualKey(int virtualKey);

// The state of every key and mouse button as the delivered messages left it:
// byte k has its top bit set while key k is down. Both the sided and the plain
// codes of Shift, Control and Alt are kept. Any thread.
bool Plat_GetKeyboardState(uint8_t state[256]);
// The keys whose down message was delivered since the last call (1 each), even
// when their up message followed before this call; the record starts empty again.
// A held key's repeats do not count. Any thread.
void Plat_TakeKeyPresses(uint8_t wentDown[256]);
// Tests: marks every key up (and forgets the presses not yet taken), or sets one
// key's state as if its message had been delivered, without counting a press.
void Plat_ClearKeyboardState();
void Plat_SetKeyState(int virtualKey, bool down);
