// Writers of the image files textures are read from: BMP in every depth the
// game's data may hold (8-bit palette, 16-bit 555 and 565, 24 and 32 bits, rows
// bottom-up or top-down), PNG, TGA and JPEG through stb_image_write. Pixels come
// as 0xAARRGGBB values, top row first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SArgbImage {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint32_t> pixels;  // width x height, top row first

  uint32_t At(unsigned x, unsigned y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

enum EBmpKind {
  BMP_PALETTE8,  // colour table of the distinct colours (at most 256)
  BMP_RGB555,    // 16-bit, no masks: 5 bits per channel
  BMP_RGB565,    // 16-bit with the 565 channel masks
  BMP_RGB24,
  BMP_XRGB32,  // 32-bit; the alpha byte is written as it is
};

// The bytes of a BMP file; 16-bit channels keep the top bits of each 8-bit value.
// An 8-bit file of more than 256 colours is empty.
std::string WriteBmp(const SArgbImage& image, EBmpKind kind, bool topDown);

// PNG and TGA keep the alpha channel when `alpha` is set (RGB only otherwise).
std::string WritePng(const SArgbImage& image, bool alpha);
std::string WriteTga(const SArgbImage& image, bool alpha);
// JPEG at quality 1..100.
std::string WriteJpeg(const SArgbImage& image, int quality);

// A channel of 8 bits cut to `bits` bits (the top bits), as packed formats store it.
uint32_t CutChannel(uint32_t value8, int bits);
// 0xAARRGGBB to 16-bit 565, 555 (bit 15 from alpha when `alphaBit`) and 4444.
uint16_t PackRgb565(uint32_t argb);
uint16_t PackRgb555(uint32_t argb, bool alphaBit);
uint16_t PackArgb4444(uint32_t argb);
