// The viewer's "battlegui" mode over the sample interface: its argument, the
// upper circles half in at a quarter second, and the open interface with Matt in
// the arena only.
#include <gtest/gtest.h>

#include <string>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerBattleGui.h"

namespace {

bool BuildBattleGuiGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildBattleGui(game); }

class ViewerBattleGui : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildBattleGuiGame); }
  // Pixels in a box of the picture that differ from the background.
  static int Drawn(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        n += (p[static_cast<size_t>(y) * 800 + x] & 0xFFFFFF) != 0x304858u;
    return n;
  }
};

TEST(ViewerBattleGuiArgument, ReadsTimeModeAndEnemy) {
  SViewerBattleGuiArgs a;
  ASSERT_TRUE(ParseViewerBattleGuiArgument("0.25,0,7", &a));
  EXPECT_FLOAT_EQ(a.seconds, 0.25f);
  EXPECT_EQ(a.battleMode, 0);
  EXPECT_EQ(a.enemyType, 7);
  ASSERT_TRUE(ParseViewerBattleGuiArgument("3", &a));
  EXPECT_EQ(a.battleMode, 1);
  for (const char* bad : {"", "x", "1,2", "1,1,9", "1,0,", "-1", "1,1,1,1"})
    EXPECT_FALSE(ParseViewerBattleGuiArgument(bad, &a)) << bad;
}

TEST_F(ViewerBattleGui, UpperCirclesSlideInFirst) {
  const std::vector<uint32_t> p = RenderMode("battlegui", "0.25,1,3", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // The pet's ring (design 10..120 across, 10..120 down) shows its right half at
  // the left edge; nothing of the lower circles yet.
  EXPECT_GT(Drawn(p, 0, 10, 70, 140), 100);
  EXPECT_GT(Drawn(p, 730, 10, 800, 140), 100);
  EXPECT_EQ(Drawn(p, 0, 460, 140, 580), 0);
}

TEST_F(ViewerBattleGui, OpenInterfaceShowsMattInTheArenaOnly) {
  const std::vector<uint32_t> arena = RenderMode("battlegui", "3,1,7", 0);
  const std::vector<uint32_t> world = RenderMode("battlegui", "3,0,7", 0);
  ASSERT_EQ(arena.size(), 800u * 600u);
  ASSERT_EQ(world.size(), 800u * 600u);
  EXPECT_GT(Drawn(arena, 0, 460, 140, 580), 500) << "Luna's circle";
  EXPECT_GT(Drawn(world, 0, 460, 140, 580), 500);
  EXPECT_GT(Drawn(arena, 660, 460, 800, 580), 500) << "Matt's circle";
  EXPECT_EQ(Drawn(world, 660, 460, 800, 580), 0);
  EXPECT_GT(Drawn(arena, 120, 370, 420, 460), 500) << "Luna's main page";
}

}  // namespace
