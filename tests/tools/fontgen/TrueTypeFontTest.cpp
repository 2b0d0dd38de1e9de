// Fonts rendered from TrueType: code pages, glyph placement in the atlas, metrics
// in quarter texels, and the console's one-bit cells.
#include <gtest/gtest.h>

#include "tools/fontgen/TrueTypeFont.h"

namespace {

const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

TEST(TrueTypeFont, CodePages) {
  struct {
    ECodePage page;
    uint8_t byte;
    uint32_t unicode;
  } cases[] = {{ECodePage::Windows1252, 'A', 'A'},     {ECodePage::Windows1252, 0x80, 0x20AC},
               {ECodePage::Windows1252, 0x81, 0},      {ECodePage::Windows1252, 0xE9, 0xE9},
               {ECodePage::Windows1251, 0x80, 0x0402}, {ECodePage::Windows1251, 0xC0, 0x0410},
               {ECodePage::Windows1251, 0xFF, 0x044F}, {ECodePage::Windows1251, 0x98, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CodePageToUnicode(c.page, c.byte), c.unicode) << int(c.byte);
}

TEST(TrueTypeFont, GlyphsSitInTheAtlasWithMetricsInQuarterTexels) {
  STrueTypeFontRequest request;
  request.fontPath = kSans;
  request.pixelSize = 24;
  SFntFile font;
  std::string error;
  ASSERT_TRUE(RenderTrueTypeFont(request, &font, &error)) << error;
  ASSERT_EQ(font.alpha.size(), size_t(font.atlasWidth) * font.atlasHeight);
  EXPECT_GT(font.lineHeight, 4 * 24);

  auto glyph = [&](int byte) -> const SFntGlyph& { return font.glyphs[byte - 32]; };
  // Space and a byte the code page lacks have no picture but advance like a space.
  EXPECT_EQ(glyph(' ').width, 0);
  EXPECT_GT(glyph(' ').advance, 0);
  EXPECT_EQ(glyph(0x81).width, 0);
  EXPECT_EQ(glyph(0x81).advance, glyph(' ').advance);
  EXPECT_LT(glyph('i').advance, glyph('W').advance);

  // Every drawn glyph lies inside the atlas on whole texels, holds some ink, and
  // overlaps no other glyph.
  std::vector<int> owner(font.alpha.size(), -1);
  for (int i = 0; i < SFntFile::GLYPH_COUNT; ++i) {
    const SFntGlyph& g = font.glyphs[i];
    if (g.width == 0)
      continue;
    SCOPED_TRACE(i + 32);
    ASSERT_EQ(g.x % 4 + g.y % 4 + g.width % 4 + g.height % 4, 0);
    int x0 = g.x / 4, y0 = g.y / 4, w = g.width / 4, h = g.height / 4;
    ASSERT_LE(x0 + w, font.atlasWidth);
    ASSERT_LE(y0 + h, font.atlasHeight);
    int ink = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        int& o = owner[y * font.atlasWidth + x];
        ASSERT_EQ(o, -1);
        o = i;
        ink += font.alpha[y * font.atlasWidth + x];
      }
    EXPECT_GT(ink, 0);
  }
  // 'g' hangs below the baseline that 'x' sits on.
  EXPECT_GT(glyph('g').offsetY + glyph('g').height, glyph('x').offsetY + glyph('x').height);
}

TEST(TrueTypeFont, CompactRecordsRefuseLargeSizes) {
  STrueTypeFontRequest request;
  request.fontPath = kSans;
  request.pixelSize = 48;
  request.version = 256;
  SFntFile font;
  std::string error;
  EXPECT_FALSE(RenderTrueTypeFont(request, &font, &error));
  request.fontPath = "/nonexistent.ttf";
  EXPECT_FALSE(RenderTrueTypeFont(request, &font, &error));
  EXPECT_NE(error.find("/nonexistent.ttf"), std::string::npos);
}

TEST(TrueTypeFont, MonoCells) {
  SMonoGlyphs glyphs;
  std::string error;
  ASSERT_TRUE(RenderMonoGlyphs(kMono, 13, 32, 96, &glyphs, &error)) << error;
  EXPECT_EQ(glyphs.cellWidth, 8);
  ASSERT_EQ(glyphs.rows.size(), size_t(96 * glyphs.cellHeight));
  auto bits = [&](int c) {
    int n = 0;
    for (int y = 0; y < glyphs.cellHeight; ++y)
      n += __builtin_popcount(glyphs.rows[(c - 32) * glyphs.cellHeight + y]);
    return n;
  };
  EXPECT_EQ(bits(' '), 0);
  EXPECT_GT(bits('M'), bits('.'));
  EXPECT_GT(bits('.'), 0);
  EXPECT_FALSE(RenderMonoGlyphs(kMono, 40, 32, 96, &glyphs, &error));  // cells wider than 8
}

}  // namespace
