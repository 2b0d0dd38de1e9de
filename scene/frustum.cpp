// Planes, rays, the camera frustum, the frustum clipper and the scene-chunk test.
#include "scene/frustum.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scene/debuglines.h"
#include "scene/qwcamera.h"

namespace {

QVec3 CrossFrustum(const QVec3& a, const QVec3& b) {
  QVec3 out;
  Vec3Cross(&out, &a, &b);
  return out;
}

float Length(const QVec3& v) { return Vec3Length(&v); }

QVec3 NormalisedFrustum(QVec3 v) {
  Vec3Normalize(&v, &v);
  return v;
}

// The plane with the normal through the point.
CPlane PlaneThrough(const QVec3& normal, const QVec3& point) {
  // This d makes the distance zero at the point itself: normal (0, 1, 0) through y = 5 gives d =
  // -5, and a point at y = 7 then has distance 2.
  return CPlane(normal.x, normal.y, normal.z, -Vec3Dot(&normal, &point));
}

// Solves normal . (origin + t x direction) = distanceTerm for t, and the two public functions
// differ only in the sign they pass for the term. t counts in lengths of the direction vector, and
// t = 0, an origin on the plane, is a hit.
bool IntersectRay(const CRay& ray, const CPlane& plane, float distanceTerm, QVec3* hit, QVec3* normal) {
  const QVec3 n = plane.GetNormal();
  const float b = Vec3Dot(&ray.m_vDirection, &n);
  if (b == 0)
    return false;
  const float t = (distanceTerm - Vec3Dot(&ray.m_vOrigin, &n)) / b;
  if (t < 0)
    return false;
  if (hit)
    *hit = ray.m_vOrigin + ray.m_vDirection * t;
  // A positive b means the ray travels along the normal, so the normal is flipped to face the ray.
  if (normal)
    *normal = b > 0 ? -n : n;
  return true;
}

}  // namespace

// The order of the points decides which side is positive: (0, 0, 0), (1, 0, 0), (0, 1, 0) give the
// normal (0, 0, -1), and swapping the last two reverses it.
void CPlane::FromPoints(const QVec3& p1, const QVec3& p2, const QVec3& p3) {
  QVec3 n = CrossFrustum(p3 - p1, p2 - p1);
  Vec3Normalize(&n, &n);
  m_fA = n.x, m_fB = n.y, m_fC = n.z;
  m_fD = -Vec3Dot(&n, &p1);
}

CPlane CPlane::MakeFromPoints(const QVec3& p1, const QVec3& p2, const QVec3& p3) {
  CPlane plane;
  plane.FromPoints(p1, p2, p3);
  return plane;
}

void CPlane::Scale(CPlane* out, float factor) const {
  *out = CPlane(m_fA * factor, m_fB * factor, m_fC * factor, m_fD * factor);
}

// d is divided too, so the plane stays where it is and Distance becomes a true length: (0, 2, 0,
// -10) becomes (0, 1, 0, -5). The normal must not be zero.
void CPlane::Normalize() {
  const float length = std::sqrt(m_fA * m_fA + m_fB * m_fB + m_fC * m_fC);
  m_fA /= length, m_fB /= length, m_fC /= length, m_fD /= length;
}

float CPlane::Dot(const CPlane& o) const { return m_fA * o.m_fA + m_fB * o.m_fB + m_fC * o.m_fC + m_fD * o.m_fD; }

bool IntersectRayPlane(const CRay& ray, const CPlane& plane, QVec3* hit, QVec3* normal) {
  // For the plane (0, 1, 0, -5) this looks for a hit at y = -5, whereas IntersectRayFrustumPlane
  // finds it at y = 5.
  return IntersectRay(ray, plane, plane.m_fD, hit, normal);
}

bool IntersectRayFrustumPlane(const CRay& ray, const CPlane& plane, QVec3* hit, QVec3* normal) {
  return IntersectRay(ray, plane, -plane.m_fD, hit, normal);
}

