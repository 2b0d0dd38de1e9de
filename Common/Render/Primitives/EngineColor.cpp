// Engine colour scale to D3D colours.
#include "Common/Render/Primitives/EngineColor.h"

// Doubles engine components into bytes, capped only at the top, and packs them into one colour.
uint8_t EngineColorToByte(int c) { return c >= 128 ? 255 : static_cast<uint8_t>(2 * c); }

uint32_t PackEngineColor(int r, int g, int b, int a) {
  return static_cast<uint32_t>(EngineColorToByte(a)) << 24 | static_cast<uint32_t>(EngineColorToByte(r)) << 16 |
         static_cast<uint32_t>(EngineColorToByte(g)) << 8 | EngineColorToByte(b);
}

uint32_t PackEngineGrey(int level) {
  uint32_t b = EngineColorToByte(level);
  // The multiplication copies the byte into all four positions: level 64 gives 0x80808080.
  return b * 0x01010101u;
}
