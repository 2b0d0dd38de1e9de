// The label popup's phases and drawing.
#include "effects/CLabelPopup.h"

#include <algorithm>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/ScreenRect.h"

namespace {
// The integer part of a 0..128 value, kept in the byte's range.
uint8_t AlphaByte(float value) { return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255)); }
}  // namespace

// A negative count becomes 0. Slots that were already filled are cleared too, so the sprites have
// to be set after the count.
void CLabelPopup::SetCount(int n) { m_Textures.assign(static_cast<size_t>(std::max(n, 0)), nullptr); }

void CLabelPopup::SetSprite(int index, CTexture* texture) {
  if (index < 0 || index >= static_cast<int>(m_Textures.size()) || !texture)
    return;
  m_Textures[static_cast<size_t>(index)] = texture;
}

void CLabelPopup::SetPopFraction(float fraction) {
  if (fraction < 0 || fraction > 1)
    return;
  m_fPop = fraction;
  // The end phase gets what the other two leave, so the three fractions add up to 1: a pop of 0.45
  // and a settle of 0.25 leave 0.3.
  m_fEnd = 1 - m_fPop - m_fSettle;
}

void CLabelPopup::SetSettleFraction(float fraction) {
  if (fraction < 0 || fraction > 1)
    return;
  m_fSettle = fraction;
  m_fEnd = 1 - m_fPop - m_fSettle;
}

void CLabelPopup::Show(int index) {
  // A label that is still playing is not cut short: a second call is dropped, not queued.
  if (index < 0 || index >= static_cast<int>(m_Textures.size()) || m_iPhase != PHASE_IDLE)
    return;
  m_iLabel = index;
  m_byAlpha = 0;
  m_fElapsed = 0;
  m_fProgress = 0;
  m_bShowing = true;
  m_iPhase = PHASE_POP;
}

void CLabelPopup::Update(float dt) {
  if (!m_bShowing)
    return;
  m_fElapsed += dt;
  if (m_fElapsed >= m_fDuration) {
    m_fElapsed = m_fDuration;
    m_bShowing = false;
  }
  m_fProgress = m_fElapsed / m_fDuration;
  UpdatePhase();
  if (!m_bShowing && m_iPhase != PHASE_IDLE) {
    // The run is over: a delta that jumped past several phases, or a last phase
    // whose fraction rounds just short of 1, still finishes every phase, so that
    // the popup ends idle and takes the next label.
    for (int step = 0; step < 3 && m_iPhase != PHASE_IDLE; ++step)
      UpdatePhase();
    m_iPhase = PHASE_IDLE;
  }
}

void CLabelPopup::Lerp(const float from[2], const float to[2], float t) {
  m_afSize[0] = from[0] + t * (to[0] - from[0]);
  m_afSize[1] = from[1] + t * (to[1] - from[1]);
}

// Works on the current phase alone and moves on by at most one phase per call, which is why Update
// calls it again once the time is up. Capping t at 1 keeps the size from running past the phase's
// target.
void CLabelPopup::UpdatePhase() {
  const float p = m_fProgress;
  switch (m_iPhase) {
    case PHASE_POP: {
      // With a pop fraction of 0.45, a progress of 0.225 gives t = 0.5: half way to the pop size,
      // with alpha 64.
      const float t = std::min(p / m_fPop, 1.0f);
      Lerp(m_afStart, m_afPop, t);
      m_byAlpha = AlphaByte(t * 128);
      m_fPhaseProgress = t;
      if (t >= 1) {
        m_iPhase = PHASE_SETTLE;
        m_fPhaseProgress = 0;
      }
      break;
    }
    case PHASE_SETTLE: {
      const float t = std::min((p - m_fPop) / m_fSettle, 1.0f);
      Lerp(m_afPop, m_afSettle, t);
      // The fade is measured over settle and end together, so alpha does not jump between them.
      // With the default fractions a progress of 0.7 gives 0.25 / 0.55, about 0.45, and alpha 69.
      m_fFade = (p - m_fPop) / (m_fSettle + m_fEnd);
      m_byAlpha = AlphaByte((1 - m_fFade) * 128);
      m_fPhaseProgress = t;
      if (t >= 1)
        m_iPhase = PHASE_END;
      break;
    }
    case PHASE_END: {
      const float t = std::min((p - m_fPop - m_fSettle) / m_fEnd, 1.0f);
      Lerp(m_afSettle, m_afEnd, t);
      m_fFade = (p - m_fPop) / (m_fSettle + m_fEnd);
      m_byAlpha = AlphaByte((1 - m_fFade) * 128);
      m_fPhaseProgress = t;
      if (t >= 1)
        m_iPhase = PHASE_IDLE;
      break;
    }
    default:
      m_bShowing = false;
      break;
  }
}

void CLabelPopup::Render() {
  if (!m_bShowing || m_iLabel < 0 || m_iLabel >= static_cast<int>(m_Textures.size()))
    return;
  CTexture* texture = m_Textures[static_cast<size_t>(m_iLabel)];
  if (!texture)
    return;
  CScreenRect rect;
  rect.m_fAnchorX = 0.5f;
  rect.m_fAnchorY = 0.5f;
  rect.m_fWidth = m_afSize[0] / 256;
  rect.m_fHeight = m_afSize[1] / 256;
  // The anchor is the screen's centre; moving back by half the size centres the picture on it.
  rect.m_fOffsetX = -rect.m_fWidth / 2;
  rect.m_fOffsetY = -rect.m_fHeight / 2;
  DrawScreenRectFlipped(texture, rect, 128, 128, 128, m_byAlpha, 0, 0, 1, 1, 0);
}
