// The console font's atlas and the placement of console text in its cells.
#include "Ostrel_src/ConsoleGlyphs.h"

// Turns the built-in one-bit glyphs into a texture and text into quads that sample it. Both
// functions derive the same grid from g_ConsoleGlyphs, so a change to the cell order or row count
// in one must be made in the other.
void BuildConsoleAtlas(std::vector<uint32_t>* pixels, int* width, int* height) {
  const SConsoleGlyphs& g = g_ConsoleGlyphs;
  // Rounds up so a partly filled last row still gets space: 96 glyphs give (96 + 15) / 16 = 6
  // rows.
  const int rows = (g.iCount + CONSOLE_ATLAS_COLUMNS - 1) / CONSOLE_ATLAS_COLUMNS;
  *width = CONSOLE_ATLAS_COLUMNS * g.iCellWidth;
  *height = rows * g.iCellHeight;
  pixels->assign(static_cast<size_t>(*width) * *height, 0x00FFFFFFu);
  for (int i = 0; i < g.iCount; ++i) {
    const int x0 = (i % CONSOLE_ATLAS_COLUMNS) * g.iCellWidth;
    const int y0 = (i / CONSOLE_ATLAS_COLUMNS) * g.iCellHeight;
    for (int y = 0; y < g.iCellHeight; ++y) {
      const unsigned bits = g.pRows[i * g.iCellHeight + y];
      for (int x = 0; x < g.iCellWidth; ++x)
        if (bits & (0x80u >> x))
          (*pixels)[(y0 + y) * *width + x0 + x] = 0xFFFFFFFFu;
    }
  }
}

void LayoutConsoleText(const char* text, std::vector<SConsoleQuad>* quads) {
  const SConsoleGlyphs& g = g_ConsoleGlyphs;
  const int rows = (g.iCount + CONSOLE_ATLAS_COLUMNS - 1) / CONSOLE_ATLAS_COLUMNS;
  const float du = 1.0f / CONSOLE_ATLAS_COLUMNS, dv = 1.0f / rows;
  quads->clear();
  int column = 0, row = 0;
  // Read as unsigned, so bytes above 127 do not turn negative.
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '\n') {
      column = 0;
      ++row;
      continue;
    }
    const int i = *p - g.iFirst;
    // With a first byte of 32, 'A' (65) is glyph 33: atlas column 1, row 2.
    if (*p != ' ' && i >= 0 && i < g.iCount) {
      const float x = static_cast<float>(column * g.iCellWidth), y = static_cast<float>(row * g.iCellHeight);
      const float u = (i % CONSOLE_ATLAS_COLUMNS) * du, v = (i / CONSOLE_ATLAS_COLUMNS) * dv;
      quads->push_back({x, y, x + g.iCellWidth, y + g.iCellHeight, u, v, u + du, v + dv});
    }
    // Skipped bytes still take up a cell.
    ++column;
  }
}
