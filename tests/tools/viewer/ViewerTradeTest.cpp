// The viewer's "trade" mode over the sample game: its argument, and a frame of the
// trade screen beside Joe (the black bars and the price line) and of Luna's own
// screen with the pet card.
#include <gtest/gtest.h>

#include <vector>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

bool BuildTradeGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSaveData(game) && BuildStartScreens(game) &&
         BuildItems(game) && BuildTradeScreen(game);
}

int RedViewerTrade(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int GreenViewerTrade(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int BlueViewerTrade(uint32_t c) { return static_cast<int>(c & 0xFF); }

class ViewerTrade : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildTradeGame); }
};

TEST_F(ViewerTrade, ShowsTheTradeScreenAndTheCard) {
  for (const char* bad : {"Komi", "", "Joe,x", "card,-1"})
    EXPECT_EQ(FindViewerMode("trade")->open(bad), nullptr) << bad;

  std::vector<uint32_t> p = RenderMode("trade", "Joe,1", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // The bar above the grids is black; the price line below is white text on black.
  EXPECT_EQ(p[40 * 800 + 600] & 0xFFFFFFu, 0u);
  int white = 0;
  for (int y = 490; y < 525; ++y)
    for (int x = 100; x < 700; ++x)
      white += RedViewerTrade(p[y * 800 + x]) > 200 && GreenViewerTrade(p[y * 800 + x]) > 200 ? 1 : 0;
  EXPECT_GT(white, 200) << "the price line";
  const uint32_t trader = p[150 * 800 + 700];
  EXPECT_GT(RedViewerTrade(trader), BlueViewerTrade(trader)) << "the trader's brown panel";

  p = RenderMode("trade", "card,1", 0);
  const uint32_t card = p[100 * 800 + 700];
  EXPECT_GT(BlueViewerTrade(card), GreenViewerTrade(card) + 40) << "the card's violet frame on the right";
  EXPECT_GT(RedViewerTrade(card), GreenViewerTrade(card) + 20);
}

}  // namespace
