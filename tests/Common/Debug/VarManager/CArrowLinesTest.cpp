// The arrow's point list: shaft, head ring near the tip, degenerate arrows.
#include "Common/Debug/VarManager/CArrowLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ArrowLines, HeadLinesRingTheShaftNearTheTip) {
  const QVec3 start(0, 0, 0), end(0, 0, 100);
  CArrowLines arrow(start, end, 4, 128, 0, 0, 128);
  ASSERT_EQ(arrow.GetPointCount(), 10);
  EXPECT_EQ(arrow.GetPoint(0), start);
  EXPECT_EQ(arrow.GetPoint(1), end);
  EXPECT_EQ(arrow.GetColor()[0], 128);
  for (int k = 0; k < 4; ++k) {
    const QVec3& ring = arrow.GetPoint(2 * k + 2);
    EXPECT_EQ(arrow.GetPoint(2 * k + 3), end);
    EXPECT_NEAR(ring.z, 73, 1e-3f);
    EXPECT_NEAR(std::hypot(ring.x, ring.y), 2.1f, 1e-3f) << "2.1% of the length from the shaft";
  }
  // Opposite head lines lie on opposite sides.
  EXPECT_NEAR(arrow.GetPoint(2).x, -arrow.GetPoint(6).x, 1e-4f);
  EXPECT_NEAR(arrow.GetPoint(2).y, -arrow.GetPoint(6).y, 1e-4f);
}

TEST(ArrowLines, DegenerateArrows) {
  const QVec3 p(5, 6, 7);
  CArrowLines point(p, p, 3, 0, 0, 0, 0);
  for (int i = 0; i < point.GetPointCount(); ++i)
    EXPECT_EQ(point.GetPoint(i), p);
  CArrowLines noHead(QVec3(), QVec3(0, 1, 0), -2, 0, 0, 0, 0);
  EXPECT_EQ(noHead.GetPointCount(), 2);
  // Along y the reference axis switches to x; the ring is still off the shaft.
  CArrowLines alongY(QVec3(), QVec3(0, 50, 0), 2, 0, 0, 0, 0);
  EXPECT_NEAR(std::hypot(alongY.GetPoint(2).x, alongY.GetPoint(2).z), 1.05f, 1e-3f);
}

}  // namespace
