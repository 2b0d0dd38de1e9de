// Text layout numbers: where glyph quads and in-line images land, their colours,
// and the limits of the batch and of the text.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Ostrel_src/CFont.h"
#include "support/ParamName.h"

namespace {

// Every glyph 32 x 48 atlas units, x offset 4, y offset 8, advance 40, line height
// 64: at the default scale 0.25 that is 8 x 12 units, offset (1, 2), advance 10,
// line height 16. Glyph i sits at (32 (i % 16), 64 (i / 16)) in a 256 x 256 atlas.
SFontFileData MakeData() {
  SFontFileData d{};
  for (int i = 0; i < FONT_GLYPH_COUNT; ++i) {
    int left = 32 * (i % 16), top = 64 * (i / 16);
    d.aGlyphs[i] = {left, top, left + 32, top + 48, 4, 8, 40};
  }
  d.iLineHeight = 64;
  d.fPitch = 40.0f;
  d.iAtlasWidth = 256;
  d.iAtlasHeight = 256;
  return d;
}

// Stands in for textures: the layout only asks an image for its size.
class CTestFont : public CFontLayout {
 public:
  CTestFont() : CFontLayout(MakeData()) {}
  using CFontLayout::SetImage;

  CTexture* Texture(int width, int height) {
    auto* t = reinterpret_cast<CTexture*>(m_sizes.size() + 1);
    m_sizes[t] = {width, height};
    return t;
  }
  // Quad q of the batch: its top-left corner, bottom-right corner and colour.
  float Left(int q) const { return GetVertices()[6 * q].x; }
  float Top(int q) const { return GetVertices()[6 * q].y; }
  float Right(int q) const { return GetVertices()[6 * q + 1].x; }
  float Bottom(int q) const { return GetVertices()[6 * q + 1].y; }
  uint32_t Color(int q) const { return GetVertices()[6 * q].dwColor; }
  int Quads() const { return GetVertexCount() / 6; }

 protected:
  void GetImageTextureSize(const CTexture* texture, int* width, int* height) const override {
    auto it = m_sizes.find(texture);
    *width = it->second.first;
    *height = it->second.second;
  }

