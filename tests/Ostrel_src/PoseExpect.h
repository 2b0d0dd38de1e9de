// Expectations on vectors and quaternions of animation poses, and turns about z.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3d/PlatMath.h"

constexpr float kPoseEps = 2e-5f;

#define EXPECT_VEC3(v, ex, ey, ez)     \
  do {                                 \
    EXPECT_NEAR((v).x, ex, kPoseEps);  \
    EXPECT_NEAR((v).y, ey, kPoseEps);  \
    EXPECT_NEAR((v).z, ez, kPoseEps);  \
  } while (0)

#define EXPECT_QUAT(q, ex, ey, ez, ew) \
  do {                                 \
    EXPECT_NEAR((q).x, ex, kPoseEps);  \
    EXPECT_NEAR((q).y, ey, kPoseEps);  \
    EXPECT_NEAR((q).z, ez, kPoseEps);  \
    EXPECT_NEAR((q).w, ew, kPoseEps);  \
  } while (0)

// A turn about z by the angle in degrees.
inline QQuat RotZ(float degrees) {
  float h = degrees * 3.14159265358979f / 360.0f;
  return QQuat(0, 0, std::sin(h), std::cos(h));
}

#define EXPECT_TURN(q, degrees)                          \
  do {                                                   \
    QQuat expected_ = RotZ(degrees);                     \
    EXPECT_QUAT(q, 0, 0, expected_.z, expected_.w);      \
  } while (0)
