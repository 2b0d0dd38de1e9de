// The gesture ring, the signed angle, the countdown, the jump timer and the two
// random-float helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "world/gesture.h"
#include "platform/win/PlatRand.h"
#include "world/modelobj.h"

namespace {

constexpr float kPi = 3.14159265f;

// The plain angle between a and b is at most pi. It is taken from 2 pi when a points away from
// ref: y against x gives pi / 2 with ref y, but 1.5 pi with ref -y. A dot of 0 with ref, as in the
// first case, does not flip it.
TEST(SignedAngle, RunsFromZeroToTwoPiOnTheSideOfTheReference) {
  struct SCase {
    QVec3 a, b, ref;
    float angle;
  };
  const QVec3 x(1, 0, 0), y(0, 1, 0);
  const SCase cases[] = {
      {x, x, y, 0},
      {x, -x, y, kPi},
      {y, x, y, kPi / 2},
      {y, x, -y, 1.5f * kPi},
      {x, QVec3(1.0000001f, 0, 0), y, 0},  // a dot above 1 is clamped
  };
  for (const SCase& c : cases)
    EXPECT_NEAR(SignedAngle(c.a, c.b, c.ref), c.angle, 1e-5f);
}

TEST(CircleGesture, RingOfThreeUsesOnePairAndZeroClears) {
  // The calls build on each other, since each new delta pushes out the oldest one.
  CCircleGesture ring(3);
  EXPECT_EQ(ring.AddDelta(1, 0), 0);
  EXPECT_EQ(ring.AddDelta(0, 1), 0);
  // Only the pair after the oldest entry counts: (0, 1) then (-1, 0), a quarter turn.
  EXPECT_EQ(ring.AddDelta(-1, 0), 1);
  // Only the size of the turn is checked here, not its sign.
  EXPECT_NEAR(std::fabs(ring.GetMeanTurn()), kPi / 2, 1e-5f);
  EXPECT_EQ(ring.AddDelta(-1, 0), 0);  // oldest now (0, 1): the pair is (-1, 0), (-1, 0)
  EXPECT_NEAR(ring.GetMeanTurn(), 0, 1e-5f);
  EXPECT_EQ(ring.AddDelta(0, 0), 3);
  EXPECT_FLOAT_EQ(ring.GetMeanTurn(), 0);
}

TEST(CircleGesture, SteadyCirclesGiveAConstantSignStraightLinesNone) {
  CCircleGesture left(8), right(8), straight(8);
  // Twenty steps overrun the ring of 8, so no starting entry is left in the mean, which then
  // equals the step of 0.3.
  for (int i = 0; i < 20; ++i) {
    const float a = 0.3f * i;
    left.AddDelta(std::cos(a), std::sin(a));
    right.AddDelta(std::cos(-a), std::sin(-a));
    straight.AddDelta(1, 0.01f * (i % 2));
  }
  EXPECT_NEAR(std::fabs(left.GetMeanTurn()), 0.3f, 1e-4f);
  EXPECT_NEAR(left.GetMeanTurn(), -right.GetMeanTurn(), 1e-4f);
  EXPECT_NEAR(straight.GetMeanTurn(), 0, 0.02f);
  // A ring of 2 has no pair left after the oldest entry, so the mean must be 0 instead of a
  // division by no pairs.
  CCircleGesture tiny(2);
  tiny.AddDelta(1, 0);
  tiny.AddDelta(0, 1);
  EXPECT_FLOAT_EQ(tiny.GetMeanTurn(), 0);
}

TEST(Countdown, FiresOncePerStart) {
  CCountdown c;
  EXPECT_FALSE(c.Tick(1));
  c.Start(0.5f);
  EXPECT_FALSE(c.Tick(0.3f));
  // 0.5 - 0.3 - 0.3 falls below zero; the remainder is held at 0 and later ticks stay false until
  // the next Start.
  EXPECT_TRUE(c.Tick(0.3f));
  EXPECT_FLOAT_EQ(c.GetRemaining(), 0);
  EXPECT_FALSE(c.Tick(0.3f));
  c.Start(0.1f);
  // Reaching exactly zero already fires.
  EXPECT_TRUE(c.Tick(0.1f));
}

TEST(JumpArc, FlatAtTheStartFullHeightHalfWayAndTheDelayRunsFirst) {
  CJumpArc arc;
  // The direction is normalised: its length of 2 still gives a velocity of 100, not 200.
  arc.Init(1, 40, 100, QVec3(0, 2, 0));
  EXPECT_EQ(arc.GetVelocity(), QVec3(0, 100, 0));
  EXPECT_EQ(arc.GetOffset(), QVec3(0, 0, 0));
  arc.Start(0.25f);
  EXPECT_TRUE(arc.IsPending());
  arc.SetDuration(5);  // ignored while pending
  EXPECT_EQ(arc.GetOffset(), QVec3(0, 0, 0));
  // This uses up the delay exactly. The full second still remaining shows that SetDuration(5) had
  // no effect.
  arc.Advance(0.25f);
  EXPECT_TRUE(arc.IsActive());
  EXPECT_FLOAT_EQ(arc.GetRemaining(), 1);
  arc.Advance(0.5f);
  // Half way, y is 100 * 0.5 = 50 and z is the full height of 40.
  const QVec3 half = arc.GetOffset();
  EXPECT_NEAR(half.y, 50, 1e-4f);
  EXPECT_NEAR(half.z, 40, 1e-4f);
  // Overshoots the end by 0.1; the arc goes idle and its offset returns to zero instead of staying
  // at the landing point.
  arc.Advance(0.6f);
  EXPECT_FALSE(arc.IsBusy());
  EXPECT_FLOAT_EQ(arc.GetRemaining(), 0);
  EXPECT_EQ(arc.GetOffset(), QVec3(0, 0, 0));
  // Begin skips the delay. Stop ends the jump, while Reset also clears the duration.
  arc.Begin();
  EXPECT_TRUE(arc.IsActive());
  arc.Stop();
  EXPECT_FALSE(arc.IsBusy());
  arc.Reset();
  EXPECT_FLOAT_EQ(arc.GetDuration(), 0);
}

TEST(RandomFloat, EmptyRangesGiveTheirFloorAndOthersStayInside) {
  EXPECT_FLOAT_EQ(RandomFloat(5, 5), 5);
  // A maximum below the minimum counts as an empty range and gives the minimum.
  EXPECT_FLOAT_EQ(RandomFloat(5, 2), 5);
  EXPECT_FLOAT_EQ(RandomFloatMax(-1), 0);
  EXPECT_FLOAT_EQ(RandomFloatMax(0), 0);
  for (int i = 0; i < 200; ++i) {
    const float r = RandomFloat(-2, 3);
    EXPECT_GE(r, -2);
    EXPECT_LE(r, 3);
    const float m = RandomFloatMax(4);
    EXPECT_GE(m, 0);
    EXPECT_LE(m, 4);
  }
}

}  // namespace
