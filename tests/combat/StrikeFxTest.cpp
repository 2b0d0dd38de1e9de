// The three strike effects on a fake clock, without textures: phase boundaries,
// the ignored second Start, the miss's extra flight time, the tint and the charge
// glow; where the ball, beam and bolt end for each outcome; the quick strike's
// late ray burst and the strong strike's segmented bolt; zero-length phases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "combat/CKamehameStrikeFx.h"
#include "combat/CQuickKamehameStrikeFx.h"
#include "combat/CStrongKamehameStrikeFx.h"
#include "tests/combat/StrikeTestSupport.h"

namespace {

using Make = std::function<std::unique_ptr<CKamehameStrikeFx>(const QMatrix*)>;

// The name is both the trace label and a key: the miss test compares it to pick the full beam
// width. The factory hands back a fresh effect, so no state carries over between kinds or cases.
struct SKind {
  const char* name;
  Make make;
};

const SKind kKinds[] = {
    {"mega", [](const QMatrix* m) { return std::make_unique<CMegaKamehameStrikeFx>(m); }},
    {"quick", [](const QMatrix* m) { return std::make_unique<CQuickKamehameStrikeFx>(m); }},
    {"strong", [](const QMatrix* m) { return std::make_unique<CStrongKamehameStrikeFx>(m); }},
};

// Compares per component, so a vector may be off by eps on x, y and z at once. A failure is
// reported inside this helper; the caller's SCOPED_TRACE, where there is one, tells which case it
// was.
void ExpectNear(const QVec3& a, const QVec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A strike between two fighters 200 apart along y: charge 1 s, flight 0.5 s, impact 1 s.
class StrikeFx : public testing::Test {
 protected:
  // Sets the clock to 0 before Start, so the millisecond values in the tests count from the start
  // of the strike. With these times the charge ends at 1000, the flight at 1500 and the strike at
  // 2500.
  void Prepare(CKamehameStrikeFx& fx, int hitKind, bool direction = true) {
    fx.SetChargeTime(1.0f);
    fx.SetFlightTime(0.5f);
    fx.SetImpactTime(1.0f);
    m_clock.SetMs(0);
    fx.SetSourcePoint(m_vSource);
    fx.SetFlightStart(m_vSource.x, m_vSource.y, m_vSource.z);
    fx.SetFlightEnd(m_vTarget.x, m_vTarget.y, m_vTarget.z);
    fx.SetTargetPoint(m_vTarget);
    fx.SetHitKind(hitKind);
    fx.Start(direction);
    // The battle sets the target point again every frame, after the direction is known.
  }
  // One battle frame at `ms`.
  void Frame(CKamehameStrikeFx& fx, int ms) {
    // The clock and both points are set before Update, so the update sees this frame's time and
    // positions. A test moves a fighter by changing m_vSource or m_vTarget between frames.
    m_clock.SetMs(ms);
    fx.SetSourcePoint(m_vSource);
    fx.SetTargetPoint(m_vTarget);
    fx.Update();
  }
  // Frames every 10 ms from `from` to `to` inclusive.
  void Run(CKamehameStrikeFx& fx, int from, int to) {
    // The last frame falls on `to` when the distance is a multiple of 10. Short steps matter
    // because one update crosses one phase boundary at most.
    for (int ms = from; ms <= to; ms += 10)
      Frame(fx, ms);
  }
  // Launch and landing points of the pet's strike.
  QVec3 Launch() const { return m_vSource + QVec3(0, 8, -3); }
  // Holds for direction true, where the target is shifted 20 along y before the offset of 8 back
  // towards the attacker. With the initial points, launch is (0, -92, 7) and landing (0, 112, 7),
  // a flight of 204.
  QVec3 Landing() const { return m_vTarget + QVec3(0, 20, 0) + QVec3(0, -8, -3); }

  CFakeStrikeClock m_clock;
  // Passed by address to the effects' constructors; as a fixture member it outlives the effects
  // made in the test bodies.
  QMatrix m_mViewProjection;
  QVec3 m_vSource{0, -100, 10};
  QVec3 m_vTarget{0, 100, 10};
};

TEST_F(StrikeFx, PhasesEndAtChargeFlightAndTotal) {
  for (const SKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto fx = kind.make(&m_mViewProjection);
    Prepare(*fx, CKamehameStrikeFx::HIT);
    EXPECT_TRUE(fx->IsActive());
    EXPECT_TRUE(fx->IsCharging());
    // A boundary belongs to the phase that follows: 990 is still the charge (1), 1000 already the
    // flight (2). Phase 0 means none is running. The times must rise, with no step skipping a
    // whole phase.
    const struct {
      int ms;
      int phase;
      bool active;
    } steps[] = {{990, 1, true}, {1000, 2, true}, {1490, 2, true}, {1500, 3, true}, {2490, 3, true}, {2500, 0, false}};
    for (const auto& s : steps) {
      Frame(*fx, s.ms);
      EXPECT_EQ(fx->GetPhase(), s.phase) << s.ms;
      EXPECT_EQ(fx->IsActive(), s.active) << s.ms;
    }
    // Inactive: updates change nothing.
    Frame(*fx, 2600);
    EXPECT_EQ(fx->GetPhase(), 0);
  }
}

TEST_F(StrikeFx, OneBoundaryPerUpdate) {
  for (const SKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto fx = kind.make(&m_mViewProjection);
    Prepare(*fx, CKamehameStrikeFx::HIT);
    Frame(*fx, 2000);  // past charge and flight, but only the charge ends now
    EXPECT_EQ(fx->GetPhase(), 2);
    // The progress is that of the charge just finished, not of the flight entered.
    EXPECT_FLOAT_EQ(fx->GetPhaseProgress(), 1.0f);
    Frame(*fx, 2010);
    EXPECT_EQ(fx->GetPhase(), 3);
    Frame(*fx, 2020);
    EXPECT_EQ(fx->GetPhase(), 3);
    // Phases are timed from their planned starts, not from the late update that entered them:
    // (2020 - 1500) / 1000 = 0.52.
    EXPECT_NEAR(fx->GetPhaseProgress(), 0.52f, 1e-5f);
  }
}

TEST_F(StrikeFx, SecondStartIgnoredUntilTheTotalTimeHasPassed) {
  for (const SKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto fx = kind.make(&m_mViewProjection);
    Prepare(*fx, CKamehameStrikeFx::HIT, true);
    Run(*fx, 10, 500);
    // The opposite direction makes an accepted Start visible. A restart at 500 would also give a
    // progress of 0.1 at 600 instead of 0.6.
    fx->Start(false);
    EXPECT_TRUE(fx->GetDirection());
    Frame(*fx, 600);
    EXPECT_TRUE(fx->IsCharging());
    EXPECT_NEAR(fx->GetPhaseProgress(), 0.6f, 1e-5f) << "not restarted";
    Run(*fx, 610, 2500);
    EXPECT_FALSE(fx->IsActive());
    // The clock moves before Start, since the new strike counts from there: (3500 - 3000) / 1000 =
    // 0.5. The charge time set in Prepare still applies.
    m_clock.SetMs(3000);
    fx->Start(false);
    EXPECT_TRUE(fx->IsActive());
    EXPECT_FALSE(fx->GetDirection());
    EXPECT_TRUE(fx->IsCharging());
    EXPECT_EQ(fx->GetPhaseProgress(), 0.0f);
    EXPECT_EQ(fx->GetSpinAngle(), 0.0f);
    Frame(*fx, 3500);
    EXPECT_NEAR(fx->GetPhaseProgress(), 0.5f, 1e-5f);
  }
}

TEST_F(StrikeFx, MissBeamRunsOneMoreFlightTime) {
  for (const SKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    // Flight shorter than the impact: the miss ends its third phase first.
    auto fx = kind.make(&m_mViewProjection);
    Prepare(*fx, CKamehameStrikeFx::HIT_MISS);
    Run(*fx, 10, 1990);
    EXPECT_EQ(fx->GetPhase(), 3);
    // The miss's third phase runs from 1500 to 2000, so the progress is (1990 - 1500) / 500 =
    // 0.98.
    EXPECT_NEAR(fx->GetPhaseProgress(), 0.98f, 1e-4f) << "measured against the flight time";
    // The beam narrows as the phase runs and has 2% of its full width left: 0.2 for mega, 0.1 for
    // quick, 0.14 for strong. The std::string makes this a comparison of text, not of pointers.
    EXPECT_NEAR(fx->GetBeamWidth(), 0.02f * (kind.name == std::string("quick") ? 5 : kind.name == std::string("strong") ? 7 : 10), 1e-3f);
    Frame(*fx, 2000);
    EXPECT_EQ(fx->GetPhase(), 0);
    // Phase and activity end separately: the miss animation is over at 2000, while the total of
    // charge, flight and impact times lasts to 2500.
    EXPECT_TRUE(fx->IsActive()) << "still active until the total time";
    Frame(*fx, 2500);
    EXPECT_FALSE(fx->IsActive());
    for (int i = 0; i < CKamehameStrikeFx::IMPACT_COUNT; ++i)
      EXPECT_FALSE(fx->GetImpactBurst(i).IsActive()) << "no impact bursts on a miss";

    // Flight longer than the impact: the strike ends before the miss animation does.
    auto slow = kind.make(&m_mViewProjection);
    Prepare(*slow, CKamehameStrikeFx::HIT_MISS);
    // Changed after Start, and the running strike uses the new lengths. The flight now ends at
    // 2000 and the total stays 2500, so the third phase stops at (2500 - 2000) / 1000 = 0.5 and
    // the phase number remains 3.
    slow->SetFlightTime(1.0f);
    slow->SetImpactTime(0.5f);
    Run(*slow, 10, 2500);
    EXPECT_FALSE(slow->IsActive());
    EXPECT_EQ(slow->GetPhase(), 3);
    EXPECT_NEAR(slow->GetPhaseProgress(), 0.5f, 1e-4f);
  }
}

TEST_F(StrikeFx, TintRisesHoldsAndFallsAndTheChargeGlowComesLate) {
  for (const SKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    auto fx = kind.make(&m_mViewProjection);
    Prepare(*fx, CKamehameStrikeFx::HIT);
    // The tint climbs to 64 over the charge, holds in the flight and falls over the impact, with
    // fractions cut off: at 700 it is 0.7 * 64 = 44.8, read as 44. At 1500 it reads 0 because the
    // carried-over progress of 1 counts as the end of the fall; at 2000 it is back at 32.
    const struct {
      int ms;
      int tint;
      int glow;  // -1: not drawn
    } steps[] = {{0, 0, -1},    {300, 19, -1},   {500, 32, 16},  {600, 38, 26}, {700, 44, 32},
                 {1000, 64, -1}, {1250, 64, -1}, {1500, 0, -1}, {2000, 32, -1}, {2490, 0, -1}};
    // (The update that ends the flight enters the impact with the flight's t = 1.)
    for (const auto& s : steps) {
      Frame(*fx, s.ms);
      EXPECT_EQ(fx->GetTintAlpha(), s.tint) << s.ms;
      // The glow is compared during the charge alone, so the -1 in the rows from 1000 on is not
      // checked.
      if (fx->IsCharging()) {
        EXPECT_EQ(fx->GetChargeGlowAlpha(), s.glow) << s.ms;
      }
    }
  }
}

TEST_F(StrikeFx, LaunchAndLandingOffsetsMirrorWithTheDirection) {
  for (const SKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    for (bool direction : {true, false}) {
      auto fx = kind.make(&m_mViewProjection);
      Prepare(*fx, CKamehameStrikeFx::HIT_DEFENDED, direction);
      Run(*fx, 10, 1500);
      // The sign mirrors the offset of 8, but the shift of 20 applies to direction true alone. The
      // landing y is therefore 100 + 20 - 8 = 112 one way and 100 + 8 = 108 the other.
      const float s = direction ? 1.0f : -1.0f;
      ExpectNear(fx->GetFlightStart(), m_vSource + QVec3(0, 8 * s, -3));
      const QVec3 raised = direction ? m_vTarget + QVec3(0, 20, 0) : m_vTarget;
      ExpectNear(fx->GetFlightEnd(), raised + QVec3(0, -8 * s, -3));
    }
  }
}

TEST_F(StrikeFx, MegaBeamEndsAtTheLandingPointOnlyWhenDefended) {
  // Kinds 1 and 3 hold the ball at the landing point, y 112. The others let it fly on at the same
  // pace: halfway into the third phase it has covered 1.5 flights, -92 + 306 = y 214.
  const struct {
    int kind;
    float reach;  // the beam's far end as a multiple of the flight at impact t = 0.5
  } cases[] = {{0, 1.5f}, {1, 1.0f}, {2, 1.5f}, {3, 1.0f}, {4, 1.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    CMegaKamehameStrikeFx fx(&m_mViewProjection);
    Prepare(fx, c.kind);
    Run(fx, 10, 1250);
    ExpectNear(fx.GetBallPosition(), Launch() + (Landing() - Launch()) * 0.5f);  // mid-flight
    Run(fx, 1260, 1500);
    // Picks the middle of the third phase. Kind 4 measures that phase by the flight time, so its
    // middle is 250 ms after 1500; for the others it is 500 ms.
    const float span = c.kind == 4 ? 0.5f : 1.0f;
    Frame(fx, 1500 + static_cast<int>(span * 500));
    ExpectNear(fx.GetBallPosition(), Launch() + (Landing() - Launch()) * c.reach);
    EXPECT_EQ(fx.GetImpactBurst(0).IsActive(), c.kind != 4);
    EXPECT_EQ(fx.GetImpactBurst(1).IsActive(), c.kind != 4);
    if (c.kind != 4) {
      ExpectNear(fx.GetImpactBurst(0).GetPosition(), Landing());
      // The second burst sits 15 nearer the attacker, at y 97.
      ExpectNear(fx.GetImpactBurst(1).GetPosition(), Landing() + QVec3(0, -15, 0));
    }
  }
}

TEST_F(StrikeFx, MegaHasItsSevenEmittersAndFollowsMovingFighters) {
  CMegaKamehameStrikeFx fx(&m_mViewProjection);
  // Counted before Prepare, so the rays exist from construction and do not depend on Start.
  int rays = fx.GetChargeBurst().GetRayCount();
  for (int i = 0; i < CKamehameStrikeFx::TRAIL_COUNT; ++i)
    rays += fx.GetTrail(i).GetRayCount();
  for (int i = 0; i < CKamehameStrikeFx::IMPACT_COUNT; ++i)
    rays += fx.GetImpactBurst(i).GetRayCount();
  EXPECT_EQ(rays, 530);
  Prepare(fx, CKamehameStrikeFx::HIT);
  // Start itself launches this burst, before the first update; the quick and strong strikes start
  // theirs later, from Update.
  EXPECT_TRUE(fx.GetChargeBurst().IsActive());
  Run(fx, 10, 1000);
  EXPECT_FALSE(fx.GetChargeBurst().IsActive());
  for (int i = 0; i < CKamehameStrikeFx::TRAIL_COUNT; ++i)
    EXPECT_TRUE(fx.GetTrail(i).IsActive());
  // Both fighters move during the flight; launch and landing follow.
  m_vSource += QVec3(0, 0, 5);
  m_vTarget += QVec3(0, 10, 0);
  Frame(fx, 1100);
  // Launch() and Landing() read the moved points, so the expected values shift too: launch to (0,
  // -92, 12), landing to (0, 122, 7). One frame is enough for the effect to catch up.
  ExpectNear(fx.GetFlightStart(), Launch());
  ExpectNear(fx.GetFlightEnd(), Landing());
  ExpectNear(fx.GetTrail(0).GetPosition(), Launch());
  Run(fx, 1110, 2500);
  for (int i = 0; i < CKamehameStrikeFx::TRAIL_COUNT; ++i)
    EXPECT_FALSE(fx.GetTrail(i).IsActive());
}

TEST_F(StrikeFx, QuickBeamAlwaysEndsAtTheLandingPoint) {
  for (int kind = 0; kind <= 4; ++kind) {
    SCOPED_TRACE(kind);
    CQuickKamehameStrikeFx fx(&m_mViewProjection);
    Prepare(fx, kind);
    Run(fx, 10, 1500);
    EXPECT_EQ(fx.GetMuzzleScale(), 1.0f);
    const float span = kind == 4 ? 0.5f : 1.0f;
    Frame(fx, 1500 + static_cast<int>(span * 500));
    EXPECT_NEAR(fx.GetMuzzleScale(), 0.5f, 1e-4f);
    // Kind 4 is the exception: its ball passes the landing point and is half a flight beyond it
    // here.
    const float reach = kind == 4 ? 1.5f : 1.0f;
    ExpectNear(fx.GetBallPosition(), Launch() + (Landing() - Launch()) * reach);
  }
}

TEST_F(StrikeFx, QuickBallGrowsThenTheRayBurstRunsToTheChargeEnd) {
  CQuickKamehameStrikeFx fx(&m_mViewProjection);
  Prepare(fx, CKamehameStrikeFx::HIT);
  EXPECT_FALSE(fx.GetChargeBurst().IsActive()) << "not started by Start";
  // Ball and rays peak at half the charge: at 490 the size is 10 * 0.98 = 9.8 and the alpha 128 *
  // 0.98 = 125.44, read as 125. Afterwards the size stays at 10 while the rays fade. The ray value
  // at 1000 is not compared, as the flight has begun.
  const struct {
    int ms;
    float size;
    bool burst;
    int rays;
  } steps[] = {{0, 0, false, 0},      {250, 5, false, 64},  {490, 9.8f, false, 125},
               {500, 10, true, 128},  {750, 10, true, 64},  {1000, 10, false, 0}};
  for (const auto& s : steps) {
    Frame(fx, s.ms);
    EXPECT_NEAR(fx.GetBallSize(), s.size, 1e-4f) << s.ms;
    EXPECT_EQ(fx.GetChargeBurst().IsActive(), s.burst) << s.ms;
    if (fx.IsCharging()) {
      EXPECT_EQ(fx.GetYellowRaysAlpha(), s.rays) << s.ms;
    }
  }
  EXPECT_TRUE(fx.IsFlying());
  // The seven rays stand at reach 23 around the x axis through the ball.
  EXPECT_EQ(fx.GetChargeBurst().GetRayCount(), 7);
  EXPECT_EQ(fx.GetChargeBurst().GetReach(), 23.0f);

  // Started late, at 0.8 of the charge, it still stops when the charge ends.
  CQuickKamehameStrikeFx late(&m_mViewProjection);
  Prepare(late, CKamehameStrikeFx::HIT);
  // A single jump from the start to 800. A burst that kept a fixed length of half a charge would
  // last until 1300; it has to end with the charge at 1000.
  Frame(late, 800);
  EXPECT_TRUE(late.GetChargeBurst().IsActive());
  Frame(late, 1000);
  EXPECT_TRUE(late.IsFlying());
  EXPECT_FALSE(late.GetChargeBurst().IsActive());
}

TEST_F(StrikeFx, StrongHitBoltHasSevenSegmentsEndingAtTheDefender) {
  CStrongKamehameStrikeFx fx(&m_mViewProjection);
  Prepare(fx, CKamehameStrikeFx::HIT);
  Run(fx, 10, 1000);
  ASSERT_TRUE(fx.IsFlying());
  EXPECT_EQ(fx.GetSegmentCount(), 7);
  // Seven segments have eight vertices, evenly spread along the flight, hence the inclusive bound.
  for (int i = 0; i <= 7; ++i)
    ExpectNear(fx.GetBoltVertex(i), Launch() + (Landing() - Launch()) * (i / 7.0f));
  // Sets the bolt directly, without the clock: 0.5 * 7 = 3.5 gives segment 3 and fraction 0.5.
  // Progress 1 would give index 7, past the end, so it stays on the last segment, 6.
  fx.SetBoltProgress(0.5f);
  EXPECT_EQ(fx.GetCurrentSegment(), 3);
  EXPECT_NEAR(fx.GetSegmentFraction(), 0.5f, 1e-5f);
  ExpectNear(fx.GetTip(), Launch() + (Landing() - Launch()) * 0.5f);
  fx.SetBoltProgress(1.0f);
  EXPECT_EQ(fx.GetCurrentSegment(), 6);
  ExpectNear(fx.GetTip(), Landing());

  // The attacker moves: the launch point stays. The defender moves: the bolt's end follows.
  const QVec3 launch = Launch();
  m_vSource += QVec3(0, -30, 0);
  m_vTarget += QVec3(0, 40, 0);
  Frame(fx, 1250);
  Frame(fx, 1260);
  ExpectNear(fx.GetFlightStart(), launch);
  ExpectNear(fx.GetBoltVertex(0), launch);
  ExpectNear(fx.GetBoltVertex(7), Landing());
  ExpectNear(fx.GetBallPosition(), fx.GetTip());
}

TEST_F(StrikeFx, StrongMissBoltIsTwiceAsLongAndPassesTheLandingPointAtTheFlightEnd) {
  CStrongKamehameStrikeFx fx(&m_mViewProjection);
  Prepare(fx, CKamehameStrikeFx::HIT_MISS);
  Run(fx, 10, 1000);
  EXPECT_EQ(fx.GetSegmentCount(), 15);
  // The bolt covers two flights, so its end lies at y 112 + 204 = 316 and the landing point is its
  // middle. At the flight's end the tip is there: 0.5 * 15 = 7.5, segment 7.
  ExpectNear(fx.GetBoltVertex(15), Landing() + (Landing() - Launch()));
  Run(fx, 1010, 1490);
  EXPECT_TRUE(fx.IsFlying());
  Frame(fx, 1500);  // the flight's last update
  EXPECT_TRUE(fx.IsImpacting());
  ExpectNear(fx.GetTip(), Landing());
  EXPECT_EQ(fx.GetCurrentSegment(), 7);
  Run(fx, 1510, 1990);
  EXPECT_NEAR(fx.GetMuzzleScale(), 0.02f, 1e-4f);
  // After 0.98 of the third phase the tip has covered 1.98 flights. A progress error of 1e-5
  // already moves it about 0.002, more than the default tolerance.
  ExpectNear(fx.GetTip(), Launch() + (Landing() - Launch()) * 1.98f, 2e-2f);
}

TEST_F(StrikeFx, StrongRayBurstRunsFromHalfTheChargeToTheFlightEnd) {
  CStrongKamehameStrikeFx fx(&m_mViewProjection);
  Prepare(fx, CKamehameStrikeFx::HIT);
  Run(fx, 10, 490);
  EXPECT_FALSE(fx.GetChargeBurst().IsActive());
  // At this moment the quick strike's ball has the same size but is almost full grown; this one is
  // not yet half way.
  EXPECT_NEAR(fx.GetBallSize(), 9.8f, 1e-4f) << "the ball grows over the whole charge";
  Frame(fx, 500);
  EXPECT_TRUE(fx.GetChargeBurst().IsActive());
  EXPECT_EQ(fx.GetChargeBurst().GetReach(), 52.0f);
  Run(fx, 510, 1490);
  EXPECT_TRUE(fx.GetChargeBurst().IsActive()) << "runs on into the flight";
  Frame(fx, 1500);
  EXPECT_FALSE(fx.GetChargeBurst().IsActive());
}

// Phases of no length end at their first update with t = 1, never NaN.
TEST_F(StrikeFx, ZeroLengthPhasesEndAtOnce) {
  for (const SKind& kind : kKinds) {
    for (int hit : {CKamehameStrikeFx::HIT, CKamehameStrikeFx::HIT_MISS}) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(hit));
      auto fx = kind.make(&m_mViewProjection);
      // The strike starts with normal lengths, which are then set to 0 while the clock stands
      // still. The first update therefore sees no time passed and phases of no length, where a
      // plain division would be 0 / 0.
      Prepare(*fx, hit);
      fx->SetChargeTime(0);
      fx->SetFlightTime(0);
      fx->SetImpactTime(0);
      Frame(*fx, 0);
      // One update still crosses one boundary, so the phase stops at the flight although the whole
      // strike is over.
      EXPECT_EQ(fx->GetPhase(), 2);
      EXPECT_EQ(fx->GetPhaseProgress(), 1.0f);
      EXPECT_TRUE(std::isfinite(fx->GetPhaseFade()));
      EXPECT_TRUE(std::isfinite(fx->GetBallPosition().y));
      EXPECT_FALSE(fx->IsActive()) << "a total time of 0 is over at the first update";
      // Only the charge of no length: the flight follows at the first update.
      auto one = kind.make(&m_mViewProjection);
      Prepare(*one, hit);
      one->SetChargeTime(0);
      Frame(*one, 0);
      EXPECT_EQ(one->GetPhase(), 2);
      EXPECT_EQ(one->GetPhaseProgress(), 1.0f);
      Frame(*one, 250);
      EXPECT_NEAR(one->GetPhaseProgress(), 0.5f, 1e-5f);
      // A flight of no length: the impact follows at its first update.
      one->SetFlightTime(0);
      // The flight's end has moved back to 0, so this update ends it. The total is now the 1 s
      // impact time, which keeps the strike active for the frame at 270.
      Frame(*one, 260);
      EXPECT_EQ(one->GetPhase(), 3);
      Frame(*one, 270);
      EXPECT_EQ(one->GetPhase(), hit == CKamehameStrikeFx::HIT_MISS ? 0 : 3)
          << "a miss's third phase lasts the flight time";
      EXPECT_TRUE(std::isfinite(one->GetBallPosition().y));
    }
  }
}

}  // namespace
