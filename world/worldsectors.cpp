// The sectors' bits, neighbours and file names.
#include "world/worldsectors.h"

namespace {
// The sectors a change may lead to from each sector, as a mask of sector bits.
const int kNeighbours[WORLD_SECTOR_COUNT] = {
    2 | 16 | 32,  // 1: 2, 5, 6
    1 | 4 | 8,    // 2: 1, 3, 4
    2 | 8,        // 3: 2, 4
    2 | 4 | 16,   // 4: 2, 3, 5
    1 | 8 | 32,   // 5: 1, 4, 6
    1 | 16,       // 6: 1, 5
};

// Entry i belongs to sector i + 1, the order kNeighbours uses too, so the tables must be kept in
// step.
const char* const kResourceLists[WORLD_SECTOR_COUNT] = {"res_sector1.xml", "res_sector2.xml", "res_sector3.xml",
                                                        "res_sector4.xml", "res_sector5.xml", "res_sector6.xml"};
const char* const kLevels[WORLD_SECTOR_COUNT] = {"sector1.blv", "sector2.blv", "sector3.blv",
                                                 "sector4.blv", "sector5.blv", "sector6.blv"};
const char* const kPaths[WORLD_SECTOR_COUNT] = {"S1_path.bpa", "S2_path.bpa", "S3_path.bpa",
                                                "S4_path.bpa", "S5_path.bpa", "S6_path.bpa"};

bool ValidIndex(int index) { return index >= 0 && index < WORLD_SECTOR_COUNT; }
}  // namespace

// Clearing the lowest set bit leaves zero only for a single bit: 8 & 7 is 0, but 6 & 5 is 4. Zero
// would pass that test, hence the value > 0.
bool IsSectorBit(int value) { return value > 0 && value <= 32 && (value & (value - 1)) == 0; }

bool IsNeighbourSector(int target, int current) {
  // Must come before the lookup: a current of 0 would index kNeighbours at -1, and 64 at 6, past
  // its end.
  if (!IsSectorBit(target) || !IsSectorBit(current))
    return false;
  // With current 4 the index is 2 and the mask 10, so target 8 matches and target 1 does not.
  return (kNeighbours[SectorIndexOfBit(current)] & target) != 0;
}

int SectorIndexOfBit(int bit) {
  if (bit <= 0)
    return -1;
  int index = -1;
  // Counts shifts until nothing is left: 8, 4, 2, 1 raise the index from -1 to 3.
  for (unsigned v = static_cast<unsigned>(bit); v; v >>= 1)
    ++index;
  return index;
}

std::string GetSectorResourceList(int index) {
  return ValidIndex(index) ? std::string("World\\Config\\") + kResourceLists[index] : std::string();
}

std::string GetSectorMemoryResourceList(int index) {
  std::string list = GetSectorResourceList(index);
  const size_t dot = list.rfind('.');
  // An invalid index gave an empty list, which has no dot and is returned still empty.
  if (dot != std::string::npos)
    list.replace(dot, std::string::npos, "_m.xml");
  return list;
}

std::string GetSectorLevelFile(int index) {
  return ValidIndex(index) ? std::string("World\\Levels\\") + kLevels[index] : std::string();
}

std::string GetSectorPathFile(int index) {
  return ValidIndex(index) ? std::string("World\\Models\\") + kPaths[index] : std::string();
}
