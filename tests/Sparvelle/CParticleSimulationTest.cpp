// The running side of a particle system: emission timing, expiry, recycling, the
// free list running dry, deflector planes, trails, the two update routines and the
// appearance routines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Sparvelle/CParticleSystemEx.h"
#include "SparvelleTestSupport.h"
#include "platform/win/PlatRand.h"

namespace {

// A system that moves only as a test tells it: no spread, no pull, no gravity.
void Quiet(CParticleSystemEx& ps, int pool, int trail) {
  // A zero spread gives a new particle exactly m_vInitialVelocity, so a test can work out its path
  // by hand. Acceleration and initial velocity are not touched here; a test that needs them sets
  // them itself.
  ps.m_fSpeedSpread = 0;
  ps.m_bApproachTarget = false;
  // With a zero interval each Update emits while the pool has a free particle. Tests that follow a
  // single particle raise the interval to 100 after the first Update, so nothing new is born in
  // its place.
  ps.m_fEmitInterval = 0;
  ps.m_fLife = 100;
  ps.m_fTrailFadeRate = 0;
  ps.SetPoolSize(pool, trail);
}

// Walks the links instead of asking GetLiveCount, so that comparing the two shows a lost link or a
// wrong counter. A pool must have been set up first, since GetPool is null until then.
int LiveListLength(const CParticleSystemEx& ps) {
  int n = 0;
  for (const CParticle* p = ps.GetPool()->GetLiveHead(); p; p = p->m_pNext)
    ++n;
  return n;
}

// With steps of 0.4 the interval of 1 is first passed at 1.2. Counting starts again from 1.2, not
// from 1.0, so 2.0 is too early (0.8 elapsed) and the next births come at 2.4 and 3.6. Carrying
// the remainder over would give four births in the ten steps, near 1.2, 2.0, 3.2 and 4.0.
TEST(ParticleEmission, IntervalCountsFromTheLastEmission) {
  CParticleSystemEx ps;
  Quiet(ps, 10, 0);
  ps.m_fEmitInterval = 1.0f;
  std::vector<float> emissions;
  for (int i = 0; i < 10; ++i) {
    // A rise in the live count marks an update that emitted. This works because the life of 100
    // outlasts the run, so no expiry can hide a birth.
    int before = ps.GetLiveCount();
    ps.Update(0.4f);
    if (ps.GetLiveCount() > before)
      emissions.push_back(ps.GetClock());
  }
  ASSERT_EQ(emissions.size(), 3u);
  EXPECT_NEAR(emissions[0], 1.2f, 1e-5);
  EXPECT_NEAR(emissions[1], 2.4f, 1e-5);
  EXPECT_NEAR(emissions[2], 3.6f, 1e-5);
}

TEST(ParticleEmission, AgeEqualToLifeExpires) {
  for (bool recycle : {false, true}) {
    SCOPED_TRACE(recycle);
    CParticleSystemEx ps;
    Quiet(ps, 1, 0);
    ps.m_fLife = 0.5f;
    ps.SetRecycle(recycle);
    ps.Update(0.25f);  // emitted at 0.25, not updated yet
    // Holds back further births. With recycling on, the only pool entry becomes free at expiry and
    // could otherwise be emitted again, which would hide the drop to 0.
    ps.m_fEmitInterval = 100;
    const CParticle* p = ps.GetPool()->GetLiveHead();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_fValue, 0.0f);
    ps.Update(0.25f);  // age 0.25
    EXPECT_GT(p->m_fValue, 0.0f);
    ps.Update(0.25f);  // age 0.5 = life
    // The value drops to 0 in both modes. Reading p after recycling relies on the pool keeping its
    // entries allocated when they leave the live list.
    EXPECT_EQ(p->m_fValue, 0.0f);
    // Without recycling an expired particle stays on the live list and goes on occupying its pool
    // entry.
    EXPECT_EQ(ps.GetLiveCount(), recycle ? 0 : 1);
    EXPECT_EQ(ps.GetPool()->GetLiveHead(), recycle ? nullptr : p);
  }
}

