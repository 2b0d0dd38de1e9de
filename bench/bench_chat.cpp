// Chat cost per frame: a chat with three answers on screen, updated, laid out and
// drawn by the chat player (cinema bars, portrait, the answers word by word, the
// pulsing pointer and the mouse cursor), against the same three answer texts laid
// out and drawn through the font alone, in the same run. Each frame clears, draws
// and reads the picture back so the drawing is finished. Headless on llvmpipe like
// the tests; the ratio is printed at the end.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "dialog/CChatFile.h"
#include "game/CMyFont.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/XmlWriter.h"

namespace {

const char* const kAnswers[3] = {"Just passing by, thank you.", "Tell me about yourself and the village.",
                                 "Goodbye, see you tomorrow."};

SArgbImage Opaque() { return SArgbImage{32, 32, std::vector<uint32_t>(32 * 32, 0xFFC08060u)}; }

// A font of the sample game's proportions: glyphs of varied widths in a 512 x 512
// atlas of alpha values.
std::string MakeFont() {
  SFntFile f;
  f.version = 258;
  f.lineHeight = 152;
  for (int i = 0; i < SFntFile::GLYPH_COUNT; ++i) {
    const int w = 40 + (i * 37) % 60, left = 4 * ((i * 23) % 120), top = 152 * (i / 14);
    f.glyphs[i] = {static_cast<uint16_t>(left), static_cast<uint16_t>(top), static_cast<uint16_t>(w), 120, 4,
                   static_cast<int16_t>(8 + i % 12), static_cast<uint16_t>(w + 8)};
  }
  f.atlasWidth = f.atlasHeight = 512;
  f.alpha.resize(512u * 512u);
  for (size_t i = 0; i < f.alpha.size(); ++i)
    f.alpha[i] = static_cast<uint8_t>((i * 7 + i / 512) % 16);
  return WriteFnt(f);
}

// The pictures the chat draws with, the two chat fonts and Joe's chat file.
class CChatBenchWorld : public CBenchTextureWorld {
 public:
  CChatBenchWorld()
      : CBenchTextureWorld(Opaque(), "Textures\\chat.tga",
                           {"arrow2", "arrow3", "cursor", "Joe_normal", "luna_normal"}, "chat.xml") {
    if (!Ready())
      return;
    CXmlElement chat = MakeChat("Ask");
    CXmlElement list = MakeChoices("Joe");
    for (const char* text : kAnswers)
      list.Add(MakeChoice(text));
    chat.Add(list);
    const std::string font = MakeFont();
    m_bFiles = WriteGameFile(".", "Data\\Fonts\\hel.fnt", font) &&
               WriteGameFile(".", "Data\\Fonts\\Hel_Italic.fnt", font) &&
               WriteGameFile(".", "Data\\" + CChatFile::MakeFileName("Joe"), WriteChatFile({chat}));
  }
  bool Files() const { return Ready() && m_bFiles; }

 private:
  bool m_bFiles = false;
};

void BM_ChatThreeAnswers(benchmark::State& state) {
  CChatBenchWorld world;
  if (!world.Files()) {
    state.SkipWithError("no chat folder");
    return;
  }
  SChatInput input;  // nothing pressed, the mouse away from the answers
  SetChatInputOverride(&input);
  {
    CChatPlayer player("Joe");
    player.Play("Ask");
    for (auto _ : state)
      world.Frame([&] {
        player.Update(1.0f / 60);
        player.Render();
      });
    if (!player.IsPlaying())
      state.SkipWithError("the chat ended");
  }
  SetChatInputOverride(nullptr);
}
BENCHMARK(BM_ChatThreeAnswers)->Unit(benchmark::kMicrosecond);

void BM_FontOnly(benchmark::State& state) {
  CChatBenchWorld world;
  if (!world.Files()) {
    state.SkipWithError("no chat folder");
    return;
  }
  CMyFont font("Fonts\\hel.fnt");
  font.SetSize(14.0f);
  for (auto _ : state)
    world.Frame([&] {
      font.ResetBatch();
      for (int i = 0; i < 3; ++i) {
        font.m_fPenX = 1850.0f;
        font.m_fPenY = 2128.0f + 11.0f * static_cast<float>(i);
        font.AddText(kAnswers[i]);
      }
      font.Render(false);
    });
}
BENCHMARK(BM_FontOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_ChatThreeAnswers", "BM_FontOnly"}}, 4.0);
}
