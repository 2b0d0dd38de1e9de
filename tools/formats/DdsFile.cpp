// DDS header, level data and the DXT block encoders.
#include "tools/formats/DdsFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tools/formats/ByteWriter.h"

namespace {

// Builds a DDS texture as one byte string. WriteDds picks a layout from the kind, writes the
// header from that layout and from level 0, then appends the levels in the order given.
// Uncompressed pixels are packed one at a time; for the DXT kinds GatherBlock copies sixteen
// texels and one of the block encoders turns them into 8 or 16 bytes. The three encoders share
// EncodeColor for the colour half, and DXT3 and DXT5 put eight bytes of alpha in front of it.
uint32_t Ch(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

// 565 colour widened back to 0x00RRGGBB, as decoders see it.
uint32_t Expand565(uint16_t c) {
  // The top bits of each channel are repeated in its low bits, so that 31 widens to 255 and not to
  // 248, and 16 widens to 132.
  uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

// Weighted mean of each colour channel, rounded down: 255 and 0 give 170 at weights 2 and 1, and
// 85 at 1 and 2. The alpha byte of the result stays 0.
uint32_t Blend(uint32_t a, uint32_t b, int wa, int wb) {
  uint32_t out = 0;
  for (int s = 0; s < 24; s += 8)
    out |= ((Ch(a, s) * wa + Ch(b, s) * wb) / (wa + wb)) << s;
  return out;
}

// Squared distance over the three colour channels; alpha does not count. The largest result, 3 *
// 255 * 255 = 195075, fits an int easily.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) {
    int x = static_cast<int>(Ch(a, s)) - static_cast<int>(Ch(b, s));
    d += x * x;
  }
  return d;
}

// Colour half of a block. With `allowTransparent`, texels of alpha below 128 make
// it a three-colour block whose index 3 is transparent.
void EncodeColor(const uint32_t texels[16], bool allowTransparent, uint8_t out[8]) {
  // The bounds start crossed over, so the first opaque texel sets both. Minimum and maximum are
  // taken per channel, so the end points may be colours no texel has: a red and a blue texel give
  // lo 0x000000 and hi 0xFF00FF.
  uint32_t lo = 0xFFFFFF, hi = 0;
  bool transparent = false;
  for (int i = 0; i < 16; ++i) {
    if (allowTransparent && Ch(texels[i], 24) < 128) {
      transparent = true;
      continue;
    }
    for (int s = 0; s < 24; s += 8) {
      uint32_t c = Ch(texels[i], s);
      lo = (lo & ~(0xFFu << s)) | (std::min(Ch(lo, s), c) << s);
      hi = (hi & ~(0xFFu << s)) | (std::max(Ch(hi, s), c) << s);
    }
  }
  // Once one texel has counted, each channel of lo is at most that of hi, so lo > hi can only mean
  // that the starting values are still there.
  if (lo > hi)  // every texel transparent
    lo = hi = 0;
  // Packing keeps the order of each channel, so cLo <= cHi holds as numbers too. The choice of
  // block mode below depends on this.
  uint16_t cHi = PackRgb565(hi), cLo = PackRgb565(lo);
  uint16_t c0, c1;
  uint32_t palette[4];
  int entries;
  // A DXT1 decoder tells the modes apart only by comparing c0 with c1, so the smaller end point
  // must come first here. The fourth palette entry stays unset, and entries = 3 keeps the search
  // away from it.
  if (transparent) {  // three colours: c0 <= c1, index 3 transparent
    c0 = cLo;
    c1 = cHi;
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    palette[2] = Blend(palette[0], palette[1], 1, 1);
    entries = 3;
  } else {
    c0 = cHi;
    c1 = cLo;
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    palette[2] = Blend(palette[0], palette[1], 2, 1);
    palette[3] = Blend(palette[0], palette[1], 1, 2);
    // In DXT1 equal end points also select the three-colour mode, where index 3 would show as
    // transparent. With one entry the search never runs and each texel gets index 0.
    entries = c0 == c1 ? 1 : 4;  // equal end points: everything is entry 0
  }
  uint32_t indices = 0;
  for (int i = 0; i < 16; ++i) {
    int best = 0;
    if (transparent && Ch(texels[i], 24) < 128) {
      best = 3;
    } else {
      // Only a strictly smaller distance replaces the best entry, so on a tie the lowest index
      // wins.
      for (int k = 1; k < entries; ++k)
        if (Distance(texels[i], palette[k]) < Distance(texels[i], palette[best]))
          best = k;
    }
    // Two bits per texel, texel 0 in the lowest: entry 2 for texel 5 adds 2 << 10.
    indices |= static_cast<uint32_t>(best) << (2 * i);
  }
  // End points and indices are stored low byte first, whatever the byte order of the host.
  out[0] = static_cast<uint8_t>(c0);
  out[1] = static_cast<uint8_t>(c0 >> 8);
  out[2] = static_cast<uint8_t>(c1);
  out[3] = static_cast<uint8_t>(c1 >> 8);
  for (int k = 0; k < 4; ++k)
    out[4 + k] = static_cast<uint8_t>(indices >> (8 * k));
}

// The 4 x 4 block at (bx, by), edges repeated past the image.
void GatherBlock(const SArgbImage& image, unsigned bx, unsigned by, uint32_t texels[16]) {
  // In an image 5 texels wide the second block covers columns 4 to 7, and all of them clamp to
  // column 4. A level of 1 x 1 fills the whole block with its one texel.
  for (unsigned y = 0; y < 4; ++y)
    for (unsigned x = 0; x < 4; ++x)
      texels[y * 4 + x] = image.At(std::min(bx * 4 + x, image.width - 1), std::min(by * 4 + y, image.height - 1));
}

}  // namespace

