// Words in a smooth bold face (see SampleSmoothText.h).
#include "tools/samplegame/SampleSmoothText.h"

#include <algorithm>
#include <climits>
#include <map>

#include "tools/fontgen/TrueTypeFont.h"

namespace {

// The face rendered once per size; null when it cannot be read.
const SFntFile* SmoothFace(int size) {
  static std::map<int, SFntFile> faces;
  static std::map<int, bool> failed;
  if (failed.count(size))
    return nullptr;
  auto found = faces.find(size);
  if (found != faces.end())
    return &found->second;
  STrueTypeFontRequest request;
  request.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  request.pixelSize = size;
  SFntFile face;
  std::string error;
  if (!RenderTrueTypeFont(request, &face, &error)) {
    failed[size] = true;
    return nullptr;
  }
  return &faces.emplace(size, std::move(face)).first->second;
}

const SFntGlyph* GlyphOf(const SFntFile& face, char c) {
  const int index = static_cast<unsigned char>(c) - SFntFile::FIRST_CODE;
  return index >= 0 && index < SFntFile::GLYPH_COUNT ? &face.glyphs[index] : nullptr;
}

uint32_t Over(uint32_t under, uint32_t colour, int alpha15) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((under >> shift) & 0xFF), b = static_cast<int>((colour >> shift) & 0xFF);
    out |= static_cast<uint32_t>(a + (b - a) * alpha15 / 15) << shift;
  }
  return out;
}

// Every covered texel of the text with its pen starting at x0 and the face's top
// at y0, given to `paint`(x, y, alpha 1..15).
template <typename Paint>
void EachTexel(const SFntFile& face, const std::string& text, int x0, int y0, Paint paint) {
  int pen = x0;
  for (char c : text) {
    const SFntGlyph* g = GlyphOf(face, c);
    if (!g)
      continue;
    for (int j = 0; j < g->height / 4; ++j)
      for (int i = 0; i < g->width / 4; ++i) {
        const int a = face.alpha[static_cast<size_t>(g->y / 4 + j) * face.atlasWidth + g->x / 4 + i];
        if (a)
          paint(pen + g->offsetX / 4 + i, y0 + g->offsetY / 4 + j, a);
      }
    pen += g->advance / 4;
  }
}

}  // namespace

int SmoothTextWidth(const std::string& text, int size) {
  const SFntFile* face = SmoothFace(size);
  if (!face)
    return 0;
  int width = 0;
  for (char c : text)
    if (const SFntGlyph* g = GlyphOf(*face, c))
      width += g->advance / 4;
  return width;
}

int SmoothTextFit(const std::string& text, int width, int largest, int smallest) {
  for (int size = largest; size > smallest; --size)
    if (SmoothTextWidth(text, size) <= width)
      return size;
  return smallest;
}

void PaintSmoothText(SArgbImage& image, const std::string& text, int cx, int cy, int size, uint32_t ink,
                     uint32_t shadow) {
  const SFntFile* face = SmoothFace(size);
  if (!face)
    return;
  // A capital's ink from the face's top: the words' capitals sit on their middle
  // and every line its baseline at the same place, whatever hangs below it.
  int top = INT_MAX, bottom = INT_MIN;
  EachTexel(*face, "H", 0, 0, [&](int, int y, int) {
    top = std::min(top, y);
    bottom = std::max(bottom, y + 1);
  });
  if (top > bottom)
    return;
  const int x0 = cx - SmoothTextWidth(text, size) / 2, y0 = cy - (top + bottom) / 2;
  auto paint = [&](int dx, int dy, uint32_t colour) {
    EachTexel(*face, text, x0 + dx, y0 + dy, [&](int x, int y, int a) {
      if (x >= 0 && y >= 0 && x < static_cast<int>(image.width) && y < static_cast<int>(image.height)) {
        uint32_t& p = image.pixels[static_cast<size_t>(y) * image.width + x];
        p = Over(p, colour | 0xFF000000u, a);
      }
    });
  };
  if (shadow >> 24) {
    const int offset = std::max(1, size / 12);
    paint(offset, offset, shadow);
  }
  paint(0, 0, ink);
}
