// Bitmap fonts rendered from TrueType files with FreeType: the 224 glyphs of the
// bytes 32 to 255 of a Windows code page, packed into a 4-bit alpha atlas as a
// ".fnt" file, and fixed-cell one-bit glyphs for the text console's own font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/FntFile.h"

enum class ECodePage { Windows1252, Windows1251 };

// The Unicode character of a byte 32..255 in the code page; 0 where the page has none.
uint32_t CodePageToUnicode(ECodePage page, uint8_t byte);

struct STrueTypeFontRequest {
  std::string fontPath;  // a .ttf file
  int pixelSize = 32;    // em size in texels
  ECodePage codePage = ECodePage::Windows1252;
  uint16_t version = 258;
  int atlasWidth = 512;  // texels; the height grows to what the glyphs need
  int padding = 2;       // empty texels around each glyph, against filtering bleed
};

// Renders the font. Metrics are in atlas units (a quarter of a texel): at the
// default font scale of 0.25 one texel is one 2D unit. Bytes the code page or the
// font lacks get an empty glyph (the space's advance). Returns false with a reason
// when FreeType cannot open or size the font.
bool RenderTrueTypeFont(const STrueTypeFontRequest& request, SFntFile* font, std::string* error);

// One-bit glyphs in fixed cells, for the bytes first..first + count - 1 (ASCII).
struct SMonoGlyphs {
  int cellWidth = 0;   // at most 8: one byte a row, the leftmost pixel in bit 7
  int cellHeight = 0;
  int first = 0;
  int count = 0;
  std::vector<uint8_t> rows;  // count x cellHeight bytes
};

// Renders a monospaced font at a pixel size into cells of the font's advance and
// line height. Returns false with a reason on failure or when a cell is wider than 8.
bool RenderMonoGlyphs(const std::string& fontPath, int pixelSize, int first, int count, SMonoGlyphs* glyphs,
                      std::string* error);
