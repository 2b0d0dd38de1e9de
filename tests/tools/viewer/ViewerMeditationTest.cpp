// The viewer's "meditation" and "rivergirl" modes over the sample game: the spot's
// crow and suitcase with the panel, Luna's yellow bar as full as asked; the river
// girl carrying out a command list; malformed arguments refused.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerMeditation.h"
#include "tools/viewer/ViewerRiverGirl.h"

namespace {

bool BuildMeditationGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildStartScreens(game) && BuildTestScene(game) && BuildSkyTextures(game) &&
         BuildChargeTextures(game) &&
         BuildMeditation(game) && BuildLuna(game) && BuildLunaDressed(game);
}

class ViewerMeditation : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildMeditationGame); }
  static int Count(const std::vector<uint32_t>& p, int x0, int x1, bool (*match)(int, int, int)) {
    int n = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const int x = static_cast<int>(i % 800);
      if (x < x0 || x >= x1)
        continue;
      n += match((p[i] >> 16) & 0xFF, (p[i] >> 8) & 0xFF, p[i] & 0xFF);
    }
    return n;
  }
  static bool Yellow(int r, int g, int b) { return r > 150 && g > 120 && b < 90; }
  static bool Crow(int r, int g, int b) { return r < 90 && g < 90 && b < 110 && std::abs(r - g) < 20 && b > 30; }
};

TEST_F(ViewerMeditation, TheBarShowsLunasFillAndTheCrowSitsOnItsSuitcase) {
  const std::vector<uint32_t> low = RenderMode("meditation", "0.2,1", 0);
  const std::vector<uint32_t> high = RenderMode("meditation", "0.8,1", 0);
  ASSERT_EQ(low.size(), 800u * 600u);
  ASSERT_EQ(high.size(), 800u * 600u);
  // The panel stands at the right; Luna's bar is its yellow one.
  const int lowYellow = Count(low, 560, 800, Yellow), highYellow = Count(high, 560, 800, Yellow);
  EXPECT_GT(lowYellow, 500);
  EXPECT_NEAR(static_cast<float>(highYellow) / lowYellow, 4.0f, 0.8f);
  // The crow's dark feathers in the middle of the picture.
  EXPECT_GT(Count(high, 250, 550, Crow), 50);
}

TEST_F(ViewerMeditation, TheRiverGirlRunsHerCommands) {
  const std::vector<uint32_t> p = RenderMode("rivergirl", "M0.5,J0:-60,B", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  int figure = 0;
  for (uint32_t c : p)
    figure += c != p[0];
  EXPECT_GT(figure, 3000);
}

TEST_F(ViewerMeditation, MalformedArgumentsAreRefused) {
  for (const char* argument : {"", "1.5", "-0.1", "0.5,x", "0.5,1,2"})
    EXPECT_EQ(OpenViewerMeditation(argument), nullptr) << argument;
  for (const char* argument : {"", "X1", "J1", "J1:", "M", "B2", "M1,,B"})
    EXPECT_EQ(OpenViewerRiverGirl(argument), nullptr) << argument;
}

}  // namespace
