// Reading ".fnt" files of every version, and the fatal errors of missing or cut files.
#include <gtest/gtest.h>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CVFS.h"
#include "support/HandBytes.h"
#include "support/TempDir.h"
#include "tools/formats/FntFile.h"

namespace {

// A font whose glyphs all differ, with negative y offsets so that the smallest
// one is not zero, and a 4 x 2 atlas whose first byte is 0xF3.
SFntFile MakeFont(uint16_t version) {
  SFntFile f;
  f.header = 0x12345678;
  f.version = version;
  f.lineHeight = 77;
  for (int i = 0; i < SFntFile::GLYPH_COUNT; ++i) {
    SFntGlyph& g = f.glyphs[i];
    g.x = static_cast<uint16_t>(i * 3);
    g.y = static_cast<uint16_t>(i * 2);
    g.width = static_cast<uint16_t>(10 + i % 7);
    g.height = static_cast<uint16_t>(20 + i % 5);
    g.offsetX = static_cast<int16_t>(i % 3 - 1);
    g.offsetY = static_cast<int16_t>(i % 4 - 5);  // -5..-2
    g.advance = static_cast<uint16_t>(12 + i % 9);
  }
  f.atlasWidth = 4;
  f.atlasHeight = 2;
  f.alpha = {3, 15, 0, 1, 8, 7, 15, 0};
  return f;
}

class FontFileTest : public testing::Test {
 protected:
  FontFileTest() : m_cwd(m_dir.Path()), m_opener("QW_BigFile\\") { g_pFileOpener = &m_opener; }
  ~FontFileTest() override { g_pFileOpener = nullptr; }

  void Write(const std::string& bytes) { m_dir.Write("QW_BigFile/Fonts/t.fnt", bytes); }

