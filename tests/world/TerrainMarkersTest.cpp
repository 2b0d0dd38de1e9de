// Terrain borders, water dummies and river-game triggers against Luna's moves.
#include <gtest/gtest.h>

#include "game/CHintMessage.h"
#include "tests/game/SaveDataFolder.h"
#include "tests/world/WorldDummySupport.h"
#include "world/terrainmarkers.h"

namespace {

// Terrain names match in any case, "grass" is refused on either side, and the group must hold
// exactly two dummies: both one and three are turned down.
TEST(TerrainBorders, GroupsMakeBordersOnlyWithTwoDummiesAndValidTerrains) {
  struct SCase {
    const char* right;
    const char* left;
    int dummies;
    bool made;
  } cases[] = {
      {"stone", "sand", 2, true},
      {"SAND", "Stone", 2, true},
      {"grass", "sand", 2, false},
      {"stone", "grass", 2, false},
      {"stone", "sand", 3, false},
      {"stone", "sand", 1, false},
  };
  for (const SCase& c : cases) {
    // Declared before the group because the group holds bare pointers: the dummies are deleted
    // after it goes.
    CTestDummies dummies;
    CDummyGroup group;
    // The marker is the second dummy: A must still be its position.
    group.push_back(dummies.Add(QVec3(0, 100, 0), {}));
    group.push_back(dummies.Add(QVec3(0, -100, 0), {{"Loader", "TerrainType"}, {"RightTerrain", c.right},
                                                      {"LeftTerrain", c.left}}));
    for (int i = 2; i < c.dummies; ++i)
      group.push_back(dummies.Add(QVec3(5, 5, 0), {}));
    // Drops the plain dummy and keeps the marker, so this row fails on the count and not for want
    // of a marker.
    if (c.dummies == 1)
      group.erase(group.begin());
    CTerrainBorder border{};
    EXPECT_EQ(CreateTerrainBorder(group, &border), c.made) << c.right << "/" << c.left << " x" << c.dummies;
    if (c.made) {
      EXPECT_EQ(border.a.y, -100);
      EXPECT_EQ(border.b.y, 100);
    }
  }
}

// Which side gives 0 and which gives 1 is left open; only that the two directions give different
// ones of them is checked.
TEST(TerrainBorders, CrossingBothWaysGivesEachSideAndStandingStillNothing) {
  CTestDummies dummies;
  CDummyGroup group{dummies.Add(QVec3(0, -100, 0), {{"Loader", "terraintype"}, {"RightTerrain", "sand"},
                                                     {"LeftTerrain", "stone"}}),
                    dummies.Add(QVec3(0, 100, 0), {})};
  CTerrainBorders borders;
  ASSERT_TRUE(borders.AddFromGroup(group));
  // Type 2 is one that neither side of this border gives, so a change by the first crossing can't
  // be missed.
  borders.SetSectorDefault(4);  // sector 3: type 2
  EXPECT_EQ(borders.GetType(), 2);
  // Gives the first update a step to judge: from x -10 to -5 stays on one side of the line at x 0,
  // while the later step from -5 to 5 crosses it.
  borders.SetLastPosition(QVec3(-10, 0, 0));
  borders.Update(QVec3(-5, 0, 0));
  EXPECT_EQ(borders.GetType(), 2) << "no crossing yet";
  borders.Update(QVec3(5, 0, 0));
  const int first = borders.GetType();
  borders.Update(QVec3(5, 0, 0));
  borders.Update(QVec3(5, 1, 0));  // moving along the far side
  EXPECT_EQ(borders.GetType(), first);
  borders.Update(QVec3(-5, 1, 0));
  const int second = borders.GetType();
  EXPECT_NE(first, second);
  EXPECT_TRUE((first == 1 && second == 0) || (first == 0 && second == 1));
  // Standing exactly on the line, still, changes nothing.
  borders.Update(QVec3(0, 0, 0));
  // Stepping onto the line may itself count as a crossing, so the type is read after that step and
  // only the repeats must keep it.
  const int on = borders.GetType();
  for (int i = 0; i < 3; ++i)
    borders.Update(QVec3(0, 0, 0));
  EXPECT_EQ(borders.GetType(), on);
}

TEST(TerrainBorders, SectorDefaults) {
  const int expected[][2] = {{1, 0}, {2, 0}, {8, 0}, {4, 2}, {16, 1}, {32, 1}};
  for (const auto& e : expected) {
    CTerrainBorders borders;
    borders.SetSectorDefault(4);
    // Setting 4 first leaves type 2, so a row expecting 0 or 1 passes only if the second call
    // really changed the type.
    borders.SetSectorDefault(e[0]);
    EXPECT_EQ(borders.GetType(), e[0] == 4 ? 2 : e[1]) << e[0];
  }
  CTerrainBorders borders;
  borders.SetSectorDefault(16);
  borders.SetSectorDefault(3);
  borders.SetSectorDefault(-1);
  EXPECT_EQ(borders.GetType(), 1) << "other values leave the type";
}

TEST(WaterDummies, OnAndOffAndTheStateOutlivesTheSector) {
  CTestDummies dummies;
  dummies.Add(QVec3(0, 0, 0), {{"Loader", "WaterDummy"}, {"action", "on"}});
  dummies.Add(QVec3(1000, 0, 0), {{"Loader", "waterdummy"}});  // "off" by default
  dummies.Add(QVec3(2000, 0, 0), {{"Loader", "Other"}, {"action", "on"}});
  CWaterDummyList water;
  water.Load(dummies.List());
  ASSERT_EQ(water.GetCount(), 2);
  EXPECT_FALSE(water.Update(QVec3(500, 0, 0))) << "hidden until a dummy says on";
  EXPECT_TRUE(water.Update(QVec3(70, 0, 0)));
  EXPECT_TRUE(water.Update(QVec3(500, 0, 0))) << "stays on after leaving";
  EXPECT_FALSE(water.Update(QVec3(1000, 78, 0)));
  // The dummy here has another Loader and was not loaded, so its "on" is ignored and the water
  // stays off from the step before.
  EXPECT_FALSE(water.Update(QVec3(2000, 0, 0)));
  EXPECT_TRUE(water.Update(QVec3(0, 0, 0)));
  water.Clear();
  EXPECT_EQ(water.GetCount(), 0);
  // With the list empty, the place of the former "off" dummy no longer switches anything, and the
  // last "on" remains.
  EXPECT_TRUE(water.Update(QVec3(1000, 0, 0))) << "the state carries over the next sector";
}

TEST(RiverGameTriggers, HintOnEntryAndCaseOfTheTypeCounts) {
  CSaveDataFolder folder("  <Phrase Name=\"crossriver\" Text=\"Cross the river\" />\r\n");
  CTestDummies first, second;
  first.Add(QVec3(0, 0, 0), {{"TrigType", "RiverGame"}, {"Radius", "2"}});
  first.Add(QVec3(1000, 0, 0), {{"TrigType", "rivergame"}, {"Radius", "2"}});
  second.Add(QVec3(0, 1000, 0), {{"TrigType", "RiverGame"}, {"Radius", "1"}});
  CDummyList* lists[] = {&first.List(), &second.List()};
  CRiverGameTriggers river;
  river.Load(lists, 2);
  // One trigger from each list: the lower-case "rivergame" is not counted.
  EXPECT_EQ(river.GetCount(), 2);
  // Replacing the set would give 1 and adding to it 3; the count of 2 shows the call did nothing.
  river.Load(lists, 1);
  EXPECT_EQ(river.GetCount(), 2) << "a second load keeps the first set";

  CHintMessage* hint = CHintMessage::GetInstance();
  // The hint is one shared object, so anything left showing earlier is cleared before the checks.
  hint->Hide();
  river.Update(QVec3(1000, 0, 0));
  EXPECT_FALSE(river.IsInside()) << "\"rivergame\" makes no trigger";
  // Two metres are 78.74 units, so 78 is just inside.
  river.Update(QVec3(0, 78, 0));  // within 2 m
  EXPECT_TRUE(river.IsInside());
  EXPECT_STREQ(hint->GetText(), "Cross the river");
  EXPECT_TRUE(hint->IsVisible());
  river.Update(QVec3(0, 1000 + 40, 0));  // 1 m is 39.37
  EXPECT_FALSE(river.IsInside());
  EXPECT_FALSE(hint->IsVisible()) << "hidden on leaving";
  river.Clear();
  EXPECT_EQ(river.GetCount(), 0);
  // Clear lets a load take effect again, now with the first list's single valid trigger.
  river.Load(lists, 1);
  EXPECT_EQ(river.GetCount(), 1);
}

}  // namespace
