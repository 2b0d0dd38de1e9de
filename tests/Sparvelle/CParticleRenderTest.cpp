// Drawing a particle system on the offscreen device: sprites at the projected
// particles in ramp colours, particles behind the eye left out, trail ribbons in
// world space fading to their oldest point, ribbons joined by degenerate
// triangles, and systems without trails drawing sprites only.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Sparvelle/CParticleSystemEx.h"
#include "SparvelleTestSupport.h"
#include "support/DrawSession.h"

namespace {

class ParticleDraw : public DrawSessionTest {
 protected:
  void SetUp() override {
    DrawSessionTest::SetUp();
    // From 100 units in front of the origin (on -y), z up.
    QVec3 eye(0, -100, 0), at(0, 0, 0), up(0, 0, 1);
    QMatrix view, projection;
    MatrixLookAtLH(&view, &eye, &at, &up);
    MatrixPerspectiveFovLH(&projection, 0.8f, 4.0f / 3.0f, 1, 1000);
    MatrixMultiply(&m_ViewProjection, &view, &projection);
    m_vRight = QVec3(m_ViewProjection._11, m_ViewProjection._21, m_ViewProjection._31);
    Vec3Normalize(&m_vRight, &m_vRight);
  }
  // A still system of one colour, null textures (white) and no randomness.
  void Configure(CParticleSystemEx& ps, int pool, int trail) {
    ps.m_fSpeedSpread = 0;
    ps.m_bApproachTarget = false;
    ps.m_fEmitInterval = 0;
    ps.m_fLife = 100;
    ps.m_fTrailFadeRate = 0;
    ps.m_fTrailWidth = 3;
    ps.SetPoolSize(pool, trail);
    ps.GetRamp().SetGradient(0, 255, 10, 40, 20, 10, 40, 20, 255, 255);
  }
  // The pixel a world point lands on.
  void PixelOf(const QVec3& p, int* x, int* y) const {
    QVec4 clip;
    Vec3TransformVec4(&clip, &p, &m_ViewProjection);
    *x = static_cast<int>((clip.x / clip.w + 1) * 400);
    *y = static_cast<int>((1 - clip.y / clip.w) * 300);
  }
  static uint64_t Draws() { return g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP]; }

  QMatrix m_ViewProjection;
  QVec3 m_vRight;
};

// (10, 40, 20) on the engine scale, added at full alpha to the cleared picture.
constexpr uint32_t kRampColour = 0xFF145028u;
constexpr uint32_t kBlack = 0;

TEST_F(ParticleDraw, SpriteAtTheProjectedParticleInItsRampColour) {
  CParticleSystemEx ps;
  Configure(ps, 1, 0);
  ps.m_fSpriteSize = 3200;  // 32 virtual units across at w = 100
  ps.Update(0.25f);
  ps.Update(0.25f);
  g_Engine.pDevice->ResetCounters();
  ps.Render(m_ViewProjection, m_vRight);
  EXPECT_EQ(ps.GetDrawnSprites(), 1);
  EXPECT_EQ(ps.GetDrawnTrailVertices(), 0);
  EXPECT_EQ(Draws(), 1u);  // no trail strip
  const std::vector<uint32_t> p = Pixels();
  // x 2016..2080 and y 2032..2064 of the virtual screen: pixels 350..450, 262..338.
  EXPECT_EQ(At(p, 400, 300), kRampColour);
  EXPECT_EQ(At(p, 352, 265), kRampColour);
  EXPECT_EQ(At(p, 447, 335), kRampColour);
  EXPECT_EQ(At(p, 346, 300), kBlack);
  EXPECT_EQ(At(p, 454, 300), kBlack);
  EXPECT_EQ(At(p, 400, 258), kBlack);
  EXPECT_EQ(At(p, 400, 342), kBlack);
}

