// Clamping, wrapping, the quadratic solver, the sine table and the in-place vector helpers.
#include "scene/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kMathPi = std::numbers::pi_v<float>;

TEST(MathHelpers, ClampsAndWraps) {
  struct Case {
    const char* what;
    float got, want;
  } cases[] = {
      {"FloatClamp above", FloatClamp(5, 0, 1), 1},
      {"FloatClamp below", FloatClamp(-5, 0, 1), 0},
      {"FloatClamp low > high gives high", FloatClamp(0.5f, 1, 0), 0},
      {"Clamp above", Clamp(5, 0, 1), 1},
      {"Clamp below", Clamp(-1, 0, 1), 0},
      {"Clamp inside", Clamp(0.5f, 0, 1), 0.5f},
      {"Clamp min > max, value below min", Clamp(-1, 1, 0), 1},
      {"WrapFloat above", WrapFloat(7.5f, 0, 5), 2.5f},
      {"WrapFloat below", WrapFloat(-1, 0, 5), 4},
      {"WrapFloat high end", WrapFloat(5, 0, 5), 0},
      {"WrapFloat offset range", WrapFloat(12, 10, 11), 10},
      {"WrapFloat empty range", WrapFloat(3, 2, 2), 2},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
}

TEST(MathHelpers, WrapIntByWholePeriods) {
  struct Case {
    int v, low, high, want;
  } cases[] = {
      {-10, 0, 10, 0}, {-1, 0, 10, 9}, {10, 0, 10, 0}, {25, 0, 10, 5}, {-21, 0, 10, 9},
      {7, 5, 8, 7},    {4, 5, 8, 7},   {3, 3, 3, 3},  // empty range: no period, no division
      {INT32_MIN, 0, 10, 2},  // distances beyond int are still exact (-2147483648 = -214748365 * 10 + 2)
  };
  for (const Case& c : cases) EXPECT_EQ(WrapInt(c.v, c.low, c.high), c.want) << c.v << " in " << c.low << ".." << c.high;
}

TEST(MathHelpers, SolveQuadraticCases) {
  struct Case {
    float a, b, c;
    bool ok;
    float r1, r2;  // expected outputs (99 = left untouched)
  } cases[] = {
      {1, 0, -4, true, -2, 2},     // b = 0: plus and minus sqrt(-c / a)
      {1, 0, 4, false, 99, -4},    // no real roots; r2 holds -c / a
      {1, -3, 2, true, 1, 2},      // general: -(b + q) / 2a and (q - b) / 2a
      {1, 1, 1, false, 99, 99},    // negative discriminant
      {0, 2, -6, true, 3, 3},      // linear
      {0, 0, 1, false, 99, 99},    // nothing to solve
  };
  for (const Case& c : cases) {
    float r1 = 99, r2 = 99;
    EXPECT_EQ(SolveQuadratic(c.a, c.b, c.c, r1, r2), c.ok) << c.a << " " << c.b << " " << c.c;
    EXPECT_FLOAT_EQ(r1, c.r1);
    EXPECT_FLOAT_EQ(r2, c.r2);
  }
}

TEST(MathHelpers, SinTableIsOnePeriodIn721Steps) {
  const float* t = GetSinTable();
  EXPECT_EQ(GetSinTable(), t);
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_FLOAT_EQ(t[180], (float)std::sin(180 * 2 * std::numbers::pi / 721));
  EXPECT_NE(t[180], 1.0f);
  EXPECT_NEAR(t[1], 0.008714543f, 1e-6f);
  EXPECT_LT(t[720], 0.0f);  // the last entry is just short of a full period
  EXPECT_GT(t[720], -0.01f);
}

TEST(MathHelpers, HeadingAngleRunsFromZeroToTwoPi) {
  struct Case {
    QVec3 dir;
    float want;
  } cases[] = {{{1, 0, 0}, 0},        {{0, 2, 0}, kMathPi / 2}, {{-1, 0, 0}, kMathPi},
               {{0, -3, 0}, 3 * kMathPi / 2}, {{1, -1, 0}, 7 * kMathPi / 4}};
  for (const Case& c : cases) EXPECT_NEAR(GetHeadingAngle(c.dir), c.want, 1e-5f);
}

TEST(MathHelpers, InPlaceVectorOperations) {
  QVec3 v(0, 3, 4);
  EXPECT_EQ(&Vec3Normalize(v), &v);
  EXPECT_FLOAT_EQ(v.y, 0.6f);
  QVec3 zero;
  EXPECT_EQ(Vec3Normalize(zero), QVec3());

  QVec3 out;
  EXPECT_EQ(&Vec3Cross(QVec3(0, 1, 0), out, QVec3(0, 0, 1)), &out);
  EXPECT_EQ(out, QVec3(1, 0, 0));
  Vec3Negate(QVec3(1, -2, 3), out);
  EXPECT_EQ(out, QVec3(-1, 2, -3));

  // Translation applies, and the fourth column is ignored (no divide).
  QMatrix m;
  MatrixIdentity(&m);
  m._41 = 5;
  m._14 = 3;
  m._44 = 4;
  QVec3 p(1, 2, 3);
  Vec3Transform(p, m);
  EXPECT_EQ(p, QVec3(6, 2, 3));
}

TEST(MathHelpers, MatrixRotationAxisTurnsByMinusTheAngle) {
  QMatrix m;
  MatrixRotationAxis(m, 0, 0, 2, kMathPi / 2);
  QVec3 x(1, 0, 0);
  Vec3Transform(x, m);
  EXPECT_NEAR(x.x, 0, 1e-6f);
  EXPECT_NEAR(x.y, -1, 1e-6f);  // RotationZ(+90) would give +1
}

TEST(MathHelpers, MatrixPitchYawWrapsTheMatrix) {
  QMatrix m, p, y;
  MatrixTranslation(&m, 0, 10, 0);
  MatrixPitchYaw(m, kMathPi / 2, kMathPi / 2);
  // Pitch first turns the point, then the translation, then the yaw.
  QVec3 pt(0, 1, 0);
  Vec3Transform(pt, m);
  // (0,1,0) -pitch-> (0,0,1) -move-> (0,10,1) -yaw-> (-10,0,1)
  EXPECT_NEAR(pt.x, -10, 1e-5f);
  EXPECT_NEAR(pt.y, 0, 1e-5f);
  EXPECT_NEAR(pt.z, 1, 1e-5f);
}

TEST(MathHelpers, SmallIntegerAndListHelpers) {
  EXPECT_EQ(IntMax(-3, 2), 2);
  EXPECT_EQ(IntMin(-3, 2), -3);
  EXPECT_TRUE(IsOneOf(5, 2, 1, 2, 5));   // first value plus two more
  EXPECT_FALSE(IsOneOf(5, 1, 1, 2, 5));  // count 1 looks at two values only
  EXPECT_TRUE(IsOneOf(1, 0, 1));
  EXPECT_FALSE(IsOneOf(7, 5, 1, 2));  // a count beyond the values passed reads no further
  EXPECT_DOUBLE_EQ(MinOf(3, 2.5, -1, 4), -1);
  EXPECT_DOUBLE_EQ(MaxOf(3, 2.5, -1, 4), 4);
  EXPECT_DOUBLE_EQ(MaxOf(2, 2.5, -1, 4), 2.5);
  EXPECT_DOUBLE_EQ(MinOf(0), 0);
  EXPECT_FLOAT_EQ(FloatSqrt(9), 3);
  EXPECT_FLOAT_EQ(FloatFloor(-1.5f), -2);
  EXPECT_FLOAT_EQ(FloatAcos(1), 0);
  EXPECT_FLOAT_EQ(FloatSin(0), 0);
}

}  // namespace
