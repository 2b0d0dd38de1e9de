// The view frustum of a camera, ray-plane intersection, polygon clipping against
// the frustum's planes, the scene-chunk plane set and the debug lines.
#include "scene/frustum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "scene/debuglines.h"
#include "scene/qwcamera.h"

namespace {

// The default camera: at the origin looking along +y, fov 45, near 1, far 1000.
class Frustum : public testing::Test {
 protected:
  void SetUp() override { m_frustum.Build(m_camera); }
  CQWCamera m_camera;
  CFrustum m_frustum;
};

TEST_F(Frustum, DefaultCameraVolume) {
  // The near and far planes cross the view axis at the near and far distances.
  const float nearY = 1, farY = 1000;
  const CPlane& nearPlane = m_frustum.GetPlane(CFrustum::PLANE_NEAR);
  const CPlane& farPlane = m_frustum.GetPlane(CFrustum::PLANE_FAR);
  EXPECT_NEAR(nearPlane.Distance(QVec3(0, nearY, 0)), 0, 1e-4f);
  EXPECT_NEAR(farPlane.Distance(QVec3(0, farY, 0)), 0, 1e-2f);
  // Normals point out of the volume.
  EXPECT_LT(nearPlane.Distance(QVec3(0, 10, 0)), 0);
  EXPECT_GT(nearPlane.Distance(QVec3(0, 0, 0)), 0);
  EXPECT_GT(farPlane.Distance(QVec3(0, 2000, 0)), 0);
  for (int i = 0; i < CFrustum::PLANE_COUNT; ++i)
    EXPECT_LT(m_frustum.GetPlane(i).Distance(QVec3(0, 500, 0)), 0) << i;
  EXPECT_GT(m_frustum.GetPlane(CFrustum::PLANE_RIGHT).Distance(QVec3(500, 100, 0)), 0);
  EXPECT_GT(m_frustum.GetPlane(CFrustum::PLANE_LEFT).Distance(QVec3(-500, 100, 0)), 0);
  EXPECT_GT(m_frustum.GetPlane(CFrustum::PLANE_TOP).Distance(QVec3(0, 100, 500)), 0);
  EXPECT_GT(m_frustum.GetPlane(CFrustum::PLANE_BOTTOM).Distance(QVec3(0, 100, -500)), 0);
  // Corners: near top-left lies left of and above the axis.
  EXPECT_LT(m_frustum.GetCorner(0).x, 0);
  EXPECT_GT(m_frustum.GetCorner(0).z, 0);
  EXPECT_NEAR(m_frustum.GetCorner(7).y, farY, 1.0f);
}

TEST_F(Frustum, SphereTouchingAPlaneFromOutsideIsVisible) {
  const CPlane& nearPlane = m_frustum.GetPlane(CFrustum::PLANE_NEAR);
  // A point on the near plane, then moved out along its normal.
  const QVec3 onPlane(0, 1, 0);
  const QVec3 normal = nearPlane.GetNormal();
  const QVec3 base = onPlane - normal * nearPlane.Distance(onPlane);
  const float r = 0.25f;
  EXPECT_TRUE(m_frustum.IsSphereVisible(CBoundingSphere(base + normal * r, r)));
  EXPECT_FALSE(m_frustum.IsSphereVisible(CBoundingSphere(base + normal * (r + 0.001f), r)));
  EXPECT_TRUE(m_frustum.IsSphereVisible(CBoundingSphere(QVec3(0, 500, 0), 0)));
  EXPECT_FALSE(m_frustum.IsSphereVisible(CBoundingSphere(QVec3(0, -100, 0), 50)));
  EXPECT_TRUE(m_frustum.IsSphereVisible(CBoundingSphere(QVec3(0, -100, 0), 150)));
  EXPECT_FALSE(m_frustum.IsSphereVisible(CBoundingSphere(QVec3(0, 5000, 0), 100)));  // beyond far
  const QVec3 quad[3] = {{-10, -5, 0}, {10, -5, 0}, {0, -6, 0}};
  EXPECT_FALSE(m_frustum.IsPolygonVisible(quad, 3));
  const QVec3 crossing[3] = {{0, -5, 0}, {0, 50, 0}, {1, 50, 0}};
  EXPECT_TRUE(m_frustum.IsPolygonVisible(crossing, 3));
}

// The planes come from the real angle of the view at every field of view: a sphere
// straight ahead is seen, the near and far planes cross the axis at their
// distances, and points just inside and just outside each side go either way.
TEST(FrustumFieldOfView, VolumeFollowsTheFieldOfView) {
  for (float fov : {30.0f, 45.0f, 50.0f, 60.0f, 90.0f, 120.0f}) {
    SCOPED_TRACE(fov);
    CQWCamera camera;
    camera.SetFov(fov);
    const CFrustum frustum(camera);
    EXPECT_TRUE(frustum.IsSphereVisible(CBoundingSphere(QVec3(0, 100, 0), 1)));
    EXPECT_NEAR(frustum.GetPlane(CFrustum::PLANE_NEAR).Distance(QVec3(0, 1, 0)), 0, 1e-4f);
    EXPECT_NEAR(frustum.GetPlane(CFrustum::PLANE_FAR).Distance(QVec3(0, 1000, 0)), 0, 1e-2f);
    QVec3 rays[4];
    camera.GetCornerRays(&rays[0], &rays[1], &rays[2], &rays[3]);
    // Middle of each side of the view at 100 ahead (the camera looks along +y).
    auto at100 = [&](int a, int b) { return (rays[a] / rays[a].y + rays[b] / rays[b].y) * 50.0f; };
    const QVec3 sides[4] = {at100(1, 3), at100(0, 2), at100(0, 1), at100(2, 3)};  // right, left, top, bottom
    for (const QVec3& side : sides) {
      const QVec3 outward = side - QVec3(0, 100, 0);
      EXPECT_TRUE(frustum.IsSphereVisible(CBoundingSphere(side - outward * 0.02f, 0)));
      EXPECT_FALSE(frustum.IsSphereVisible(CBoundingSphere(side + outward * 0.02f, 0)));
    }
  }
}

TEST(Planes, FromPointsAndRayIntersections) {
  // Points counter-clockwise seen from +z give a normal of -z with this winding.
  const CPlane p = CPlane::MakeFromPoints(QVec3(0, 0, 5), QVec3(1, 0, 5), QVec3(0, 1, 5));
  EXPECT_NEAR(p.m_fC, -1, 1e-6f);
  EXPECT_NEAR(p.GetD(), 5, 1e-6f);
  EXPECT_NEAR(p.Distance(QVec3(3, 4, 7)), -2, 1e-6f);
  CPlane scaled;
  p.Scale(&scaled, 2);
  EXPECT_FLOAT_EQ(scaled.GetD(), 10);
  EXPECT_FLOAT_EQ(CPlane(1, 2, 3, 4).Dot(CPlane(1, 1, 1, 1)), 10);

  // The plane z = 5 read both ways.
  const CPlane up(0, 0, 1, 5);
  QVec3 hit, normal;
  ASSERT_TRUE(IntersectRayPlane(CRay(QVec3(1, 2, 0), QVec3(0, 0, 1)), up, &hit, &normal));
  EXPECT_EQ(hit, QVec3(1, 2, 5));
  EXPECT_EQ(normal, QVec3(0, 0, -1));  // turned toward the ray
  ASSERT_TRUE(IntersectRayFrustumPlane(CRay(QVec3(1, 2, 0), QVec3(0, 0, -1)), up, &hit, &normal));
  EXPECT_EQ(hit, QVec3(1, 2, -5));
  EXPECT_EQ(normal, QVec3(0, 0, 1));
  EXPECT_FALSE(IntersectRayFrustumPlane(CRay(QVec3(0, 0, 0), QVec3(1, 0, 0)), up));   // parallel
  EXPECT_FALSE(IntersectRayFrustumPlane(CRay(QVec3(0, 0, 0), QVec3(0, 0, 1)), up));   // behind
  EXPECT_TRUE(IntersectRayFrustumPlane(CRay(QVec3(0, 0, 0), QVec3(0, 0, -1)), up));

  const QVec3 a[2] = {{0, 0, 0}, {1, 1, 1}};
  const QVec3 b[2] = {{1, 1, 1.00005f}, {0, 0, 0}};
  const QVec3 c[2] = {{1, 1, 1.001f}, {0, 0, 0}};
  EXPECT_TRUE(SegmentsEqual(a, b));
  EXPECT_FALSE(SegmentsEqual(a, c));
}

class Clipper : public testing::Test {
 protected:
  void SetUp() override { m_clipper.SetFromCamera(m_camera); }
  int Clip(const QVec3 p[3]) {
    return m_clipper.ClipPolygon(p, m_uv, m_colours, m_outP, m_outUv, m_outC, CFrustumClipper::MAX_OUTPUT);
  }