TEST_F(ParticleDraw, ParticlesBehindTheEyeAreLeftOut) {
  CParticleSystemEx ps;
  Configure(ps, 2, 0);
  ps.m_fSpriteSize = 1000;
  // On the view axis behind the eye the divide would put it in the middle.
  ps.SetEmitterPosition(0, -200, 0);
  ps.Update(0.25f);
  ps.SetEmitterPosition(30, 0, 0);
  ps.Update(0.25f);
  ps.Update(0.25f);
  ps.Render(m_ViewProjection, m_vRight);
  EXPECT_EQ(ps.GetDrawnSprites(), 1);
  const std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(At(p, 400, 300), kBlack);
  int x, y;
  PixelOf(QVec3(30, 0, 0), &x, &y);
  EXPECT_EQ(At(p, x, y), kRampColour);
}

TEST_F(ParticleDraw, TrailRibbonInWorldSpaceFadesToItsOldestPoint) {
  CParticleSystemEx ps;
  Configure(ps, 1, 8);
  ps.m_fSpriteSize = 1;  // a sprite of less than a pixel
  ps.m_vInitialVelocity = QVec3(0, 0, 20);
  // Emitted at the origin, then a trail point every 5 units up to z = 20.
  for (int i = 0; i < 5; ++i)
    ps.Update(0.25f);
  const CParticle* particle = ps.GetPool()->GetLiveHead();
  ASSERT_EQ(particle->m_Trail.GetCount(), 5);
  ps.Render(m_ViewProjection, m_vRight);
  EXPECT_EQ(ps.GetDrawnTrailVertices(), 2 + 2 * 5);
  EXPECT_EQ(ps.GetTrailStrip()->GetVertexCount(), 12);
  // The edges are written back into the points: centre +- right x width.
  const CTrailPoint* newest = particle->m_Trail.GetHead();
  EXPECT_VEC3_NEAR(newest->m_vEdgeA - newest->m_vCentre, m_vRight.x * 3, m_vRight.y * 3, m_vRight.z * 3, 1e-5);
  const std::vector<uint32_t> p = Pixels();
  int x, y;
  // Between two points of full life: the ramp colour at full alpha.
  PixelOf(QVec3(0, 0, 12.5f), &x, &y);
  EXPECT_EQ(At(p, x, y), kRampColour);
  // Twice the half-width to the side: nothing.
  PixelOf(m_vRight * 6 + QVec3(0, 0, 12.5f), &x, &y);
  EXPECT_EQ(At(p, x, y), kBlack);
  // Halfway to the oldest point, whose alpha is 0: about half the colour.
  PixelOf(QVec3(0, 0, 2.5f), &x, &y);
  const uint32_t half = At(p, x, y);
  EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 40, 4);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 20, 3);
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 10, 2);
}

TEST_F(ParticleDraw, RibbonsAreJoinedByDegenerateTriangles) {
  CParticleSystemEx ps;
  Configure(ps, 2, 4);
  ps.m_vInitialVelocity = QVec3(0, 0, 20);
  ps.SetEmitterPosition(-30, 0, 0);
  ps.Update(0.25f);
  ps.SetEmitterPosition(30, 0, 0);
  ps.Update(0.25f);
  ps.Update(0.25f);
  const CParticle* first = ps.GetPool()->GetLiveHead();  // the newer, at x = 30
  const CParticle* second = first->m_pNext;
  const int n1 = first->m_Trail.GetCount(), n2 = second->m_Trail.GetCount();
  EXPECT_EQ(n1, 2);
  EXPECT_EQ(n2, 3);
  ps.Render(m_ViewProjection, m_vRight);
  const int expected = (2 + 2 * n1) + 2 + (2 + 2 * n2);
  EXPECT_EQ(ps.GetDrawnTrailVertices(), expected);
  const CPrimitiveVertexArray& v = ps.GetTrailStrip()->GetVertices();
  ASSERT_EQ(v.GetCount(), expected);
  // The join repeats the first ribbon's last edge B and the second's first edge A.
  const int join = 2 + 2 * n1;
  EXPECT_EQ(v[join].x, v[join - 1].x);
  EXPECT_EQ(v[join].z, v[join - 1].z);
  EXPECT_EQ(v[join].u, 1.0f);
  EXPECT_EQ(v[join + 1].x, v[join + 2].x);
  EXPECT_EQ(v[join + 1].z, v[join + 2].z);
  EXPECT_EQ(v[join + 1].u, 0.0f);
  const QVec3 headA = second->m_vPosition + m_vRight * 3;
  EXPECT_NEAR(v[join + 2].x, headA.x, 1e-4);
  // The oldest point of each ribbon is fully transparent.
  EXPECT_EQ(v[join - 1].color >> 24, 0u);
  EXPECT_EQ(v[expected - 1].color >> 24, 0u);
  EXPECT_EQ(v[expected - 3].color >> 24, 255u);
}

