// Writers of the level scene formats: the tag-text scene (clone, dummy and group
// blocks of value entries), the binary scene (magic "BLV ") and the level file that
// lists a level's sector scenes. Both scene forms are written from one description,
// so a test or the sample game can write the same scene twice.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using SLevelProperties = std::vector<std::pair<std::string, std::string>>;

// A level matrix as the files store it, row by row: the game's rows right, forward,
// up and position with the second and third columns swapped (the files' y is up).
struct SLevelMatrix {
  float m[16];
};
// The file matrix of an object at the origin, unturned and unscaled (the game's
// identity, its second and third columns swapped).
SLevelMatrix LevelMatrixIdentity();
// The file matrix of an object at `x, y, z` (game axes, z up), turned by `yaw`
// radians about z, scaled by `scale` on every axis.
SLevelMatrix LevelMatrix(float x, float y, float z, float yaw = 0, float scale = 1);

struct SLevelClone {
  std::string model;
  int32_t id = 0;        // binary only
  std::string name;      // the instance name
  bool hasName = true;   // text only: false leaves the "name" entry out
  bool hasModel = true;  // text only: false leaves the "filename" entry out
  SLevelMatrix matrix = LevelMatrixIdentity();
  SLevelProperties properties;
};

struct SLevelDummy {
  int32_t id = 0;
  std::string name;
  SLevelMatrix matrix = LevelMatrixIdentity();
  SLevelProperties properties;
};

struct SLevelGroup {
  std::string name;  // binary only
  std::vector<int32_t> members;
};

struct SLevelScene {
  std::vector<SLevelClone> clones;
  std::vector<SLevelDummy> dummies;
  std::vector<SLevelGroup> groups;
};

// The tag-text scene: every clone, then every dummy, then every group, one entry a
// line. Numbers are written so that they read back exactly.
std::string WriteLevelText(const SLevelScene& scene);
// The binary scene: "BLV ", two zero bytes, then the counted clone, dummy and group
// records (little-endian, zero-terminated strings).
std::string WriteBlv(const SLevelScene& scene);
// A level file: one sector tag a line, inside a "level" element.
std::string WriteLevelFile(const std::vector<std::string>& sectorFiles);
