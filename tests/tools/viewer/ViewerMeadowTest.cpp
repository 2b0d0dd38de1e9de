// The viewer's "meadow" mode over the sample game's lost rabbits: its argument,
// and a frame with both ponds' water, a rabbit at its start place and Luna at hers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleCreatures.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleRabbits.h"
#include "scene/qwcamera.h"
#include "tools/viewer/ViewerMeadow.h"

namespace {

bool BuildMeadowGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) && BuildLuna(game) &&
         BuildLunaDressed(game) && BuildChats(game) && BuildCreatures(game) && BuildDressingLuna(game) &&
         BuildPauseScreens(game) && BuildWidgets(game) && BuildRabbits(game);
}

class ViewerMeadow : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildMeadowGame); }
  // The pixels round where a point shows from the viewer's eye at yaw 0 that pass `test`.
  static int Around(const std::vector<uint32_t>& p, const QVec3& point, int half, bool (*test)(int r, int g, int b)) {
    CQWCamera camera;
    AimMeadowCamera(ViewerCamera(MeadowViewCentre(), kMeadowViewRadius, 0), &camera);
    const QMatrix& vp = camera.GetViewProjection();
    QVec4 clip;
    Vec3TransformVec4(&clip, &point, &vp);
    const int cx = static_cast<int>((clip.x / clip.w + 1) * 400), cy = static_cast<int>((1 - clip.y / clip.w) * 300);
    int count = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x) {
        if (x < 0 || x >= 800 || y < 0 || y >= 600)
          continue;
        const uint32_t c = p[static_cast<size_t>(y) * 800 + x];
        count += test((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
      }
    return count;
  }
};

bool Water(int r, int g, int b) { return b > r + 40 && b > g + 20; }
// The sample rabbit is pale, lit brighter than the sand round it.
bool Fur(int r, int g, int b) { return r > 235 && g > 210 && b > 150; }
// Luna's purple trousers.
bool Trousers(int r, int g, int b) { return b > r + 30 && b > g + 40 && b < 220; }

TEST_F(ViewerMeadow, ShowsThePondsTheRabbitsAndLuna) {
  float seconds = -1;
  ASSERT_TRUE(ParseViewerMeadowArgument("2.5", &seconds));
  EXPECT_FLOAT_EQ(seconds, 2.5f);
  ASSERT_TRUE(ParseViewerMeadowArgument("", &seconds));
  EXPECT_EQ(seconds, 0);
  for (const char* bad : {"x", "-1", "4000", "1,2"})
    EXPECT_EQ(FindViewerMode("meadow")->open(bad), nullptr) << bad;

  const std::vector<uint32_t> p = RenderMode("meadow", "0", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  for (int i = 0; i < 2; ++i) {
    const QVec3 pond = RabbitWaterPos(i);
    EXPECT_GT(Around(p, QVec3(pond.x, pond.y, kRabbitMeadowHeight), 4, Water), 70) << i;
  }
  EXPECT_EQ(Around(p, QVec3(150, 150, kRabbitMeadowHeight), 10, Water), 0);
  // A rabbit at its start place, and none beside it.
  const QVec3 rabbit = RabbitStartPlace(1);
  EXPECT_GT(Around(p, rabbit + QVec3(0, 0, 5), 4, Fur), 3);
  EXPECT_EQ(Around(p, rabbit + QVec3(40, 0, 5), 4, Fur), 0);
  // Luna at her start, and nobody beside her.
  EXPECT_GT(Around(p, RabbitLunaStart() + QVec3(0, 0, 20), 20, Trousers), 30);
  EXPECT_EQ(Around(p, RabbitLunaStart() + QVec3(100, 0, 20), 20, Trousers), 0);
}

}  // namespace
