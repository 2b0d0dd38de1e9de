// The triangle clipper: results against the screen edges and other plane lists,
// weights and re-interpolated colours and attributes, the pools, and the
// segment-plane intersection, the screen projection and the debug box.
#include "Common/Render/Primitives/ClipperEx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "support/DrawSession.h"

namespace {

// A triangle with colour and attribute per vertex set from the position, so any
// point's expected values follow from where it lies.
SClipTriangle MakeTriangle(const float p[3][3]) {
  // Positions are copied as given. The other inputs are computed from them or fixed, so a test
  // only has to choose three points.
  SClipTriangle t;
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i)
      t.afPos[j][i] = p[j][i];
    // A weight of 99 could not pass for a real one, so a clipper that forgot to write its own
    // weights would fail the sum check in ExpectConsistent.
    t.afWeights[j][0] = 99;  // replaced by the clip
    // Each attribute is a linear function of position plus a constant, which weighted
    // interpolation reproduces exactly when the weights sum to 1. A vertex at (2200, 2000) gets
    // (4400, 1000, 7).
    t.afAttr[j][0] = p[j][0] * 2, t.afAttr[j][1] = p[j][1] - 1000, t.afAttr[j][2] = 7;
  }
  // Red 0, 120, 240 on the three vertices; alpha 200 everywhere.
  const uint8_t red[3] = {0, 120, 240};
  for (int j = 0; j < 3; ++j) {
    // Colour bytes are grouped by component and not by vertex: the red of vertices 0..2 sits at
    // 0..2 and their alpha at 9..11.
    t.abyColor[0 + j] = red[j];
    t.abyColor[9 + j] = 200;
  }
  return t;
}

std::vector<const SClipNode*> Results(const CClipPolygonPool& pool) {
  // The vector points at the pool's own nodes, so read the results before the pool releases them.
  std::vector<const SClipNode*> out;
  for (const SClipNode* n = pool.GetUsed(); n; n = n->pNext)
    out.push_back(n);
  return out;
}

// Twice the signed area in x, y.
float Area2(const SClipTriangle& t) {
  // Cross product of the two edges leaving vertex 0. Its sign tells the winding, so callers can
  // compare orientation as well as size.
  return (t.afPos[1][0] - t.afPos[0][0]) * (t.afPos[2][1] - t.afPos[0][1]) -
         (t.afPos[2][0] - t.afPos[0][0]) * (t.afPos[1][1] - t.afPos[0][1]);
}

// Every result vertex: the position, colour and attribute are what its weights
// give on the source triangle.
void ExpectConsistent(const SClipNode& n, const SClipTriangle& src) {
  for (int k = 0; k < 3; ++k) {
    const float* w = n.afWeights[k];
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0f, 1e-5f);
    for (int i = 0; i < 3; ++i) {
      // Positions and attributes run into the thousands, where neighbouring floats are more than
      // 1e-4 apart, so their tolerance is wider than that of the weights.
      const float pos = w[0] * src.afPos[0][i] + w[1] * src.afPos[1][i] + w[2] * src.afPos[2][i];
      EXPECT_NEAR(n.afPos[k][i], pos, 1e-2f);
      const float attr = w[0] * src.afAttr[0][i] + w[1] * src.afAttr[1][i] + w[2] * src.afAttr[2][i];
      EXPECT_NEAR(n.afAttr[k][i], attr, 1e-2f);
    }
    const float red = w[0] * src.abyColor[0] + w[1] * src.abyColor[1] + w[2] * src.abyColor[2];
    // Colour is truncated, not rounded, and compared exactly: a weighted red of 119.9 must come
    // out as 119.
    EXPECT_EQ(n.abyColor[k], static_cast<uint8_t>(static_cast<int>(red)));
    EXPECT_EQ(n.abyColor[9 + k], 200);
  }
}

// The tests share the global clipper. Results stay in its pools until released, so both are
// emptied after each test; the checks for 1000 or 998 free nodes depend on it.
class ClipperEx : public testing::Test {
 protected:
  void TearDown() override {
    g_ClipperEx.GetAllPlanesPool().ReleaseAll();
    g_ClipperEx.GetOnePlanePool().ReleaseAll();
  }
};

