// The sample lost-rabbits meadow under the game's fixed start camera: the camera
// stands at height -1.811 and looks out level, so the ground of the meadow and every
// mark on it lie below it (the ground within 2 m of height 0, which is where the
// game looks for ground under a rabbit's random place).
#include <gtest/gtest.h>

#include "tools/samplegame/SampleRabbits.h"

namespace {

constexpr float kStartCameraHeight = -1.811f;

TEST(SampleRabbitsMeadow, LiesBelowTheStartCamera) {
  const SBpaMesh mesh = RabbitWalkMesh(-kRabbitMeadowHalf, -kRabbitMeadowHalf, kRabbitMeadowHalf, kRabbitMeadowHalf);
  ASSERT_FALSE(mesh.vertices.empty());
  for (const QVec3& v : mesh.vertices) {
    EXPECT_FLOAT_EQ(v.z, kRabbitMeadowHeight);
  }
  EXPECT_LT(kRabbitMeadowHeight, kStartCameraHeight - 10);
  EXPECT_GT(kRabbitMeadowHeight, -78.74f);
  const QVec3 marks[] = {RabbitHousePoint(0), RabbitHousePoint(3), RabbitCagePlace(7), RabbitStartPlace(4),
                         RabbitLunaStart()};
  for (const QVec3& mark : marks)
    EXPECT_FLOAT_EQ(mark.z, kRabbitMeadowHeight) << mark.x << "," << mark.y;
  EXPECT_LT(RabbitWaterPos(0).z + 5, kStartCameraHeight);  // the upper pond's water
}

}  // namespace
