// The viewer's "luna" mode over the sample game's dressed Luna: the figure walks
// and her energy gauge shows at the top of the screen.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerLuna.h"

namespace {

bool BuildDressedGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildLuna(game) && BuildLunaDressed(game);
}

class ViewerLuna : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildDressedGame); }
};

TEST_F(ViewerLuna, DrawsTheDressedFigureWithHerGauge) {
  const std::vector<uint32_t> p = RenderMode("luna", "0,-1,1", 0.3f);
  ASSERT_EQ(p.size(), 800u * 600u);
  int dress = 0;
  for (uint32_t c : p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    dress += r > g + 30 && b > g + 30;
  }
  EXPECT_GT(dress, 2000);
  // The gauge across the top middle of the screen, in the sample's pictures "1desra"
  // (a golden frame) and "2desra" (blue-green layers).
  int gold = 0, energy = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 250; x < 550; ++x) {
      const uint32_t c = p[static_cast<size_t>(y) * 800 + x];
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      gold += r > 150 && g > 110 && b < 110;
      energy += g > r + 60 && b > r + 60;
    }
  EXPECT_GT(gold, 1000);
  EXPECT_GT(energy, 2000);
  EXPECT_EQ(OpenViewerLuna("keys"), nullptr);
}

}  // namespace