bool SegmentsEqual(const QVec3 first[2], const QVec3 second[2]) {
  auto same = [](const QVec3& a, const QVec3& b) {
    return std::fabs(a.x - b.x) < 0.0001f && std::fabs(a.y - b.y) < 0.0001f && std::fabs(a.z - b.z) < 0.0001f;
  };
  return (same(first[0], second[0]) && same(first[1], second[1])) ||
         (same(first[0], second[1]) && same(first[1], second[0]));
}

void CFrustum::Build(CQWCamera& camera) {
  QVec3 rays[4];
  camera.GetCornerRays(&rays[0], &rays[1], &rays[2], &rays[3]);
  // Each unit ray is stretched by 1 / cos of its angle to the view axis, so the
  // corners lie at the near and far distances along the axis for any field of view.
  QVec3 axis = rays[0] + rays[1] + rays[2] + rays[3];
  Vec3Normalize(&axis, &axis);
  const QVec3& eye = camera.GetPosition();
  for (int i = 0; i < 4; ++i) {
    // Relies on the rays having unit length: at 60 degrees from the axis k is 2, so a near
    // distance of 10 puts the corner 20 along the ray.
    const float k = 1.0f / Vec3Dot(&rays[i], &axis);
    m_avCorners[i] = eye + rays[i] * (camera.GetNear() * k);
    m_avCorners[i + 4] = eye + rays[i] * (camera.GetFar() * k);
  }
  const QVec3 &nTL = m_avCorners[0], &nTR = m_avCorners[1], &nBL = m_avCorners[2], &nBR = m_avCorners[3];
  const QVec3 &fTL = m_avCorners[4], &fTR = m_avCorners[5], &fBL = m_avCorners[6], &fBR = m_avCorners[7];
  // The order of the points in these six calls makes each normal point out of the volume, which
  // the visibility tests and the clipper depend on. Reordering a call's points can turn its plane
  // around.
  m_aPlanes[PLANE_NEAR].FromPoints(nTL, nTR, nBL);
  m_aPlanes[PLANE_RIGHT].FromPoints(nTR, fTR, fBR);
  m_aPlanes[PLANE_LEFT].FromPoints(nTL, fBL, fTL);
  m_aPlanes[PLANE_FAR].FromPoints(fTR, fTL, fBL);
  m_aPlanes[PLANE_TOP].FromPoints(fTL, fTR, nTL);
  m_aPlanes[PLANE_BOTTOM].FromPoints(fBL, nBL, nBR);
}

// A quick rejection test, not an exact one: a sphere outside near an edge or corner can pass
// because no single plane rejects it. The radius comparison needs unit normals, which FromPoints
// provides.
bool CFrustum::IsSphereVisible(const CBoundingSphere& sphere) const {
  for (const CPlane& plane : m_aPlanes)
    if (plane.Distance(sphere.m_vCentre) > sphere.m_fRadius)
      return false;
  return true;
}

bool CFrustum::IsPolygonVisible(const QVec3* points, int count) const {
  for (const CPlane& plane : m_aPlanes) {
    // Starts as true, so a polygon with no points is reported as not visible. Points outside
    // different planes do not reject the polygon; one plane must have them all outside.
    bool allOutside = true;
    for (int i = 0; i < count && allOutside; ++i)
      allOutside = plane.Distance(points[i]) > 0;
    if (allOutside)
      return false;
  }
  return true;
}

