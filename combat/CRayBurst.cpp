// The ray-burst emitter: spawning, ageing, placing and drawing its rays.
#include "combat/CRayBurst.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatRand.h"

namespace {

// One whole turn in radians, the unit of the rays' angles.
constexpr float kFullTurn = 6.2831853f;

}  // namespace

// The test is written as a negation so that a NaN span also counts as over, and the division is
// reached only with a positive span. Just the upper end is limited: 1 of 2 seconds gives 0.5, 3 of
// 2 seconds gives 1.
float SpanFraction(float elapsed, float span) {
  if (!(span > 0))
    return 1.0f;
  return std::min(1.0f, elapsed / span);
}

// Wipes the settings as well as the rays, so the Set calls that shape an emitter must come after
// it. A negative count is taken as 0, and Start then turns every run away.
void CRayBurst::Init(CTexture* texture, const QMatrix* viewProjection, int count, float width, float length,
                     bool ownLength) {
  m_vCentre = QVec3();
  m_pTexture = texture;
  m_pViewProjection = viewProjection;
  m_fDuration = 0;
  m_fStartTime = 0;
  m_fProgress = 0;
  m_fFade = 0;
  m_bActive = false;
  m_bAngleRange = false;
  m_bSingleAxis = false;
  m_bGrowOutward = true;
  m_bAnimateDistance = true;
  m_bBurst = false;
  m_bRandomAxisAngle = true;
  m_fAngleMin = m_fAngleMax = 0;
  m_iAxis = 0;
  m_fReach = 20;
  m_fDistanceFrom = m_fDistanceTo = 0;
  m_fRayLifetime = 0;
  m_fWidth = width;
  m_fLength = ownLength ? length : width;
  m_vSpin = QVec3();
  m_iRaysStarted = 0;
  m_fSpawnInterval = 0;
  m_fAlphaScale = 1;
  m_ucR = m_ucG = m_ucB = 128;
  m_Rays.assign(static_cast<size_t>(std::max(count, 0)), SRay());
}

void CRayBurst::SetAngleRange(bool on, float minimum, float maximum) {
  m_bAngleRange = on;
  m_fAngleMin = minimum;
  m_fAngleMax = maximum;
}

void CRayBurst::SetAxis(bool on, int axis) {
  m_bSingleAxis = on;
  m_iAxis = axis;
}

void CRayBurst::SetColour(uint8_t r, uint8_t g, uint8_t b) {
  m_ucR = r;
  m_ucG = g;
  m_ucB = b;
}

// A draw of 0 gives the minimum and a draw of QW_RAND_MAX the maximum.
float CRayBurst::RandomIn(float minimum, float maximum) const {
  return minimum + static_cast<float>(Plat_Rand()) * (maximum - minimum) / static_cast<float>(QW_RAND_MAX);
}

// An owner may call this every frame: the first call starts the run and the rest change nothing
// until it has ended or been stopped.
void CRayBurst::Start(float duration, float from, float to) {
  // Without rays there is nothing to run (and no ray 0 to wake).
  if (m_bActive || m_Rays.empty())
    return;
  const float now = Ostrel_GetTime();
  m_bActive = true;
  m_fDistanceFrom = from;
  m_fDistanceTo = to;
  m_fReach = from;
  m_fStartTime = now;
  m_fDuration = duration;
  // Burst rays live as long as the run. Otherwise a ray lives a quarter of it, so rays born one
  // after another come and go within the run.
  m_fRayLifetime = m_bBurst ? duration : duration * 0.25f;
  const int count = GetRayCount();
  // Dividing by one more than the count leaves time after the last birth. Three rays in a 2 second
  // run give 0.5, so births fall due at 0.5, 1 and 1.5.
  m_fSpawnInterval = duration / static_cast<float>(count + 1);
  m_iRaysStarted = 0;
  for (int i = 0; i < count; ++i) {
    SRay& ray = m_Rays[static_cast<size_t>(i)];
    ray.m_bAlive = m_bBurst;
    ray.m_fProgress = 0;
    ray.m_ucAlpha = 0;
    ray.m_fBirthTime = now;
    // Even spacing divides the turn by the count, so seven rays lie a seventh of a turn apart and
    // the last does not fall on the first.
    if (m_bSingleAxis) {
      float angle;
      if (m_bAngleRange)
        angle = RandomIn(m_fAngleMin, m_fAngleMax);
      else if (m_bRandomAxisAngle)
        angle = static_cast<float>(Plat_Rand()) * kFullTurn / static_cast<float>(QW_RAND_MAX);
      else
        angle = kFullTurn * static_cast<float>(i) / static_cast<float>(count);
      ray.m_fAngleX = ray.m_fAngleY = ray.m_fAngleZ = 0;
      if (m_iAxis == AXIS_Z)
        ray.m_fAngleZ = angle;
      else if (m_iAxis == AXIS_Y)
        ray.m_fAngleY = angle;
      else if (m_iAxis == AXIS_X)
        ray.m_fAngleX = angle;
    } else if (m_bAngleRange) {
      ray.m_fAngleX = RandomIn(m_fAngleMin, m_fAngleMax);
      ray.m_fAngleY = RandomIn(m_fAngleMin, m_fAngleMax);
      ray.m_fAngleZ = RandomIn(m_fAngleMin, m_fAngleMax);
    } else {
      ray.m_fAngleX = static_cast<float>(Plat_Rand()) * kFullTurn / static_cast<float>(QW_RAND_MAX);
      ray.m_fAngleY = static_cast<float>(Plat_Rand()) * kFullTurn / static_cast<float>(QW_RAND_MAX);
      ray.m_fAngleZ = static_cast<float>(Plat_Rand()) * kFullTurn / static_cast<float>(QW_RAND_MAX);
    }
    PlaceRay(ray, 0);
  }
  m_Rays[0].m_bAlive = true;
}

