// Text cost per frame: 2,000 characters laid out into a font's batch each frame,
// as a screen full of menus, hints and debug pages does (40 lines of 50 characters,
// left, centred and right aligned, with the shadow on and a colour code per line).
// The "per_char" counter is the time one character costs. BM_TextLayout lays out
// only; BM_TextLayoutAndDraw also draws the batch through the engine's device each
// frame (headless on llvmpipe, the picture read back so the drawing is finished)
// and reports the shares of layout and drawing in its time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchShaderFolder.h"
#include "tests/support/EngineSession.h"
#include "tools/formats/FntFile.h"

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

void LayOutFrame(CFontLayout& font, const std::vector<std::string>& lines) {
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

// The same font as a ".fnt" file, its atlas a pattern of alpha values.
std::string MakeFntFile() {
  const SFontFileData d = MakeData();
  SFntFile f;
  f.version = 258;
  f.lineHeight = static_cast<uint16_t>(d.iLineHeight);
  for (int i = 0; i < FONT_GLYPH_COUNT; ++i) {
    const SFontGlyph& g = d.aGlyphs[i];
    f.glyphs[i] = {static_cast<uint16_t>(g.iLeft),          static_cast<uint16_t>(g.iTop),
                   static_cast<uint16_t>(g.iRight - g.iLeft), static_cast<uint16_t>(g.iBottom - g.iTop),
                   static_cast<int16_t>(g.iOffsetX),        static_cast<int16_t>(g.iOffsetY),
                   static_cast<uint16_t>(g.iAdvance)};
  }
  f.atlasWidth = static_cast<uint16_t>(d.iAtlasWidth);
  f.atlasHeight = static_cast<uint16_t>(d.iAtlasHeight);
  f.alpha.resize(static_cast<size_t>(d.iAtlasWidth) * d.iAtlasHeight);
  for (size_t i = 0; i < f.alpha.size(); ++i)
    f.alpha[i] = static_cast<uint8_t>((i * 7 + i / 512) % 16);
  return WriteFnt(f);
}

void BM_TextLayoutAndDraw(benchmark::State& state) {
  namespace fs = std::filesystem;
  const std::string folder = Bench_MakeShaderFolder();
  if (folder.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  fs::create_directories(fs::path(folder) / "Data" / "Fonts");
  {
    std::ofstream out(fs::path(folder) / "Data" / "Fonts" / "bench.fnt", std::ios::binary);
    const std::string bytes = MakeFntFile();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  double layoutSeconds = 0, drawSeconds = 0;
  {
    CEngineSession session;
    CFileOpener opener("Data\\");
    g_pFileOpener = &opener;
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    g_pTextureManager = new CTextureManager("");
    {
      CFont font("Fonts\\bench.fnt");
      font.m_fScaleX = font.m_fScaleY = 0.04f;
      font.m_bShadow = true;
      font.m_fShadowX = font.m_fShadowY = 0.5f;
      const auto lines = MakeLines();
      CPlatDevice* device = g_Engine.pDevice;
      std::vector<uint32_t> pixels;
      using Clock = std::chrono::steady_clock;
      for (auto _ : state) {
        ++g_iFrameCounter;
        device->BeginScene();
        device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0, 0);
        const auto t0 = Clock::now();
        LayOutFrame(font, lines);
        const auto t1 = Clock::now();
        font.Render(false);
        device->EndScene();
        device->ReadBackBuffer(&pixels, nullptr, nullptr);
        const auto t2 = Clock::now();
        layoutSeconds += std::chrono::duration<double>(t1 - t0).count();
        drawSeconds += std::chrono::duration<double>(t2 - t1).count();
      }
    }
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    g_pFileOpener = nullptr;
  }
  DestroyEngineWindow();
  fs::current_path(previous);
  fs::remove_all(folder);
  SetPerChar(state);
  const double total = layoutSeconds + drawSeconds;
  if (total > 0) {
    state.counters["layout_share"] = layoutSeconds / total;
    state.counters["draw_share"] = drawSeconds / total;
  }
}
BENCHMARK(BM_TextLayoutAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCH_HEADLESS_MAIN()
