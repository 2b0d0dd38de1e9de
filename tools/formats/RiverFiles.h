// The river crossing's level: three stone groups laid out as dummies of a binary
// level scene ("StoneGroupID", "GroupEnd", "GroupSpawn", "GroupCancel", "StoneRow",
// "StoneColumn"), each a straight stretch from its end0 bank to its end1 bank.
#pragma once
#include <string>
#include <vector>

#include "tools/formats/LevelFiles.h"

struct SRiverStretch {
  std::string group;          // "group0", "group1" or "group2"
  float x = 0, y = 0, z = 0;  // the end0 bank
  float dx = 1, dy = 0;       // unit direction from end0 to end1
  int rows = 6;
  float spacing = 50;         // between banks and rows
  float side = 12;            // the stones' distance from the middle line
  std::vector<int> lone;      // rows (1-based) with only the column-1 stone
  float stoneHeight = 10;     // the stone dummies' height above the banks
};

// A stretch of `rows` rows from the bank (x, y, z) along the unit direction (dx, dy).
SRiverStretch MakeRiverStretch(const std::string& group, float x, float y, float z, float dx, float dy, int rows);

// Per stretch: the two ends, spawn points `spacing` * 2 outside each end, cancel
// points `spacing` to the left of each end, and two stones a row (column 1 on the
// right of the direction, column 2 on the left).
SLevelScene MakeRiverLevel(const std::vector<SRiverStretch>& stretches);
