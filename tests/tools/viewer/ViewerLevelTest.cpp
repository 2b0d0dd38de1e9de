// The viewer's "level" mode on the sample level: both sectors load from the level
// file and reach the picture, and clones outside the camera's frustum are not
// queued for drawing.
#include "tools/viewer/ViewerLevel.h"

#include <gtest/gtest.h>

#include "ViewerTestSupport.h"

namespace {

const char kArgument[] = "General\\Config\\samplelevel.xml,World\\Levels\\SampleLevel.txt";

bool BuildLevel(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildProps(game) && BuildSkinnedFigure(game) && BuildTestScene(game) &&
         BuildSampleLevel(game);
}

class ViewerLevelMode : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildLevel); }
};

TEST_F(ViewerLevelMode, BothSectorsReachThePicture) {
  const std::vector<uint32_t> p = RenderMode("level", kArgument, 0.3f);
  ASSERT_EQ(p.size(), 800u * 600u);
  int ground = 0, wood = 0, brick = 0;
  for (uint32_t c : p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    ground += g > r + 40 && g > b + 40;
    wood += r > g + 20 && g > b + 15 && r < 200;
    brick += r > 140 && g < 90 && b < 70;
  }
  EXPECT_GT(ground, 800 * 600 / 5);
  EXPECT_GT(wood, 200);
  EXPECT_GT(brick, 200);
  // The left half shows the first sector's ground, the right half the second's.
  int leftGround = 0, rightGround = 0;
  for (int y = 300; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint32_t c = p[static_cast<size_t>(y) * 800 + x];
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      (x < 400 ? leftGround : rightGround) += g > r + 40 && g > b + 40;
    }
  EXPECT_GT(leftGround, 20000);
  EXPECT_GT(rightGround, 20000);
}

TEST_F(ViewerLevelMode, ClonesOutsideTheFrustumAreNotQueued) {
  std::unique_ptr<CViewerScene> opened = FindViewerMode("level")->open(kArgument);
  ASSERT_NE(opened, nullptr);
  auto* level = dynamic_cast<CViewerLevelScene*>(opened.get());
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetCloneCount(), 16);  // 9 and 7
  QVec3 centre;
  float radius;
  level->GetBounds(&centre, &radius);
  // From far away every clone is in view.
  level->Draw(ViewerCamera(centre, radius, 0), 0);
  EXPECT_EQ(level->GetSubmittedCount(), 16);
  // From close to the centre, looking north, whatever lies behind or beside the eye
  // is left out (the grounds are large enough to stay in view).
  level->Draw(ViewerCamera(centre, 40, 0), 0);
  EXPECT_GE(level->GetSubmittedCount(), 2);
  EXPECT_LT(level->GetSubmittedCount(), 12);
}

TEST_F(ViewerLevelMode, BadArguments) {
  EXPECT_EQ(FindViewerMode("level")->open("General\\Config\\samplelevel.xml"), nullptr);
  EXPECT_EQ(FindViewerMode("level")->open("General\\Config\\samplelevel.xml,World\\Levels\\None.txt"), nullptr);
}

}  // namespace