void CFrustum::DrawDebug() const {
  // Near ring, far ring, then the four edges joining them. The rings run 0, 1, 3, 2 because
  // corners are stored row by row, not around the rectangle.
  static const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                   {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  const float white[4] = {1, 1, 1, 1};
  for (const auto& e : edges) {
    const QVec3 segment[2] = {m_avCorners[e[0]], m_avCorners[e[1]]};
    CDebugLines::GetInstance()->DrawLine(segment, white);
  }
}

void CFrustumClipper::SetFromCamera(CQWCamera& camera) {
  const CFrustum frustum(camera);
  // The planes are copied, so they do not follow the camera; call this again after it moves.
  m_planes.assign(frustum.m_aPlanes, frustum.m_aPlanes + CFrustum::PLANE_COUNT);
}

namespace {

struct SClipVertex {
  QVec4 colour;
  QVec3 position;
  QVec3 texCoord;
  float side;
};

// Room for a polygon between passes: each plane adds at most one vertex to a convex
// polygon, and each pass appends one closing copy. Rounding can add more; a pass
// never emits beyond the room left for the next pass's closing copy.
constexpr int kClipBufferSize = CFrustumClipper::WORK_SIZE;

// s is the weight of the inside vertex: 1 gives its colour and texture coordinate, 0 those of the
// outside one.
SClipVertex Interpolate(const SClipVertex& inside, const SClipVertex& outside, const QVec3& hit, float s) {
  SClipVertex v;
  v.position = hit;
  v.colour = outside.colour + (inside.colour - outside.colour) * s;
  v.texCoord = outside.texCoord + (inside.texCoord - outside.texCoord) * s;
  v.side = 1;
  return v;
}

}  // namespace

// Each pass cuts the polygon in one buffer by one plane, writes the rest to the other, and swaps
// them. With A and C inside and B outside, a pass emits A, the crossing on AB, the crossing on BC
// and C, turning three vertices into four.
int CFrustumClipper::ClipPolygon(const QVec3 positions[3], const QVec3 texCoords[3], const QVec4 colours[3],
                                 QVec3* outPositions, QVec3* outTexCoords, QVec4* outColours, int capacity) {
  std::array<SClipVertex, kClipBufferSize> a{}, b{};
  auto* in = &a;
  auto* out = &b;
  for (int i = 0; i < 3; ++i)
    a[i] = SClipVertex{colours[i], positions[i], texCoords[i], 1};
  int count = 3;
  for (const CPlane& plane : m_planes) {
    if (count == 0)
      break;
    (*in)[count] = (*in)[0];  // closes the polygon
    const int closed = count + 1;
    int emitted = 0;
    auto emit = [&](const SClipVertex& v) {
      // Stops at 28 vertices, leaving the last of the 29 slots for the closing copy the next pass
      // writes at index count.
      if (emitted < kClipBufferSize - 1)
        (*out)[emitted++] = v;
    };
    // A vertex exactly on the plane counts as inside. Sides are worked out afresh for each plane,
    // so the value left from the previous pass does not matter.
    auto classify = [&plane](SClipVertex& v) { v.side = plane.Distance(v.position) > 0 ? -1.0f : 1.0f; };
    classify((*in)[0]);
    if ((*in)[0].side > 0)
      emit((*in)[0]);
    for (int i = 1; i < closed; ++i) {
      SClipVertex& previous = (*in)[i - 1];
      SClipVertex& current = (*in)[i];
      classify(current);
      if (current.side != previous.side) {
        const QVec3 edge = current.position - previous.position;
        const float length = Length(edge);
        const SClipVertex& inside = current.side > 0 ? current : previous;
        const SClipVertex& outside = current.side > 0 ? previous : current;
        // Default for when no crossing can be computed, either because the edge has no length or
        // because the ray reports no hit. The new vertex then equals the inside one, with s = 1.
        QVec3 hit = inside.position;
        if (length > 0)
          IntersectRayFrustumPlane(CRay(previous.position, edge / length), plane, &hit);
        // On an edge of length 10 with the crossing 4 from the inside vertex, s is 0.6, so the new
        // vertex takes 60% of the inside attributes and 40% of the outside ones.
        const float s = length > 0 ? 1 - Length(inside.position - hit) / length : 1;
        emit(Interpolate(inside, outside, hit, s));
      }
      // The closing copy at closed - 1 is used only for its edge; emitting it would repeat the
      // first vertex.
      if (current.side > 0 && i < closed - 1)
        emit(current);
    }
    count = emitted;
    std::swap(in, out);
  }
  // Records the full vertex count, before capacity cuts down what is written. A negative capacity
  // is treated as 0.
  m_uVertexCount = static_cast<unsigned>(count);
  count = std::min(count, std::max(capacity, 0));
  for (int i = 0; i < count; ++i) {
    outPositions[i] = (*in)[i].position;
    outTexCoords[i] = (*in)[i].texCoord;
    outColours[i] = (*in)[i].colour;
  }
  return count;
}

void CViewVolume::SetTangents(float x, float y) {
  tanX = x;
  tanY = y;
}

void CViewVolume::BuildNearFar(const QVec3& eye, const QVec3& forward, float nearDistance, float farDistance) {
  // Both normals point into the volume: with near 1 and far 100, a point 5 ahead of the eye has
  // distances 4 and 95.
  planes[0] = PlaneThrough(forward, eye + forward * nearDistance);
  planes[1] = PlaneThrough(-forward, eye + forward * farDistance);
}

void CViewVolume::Build(const QVec3& eye, const QVec3& forward, const QVec3& right, const QVec3& up,
                        float nearDistance, float farDistance) {
  BuildNearFar(eye, forward, nearDistance, farDistance);
  // Corners in turn: top left, top right, bottom right, bottom left.
  const QVec3 rays[4] = {NormalisedFrustum(forward - right * tanX + up * tanY), NormalisedFrustum(forward + right * tanX + up * tanY),
                         NormalisedFrustum(forward + right * tanX - up * tanY), NormalisedFrustum(forward - right * tanX - up * tanY)};
  for (int i = 0; i < 4; ++i) {
    cornerRays[i] = CRay(eye, rays[i]);
    // Two neighbouring corner rays span one side plane through the eye, so planes 2 to 5 are top,
    // right, bottom and left. The sign check below makes the result independent of the order of
    // the cross product.
    QVec3 normal = NormalisedFrustum(CrossFrustum(rays[i], rays[(i + 1) % 4]));
    // Inward: the forward direction lies in front of every side.
    if (Vec3Dot(&normal, &forward) < 0)
      normal = -normal;
    planes[2 + i] = PlaneThrough(normal, eye);
  }
}

bool CViewVolume::IsPointInside(const QVec4& p) const {
  for (const CPlane& plane : planes)
    if (plane.m_fA * p.x + plane.m_fB * p.y + plane.m_fC * p.z + plane.m_fD * p.w < 0)
      return false;
  return true;
}

// Stops at the first plane that rejects the sphere, so *plane names that one even if later planes
// would reject it too.
bool CViewVolume::IsSphereInside(const QVec3& centre, float radius, int* plane) const {
  for (int i = 0; i < 6; ++i) {
    if (planes[i].Distance(centre) < -radius) {
      if (plane)
        *plane = i;
      return false;
    }
  }
  if (plane)
    *plane = -1;
  return true;
}

const CViewVolume g_SceneViewVolume = [] {
  CViewVolume volume;
  // A default CPlane is (0, 1, 0, 0), which would reject boxes at or below y = 0. With (0, 0, 0,
  // 1) the distance is 1 for any point.
  for (CPlane& plane : volume.planes)
    plane = CPlane(0, 0, 0, 1);
  return volume;
}();

// One corner in front of a plane is enough for that plane, and different corners may satisfy
// different planes. A box larger than the volume therefore passes, and so can one just outside an
// edge.
bool FrustumTestCorners(const CViewVolume& volume, const QVec3 points[8]) {
  for (const CPlane& plane : volume.planes) {
    bool passed = false;
    for (int i = 0; i < 8 && !passed; ++i)
      passed = plane.Distance(points[i]) > 0;
    if (!passed)
      return false;
  }
  return true;
}

bool FrustumTestBox(const CViewVolume& volume, const QVec3& maximum, const QVec3& minimum) {
  QVec3 corners[8];
  // Bits 0, 1 and 2 of i pick the maximum for x, y and z: i = 5 gives maximum x, minimum y,
  // maximum z.
  for (int i = 0; i < 8; ++i)
    corners[i] = QVec3(i & 1 ? maximum.x : minimum.x, i & 2 ? maximum.y : minimum.y, i & 4 ? maximum.z : minimum.z);
  return FrustumTestCorners(volume, corners);
}
