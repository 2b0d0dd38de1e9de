// Reading ".fnt" files: header, version, optional line height, 224 glyph records
// (compact up to version 256, wide above), atlas size and the 4-bit alpha atlas.
#include <cstdint>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {

const char kFontLoadFile[] = ".\\Ostrel_src\\CFont";

constexpr int COMPACT_RECORD = 9;  // x, y: 2 bytes; width, height, offsets, advance: 1 byte
constexpr int WIDE_RECORD = 14;    // seven 2-byte fields

}  // namespace

void ReadFontFile(const char* path, SFontFileData* data) {
  CBufferedFile* file = g_pFileOpener->Open(path);
  if (!file)
    OSTREL_FATAL_AT(kFontLoadFile, 27, "Font file %s not found", path);

  // A file that ends early is fatal "End of file passed!" from the reader, after a
  // console line naming the file; the atlas size is checked against what is left
  // before room is made for it.
  file->ReadDword();
  const int version = file->ReadWord();
  const bool wide = version > 256;
  int storedLineHeight = 0;
  if (version > 257)
    storedLineHeight = file->ReadWord();

  file->Require(static_cast<int64_t>(FONT_GLYPH_COUNT) * (wide ? WIDE_RECORD : COMPACT_RECORD));
  int minOffsetY = 32767;
  int maxBottom = -32767;
  for (SFontGlyph& g : data->aGlyphs) {
    int x = file->ReadWord();
    int y = file->ReadWord();
    int width, height;
    if (wide) {
      width = file->ReadWord();
      height = file->ReadWord();
      g.iOffsetX = file->ReadInt16();
      g.iOffsetY = file->ReadInt16();
      g.iAdvance = file->ReadWord();
    } else {
      width = file->ReadByte();
      height = file->ReadByte();
      g.iOffsetX = file->ReadChar();
      g.iOffsetY = file->ReadChar();
      g.iAdvance = file->ReadByte();
    }
    g.iLeft = x;
    g.iTop = y;
    g.iRight = x + width;
    g.iBottom = y + height;
    if (g.iOffsetY < minOffsetY)
      minOffsetY = g.iOffsetY;
    if (height + g.iOffsetY > maxBottom)
      maxBottom = height + g.iOffsetY;
  }
  data->iLineHeight = version < 258 ? maxBottom - minOffsetY : storedLineHeight;
  for (SFontGlyph& g : data->aGlyphs)
    g.iOffsetY -= minOffsetY;

  int capitals = 0;
  for (int c = 'A'; c <= 'Z'; ++c)
    capitals += data->aGlyphs[c - FONT_FIRST_CODE].iAdvance;
  data->fPitch = capitals / 26.0f;

  data->iAtlasWidth = file->ReadWord();
  data->iAtlasHeight = file->ReadWord();
  if (data->iAtlasWidth == 0 || data->iAtlasHeight == 0)
    OSTREL_FATAL_AT(kFontLoadFile, __LINE__, "Malformed font file %s: empty atlas (%d x %d)", path, data->iAtlasWidth,
                    data->iAtlasHeight);
  const long pixels = static_cast<long>(data->iAtlasWidth) * data->iAtlasHeight;
  const long bytes = pixels / 2;
  file->Require(bytes);

  // Each nibble becomes a white pixel with alpha n x 17, the low nibble first. A
  // pixel count that is odd leaves the last pixel without a nibble: transparent.
  std::vector<uint8_t> packed(static_cast<size_t>(bytes));
  file->Read(packed.data(), static_cast<int>(bytes), true);
  g_pFileOpener->Close(file);
  data->atlas.assign(static_cast<size_t>(pixels), 0x00FFFFFFu);
  for (long i = 0; i < bytes; ++i) {
    uint32_t lo = packed[i] & 15u, hi = packed[i] >> 4;
    data->atlas[2 * i] = ((lo * 17u) << 24) | 0x00FFFFFFu;
    data->atlas[2 * i + 1] = ((hi * 17u) << 24) | 0x00FFFFFFu;
  }
}
