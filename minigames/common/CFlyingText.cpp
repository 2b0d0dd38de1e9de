/*
 * Shows one text for a while, moving it and changing its colour by the engine clock. Start resets
 * the colour and either shows the text through ComeUp or arms a delay, which Update counts down
 * before it calls ComeUp itself. While the text shows, Update drifts and fades it, and RenderWith
 * projects its position and prints it. Update has to run each frame, because drift and delay both
 * advance by the time since its last call.
 */
#include "minigames/common/CFlyingText.h"

#include <cstring>

#include "Ostrel_src/CFont.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"

CFlyingText::CFlyingText(CFont* font, const QMatrix* viewProj)
    : m_pFont(font), m_pViewProj(viewProj), m_fLastTime(Ostrel_GetTime()) {}

CFlyingText::~CFlyingText() { m_pListener = nullptr; }

void CFlyingText::SetStartColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  m_byStartColor[0] = r;
  m_byStartColor[1] = g;
  m_byStartColor[2] = b;
  m_byStartColor[3] = a;
}

void CFlyingText::SetEndColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  m_byEndColor[0] = r;
  m_byEndColor[1] = g;
  m_byEndColor[2] = b;
  m_byEndColor[3] = a;
}

void CFlyingText::SetText(const char* text, CSoundRes* sound) {
  if (text) {
    std::strncpy(m_szText, text, sizeof m_szText - 1);
    // strncpy writes no terminator when the text fills the space, so a text of 1023 characters or
    // more depends on this one.
    m_szText[sizeof m_szText - 1] = 0;
  }
  m_pListener = sound;
}

void CFlyingText::ComeUp(float now) {
  m_bShowing = true;
  m_fShowTime = now;
  if (m_pListener) {
    m_pListener->Play(1, 1.0f);
    // The sound is dropped once played, so a further Start is silent unless SetText supplies it
    // again.
    m_pListener = nullptr;
  }
}

void CFlyingText::Start(float delay) {
  std::memcpy(m_byColor, m_byStartColor, sizeof m_byColor);
  if (delay <= 0) {
    ComeUp(Ostrel_GetTime());
    return;
  }
  m_bShowing = false;
  m_fDelay = delay;
  m_bDelayed = true;
  // This flag outlives the delay: Update tests it before counting down, so the text comes up one
  // call after the delay runs out. IsBusy stays true across that gap.
  m_bStartPending = true;
}

void CFlyingText::Update() {
  const float now = Ostrel_GetTime();
  if (m_bShowing) {
    // Without the colour fade nothing here ends the text; it stays until Stop.
    if (m_bColorFade) {
      const float shown = now - m_fShowTime;
      const float f = shown / m_fFadeTime;
      // From 128 to 0 over 1 second, 0.25 seconds gives 128 - 32 = 96. The factor may pass 1 in
      // the last step, but that same call hides the text.
      for (int i = 0; i < 4; ++i)
        m_byColor[i] = static_cast<uint8_t>(
            m_byStartColor[i] + static_cast<int>(static_cast<float>(m_byEndColor[i] - m_byStartColor[i]) * f));
      if (shown >= m_fFadeTime)
        m_bShowing = false;
    }
    if (m_bDrift)
      m_vPosition = m_vPosition + m_vDriftDir * (m_fDriftSpeed * (now - m_fLastTime));
  } else if (m_bStartPending && !m_bDelayed) {
    m_bStartPending = false;
    ComeUp(now);
  }
  if (m_bDelayed) {
    m_fDelay -= now - m_fLastTime;
    if (m_fDelay <= 0) {
      m_fDelay = 0;
      m_bDelayed = false;
    }
  }
  // Stored even while idle, so the first drift step after a start covers one frame and not the
  // whole pause.
  m_fLastTime = now;
}

QVec3 CFlyingText::GetScreenPoint(const QMatrix* viewProj) const {
  if (m_bScreenSpace || !viewProj)
    return m_vPosition;
  QVec4 p;
  Vec3TransformVec4(&p, &m_vPosition, viewProj);
  const float x = p.x / p.w, y = p.y / p.w;
  // The virtual screen is 512 by 256 units centred on (2048, 2048), with y pointing down: a
  // projected point (0.5, 0.5) lands at (2176, 1984).
  return QVec3(x * 512 * 0.5f + 2048, 2048 - y * 256 * 0.5f, 0);
}

void CFlyingText::RenderWith(CFont* font, const QMatrix* viewProj) {
  if (!m_bShowing || !font || (!m_bScreenSpace && !viewProj))
    return;
  const QVec3 point = GetScreenPoint(viewProj);
  font->ResetBatch();
  font->m_iAlignH = 1;
  font->m_iAlignV = 1;
  // The size is the wanted line height: size 10 with a font line height of 20 gives a scale of
  // 0.5.
  font->m_fScaleY = m_fSize / static_cast<float>(font->GetLineHeight());
  font->m_fScaleX = font->m_fWidthMultiplier * font->m_fScaleY;
  font->SetColor(m_byColor[0], m_byColor[1], m_byColor[2], m_byColor[3]);
  font->m_bWrap = false;
  font->m_fPenX = point.x;
  font->m_fPenY = point.y;
  // The text is its own print format with no arguments: a doubled percent sign
  // prints one, any other percent sign prints as it stands.
  char shown[sizeof m_szText];
  size_t n = 0;
  // The copy is never longer than the source, so the equally large buffer holds it with its
  // terminator.
  for (const char* c = m_szText; *c; ++c) {
    shown[n++] = *c;
    if (c[0] == '%' && c[1] == '%')
      ++c;
  }
  shown[n] = 0;
  font->AddText(shown);
  font->Render(false);
}
