// Text drawn through the device: where glyphs, shadows, colour changes and in-line
// images land in the back buffer (800 x 600 over the 512 x 256 virtual screen).
#include <gtest/gtest.h>

#include <memory>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "support/DrawSession.h"
#include "support/SolidFont.h"
#include "tools/formats/FntFile.h"

namespace {

// The solid font at scale 0.25: glyphs 8 x 12 units, 1 unit right of the pen,
// advance 10, line height 16.
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u;

class FontDrawTest : public DrawSessionTest {
 protected:
  void SetUp() override {
    m_dir.Write("QW_BigFile/Fonts/solid.fnt", SolidFont());
    DrawSessionTest::SetUp();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    g_pTextureManager = new CTextureManager("");
    m_font = std::make_unique<CFont>("Fonts\\solid.fnt");
    m_font->SetColor(128, 128, 128, 128);
    ClearTo(kBlack);
  }
  void TearDown() override {
    m_font.reset();
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    g_pFileOpener = nullptr;
    m_opener.reset();
    DrawSessionTest::TearDown();
  }
  void ClearTo(uint32_t color) { g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, color, 0.0f, 0); }
  // The pixel under a point of the virtual screen.
  uint32_t At2D(const std::vector<uint32_t>& pixels, float x, float y) {
    return At(pixels, static_cast<int>((x - 1792.0f) * 800.0f / 512.0f),
              static_cast<int>((y - 1920.0f) * 600.0f / 256.0f));
  }
  // Text at the pen, drawn at once.
  void Draw(float x, float y, const char* text) {
    m_font->m_fPenX = x;
    m_font->m_fPenY = y;
    m_font->Printf("%s", text);
    m_font->Render(false);
  }

  std::unique_ptr<CFileOpener> m_opener;
  std::unique_ptr<CFont> m_font;
};

TEST_F(FontDrawTest, AlignedTextLandsWhereTheLayoutPutsIt) {
  // "AB" is 20 units wide; each glyph covers [start + 1, start + 9] x [pen y, pen y + 12].
  struct Case {
    int align;
    float penX, penY, start;
  } cases[] = {{0, 1900, 1940, 1900}, {1, 2048, 1980, 2038}, {2, 2200, 2020, 2180}};
  // One batch for all three: each Render draws only what was added since the last.
  for (const Case& c : cases) {
    m_font->m_iAlignH = c.align;
    Draw(c.penX, c.penY, "AB");
  }
  const auto pixels = Pixels();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    EXPECT_EQ(At2D(pixels, c.start + 5, c.penY + 6), kWhite);        // A
    EXPECT_EQ(At2D(pixels, c.start + 15, c.penY + 6), kWhite);       // B
    EXPECT_EQ(At2D(pixels, c.start + 10, c.penY + 6), kBlack);       // the gap
    EXPECT_EQ(At2D(pixels, c.start - 2, c.penY + 6), kBlack);        // before the line
    EXPECT_EQ(At2D(pixels, c.start + 22, c.penY + 6), kBlack);       // after it
    EXPECT_EQ(At2D(pixels, c.start + 5, c.penY + 14), kBlack);       // below it
  }
}

// Render draws what was added since the last Render, once; ResetBatch starts over.
TEST_F(FontDrawTest, RenderBookkeeping) {
  auto draws = [] { return g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVE]; };
  Draw(1900, 1940, "AB");
  EXPECT_EQ(m_font->GetDrawnUpTo(), 12);
  ClearTo(kBlack);
  Draw(2000, 1980, "C");
  EXPECT_EQ(m_font->GetDrawnUpTo(), 18);
  auto pixels = Pixels();
  EXPECT_EQ(At2D(pixels, 2005, 1986), kWhite);  // C
  EXPECT_EQ(At2D(pixels, 1905, 1946), kBlack);  // A is not drawn again
  const uint64_t before = draws();
  m_font->Render(false);  // nothing new: no draw
  EXPECT_EQ(draws(), before);
  m_font->ResetBatch();
  EXPECT_EQ(m_font->GetVertexCount(), 0);
  EXPECT_EQ(m_font->GetDrawnUpTo(), 0);
  Draw(1900, 1940, "A");  // the batch refills from its start
  EXPECT_EQ(m_font->GetDrawnUpTo(), 6);
  EXPECT_EQ(draws(), before + 1);
  EXPECT_EQ(At2D(Pixels(), 1905, 1946), kWhite);
}

TEST_F(FontDrawTest, WrapsAtTheRightEdgeOntoTheNextLine) {
  m_font->m_bWrap = true;
  // A at 2280, B at 2290; C would pass 2304 and goes to 1792 one line lower.
  Draw(2280, 1950, "ABC");
  const auto pixels = Pixels();
  EXPECT_EQ(At2D(pixels, 2285, 1956), kWhite);
  EXPECT_EQ(At2D(pixels, 2295, 1956), kWhite);
  EXPECT_EQ(At2D(pixels, 2302, 1956), kBlack);
  EXPECT_EQ(At2D(pixels, 1797, 1972), kWhite);
  EXPECT_EQ(At2D(pixels, 1797, 1956), kBlack);
}

