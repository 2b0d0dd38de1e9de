// What the camera can see: planes, rays and bounding spheres; CFrustum, the six
// planes and eight corners of a camera's view volume with its sphere and point
// tests; CFrustumClipper, which clips triangles carrying a colour and a texture
// coordinate against those planes; and the plane set the scene-file renderer tests
// its chunk boxes against.
//
// Frustum planes point out of the volume: a point is inside a plane when its
// distance is 0 or less. Main thread only.
#pragma once
#include <vector>

#include "platform/d3d/PlatMath.h"

class CQWCamera;

class CPlane {
 public:
  // (0, 1, 0, 0).
  CPlane() = default;
  CPlane(float a, float b, float c, float d) : m_fA(a), m_fB(b), m_fC(c), m_fD(d) {}

  // Normal = normalise((p3 - p1) x (p2 - p1)), d = -(normal . p1).
  void FromPoints(const QVec3& p1, const QVec3& p2, const QVec3& p3);
  static CPlane MakeFromPoints(const QVec3& p1, const QVec3& p2, const QVec3& p3);

  // a x + b y + c z + d.
  float Distance(const QVec3& p) const { return m_fA * p.x + m_fB * p.y + m_fC * p.z + m_fD; }
  float GetD() const { return m_fD; }
  void SetD(float d) { m_fD = d; }
  QVec3 GetNormal() const { return QVec3(m_fA, m_fB, m_fC); }
  // All four coefficients times the factor into `out`.
  void Scale(CPlane* out, float factor) const;
  // Divides all four by the length of the normal.
  void Normalize();
  // Four-component dot product.
  float Dot(const CPlane& other) const;

  float m_fA = 0, m_fB = 1, m_fC = 0, m_fD = 0;
};

class CBoundingSphere {
 public:
  CBoundingSphere() = default;
  CBoundingSphere(const QVec3& centre, float radius) : m_vCentre(centre), m_fRadius(radius) {}
  void Set(float x, float y, float z, float radius) {
    m_vCentre = QVec3(x, y, z);
    m_fRadius = radius;
  }
  const QVec3& GetCenter() const { return m_vCentre; }
  float GetRadius() const { return m_fRadius; }
  void SetCenter(const QVec3& centre) { m_vCentre = centre; }
  void SetRadius(float radius) { m_fRadius = radius; }

  QVec3 m_vCentre{0, 0, 0};
  float m_fRadius = 0;
};

class CRay {
 public:
  CRay() = default;
  CRay(const QVec3& origin, const QVec3& direction) : m_vOrigin(origin), m_vDirection(direction) {}
  const QVec3& GetOrigin() const { return m_vOrigin; }
  const QVec3& GetDirection() const { return m_vDirection; }
  void SetDirection(const QVec3& direction) { m_vDirection = direction; }

  QVec3 m_vOrigin{0, 0, 0};
  QVec3 m_vDirection{0, 0, 1};
};

// The ray against the plane read as normal . x = d. False when the ray runs parallel
// to the plane or the plane lies behind the origin. With outputs: the hit point and
// the plane normal turned to face the ray (either output may be null).
bool IntersectRayPlane(const CRay& ray, const CPlane& plane, QVec3* hit = nullptr, QVec3* normal = nullptr);
// The same with the plane read as normal . x + d = 0 (the frustum's planes).
bool IntersectRayFrustumPlane(const CRay& ray, const CPlane& plane, QVec3* hit = nullptr, QVec3* normal = nullptr);
// Both end points match within 0.0001, in the same or in swapped order.
bool SegmentsEqual(const QVec3 first[2], const QVec3 second[2]);

class CFrustum {
 public:
  enum { PLANE_NEAR, PLANE_RIGHT, PLANE_LEFT, PLANE_FAR, PLANE_TOP, PLANE_BOTTOM, PLANE_COUNT };
  // Corners: near top-left, top-right, bottom-left, bottom-right, then the far ones.
  enum { CORNER_COUNT = 8 };

  // Six default planes, zero corners.
  CFrustum() = default;
  explicit CFrustum(CQWCamera& camera) { Build(camera); }