TEST_F(ClipperEx, ScreenClipperHoldsTheFourScreenEdges) {
  ASSERT_EQ(g_ClipperEx.GetPlaneCount(), 4);
  // A plane keeps the points with a*x + b*y + c*z >= d. Here -x >= -2304 means x <= 2304, the
  // right edge of the screen.
  const SClipPlane& p = g_ClipperEx.GetPlane(0);
  EXPECT_EQ(p.a, -1);
  EXPECT_EQ(p.d, -2304);
  EXPECT_EQ(g_ClipperEx.GetAllPlanesPool().GetNodeCount(), 1000);
  EXPECT_EQ(g_ClipperEx.GetAllPlanesPool().GetFreeCount(), 1000);
}

TEST_F(ClipperEx, TriangleInsideComesOutUnchangedWithIdentityWeights) {
  const float p[3][3] = {{1900, 2000, 1}, {2100, 2000, 2}, {2000, 2100, 3}};
  const SClipTriangle t = MakeTriangle(p);
  const auto results = Results(*g_ClipperEx.ClipToPlanes(t));
  ASSERT_EQ(results.size(), 1u);
  // The weights are compared exactly: an uncut vertex k must be made of source vertex k alone,
  // which also fixes the vertex order.
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(results[0]->afWeights[k][s], k == s ? 1.0f : 0.0f);
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(results[0]->afPos[k][i], p[k][i]);
  ExpectConsistent(*results[0], t);
}

TEST_F(ClipperEx, OneVertexBeyondTheRightEdgeGivesTwoTrianglesMeetingIt) {
  // Only the vertex at x = 2400 is outside. Cutting it off leaves a four-sided shape, hence two
  // triangles.
  const float p[3][3] = {{2200, 2000, 0}, {2400, 2050, 0}, {2200, 2100, 0}};
  const SClipTriangle t = MakeTriangle(p);
  const auto results = Results(*g_ClipperEx.ClipToPlanes(t));
  ASSERT_EQ(results.size(), 2u);
  int onPlane = 0;
  float area = 0;
  for (const SClipNode* n : results) {
    ExpectConsistent(*n, t);
    EXPECT_GT(Area2(*n) * Area2(t), 0) << "the winding is kept";
    area += std::fabs(Area2(*n));
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(n->afPos[k][0], 2304.0f + 1e-3f);
      onPlane += std::fabs(n->afPos[k][0] - 2304.0f) < 1e-3f ? 1 : 0;
    }
  }
  // There are two cut points, at y = 2026 and 2074. This is a lower bound because a cut point
  // shared by both triangles is counted once for each.
  EXPECT_GE(onPlane, 2);
  // The part left of x = 2304: the whole minus the tip beyond it, a similar
  // triangle of height 96 (of 200) on a base of 100 x 96 / 200.
  const float tip = 96.0f * (100.0f * 96 / 200);
  // tip is twice the tip's area, as Area2 is for the whole, so both are halved: 10000 - 2304 =
  // 7696.
  EXPECT_NEAR(area / 2, std::fabs(Area2(t)) / 2 - tip / 2, 1.0f);
  EXPECT_EQ(g_ClipperEx.GetAllPlanesPool().GetFreeCount(), 998) << "the clipped node went back";
}

TEST_F(ClipperEx, TwoVerticesOutsideMoveOntoThePlane) {
  // Both vertices at x = 1700 lie left of the edge at 1792. One corner survives, and with the two
  // cut points it forms a single triangle.
  const float p[3][3] = {{1700, 2000, 0}, {2000, 2000, 0}, {1700, 2100, 0}};
  const SClipTriangle t = MakeTriangle(p);
  const auto results = Results(*g_ClipperEx.ClipToPlanes(t));
  ASSERT_EQ(results.size(), 1u);
  ExpectConsistent(*results[0], t);
  int onPlane = 0;
  for (int k = 0; k < 3; ++k)
    onPlane += std::fabs(results[0]->afPos[k][0] - 1792.0f) < 1e-3f ? 1 : 0;
  EXPECT_EQ(onPlane, 2);
}

