// The spell-charge effect: motes launched by progress, their orbit, spiral, flight
// and fade, the flash following mote 0, the burst's trigger and growth, release
// without a burst, faded motes left undrawn, the burst on pixels and the fatal
// missing textures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelTimer.h"
#include "effects/CMagicChargeFx.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"
#include "tests/effects/SmallFxTestSupport.h"

namespace {

const std::vector<std::string> kChargeTextures = {"magic2", "balts_blyns", "ray", "circle"};
const QVec3 kView(0, 1, 0);  // looking along +y: right = -x, up = -z
const QVec3 kEye(0, -100, 0);

class MagicCharge : public CSmallFxWorld {
 protected:
  void SetUp() override {
    CSmallFxWorld::SetUp();
    Plat_SRand(7);
    // Looking along +y: clip x = x / 100, clip y = z / 100, depth 0.5, w 1.
    m_mSide._11 = 1.0f / 100;
    m_mSide._32 = 1.0f / 100;
    m_mSide._43 = 0.5f;
    m_mSide._44 = 1;
  }
  void Load(const std::string& missing = "") { LoadWhiteTextures("Effects", kChargeTextures, missing); }
  static QVec3 Pos(const CMagicChargeFx::SVertex& v) { return QVec3(v.position[0], v.position[1], v.position[2]); }
  // The centre of a mote's halo.
  static QVec3 Centre(const CMagicChargeFx::SMote& m) { return (Pos(m.corners[0]) + Pos(m.corners[1])) * 0.5f; }
  static float FlashWidth(const CMagicChargeFx& fx) {
    const QVec3 d = Pos(fx.GetFlashCorner(1)) - Pos(fx.GetFlashCorner(0));
    return Vec3Length(&d);
  }
  QMatrix m_mSide;
};

TEST_F(MagicCharge, ProgressLaunchesMotesOnlyUpward) {
  Load();
  CMagicChargeFx fx;
  fx.SetTarget(QVec3(10, 20, 30));
  const struct {
    float progress;
    unsigned flying;
  } steps[] = {{0.01f, 0}, {0.7f, 35}, {0.5f, 35}, {0.7f, 35}, {1.0f, 50}, {1.5f, 50}};
  for (const auto& s : steps) {
    fx.SetProgress(s.progress);
    EXPECT_EQ(fx.GetFlyingCount(), s.flying) << s.progress;
  }
  for (int i = 0; i < CMagicChargeFx::kMotes; ++i) {
    const CMagicChargeFx::SMote& m = fx.GetMote(i);
    EXPECT_EQ(m.state, CMagicChargeFx::MOTE_ORBIT);
    EXPECT_GE(m.orbitRadius, 0);
    EXPECT_LE(m.orbitRadius, 40);
    EXPECT_FLOAT_EQ(m.orbitSpeed, 2.0f);
    EXPECT_FLOAT_EQ(m.shrinkTime, 0.165f);
    EXPECT_FLOAT_EQ(m.phaseTimer, 0.165f);
    EXPECT_FLOAT_EQ(m.flyTime, 0.495f);
    EXPECT_FLOAT_EQ(m.fadeTime, 0.495f);
    EXPECT_EQ(m.corners[0].a, 20);
    EXPECT_EQ(m.corners[3].a, 128);
  }
  fx.SetOrbitSpeed(0);
  EXPECT_FLOAT_EQ(fx.GetMote(49).orbitSpeed, 0.5f);
  fx.SetOrbitSpeed(3);
  EXPECT_FLOAT_EQ(fx.GetMote(0).orbitSpeed, 3.0f);
  // A new target starts over; above 1 launches nothing even from none.
  fx.SetTarget(QVec3(0, 0, 0));
  EXPECT_EQ(fx.GetFlyingCount(), 0u);
  fx.SetProgress(1.2f);
  EXPECT_EQ(fx.GetFlyingCount(), 0u);
  fx.SetProgress(0.1f);
  EXPECT_EQ(fx.GetFlyingCount(), 5u);
}

// An orbiting mote circles the target at its radius, bobbing in z; its halo is a
// square 4 across, its core a quarter of it, both facing the view.
TEST_F(MagicCharge, OrbitingMoteCirclesTheTargetFacingTheView) {
  Load();
  CMagicChargeFx fx;
  const QVec3 target(100, 200, 50);
  fx.SetTarget(target);
  fx.SetProgress(0.02f);
  ASSERT_EQ(fx.GetFlyingCount(), 1u);
  const CMagicChargeFx::SMote& m = fx.GetMote(0);
  const float angle0 = m.orbitAngle;
  for (int step = 0; step < 5; ++step) {
    fx.Update(0.1f, kEye, kView);
    const QVec3 c = Centre(m);
    const float horizontal = std::hypot(c.x - target.x, c.y - target.y);
    EXPECT_NEAR(horizontal, m.orbitRadius, 0.01f * m.orbitRadius + 0.01f) << step;
    const float bob = m.bobAmplitude * TableSin(m.bob[2] * 6.2831855f);
    EXPECT_NEAR(c.z - target.z, bob, 1e-3f) << step;
  }
  EXPECT_NEAR(m.orbitAngle - angle0, 2.0f * 0.5f, 1e-5f);
  const QVec3 halo = Pos(m.corners[0]) - Pos(m.corners[1]);
  const QVec3 core = Pos(m.corners[2]) - Pos(m.corners[3]);
  EXPECT_NEAR(halo.x, 4, 1e-4f);  // -2 R + 2 U, twice, with R = -x and U = -z
  EXPECT_NEAR(halo.y, 0, 1e-4f);
  EXPECT_NEAR(halo.z, -4, 1e-4f);
  EXPECT_NEAR(core.x, 1, 1e-4f);
  EXPECT_NEAR(core.z, -1, 1e-4f);
}

// Discharge: 0.165 s of spiral, 0.495 s of flight, 0.495 s of fade; the mote is
// then back in orbit but invisible, and never drawn again.
TEST_F(MagicCharge, DischargedMoteSpiralsFliesFadesAndIsNeverDrawnAgain) {
  Load();
  CMagicChargeFx fx;
  fx.SetTarget(QVec3(0, 0, 0));
  fx.SetProgress(1.0f);
  fx.Update(0.01f, kEye, kView);
  fx.Render(m_mSide);
  EXPECT_EQ(fx.GetDrawnMoteCount(), 50);
  const CMagicChargeFx::SMote& m = fx.GetMote(0);
  fx.Discharge();
  fx.Update(0.1f, kEye, kView);
  EXPECT_EQ(m.state, CMagicChargeFx::MOTE_SHRINK);
  const QVec3 c = Centre(m);
  EXPECT_NEAR(std::hypot(c.x, c.y), m.orbitRadius * 0.065f / 0.165f, 0.01f * m.orbitRadius + 0.01f);
  fx.Update(0.1f, kEye, kView);
  EXPECT_EQ(m.state, CMagicChargeFx::MOTE_FLY);
  EXPECT_FLOAT_EQ(m.phaseTimer, 0.495f);
  for (float d : {m.flyDirection.x, m.flyDirection.y, m.flyDirection.z}) {
    EXPECT_GE(d, -2);
    EXPECT_LE(d, 2);
  }
  for (int i = 0; i < 5; ++i)
    fx.Update(0.1f, kEye, kView);
  ASSERT_EQ(m.state, CMagicChargeFx::MOTE_FADE);
  fx.Update(0.2f, kEye, kView);  // c = (0.495 - 0.2) / 0.495
  const float c2 = (0.495f - 0.2f) / 0.495f;
  EXPECT_NEAR(m.corners[0].a, static_cast<int>(c2 * 20), 1);
  EXPECT_NEAR(m.corners[2].a, static_cast<int>(c2 * 128), 1);
  fx.Update(0.3f, kEye, kView);
  EXPECT_EQ(m.state, CMagicChargeFx::MOTE_ORBIT);
  EXPECT_FLOAT_EQ(m.phaseTimer, 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(m.corners[i].a, 0) << i;
  // Orbiting again but faded: never drawn, whatever the later updates.
  for (int i = 0; i < 3; ++i) {
    fx.Update(0.1f, kEye, kView);
    g_Engine.pDevice->ResetCounters();
    ++g_iFrameCounter;
    fx.Render(m_mSide);
    EXPECT_EQ(fx.GetDrawnMoteCount(), 0);
  }
}

// The burst fires in the update whose delta reaches the remaining timer, with or
// without motes, and hides the flash; before it no ring is active.
TEST_F(MagicCharge, BurstFiresInTheUpdateItsTimerCrossesZero) {
  Load();
  const struct {
    float dt;
    int quietUpdates;
    float progress;
  } cases[] = {{0.1f, 1, 0}, {0.05f, 3, 0}, {0.2f, 0, 0}, {0.165f, 0, 0}, {0.1f, 1, 1}};
  for (const auto& c : cases) {
    CMagicChargeFx fx;
    fx.SetTarget(QVec3(0, 0, 0));
    fx.SetProgress(c.progress);
    fx.Update(0.01f, kEye, kView);
    fx.Discharge();
    EXPECT_FLOAT_EQ(fx.GetBurstTimer(), 0.165f);
    for (int i = 0; i < c.quietUpdates; ++i) {
      fx.Update(c.dt, kEye, kView);
      EXPECT_FALSE(fx.GetRing(0).active) << c.dt << " update " << i;
      EXPECT_TRUE(fx.IsFlashShown()) << c.dt;
      EXPECT_EQ(fx.GetRay(0).corners[0].a, 0) << c.dt;
    }
    fx.Update(c.dt, kEye, kView);
    EXPECT_TRUE(fx.GetRing(0).active) << c.dt;
    EXPECT_FALSE(fx.IsFlashShown()) << c.dt;
    fx.Update(c.dt, kEye, kView);  // the timer below 0 fires nothing more
    EXPECT_LT(fx.GetRing(0).timer, 0.33f) << c.dt;
  }
}

// Rings and rays grow over 0.33 s, fading in and out; a new target re-arms the
// burst, which then needs another Discharge.
TEST_F(MagicCharge, BurstGrowsFadesInAndOutAndIsReArmedByANewTarget) {
  Load();
  CMagicChargeFx fx;
  fx.SetTarget(QVec3(0, 0, 0));
  fx.Discharge();
  fx.Update(0.165f, kEye, kView);  // fires, then half the burst's duration
  const float sizes[3] = {52.5f, 27.5f, 37.75f};
  const int alphas[3] = {60, 128, 128};
  for (int i = 0; i < 3; ++i) {
    const CMagicChargeFx::SRing& ring = fx.GetRing(i);
    const QVec3 side = Pos(ring.corners[1]) - Pos(ring.corners[0]);
    const QVec3 height = Pos(ring.corners[0]) - Pos(ring.corners[2]);
    EXPECT_NEAR(Vec3Length(&side), sizes[i], 1e-3f) << i;
    EXPECT_NEAR(Vec3Length(&height), sizes[i], 1e-3f) << i;
    EXPECT_EQ(ring.corners[0].a, alphas[i]) << i;
  }
  for (int i = 0; i < CMagicChargeFx::kRays; ++i) {
    const CMagicChargeFx::SRay& ray = fx.GetRay(i);
    EXPECT_GE(ray.endLength, 27.5f - 1e-4f);
    EXPECT_LE(ray.endLength, 72.5f + 1e-4f);
    EXPECT_NEAR(Vec3Dot(&ray.lengthAxis, &kView), 0, 1e-5f) << i;  // across the view
    const QVec3 along = Pos(ray.corners[2]) - Pos(ray.corners[0]);
    EXPECT_NEAR(Vec3Length(&along), 5 + 0.5f * (ray.endLength - 5), 1e-3f) << i;
    const QVec3 across = Pos(ray.corners[1]) - Pos(ray.corners[0]);
    EXPECT_NEAR(Vec3Length(&across), 0.1f * Vec3Length(&along), 1e-3f) << i;
    EXPECT_EQ(ray.corners[3].a, 128) << i;
  }
  fx.Update(0.0825f, kEye, kView);  // h = 0.75
  EXPECT_EQ(fx.GetRing(1).corners[0].a, 64);
  EXPECT_EQ(fx.GetRing(0).corners[0].a, 30);
  fx.Update(1.0f, kEye, kView);
  EXPECT_EQ(fx.GetRing(1).corners[0].a, 0);
  EXPECT_FLOAT_EQ(fx.GetRing(1).timer, 0);
  fx.SetTarget(QVec3(5, 5, 5));
  for (int i = 0; i < 3; ++i)
    fx.Update(0.2f, kEye, kView);
  EXPECT_FALSE(fx.GetRing(0).active);
  EXPECT_EQ(fx.GetRay(0).corners[0].a, 0);
  EXPECT_TRUE(fx.IsFlashShown());
}

// The flash is mote 0's: full width while it orbits, shrinking in the spiral, gone
// once it flies or is released; its alpha follows the number of motes.
TEST_F(MagicCharge, FlashFollowsMoteZeroAndTheMoteCount) {
  Load();
  CMagicChargeFx fx;
  fx.SetTarget(QVec3(0, 0, 0));
  fx.SetProgress(0.5f);
  fx.Update(0.01f, kEye, kView);
  EXPECT_NEAR(FlashWidth(fx), 80, 1e-3f);
  const QVec3 height = Pos(fx.GetFlashCorner(0)) - Pos(fx.GetFlashCorner(2));
  EXPECT_NEAR(Vec3Length(&height), 40, 1e-3f);
  EXPECT_EQ(fx.GetFlashCorner(0).a, 32);
  fx.SetProgress(1.0f);
  fx.Update(0.01f, kEye, kView);
  EXPECT_EQ(fx.GetFlashCorner(3).a, 64);
  fx.Discharge();
  fx.Update(0.1f, kEye, kView);
  EXPECT_NEAR(FlashWidth(fx), 80 * 0.065f / 0.165f, 1e-3f);

  CMagicChargeFx released;
  released.SetTarget(QVec3(0, 0, 0));
  released.SetProgress(0.2f);
  released.Update(0.01f, kEye, kView);
  released.Release();
  released.Update(0.01f, kEye, kView);
  EXPECT_NEAR(FlashWidth(released), 0, 1e-4f);
}

// Release: the motes shoot outward from their places, sink and fade within 1 s;
// no burst fires.
TEST_F(MagicCharge, ReleaseLetsTheMotesGoWithoutABurst) {
  Load();
  CMagicChargeFx fx;
  fx.SetTarget(QVec3(0, 0, 0));
  fx.SetProgress(1.0f);
  fx.Update(0.05f, kEye, kView);
  fx.Release();
  const CMagicChargeFx::SMote& m = fx.GetMote(3);
  const QVec3 place = m.flyDirection;
  EXPECT_EQ(m.state, CMagicChargeFx::MOTE_RELEASE);
  EXPECT_FLOAT_EQ(m.flyTime, 1.0f);
  fx.Update(0.5f, kEye, kView);
  const float b = 0.5f, s = std::sin(3.1415927f / 2 * b);
  const QVec3 expected = place * (1 + m.orbitRadius * s) - QVec3(0, 0, m.orbitRadius * b * b * b * b / 2);
  EXPECT_NEAR(m.lastOffset.x, expected.x, 1e-3f);
  EXPECT_NEAR(m.lastOffset.z, expected.z, 1e-3f);
  EXPECT_EQ(m.corners[0].a, 10);
  EXPECT_EQ(m.corners[2].a, 64);
  fx.Update(0.6f, kEye, kView);
  EXPECT_EQ(m.state, CMagicChargeFx::MOTE_ORBIT);
  EXPECT_EQ(m.corners[2].a, 0);
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(fx.GetRing(i).active);
  fx.Render(m_mSide);
  EXPECT_EQ(fx.GetDrawnMoteCount(), 0);
}

// The distance of a point from a ray's centre line, or a large value past its
// ends.
float DistanceToRay(const CMagicChargeFx::SRay& ray, const QVec3& p) {
  const QVec3 base(ray.corners[0].position[0], ray.corners[0].position[1], ray.corners[0].position[2]);
  const QVec3 tip(ray.corners[2].position[0], ray.corners[2].position[1], ray.corners[2].position[2]);
  const QVec3 axis = tip - base, d = p - base;
  const float len2 = Vec3LengthSq(&axis);
  const float t = Vec3Dot(&d, &axis) / len2;
  if (t < -0.1f || t > 1.1f)
    return 1e9f;
  const QVec3 off = d - axis * t;
  return Vec3Length(&off);
}

// The burst at half its run on black: the rings' centre saturated white, ring 0
// alone (alpha 60 of "magic2") between the edges of ring 2 and ring 0, black
// beyond; a ray is white along its length. Nothing at all before it fires.
TEST_F(MagicCharge, BurstOnPixels) {
  Load();
  CMagicChargeFx fx;
  fx.SetTarget(QVec3(0, 0, 0));
  fx.Discharge();
  fx.Update(0.1f, kEye, kView);
  Clear(0xFF000000u);
  fx.Render(m_mSide);
  {
    const std::vector<uint32_t> p = Pixels();
    for (int y = 0; y < 600; y += 20)
      for (int x = 0; x < 800; x += 20)
        ASSERT_EQ(At(p, x, y) & 0xFFFFFF, 0u) << x << "," << y;
  }
  // A fresh charge whose one update fires the burst and runs it to h = 0.5.
  CMagicChargeFx burst;
  burst.SetTarget(QVec3(0, 0, 0));
  burst.Discharge();
  burst.Update(0.165f, kEye, kView);
  ASSERT_TRUE(burst.GetRing(0).active);
  Clear(0xFF000000u);
  burst.Render(m_mSide);
  const std::vector<uint32_t> p = Pixels();
  // World (x, z) to pixels: 4 pixels per unit across, 3 down.
  auto pixel = [&](float x, float z) {
    return At(p, static_cast<int>(400 + x * 4), static_cast<int>(300 - z * 3));
  };
  ExpectColour(pixel(0, 0), 255, 255, 255, "centre");
  // Probe radii along directions clear of every ray.
  int probed = 0;
  for (int k = 0; k < 16 && probed < 3; ++k) {
    const float a = k * 6.2831855f / 16;
    const QVec3 dir(std::cos(a), 0, std::sin(a));
    bool clear = true;
    for (float r : {16.0f, 21.0f, 24.0f, 28.0f, 31.0f})
      for (int i = 0; i < CMagicChargeFx::kRays; ++i)
        clear = clear && DistanceToRay(burst.GetRay(i), dir * r) > 4;
    if (!clear)
      continue;
    ++probed;
    // Ring 0 spans 26.25 either way of the centre, ring 2 18.875: a square, so the
    // probe stays inside where both |x| and |z| are.
    auto inside = [&](float r, float half) { return std::max(std::fabs(dir.x), std::fabs(dir.z)) * r < half - 1; };
    for (float r : {21.0f, 24.0f})
      if (!inside(r, 18.875f) && inside(r, 26.25f))
        ExpectColour(pixel(dir.x * r, dir.z * r), 119, 119, 119, "ring 0 alone at " + std::to_string(a), 4);
    if (inside(16, 18.875f))
      ExpectColour(pixel(dir.x * 16, dir.z * 16), 255, 255, 255, "rings 0 and 2 at " + std::to_string(a));
    if (std::max(std::fabs(dir.x), std::fabs(dir.z)) * 31 > 27.25f)
      ExpectColour(pixel(dir.x * 31, dir.z * 31), 0, 0, 0, "beyond the rings at " + std::to_string(a));
  }
  EXPECT_GT(probed, 0);
  // The longest ray, past the rings.
  int longest = 0;
  for (int i = 1; i < CMagicChargeFx::kRays; ++i)
    if (burst.GetRay(i).endLength > burst.GetRay(longest).endLength)
      longest = i;
  const CMagicChargeFx::SRay& ray = burst.GetRay(longest);
  const float length = 5 + 0.5f * (ray.endLength - 5);
  const QVec3 point = ray.lengthAxis * (length * 0.9f);
  EXPECT_GT(Red(pixel(point.x, point.z)), 240) << "ray " << longest;
}

class MagicChargeMissing : public MagicCharge, public testing::WithParamInterface<std::string> {};

TEST_P(MagicChargeMissing, TextureIsFatal) {
  Load(GetParam());
  EXPECT_EXIT(CMagicChargeFx(), testing::ExitedWithCode(1), ConsoleTextPattern("Failed to load texture " + GetParam()));
}

// The first and the last texture looked up.
INSTANTIATE_TEST_SUITE_P(FirstAndLast, MagicChargeMissing, testing::Values("magic2", "circle"));

}  // namespace
