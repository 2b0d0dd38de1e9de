/*
 * Two squares facing the view are rebuilt around the camera position plus a fixed offset, and the
 * same offset, normalised, is compared with the view to set the glare. Update has to run before
 * Render and RenderGlare, which draw from the corners and the alpha it stored.
 */
#include "effects/CSun.h"

#include <algorithm>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "scene/MathHelpers.h"

namespace {
const char kSunFile[] = ".\\effects\\CSun";
constexpr float kSunTwoPi = 6.2831855f;
}  // namespace

void CSunHalo::Build(const QVec3& v, const QVec3& centre, float angle) {
  // r is horizontal, and u is perpendicular to both v and r. For a unit v both are as long as its
  // horizontal part: a view tilted by 60 degrees halves the square, and a vertical one shrinks it
  // to a point.
  const QVec3 r(-v.y, v.x, 0);
  const QVec3 u(v.x * v.z, v.y * v.z, -(v.x * v.x + v.y * v.y));
  const QVec3 R = r * m_fSize, U = u * m_fSize;
  const QVec3 corners[4] = {U - R, U + R, R - U, -U - R};
  QMatrix turn;
  MatrixRotationAxis(turn, v.x, v.y, v.z, angle);  // by minus the angle
  for (int i = 0; i < 4; ++i) {
    QVec3 p;
    // The turn is about the origin, so it has to come before the move to the centre.
    Vec3TransformCoord(&p, &corners[i], &turn);
    p += centre;
    m_aCorners[i] = QVec4(p.x, p.y, p.z, 1);
  }
}

void CSunHalo::Render() const {
  static const float kUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SetBlendAdditive();
  SetZFunc(5);
  SetZBufferState(true, false);
  g_Triangle3D.Begin(m_pTexture, false);
  for (int i = 0; i < 4; ++i)
    g_Triangle3D.AddVertex(kUv[i][0], kUv[i][1], &m_aCorners[i].x, 128, 128, 128, 128);
  g_Triangle3D.DrawFan();
  SetBlendAlpha();
}

CSun::CSun(const QVec3& offset) : m_vOffset(offset), m_vDirection(offset) {
  Vec3Normalize(m_vDirection);
  CTexture* texture = FindEffectTexture("sun", kSunFile, __LINE__);
  for (int i = 0; i < kHalos; ++i)
    m_apHalos[i] = new CSunHalo(texture, 120.0f + 20.0f * i);
}

CSun::~CSun() {
  for (CSunHalo*& halo : m_apHalos) {
    delete halo;
    halo = nullptr;
  }
}

void CSun::Update(float dt, const QVec3& view, const QVec3& camera) {
  m_fPhase += 0.01f * dt;
  if (m_fPhase >= 1)
    m_fPhase -= 1;
  const QVec3 centre = camera + m_vOffset;
  m_apHalos[0]->Build(view, centre, m_fPhase * kSunTwoPi);
  m_apHalos[1]->Build(view, centre, -m_fPhase * kSunTwoPi);
  // For a unit view this is the cosine of the angle to the sun. Values up to 0.8 give no glare,
  // 0.95 gives 31 and 1 gives 42; the floor at 0 keeps negative values out of the unsigned byte.
  const float c = Vec3Dot(&m_vDirection, &view);
  m_ucGlare = static_cast<uint8_t>(std::max(0.0f, c - 0.8f) / 0.19999999f * kMaxGlare);
}

void CSun::Render(const QMatrix* viewProjection) const {
  SetTransformMatrix(viewProjection);
  for (const CSunHalo* halo : m_apHalos)
    halo->Render();
}

void CSun::RenderGlare() const {
  if (m_ucGlare == 0)
    return;
  SetBlendAdditive();
  SetZFunc(1);
  SetZBufferState(true, false);
  const float a[3] = {1792, 1920, 1}, b[3] = {2304, 2176, 1};
  g_Sprite2D.BeginColored();
  g_Sprite2D.AddColoredRect(a, b, 128, 128, 128, m_ucGlare);
  g_Sprite2D.Draw();
  SetBlendAlpha();
}