// The life of 0.05 is shorter than a step, so a particle expires at its first update after birth.
// Ten updates use up the pool; the last five find no free entry, because expired particles are not
// given back.
TEST(ParticleEmission, WithoutRecyclingAPoolOfTenStopsAfterTen) {
  CParticleSystemEx ps;
  Quiet(ps, 10, 0);
  ps.m_fLife = 0.05f;
  for (int i = 0; i < 15; ++i)
    ps.Update(0.1f);
  EXPECT_EQ(ps.GetLiveCount(), 10);
  EXPECT_EQ(LiveListLength(ps), 10);
  // All expired and idle, none drawn.
  for (const CParticle* p = ps.GetPool()->GetLiveHead(); p; p = p->m_pNext)
    EXPECT_EQ(p->m_fValue, 0.0f);
  // KillAll returns the entries to the free list even with recycling off, which the birth in the
  // next Update proves.
  ps.KillAll();
  EXPECT_EQ(ps.GetLiveCount(), 0);
  EXPECT_EQ(ps.GetPool()->GetLiveHead(), nullptr);
  ps.Update(0.1f);
  EXPECT_EQ(ps.GetLiveCount(), 1);
}

TEST(ParticleEmission, ADryFreeListCutsAnEmissionShort) {
  CParticleSystemEx ps;
  Quiet(ps, 5, 0);
  // Three are wanted per emission from a pool of five, so the second emission takes the two that
  // are left and stops without disturbing the live ones.
  ps.SetEmitCount(3);
  ps.Update(0.1f);
  EXPECT_EQ(ps.GetLiveCount(), 3);
  ps.Update(0.1f);  // room for two of the three
  EXPECT_EQ(ps.GetLiveCount(), 5);
  EXPECT_EQ(LiveListLength(ps), 5);
  EXPECT_EQ(ps.GetPool()->GetFreeHead(), nullptr);
  // Newest first: the last one taken heads the live list and was born now.
  EXPECT_FLOAT_EQ(ps.GetPool()->GetLiveHead()->m_fBirthTime, ps.GetClock());
}

// Emission uses a random number to read the direction table, scales that direction by the spread
// and adds it to the initial velocity.
TEST(ParticleEmission, SpeedSpreadAddsATableDirection) {
  CParticleSystemEx ps;
  Quiet(ps, 1, 0);
  ps.m_fSpeedSpread = 3;
  ps.m_vInitialVelocity = QVec3(1, 2, 3);
  // Seeding twice with the same number lets the test draw the value that the emission will draw.
  // The system is constructed before the first seeding, so draws made during construction cannot
  // shift the sequence.
  Plat_SRand(5);
  const float u = static_cast<float>(Plat_Rand()) / 32767.0f;
  const QVec3 direction = ps.GetDirectionTable().EvalLinear(u);
  Plat_SRand(5);
  ps.Update(0.1f);
  const CParticle* p = ps.GetPool()->GetLiveHead();
  const QVec3 expected = QVec3(1, 2, 3) + direction * 3;
  EXPECT_VEC3_NEAR(p->m_vVelocity, expected.x, expected.y, expected.z, 1e-5);
  // A particle is not moved in the update that emits it, so it still stands at the emitter with
  // equal current and previous positions.
  EXPECT_EQ(p->m_vPosition, ps.GetEmitterPosition());
  EXPECT_EQ(p->m_vPrevPosition, p->m_vPosition);
}

