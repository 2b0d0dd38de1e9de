// Text cost per frame: 2,000 characters laid out into a font's batch each frame,
// as a screen full of menus, hints and debug pages does (40 lines of 50 characters,
// left, centred and right aligned, with the shadow on and a colour code per line).
// The "per_char" counter is the time one character costs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Ostrel_src/CFont.h"

namespace {

constexpr int kLines = 40;
constexpr int kLineChars = 50;
constexpr int kChars = kLines * kLineChars;

// A font of the sample game's proportions: glyphs of varied widths, line height 152
// atlas units (38 texels), in a 512 x 512 atlas.
SFontFileData MakeData() {
  SFontFileData d{};
  for (int i = 0; i < FONT_GLYPH_COUNT; ++i) {
    int w = 40 + (i * 37) % 60, left = 4 * ((i * 23) % 120), top = 152 * (i / 14);
    d.aGlyphs[i] = {left, top, left + w, top + 120, 4, 8 + i % 12, w + 8};
  }
  d.iLineHeight = 152;
  d.fPitch = 80.0f;
  d.iAtlasWidth = 512;
  d.iAtlasHeight = 512;
  return d;
}

class CBenchFont : public CFontLayout {
 public:
  CBenchFont() : CFontLayout(MakeData()) {}

 protected:
  void GetImageTextureSize(const CTexture*, int* width, int* height) const override { *width = *height = 32; }
};

// 40 lines; each starts with a colour code and holds 50 glyphs.
std::vector<std::string> MakeLines() {
  std::vector<std::string> lines;
  for (int l = 0; l < kLines; ++l) {
    std::string s = std::string("\x02") + char(40 + l) + char(128) + char(90);
    for (int c = 0; c < kLineChars; ++c)
      s += char(c % 7 == 6 ? ' ' : 'A' + (l * 7 + c) % 58);
    s += '\n';
    lines.push_back(s);
  }
  return lines;
}

void LayOutFrame(CBenchFont& font, const std::vector<std::string>& lines) {
  font.ResetBatch();
  for (int l = 0; l < kLines; ++l) {
    font.m_iAlignH = l % 3;
    font.m_fPenX = font.m_iAlignH == 0 ? 1800.0f : font.m_iAlignH == 1 ? 2048.0f : 2296.0f;
    font.m_fPenY = 1920.0f + 6.0f * l;
    font.AddText(lines[l].data(), static_cast<int>(lines[l].size()));
  }
}

// Seconds per character (printed with an SI prefix: "290n" is 290 ns).
void SetPerChar(benchmark::State& state) {
  state.counters["per_char"] =
      benchmark::Counter(kChars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TextLayout(benchmark::State& state) {
  CBenchFont font;
  font.m_fScaleX = font.m_fScaleY = 0.04f;  // 50 characters fit on a line
  font.m_bShadow = true;
  font.m_fShadowX = font.m_fShadowY = 0.5f;
  const auto lines = MakeLines();
  for (auto _ : state) {
    LayOutFrame(font, lines);
    benchmark::DoNotOptimize(font.GetVertices());
  }
  SetPerChar(state);
}
BENCHMARK(BM_TextLayout);

}  // namespace

BENCHMARK_MAIN();
