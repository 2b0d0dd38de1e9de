// The viewer's "level" mode on the sample decoration sector: every dummy group of
// the sector becomes its decoration, and the picture shows the signs, the trees,
// the light shaft and the butterflies on the ground.
#include <gtest/gtest.h>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleDecorations.h"
#include "tools/viewer/ViewerLevel.h"

namespace {

const char kDecorArgument[] = "General\\Config\\decorlevel.xml,World\\Levels\\DecorLevel.txt";

bool BuildDecor(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildTestScene(game) && BuildSampleDecorations(game);
}

class ViewerDecorations : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildDecor); }
};

TEST_F(ViewerDecorations, EveryGroupBecomesADecorationAndReachesThePicture) {
  std::unique_ptr<CViewerScene> opened = FindViewerMode("level")->open(kDecorArgument);
  ASSERT_NE(opened, nullptr);
  auto* level = dynamic_cast<CViewerLevelScene*>(opened.get());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetCloneCount(), 1);
  EXPECT_EQ(level->GetDecorationCount(), 8);
  unsigned w = 0, h = 0;
  const std::vector<uint32_t> p = RenderViewerFrame(*level, 0, 0, &w, &h);
  ASSERT_EQ(p.size(), 800u * 600u);
  int red = 0, yellow = 0, blue = 0, crown = 0, orange = 0;
  for (uint32_t c : p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    red += r > 180 && g < 70 && b < 60;
    yellow += r > 180 && g > 160 && b < 80;
    blue += b > 170 && r < 70 && g < 110;
    crown += g > 25 && g < 90 && r < 40 && b < 35;
    orange += r > 200 && g > 90 && g < 160 && b < 50;
  }
  EXPECT_GT(red, 500) << "the first sign";
  EXPECT_GT(yellow, 500) << "the second sign";
  EXPECT_GT(blue, 200) << "the third sign";
  EXPECT_GT(crown, 1000) << "the tree crowns";
  EXPECT_GT(orange, 3) << "the butterflies";
}

}  // namespace
