// DDS files and DXT blocks: the 128-byte header, the levels that follow it,
// packed-pixel masks, and DXT1/3/5 decompression (compression through stb_dxt).
#include "platform/d3d/PlatImageDds.h"

#include <stb/stb_dxt.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Header flags and fields of a DDS file.
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kCaps2Cubemap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;
// Largest side accepted: guards the allocations a damaged header would ask for.
constexpr uint32_t kImageDdsMaxSide = 16384;

// Built byte by byte, so the address needs no alignment and the result is the same on a host of
// either byte order. The caller must have four readable bytes at p.
uint32_t Dword(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// A channel value of `bits` bits widened to 8 bits by repeating its high bits.
uint32_t Widen(uint32_t v, int bits) {
  // Wider channels keep their top eight bits: the 10-bit value 0x3FF is shifted by 2 and gives
  // 0xFF.
  if (bits >= 8)
    return (v >> (bits - 8)) & 0xFF;
  uint32_t out = 0;
  int filled = 0;
  // Five bits 10001 (17) take two rounds to 1000110001, ten bits filled, and the shift by 2 leaves
  // 10001100 (140). The full value of any width thus becomes 255 and zero stays 0. `bits` must be
  // at least 1, or `filled` would never grow.
  for (; filled < 8; filled += bits)
    out = (out << bits) | v;
  return (out >> (filled - 8)) & 0xFF;
}

uint32_t UnpackChannel(uint32_t value, uint32_t mask, uint32_t absent) {
  // An empty mask has to leave here: it has no lowest set bit to shift by, and Widen would never
  // finish with a width of 0.
  if (!mask)
    return absent;
  // The lowest set bit gives the position and the number of set bits the width, which describes a
  // channel whose mask is one unbroken run: 0x07E0 gives shift 5 and 6 bits.
  const int shift = std::countr_zero(mask);
  return Widen((value & mask) >> shift, std::popcount(mask));
}

uint32_t PackChannel(uint32_t v8, uint32_t mask) {
  if (!mask)
    return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t max = (1u << bits) - 1;
  // Adding 127 rounds to the nearest step instead of down. For five bits, 128 gives (128 * 31 +
  // 127) / 255 = 16; for a one-bit alpha, 127 gives 0 and 128 gives 1.
  return (((v8 * max + 127) / 255) << shift) & mask;
}

// The device format that stores these masks as they are, if any.
PLAT_FORMAT NativeFormat(uint32_t bits, const SPlatPixelMasks& m) {
  // The colour masks must match exactly. A 32-bit layout with red and blue exchanged finds no
  // format here, and Plat_DecodeDds then converts it pixel by pixel.
  if (bits == 32 && m.r == 0x00FF0000u && m.g == 0x0000FF00u && m.b == 0x000000FFu)
    return m.a == 0xFF000000u ? PLAT_FMT_A8R8G8B8 : m.a == 0 ? PLAT_FMT_X8R8G8B8 : PLAT_FMT_UNKNOWN;
  if (bits != 16)
    return PLAT_FMT_UNKNOWN;
  for (PLAT_FORMAT f : {PLAT_FMT_R5G6B5, PLAT_FMT_X1R5G5B5, PLAT_FMT_A1R5G5B5, PLAT_FMT_A4R4G4B4,
                             PLAT_FMT_X4R4G4B4}) {
    SPlatPixelMasks n;
    Plat_FormatMasks(f, &n);
    if (n.a == m.a && n.r == m.r && n.g == m.g && n.b == m.b)
      return f;
  }
  return PLAT_FMT_UNKNOWN;
}

// 565 colour to 0x00RRGGBB.
uint32_t Color565(uint16_t c) {
  return (Widen((c >> 11) & 31, 5) << 16) | (Widen((c >> 5) & 63, 6) << 8) | Widen(c & 31, 5);
}

// Blends two colours channel by channel. The weights must add up to `div`, so that no channel
// passes 255 and carries into its neighbour; 255 and 0 at 2:1 give (510 + 1) / 3 = 170. The top
// byte comes out 0, so the callers put the alpha back.
uint32_t Mix(uint32_t a, uint32_t b, int wa, int wb, int div) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca * wa + cb * wb + div / 2) / div) << shift;
  }
  return out;
}