 private:
  std::map<const CTexture*, std::pair<int, int>> m_sizes;
};

// A heap copy holding exactly the given bytes, so reading past them is an error
// the address sanitizer reports.
std::unique_ptr<char[]> Exact(const std::string& bytes) {
  std::unique_ptr<char[]> p(new char[bytes.size()]);
  std::memcpy(p.get(), bytes.data(), bytes.size());
  return p;
}

TEST(FontLayout, GlyphQuadGeometryAndTextureCoordinates) {
  CTestFont font;
  font.m_fPenX = 1800;
  font.m_fPenY = 1950;
  font.AddText("A");
  ASSERT_EQ(font.GetVertexCount(), 6);
  const SFontVertex* v = font.GetVertices();
  // 'A' is glyph 33: atlas units (32, 128)-(64, 176), texture coordinates / 1024.
  const float l = 1801, t = 1952, r = 1809, b = 1964;
  const float u0 = 32 / 1024.0f, v0 = 128 / 1024.0f, u1 = 64 / 1024.0f, v1 = 176 / 1024.0f;
  const SFontVertex expected[6] = {{l, t, 1, 0x80808080, u0, v0}, {r, b, 1, 0x80808080, u1, v1},
                                   {l, b, 1, 0x80808080, u0, v1}, {l, t, 1, 0x80808080, u0, v0},
                                   {r, t, 1, 0x80808080, u1, v0}, {r, b, 1, 0x80808080, u1, v1}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(v[i].y, expected[i].y);
    EXPECT_FLOAT_EQ(v[i].z, 1.0f);
    EXPECT_EQ(v[i].dwColor, expected[i].dwColor);
    EXPECT_FLOAT_EQ(v[i].u, expected[i].u);
    EXPECT_FLOAT_EQ(v[i].v, expected[i].v);
  }
}

struct SAlignCase {
  const char* what;
  int alignH, alignV;
  float firstLineX, secondLineX, firstLineY;
};

// Pen (2048, 2000); line 1 is ten glyphs (100 units), line 2 four (40 units).
class FontAlignment : public testing::TestWithParam<SAlignCase> {};

TEST_P(FontAlignment, LinesStartWhereTheAlignmentPutsThem) {
  const SAlignCase& c = GetParam();
  CTestFont font;
  font.m_fPenX = 2048;
  font.m_fPenY = 2000;
  font.m_iAlignH = c.alignH;
  font.m_iAlignV = c.alignV;
  font.AddText("ABCDEFGHIJ\nABCD");
  ASSERT_EQ(font.Quads(), 14);
  EXPECT_FLOAT_EQ(font.Left(0), c.firstLineX + 1);
  EXPECT_FLOAT_EQ(font.Left(9), c.firstLineX + 91);
  EXPECT_FLOAT_EQ(font.Left(10), c.secondLineX + 1);
  EXPECT_FLOAT_EQ(font.Top(0), c.firstLineY + 2);
  EXPECT_FLOAT_EQ(font.Top(10), c.firstLineY + 16 + 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, FontAlignment,
                         testing::Values(SAlignCase{"left top", 0, 0, 2048, 2048, 2000},
                                         SAlignCase{"centre top", 1, 0, 1998, 2028, 2000},
                                         SAlignCase{"right top", 2, 0, 1948, 2008, 2000},
                                         SAlignCase{"left middle", 0, 1, 2048, 2048, 1984},
                                         SAlignCase{"right bottom", 2, 2, 1948, 2008, 1968}),
                         SCaseName());

TEST(FontLayout, WrapsAtTheRightEdgeAndSkipsGlyphsOffTheScreen) {
  CTestFont font;
  font.m_fPenX = 2260;
  font.m_fPenY = 2000;
  // Pen x 2260, 2270, 2280, 2290 fit; at 2300 the advance would reach 2310.
  font.m_bWrap = true;
  font.AddText("ABCDEF");
  ASSERT_EQ(font.Quads(), 6);
  EXPECT_FLOAT_EQ(font.Left(3), 2291);
  EXPECT_FLOAT_EQ(font.Top(3), 2002);
  EXPECT_FLOAT_EQ(font.Left(4), 1793);
  EXPECT_FLOAT_EQ(font.Top(4), 2018);
  EXPECT_FLOAT_EQ(font.Left(5), 1803);

  // Without wrapping, a glyph starting at 2304 or beyond adds no quad.
  font.ResetBatch();
  font.m_bWrap = false;
  font.AddText("ABCDEF");
  EXPECT_EQ(font.Quads(), 5);

  // A glyph whose left edge is left of the screen adds no quad either.
  font.ResetBatch();
  font.m_fPenX = 1782;
  font.AddText("ABC");
  ASSERT_EQ(font.Quads(), 2);
  EXPECT_FLOAT_EQ(font.Left(0), 1793);
}

TEST(FontLayout, ShadowPassComesFirstAtItsOffsetInTheShadowColour) {
  CTestFont font;
  font.m_bShadow = true;
  font.m_fShadowX = 2;
  font.m_fShadowY = 3;
  font.m_fPenX = 1900;
  font.m_fPenY = 2000;
  font.SetColor(128, 128, 128, 64);  // alpha 128: shadow alpha 128 x 128 / 128
  EXPECT_EQ(font.GetShadowColor(), 0x80000000u);
  font.AddText("AB");
  ASSERT_EQ(font.GetVertexCount(), 24);  // 12 vertices a visible glyph
  EXPECT_FLOAT_EQ(font.Left(0), 1903);
  EXPECT_FLOAT_EQ(font.Top(0), 2005);
  EXPECT_EQ(font.Color(0), 0x80000000u);
  EXPECT_FLOAT_EQ(font.Left(1), 1913);
  EXPECT_FLOAT_EQ(font.Left(2), 1901);
  EXPECT_FLOAT_EQ(font.Top(2), 2002);
  EXPECT_EQ(font.Color(2), 0x80FFFFFFu);
}

TEST(FontLayout, SetColorConvertsTheHalfScale) {
  CTestFont font;
  font.SetColor(128, 64, 0, 128);
  EXPECT_EQ(font.GetColor(), 0xFFFF8000u);
  // The shadow colour follows only while the shadow is on.
  EXPECT_EQ(font.GetShadowColor(), 0x80000000u);
  font.m_bShadow = true;
  font.SetColor(10, 20, 30, 40);
  EXPECT_EQ(font.GetColor(), 0x5014283Cu);
  EXPECT_EQ(font.GetShadowColor(), 0x50000000u);
}

TEST(FontLayout, ColourCodeChangesOnlyTheFollowingGlyphsAndRestoreBringsItBack) {
  CTestFont font;
  font.m_bShadow = true;
  font.SetColor(128, 128, 128, 100);  // alpha 200
  const std::string text("A\x02\x80\x00\x00" "B\x03" "C", 8);
  font.AddText(text.data(), static_cast<int>(text.size()));
  ASSERT_EQ(font.Quads(), 6);
  // Shadow pass: 200 x 128 / 128.
  EXPECT_EQ(font.Color(0), 0xC8000000u);
  EXPECT_EQ(font.Color(1), 0xC8000000u);
  EXPECT_EQ(font.Color(2), 0xC8000000u);
  // Text pass: A grey, B red with the alpha kept, C grey again.
  EXPECT_EQ(font.Color(3), 0xC8FFFFFFu);
  EXPECT_EQ(font.Color(4), 0xC8FF0000u);
  EXPECT_EQ(font.Color(5), 0xC8FFFFFFu);
  // The colour bytes take no room on the line.
  EXPECT_FLOAT_EQ(font.Left(4), font.Left(3) + 10);

  // Without a restore code the change lasts to the end of the text, and the
  // shadow pass does not colour the text pass's earlier glyphs.
  font.ResetBatch();
  font.SetColor(128, 128, 128, 100);
  const std::string open("A\x02\x00\x80\x00" "B", 6);
  font.AddText(open.data(), static_cast<int>(open.size()));
  ASSERT_EQ(font.Quads(), 4);
  EXPECT_EQ(font.Color(2), 0xC8FFFFFFu);
  EXPECT_EQ(font.Color(3), 0xC800FF00u);
}

TEST(FontLayout, BackspaceCodeReturnsToThePreviousGlyph) {
  CTestFont font;
  font.AddText("AB\x01" "C");
  ASSERT_EQ(font.Quads(), 3);
  EXPECT_FLOAT_EQ(font.Left(2), font.Left(1));
}

TEST(FontLayout, InlineImagesArePlacedInTheLineAndDrawnOnce) {
  CTestFont font;
  CTexture* icon = font.Texture(64, 32);
  CTexture* key = font.Texture(64, 32);
  font.SetImage(5, icon, FONT_IMAGE_TINT, 0.5f);
  font.SetImage(6, key, FONT_IMAGE_LINE_HEIGHT, 1.0f);
  font.m_bShadow = true;
  font.m_fShadowX = 1;
  font.m_fShadowY = 1;
  font.m_fPenX = 1800;
  font.m_fPenY = 2000;
  font.SetColor(128, 0, 0, 128);
  font.AddText("A\x04\x05" "B\x04\x06" "C");

  // Image 5: 64 x 0.5 x 512 / 640 = 25.6 wide, 32 x 0.5 / 2 = 8 high, centred on
  // the 16-unit line. Image 6 takes the line height: 16 high, 2 x 16 x 64 x 512 /
  // (32 x 640) = 51.2 wide.
  const auto& images = font.GetImageQuads();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].pTexture, icon);
  EXPECT_FLOAT_EQ(images[0].fLeft, 1810);
  EXPECT_FLOAT_EQ(images[0].fRight, 1835.6f);
  EXPECT_FLOAT_EQ(images[0].fTop, 2004);
  EXPECT_FLOAT_EQ(images[0].fBottom, 2012);
  EXPECT_EQ(images[0].dwColor, 0xFFFF0000u);  // tinted
  EXPECT_EQ(images[1].pTexture, key);
  EXPECT_FLOAT_EQ(images[1].fLeft, 1845.6f);
  EXPECT_FLOAT_EQ(images[1].fTop, 2000);
  EXPECT_FLOAT_EQ(images[1].fBottom, 2016);
  EXPECT_NEAR(images[1].fRight, 1896.8f, 1e-3);
  EXPECT_EQ(images[1].dwColor, 0xFFFFFFFFu);  // untinted, opaque

