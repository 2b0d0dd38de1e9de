// Writers of the particle library's files: ".ptd" particle systems (version 105)
// and ".spl" splines (versions 100 and 101).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/PlatMath.h"

struct SPtdPlane {
  QVec3 normal;
  QVec3 point;
  float restitution = 1;
};

// One particle file; the defaults are those of a freshly constructed system, with the
// default ramp's keys.
struct SPtdFile {
  int32_t version = 105;
  int32_t poolSize = 1;
  int32_t emitCount = 1;
  float emitInterval = 1;
  float life = 1;
  float spriteSize = 1;  // file units: the reader multiplies by 287
  int32_t appearanceType = 0;
  QVec3 emitterPoint;
  QVec3 segmentA;
  QVec3 segmentB;
  float sphereRadius = 20;
  QVec3 initialVelocity;
  QVec3 acceleration;
  QVec3 targetVelocity;
  int32_t approachTarget = 1;
  float speedSpread = 1;
  int32_t trailLength = 0;
  float trailWidth = 0.5f;
  float trailSpacing = 10;
  float trailFadeRate = 8;
  // Red, green, blue, alpha of ramp entries 0, 64, 96, 128, 196 and 255.
  uint8_t keys[6][4] = {{0, 0, 0, 255},       {255, 51, 36, 255},   {255, 189, 51, 255},
                        {255, 237, 51, 255}, {100, 100, 189, 255}, {255, 231, 51, 255}};
  std::vector<SPtdPlane> planes;
  // When set, planeCountOverride is written as the count instead of the number of
  // planes (for broken files).
  bool overridePlaneCount = false;
  int32_t planeCountOverride = 0;
};

// The file's bytes: 180 + 36 x planes.
std::string WritePtd(const SPtdFile& file);

struct SSplFile {
  int32_t version = 101;  // 100 has no loop flag
  int32_t loop = 0;
  std::vector<QVec3> points;
  // When set, countOverride is written as the count instead of the number of points.
  bool overrideCount = false;
  int32_t countOverride = 0;
};

// The file's bytes: 8 (version 100) or 12 (101) + 16 x points, each point's fourth
// float 1.0.
std::string WriteSpl(const SSplFile& file);
