// The viewer's "questlog" mode over the sample game's map and quest content: the
// map in the top right corner with its marks, the open window's backdrop, and a
// notice; an unknown argument opens nothing.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "game/CKeySet.h"
#include "game/CPhraseManager.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSaveData.h"
#include "tools/viewer/Viewer.h"
#include "world/minimap.h"

namespace {

bool BuildQuestGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSaveData(game) && BuildStartScreens(game) &&
         BuildQuestLog(game);
}

class ViewerQuestLog : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildQuestGame); }
  void TearDown() override {
    CPhraseManager::GetInstance()->Clear();
    DestroyKeySets();
    CViewerWorld::TearDown();
  }
  static int Green(uint32_t c) { return (c >> 8) & 0xFF; }
};

TEST_F(ViewerQuestLog, MapWindowAndNoticeDrawOverThePicture) {
  std::vector<uint32_t> p = RenderMode("questlog", "map", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // The map picture (the land, clear around it) covers much of the top right corner;
  // the rest is background.
  int drawn = 0, green = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 600; x < 800; ++x) {
      const uint32_t c = p[y * 800 + x];
      drawn += c != kViewerBackground;
      green += c != kViewerBackground && Green(c) > int((c >> 16) & 0xFF);
    }
  EXPECT_GT(drawn, 200 * 200 / 8);
  EXPECT_GT(green, 0);
  EXPECT_EQ(p[400 * 800 + 100], kViewerBackground);
  EXPECT_EQ(GetMiniMapMarks()->GetCount(), 0);  // the map gave its marks back
  // The window's backdrop darkens the whole picture.
  p = RenderMode("questlog", "quests", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  EXPECT_NE(p[595 * 800 + 5], kViewerBackground);
  EXPECT_LT(p[595 * 800 + 5] & 0xFF, kViewerBackground & 0xFF);
  p = RenderMode("questlog", "missions", 0);
  EXPECT_NE(p[595 * 800 + 5], kViewerBackground);
  // A notice is text only: the corners stay.
  p = RenderMode("questlog", "notice", 0);
  EXPECT_EQ(p[595 * 800 + 5], kViewerBackground);
  EXPECT_EQ(FindViewerMode("questlog")->open("nothing"), nullptr);
}

}  // namespace
