// The trade screen per frame: Luna's grid beside a trader's with the selected
// cell's tooltip open, the two black bars, the price line with "finish" under it
// and the mouse pointer, updated and drawn by the inventory screen, against drawing
// the two grids alone in the same run. Each frame clears, draws and reads the
// picture back so the drawing is finished. The ratio is printed at the end (target:
// under 2; the screen adds a few text lines and rectangles to the grids). Headless
// on llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchHeadless.h"
#include "bench/BenchRatio.h"
#include "bench/BenchTextureWorld.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CInventoryManager.h"
#include "dialog/CLunaInventory.h"
#include "game/CHintMessage.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "tools/formats/FntFile.h"
#include "tools/formats/ItemFiles.h"
#include "tools/formats/XmlWriter.h"

namespace {

constexpr const char* kNames[] = {"food", "potion", "ring", "coin", "book", "ball", "scarf", "gem", "shell", "cake"};

SArgbImage Opaque() { return SArgbImage{64, 64, std::vector<uint32_t>(64 * 64, 0xFF80A0C0u)}; }

// The textures under every name the screen and its grids use, the item files with
// Joe's prices, the phrases, the answers and two small fonts.
class CTradeBenchWorld : public CBenchTextureWorld {
 public:
  CTradeBenchWorld()
      : CBenchTextureWorld(Opaque(), "Textures\\grid.tga",
                           {"invitems", "gui-num", "invluna", "shopkeeper", "invselect", "white_square", "Slot",
                            "kampas", "item_star", "arrow2", "arrow3", "cursor"},
                           "trade.xml") {
    if (!Ready())
      return;
    std::vector<SItemDef> items;
    int icon = 1;
    for (const char* name : kNames)
      items.push_back({false, name, icon++, 10, "fun", "c", "d", false, "", "", 0, 0, 0});
    std::string phrases = "<Phrases><Phrase Name=\"c\" Text=\"Caption\" />"
                          "<Phrase Name=\"d\" Text=\"A description of several words that wraps over three "
                          "lines of the tooltip panel\" />";
    for (const char* name : {"trade1", "trade2a", "trade2b", "trade3", "trade4", "finish", "equip", "unequip"})
      phrases += std::string("<Phrase Name=\"") + name + "\" Text=\"" + name + " text\" />";
    phrases += "</Phrases>";
    SFntFile font;
    font.lineHeight = 16;
    font.atlasWidth = font.atlasHeight = 2;
    font.alpha.assign(4, 15);
    for (SFntGlyph& g : font.glyphs)
      g = {0, 0, 2, 2, 0, 0, 6};
    CXmlElement choices = MakeChoices("Luna");
    choices.Add(MakeChoice("Deal"));
    choices.Add(MakeChoice("No deal"));
    // Built apart: GCC 12 at -O3 takes the nested braces' strings for uninitialised.
    std::vector<STraderValues> prices(1);
    prices[0].trader = "Joe";
    prices[0].rows.push_back({"fun", 50, 100});
    bool ok = WriteGameFile(".", "Data\\World\\Config\\items.xml", WriteItemsXml(items)) &&
              WriteGameFile(".", "Data\\World\\Config\\itemvalues.xml", WriteItemValuesXml(prices)) &&
              WriteGameFile(".", "Data\\Dialogs\\Phrases\\bench.xml", phrases) &&
              WriteGameFile(".", "Data\\Dialogs\\Language\\TradeChoice.xml", choices.Write()) &&
              WriteGameFile(".", "Data\\Fonts\\hel.fnt", WriteFnt(font)) &&
              WriteGameFile(".", "Data\\Fonts\\hel2.fnt", WriteFnt(font));
    const SArgbImage key{4, 4, std::vector<uint32_t>(16, 0xFF808080u)};
    for (int i = 0; i < KEY_HINT_COUNT && ok; ++i)
      ok = WriteGameFile(".", std::string("Data\\") + GetKeyHints()[i].texture, WriteBmp(key, BMP_RGB24, false));
    m_bItems = ok && CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\bench.xml") &&
               CItemDatabase::GetInstance()->Load();
    if (!m_bItems)
      return;
    CGirlData* luna = GetLunaInventory();
    for (const char* name : kNames)
      luna->AddItem(name, 3);
    CNPCInventoryData* joe = CNPCInventoryTable::GetInstance()->Find("Joe");
    for (int i = 0; i < CNPCInventoryData::SLOT_COUNT; ++i)
      joe->GetSlot(i) = {kNames[i], 12};
  }
  bool Items() const { return m_bItems; }

 private:
  bool m_bItems = false;
};

void BM_TradeScreenFrame(benchmark::State& state) {
  CTradeBenchWorld world;
  if (!world.Ready() || !world.Items()) {
    state.SkipWithError("no trade folder");
    return;
  }
  CInventoryManager screen;
  screen.LoadResources();
  screen.Open("Joe");
  screen.Update(3.0f);  // the tooltip fully open, the price line shown
  for (auto _ : state)
    world.Frame([&] {
      screen.Update(1.0f / 60);
      screen.Render();
    });
  screen.Close();
}
BENCHMARK(BM_TradeScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_TwoGridsOnly(benchmark::State& state) {
  CTradeBenchWorld world;
  if (!world.Ready() || !world.Items()) {
    state.SkipWithError("no trade folder");
    return;
  }
  CMyFont font("Fonts\\hel.fnt");
  CLunaInventory lunaGrid(&font, true);
  CNPCInventory traderGrid("Joe", &font);
  lunaGrid.SetActive(true);
  lunaGrid.Update(3.0f);
  for (auto _ : state)
    world.Frame([&] {
      lunaGrid.Update(1.0f / 60);
      traderGrid.Update(1.0f / 60);
      traderGrid.Render(&font, &font, &font);
      lunaGrid.Render(&font, &font, &font);
    });
}
BENCHMARK(BM_TwoGridsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Bench_UseHeadlessDrivers();
  return RunWithRatios(argc, argv, {{"BM_TradeScreenFrame", "BM_TwoGridsOnly"}}, 2.0);
}