  CQWCamera m_camera;
  CFrustumClipper m_clipper;
  const QVec3 m_uv[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const QVec4 m_colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}};
  QVec3 m_outP[CFrustumClipper::MAX_OUTPUT], m_outUv[CFrustumClipper::MAX_OUTPUT];
  QVec4 m_outC[CFrustumClipper::MAX_OUTPUT];
};

TEST_F(Clipper, InsideTriangleComesBackUnchanged) {
  EXPECT_EQ(m_clipper.GetPlaneCount(), 6u);
  const QVec3 p[3] = {{-5, 100, 0}, {5, 100, 0}, {0, 120, 5}};
  ASSERT_EQ(Clip(p), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(m_outP[i], p[i]);
    EXPECT_EQ(m_outUv[i], m_uv[i]);
    EXPECT_EQ(m_outC[i], m_colours[i]);
  }
  const QVec3 behind[3] = {{-5, -100, 0}, {5, -100, 0}, {0, -120, 5}};
  EXPECT_EQ(Clip(behind), 0);
  CFrustumClipper empty;  // no planes: unclipped
  EXPECT_EQ(empty.ClipPolygon(behind, m_uv, m_colours, m_outP, m_outUv, m_outC, CFrustumClipper::MAX_OUTPUT), 3);
}

