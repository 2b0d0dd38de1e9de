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
  // The gauge's plate and frame: a grey band across the top middle of the screen.
  int grey = 0;
  for (int y = 8; y < 30; ++y)
    for (int x = 300; x < 500; ++x) {
      const uint32_t c = p[static_cast<size_t>(y) * 800 + x];
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      grey += std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 60;
    }
  EXPECT_GT(grey, 2000);
  EXPECT_EQ(OpenViewerLuna("keys"), nullptr);
}

}  // namespace
