// The viewer's "lilies" mode: the sample lake from above with twelve lily markers
// inside it and the two starts, the same layout for the same seed.
#include <gtest/gtest.h>

#include <vector>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleBoat.h"
#include "tools/samplegame/SampleGame.h"

namespace {

bool BuildBoatGame(const SSampleGame& game) {
  // The race's lists take in the pause's.
  return BuildDataFolder(game) && BuildSounds(game) && BuildSkyTextures(game) && BuildPauseScreens(game) &&
         BuildBoat(game);
}

class ViewerLilies : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildBoatGame); }
};

// Marker pixels: the lilies' pink (red above green and blue) and the starts' blue.
int CountPink(const std::vector<uint32_t>& p) {
  int n = 0;
  for (uint32_t c : p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    n += r > 200 && g > 100 && g < 170 && b > 180;
  }
  return n;
}

TEST_F(ViewerLilies, TwelveLiliesOnTheLakeAndBothStarts) {
  const std::vector<uint32_t> p = RenderMode("lilies", "5", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // Twelve markers of about 10 x 10 pixels, none overlapping (10 m apart is 18 pixels).
  EXPECT_GT(CountPink(p), 12 * 70);
  EXPECT_LT(CountPink(p), 12 * 130);
  // The starts at (+-1000, +-1000): the view draws the lake's grid 560 pixels wide.
  const size_t off = static_cast<size_t>(1000.0f * 560.0f / BOAT_LAKE_GRID);
  const uint32_t start = p[(300 - off) * 800 + 400 + off];
  EXPECT_GT(start & 0xFF, 200u) << std::hex << start;
  EXPECT_LT((start >> 16) & 0xFF, 120u) << std::hex << start;
  EXPECT_EQ(RenderMode("lilies", "5", 0), p);
  EXPECT_NE(RenderMode("lilies", "6", 0), p);
}

}  // namespace
