// Vector, matrix, quaternion and plane math for all geometry of the game.
//
// Conventions (every drawing subsystem relies on them):
// - Row vectors: a point p is transformed as p' = p * M, so M1 * M2 applies M1 first.
// - Matrices are stored row by row in m[4][4]; the same floats are named _11.._44
//   (_41, _42, _43 is the translation). They go to vertex-shader constants as stored.
// - Rotation matrices turn by +angle as RotationX: (0, 1, 0) goes to (0, cos, sin).
// - Quaternions are (x, y, z, w); QuaternionMultiply(a, b) is the rotation a followed by b,
//   so MatrixRotationQuaternion(a * b) == MatrixRotationQuaternion(a) * MatrixRotationQuaternion(b).
// - The view and projection builders come in left-handed (LH) and right-handed (RH) forms.
//
// Every function writes its result through the first pointer and returns it; the output may
// be the same object as an input. Pure functions, callable from any thread.
#pragma once

#include <type_traits>

struct QVec2 {
  float x = 0, y = 0;
  constexpr QVec2() = default;
  constexpr QVec2(float ax, float ay) : x(ax), y(ay) {}
  constexpr QVec2 operator+(const QVec2& b) const { return {x + b.x, y + b.y}; }
  constexpr QVec2 operator-(const QVec2& b) const { return {x - b.x, y - b.y}; }
  constexpr QVec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr QVec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr QVec2 operator-() const { return {-x, -y}; }
  constexpr QVec2& operator+=(const QVec2& b) { return *this = *this + b; }
  constexpr QVec2& operator-=(const QVec2& b) { return *this = *this - b; }
  constexpr QVec2& operator*=(float s) { return *this = *this * s; }
  constexpr QVec2& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const QVec2&) const = default;
};

struct QVec3 {
  float x = 0, y = 0, z = 0;
  constexpr QVec3() = default;
  constexpr QVec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
  constexpr QVec3 operator+(const QVec3& b) const { return {x + b.x, y + b.y, z + b.z}; }
  constexpr QVec3 operator-(const QVec3& b) const { return {x - b.x, y - b.y, z - b.z}; }
  constexpr QVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr QVec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr QVec3 operator-() const { return {-x, -y, -z}; }
  constexpr QVec3& operator+=(const QVec3& b) { return *this = *this + b; }
  constexpr QVec3& operator-=(const QVec3& b) { return *this = *this - b; }
  constexpr QVec3& operator*=(float s) { return *this = *this * s; }
  constexpr QVec3& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const QVec3&) const = default;
};

