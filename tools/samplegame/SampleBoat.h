// The rowing race's sample content (SampleBoat.cpp): names the game and the tests share.
#pragma once

struct SSampleGame;

// The lake's walk mesh: a flat disc of this radius round the centre, in a grid this wide.
constexpr float BOAT_LAKE_RADIUS = 4330.7f;  // 110 m
constexpr float BOAT_LAKE_GRID = 9000.0f;
constexpr const char* BOAT_PATH_FILE = "Boat\\Models\\path.bpa";
constexpr const char* BOAT_RES_LIST = "Boat\\Config\\res.xml";
constexpr const char* BOAT_DIGITS_LIST = "Boat\\Config\\res_m.xml";
constexpr const char* BOAT_GIRL_LIST = "Boat\\Config\\res_girl.xml";
constexpr const char* BOAT_LEVEL_FILE = "Boat\\Levels\\main.blv";
constexpr const char* BOAT_MAP_TEXTURE = "lakemap";

bool BuildBoat(const SSampleGame& game);
