/*
 * Animates and draws two battle effects that draw nothing while inactive. For the rings, Update
 * moves the fade, turns and pulses each ring and stores its corners, which Render then draws, so a
 * new position or size shows only after the next Update. For the curtains, Start sets the
 * duration, Update the progress, and Render narrows both halves by it. Both effects end themselves
 * in Update, the rings once their fade-out is over.
 */
#include "combat/CFighterRing.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "resources/qwresource.h"

namespace {
constexpr float kFighterRingPi = 3.14159265358979f;
}

CFighterRing::CFighterRing() {
  m_aRings[0].m_fTurnSpeed = kFighterRingPi / 2;
  m_aRings[0].m_fPulsePeriod = 2.5f;
  m_aRings[1].m_fTurnSpeed = -kFighterRingPi / 2;
  m_aRings[1].m_fPulsePeriod = 5.0f;
}

bool CFighterRing::LoadTexture() {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "selection_ring");
  if (!res || !res->m_pTexture)
    return false;
  for (SRing& r : m_aRings)
    r.m_pTexture = res->m_pTexture;
  m_bLoaded = true;
  return true;
}

void CFighterRing::SetPosition(const QVec3& position) {
  for (SRing& r : m_aRings)
    r.m_vPosition = position;
}

void CFighterRing::SetSize(float width, float height) {
  for (SRing& r : m_aRings) {
    r.m_fWidth = width;
    r.m_fHeight = height;
  }
}

void CFighterRing::Show() {
  if (!m_bLoaded || m_bShown)
    return;
  m_bShown = true;
  m_fAppearElapsed = 0;
  m_iState = STATE_APPEARING;
  // Restarting this clock makes both pulses begin at normal size, as sin(0) is 0. The angles are
  // kept, so the rings turn on from where they stood.
  m_fTotalTime = 0;
}

void CFighterRing::Hide() {
  if (!m_bLoaded || !m_bShown || m_iState == STATE_DISAPPEARING)
    return;
  m_iState = STATE_DISAPPEARING;
  m_fDisappearElapsed = 0;
}

void CFighterRing::Update(float dt) {
  if (!m_bLoaded || !m_bShown)
    return;
  switch (m_iState) {
    case STATE_SHOWN:
      m_fTotalTime += dt;
      break;
    case STATE_APPEARING:
      m_fTotalTime += dt;
      m_fAppearElapsed += dt;
      if (m_fAppearElapsed >= m_fAppearTime)
        m_iState = STATE_SHOWN;
      // Alpha peaks at 32, and the min keeps a last step that overshoots the fade time from going
      // beyond it.
      m_iAlpha = static_cast<int>(std::min(m_fAppearElapsed / m_fAppearTime, 1.0f) * 32);
      break;
    case STATE_DISAPPEARING:
      m_fTotalTime += dt;
      m_fDisappearElapsed += dt;
      if (m_fDisappearElapsed >= m_fDisappearTime) {
        m_iState = STATE_HIDDEN;
        m_bShown = false;
      }
      m_iAlpha = static_cast<int>(std::max(1 - m_fDisappearElapsed / m_fDisappearTime, 0.0f) * 32);
      break;
    default:
      break;
  }
  for (SRing& r : m_aRings) {
    r.m_byColor[3] = static_cast<uint8_t>(m_iAlpha);
    r.m_fAngle += r.m_fTurnSpeed * dt;
    // The size swings between 0.8 and 1.2 of normal. With a period of 2.5 seconds the first peak
    // comes at 0.625 seconds, where a width of 10 becomes 12.
    r.m_fPulse = 1 + 0.2f * std::sin(2 * kFighterRingPi * m_fTotalTime / r.m_fPulsePeriod);
    const float hw = r.m_fWidth * r.m_fPulse * 0.5f, hh = r.m_fHeight * r.m_fPulse * 0.5f;
    const float c = std::cos(r.m_fAngle), s = std::sin(r.m_fAngle);
    // The corners go round the square in the same order as kUV in Render, which pairs them by
    // index. They turn about the centre in x and y; z stays the same.
    const float dx[4] = {-hw, hw, hw, -hw}, dy[4] = {-hh, -hh, hh, hh};
    for (int i = 0; i < 4; ++i)
      r.m_avCorners[i] = QVec3(r.m_vPosition.x + dx[i] * c - dy[i] * s, r.m_vPosition.y + dx[i] * s + dy[i] * c,
                               r.m_vPosition.z);
  }
}

