// The splash rings and the splash emitter's settings.
#include "effects/CRingWaves.h"

#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"

namespace {
// Runs a splash that is drawn in two passes, and holds the settings of a droplet emitter. Rings
// and droplets carry a phase in seconds that UpdateAndRender advances by dt: a negative phase is a
// delay, and one past the end of life hides the item until Restart. UpdateAndRender draws the
// rings at once but stores the droplet quads and the matrix for RenderWaves, so it has to run
// first in a frame.
constexpr float kRingWavesPi = 3.1415927f;
constexpr float kDropletLife = 1.1548f;
constexpr float kDropletPeak = 0.5774f;

float RandomAngle() { return static_cast<float>(Plat_Rand()) * 6.28f / 32767; }
}  // namespace

// ---- CRingWaves ----

CRingWaves::CRingWaves() = default;

CRingWaves::~CRingWaves() { Release(); }

// Both textures are looked up before anything is allocated, and m_bInitialised is set last, so
// after a failure Restart and the drawing calls return at once.
bool CRingWaves::Init(float x, float y, float z, float halfWidth, float halfHeight, const char* waveTexture,
                      const char* circleTexture) {
  Release();
  m_pWaveTexture = FindEffectTextureOrNull(waveTexture);
  m_pCircleTexture = FindEffectTextureOrNull(circleTexture);
  if (!m_pWaveTexture || !m_pCircleTexture)
    return false;
  m_vCentre = QVec3(x, y, z);
  m_fHalfWidth = halfWidth;
  m_fHalfHeight = halfHeight;
  m_pBatch = std::make_unique<CGPTri3D>(m_pWaveTexture, 6 * kMaxDroplets, 0);
  m_Droplets.resize(kMaxDroplets);
  for (int g = 0; g < kGroups; ++g)
    for (int j = 0; j < kPerGroup; ++j) {
      SDroplet& d = m_Droplets[static_cast<size_t>(g * kPerGroup + j)];
      d.start = m_vCentre;
      // Each droplet of a group starts 0.01 s after the one before it, so ten droplets, one from
      // each group, appear together; j = 9 waits 0.09 s.
      d.phase = -0.01f * static_cast<float>(j);
      const float alpha = RandomAngle(), beta = RandomAngle();
      QVec3 dir(std::cos(beta), std::sin(alpha), 0);
      Vec3Normalize(&d.direction, &dir);
    }
  for (int i = 0; i < kRings; ++i) {
    SRing& r = m_Rings[i];
    r.phase = -0.5f * static_cast<float>(i);
    r.corners[0] = QVec3(x - 30, y + 30, z);
    r.corners[1] = QVec3(x + 30, y + 30, z);
    r.corners[2] = QVec3(x + 30, y - 30, z);
    r.corners[3] = QVec3(x - 30, y - 30, z);
  }
  m_Drawn.resize(kMaxDroplets);
  m_iDrawn = 0;
  m_bInitialised = true;
  return true;
}

// Only the phases go back: the droplets fly again in the directions drawn in Init, and the quads
// of the last UpdateAndRender stay until the next one.
void CRingWaves::Restart() {
  if (!m_bInitialised)
    return;
  for (int g = 0; g < kGroups; ++g)
    for (int j = 0; j < kPerGroup; ++j)
      m_Droplets[static_cast<size_t>(g * kPerGroup + j)].phase = -0.01f * static_cast<float>(j);
  for (int i = 0; i < kRings; ++i)
    m_Rings[i].phase = -0.5f * static_cast<float>(i);
}

float CRingWaves::DropletHeight(float phase) {
  // The inner sine runs from 0 to 1 over the life, so the outer one covers a half wave that rises
  // faster than it falls. It peaks at 90 where the inner sine is 0.5, a third into the life (about
  // 0.385), and is back at 0 at 1.1548.
  return 90 * std::sin(kRingWavesPi * std::sin(phase / kDropletLife * kRingWavesPi / 2));
}

float CRingWaves::DropletAlpha(float phase) {
  if (phase < kDropletPeak)
    return phase / kDropletPeak * 128;
  if (phase > kDropletPeak)
    return 128 * (1 - phase / kDropletLife);
  return 128;
}

