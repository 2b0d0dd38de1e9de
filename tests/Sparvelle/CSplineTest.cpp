// The curves: the four reads and their range rules, resampling, the Bernstein
// basis, equalising, and the ".spl" reader with its version and count checks.
#include "Sparvelle/CSpline.h"

#include <gtest/gtest.h>

#include <cstring>

#include "SparvelleTestSupport.h"
#include "tools/formats/ParticleFiles.h"

namespace {

const QVec3 kFour[4] = {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {30, 5, 10}};

TEST(CurveReads, OutsideTheRangeGiveTheEndsAndTheCubicClamps) {
  CSpline s;
  s.Build(4, kFour, 0, 1, false, false);
  using Read = QVec3 (CSpline::*)(float) const;
  for (Read read : {static_cast<Read>(&CSpline::EvalLinear), static_cast<Read>(&CSpline::EvalCatmullRom),
                    static_cast<Read>(&CSpline::EvalBezier)}) {
    EXPECT_EQ((s.*read)(-0.5f), kFour[0]);
    EXPECT_EQ((s.*read)(0.99995f), kFour[3]);
    EXPECT_EQ((s.*read)(7.0f), kFour[3]);
  }
  // The cubic segment runs from the second sample to the third.
  EXPECT_VEC3_NEAR(s.EvalCubic(-0.5f), 10, 0, 0, 1e-4);
  EXPECT_VEC3_NEAR(s.EvalCubic(2.0f), 20, 5, 0, 1e-4);
}

TEST(CurveReads, TwoPointCatmullRomIsAStraightLine) {
  const QVec3 ends[2] = {{1, 2, 3}, {11, -8, 23}};
  CSpline s;
  s.Build(2, ends, 0, 1, false, false);
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 0.999f}) {
    SCOPED_TRACE(t);
    EXPECT_VEC3_NEAR(s.EvalCatmullRom(t), 1 + 10 * t, 2 - 10 * t, 3 + 20 * t, 1e-4);
  }
}

TEST(CurveReads, LinearBezierAndCubicValues) {
  // Ten keys over 0..1: t = 0.5 lies halfway between keys 4 and 5.
  float keys[10];
  for (int i = 0; i < 10; ++i)
    keys[i] = static_cast<float>(i * i);
  CFloatSpline ten;
  ten.Build(10, keys, 0, 1, false, false);
  EXPECT_FLOAT_EQ(ten.EvalLinear(0.5f), (16.0f + 25.0f) / 2);
  // Over another range the parameter is scaled: 10..28 is the same curve.
  CFloatSpline shifted;
  shifted.Build(10, keys, 10, 28, false, false);
  EXPECT_FLOAT_EQ(shifted.EvalLinear(19), (16.0f + 25.0f) / 2);

  const QVec3 three[3] = {{0, 0, 0}, {4, 8, 0}, {8, 0, 12}};
  CSpline bezier;
  bezier.Build(3, three, 0, 1, false, false);
  // 0.25 s0 + 0.5 s1 + 0.25 s2.
  EXPECT_VEC3_NEAR(bezier.EvalBezier(0.5f), 4, 4, 3, 1e-5);

  // Four evenly spaced points on a line: the cubic segment is the line from the
  // second point to the third.
  const float line[4] = {0, 3, 6, 9};
  CFloatSpline cubic;
  cubic.Build(4, line, 0, 1, false, false);
  EXPECT_NEAR(cubic.EvalCubic(0.5f), 4.5f, 1e-4);
  EXPECT_NEAR(cubic.EvalCubic(0.25f), 3.75f, 1e-4);
}

