// Dummy paths and circular paths: the visiting order, segment lengths, point and
// chord queries with wrapping, and the refusals of a second or unfit build.
#include "scene/dummypath.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/property.h"

namespace {

// The fixture owns the dummies while paths and tests use raw pointers to them. Holding them by
// unique_ptr keeps those pointers valid when the vector grows, until the test ends.
class DummyPathTest : public ::testing::Test {
 protected:
  // Without a loader no "Loader" property is added at all, which differs from adding one with
  // another value.
  CSceneDummy* Dummy(float x, float y, float z, const char* loader = nullptr) {
    m_owned.push_back(std::make_unique<CSceneDummy>());
    CSceneDummy* d = m_owned.back().get();
    d->position = QVec3(x, y, z);
    if (loader)
      d->properties->Add("Loader", loader);
    return d;
  }
  // P (0, 0, 0), Q (10, 0, 0), R (30, 0, 0) in that order; P carries the loader.
  std::vector<CSceneDummy*> Pqr(const char* loader = "path") {
    return {Dummy(0, 0, 0, loader), Dummy(10, 0, 0), Dummy(30, 0, 0)};
  }
  std::vector<std::unique_ptr<CSceneDummy>> m_owned;
};

void ExpectNear(const QVec3& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-3f) << what;
  EXPECT_NEAR(v.y, y, 1e-3f) << what;
  EXPECT_NEAR(v.z, z, 1e-3f) << what;
}

TEST(DummyPathSegmentTest, HermiteEndsTangentsAndFraction) {
  // The arguments are previous point, start, end and next point. A tangent is half the distance
  // between the neighbours on either side: (10 - -10) / 2 = 10 at the start, and (20 - 0, 5 - 0) /
  // 2 = (10, 2.5) at the end.
  CDummyPath::CSegment s(QVec3(-10, 0, 0), QVec3(0, 0, 0), QVec3(10, 0, 0), QVec3(20, 5, 0));
  ExpectNear(s.m_vStartTangent, 10, 0, 0, "start tangent");
  ExpectNear(s.m_vEndTangent, 10, 2.5f, 0, "end tangent");
  EXPECT_FLOAT_EQ(s.GetLength(), 10);
  QVec3 p;
  ExpectNear(*s.GetPoint(&p, 0), 0, 0, 0, "t 0");
  // Exactly 1 is an exception to the fraction rule below; its fraction of 0 would give the start.
  ExpectNear(*s.GetPoint(&p, 1), 10, 0, 0, "t 1 is the end");
  // Only the fractional part counts: 1.25 is 0.25.
  QVec3 q;
  s.GetPoint(&q, 0.25f);
  ExpectNear(*s.GetPoint(&p, 1.25f), q.x, q.y, q.z, "t 1.25");
  // The setters take a neighbouring point, not a tangent. The previous point (4, 0, 0) gives (10 -
  // 4) / 2 = 3, and the next point (0, 8, 0) gives (0, 8) / 2 = (0, 4).
  s.SetStartTangent(QVec3(4, 0, 0));
  ExpectNear(s.m_vStartTangent, 3, 0, 0, "SetStartTangent");
  s.SetEndTangent(QVec3(0, 8, 0));
  ExpectNear(s.m_vEndTangent, 0, 4, 0, "SetEndTangent");
}