TEST(ParticleSetup, ConstructorTablesAndPlaneList) {
  CParticleSystemEx ps;
  EXPECT_TRUE(ps.GetLifeCurve().IsResampled());
  EXPECT_EQ(ps.GetLifeCurve().GetSampleCount(), 10);
  // Ten keys over 0..1 have nine segments, so 1/9 falls on key 1. The parameter 0.5 becomes 4.5
  // and gives the mean of keys 4 and 5.
  EXPECT_NEAR(ps.GetLifeCurve().EvalLinear(1.0f / 9), 1.0f, 1e-5);
  EXPECT_NEAR(ps.GetLifeCurve().EvalLinear(0.5f), 0.55f, 1e-5);
  EXPECT_EQ(ps.GetDirectionTable().GetSampleCount(), 100);
  EXPECT_FALSE(ps.GetDirectionTable().IsResampled());
  for (int i = 0; i < 100; ++i) {
    QVec3 d = ps.GetDirectionTable().GetSample(i);
    EXPECT_NEAR(Vec3Length(&d), 1.0f, 1e-5);
  }
  EXPECT_EQ(ps.GetPool(), nullptr);
  EXPECT_FALSE(ps.IsPoolBuilt());
  EXPECT_TRUE(ps.Update(0.1f));  // nothing to run without a pool

  // Moving the emitter also puts both segment ends on it, so code that wants a real segment has to
  // set the ends afterwards.
  ps.SetEmitterPosition(4, 5, 6);
  EXPECT_EQ(ps.m_vSegmentA, QVec3(4, 5, 6));
  EXPECT_EQ(ps.m_vSegmentB, QVec3(4, 5, 6));

  // Each plane is put in front of the earlier ones, so the reactions 0, 1, 2 added here are read
  // back as 2, 1, 0 by index. Removing the middle one must join its neighbours, which leaves the
  // oldest at index 1.
  ps.AddPlane(QVec3(0, 0, 1), QVec3(0, 0, 0), 1, 0);
  ps.AddPlane(QVec3(1, 0, 0), QVec3(0, 0, 0), 1, 1);
  ps.AddPlane(QVec3(0, 1, 0), QVec3(0, 0, 0), 1, 2);
  EXPECT_EQ(ps.GetPlaneCount(), 3);
  CDeflectorPlane* middle = ps.GetPlane(1);
  EXPECT_EQ(middle->m_iReaction, 1);
  EXPECT_EQ(ps.GetPlane(0)->m_iReaction, 2);  // newest at the head
  EXPECT_EQ(ps.GetPlane(-1), nullptr);
  CDeflectorPlane stranger;
  ps.RemovePlane(&stranger);  // not in the list: nothing happens
  EXPECT_EQ(ps.GetPlaneCount(), 3);
  ps.RemovePlane(middle);
  EXPECT_EQ(ps.GetPlaneCount(), 2);
  EXPECT_EQ(ps.GetPlane(1)->m_iReaction, 0);
}

TEST(ParticleRoutines, RandomUnitVectorAndAppearance) {
  Plat_SRand(3);
  // The order of the draws matters: the first becomes z and the second the angle. Separate
  // declarators are evaluated from left to right, so r1 is certain to be the first.
  const int r1 = Plat_Rand(), r2 = Plat_Rand();
  Plat_SRand(3);
  const QVec3 v = RandomUnitVector();
  // Scales 0..32767 to -1..1; the next line does the same for a full turn from -pi to pi. Picking
  // z evenly spreads the directions evenly over the sphere.
  const float z = 2.0f * static_cast<float>(r1) / 32767.0f - 1;
  const float angle = 2 * 3.14159265f * static_cast<float>(r2) / 32767.0f - 3.14159265f;
  // The radius of the circle at height z, which makes the vector's length 1.
  const float s = std::sqrt(1 - z * z);
  EXPECT_VEC3_NEAR(v, s * std::cos(angle), s * std::sin(angle), z, 1e-5);
  for (int i = 0; i < 50; ++i) {
    QVec3 u = RandomUnitVector();
    EXPECT_NEAR(Vec3Length(&u), 1.0f, 1e-5);
  }

  CParticleSystemEx ps;
  ps.m_vEmitterPoint = QVec3(1, 1, 1);
  ps.m_vSegmentA = QVec3(10, 0, 0);
  ps.m_vSegmentB = QVec3(0, 20, 0);
  ps.m_fSphereRadius = 7;
  EXPECT_EQ(ps.AppearAtPoint(), QVec3(1, 1, 1));
  Plat_SRand(9);
  const float f = static_cast<float>(Plat_Rand()) / 32767.0f;
  Plat_SRand(9);
  // The random fraction weights end A and the rest goes to end B: 0 gives B, 1 gives A, and 0.25
  // would give (2.5, 15, 0).
  EXPECT_VEC3_NEAR(ps.AppearOnSegment(), 10 * f, 20 * (1 - f), 0, 1e-4);
  for (int i = 0; i < 20; ++i) {
    QVec3 d = ps.AppearOnSphere() - QVec3(1, 1, 1);
    EXPECT_NEAR(Vec3Length(&d), 7.0f, 1e-4);
  }
}

