// The strike effects on real pixels: each strike mid-flight between two fighters
// (the additive outer beam, the inner beam over it, the tint at 64 halving the
// background), and what a missing texture leaves out. Textures are plain white
// files named in a resource list, found through the texture group as the battle
// finds them. Side view: world y runs right, z up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "combat/CKamehameStrikeFx.h"
#include "combat/CQuickKamehameStrikeFx.h"
#include "combat/CStrongKamehameStrikeFx.h"
#include "support/EffectDrawWorld.h"
#include "tests/combat/StrikeTestSupport.h"

namespace {

const std::vector<std::string> kTextureNames = {
    "kamehame_energy_ball",  "kamehame_energy_glow",    "kamehame_energy_ray",        "kamehame_circle",
    "kamehame_ray",          "kamehame_wave",           "kamehame_cloud",             "kamehame_blank",
    "quick_kamehame_fireball", "quick_kamehame_glow",   "quick_kamehame_yellow_rays", "strong_kamehame_red_ball",
    "strong_kamehame_glow",  "strong_kamehame_red_ray",
};

constexpr uint32_t kStrikeDrawBackground = 0xFFC8C8C8u;  // grey 200

class StrikeDraw : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    m_clock = std::make_unique<CFakeStrikeClock>();
    // clip x = y / 500, clip y = z / 50: one unit of z is 6 pixels.
    m_mViewProjection._21 = 1.0f / 500;
    m_mViewProjection._32 = 1.0f / 50;
    m_mViewProjection._43 = 0.5f;
    m_mViewProjection._44 = 1;
  }
  void TearDown() override {
    m_clock.reset();
    CEffectDrawWorld::TearDown();
  }

  // A white texture under every strike texture name except `missing`.
  void LoadTextures(const std::string& missing = "") { LoadWhiteTextures("Combat\\Common", kTextureNames, missing); }

  // Pet at y -400 strikes the enemy at y 400 (charge, flight and impact 1 s each),
  // updated every 10 ms up to `ms`, then drawn over the grey background.
  std::vector<uint32_t> DrawAt(CKamehameStrikeFx& fx, int hitKind, int ms) {
    const QVec3 source(0, -400, 0), target(0, 400, 0);
    fx.SetChargeTime(1);
    fx.SetFlightTime(1);
    fx.SetImpactTime(1);
    m_clock->SetMs(0);
    fx.SetFlightStart(source.x, source.y, source.z);
    fx.SetFlightEnd(target.x, target.y, target.z);
    fx.SetTargetPoint(target);
    fx.SetHitKind(hitKind);
    fx.Start(true);
    for (int t = 10; t <= ms; t += 10) {
      m_clock->SetMs(t);
      fx.SetSourcePoint(source);
      fx.SetTargetPoint(target);
      fx.Update();
    }
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, kStrikeDrawBackground, 0, 0);
    g_Engine.pDevice->ResetCounters();
    fx.Draw();
    return Pixels();
  }

  static uint64_t Draws() { return g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP]; }
  // The pixel of world point (y, z) in the side view.
  static uint32_t At(const std::vector<uint32_t>& p, float y, float z) {
    int px = static_cast<int>(400 + y / 500 * 400);
    int py = static_cast<int>(300 - z / 50 * 300);
    return p[static_cast<size_t>(py) * 800 + px];
  }
  static void ExpectColour(uint32_t argb, int r, int g, int b, const char* what) {
    const int cr = (argb >> 16) & 0xFF, cg = (argb >> 8) & 0xFF, cb = argb & 0xFF;
    EXPECT_TRUE(std::abs(cr - r) <= 2 && std::abs(cg - g) <= 2 && std::abs(cb - b) <= 2)
        << what << ": got " << cr << "," << cg << "," << cb << " expected " << r << "," << g << "," << b;
  }

  std::unique_ptr<CFakeStrikeClock> m_clock;
  QMatrix m_mViewProjection;
};

using MakeFx = std::function<std::unique_ptr<CKamehameStrikeFx>(const QMatrix*)>;

struct SDrawCase {
  const char* name;
  MakeFx make;
  float innerHalf, outerHalf;  // beam half widths in the flight
  int outer[3];                // the outer beam added to the halved background
};

