// ".fnt" bitmap-font writer.
#include "tools/formats/FntFile.h"

#include <stdexcept>

#include "tools/formats/ByteWriter.h"

namespace {

// Writes a font in a single pass in which the version decides the width of the glyph records and
// whether a line height is present. Check guards the values that the casts and nibbles below would
// otherwise cut, and it throws, so a caller never receives a partly written font.
void Check(bool ok, const char* what) {
  if (!ok)
    throw std::invalid_argument(std::string("WriteFnt: ") + what);
}

}  // namespace

std::string WriteFnt(const SFntFile& font) {
  const bool wide = font.version > 256;
  size_t pixels = static_cast<size_t>(font.atlasWidth) * font.atlasHeight;
  Check(font.alpha.size() == pixels, "alpha array does not match the atlas size");

  CByteWriter w;
  w.U32(font.header).U16(font.version);
  if (font.version > 257)
    w.U16(font.lineHeight);
  for (const SFntGlyph& g : font.glyphs) {
    w.U16(g.x).U16(g.y);
    // A wide record takes 14 bytes and a compact one 9.
    if (wide) {
      w.U16(g.width).U16(g.height).I16(g.offsetX).I16(g.offsetY).U16(g.advance);
    } else {
      // This has to come before the casts, which would silently turn a width of 300 into 44.
      Check(g.width <= 255 && g.height <= 255 && g.advance <= 255, "size too large for a compact record");
      Check(g.offsetX >= -128 && g.offsetX <= 127 && g.offsetY >= -128 && g.offsetY <= 127,
            "offset too large for a compact record");
      w.U8(static_cast<uint8_t>(g.width)).U8(static_cast<uint8_t>(g.height));
      w.I8(static_cast<int8_t>(g.offsetX)).I8(static_cast<int8_t>(g.offsetY));
      w.U8(static_cast<uint8_t>(g.advance));
    }
  }
  w.U16(font.atlasWidth).U16(font.atlasHeight);
  // Two pixels a byte, the first in the low nibble. An odd last pixel has no byte.
  for (size_t i = 0; i + 1 < pixels; i += 2) {
    // A larger value in the first pixel would spill into its neighbour's nibble. Alphas 3 and 12
    // make the byte 0xC3.
    Check(font.alpha[i] <= 15 && font.alpha[i + 1] <= 15, "alpha above 15");
    w.U8(static_cast<uint8_t>(font.alpha[i] | (font.alpha[i + 1] << 4)));
  }
  return w.Data();
}
