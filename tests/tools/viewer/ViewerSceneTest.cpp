// The viewer's "scene" mode: the sample test scene drawn through the game's camera
// with reverse depth: the ground, the props standing on it and the translucent panes
// all reach the picture, and the eye is found from the viewer's camera matrix.
#include "tools/viewer/ViewerScene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ViewerTestSupport.h"
#include "scene/qwcamera.h"

namespace {

bool BuildScene(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildProps(game) && BuildSkinnedFigure(game) && BuildTestScene(game);
}

class ViewerSceneMode : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildScene); }
};

TEST(ViewerSceneEye, EyeFromTheViewersCamera) {
  const QVec3 centre(10, 20, 30);
  for (float yaw : {0.0f, 0.6f, 2.5f}) {
    const QMatrix vp = ViewerCamera(centre, 100, yaw);
    const QVec3 eye = EyeFromViewProjection(vp);
    // ViewerCamera puts the eye 280 from the centre horizontally, 98 above it.
    EXPECT_NEAR(eye.x, centre.x + std::sin(yaw) * 280, 0.05f) << yaw;
    EXPECT_NEAR(eye.y, centre.y - std::cos(yaw) * 280, 0.05f) << yaw;
    EXPECT_NEAR(eye.z, centre.z + 98, 0.05f) << yaw;
  }
}

TEST_F(ViewerSceneMode, GroundPropsAndPanesReachThePicture) {
  const std::vector<uint32_t> p = RenderMode("scene", "General\\Config\\testscene.xml", 0.6f);
  ASSERT_EQ(p.size(), 800u * 600u);
  int ground = 0, background = 0, wood = 0, brick = 0;
  for (uint32_t c : p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    ground += g > r + 40 && g > b + 40;
    background += c == kViewerBackground;
    wood += r > g + 20 && g > b + 15 && r < 200;  // the crates' planks and the far house's wall
    brick += r > 140 && g < 90 && b < 70;         // the near house's bricks and both roofs
  }
  EXPECT_GT(ground, 800 * 600 / 4);  // the ground fills the lower picture
  EXPECT_GT(background, 800 * 600 / 10);  // the sky above the horizon stays clear
  EXPECT_GT(wood, 500);
  EXPECT_GT(brick, 500);
  // The bottom row is ground: nothing between the eye and it, and no depth left over
  // from the viewer's own clear hides it.
  const uint32_t bottom = p[599 * 800 + 400];
  EXPECT_GT((bottom >> 8) & 0xFF, (bottom >> 16) & 0xFF) << std::hex << bottom;
  // The scene's camera was current while it drew; closing the scene clears it.
  EXPECT_EQ(CQWCamera::GetCurrent(), nullptr);
}

}  // namespace
