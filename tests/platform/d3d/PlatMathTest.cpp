// Platform math against hand-computed values: rotation directions, product order,
// inverses, projections, quaternion conversions and interpolation.
#include "platform/d3d/PlatMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTol = 1e-5f;

void ExpectVec(const QVec3& got, const QVec3& want, float tol = kTol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

void ExpectMatrix(const QMatrix& got, const QMatrix& want, float tol = kTol) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], tol) << "at " << r << "," << c;
}

// q and -q are the same rotation.
void ExpectSameRotation(const QQuat& got, const QQuat& want) {
  // For unit quaternions the dot product is the cosine of half the turn between them, and fabs
  // takes in the opposite sign. That cosine is flat near 1: a tolerance of 1e-5 still lets about
  // 0.009 radians through, so the round trip test compares matrices as well. Both arguments must
  // be of unit length.
  EXPECT_NEAR(std::fabs(QuaternionDot(&got, &want)), 1.0f, kTol);
}

QMatrix Identity() {
  QMatrix m;
  return *MatrixIdentity(&m);
}

// Row vector times matrix, followed by the divide by w; the translation sits in _41, _42 and _43.
QVec3 Transform(const QVec3& v, const QMatrix& m) {
  QVec3 r;
  return *Vec3TransformCoord(&r, &v, &m);
}

TEST(PlatMath, TypesShareLayoutWithFloatArrays) {
  QMatrix m;
  // Three ways to reach the same storage: m[3][0] is _41, m(3, 1) is _42 and m[3][2] is _43.
  // Indexes count from 0, the names from 1.
  m.m[3][0] = 7;
  m(3, 1) = 8;
  m._43 = 9;
  EXPECT_EQ(m._41, 7);
  EXPECT_EQ(m._42, 8);
  EXPECT_EQ(m.m[3][2], 9);
  float regs[16];
  std::memcpy(regs, &m, sizeof(regs));
  EXPECT_EQ(regs[12], 7);  // rows are stored one after the other
  QVec4 v(QVec3(1, 2, 3), 4);
  float f[4];
  std::memcpy(f, &v, sizeof(f));
  EXPECT_EQ(f[3], 4);
}

TEST(PlatMath, VectorBasics) {
  QVec3 x(1, 0, 0), y(0, 1, 0), r;
  ExpectVec(*Vec3Cross(&r, &x, &y), QVec3(0, 0, 1));  // left-handed or not, x cross y = z
  QVec3 v(3, 0, 4);
  EXPECT_FLOAT_EQ(Vec3Length(&v), 5);
  ExpectVec(*Vec3Normalize(&r, &v), QVec3(0.6f, 0, 0.8f));
  QVec3 zero;
  // A zero vector has no direction; zero is wanted back rather than the NaN of a division by zero.
  EXPECT_EQ(*Vec3Normalize(&r, &zero), QVec3());
  ExpectVec(*Vec3Lerp(&r, &x, &y, 0.25f), QVec3(0.75f, 0.25f, 0));

  // w divide, no translation for normals, all four components for Vec4.
  QMatrix m = Identity();
  // With 10 in _41 and 2 in _44, (2, 4, 6) becomes (12, 4, 6) with w = 2, so (6, 2, 3) after the
  // divide. A normal takes neither the move nor the divide; Vec3TransformVec4 takes the move but
  // leaves w = 2 undivided.
  m._41 = 10;
  m._44 = 2;
  ExpectVec(Transform(QVec3(2, 4, 6), m), QVec3(6, 2, 3));
  ExpectVec(*Vec3TransformNormal(&r, &y, &m), y);
  QVec4 h;
  Vec3TransformVec4(&h, &x, &m);
  EXPECT_EQ(h, QVec4(11, 0, 0, 2));
  // w = 0 cancels the translation row, so a direction passes unmoved.
  QVec4 d(1, 1, 1, 0), o;
  Vec4Transform(&o, &d, &m);
  EXPECT_EQ(o, QVec4(1, 1, 1, 0));
}

