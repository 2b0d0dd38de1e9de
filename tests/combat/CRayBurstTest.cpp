// The ray-burst emitter on a fake clock: trickle and burst spawning with their
// lifetimes, the reach, growth and star layout of the rays, the run that a second
// Start leaves alone, and the empty and zero-length runs.
#include "combat/CRayBurst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/win/PlatRand.h"
#include "tests/combat/StrikeTestSupport.h"

namespace {

class RayBurst : public testing::Test {
 protected:
  // Sets the clock and updates once.
  void UpdateAt(int ms) {
    // The clock has to be set first, because Update takes its time from it.
    m_clock.SetMs(ms);
    m_burst.Update();
  }
  // Where the ray's tip (the middle of its outer edge) lies from the centre.
  QVec3 Tip(int i) const {
    // The length of this vector is the ray's present distance from the centre, whatever the
    // burst's position.
    const CRayBurst::SRay& r = m_burst.GetRay(i);
    return (r.m_vCornerA + r.m_vCornerB) * 0.5f - m_burst.GetPosition();
  }

  // Members are built in this order and destroyed in reverse, so the clock exists before the burst
  // and outlives it.
  CFakeStrikeClock m_clock;
  CRayBurst m_burst;
};

// Seven rays split the 8 s run into eight gaps of 1 s, so ray k is born at k + 1 seconds, and a
// ray lives a quarter of the run, 2 s. The run does not wait for late rays: ray 6, born at 7 s, is
// cut off when the run ends at 8 s.
TEST_F(RayBurst, TrickleBornAtEvenIntervalsLivingAQuarter) {
  const int n = 7;
  m_burst.Init(nullptr, nullptr, n, 4, 4, false);
  m_burst.SetAngleRange(true, 1.0f, 2.0f);
  m_burst.Start(8.0f, 0, 60);  // spawn interval 1 s, lifetime 2 s
  EXPECT_TRUE(m_burst.IsActive());
  EXPECT_FLOAT_EQ(m_burst.GetRayLifetime(), 2.0f);
  for (int i = 0; i < n; ++i) {
    const CRayBurst::SRay& r = m_burst.GetRay(i);
    EXPECT_EQ(r.m_bAlive, i == 0) << i;  // only ray 0 wakes at Start
    // The angles are drawn for all rays at Start, including those not yet awake, so the range is
    // checked on each of them.
    for (float a : {r.m_fAngleX, r.m_fAngleY, r.m_fAngleZ}) {
      EXPECT_GE(a, 1.0f);
      EXPECT_LE(a, 2.0f);
    }
  }
  std::vector<int> bornMs(n, -1);
  // Steps of 10 ms are much finer than the 1 s interval and land exactly on the birth and expiry
  // times tested below.
  for (int ms = 10; ms <= 8000; ms += 10) {
    const int before = m_burst.GetRaysStarted();
    UpdateAt(ms);
    if (m_burst.GetRaysStarted() != before) {
      ASSERT_EQ(m_burst.GetRaysStarted(), before + 1) << "one ray per update";
      bornMs[before] = ms;
      EXPECT_FLOAT_EQ(m_burst.GetRay(before).m_fBirthTime, ms / 1000.0f);
    }
    // Ray 3 (born at 4 s) lives until 6 s.
    if (ms == 5990) {
      EXPECT_TRUE(m_burst.GetRay(3).m_bAlive);
    }
    if (ms == 6000) {
      EXPECT_FALSE(m_burst.GetRay(3).m_bAlive);
    }
  }
  // The entries start at -1, so a ray that was never born fails here too.
  for (int k = 0; k < n; ++k)
    EXPECT_EQ(bornMs[k], (k + 1) * 1000) << "ray " << k << " at (k + 1) / (n + 1) of the run";
  EXPECT_EQ(m_burst.GetRaysStarted(), n);
  EXPECT_FALSE(m_burst.IsActive());
  EXPECT_FLOAT_EQ(m_burst.GetProgress(), 1.0f);
}

// In a burst all rays wake at Start and live for the whole run, 2 s here, not a quarter of it.
// Their width grows in proportion to their progress.
TEST_F(RayBurst, BurstRaysBornAtStartReachFullWidthAtTheEnd) {
  const float width = 6;
  m_burst.Init(nullptr, nullptr, 5, width, 99, false);  // own length off: length = width
  m_burst.SetBurst(true);
  m_burst.SetAlphaScale(0.5f);
  m_burst.Start(2.0f, 10, 10);
  EXPECT_FLOAT_EQ(m_burst.GetRayLifetime(), 2.0f);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(m_burst.GetRay(i).m_bAlive);
  UpdateAt(1000);
  for (int i = 0; i < 5; ++i) {
    const CRayBurst::SRay& r = m_burst.GetRay(i);
    EXPECT_EQ(r.m_ucAlpha, 128) << "full at mid-life";
    EXPECT_FLOAT_EQ(m_burst.GetFade(), 1.0f);
    // The drawn alpha is the ray's alpha times the alpha scale and the fade: 128 * 0.5 * 1 = 64.
    EXPECT_EQ(m_burst.GetDrawAlpha(r), 64);
    QVec3 edge = r.m_vCornerA - r.m_vCornerB;
    // The outer corners lie progress * width * sqrt(2) apart: about 4.24 at half of the life and
    // 8.49 at the end for a width of 6.
    EXPECT_NEAR(Vec3Length(&edge), width * std::sqrt(2.0f) / 2, 1e-4f);
  }
  EXPECT_EQ(m_burst.GetRaysStarted(), 0) << "no trickle in a burst";
  UpdateAt(2000);
  for (int i = 0; i < 5; ++i) {
    const CRayBurst::SRay& r = m_burst.GetRay(i);
    EXPECT_FLOAT_EQ(r.m_fProgress, 1.0f);
    EXPECT_EQ(r.m_ucAlpha, 0);
    QVec3 edge = r.m_vCornerA - r.m_vCornerB;
    EXPECT_NEAR(Vec3Length(&edge), width * std::sqrt(2.0f), 1e-4f) << "full width at the end";
  }
  EXPECT_FALSE(m_burst.IsActive());
}

TEST_F(RayBurst, GrowingOutwardMovesTipsOutOtherwiseTheyStartAtFullReach) {
  for (bool grow : {true, false}) {
    SCOPED_TRACE(grow);
    m_burst.Init(nullptr, nullptr, 4, 4, 4, false);
    m_burst.SetBurst(true);
    m_burst.SetAnimateDistance(false);
    m_burst.SetGrowOutward(grow);
    // A centre away from the origin shows that the corners include the position, which Tip takes
    // off again.
    m_burst.SetPosition(QVec3(5, 6, 7));
    // The previous pass left the clock at 100 ms. Starting from there would make the rays' age 0
    // at the update below instead of 0.1 s.
    m_clock.SetMs(0);
    m_burst.Start(1.0f, 40, 40);
    UpdateAt(100);  // every ray a tenth into its life
    for (int i = 0; i < 4; ++i) {
      QVec3 tip = Tip(i);
      // With both distances at 40, a growing ray has covered a tenth of the way, 4, while the
      // other kind stands at 40 from the beginning.
      EXPECT_NEAR(Vec3Length(&tip), grow ? 4.0f : 40.0f, 1e-3f);
      QVec3 edge = m_burst.GetRay(i).m_vCornerA - m_burst.GetRay(i).m_vCornerB;
      EXPECT_NEAR(Vec3Length(&edge), 0.4f * std::sqrt(2.0f), 1e-4f) << "the width grows either way";
    }
  }
}

// Without random angles ray i is turned by i sixths of a full circle about X, starting from the y
// axis. Ray 1, for example, is turned by 60 degrees and its tip lies at y = 5, z = 8.66. Outward
// growth is off, so the tips are at the full distance of 10 even at mid-life.
TEST_F(RayBurst, SingleAxisWithoutRandomIsAnEvenStarAroundX) {
  const int n = 6;
  m_burst.Init(nullptr, nullptr, n, 2, 2, false);
  m_burst.SetBurst(true);
  m_burst.SetGrowOutward(false);
  m_burst.SetAnimateDistance(false);
  m_burst.SetAxis(true, CRayBurst::AXIS_X);
  m_burst.SetRandomAxisAngle(false);
  m_burst.Start(1.0f, 10, 10);
  UpdateAt(500);
  for (int i = 0; i < n; ++i) {
    const float angle = 6.2831853f * i / n;
    EXPECT_FLOAT_EQ(m_burst.GetRay(i).m_fAngleX, angle);
    EXPECT_EQ(m_burst.GetRay(i).m_fAngleY, 0.0f);
    EXPECT_EQ(m_burst.GetRay(i).m_fAngleZ, 0.0f);
    QVec3 tip = Tip(i);
    EXPECT_NEAR(tip.x, 0, 1e-4f);
    EXPECT_NEAR(tip.y, 10 * std::cos(angle), 1e-4f);
    EXPECT_NEAR(tip.z, 10 * std::sin(angle), 1e-4f);
  }
}

TEST_F(RayBurst, StartWhileActiveChangesNothing) {
  m_burst.Init(nullptr, nullptr, 5, 3, 3, false);
  m_burst.SetSpin(0.1f, 0.2f, 0.3f);
  m_burst.Start(4.0f, 0, 60);
  for (int ms = 100; ms <= 1500; ms += 100)
    UpdateAt(ms);
  // Copies of the rays, taken before the second Start, so that they keep the old state for the
  // comparison.
  std::vector<CRayBurst::SRay> before;
  for (int i = 0; i < 5; ++i)
    before.push_back(m_burst.GetRay(i));
  const float reach = m_burst.GetReach();
  const int started = m_burst.GetRaysStarted();
  // Each argument differs from those of the running burst, so anything taken over would show. A
  // new 1 s run begun here at 1.5 s would also be over long before the check at 3.9 s.
  m_burst.Start(1.0f, 100, 200);
  EXPECT_EQ(m_burst.GetReach(), reach);
  EXPECT_EQ(m_burst.GetRaysStarted(), started);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m_burst.GetRay(i).m_fBirthTime, before[i].m_fBirthTime);
    EXPECT_EQ(m_burst.GetRay(i).m_fAngleX, before[i].m_fAngleX);
    EXPECT_EQ(m_burst.GetRay(i).m_vCornerA, before[i].m_vCornerA);
  }
  // The old run goes on: still active at 3.9 s, over at 4 s.
  UpdateAt(3900);
  EXPECT_TRUE(m_burst.IsActive());
  EXPECT_NEAR(m_burst.GetProgress(), 3.9f / 4.0f, 1e-5f);
  UpdateAt(4000);
  EXPECT_FALSE(m_burst.IsActive());
}

