// The rabbits' headings and the mode's random placement disc, on their own.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/rabbits/CLostRabbits.h"
#include "minigames/rabbits/CRabbit.h"
#include "platform/win/PlatRand.h"

namespace {

// Checks heading and placement arithmetic against fixed numbers, without loading a rabbit: heading
// 0 points along +y and grows towards -x, and a scripted random source makes the placement disc
// predictable.
constexpr float kRabbitGeometryPi = 3.14159265f;

TEST(RabbitGeometry, HeadingPointsAlongMinusSinAndCos) {
  const struct {
    QVec3 to;
    float heading;
  } cases[] = {{{0, 10, 0}, 0},           {{-10, 0, 0}, kRabbitGeometryPi / 2}, {{0, -10, 0}, kRabbitGeometryPi},
               {{10, 0, 0}, 3 * kRabbitGeometryPi / 2}, {{0, 0, 0}, 0},         {{-10, 10, 0}, kRabbitGeometryPi / 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    const float h = CRabbit::HeadingTo(QVec3(0, 0, 0), c.to);
    EXPECT_NEAR(h, c.heading, 1e-4f);
    // The range is half-open, so +x has to come back as 3 pi/2, not -pi/2.
    EXPECT_GE(h, 0);
    EXPECT_LT(h, 2 * kRabbitGeometryPi);
  }
  // A hop of the normal length along a heading lands where the heading points.
  CRabbit rabbit;
  const QVec3 p = rabbit.PointAtHeading(QVec3(5, 5, 7), kRabbitGeometryPi / 2);
  EXPECT_NEAR(p.x, 5 - 50, 1e-3f);
  EXPECT_NEAR(p.y, 5, 1e-3f);
  EXPECT_EQ(p.z, 7);
}

TEST(RabbitGeometry, RandomPointTakesTheRadiusThenTheAngle) {
  // 32767 then 0 gives the full radius 500 at angle 0, hence y = 502; 0 then 8192 gives radius 0,
  // the centre at any angle. Swapped draws would miss both points.
  const std::vector<int> values = {32767, 0, 0, 8192};
  size_t at = 0;
  Plat_SetRandSource([&] { return values[at++ % values.size()]; });
  const QVec3 a = CLostRabbits::RandomPointAround(QVec3(1, 2, 3), 500);
  EXPECT_NEAR(a.x, 1, 1e-3f);
  EXPECT_NEAR(a.y, 502, 1e-3f);
  EXPECT_EQ(a.z, 3);
  const QVec3 b = CLostRabbits::RandomPointAround(QVec3(0, 0, 0), 500);
  EXPECT_NEAR(b.x, 0, 1e-3f);
  EXPECT_NEAR(b.y, 0, 1e-3f);
  // The source captures this test's locals by reference, so it must be removed before they go.
  Plat_SetRandSource({});
  Plat_SRand(1);
}

}  // namespace