void CRingWaves::RenderCircles(const QMatrix& viewProjection, float dt) {
  SetTransformMatrix(&viewProjection);
  SetBlendAlpha();
  SetZBufferState(true, false);
  g_Triangle3D.Begin(m_pCircleTexture, false);
  m_iRingsDrawn = 0;
  for (SRing& r : m_Rings) {
    r.phase += dt;
    if (!(r.phase >= 0 && r.phase <= 1))
      continue;
    // The stored 60-unit square is scaled around the centre from nothing to five times its size:
    // at phase 0.5, s is 2.5, the side 150 and the alpha 64.
    const float s = 5 * r.phase;
    float c[4][4];
    for (int k = 0; k < 4; ++k) {
      c[k][0] = m_vCentre.x + (r.corners[k].x - m_vCentre.x) * s;
      c[k][1] = m_vCentre.y + (r.corners[k].y - m_vCentre.y) * s;
      c[k][2] = r.corners[k].z;
      c[k][3] = 1;
    }
    g_Triangle3D.AddQuad(c[0], c[1], c[2], c[3], 128, 128, 128, static_cast<int>(128 - 128 * r.phase));
    ++m_iRingsDrawn;
  }
  if (m_iRingsDrawn == 0) {
    // The batch is never drawn empty.
    const float origin[4] = {0, 0, 0, 1};
    for (int k = 0; k < 3; ++k)
      g_Triangle3D.AddVertex(0, 0, origin, 128, 128, 128, 128);
  }
  g_Triangle3D.DrawList();
  SetZBufferState(true, true);
}

void CRingWaves::UpdateAndRender(const QMatrix& viewProjection, const QVec3& eye, const QVec3& target, float dt) {
  if (!m_bInitialised)
    return;
  m_mViewProjection = viewProjection;
  RenderCircles(m_mViewProjection, dt);
  const QVec3 v = target - eye;
  // r is horizontal and at right angles to the view, and u completes the pair, so the quads face
  // the camera. v needs an x or y part, because r is built from those alone.
  QVec3 r(v.y, -v.x, 0), u;
  Vec3Normalize(&r, &r);
  Vec3Cross(&u, &r, &v);
  Vec3Normalize(&u, &u);
  const QVec3 up = u * m_fHalfHeight, right = r * m_fHalfWidth;
  m_iDrawn = 0;
  for (SDroplet& d : m_Droplets) {
    d.phase += dt;
    if (!(d.phase >= 0 && d.phase <= kDropletLife))
      continue;
    QVec3 p = d.start + d.direction * (80 * d.phase);
    p.z = d.start.z + DropletHeight(d.phase);
    // m_Drawn has as many entries as m_Droplets, so the index stays in range; droplets that are
    // waiting or over take no slot.
    SDrawn& q = m_Drawn[static_cast<size_t>(m_iDrawn++)];
    q.corners[0] = QVec4(p - up - right, 1);
    q.corners[1] = QVec4(p + up - right, 1);
    q.corners[2] = QVec4(p + up + right, 1);
    q.corners[3] = QVec4(p - up + right, 1);
    q.color[0] = q.color[1] = q.color[2] = 128;
    q.color[3] = DropletAlpha(d.phase);
  }
}

void CRingWaves::RenderWaves() {
  if (!m_bInitialised || m_iDrawn == 0)
    return;
  SetTransformMatrix(&m_mViewProjection);
  SetBlendAlpha();
  SetZBufferState(true, false);
  m_pBatch->Begin();
  for (int i = 0; i < m_iDrawn; ++i) {
    const SDrawn& q = m_Drawn[static_cast<size_t>(i)];
    m_pBatch->AddQuad(&q.corners[0].x, &q.corners[1].x, &q.corners[2].x, &q.corners[3].x, 128, 128, 128,
                      static_cast<int>(q.color[3]));
  }
  m_pBatch->End(true);
  SetZBufferState(true, true);
}

void CRingWaves::Release() {
  if (!m_bInitialised)
    return;
  m_pBatch.reset();
  m_Droplets.clear();
  m_Drawn.clear();
  m_iDrawn = 0;
  m_pWaveTexture = m_pCircleTexture = nullptr;
  m_bInitialised = false;
}

// ---- CSplashEmitter ----

CSplashEmitter::CSplashEmitter() { m_Droplets.reserve(50); }

CSplashEmitter::~CSplashEmitter() { Release(); }

bool CSplashEmitter::Init(float sizeFactor1, float sizeFactor2, int maximum, float x, float y, float z,
                          float sidewaysSpread, float heightSpread, float sizeValue, const char* textureName) {
  Release();
  m_fSizeFactor1 = sizeFactor1;
  m_fSizeFactor2 = sizeFactor2;
  // A negative maximum would turn into a huge size_t in the reserve below.
  m_iMaximum = maximum < 0 ? 0 : maximum;
  m_vPosition = QVec3(x, y, z);
  m_fSidewaysSpread = sidewaysSpread;
  m_fHeightSpread = heightSpread;
  m_fSizeValue = sizeValue;
  m_Buffer.reserve(static_cast<size_t>(m_iMaximum) * 4);
  m_pTexture = FindEffectTextureOrNull(textureName);
  if (!m_pTexture)
    return false;
  m_bInitialised = true;
  return true;
}

void CSplashEmitter::Release() {
  m_Droplets.clear();
  // Assigning an empty vector gives up the reserved memory, which clear() would keep. There is no
  // early return here because Init can fail with the buffer already reserved.
  m_Buffer = std::vector<QVec4>();
  m_pTexture = nullptr;
  m_bInitialised = false;
}
