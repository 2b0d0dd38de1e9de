// Captions painted into the sample game's pictures (see SampleLabels.h).
#include "tools/samplegame/SampleLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/fontgen/TrueTypeFont.h"

namespace {

// Draws text and simple shapes straight into 32-bit pixel arrays, using a bitmap font that is
// rendered once, on first use, and then shared by the whole file. Measuring and painting both go
// through that one glyph set, so a caption's computed width matches what is drawn. When the font
// cannot be rendered the pointer stays null for the rest of the run: widths become 0 and text is
// skipped, while bands, rims and arrows still appear.
const SMonoGlyphs* Glyphs() {
  static SMonoGlyphs glyphs;
  static const bool ok = [] {
    std::string error;
    return RenderMonoGlyphs("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 12, 32, 95, &glyphs, &error);
  }();
  return ok ? &glyphs : nullptr;
}

}  // namespace

// Counts bytes, not characters, so a two-byte UTF-8 letter takes two cells.
int SampleLabelWidth(const std::string& text, int scale) {
  return Glyphs() ? static_cast<int>(text.size()) * Glyphs()->cellWidth * scale : 0;
}

SArgbImage UpsideDownForBoxFace(const SArgbImage& image) {
  SArgbImage out = image;
  for (unsigned y = 0; y < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x)
      out.pixels[static_cast<size_t>(y) * image.width + x] = image.At(x, image.height - 1 - y);
  return out;
}

void PaintSampleLabel(SArgbImage& image, const std::string& text, int cx, int cy, int scale, uint32_t colour) {
  const SMonoGlyphs* g = Glyphs();
  if (!g)
    return;
  int x = cx - SampleLabelWidth(text, scale) / 2;
  const int y = cy - g->cellHeight * scale / 2;
  for (char c : text) {
    // The cast keeps bytes above 127 from turning negative. A byte outside the font's range draws
    // nothing but still advances one cell, in step with the measured width.
    const int index = static_cast<unsigned char>(c) - g->first;
    if (index >= 0 && index < g->count)
      for (int row = 0; row < g->cellHeight; ++row)
        for (int col = 0; col < g->cellWidth; ++col)
          if (g->rows[static_cast<size_t>(index * g->cellHeight + row)] & (0x80 >> col))
            for (int d = 0; d < scale * scale; ++d) {
              // One counter walks the whole block: at scale 2, d = 0, 1, 2, 3 gives the offsets
              // (0,0), (1,0), (0,1), (1,1).
              const int px = x + col * scale + d % scale, py = y + row * scale + d / scale;
              // Clips each texel, so a caption larger than the picture is cut off instead of
              // writing outside the array.
              if (px >= 0 && py >= 0 && px < static_cast<int>(image.width) && py < static_cast<int>(image.height))
                image.pixels[static_cast<size_t>(py) * image.width + px] = colour;
            }
    x += g->cellWidth * scale;
  }
}

SArgbImage SampleWordBand(const std::string& word, unsigned width, unsigned height, uint32_t face, uint32_t ink) {
  SArgbImage image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  const float w = static_cast<float>(width), h = static_cast<float>(height), radius = h / 2;
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      // The distance from the band's middle line, its ends rounded.
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // For a 100 x 40 band the radius is 20 and the straight part reaches 30 either side of the
      // centre: px = 90.5 gives dx = 10.5, while px = 60.5 gives 0.
      const float dx = std::fmax(0.0f, std::fabs(px - w / 2) - (w / 2 - radius)), dy = py - h / 2;
      const float d = std::hypot(dx, dy);
      uint32_t texel = 0;
      if (d < radius - 3)
        texel = face;
      else if (d < radius)
        texel = 0xFF301810u;
      image.pixels[static_cast<size_t>(y) * width + x] = texel;
    }
  const SMonoGlyphs* g = Glyphs();
  if (!g || word.empty())
    return image;
  int scale = 1;
  // Tests the next scale before taking it, so the result is the largest that fits both limits.
  // Scale 1 is never tested, so a long word can still overrun the band.
  while (SampleLabelWidth(word, scale + 1) <= static_cast<int>(w - 2 * radius * 0.6f) &&
         g->cellHeight * (scale + 1) <= static_cast<int>(h * 0.8f))
    ++scale;
  const int cx = static_cast<int>(width) / 2, cy = static_cast<int>(height) / 2;
  const int shadow = std::max(1, scale / 2);
  // The shadow goes first so that the ink covers it where they overlap.
  PaintSampleLabel(image, word, cx + shadow, cy + shadow, scale, 0xFF301810u);
  PaintSampleLabel(image, word, cx, cy, scale, ink);
  return image;
}

SArgbImage SampleKeyCap(const std::string& caption, unsigned width, unsigned height, uint32_t face) {
  SArgbImage image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  const uint32_t ink = 0xFF202028u;
  const bool arrow = caption == "^" || caption == "v" || caption == "<" || caption == ">";
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      // Adding 2 to x avoids the unsigned wraparound that width - 2 would give for widths below 2.
      const bool rim = x < 2 || y < 2 || x + 2 >= width || y + 2 >= height;
      uint32_t texel = rim ? 0xFF282830u : face;
      if (arrow) {
        // A triangle pointing the arrow's way, in the middle square of the face.
        const float s = 0.6f * static_cast<float>(height);
        const float u = (static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(width)) / s + 0.5f;
        const float v = (static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(height)) / s + 0.5f;
        float along = 0, across = 0;  // 0 at the base, 1 at the tip; the distance from the axis
        if (caption == "^")
          along = 1 - v, across = u - 0.5f;
        else if (caption == "v")
          along = v, across = u - 0.5f;
        else if (caption == "<")
          along = 1 - u, across = v - 0.5f;
        else
          along = u, across = v - 0.5f;
        // The half-width shrinks linearly from 0.5 at the base to 0 at the tip; halfway along it
        // is 0.25.
        if (along >= 0 && along <= 1 && u >= 0 && u <= 1 && v >= 0 && v <= 1 && std::abs(across) <= 0.5f * (1 - along))
          texel = ink;
      }
      image.pixels[static_cast<size_t>(y) * width + x] = texel;
    }
  if (!arrow) {
    // Twice, a texel apart: bolder letters.
    const int cx = static_cast<int>(width) / 2, cy = static_cast<int>(height) / 2;
    PaintSampleLabel(image, caption, cx, cy, 1, ink);
    PaintSampleLabel(image, caption, cx + 1, cy, 1, ink);
  }
  return image;
}