// The tip lies along y before rotation, so an angle about y alone turns the quad's edge but leaves
// the tip in place. With width 5, length 15 and progress 1 the unrotated corners are (2.5, 0, 2.5)
// and (-7.5, 0, -7.5) from the tip.
void CRayBurst::PlaceRay(SRay& ray, float p) const {
  QMatrix rx, ry, rz, m;
  MatrixRotationX(&rx, ray.m_fAngleX);
  MatrixRotationY(&ry, -ray.m_fAngleY);
  MatrixRotationZ(&rz, ray.m_fAngleZ);
  MatrixMultiply(&m, &rx, &ry);
  MatrixMultiply(&m, &m, &rz);
  QVec3 tip(0, m_fReach, 0);
  if (m_bGrowOutward)
    tip *= p;
  Vec3TransformCoord(&tip, &tip, &m);
  const float a = m_fWidth * p / 2;
  const float b = m_fLength * p / 2;
  QVec3 cornerA(a, 0, a), cornerB(-b, 0, -b);
  Vec3TransformCoord(&cornerA, &cornerA, &m);
  Vec3TransformCoord(&cornerB, &cornerB, &m);
  ray.m_vCornerA = cornerA + m_vCentre + tip;
  ray.m_vCornerB = cornerB + m_vCentre + tip;
}

void CRayBurst::Update() {
  if (!m_bActive)
    return;
  const float now = Ostrel_GetTime();
  const float elapsed = now - m_fStartTime;
  const bool over = elapsed >= m_fDuration;
  if (over)
    m_bActive = false;
  m_fProgress = SpanFraction(elapsed, m_fDuration);
  // Falls in a straight line from 2 at the start through 1 at the middle to 0 at the end.
  m_fFade = 1 - 2 * (m_fProgress - 0.5f);
  const int count = GetRayCount();
  // At most one ray is born per update; after a long frame the other rays that are due follow in
  // the next updates.
  if (!m_bBurst && static_cast<float>(m_iRaysStarted + 1) * m_fSpawnInterval <= elapsed && m_iRaysStarted < count) {
    SRay& ray = m_Rays[static_cast<size_t>(m_iRaysStarted)];
    ray.m_bAlive = true;
    ray.m_fBirthTime = now;
    ++m_iRaysStarted;
  }
  // The reach follows the fade. Going from 0 to 10 it begins near 20, is 10 at half time and comes
  // back to 0 at the end.
  if (m_bAnimateDistance)
    m_fReach = m_fDistanceFrom + (m_fDistanceTo - m_fDistanceFrom) * m_fFade;
  for (SRay& ray : m_Rays) {
    if (!ray.m_bAlive)
      continue;
    const float age = now - ray.m_fBirthTime;
    const float p = SpanFraction(age, m_fRayLifetime);
    ray.m_fProgress = p;
    // A triangle over the ray's life: 0 at both ends, 128 in the middle, 64 at a quarter.
    ray.m_ucAlpha = static_cast<uint8_t>(static_cast<int>((1 - std::fabs(2 * (p - 0.5f))) * 128));
    if (age >= m_fRayLifetime)
      ray.m_bAlive = false;
    // The spin is added once per update, so its speed depends on the frame rate.
    ray.m_fAngleX += m_vSpin.x;
    ray.m_fAngleY += m_vSpin.y;
    ray.m_fAngleZ += m_vSpin.z;
    PlaceRay(ray, p);
  }
  if (over)
    m_bActive = false;
}

// The product goes through int because converting a float outside 0..255 straight to uint8_t is
// undefined.
uint8_t CRayBurst::GetDrawAlpha(const SRay& ray) const {
  return static_cast<uint8_t>(static_cast<int>(static_cast<float>(ray.m_ucAlpha) * m_fAlphaScale * m_fFade));
}

void CRayBurst::Draw() {
  if (!m_bActive || !m_pTexture || !m_pViewProjection)
    return;
  SetTransformMatrix(m_pViewProjection);
  SetBlendAdditive();
  SetZBufferState(false, false);
  for (const SRay& ray : m_Rays) {
    // A dead ray (alpha 0) would add nothing.
    if (!ray.m_bAlive)
      continue;
    const int alpha = GetDrawAlpha(ray);
    // The inner edge is the outer edge moved so that its middle lies on the centre, which makes
    // the quad a parallelogram from the centre to the tip.
    const QVec3 half = (ray.m_vCornerA - ray.m_vCornerB) * 0.5f;
    const QVec3 inner0 = m_vCentre + half, inner1 = m_vCentre - half;
    g_Triangle3D.Begin(m_pTexture, true);
    g_Triangle3D.AddVertex(0, 0, inner0.x, inner0.y, inner0.z, m_ucR, m_ucG, m_ucB, alpha);
    g_Triangle3D.AddVertex(0, 1, ray.m_vCornerA.x, ray.m_vCornerA.y, ray.m_vCornerA.z, m_ucR, m_ucG, m_ucB, alpha);
    g_Triangle3D.AddVertex(1, 1, ray.m_vCornerB.x, ray.m_vCornerB.y, ray.m_vCornerB.z, m_ucR, m_ucG, m_ucB, alpha);
    g_Triangle3D.AddVertex(1, 0, inner1.x, inner1.y, inner1.z, m_ucR, m_ucG, m_ucB, alpha);
    g_Triangle3D.DrawFan();
  }
}