TEST_F(ClipperEx, TriangleWhollyOutsideLeavesNothing) {
  const float p[3][3] = {{2400, 2000, 0}, {2500, 2000, 0}, {2450, 2100, 0}};
  EXPECT_TRUE(Results(*g_ClipperEx.ClipToPlanes(MakeTriangle(p))).empty());
  EXPECT_EQ(g_ClipperEx.GetAllPlanesPool().GetFreeCount(), 1000);
}

TEST_F(ClipperEx, TriangleOverAllFourEdgesIsCutToTheScreen) {
  // The triangle covers the whole screen: even at y = 2176 it spans x from about 1758 to 2394.
  // What remains is the full screen rectangle, which takes at least two triangles.
  const float p[3][3] = {{1500, 1800, 0}, {2700, 1800, 0}, {2048, 2600, 0}};
  const SClipTriangle t = MakeTriangle(p);
  const auto results = Results(*g_ClipperEx.ClipToPlanes(t));
  ASSERT_GE(results.size(), 2u);
  for (const SClipNode* n : results) {
    ExpectConsistent(*n, t);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(n->afPos[k][0], 1792.0f - 1e-2f);
      EXPECT_LE(n->afPos[k][0], 2304.0f + 1e-2f);
      EXPECT_GE(n->afPos[k][1], 1920.0f - 1e-2f);
      EXPECT_LE(n->afPos[k][1], 2176.0f + 1e-2f);
    }
  }
}

TEST_F(ClipperEx, SinglePlaneIsOffsetAlongItsNormal) {
  // Keep z >= 10 + 5.
  const float p[3][3] = {{0, 0, 0}, {10, 0, 30}, {0, 10, 30}};
  const SClipTriangle t = MakeTriangle(p);
  // The 5 is not an argument; ClipToPlane adds it itself. The edges from the origin are cut
  // halfway, at (5, 0, 15) and (0, 5, 15), which again leaves a four-sided shape.
  const auto results = Results(*g_ClipperEx.ClipToPlane(t, QVec3(0, 0, 10), QVec3(0, 0, 1)));
  ASSERT_EQ(results.size(), 2u);
  for (const SClipNode* n : results) {
    ExpectConsistent(*n, t);
    for (int k = 0; k < 3; ++k)
      EXPECT_GE(n->afPos[k][2], 15.0f - 1e-3f);
  }
  EXPECT_EQ(Results(g_ClipperEx.GetAllPlanesPool()).size(), 0u) << "the other pool is untouched";
}

TEST_F(ClipperEx, PlaneListOperations) {
  // A separate clipper, so the screen planes of the global one stay in place for the other tests.
  CClipperEx clipper;
  clipper.RemoveAllPlanes();
  EXPECT_EQ(clipper.GetPlaneCount(), 0);
  clipper.AddPlane(1, 0, 0, 5);
  clipper.AddPlane(0, 1, 0, 6);
  // AddPlane appends while PushPlane inserts at the front, so the d values now read 7, 5, 6.
  clipper.PushPlane(0, 0, 1, 7);
  EXPECT_EQ(clipper.GetPlane(0).d, 7);
  EXPECT_EQ(clipper.GetPlane(2).d, 6);
  clipper.RemoveFirstPlane();
  EXPECT_EQ(clipper.GetPlane(0).d, 5);
}

TEST_F(ClipperEx, PoolTakesAndReleasesNodes) {
  CClipPolygonPool pool(3);
  EXPECT_NE(pool.Take(), nullptr);
  SClipNode* second = pool.Take();
  EXPECT_NE(pool.Take(), nullptr);
  EXPECT_EQ(pool.Take(), nullptr);
  EXPECT_EQ(pool.GetUsedCount(), 3);
  // The second of three nodes is in the middle of the used list, so releasing it tests relinking
  // around it, not just removal at an end.
  pool.Release(second);
  EXPECT_EQ(pool.GetUsedCount(), 2);
  EXPECT_EQ(pool.GetFreeCount(), 1);
  pool.ReleaseAll();
  EXPECT_EQ(pool.GetFreeCount(), 3);
}

