// The lab floors' built-in data: the five layouts and each level's equipment,
// with the sizes the game and its sample content share. Header only.
#pragma once
#include <cstdint>

// One built-in layout: size, origin values, and the layout codes row by row
// (0 clean, 1 dirty, 2 dirty on a broken floor, 3 hole, 4 blocked, 5 start, 6 free).
struct SLabLayout {
  // Neither side may exceed CLabCleanLevel::kMaxSide (9), the side of the level's tile array.
  unsigned width, height;
  float originX, originY;
  // The code of a tile is at column + row x width, while the level's grid is indexed column x 9 +
  // row. The numbers also differ from ELabTile (blocked is 4 here, 2 there), so codes have to be
  // translated and cannot be copied.
  const uint8_t* codes;  // width x height, row 0 first
};

// Equipment of a level: names in the level's order, and which ones draw with the
// texture's alpha. Object i of level L is named "level<L>-<name>".
struct SLabEquipment {
  // Length of both arrays below, which run in parallel. At most 17, the number of objects per
  // level in SLabAnimParams.
  int count;
  const char* const* names;
  const uint8_t* drawModes;
  // Index into names, so it has to move when an entry is inserted before the cloud.
  int cloudIndex;  // -1: none
};

// The origins in kLayouts are plain numbers and not computed from this, so changing the cell size
// does not move them along.
inline constexpr float kLabCellSize = 42.3f;
// Left before right, in the order of the pair numbers in CLabCleanSounds: pair 3, victory, stands
// at 6 and 7.
inline constexpr const char* kLabSoundNames[8] = {"wash_l",  "wash_r",  "wash1_l",   "wash1_r",
                                                  "alarm_l", "alarm_r", "victory_l", "victory_r"};

namespace lablayouts {
// Layout codes, row 0 (the far edge) first.
inline constexpr uint8_t kLayout1[] = {4, 6, 1, 4, 1, 4, 4,  //
                            1, 1, 1, 1, 1, 4, 4,  //
                            1, 1, 4, 1, 6, 1, 4,  //
                            1, 1, 1, 1, 4, 1, 1,  //
                            6, 4, 1, 1, 4, 6, 1,  //
                            1, 1, 5, 1, 1, 1, 4,  //
                            4, 4, 1, 4, 1, 1, 4};
// Like the other layouts it has exactly one start tile (5), here in row 6, column 0.
inline constexpr uint8_t kLayout2[] = {4, 4, 6, 1, 1, 1, 1, 6,  //
                            4, 4, 1, 1, 1, 1, 4, 1,  //
                            1, 1, 1, 1, 1, 1, 4, 1,  //
                            1, 4, 1, 1, 1, 4, 4, 1,  //
                            1, 1, 1, 4, 1, 1, 1, 1,  //
                            1, 1, 4, 6, 1, 4, 1, 1,  //
                            5, 1, 1, 1, 1, 1, 1, 4};
inline constexpr uint8_t kLayout3[] = {4, 4, 1, 1, 4, 1, 1, 1,  //
                            4, 6, 1, 1, 1, 1, 4, 1,  //
                            4, 1, 1, 4, 4, 1, 1, 1,  //
                            1, 1, 1, 4, 4, 1, 4, 4,  //
                            1, 1, 1, 1, 1, 1, 5, 1,  //
                            4, 1, 4, 1, 1, 4, 1, 4,  //
                            1, 1, 1, 1, 1, 1, 1, 1,  //
                            6, 1, 1, 4, 4, 1, 1, 1};
inline constexpr uint8_t kLayout4[] = {4, 1, 1, 4, 1, 1, 1, 1, 1,  //
                            1, 1, 1, 1, 1, 4, 4, 1, 1,  //
                            1, 4, 4, 1, 1, 1, 4, 1, 4,  //
                            5, 1, 1, 1, 4, 1, 4, 1, 4,  //
                            4, 1, 1, 1, 1, 1, 4, 6, 4,  //
                            4, 1, 1, 4, 4, 1, 1, 1, 1,  //
                            1, 1, 1, 1, 1, 1, 1, 1, 1,  //
                            4, 4, 1, 1, 4, 4, 4, 1, 1};
// The largest layout: 9 x 9 fills the level's tile array completely.
inline constexpr uint8_t kLayout5[] = {4, 4, 4, 4, 1, 1, 6, 4, 4,  //
                            4, 4, 1, 1, 1, 4, 1, 1, 1,  //
                            1, 1, 1, 4, 1, 4, 4, 4, 1,  //
                            1, 1, 4, 1, 1, 4, 1, 1, 1,  //
                            4, 1, 4, 1, 1, 1, 1, 4, 4,  //
                            1, 1, 1, 1, 1, 1, 1, 1, 1,  //
                            1, 4, 1, 1, 4, 1, 1, 4, 1,  //
                            1, 1, 1, 1, 1, 1, 1, 1, 1,  //
                            1, 1, 4, 5, 1, 4, 1, 1, 4};

// Width and height must match the arrays above, since the pointer carries no length: 7 x 7 needs
// 49 codes, 9 x 8 needs 72.
inline constexpr SLabLayout kLayouts[5] = {{7, 7, -135.93f, -87.663f, kLayout1},
                                {8, 7, -178.176f, -87.663f, kLayout2},
                                {8, 8, -178.176f, -172.53f, kLayout3},
                                {9, 8, -178.176f, -172.53f, kLayout4},
                                {9, 9, -178.176f, -172.53f, kLayout5}};

// The position in the list is the object's number, and through GetLabAnimSlot it also selects the
// timing entry. Reordering names therefore shifts their modes and timings.
inline constexpr const char* kEquipment1[] = {"Device1", "Device2", "Device3", "Device_Krautuvas", "Fan",
                                   "Flower1", "Monitor1", "Monitor2", "SunFlower1"};
inline constexpr uint8_t kModes1[] = {0, 0, 0, 0, 0, 1, 0, 0, 1};
inline constexpr const char* kEquipment2[] = {"Bloated_pipes1", "bloated_pipes2", "Clouds", "Device1", "Device2",
                                   "Device3", "Device4", "Device_Keltuvas", "Fan", "Monitor1",
                                   "Monitor2", "SunFlower1", "SunFlower2"};
// One mode per name: the 1s at 2, 11 and 12 belong to "Clouds" and the two sunflowers.
inline constexpr uint8_t kModes2[] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
inline constexpr const char* kEquipment3[] = {"Bloated_Piep", "Cloud", "Device1", "Device2", "Device3", "Device4",
                                   "Device5", "Device_Keltuvas", "Fan", "Flower1", "Flower2", "Flower3",
                                   "Monitor", "pipe", "SunFlower1", "SunFlower2", "SunFlower3"};
// This level has the full 17 objects, so another one would not fit the timing arrays.
inline constexpr uint8_t kModes3[] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1};
inline constexpr const char* kEquipment4[] = {"Bloated_Wires", "Device1", "Device2", "Device3", "Device4",
                                   "Device_Keltuvas", "Device_Krautuvas", "Fan", "Indicators", "Monitor1",
                                   "Monitor2", "Sparkles", "SunFlower"};
