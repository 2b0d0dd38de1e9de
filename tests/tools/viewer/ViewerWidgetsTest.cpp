// The viewer's "widgets" mode over the sample game's interface kit: its argument,
// the final screen's darkening, the burst over the middle and every widget opening.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/viewer/ViewerWidgets.h"

namespace {

bool BuildWidgetsGame(const SSampleGame& game) {
  return BuildDataFolder(game) && BuildFonts(game) && BuildSounds(game) && BuildMainMenu(game) && BuildWidgets(game);
}

class ViewerWidgets : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildWidgetsGame); }
};

int GreenViewerWidgets(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }

TEST(ViewerWidgetsArgument, ReadsNameAndTime) {
  SViewerWidgetsArgs a;
  ASSERT_TRUE(ParseViewerWidgetsArgument("burst,0.3", &a));
  EXPECT_EQ(a.name, "burst");
  EXPECT_FLOAT_EQ(a.seconds, 0.3f);
  ASSERT_TRUE(ParseViewerWidgetsArgument("letterbox,2", &a));
  EXPECT_EQ(a.name, "letterbox");
  ASSERT_TRUE(ParseViewerWidgetsArgument("sheet", &a));
  EXPECT_FLOAT_EQ(a.seconds, 0.5f);
  for (const char* bad : {"", "button", "burst,", "burst,-1", "burst,x", "burst,1,2", "Burst"})
    EXPECT_FALSE(ParseViewerWidgetsArgument(bad, &a)) << bad;
}

TEST_F(ViewerWidgets, FinalScreenDarkensTheBackground) {
  const std::vector<uint32_t> p = RenderMode("widgets", "final,0.2", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // The background's green 0x60 at half strength, in a corner away from the list
  // (and from the pointer, which stands at the top left).
  EXPECT_NEAR(GreenViewerWidgets(p[5 * 800 + 795]), 0x30, 2);
}

TEST_F(ViewerWidgets, BurstBrightensTheMiddle) {
  const std::vector<uint32_t> p = RenderMode("widgets", "burst,0.45", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  EXPECT_GT(GreenViewerWidgets(p[300 * 800 + 400]), 0x60 + 40);
  EXPECT_EQ(GreenViewerWidgets(p[5 * 800 + 5]), 0x60);
}

TEST_F(ViewerWidgets, EveryWidgetOpens) {
  for (const char* name :
       {"hiscore", "digits", "popup", "whirl", "sheet", "clock", "shadow", "flytext", "glowbar", "energy", "letterbox"}) {
    const std::vector<uint32_t> p = RenderMode("widgets", (std::string(name) + ",0.5").c_str(), 0);
    EXPECT_EQ(p.size(), 800u * 600u) << name;
    // Something of the widget was drawn over the background.
    int changed = 0;
    for (uint32_t c : p)
      changed += (c & 0xFFFFFF) != 0x306048u;
    EXPECT_GT(changed, 100) << name;
  }
}

// Half-way through the clock's countdown the right half of the dial is tinted
// yellow and the left half is still the plain face; the letterbox is in at 1.2 s.
TEST_F(ViewerWidgets, ClockHalfCoveredAndLetterboxIn) {
  std::vector<uint32_t> p = RenderMode("widgets", "clock,5.0", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  const uint32_t left = p[298 * 800 + 370], right = p[298 * 800 + 430];
  EXPECT_GT(static_cast<int>(left & 0xFF), 150) << std::hex << left;
  EXPECT_GT(GreenViewerWidgets(left), 200) << std::hex << left;
  EXPECT_LT(static_cast<int>(right & 0xFF), 140) << std::hex << right;
  EXPECT_GT(GreenViewerWidgets(right), 200) << std::hex << right;
  p = RenderMode("widgets", "letterbox,1.2", 0);
  EXPECT_EQ(p[10 * 800 + 400] & 0xFFFFFF, 0u);
  EXPECT_EQ(p[590 * 800 + 400] & 0xFFFFFF, 0u);
  EXPECT_EQ(GreenViewerWidgets(p[300 * 800 + 400]), 0x60);
}

}  // namespace
