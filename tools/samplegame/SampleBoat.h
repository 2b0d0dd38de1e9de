// The rowing race's sample content (SampleBoat.cpp): names the game and the tests share.
#pragma once

struct SSampleGame;

// The lake's walk mesh: a flat disc of this radius round the centre, in a grid this wide.
constexpr float BOAT_LAKE_RADIUS = 4330.7f;  // 110 m
constexpr float BOAT_LAKE_GRID = 9000.0f;
// The hull round the boat's position (bow and stern at -y and +y) and the lily's
// pad (in the lily model's units; the game draws it 7 times as big).
constexpr float BOAT_HULL_HALF_LENGTH = 58.0f;
constexpr float BOAT_HULL_HALF_WIDTH = 18.0f;
constexpr float BOAT_LILY_PAD_RADIUS = 7.5f;
// How far beyond the shore wall the grass begins.
constexpr float BOAT_SHORE_MARGIN = 70.0f;
constexpr const char* BOAT_PATH_FILE = "Boat\\Models\\path.bpa";
constexpr const char* BOAT_RES_LIST = "Boat\\Config\\res.xml";
constexpr const char* BOAT_DIGITS_LIST = "Boat\\Config\\res_m.xml";
constexpr const char* BOAT_GIRL_LIST = "Boat\\Config\\res_girl.xml";
constexpr const char* BOAT_LEVEL_FILE = "Boat\\Levels\\main.blv";
constexpr const char* BOAT_MAP_TEXTURE = "lakemap";

bool BuildBoat(const SSampleGame& game);