  CTempDir m_dir;
  CScopedWorkingDir m_cwd;
  CFileOpener m_opener;
  SFontFileData m_data;
};

class FontFileVersionTest : public FontFileTest, public testing::WithParamInterface<uint16_t> {};

TEST_P(FontFileVersionTest, ReadsRecordsLineHeightPitchAndAtlas) {
  const uint16_t version = GetParam();
  SFntFile f = MakeFont(version);
  Write(WriteFnt(f));
  ReadFontFile("Fonts\\T.FNT", &m_data);

  // Smallest y offset is -5; the tallest bottom is height + offset over all glyphs.
  int maxBottom = -32767;
  for (const SFntGlyph& g : f.glyphs)
    maxBottom = std::max(maxBottom, g.height + g.offsetY);
  EXPECT_EQ(m_data.iLineHeight, version > 257 ? 77 : maxBottom + 5);

  for (int i : {0, 33, 100, 223}) {
    const SFntGlyph& g = f.glyphs[i];
    const SFontGlyph& r = m_data.aGlyphs[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.iLeft, g.x);
    EXPECT_EQ(r.iTop, g.y);
    EXPECT_EQ(r.iRight, g.x + g.width);
    EXPECT_EQ(r.iBottom, g.y + g.height);
    EXPECT_EQ(r.iOffsetX, g.offsetX);
    EXPECT_EQ(r.iOffsetY, g.offsetY + 5);
    EXPECT_EQ(r.iAdvance, g.advance);
  }

  int capitals = 0;
  for (int c = 'A'; c <= 'Z'; ++c)
    capitals += f.glyphs[c - 32].advance;
  EXPECT_FLOAT_EQ(m_data.fPitch, capitals / 26.0f);

  ASSERT_EQ(m_data.iAtlasWidth, 4);
  ASSERT_EQ(m_data.iAtlasHeight, 2);
  // 0xF3: low nibble first (alpha 51), then the high one (alpha 255); colour white.
  const std::vector<uint32_t> expected = {0x33FFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0x11FFFFFF,
                                          0x88FFFFFF, 0x77FFFFFF, 0xFFFFFFFF, 0x00FFFFFF};
  EXPECT_EQ(m_data.atlas, expected);
}

// A font laid out by hand for each version: glyphs 32 and 33 spelled out, the other
// 222 records zero, and a 3 x 2 atlas.
std::string HandLaidFnt(uint16_t version) {
  const bool wide = version > 256;
  std::string f;
  f += Bytes({0x78, 0x56, 0x34, 0x12});                                       // header, ignored
  f += Bytes({uint8_t(version & 0xFF), uint8_t(version >> 8)});               // version
  if (version > 257)
    f += Bytes({0x4D, 0x00});                                                 // line height 77
  if (wide) {
    f += Bytes({0x01, 0x00, 0x02, 0x00,                                       // code 32: x 1, y 2,
                0x08, 0x00, 0x0C, 0x00,                                       //   width 8, height 12,
                0xFF, 0xFF, 0xFE, 0xFF,                                       //   x offset -1, y offset -2,
                0x09, 0x00});                                                 //   advance 9
    f += Bytes({0x2C, 0x01, 0x04, 0x00,                                       // code 33: x 300, y 4,
                0x05, 0x00, 0x06, 0x00,                                       //   width 5, height 6,
                0x01, 0x00, 0x03, 0x00,                                       //   x offset 1, y offset 3,
                0x07, 0x00});                                                 //   advance 7
  } else {
    f += Bytes({0x01, 0x00, 0x02, 0x00, 0x08, 0x0C, 0xFF, 0xFE, 0x09});       // code 32, as above
    f += Bytes({0x2C, 0x01, 0x04, 0x00, 0x05, 0x06, 0x01, 0x03, 0x07});       // code 33, as above
  }
  f += std::string(222 * (wide ? 14 : 9), '\0');                              // codes 34..255: zero records
  f += Bytes({0x03, 0x00, 0x02, 0x00});                                       // atlas width 3, height 2
  f += Bytes({0x21, 0x43, 0xF5});                                             // alpha 1, 2, 3, 4, 5, 15
  return f;
}

TEST_P(FontFileVersionTest, HandLaidFileReadsEveryField) {
  const uint16_t version = GetParam();
  Write(HandLaidFnt(version));
  ReadFontFile("Fonts\\t.fnt", &m_data);
  // The smallest y offset (-2) is moved to 0; without a stored line height it is the
  // lowest glyph bottom (12 - 2) from there.
  EXPECT_EQ(m_data.iLineHeight, version > 257 ? 77 : 12);
  const SFontGlyph want[3] = {{1, 2, 9, 14, -1, 0, 9}, {300, 4, 305, 10, 1, 5, 7}, {0, 0, 0, 0, 0, 2, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const SFontGlyph& g = m_data.aGlyphs[i];
    EXPECT_EQ(g.iLeft, want[i].iLeft);
    EXPECT_EQ(g.iTop, want[i].iTop);
    EXPECT_EQ(g.iRight, want[i].iRight);
    EXPECT_EQ(g.iBottom, want[i].iBottom);
    EXPECT_EQ(g.iOffsetX, want[i].iOffsetX);
    EXPECT_EQ(g.iOffsetY, want[i].iOffsetY);
    EXPECT_EQ(g.iAdvance, want[i].iAdvance);
  }
  EXPECT_EQ(m_data.fPitch, 0.0f);  // A..Z are zero records
  ASSERT_EQ(m_data.iAtlasWidth, 3);
  ASSERT_EQ(m_data.iAtlasHeight, 2);
  EXPECT_EQ(m_data.atlas, (std::vector<uint32_t>{0x11FFFFFF, 0x22FFFFFF, 0x33FFFFFF, 0x44FFFFFF, 0x55FFFFFF,
                                                 0xFFFFFFFF}));
}

INSTANTIATE_TEST_SUITE_P(Versions, FontFileVersionTest, testing::Values(256, 257, 258));

TEST_F(FontFileTest, OddPixelCountLeavesTheLastPixelTransparent) {
  SFntFile f = MakeFont(258);
  f.atlasWidth = 3;
  f.atlasHeight = 1;
  f.alpha = {15, 15, 15};
  Write(WriteFnt(f));
  ReadFontFile("Fonts\\t.fnt", &m_data);
  EXPECT_EQ(m_data.atlas, (std::vector<uint32_t>{0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF}));
}

using FontFileDeathTest = FontFileTest;

TEST_F(FontFileDeathTest, MissingOrMalformedFilesAreFatalNamingTheFile) {
  EXPECT_EXIT(ReadFontFile("Fonts\\none.fnt", &m_data), testing::ExitedWithCode(1),
              "CFont:27> Font file Fonts.none.fnt not found");

  const std::string whole = WriteFnt(MakeFont(257));
  // A file that ends early: the reader's error, after a line naming the file.
  const char* const endOfFile = "While reading \"Fonts.t\\.fnt\":\n\\.\\\\Ostrel_src\\\\CVFS:43> End of file passed!";
  for (size_t keep : {size_t(4), size_t(100), whole.size() - 1}) {
    SCOPED_TRACE(keep);
    Write(whole.substr(0, keep));
    EXPECT_EXIT(ReadFontFile("Fonts\\t.fnt", &m_data), testing::ExitedWithCode(1), endOfFile);
  }

  // An atlas size far beyond the file is refused before anything is allocated.
  SFntFile huge = MakeFont(258);
  huge.atlasWidth = 2;
  huge.atlasHeight = 1;
  huge.alpha = {1, 2};
  std::string bytes = WriteFnt(huge);
  bytes[bytes.size() - 5] = bytes[bytes.size() - 4] = '\xFF';  // width 65535
  bytes[bytes.size() - 3] = bytes[bytes.size() - 2] = '\xFF';  // height 65535
  Write(bytes);
  EXPECT_EXIT(ReadFontFile("Fonts\\t.fnt", &m_data), testing::ExitedWithCode(1), endOfFile);

  SFntFile empty = MakeFont(258);
  empty.atlasWidth = 0;
  empty.alpha.clear();
  Write(WriteFnt(empty));
  EXPECT_EXIT(ReadFontFile("Fonts\\t.fnt", &m_data), testing::ExitedWithCode(1),
              "Malformed font file Fonts.t.fnt: empty atlas");
}

}  // namespace
