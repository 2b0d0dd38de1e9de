/*
 * Runs a fixed pool of camera-facing squares plus one larger flash. SetSegment stores the bat and
 * derives two unit vectors across it, RandomSpawnPoint scatters points around it with them, and
 * Update starts dead particles there at intervals before moving the whole pool. Particles are
 * reused, not allocated, while emitting. Each one computes its corners in Update and Render only
 * submits them, so an Update must come between Start and Render.
 */
#include "minigames/hitit/CBatSparkles.h"

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "world/modelobj.h"

namespace {

constexpr float kHalfPi = 1.57079633f;
constexpr float kTwoPi = 6.28318531f;

CTexture* Texture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

// Unit length, or null when the vector has none.
bool Unit(QVec3* out, const QVec3& v) {
  // On failure `out` is left unchanged, so callers supply their own fallback. The length is taken
  // before `out` is written, which lets both arguments be the same vector.
  const float length = Vec3Length(&v);
  if (length < 1e-6f)
    return false;
  *out = v / length;
  return true;
}

}  // namespace

bool CSparkleParticle::Init(CTexture* texture, CQWCamera* camera) {
  m_pTexture = texture;
  m_pCamera = camera;
  m_bReady = texture && camera;
  return m_bReady;
}

void CSparkleParticle::Start() {
  if (!m_bReady || m_bAlive)
    return;
  m_fAge = 0;
  m_bAlive = true;
  // Update changes the current velocity, so each new life has to take the start velocity again.
  m_vVelocity = m_vStartVelocity;
}

void CSparkleParticle::Update(float dt) {
  if (!m_bReady || !m_bAlive)
    return;
  m_fAge += dt;
  if (m_fAge >= m_fLifetime) {
    // Clamping makes the last step compute with t = 1 exactly; the particle is already dead then
    // and Render skips it.
    m_fAge = m_fLifetime;
    m_bAlive = false;
  }
  const float t = m_fAge / m_fLifetime;
  m_fLifeFraction = t;
  const float f = m_fRiseFraction;
  // The rise is a quarter sine from 0 to the peak. With f = 0.25, peak 3 and t = 0.125, b is
  // 0.707, the size 2.12 and the alpha 90. A fraction of 1 always takes this branch, so the
  // division by 1 - f below never meets 0.
  if (t <= f) {
    const float b = f > 0 ? std::sin(t * kHalfPi / f) : 1;
    m_fSize = m_fPeakSize * b;
    m_abyColor[3] = static_cast<uint8_t>(b * 128);
  } else {
    // The fall moves the size to the start size, not to 0, while alpha does reach 0. With f =
    // 0.25, start 1.5, peak 3 and t = 0.625, d is 0.293, the size 1.94 and the alpha 37.
    const float d = 1 - std::sin((t - f) * kHalfPi / (1 - f));
    m_fSize = m_fStartSize + (m_fPeakSize - m_fStartSize) * d;
    m_abyColor[3] = static_cast<uint8_t>(d * 128);
  }
  m_vVelocity += m_vAcceleration * dt;
  m_vPosition += m_vVelocity * dt + m_vAcceleration * (dt * dt / 2);
  // A square facing the camera, built from its up vector.
  QVec3 up, toCamera, right;
  m_pCamera->GetUp(&up);
  // With the camera on the particle there is no direction between them, so the reversed view
  // direction stands in.
  if (!Unit(&toCamera, m_pCamera->GetPosition() - m_vPosition)) {
    m_pCamera->GetDirection(&toCamera);
    toCamera = -toCamera;
  }
  Vec3Cross(&right, &up, &toCamera);
  if (!Unit(&right, right))
    right = QVec3(1, 0, 0);
  QVec3 side;
  Vec3Cross(&side, &toCamera, &right);
  const float h = m_fSize / 2;
  // The corners run round the square in the order of Render's uv table; the two must change
  // together or the picture is twisted.
  m_avCorners[0] = m_vPosition - right * h - side * h;
  m_avCorners[1] = m_vPosition - right * h + side * h;
  m_avCorners[2] = m_vPosition + right * h + side * h;
  m_avCorners[3] = m_vPosition + right * h - side * h;
}

void CSparkleParticle::Render() {
  if (!m_bReady || !m_bAlive)
    return;
  SetZBufferState(true, false);
  SetBlendAdditive();
  SetTransformMatrix(&m_pCamera->GetViewProjection());
  const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  g_Triangle3D.Begin(m_pTexture, false);
  for (int i = 0; i < 4; ++i)
    g_Triangle3D.AddVertex(uv[i][0], uv[i][1], m_avCorners[i].x, m_avCorners[i].y, m_avCorners[i].z, m_abyColor[0],
                           m_abyColor[1], m_abyColor[2], m_abyColor[3]);
  g_Triangle3D.DrawFan();
  SetBlendAlpha();
  SetZBufferState(true, true);
}

