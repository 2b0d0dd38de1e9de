// FreeType rendering of bitmap fonts and console glyphs.
#include "tools/fontgen/TrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace {

// Bytes 0x80..0xFF of each page; 0 where the page defines no character.
const uint16_t kWindows1252[128] = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x0000, 0x017D, 0x0000, 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0,
    0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD,
    0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA,
    0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4,
    0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Any byte's entry sits at byte - 128, so the order and the full 128 entries matter. A dropped
// entry would shift every later character by one.
const uint16_t kWindows1251[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: the Russian alphabet in order.
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443,
    0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// A FreeType library and one face, released together.
class CFace {
 public:
  // Get() is the success signal: each failing step fills error and leaves m_face null, and the
  // caller tests that instead of a return value.
  CFace(const std::string& path, int pixelSize, std::string* error) {
    if (FT_Init_FreeType(&m_library) != 0) {
      *error = "FreeType cannot start";
      m_library = nullptr;
      return;
    }
    if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
      *error = "cannot open font " + path;
      m_face = nullptr;
      return;
    }
    // FreeType takes a width of 0 to mean the same as the height, so the glyphs keep their
    // proportions.
    if (FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
      *error = "cannot size font " + path;
      FT_Done_Face(m_face);
      m_face = nullptr;
    }
  }
  // The face goes first because it belongs to the library; FT_Done_FreeType frees the faces still
  // open, and releasing one after that would touch freed memory.
  ~CFace() {
    if (m_face)
      FT_Done_Face(m_face);
    if (m_library)
      FT_Done_FreeType(m_library);
  }
  // A copy would release the same two handles a second time.
  CFace(const CFace&) = delete;
  CFace& operator=(const CFace&) = delete;

  FT_Face Get() const { return m_face; }
  // FreeType metrics are in 1/64 pixel. Adding 63 rounds up: 1857 (29.02 pixels) gives 30.
  // Descender's plain shift rounds down, so -450 (-7.03) gives -8, and the line is never shorter
  // than the font's own metrics.
  int Ascender() const { return static_cast<int>((m_face->size->metrics.ascender + 63) >> 6); }
  int Descender() const { return static_cast<int>(m_face->size->metrics.descender >> 6); }  // negative

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
};

// Rounds to the nearest pixel, so 1190 (18.59 pixels) gives 19. It reads the glyph slot, so a
// character must have been loaded just before.
int RoundedAdvance(FT_Face face) { return static_cast<int>((face->glyph->advance.x + 32) >> 6); }

}  // namespace

uint32_t CodePageToUnicode(ECodePage page, uint8_t byte) {
  if (byte < 32)
    return 0;
  if (byte < 128)
    return byte;
  // For example, byte 0xC0 in Windows-1251 picks entry 64, which is U+0410.
  return (page == ECodePage::Windows1251 ? kWindows1251 : kWindows1252)[byte - 128];
}

