// Writer of ".ban" keyframe animations, versions 1.00, 1.01 (rest values) and 1.02
// (event keys). Values that a version does not store are left out of the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/PlatMath.h"

struct SBanVectorKey {
  uint16_t frame;
  QVec3 value;
};

struct SBanRotationKey {
  uint16_t frame;
  QQuat value;  // x, y, z, w
};

struct SBanChannel {
  std::string bone;
  QVec3 restPosition{0, 0, 0};
  QQuat restRotation{0, 0, 0, 1};
  QVec3 restScale{1, 1, 1};
  std::vector<SBanVectorKey> positions;
  std::vector<SBanRotationKey> rotations;
  std::vector<SBanVectorKey> scales;
};

struct SBanEvent {
  uint32_t frame;
  uint32_t id;
};

struct SBanFile {
  uint16_t version = 0x0102;
  uint16_t frameCount = 0;
  uint16_t framesPerSecond = 30;
  std::vector<SBanChannel> channels;
  std::vector<SBanEvent> events;
};

// The file's bytes.
std::string WriteBan(const SBanFile& animation);
