// The ".fnt" writer: record layout per version and the values a compact record refuses.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/formats/FntFile.h"

namespace {

// Two-byte values such as 0x1122 have unequal halves, so a swapped byte order shows; the negative
// offsets exercise sign handling.
SFntFile Small(uint16_t version) {
  SFntFile f;
  f.version = version;
  f.lineHeight = 0x0102;
  f.glyphs[0] = {0x1122, 0x3344, 5, 6, -7, -8, 9};
  f.atlasWidth = 2;
  f.atlasHeight = 2;
  f.alpha = {3, 15, 1, 0};
  return f;
}

TEST(FntWriter, LaysOutEachVersion) {
  struct {
    uint16_t version;
    size_t headerBytes, recordBytes;
  } cases[] = {{256, 6, 9}, {257, 6, 14}, {258, 8, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string b = WriteFnt(Small(c.version));
    // 224 glyph records, then four bytes of atlas size and two of packed alpha: version 256 gives
    // 6 + 224 * 9 + 6 = 2028.
    ASSERT_EQ(b.size(), c.headerBytes + 224 * c.recordBytes + 4 + 2);
    const std::string first = b.substr(c.headerBytes, c.recordBytes);
    // The explicit lengths keep the zero bytes, at which a plain literal would end. -7 is F9 in
    // one byte, F9 FF in two.
    const std::string expected = c.recordBytes == 9 ? std::string("\x22\x11\x44\x33\x05\x06\xF9\xF8\x09", 9)
                                                    : std::string("\x22\x11\x44\x33\x05\x00\x06\x00\xF9\xFF\xF8\xFF\x09\x00", 14);
    EXPECT_EQ(first, expected);
    // Atlas: low nibble first.
    EXPECT_EQ(b.substr(b.size() - 6), std::string("\x02\x00\x02\x00\xF3\x01", 6));
  }
  EXPECT_EQ(WriteFnt(Small(258)).substr(6, 2), "\x02\x01");
}

TEST(FntWriter, RefusesValuesTheRecordCannotHold) {
  // One past each end of a byte: 256 unsigned, -129 signed.
  SFntFile f = Small(256);
  f.glyphs[3].advance = 256;
  EXPECT_THROW(WriteFnt(f), std::invalid_argument);
  f = Small(256);
  f.glyphs[3].offsetY = -129;
  EXPECT_THROW(WriteFnt(f), std::invalid_argument);
  // Three alpha values cannot fill a 2 x 2 atlas.
  f = Small(258);
  f.alpha.pop_back();
  EXPECT_THROW(WriteFnt(f), std::invalid_argument);
}

}  // namespace
