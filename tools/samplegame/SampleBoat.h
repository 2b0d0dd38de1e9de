// The rowing race's sample content (SampleBoat.cpp): names the game and the tests share.
#pragma once

struct SSampleGame;

// The lake's walk mesh: a flat disc of this radius round the centre, in a grid this wide.
// The lilies float within it, so from anywhere on the lake most of them lie within the
// 50 m at which a lily is drawn; the rival still reaches every lily.
constexpr float BOAT_LAKE_RADIUS = 2362.2f;  // 60 m
constexpr float BOAT_LAKE_GRID = 6700.0f;  // also the width the race's map covers
// The hull round the boat's position (bow and stern at -y and +y) and the lily's
// pad (in the lily model's units; the game draws it 7 times as big).
constexpr float BOAT_HULL_HALF_LENGTH = 58.0f;
constexpr float BOAT_HULL_HALF_WIDTH = 18.0f;
constexpr float BOAT_LILY_PAD_RADIUS = 7.5f;
// The grass round the lake on the race's map.
constexpr float BOAT_MAP_RIM = 100.0f;
// How far beyond the shore wall the grass begins.
constexpr float BOAT_SHORE_MARGIN = 70.0f;
constexpr const char* BOAT_PATH_FILE = "Boat\\Models\\path.bpa";
constexpr const char* BOAT_RES_LIST = "Boat\\Config\\res.xml";
constexpr const char* BOAT_DIGITS_LIST = "Boat\\Config\\res_m.xml";
constexpr const char* BOAT_GIRL_LIST = "Boat\\Config\\res_girl.xml";
constexpr const char* BOAT_LEVEL_FILE = "Boat\\Levels\\main.blv";
constexpr const char* BOAT_MAP_TEXTURE = "lakemap";

bool BuildBoat(const SSampleGame& game);
