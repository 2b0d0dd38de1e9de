// The skill-point burst: flash, then ring and star.
#include "effects/CSkillPointBurst.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "effects/EffectSupport.h"

// Plays a one-shot burst of three textured rectangles in two steps. Start arms it, Update moves
// the timers and derives scales, angles and alphas from them, and Render draws the result. A white
// flash first goes to its peak scale; then it returns to scale 1 and fades while the ring and star
// appear, and the burst ends itself when the fade timer runs out. Update and Render do nothing
// unless all three textures were found.
void CSkillPointBurst::LoadTextures() {
  m_pWhite = FindEffectTextureOrNull("skill_point_white");
  m_pRing = FindEffectTextureOrNull("skill_point_ring");
  m_pStar = FindEffectTextureOrNull("skill_point_star");
  m_bReady = m_pWhite && m_pRing && m_pStar;
}

void CSkillPointBurst::ReleaseTextures() {
  if (!m_bReady)
    return;
  m_pWhite = m_pRing = m_pStar = nullptr;
  m_bReady = false;
}

void CSkillPointBurst::SetRect(const CScreenRect& rect) { m_WhiteRect = m_RingRect = m_StarRect = rect; }

void CSkillPointBurst::Start() {
  if (m_bRunning)
    return;
  m_fRingAngle = m_fStarAngle = 0;
  m_bFlashPhase = true;
  m_bRunning = true;
  m_fFlashTimer = m_fFadeTimer = 0;
}

void CSkillPointBurst::Update(float dt) {
  if (!m_bReady || !m_bRunning)
    return;
  m_fRingAngle += m_fRingSpin * dt;
  m_fStarAngle += m_fStarSpin * dt;
  if (m_bFlashPhase) {
    m_fFlashTimer += dt;
    m_byWhiteAlpha = 128;
    m_fWhiteScale = m_fWhiteStart + (m_fWhitePeak - m_fWhiteStart) * std::min(m_fFlashTimer / FLASH_DURATION, 1.0f);
    // The flash timer restarts from 0 because the second step reuses it to fade the white out;
    // time beyond the flash is dropped.
    if (m_fFlashTimer >= FLASH_DURATION) {
      m_bFlashPhase = false;
      m_fFlashTimer = 0;
    }
    return;
  }
  m_fFadeTimer += dt;
  m_fFlashTimer = std::min(m_fFlashTimer + dt, FLASH_DURATION);
  if (m_fFadeTimer >= FADE_DURATION) {
    m_bRunning = false;
    m_fFadeTimer = FADE_DURATION;
  }
  const float g = m_fFlashTimer / FLASH_DURATION;
  m_fWhiteScale = m_fWhitePeak + (1 - m_fWhitePeak) * g;
  m_byWhiteAlpha = static_cast<uint8_t>((1 - g) * 128);
  const float l = m_fFadeTimer / FADE_DURATION;
  m_fRingScale = m_fStarScale = m_fShapeStart + (m_fShapeEnd - m_fShapeStart) * l;
  // A triangle over the fade: l = 0.25 gives 64, 0.5 gives 128, and the last frame, with l = 1,
  // leaves both invisible for the next flash.
  m_byRingAlpha = m_byStarAlpha = static_cast<uint8_t>((1 - std::fabs(2 * l - 1)) * 128);
}

CScreenRect CSkillPointBurst::ScaleRect(const CScreenRect& rect, float scale) {
  CScreenRect out = rect;
  out.m_fWidth = rect.m_fWidth * scale;
  out.m_fHeight = rect.m_fHeight * scale;
  // Moving back by half the added size keeps the centre in place: a width of 0.2 at scale 1.5
  // becomes 0.3, and the offset drops by 0.05.
  out.m_fOffsetX = rect.m_fOffsetX - (scale - 1) * rect.m_fWidth / 2;
  out.m_fOffsetY = rect.m_fOffsetY - (scale - 1) * rect.m_fHeight / 2;
  return out;
}

void CSkillPointBurst::Render() {
  if (!m_bReady || !m_bRunning)
    return;
  DrawScreenRect(m_pWhite, ScaleRect(m_WhiteRect, m_fWhiteScale), 128, 128, 128, m_byWhiteAlpha, 0, 0, 1, 1, true,
                 false);
  DrawScreenRectRotated(m_pStar, ScaleRect(m_StarRect, m_fStarScale), m_fStarAngle, 128, 128, 128, m_byStarAlpha, 0, 0,
                        1, 1, false);
  DrawScreenRectRotated(m_pRing, ScaleRect(m_RingRect, m_fRingScale), m_fRingAngle, 128, 128, 128, m_byRingAlpha, 0, 0,
                        1, 1, false);
}
