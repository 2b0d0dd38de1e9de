// Images for textures made from files, decoded on the CPU before they reach the
// device. The kind of a file is found from its content, never from its name (the
// game's data calls its files ".bmp" whatever they hold): DDS through our own
// reader (DXT1, DXT3 and DXT5 kept compressed; 16- and 32-bit uncompressed
// layouts), everything else (BMP of every depth and row order, TGA, PNG, JPEG)
// through stb_image. Also: the full mip chain, a DXT decompressor for devices
// without S3TC and for tests, and conversion of any level to 32-bit pixels.
// Pure functions on caller-owned data; callable from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/PlatD3DTypes.h"

bool Plat_IsCompressedFormat(PLAT_FORMAT format);
// Bytes per pixel of an uncompressed format (0 for compressed or unknown ones).
unsigned Plat_FormatPixelBytes(PLAT_FORMAT format);
// Bytes of one row of pixels, or of one row of 4 x 4 blocks for DXT formats.
size_t Plat_ImageRowBytes(PLAT_FORMAT format, unsigned width);
// Rows of pixels, or of blocks, in a level of that height.
unsigned Plat_ImageRowCount(PLAT_FORMAT format, unsigned height);
size_t Plat_ImageLevelBytes(PLAT_FORMAT format, unsigned width, unsigned height);

// One mip level: rows packed without padding, the top row first.
struct SPlatImageLevel {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint8_t> data;
};

struct SPlatImage {
  PLAT_FORMAT format = PLAT_FMT_UNKNOWN;
  std::vector<SPlatImageLevel> levels;  // level 0 first

  unsigned Width() const { return levels.empty() ? 0 : levels[0].width; }
  unsigned Height() const { return levels.empty() ? 0 : levels[0].height; }
};

// Decodes a file's bytes into level 0 (and the further levels a DDS file holds).
// False, with the reason in *error, when the bytes are no image this layer reads
// or the image is damaged.
bool Plat_DecodeImage(const void* bytes, size_t size, SPlatImage* image, std::string* error);
// Reads and decodes a file (the path as the file system knows it).
bool Plat_LoadImageFile(const std::string& path, SPlatImage* image, std::string* error);

// Completes the chain down to 1 x 1, each new level the 2 x 2 box average of the
// one above (a side of 1 stays 1). Levels already present are kept; DXT levels are
// made from the decompressed level above and compressed again.
void Plat_BuildMipChain(SPlatImage* image);
// Number of levels of a full chain for that size.
unsigned Plat_FullMipCount(unsigned width, unsigned height);

// Decompresses DXT blocks into width x height 32-bit 0xAARRGGBB pixels, top row first.
void Plat_DecompressDXT(PLAT_FORMAT format, unsigned width, unsigned height, const uint8_t* blocks,
                        uint32_t* pixels);
// Level `level` as 32-bit 0xAARRGGBB pixels (formats without alpha read as opaque).
std::vector<uint32_t> Plat_ImageLevelToARGB(const SPlatImage& image, size_t level);