// List order does not decide the visiting order: P comes first in the list, yet the path starts at
// R, goes on to Q, which is 20 away against 30 for P, and ends at P.
TEST_F(DummyPathTest, OpenPathStartsFarthestAndVisitsNearest) {
  CDummyPath path;
  ASSERT_TRUE(path.CreateFromDummies(Pqr()));
  ASSERT_EQ(path.GetSegments().size(), 2u);
  const CDummyPath::CSegment* first = path.GetSegments().front();
  const CDummyPath::CSegment* second = path.GetSegments().back();
  ExpectNear(first->m_vStart, 30, 0, 0, "starts at R");
  ExpectNear(first->m_vEnd, 10, 0, 0, "then Q");
  ExpectNear(second->m_vEnd, 0, 0, 0, "ends at P");
  EXPECT_FLOAT_EQ(first->GetLength(), 20);
  EXPECT_FLOAT_EQ(second->GetLength(), 10);
  EXPECT_FLOAT_EQ(path.GetTotalLength(), 30);

  // The dummies lie on the x axis, so x alone is compared. The segment bounds are distances along
  // the path, not coordinates.
  struct Case {
    float d;
    float x;
    float segStart, segEnd;
  };
  // For d = 25, t is 0.5 and the tangents are -15 and -10, so x = (10 + 0) / 2 + (-15 + 10) / 8 =
  // 4.375. A straight line would give 5.
  const Case cases[] = {
      {0, 30, 0, 20},      // first point
      {30, 30, 0, 20},     // total wraps to 0
      {20, 10, 0, 20},     // exactly a segment's end gives that end
      // Half-way along Q->P with tangents (P - R) / 2 and (2P - Q - Q) / 2.
      {25, 4.375f, 20, 30},
      {-5, 4.375f, 20, 30},  // -5 is total - 5
  };
  for (const Case& c : cases) {
    QVec3 p;
    path.GetPoint(&p, c.d);
    EXPECT_NEAR(p.x, c.x, 1e-3f) << c.d;
    EXPECT_FLOAT_EQ(path.GetSegmentStart(c.d), c.segStart) << c.d;
    EXPECT_FLOAT_EQ(path.GetSegmentEnd(c.d), c.segEnd) << c.d;
  }
  QVec3 chord;
  ExpectNear(*path.GetChordPoint(&chord, 10), 20, 0, 0, "chord half-way along R->Q");
  ExpectNear(*path.GetChordPointByFraction(&chord, 0.5f), 15, 0, 0, "fraction 0.5 is d 15");
  // The direction is end minus start and is not normalized, so its length is that of the segment.
  ExpectNear(*path.GetChordDirection(&chord, 22), -10, 0, 0, "direction of Q->P");
  ExpectNear(*path.GetNearestSegmentEnd(4), 30, 0, 0, "nearer to R");
  // The spline decides here, not the chord: the chord point 20 would be equally far from R and Q,
  // while 19.375 is 10.625 from R and 9.375 from Q.
  ExpectNear(*path.GetNearestSegmentEnd(10), 10, 0, 0, "spline x 19.375 is nearer to Q");
}

TEST_F(DummyPathTest, CurvedPathPassesThroughEveryDummy) {
  CDummyPath path;
  ASSERT_TRUE(path.CreateFromDummies({Dummy(0, 0, 0, "path"), Dummy(10, 10, 0), Dummy(20, 0, 5)}));
  float start = 0;
  // The running sum of lengths must land on the dummies, since the distance queries map it back to
  // segments. At an inner joint both neighbouring segments give the same point.
  for (const CDummyPath::CSegment* s : path.GetSegments()) {
    QVec3 p;
    path.GetPoint(&p, start);
    ExpectNear(p, s->m_vStart.x, s->m_vStart.y, s->m_vStart.z, "segment start");
    start += s->GetLength();
    if (s == path.GetSegments().back())
      break;  // the total wraps to the first point
    path.GetPoint(&p, start);
    ExpectNear(p, s->m_vEnd.x, s->m_vEnd.y, s->m_vEnd.z, "segment end");
  }
  QVec3 p;
  const QVec3& first = path.GetSegments().front()->m_vStart;
  ExpectNear(*path.GetPoint(&p, path.GetTotalLength()), first.x, first.y, first.z, "total wraps");
}

TEST_F(DummyPathTest, CreationRefusals) {
  {
    CDummyPath path;
    EXPECT_TRUE(path.CreateFromDummies(Pqr("PATH"))) << "the loader value ignores case";
    // The refused build must leave the first path whole, which the length and segment count below
    // confirm.
    EXPECT_FALSE(path.CreateFromDummies(Pqr())) << "a second build";
    EXPECT_FLOAT_EQ(path.GetTotalLength(), 30);
    EXPECT_EQ(path.GetSegments().size(), 2u);
    path.Clear();
    EXPECT_FALSE(path.IsBuilt());
    EXPECT_TRUE(path.GetSegments().empty());
    EXPECT_TRUE(path.CreateFromDummies(Pqr())) << "buildable again after Clear";
  }
  CDummyPath path;
  EXPECT_FALSE(path.CreateFromDummies(Pqr("birds")));
  // One dummy has the right loader but no second point to form a segment with.
  EXPECT_FALSE(path.CreateFromDummies({Dummy(0, 0, 0, "path")}));
  EXPECT_FALSE(path.IsBuilt());
}

