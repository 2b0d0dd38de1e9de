// The smoke emitter.
#include "effects/CSmokeFx.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"

namespace {
const char kSmokeFxFile[] = ".\\effects\\CSmokeFx";

float Random01SmokeFx() { return static_cast<float>(Plat_Rand()) / 32767; }
}  // namespace

// The quad list and the batch are sized for maximum puffs, and Emit never lets the puffs exceed
// that number, so Update can index m_Quads without a check.
CSmokeFx::CSmokeFx(unsigned maximum, float life, float vx, float vy, float vz, float ax, float ay, float az,
                   const char* textureName, float sizeAcross, float sizeUp)
    : CBaseRenderObj(1),
      m_fSizeAcross(sizeAcross),
      m_fSizeUp(sizeUp),
      m_fLife(life),
      m_vVelocity(vx, vy, vz),
      m_vAcceleration(ax, ay, az),
      m_pTexture(FindEffectTexture(textureName, kSmokeFxFile, __LINE__)),
      m_Quads(maximum),
      m_uMaximum(maximum),
      m_pBatch(std::make_unique<CGPTri3D>(m_pTexture, static_cast<int>(maximum * 6), 0)) {
  m_Puffs.reserve(std::max(maximum, 300u));
}

CSmokeFx::~CSmokeFx() = default;

int CSmokeFx::GetSortKey(float distanceSq, float minimum, float maximum) {
  return TranslucentSortKey(distanceSq, minimum, maximum);
}

// Measured to the emitter's own position, so puffs that have travelled away do not change the
// result.
float CSmokeFx::GetDistanceSq(const QVec3& point) {
  const QVec3 d = point - m_vPosition;
  return Vec3LengthSq(&d);
}

void CSmokeFx::Move(float dt) {
  // Dead puffs leave; the others keep their order.
  m_Puffs.erase(std::remove_if(m_Puffs.begin(), m_Puffs.end(), [this](const SPuff& p) { return p.age > m_fLife; }),
                m_Puffs.end());
  for (SPuff& p : m_Puffs) {
    p.age += dt;
    // Uses the velocity from before this step plus half the acceleration term, which is exact for
    // a constant acceleration at any frame time; the velocity must therefore change only
    // afterwards.
    p.position += p.velocity * dt + p.acceleration * (dt * dt / 2);
    p.velocity += p.acceleration * dt;
    p.position += m_vDriftAxis * (dt * p.drift);
    // A puff can outlive m_fLife here until the next Move removes it, so the alpha has to stop at
    // 0. At half its life a puff has alpha 32 and size 0.5 x 6 + 1 = 4.
    p.color[3] = std::max(0.0f, 64 - 64 * p.age / m_fLife);
    p.size = p.age * m_fGrowth / m_fLife + m_fStartSize;
  }
}

// With maximum 300, life 3, rate 1 and dt 0.016, n is 1.6: one puff now, and the 0.6 carried over
// makes 2.2 and two puffs next frame. Whole puffs that find no room are dropped, not carried.
void CSmokeFx::Emit(float dt) {
  const float n = m_fEmitRemainder + m_fEmitRate * (dt / m_fLife * static_cast<float>(m_uMaximum));
  unsigned k = static_cast<unsigned>(n);
  m_fEmitRemainder = n - static_cast<float>(k);
  k = std::min(k, m_uMaximum);
  for (unsigned i = 0; i < k && m_Puffs.size() < m_uMaximum; ++i) {
    SPuff p;
    // The spread is only subtracted, so m_vVelocity is the upper end of the range: a draw of 0.5
    // takes 1.25 off.
    p.velocity.x = m_vVelocity.x - Random01SmokeFx() * m_fVelocitySpread;
    p.velocity.y = m_vVelocity.y - Random01SmokeFx() * m_fVelocitySpread;
    p.velocity.z = m_vVelocity.z - Random01SmokeFx() * m_fVelocitySpread;
    p.acceleration = m_vAcceleration;
    p.drift = -m_fDriftSpread + Random01SmokeFx() * 2 * m_fDriftSpread;
    p.age = 0;
    p.size = m_fStartSize;
    p.position = m_vPosition + QVec3(0, 0, Random01SmokeFx() * m_fHeightJitter);
    m_Puffs.push_back(p);
  }
}

void CSmokeFx::Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  m_mViewProjection = viewProjection;
  m_fDt = dt;
  QVec3 d = target - eye, r, u;
  Vec3Normalize(&d, &d);
  r = QVec3(d.y, -d.x, 0);
  Vec3Normalize(&r, &r);
  Vec3Cross(&u, &r, &d);
  Vec3Normalize(&u, &u);
  // Move reads this axis, so it is set first. Move runs before Emit to free the places of expired
  // puffs, and new puffs stay at their starting point for this frame.
  m_vDriftAxis = r;
  Move(dt);
  Emit(dt);
  unsigned n = 0;
  for (const SPuff& p : m_Puffs) {
    const QVec3 ua = u * (m_fSizeUp * p.size), ra = r * (m_fSizeAcross * p.size);
    SFxQuad& q = m_Quads[n++];
    q.corners[0] = QVec4(p.position - ua - ra, 1);
    q.corners[1] = QVec4(p.position + ua - ra, 1);
    q.corners[2] = QVec4(p.position + ua + ra, 1);
    q.corners[3] = QVec4(p.position - ua + ra, 1);
    std::copy(p.color, p.color + 4, q.color);
  }
  m_uQuadCount = n;
}

void CSmokeFx::Render(CRenderer*) {
  if (m_uQuadCount == 0)
    return;
  // Only the quads are sorted; m_Puffs keeps its order of emission, and the next Update rebuilds
  // the quads from it.
  SortFxQuads(m_Quads.data(), m_uQuadCount);
  SetBlendAlpha();
  SetZBufferState(true, false);
  SetTransformMatrix(&m_mViewProjection);
  m_pBatch->Begin();
  for (unsigned i = 0; i < m_uQuadCount; ++i) {
    const SFxQuad& q = m_Quads[i];
    m_pBatch->AddQuad(&q.corners[0].x, &q.corners[1].x, &q.corners[2].x, &q.corners[3].x,
                      static_cast<int>(q.color[0]), static_cast<int>(q.color[1]), static_cast<int>(q.color[2]),
                      static_cast<int>(q.color[3]));
  }
  m_pBatch->End(true);
}
