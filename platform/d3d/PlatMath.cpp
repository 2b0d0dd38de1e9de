// Vector, matrix, quaternion and plane math (row-vector conventions, see PlatMath.h).
#include "platform/d3d/PlatMath.h"

#include <cmath>

// QuaternionMultiply returns the address of the local r, so the result is copied out by value
// before r goes away.
QQuat QQuat::operator*(const QQuat& b) const {
  QQuat r;
  return *QuaternionMultiply(&r, this, &b);
}

QMatrix QMatrix::operator*(const QMatrix& b) const {
  QMatrix r;
  return *MatrixMultiply(&r, this, &b);
}

// Exact comparison without tolerance: matrices that differ only by rounding are unequal, and one
// holding a NaN does not even equal itself.
bool QMatrix::operator==(const QMatrix& b) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m[r][c] != b.m[r][c]) return false;
  return true;
}

// ---- Vectors ----

float Vec3Dot(const QVec3* a, const QVec3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

float Vec3LengthSq(const QVec3* v) { return Vec3Dot(v, v); }

float Vec3Length(const QVec3* v) { return std::sqrt(Vec3LengthSq(v)); }

// Only a length of exactly 0 takes the zero branch, which avoids a 0/0; (3, 0, 4) has length 5 and
// becomes (0.6, 0, 0.8). LookAlong and PlaneFromPoints pass the same vector as input and output,
// which works because the length and quotient are computed before the assignment.
QVec3* Vec3Normalize(QVec3* out, const QVec3* v) {
  float len = Vec3Length(v);
  *out = len == 0.0f ? QVec3() : *v / len;
  return out;
}

// The order of the operands sets the sign: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1), and swapping
// them negates it. The result's length grows with both inputs, so callers here normalise it when
// they need a unit vector.
QVec3* Vec3Cross(QVec3* out, const QVec3* a, const QVec3* b) {
  *out = QVec3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
  return out;
}

// t is not clamped, so values outside 0..1 extrapolate along the line through a and b.
QVec3* Vec3Lerp(QVec3* out, const QVec3* a, const QVec3* b, float t) {
  *out = *a + (*b - *a) * t;
  return out;
}

// Each output component is the dot product of v with one column of m. The whole result is built as
// a temporary first, so out may be v.
QVec4* Vec4Transform(QVec4* out, const QVec4* v, const QMatrix* m) {
  const float (&r)[4][4] = m->m;
  *out = QVec4(v->x * r[0][0] + v->y * r[1][0] + v->z * r[2][0] + v->w * r[3][0],
               v->x * r[0][1] + v->y * r[1][1] + v->z * r[2][1] + v->w * r[3][1],
               v->x * r[0][2] + v->y * r[1][2] + v->z * r[2][2] + v->w * r[3][2],
               v->x * r[0][3] + v->y * r[1][3] + v->z * r[2][3] + v->w * r[3][3]);
  return out;
}

QVec4* Vec3TransformVec4(QVec4* out, const QVec3* v, const QMatrix* m) {
  QVec4 p(*v, 1.0f);
  return Vec4Transform(out, &p, m);
}

// Requires a nonzero w after the transform. With an affine matrix w is 1 and the division changes
// nothing; with MatrixPerspectiveFovLH w is the view-space z, so a point in the camera plane has
// no valid result.
QVec3* Vec3TransformCoord(QVec3* out, const QVec3* v, const QMatrix* m) {
  QVec4 p;
  Vec3TransformVec4(&p, v, m);
  *out = QVec3(p.x / p.w, p.y / p.w, p.z / p.w);
  return out;
}

QVec3* Vec3TransformNormal(QVec3* out, const QVec3* v, const QMatrix* m) {
  // With w = 0 the fourth row of m drops out of the sums, which removes the translation. Scale in
  // m still applies, and the result is not normalised again.
  QVec4 d(*v, 0.0f), p;
  Vec4Transform(&p, &d, m);
  *out = QVec3(p.x, p.y, p.z);
  return out;
}

// ---- Matrices ----

QMatrix* MatrixIdentity(QMatrix* out) {
  *out = QMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  return out;
}

QMatrix* MatrixMultiply(QMatrix* out, const QMatrix* a, const QMatrix* b) {
  // The product goes through a local because out may be a or b, as in operator*=; writing in place
  // would overwrite elements that later sums still read.
  QMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                  a->m[i][3] * b->m[3][j];
  *out = r;
  return out;
}

namespace {
// Cofactor matrix (transposed, i.e. the adjugate) and determinant of m, in double.
double Adjugate(const QMatrix* m, double adj[4][4]) {
  const float (&a)[4][4] = m->m;
  // 2x2 minors of the lower two rows and of the upper two rows.
  double s0 = (double)a[0][0] * a[1][1] - (double)a[1][0] * a[0][1];
  // The s values pair columns of rows 0 and 1 in the order 01, 02, 03, 12, 13, 23. The cast on the
  // first factor makes the whole product double, which limits cancellation in the subtraction.
  double s1 = (double)a[0][0] * a[1][2] - (double)a[1][0] * a[0][2];
  double s2 = (double)a[0][0] * a[1][3] - (double)a[1][0] * a[0][3];
  double s3 = (double)a[0][1] * a[1][2] - (double)a[1][1] * a[0][2];
  double s4 = (double)a[0][1] * a[1][3] - (double)a[1][1] * a[0][3];
  double s5 = (double)a[0][2] * a[1][3] - (double)a[1][2] * a[0][3];
  // The c values use rows 2 and 3 with the same column numbering, so s0 (columns 0, 1) is
  // complemented by c5 (columns 2, 3), s1 by c4, and so on.
  double c5 = (double)a[2][2] * a[3][3] - (double)a[3][2] * a[2][3];
  double c4 = (double)a[2][1] * a[3][3] - (double)a[3][1] * a[2][3];
  double c3 = (double)a[2][1] * a[3][2] - (double)a[3][1] * a[2][2];
  double c2 = (double)a[2][0] * a[3][3] - (double)a[3][0] * a[2][3];
  double c1 = (double)a[2][0] * a[3][2] - (double)a[3][0] * a[2][2];
  double c0 = (double)a[2][0] * a[3][1] - (double)a[3][0] * a[2][1];
  // The first two columns of adj are built from the c minors and the last two from the s minors.
  // Entry [i][j] is the cofactor of element [j][i], so dividing by the determinant gives the
  // inverse without a further transpose.
  adj[0][0] = a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3;
  adj[0][1] = -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3;
  adj[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
  adj[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
  adj[1][0] = -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1;
  adj[1][1] = a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1;
  adj[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
  adj[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
  adj[2][0] = a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0;
  adj[2][1] = -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0;
  adj[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
  adj[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
  adj[3][0] = -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0;
  adj[3][1] = a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0;
  adj[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
  adj[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;
  // Laplace expansion along the upper two rows: each s minor times the c minor of the other two
  // columns, with alternating permutation signs.
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}
}  // namespace

float MatrixDeterminant(const QMatrix* m) {
  double adj[4][4];
  return (float)Adjugate(m, adj);
}

// Success must be judged by the returned pointer, not by det: the zero test uses the double value,
// while det is rounded to float. A uniform scale of 1e-16 has determinant 1e-48, which becomes 0
// as a float although the inverse is still produced.
QMatrix* MatrixInverse(QMatrix* out, float* det, const QMatrix* m) {
  double adj[4][4];
  double d = Adjugate(m, adj);
  if (det) *det = (float)d;
  if (d == 0.0) return nullptr;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i][j] = (float)(adj[i][j] / d);
  return out;
}

QMatrix* MatrixTranspose(QMatrix* out, const QMatrix* m) {
  // Needed for transposing in place: without the local, elements above the diagonal would be
  // overwritten before they are read for the lower half.
  QMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
  *out = r;
  return out;
}

QMatrix* MatrixTranslation(QMatrix* out, float x, float y, float z) {
  MatrixIdentity(out);
  out->_41 = x;
  out->_42 = y;
  out->_43 = z;
  return out;
}

QMatrix* MatrixScaling(QMatrix* out, float x, float y, float z) {
  MatrixIdentity(out);
  out->_11 = x;
  out->_22 = y;
  out->_33 = z;
  return out;
}

namespace {
// Rotation in the plane of axes i and j: axis i turns toward axis j.
QMatrix* PlaneRotation(QMatrix* out, int i, int j, float angle) {
  // For i = 0, j = 1 and a quarter turn, row 0 becomes (0, 1, 0, 0), so the x axis lands on y. The
  // other two axes keep their identity rows.
  float c = std::cos(angle), s = std::sin(angle);
  MatrixIdentity(out);
  out->m[i][i] = c;
  out->m[i][j] = s;
  out->m[j][i] = -s;
  out->m[j][j] = c;
  return out;
}
}  // namespace

QMatrix* MatrixRotationX(QMatrix* out, float angle) { return PlaneRotation(out, 1, 2, angle); }
// The axes go in cyclic order, z toward x; passing 0, 2 instead would reverse the direction of the
// turn.
QMatrix* MatrixRotationY(QMatrix* out, float angle) { return PlaneRotation(out, 2, 0, angle); }
QMatrix* MatrixRotationZ(QMatrix* out, float angle) { return PlaneRotation(out, 0, 1, angle); }

// Rodrigues' formula laid out for row vectors. For the axis (0, 0, 1) the first row reduces to (c,
// s, 0), the same as MatrixRotationZ. The axis must not have zero length, or only c is left on the
// diagonal.
QMatrix* MatrixRotationAxis(QMatrix* out, const QVec3* axis, float angle) {
  QVec3 n;
  Vec3Normalize(&n, axis);
  float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
  *out = QMatrix(k * n.x * n.x + c, k * n.x * n.y + s * n.z, k * n.x * n.z - s * n.y, 0,
                 k * n.x * n.y - s * n.z, k * n.y * n.y + c, k * n.y * n.z + s * n.x, 0,
                 k * n.x * n.z + s * n.y, k * n.y * n.z - s * n.x, k * n.z * n.z + c, 0,
                 0, 0, 0, 1);
  return out;
}

// q must be unit length, since it is not normalised here. For (0, 0, 0.7071, 0.7071) the first row
// is (0, 1, 0): a quarter turn about z.
QMatrix* MatrixRotationQuaternion(QMatrix* out, const QQuat* q) {
  float x = q->x, y = q->y, z = q->z, w = q->w;
  *out = QMatrix(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                 2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                 2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                 0, 0, 0, 1);
  return out;
}

QMatrix* MatrixRotationYawPitchRoll(QMatrix* out, float yaw, float pitch, float roll) {
  QMatrix r, p, y;
  MatrixRotationZ(&r, roll);
  MatrixRotationX(&p, pitch);
  MatrixRotationY(&y, yaw);
  *out = r * p * y;
  return out;
}

namespace {
// View matrix with camera axes x, y, z (unit, orthogonal) at eye.
QMatrix* ViewFromAxes(QMatrix* out, const QVec3& x, const QVec3& y, const QVec3& z, const QVec3* eye) {
  *out = QMatrix(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
                 -Vec3Dot(&x, eye), -Vec3Dot(&y, eye), -Vec3Dot(&z, eye), 1);
  return out;
}

// Builds an orthonormal camera basis. x is normalised because up need not be perpendicular to z; y
// needs no such step, being the cross product of two perpendicular unit vectors. forward must be
// nonzero and not parallel to up, otherwise x and y collapse to zero.
QMatrix* LookAlong(QMatrix* out, const QVec3* eye, const QVec3& forward, const QVec3* up) {
  QVec3 z, x, y;
  Vec3Normalize(&z, &forward);
  Vec3Cross(&x, up, &z);
  Vec3Normalize(&x, &x);
  Vec3Cross(&y, &z, &x);
  return ViewFromAxes(out, x, y, z, eye);
}
}  // namespace

QMatrix* MatrixLookAtLH(QMatrix* out, const QVec3* eye, const QVec3* at, const QVec3* up) {
  return LookAlong(out, eye, *at - *eye, up);
}

// The reversed direction makes z point from the target back to the eye, so visible points have
// negative view z, as MatrixPerspectiveFovRH expects.
QMatrix* MatrixLookAtRH(QMatrix* out, const QVec3* eye, const QVec3* at, const QVec3* up) {
  return LookAlong(out, eye, *eye - *at, up);
}

QMatrix* MatrixPerspectiveFovLH(QMatrix* out, float fovy, float aspect, float zn, float zf) {
  float ys = 1.0f / std::tan(fovy * 0.5f);
  *out = QMatrix();
  out->_11 = ys / aspect;
  out->_22 = ys;
  // Depth is (z * _33 + _43) / z, because _34 copies z into w. With zn = 1 and zf = 101, _33 is
  // 1.01 and _43 is -1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1. zn and zf must differ.
  out->_33 = zf / (zf - zn);
  out->_34 = 1.0f;
  out->_43 = -zn * zf / (zf - zn);
  return out;
}

QMatrix* MatrixPerspectiveFovRH(QMatrix* out, float fovy, float aspect, float zn, float zf) {
  float ys = 1.0f / std::tan(fovy * 0.5f);
  *out = QMatrix();
  out->_11 = ys / aspect;
  out->_22 = ys;
  out->_33 = zf / (zn - zf);
  // Puts -z into w, so points in front of a right-handed camera, whose z is negative, get a
  // positive w.
  out->_34 = -1.0f;
  out->_43 = zn * zf / (zn - zf);
  return out;
}

// Maps l..r and b..t to -1..1 and zn..zf to 0..1, with w left at 1. For l = 0 and r = 640, _11 is
// 1/320 and _41 is -1, so x = 640 lands on 1. Passing b greater than t flips y; equal bounds would
// divide by zero.
QMatrix* MatrixOrthoOffCenterLH(QMatrix* out, float l, float r, float b, float t, float zn, float zf) {
  MatrixIdentity(out);
  out->_11 = 2.0f / (r - l);
  out->_22 = 2.0f / (t - b);
  out->_33 = 1.0f / (zf - zn);
  out->_41 = (l + r) / (l - r);
  out->_42 = (t + b) / (b - t);
  out->_43 = zn / (zn - zf);
  return out;
}

QMatrix* MatrixOrthoLH(QMatrix* out, float w, float h, float zn, float zf) {
  return MatrixOrthoOffCenterLH(out, -w * 0.5f, w * 0.5f, -h * 0.5f, h * 0.5f, zn, zf);
}

// With row vectors a scale applied before the rotation multiplies whole rows, so the length of row
// i is the scale of axis i and comes out positive. All three lengths are checked before any output
// is written.
bool MatrixDecompose(QVec3* scale, QQuat* rotation, QVec3* translation, const QMatrix* m) {
  float len[3];
  for (int i = 0; i < 3; ++i) {
    QVec3 row(m->m[i][0], m->m[i][1], m->m[i][2]);
    len[i] = Vec3Length(&row);
    if (len[i] == 0.0f) return false;
  }
  QMatrix r;
  MatrixIdentity(&r);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m->m[i][j] / len[i];
  *scale = QVec3(len[0], len[1], len[2]);
  // The rows were divided by their lengths above because the conversion relies on unit rows.
  QuaternionRotationMatrix(rotation, &r);
  *translation = QVec3(m->_41, m->_42, m->_43);
  return true;
}

// ---- Quaternions ----

QQuat* QuaternionIdentity(QQuat* out) {
  *out = QQuat(0, 0, 0, 1);
  return out;
}

float QuaternionDot(const QQuat* a, const QQuat* b) {
  return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float QuaternionLength(const QQuat* q) { return std::sqrt(QuaternionDot(q, q)); }

QQuat* QuaternionNormalize(QQuat* out, const QQuat* q) {
  float len = QuaternionLength(q);
  *out = len == 0.0f ? QQuat() : *q * (1.0f / len);
  return out;
}

QQuat* QuaternionConjugate(QQuat* out, const QQuat* q) {
  *out = QQuat(-q->x, -q->y, -q->z, q->w);
  return out;
}

// For (0, 0, 0, 2) the squared length is 4 and the result is (0, 0, 0, 0.5), whose product with
// the input is the identity. For unit input this equals the conjugate.
QQuat* QuaternionInverse(QQuat* out, const QQuat* q) {
  float n = QuaternionDot(q, q);
  QQuat c;
  QuaternionConjugate(&c, q);
  *out = n == 0.0f ? QQuat() : c * (1.0f / n);
  return out;
}

QQuat* QuaternionMultiply(QQuat* out, const QQuat* a, const QQuat* b) {
  // Hamilton product b a: applying a first, then b.
  QQuat r(b->w * a->x + a->w * b->x + b->y * a->z - b->z * a->y,
          b->w * a->y + a->w * b->y + b->z * a->x - b->x * a->z,
          b->w * a->z + a->w * b->z + b->x * a->y - b->y * a->x,
          b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
  *out = r;
  return out;
}

// Expects unit quaternions, as the dot product is used as a cosine. q and -q are the same
// rotation, so a negative dot product is handled by negating b, which picks the shorter arc.
QQuat* QuaternionSlerp(QQuat* out, const QQuat* a, const QQuat* b, float t) {
  float cosom = QuaternionDot(a, b);
  float sign = 1.0f;
  if (cosom < 0.0f) {
    cosom = -cosom;
    sign = -1.0f;
  }
  float k0 = 1.0f - t, k1 = t;
  // Also keeps sinom away from zero and acos within its domain: a dot product rounded slightly
  // above 1 takes the linear weights. At 60 degrees apart and t = 0.5, both sine weights are 0.5 /
  // 0.866 = 0.577.
  if (1.0f - cosom > 0.001f) {
    // Far enough apart for the sine weights; closer, the linear weights are as good.
    float omega = std::acos(cosom), sinom = std::sin(omega);
    k0 = std::sin((1.0f - t) * omega) / sinom;
    k1 = std::sin(t * omega) / sinom;
  }
  *out = *a * k0 + *b * (k1 * sign);
  return out;
}

QQuat* QuaternionRotationMatrix(QQuat* out, const QMatrix* m) {
  // For a rotation matrix the trace is 4 w^2 - 1. A positive trace means |w| is above 0.5;
  // otherwise the largest diagonal element marks the largest of x, y and z, which is then at least
  // 0.5. The divisor s therefore stays at 2 or more, up to rounding.
  float trace = m->_11 + m->_22 + m->_33;
  QQuat q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4 w
    q = QQuat((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
  } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
    float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2.0f;  // 4 x
    q = QQuat(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
  } else if (m->_22 >= m->_33) {
    float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2.0f;  // 4 y
    q = QQuat((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
  } else {
    // A half turn about z has the diagonal (-1, -1, 1) and ends here: s = 4, giving (0, 0, 1, 0).
    // The w branch would divide by zero for it.
    float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2.0f;  // 4 z
    q = QQuat((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
  }
  *out = q;
  return out;
}

// Half the angle is used because a quaternion's components enter the rotation as products of
// pairs: a quarter turn about z is (0, 0, 0.7071, 0.7071).
QQuat* QuaternionRotationAxis(QQuat* out, const QVec3* axis, float angle) {
  QVec3 n;
  Vec3Normalize(&n, axis);
  float s = std::sin(angle * 0.5f);
  *out = QQuat(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
  return out;
}

// Multiplies in the same order as MatrixRotationYawPitchRoll, so both describe the same rotation;
// a change to one order must be made in the other.
QQuat* QuaternionRotationYawPitchRoll(QQuat* out, float yaw, float pitch, float roll) {
  static const QVec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
  QQuat r, p, y;
  QuaternionRotationAxis(&r, &kZ, roll);
  QuaternionRotationAxis(&p, &kX, pitch);
  QuaternionRotationAxis(&y, &kY, yaw);
  *out = r * p * y;
  return out;
}

// ---- Planes ----

QPlane* PlaneFromPoints(QPlane* out, const QVec3* p1, const QVec3* p2, const QVec3* p3) {
  // The order of the points decides which way the normal faces. (0, 0, 5), (1, 0, 5), (0, 1, 5)
  // give the normal (0, 0, 1) and d = -5; swapping the last two flips all signs. Collinear points
  // have no normal and yield a zero plane.
  QVec3 e1 = *p2 - *p1, e2 = *p3 - *p1, n;
  Vec3Cross(&n, &e1, &e2);
  Vec3Normalize(&n, &n);
  *out = QPlane(n.x, n.y, n.z, -Vec3Dot(&n, p1));
  return out;
}

// d is scaled along with the normal so the plane stays where it is: (0, 0, 2, -10) becomes (0, 0,
// 1, -5).
QPlane* PlaneNormalize(QPlane* out, const QPlane* p) {
  float len = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
  *out = len == 0.0f ? QPlane() : QPlane(p->a / len, p->b / len, p->c / len, p->d / len);
  return out;
}

// Positive on the side the normal points to. The value is a true distance only for a unit normal:
// (0, 0, 7) against (0, 0, 1, -5) gives 2, but against (0, 0, 2, -10) gives 4.
float PlaneDotCoord(const QPlane* p, const QVec3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }
