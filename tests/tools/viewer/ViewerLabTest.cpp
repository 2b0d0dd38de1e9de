// The viewer's "lab" mode over the sample game's labs: its argument and a frame of
// level 1 with the nearest row cleaned: the dirt on the floor, none on the
// cleaned row.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabClean.h"
#include "tools/viewer/ViewerLab.h"
#include "minigames/labclean/LabLayouts.h"
#include "scene/qwcamera.h"

namespace {

bool BuildLabGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) &&
         BuildWidgets(game) && BuildChats(game) && BuildLabClean(game);
}

// The pixel where a point of level 1's floor shows through its camera.
std::pair<int, int> ScreenOf(unsigned column, unsigned row) {
  CQWCamera camera;
  camera.SetNearFar(1, 3000);
  camera.SetPosition(QVec3(9.3f, -413.6f, 187.2f));
  camera.LookAt(QVec3(9.299f, -412.699f, 186.789f), QVec3(0, 0, 1));
  const QMatrix& vp = camera.GetViewProjection();
  const SLabLayout* layout = GetLabLayout(1);
  const QVec3 point(layout->originX + kLabCellSize * (column + 0.5f), -layout->originY - kLabCellSize * (row + 0.5f),
                    -1);
  QVec4 clip;
  Vec3TransformVec4(&clip, &point, &vp);
  return {static_cast<int>((clip.x / clip.w + 1) * 400), static_cast<int>((1 - clip.y / clip.w) * 300)};
}

int RedLab(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int BlueLab(uint32_t c) { return static_cast<int>(c & 0xFF); }

class ViewerLab : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildLabGame); }
};

TEST_F(ViewerLab, ShowsTheLabWithDirtAndTheNearestRowCleaned) {
  SViewerLabArgs args;
  ASSERT_TRUE(ParseViewerLabArgument("3,6.5", &args));
  EXPECT_EQ(args.level, 3);
  EXPECT_FLOAT_EQ(args.seconds, 6.5f);
  for (const char* bad : {"0", "6", "1.5", "", "1,x", "1,-1", "1,"})
    EXPECT_EQ(FindViewerMode("lab")->open(bad), nullptr) << bad;

  const std::vector<uint32_t> p = RenderMode("lab", "1,2", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // Level 1 through its camera: tile (2, 4) dirty, (2, 6) of the nearest row cleaned.
  const auto [dx, dy] = ScreenOf(2, 4);
  const auto [cx, cy] = ScreenOf(2, 6);
  const uint32_t dirt = p[static_cast<size_t>(dy) * 800 + dx], cleaned = p[static_cast<size_t>(cy) * 800 + cx];
  EXPECT_GT(RedLab(dirt), BlueLab(dirt) + 40);
  EXPECT_LT(RedLab(cleaned), BlueLab(cleaned) + 20);
}

}  // namespace