// Colour part of a block: 16 opaque pixels 0xAARRGGBB, except index 3 of DXT1's
// three-colour mode, which is transparent black.
void DecodeColorBlock(const uint8_t* block, bool allowThreeColor, uint32_t out[16]) {
  const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
  const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
  uint32_t colors[4];
  colors[0] = Color565(c0) | 0xFF000000u;
  colors[1] = Color565(c1) | 0xFF000000u;
  // The order of the two raw 16-bit end points is itself the mode switch in DXT1, and equal end
  // points count as three-colour. DXT3 and DXT5 pass false, so their blocks take four colours in
  // either order.
  if (c0 > c1 || !allowThreeColor) {
    colors[2] = Mix(colors[0], colors[1], 2, 1, 3) | 0xFF000000u;
    colors[3] = Mix(colors[0], colors[1], 1, 2, 3) | 0xFF000000u;
  } else {
    colors[2] = Mix(colors[0], colors[1], 1, 1, 2) | 0xFF000000u;
    colors[3] = 0;
  }
  // Two bits per texel, row by row from the top left, the first texel in the lowest bits.
  const uint32_t indices = Dword(block + 4);
  for (int i = 0; i < 16; ++i)
    out[i] = colors[(indices >> (2 * i)) & 3];
}

// A DXT1 block is the 8 colour bytes alone. The other two formats hold 16 bytes, alpha first and
// colour from byte 8, so colour is decoded first and its alpha byte then replaced.
void DecodeBlock(PLAT_FORMAT format, const uint8_t* block, uint32_t out[16]) {
  if (format == PLAT_FMT_DXT1) {
    DecodeColorBlock(block, true, out);
    return;
  }
  DecodeColorBlock(block + 8, false, out);
  if (format == PLAT_FMT_DXT3) {
    for (int i = 0; i < 16; ++i) {
      // Two texels share a byte, the even one in the low half. Multiplying by 17 repeats the four
      // bits: 8 becomes 136 (0x88) and 15 becomes 255.
      uint32_t a = (block[i / 2] >> (4 * (i & 1))) & 0xF;
      out[i] = (out[i] & 0x00FFFFFFu) | ((a * 17) << 24);
    }
    return;
  }
  // DXT5: two alpha end points and sixteen 3-bit indices.
  const uint32_t a0 = block[0], a1 = block[1];
  uint32_t alphas[8] = {a0, a1};
  // The order of the end points picks the table. With 200 and 60 there are six steps between them,
  // the first (6 * 200 + 60 + 3) / 7 = 180; with 60 and 200 there are four, the first (4 * 60 +
  // 200 + 2) / 5 = 88, and the last two entries are fixed at 0 and 255.
  if (a0 > a1) {
    for (int k = 1; k <= 6; ++k)
      alphas[1 + k] = ((7 - k) * a0 + k * a1 + 3) / 7;
  } else {
    for (int k = 1; k <= 4; ++k)
      alphas[1 + k] = ((5 - k) * a0 + k * a1 + 2) / 5;
    alphas[6] = 0;
    alphas[7] = 255;
  }
  // The 48 index bits are joined first because an index can straddle bytes: texel 2 uses bits 6 to
  // 8, from both block[2] and block[3].
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i)
    bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i)
    out[i] = (out[i] & 0x00FFFFFFu) | (alphas[(bits >> (3 * i)) & 7] << 24);
}

}  // namespace

// Masks are listed alpha, red, green, blue. False leaves *masks untouched, and FromARGB and
// Plat_ImageLevelToARGB take it as the sign of 32-bit storage. A zero alpha mask makes the
// unpacked pixel opaque and leaves the spare bits 0 when packing.
bool Plat_FormatMasks(PLAT_FORMAT format, SPlatPixelMasks* masks) {
  switch (format) {
    case PLAT_FMT_R5G6B5: *masks = {0, 0xF800, 0x07E0, 0x001F}; return true;
    case PLAT_FMT_X1R5G5B5: *masks = {0, 0x7C00, 0x03E0, 0x001F}; return true;
    case PLAT_FMT_A1R5G5B5: *masks = {0x8000, 0x7C00, 0x03E0, 0x001F}; return true;
    case PLAT_FMT_A4R4G4B4: *masks = {0xF000, 0x0F00, 0x00F0, 0x000F}; return true;
    case PLAT_FMT_X4R4G4B4: *masks = {0, 0x0F00, 0x00F0, 0x000F}; return true;
    default: return false;
  }
}

uint32_t Plat_UnpackPixel(uint32_t value, const SPlatPixelMasks& m) {
  return (UnpackChannel(value, m.a, 255) << 24) | (UnpackChannel(value, m.r, 0) << 16) |
         (UnpackChannel(value, m.g, 0) << 8) | UnpackChannel(value, m.b, 0);
}

uint32_t Plat_PackPixel(uint32_t argb, const SPlatPixelMasks& m) {
  return PackChannel(argb >> 24, m.a) | PackChannel((argb >> 16) & 0xFF, m.r) | PackChannel((argb >> 8) & 0xFF, m.g) |
         PackChannel(argb & 0xFF, m.b);
}