TEST_F(FontDrawTest, ShadowIsDrawnAtItsOffsetUnderTheText) {
  ClearTo(kGrey);
  m_font->m_bShadow = true;
  m_font->m_fShadowX = 4;
  m_font->m_fShadowY = 4;
  m_font->m_byShadowAlpha = 64;
  m_font->SetColor(128, 128, 128, 128);  // shadow: black at half alpha
  Draw(1900, 1950, "A");
  const auto pixels = Pixels();
  // Text over [1901, 1909] x [1950, 1962]; shadow over [1905, 1913] x [1954, 1966].
  EXPECT_EQ(At2D(pixels, 1903, 1952), kWhite);
  EXPECT_EQ(At2D(pixels, 1907, 1958), kWhite);  // the text covers its shadow
  const uint32_t shadow = At2D(pixels, 1911, 1965);
  EXPECT_NEAR(static_cast<int>(shadow & 0xFF), 0x40, 3);
  EXPECT_EQ(At2D(pixels, 1899, 1965), kGrey);
  EXPECT_EQ(At2D(pixels, 1915, 1958), kGrey);
}

TEST_F(FontDrawTest, ColorCodeChangesOnlyTheFollowingGlyphs) {
  // A white, B red (code 2 with 128, 1, 1), C white again after the restore (code 3).
  m_font->m_fPenX = 1900;
  m_font->m_fPenY = 1950;
  m_font->Printf("A%c%c%c%cB%cC", 2, 128, 1, 1, 3);
  m_font->Render(false);
  const auto pixels = Pixels();
  EXPECT_EQ(At2D(pixels, 1905, 1956), kWhite);
  EXPECT_EQ(At2D(pixels, 1915, 1956), 0xFFFF0202u);
  EXPECT_EQ(At2D(pixels, 1925, 1956), kWhite);
}

TEST_F(FontDrawTest, InLineImageIsDrawnInTheLine) {
  const std::vector<uint32_t> green(8 * 8, 0xFF00FF00u);
  CTexture* image = g_pTextureManager->CreateFromMemory("green", 8, 8, 4, green.data());
  m_font->BindImage(1, image, FONT_IMAGE_LINE_HEIGHT, 1.0f);
  EXPECT_EQ(m_font->GetBoundImage(1), image);
  // Line height 16: the image is 2 x 16 x 512 / 640 = 25.6 wide, 16 high, after A.
  Draw(1900, 1950, "A\x04\x01" "B");
  const auto pixels = Pixels();
  EXPECT_EQ(At2D(pixels, 1905, 1956), kWhite);
  EXPECT_EQ(At2D(pixels, 1922, 1958), 0xFF00FF00u);
  EXPECT_EQ(At2D(pixels, 1922, 1968), kBlack);  // below the line
  EXPECT_EQ(At2D(pixels, 1941, 1956), kWhite);  // B after the image
  g_pTextureManager->ReleaseTexture(image);
}

TEST_F(FontDrawTest, BindingAgainReleasesAnOwnedImageOnly) {
  const uint32_t pixel = 0xFFFFFFFFu;
  CTexture* kept = g_pTextureManager->CreateFromMemory("kept", 1, 1, 4, &pixel);
  CTexture* owned = g_pTextureManager->CreateFromMemory("owned", 1, 1, 4, &pixel);
  m_font->BindImage(7, kept, 0, 1.0f);
  m_font->BindImage(7, owned, FONT_IMAGE_OWNED, 1.0f);
  EXPECT_EQ(g_pTextureManager->Find("kept"), kept);
  m_font->BindImage(7, nullptr, 0, 1.0f);
  EXPECT_EQ(g_pTextureManager->Find("owned"), nullptr);
  EXPECT_EQ(m_font->GetBoundImage(7), nullptr);
  g_pTextureManager->ReleaseTexture(kept);
}

TEST_F(FontDrawTest, AtlasIsAMemoryTextureNamedAfterTheFontFile) {
  ASSERT_NE(m_font->GetAtlas(), nullptr);
  EXPECT_STREQ(m_font->GetAtlas()->GetName(), "Fonts\\solid.fnt.bmp");
  EXPECT_EQ(m_font->GetAtlas()->GetWidth(), 16);
}

using FontDrawDeathTest = FontDrawTest;
TEST_F(FontDrawDeathTest, BindingCodeZeroIsFatal) {
  EXPECT_EXIT(m_font->BindImage(0, nullptr, 0, 1.0f), testing::ExitedWithCode(1),
              "Ostrel_src\\\\CFont:402> 0 not supported");
}

}  // namespace
