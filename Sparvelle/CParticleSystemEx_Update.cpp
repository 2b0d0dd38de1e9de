// Particle system: the pool, emission, the appearance and update routines and the
// deflector planes.
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Sparvelle/CParticleSystemEx.h"
#include "platform/win/PlatRand.h"

namespace {

// Each update ages the live particles, hands the unexpired ones to the chosen update routine and
// only then emits new ones, so a new particle first moves and gets a brightness on the following
// update. Emission takes a particle from the pool, places it with the chosen appearance routine
// and adds a random direction to its velocity. The clock, the live count and the direction table
// are shared by these steps. The pool must exist before anything can be emitted, and its storage
// is sized from the pool size and trail length at creation.
constexpr float kPi = 3.14159265f;

float RandomFraction() { return static_cast<float>(Plat_Rand()) / static_cast<float>(QW_RAND_MAX); }

}  // namespace

QVec3 RandomUnitVector() {
  // A uniform height with a uniform angle spreads the directions evenly over the sphere, with no
  // crowding at the poles. The circle at height z has radius s: z = 0.6 gives s = 0.8.
  const float z = 2.0f * static_cast<float>(Plat_Rand()) / static_cast<float>(QW_RAND_MAX) - 1.0f;
  const float s = std::sqrt(1.0f - z * z);
  const float angle = 2.0f * kPi * static_cast<float>(Plat_Rand()) / static_cast<float>(QW_RAND_MAX) - kPi;
  return QVec3(s * std::cos(angle), s * std::sin(angle), z);
}

void CParticleSystemEx::CreatePool() {
  m_bPoolBuilt = true;
  m_pPool = std::make_unique<CParticlePool>(m_iPoolSize);
  for (int i = 0; i < m_iPoolSize; ++i)
    m_pPool->GetParticle(i).m_Trail.SetLength(m_iTrailLength);
  m_pSprites = std::make_unique<CGPSprite>(m_pParticleTexture, 6 * m_iPoolSize);
  // A ribbon takes two vertices for its head, two per trail point and two to join it to the
  // previous one, hence length + 2 pairs: 100 particles with 10 points need 2400.
  if (m_iTrailLength > 0)
    m_pTrailStrip = std::make_unique<CGPTri3D>(m_pTrailTexture, (m_iTrailLength + 2) * m_iPoolSize * 2, 1);
}

void CParticleSystemEx::DestroyPool() {
  m_iLiveCount = 0;
  m_pSprites.reset();
  m_pTrailStrip.reset();
  m_pPool.reset();
}

void CParticleSystemEx::KillAll() {
  if (!m_pPool)
    return;
  while (CParticle* p = m_pPool->GetLiveHead()) {
    m_pPool->Free(p);
    --m_iLiveCount;
  }
}

bool CParticleSystemEx::Update(float delta) {
  m_fTrailFadeStep = m_fTrailFadeRate * delta;
  m_fClock += delta;
  if (!m_pPool)
    return true;
  for (CParticle* p = m_pPool->GetLiveHead(); p;) {
    // Read before p can be freed, because freeing moves it to another list.
    CParticle* next = p->m_pNext;
    const float age = m_fClock - p->m_fBirthTime;
    // Written as a negation so that a NaN age expires too. Without recycling, the particle stays
    // in the live list with value 0, which drawing skips, and keeps its pool slot.
    if (!(m_fLife > age)) {
      p->m_fValue = 0;
      if (m_bRecycle) {
        m_pPool->Free(p);
        --m_iLiveCount;
      }
    } else {
      (this->*m_pUpdate)(p, delta, age);
    }
    p = next;
  }
  // One burst at most per update: a long frame does not make up for the intervals it covered.
  if (m_fClock - m_fLastEmitTime > m_fEmitInterval) {
    m_fLastEmitTime = m_fClock;
    Emit();
  }
  return true;
}