// A quarter turn about each axis, built four ways, moves a known vector to a known place.
TEST(PlatMath, QuarterTurnsAboutEachAxis) {
  // rotate is one of the single-axis builders. A quarter turn the wrong way would flip the sign of
  // out, so each row also fixes the direction of the turn.
  struct Case {
    QVec3 axis;
    QMatrix* (*rotate)(QMatrix*, float);
    QVec3 in, out;
  } cases[] = {
      {{1, 0, 0}, MatrixRotationX, {0, 1, 0}, {0, 0, 1}},
      {{1, 0, 0}, MatrixRotationX, {0, 0, 1}, {0, -1, 0}},
      {{0, 1, 0}, MatrixRotationY, {0, 0, 1}, {1, 0, 0}},
      {{0, 1, 0}, MatrixRotationY, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, MatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 1}, MatrixRotationZ, {0, 1, 0}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    QMatrix byAxis, byGeneral, byQuat, byLongAxis;
    QQuat q;
    QVec3 longAxis = c.axis * 3.0f;  // the axis need not be unit length
    c.rotate(&byAxis, kPi / 2);
    MatrixRotationAxis(&byGeneral, &c.axis, kPi / 2);
    MatrixRotationAxis(&byLongAxis, &longAxis, kPi / 2);
    MatrixRotationQuaternion(&byQuat, QuaternionRotationAxis(&q, &longAxis, kPi / 2));
    for (const QMatrix* m : {&byAxis, &byGeneral, &byLongAxis, &byQuat}) ExpectVec(Transform(c.in, *m), c.out);
  }
}

TEST(PlatMath, ProductsApplyTheLeftFactorFirst) {
  QMatrix t, rz;
  MatrixTranslation(&t, 1, 0, 0);
  MatrixRotationZ(&rz, kPi / 2);
  ExpectVec(Transform(QVec3(), t * rz), QVec3(0, 1, 0));  // moved, then turned
  ExpectVec(Transform(QVec3(), rz * t), QVec3(1, 0, 0));  // turned, then moved
  QMatrix aliased = t;
  // Output and left operand are the same matrix, so the product must not read elements it has
  // already overwritten.
  MatrixMultiply(&aliased, &aliased, &rz);
  ExpectMatrix(aliased, t * rz);

  // QuaternionMultiply(a, b): a first, then b.
  QQuat a, b, ab;
  QVec3 z(0, 0, 1), x(1, 0, 0);
  QuaternionRotationAxis(&a, &z, kPi / 2);
  QuaternionRotationAxis(&b, &x, kPi / 2);
  QuaternionMultiply(&ab, &a, &b);
  QMatrix m, ma, mb;
  MatrixRotationQuaternion(&m, &ab);
  // The first turn takes +x to +y and the second takes +y to +z. With b first, +x would stay on
  // its axis and end at +y, so a wrong order shows.
  ExpectVec(Transform(QVec3(1, 0, 0), m), QVec3(0, 0, 1));
  ExpectMatrix(m, *MatrixRotationQuaternion(&ma, &a) * *MatrixRotationQuaternion(&mb, &b));
  EXPECT_EQ(a * b, ab);
}

TEST(PlatMath, InverseUndoesTranslateRotateScale) {
  QMatrix s, r, t, inv;
  QVec3 axis(1, 2, 3);
  MatrixScaling(&s, 2, 3, 0.5f);
  MatrixRotationAxis(&r, &axis, 0.7f);
  MatrixTranslation(&t, 10, -20, 5);
  QMatrix trs = s * r * t;
  float det = 0;
  ASSERT_NE(MatrixInverse(&inv, &det, &trs), nullptr);
  EXPECT_NEAR(det, 3.0f, 1e-5f);  // rotations keep volume; scale 2 * 3 * 0.5
  ExpectMatrix(trs * inv, Identity());
  ExpectMatrix(inv * trs, Identity());
  MatrixInverse(&trs, nullptr, &trs);  // in place
  ExpectMatrix(trs, inv);

  // A zero scale on y flattens space and has no inverse: null comes back, det is still written (it
  // held about 3 before), and out keeps the identity it was given.
  QMatrix flat, out = Identity();
  MatrixScaling(&flat, 1, 0, 1);
  EXPECT_EQ(MatrixInverse(&out, &det, &flat), nullptr);
  EXPECT_EQ(det, 0.0f);
  EXPECT_EQ(out, Identity());  // untouched on failure
}