TEST(IntersectSegmentPlane, CasesAlongTheSegment) {
  // The plane x = 10. The crossing case gives t = 10 / 20 = 0.5; the clamped ones would give 10 /
  // 5 = 2 and (10 - 20) / 10 = -1, held to 1 and 0.
  const SClipPlane x10{1, 0, 0, 10};
  struct Case {
    const char* name;
    float a[3], b[3];
    bool ok;
    float point[3], t;
  } cases[] = {
      {"crossing", {0, 0, 0}, {20, 4, 0}, true, {10, 2, 0}, 0.5f},
      {"parallel gives B", {0, 0, 0}, {0, 5, 0}, true, {0, 5, 0}, 1.0f},
      {"beyond the end is clamped", {0, 0, 0}, {5, 0, 0}, true, {5, 0, 0}, 1.0f},
      {"behind the start is clamped", {20, 0, 0}, {30, 0, 0}, true, {20, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset to values that no case expects, so an output left unwritten is noticed.
    float point[3] = {-1, -1, -1}, t = -1;
    EXPECT_EQ(IntersectSegmentPlane(c.a, c.b, x10, point, &t), c.ok);
    EXPECT_NEAR(t, c.t, 1e-6f);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(point[i], c.point[i], 1e-5f);
  }
  // Parallel and clamped segments still succeed; a coordinate that is not a number is the case
  // that returns false.
  const float nan = std::nanf("");
  const float a[3] = {nan, 0, 0}, b[3] = {1, 0, 0};
  float point[3], t;
  EXPECT_FALSE(IntersectSegmentPlane(a, b, x10, point, &t));
}

TEST(ProjectTriangleToScreen2D, MapsClipSpaceOntoTheVirtualScreen) {
  QMatrix m;
  MatrixScaling(&m, 2, 2, 1);
  m._44 = 2;  // w = 2
  float points[3][3] = {{0, 0, 0.5f}, {1, 1, 0}, {-1, -1, 1}};
  ProjectTriangleToScreen2D(m, points);
  // (2x, 2y, z, 2) / 2 = (x, y, z / 2)
  EXPECT_FLOAT_EQ(points[0][0], 2048);
  EXPECT_FLOAT_EQ(points[0][1], 2048);
  EXPECT_FLOAT_EQ(points[0][2], 0.25f);
  // One unit after the divide is 256 across and 128 down from the centre at 2048, with y turned
  // over: (1, 1) becomes (2048 + 256, 2048 - 128).
  EXPECT_FLOAT_EQ(points[1][0], 2304);
  EXPECT_FLOAT_EQ(points[1][1], 1920);
  EXPECT_FLOAT_EQ(points[2][0], 1792);
  EXPECT_FLOAT_EQ(points[2][1], 2176);
}

}  // namespace


namespace {

class DebugBoxDraw : public DrawSessionTest {};

TEST_F(DebugBoxDraw, TwoTrianglesPerFaceInTheFaceColours) {
  // A unit cube: bottom c0..c3, top c4..c7.
  const float corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  QMatrix identity;
  MatrixIdentity(&identity);
  SetTransformMatrix(&identity);
  CDebugBox box;
  box.Draw(corners);
  // The batch keeps its vertices after drawing, which lets the test read them back: 6 faces of 2
  // triangles make 36.
  const CPrimitiveVertexArray& v = g_Triangle3D.GetVertices();
  ASSERT_EQ(v.GetCount(), 36);
  // Side face 0 is (c0, c1, c5) and (c0, c5, c4) in (128, 128, 40): bytes 255, 255, 80.
  const int want[6] = {0, 1, 5, 0, 5, 4};
  for (int i = 0; i < 6; ++i) {
    const CPrimitiveVertex& p = v.GetData()[i];
    EXPECT_EQ(p.x, corners[want[i]][0]);
    EXPECT_EQ(p.y, corners[want[i]][1]);
    EXPECT_EQ(p.z, corners[want[i]][2]);
    EXPECT_EQ(p.color, 0xFFFFFF50u);
  }
  // Face 5, the last, is (c0, c1, c2) and (c0, c2, c3) in (40, 40, 128).
  EXPECT_EQ(v.GetData()[35].color, 0xFF5050FFu);
  EXPECT_EQ(v.GetData()[35].z, 0);

  // The 36 vertices of the first draw are still in the batch, so a count of 0 shows that Draw
  // empties it even when switched off.
  box.m_bDraw = false;
  box.Draw(corners);
  EXPECT_EQ(g_Triangle3D.GetVertices().GetCount(), 0) << "nothing to draw";
}

}  // namespace