  // The glyphs after each image move over by its width, in both passes.
  ASSERT_EQ(font.Quads(), 6);
  EXPECT_FLOAT_EQ(font.Left(1), 1801 + 10 + 25.6f + 1);
  EXPECT_NEAR(font.Left(5), 1801 + 10 + 25.6f + 10 + 51.2f, 1e-3);

  // The image aspect widens images in the layout but not in the measuring pass.
  font.ResetBatch();
  font.m_bShadow = false;
  font.SetAspect(2.0f * 4.0f / 3.0f);
  font.m_iAlignH = 2;
  font.m_fPenX = 2100;
  font.AddText("\x04\x05");
  ASSERT_EQ(font.GetImageQuads().size(), 1u);
  EXPECT_FLOAT_EQ(font.GetImageQuads()[0].fLeft, 2100 - 25.6f);
  EXPECT_FLOAT_EQ(font.GetImageQuads()[0].fRight, 2100 + 25.6f);
}

TEST(FontLayout, MeasuresWidthAndExtent) {
  CTestFont font;
  EXPECT_FLOAT_EQ(font.GetTextWidth("ABC"), 30);
  // Control bytes are not interpreted: the colour bytes of 32 or more count.
  EXPECT_FLOAT_EQ(font.GetTextWidth("A\x02" "AAA"), 40);

  float w = -1, h = -1;
  font.GetTextExtent("AB\nABCD", &w, &h);
  EXPECT_FLOAT_EQ(w, 40);
  EXPECT_FLOAT_EQ(h, 32);
  font.GetTextExtent("ABC\n", &w, nullptr);
  EXPECT_FLOAT_EQ(w, 30);
  font.GetTextExtent("\x02" "AAA" "B", nullptr, &h);
  EXPECT_FLOAT_EQ(h, 16);

  CTexture* t = font.Texture(40, 20);
  font.SetImage(9, t, 0, 0.5f);
  font.GetTextExtent("A\x04\x09", &w, nullptr);
  EXPECT_FLOAT_EQ(w, 10 + 20);
  font.SetImage(9, t, FONT_IMAGE_LINE_HEIGHT, 0.5f);
  font.GetTextExtent("A\x04\x09", &w, nullptr);
  EXPECT_FLOAT_EQ(w, 10 + 32);
}