TEST(ParticleRoutines, PhysicsStep) {
  CParticleSystemEx ps;
  Quiet(ps, 1, 0);
  ps.m_vAcceleration = QVec3(0, 0, -4);
  ps.m_bApproachTarget = true;
  ps.m_vTargetVelocity = QVec3(10, 0, 0);
  ps.Update(0.5f);  // emitted at the origin, at rest
  const CParticle* p = ps.GetPool()->GetLiveHead();
  ps.Update(0.5f);
  // Gravity first (0, 0, -2), then half the way to the target velocity.
  EXPECT_VEC3_NEAR(p->m_vVelocity, 5, 0, -1, 1e-6);
  // The position moves by the velocity already updated in this step: 5 * 0.5 = 2.5 and -1 * 0.5 =
  // -0.5. With the velocity from before the step the particle would not have left the origin.
  EXPECT_VEC3_NEAR(p->m_vPosition, 2.5f, 0, -0.5f, 1e-6);
  EXPECT_EQ(p->m_vPrevPosition, QVec3(0, 0, 0));
  // The value comes from the life curve at age over life, here 0.5 / 100 = 0.005.
  EXPECT_NEAR(p->m_fValue, ps.GetLifeCurve().EvalLinear(0.5f / 100), 1e-6);
}

TEST(ParticleRoutines, AlongTheSplineMovesByThePathStep) {
  CParticleSystemEx ps;
  Quiet(ps, 1, 0);
  ps.m_fLife = 1;
  const QVec3 ends[2] = {{0, 0, 0}, {100, 0, 0}};
  auto* path = new CSpline;
  path->Build(2, ends, 0, 1, false, false);
  ps.SetPathSpline(path);
  // Type 1 chooses the path routine in place of the physics step that the other tests run.
  ps.SetUpdateType(1);
  ps.m_vAcceleration = QVec3(0, 0, -1000);  // not used along a path
  // The particle starts in front of this plane and ends at x = 12.5, far beyond it, so a kill
  // reaction would show if planes were tested.
  ps.AddPlane(QVec3(-1, 0, 0), QVec3(1, 0, 0), 1, 2);  // planes are not applied either
  ps.Update(0.25f);
  ps.m_fEmitInterval = 100;
  const CParticle* p = ps.GetPool()->GetLiveHead();
  ps.Update(0.25f);  // age 0.25: the path from 0 to 0.25 of the life
  // The velocity is the path's change over this step of the life, 25 - 0, and the position then
  // moves by velocity times elapsed time: 25 * 0.25 = 6.25. The next step covers 25 to 50 on the
  // path and adds the same 6.25.
  EXPECT_VEC3_NEAR(p->m_vVelocity, 25, 0, 0, 1e-4);
  EXPECT_VEC3_NEAR(p->m_vPosition, 6.25f, 0, 0, 1e-4);
  ps.Update(0.25f);
  EXPECT_VEC3_NEAR(p->m_vPosition, 12.5f, 0, 0, 1e-4);
  EXPECT_GT(p->m_fValue, 0.0f);
  // A new path replaces the old one.
  auto* other = new CSpline;
  other->Build(2, ends, 0, 1, false, false);
  ps.SetPathSpline(other);
  EXPECT_EQ(ps.GetPathSpline(), other);
}

