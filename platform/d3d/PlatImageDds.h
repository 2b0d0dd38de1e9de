// Inside the image decoder: the DDS reader and the DXT block codec.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/PlatImage.h"

// Channel masks of a packed pixel (alpha 0: opaque).
struct SPlatPixelMasks {
  uint32_t a, r, g, b;
};
// The masks of an uncompressed 16-bit format; false for other formats.
bool Plat_FormatMasks(PLAT_FORMAT format, SPlatPixelMasks* masks);
// A packed pixel as 0xAARRGGBB (channels widened by repeating their high bits).
uint32_t Plat_UnpackPixel(uint32_t value, const SPlatPixelMasks& masks);
// 0xAARRGGBB packed into channels of at most 8 bits each.
uint32_t Plat_PackPixel(uint32_t argb, const SPlatPixelMasks& masks);

// Reads a DDS file (the bytes start with "DDS "): the levels it holds, DXT data
// kept compressed, 16- and 32-bit layouts kept when the device has them and
// widened to 32 bits otherwise.
bool Plat_DecodeDds(const uint8_t* bytes, size_t size, SPlatImage* image, std::string* error);
// Compresses width x height 0xAARRGGBB pixels into DXT blocks.
void Plat_CompressDXT(PLAT_FORMAT format, unsigned width, unsigned height, const uint32_t* pixels,
                      std::vector<uint8_t>* blocks);
