// The console font: its atlas holds the built-in glyphs, and console text lands in
// its grid cells.
#include <gtest/gtest.h>

#include "Ostrel_src/ConsoleGlyphs.h"

namespace {

TEST(ConsoleFont, AtlasCellsHoldTheGlyphBits) {
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  BuildConsoleAtlas(&pixels, &w, &h);
  const SConsoleGlyphs& g = g_ConsoleGlyphs;
  ASSERT_EQ(w, 16 * g.iCellWidth);
  ASSERT_EQ(h, 6 * g.iCellHeight);
  // 'A' (byte 65, glyph 33) is cell (1, 2).
  int ink = 0;
  for (int y = 0; y < g.iCellHeight; ++y)
    for (int x = 0; x < g.iCellWidth; ++x) {
      bool set = g.pRows[33 * g.iCellHeight + y] & (0x80 >> x);
      uint32_t p = pixels[(2 * g.iCellHeight + y) * w + g.iCellWidth + x];
      EXPECT_EQ(p, set ? 0xFFFFFFFFu : 0x00FFFFFFu);
      ink += set;
    }
  EXPECT_GT(ink, 10);
}

TEST(ConsoleFont, TextLandsInGridCells) {
  std::vector<SConsoleQuad> quads;
  LayoutConsoleText("AB\n C\t", &quads);
  const SConsoleGlyphs& g = g_ConsoleGlyphs;
  const float cw = static_cast<float>(g.iCellWidth), ch = static_cast<float>(g.iCellHeight);
  ASSERT_EQ(quads.size(), 3u);  // blank and tab add nothing
  EXPECT_FLOAT_EQ(quads[0].fLeft, 0);
  EXPECT_FLOAT_EQ(quads[1].fLeft, cw);
  EXPECT_FLOAT_EQ(quads[1].fBottom, ch);
  EXPECT_FLOAT_EQ(quads[2].fLeft, cw);
  EXPECT_FLOAT_EQ(quads[2].fTop, ch);
  // 'A' samples cell (1, 2) of the 16 x 6 atlas.
  EXPECT_FLOAT_EQ(quads[0].fU0, 1 / 16.0f);
  EXPECT_FLOAT_EQ(quads[0].fV0, 2 / 6.0f);
  EXPECT_FLOAT_EQ(quads[0].fU1, 2 / 16.0f);
  EXPECT_FLOAT_EQ(quads[0].fV1, 3 / 6.0f);
}

}  // namespace
