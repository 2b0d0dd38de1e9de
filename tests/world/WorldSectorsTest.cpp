// The world's sector bits, neighbours and file names, and the minimap picture the
// sector locks choose.
#include "world/worldsectors.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "game/CSaveSlot.h"
#include "world/maptexturechooser.h"

namespace {

// The index is the position of the highest set bit, so it alone doesn't prove that a value is a
// sector: 48 is 32 + 16 and gives 5, the same as sector 6's own bit. Zero and negative values give
// -1, and 64 gives 6, one past the last sector.
TEST(WorldSectors, OnlyTheSixBitsAreSectorBits) {
  struct SCase {
    int value;
    bool bit;
    int index;
  };
  const SCase cases[] = {{1, true, 0},    {2, true, 1},    {4, true, 2},      {8, true, 3},    {16, true, 4},
                         {32, true, 5},   {0, false, -1},  {3, false, 1},     {6, false, 2},   {64, false, 6},
                         {-1, false, -1}, {-32, false, -1}, {1 << 30, false, 30}, {48, false, 5}};
  for (const SCase& c : cases) {
    EXPECT_EQ(IsSectorBit(c.value), c.bit) << c.value;
    EXPECT_EQ(SectorIndexOfBit(c.value), c.index) << c.value;
  }
}

TEST(WorldSectors, NeighboursFollowTheMapBothWays) {
  // Each road is listed once, lower sector first, and looked up in both orders below. No pair
  // joins a sector to itself, so staying put is expected to be false.
  const std::set<std::pair<int, int>> neighbours = {{1, 2}, {1, 5}, {1, 6}, {2, 3}, {2, 4},
                                                    {3, 4}, {4, 5}, {5, 6}};
  for (int from = 1; from <= 6; ++from)
    for (int to = 1; to <= 6; ++to) {
      const bool expected = neighbours.count({from, to}) || neighbours.count({to, from});
      // The destination's bit goes first, then the origin's: from 1 to 5 asks about 16 and 1.
      EXPECT_EQ(IsNeighbourSector(1 << (to - 1), 1 << (from - 1)), expected) << from << " to " << to;
    }
  // Values that are no sector bit lead nowhere and come from nowhere.
  for (int odd : {0, 3, 64, -1})
    for (int bit = 1; bit <= 32; bit <<= 1) {
      EXPECT_FALSE(IsNeighbourSector(odd, bit)) << odd;
      EXPECT_FALSE(IsNeighbourSector(bit, odd)) << odd;
    }
}

TEST(WorldSectors, FileNamesByIndex) {
  EXPECT_EQ(GetSectorResourceList(0), "World\\Config\\res_sector1.xml");
  EXPECT_EQ(GetSectorMemoryResourceList(0), "World\\Config\\res_sector1_m.xml");
  EXPECT_EQ(GetSectorLevelFile(0), "World\\Levels\\sector1.blv");
  EXPECT_EQ(GetSectorPathFile(0), "World\\Models\\S1_path.bpa");
  EXPECT_EQ(GetSectorResourceList(5), "World\\Config\\res_sector6.xml");
  EXPECT_EQ(GetSectorMemoryResourceList(5), "World\\Config\\res_sector6_m.xml");
  EXPECT_EQ(GetSectorLevelFile(5), "World\\Levels\\sector6.blv");
  EXPECT_EQ(GetSectorPathFile(5), "World\\Models\\S6_path.bpa");
  // The first test gets these same indices from values that are no sector bit: -1 from 0, 6 from
  // 64 and 30 from 1 << 30.
  for (int bad : {-1, 6, 30}) {
    EXPECT_EQ(GetSectorResourceList(bad), "") << bad;
    EXPECT_EQ(GetSectorLevelFile(bad), "") << bad;
    EXPECT_EQ(GetSectorPathFile(bad), "") << bad;
  }
}

TEST(WorldSectors, MiniMapPictureFollowsTheOpenSectors) {
  struct SCase {
    const char* open;  // the unlocked sectors, 1..6
    int picture;
  };
  // Picture 3 takes all six sectors, 2 takes at least 1, 2, 4 and 5, and 1 takes 1 and 2. With
  // sector 1 locked it stays 0, even for "23456".
  const SCase cases[] = {{"123456", 3}, {"1245", 2}, {"12456", 2}, {"12", 1},  {"123", 1},
                         {"1", 0},      {"2345", 0}, {"", 0},      {"12345", 2}, {"23456", 0}};
  for (const SCase& c : cases) {
    CSaveSlot slot;
    // A new slot has sector 1 open, so without locking everything first "2345" would be tested as
    // "12345" and give 2, not 0.
    for (int sector = 1; sector <= 6; ++sector)
      slot.SetSectorLocked(sector, true);
    for (const char* p = c.open; *p; ++p)
      slot.SetSectorLocked(*p - '0', false);
    EXPECT_EQ(ChooseMiniMapPicture(slot), c.picture) << c.open;
  }
  // The chooser gives the minimap a picture only when the choice changes.
  CMiniMapTextureChooser chooser;
  CSaveSlot slot;
  EXPECT_EQ(chooser.GetIndex(), 0);
  chooser.Update(nullptr, slot);  // the default slot opens sector 1 only
  EXPECT_EQ(chooser.GetIndex(), 0);
  slot.SetSectorLocked(2, false);
  // Sectors 1 and 2 are now open, so the choice changes from 0 to 1, and the index has to follow
  // even with a null minimap.
  chooser.Update(nullptr, slot);
  EXPECT_EQ(chooser.GetIndex(), 1);
}

}  // namespace
