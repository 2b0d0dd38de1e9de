// The item grids per frame: Luna's grid (12 cells) beside a trader's (7 cells),
// both updated and drawn with their counts, the selected cell's tooltip open and
// the money line, against drawing the 19 icons alone in the same run. Each frame
// clears, draws and reads the picture back so the drawing is finished. The ratio
// is printed at the end (target: under 6; the two grid backgrounds cover about
// half the screen). Headless on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CLunaInventory.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/ItemFiles.h"

namespace {

constexpr const char* kNames[] = {"food", "potion", "ring", "coin", "book", "ball", "scarf", "gem", "shell", "cake"};

SArgbImage Opaque() { return SArgbImage{64, 64, std::vector<uint32_t>(64 * 64, 0xFF80A0C0u)}; }

// The textures under every grid name, the item files and a small font.
class CGridBenchWorld : public CBenchTextureWorld {
 public:
  CGridBenchWorld()
      : CBenchTextureWorld(Opaque(), "Textures\\grid.tga",
                           {"invitems", "gui-num", "invluna", "shopkeeper", "invselect", "white_square", "Slot",
                            "kampas", "item_star"},
                           "grid.xml") {
    if (!Ready())
      return;
    std::vector<SItemDef> items;
    std::string phrases = "<Phrases><Phrase Name=\"c\" Text=\"Caption\" />"
                          "<Phrase Name=\"d\" Text=\"A description of several words that wraps over three "
                          "lines of the tooltip panel\" /></Phrases>";
    int icon = 1;
    for (const char* name : kNames)
      items.push_back({false, name, icon++, 10, "fun", "c", "d", false, "", "", 0, 0, 0});
    SFntFile font;
    font.lineHeight = 16;
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    for (SFntGlyph& g : font.glyphs)
      g = {0, 0, 2, 2, 0, 0, 6};
    m_bItems = WriteGameFile(".", "Data\\World\\Config\\items.xml", WriteItemsXml(items)) &&
               WriteGameFile(".", "Data\\World\\Config\\itemvalues.xml", WriteItemValuesXml({})) &&
               WriteGameFile(".", "Data\\Dialogs\\Phrases\\bench.xml", phrases) &&
               WriteGameFile(".", "Data\\Fonts\\hel.fnt", WriteFnt(font)) &&
               CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\bench.xml") &&
               CItemDatabase::GetInstance()->Load();
  }
  bool Items() const { return m_bItems; }

 private:
  bool m_bItems = false;
};

void BM_GridsFrame(benchmark::State& state) {
  CGridBenchWorld world;
  if (!world.Ready() || !world.Items()) {
    state.SkipWithError("no grid folder");
    return;
  }
  CMyFont font("Fonts\\hel.fnt");
  CGirlData* luna = GetLunaInventory();
  for (const char* name : kNames)
    luna->AddItem(name, 3);
  CNPCInventoryData* joe = CNPCInventoryTable::GetInstance()->Find("Joe");
  for (int i = 0; i < CNPCInventoryData::SLOT_COUNT; ++i)
    joe->GetSlot(i) = {kNames[i], 12};
  CLunaInventory lunaGrid(&font, true);
  CNPCInventory traderGrid("Joe", &font);
  lunaGrid.SetActive(true);
  lunaGrid.Update(3.0f);  // the tooltip fully open
  for (auto _ : state) {
    world.Frame([&] {
      lunaGrid.Update(1.0f / 60);
      traderGrid.Update(1.0f / 60);
      traderGrid.Render(&font, &font, &font);
      lunaGrid.Render(&font, &font, &font);
    });
  }
}
BENCHMARK(BM_GridsFrame)->Unit(benchmark::kMicrosecond);

void BM_IconsOnly(benchmark::State& state) {
  CGridBenchWorld world;
  if (!world.Ready()) {
    state.SkipWithError("no grid folder");
    return;
  }
  CTexture* icons = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "invitems")->m_pTexture;
  for (auto _ : state) {
    world.Frame([&] {
      SetZBufferState(false, false);
      for (int i = 0; i < 19; ++i)
        DrawQuad2D(icons, 1800.0f + 24.0f * static_cast<float>(i % 10), 1990.0f + 30.0f * static_cast<float>(i / 10),
                   20, 20, 128, 128, 128, 128, static_cast<float>(i % 8) / 8, 0, 0.125f, 0.125f, true, false);
    });
  }
}
BENCHMARK(BM_IconsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_GridsFrame", "BM_IconsOnly"}}, 6.0);
}
