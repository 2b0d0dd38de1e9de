// The scancode table: spot checks across the keyboard, keys without a code, and
// the plain codes key messages carry for sided modifiers.
#include "platform/win/PlatKeyboard.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

namespace {

// Compares two lookups with fixed expected values: one turns an SDL scancode into a virtual-key
// code, the other turns a virtual-key code into the one a key message carries. The first keeps
// left and right modifiers apart and the second merges them. Both are called directly, with no
// window and no event queue.
TEST(PlatKeyboard, ScancodesMapToVirtualKeys) {
  // The mapping is not one to one: Return and the keypad's Enter both give 0x0D. Letters and
  // digits use their ASCII character as the code.
  struct {
    SDL_Scancode scancode;
    int vk;
  } const cases[] = {
      {SDL_SCANCODE_A, 'A'},          {SDL_SCANCODE_Z, 'Z'},          {SDL_SCANCODE_1, '1'},
      {SDL_SCANCODE_9, '9'},          {SDL_SCANCODE_0, '0'},          {SDL_SCANCODE_RETURN, 0x0D},
      {SDL_SCANCODE_ESCAPE, 0x1B},    {SDL_SCANCODE_SPACE, 0x20},     {SDL_SCANCODE_TAB, 0x09},
      {SDL_SCANCODE_BACKSPACE, 0x08}, {SDL_SCANCODE_LEFT, 0x25},      {SDL_SCANCODE_UP, 0x26},
      {SDL_SCANCODE_RIGHT, 0x27},     {SDL_SCANCODE_DOWN, 0x28},      {SDL_SCANCODE_INSERT, 0x2D},
      {SDL_SCANCODE_DELETE, 0x2E},    {SDL_SCANCODE_HOME, 0x24},      {SDL_SCANCODE_END, 0x23},
      {SDL_SCANCODE_PAGEUP, 0x21},    {SDL_SCANCODE_PAGEDOWN, 0x22},  {SDL_SCANCODE_F1, 0x70},
      {SDL_SCANCODE_F4, 0x73},        {SDL_SCANCODE_F12, 0x7B},       {SDL_SCANCODE_F13, 0x7C},
      {SDL_SCANCODE_KP_0, 0x60},      {SDL_SCANCODE_KP_4, 0x64},      {SDL_SCANCODE_KP_9, 0x69},
      {SDL_SCANCODE_KP_ENTER, 0x0D},  {SDL_SCANCODE_KP_PLUS, 0x6B},   {SDL_SCANCODE_KP_PERIOD, 0x6E},
      {SDL_SCANCODE_LSHIFT, 0xA0},    {SDL_SCANCODE_RSHIFT, 0xA1},    {SDL_SCANCODE_LCTRL, 0xA2},
      {SDL_SCANCODE_RALT, 0xA5},      {SDL_SCANCODE_LGUI, 0x5B},      {SDL_SCANCODE_CAPSLOCK, 0x14},
      {SDL_SCANCODE_SEMICOLON, 0xBA}, {SDL_SCANCODE_MINUS, 0xBD},     {SDL_SCANCODE_GRAVE, 0xC0},
      {SDL_SCANCODE_SLASH, 0xBF},     {SDL_SCANCODE_APOSTROPHE, 0xDE}, {SDL_SCANCODE_PAUSE, 0x13},
      {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_PRINTSCREEN, 0x2C},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the streamed scancode tells which row
  // failed.
  for (const auto& c : cases)
    EXPECT_EQ(Plat_VirtualKeyFromScancode(c.scancode), c.vk) << "scancode " << c.scancode;
}

TEST(PlatKeyboard, UnknownScancodesGiveNoKey) {
  EXPECT_EQ(Plat_VirtualKeyFromScancode(SDL_SCANCODE_UNKNOWN), 0);
  // -1 and SDL_NUM_SCANCODES lie just outside the valid range on either side, so the lookup has to
  // check its bounds before using the number as an index.
  EXPECT_EQ(Plat_VirtualKeyFromScancode(-1), 0);
  EXPECT_EQ(Plat_VirtualKeyFromScancode(SDL_NUM_SCANCODES), 0);
  // A scancode inside the range that has no virtual key gives 0 as well.
  EXPECT_EQ(Plat_VirtualKeyFromScancode(SDL_SCANCODE_POWER), 0);
}

TEST(PlatKeyboard, MessagesCarryPlainModifierCodes) {
  EXPECT_EQ(Plat_MessageVirtualKey(PLAT_VK_LSHIFT), PLAT_VK_SHIFT);
  EXPECT_EQ(Plat_MessageVirtualKey(PLAT_VK_RCONTROL), PLAT_VK_CONTROL);
  EXPECT_EQ(Plat_MessageVirtualKey(PLAT_VK_LMENU), PLAT_VK_MENU);
  EXPECT_EQ(Plat_MessageVirtualKey('Q'), 'Q');
}

}  // namespace