TEST(PlatMath, TransposeSwapsRowsAndColumns) {
  QMatrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), t;
  MatrixTranspose(&t, &m);
  // Filled row by row, m has 5 in _21 and 4 in _14; the swap brings them to _12 and _41.
  EXPECT_EQ(t._12, 5);
  EXPECT_EQ(t._41, 4);
  MatrixTranspose(&m, &m);
  EXPECT_EQ(m, t);
}

TEST(PlatMath, PerspectiveFovMapsDepthRangeToZeroOne) {
  // fov 90 degrees, aspect 2, near 1, far 101.
  QMatrix lh, rh;
  // The angle is vertical: y scales by cot(45 degrees) = 1 and x by 1 / 2. Depth scales by 101 /
  // 100 and moves by -1.01, so z = 2 gives 2.02 - 1.01 = 1.01, and the divide by w = 2 makes it
  // 0.505.
  MatrixPerspectiveFovLH(&lh, kPi / 2, 2, 1, 101);
  MatrixPerspectiveFovRH(&rh, kPi / 2, 2, 1, 101);
  QVec4 clip;
  QVec3 p(1, 1, 2);
  Vec3TransformVec4(&clip, &p, &lh);
  EXPECT_NEAR(clip.x, 0.5f, kTol);
  EXPECT_NEAR(clip.y, 1.0f, kTol);
  EXPECT_NEAR(clip.z, 1.01f, kTol);
  EXPECT_NEAR(clip.w, 2.0f, kTol);
  ExpectVec(Transform(p, lh), QVec3(0.25f, 0.5f, 0.505f));
  ExpectVec(Transform(QVec3(1, 1, -2), rh), QVec3(0.25f, 0.5f, 0.505f));  // RH looks down -z
  EXPECT_NEAR(Transform(QVec3(0, 0, 1), lh).z, 0.0f, kTol);
  EXPECT_NEAR(Transform(QVec3(0, 0, 101), lh).z, 1.0f, kTol);
  EXPECT_NEAR(Transform(QVec3(0, 0, -101), rh).z, 1.0f, kTol);
}

TEST(PlatMath, OrthoMapsTheBoxOntoClipSpace) {
  // The 2D virtual screen: x 1792..2304, y 1920 (top) .. 2176 (bottom).
  QMatrix m;
  // Bottom (2176) is larger than top (1920), which turns the downward y of the screen into the
  // upward y of clip space. The centre is (2048, 2048) and the half sizes are 256 and 128, so x =
  // 1792 gives -256 / 256 = -1.
  MatrixOrthoOffCenterLH(&m, 1792, 2304, 2176, 1920, 0, 1);
  ExpectVec(Transform(QVec3(1792, 1920, 0), m), QVec3(-1, 1, 0));
  ExpectVec(Transform(QVec3(2304, 2176, 1), m), QVec3(1, -1, 1));
  MatrixOrthoLH(&m, 200, 100, 10, 20);
  ExpectVec(Transform(QVec3(100, -50, 15), m), QVec3(1, -1, 0.5f));
}