TEST_F(Clipper, CrossingTheNearPlaneInterpolatesAttributes) {
  // Vertex 0 lies between the eye and the near plane, 1 and 2 well inside: the near
  // plane cuts edges 0-1 and 2-0, leaving a quadrilateral.
  const QVec3 p[3] = {{0, 0.5f, 0}, {-2, 30, 0}, {2, 30, 0}};
  ASSERT_EQ(Clip(p), 4);
  const CFrustum frustum(m_camera);
  const CPlane& nearPlane = frustum.GetPlane(CFrustum::PLANE_NEAR);
  int onPlane = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_LE(nearPlane.Distance(m_outP[i]), 1e-4f) << i;
    if (std::fabs(nearPlane.Distance(m_outP[i])) > 1e-3f)
      continue;
    ++onPlane;
    // A new vertex on edge 0-k (k = 1 or 2) carries attributes at the same fraction
    // of that edge as its position.
    const int k = m_outP[i].x < 0 ? 1 : 2;
    const float t = (m_outP[i].y - p[0].y) / (p[k].y - p[0].y);
    EXPECT_NEAR(m_outP[i].x, p[0].x + (p[k].x - p[0].x) * t, 1e-3f);
    const QVec3 uv = m_uv[0] + (m_uv[k] - m_uv[0]) * t;
    const QVec4 c = m_colours[0] + (m_colours[k] - m_colours[0]) * t;
    EXPECT_NEAR(m_outUv[i].x, uv.x, 1e-4f) << i;
    EXPECT_NEAR(m_outUv[i].y, uv.y, 1e-4f) << i;
    EXPECT_NEAR(m_outC[i].x, c.x, 1e-4f) << i;
    EXPECT_NEAR(m_outC[i].y, c.y, 1e-4f) << i;
    EXPECT_NEAR(m_outC[i].z, c.z, 1e-4f) << i;
    EXPECT_NEAR(m_outC[i].w, c.w, 1e-4f) << i;
  }
  EXPECT_EQ(onPlane, 2);
}

