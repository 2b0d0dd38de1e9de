// The text console's own bitmap font: one-bit glyphs of the bytes 32..127 in
// fixed cells, drawn by the console over the frame. Built into the engine so the
// console can show a fatal error even before any data file is readable.
#pragma once

struct SConsoleGlyphs {
  int iCellWidth;   // pixels, at most 8
  int iCellHeight;  // pixels
  int iFirst;       // first byte
  int iCount;
  // iCount x iCellHeight rows, one byte each, the leftmost pixel in bit 7.
  const unsigned char* pRows;
};

extern const SConsoleGlyphs g_ConsoleGlyphs;
