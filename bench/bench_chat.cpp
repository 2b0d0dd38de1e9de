// Chat cost per frame: a chat's three answers arranged (rows, hover test, arrow
// test) and laid out word by word into a font's batch, against the same three
// texts laid out through the font alone. Layout only: the drawing of the batch is
// the same in both and measured by bench_text.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CVFS.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlFiles.h"
#include "dialog/CChatFile.h"
#include "resources/xml.h"
#include "tools/formats/XmlWriter.h"

namespace {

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

const char* const kAnswers[3] = {"Just passing by, thank you.", "Tell me about yourself and the village.",
                                 "Goodbye, see you tomorrow."};

// The XML name characters, from a temporary data folder.
struct SDataFolder {
  std::filesystem::path dir;
  SDataFolder() {
    dir = std::filesystem::temp_directory_path() / ("qwbench-chat-" + std::to_string(::getpid()));
    WriteGameFile(dir.string(), "QW_BigFile/validchars.dat", MakeXmlNameChars());
    std::filesystem::current_path(dir);
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
  }
  ~SDataFolder() {
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    std::error_code ec;
    std::filesystem::current_path(dir.parent_path(), ec);
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_ChatAnswers(benchmark::State& state) {
  SDataFolder folder;
  CXmlElement list = MakeChoices("Luna");
  for (const char* text : kAnswers)
    list.Add(MakeChoice(text));
  CXMLDocument doc;
  doc.LoadText(list.Write(), "bench");
  CChatChoiceList choices(doc.FirstTag(), 210.0f, false);
  SChatInput input;
  SetChatInputOverride(&input);
  CBenchFont font;
  for (auto _ : state) {
    font.ResetBatch();
    int hovered = -1;
    std::vector<int> rows;
    choices.Arrange(&font, &hovered, &rows);
    for (int i = 0; i < choices.GetCount(); ++i) {
      CMsg2& msg = choices.GetChoice(i)->m_msg;
      const std::vector<CMsg2::SPlace> places = msg.Layout(&font, rows[static_cast<size_t>(i)]);
      for (int w = 0; w < msg.GetWords().GetCount(); ++w) {
        font.m_fPenX = places[static_cast<size_t>(w)].x;
        font.m_fPenY = places[static_cast<size_t>(w)].y;
        const std::string shown = msg.GetWords().GetExpanded(w);
        font.AddText(shown.c_str(), static_cast<int>(shown.size()));
      }
    }
    benchmark::DoNotOptimize(font.GetVertexCount());
  }
  SetChatInputOverride(nullptr);
}
BENCHMARK(BM_ChatAnswers);

void BM_FontOnly(benchmark::State& state) {
  CBenchFont font;
  for (auto _ : state) {
    font.ResetBatch();
    for (int i = 0; i < 3; ++i) {
      font.m_fPenX = 1850.0f;
      font.m_fPenY = 2128.0f + 11.0f * static_cast<float>(i);
      font.AddText(kAnswers[i]);
    }
    benchmark::DoNotOptimize(font.GetVertexCount());
  }
}
BENCHMARK(BM_FontOnly);

}  // namespace

BENCHMARK_MAIN();