void Plat_DecompressDXT(PLAT_FORMAT format, unsigned width, unsigned height, const uint8_t* blocks,
                        uint32_t* pixels) {
  const size_t blockBytes = format == PLAT_FMT_DXT1 ? 8 : 16;
  const unsigned bw = (width + 3) / 4, bh = (height + 3) / 4;
  uint32_t texels[16];
  for (unsigned by = 0; by < bh; ++by) {
    for (unsigned bx = 0; bx < bw; ++bx) {
      DecodeBlock(format, blocks + (static_cast<size_t>(by) * bw + bx) * blockBytes, texels);
      // Blocks at the right and bottom edges may reach past the image, so only texels inside it
      // are written. At width 5 there are two blocks per row and the second supplies column 4
      // alone.
      for (unsigned y = 0; y < 4 && by * 4 + y < height; ++y)
        for (unsigned x = 0; x < 4 && bx * 4 + x < width; ++x)
          pixels[static_cast<size_t>(by * 4 + y) * width + bx * 4 + x] = texels[y * 4 + x];
    }
  }
}

void Plat_CompressDXT(PLAT_FORMAT format, unsigned width, unsigned height, const uint32_t* pixels,
                      std::vector<uint8_t>* blocks) {
  const size_t blockBytes = format == PLAT_FMT_DXT1 ? 8 : 16;
  const unsigned bw = (width + 3) / 4, bh = (height + 3) / 4;
  // The zero fill matters for DXT3, whose alpha is ORed in four bits at a time below.
  blocks->assign(static_cast<size_t>(bw) * bh * blockBytes, 0);
  for (unsigned by = 0; by < bh; ++by) {
    for (unsigned bx = 0; bx < bw; ++bx) {
      // The block's texels as RGBA bytes, edges repeated past the image.
      unsigned char rgba[64];
      uint32_t argb[16];
      for (unsigned y = 0; y < 4; ++y) {
        for (unsigned x = 0; x < 4; ++x) {
          // A level 2 wide fills the block's columns from 0, 1, 1, 1, so the padding brings no
          // foreign colour into the block's fit.
          unsigned sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
          uint32_t v = pixels[static_cast<size_t>(sy) * width + sx];
          argb[y * 4 + x] = v;
          unsigned char* p = rgba + 4 * (y * 4 + x);
          p[0] = static_cast<unsigned char>(v >> 16);
          p[1] = static_cast<unsigned char>(v >> 8);
          p[2] = static_cast<unsigned char>(v);
          p[3] = static_cast<unsigned char>(v >> 24);
        }
      }
      uint8_t* out = blocks->data() + (static_cast<size_t>(by) * bw + bx) * blockBytes;
      if (format == PLAT_FMT_DXT3) {
        for (int i = 0; i < 16; ++i) {
          // Rounded to the nearest of 16 steps: 128 becomes 8, which DecodeBlock reads back as
          // 136.
          uint32_t a4 = ((argb[i] >> 24) * 15 + 127) / 255;
          out[i / 2] = static_cast<uint8_t>(out[i / 2] | (a4 << (4 * (i & 1))));
        }
        // With the alpha argument 0 stb_dxt writes just the 8 colour bytes, so they go behind the
        // alpha stored above. With 1, as for DXT5 below, it writes its own alpha block first and
        // the colour after it.
        stb_compress_dxt_block(out + 8, rgba, 0, STB_DXT_NORMAL);
      } else {
        stb_compress_dxt_block(out, rgba, format == PLAT_FMT_DXT5 ? 1 : 0, STB_DXT_NORMAL);
      }
    }
  }
}