// Works in two passes: it renders and places all glyphs first, since the atlas height is known
// only then, and afterwards fills the records and copies the pixels.
bool RenderTrueTypeFont(const STrueTypeFontRequest& request, SFntFile* font, std::string* error) {
  CFace face(request.fontPath, request.pixelSize, error);
  if (!face.Get())
    return false;
  FT_Face f = face.Get();
  const int ascender = face.Ascender();

  struct SBitmap {
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> alpha;  // 0..15
    int x = 0, y = 0;            // place in the atlas, texels
  };
  // Each FT_Load_Char overwrites the face's single glyph slot, so every bitmap and its metrics are
  // copied out here.
  std::vector<SBitmap> bitmaps(SFntFile::GLYPH_COUNT);

  int spaceAdvance = 0;
  if (FT_Load_Char(f, ' ', FT_LOAD_DEFAULT) == 0)
    spaceAdvance = RoundedAdvance(f);

  for (int i = 0; i < SFntFile::GLYPH_COUNT; ++i) {
    SBitmap& b = bitmaps[i];
    // Set before the checks below, so a glyph that is skipped keeps the space's advance and an
    // empty bitmap.
    b.advance = spaceAdvance;
    uint32_t ch = CodePageToUnicode(request.codePage, static_cast<uint8_t>(SFntFile::FIRST_CODE + i));
    // The index test is needed because FT_Load_Char does not fail on a character the font lacks;
    // it loads glyph 0, the missing-character shape.
    if (ch == 0 || FT_Get_Char_Index(f, ch) == 0 || FT_Load_Char(f, ch, FT_LOAD_RENDER) != 0)
      continue;
    const FT_Bitmap& bm = f->glyph->bitmap;
    b.advance = RoundedAdvance(f);
    b.left = f->glyph->bitmap_left;
    b.top = f->glyph->bitmap_top;
    b.width = static_cast<int>(bm.width);
    b.height = static_cast<int>(bm.rows);
    b.alpha.resize(static_cast<size_t>(b.width) * b.height);
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        // Rows step by pitch, not width, because FreeType may pad them.
        int a = bm.buffer[y * bm.pitch + x];
        // Scales 0..255 to 0..15 with rounding: 128 gives (1920 + 127) / 255 = 8, and 255 gives
        // 15.
        b.alpha[y * b.width + x] = static_cast<uint8_t>((a * 15 + 127) / 255);
      }
  }

  // Shelf packing in code order.
  const int pad = request.padding;
  int x = pad, y = pad, shelf = 0;
  for (SBitmap& b : bitmaps) {
    // Blank glyphs such as the space take no room in the atlas.
    if (b.width == 0 || b.height == 0)
      continue;
    // Guarantees that a glyph fits on a fresh shelf, so the wrap below needs no second test. With
    // width 512 and padding 2 the widest glyph allowed is 508.
    if (b.width + 2 * pad > request.atlasWidth) {
      *error = "glyph wider than the atlas";
      return false;
    }
    // With width 512 and padding 2, a 20-texel glyph at x = 490 ends exactly at the limit and
    // stays; a 21-texel one starts a new shelf below the tallest glyph of this one.
    if (x + b.width + pad > request.atlasWidth) {
      x = pad;
      y += shelf + pad;
      shelf = 0;
    }
    b.x = x;
    b.y = y;
    x += b.width + pad;
    shelf = std::max(shelf, b.height);
  }
  // Doubling from 4 keeps the height a power of two: y = 130, shelf = 30 and padding 2 need 162
  // rows and get 256.
  int height = 4;
  while (height < y + shelf + pad)
    height *= 2;

  *font = SFntFile();
  font->version = request.version;
  font->lineHeight = static_cast<uint16_t>(4 * (ascender - face.Descender()));
  font->atlasWidth = static_cast<uint16_t>(request.atlasWidth);
  font->atlasHeight = static_cast<uint16_t>(height);
  // One byte per texel, cleared so that the padding stays transparent.
  font->alpha.assign(static_cast<size_t>(request.atlasWidth) * height, 0);
  for (int i = 0; i < SFntFile::GLYPH_COUNT; ++i) {
    const SBitmap& b = bitmaps[i];
    SFntGlyph& g = font->glyphs[i];
    g.x = static_cast<uint16_t>(4 * b.x);
    g.y = static_cast<uint16_t>(4 * b.y);
    g.width = static_cast<uint16_t>(4 * b.width);
    g.height = static_cast<uint16_t>(4 * b.height);
    g.offsetX = static_cast<int16_t>(b.width ? 4 * b.left : 0);
    // Distance from the top of the line down to the bitmap: ascender 30 and top 23 give 7 texels,
    // stored as 28. It is negative for a glyph that rises above the ascender.
    g.offsetY = static_cast<int16_t>(b.height ? 4 * (ascender - b.top) : 0);
    g.advance = static_cast<uint16_t>(4 * b.advance);
    // Versions up to 256 are held to byte-sized metrics. In these quarter-texel units a glyph 63
    // texels wide (252) passes and one of 64 (256) is refused.
    if (request.version <= 256 &&
        (g.width > 255 || g.height > 255 || g.advance > 255 || g.offsetX < -128 || g.offsetX > 127 ||
         g.offsetY < -128 || g.offsetY > 127)) {
      *error = "glyph metrics too large for compact records at this size";
      return false;
    }
    for (int row = 0; row < b.height; ++row)
      std::copy_n(&b.alpha[row * b.width], b.width, &font->alpha[(b.y + row) * request.atlasWidth + b.x]);
  }
  return true;
}

bool RenderMonoGlyphs(const std::string& fontPath, int pixelSize, int first, int count, SMonoGlyphs* glyphs,
                      std::string* error) {
  CFace face(fontPath, pixelSize, error);
  if (!face.Get())
    return false;
  FT_Face f = face.Get();
  // The font is taken to be monospaced, so the advance of M serves as the cell width for every
  // character.
  if (FT_Load_Char(f, 'M', FT_LOAD_DEFAULT) != 0) {
    *error = "font has no M";
    return false;
  }
  const int ascender = face.Ascender();
  glyphs->cellWidth = RoundedAdvance(f);
  glyphs->cellHeight = ascender - face.Descender();
  glyphs->first = first;
  glyphs->count = count;
  // Each row is a single byte, so a ninth column would have no bit.
  if (glyphs->cellWidth > 8) {
    *error = "cells wider than 8 pixels";
    return false;
  }
  // Starts blank, so a character that is skipped below leaves an empty cell.
  glyphs->rows.assign(static_cast<size_t>(count) * glyphs->cellHeight, 0);
  for (int i = 0; i < count; ++i) {
    if (FT_Load_Char(f, static_cast<FT_ULong>(first + i), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
      continue;
    const FT_Bitmap& bm = f->glyph->bitmap;
    // The bit test below reads eight pixels per byte, which would misread a bitmap in another
    // format.
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO)
      continue;
    for (int y = 0; y < static_cast<int>(bm.rows); ++y) {
      // Places the bitmap row on the cell's baseline: ascender 12 and bitmap_top 9 put its first
      // row in cell row 3. Pixels that fall outside the cell are cut off.
      int cy = ascender - f->glyph->bitmap_top + y;
      if (cy < 0 || cy >= glyphs->cellHeight)
        continue;
      for (int x = 0; x < static_cast<int>(bm.width); ++x) {
        int cx = f->glyph->bitmap_left + x;
        if (cx < 0 || cx >= glyphs->cellWidth)
          continue;
        // Source and cell both keep the leftmost pixel in the high bit, but at different columns.
        // Pixel x = 10 is read from byte 1 with mask 0x20, then set at bit 0x80 >> cx.
        if (bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8)))
          glyphs->rows[i * glyphs->cellHeight + cy] |= static_cast<uint8_t>(0x80 >> cx);
      }
    }
  }
  return true;
}