inline constexpr uint8_t kModes4[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
inline constexpr const char* kEquipment5[] = {"Barrel", "bloated_wires", "Device1", "Device2", "Device_Keltuvas", "Fan1",
                                   "Fan2",   "Flower",        "Monitor", "Sparkles", "SunFlower"};
inline constexpr uint8_t kModes5[] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1};

// The counts add up to 63, the number of timing entries. A changed count moves the slots of all
// later levels.
inline constexpr SLabEquipment kEquipment[5] = {{9, kEquipment1, kModes1, -1},
                                     {13, kEquipment2, kModes2, 2},
                                     {17, kEquipment3, kModes3, 1},
                                     {13, kEquipment4, kModes4, -1},
                                     {11, kEquipment5, kModes5, -1}};

}  // namespace lablayouts

// Level 1..5; null for any other.
inline const SLabLayout* GetLabLayout(int level) {
  // Levels count from 1 and the table from 0. The range test comes first, so the -1 of a level not
  // yet set gives null and no access before the table.
  return level >= 1 && level <= 5 ? &lablayouts::kLayouts[level - 1] : nullptr;
}
inline const SLabEquipment* GetLabEquipment(int level) {
  return level >= 1 && level <= 5 ? &lablayouts::kEquipment[level - 1] : nullptr;
}
// The slot of object i of level L among the 63 timing entries; -1 outside.
inline int GetLabAnimSlot(int level, int object) {
  const SLabEquipment* equipment = GetLabEquipment(level);
  // The null test has to come first, as it guards the read of count for a level outside 1..5.
  if (!equipment || object < 0 || object >= equipment->count)
    return -1;
  int slot = object;
  // Adds up the equipment of the levels before: object 1 of level 3 gets 1 + 9 + 13 = 23, and the
  // last object of level 5 gets 10 + 52 = 62.
  for (int l = 1; l < level; ++l)
    slot += lablayouts::kEquipment[l - 1].count;
  return slot;
}