bool Plat_DecodeDds(const uint8_t* bytes, size_t size, SPlatImage* image, std::string* error) {
  // This also keeps `size - offset` in the level loop from wrapping below zero, since the offset
  // starts at these 128 bytes.
  if (size < 4 + kHeaderSize) {
    *error = "DDS file shorter than its header";
    return false;
  }
  const uint8_t* h = bytes + 4;
  if (Dword(h) != kHeaderSize || Dword(h + 72) != kPixelFormatSize) {
    *error = "DDS header of a wrong size";
    return false;
  }
  const uint32_t flags = Dword(h + 4);
  const uint32_t height = Dword(h + 8);
  const uint32_t width = Dword(h + 12);
  const uint32_t mipCount = Dword(h + 24);
  const uint32_t pfFlags = Dword(h + 76);
  const uint32_t fourCC = Dword(h + 80);
  const uint32_t bitCount = Dword(h + 84);
  // The file stores red, green, blue, alpha; the struct takes alpha first, hence the offset 100 in
  // front.
  const SPlatPixelMasks masks = {Dword(h + 100), Dword(h + 88), Dword(h + 92), Dword(h + 96)};
  const uint32_t caps2 = Dword(h + 108);
  // Checked before anything is allocated: the largest level widened to 32 bits is then 16384 *
  // 16384 * 4 bytes, 1 GiB.
  if (width == 0 || height == 0 || width > kImageDdsMaxSide || height > kImageDdsMaxSide) {
    *error = "DDS size out of range";
    return false;
  }
  if (caps2 & (kCaps2Cubemap | kCaps2Volume)) {
    *error = "DDS cube and volume textures are not supported";
    return false;
  }

  // Source layout, and the format kept for the device.
  PLAT_FORMAT format = PLAT_FMT_UNKNOWN;
  unsigned sourcePixelBytes = 0;  // 0: blocks copied as they are
  bool widen = false;             // packed pixels converted to 32 bits
  SPlatPixelMasks sourceMasks = masks;
  if (pfFlags & kPfFourCC) {
    if (fourCC == PLAT_FMT_DXT1 || fourCC == PLAT_FMT_DXT3 || fourCC == PLAT_FMT_DXT5) {
      format = static_cast<PLAT_FORMAT>(fourCC);
    } else {
      char name[5] = {static_cast<char>(fourCC), static_cast<char>(fourCC >> 8), static_cast<char>(fourCC >> 16),
                      static_cast<char>(fourCC >> 24), 0};
      *error = std::string("DDS compression ") + name + " is not supported";
      return false;
    }
  } else if ((pfFlags & kPfRgb) && (bitCount == 16 || bitCount == 24 || bitCount == 32)) {
    // Without the alpha flag the file's alpha mask does not count. It must be cleared before
    // NativeFormat compares masks, so that such a file gets a format without alpha.
    if (!(pfFlags & kPfAlphaPixels))
      sourceMasks.a = 0;
    sourcePixelBytes = bitCount / 8;
    // 24-bit pixels have no device format and come back unknown, so they are widened.
    format = NativeFormat(bitCount, sourceMasks);
    if (format == PLAT_FMT_UNKNOWN) {  // another channel layout: widened to 32 bits
      format = sourceMasks.a ? PLAT_FMT_A8R8G8B8 : PLAT_FMT_X8R8G8B8;
      widen = true;
    }
  } else {
    *error = "DDS pixel format is not supported";
    return false;
  }

  // The count in the file is capped at the full chain, so a damaged one cannot add 1 x 1 levels
  // without end: 256 x 64 allows at most 9.
  unsigned levels = (flags & kFlagMipMapCount) && mipCount > 0 ? mipCount : 1;
  levels = std::min(levels, Plat_FullMipCount(width, height));
  image->format = format;
  image->levels.clear();
  size_t offset = 4 + kHeaderSize;
  unsigned w = width, hgt = height;
  for (unsigned i = 0; i < levels; ++i) {
    const size_t sourceBytes = sourcePixelBytes ? static_cast<size_t>(w) * hgt * sourcePixelBytes
                                                : Plat_ImageLevelBytes(format, w, hgt);
    // Compared with what is left rather than by adding to the offset, which stays within `size`
    // because each level is checked before it is added.
    if (sourceBytes > size - offset) {
      if (i == 0) {
        *error = "DDS file cut off in its first level";
        image->levels.clear();
        return false;
      }
      break;  // a short chain; the rest is made like any missing level
    }
    SPlatImageLevel level;
    level.width = w;
    level.height = hgt;
    const uint8_t* src = bytes + offset;
    if (!widen) {
      level.data.assign(src, src + sourceBytes);
    } else {
      level.data.resize(static_cast<size_t>(w) * hgt * 4);
      for (size_t p = 0; p < static_cast<size_t>(w) * hgt; ++p) {
        // Bytes are joined lowest first: 10 20 30 (hex) in a 24-bit file make 0x302010, and with
        // red in the top byte and no alpha mask the pixel becomes 0xFF302010.
        uint32_t v = 0;
        for (unsigned k = 0; k < sourcePixelBytes; ++k)
          v |= static_cast<uint32_t>(src[p * sourcePixelBytes + k]) << (8 * k);
        const uint32_t argb = Plat_UnpackPixel(v, sourceMasks);
        std::memcpy(level.data.data() + 4 * p, &argb, 4);
      }
    }
    image->levels.push_back(std::move(level));
    offset += sourceBytes;
    // Each side halves on its own and stops at 1, so 8 x 2 goes on as 4 x 1, 2 x 1 and 1 x 1.
    w = std::max(1u, w / 2);
    hgt = std::max(1u, hgt / 2);
  }
  return true;
}
