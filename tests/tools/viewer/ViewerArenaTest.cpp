// The viewer's "arena" mode over the sample game's arenas: its argument, each
// arena from the centre view (sky above, the arena floor below), and a game
// folder without the arenas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "support/SourcePaths.h"
#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleArenas.h"
#include "tools/viewer/ViewerArena.h"

namespace {

bool BuildArenaGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildArenas(game); }

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

class ViewerArena : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildArenaGame); }
};

TEST(ViewerArenaArgument, ReadsTheArenaAndTheView) {
  SViewerArenaArgs a;
  ASSERT_TRUE(ParseViewerArenaArgument("sky,3", &a));
  EXPECT_FALSE(a.small);
  EXPECT_EQ(a.view, 3);
  ASSERT_TRUE(ParseViewerArenaArgument("small", &a));
  EXPECT_TRUE(a.small);
  EXPECT_EQ(a.view, 5);
  for (const char* bad : {"", "big", "small,0", "small,6", "sky,", "sky,12", "Small"})
    EXPECT_FALSE(ParseViewerArenaArgument(bad, &a)) << bad;
}

TEST_F(ViewerArena, EachArenaUnderItsSkyFromTheCentreView) {
  for (const char* argument : {"small,5", "sky,5"}) {
    SCOPED_TRACE(argument);
    const std::vector<uint32_t> p = RenderMode("arena", argument, 0);
    ASSERT_EQ(p.size(), 800u * 600u);
    // The top rows are the arena sky's top colour (84, 105, 168) unless a cloud covers them.
    int sky = 0;
    for (int x = 0; x < 800; x += 8) {
      const uint32_t c = p[5 * 800 + x];
      if (std::abs(Channel(c, 16) - 84) <= 3 && std::abs(Channel(c, 8) - 105) <= 3 && std::abs(Channel(c, 0) - 168) <= 3)
        ++sky;
    }
    EXPECT_GT(sky, 20);
    // The bottom middle is the arena floor: neither the background nor sky.
    const uint32_t floor = p[590 * 800 + 400];
    EXPECT_NE(floor, kViewerBackground);
    EXPECT_GT(Channel(floor, 16), Channel(floor, 0)) << "a warm or white floor, not the blue sky";
  }
}

TEST_F(ViewerArena, ViewsLookAtTheFighters) {
  // View 2 close on Komi's place: the picture differs from the overview.
  const std::vector<uint32_t> overview = RenderMode("arena", "small,1", 0);
  const std::vector<uint32_t> close = RenderMode("arena", "small,2", 0);
  ASSERT_EQ(close.size(), overview.size());
  int different = 0;
  for (size_t i = 0; i < close.size(); i += 101)
    different += close[i] != overview[i];
  EXPECT_GT(different, 100);
}

TEST(ViewerArenaMissing, AFolderWithoutTheArenasSaysSo) {
  CTempDir dir;
  CopyGameShaders(dir);
  ASSERT_TRUE(BuildDataFolder(SSampleGame{dir.Path(), QW_SOURCE_DIR}));
  CScopedWorkingDir cwd(dir.Path());
  ResetEngineGlobals();
  CViewerEngine engine;
  EXPECT_EQ(FindViewerMode("arena")->open("small"), nullptr);
  EXPECT_EQ(FindViewerMode("arena")->open("huge"), nullptr);
}

}  // namespace