TEST(ParticlePlanes, ClassifyPoint) {
  CParticleSystemEx ps;
  CDeflectorPlane floor;
  floor.m_vNormal = QVec3(0, 0, 1);
  floor.m_vPoint = QVec3(0, 0, -5);
  // The signed distances from the floor are 5, -1 and -0.00005. The last counts as on the plane,
  // so the test uses a small tolerance instead of exact zero.
  EXPECT_EQ(ps.ClassifyPoint(QVec3(3, 3, 0), floor), 0);        // on the normal's side
  EXPECT_EQ(ps.ClassifyPoint(QVec3(3, 3, -6), floor), 1);       // behind
  EXPECT_EQ(ps.ClassifyPoint(QVec3(3, 3, -5.00005f), floor), 2);  // on it
}

TEST(ParticlePlanes, BounceStopAndKill) {
  struct SCase {
    int reaction;
    float z, vz;  // after reaching the floor
    bool alive;
  };
  // Reaction 0 bounces: the speed of 10 is turned round and halved by the plane's 0.5, and the
  // move is not taken, so z stays at -2.5. Reaction 1 also stays there but loses its velocity.
  // Reaction 2 lets the move to -5 stand and ends the particle.
  const SCase cases[] = {{0, -2.5f, 5, true}, {1, -2.5f, 0, true}, {2, -5, -10, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.reaction);
    CParticleSystemEx ps;
    Quiet(ps, 1, 0);
    // Recycling has to be on for a particle that has ended to leave the live count.
    ps.SetRecycle(true);
    // The age is only 0.75 at the last check, so a particle missing then was ended by the plane
    // and not by its life.
    ps.m_fLife = 2;
    ps.m_vInitialVelocity = QVec3(0, 0, -10);
    ps.AddPlane(QVec3(0, 0, 1), QVec3(0, 0, -5), 0.5f, c.reaction);
    ps.Update(0.25f);
    ps.m_fEmitInterval = 100;
    const CParticle* p = ps.GetPool()->GetLiveHead();
    ps.Update(0.25f);
    EXPECT_FLOAT_EQ(p->m_vPosition.z, -2.5f);  // still in front
    ps.Update(0.25f);                          // reaches z = -5
    EXPECT_FLOAT_EQ(p->m_vPosition.z, c.z);
    EXPECT_FLOAT_EQ(p->m_vVelocity.z, c.vz);
    ps.Update(0.25f);
    EXPECT_EQ(ps.GetLiveCount(), c.alive ? 1 : 0);
  }
  // A stopped particle still expires when its life is over.
  CParticleSystemEx ps;
  Quiet(ps, 1, 0);
  ps.SetRecycle(true);
  ps.m_fLife = 1;
  ps.m_vInitialVelocity = QVec3(0, 0, -10);
  ps.AddPlane(QVec3(0, 0, 1), QVec3(0, 0, -5), 0.5f, 1);
  ps.Update(0.25f);
  ps.m_fEmitInterval = 100;
  // These steps bring the age to 0.75, and the plane stops the particle on the second of them.
  // Ageing must go on at zero velocity for the next update to end it.
  for (int i = 0; i < 3; ++i)
    ps.Update(0.25f);
  EXPECT_EQ(ps.GetLiveCount(), 1);
  ps.Update(0.25f);  // age 1.0
  EXPECT_EQ(ps.GetLiveCount(), 0);
}

// The two steps lie on either side of the limit of 10 once squared: 3.1 gives 9.61 and adds
// nothing, 3.2 gives 10.24 and adds a point. Compared unsquared, neither would reach 10.
TEST(ParticleTrails, SpacingIsComparedWithTheSquaredDistance) {
  for (float step : {3.1f, 3.2f}) {
    SCOPED_TRACE(step);
    CParticleSystemEx ps;
    Quiet(ps, 1, 4);
    ps.m_vInitialVelocity = QVec3(step, 0, 0);
    ps.Update(1);
    ps.m_fEmitInterval = 100;
    const CParticle* p = ps.GetPool()->GetLiveHead();
    EXPECT_EQ(p->m_Trail.GetCount(), 1);  // the emission point
    EXPECT_EQ(p->m_Trail.GetHead()->m_vCentre, QVec3(0, 0, 0));
    ps.Update(1);
    const bool added = step * step > 10;
    EXPECT_EQ(p->m_Trail.GetCount(), added ? 2 : 1);
    if (added) {
      EXPECT_EQ(p->m_Trail.GetHead()->m_vCentre, QVec3(step, 0, 0));
    }
  }
}

