/*
 * Places the panels from one layout table and draws the one the current mode selects. Load looks
 * up the pictures, and nothing is drawn until all are found. Update only works out the circle's
 * alpha in flight mode, so the values must be written before it; Render reads them again for the
 * bar and the numbers.
 */
#include "minigames/hitit/CHitItGUI.h"

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "resources/qwresource.h"

namespace {

struct SLayout {
  const char* texture;
  float anchorX, anchorY, offsetX, offsetY, width, height;
};

// The rows must keep the order of EElement, since the enum value is the index. The numbers are
// multiples of 1/256: 0.046875 is 12 / 256. Rows anchored at 1 have negative offsets to reach back
// from the far edge, and the circle's offset is minus half its size, which centres it.
const SLayout kLayout[CHitItGUI::ELEMENT_COUNT] = {
    {"speed_bg", 0, 0, 0.046875f, 0.0390625f, 0.69921875f, 0.25f},
    {"speed_bar", 0, 0, 0.2890625f, 0.12890625f, 0.40234375f, 0.08203125f},
    {"distance_bg", 1, 0, -0.75f, 0.0390625f, 0.70703125f, 0.25f},
    {"center_circle", 0.5f, 0.5f, -0.921875f, -0.921875f, 1.84375f, 1.84375f},
    {"robot_bg", 0, 0, 0.1015625f, 0.109375f, 0.68359375f, 0.25f},
    {"robot_tex", 0, 0, 0.1484375f, 0.1484375f, 0.1796875f, 0.1796875f},
    {"robot_tex", 0, 0, 0.34765625f, 0.1484375f, 0.1796875f, 0.1796875f},
    {"robot_tex", 0, 0, 0.5546875f, 0.1484375f, 0.1796875f, 0.1796875f},
    {"total_distance_bg", 1, 0, -0.8203125f, 0.07421875f, 0.6875f, 0.30859375f},
};

CTexture* Texture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

}  // namespace

bool CHitItGUI::Load() {
  m_bLoaded = true;
  for (int i = 0; i < ELEMENT_COUNT; ++i) {
    m_aElements[i].texture = Texture(kLayout[i].texture);
    // One missing picture keeps the result false, but the loop still fetches the others.
    m_bLoaded = m_bLoaded && m_aElements[i].texture;
  }
  CTexture* digits = Texture("gui-num");
  m_Digits.SetTexture(digits);
  m_bLoaded = m_bLoaded && digits;
  return m_bLoaded;
}

void CHitItGUI::Unload() {
  for (SElement& e : m_aElements)
    e.texture = nullptr;
  m_Digits.SetTexture(nullptr);
  m_bLoaded = false;
  // Puts layout and fade back to their defaults; the mode, the visibility and the values stay as
  // they were.
  ResetLayout();
}

void CHitItGUI::ResetLayout() {
  for (int i = 0; i < ELEMENT_COUNT; ++i) {
    CScreenRect& r = m_aElements[i].rect;
    r = CScreenRect();
    r.m_fAnchorX = kLayout[i].anchorX;
    r.m_fAnchorY = kLayout[i].anchorY;
    r.m_fOffsetX = kLayout[i].offsetX;
    r.m_fOffsetY = kLayout[i].offsetY;
    r.m_fWidth = kLayout[i].width;
    r.m_fHeight = kLayout[i].height;
  }
  m_Digits.SetAlignment(CNumberSprites::ALIGN_CENTRE);
  m_Digits.SetDigitAnchor(CNumberSprites::ANCHOR_RIGHT);
  m_Digits.SetScale(1.0f / 256);
  m_Digits.SetSize(31);
  m_Digits.SetPosition(-69, 29);
  m_fFadeTime = 0.75f;
  m_bFading = false;
  m_fFadeClock = 0;
  m_byCircleAlpha = 128;
  m_fLastValue = 1;
}

void CHitItGUI::SetMode(int mode) {
  m_iMode = mode;
  // Entering flight mode also ends a fade left from the previous hit and hides the circle until
  // the next Update.
  if (mode == MODE_FLIGHT) {
    m_fFadeClock = 0;
    m_bFading = false;
    m_byCircleAlpha = 0;
    m_fLastValue = 1;
  }
}

