// The viewer's "strike" mode over the sample game's strike textures: its
// argument, a mega strike in flight (the beam across the middle, the background
// halved by the tint), and the quick and strong strikes drawing where they should.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerStrike.h"

namespace {

bool BuildStrikeGame(const SSampleGame& game) { return BuildDataFolder(game) && BuildStrikeTextures(game); }

class ViewerStrike : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildStrikeGame); }

  // Pixels of the middle band (rows 250..350) between columns x0 and x1 whose
  // brightest channel exceeds 200.
  static int BrightInBand(const std::vector<uint32_t>& p, int x0, int x1) {
    int n = 0;
    for (int y = 250; y < 350; ++y)
      for (int x = x0; x < x1; ++x) {
        uint32_t c = p[y * 800 + x];
        if (((c >> 16) & 0xFF) > 200 || ((c >> 8) & 0xFF) > 200 || (c & 0xFF) > 200)
          ++n;
      }
    return n;
  }
};

TEST(ViewerStrikeArgument, ReadsKindOutcomeTimeAndPoints) {
  SViewerStrikeArgs a;
  ASSERT_TRUE(ParseViewerStrikeArgument("strong,4,1.25", &a));
  EXPECT_EQ(a.kind, 1);
  EXPECT_EQ(a.outcome, 4);
  EXPECT_FLOAT_EQ(a.seconds, 1.25f);
  ASSERT_TRUE(ParseViewerStrikeArgument("quick,1,0.5,1,2,3,4,5,6", &a));
  EXPECT_EQ(a.kind, 0);
  EXPECT_EQ(a.from, QVec3(1, 2, 3));
  EXPECT_EQ(a.to, QVec3(4, 5, 6));
  for (const char* bad : {"", "mega", "mega,0", "huge,0,1", "mega,5,1", "mega,1.5,1", "mega,0,-1", "mega,0,x",
                          "mega,0,1,1,2,3", "mega,0,1,1,2,3,4,5,nan"})
    EXPECT_FALSE(ParseViewerStrikeArgument(bad, &a)) << bad;
}

TEST_F(ViewerStrike, MegaInFlightDrawsTheBeamOverTheHalvedArena) {
  // Charge 1.7 s, flight 0.35 s: 1.9 s is in the flight.
  const std::vector<uint32_t> p = RenderMode("strike", "mega,0,1.9", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  EXPECT_GT(BrightInBand(p, 200, 380), 200) << "the beam from the launch point to the ball";
  // The corner shows only the background under the tint of 64: half of (48, 56, 64).
  const uint32_t corner = p[5 * 800 + 5];
  EXPECT_NEAR(static_cast<int>((corner >> 16) & 0xFF), 24, 2);
  EXPECT_NEAR(static_cast<int>((corner >> 8) & 0xFF), 28, 2);
  EXPECT_NEAR(static_cast<int>(corner & 0xFF), 32, 2);
}

TEST_F(ViewerStrike, QuickAndStrongDrawTheirBallAtTheLaunchPointWhileCharging) {
  for (const char* argument : {"quick,0,0.8", "strong,0,1.6"}) {
    SCOPED_TRACE(argument);
    const std::vector<uint32_t> p = RenderMode("strike", argument, 0);
    ASSERT_EQ(p.size(), 800u * 600u);
    // The attacker stands left of the middle; nothing bright on the defender's side.
    EXPECT_GT(BrightInBand(p, 0, 400), 20);
    EXPECT_EQ(BrightInBand(p, 500, 800), 0);
  }
  EXPECT_EQ(FindViewerMode("strike")->open("mega"), nullptr);
}

}  // namespace
