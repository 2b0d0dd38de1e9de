/*
 * Moves a fixed set of drops along a precomputed curve and draws the visible ones as quads in one
 * batch. The constructor fills the curve tables and scatters the drops. Update ages them, looks up
 * their places and writes the corners of those in view to m_aDrawn, and Draw sends the first
 * m_iDrawn entries with the matrix Update stored, so Update has to come first. A drop past the end
 * of its fall is reused through Respawn.
 */
#include "effects/CWaterFall.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"

namespace {
constexpr float kHalfPi = 1.5707964f;
float Random01WaterFall() { return static_cast<float>(Plat_Rand()) / 32767; }
}  // namespace

CWaterFall::CWaterFall(const QVec3& base, int particleCount, const char* textureName, const QVec3& outward,
                       const QVec3& across, float height, float throwDistance, float width)
    : m_vBase(base),
      m_vOutward(outward),
      m_vAcross(across),
      m_fHeight(height),
      m_fThrow(throwDistance),
      m_fWidth(width),
      m_Particles(static_cast<size_t>(std::max(particleCount, 0))),
      m_aDrop(TABLE_SIZE),
      m_aOutward(TABLE_SIZE),
      m_aDrawn(m_Particles.size()),
      m_pTexture(FindEffectTexture(textureName, "CWaterFall", __LINE__)),
      m_pBatch(std::make_unique<CGPTri3D>(m_pTexture, 6 * std::max(particleCount, 1), 0)) {
  for (int k = 0; k < TABLE_SIZE; ++k) {
    const float a = k / static_cast<float>(TABLE_SIZE) * kHalfPi;
    // sin(a + π/2) equals cos(a), so the two tables together trace the ellipse: at k = 300 the
    // drop is 0.29 of the height and the outward part 0.71 of the throw.
    m_aDrop[static_cast<size_t>(k)] = height * (1 - std::sin(a + kHalfPi));
    m_aOutward[static_cast<size_t>(k)] = outward * std::sin(a);
  }
  for (SParticle& p : m_Particles) {
    Respawn(&p);
    // Replaces the pause Respawn has just set, so the drops begin spread along the whole fall
    // instead of all waiting at the top.
    p.age = 2 * Random01WaterFall();
  }
}

// Defined here because deleting the batch needs the full CGPTri3D type, which the header only
// forward-declares.
CWaterFall::~CWaterFall() = default;

void CWaterFall::Respawn(SParticle* p) {
  const float f = m_fWidth != 0 ? -m_fWidth / 2 + static_cast<float>(Plat_Rand()) * m_fWidth / 32767 : 0.0f;
  p->start = m_vBase + m_vAcross * f;
  p->start.z = m_vBase.z + m_fHeight + m_vAcross.z * f;
  p->throwDistance = m_fThrow - 10 + 20 * Random01WaterFall();
  p->speed = 1 + 0.3f * Random01WaterFall();
  p->age = Random01WaterFall() - 1;
}

int CWaterFall::TableIndex(float age) {
  return std::clamp(static_cast<int>(std::floor(TABLE_SIZE * (age / 2))), 0, TABLE_SIZE - 1);
}

float CWaterFall::GetDistanceSq(const QVec3& eye) {
  const QVec3 d = eye - m_vBase;
  return Vec3LengthSq(&d);
}

void CWaterFall::Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  m_mViewProjection = viewProjection;
  m_iDrawn = 0;
  const float cone = GetViewConeCos();
  QVec3 v = target - eye;
  Vec3Normalize(&v, &v);
  QVec3 r(v.y, -v.x, 0);
  Vec3Normalize(&r, &r);
  QVec3 u;
  Vec3Cross(&u, &r, &v);
  Vec3Normalize(&u, &u);
  const QVec3 toBase = m_vBase - eye;
  QVec3 o;
  Vec3Normalize(&o, &toBase);
  // Skips the fall when its base is behind the eye and farther off than m_fThrow + 10, the longest
  // throw Respawn deals out. The ages stand still meanwhile, and m_iDrawn is already 0, so Draw
  // does nothing.
  if (Vec3Dot(&v, &o) < 0 && Vec3Length(&toBase) > m_fThrow + 10)
    return;
  const QVec3 w = r * (45 * m_fScale);
  for (SParticle& p : m_Particles) {
    p.age += dt * p.speed;
    if (p.age < 0)
      continue;
    if (p.age > 2) {
      Respawn(&p);
      continue;
    }
    const float t = p.age / 2;
    const int k = TableIndex(p.age);
    const QVec3 q = p.start + m_aOutward[static_cast<size_t>(k)] * p.throwDistance -
                    QVec3(0, 0, m_aDrop[static_cast<size_t>(k)]);
    if (!InViewCone(eye, v, q, cone, false))
      continue;
    // The half height grows with age: at scale 1 and age 1 it is 75, a quad 150 tall and 90 wide.
    const QVec3 h = u * (150 * m_fScale * t);
    SCorners& c = m_aDrawn[static_cast<size_t>(m_iDrawn++)];
    c.c[0] = QVec4(q - h - w, 1);
    c.c[1] = QVec4(q + h - w, 1);
    c.c[2] = QVec4(q + h + w, 1);
    c.c[3] = QVec4(q - h + w, 1);
  }
}

void CWaterFall::Draw() {
  if (m_iDrawn == 0)
    return;
  SetTransformMatrix(&m_mViewProjection);
  SetBlendAlpha();
  SetZBufferState(true, false);
  m_pBatch->Begin();
  for (int i = 0; i < m_iDrawn; ++i) {
    const SCorners& c = m_aDrawn[static_cast<size_t>(i)];
    m_pBatch->AddQuad(&c.c[0].x, &c.c[1].x, &c.c[2].x, &c.c[3].x, 100, 100, 128, 128);
  }
  m_pBatch->End(true);
  SetZBufferState(true, true);
}
