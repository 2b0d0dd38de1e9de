/*
 * Turns one clock into a phase, a scale and an alpha. Start rewinds the clock, each Update derives
 * the share t of the duration from it and advances the phase, and Render draws the text with the
 * values last computed. Without a font, or while nothing shows, Update and Render do nothing.
 */
#include "minigames/hitit/CHitItDistancePopup.h"

#include <algorithm>

#include "game/CMyFont.h"

void CHitItDistancePopup::SetPhase0Fraction(float f) {
  if (f < 0 || f > 1)
    return;
  // Setting one fraction can push f2 below zero until the other is set: f0 = 0.9 with the default
  // f1 of 0.25 gives -0.15.
  m_afFractions[0] = f;
  m_afFractions[2] = 1 - m_afFractions[0] - m_afFractions[1];
}

void CHitItDistancePopup::SetPhase1Fraction(float f) {
  if (f < 0 || f > 1)
    return;
  m_afFractions[1] = f;
  m_afFractions[2] = 1 - m_afFractions[0] - m_afFractions[1];
}

void CHitItDistancePopup::Start() {
  if (m_bShowing)
    return;
  m_fClock = 0;
  m_bShowing = true;
  m_iPhase = PHASE_POP;
}

void CHitItDistancePopup::Update(float dt) {
  if (!m_bHasFont || !m_bShowing)
    return;
  m_fClock += dt;
  if (m_fClock >= m_fDuration) {
    m_bShowing = false;
    m_fClock = m_fDuration;
  }
  // A duration of zero counts as finished, which avoids the division.
  const float t = m_fDuration > 0 ? m_fClock / m_fDuration : 1;
  const float f0 = m_afFractions[0], f1 = m_afFractions[1], f2 = m_afFractions[2];
  // Share of the fade done after the pop (the settle and zoom phases together).
  const auto fading = [&] { return static_cast<uint8_t>(std::max(0.0f, 1 - (t - f0) / (f1 + f2)) * 128); };
  // A phase with no length is done at once instead of dividing by zero.
  const auto part = [](float done, float length) { return length > 0 ? std::min(1.0f, done / length) : 1.0f; };
  float u = 0;
  switch (m_iPhase) {
    case PHASE_POP:
      u = part(t, f0);
      m_fScale = m_afScales[0] + (m_afScales[1] - m_afScales[0]) * u;
      m_abyColor[3] = static_cast<uint8_t>(u * 128);
      // At most one phase passes per Update; after a long frame the next call catches up.
      if (u >= 1)
        m_iPhase = PHASE_SETTLE;
      break;
    case PHASE_SETTLE:
      u = part(t - f0, f1);
      m_fScale = m_afScales[1] + (m_afScales[2] - m_afScales[1]) * u;
      // With the default fractions, t = 0.725 gives 1 - 0.275 / 0.55 = 0.5, so alpha 64.
      m_abyColor[3] = fading();
      if (u >= 1)
        m_iPhase = PHASE_ZOOM;
      break;
    case PHASE_ZOOM:
      u = part(t - f0 - f1, f2);
      m_fScale = m_afScales[2] + (m_afScales[3] - m_afScales[2]) * u;
      m_abyColor[3] = fading();
      if (u >= 1)
        m_iPhase = PHASE_IDLE;
      break;
    default:
      m_bShowing = false;
      break;
  }
}

void CHitItDistancePopup::Render() {
  if (!m_bHasFont || !m_bShowing || m_strText.empty())
    return;
  m_pFont->ResetBatch();
  m_pFont->m_iAlignH = 1;
  m_pFont->m_iAlignV = 1;
  m_pFont->m_fPenX = m_fX;
  m_pFont->m_fPenY = m_fY;
  m_pFont->SetColor(m_abyColor[0], m_abyColor[1], m_abyColor[2], m_abyColor[3]);
  m_pFont->SetSize(m_fScale * m_fBaseSize);
  // The text is data: a "%" in it is printed as it is.
  m_pFont->Printf("%s", m_strText.c_str());
  m_pFont->Render(false);
}
