// The lab game's two layout files read back: the equipment's timing (entries in
// level order, "Continous" anywhere in the type, defaults, entries past the 63rd)
// and the display's layout (exact names only).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/labclean/CLabCleanGUI.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "support/ResourceWorld.h"
#include "tools/formats/LabCleanFiles.h"

namespace {

// CLabCleanLevel and LoadLayout() are given no path by these tests, so the text has to be stored
// under the very path each of them opens. A mismatch would leave the defaults in place.
const char kAnimFile[] = "LabClean\\Config\\anim_params.xml";
const char kGuiFile[] = "LabClean\\Config\\gui_params.xml";

class LabParams : public CResourceWorld {
 protected:
  LabParams() : CResourceWorld(false) {}
};

// An entry's position picks its slot, not its tag: the third one is called Anything and still
// lands in [0][2]. Values are read both from attributes and from child elements with a "_"
// attribute, as Device2 shows.
TEST_F(LabParams, TheFileSpelledOutFillsTheSlotsInLevelOrder) {
  // Three entries by hand: level 1's Device1, Device2 and Device3.
  Data(kAnimFile,
       "<AnimationParameters>\r\n"
       "  <Device1 Type=\"Continous\" WaitInterval=\"4\" Duration=\"2.5\" />\r\n"
       "  <Device2>\r\n"
       "    <Type _=\"Bursts\" />\r\n"
       "    <Duration _=\"0.5\" />\r\n"
       "  </Device2>\r\n"
       "  <Anything Type=\"XContinousY\" />\r\n"
       "</AnimationParameters>\r\n");
  SLabAnimParams params;
  ASSERT_TRUE(params.Load(kAnimFile));
  EXPECT_TRUE(params.continuous[0][0]);
  EXPECT_FLOAT_EQ(params.waitInterval[0][0], 4);
  EXPECT_FLOAT_EQ(params.duration[0][0], 2.5f);
  // Continuous is the default, so a given type without the word, here "Bursts", has to switch it
  // off.
  EXPECT_FALSE(params.continuous[0][1]);
  EXPECT_FLOAT_EQ(params.waitInterval[0][1], 1);  // default
  EXPECT_FLOAT_EQ(params.duration[0][1], 0.5f);
  EXPECT_TRUE(params.continuous[0][2]);  // the word inside a longer one
  EXPECT_FLOAT_EQ(params.duration[0][2], 1);
  // Slots without an entry keep the defaults.
  EXPECT_TRUE(params.continuous[0][3]);
  EXPECT_FLOAT_EQ(params.duration[4][10], 1);
}

// Slots run on from level to level. The levels have 9, 13, 17, 13 and 11 objects, 63 in all, so
// level 2 starts at index 9 and level 5 at 9 + 13 + 17 + 13 = 52, which puts its object 10 at
// index 62.
TEST_F(LabParams, TheTenthEntryIsLevelTwosFirstAndEntriesPastTheLastAreIgnored) {
  std::vector<SLabAnimEntry> entries(64);
  entries[9].type = "Pumping";  // level 2, Bloated_pipes1
  entries[9].waitInterval = 7;
  entries[62].duration = 9;      // level 5, SunFlower: the 63rd
  entries[63].type = "Interval"; // a 64th
  Data(kAnimFile, WriteLabAnimParams(entries));
  // The level fetches the file without a Load call from the test, so the data must be stored
  // before the level is made.
  CLabCleanLevel level;
  const SLabAnimParams& params = level.GetAnimParams();
  EXPECT_EQ(GetLabAnimSlot(2, 0), 9);
  EXPECT_FALSE(params.continuous[1][0]);
  EXPECT_FLOAT_EQ(params.waitInterval[1][0], 7);
  EXPECT_TRUE(params.continuous[0][8]);
  EXPECT_TRUE(params.continuous[1][1]);
  EXPECT_EQ(GetLabAnimSlot(5, 10), 62);
  EXPECT_FLOAT_EQ(params.duration[4][10], 9);
  // Walks the whole 5 x 17 table, including slots past a level's own object count. If the 64th
  // entry were stored anywhere, its "Interval" type would show up as a second false beside [1][0].
  for (int l = 0; l < 5; ++l)
    for (int i = 0; i < 17; ++i) {
      if (!(l == 1 && i == 0)) {
        EXPECT_TRUE(params.continuous[l][i]) << l << " " << i;
      }
    }
}

TEST_F(LabParams, NoFileKeepsTheDefaults) {
  CLabCleanLevel level;
  const SLabAnimParams& params = level.GetAnimParams();
  for (int l = 0; l < 5; ++l)
    for (int i = 0; i < 17; ++i) {
      EXPECT_TRUE(params.continuous[l][i]);
      EXPECT_FLOAT_EQ(params.waitInterval[l][i], 1);
      EXPECT_FLOAT_EQ(params.duration[l][i], 1);
    }
}

TEST_F(LabParams, TheDisplayLayoutTakesExactNamesOnly) {
  Data(kGuiFile,
       "<GUIParameters>\r\n"
       "  <A Name=\"clock\" Position=\"20 30 0\" Width=\"127\" Height=\"129\" />\r\n"
       "  <B Name=\"Dirty_Tiles\" Position=\"1 2 3\" Width=\"5\" Height=\"5\" />\r\n"
       "  <C Name=\"dirty_tiles_left_number\" Position=\"620 48 0\" Height=\"44\" />\r\n"
       "</GUIParameters>\r\n");
  CLabCleanGUI gui;
  gui.LoadLayout();
  const CLabCleanGUI::CElement& clock = gui.GetElement(CLabCleanGUI::EL_CLOCK);
  EXPECT_FLOAT_EQ(clock.x, 20);
  EXPECT_FLOAT_EQ(clock.y, 30);
  EXPECT_FLOAT_EQ(clock.width, 127);
  EXPECT_FLOAT_EQ(clock.height, 129);
  // The entry gives no colour, yet a matched element comes out with alpha 128, while the unmatched
  // one below stays at zero.
  EXPECT_EQ(clock.color[3], 128);
  // A name in other letter case sets nothing.
  const CLabCleanGUI::CElement& picture = gui.GetElement(CLabCleanGUI::EL_DIRTY_TILES);
  EXPECT_FLOAT_EQ(picture.x, 0);
  EXPECT_FLOAT_EQ(picture.width, 0);
  EXPECT_EQ(picture.color[0], 0);
  const CLabCleanGUI::CElement& left = gui.GetElement(CLabCleanGUI::EL_LEFT_NUMBER);
  EXPECT_FLOAT_EQ(left.x, 620);
  EXPECT_FLOAT_EQ(left.width, 0);  // default
  EXPECT_FLOAT_EQ(left.height, 44);
  // The writer's file reads back the same.
  SLabGuiEntry entry{"total_dirty_tiles_number", {610, 92, 0}, 30, 31};
  Data(kGuiFile, WriteLabGuiParams({entry}));
  gui.LoadLayout();
  const CLabCleanGUI::CElement& total = gui.GetElement(CLabCleanGUI::EL_TOTAL_NUMBER);
  EXPECT_FLOAT_EQ(total.x, 610);
  EXPECT_FLOAT_EQ(total.y, 92);
  EXPECT_FLOAT_EQ(total.height, 31);
  // The second file has no clock entry, so its x falls from 20 back to 0: loading again on the
  // same object clears what the earlier file set.
  EXPECT_FLOAT_EQ(gui.GetElement(CLabCleanGUI::EL_CLOCK).x, 0);
}

}  // namespace
