// The walk mesh's queries over writer meshes: ground height, steps against walls,
// the camera segment clipped at walls, and the free standing point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PathTestSupport.h"

namespace {

// Five 10 x 10 cells per side from (0, 0). Triangles, in this order:
//   0, 1  flat ground at z 0 over x -12..30, y -12..40 (reaching before the grid)
//   2, 3  two stacked triangles over x 30..40, y 0..10: the lower (z 10) first
//   4     a clockwise triangle over x 30..40, y 20..30
//   5     a slope z = x - 30 over x 30..40, y 10..20
//   6     a flat triangle at z 5 over x 30..40, y 30..40
// Column 4 (x 40..50) has no ground.
SBpaMesh GroundMesh() {
  SBpaMesh m;
  m.cells = 5;
  m.cellWidth = 10;
  m.cellDepth = 10;
  BpaAddTriangle(m, QVec3(-12, -12, 0), QVec3(30, -12, 0), QVec3(30, 40, 0));
  BpaAddTriangle(m, QVec3(-12, -12, 0), QVec3(30, 40, 0), QVec3(-12, 40, 0));
  BpaAddTriangle(m, QVec3(30, 0, 10), QVec3(40, 0, 10), QVec3(40, 10, 10));
  BpaAddTriangle(m, QVec3(30, 0, 20), QVec3(40, 0, 20), QVec3(40, 10, 20));
  BpaAddTriangle(m, QVec3(30, 20, 0), QVec3(40, 30, 0), QVec3(40, 20, 0));
  BpaAddTriangle(m, QVec3(30, 10, 0), QVec3(40, 10, 10), QVec3(40, 20, 10));
  BpaAddTriangle(m, QVec3(30, 30, 5), QVec3(40, 30, 5), QVec3(30, 40, 5));
  return m;
}

struct SHeightCase {
  const char* label;
  QVec3 point;
  int triangle;  // -1: none
  float height;  // expected when found
};
void PrintTo(const SHeightCase& c, std::ostream* os) { *os << c.label; }

class PathHeight : public CPathWorld, public testing::WithParamInterface<SHeightCase> {};

TEST_P(PathHeight, FindsTheGroundTriangle) {
  auto mesh = Read(GroundMesh());
  const SHeightCase& c = GetParam();
  float height = -1234;
  EXPECT_EQ(mesh->GetHeight(c.point, &height), c.triangle);
  if (c.triangle >= 0)
    EXPECT_NEAR(height, c.height, 1e-4f);
  else
    EXPECT_EQ(height, -1234);  // untouched
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, PathHeight,
    testing::Values(SHeightCase{"FlatGroundPlusTwo", QVec3(5, 5, 0), 0, 2},
                    SHeightCase{"SecondGroundTriangle", QVec3(5, 30, 40), 1, 2},
                    SHeightCase{"GroundFromAboveWithinReach", QVec3(12, 3, 78), 0, 2},
                    SHeightCase{"NothingWithinReach", QVec3(12, 3, 79), -1, 0},
                    SHeightCase{"NothingWithinReachBelow", QVec3(12, 3, -79), -1, 0},
                    SHeightCase{"Slope", QVec3(38, 12, 8), 5, 10},
                    SHeightCase{"OnAnEdge", QVec3(35, 30, 5), 6, 7},
                    SHeightCase{"OnTheLongEdge", QVec3(35, 35, 0), 6, 7},
                    SHeightCase{"OnACorner", QVec3(40, 30, 5), 6, 7},
                    SHeightCase{"JustOffTheLongEdge", QVec3(35.01f, 35.01f, 5), -1, 0},
                    // Listed first wins, although the other lies at the point's height.
                    SHeightCase{"FirstOfStacked", QVec3(38, 2, 20), 2, 12},
                    SHeightCase{"ClockwiseIsNeverGround", QVec3(38, 22, 0), -1, 0},
                    SHeightCase{"CellWithoutGround", QVec3(45, 5, 0), -1, 0},
                    // Less than one cell before the low edge truncates to column and row 0;
                    // further out is outside the grid, ground or not.
                    SHeightCase{"JustBeforeTheGrid", QVec3(-5, -5, 0), 0, 2},
                    SHeightCase{"OneCellBeforeTheGrid", QVec3(-10.5f, 5, 0), -1, 0},
                    SHeightCase{"PastTheGrid", QVec3(50, 5, 0), -1, 0},
                    SHeightCase{"PastTheGridInY", QVec3(5, 55, 0), -1, 0},
                    SHeightCase{"NaN", QVec3(kNaN, 5, 0), -1, 0},
                    SHeightCase{"NaNInY", QVec3(5, kNaN, 0), -1, 0},
                    SHeightCase{"NaNHeight", QVec3(5, 5, kNaN), -1, 0},
                    SHeightCase{"Infinite", QVec3(-kInf, 5, 0), -1, 0},
                    SHeightCase{"Far", QVec3(5, 3e38f, 0), -1, 0},
                    SHeightCase{"FarNegative", QVec3(-3e38f, -3e38f, 0), -1, 0}),
    [](const testing::TestParamInfo<SHeightCase>& info) { return std::string(info.param.label); });

// Eight 10 x 10 cells per side from (0, 0); flat ground at z 0 over x 0..60 (none
// beyond). Walls: A along x = 40 for y 0..40, B along y = 40 for x 0..40 (a corner
// at (40, 40) with A), and C along x = 20 for y 50..70 lying 5 below the ground.
SBpaMesh WallMesh() {
  SBpaMesh m;
  m.cells = 8;
  m.cellWidth = 10;
  m.cellDepth = 10;
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(60, 0, 0), QVec3(60, 80, 0));
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(60, 80, 0), QVec3(0, 80, 0));
  m.walls = {{QVec3(40, 0, 0), QVec3(40, 40, 0), 0},
             {QVec3(0, 40, 0), QVec3(40, 40, 0), 0},
             {QVec3(20, 50, -5), QVec3(20, 70, -5), 0}};
  return m;
}