TEST(PlatMath, LookAtPutsTheTargetOnTheViewAxis) {
  QVec3 eye(1, 2, 3), at(11, 2, 3), up(0, 0, 1);
  QMatrix lh, rh;
  MatrixLookAtLH(&lh, &eye, &at, &up);
  MatrixLookAtRH(&rh, &eye, &at, &up);
  // The target is 10 units from the eye, so the two conventions differ only in the sign of z.
  ExpectVec(Transform(at, lh), QVec3(0, 0, 10));
  ExpectVec(Transform(at, rh), QVec3(0, 0, -10));
  ExpectVec(Transform(eye + up, lh), QVec3(0, 1, 0));  // up stays up
  ExpectVec(Transform(eye + up, rh), QVec3(0, 1, 0));
  // Looking along +x with z up: LH has world +y to the right, RH to the left.
  ExpectVec(Transform(eye + QVec3(0, 1, 0), lh), QVec3(1, 0, 0));
  ExpectVec(Transform(eye + QVec3(0, 1, 0), rh), QVec3(-1, 0, 0));
}

TEST(PlatMath, SlerpFollowsTheShorterArc) {
  QQuat id, quarter, r;
  QVec3 z(0, 0, 1);
  QuaternionIdentity(&id);
  QuaternionRotationAxis(&quarter, &z, kPi / 2);
  QuaternionSlerp(&r, &id, &quarter, 0.5f);
  // Halfway through a 90 degree turn is 45 degrees, and a quaternion stores the sine and cosine of
  // half of that, pi / 8.
  const float s = std::sin(kPi / 8), c = std::cos(kPi / 8);  // an eighth turn
  EXPECT_NEAR(r.z, s, kTol);
  EXPECT_NEAR(r.w, c, kTol);
  EXPECT_NEAR(QuaternionLength(&r), 1.0f, kTol);
  QQuat negated = -quarter;  // same rotation, opposite hemisphere
  // The negated input has a negative dot product with id; without a sign change the blend would
  // take the long way round. The result must equal the one above, sign included.
  QuaternionSlerp(&r, &id, &negated, 0.5f);
  EXPECT_NEAR(r.z, s, kTol);
  EXPECT_NEAR(r.w, c, kTol);
  EXPECT_EQ(*QuaternionSlerp(&r, &id, &quarter, 0.0f), id);
  QuaternionSlerp(&r, &id, &quarter, 1.0f);
  ExpectSameRotation(r, quarter);
  // Nearly equal inputs take the linear path without dividing by a tiny sine.
  QQuat close = id;
  close.z = 1e-6f;
  QuaternionSlerp(&r, &id, &close, 0.5f);
  EXPECT_NEAR(r.z, 0.5e-6f, 1e-9f);
  EXPECT_NEAR(r.w, 1.0f, kTol);
}

// Every branch of the matrix-to-quaternion conversion: positive trace and each largest diagonal.
TEST(PlatMath, QuaternionMatrixRoundTrip) {
  // The trace of a rotation's 3 x 3 part is 1 + 2 cos(angle): about 2.91 for 0.3, but -1 for half
  // a turn, where the diagonal entry of the turning axis is 1 and the other two are -1. That is
  // how the three turns by pi each make a different diagonal entry the largest.
  struct Case {
    QVec3 axis;
    float angle;
  } cases[] = {{{0, 0, 1}, 0.3f}, {{1, 0, 0}, kPi}, {{0, 1, 0}, kPi}, {{0, 0, 1}, kPi},
               {{1, 1, 1}, 2.5f}, {{-1, 2, 0.5f}, 3.0f}, {{0.2f, -1, 0.3f}, -2.9f}};
  for (const Case& c : cases) {
    QQuat q, back;
    QMatrix m, again;
    QuaternionRotationAxis(&q, &c.axis, c.angle);
    MatrixRotationQuaternion(&m, &q);
    QuaternionRotationMatrix(&back, &m);
    ExpectSameRotation(back, q);
    ExpectMatrix(*MatrixRotationQuaternion(&again, &back), m);
  }
}