// The start point is a node of its own even when it coincides with a dummy. The loop is start, P,
// Q, R, start, with lengths 0 + 10 + 20 + 30 = 60.
TEST_F(DummyPathTest, ClosedLoopFromADummyHasAZeroLengthFirstSegment) {
  CCircularPath loop;
  const std::vector<CSceneDummy*> dummies = Pqr("none");
  ASSERT_TRUE(loop.CreateLoop(dummies, dummies[0]->position)) << "no loader test";
  ASSERT_EQ(loop.GetSegments().size(), 4u);
  const float lengths[] = {0, 10, 20, 30};
  const float starts[] = {0, 0, 10, 30};
  int i = 0;
  for (const CDummyPath::CSegment* s : loop.GetSegments()) {
    EXPECT_FLOAT_EQ(s->GetLength(), lengths[i]) << i;
    EXPECT_FLOAT_EQ(s->m_vStart.x, starts[i]) << i;
    ++i;
  }
  EXPECT_FLOAT_EQ(loop.GetTotalLength(), 60);
  ExpectNear(loop.GetSegments().back()->m_vEnd, 0, 0, 0, "back to the start");

  // Distance 0 lands in the zero-length segment: its start, not a division by 0.
  QVec3 p;
  ExpectNear(*loop.GetPoint(&p, 0), 0, 0, 0, "d 0");
  ExpectNear(*loop.GetChordPoint(&p, 0), 0, 0, 0, "chord d 0");
  ExpectNear(*loop.GetPoint(&p, 60), 0, 0, 0, "d 60 wraps");
  // The last segment begins at distance 30, so 45 is 15 along it, and x is 30 - 15 = 15.
  ExpectNear(*loop.GetChordPoint(&p, 45), 15, 0, 0, "chord on R->P");
  ExpectNear(*loop.GetChordPoint(&p, -15), 15, 0, 0, "-15 wraps to 45");
  ExpectNear(*loop.GetPoint(&p, 30), 30, 0, 0, "d 30 is R");
  EXPECT_FALSE(loop.CreateLoop(dummies, QVec3(0, 0, 0)));
  EXPECT_FALSE(CCircularPath().CreateLoop({dummies[0]}, QVec3(0, 0, 0)));
}

// With every point the same there is no length to wrap by or divide by, so zero, positive and
// negative distances must all give the first point.
TEST_F(DummyPathTest, PathOfTotalLengthZeroAnswersItsFirstPoint) {
  CCircularPath loop;
  ASSERT_TRUE(loop.CreateLoop({Dummy(5, 5, 5), Dummy(5, 5, 5)}, QVec3(5, 5, 5)));
  EXPECT_FLOAT_EQ(loop.GetTotalLength(), 0);
  for (float d : {0.0f, 3.0f, -7.0f}) {
    QVec3 p;
    ExpectNear(*loop.GetPoint(&p, d), 5, 5, 5, "point");
    ExpectNear(*loop.GetChordPoint(&p, d), 5, 5, 5, "chord");
  }
}

// The mean x is (0 + 10 + 30) / 3 = 13.33, and it serves as both start and end of the loop.
TEST_F(DummyPathTest, InheritedCreateFromDummiesMakesALoopThroughTheMean) {
  CCircularPath loop;
  ASSERT_TRUE(loop.CreateFromDummies(Pqr()));
  QVec3 p;
  ExpectNear(*loop.GetPoint(&p, 0), 40.0f / 3, 0, 0, "starts at the mean point");
  ExpectNear(loop.GetSegments().back()->m_vEnd, 40.0f / 3, 0, 0, "and returns there");
}

TEST_F(DummyPathTest, PathListKeepsOnlyBuiltPaths) {
  CDummyPathList list;
  EXPECT_TRUE(list.Add(Pqr()));
  // The return value tells whether the path was built; a refused one does not raise the count.
  EXPECT_FALSE(list.Add(Pqr("rock")));
  EXPECT_EQ(list.GetCount(), 1);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