void CFighterRing::Render(const QMatrix* viewProjection) {
  if (!m_bLoaded || !m_bShown || !viewProjection)
    return;
  // Texture coordinates of the corners: the quarter turns of the square.
  static const float kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // Each ring is a fan of four triangles around its centre, which takes the middle of the texture;
  // the % 4 joins the last corner to the first.
  for (const SRing& r : m_aRings) {
    SetBlendAdditive();
    SetZBufferState(true, false);
    SetTransformMatrix(viewProjection);
    g_Triangle3D.Begin(r.m_pTexture, false);
    for (int i = 0; i < 4; ++i) {
      const QVec3& a = r.m_avCorners[i];
      const QVec3& b = r.m_avCorners[(i + 1) % 4];
      g_Triangle3D.AddVertex(0.5f, 0.5f, r.m_vPosition.x, r.m_vPosition.y, r.m_vPosition.z, r.m_byColor[0],
                             r.m_byColor[1], r.m_byColor[2], r.m_byColor[3]);
      g_Triangle3D.AddVertex(kUV[i][0], kUV[i][1], a.x, a.y, a.z, r.m_byColor[0], r.m_byColor[1], r.m_byColor[2],
                             r.m_byColor[3]);
      const int j = (i + 1) % 4;
      g_Triangle3D.AddVertex(kUV[j][0], kUV[j][1], b.x, b.y, b.z, r.m_byColor[0], r.m_byColor[1], r.m_byColor[2],
                             r.m_byColor[3]);
    }
    g_Triangle3D.DrawList();
  }
  SetBlendAlpha();
}

void CScreenCurtains::Start(float duration) {
  // Refusing a duration of 0 or less keeps the division in Update valid.
  if (m_bRunning || duration <= 0)
    return;
  m_bRunning = true;
  m_fElapsed = 0;
  m_fProgress = 0;
  m_fDuration = duration;
}

void CScreenCurtains::Update(float dt) {
  if (!m_bRunning)
    return;
  // Progress is taken before the step is added, so the first Update leaves it at 0, with the
  // curtains fully closed.
  m_fProgress = std::min(m_fElapsed / m_fDuration, 1.0f);
  m_fElapsed += dt;
  if (m_fElapsed >= m_fDuration)
    m_bRunning = false;
}

void CScreenCurtains::Render() {
  if (!m_bRunning || !m_pTexture)
    return;
  // Half the screen in units of half the screen height is the aspect ratio; the
  // screen rectangle scales horizontal sizes by the aspect, so a size anchor of
  // 0.5 gives half the width.
  const float share = 1 - m_fProgress;
  CScreenRect left;
  left.m_fAnchorX = 0;
  left.m_fAnchorY = 0;
  // At half progress the left half covers 0 to 0.25 of the screen width and the right one 0.75 to
  // 1. The texture range stays whole, so the picture is squeezed toward the edge, not cut.
  left.m_fSizeAnchorX = 0.5f * share;
  left.m_fSizeAnchorY = 1;
  DrawScreenRectFlipped(m_pTexture, left, 128, 128, 128, m_byAlpha, 0, 0, 1, 1, 0);
  // The right half ends at the right edge, its picture mirrored.
  CScreenRect right = left;
  right.m_fAnchorX = 1 - 0.5f * share;
  DrawScreenRectFlipped(m_pTexture, right, 128, 128, 128, m_byAlpha, 0, 0, 1, 1, 2);
}