TEST_F(ParticleDraw, NothingLiveDrawsNothing) {
  CParticleSystemEx ps;
  Configure(ps, 3, 2);
  g_Engine.pDevice->ResetCounters();
  ps.Render(m_ViewProjection, m_vRight);
  EXPECT_EQ(Draws(), 0u);
  EXPECT_EQ(ps.GetDrawnSprites(), 0);
  // Expired particles kept in the live list (no recycling) are not drawn either.
  ps.m_fLife = 0.1f;
  ps.Update(0.25f);
  ps.Update(0.25f);
  ++g_iFrameCounter;
  ps.Render(m_ViewProjection, m_vRight);
  EXPECT_EQ(ps.GetLiveCount(), 2);
  EXPECT_EQ(ps.GetDrawnSprites(), 0);
  EXPECT_EQ(ps.GetDrawnTrailVertices(), 0);
}

TEST_F(ParticleDraw, DebugViewsOfTheRampAndThePlanes) {
  DisableAlphaBlend();
  SetZBufferState(false, false);
  CColorRamp ramp;
  // Across the top of the screen: 32 quads of 25 pixels, one per 8 entries.
  const float start[2] = {1792, 1920}, end[2] = {2304, 1952};
  ramp.DrawPreview(start, end);
  std::vector<uint32_t> p = Pixels();
  for (int q : {0, 8, 12, 16, 24, 31}) {
    SCOPED_TRACE(q);
    const int e = q * 8;
    const uint32_t c = At(p, q * 25 + 12, 20);
    EXPECT_NEAR(int((c >> 16) & 0xFF), ramp.GetRed(e), 1);
    EXPECT_NEAR(int((c >> 8) & 0xFF), ramp.GetGreen(e), 1);
    EXPECT_NEAR(int(c & 0xFF), ramp.GetBlue(e), 1);
  }
  EXPECT_EQ(At(p, 400, 100) & 0xFFFFFF, 0u);

  // Two planes facing the camera, each a translucent 400 x 400 quad around the
  // emitter point dropped onto it; the newest is drawn first, in red.
  CParticleSystemEx ps;
  ps.AddPlane(QVec3(0, 1, 0), QVec3(0, 50, 0), 1, 0);
  ps.AddPlane(QVec3(0, -1, 0), QVec3(0, 20, 0), 1, 0);
  ps.SetEmitterPosition(0, 0, 0);
  SetTransformMatrix(&m_ViewProjection);
  g_Engine.pDevice->ResetCounters();
  ps.DrawPlanes();
  EXPECT_EQ(Draws(), 2u);
  p = Pixels();
  const uint32_t centre = At(p, 400, 300);
  EXPECT_GT((centre >> 16) & 0xFF, 0u);  // red over green, both at alpha 94
  EXPECT_GT((centre >> 8) & 0xFF, 0u);
  EXPECT_EQ(centre & 0xFF, 0u);
}

}  // namespace
