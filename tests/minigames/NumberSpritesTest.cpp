// Digit sprite numbers: how a value splits into cells (by division, so the largest
// ints split too), the widths with fill cells, and the cells' screen rectangles.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "Common/Render/Primitives/ScreenRect.h"
#include "minigames/common/CNumberSprites.h"

namespace {

std::vector<int> Split(int value) {
  int digits[CNumberSprites::MAX_DIGITS];
  const int count = CNumberSprites::SplitDigits(value, digits);
  return std::vector<int>(digits, digits + count);
}

TEST(NumberSprites, ValuesSplitIntoTheirDigitsMostSignificantFirst) {
  const struct {
    int value;
    std::vector<int> digits;
  } cases[] = {
      {0, {0}},
      {9, {9}},
      {10, {1, 0}},
      {905, {9, 0, 5}},
      {1000000000, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {INT_MAX, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7}},
      // A negative value is one cell holding its negative remainder (drawn as nothing).
      {-5, {-5}},
      {-15, {-5}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Split(c.value), c.digits) << c.value;
}

TEST(NumberSprites, WidthCountsFillCellsAndPlacementAdvancesSevenEighthsOfADigit) {
  CNumberSprites sprites;
  sprites.SetSize(30);  // W = 20, advance 17.5
  const int digits[2] = {4, 2};
  EXPECT_FLOAT_EQ(sprites.GetWidth(digits, 2), 35.0f);
  EXPECT_EQ(sprites.GetWidth(nullptr, 2), 0.0f);
  sprites.SetMinDigits(4, false);
  EXPECT_FLOAT_EQ(sprites.GetWidth(digits, 2), 70.0f);
  EXPECT_FLOAT_EQ(sprites.GetWidth(digits, 5), 87.5f);

  // Scale 1/300: layout units become half screen heights over 300.
  CScreenRect rect;
  for (int anchor : {0, 1, 2}) {
    const float next = sprites.PlaceDigit(-60, 15, 30, &rect, 0, 7, anchor);
    EXPECT_FLOAT_EQ(next, -42.5f);
    EXPECT_FLOAT_EQ(rect.m_fAnchorX, anchor * 0.5f);
    EXPECT_EQ(rect.m_fAnchorY, 0.0f);
    EXPECT_FLOAT_EQ(rect.m_fOffsetX, (-60 + 2.5f) / 300);
    EXPECT_FLOAT_EQ(rect.m_fOffsetY, 15.0f / 300);
    EXPECT_FLOAT_EQ(rect.m_fWidth, 20.0f / 300);
    EXPECT_FLOAT_EQ(rect.m_fHeight, 30.0f / 300);
  }
}

}  // namespace
