// The lost-rabbits counter with its pulse, and the clock.
#include "minigames/rabbits/CLostRabbitsGUI.h"

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "resources/qwresource.h"

namespace {

constexpr float kLostRabbitsGUIPi = 3.14159265f;

CTexture* FindRabbitsTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

}  // namespace

CLostRabbitsGUI::CLostRabbitsGUI() {
  // The panel (-208, 43) 173 x 64 units from the top right corner.
  m_BackgroundRect.m_fAnchorX = 1;
  m_BackgroundRect.m_fAnchorY = 0;
  // Offsets and sizes are the panel's units divided by 256: -208 / 256 = -0.8125, 43 / 256 =
  // 0.16796875, 173 / 256 = 0.67578125 and 64 / 256 = 0.25.
  m_BackgroundRect.m_fOffsetX = -0.8125f;
  m_BackgroundRect.m_fOffsetY = 0.16796875f;
  m_BackgroundRect.m_fSizeAnchorX = 0;
  m_BackgroundRect.m_fSizeAnchorY = 0;
  m_BackgroundRect.m_fWidth = 0.67578125f;
  m_BackgroundRect.m_fHeight = 0.25f;
  ResetLayout();
}

// Clears the texture pointers but leaves m_bLoaded and the value block alone, so on a loaded
// counter it must be followed by Load, which fetches the textures again.
void CLostRabbitsGUI::ResetLayout() {
  m_pBackground = m_pTotalTexture = m_pCagedTexture = nullptr;
  m_bPulsing = false;
  m_fPulseScale = 1;
  m_fPulseDuration = 0.4f;
  m_fPulseTime = 0;
  m_iShownCaged = 0;
  m_bVisible = true;
  m_Numbers.SetTexture(nullptr);
  m_Numbers.SetAlignment(CNumberSprites::ALIGN_CENTRE);
  m_Numbers.SetDigitAnchor(CNumberSprites::ANCHOR_RIGHT);
  m_Numbers.SetScale(m_fUnit);
}

bool CLostRabbitsGUI::Load() {
  ResetLayout();
  m_pBackground = FindRabbitsTexture("gui_rabbit_bg");
  m_pTotalTexture = m_pCagedTexture = FindRabbitsTexture("gui-num");
  m_Numbers.SetTexture(m_pTotalTexture);
  const bool clock = m_Clock.Load(nullptr, nullptr);
  m_Clock.SetPosition(16, 11, m_fUnit);
  m_Clock.SetTimeScale(TIME_SCALE);
  m_bLoaded = clock && m_pBackground && m_pTotalTexture;
  return m_bLoaded;
}

void CLostRabbitsGUI::Unload() {
  m_Clock.Unload();
  m_bLoaded = false;
}

void CLostRabbitsGUI::StartClock() { m_Clock.Start(m_Values.timeLimit); }
void CLostRabbitsGUI::ResetClock() { m_Clock.Reset(); }
void CLostRabbitsGUI::StopClock() { m_Clock.Stop(); }

void CLostRabbitsGUI::Update(float dt) {
  if (!m_bLoaded)
    return;
  m_Clock.Update(dt);
  // A difference between the shown and the current count starts a pulse. A change that comes while
  // one runs starts no second pulse.
  if (!m_bPulsing) {
    if (m_iShownCaged == m_Values.caged)
      return;
    m_bPulsing = true;
    m_fPulseScale = 1;
    m_fPulseTime = 0;
  }
  m_fPulseTime += dt;
  if (m_fPulseTime >= m_fPulseDuration) {
    // Holding the time at the duration makes f end at exactly 1, where the scale is back at 1. A
    // frame longer than the whole pulse still passes 0.5 and so takes the new value.
    m_fPulseTime = m_fPulseDuration;
    m_bPulsing = false;
  }
  const float f = m_fPulseTime / m_fPulseDuration;
  // Half a sine wave takes the scale from 1 to 2 and back: 0.1 s into 0.4 s gives f = 0.25 and a
  // scale of about 1.71.
  m_fPulseScale = 1 + std::sin(kLostRabbitsGUIPi * f);
  if (f > 0.5f)
    m_iShownCaged = m_Values.caged;
}

void CLostRabbitsGUI::Render() {
  if (!m_bLoaded || !m_bVisible)
    return;
  m_Clock.Render();
  DrawScreenRect(m_pBackground, m_BackgroundRect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  m_Numbers.SetDigitAnchor(CNumberSprites::ANCHOR_RIGHT);
  m_Numbers.SetMinDigits(0, false);
  m_Numbers.SetTexture(m_pCagedTexture);
  m_Numbers.SetColor(128, 128, 128, 128);
  // At the peak the scale is 2, so the size goes from 30 to 60 and y from 70 to 55.
  m_Numbers.DrawAt(m_iShownCaged, m_afCagedPos[0], m_afCagedPos[1] - 15 * (m_fPulseScale - 1),
                   m_fCagedSize * m_fPulseScale, CNumberSprites::ALIGN_RIGHT);
  m_Numbers.SetTexture(m_pTotalTexture);
  m_Numbers.SetColor(128, 128, 128, 64);
  m_Numbers.DrawAt(m_Values.total, m_afTotalPos[0], m_afTotalPos[1], m_fTotalSize, CNumberSprites::ALIGN_LEFT);
}
