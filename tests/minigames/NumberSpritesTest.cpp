// Digit sprite numbers: how a value splits into cells (by division, so the largest
// ints split too), the widths with fill cells, the cells' screen rectangles, and
// numbers aligned on real pixels at a size other than the stored one.
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "Common/Render/Primitives/ScreenRect.h"
#include "combat/CombatGUITestSupport.h"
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

// Drawn at another size than the stored one, a number still ends (right) or is
// centred (centre) at its x: the alignment takes the width at the size drawn.
class NumberSpritesDraw : public CombatGUIWorld {
 protected:
  void SetUp() override {
    CombatGUIWorld::SetUp();
    LoadTextures({{"gui-num", {0xFF00FF00u, 0xFF00FF00u}}});
  }
  // First and last columns of digit green on row `y` (layout units).
  std::pair<int, int> GreenSpan(float y) { return GreenSpanOnRow(Pixels(), static_cast<int>(y * kPixelsPerUnit)); }
  static constexpr float kUnit = 1.0f / 256;
  static constexpr float kPixelsPerUnit = 600.0f / 512;
};

TEST_F(NumberSpritesDraw, AlignmentUsesTheSizeDrawnAt) {
  CNumberSprites sprites;
  sprites.SetTexture(Texture("gui-num"));
  sprites.SetScale(kUnit);
  sprites.SetDigitAnchor(CNumberSprites::ANCHOR_LEFT);
  sprites.SetSize(31);  // stored; drawn at 24: W = 16, advance 14
  const float px = kPixelsPerUnit;
  // Right: the last advance ends at 400; its cell reaches W/8 + W - advance = 4 further.
  Clear();
  sprites.DrawAt(123, 400, 100, 24, CNumberSprites::ALIGN_RIGHT);
  auto span = GreenSpan(112);
  EXPECT_NEAR(span.first, (400 - 3 * 14 + 2) * px, 2);
  EXPECT_NEAR(span.second, (400 + 4) * px, 2);
  // Centre: the three advances centred on 300.
  Clear();
  sprites.DrawAt(123, 300, 100, 24, CNumberSprites::ALIGN_CENTRE);
  span = GreenSpan(112);
  EXPECT_NEAR(span.first, (300 - 21 + 2) * px, 2);
  EXPECT_NEAR(span.second, (300 + 21 + 4) * px, 2);
}

}  // namespace
