// The feather burst, the ground quad and the smoke puffs: scattering and the one
// burst at a time, dead feathers kept invisible, the quads sorted by height, the
// translucent band, the quad on and off the walk mesh and on pixels, the smoke's
// fractional emission, its limit, growth and fade, and the missing textures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Common/Render/Primitives/TriangleBatches.h"
#include "effects/CPillowExplosion.h"
#include "effects/CSmokeFx.h"
#include "platform/win/PlatRand.h"
#include "tests/effects/SmallFxTestSupport.h"

namespace {

const QVec3 kEye(0, -100, 0), kTarget(0, -99, 0);  // looking along +y

class FeatherSmoke : public CSmallFxWorld {
 protected:
  void SetUp() override {
    CSmallFxWorld::SetUp();
    Plat_SRand(1);
  }
  // The kitten rescue's burst.
  static std::unique_ptr<CPillowExplosion> Kitten() {
    return std::make_unique<CPillowExplosion>(100, "feather", 5, 5, 0, -50, 0, 20, 6.5f);
  }
  void UpdateBurst(CPillowExplosion& burst, float dt) { burst.Update(kEye, kTarget, m_mTopDown, dt); }
};

TEST_F(FeatherSmoke, KittenFeathersStartInAFlatFanAt110PerSecond) {
  LoadTextures();
  auto burst = Kitten();
  EXPECT_FALSE(burst->IsExploded());
  burst->Explode();
  ASSERT_TRUE(burst->IsExploded());
  for (unsigned i = 0; i < burst->GetMaximum(); ++i) {
    const auto& f = burst->GetFeather(i);
    EXPECT_LE(std::fabs(f.position.x), 10.0f);
    EXPECT_EQ(f.position.y, 0.0f);
    EXPECT_GE(f.position.z, 0.0f);
    EXPECT_LE(f.position.z, 6.5f);
    // 110 outward plus the start offset itself.
    const QVec3 out = f.velocity - f.position;
    EXPECT_NEAR(Vec3Length(&out), 110, 1e-3f);
    EXPECT_GE(f.life, 0.26232f);
    EXPECT_LE(f.life, 0.26232f + 3.8718100f);
    EXPECT_TRUE(f.alive);
  }
}

TEST_F(FeatherSmoke, FeatherAtTheCentreGoesUp) {
  LoadTextures();
  CPillowExplosion burst(3, "feather", 5, 5, 0, 0, 0, 0, 0);
  burst.Explode();
  for (unsigned i = 0; i < 3; ++i) {
    const auto& f = burst.GetFeather(i);
    EXPECT_EQ(f.velocity.x, 0.0f);
    EXPECT_EQ(f.velocity.y, 0.0f);
    EXPECT_EQ(f.velocity.z, 110.0f);
  }
}

TEST_F(FeatherSmoke, SecondExplodeIgnoredAndDeadFeathersStayInvisible) {
  LoadTextures();
  auto burst = Kitten();
  burst->Explode();
  UpdateBurst(*burst, 0.1f);
  const QVec3 before = burst->GetFeather(0).position;
  burst->Explode();
  EXPECT_EQ(burst->GetFeather(0).position, before);
  EXPECT_NEAR(burst->GetFeather(0).age, 0.1f, 1e-6f);
  // Run until some feathers died while others live: the dead keep a quad of alpha 0.
  bool sawMixed = false;
  float t = 0.1f;
  while (burst->IsExploded() && t < 10) {
    UpdateBurst(*burst, 0.05f);
    t += 0.05f;
    if (!burst->IsExploded())
      break;
    EXPECT_EQ(burst->GetQuadCount(), 100u);
    int dead = 0;
    for (unsigned i = 0; i < 100; ++i)
      if (!burst->GetFeather(i).alive) {
        ++dead;
        EXPECT_EQ(burst->GetQuad(i).color[3], 0.0f);
      } else {
        EXPECT_GT(burst->GetQuad(i).color[3], 0.0f);
      }
    sawMixed = sawMixed || (dead > 0 && dead < 100);
  }
  EXPECT_TRUE(sawMixed);
  EXPECT_FALSE(burst->IsExploded());
  EXPECT_LE(t, 4.2f);  // the longest life is 4.134 s
  // Idle again: a new Explode scatters anew.
  burst->Explode();
  EXPECT_TRUE(burst->IsExploded());
  EXPECT_EQ(burst->GetFeather(0).age, 0.0f);
}

TEST_F(FeatherSmoke, FeathersSinkAndSpinInCameraFacingQuads) {
  LoadTextures();
  CPillowExplosion burst(1, "feather", 5, 5, 0, 0, 0, 0, 0);
  burst.Explode();
  UpdateBurst(burst, 0);
  // Camera along +y: right (1, 0, 0), up (0, 0, 1), a 10 × 10 quad turned by the spin.
  const SFxQuad& q = burst.GetQuad(0);
  const QVec3 c0(q.corners[0].x, q.corners[0].y, q.corners[0].z), c2(q.corners[2].x, q.corners[2].y, q.corners[2].z);
  const QVec3 diagonal = c2 - c0;
  EXPECT_NEAR(Vec3Length(&diagonal), std::sqrt(200.0f), 1e-3f);
  EXPECT_NEAR(diagonal.y, 0, 1e-4f);
  EXPECT_EQ(q.color[3], 128.0f);
  for (int i = 0; i < 20; ++i)
    UpdateBurst(burst, 0.05f);
  if (burst.IsExploded()) {
    EXPECT_LT(burst.GetFeather(0).position.y, 0.0f);  // sinking along -y
  }
}

TEST_F(FeatherSmoke, QuadsAreDrawnSortedByHeight) {
  LoadTextures();
  auto burst = Kitten();
  burst->Explode();
  for (int i = 0; i < 5; ++i)
    UpdateBurst(*burst, 0.05f);
  burst->Render(nullptr);
  for (unsigned i = 1; i < burst->GetQuadCount(); ++i)
    EXPECT_LE(burst->GetQuad(i - 1).corners[0].z, burst->GetQuad(i).corners[0].z) << i;
}

TEST_F(FeatherSmoke, SortKeysAreInTheTranslucentBand) {
  LoadTextures();
  auto burst = Kitten();
  CSmokeFx smoke(10, 3, 0, 0, 0, 0, 0, 0, "smoke_black", 3, 3);
  const struct {
    float d, min, max;
    int key;
  } cases[] = {{0, 0, 100, 1000000}, {50, 0, 100, 1499999}, {100, 0, 100, 1999999}, {7, 7, 7, 1000000}};
  for (const auto& c : cases) {
    EXPECT_EQ(burst->GetSortKey(c.d, c.min, c.max), c.key) << c.d;
    EXPECT_EQ(smoke.GetSortKey(c.d, c.min, c.max), c.key) << c.d;
  }
  EXPECT_FLOAT_EQ(burst->GetDistanceSq(QVec3(3, -46, 0)), 25.0f);
  smoke.SetPosition(1, 2, 2);
  EXPECT_FLOAT_EQ(smoke.GetDistanceSq(QVec3(0, 0, 0)), 9.0f);
}

// A walk mesh whose ground lies at height 40 where x is at least 0 (GetHeight
// gives the ground + 2), with no ground elsewhere.
struct SHalfMesh {
  int GetHeight(const QVec3& point, float* height) const {
    if (point.x < 0)
      return -1;
    *height = 42;
    return 0;
  }
};

TEST_F(FeatherSmoke, GroundQuadFollowsTheMeshAndLiesFlatOffIt) {
  LoadTextures();
  CGroundShadow shadow("shadow");
  SHalfMesh mesh;
  const struct {
    QVec3 p;
    float heights[4];  // corners (-x -y), (-x +y), (+x +y), (+x -y)
  } cases[] = {
      {QVec3(100, 0, 7), {43, 43, 43, 43}},    // on the mesh: ground + 2 + 1
      {QVec3(-100, 0, 7), {8, 8, 8, 8}},       // off it: flat at the point's height + 1
      {QVec3(0, 0, 7), {8, 8, 43, 43}},        // half on it
  };
  for (const auto& c : cases) {
    shadow.Render(c.p, &mesh, m_mTopDown);
    const auto& v = g_Triangle3D.GetVertices();
    ASSERT_EQ(v.GetCount(), 6);
    const int corner[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
      EXPECT_FLOAT_EQ(v[i].z, c.heights[corner[i]]) << c.p.x << " vertex " << i;
    EXPECT_FLOAT_EQ(v[0].x, c.p.x - 10);
    EXPECT_FLOAT_EQ(v[2].y, c.p.y + 10);
    EXPECT_EQ(v[0].color >> 24, 128u);  // alpha 64 on the engine scale
  }
  const SHalfMesh* none = nullptr;
  shadow.Render(QVec3(100, 0, 7), none, m_mTopDown);
  EXPECT_FLOAT_EQ(g_Triangle3D.GetVertices()[0].z, 8);
}

TEST_F(FeatherSmoke, ShadowUnderAPointOnPixels) {
  LoadTextures();
  CGroundShadow shadow("shadow");
  SHalfMesh mesh;
  Clear(0xFF000000u);
  shadow.Render(QVec3(30, 20, 0), &mesh, m_mTopDown);
  const auto p = Pixels();
  // White at alpha 128 / 255 over black, within 10 units of the point only.
  for (const QVec3& in : {QVec3(30, 20, 0), QVec3(38, 28, 0), QVec3(22, 12, 0)})
    ExpectColour(AtWorld(p, in.x, in.y), 128, 128, 128, "inside");
  for (const QVec3& out : {QVec3(43, 20, 0), QVec3(30, 7, 0), QVec3(-30, 20, 0)})
    ExpectColour(AtWorld(p, out.x, out.y), 0, 0, 0, "outside");
}

TEST_F(FeatherSmoke, SmokeEmitsAHundredPuffsPerSecondAndNeverOverThreeHundred) {
  LoadTextures();
  CSmokeFx smoke(300, 3, -28, 0, 25, 13, 0, 0, "smoke_black", 3, 3);
  smoke.SetEmitRate(1);
  // One and a half puffs per update: the half is carried to the next one.
  smoke.Update(kEye, kTarget, m_mTopDown, 0.015f);
  EXPECT_EQ(smoke.GetPuffCount(), 1u);
  EXPECT_NEAR(smoke.GetEmitRemainder(), 0.5f, 1e-4f);
  smoke.Update(kEye, kTarget, m_mTopDown, 0.015f);
  EXPECT_EQ(smoke.GetPuffCount(), 3u);
  const struct {
    float until;
    unsigned low, high;
  } cases[] = {{1, 99, 101}, {2, 199, 201}, {2.9f, 288, 291}, {10, 298, 300}};
  float t = 0.03f;
  unsigned most = 0;
  for (const auto& c : cases) {
    while (t < c.until - 1e-4f) {
      smoke.Update(kEye, kTarget, m_mTopDown, 0.01f);
      t += 0.01f;
      most = std::max(most, smoke.GetPuffCount());
    }
    EXPECT_GE(smoke.GetPuffCount(), c.low) << c.until;
    EXPECT_LE(smoke.GetPuffCount(), c.high) << c.until;
  }
  EXPECT_LE(most, 300u);
  EXPECT_EQ(smoke.GetQuadCount(), smoke.GetPuffCount());
  // A big step asks for more than the maximum: the limit holds.
  smoke.Update(kEye, kTarget, m_mTopDown, 5);
  EXPECT_LE(smoke.GetPuffCount(), 300u);
}

TEST_F(FeatherSmoke, NegativeRateEmitsNothing) {
  LoadTextures();
  CSmokeFx smoke(300, 3, 0, 0, 25, 0, 0, 0, "smoke_black", 3, 3);
  smoke.SetEmitRate(-1);
  for (int i = 0; i < 100; ++i)
    smoke.Update(kEye, kTarget, m_mTopDown, 0.02f);
  EXPECT_EQ(smoke.GetPuffCount(), 0u);
  smoke.Render(nullptr);  // nothing to draw
}

TEST_F(FeatherSmoke, PuffGrowsFadesAndDiesAfterItsLife) {
  LoadTextures();
  CSmokeFx smoke(300, 3, 28, 0, 25, -13, 0, 0, "smoke_black", 3, 2);
  smoke.SetPosition(0, 0, 100);
  smoke.SetEmitRate(0.02f);  // one puff in the first half-second update
  smoke.Update(kEye, kTarget, m_mTopDown, 0.5f);
  smoke.SetEmitRate(0);
  ASSERT_EQ(smoke.GetPuffCount(), 1u);
  const CSmokeFx::SPuff& fresh = smoke.GetPuff(0);
  EXPECT_EQ(fresh.color[3], 128.0f);  // drawn at 128 and size 1 until its first move
  EXPECT_EQ(fresh.size, 1.0f);
  EXPECT_GE(fresh.velocity.x, 25.5f);
  EXPECT_LE(fresh.velocity.x, 28.0f);
  EXPECT_GE(fresh.position.z, 100.0f);
  EXPECT_LE(fresh.position.z, 100.4f);
  // Quad half extents: 3 across (x), 2 up (z) per unit of size.
  const SFxQuad& q = smoke.GetQuad(0);
  EXPECT_NEAR(q.corners[2].x - q.corners[0].x, 6, 1e-4f);
  EXPECT_NEAR(q.corners[2].z - q.corners[0].z, 4, 1e-4f);
  const struct {
    float age, size, alpha;
  } cases[] = {{0.5f, 2, 64 - 64 / 6.0f}, {1, 3, 64 - 64 / 3.0f}, {1.5f, 4, 32}, {2, 5, 64 / 3.0f},
               {2.5f, 6, 64 / 6.0f}, {3, 7, 0}, {3.5f, 8, 0}};
  for (const auto& c : cases) {
    smoke.Update(kEye, kTarget, m_mTopDown, 0.5f);
    ASSERT_EQ(smoke.GetPuffCount(), 1u) << c.age;
    EXPECT_NEAR(smoke.GetPuff(0).age, c.age, 1e-5f);
    EXPECT_NEAR(smoke.GetPuff(0).size, c.size, 1e-4f);
    EXPECT_NEAR(smoke.GetPuff(0).color[3], c.alpha, 1e-3f);
  }
  // Its age now exceeds the life: gone in this update.
  smoke.Update(kEye, kTarget, m_mTopDown, 0.5f);
  EXPECT_EQ(smoke.GetPuffCount(), 0u);
  EXPECT_EQ(smoke.GetQuadCount(), 0u);
}

TEST_F(FeatherSmoke, MissingTexturesAreFatal) {
  LoadTextures("feather");
  EXPECT_EXIT(Kitten(), testing::ExitedWithCode(1), ConsoleTextPattern("Texture feather not found"));
  EXPECT_EXIT(CSmokeFx(300, 3, 0, 0, 0, 0, 0, 0, "smoke_grey", 3, 3), testing::ExitedWithCode(1),
              ConsoleTextPattern("Texture smoke_grey not found"));
  EXPECT_EXIT(CGroundShadow("sun_shadow"), testing::ExitedWithCode(1), ConsoleTextPattern("Texture sun_shadow not found"));
}

}  // namespace
