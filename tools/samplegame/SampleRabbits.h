// The rabbits' meadow of the sample game: where the house, its points, the cage
// places, Luna's start and the ponds lie, shared by the builder and the tests.
#pragma once
#include <cstdint>
#include <string>

#include "platform/d3d/PlatMath.h"
#include "tools/formats/BpaWriter.h"
#include "tools/formats/ImageFiles.h"

// The grass covers this square (x and y), flat at height kRabbitMeadowHeight, wider
// than Luna may walk: wherever she stands, grass lies all round her.
constexpr float kRabbitMeadowHalf = 1500;
// Luna's walk mesh covers this square, less the two ponds; its border walls stand 10
// inside it, where the short grass ends and tall, dark grass begins. The walk mesh
// answers heights 2 above the meadow.
constexpr float kRabbitWalkHalf = 550;
// The low fence round the meadow stands on this square, out in the tall grass: the
// camera's mesh ends inside it, so that the follow camera stays on the meadow's
// side of the fence even while Luna stands at the tall grass.
constexpr float kRabbitFenceHalf = 720;
// The house's round sandy floor: the circle of this radius round "RabbitHouse" "0",
// the same as the game's house radius, so that the sand's edge shows both where a
// rabbit counts as in the house and where Luna counts as at it.
constexpr float kRabbitHouseFloorRadius = 60;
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
// "LunaPos" "0": south of the house, a little west of the line from the game's
// start camera to it, so that the follow camera, which takes over on the line from
// that camera through her, has the house ahead; she faces the house.
QVec3 RabbitLunaStart();
// "WaterPos" 0 and 1 (3 below and 1 above the meadow).
QVec3 RabbitWaterPos(int i);
// A walk mesh over the rectangle [x0, x1] x [y0, y1], flat on the meadow, walled 10
// inside its border.
SBpaMesh RabbitWalkMesh(float x0, float y0, float x1, float y1);
// Luna's walk mesh of the sample meadow: the square of kRabbitWalkHalf without
// ground over the ponds, each pond walled 10 outside its edge, so that neither
// Luna nor a rabbit's hop ends in the water.
SBpaMesh RabbitMeadowWalkMesh();
// The tall pole over the hutch with its board: from anywhere on the meadow it shows
// where the house is. Its foot and the board's top middle.
QVec3 RabbitPoleFoot();
QVec3 RabbitPoleTop();
// The sign on the hutch's front, as it reads: "RABBIT HOUSE" in cream on brown
// boards. Its left edge is at the hutch's west end.
SArgbImage RabbitHouseSign();
// The corners of the sign's face on the hutch (its front, facing south towards the
// start camera and Luna): 0 bottom left, 1 bottom right, 2 top right, 3 top
// left, as a viewer in front reads it.
QVec3 RabbitSignCorner(int i);
// The level "LostRabbits.blv": the house and its points, the cage and start places,
// Luna's start at `lunaStart` facing the house, with `ponds` the two "WaterPos" marks, and the
// waterfall's three markers.
std::string RabbitLevel(const QVec3& lunaStart, bool ponds = true);
// The waterfall pouring into the upper pond's north-west corner: its left and
// right markers at the top edge and its bottom marker in the pond.
QVec3 RabbitFallMarker(int i);
// The colour of the drops' picture "water_spater", a streak opaque inside and
// clear round it: a drop's middle shows the fall's (200, 200, 255) times this.
constexpr uint32_t kRabbitFallDrop = 0xFFC0E0FFu;
// The pause menu's rows of the mouse and of where its leave choice leads.
constexpr const char kRabbitPauseMouse[] = "Mouse: swing the camera round Luna";
constexpr const char kRabbitPauseLeave[] = "Leave: back to the world or chapter list";
// The ponds' squares (x0, y0, x1, y1) under their masks: 0 the upper, 1 the lower.
const float* RabbitPondSquare(int i);
