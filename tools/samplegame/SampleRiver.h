// The sample river crossing of sector 6 and the sample sectors' plasma-ball
// teleports (SampleRiver.cpp).
#pragma once
#include <cstdint>
#include <vector>

#include "tools/formats/LevelFiles.h"
#include "tools/formats/RiverFiles.h"

// The river's banks in sector 6 (x of the east and west crossing ends) and the
// lines of the two crossings: "group0" then "group1" along y0, "group2" along y2.
constexpr float kSampleRiverEast = 9275, kSampleRiverWest = 8525;
constexpr float kSampleRiverY0 = 6420, kSampleRiverY2 = 6620;

std::vector<SRiverStretch> SampleRiverStretches();

// Adds the sector's (1..6) teleport loop to its level: a group of four dummies, the
// first with "loader" "teleport" and the "MobID"; `id` is the next free dummy id.
void AddSampleTeleports(int sector, SLevelScene* scene, int32_t* id);
