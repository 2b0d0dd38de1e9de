// Digit counters: the atlas cells, the indicator's pulse and its one or two digits,
// the number display's right-aligned cells with their atlas nudges, and digits
// drawn on real pixels into their cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "game/CScoreIndicator.h"
#include "game/CUVGrid.h"
#include "support/EffectDrawWorld.h"

namespace {

// ---- atlas cells ----

TEST(UVGridTest, CellsOfTheDigitGridAndAZeroGrid) {
  const CUVGrid digits(3, 4);
  EXPECT_FLOAT_EQ(digits.GetCellWidth(), 1.0f / 3);
  EXPECT_FLOAT_EQ(digits.GetCellHeight(), 0.25f);
  struct SCase {
    uint32_t index;
    float u, v;
  } cases[] = {{0, 0, 0}, {2, 2.0f / 3, 0}, {4, 1.0f / 3, 0.25f}, {9, 0, 0.75f}};
  for (const SCase& c : cases) {
    EXPECT_FLOAT_EQ(digits.GetCellU(c.index), c.u) << c.index;
    EXPECT_FLOAT_EQ(digits.GetCellV(c.index), c.v) << c.index;
  }
  // 0 x 0 acts as 1 x 1: every index is a row of its own.
  const CUVGrid zero(0, 0);
  EXPECT_EQ(zero.GetCellWidth(), 1.0f);
  EXPECT_EQ(zero.GetCellHeight(), 1.0f);
  EXPECT_EQ(zero.GetCellU(3), 0.0f);
  EXPECT_EQ(zero.GetCellV(3), 3.0f);
}

// ---- indicator ----

class ScoreIndicatorTest : public CResourceWorld {
 protected:
  ScoreIndicatorTest() : CResourceWorld(false) {}
  static CScreenRect Rect() {
    CScreenRect r;
    r.m_fOffsetX = 0.1f;
    r.m_fOffsetY = 0.2f;
    r.m_fWidth = 0.4f;
    r.m_fHeight = 0.3f;
    return r;
  }
  // Runs the pulse for `seconds` in 10 ms steps.
  static void Run(CScoreIndicator& indicator, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i)
      indicator.Update(0.01f);
  }
};

TEST_F(ScoreIndicatorTest, ChangeSwellsAndSwapsAtTheMiddleOfThePulse) {
  CScoreIndicator indicator("icon", "digits", Rect());
  indicator.SetValueNow(4);
  indicator.SetValue(5);
  EXPECT_EQ(indicator.GetPulseRemaining(), CScoreIndicator::PULSE_DURATION);
  float peak = 0;
  for (int i = 0; i < 19; ++i) {
    indicator.Update(0.01f);
    peak = std::max(peak, indicator.GetScale());
  }
  EXPECT_EQ(indicator.GetShownValue(), 4);  // 0.19 s in
  // The same value again during the pulse does not restart it.
  indicator.SetValue(5);
  EXPECT_NEAR(indicator.GetPulseRemaining(), 0.21f, 1e-4f);
  Run(indicator, 0.02f);
  EXPECT_EQ(indicator.GetShownValue(), 5);  // 0.21 s in
  Run(indicator, 0.01f);
  EXPECT_NEAR(indicator.GetScale(), 2.0f, 0.01f);  // the middle: twice the size
  EXPECT_EQ(indicator.GetBrightness(), 63);
  Run(indicator, 0.25f);
  EXPECT_EQ(indicator.GetScale(), 1.0f);
  EXPECT_LT(indicator.GetBrightness(), 64);  // the brightness keeps its last value
  // The value already shown starts nothing.
  indicator.SetValue(5);
  EXPECT_EQ(indicator.GetPulseRemaining() <= 0, true);
  EXPECT_EQ(indicator.GetPendingValue(), 5);
}

TEST_F(ScoreIndicatorTest, OneDigitBelowTenTheTensDigitToTheLeft) {
  CScoreIndicator indicator("icon", "digits", Rect());
  indicator.SetValueNow(7);
  std::vector<SDigitQuad> quads = indicator.GetDigitQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].digit, 7);
  // Cell 7: column 1, row 2.
  EXPECT_FLOAT_EQ(quads[0].u, 1.0f / 3);
  EXPECT_FLOAT_EQ(quads[0].v, 0.5f);
  EXPECT_FLOAT_EQ(quads[0].rect.m_fOffsetX, 0.52f * 0.4f + 0.1f + 0.026041667f);
  EXPECT_FLOAT_EQ(quads[0].rect.m_fOffsetY, 0.26f * 0.3f + 0.2f);
  EXPECT_FLOAT_EQ(quads[0].rect.m_fWidth, CScoreIndicator::DIGIT_WIDTH);

  indicator.SetValueNow(42);
  quads = indicator.GetDigitQuads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].digit, 2);
  EXPECT_EQ(quads[1].digit, 4);
  EXPECT_FLOAT_EQ(quads[1].rect.m_fOffsetX, quads[0].rect.m_fOffsetX - CScoreIndicator::DIGIT_WIDTH + 0.020833334f);
  EXPECT_LT(quads[1].rect.m_fOffsetX + quads[1].rect.m_fWidth / 2,
            quads[0].rect.m_fOffsetX + quads[0].rect.m_fWidth / 2);
}

