// The viewer's "boat" mode: the boat rowed over the sample lake by a key script.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleBoat.h"
#include "tools/samplegame/SampleGame.h"

namespace {

bool BuildBoatGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildSounds(game) && BuildBoat(game); }

class ViewerBoat : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildBoatGame); }
  // The scene of the script drawn `ms` after it opened.
  std::vector<uint32_t> Rowed(const char* script, uint32_t ms) {
    std::unique_ptr<CViewerScene> scene = FindViewerMode("boat")->open(script);
    EXPECT_NE(scene, nullptr) << script;
    if (!scene)
      return {};
    unsigned w = 0, h = 0;
    return RenderViewerFrame(*scene, 0, ms, &w, &h);
  }
};

// The yellow boat marker's pixels and their mean row, within a picture.
struct SMarker {
  int count = 0;
  float row = 0, column = 0;
};
SMarker Yellow(const std::vector<uint32_t>& p) {
  SMarker m;
  for (size_t i = 0; i < p.size(); ++i) {
    const int r = (p[i] >> 16) & 0xFF, g = (p[i] >> 8) & 0xFF, b = p[i] & 0xFF;
    if (r > 200 && g > 190 && b < 80) {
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

TEST_F(ViewerBoat, BothForwardKeysRowTheBoatAwayFromTheCentreAndNoKeysLeaveItThere) {
  const SMarker still = Yellow(Rowed("-:3", 3000));
  ASSERT_GT(still.count, 50);
  EXPECT_NEAR(still.row, 300, 2);
  EXPECT_NEAR(still.column, 400, 2);
  // Both oars forward for four strokes: the boat travels away from its facing
  // axis (+y), down the picture.
  const std::vector<uint32_t> rowed = Rowed("lr:4", 4000);
  const SMarker moved = Yellow(rowed);
  ASSERT_GT(moved.count, 50);
  EXPECT_GT(moved.row, 305);
  EXPECT_NEAR(moved.column, 400, 3);
  EXPECT_EQ(Rowed("lr:4", 4000), rowed);
  // One oar turns the boat: its track leaves the column.
  const SMarker turned = Yellow(Rowed("l:4", 4000));
  EXPECT_GT(std::abs(turned.column - 400), 2);
  EXPECT_EQ(FindViewerMode("boat")->open("x:1"), nullptr);
}

}  // namespace
