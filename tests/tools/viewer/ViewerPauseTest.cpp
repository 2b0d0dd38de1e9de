// The viewer's "pause" mode over the sample game's pause files: its argument, the
// band and title over the test frame, and the scroll bar only for the world's
// long list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "ViewerTestSupport.h"
#include "game/CPhraseManager.h"
#include "tools/samplegame/SampleGame.h"

namespace {

bool BuildPauseGame(const SSampleGame& game) {
  return BuildSettings(game) && BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) &&
         BuildWidgets(game) && BuildStartScreens(game) && BuildMainMenu(game) && BuildPauseScreens(game);
}

class ViewerPause : public CViewerWorld {
 protected:
  void SetUp() override {
    Start(BuildPauseGame);
    CPhraseManager::GetInstance()->Clear();
  }
  void TearDown() override {
    CPhraseManager::GetInstance()->Clear();
    CViewerWorld::TearDown();
  }
};

int ChannelPause(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

TEST_F(ViewerPause, LongWorldListScrollsShortOneDoesNot) {
  const int barX = VirtualToPixelX(2274.0f), barY = VirtualToPixelY(2050.0f);
  const std::vector<uint32_t> world = RenderMode("pause", "World\\Config\\pause.xml,1", 0);
  ASSERT_EQ(world.size(), 800u * 600u);
  // The bar's violet-grey (120, 120, 160) at the right.
  EXPECT_NEAR(ChannelPause(world[barY * 800 + barX], 0), 160, 40);
  EXPECT_NEAR(ChannelPause(world[barY * 800 + barX], 16), 120, 40);
  // The title's yellow stripes near the top middle.
  int yellow = 0;
  for (int x = 300; x < 500; ++x)
    yellow += ChannelPause(world[60 * 800 + x], 16) > 200 && ChannelPause(world[60 * 800 + x], 0) < 180;
  EXPECT_GT(yellow, 40);
  const std::vector<uint32_t> boring = RenderMode("pause", "World\\Config\\boringpause.xml", 0);
  ASSERT_EQ(boring.size(), 800u * 600u);
  EXPECT_LT(ChannelPause(boring[barY * 800 + barX], 0), 120);  // only the darkened stripe
  EXPECT_NE(RenderMode("pause", "World\\Config\\riverpause.xml,2", 0).size(), 0u);
}

TEST_F(ViewerPause, BadArgumentsOpenNothing) {
  for (const char* bad : {"World\\Config\\nopause.xml", "World\\Config\\pause.xml,", "World\\Config\\pause.xml,x",
                          "World\\Config\\pause.xml,-1"})
    EXPECT_EQ(FindViewerMode("pause")->open(bad), nullptr) << bad;
}

}  // namespace
