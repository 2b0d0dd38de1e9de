// Dandelion seeds: which groups make an emitter and with what settings, the release
// rhythm (count 0, far release points, intervals below 0), the drift with the
// wind, seeds below the ground, the tilt (none along the view, at most pi / 8,
// approached smoothly, unharmed by a paused frame), the fades by height, distance
// and age, the frozen far seed and the missing texture.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CDandelion.h"
#include "effects/EffectSupport.h"
#include "tests/effects/LevelEffectsTestSupport.h"

namespace {

constexpr float kPi = 3.1415927f;

class Dandelion : public CLevelFxWorld {
 protected:
  void SetUp() override {
    CLevelFxWorld::SetUp();
    LoadLevelTextures();
  }
  // An emitter on the ground at z 0 with release points at the given heights.
  bool Load(CDandelionEmitter* e, const SDummyProps& settings, const std::vector<QVec3>& points) {
    SDummyProps header = settings;
    header.insert(header.begin(), {"Loader", "dandelion"});
    std::vector<SDummySpec> specs = {{{0, 0, 0}, header}};
    for (const QVec3& p : points)
      specs.push_back({p, {}});
    return e->Load(Group(specs));
  }
  static float Tilt(const CDandelionEmitter& e) { return e.GetSeeds().front().tilt; }
};

TEST_F(Dandelion, GroupsWithADandelionDummyAndReleasePoints) {
  CDandelionManager manager;
  CDummyGroup one = Group({{{0, 0, 0}, {{"Loader", "dandelion"}}}});
  CDummyGroup none = Group({{{0, 0, 0}, {{"Loader", "leaf"}}}, {{0, 0, 100}, {}}});
  EXPECT_FALSE(manager.AddFromObject(&one));
  EXPECT_FALSE(manager.AddFromObject(&none));
  EXPECT_EQ(manager.GetCount(), 0);
  CDummyGroup two = Group({{{5, 5, 300}, {{"Loader", "Dandelion"}, {"count", "9"}}},
                           {{0, 0, 200}, {}},
                           {{1, 2, 10}, {{"Loader", "DANDELION"}, {"count", "3.7"}, {"size", "12"},
                                         {"horspeed", "30"}, {"vertspeed", "10"}, {"texture", "seed"}}}});
  ASSERT_TRUE(manager.AddFromObject(&two));
  const CDandelionEmitter* e = manager.GetEmitter(0);
  EXPECT_EQ(e->GetGround(), QVec3(1, 2, 10)) << "the later dandelion dummy wins";
  EXPECT_EQ(e->GetReleasePoints(), (std::vector<QVec3>{{5, 5, 300}, {0, 0, 200}}));
  EXPECT_EQ(e->GetCount(), 3);
  EXPECT_FLOAT_EQ(e->GetSize(), 12);
  EXPECT_FLOAT_EQ(e->GetHorizontalSpeed(), 30);
  EXPECT_FLOAT_EQ(e->GetVerticalSpeed(), 10);
  EXPECT_EQ(e->GetTexture(), FindEffectTextureOrNull("seed"));
  // Mean release height 250, 240 above the ground at 10 units/s, over 4 seeds.
  EXPECT_FLOAT_EQ(e->GetReleaseInterval(), 6);
  CDandelionEmitter loaded;
  ASSERT_TRUE(Load(&loaded, {}, {{0, 0, 100}}));
  EXPECT_FALSE(Load(&loaded, {}, {{0, 0, 100}})) << "an emitter loads once";
  EXPECT_EQ(loaded.GetCount(), 0);
  EXPECT_FLOAT_EQ(loaded.GetSize(), 20);
  EXPECT_FLOAT_EQ(loaded.GetHorizontalSpeed(), 19.685f);
  EXPECT_FLOAT_EQ(loaded.GetVerticalSpeed(), 7.874f);
  EXPECT_EQ(loaded.GetTexture(), FindEffectTextureOrNull("birds"));
  EXPECT_FLOAT_EQ(loaded.GetReleaseInterval(), 100 / 7.874f) << "count 0 still divides by 1";
}

TEST_F(Dandelion, ReleaseRhythm) {
  struct SCase {
    const char* name;
    const char* count;
    float height;  // of the one release point
    QVec3 eye;
    int afterTenUpdates;
  };
  // Updates of 1 s; an interval of 100 / 7.874 / (count + 1) = 3.2 s for count 3.
  const SCase cases[] = {
      {"count 0 releases nothing", "0", 100, {0, 0, 0}, 0},
      {"releases at 1, 5 and 9 s", "3", 100, {0, 0, 0}, 3},
      {"far points use up the intervals", "3", 100, {0, -1000, 100}, 0},
      {"points below the ground: every update, gone at the next", "4", -50, {0, 0, 0}, 1},
  };
  for (const SCase& c : cases) {
    CDandelionEmitter e;
    ASSERT_TRUE(Load(&e, {{"count", c.count}}, {{0, 0, c.height}}));
    int most = 0;
    for (int i = 0; i < 10; ++i) {
      e.Update(1, c.eye);
      most = std::max(most, static_cast<int>(e.GetSeeds().size()));
    }
    EXPECT_EQ(static_cast<int>(e.GetSeeds().size()), c.afterTenUpdates) << c.name;
    EXPECT_LE(most, std::max(1, std::atoi(c.count))) << c.name;
  }
  // A negative interval (seeds that rise): one seed every update up to count.
  CDandelionEmitter rising;
  ASSERT_TRUE(Load(&rising, {{"count", "3"}, {"vertspeed", "-7.874"}}, {{0, 0, 100}}));
  EXPECT_LT(rising.GetReleaseInterval(), 0);
  for (int i = 1; i <= 5; ++i) {
    rising.Update(0.1f, QVec3(0, 0, 100));
    EXPECT_EQ(static_cast<int>(rising.GetSeeds().size()), std::min(i, 3));
  }
  // Far points: each attempt resets the timer though nothing is released.
  CDandelionEmitter far;
  ASSERT_TRUE(Load(&far, {{"count", "3"}}, {{0, 0, 100}}));
  far.Update(0.1f, QVec3(0, -1000, 100));
  EXPECT_FLOAT_EQ(far.GetReleaseTimer(), far.GetReleaseInterval());
  EXPECT_TRUE(far.GetSeeds().empty());
}

TEST_F(Dandelion, SeedsDriftWithTheWindAndSink) {
  CDandelionEmitter e;
  ASSERT_TRUE(Load(&e, {{"count", "1"}}, {{100, 200, 300}}));
  e.Update(0.1f, QVec3(0, 0, 300));
  ASSERT_EQ(e.GetSeeds().size(), 1u);
  e.Update(2, QVec3(0, 0, 300));
  const CDandelionEmitter::SSeed& s = e.GetSeeds().front();
  const float along = 2 * 19.685f / std::sqrt(2.0f);
  EXPECT_NEAR(s.position.x, 100 + along, 1e-3f);
  EXPECT_NEAR(s.position.y, 200 + along, 1e-3f);
  EXPECT_NEAR(s.position.z, 300 - 2 * 7.874f, 1e-3f);
  EXPECT_NEAR(std::fabs(s.wobble.x), std::fabs(50 * TableSin(s.phase[0])), 1e-3f);
  EXPECT_LE(std::fabs(s.wobble.z), 20);
}

TEST_F(Dandelion, TiltFollowsSidewaysDriftUpToAnEighthOfPi) {
  // The wind blows along (1, 1): seen along it the seed only sinks and never tilts;
  // seen across it the seed drifts sideways and tilts.
  struct SCase {
    const char* name;
    QVec3 eye;
    bool tilts;
  };
  const SCase cases[] = {
      {"along the wind", {-650, -650, 500}, false},
      {"across the wind", {650, -650, 500}, true},
  };
  for (const SCase& c : cases) {
    CDandelionEmitter e;
    ASSERT_TRUE(Load(&e, {{"count", "1"}, {"horspeed", "100"}}, {{0, 0, 500}}));
    e.Update(0.01f, c.eye);
    ASSERT_EQ(e.GetSeeds().size(), 1u);
    // Wobble off: the phases stand still at 0.
    auto& seed = const_cast<CDandelionEmitter::SSeed&>(e.GetSeeds().front());
    seed.phase[0] = seed.phase[1] = seed.phase[2] = 0;
    float last = 0;
    for (int i = 0; i < 60; ++i) {
      e.Update(0.01f, c.eye);
      const float tilt = std::fabs(Tilt(e));
      ASSERT_LE(tilt, kPi / 8 + 1e-5f) << c.name;
      if (c.tilts && i > 0) {
        ASSERT_GE(tilt, last - 1e-3f) << c.name << ": approached smoothly";
        ASSERT_LE(tilt - last, 0.1f * kPi / 8 + 1e-4f) << c.name;
      }
      last = tilt;
      seed.phase[0] = seed.phase[1] = seed.phase[2] = 0;
    }
    // Drifting across at the full horizontal speed aims at half the largest tilt.
    EXPECT_NEAR(last, c.tilts ? kPi / 16 : 0, 0.01f) << c.name;
  }
  // With the wobble on, however fast the seed swings, never beyond pi / 8.
  CDandelionEmitter e;
  ASSERT_TRUE(Load(&e, {{"count", "1"}, {"horspeed", "5"}}, {{0, 0, 500}}));
  float largest = 0;
  for (int i = 0; i < 400; ++i) {
    e.Update(0.05f, QVec3(300, -300, 500));
    if (!e.GetSeeds().empty())
      largest = std::max(largest, std::fabs(Tilt(e)));
  }
  EXPECT_LE(largest, kPi / 8 + 1e-5f);
  EXPECT_GT(largest, 0.01f);
}

TEST_F(Dandelion, APausedFrameLeavesTheTiltAlone) {
  CDandelionEmitter e;
  ASSERT_TRUE(Load(&e, {{"count", "1"}}, {{0, 0, 500}}));
  e.Update(0.1f, QVec3(400, -400, 500));
  e.Update(0.1f, QVec3(400, -400, 500));
  const float before = Tilt(e);
  e.Update(0, QVec3(400, -400, 500));
  EXPECT_FLOAT_EQ(Tilt(e), before);
  e.Update(0.1f, QVec3(400, -400, 500));
  EXPECT_FALSE(std::isnan(Tilt(e)));
  for (const CDandelionEmitter::SVertex& v : e.GetSeeds().front().vertices)
    EXPECT_FALSE(std::isnan(v.position[0]));
}

// Alpha = 127 x height fade (5..15 above the ground) x distance fade (900..1000)
// x near fade (0..20) x age fade (0..0.5 s).
TEST_F(Dandelion, FadesByHeightDistanceNearnessAndAge) {
  struct SCase {
    const char* name;
    float height;    // of the drawn seed above the ground
    float distance;  // from the eye
    float age;       // after the update
    int alpha;
  };
  const SCase cases[] = {
      {"full", 200, 500, 1, 127},      {"young", 200, 500, 0.25f, 63},  {"low", 10, 500, 1, 63},
      {"far", 200, 950, 1, 63},        {"near", 200, 10, 1, 63},        {"at 1000", 200, 1000, 1, 0},
      {"below 5 above ground", 4, 500, 1, 0},
  };
  for (const SCase& c : cases) {
    CDandelionEmitter e;
    ASSERT_TRUE(Load(&e, {{"count", "1"}, {"horspeed", "0"}, {"vertspeed", "0"}}, {{0, 0, 1000}}));
    e.Release(QVec3(0, 0, c.height));
    auto& seed = const_cast<CDandelionEmitter::SSeed&>(e.GetSeeds().front());
    seed.phase[0] = seed.phase[1] = seed.phase[2] = 0;
    seed.age = c.age - 0.001f;
    const float dt = 0.001f;  // the phases move by 0.0007 at most: wobble below 0.05
    // The eye level with the seed; the seed stays within 1000 so that it updates.
    const float d = std::min(c.distance, 999.9f);
    e.Update(dt, QVec3(0, -d, c.height));
    if (c.height <= 5) {
      EXPECT_TRUE(e.GetSeeds().empty()) << c.name;
      continue;
    }
    ASSERT_EQ(e.GetSeeds().size(), 1u) << c.name;
    const int alpha = e.GetSeeds().front().vertices[0].a;
    EXPECT_NEAR(alpha, c.distance >= 1000 ? 0 : c.alpha, 1) << c.name;
  }
}

TEST_F(Dandelion, FarSeedsFreezeUnseen) {
  CDandelionEmitter e;
  ASSERT_TRUE(Load(&e, {{"count", "1"}}, {{0, 0, 500}}));
  e.Update(1, QVec3(0, -100, 500));
  e.Update(1, QVec3(0, -100, 500));
  const CDandelionEmitter::SSeed before = e.GetSeeds().front();
  EXPECT_GT(before.vertices[0].a, 0);
  e.Update(1, QVec3(0, -1100, 500));
  const CDandelionEmitter::SSeed& after = e.GetSeeds().front();
  EXPECT_EQ(after.position, before.position);
  EXPECT_FLOAT_EQ(after.age, before.age);
  for (const CDandelionEmitter::SVertex& v : after.vertices)
    EXPECT_EQ(v.a, 0);
}

TEST_F(Dandelion, MissingTextureLeavesTheEmitterDrawingNothing) {
  CDandelionEmitter e;
  ASSERT_TRUE(Load(&e, {{"texture", "fluff"}, {"count", "3"}}, {{0, 0, 100}}));
  EXPECT_EQ(e.GetTexture(), nullptr);
  for (int i = 0; i < 5; ++i)
    e.Update(1, QVec3(0, -100, 50));
  ASSERT_FALSE(e.GetSeeds().empty()) << "the seeds fly all the same";
  g_Engine.pDevice->ResetCounters();
  e.Render(m_mFront);
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP], 0u);
  // With its texture the same emitter draws.
  CDandelionEmitter seen;
  ASSERT_TRUE(Load(&seen, {{"count", "3"}}, {{0, 0, 100}}));
  for (int i = 0; i < 5; ++i)
    seen.Update(1, QVec3(0, -100, 50));
  seen.Render(m_mFront);
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP], 1u);
}

}  // namespace
