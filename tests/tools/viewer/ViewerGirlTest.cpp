// The viewer's "girl" mode over the sample game's Luna and Komi: its argument, the
// figure with the pet on her shoulder, and a scripted walk that changes her pose
// and turns her away from the camera.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerGirl.h"

namespace {

bool BuildLunaGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildLuna(game); }

int Count(const std::vector<uint32_t>& p, bool (*match)(int r, int g, int b)) {
  int n = 0;
  for (uint32_t c : p)
    n += match(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF))
             ? 1
             : 0;
  return n;
}
// Her dress: more red and blue than green.
bool Dress(int r, int g, int b) { return r > g + 30 && b > g + 30; }
// Komi's fur: yellow.
bool Fur(int r, int g, int b) { return r > b + 60 && g > b + 40; }

class ViewerGirl : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildLunaGame); }
};

TEST(ViewerGirlArgument, ReadsKeysOrAScriptOfAxesRunAndJump) {
  bool keys = false;
  std::vector<SGirlScriptStep> steps;
  ASSERT_TRUE(ParseViewerGirlArgument("keys", &keys, &steps));
  EXPECT_TRUE(keys);
  ASSERT_TRUE(ParseViewerGirlArgument("0,-1,1.5,R,1,0,1,J,0,0,0.5", &keys, &steps));
  EXPECT_FALSE(keys);
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_FLOAT_EQ(steps[0].forward, -1);
  EXPECT_FLOAT_EQ(steps[0].seconds, 1.5f);
  EXPECT_EQ(steps[1].action, 'R');
  EXPECT_FLOAT_EQ(steps[2].side, 1);
  EXPECT_EQ(steps[3].action, 'J');
  for (const char* bad : {"", "1,2", "0,-2,1", "0,0,-1", "0,0,x", "K", "0,0,1,Q"})
    EXPECT_FALSE(ParseViewerGirlArgument(bad, &keys, &steps)) << bad;
}

TEST_F(ViewerGirl, DrawsLunaWithKomiAndAWalkChangesThePicture) {
  const std::vector<uint32_t> standing = RenderMode("girl", "0,0,0.5", 0.3f);
  ASSERT_EQ(standing.size(), 800u * 600u);
  EXPECT_GT(Count(standing, Dress), 2000);
  EXPECT_GT(Count(standing, Fur), 50);
  // Walking away from the camera for a second: she turns her back and strides.
  const std::vector<uint32_t> walking = RenderMode("girl", "0,-1,1", 0.3f);
  ASSERT_EQ(walking.size(), 800u * 600u);
  int changed = 0;
  for (size_t i = 0; i < standing.size(); ++i)
    changed += standing[i] != walking[i] ? 1 : 0;
  EXPECT_GT(changed, 1000);
  EXPECT_GT(Count(walking, Dress), 2000);
}

}  // namespace
