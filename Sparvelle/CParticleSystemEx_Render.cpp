// Particle system drawing: additive sprites in the 2D view, one ribbon strip for
// all trails in world space, and the debug view of the deflector planes.
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Sparvelle/CParticleSystemEx.h"

namespace {

// The ramp entry of a life-curve value.
int RampIndex(float value) { return static_cast<int>(value * 128.0f) & 255; }

}  // namespace

void CParticleSystemEx::Render(const QMatrix& viewProjection, const QVec3& cameraRight) {
  m_iDrawnTrailVertices = 0;
  m_iDrawnSprites = 0;
  if (!m_pPool || !m_pPool->GetLiveHead())
    return;
  SetZBufferState(true, false);
  SetBlendAdditive();
  m_pSprites->Begin();
  for (CParticle* p = m_pPool->GetLiveHead(); p; p = p->m_pNext) {
    if (!(p->m_fValue > 0))
      continue;
    QVec4 clip;
    Vec3TransformVec4(&clip, &p->m_vPosition, &viewProjection);
    // Behind the eye the divide would mirror the particle into view.
    if (!(clip.w > 0))
      continue;
    const float x = 2048.0f + 256.0f * clip.x / clip.w;
    const float y = 2048.0f - 128.0f * clip.y / clip.w;
    const float depth = clip.z / clip.w;
    const float s = m_fSpriteSize / clip.w;
    const float a[3] = {x - s, y - s / 2, depth}, b[3] = {x + s, y + s / 2, depth};
    const int c = RampIndex(p->m_fValue);
    m_pSprites->Rect4fv(a, b, m_Ramp.GetRed(c), m_Ramp.GetGreen(c), m_Ramp.GetBlue(c), 128);
    ++m_iDrawnSprites;
  }
  m_pSprites->End(true);
  if (m_iTrailLength >= 1 && m_pTrailStrip) {
    // The sprite view replaced the transform: the ribbons are in world space.
    SetTransformMatrix(&viewProjection);
    RenderTrails(cameraRight * m_fTrailWidth);
  }
  ResetRenderStates();
}

void CParticleSystemEx::RenderTrails(const QVec3& half) {
  CGPTri3D& strip = *m_pTrailStrip;
  strip.Begin();
  bool first = true;
  QVec3 lastEdgeB;
  for (CParticle* p = m_pPool->GetLiveHead(); p; p = p->m_pNext) {
    if (!(p->m_fValue > 0))
      continue;
    const int c = RampIndex(p->m_fValue);
    const int r = m_Ramp.GetRed(c), g = m_Ramp.GetGreen(c), b = m_Ramp.GetBlue(c);
    const QVec3 headA = p->m_vPosition + half;
    const QVec3 headB = p->m_vPosition - half;
    if (!first) {
      // Two degenerate triangles join this ribbon to the previous one.
      strip.AddVertexVec3(1, 0, &lastEdgeB.x, r, g, b, c);
      strip.AddVertexVec3(0, 0, &headA.x, r, g, b, c);
      m_iDrawnTrailVertices += 2;
    }
    first = false;
    strip.AddVertexVec3(0, 0, &headA.x, r, g, b, c);
    strip.AddVertexVec3(1, 0, &headB.x, r, g, b, c);
    m_iDrawnTrailVertices += 2;
    lastEdgeB = headB;
    for (CTrailPoint* t = p->m_Trail.GetHead(); t; t = t->m_pNext) {
      t->m_vEdgeA = t->m_vCentre + half;
      t->m_vEdgeB = t->m_vCentre - half;
      const int alpha = t->m_pNext ? static_cast<int>(t->m_fLife * 128.0f) : 0;
      strip.AddVertexVec3(0, 0, &t->m_vEdgeA.x, r, g, b, alpha);
      strip.AddVertexVec3(1, 0, &t->m_vEdgeB.x, r, g, b, alpha);
      m_iDrawnTrailVertices += 2;
      lastEdgeB = t->m_vEdgeB;
    }
  }
  strip.End(true);
}

void CParticleSystemEx::DrawPlanes() const {
  static const int kColors[3][3] = {{128, 0, 0}, {0, 128, 0}, {0, 0, 128}};
  int k = 0;
  for (const CDeflectorPlane* plane = m_pPlanes; plane; plane = plane->m_pNext, ++k) {
    QVec3 n = plane->m_vNormal;
    if (Vec3LengthSq(&n) == 0)
      continue;
    Vec3Normalize(&n, &n);
    // Two axes in the plane, and the emitter point dropped onto it.
    QVec3 helper = std::fabs(n.z) < 0.9f ? QVec3(0, 0, 1) : QVec3(1, 0, 0);
    QVec3 u, v;
    Vec3Cross(&u, &helper, &n);
    Vec3Normalize(&u, &u);
    Vec3Cross(&v, &n, &u);
    const QVec3 offset = m_vEmitterPoint - plane->m_vPoint;
    const QVec3 centre = m_vEmitterPoint - n * Vec3Dot(&offset, &n);
    u *= 200.0f;
    v *= 200.0f;
    const QVec3 c0 = centre - u - v, c1 = centre + u - v, c2 = centre + u + v, c3 = centre - u + v;
    const float p0[4] = {c0.x, c0.y, c0.z, 1}, p1[4] = {c1.x, c1.y, c1.z, 1}, p2[4] = {c2.x, c2.y, c2.z, 1},
                p3[4] = {c3.x, c3.y, c3.z, 1};
    const int* color = kColors[k % 3];
    SetBlendAlpha();
    g_Triangle3D.BeginColored();
    g_Triangle3D.AddColoredQuad(p0, p1, p2, p3, color[0], color[1], color[2], 94);
    g_Triangle3D.DrawList();
  }
}
