// The digit atlas generator: the 3 x 4 cell layout and each digit's segments.
#include <gtest/gtest.h>

#include "tools/formats/DigitAtlas.h"

namespace {

constexpr uint32_t kInk = 0xFFFFFFFFu, kPaper = 0x00000000u;

// Whether the segment's middle point in the cell of digit d is inked.
bool Inked(const SArgbImage& atlas, int d, unsigned x, unsigned y) {
  const unsigned cx = static_cast<unsigned>(d % 3) * 32, cy = static_cast<unsigned>(d / 3) * 48;
  return atlas.At(cx + x, cy + y) == kInk;
}

TEST(DigitAtlasTest, DigitsInTheirCellsWithTheirSegments) {
  const SArgbImage atlas = MakeDigitAtlas(32, 48, kInk, kPaper);
  ASSERT_EQ(atlas.width, 96u);
  ASSERT_EQ(atlas.height, 192u);
  // Middle points of the seven segments of a 32 x 48 cell: top, upper right,
  // lower right, bottom, lower left, upper left, middle.
  const unsigned points[7][2] = {{16, 7}, {26, 15}, {26, 33}, {16, 40}, {5, 33}, {5, 15}, {16, 24}};
  for (int d = 0; d <= 9; ++d)
    for (int s = 0; s < 7 && d != 1; ++s)
      EXPECT_EQ(Inked(atlas, d, points[s][0], points[s][1]), (DigitSegments(d) >> s & 1) != 0)
          << "digit " << d << " segment " << s;
  // 1 lights its right side, drawn as one stroke down the middle of its cell and
  // nothing beside it; 8 everything; the last two cells stay paper.
  EXPECT_EQ(DigitSegments(1), 0x06);
  for (unsigned y : {7u, 15u, 24u, 33u, 40u}) {
    EXPECT_TRUE(Inked(atlas, 1, 16, y)) << y;
    EXPECT_FALSE(Inked(atlas, 1, 5, y)) << y;
    EXPECT_FALSE(Inked(atlas, 1, 26, y)) << y;
  }
  EXPECT_EQ(DigitSegments(8), 0x7F);
  for (int cell : {10, 11})
    for (unsigned y = 0; y < 48; ++y)
      for (unsigned x = 0; x < 32; ++x)
        ASSERT_FALSE(Inked(atlas, cell, x, y)) << cell;
}

}  // namespace
