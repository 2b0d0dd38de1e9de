// The feather burst and the ground quad.
#include "effects/CPillowExplosion.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"
#include "scene/MathHelpers.h"

namespace {
const char kPillowExplosionFile[] = ".\\effects\\CPillowExplosion";
constexpr float kPillowExplosionPi = 3.1415927f;
constexpr float kPillowExplosionTwoPi = 6.2831855f;

float Random01PillowExplosion() { return static_cast<float>(Plat_Rand()) / 32767; }

QVec4 Corner(const QVec3& v) { return QVec4(v, 1); }
}  // namespace

// Orders by the z of corner 0 alone, lowest first; the distance to the eye plays no part.
void SortFxQuads(SFxQuad* quads, unsigned count) {
  std::sort(quads, quads + count, [](const SFxQuad& a, const SFxQuad& b) { return a.corners[0].z < b.corners[0].z; });
}

int TranslucentSortKey(float distanceSq, float minimum, float maximum) {
  // Maps the range to 1000000 at the minimum and 1999999 at the maximum; 50 between 0 and 100
  // gives 1499999. An empty range counts as 0 instead of dividing by zero, and distances outside
  // the range are not clamped.
  const float fraction = maximum > minimum ? (distanceSq - minimum) / (maximum - minimum) : 0.0f;
  return static_cast<int>(fraction * 999999 + 1000000);
}

// ---- CPillowExplosion ----

CPillowExplosion::CPillowExplosion(unsigned maximum, const char* textureName, float halfWidth, float halfHeight,
                                   float x, float y, float z, float horizontalSpread, float verticalSpread)
    : CBaseRenderObj(1),
      m_Feathers(maximum),
      m_fHalfWidth(halfWidth),
      m_fHalfHeight(halfHeight),
      m_vCentre(x, y, z),
      m_fHorizontalSpread(horizontalSpread),
      m_fVerticalSpread(verticalSpread),
      m_pTexture(FindEffectTexture(textureName, kPillowExplosionFile, __LINE__)),
      m_Quads(maximum),
      m_uMaximum(maximum),
      m_pBatch(std::make_unique<CGPTri3D>(m_pTexture, static_cast<int>(maximum * 6), 0)) {}

CPillowExplosion::~CPillowExplosion() = default;

int CPillowExplosion::GetSortKey(float distanceSq, float minimum, float maximum) {
  return TranslucentSortKey(distanceSq, minimum, maximum);
}

float CPillowExplosion::GetDistanceSq(const QVec3& point) {
  const QVec3 d = point - m_vCentre;
  return Vec3LengthSq(&d);
}

// Starts every feather anew, but ignores the call while a burst is running; Physics clears the
// flag once the last feather has expired, and then it can go off again.
void CPillowExplosion::Explode() {
  if (m_bExploded)
    return;
  for (SFeather& f : m_Feathers) {
    const float b = m_fVerticalSpread > 0 ? Random01PillowExplosion() * m_fVerticalSpread : 0.0f;
    const float d = -m_fHorizontalSpread / 2 + Random01PillowExplosion() * m_fHorizontalSpread;
    // Feathers start on the plane y = 0, relative to m_vCentre: x spreads to both sides, z only
    // upward.
    f.position = QVec3(d, 0, b);
    QVec3 out;
    Vec3Normalize(&out, &f.position);
    // A feather starting exactly at the centre has no outward direction: up.
    if (Vec3LengthSq(&out) == 0)
      out = QVec3(0, 0, 1);
    // The start offset adds to the speed, so outer feathers fly faster: a start at (3, 0, 4) gives
    // (66, 0, 88) + (3, 0, 4) = (69, 0, 92).
    f.velocity = out * 110 + f.position;
    f.spin = Random01PillowExplosion() * kPillowExplosionTwoPi;
    f.spinSpeed = Random01PillowExplosion() * 22 - 11;
    f.age = 0;
    // Ranges from about 0.26 to 4.13; the lower bound keeps the divisions by life away from zero.
    f.life = Random01PillowExplosion() * 3.8718099892f + 0.26232f;
    f.phase[0] = Random01PillowExplosion() * kPillowExplosionTwoPi;
    f.phaseSpeed[0] = Random01PillowExplosion() * 8.28468f - 4.14234f;
    f.phase[1] = Random01PillowExplosion() * kPillowExplosionTwoPi;
    f.phaseSpeed[1] = Random01PillowExplosion() * 32.28468f - 16.14234f;
    f.phase[2] = Random01PillowExplosion() * kPillowExplosionTwoPi;
    f.phaseSpeed[2] = Random01PillowExplosion() * 20.28468f - 10.14234f;
    f.alive = true;
    f.color[0] = f.color[1] = f.color[2] = f.color[3] = 128;
  }
  m_bExploded = true;
}