struct SStepCase {
  const char* label;
  QVec3 position;
  QVec3 move;
  bool blocked;
  QVec3 result;
};
void PrintTo(const SStepCase& c, std::ostream* os) { *os << c.label; }

class PathStep : public CPathWorld, public testing::WithParamInterface<SStepCase> {};

TEST_P(PathStep, TakesTheAllowedStep) {
  auto mesh = Read(WallMesh());
  const SStepCase& c = GetParam();
  QVec3 move = c.move;
  EXPECT_EQ(mesh->SlideMove(c.position, &move), c.blocked);
  EXPECT_NEAR(move.x, c.result.x, 1e-4f);
  EXPECT_NEAR(move.y, c.result.y, 1e-4f);
  EXPECT_NEAR(move.z, c.result.z, 1e-4f);
}

// Into A along (20, 10): the crossing (40, 15) less 0.5 along the step, then the
// rest of the step projected on the wall.
const float kStopX = 40 - 0.5f * 20 / std::sqrt(500.0f) - 30;

INSTANTIATE_TEST_SUITE_P(
    Cases, PathStep,
    testing::Values(
        SStepCase{"Free", QVec3(10, 10, 2), QVec3(5, 3, 0), false, QVec3(5, 3, 0)},
        SStepCase{"FreeStepFollowsTheGround", QVec3(10, 10, 7), QVec3(5, 3, 0), false, QVec3(5, 3, -5)},
        SStepCase{"StopsShortAndSlides", QVec3(30, 10, 2), QVec3(20, 10, 0), true, QVec3(kStopX, 10, 0)},
        SStepCase{"FromCloserThanHalfOnlySlides", QVec3(39.8f, 10, 2), QVec3(2, 1, 0), true, QVec3(0, 1, 0)},
        SStepCase{"CornerGivesZeroStep", QVec3(39, 39, 2), QVec3(5, 3, 0), true, QVec3(0, 0, 0)},
        SStepCase{"NoGroundGivesZeroStep", QVec3(55, 10, 2), QVec3(10, 0, 0), false, QVec3(0, 0, 0)},
        SStepCase{"LowWallIsSteppedOver", QVec3(10, 60, 2), QVec3(20, 0, 0), false, QVec3(20, 0, 0)},
        SStepCase{"OffTheGrid", QVec3(10, 10, 2), QVec3(-30, 0, 0), false, QVec3(0, 0, 0)},
        SStepCase{"FromNaN", QVec3(kNaN, 10, 2), QVec3(3, 0, 0), false, QVec3(0, 0, 0)},
        // Far past the grid: the cells visited are clamped to it.
        SStepCase{"FarStepStopsAtTheWall", QVec3(30, 10, 2), QVec3(1e15f, 0, 0), true, QVec3(9.5f, 0, 0)}),
    [](const testing::TestParamInfo<SStepCase>& info) { return std::string(info.param.label); });

