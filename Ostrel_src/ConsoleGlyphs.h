// The text console's own bitmap font: one-bit glyphs of the bytes 32..127 in
// fixed cells, drawn by the console over the frame. Built into the engine so the
// console can show a fatal error even before any data file is readable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SConsoleGlyphs {
  int iCellWidth;   // pixels, at most 8
  int iCellHeight;  // pixels
  int iFirst;       // first byte
  int iCount;
  // iCount x iCellHeight rows, one byte each, the leftmost pixel in bit 7.
  const unsigned char* pRows;
};

extern const SConsoleGlyphs g_ConsoleGlyphs;

// The glyphs as one texture: 16 cells across, white, alpha 255 where a glyph pixel
// is set and 0 elsewhere.
constexpr int CONSOLE_ATLAS_COLUMNS = 16;
void BuildConsoleAtlas(std::vector<uint32_t>* pixels, int* width, int* height);

// One glyph of a console text, in pixels from the top left of the back buffer,
// with its texture coordinates in the atlas.
struct SConsoleQuad {
  float fLeft, fTop, fRight, fBottom;
  float fU0, fV0, fU1, fV1;
};
// Places every visible byte of the text (blanks and bytes outside the font add
// nothing) in a grid of cells from the top left; a line feed starts the next row.
void LayoutConsoleText(const char* text, std::vector<SConsoleQuad>* quads);
