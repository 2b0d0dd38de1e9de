/*
 * Update advances the pulse and the fader and rewrites the vertices from them; Render can scale
 * their alpha by the viewer's distance before it draws the quads. That scaling changes the stored
 * vertices, so BuildQuads has to restore the alpha before the next distance fade.
 */
#include "effects/CTeleportGlow.h"

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "effects/EffectSupport.h"

namespace {
constexpr float kTeleportGlowTwoPi = 6.2831855f;
constexpr float kCornerUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
}  // namespace

CTeleportGlow::CTeleportGlow(const QVec3& position, float size, bool fadeByDistance, float maxDistance)
    : m_vPosition(position),
      m_fSize(size),
      m_fMaxDistance(maxDistance),
      m_bFadeByDistance(fadeByDistance),
      m_pTexture(FindEffectTextureOrNull("teleport")) {
  for (int i = 0; i < kVertices; ++i) {
    SVertex& v = m_aVertices[i];
    v.position[0] = v.position[1] = v.position[2] = 0;
    v.position[3] = 1;
    v.r = v.g = v.b = 128;
    v.a = 14;
    v.u = kCornerUv[i % 4][0];
    v.v = kCornerUv[i % 4][1];
  }
  m_Fader.ShowNow();
}

CTeleportGlow::~CTeleportGlow() { m_Fader.HideNow(); }

void CTeleportGlow::Update(float dt) {
  m_fPulseTime += dt;
  // The fader goes first because BuildQuads takes the alpha from its current value.
  m_Fader.Update(dt);
  BuildQuads();
}

void CTeleportGlow::BuildQuads() {
  const float angle = m_fPulseTime / m_fPulsePeriod * kTeleportGlowTwoPi;
  const float h = 1.5f * m_fSize;
  // The square turns once per period while its size swings three times slower, between h and 1.25
  // h. With size 2, h is 3 and s moves from 3 up to 3.75 and back within three periods.
  const float s = h + (std::sin(angle / 3) + 1) * h * 0.125f;
  const float corners[4][2] = {{-s, s}, {s, s}, {s, -s}, {-s, -s}};
  const float c = std::cos(angle), sn = std::sin(angle);
  const auto alpha = static_cast<uint8_t>(static_cast<int>(m_Fader.GetValue() * 7));
  for (int k = 0; k < kQuads; ++k) {
    const float z = m_vPosition.z + (k + 1) * 2.0f / 3.0f;
    for (int i = 0; i < 4; ++i) {
      SVertex& v = m_aVertices[k * 4 + i];
      v.position[0] = m_vPosition.x + corners[i][0] * c - corners[i][1] * sn;
      v.position[1] = m_vPosition.y + corners[i][0] * sn + corners[i][1] * c;
      v.position[2] = z;
      v.position[3] = 1;
      v.a = alpha;
    }
  }
}

void CTeleportGlow::FadeByDistance(float distance) {
  // Needs a positive maximum distance. With 100, a viewer 95 away gives c = 0.5 and turns an alpha
  // of 14 into 7; a second call without a rebuild would make it 3.
  float c = (m_fMaxDistance - distance) / (0.1f * m_fMaxDistance);
  c = c < 0 ? 0 : (c > 1 ? 1 : c);
  for (SVertex& v : m_aVertices)
    v.a = static_cast<uint8_t>(static_cast<int>(c * v.a));
}

void CTeleportGlow::Render(const QMatrix*, const QVec3& eye, bool onTop) {
  if (m_bFadeByDistance) {
    QVec3 d(eye.x - m_vPosition.x, eye.y - m_vPosition.y, eye.z - m_vPosition.z);
    FadeByDistance(Vec3Length(&d));
  }
  SetBlendAdditive();
  SetZFunc(onTop ? 1 : 5);  // ALWAYS or GREATEREQUAL
  SetZBufferState(true, false);
  // Each quad is its own fan: one fan over all twenty vertices would join the quads
  // into slanted triangles.
  for (int k = 0; k < kQuads; ++k) {
    g_Triangle3D.Begin(m_pTexture, false);
    for (int i = 0; i < 4; ++i) {
      const SVertex& v = m_aVertices[k * 4 + i];
      g_Triangle3D.AddVertex(v.u, v.v, v.position, v.r, v.g, v.b, v.a);
    }
    g_Triangle3D.DrawFan();
  }
  SetBlendAlpha();
}

void CTeleportGlow::RenderUnfaded(const QMatrix* ignored, bool onTop) {
  // With the flag cleared Render skips the distance step, so the origin passed as the eye has no
  // effect.
  m_bFadeByDistance = false;
  Render(ignored, QVec3(0, 0, 0), onTop);
}
