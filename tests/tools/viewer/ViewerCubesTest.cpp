// The viewer's "cubes" mode over the sample game's cube texture: its argument, and
// both grids of a level drawn left and right of the middle as the machine's seat
// sees them.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerCubes.h"

namespace {

bool BuildCubesGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildInvent(game); }

class ViewerCubes : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildCubesGame); }
};

TEST(ViewerCubesArgument, ReadsLevelAndTurn) {
  SViewerCubesArgs a;
  ASSERT_TRUE(ParseViewerCubesArgument("5,0.6", &a));
  EXPECT_EQ(a.level, 5);
  EXPECT_FLOAT_EQ(a.turn, 0.6f);
  ASSERT_TRUE(ParseViewerCubesArgument("2", &a));
  EXPECT_EQ(a.level, 2);
  EXPECT_FLOAT_EQ(a.turn, 0);
  for (const char* bad : {"", "0", "6", "1.5", "x", "1,2,3", "1,y"})
    EXPECT_FALSE(ParseViewerCubesArgument(bad, &a)) << bad;
}

TEST_F(ViewerCubes, BothGridsShowBesideTheMiddle) {
  const std::vector<uint32_t> p = RenderMode("cubes", "5,0.4", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // Lit pixels (not the viewer's background) in the left and the right half along
  // the middle row band; the middle column between the cylinders stays clear.
  auto lit = [&](int x0, int x1) {
    int n = 0;
    for (int y = 250; y < 350; y += 4)
      for (int x = x0; x < x1; x += 4)
        n += (p[static_cast<size_t>(y) * 800 + x] & 0xFFFFFF) != 0x303840u;
    return n;
  };
  EXPECT_GT(lit(100, 380), 100);
  EXPECT_GT(lit(420, 700), 100);
  EXPECT_EQ(lit(396, 404), 0);
  EXPECT_EQ(FindViewerMode("cubes")->open("9"), nullptr);
}

}  // namespace