TEST_F(StrikeDraw, MidFlightBeamsOverTheHalvedBackground) {
  LoadTextures();
  const SDrawCase cases[] = {
      {"mega", [](const QMatrix* m) { return std::make_unique<CMegaKamehameStrikeFx>(m); }, 5, 7.5f, {184, 255, 255}},
      // Components above 128 are full on the engine scale: the orange draws yellow.
      {"quick", [](const QMatrix* m) { return std::make_unique<CQuickKamehameStrikeFx>(m); }, 2.5f, 3.75f, {255, 255, 100}},
      {"strong", [](const QMatrix* m) { return std::make_unique<CStrongKamehameStrikeFx>(m); }, 3.5f, 5.25f, {255, 100, 100}},
  };
  for (const SDrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto fx = c.make(&m_mViewProjection);
    std::vector<uint32_t> p = DrawAt(*fx, CKamehameStrikeFx::HIT, 1500);
    ASSERT_TRUE(fx->IsFlying());
    // The beam lies at z = -3 (the launch and landing offsets), from y -392 to the ball near 10.
    const float y = -150, z = -3;
    ExpectColour(At(p, y, z), 255, 255, 255, "inner beam");
    ExpectColour(At(p, y, z + (c.innerHalf + c.outerHalf) / 2), c.outer[0], c.outer[1], c.outer[2], "outer beam");
    ExpectColour(At(p, y, z + 14), 100, 100, 100, "tint 64 halves the background");
    ExpectColour(At(p, 250, z), 100, 100, 100, "nothing beyond the ball yet");
  }
}

// A quarter into the impact the cloud covers the landing point (y 412, z -3) of
// a hit; a miss draws no cloud, only the falling tint of 48 over the background.
TEST_F(StrikeDraw, CloudAtTheLandingPointOnlyWhenTheStrikeLands) {
  LoadTextures();
  const MakeFx makers[] = {
      [](const QMatrix* m) { return std::make_unique<CMegaKamehameStrikeFx>(m); },
      [](const QMatrix* m) { return std::make_unique<CQuickKamehameStrikeFx>(m); },
      [](const QMatrix* m) { return std::make_unique<CStrongKamehameStrikeFx>(m); },
  };
  for (const MakeFx& make : makers) {
    for (int hit : {CKamehameStrikeFx::HIT_DEFENDED, CKamehameStrikeFx::HIT_MISS}) {
      SCOPED_TRACE(hit);
      auto fx = make(&m_mViewProjection);
      // A miss's third phase runs over the flight time, the same 1 s here.
      std::vector<uint32_t> p = DrawAt(*fx, hit, 2250);
      ASSERT_TRUE(fx->IsImpacting());
      const uint32_t cloud = At(p, 412, 17);
      if (hit == CKamehameStrikeFx::HIT_MISS)
        ExpectColour(cloud, 125, 125, 125, "tint only");
      else
        ExpectColour(cloud, 255, 255, 255, "cloud");
    }
  }
}

TEST_F(StrikeDraw, MissingBeamTextureLeavesOnlyTheTint) {
  LoadTextures("kamehame_ray");
  CMegaKamehameStrikeFx fx(&m_mViewProjection);
  std::vector<uint32_t> p = DrawAt(fx, CKamehameStrikeFx::HIT, 1500);
  ExpectColour(At(p, -150, -3), 100, 100, 100, "no beam");
}

TEST_F(StrikeDraw, WithoutTexturesNothingIsDrawn) {
  // No list loaded: every texture is missing.
  const MakeFx makers[] = {
      [](const QMatrix* m) { return std::make_unique<CMegaKamehameStrikeFx>(m); },
      [](const QMatrix* m) { return std::make_unique<CQuickKamehameStrikeFx>(m); },
      [](const QMatrix* m) { return std::make_unique<CStrongKamehameStrikeFx>(m); },
  };
  for (const MakeFx& make : makers) {
    auto fx = make(&m_mViewProjection);
    for (int ms : {600, 1500, 2500}) {
      std::vector<uint32_t> p = DrawAt(*fx, CKamehameStrikeFx::HIT, ms);
      EXPECT_EQ(Draws(), 0u) << ms;
      EXPECT_EQ(At(p, -150, -3), kStrikeDrawBackground);
      fx = make(&m_mViewProjection);
    }
  }
}

TEST_F(StrikeDraw, EmitterWithoutRaysDrawsNothing) {
  LoadTextures();
  CRayBurst burst;
  burst.Init(FindStrikeTexture("kamehame_wave"), &m_mViewProjection, 0, 30, 30, false);
  burst.Start(1, 0, 60);
  m_clock->SetMs(500);
  burst.Update();
  g_Engine.pDevice->ResetCounters();
  burst.Draw();
  EXPECT_EQ(Draws(), 0u);
  // With rays: one fan per live ray. A trickle wakes its rays one by one, and the
  // dead ones (alpha 0) are not drawn.
  for (bool all : {false, true}) {
    SCOPED_TRACE(all);
    burst.Init(FindStrikeTexture("kamehame_wave"), &m_mViewProjection, 5, 30, 30, false);
    burst.SetBurst(all);
    burst.Start(1, 0, 60);
    burst.Update();
    uint64_t alive = 0;
    for (int i = 0; i < 5; ++i)
      alive += burst.GetRay(i).m_bAlive;
    EXPECT_EQ(alive, all ? 5u : 1u);
    g_Engine.pDevice->ResetCounters();
    burst.Draw();
    EXPECT_EQ(Draws(), alive);
  }
}

}  // namespace