struct QVec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr QVec4() = default;
  constexpr QVec4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
  constexpr QVec4(const QVec3& v, float aw) : x(v.x), y(v.y), z(v.z), w(aw) {}
  constexpr QVec4 operator+(const QVec4& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  constexpr QVec4 operator-(const QVec4& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
  constexpr QVec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr QVec4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  constexpr QVec4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr QVec4& operator+=(const QVec4& b) { return *this = *this + b; }
  constexpr QVec4& operator-=(const QVec4& b) { return *this = *this - b; }
  constexpr QVec4& operator*=(float s) { return *this = *this * s; }
  constexpr QVec4& operator/=(float s) { return *this = *this / s; }
  constexpr bool operator==(const QVec4&) const = default;
};

struct QQuat {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr QQuat() = default;
  constexpr QQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
  constexpr QQuat operator+(const QQuat& b) const { return {x + b.x, y + b.y, z + b.z, w + b.w}; }
  constexpr QQuat operator-(const QQuat& b) const { return {x - b.x, y - b.y, z - b.z, w - b.w}; }
  constexpr QQuat operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr QQuat operator-() const { return {-x, -y, -z, -w}; }
  // Rotation *this followed by b (QuaternionMultiply order).
  QQuat operator*(const QQuat& b) const;
  constexpr bool operator==(const QQuat&) const = default;
};

// Plane a x + b y + c z + d = 0; (a, b, c) is the normal.
struct QPlane {
  float a = 0, b = 0, c = 0, d = 0;
  constexpr QPlane() = default;
  constexpr QPlane(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}
  constexpr bool operator==(const QPlane&) const = default;
};

struct QMatrix {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
  // All zero; use MatrixIdentity for the identity.
  constexpr QMatrix() : m{} {}
  constexpr QMatrix(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24,
                    float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44)
      : m{{a11, a12, a13, a14}, {a21, a22, a23, a24}, {a31, a32, a33, a34}, {a41, a42, a43, a44}} {}
  float& operator()(int row, int col) { return m[row][col]; }
  float operator()(int row, int col) const { return m[row][col]; }
  QMatrix operator*(const QMatrix& b) const;  // MatrixMultiply(*this, b)
  QMatrix& operator*=(const QMatrix& b) { return *this = *this * b; }
  bool operator==(const QMatrix& b) const;
};

// The types are copied bytewise into vertex buffers and shader constants.
static_assert(std::is_standard_layout_v<QVec3> && std::is_trivially_copyable_v<QVec3> && sizeof(QVec3) == 12);
static_assert(std::is_standard_layout_v<QVec4> && std::is_trivially_copyable_v<QVec4> && sizeof(QVec4) == 16);
static_assert(std::is_standard_layout_v<QQuat> && std::is_trivially_copyable_v<QQuat> && sizeof(QQuat) == 16);
static_assert(std::is_standard_layout_v<QMatrix> && std::is_trivially_copyable_v<QMatrix> && sizeof(QMatrix) == 64);
static_assert(sizeof(QVec2) == 8 && sizeof(QPlane) == 16);

constexpr QVec2 operator*(float s, const QVec2& v) { return v * s; }
constexpr QVec3 operator*(float s, const QVec3& v) { return v * s; }
constexpr QVec4 operator*(float s, const QVec4& v) { return v * s; }

// ---- Vectors ----
float Vec3Dot(const QVec3* a, const QVec3* b);
float Vec3Length(const QVec3* v);
float Vec3LengthSq(const QVec3* v);
// A zero vector normalises to zero.
QVec3* Vec3Normalize(QVec3* out, const QVec3* v);
QVec3* Vec3Cross(QVec3* out, const QVec3* a, const QVec3* b);
// a + (b - a) t
QVec3* Vec3Lerp(QVec3* out, const QVec3* a, const QVec3* b, float t);
// (x, y, z, 1) * m divided by its w.
QVec3* Vec3TransformCoord(QVec3* out, const QVec3* v, const QMatrix* m);
// (x, y, z, 0) * m: directions, no translation.
QVec3* Vec3TransformNormal(QVec3* out, const QVec3* v, const QMatrix* m);
// (x, y, z, 1) * m, all four components kept.
QVec4* Vec3TransformVec4(QVec4* out, const QVec3* v, const QMatrix* m);
QVec4* Vec4Transform(QVec4* out, const QVec4* v, const QMatrix* m);

// ---- Matrices ----
QMatrix* MatrixIdentity(QMatrix* out);
// a * b: a is applied first.
QMatrix* MatrixMultiply(QMatrix* out, const QMatrix* a, const QMatrix* b);
float MatrixDeterminant(const QMatrix* m);
// Returns null and leaves out alone when m is singular (determinant 0); det, when given,
// receives the determinant either way.
QMatrix* MatrixInverse(QMatrix* out, float* det, const QMatrix* m);
QMatrix* MatrixTranspose(QMatrix* out, const QMatrix* m);
QMatrix* MatrixTranslation(QMatrix* out, float x, float y, float z);
QMatrix* MatrixScaling(QMatrix* out, float x, float y, float z);
QMatrix* MatrixRotationX(QMatrix* out, float angle);
QMatrix* MatrixRotationY(QMatrix* out, float angle);
QMatrix* MatrixRotationZ(QMatrix* out, float angle);
// Rotation by angle about the axis (normalised here; need not be unit length).
QMatrix* MatrixRotationAxis(QMatrix* out, const QVec3* axis, float angle);
QMatrix* MatrixRotationQuaternion(QMatrix* out, const QQuat* q);
// Roll about z, then pitch about x, then yaw about y.
QMatrix* MatrixRotationYawPitchRoll(QMatrix* out, float yaw, float pitch, float roll);
// View matrices: x right, y up, z toward the target (LH) or away from it (RH).
QMatrix* MatrixLookAtLH(QMatrix* out, const QVec3* eye, const QVec3* at, const QVec3* up);
QMatrix* MatrixLookAtRH(QMatrix* out, const QVec3* eye, const QVec3* at, const QVec3* up);
// Vertical field of view in radians, aspect = width / height; depth 0 at zn, 1 at zf.
QMatrix* MatrixPerspectiveFovLH(QMatrix* out, float fovy, float aspect, float zn, float zf);
QMatrix* MatrixPerspectiveFovRH(QMatrix* out, float fovy, float aspect, float zn, float zf);
QMatrix* MatrixOrthoLH(QMatrix* out, float w, float h, float zn, float zf);
QMatrix* MatrixOrthoOffCenterLH(QMatrix* out, float l, float r, float b, float t, float zn, float zf);
// m = scale * rotation * translation. False (outputs untouched) when a scale is 0.
bool MatrixDecompose(QVec3* scale, QQuat* rotation, QVec3* translation, const QMatrix* m);

// ---- Quaternions ----
QQuat* QuaternionIdentity(QQuat* out);
float QuaternionDot(const QQuat* a, const QQuat* b);
float QuaternionLength(const QQuat* q);
// A zero quaternion normalises to zero.
QQuat* QuaternionNormalize(QQuat* out, const QQuat* q);
QQuat* QuaternionConjugate(QQuat* out, const QQuat* q);
// Conjugate divided by the squared length; the zero quaternion stays zero.
QQuat* QuaternionInverse(QQuat* out, const QQuat* q);
// Rotation a followed by rotation b.
QQuat* QuaternionMultiply(QQuat* out, const QQuat* a, const QQuat* b);
// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b (or -b).
QQuat* QuaternionSlerp(QQuat* out, const QQuat* a, const QQuat* b, float t);
// The rotation part of m (rows must be orthonormal).
QQuat* QuaternionRotationMatrix(QQuat* out, const QMatrix* m);
QQuat* QuaternionRotationAxis(QQuat* out, const QVec3* axis, float angle);
QQuat* QuaternionRotationYawPitchRoll(QQuat* out, float yaw, float pitch, float roll);

// ---- Planes ----
// Plane through three points, normal (p2 - p1) x (p3 - p1) normalised.
QPlane* PlaneFromPoints(QPlane* out, const QVec3* p1, const QVec3* p2, const QVec3* p3);
// Divides all four by the normal's length; a zero normal gives the zero plane.
QPlane* PlaneNormalize(QPlane* out, const QPlane* p);
// a x + b y + c z + d
float PlaneDotCoord(const QPlane* p, const QVec3* v);
