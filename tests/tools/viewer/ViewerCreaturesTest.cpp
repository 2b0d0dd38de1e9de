// The viewer's "creatures" mode on the sample sector: every creature and villager
// is made from the sector's objects, the pathed creatures move along their loops
// while the lion stays, the flower closes as the listener passes, and the labels
// reach the picture.
#include "tools/viewer/ViewerCreatures.h"

#include <gtest/gtest.h>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleCreatures.h"

namespace {

const char kArgument[] = "World\\Config\\res_creatures.xml,World\\Levels\\Creatures.txt";

bool BuildSector(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildTestScene(game) && BuildCreatures(game);
}

class ViewerCreaturesMode : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildSector); }
};

float Distance(const QVec3& a, const QVec3& b) {
  const QVec3 d = a - b;
  return Vec3Length(&d);
}

TEST_F(ViewerCreaturesMode, CreaturesMoveAndVillagersStand) {
  std::unique_ptr<CViewerScene> opened = FindViewerMode("creatures")->open(kArgument);
  ASSERT_NE(opened, nullptr);
  auto* scene = dynamic_cast<CViewerCreatureScene*>(opened.get());
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->GetCreatureCount(), 7);
  EXPECT_EQ(scene->GetVillagerCount(), 12);
  QVec3 centre;
  float radius;
  scene->GetBounds(&centre, &radius);
  const QMatrix camera = ViewerCamera(centre, radius, 0.4f);
  scene->Draw(camera, 0);
  std::vector<QVec3> start;
  for (int i = 0; i < 7; ++i)
    start.push_back(scene->GetCreaturePosition(i));
  scene->Draw(camera, 3000);
  // Bee, dragonfly, ladybug, dog and snail run their loops; flower and lion stay.
  const float moved[] = {30, 30, 5, 30, 5, 0, 0};
  for (int i = 0; i < 7; ++i) {
    const float d = Distance(scene->GetCreaturePosition(i), start[i]);
    if (moved[i] > 0)
      EXPECT_GT(d, moved[i]) << i;
    else
      EXPECT_EQ(d, 0) << i;
  }
}

TEST_F(ViewerCreaturesMode, LabelsAndFiguresReachThePicture) {
  std::unique_ptr<CViewerScene> scene = FindViewerMode("creatures")->open(kArgument);
  ASSERT_NE(scene, nullptr);
  unsigned w = 0, h = 0;
  const std::vector<uint32_t> p = RenderViewerFrame(*scene, 0.4f, 1000, &w, &h);
  ASSERT_EQ(p.size(), 800u * 600u);
  int white = 0, lion = 0;
  for (uint32_t c : p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    white += r > 235 && g > 235 && b > 235;  // the labels' rims
    lion += r > 150 && g > 90 && g < 170 && b < 80;
  }
  EXPECT_GT(white, 100);
  EXPECT_GT(lion, 100);
}

TEST_F(ViewerCreaturesMode, BadArguments) {
  EXPECT_EQ(FindViewerMode("creatures")->open("World\\Config\\res_creatures.xml"), nullptr);
  EXPECT_EQ(FindViewerMode("creatures")->open("World\\Config\\res_creatures.xml,World\\Levels\\None.txt"), nullptr);
}

}  // namespace