TEST(ParticleTrails, FadeDropsAtMostOnePointAndNeverTheLast) {
  CParticleTrail trail;
  EXPECT_FALSE(trail.IsFarFromHead(QVec3(100, 0, 0), 1));  // no pool
  // Without a pool there is no point to take, so the call has no effect and the count stays 0.
  trail.AddPoint(QVec3(1, 0, 0));
  EXPECT_EQ(trail.GetCount(), 0);
  trail.SetLength(4);
  EXPECT_TRUE(trail.IsFarFromHead(QVec3(0, 0, 0), 1));  // no point yet
  for (int i = 0; i < 5; ++i)
    trail.AddPoint(QVec3(static_cast<float>(i), 0, 0));
  EXPECT_EQ(trail.GetCount(), 4);  // the fifth found no free point
  EXPECT_EQ(trail.GetHead()->m_vCentre, QVec3(3, 0, 0));
  EXPECT_FALSE(trail.IsFarFromHead(QVec3(4, 0, 0), 1));  // 1 is not greater than 1
  EXPECT_TRUE(trail.IsFarFromHead(QVec3(4.1f, 0, 0), 1));
  trail.Fade(0.25f);
  EXPECT_FLOAT_EQ(trail.GetHead()->m_fLife, 0.75f);
  // Fading by 5 uses up the remaining 0.75 of each point at once, yet one call removes a single
  // point. The last remains with its life held at 0, not below.
  for (int expected : {3, 2, 1, 1}) {
    trail.Fade(5);
    EXPECT_EQ(trail.GetCount(), expected);
  }
  EXPECT_EQ(trail.GetHead()->m_fLife, 0.0f);
  EXPECT_EQ(trail.GetHead()->m_vCentre, QVec3(3, 0, 0));  // the newest stays
  // Reset frees every point but leaves the count.
  trail.Reset();
  EXPECT_EQ(trail.GetHead(), nullptr);
  EXPECT_EQ(trail.GetCount(), 1);
  // Setting the length again, even to 0, is what brings the count back in line after Reset.
  trail.SetLength(0);
  EXPECT_EQ(trail.GetPool(), nullptr);
  EXPECT_EQ(trail.GetCount(), 0);
}

TEST(ParticleTrails, ASystemTrailLosesOnePointPerUpdate) {
  CParticleSystemEx ps;
  Quiet(ps, 1, 8);
  ps.m_vInitialVelocity = QVec3(10, 0, 0);
  ps.Update(1);
  ps.m_fEmitInterval = 100;
  const CParticle* p = ps.GetPool()->GetLiveHead();
  // Each step of 10 is 100 when squared, well over the spacing limit, so five updates add five
  // points to the one laid at emission. The trail length of 8 leaves room for them.
  for (int i = 0; i < 5; ++i)
    ps.Update(1);
  EXPECT_EQ(p->m_Trail.GetCount(), 6);
  // A fast fade empties every life at once; each update then drops one point and
  // adds one as the particle moves on.
  ps.m_fTrailFadeRate = 100;
  ps.m_vInitialVelocity = QVec3(0, 0, 0);
  // m_vInitialVelocity only affects later births, so the living particle has to be stopped
  // directly. At rest it lays no new points, and the count shows the removals alone.
  const_cast<CParticle*>(p)->m_vVelocity = QVec3(0, 0, 0);
  for (int expected : {5, 4, 3, 2, 1, 1}) {
    ps.Update(1);
    EXPECT_EQ(p->m_Trail.GetCount(), expected);
  }
}

}  // namespace