// The reach is from + 2 * (to - from) * (1 - progress). With 0 and 60 that gives 120 at the start,
// 2 * 60 * 0.75 = 90 after a quarter of the run, and 0 at the end.
TEST_F(RayBurst, ReachRunsFromTwiceTheSpanDownToFrom) {
  m_burst.Init(nullptr, nullptr, 3, 3, 3, false);
  m_burst.Start(1.0f, 0, 60);
  // Start itself leaves the reach at 0; the first Update works it out, even when no time has
  // passed.
  EXPECT_EQ(m_burst.GetReach(), 0.0f);
  const struct {
    int ms;
    float reach;
  } cases[] = {{0, 120}, {250, 90}, {500, 60}, {1000, 0}};
  for (const auto& c : cases) {
    UpdateAt(c.ms);
    EXPECT_NEAR(m_burst.GetReach(), c.reach, 1e-3f) << c.ms;
  }
}

// A negative count is treated as zero. Start then has to leave the burst inactive, and Update and
// Draw must simply return with no rays to work on.
TEST_F(RayBurst, WithoutRaysNeverStartsOrDraws) {
  for (int count : {0, -3}) {
    m_burst.Init(nullptr, nullptr, count, 3, 3, false);
    EXPECT_EQ(m_burst.GetRayCount(), 0);
    m_burst.Start(1.0f, 0, 60);
    EXPECT_FALSE(m_burst.IsActive());
    UpdateAt(500);
    m_burst.Draw();
    EXPECT_EQ(m_burst.GetRaysStarted(), 0);
  }
}

// With no length and no time passed, progress would be 0 / 0 if it were simply divided. It has to
// come out as 1, in trickle and burst mode alike, so that the run ends.
TEST_F(RayBurst, ZeroLengthRunEndsAtItsFirstUpdate) {
  for (bool burst : {false, true}) {
    m_burst.Init(nullptr, nullptr, 3, 3, 3, false);
    m_burst.SetBurst(burst);
    m_clock.SetMs(0);
    m_burst.Start(0.0f, 0, 60);
    UpdateAt(0);
    EXPECT_FALSE(m_burst.IsActive());
    EXPECT_EQ(m_burst.GetProgress(), 1.0f);
    for (int i = 0; i < 3; ++i) {
      const CRayBurst::SRay& r = m_burst.GetRay(i);
      // A NaN from such a division would spread into the corner positions, so each coordinate is
      // checked as well as the progress.
      for (float v : {r.m_vCornerA.x, r.m_vCornerA.y, r.m_vCornerA.z, r.m_vCornerB.x, r.m_vCornerB.y, r.m_vCornerB.z,
                      r.m_fProgress})
        EXPECT_TRUE(std::isfinite(v)) << "ray " << i;
    }
  }
}

}  // namespace