void CPillowExplosion::Physics(float dt) {
  bool any = false;
  for (SFeather& f : m_Feathers) {
    f.age += dt;
    if (f.life < f.age) {
      f.alive = false;
      continue;
    }
    any = true;
    const float c = f.age / f.life;
    // Full outward speed at first, none after about a quarter of the life.
    const float k = std::min(1.0f, 0.0242f * std::sin(kPillowExplosionPi * c) + std::max(0.0f, std::cos(kPillowExplosionPi * c + 0.82352f)));
    const float m = 10 * c + 11;
    // The drift toward negative y builds up until mid-life, then keeps its full rate.
    const float s = c < 0.5f ? 2 * c : 1.0f;
    for (int i = 0; i < 3; ++i)
      f.phase[i] = WrapFloat(f.phase[i] + f.phaseSpeed[i] * dt, 0, kPillowExplosionTwoPi);
    f.position += QVec3(std::sin(f.phase[0]), std::sin(f.phase[1]), std::sin(f.phase[2])) * (dt * m);
    // k starts near 0.68; its cosine part ends at c of about 0.24, and the sine part adds at most
    // 0.024, so feathers then mostly flutter and drift.
    f.position += f.velocity * (dt * k);
    f.position.y -= 6.26252f * s * dt;
    if (c < 0.07245f) {
      // Early in life this pulls feathers toward the plane y = 0, more weakly as they age: at c =
      // 0.036225, q is 0.5 and y is scaled by 0.2 + 0.8 x 0.25 = 0.4.
      const float q = c / 0.07245f;
      f.position.y *= 0.2f + 0.8f * q * q;
    }
    f.spin = WrapFloat(f.spin + f.spinSpeed * dt, 0, kPillowExplosionTwoPi);
  }
  if (!any)
    m_bExploded = false;
}

void CPillowExplosion::Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  m_mViewProjection = viewProjection;
  m_fDt = dt;
  const QVec3 d = target - eye;
  // A flat view direction d = (0, 1, 0) gives right (1, 0, 0) and up (0, 0, 1); the lengths follow
  // d, which is not normalised here.
  m_vRight = QVec3(d.y, -d.x, 0);
  Vec3Cross(&m_vUp, &m_vRight, &d);
  if (!m_bExploded)
    return;
  Physics(dt);
  for (unsigned i = 0; i < m_uMaximum; ++i) {
    const SFeather& f = m_Feathers[i];
    const QVec3 p = m_vCentre + f.position;
    QMatrix turn;
    MatrixRotationAxis(turn, d.x, d.y, d.z, f.spin);
    QVec3 ur = m_vUp * m_fHalfHeight, rr = m_vRight * m_fHalfWidth;
    Vec3TransformNormal(&ur, &ur, &turn);
    Vec3TransformNormal(&rr, &rr, &turn);
    // Fades in a straight line: age 0.5 of life 2 leaves 96. An expired feather falls below 0 and
    // is set to 0 next, and the negated test also catches NaN.
    float alpha = 128 - f.age / f.life * 128;
    if (!(alpha >= 0 && alpha <= 128))
      alpha = 0;
    SFxQuad& q = m_Quads[i];
    q.corners[0] = Corner(p - ur - rr);
    q.corners[1] = Corner(p + ur - rr);
    q.corners[2] = Corner(p + ur + rr);
    q.corners[3] = Corner(p - ur + rr);
    q.color[0] = q.color[1] = q.color[2] = 128;
    q.color[3] = alpha;
  }
  // Expired feathers keep their quad at alpha 0, so the count is the full capacity.
  m_uQuadCount = m_uMaximum;
}

void CPillowExplosion::Render(CRenderer*) {
  if (!m_bExploded || m_uQuadCount == 0)
    return;
  SortFxQuads(m_Quads.data(), m_uQuadCount);
  SetTransformMatrix(&m_mViewProjection);
  SetBlendAlpha();
  // Depth is tested but not written, so that overlapping translucent feathers do not cut holes in
  // one another; writing is restored at the end.
  SetZBufferState(true, false);
  m_pBatch->Begin();
  for (unsigned i = 0; i < m_uQuadCount; ++i) {
    const SFxQuad& q = m_Quads[i];
    m_pBatch->AddQuad(&q.corners[0].x, &q.corners[1].x, &q.corners[2].x, &q.corners[3].x,
                      static_cast<int>(q.color[0]), static_cast<int>(q.color[1]), static_cast<int>(q.color[2]),
                      static_cast<int>(q.color[3]));
  }
  m_pBatch->End(true);
  SetZBufferState(true, true);
}

// ---- CGroundShadow ----

CGroundShadow::CGroundShadow(const char* textureName) : m_pTexture(FindEffectTexture(textureName, kPillowExplosionFile, __LINE__)) {}

void CGroundShadow::Corners(const QVec3& p, QVec3 corners[4]) {
  corners[0] = QVec3(p.x - 10, p.y - 10, p.z);
  corners[1] = QVec3(p.x - 10, p.y + 10, p.z);
  corners[2] = QVec3(p.x + 10, p.y + 10, p.z);
  corners[3] = QVec3(p.x + 10, p.y - 10, p.z);
}

void CGroundShadow::RenderCorners(const QVec3 corners[4], const QMatrix& viewProjection) {
  float c[4][4];
  for (int i = 0; i < 4; ++i) {
    c[i][0] = corners[i].x;
    c[i][1] = corners[i].y;
    // Lifted by one unit so the quad does not flicker against ground at the same height.
    c[i][2] = corners[i].z + 1;
    c[i][3] = 1;
  }
  SetTransformMatrix(&viewProjection);
  SetBlendAlpha();
  SetZFunc(5);
  SetZBufferState(true, false);
  g_Triangle3D.Begin(m_pTexture, false);
  // Two triangles, corners 0, 1, 2 and 2, 3, 0, at half the alpha of a fresh feather.
  g_Triangle3D.AddVertex(0, 0, c[0], 128, 128, 128, 64);
  g_Triangle3D.AddVertex(0, 1, c[1], 128, 128, 128, 64);
  g_Triangle3D.AddVertex(1, 1, c[2], 128, 128, 128, 64);
  g_Triangle3D.AddVertex(1, 1, c[2], 128, 128, 128, 64);
  g_Triangle3D.AddVertex(1, 0, c[3], 128, 128, 128, 64);
  g_Triangle3D.AddVertex(0, 0, c[0], 128, 128, 128, 64);
  g_Triangle3D.DrawList();
}