void EncodeDxt1Block(const uint32_t texels[16], uint8_t out[8]) { EncodeColor(texels, true, out); }

void EncodeDxt3Block(const uint32_t texels[16], uint8_t out[16]) {
  // The alpha nibbles are merged in with OR, so the bytes have to start at zero.
  std::memset(out, 0, 8);
  for (int i = 0; i < 16; ++i)
    out[i / 2] = static_cast<uint8_t>(out[i / 2] | (CutChannel(Ch(texels[i], 24), 4) << (4 * (i & 1))));
  // Alpha has its own half here, so the colour half must stay in the four-colour order, and the
  // colours of transparent texels count as well.
  EncodeColor(texels, false, out + 8);
}

void EncodeDxt5Block(const uint32_t texels[16], uint8_t out[16]) {
  // a0 ends as the largest alpha of the block and a1 as the smallest, the order that selects eight
  // values in the decoder.
  uint32_t a0 = 0, a1 = 255;
  for (int i = 0; i < 16; ++i) {
    a0 = std::max(a0, Ch(texels[i], 24));
    a1 = std::min(a1, Ch(texels[i], 24));
  }
  // Eight interpolated values (a0 > a1), or all texels on a0 when they agree.
  uint32_t values[8] = {a0, a1};
  // Fills entries 2 to 7 in steps of a seventh from a0 towards a1. For 255 and 0 they are 218,
  // 182, 145, 109, 72 and 36.
  for (int k = 1; k <= 6; ++k)
    values[1 + k] = ((7 - k) * a0 + k * a1) / 7;
  uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    int best = 0;
    // With a0 == a1 a decoder reads the last two entries as 0 and 255, so the search is skipped
    // and index 0 gives the exact alpha.
    if (a0 != a1)
      for (int k = 1; k < 8; ++k)
        if (std::abs(static_cast<int>(values[k]) - static_cast<int>(Ch(texels[i], 24))) <
            std::abs(static_cast<int>(values[best]) - static_cast<int>(Ch(texels[i], 24))))
          best = k;
    // Three bits per texel make 48 bits in all, the six bytes written after a0 and a1.
    bits |= static_cast<uint64_t>(best) << (3 * i);
  }
  out[0] = static_cast<uint8_t>(a0);
  out[1] = static_cast<uint8_t>(a1);
  for (int k = 0; k < 6; ++k)
    out[2 + k] = static_cast<uint8_t>(bits >> (8 * k));
  EncodeColor(texels, false, out + 8);
}