// ---- number display ----

CScreenRect DigitRect() {
  CScreenRect r;
  r.m_fOffsetX = 0.1f;
  r.m_fOffsetY = 0.3f;
  r.m_fWidth = 1.0f;
  r.m_fHeight = 0.4f;
  return r;
}

TEST_F(ScoreIndicatorTest, NumberFillsTheRightmostCells) {
  struct SCase {
    int value;
    std::vector<int> digits;  // right to left
  } cases[] = {{0, {0}}, {7, {7}}, {1205, {5, 0, 2, 1}}};
  for (const SCase& c : cases) {
    CNumberDisplay display("back", "digits", CScreenRect(), DigitRect(), 5);
    display.m_iValue = c.value;
    const std::vector<SDigitQuad> quads = display.GetDigitQuads();
    ASSERT_EQ(quads.size(), c.digits.size()) << c.value;
    for (size_t i = 0; i < quads.size(); ++i) {
      const int d = c.digits[i];
      EXPECT_EQ(quads[i].digit, d) << c.value;
      // Cell 4 - i of five cells of width 0.2.
      EXPECT_NEAR(quads[i].rect.m_fOffsetX, 0.1f + 0.2f * static_cast<float>(4 - i), 1e-5f) << c.value;
      EXPECT_NEAR(quads[i].rect.m_fWidth, 0.2f, 1e-6f);
      EXPECT_FLOAT_EQ(quads[i].u, static_cast<float>(d % 3) / 3 + CNumberDisplay::GetDigitDU(d));
      EXPECT_FLOAT_EQ(quads[i].v, static_cast<float>(d / 3) / 4 + CNumberDisplay::GetDigitDV(d));
      EXPECT_FLOAT_EQ(quads[i].du, 1.0f / 3);
      EXPECT_FLOAT_EQ(quads[i].dv, 0.25f);
    }
  }
  // The nudges of the table's corners.
  EXPECT_FLOAT_EQ(CNumberDisplay::GetDigitDU(1), -1.0f / 64);
  EXPECT_FLOAT_EQ(CNumberDisplay::GetDigitDV(0), -3.0f / 256);
  EXPECT_FLOAT_EQ(CNumberDisplay::GetDigitDU(8), 1.0f / 128);
  EXPECT_FLOAT_EQ(CNumberDisplay::GetDigitDV(9), 3.0f / 256);
}

// ---- on pixels ----

// Cell d of the atlas filled with colour kCellColours[d]; the last two cells black.
const uint32_t kCellColours[12] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu, 0xFF00FFFFu,
                                   0xFF800000u, 0xFF008000u, 0xFF000080u, 0xFF808000u, 0xFF000000u, 0xFF000000u};

class DigitPixels : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    SArgbImage atlas{96, 128, std::vector<uint32_t>(96 * 128)};
    for (unsigned y = 0; y < 128; ++y)
      for (unsigned x = 0; x < 96; ++x)
        atlas.pixels[y * 96 + x] = kCellColours[(y / 32) * 3 + x / 32];
    Data("Game\\Textures\\digits.tga", WriteTga(atlas, true));
    List("Game\\Config\\res.xml", {{"Texture", "digits", "Game\\Textures\\digits.tga", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("Game\\Config\\res.xml"));
  }
  static int Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }
  static void ExpectColour(uint32_t got, uint32_t want, const std::string& what) {
    for (int shift : {16, 8, 0})
      EXPECT_LE(std::abs(Channel(got, shift) - Channel(want, shift)), 3) << what << std::hex << " got " << got;
  }
};

TEST_F(DigitPixels, DigitsLandInTheirCells) {
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF404040u, 0.0f, 0);
  // Five cells across the middle of the screen, each 0.2 of half the height wide.
  CNumberDisplay display("none", "digits", CScreenRect(), DigitRect(), 5);
  display.m_iValue = 1205;
  display.Render();
  const std::vector<uint32_t> pixels = Pixels();
  const std::vector<SDigitQuad> quads = display.GetDigitQuads();
  ASSERT_EQ(quads.size(), 4u);
  for (const SDigitQuad& q : quads) {
    const int x = VirtualToPixelX(q.rect.GetLeft2D() + q.rect.GetWidth2D() / 2);
    const int y = VirtualToPixelY(q.rect.GetTop2D() + q.rect.GetHeight2D() / 2);
    ExpectColour(pixels[static_cast<size_t>(y) * 800 + x], kCellColours[q.digit], "digit " + std::to_string(q.digit));
  }
  // The leftmost cell stays empty, and wrapping is on again after the draw.
  CScreenRect first = DigitRect();
  first.m_fWidth = 0.2f;
  const int x = VirtualToPixelX(first.GetLeft2D() + first.GetWidth2D() / 2);
  const int y = VirtualToPixelY(first.GetTop2D() + first.GetHeight2D() / 2);
  ExpectColour(pixels[static_cast<size_t>(y) * 800 + x], 0xFF404040u, "empty cell");
  EXPECT_TRUE(GetQuad2DFlag());
}

}  // namespace
