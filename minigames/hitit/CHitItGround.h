// CHitItGround: Hit It's meadow (CMeadowGround). It also answers where the level's
// marker dummies are: the level "HitIt\Config\HitIt.blv" marks
//
//   the robot's start, its aim point and its marker point   "RobotPos" = "0", "1", "2"
//   Luna's place and facing                                  "LunaPos" = "0"
//
// Main thread only.
#pragma once
#include "minigames/common/CMeadowGround.h"

class CHitItGround : public CMeadowGround {
 public:
  static constexpr const char* LEVEL_FILE = "HitIt\\Config\\HitIt.blv";
  static constexpr const char* LIGHTS_FILE = "HitIt\\Config\\shader_light.xml";

  CHitItGround() : CMeadowGround("HitIt", LEVEL_FILE, LIGHTS_FILE) {}

  // The first level dummy whose property `name` has `value`: its position, the
  // origin when there is none; its matrix, the identity when there is none.
  QVec3 GetMarkerPosition(const char* name, const char* value) const { return FindDummyPosition(name, value); }
  QMatrix GetMarkerMatrix(const char* name, const char* value) const { return FindDummyMatrix(name, value); }
};
