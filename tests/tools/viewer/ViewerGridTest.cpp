// The viewer's "grid" mode over the sample game's items: its argument, the item
// files as the game reads them (every item type, prices, stocks), and a frame of
// Luna's grid beside Joe's with a tooltip open.
#include <gtest/gtest.h>

#include <vector>

#include "ViewerTestSupport.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

bool BuildGridGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSaveData(game) && BuildItems(game);
}

int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

class ViewerGrid : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildGridGame); }
};

TEST_F(ViewerGrid, ShowsLunaBesideTheTraderWithATooltip) {
  for (const char* bad : {"Luna", "", "Joe,x", "Joe,-1"})
    EXPECT_EQ(FindViewerMode("grid")->open(bad), nullptr) << bad;

  const std::vector<uint32_t> p = RenderMode("grid", "Joe,2.9", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // The sample items cover every type, with their texts and the traders' values.
  CItemDatabase* items = CItemDatabase::GetInstance();
  ASSERT_TRUE(items->IsLoaded());
  std::vector<bool> types(ITEM_TYPE_COUNT);
  for (const char* name : {"lunaenergypotion", "battlepotion", "scarf", "food", "ball", "goldcoin", "flower", "map",
                           "firebook", "silverring", "moonnecklace", "crystal"})
    types[static_cast<size_t>(items->GetType(name))] = true;
  for (int t = 0; t < ITEM_TYPE_COUNT; ++t)
    EXPECT_TRUE(types[static_cast<size_t>(t)]) << t;
  EXPECT_STREQ(items->GetCaption("moonnecklace"), "Moon necklace");
  EXPECT_EQ(items->GetBuyValueOfItem("Joe", "food"), 80);
  EXPECT_EQ(CNPCInventoryTable::GetInstance()->Find("Joe")->GetCount("food"), 9);

  EXPECT_GT(Blue(p[430 * 800 + 60]), Red(p[430 * 800 + 60]) + 30) << "Luna's blue panel on the left";
  EXPECT_GT(Red(p[400 * 800 + 600]), Blue(p[400 * 800 + 600]) + 10) << "the trader's brown panel on the right";
  // The mission item's tooltip: the caption band, light blue, right of the cell.
  const uint32_t band = p[160 * 800 + 380];
  EXPECT_GT(Blue(band), 200);
  EXPECT_GT(Blue(band), Red(band) + 60);
}

}  // namespace