std::string WriteDds(EDdsKind kind, const std::vector<SArgbImage>& levels) {
  struct SLayout {
    uint32_t fourCC, bits, r, g, b, a;
  };
  auto fourCC = [](const char* s) {
    return static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8) | (static_cast<uint32_t>(s[2]) << 16) |
           (static_cast<uint32_t>(s[3]) << 24);
  };
  // A nonzero fourCC marks a block format and leaves bit count and masks at zero; the other kinds
  // describe their pixels by these alone.
  SLayout layout{};
  switch (kind) {
    case DDS_DXT1: layout = {fourCC("DXT1"), 0, 0, 0, 0, 0}; break;
    case DDS_DXT3: layout = {fourCC("DXT3"), 0, 0, 0, 0, 0}; break;
    case DDS_DXT5: layout = {fourCC("DXT5"), 0, 0, 0, 0, 0}; break;
    case DDS_A8R8G8B8: layout = {0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u}; break;
    case DDS_X8R8G8B8: layout = {0, 32, 0xFF0000, 0xFF00, 0xFF, 0}; break;
    case DDS_A8B8G8R8: layout = {0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u}; break;
    case DDS_R5G6B5: layout = {0, 16, 0xF800, 0x07E0, 0x001F, 0}; break;
    case DDS_X1R5G5B5: layout = {0, 16, 0x7C00, 0x03E0, 0x001F, 0}; break;
    case DDS_A1R5G5B5: layout = {0, 16, 0x7C00, 0x03E0, 0x001F, 0x8000}; break;
    case DDS_A4R4G4B4: layout = {0, 16, 0x0F00, 0x00F0, 0x000F, 0xF000}; break;
  }
  const bool compressed = layout.fourCC != 0;
  // An empty list of levels ends here with std::out_of_range, before anything is written.
  const SArgbImage& top = levels.at(0);
  const uint32_t blockBytes = kind == DDS_DXT1 ? 8 : 16;
  // For block formats this is the size of the whole of level 0, otherwise of one of its rows. A 5
  // x 5 image takes 2 * 2 * 8 = 32 bytes as DXT1 and 10 bytes a row at 16 bits.
  const uint32_t pitch = compressed ? ((top.width + 3) / 4) * ((top.height + 3) / 4) * blockBytes
                                    : top.width * layout.bits / 8;
  const bool mips = levels.size() > 1;

  CByteWriter w;
  w.Bytes("DDS ", 4).U32(124);
  w.U32(0x1 | 0x2 | 0x4 | 0x1000 | (mips ? 0x20000 : 0) | (compressed ? 0x80000 : 0x8));
  w.U32(top.height).U32(top.width).U32(pitch).U32(0).U32(static_cast<uint32_t>(levels.size()));
  // Seven words before these, eleven zeros here, eight for the pixel format and five after it make
  // 31 words, the 124 bytes announced after the magic.
  for (int i = 0; i < 11; ++i)
    w.U32(0);
  // The alpha flag follows the alpha mask, so the X kinds are declared without alpha.
  w.U32(32).U32(compressed ? 0x4 : (0x40 | (layout.a ? 0x1 : 0))).U32(layout.fourCC).U32(layout.bits);
  w.U32(layout.r).U32(layout.g).U32(layout.b).U32(layout.a);
  w.U32(0x1000 | (mips ? 0x400000 | 0x8 : 0)).U32(0).U32(0).U32(0).U32(0);

  for (const SArgbImage& level : levels) {
    if (compressed) {
      uint32_t texels[16];
      uint8_t block[16];
      for (unsigned by = 0; by < (level.height + 3) / 4; ++by)
        for (unsigned bx = 0; bx < (level.width + 3) / 4; ++bx) {
          GatherBlock(level, bx, by, texels);
          if (kind == DDS_DXT1)
            EncodeDxt1Block(texels, block);
          else if (kind == DDS_DXT3)
            EncodeDxt3Block(texels, block);
          else
            EncodeDxt5Block(texels, block);
          w.Bytes(block, blockBytes);
        }
      continue;
    }
    // Rows follow each other without padding, as the pitch in the header says.
    for (uint32_t p : level.pixels) {
      switch (kind) {
        case DDS_A8R8G8B8:
        case DDS_X8R8G8B8: w.U32(p); break;
        // Swaps red and blue and keeps alpha and green: 0x80112233 becomes 0x80332211.
        case DDS_A8B8G8R8: w.U32((p & 0xFF00FF00u) | (Ch(p, 16)) | (Ch(p, 0) << 16)); break;
        case DDS_R5G6B5: w.U16(PackRgb565(p)); break;
        case DDS_X1R5G5B5: w.U16(PackRgb555(p, false)); break;
        case DDS_A1R5G5B5: w.U16(PackRgb555(p, true)); break;
        case DDS_A4R4G4B4: w.U16(PackArgb4444(p)); break;
        default: break;
      }
    }
  }
  return w.Data();
}