void CHitItGUI::StartFadeOut() {
  if (m_bFading)
    return;
  // Stays set after the fade has ended, so further calls cannot restart it until flight mode is
  // set again or the layout is reset.
  m_bFading = true;
  m_fFadeClock = 0;
}

void CHitItGUI::Update(float dt) {
  if (!m_bLoaded || m_iMode != MODE_FLIGHT)
    return;
  // Slower means more visible: a factor of 0.25 gives v = 0.75 and alpha 96. The factor must lie
  // within 0 to 1 for the cast to a byte to hold.
  const float v = 1 - m_Values.speedFactor;
  m_fLastValue = v;
  if (!m_bFading) {
    m_byCircleAlpha = static_cast<uint8_t>(v * 128);
    return;
  }
  if (m_fFadeClock >= m_fFadeTime) {
    m_byCircleAlpha = 0;
    return;
  }
  // The fade multiplies the value still coming from the speed: halfway through, with v = 0.5,
  // alpha is 0.5 * 128 * 0.5 = 32.
  m_byCircleAlpha = static_cast<uint8_t>(std::lround((1 - m_fFadeClock / m_fFadeTime) * 128 * v));
  m_fFadeClock += dt;
  if (m_fFadeClock >= m_fFadeTime) {
    m_fFadeClock = m_fFadeTime;
    m_byCircleAlpha = 0;
  }
}

void CHitItGUI::DrawElement(int element, int alpha, float k) const {
  const SElement& e = m_aElements[element];
  CScreenRect rect = e.rect;
  // The width and the drawn share of the picture shrink by the same k, so the bar is cut short
  // rather than squeezed.
  rect.m_fWidth *= k;
  DrawScreenRect(e.texture, rect, 128, 128, 128, alpha, 0, 0, k, 1, true, true);
}

void CHitItGUI::Render() {
  if (!m_bLoaded || !m_bVisible)
    return;
  if (m_iMode == MODE_FLIGHT) {
    DrawElement(CENTRE_CIRCLE, m_byCircleAlpha);
    DrawElement(SPEED_PANEL, 128);
    DrawElement(SPEED_BAR, 128, m_Values.speedFactor);
    DrawElement(DISTANCE_PANEL, 128);
    m_Digits.SetDigitAnchor(CNumberSprites::ANCHOR_RIGHT);
    m_Digits.SetColor(128, 128, 128, 128);
    m_Digits.SetMinDigits(0, false);
    m_Digits.DrawAt(m_Values.distance, -71, 33, 24, CNumberSprites::ALIGN_RIGHT);
    // Hundredths need two digits, so that 7 reads as 07 after the distance. The two numbers grow
    // away from the gap between -71 and -62, which therefore stays in place.
    m_Digits.SetMinDigits(2, true);
    m_Digits.DrawAt(m_Values.hundredths, -62, 33, 24, CNumberSprites::ALIGN_LEFT);
    m_Digits.SetMinDigits(0, false);
  } else if (m_iMode == MODE_ROUND) {
    DrawElement(ROUND_PANEL, 128);
    // With two hits left, i = 0 and 1 pass and the third icon is missing. ROBOT_1 to ROBOT_3 must
    // stay consecutive.
    for (int i = 0; i < 3; ++i)
      if (m_Values.hitsLeft > i)
        DrawElement(ROBOT_1 + i, 128);
    DrawElement(TOTAL_PANEL, 128);
    m_Digits.SetDigitAnchor(CNumberSprites::ANCHOR_RIGHT);
    m_Digits.SetMinDigits(0, false);
    m_Digits.SetColor(128, 128, 128, 128);
    m_Digits.DrawAt(m_Values.total, -85, 54, 20, CNumberSprites::ALIGN_RIGHT);
    m_Digits.SetColor(128, 128, 128, 64);
    m_Digits.DrawAt(m_Values.goal, -77, 58, 15, CNumberSprites::ALIGN_LEFT);
  }
}
