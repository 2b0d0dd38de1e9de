// Writer of ".fnt" bitmap fonts: a header, a version, the line height (versions
// above 257), 224 glyph records for the bytes 32 to 255 (one-byte sizes and
// offsets up to version 256, two-byte ones above), then the atlas size and the
// atlas as 4-bit alpha, two pixels a byte, the low nibble first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SFntGlyph {
  // Atlas units: a quarter of a texel.
  uint16_t x = 0, y = 0;
  uint16_t width = 0, height = 0;
  int16_t offsetX = 0, offsetY = 0;
  uint16_t advance = 0;
};

struct SFntFile {
  static constexpr int GLYPH_COUNT = 224;  // bytes 32..255
  static constexpr int FIRST_CODE = 32;

  uint32_t header = 0;
  // 256: compact records; 257: wide records; 258 (and above): wide records and a line height.
  uint16_t version = 258;
  uint16_t lineHeight = 0;
  SFntGlyph glyphs[GLYPH_COUNT];
  uint16_t atlasWidth = 0, atlasHeight = 0;
  // One alpha value 0..15 per atlas pixel, row by row (width x height values).
  std::vector<uint8_t> alpha;
};

// The file's bytes. Throws std::invalid_argument when a value does not fit the
// field of the chosen version, or the alpha array does not match the atlas size.
std::string WriteFnt(const SFntFile& font);
