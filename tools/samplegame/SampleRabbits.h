// The rabbits' meadow of the sample game: where the house, its points, the cage
// places, Luna's start and the ponds lie, shared by the builder and the tests.
#pragma once
#include <cstdint>
#include <string>

#include "platform/d3d/PlatMath.h"
#include "tools/formats/BpaWriter.h"

// The meadow and both walk meshes cover this square (x and y), flat at height
// kRabbitMeadowHeight; the walk mesh answers heights 2 above it.
constexpr float kRabbitMeadowHalf = 600;
// The game's start camera stands at height -1.811 looking out level over the
// meadow: the grass lies below it, at a rabbit's eye height under the lens.
constexpr float kRabbitMeadowHeight = -20;
// The places below lie on the meadow (at kRabbitMeadowHeight).
// "RabbitHouse" "0": the house centre; "1".."3" the safety points.
QVec3 RabbitHousePoint(int index);
// "RabbitPos" i: rabbit i's cage place.
QVec3 RabbitCagePlace(int i);
// "RabbitStartPos" i.
QVec3 RabbitStartPlace(int i);
// "LunaPos" "0".
QVec3 RabbitLunaStart();
// "WaterPos" 0 and 1 (3 below and 1 above the meadow).
QVec3 RabbitWaterPos(int i);
// A walk mesh over the rectangle [x0, x1] x [y0, y1], flat on the meadow, walled 10
// inside its border (the sample's Luna and camera meshes cover the whole meadow).
SBpaMesh RabbitWalkMesh(float x0, float y0, float x1, float y1);
// The level "LostRabbits.blv": the house and its points, the cage and start places,
// Luna's start at `lunaStart`, with `ponds` the two "WaterPos" marks, and the
// waterfall's three markers.
std::string RabbitLevel(const QVec3& lunaStart, bool ponds = true);
// The waterfall pouring into the upper pond's north-west corner: its left and
// right markers at the top edge and its bottom marker in the pond.
QVec3 RabbitFallMarker(int i);
// The colour of the drops' picture "water_spater", a streak opaque inside and
// clear round it: a drop's middle shows the fall's (200, 200, 255) times this.
constexpr uint32_t kRabbitFallDrop = 0xFFC0E0FFu;
// The ponds' squares (x0, y0, x1, y1) under their masks: 0 the upper, 1 the lower.
const float* RabbitPondSquare(int i);
