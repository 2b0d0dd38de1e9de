// The engine colour scale: colour components on 0..128, where 128 is full. A
// component c becomes the byte 2c below 128 and 255 from 128 up (127 gives 254).
// Packed colours are D3D ARGB: alpha in the top byte, then red, green, blue.
#pragma once
#include <cstdint>

uint8_t EngineColorToByte(int c);
uint32_t PackEngineColor(int r, int g, int b, int a);
// The same byte in all four channels (the grey blend factor of the factor presets).
uint32_t PackEngineGrey(int level);
