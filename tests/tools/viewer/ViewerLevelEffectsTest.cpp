// The viewer's "leveleffects" mode on the sample's effects level: every kind of
// effect is taken from the level's dummies, the effects move on with the clock,
// and they reach the picture.
#include "tools/viewer/ViewerLevelEffects.h"

#include <gtest/gtest.h>

#include "ViewerTestSupport.h"

namespace {

const char kViewerLevelEffectsArgument[] = "General\\Config\\leveleffects.xml,World\\Levels\\EffectsLevel.txt";

bool BuildEffectsLevel(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildProps(game) && BuildTestScene(game) && BuildSkyTextures(game) &&
         BuildLevelEffects(game);
}

class ViewerLevelEffectsMode : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildEffectsLevel); }
};

TEST_F(ViewerLevelEffectsMode, EveryKindIsTakenFromTheLevelAndMoves) {
  std::unique_ptr<CViewerScene> opened = FindViewerMode("leveleffects")->open(kViewerLevelEffectsArgument);
  ASSERT_NE(opened, nullptr);
  auto* scene = dynamic_cast<CViewerLevelEffectsScene*>(opened.get());
  ASSERT_NE(scene, nullptr);
  const SLevelEffectCounts c = scene->GetCounts();
  EXPECT_EQ(c.birdPaths, 1);
  EXPECT_EQ(c.clouds, 2);
  EXPECT_EQ(c.pears, 1);
  EXPECT_EQ(c.emitters, 1);
  EXPECT_EQ(c.streams, 1);
  EXPECT_GT(c.leaves, 5) << "the loader's ten seconds of leaves";
  EXPECT_GE(c.flyingBirds, 3) << "five seconds of birds before the first picture";
}

// The same view with and without the effects' half second: the picture changes,
// and it holds the colours of the leaves and of the white sparkles and seeds.
TEST_F(ViewerLevelEffectsMode, EffectsReachThePictureAndMoveWithTheClock) {
  std::unique_ptr<CViewerScene> scene = FindViewerMode("leveleffects")->open(kViewerLevelEffectsArgument);
  ASSERT_NE(scene, nullptr);
  unsigned w = 0, h = 0;
  const std::vector<uint32_t> first = RenderViewerFrame(*scene, 0, 0, &w, &h);
  const std::vector<uint32_t> later = RenderViewerFrame(*scene, 0, 100, &w, &h);
  ASSERT_EQ(first.size(), 800u * 600u);
  ASSERT_EQ(later.size(), first.size());
  int changed = 0, bright = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    changed += first[i] != later[i];
    const uint32_t c = later[i];
    bright += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 180;
  }
  EXPECT_GT(changed, 50) << "birds, sparkles, motes, seeds and leaves move";
  EXPECT_GT(bright, 20) << "white sparkles and seeds";
}

TEST_F(ViewerLevelEffectsMode, BadArguments) {
  EXPECT_EQ(FindViewerMode("leveleffects")->open("General\\Config\\leveleffects.xml"), nullptr);
  EXPECT_EQ(FindViewerMode("leveleffects")->open("General\\Config\\leveleffects.xml,World\\Levels\\None.txt"),
            nullptr);
}

}  // namespace