bool CBatSparkles::Create(int count, CQWCamera* camera) {
  Destroy();
  // Without this texture the pool stays empty, but the flash can still work: readiness depends on
  // the flash alone.
  if (CTexture* star = Texture("star")) {
    m_Particles.resize(count > 0 ? count : 0);
    for (CSparkleParticle& p : m_Particles) {
      p.Init(star, camera);
      p.SetAcceleration(QVec3(0, 0, -15));
      p.SetSizes(1.5f, 3);
      p.SetColor(128, 128, 128, 128);
      p.SetLifetime(2);
    }
  }
  m_Flash = CSparkleParticle();
  m_Flash.Init(Texture("hit-flash"), camera);
  // The start size is larger than the peak, so the flash swells from 0 to 90 in about 0.165 s and
  // then keeps growing to 120 while it fades.
  m_Flash.SetSizes(120, 90);
  m_Flash.SetColor(128, 128, 128, 128);
  m_Flash.SetLifetime(0.5f);
  m_Flash.SetRiseFraction(0.33f);
  m_bReady = m_Flash.IsReady();
  return m_bReady;
}

void CBatSparkles::Destroy() {
  m_Particles.clear();
  m_Particles.shrink_to_fit();
  m_Flash = CSparkleParticle();
  m_bReady = false;
  m_bEmitting = false;
}

void CBatSparkles::SetSegment(const QVec3& start, const QVec3& end) {
  m_vStart = start;
  m_vEnd = end;
  m_vSegment = end - start;
  const QVec3 s = m_vSegment;
  // The cross product with the x-mirrored segment is (0, -2xz, 2xy): perpendicular to the bat, and
  // zero when x is 0 or when y and z both are.
  const QVec3 mirrored(-s.x, s.y, s.z);
  QVec3 cross;
  Vec3Cross(&cross, &s, &mirrored);
  // A bat without x extent (or not yet placed) has no such cross vector: take any
  // vector across the segment, or keep the last pair for a zero segment.
  if (!Unit(&m_vAcross1, cross)) {
    const QVec3 axis = std::fabs(s.z) < std::fabs(s.y) ? QVec3(0, 0, 1) : QVec3(0, 1, 0);
    Vec3Cross(&cross, &s, &axis);
    if (!Unit(&m_vAcross1, cross))
      m_vAcross1 = QVec3(1, 0, 0);
  }
  Vec3Cross(&cross, &s, &m_vAcross1);
  if (!Unit(&m_vAcross2, cross)) {
    // Reached when the segment is too short to cross. For a zero segment the x and z axes give (0,
    // -1, 0), so the pair still consists of perpendicular unit vectors.
    const QVec3 axis = std::fabs(m_vAcross1.z) < 0.9f ? QVec3(0, 0, 1) : QVec3(0, 1, 0);
    Vec3Cross(&cross, &m_vAcross1, &axis);
    Unit(&m_vAcross2, cross);
  }
}

QVec3 CBatSparkles::RandomSpawnPoint() const {
  const float r1 = RandomFloat(0, 1), r2 = RandomFloat(0, 1), r3 = RandomFloat(0, 1);
  // Squaring pushes points to the tip: r1 = 0.5 gives e = 0.75, so half of them fall on the last
  // quarter of the bat.
  const float e = 1 - (1 - r1) * (1 - r1);
  const float angle = kTwoPi * r2;
  return m_vStart + m_vSegment * e +
         (m_vAcross2 * std::cos(angle) + m_vAcross1 * std::sin(angle)) * (r3 * m_fRadius);
}

// A flash that is still alive moves to the current tip but keeps its age, because Start ignores
// live particles.
void CBatSparkles::Flash() {
  m_Flash.SetPosition(m_vEnd);
  m_Flash.Start();
}

// Only the trail is cleared; a running flash plays on.
void CBatSparkles::Reset() {
  m_bEmitting = false;
  for (CSparkleParticle& p : m_Particles)
    p.Kill();
  m_fAccumulator = 0;
}

int CBatSparkles::CountAlive() const {
  int alive = 0;
  for (const CSparkleParticle& p : m_Particles)
    alive += p.IsAlive();
  return alive;
}

void CBatSparkles::Update(float dt) {
  if (!m_bReady)
    return;
  if (m_bEmitting) {
    m_fAccumulator += dt;
    // At most one batch starts per call. With an interval of 0.1 and a step of 0.25, one batch
    // starts and 0.15 stays for the next call.
    if (m_fAccumulator >= m_fInterval) {
      int started = 0;
      for (CSparkleParticle& p : m_Particles) {
        if (started >= m_iPerEmission)
          break;
        if (p.IsAlive())
          continue;
        p.SetPosition(RandomSpawnPoint());
        p.SetRiseFraction(m_fRiseFraction);
        p.Start();
        ++started;
      }
      // Too few free particles: all free ones started, the time stays owed.
      if (started >= m_iPerEmission)
        m_fAccumulator -= m_fInterval;
    }
  }
  for (CSparkleParticle& p : m_Particles) {
    // Live particles keep the fraction they started with, since changing it mid-life would make
    // their size jump.
    if (!p.IsAlive())
      p.SetRiseFraction(m_fRiseFraction);
    p.Update(dt);
  }
  m_Flash.Update(dt);
}

void CBatSparkles::Render() {
  if (!m_bReady)
    return;
  for (CSparkleParticle& p : m_Particles)
    p.Render();
  m_Flash.Render();
}
