// The boat wake arcs and the turbulences: the default arc's shape, fades and
// strip size, deletion at the end of the life, segment counts that grow past the
// arrays, an arc on pixels in its vertex colours whatever texture is bound; the
// turbulence's emission radius, intensities, the alpha at 0.9 of the life, the
// full particle array, drawing until the last particle dies, and the texture.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/Render/Primitives/PrimitiveStates.h"
#include "effects/CTurbulence.h"
#include "effects/CWakeArcs.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "tests/effects/SmallFxTestSupport.h"

namespace {

constexpr float kWakeTurbulencePi = 3.1415927f;

class WakeTurbulence : public CSmallFxWorld {
 protected:
  void SetUp() override {
    CSmallFxWorld::SetUp();
    Plat_SRand(1);
  }
};

QVec3 Pos(const CWakeArc::SWorkVertex& v) { return QVec3(v.position.x, v.position.y, v.position.z); }

TEST_F(WakeTurbulence, DefaultArcGrowsAndFades) {
  CWakeArcs wakes;
  wakes.Spawn(QVec3(0, 0, 0), QVec3(2, 0, 0));  // the direction is normalised
  const struct {
    float age;
    float radius;
    int inner, outer;
  } cases[] = {{0, 9, 25, 5}, {0.25f, 9 + 9 * std::sin(kWakeTurbulencePi / 4), 12, 2}, {0.5f, 18, 0, 0}};
  float age = 0;
  for (const auto& c : cases) {
    wakes.Update(c.age - age);
    age = c.age;
    ASSERT_EQ(wakes.GetCount(), 1) << c.age;
    const CWakeArc& arc = wakes.GetArc(0);
    ASSERT_EQ(arc.GetVertexCount(), 100);  // 50 segments: 98 triangles
    // j = 25 is straight ahead: vertices 49 (inner) and 50 (outer), 8 apart.
    EXPECT_NEAR(arc.GetVertex(49).position.x, c.radius - 4, 1e-3f) << c.age;
    EXPECT_NEAR(arc.GetVertex(50).position.x, c.radius + 4, 1e-3f) << c.age;
    EXPECT_NEAR(arc.GetVertex(50).position.y, 0, 1e-3f);
    EXPECT_EQ(arc.GetVertex(49).color.a, c.inner) << c.age;
    EXPECT_EQ(arc.GetVertex(50).color.a, c.outer) << c.age;
    EXPECT_EQ(arc.GetVertex(49).color.r, 140);
    EXPECT_EQ(arc.GetVertex(50).color.g, 186);
    // The ends at ±2π/3 have no width left: both lie on the centre line.
    const QVec3 first = Pos(arc.GetVertex(0)), last = Pos(arc.GetVertex(99));
    EXPECT_NEAR(Vec3Length(&first), c.radius, 1e-3f);
    EXPECT_NEAR(Vec3Length(&last), c.radius, 1e-3f);
    EXPECT_NEAR(first.x, c.radius * std::cos(2 * kWakeTurbulencePi / 3), 1e-3f);
  }
  // The update in which the age passes the life deletes the arc.
  wakes.Update(0.01f);
  EXPECT_EQ(wakes.GetCount(), 0);
}

TEST_F(WakeTurbulence, SegmentCountsStayWithinTheArrays) {
  const struct {
    int start, end;
    int vertices[4];  // at ages 0, 0.25, 0.5 and just past the life (0.5)
  } cases[] = {
      {20, 20, {40, 40, 40, 40}},
      {10, 50, {20, 60, 100, 100}},  // growing: the update past the life asks no more
      {50, 10, {100, 60, 20, 20}},   // shrinking: the start asks more than the end
      {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    CWakeArcs wakes;
    wakes.SetSegmentCounts(c.start, c.end);
    wakes.Spawn(QVec3(0, 0, 0), QVec3(0, 1, 0));
    const float steps[4] = {0, 0.25f, 0.25f, 0.0001f};
    for (int i = 0; i < 4; ++i) {
      CWakeArc& arc = wakes.GetArc(0);
      arc.Update(steps[i]);
      EXPECT_EQ(arc.GetVertexCount(), c.vertices[i]) << c.start << "->" << c.end << " step " << i;
      EXPECT_LE(arc.GetVertexCount(), arc.GetCapacity());
      arc.Render(m_mTopDown);
    }
    // Far past the life: the fraction stops at 1, the fades at 0.
    CWakeArc& arc = wakes.GetArc(0);
    arc.Update(10);
    EXPECT_EQ(arc.GetFraction(), 1.0f);
    EXPECT_LE(arc.GetVertexCount(), arc.GetCapacity());
    if (arc.GetVertexCount() > 0) {
      EXPECT_EQ(arc.GetVertex(0).color.a, 0);
    }
  }
}

TEST_F(WakeTurbulence, ArcOnPixelsInItsVertexColours) {
  // A black texture on stage 0: the arc must ignore it.
  SArgbImage black{8, 8, std::vector<uint32_t>(64, 0xFF000000u)};
  Data("Effects\\Textures\\black.tga", WriteTga(black, true));
  List("Effects\\Config\\black.xml", {{"Texture", "black", "Effects\\Textures\\black.tga", {}}});
  ASSERT_TRUE(g_pResManager->LoadList("Effects\\Config\\black.xml"));
  CWakeArcs wakes;
  // Life 1, 40 segments, radius 30, width 20: inner edge at 20, outer at 40 ahead.
  wakes.SetParams(1, 40, 40, 30, 30, 20, 20, 2.0943951f, SWakeColor{127, 0, 0, 127}, SWakeColor{0, 0, 127, 127});
  wakes.Spawn(QVec3(0, 0, 0), QVec3(0, 1, 0));
  wakes.Update(0);
  Clear(0xFF000000u);
  SetStage0Texture(FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "black")->m_pTexture);
  wakes.Render(m_mTopDown);
  const auto p = Pixels();
  const uint32_t nearInner = AtWorld(p, 0, 21), middle = AtWorld(p, 0, 30), nearOuter = AtWorld(p, 0, 39);
  EXPECT_GT(Red(nearInner), 200);
  EXPECT_LT(Blue(nearInner), 40);
  EXPECT_GT(Blue(nearOuter), 200);
  EXPECT_LT(Red(nearOuter), 40);
  EXPECT_NEAR(Red(middle), 127, 15);
  EXPECT_NEAR(Blue(middle), 127, 15);
  EXPECT_EQ(Green(middle), 0);
  ExpectColour(AtWorld(p, 0, 10), 0, 0, 0, "inside the ring");
  ExpectColour(AtWorld(p, 0, -30), 0, 0, 0, "behind the arc");
  // The drawing colour limits each byte to 127 and doubles it.
  EXPECT_EQ(wakes.GetArc(0).GetDrawVertex(0).color, 0xFEFE0000u);
}

TEST_F(WakeTurbulence, TurbulenceEmitsOnlyWithin1200Units) {
  LoadTextures();
  CTurbulenceManager manager;
  const int index = manager.Add(QVec3(0, 0, 0));
  EXPECT_EQ(index, 0);
  CTurbulence& t = manager.Get(index);
  for (int i = 0; i < 100; ++i)
    manager.Update(0.01f, QVec3(1201, 0, 0), QVec3(-1, 0, 0));
  EXPECT_EQ(t.GetLiveCount(), 0u);
  for (int i = 0; i < 100; ++i)
    manager.Update(0.01f, QVec3(0, 1199, 0), QVec3(0, -1, 0));
  const unsigned live = t.GetLiveCount();
  EXPECT_GE(live, 40u);  // one per 7.5..22.5 ms
  EXPECT_LE(live, 100u);
  // Out of range again: the emitted particles keep moving and die within 3 s.
  const QVec3 before(t.GetParticle(0).tail.position.x, t.GetParticle(0).tail.position.y,
                     t.GetParticle(0).tail.position.z);
  manager.Update(0.1f, QVec3(5000, 0, 0), QVec3(-1, 0, 0));
  EXPECT_LE(t.GetLiveCount(), live);
  EXPECT_NE(QVec3(t.GetParticle(0).tail.position.x, t.GetParticle(0).tail.position.y, t.GetParticle(0).tail.position.z),
            before);
  for (int i = 0; i < 30; ++i)
    manager.Update(0.1f, QVec3(5000, 0, 0), QVec3(-1, 0, 0));
  EXPECT_EQ(t.GetLiveCount(), 0u);
}

TEST_F(WakeTurbulence, TurbulenceIntensityIsFullInAbout87Percent) {
  int full = 0, total = 0;
  for (int batch = 0; batch < 10; ++batch) {
    CTurbulence t(QVec3(0, 0, 0));
    for (unsigned i = 0; i < CTurbulence::kMaxParticles; ++i) {
      t.Emit(1);
      const float intensity = t.GetParticle(t.GetLiveCount() - 1).intensity;
      EXPECT_GE(intensity, 0.0f);
      EXPECT_LE(intensity, 1.0f);
      full += intensity == 1.0f;
      ++total;
    }
  }
  EXPECT_NEAR(static_cast<double>(full) / total, 1 - 2 / 3.14159265 * std::asin(0.2), 0.025);
}

TEST_F(WakeTurbulence, TurbulenceFullArraySkipsTheEmission) {
  CTurbulence t(QVec3(0, 0, 0));
  for (unsigned i = 0; i < CTurbulence::kMaxParticles; ++i)
    t.Emit(1);
  ASSERT_EQ(t.GetLiveCount(), CTurbulence::kMaxParticles);
  t.Emit(1);
  EXPECT_EQ(t.GetLiveCount(), CTurbulence::kMaxParticles);
  EXPECT_GT(t.GetTimer(), 0.0f);  // the interval still restarts
}

TEST_F(WakeTurbulence, TurbulenceAlphaHasNoJumpAtNineTenths) {
  CTurbulenceParticle p;
  p.velocity = QVec3(196.85f, 0, 0);
  p.totalLife = 2;
  p.intensity = 1;
  const struct {
    float age;
    int tailAlpha, cornerAlpha;
  } cases[] = {{0, 0, 0}, {0.8999f, 14, 254}, {0.9001f, 14, 254}, {0.95f, 7, 127}, {0.999f, 0, 2}};
  for (const auto& c : cases) {
    p.remainingLife = p.totalLife * (1 - c.age);
    CTurbulence::Animate(p);
    EXPECT_NEAR(p.tail.a, c.tailAlpha, 1) << c.age;
    EXPECT_NEAR(p.left.a, c.cornerAlpha, 1) << c.age;
    EXPECT_EQ(p.right.a, p.left.a);
    EXPECT_EQ(p.tail.r, 124);
    EXPECT_EQ(p.left.b, 255);
  }
  // Start 41.5 below the emitter, end a full velocity out and 10 below.
  p.remainingLife = p.totalLife;
  CTurbulence::Animate(p);
  const float startZ = (p.left.position.z + p.right.position.z) / 2;
  EXPECT_NEAR(startZ, -41.496f + 7.5f * 31.496f / std::sqrt(196.85f * 196.85f + 31.496f * 31.496f), 0.3f);
  p.remainingLife = 0.0001f;
  CTurbulence::Animate(p);
  // (The sine table's step leaves the ease a little short of its end.)
  EXPECT_NEAR((p.left.position.x + p.right.position.x) / 2, 196.85f + 7.5f, 1.5f);
}

TEST_F(WakeTurbulence, DeactivatedTurbulenceDrawsUntilItsLastParticleDies) {
  LoadTextures();
  CTurbulenceManager manager;
  manager.Add(QVec3(0, 0, 41.496f));
  manager.SetDirection(0, QVec3(0.1f, 0, 0));  // short streams that stay in view
  for (int outside : {-1, 1, 1000000}) {  // ignored
    manager.SetDirection(outside, QVec3(500, 0, 0));
    manager.DeactivateAt(outside);
  }
  EXPECT_TRUE(manager.Get(0).IsActive());
  for (int i = 0; i < 50; ++i)
    manager.Update(0.01f, QVec3(0, 0, 0), QVec3(0, 1, 0));
  manager.DeactivateAt(0);
  auto lit = [&] {
    Clear(0xFF000000u);
    manager.Render(m_mTopDown);
    const auto p = Pixels();
    int n = 0;
    for (uint32_t c : p)
      n += (c & 0xFFFFFF) != 0;
    return n;
  };
  manager.Update(0.5f, QVec3(0, 0, 0), QVec3(0, 1, 0));
  const unsigned live = manager.Get(0).GetLiveCount();
  ASSERT_GT(live, 0u);
  EXPECT_GT(lit(), 0);
  for (int i = 0; i < 30; ++i)
    manager.Update(0.1f, QVec3(0, 0, 0), QVec3(0, 1, 0));
  EXPECT_EQ(manager.Get(0).GetLiveCount(), 0u);
  EXPECT_EQ(lit(), 0);
  manager.Clear();
  EXPECT_EQ(manager.GetCount(), 0);
}

// ClearState keeps the turbulences (and their switches) but drops their streams.
TEST_F(WakeTurbulence, ClearStateDropsTheParticlesAndKeepsTheTurbulences) {
  LoadTextures();
  CTurbulenceManager manager;
  manager.Add(QVec3(0, 0, 0));
  manager.Add(QVec3(100, 0, 0));
  manager.DeactivateAt(1);
  for (int i = 0; i < 50; ++i)
    manager.Update(0.01f, QVec3(0, 0, 0), QVec3(0, 1, 0));
  ASSERT_GT(manager.Get(0).GetLiveCount(), 0u);
  manager.ClearState();
  EXPECT_EQ(manager.GetCount(), 2);
  EXPECT_EQ(manager.Get(0).GetLiveCount(), 0u);
  EXPECT_EQ(manager.Get(0).GetTimer(), 0.0f);
  EXPECT_TRUE(manager.Get(0).IsActive());
  EXPECT_FALSE(manager.Get(1).IsActive());
  EXPECT_EQ(manager.Get(0).GetPosition(), QVec3(0, 0, 0));
  manager.Update(0.01f, QVec3(0, 0, 0), QVec3(0, 1, 0));
  EXPECT_EQ(manager.Get(0).GetLiveCount(), 1u);  // emits again at once
}

TEST_F(WakeTurbulence, MissingTurbulenceTextureIsFatal) {
  LoadTextures("turbulence");
  EXPECT_EXIT(CTurbulenceManager(), testing::ExitedWithCode(1), ConsoleTextPattern("Texture turbulence not found"));
}

}  // namespace