TEST(CurveReads, ResampledChildrenHoldTenTimesThePoints) {
  float keys[10] = {0, 1, 0.8f, 0.7f, 0.6f, 0.5f, 0.35f, 0.25f, 0.15f, 0};
  CFloatSpline ten;
  ten.Build(10, keys, 0, 1, true, false);
  EXPECT_TRUE(ten.IsResampled());
  ASSERT_NE(ten.GetCatmullRomChild(), nullptr);
  ASSERT_NE(ten.GetBezierChild(), nullptr);
  EXPECT_EQ(ten.GetCatmullRomChild()->GetSampleCount(), 100);
  EXPECT_EQ(ten.GetBezierChild()->GetSampleCount(), 100);
  EXPECT_EQ(ten.GetCubicChild(), nullptr);
  EXPECT_FALSE(ten.GetCatmullRomChild()->IsResampled());
  // The linear read still reads the keys.
  EXPECT_FLOAT_EQ(ten.EvalLinear(1.0f / 9), 1.0f);
  // The smooth reads of a resampled curve stay close to the direct ones.
  CFloatSpline direct;
  direct.Build(10, keys, 0, 1, false, false);
  for (float t : {0.05f, 0.3f, 0.62f, 0.9f}) {
    EXPECT_NEAR(ten.EvalCatmullRom(t), direct.EvalCatmullRom(t), 0.02f) << t;
    EXPECT_NEAR(ten.EvalBezier(t), direct.EvalBezier(t), 0.02f) << t;
  }

  CSpline four;
  four.Build(4, kFour, 0, 1, true, false);
  ASSERT_NE(four.GetCubicChild(), nullptr);
  EXPECT_EQ(four.GetCubicChild()->GetSampleCount(), 40);
  EXPECT_EQ(four.GetCatmullRomChild()->GetSampleCount(), 40);
  // The child's last sample is the curve's end.
  EXPECT_EQ(four.GetCatmullRomChild()->GetSample(39), kFour[3]);
  four.Clear();
  EXPECT_EQ(four.GetSampleCount(), 0);
  EXPECT_EQ(four.GetCubicChild(), nullptr);
  EXPECT_FALSE(four.IsResampled());
  EXPECT_EQ(four.EvalCatmullRom(0.5f), QVec3(0, 0, 0));
}

TEST(CurveReads, FewerThanTwoPointsAreRefused) {
  const float one[1] = {5};
  CFloatSpline s;
  EXPECT_EXIT(s.Build(1, one, 0, 1, false, false), testing::ExitedWithCode(1), "at least 2 points, got 1");
  EXPECT_EXIT(s.Build(0, one, 0, 1, true, false), testing::ExitedWithCode(1), "at least 2 points, got 0");
}

TEST(CurveReads, EqualiseEvensOutTheSegments) {
  // Target 2.5: the last segment (the marker's) is shortened from its earlier end.
  const float points[3] = {0, 1, 5};
  CFloatSpline s;
  s.Build(3, points, 0, 1, false, true);
  EXPECT_FLOAT_EQ(s.GetSample(0), 0);
  EXPECT_FLOAT_EQ(s.GetSample(1), 2.5f);
  EXPECT_FLOAT_EQ(s.GetSample(2), 5);
  // A long first segment moves its later point toward the earlier one.
  const QVec3 bent[3] = {{0, 0, 0}, {0, 8, 0}, {2, 8, 0}};
  CSpline b;
  b.Build(3, bent, 0, 1, false, true);
  EXPECT_VEC3_NEAR(b.GetSample(1), 0, 5, 0, 1e-5);
}

TEST(CurveMath, FactorialsPowersAndBernstein) {
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(-3), 1);
  EXPECT_EQ(Factorial(5), 120);
  EXPECT_EQ(Factorial(20), 2432902008176640000LL);
  EXPECT_FLOAT_EQ(PowerInt(2, 0), 1);
  EXPECT_FLOAT_EQ(PowerInt(1.5f, 3), 3.375f);
  EXPECT_FLOAT_EQ(BernsteinBasis(4, 2, 0.5f), 6.0f / 16);
  EXPECT_FLOAT_EQ(BernsteinBasis(3, 0, 0.25f), 0.421875f);
  EXPECT_FLOAT_EQ(BernsteinBasis(20, 10, 0.5f), 184756.0f / 1048576.0f);
  // Beyond 20! the coefficient is computed directly: the basis still sums to 1.
  float sum = 0;
  for (int i = 0; i <= 30; ++i)
    sum += BernsteinBasis(30, i, 0.3f);
  EXPECT_NEAR(sum, 1.0f, 1e-4);
  EXPECT_NEAR(BernsteinBasis(30, 15, 0.5f), 155117520.0 / 1073741824.0, 1e-6);
}

class SplineFile : public CParticleDataTest {};

// The point set of the file tests.
SSplFile ThreePoints(int version) {
  SSplFile f;
  f.version = version;
  f.loop = 1;
  f.points = {{1, 2, 3}, {-4, 5.5f, 6}, {7, 8, -9}};
  return f;
}

class SplineFileVersions : public SplineFile, public testing::WithParamInterface<int> {};

