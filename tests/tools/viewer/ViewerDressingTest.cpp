// The viewer's "dressing" mode over the sample game's dressing folder: the flash
// whitens Luna's top in the middle of a change and is gone after it; and the
// mode's argument.
#include <gtest/gtest.h>

#include <memory>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleCreatures.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerDressing.h"

namespace {

TEST(ViewerDressingArgument, ReadsTimeGroupAndStyle) {
  SViewerDressingArgs a;
  ASSERT_TRUE(ParseViewerDressingArgument("0.36", &a));
  EXPECT_FLOAT_EQ(a.seconds, 0.36f);
  EXPECT_EQ(a.group, 1);
  ASSERT_TRUE(ParseViewerDressingArgument("0.1,3,2", &a));
  EXPECT_EQ(a.group, 3);
  EXPECT_EQ(a.style, 2);
  for (const char* bad : {"", "x", "0.1,4,0", "0.1,1", "0.1,1,-1", "-1", "0.1,1,1,1"})
    EXPECT_FALSE(ParseViewerDressingArgument(bad, &a)) << bad;
}

bool BuildDressingGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildLuna(game) && BuildLunaDressed(game) && BuildChats(game) &&
         BuildCreatures(game) && BuildDressingLuna(game);
}

class ViewerDressing : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildDressingGame); }
  int White(const char* argument) {
    const std::vector<uint32_t> p = RenderMode("dressing", argument, 0);
    EXPECT_EQ(p.size(), 800u * 600u);
    int white = 0;
    for (uint32_t c : p)
      white += ((c >> 16) & 0xFF) > 240 && ((c >> 8) & 0xFF) > 240 && (c & 0xFF) > 240;
    return white;
  }
};

TEST_F(ViewerDressing, FlashOverTheTopMidChangeOnly) {
  const int flashed = White("0.36,1,2");  // phase 1: the silhouette fully white
  const int done = White("1.0,1,2");
  EXPECT_GT(flashed, done + 1000) << flashed << " " << done;
  EXPECT_EQ(OpenViewerDressing("nonsense"), nullptr);
}

}  // namespace