TEST(FontLayout, FixedPitchCentresGlyphsInTheirCell) {
  CTestFont font;
  font.SetFixedPitch(true, 8);  // pitch 48: cell 12 units, glyph 8 units
  EXPECT_FLOAT_EQ(font.GetPitch(), 48);
  font.SetFixedPitch(true, 4);  // replaces the extra
  EXPECT_FLOAT_EQ(font.GetPitch(), 44);
  font.SetFixedPitch(false, 0);
  font.SetFixedPitch(false, 0);
  EXPECT_FLOAT_EQ(font.GetPitch(), 40);

  font.SetFixedPitch(true, 8);
  font.m_fPenX = 1800;
  font.AddText("AB");
  EXPECT_FLOAT_EQ(font.Left(0), 1800 + (48 - 32) / 2.0f * 0.25f + 1);
  EXPECT_FLOAT_EQ(font.Left(1), font.Left(0) + 12);
}

TEST(FontLayout, TextEndsAtItsTerminatorEvenInsideACode) {
  CTestFont font;
  font.m_fPenX = 2000;
  font.SetImage(5, font.Texture(8, 8), 0, 1.0f);
  for (const std::string& text : {std::string("AB\x02\x80"), std::string("AB\x02\x80\x40"), std::string("AB\x04")}) {
    font.ResetBatch();
    font.m_iAlignH = 1;  // the measuring pass walks the text too
    auto bytes = Exact(text);
    font.AddText(bytes.get(), static_cast<int>(text.size()));
    EXPECT_EQ(font.Quads(), 2);
    auto terminated = Exact(text + '\0');
    font.AddText(terminated.get());
    float w = 0;
    font.GetTextExtent(terminated.get(), &w, nullptr);
    EXPECT_FLOAT_EQ(w, 20);
  }
}

TEST(FontLayout, StopsAfter256LineBreaks) {
  CTestFont font;
  font.m_fScaleY = 0.001f;
  font.AddText((std::string(256, '\n') + "A").c_str());
  EXPECT_EQ(font.Quads(), 1);
  font.ResetBatch();
  font.AddText((std::string(257, '\n') + "A").c_str());
  EXPECT_EQ(font.Quads(), 0);
}

// What Render then draws is checked with the device (CFontDrawTest).
TEST(FontLayout, AddTextCountsTheBatchAndResetEmptiesIt) {
  CTestFont font;
  EXPECT_EQ(font.AddText("AB"), 12);
  EXPECT_EQ(font.AddText("C"), 18);
  font.ResetBatch();
  EXPECT_EQ(font.GetVertexCount(), 0);
  EXPECT_EQ(font.AddText("D"), 6);
}

using FontLayoutDeathTest = testing::Test;

TEST(FontLayoutDeathTest, UnboundImageIsFatal) {
  CTestFont font;
  EXPECT_EXIT(font.AddText("A\x04\x07"), testing::ExitedWithCode(1), "CFont:284> Undefined bound image 0x07");
  font.m_iAlignH = 1;
  EXPECT_EXIT(font.AddText("A\x04\x07"), testing::ExitedWithCode(1), "CFont:145> Undefined bound image 0x07");
}

TEST(FontLayoutDeathTest, FullBatchIsFatalBeforeWritingPastIt) {
  CTestFont font;
  font.m_fScaleX = 0.001f;  // every glyph stays on the screen
  const int fit = FONT_BATCH_VERTICES / 6;
  font.AddText(std::string(fit - 1, 'A').c_str());
  EXPECT_EQ(font.GetVertexCount(), (fit - 1) * 6);
  EXPECT_EQ(font.AddText("A"), fit * 6);
  // The batch has 4 vertices left: one more quad must not be written.
  EXPECT_EXIT(font.AddText("A"), testing::ExitedWithCode(1), "CFont:335> Too many chars");
}

}  // namespace