TEST_F(CPathWorld, StepOnASlopeEndsTwoAboveTheGround) {
  auto mesh = Read(GroundMesh());
  QVec3 move(2, 0, 0);
  EXPECT_FALSE(mesh->SlideMove(QVec3(36, 12, 8), &move));
  EXPECT_NEAR(move.z, 2, 1e-4f);  // ground 8 + 2 at x = 38, from 6 + 2
}

struct SClipCase {
  const char* label;
  QVec3 start;
  QVec3 end;
  QVec3 result;
};
void PrintTo(const SClipCase& c, std::ostream* os) { *os << c.label; }

class PathClip : public CPathWorld, public testing::WithParamInterface<SClipCase> {};

TEST_P(PathClip, StopsAtTheNearestWall) {
  auto mesh = Read(WallMesh());
  const SClipCase& c = GetParam();
  QVec3 out(-1, -1, -1);
  mesh->ClipSegment(&out, c.end, c.start);
  EXPECT_NEAR(out.x, c.result.x, 1e-4f);
  EXPECT_NEAR(out.y, c.result.y, 1e-4f);
  EXPECT_NEAR(out.z, c.result.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathClip,
    testing::Values(SClipCase{"NoWall", QVec3(10, 10, 2), QVec3(30, 20, 9), QVec3(30, 20, 9)},
                    SClipCase{"KeepsTheEndsHeight", QVec3(30, 10, 2), QVec3(50, 10, 7), QVec3(40, 10, 7)},
                    // The camera segment sees the wall that steps pass over.
                    SClipCase{"LowWallClips", QVec3(10, 60, 2), QVec3(30, 60, 2), QVec3(20, 60, 2)},
                    // B is crossed first, A second; and the other way round.
                    SClipCase{"NearerOfTwo", QVec3(25, 45, 2), QVec3(45, 25, 2), QVec3(30, 40, 2)},
                    SClipCase{"NearerOfTwoBackwards", QVec3(45, 25, 2), QVec3(25, 45, 2), QVec3(40, 30, 2)},
                    SClipCase{"ThroughTheWallsEnd", QVec3(30, 40, 2), QVec3(50, 40, 2), QVec3(40, 40, 2)},
                    SClipCase{"AlongAWall", QVec3(40, 5, 2), QVec3(40, 35, 2), QVec3(40, 35, 2)}),
    [](const testing::TestParamInfo<SClipCase>& info) { return std::string(info.param.label); });

struct SStandCase {
  const char* label;
  QVec3 point;
  QVec3 other;
  QVec3 result;
};
void PrintTo(const SStandCase& c, std::ostream* os) { *os << c.label; }

class PathStand : public CPathWorld, public testing::WithParamInterface<SStandCase> {};

TEST_P(PathStand, MovesAwayOntoGround) {
  auto mesh = Read(WallMesh());
  const SStandCase& c = GetParam();
  QVec3 out(-1, -1, -1);
  mesh->FindStandingPoint(&out, c.point, c.other);
  EXPECT_NEAR(out.x, c.result.x, 1e-3f);
  EXPECT_NEAR(out.y, c.result.y, 1e-3f);
  EXPECT_NEAR(out.z, c.result.z, 1e-3f);
}

const float kMetre = 39.37f;
const float kDiagonal = kMetre * std::sqrt(0.5f);

INSTANTIATE_TEST_SUITE_P(
    Cases, PathStand,
    testing::Values(SStandCase{"OneMetreFurther", QVec3(10, 10, 2), QVec3(0, 10, 2), QVec3(10 + kMetre, 10, 2)},
                    // Further on and the other side have no ground; the far side wins
                    // over half a metre to the side.
                    SStandCase{"ToTheSide", QVec3(50, 10, 2), QVec3(40, 10, 2), QVec3(50, 10 + kMetre, 2)},
                    // The offset's height is kept; the ground is not looked at.
                    SStandCase{"HeightNotAdjusted", QVec3(10, 10, 2), QVec3(0, 10, -8),
                               QVec3(10 + kDiagonal, 10, 2 + kDiagonal)},
                    SStandCase{"NoCandidate", QVec3(70, 10, 2), QVec3(60, 10, 2), QVec3(70, 10, 2)},
                    SStandCase{"EqualPoints", QVec3(10, 10, 2), QVec3(10, 10, 2), QVec3(10, 10, 2)},
                    SStandCase{"NaNOther", QVec3(10, 10, 2), QVec3(kNaN, 10, 2), QVec3(10, 10, 2)}),
    [](const testing::TestParamInfo<SStandCase>& info) { return std::string(info.param.label); });

TEST(PathGeometry, SegmentsCrossInThePlaneWithTheHeightFilter) {
  using S = CPathMesh::CSegment;
  QVec3 p;
  const S edge{QVec3(1, -1, 0), QVec3(1, 1, 0)};
  // Crossing at the middle; z follows the segment.
  EXPECT_TRUE(IntersectSegments2D(S{QVec3(0, 0, 0), QVec3(2, 0, 4)}, edge, &p, false));
  EXPECT_EQ(p, QVec3(1, 0, 2));
  // Touching the edge's end, or ending on the edge, is a crossing.
  EXPECT_TRUE(IntersectSegments2D(S{QVec3(0, 1, 0), QVec3(2, 1, 0)}, edge, &p, false));
  EXPECT_TRUE(IntersectSegments2D(S{QVec3(0, 0, 0), QVec3(1, 0, 0)}, edge, &p, false));
  EXPECT_FALSE(IntersectSegments2D(S{QVec3(0, 0, 0), QVec3(0.99f, 0, 0)}, edge, &p, false));
  EXPECT_FALSE(IntersectSegments2D(S{QVec3(0, 1.01f, 0), QVec3(2, 1.01f, 0)}, edge, &p, false));
  // Parallel, even on top of each other.
  EXPECT_FALSE(IntersectSegments2D(S{QVec3(1, -2, 0), QVec3(1, 2, 0)}, edge, &p, false));
  // Height filter: more than 3.937 above or below at both ends is no crossing.
  EXPECT_FALSE(IntersectSegments2D(S{QVec3(0, 0, 4), QVec3(2, 0, 4)}, edge, &p, true));
  EXPECT_FALSE(IntersectSegments2D(S{QVec3(0, 0, -4), QVec3(2, 0, -4)}, edge, &p, true));
  EXPECT_TRUE(IntersectSegments2D(S{QVec3(0, 0, 4), QVec3(2, 0, 3.9f)}, edge, &p, true));
  EXPECT_TRUE(IntersectSegments2D(S{QVec3(0, 0, 3.9f), QVec3(2, 0, 3.9f)}, edge, &p, true));
  EXPECT_TRUE(IntersectSegments2D(S{QVec3(0, 0, 4), QVec3(2, 0, 4)}, edge, &p, false));
}

TEST(PathGeometry, SegmentMeetsOnlyTheFrontWithinItsLength) {
  using S = CPathMesh::CSegment;
  const QVec3 t0(0, 0, 0), t1(10, 0, 0), t2(0, 10, 0);
  QVec3 p;
  EXPECT_TRUE(IntersectSegmentTriangle(S{QVec3(2, 2, 5), QVec3(2, 2, -5)}, &p, t0, t1, t2));
  EXPECT_EQ(p, QVec3(2, 2, 0));
  // From below: the back side.
  EXPECT_FALSE(IntersectSegmentTriangle(S{QVec3(2, 2, -5), QVec3(2, 2, 5)}, &p, t0, t1, t2));
  // Ending just short of the plane; a hair's tolerance reaches it.
  EXPECT_FALSE(IntersectSegmentTriangle(S{QVec3(2, 2, 5), QVec3(2, 2, 0.01f)}, &p, t0, t1, t2));
  EXPECT_TRUE(IntersectSegmentTriangle(S{QVec3(2, 2, 5), QVec3(2, 2, 0.0001f)}, &p, t0, t1, t2));
  // Running along the plane, and a degenerate triangle.
  EXPECT_FALSE(IntersectSegmentTriangle(S{QVec3(-1, 2, 0), QVec3(5, 2, 0)}, &p, t0, t1, t2));
  EXPECT_FALSE(IntersectSegmentTriangle(S{QVec3(2, 2, 5), QVec3(2, 2, -5)}, &p, t0, t1, QVec3(20, 0, 0)));
}

}  // namespace
