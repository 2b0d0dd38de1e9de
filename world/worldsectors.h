// The six terrain sectors of the world: sector n (1..6) is named by its bit
// 1 << (n - 1) and indexed by n - 1. Which sectors a sensor may lead to, and the
// files each sector loads from.
#pragma once
#include <string>

constexpr int WORLD_SECTOR_COUNT = 6;

// True for 1, 2, 4, 8, 16 and 32 only.
bool IsSectorBit(int value);
// Whether `target` is a neighbour of `current` (both sector bits); false for any
// value that is not a sector bit.
bool IsNeighbourSector(int target, int current);
// The position of the highest set bit (0..5 for the sector bits), -1 for 0 and
// negative values.
int SectorIndexOfBit(int bit);

// The sector's files by its index 0..5: "World\Config\res_sector<n>.xml", the same
// with "_m.xml", "World\Levels\sector<n>.blv" and "World\Models\S<n>_path.bpa".
std::string GetSectorResourceList(int index);
std::string GetSectorMemoryResourceList(int index);
std::string GetSectorLevelFile(int index);
std::string GetSectorPathFile(int index);
