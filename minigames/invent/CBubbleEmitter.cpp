/*
 * Simulates and draws a fixed pool of rising bubbles. Configure stores the camera and the pool
 * size, Load then fills the pool, and until that has succeeded Update and Render return at once.
 * Dead bubbles are revived in place, so the pool keeps its size while running. The camera pointer
 * is borrowed and read at each quad build, so the camera has to outlive the bubbles.
 */
#include "minigames/invent/CBubbleEmitter.h"

#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "world/modelobj.h"

namespace {

constexpr float kBubbleEmitterPi = 3.14159265358979f;

}  // namespace

void CBubble::Init(CQWCamera* camera, CTexture* texture) {
  if (!camera || !texture)
    return;
  m_pCamera = camera;
  m_pTexture = texture;
  BuildQuad();
  m_bInit = true;
}

void CBubble::Revive(const QVec3& position) {
  if (!m_bInit)
    return;
  m_vPos = position;
  m_fAge = m_fT = m_fPulse = 0;
  m_byAlpha = 0;
  m_bAlive = true;
}

void CBubble::BuildQuad() {
  QVec3 up, right, u, r;
  m_pCamera->GetUp(&up);
  m_pCamera->GetRight(&right);
  Vec3Normalize(&u, &up);
  Vec3Normalize(&r, &right);
  const float h = m_fSize / 2;
  // The corners run round the quad: up-left, up-right, down-right, down-left. The index and UV
  // tables in Render rely on this order.
  m_avQuad[0] = m_vPos + u * h - r * h;
  m_avQuad[1] = m_vPos + u * h + r * h;
  m_avQuad[2] = m_vPos - u * h + r * h;
  m_avQuad[3] = m_vPos - u * h - r * h;
}

void CBubble::Update(float delta) {
  if (!m_bInit || !m_bAlive)
    return;
  m_fAge += delta;
  // Clamping the age makes t end at exactly 1, which brings pulse and alpha back to 0. Render does
  // not test m_bAlive, so an expired bubble is still submitted, with that alpha.
  if (m_fAge >= m_fLife) {
    m_bAlive = false;
    m_fAge = m_fLife;
  }
  m_fT = m_fAge / m_fLife;
  m_fPulse = 1 - 2 * std::fabs(m_fT - 0.5f);
  // With base size 2 and t 0.25 the pulse is 0.5 and the size 2 + 1.2 * 0.5 = 2.6.
  m_fSize = m_fBaseSize + m_fBaseSize * 0.6f * m_fPulse;
  m_byAlpha = static_cast<uint8_t>(std::sin(kBubbleEmitterPi * m_fT) * 128);
  m_vNextPos = m_vPos + m_vVelocity * delta;
  m_vPos = m_vNextPos;
  BuildQuad();
}

void CBubble::Render() {
  if (!m_bInit)
    return;
  SetTransformMatrix(&m_pCamera->GetViewProjection());
  SetBlendAdditive();
  SetZBufferState(true, true);
  static const int kCorners[6] = {0, 1, 2, 2, 3, 0};
  static const float kUV[6][2] = {{0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}, {0, 0}};
  g_Triangle3D.Begin(m_pTexture, false);
  for (int i = 0; i < 6; ++i) {
    const QVec3& p = m_avQuad[kCorners[i]];
    g_Triangle3D.AddVertex(kUV[i][0], kUV[i][1], p.x, p.y, p.z, 128, 128, 128, m_byAlpha);
  }
  g_Triangle3D.DrawList();
}

void CBubbleEmitter::Configure(CQWCamera* camera, int count) {
  if (count <= 0)
    return;
  m_pCamera = camera;
  m_iCount = count;
  m_bConfigured = true;
}

bool CBubbleEmitter::Load() {
  if (!m_bConfigured)
    return false;
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "bubble");
  m_pTexture = res ? res->m_pTexture : nullptr;
  m_aBubbles.assign(static_cast<size_t>(m_iCount), CBubble());
  for (CBubble& b : m_aBubbles) {
    b.Init(m_pCamera, m_pTexture);
    b.m_fLife = 2 + 2 * RandomFloat(0, 1);
    b.m_fBaseSize = 2;
    b.m_vVelocity = QVec3(0, 0, 15 + 10 * RandomFloat(0, 1));
  }
  m_bReady = m_pTexture && !m_aBubbles.empty();
  return m_bReady;
}

void CBubbleEmitter::Release() {
  m_aBubbles.clear();
  m_bReady = false;
}

int CBubbleEmitter::CountAlive() const {
  int n = 0;
  for (const CBubble& b : m_aBubbles)
    n += b.IsAlive();
  return n;
}

void CBubbleEmitter::Update(float delta) {
  if (!m_bConfigured || !m_bReady)
    return;
  // The break ends the search at the first dead bubble, so a pool of 10 needs at least 10 updates
  // to fill. The loop below already ages the revived one in this call.
  for (CBubble& b : m_aBubbles) {
    if (b.IsAlive())
      continue;
    const float angle = RandomFloat(0, 1) * 2 * kBubbleEmitterPi;
    const QVec3 foot(m_fRadius * std::cos(angle), m_fRadius * std::sin(angle), 0);
    b.Revive(foot + m_vCentre + QVec3(0, 0, m_fHeight * RandomFloat(0, 1)));
    break;
  }
  for (CBubble& b : m_aBubbles)
    b.Update(delta);
}

void CBubbleEmitter::Render() {
  if (!m_bConfigured || !m_bReady)
    return;
  for (CBubble& b : m_aBubbles)
    b.Render();
}
