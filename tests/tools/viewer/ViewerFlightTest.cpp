// The viewer's "flight" mode: the test scene through the scripted camera, with the
// glow pass and the debug console naming the first entry at the bottom.
#include "tools/viewer/ViewerFlight.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "ViewerTestSupport.h"

namespace {

bool BuildFlight(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildProps(game) && BuildSkinnedFigure(game) &&
         BuildTestScene(game);
}

class ViewerFlightMode : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildFlight); }
  void TearDown() override {
    GetDebugConsole()->Clear();
    CViewerWorld::TearDown();
  }
};

TEST_F(ViewerFlightMode, SceneSeenFromTheScriptWithTheConsoleLine) {
  GetDebugConsole()->Clear();
  const std::vector<uint32_t> p = RenderMode("flight", "General\\Config\\testscene.xml,Fonts\\hel.fnt", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  int ground = 0;
  for (uint32_t c : p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    ground += g > r + 30 && g > b + 30;
  }
  EXPECT_GT(ground, 800 * 600 / 8);
  EXPECT_STREQ(GetDebugConsole()->GetLine(0), "camera entry 0: linear");
  // One line printed (Clear leaves the recent count of earlier lines as it is).
  EXPECT_EQ(GetDebugConsole()->GetLineCount(), 1);
  EXPECT_GE(GetDebugConsole()->GetRecentShown(), 1);
  // The console's line is drawn in the bottom rows, left.
  int bright = 0;
  for (int y = 585; y < 600; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint32_t c = p[y * 800 + x];
      bright += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200;
    }
  EXPECT_GT(bright, 20);
}

}  // namespace
