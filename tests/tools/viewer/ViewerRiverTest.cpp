// The viewer's "river" and "plasmaball" modes over the sample game: the river's
// stones and Luna's river figure at the start of a crossing, and the teleport
// sector's balls glowing in their colours.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerPlasmaBall.h"
#include "tools/viewer/ViewerRiver.h"

namespace {

bool BuildRiverGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildSounds(game) && BuildChargeTextures(game) && BuildLuna(game) &&
         BuildLunaDressed(game) && BuildRiver(game);
}

class ViewerRiver : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildRiverGame); }
};

TEST_F(ViewerRiver, ShowsTheStonesAndLunasRiverFigure) {
  const std::vector<uint32_t> p = RenderMode("river", "3", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // Stones grey; Luna's figure in her outfit's cloth colours and her legs' violet,
  // neither grey nor the water's blue-green.
  int stone = 0, figure = 0;
  for (uint32_t c : p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    const bool grey = std::abs(r - g) < 16 && std::abs(g - b) < 24;
    stone += r > 60 && grey && r >= b;
    figure += !grey && (r > g + 30 || (r > 150 && b > 150));
  }
  EXPECT_GT(stone, 3000);
  EXPECT_GT(figure, 1000);
}

TEST_F(ViewerRiver, ShowsTheBallsOfEveryMobID) {
  const std::vector<uint32_t> p =
      RenderMode("plasmaball", "World\\Config\\res_plasmaballs.xml,World\\Levels\\PlasmaBalls.txt,1", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  const uint32_t background = p[0];
  int lit = 0;
  for (uint32_t c : p)
    lit += c != background;
  EXPECT_GT(lit, 300);
  EXPECT_EQ(OpenViewerPlasmaBall("World\\Config\\res_plasmaballs.xml"), nullptr);
}

}  // namespace
