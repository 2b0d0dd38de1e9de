// Seven-segment digits in a 3 x 4 atlas.
#include "tools/formats/DigitAtlas.h"

#include <algorithm>

// Paints the digits 0 to 9 as filled rectangles on an atlas of equal cells. DigitSegments gives
// the mask of lit segments, for instance 0x07 for a seven (top and both right ones), and 0 for a
// number that is no digit. MakeDigitAtlas goes through the digits, finds the cell of each and
// fills one rectangle per set bit. The one is drawn apart, without use of its mask.
int DigitSegments(int digit) {
  static const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  return digit >= 0 && digit <= 9 ? kSegments[digit] : 0;
}

SArgbImage MakeDigitAtlas(unsigned cellWidth, unsigned cellHeight, uint32_t ink, uint32_t paper) {
  cellWidth = std::max(cellWidth, 8u);
  cellHeight = std::max(cellHeight, 8u);
  SArgbImage image;
  image.width = cellWidth * DIGIT_ATLAS_COLUMNS;
  image.height = cellHeight * DIGIT_ATLAS_ROWS;
  // Everything starts as paper, so the two cells after the nine need no step of their own.
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, paper);
  // Segments inside a margin of an eighth of the cell, a sixth of the cell width thick.
  const unsigned mx = cellWidth / 8, my = cellHeight / 8, t = std::max(cellWidth / 6, 1u);
  // Right and bottom are exclusive. A cell of 24 x 32 gives margins 3 and 4 and thickness 4, so
  // segments span x 3 to 20 and y 4 to 27.
  const unsigned left = mx, right = cellWidth - mx, top = my, bottom = cellHeight - my;
  const unsigned middle = cellHeight / 2;
  for (int digit = 0; digit <= 9; ++digit) {
    const unsigned x0 = static_cast<unsigned>(digit % DIGIT_ATLAS_COLUMNS) * cellWidth;
    const unsigned y0 = static_cast<unsigned>(digit / DIGIT_ATLAS_COLUMNS) * cellHeight;
    // Fills columns a to c - 1 and rows b to d - 1, counted from the cell's corner.
    auto fill = [&](unsigned a, unsigned b, unsigned c, unsigned d) {
      for (unsigned y = b; y < d; ++y)
        for (unsigned x = a; x < c; ++x)
          image.pixels[static_cast<size_t>(y0 + y) * image.width + x0 + x] = ink;
    };
    const int s = DigitSegments(digit);
    if (digit == 1) {
      const unsigned x = (cellWidth - t) / 2;
      fill(x, top, x + t, bottom);
      continue;
    }
    if (s & 1)
      fill(left, top, right, top + t);
    if (s & 2)
      fill(right - t, top, right, middle);
    if (s & 4)
      fill(right - t, middle, right, bottom);
    if (s & 8)
      fill(left, bottom - t, right, bottom);
    if (s & 16)
      fill(left, middle, left + t, bottom);
    if (s & 32)
      fill(left, top, left + t, middle);
    // Subtracting t / 2 first and then adding t keeps the full thickness when t is odd: 5 gives 2
    // rows above the middle and 3 from it on.
    if (s & 64)
      fill(left, middle - t / 2, right, middle - t / 2 + t);
  }
  return image;
}
