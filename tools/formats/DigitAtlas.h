// The digit atlas the score indicators and number displays cut their digits from:
// 3 columns x 4 rows of equal cells, digit d in column d mod 3, row d div 3 (rows
// 0 1 2, 3 4 5, 6 7 8, 9); the last two cells stay empty. Each digit is drawn as
// seven segments in the ink colour on the paper colour, except the one: its two
// segments stand as one stroke in the middle of its cell, where a font's narrow one
// sits, since the displays close a pair up around a one and a one at the cell's
// right edge would run into the digit beside it.
#pragma once
#include <cstdint>

#include "tools/formats/ImageFiles.h"

constexpr int DIGIT_ATLAS_COLUMNS = 3;
constexpr int DIGIT_ATLAS_ROWS = 4;

// Segment bits of a digit: 1 top, 2 upper right, 4 lower right, 8 bottom, 16 lower
// left, 32 upper left, 64 middle.
int DigitSegments(int digit);

// An atlas of cells of the given size (at least 8 x 8 texels each).
SArgbImage MakeDigitAtlas(unsigned cellWidth, unsigned cellHeight, uint32_t ink, uint32_t paper);