TEST(PlatMath, YawPitchRollAppliesRollThenPitchThenYaw) {
  const float yaw = 0.4f, pitch = -1.1f, roll = 2.0f;
  QMatrix m, rz, rx, ry, fromQ;
  QQuat q;
  MatrixRotationYawPitchRoll(&m, yaw, pitch, roll);
  MatrixRotationZ(&rz, roll);
  MatrixRotationX(&rx, pitch);
  MatrixRotationY(&ry, yaw);
  // The left factor applies first. The three angles all differ, so swapped arguments or factors
  // would change the result.
  ExpectMatrix(m, rz * rx * ry);
  MatrixRotationQuaternion(&fromQ, QuaternionRotationYawPitchRoll(&q, yaw, pitch, roll));
  ExpectMatrix(fromQ, m);
  // Yaw alone turns +z toward +x.
  ExpectVec(Transform(QVec3(0, 0, 1), *MatrixRotationYawPitchRoll(&m, kPi / 2, 0, 0)), QVec3(1, 0, 0));
}

TEST(PlatMath, QuaternionInverseUndoesTheRotation) {
  QQuat q, inv, r, id;
  QVec3 axis(1, 2, 2);
  QuaternionRotationAxis(&q, &axis, 1.2f);
  q = q * 2.0f;  // not unit: the inverse divides by the squared length
  QuaternionInverse(&inv, &q);
  // q has length 2, so its inverse has length 1 / 2 and the product is the identity, (0, 0, 0, 1).
  QuaternionMultiply(&r, &q, &inv);
  QuaternionIdentity(&id);
  EXPECT_NEAR(r.x, 0, kTol);
  EXPECT_NEAR(r.w, 1, kTol);
  QuaternionNormalize(&r, &q);
  EXPECT_NEAR(QuaternionLength(&r), 1, kTol);
  QQuat zero;
  EXPECT_EQ(*QuaternionInverse(&r, &zero), QQuat());
  EXPECT_EQ(*QuaternionNormalize(&r, &zero), QQuat());
}

TEST(PlatMath, DecomposeRecoversScaleRotationTranslation) {
  QMatrix s, r, t;
  QQuat q, gotQ;
  QVec3 axis(0, 1, 1), gotS, gotT;
  MatrixScaling(&s, 2, 3, 4);
  MatrixRotationQuaternion(&r, QuaternionRotationAxis(&q, &axis, 0.9f));
  MatrixTranslation(&t, 5, 6, 7);
  // With the scale applied first, each of the first three rows of m is a rotation row times its
  // scale, so 2, 3 and 4 are the lengths of these rows, and the fourth row holds the translation.
  QMatrix m = s * r * t;
  ASSERT_TRUE(MatrixDecompose(&gotS, &gotQ, &gotT, &m));
  ExpectVec(gotS, QVec3(2, 3, 4));
  ExpectSameRotation(gotQ, q);
  ExpectVec(gotT, QVec3(5, 6, 7));

  MatrixScaling(&m, 1, 0, 1);
  gotS = QVec3(9, 9, 9);
  // A zero scale leaves a row without direction, so the rotation cannot be read from it; the call
  // fails and gotS keeps its 9s.
  EXPECT_FALSE(MatrixDecompose(&gotS, &gotQ, &gotT, &m));
  EXPECT_EQ(gotS, QVec3(9, 9, 9));
}

TEST(PlatMath, Planes) {
  QVec3 o(0, 0, 2), x(1, 0, 2), y(0, 1, 2);
  QPlane p;
  PlaneFromPoints(&p, &o, &x, &y);
  // (x - o) cross (y - o) is (0, 0, 1), and d = -2 makes the value at o zero. At (3, 4, 7) it is 7
  // - 2 = 5, a true distance because the normal has unit length.
  EXPECT_EQ(p, QPlane(0, 0, 1, -2));
  QVec3 above(3, 4, 7);
  EXPECT_FLOAT_EQ(PlaneDotCoord(&p, &above), 5);
  QPlane big(0, 0, 2, 4);
  // d is divided by the length of the normal as well, so the plane stays where it was.
  EXPECT_EQ(*PlaneNormalize(&p, &big), QPlane(0, 0, 1, 2));
}

}  // namespace