void CParticleSystemEx::Emit() {
  for (uint32_t k = 0; k < m_uEmitCount; ++k) {
    CParticle* p = m_pPool->Take();
    // A dry free list ends the emission: every further try would find it dry too.
    if (!p)
      break;
    p->m_Trail.Reset();
    p->m_vVelocity = m_vInitialVelocity;
    p->m_fBirthTime = m_fClock;
    p->m_fValue = 0;
    p->m_vPosition = (this->*m_pAppear)();
    p->m_Trail.Reset();
    p->m_Trail.AddPoint(p->m_vPosition);
    p->m_vPrevPosition = p->m_vPosition;
    if (m_fSpeedSpread != 0) {
      const QVec3 direction = m_DirectionTable.EvalLinear(RandomFraction());
      p->m_vVelocity += direction * m_fSpeedSpread;
    }
    ++m_iLiveCount;
  }
}

QVec3 CParticleSystemEx::AppearAtPoint() { return m_vEmitterPoint; }

QVec3 CParticleSystemEx::AppearOnSegment() {
  const float f = RandomFraction();
  return m_vSegmentA * f + m_vSegmentB * (1 - f);
}

QVec3 CParticleSystemEx::AppearOnSphere() {
  QVec3 direction = m_DirectionTable.EvalLinear(RandomFraction());
  // Interpolating between two table directions cuts inside the sphere, so the length is restored
  // before the radius is applied.
  Vec3Normalize(&direction, &direction);
  return m_vEmitterPoint + direction * m_fSphereRadius;
}

int CParticleSystemEx::ClassifyPoint(const QVec3& position, const CDeflectorPlane& plane) const {
  const QVec3 toPlane = plane.m_vPoint - position;
  const float d = Vec3Dot(&plane.m_vNormal, &toPlane);
  if (d > 0.0001f)
    return 1;
  if (d < -0.0001f)
    return 0;
  return 2;
}

void CParticleSystemEx::UpdatePhysics(CParticle* p, float delta, float age) {
  p->m_Trail.Fade(m_fTrailFadeStep);
  p->m_vVelocity += m_vAcceleration * delta;
  p->m_fValue = m_LifeCurve.EvalLinear(age / m_fLife);
  if (m_bApproachTarget)
    p->m_vVelocity += (m_vTargetVelocity - p->m_vVelocity) * delta;
  p->m_vPrevPosition = p->m_vPosition;
  p->m_vPosition += p->m_vVelocity * delta;
  // Planes act in list order, each seeing the position and velocity the earlier ones left.
  for (CDeflectorPlane* plane = m_pPlanes; plane; plane = plane->m_pNext) {
    if (ClassifyPoint(p->m_vPosition, *plane) == 0)
      continue;
    const QVec3& n = plane->m_vNormal;
    const float vn = Vec3Dot(&p->m_vVelocity, &n);
    switch (plane->m_iReaction) {
      case 0:
        p->m_vPosition = p->m_vPrevPosition;
        // Removes the normal part of the velocity, then returns it reversed and scaled. This
        // relies on a unit normal: velocity (3, 0, -4) on normal (0, 0, 1) with restitution 0.5
        // gives (3, 0, 2).
        p->m_vVelocity = (p->m_vVelocity - n * vn) - n * (vn * plane->m_fRestitution);
        break;
      case 1:
        p->m_vPosition = p->m_vPrevPosition;
        p->m_vVelocity = QVec3(0, 0, 0);
        break;
      case 2:
        // Ageing it by a whole life makes the next update expire it, so the list is not changed
        // here.
        p->m_fBirthTime -= m_fLife;
        break;
      default:
        break;
    }
  }
  if (p->m_Trail.IsFarFromHead(p->m_vPosition, m_fTrailSpacing))
    p->m_Trail.AddPoint(p->m_vPosition);
}

void CParticleSystemEx::UpdateAlongSpline(CParticle* p, float delta, float age) {
  p->m_Trail.Fade(m_fTrailFadeStep);
  if (m_pPathSpline)
    p->m_vVelocity = m_pPathSpline->GetDelta((age - delta) / m_fLife, age / m_fLife);
  p->m_fValue = m_LifeCurve.EvalLinear(age / m_fLife);
  p->m_vPrevPosition = p->m_vPosition;
  p->m_vPosition += p->m_vVelocity * delta;
  if (p->m_Trail.IsFarFromHead(p->m_vPosition, m_fTrailSpacing))
    p->m_Trail.AddPoint(p->m_vPosition);
}
