// The viewer's "sky" mode over the sample game's sky textures: its argument, a
// level view (sky above, water below), and a view up into the sun with its glare.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerSky.h"

namespace {

bool BuildSkyGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildSkyTextures(game); }

int RedSky(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int BlueSky(uint32_t c) { return static_cast<int>(c & 0xFF); }
int MinRed(const std::vector<uint32_t>& p) {
  int least = 255;
  for (size_t i = 0; i < p.size(); i += 97)
    least = std::min(least, RedSky(p[i]));
  return least;
}

class ViewerSky : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildSkyGame); }
};

TEST(ViewerSkyArgument, ReadsYawAndPitch) {
  SViewerSkyArgs a;
  ASSERT_TRUE(ParseViewerSkyArgument("30,-10.5", &a));
  EXPECT_FLOAT_EQ(a.yaw, 30);
  EXPECT_FLOAT_EQ(a.pitch, -10.5f);
  for (const char* bad : {"", "30", "30,10,5", "x,10", "30,90", "30,-95", "30,nan"})
    EXPECT_FALSE(ParseViewerSkyArgument(bad, &a)) << bad;
}

TEST_F(ViewerSky, LevelViewShowsSkyAboveAndWaterBelow) {
  // Looking away from the sun: no glare.
  const std::vector<uint32_t> p = RenderMode("sky", "180,0", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // The top rows are the sky's top colour (58, 134, 212) unless a cloud covers them.
  int sky = 0;
  for (int x = 0; x < 800; x += 8)
    if (std::abs(RedSky(p[5 * 800 + x]) - 58) <= 3 && std::abs(BlueSky(p[5 * 800 + x]) - 212) <= 3)
      ++sky;
  EXPECT_GT(sky, 20);
  // Below the horizon the water mixes its blues into the horizon colour: the
  // bottom row is no longer the horizon colour (126, 228, 246).
  const uint32_t bottom = p[595 * 800 + 400];
  EXPECT_LT(RedSky(bottom), 115);
  EXPECT_NE(bottom & 0xFFFFFF, 0x303840u) << "the viewer's background is covered";
}

TEST_F(ViewerSky, LookingAtTheSunBrightensTheScreen) {
  // The sun along the world's light direction (-148, 396, 333): yaw -20.5 degrees,
  // pitch 38.2.
  const std::vector<uint32_t> away = RenderMode("sky", "160,38", 0);
  const std::vector<uint32_t> at = RenderMode("sky", "-20.5,38.2", 0);
  ASSERT_EQ(at.size(), 800u * 600u);
  // The halos in the middle; the glare (white at 42, byte 84, added) lifts every
  // pixel, so nothing is as dark as the sky's top colour (red 58) any more.
  EXPECT_GT(RedSky(at[300 * 800 + 400]), 230);
  EXPECT_LT(MinRed(away), 70);
  EXPECT_GE(MinRed(at), 84 + 50);
  EXPECT_EQ(FindViewerMode("sky")->open("1"), nullptr);
}

}  // namespace