TEST_P(SplineFileVersions, ThreePointsLoadAndScale) {
  const int version = GetParam();
  const std::string bytes = WriteSpl(ThreePoints(version));
  EXPECT_EQ(bytes.size(), version == 100 ? 56u : 60u);
  Data("Particles\\Path.spl", bytes);
  CSpline s;
  ASSERT_TRUE(s.Load("Particles\\Path.spl"));
  EXPECT_EQ(s.IsLooped(), version == 101);  // version 100 has no flag
  ASSERT_EQ(s.GetControlPointCount(), 3);
  EXPECT_EQ(s.GetControlPoint(1), QVec3(-4, 5.5f, 6));
  EXPECT_EQ(s.GetSampleCount(), 3);
  EXPECT_FALSE(s.IsResampled());
  EXPECT_EQ(s.GetPoint(0), QVec3(1, 2, 3));
  EXPECT_EQ(s.GetPoint(1), QVec3(7, 8, -9));
  EXPECT_EQ(s.GetDelta(0.2f, 0.7f), s.GetPoint(0.7f) - s.GetPoint(0.2f));
  EXPECT_EQ(s.GetDelta(0, 1), QVec3(6, 6, -12));
  EXPECT_EQ(g_pFileOpener->GetOpenCount(), 0);

  // As the pets scale their path, about the origin; then about another centre.
  s.Scale(QVec3(0.8f, 0.8f, 0.9f), QVec3(0, 0, 0));
  EXPECT_FALSE(s.IsResampled());
  EXPECT_VEC3_NEAR(s.GetControlPoint(0), 0.8f, 1.6f, 2.7f, 1e-6);
  EXPECT_VEC3_NEAR(s.GetSample(2), 5.6f, 6.4f, -8.1f, 1e-5);
  s.Scale(QVec3(2, 1, 1), QVec3(10, 0, 0));
  EXPECT_VEC3_NEAR(s.GetControlPoint(0), -8.4f, 1.6f, 2.7f, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Versions, SplineFileVersions, testing::Values(100, 101));

TEST_F(SplineFile, HandLaidVersion101) {
  const uint8_t bytes[] = {
      101, 0, 0, 0,                                    // version 101
      1,   0, 0, 0,                                    // loop flag on
      2,   0, 0, 0,                                    // two points
      0x00, 0x00, 0x80, 0x3F,                          // point 0 x = 1.0
      0x00, 0x00, 0x00, 0xC0,                          // y = -2.0
      0x00, 0x00, 0x40, 0x40,                          // z = 3.0
      0x00, 0x00, 0x20, 0x41,                          // fourth float 10.0, ignored
      0x00, 0x00, 0xC8, 0x42,                          // point 1 x = 100.0
      0x00, 0x00, 0x00, 0x3F,                          // y = 0.5
      0x00, 0x00, 0x48, 0xC2,                          // z = -50.0
      0x00, 0x00, 0x80, 0x3F,                          // fourth float 1.0
  };
  Data("a.spl", std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)));
  CSpline s;
  ASSERT_TRUE(s.Load("a.spl"));
  EXPECT_TRUE(s.IsLooped());
  ASSERT_EQ(s.GetControlPointCount(), 2);
  EXPECT_EQ(s.GetControlPoint(0), QVec3(1, -2, 3));
  EXPECT_EQ(s.GetControlPoint(1), QVec3(100, 0.5f, -50));
  EXPECT_EQ(s.GetStart(), 0.0f);
  EXPECT_EQ(s.GetRange(), 1.0f);
}

TEST_F(SplineFile, UnexpectedVersionsAndCountsStop) {
  SSplFile v102 = ThreePoints(102);
  Data("v102.spl", WriteSpl(v102));
  CSpline s;
  EXPECT_EXIT(s.Load("v102.spl"), testing::ExitedWithCode(1), "Unexpected spline version 102");
  EXPECT_EXIT(s.Load("Missing.spl"), testing::ExitedWithCode(1), "Couldnt open Missing.spl for reading");

  struct SCase {
    const char* name;
    int points;
    int count;
  };
  const SCase cases[] = {
      {"one.spl", 1, 1},         // a single point
      {"none.spl", 0, 0},        // no point
      {"negative.spl", 2, -1},   // a count of four billion
      {"short.spl", 2, 3},       // more points than bytes
      {"huge.spl", 2, 1 << 30},  // far beyond the limit
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SSplFile f = ThreePoints(100);
    f.points.resize(static_cast<size_t>(c.points));
    f.overrideCount = true;
    f.countOverride = c.count;
    Data(c.name, WriteSpl(f));
    EXPECT_EXIT(s.Load(c.name), testing::ExitedWithCode(1), std::string("Spline file ") + c.name + " malformed");
  }
}

}  // namespace