  // Planes and corners of the camera's view volume between its near and far
  // distances, along its corner rays.
  void Build(CQWCamera& camera);
  // False when the centre (world coordinates) lies farther than the radius outside
  // any plane; a sphere touching a plane from outside is visible.
  bool IsSphereVisible(const CBoundingSphere& sphere) const;
  // False when every point lies strictly outside one plane.
  bool IsPolygonVisible(const QVec3* points, int count) const;
  int GetPlaneCount() const { return PLANE_COUNT; }
  const CPlane& GetPlane(int i) const { return m_aPlanes[i]; }
  const QVec3& GetCorner(int i) const { return m_avCorners[i]; }
  // The twelve edges in white through the debug lines.
  void DrawDebug() const;

  CPlane m_aPlanes[PLANE_COUNT];
  QVec3 m_avCorners[CORNER_COUNT];
};

// Clips triangles with a four-float attribute (colour) and a three-float attribute
// (texture coordinates) per vertex against a camera's frustum planes.
class CFrustumClipper {
 public:
  // Room for the polygon between passes, the closing copy of each pass included.
  static constexpr int WORK_SIZE = 29;
  // The most vertices a clip can give. In exact arithmetic six planes leave a
  // triangle at most nine, but a corner within rounding of a frustum edge can be
  // counted on both sides of two planes and give more.
  static constexpr int MAX_OUTPUT = WORK_SIZE - 1;

  CFrustumClipper() = default;
  CFrustumClipper(const CFrustumClipper&) = delete;
  CFrustumClipper& operator=(const CFrustumClipper&) = delete;

  // The six planes of the camera's frustum (a second call replaces them).
  void SetFromCamera(CQWCamera& camera);
  // Clips the triangle against every plane in order (Sutherland-Hodgman) and writes
  // the surviving polygon to the outputs, which have room for `capacity` vertices
  // (MAX_OUTPUT holds any clip); no more than that is written. New vertices on a
  // plane take the plane crossing as position and both attributes interpolated
  // along their edge. Returns the number of vertices written, 0 when nothing is
  // left; without planes the triangle comes back unclipped.
  int ClipPolygon(const QVec3 positions[3], const QVec3 texCoords[3], const QVec4 colours[3], QVec3* outPositions,
                  QVec3* outTexCoords, QVec4* outColours, int capacity);

  unsigned GetPlaneCount() const { return static_cast<unsigned>(m_planes.size()); }

 private:
  std::vector<CPlane> m_planes;
  unsigned m_uVertexCount = 0;
};

// Planes of a view whose normals point into the volume (inside is a distance above
// 0): near, far, then the left, top, right and bottom sides, with a header holding
// the side tangents and four corner rays. The main camera builds one from its axes;
// the scene-file renderer's chunk test uses the static set below.
class CViewVolume {
 public:
  // tan of the horizontal and vertical half angles.
  void SetTangents(float tanX, float tanY);
  // The near plane (normal F through eye + near F) and far plane (normal -F
  // through eye + far F).
  void BuildNearFar(const QVec3& eye, const QVec3& forward, float nearDistance, float farDistance);
  // Near and far, the four corner rays and the four side planes through the eye.
  void Build(const QVec3& eye, const QVec3& forward, const QVec3& right, const QVec3& up, float nearDistance,
             float farDistance);
  // Inside when every plane gives 0 or more for (x, y, z, w).
  bool IsPointInside(const QVec4& point) const;
  // Outside when a plane gives less than -radius; *plane receives its index (-1 when inside).
  bool IsSphereInside(const QVec3& centre, float radius, int* plane) const;

  const CPlane& GetPlane(int index) const { return planes[index]; }
  const QVec3& GetCornerRay(int index) const { return cornerRays[index].m_vDirection; }

  float tanX = 1, tanY = 1;
  float headerUnused[2] = {};
  CPlane planes[6];
  CRay cornerRays[4];
};

// The one plane set the scene-file renderer tests against: six planes (0, 0, 0, 1),
// which every box passes, so every chunk of a scene file is drawn.
extern const CViewVolume g_SceneViewVolume;

// False when all eight points have a distance of 0 or less to one plane.
bool FrustumTestCorners(const CViewVolume& volume, const QVec3 points[8]);
// The eight corners of the axis-aligned box through FrustumTestCorners.
bool FrustumTestBox(const CViewVolume& volume, const QVec3& maximum, const QVec3& minimum);
