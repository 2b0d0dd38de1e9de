// The viewer's "boat" mode: the boat rowed over the sample lake by a key script on
// the "Boat" keys, drawn as a still picture at the end of the script.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ViewerTestSupport.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/samplegame/SampleBoat.h"
#include "tools/samplegame/SampleGame.h"

namespace {

// The lake, the boats' figures and the seated Luna's cloth parts (the race's lists
// take in the pause's).
bool BuildBoatGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildSounds(game) && BuildSkyTextures(game) && BuildLuna(game) &&
         BuildLunaDressed(game) && BuildPauseScreens(game) &&
         BuildBoat(game);
}

class ViewerBoat : public CViewerWorld {
 protected:
  void SetUp() override {
    Start(BuildBoatGame);
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
  }
  // The still picture of the script: the boat where the script has left it.
  std::vector<uint32_t> Rowed(const char* script) {
    std::unique_ptr<CViewerScene> scene = FindViewerMode("boat")->open(script);
    EXPECT_NE(scene, nullptr) << script;
    if (!scene)
      return {};
    unsigned w = 0, h = 0;
    return RenderViewerFrame(*scene, 0, 0, &w, &h);
  }
};

// The yellow boat marker's pixels and their mean row and column, within 150
// pixels of the picture's centre (the shore's yellow ring lies farther out).
struct SMarker {
  int count = 0;
  float row = 0, column = 0;
};
SMarker Yellow(const std::vector<uint32_t>& p) {
  SMarker m;
  for (size_t i = 0; i < p.size(); ++i) {
    const int r = (p[i] >> 16) & 0xFF, g = (p[i] >> 8) & 0xFF, b = p[i] & 0xFF;
    const float x = static_cast<float>(i % 800) - 400, y = static_cast<float>(i / 800) - 300;
    if (r > 200 && g > 190 && b < 80 && std::hypot(x, y) < 150) {
      ++m.count;
      m.row += static_cast<float>(i / 800);
      m.column += static_cast<float>(i % 800);
    }
  }
  if (m.count) {
    m.row /= static_cast<float>(m.count);
    m.column /= static_cast<float>(m.count);
  }
  return m;
}

TEST_F(ViewerBoat, TheScriptsKeysRowTheBoatAwayFromTheCentre) {
  const SMarker still = Yellow(Rowed("-:3"));
  ASSERT_GT(still.count, 50);
  EXPECT_LT(still.count, 400);  // the marker alone
  EXPECT_NEAR(still.row, 300, 2);
  EXPECT_NEAR(still.column, 400, 2);
  // Both oars forward for three strokes, the keys let go between them: the boat
  // travels away from its facing axis (+y), down the picture.
  const char* const kThreeStrokes = "lr:1,-:0.2,lr:1,-:0.2,lr:1";
  const std::vector<uint32_t> rowed = Rowed(kThreeStrokes);
  const SMarker moved = Yellow(rowed);
  ASSERT_GT(moved.count, 50);
  EXPECT_GT(moved.row, 315);
  EXPECT_NEAR(moved.column, 400, 3);
  EXPECT_EQ(Rowed(kThreeStrokes), rowed);
  // One oar turns the boat: it leaves the column.
  const SMarker turned = Yellow(Rowed("l:1,-:0.2,l:1,-:0.2,l:1"));
  EXPECT_GT(std::abs(turned.column - 400), 2);
  EXPECT_EQ(FindViewerMode("boat")->open("x:1"), nullptr);
}

}  // namespace