TEST_F(Clipper, ATriangleOverTheWholeViewIsCutByEveryPlane) {
  // A huge triangle across the view at 500 ahead: the four side planes cut it.
  const QVec3 p[3] = {{-100000, 500, -100000}, {100000, 500, -100000}, {0, 500, 100000}};
  const int n = Clip(p);
  EXPECT_GE(n, 4);
  EXPECT_LE(n, CFrustumClipper::MAX_OUTPUT);
  const CFrustum frustum(m_camera);
  for (int i = 0; i < n; ++i)
    for (int pl = 0; pl < CFrustum::PLANE_COUNT; ++pl)
      EXPECT_LE(frustum.GetPlane(pl).Distance(m_outP[i]), 0.05f) << i << " " << pl;
}

// A corner within rounding of the near bottom-right corner of the view counts on
// both sides of two planes: the clip gives ten vertices, one more than exact
// arithmetic allows, all on or inside every plane. An output with room for fewer
// gets only as many, and nothing past its end is touched.
TEST_F(Clipper, ACornerAtTheViewsCornerGivesTenVerticesWithinTheRoomGiven) {
  const QVec3 p[3] = {{0.55231303f, 0.999999762f, -0.414418787f},
                      {-1215.021f, 775.707275f, -1249.48633f},
                      {714.351074f, 1247.00745f, 1332.573f}};
  ASSERT_EQ(Clip(p), 10);
  const CFrustum frustum(m_camera);
  for (int i = 0; i < 10; ++i)
    for (int pl = 0; pl < CFrustum::PLANE_COUNT; ++pl)
      EXPECT_LE(frustum.GetPlane(pl).Distance(m_outP[i]), 0.05f) << i << " " << pl;
  const QVec3 untouched(-7, -7, -7);
  QVec3 positions[12], uv[12];
  QVec4 colours[12];
  for (int room : {9, 3, 0}) {
    SCOPED_TRACE(room);
    std::fill(std::begin(positions), std::end(positions), untouched);
    std::fill(std::begin(uv), std::end(uv), untouched);
    std::fill(std::begin(colours), std::end(colours), QVec4(-7, -7, -7, -7));
    EXPECT_EQ(m_clipper.ClipPolygon(p, m_uv, m_colours, positions, uv, colours, room), room);
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(positions[i], i < room ? m_outP[i] : untouched) << i;
      EXPECT_EQ(uv[i], i < room ? m_outUv[i] : untouched) << i;
      EXPECT_EQ(colours[i], i < room ? m_outC[i] : QVec4(-7, -7, -7, -7)) << i;
    }
  }
}

TEST(SceneChunkPlanes, EveryBoxPasses) {
  const QVec3 boxes[][2] = {{{1, 1, 1}, {0, 0, 0}}, {{-1e6f, -1e6f, -1e6f}, {-1e6f - 1, -1e6f - 1, -1e6f - 1}}};
  for (const auto& box : boxes)
    EXPECT_TRUE(FrustumTestBox(g_SceneViewVolume, box[0], box[1]));
  // A plane set that every corner lies behind fails.
  CViewVolume behind;
  for (CPlane& plane : behind.planes)
    plane = CPlane(0, 0, 1, -100);
  EXPECT_FALSE(FrustumTestBox(behind, QVec3(1, 1, 1), QVec3(0, 0, 0)));
  EXPECT_TRUE(FrustumTestBox(behind, QVec3(1, 1, 101), QVec3(0, 0, 0)));
}

TEST(DebugLines, ProjectsOnlySegmentsInFrontOfTheCamera) {
  CQWCamera camera;
  CDebugLines* lines = CDebugLines::GetInstance();
  const float white[4] = {1, 1, 1, 1};
  const QVec3 ahead[2] = {{0, 10, 0}, {0, 20, 0}};
  const QVec3 behind[2] = {{0, 10, 0}, {0, -1, 0}};
  float projected[2][4];
  lines->SetCamera(nullptr);
  EXPECT_FALSE(lines->DrawLine(ahead, white, projected));
  lines->SetCamera(&camera);
  EXPECT_FALSE(lines->DrawLine(behind, white, projected));
  ASSERT_TRUE(lines->DrawLine(ahead, white, projected));
  // On the view axis: the centre of the virtual screen.
  EXPECT_NEAR(projected[0][0], 2048, 1e-3f);
  EXPECT_NEAR(projected[0][1], 2048, 1e-3f);
  lines->DrawWorldAxes(10);
  CFrustum(camera).DrawDebug();
  lines->SetCamera(nullptr);
}

}  // namespace
