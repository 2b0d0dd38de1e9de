// The pulsing score indicator and the right-aligned number display.
#include "game/CScoreIndicator.h"

#include <cmath>
#include <cstdlib>

#include "Common/Render/Primitives/Quad2D.h"
#include "resources/qwresource.h"

namespace {

constexpr float kPi = 3.14159265f;

// A null name or an unknown resource gives null, which the drawing methods take as "skip this
// part".
CTexture* FindTexture(const char* name) {
  CTexRes* res = name ? FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name) : nullptr;
  return res ? res->m_pTexture : nullptr;
}

// The digit atlas: 3 columns, 4 rows.
const CUVGrid kDigitGrid(3, 4);

// Per-digit nudges of the atlas window, in atlas fractions.
constexpr float kDigitDU[10] = {-1.0f / 128, -1.0f / 64,  1.0f / 128, -1.0f / 128, 0,
                                1.0f / 128,  -1.0f / 128, 0,          1.0f / 128,  -1.0f / 128};
// The vertical nudges follow the atlas rows: digits 0 to 2 share one value, as do 3 to 5 and 6 to
// 8, and 9 has its own.
constexpr float kDigitDV[10] = {-3.0f / 256, -3.0f / 256, -3.0f / 256, -1.0f / 256, -1.0f / 256,
                                -1.0f / 256, 1.0f / 256,  1.0f / 256,  1.0f / 256,  3.0f / 256};

void DrawDigit(CTexture* atlas, const SDigitQuad& quad, int r, int g, int b) {
  DrawScreenRect(atlas, quad.rect, r, g, b, 128, quad.u, quad.v, quad.du, quad.dv, true, false);
}

}  // namespace

// ---- CScoreIndicator ----

CScoreIndicator::CScoreIndicator(const char* iconTexture, const char* digitTexture, const CScreenRect& rect)
    : m_pIcon(FindTexture(iconTexture)), m_pDigits(FindTexture(digitTexture)), m_Rect(rect) {}

void CScoreIndicator::SetValue(int value) {
  // Owners can therefore pass the same value every frame without restarting a running pulse.
  if (value == m_iShown || value == m_iPending)
    return;
  m_iPending = value;
  m_fPulseRemaining = m_fPulseDuration;
}

void CScoreIndicator::SetValueNow(int value) {
  // With no time remaining, the next Update puts the scale back to 1; setting both values leaves
  // no change pending.
  m_fPulseRemaining = 0;
  m_iShown = m_iPending = value;
}

void CScoreIndicator::SetColor(uint8_t r, uint8_t g, uint8_t b) {
  m_byColor[0] = r;
  m_byColor[1] = g;
  m_byColor[2] = b;
  m_byColor[3] = 128;
}

void CScoreIndicator::Update(float dt) {
  if (m_fPulseRemaining > 0) {
    // The remaining time falls from the full duration to 0, so the sine rises from 0 to 1 and
    // back. With 0.1 s left of 0.4 s it is about 0.71, which gives scale 1.71 and brightness 45.
    const float s = std::sin(kPi * m_fPulseRemaining / m_fPulseDuration);
    m_fScale = 1 + s;
    m_iBrightness = static_cast<int>(64 * s);
    m_fPulseRemaining -= dt;
    // The number is swapped past the middle, when the digits are near their largest. A long frame
    // that jumps past the end still satisfies this test, so the pending value is not lost.
    if (m_fPulseRemaining < m_fPulseDuration / 2 && m_iPending != m_iShown)
      m_iShown = m_iPending;
  } else {
    m_fScale = 1;  // the brightness keeps its last value
  }
}

void CScoreIndicator::Render() {
  // The icon keeps its plain colour and size; the pulse affects only the digits.
  if (m_pIcon)
    DrawScreenRect(m_pIcon, m_Rect, m_byColor[0], m_byColor[1], m_byColor[2], 128, 0, 0, 1, 1, true, false);
  DrawDigits();
}

std::vector<SDigitQuad> CScoreIndicator::GetDigitQuads() const {
  std::vector<SDigitQuad> quads;
  const float w = DIGIT_WIDTH * m_fScale, h = DIGIT_HEIGHT * m_fScale;
  // Growing keeps the digit centred on its resting place.
  SDigitQuad units;
  units.rect = m_Rect;
  // The anchor is a fraction of the indicator's rectangle. Half of the growth is taken off the
  // offset: at scale 2 the width is 0.1875, so the digit starts 0.046875 further left.
  units.rect.m_fOffsetX = m_fDigitAnchorX * m_Rect.m_fWidth - (w - DIGIT_WIDTH) / 2 + m_Rect.m_fOffsetX + 0.026041667f;
  units.rect.m_fOffsetY = m_fDigitAnchorY * m_Rect.m_fHeight - (h - DIGIT_HEIGHT) / 2 + m_Rect.m_fOffsetY;
  units.rect.m_fWidth = w;
  units.rect.m_fHeight = h;
  units.digit = m_iShown % 10;
  quads.push_back(units);
  if (m_iShown >= 10) {
    SDigitQuad tens = units;
    // The step uses the scaled width, so the spacing between the two digits grows with the pulse.
    tens.rect.m_fOffsetX = units.rect.m_fOffsetX - w + 0.020833334f;  // slightly overlapping
    tens.digit = m_iShown / 10;
    quads.push_back(tens);
  }
  // The atlas windows are filled in last because the tens entry began as a copy of the units entry
  // and needs the window of its own digit.
  for (SDigitQuad& q : quads) {
    // Only 0..99 are meant; the cell index is kept non-negative for any value.
    const uint32_t cell = static_cast<uint32_t>(std::abs(q.digit));
    q.u = kDigitGrid.GetCellU(cell);
    q.v = kDigitGrid.GetCellV(cell);
    q.du = kDigitGrid.GetCellWidth();
    q.dv = kDigitGrid.GetCellHeight();
  }
  return quads;
}

void CScoreIndicator::DrawDigits() {
  if (!m_pDigits)
    return;
  // Colour bytes with the brightness added as bytes.
  const int r = static_cast<uint8_t>(m_byColor[0] + m_iBrightness);
  // The cast keeps the low 8 bits. A colour component of up to 191 can take the peak brightness of
  // 64 without wrapping.
  const int g = static_cast<uint8_t>(m_byColor[1] + m_iBrightness);
  const int b = static_cast<uint8_t>(m_byColor[2] + m_iBrightness);
  for (const SDigitQuad& quad : GetDigitQuads())
    DrawDigit(m_pDigits, quad, r, g, b);
}

// ---- CNumberDisplay ----

CNumberDisplay::CNumberDisplay(const char* background, const char* digitTexture, const CScreenRect& backgroundRect,
                               const CScreenRect& digitRect, int digitCount)
    : m_BackgroundRect(backgroundRect),
      m_DigitRect(digitRect),
      m_pBackground(FindTexture(background)),
      m_pDigits(FindTexture(digitTexture)),
      m_iDigitCount(digitCount) {}

// The range test keeps other digits from indexing outside the table; they get no correction.
float CNumberDisplay::GetDigitDU(int digit) { return digit >= 0 && digit <= 9 ? kDigitDU[digit] : 0; }
float CNumberDisplay::GetDigitDV(int digit) { return digit >= 0 && digit <= 9 ? kDigitDV[digit] : 0; }

void CNumberDisplay::Render() {
  if (m_pBackground)
    DrawScreenRect(m_pBackground, m_BackgroundRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  DrawNumber();
}

std::vector<SDigitQuad> CNumberDisplay::GetDigitQuads() const {
  std::vector<SDigitQuad> quads;
  // The digit count sets only the cell width, not a limit: a number with more digits continues to
  // the left of the rectangle.
  const float cell = m_DigitRect.m_fWidth / static_cast<float>(m_iDigitCount);
  SDigitQuad quad;
  quad.rect = m_DigitRect;
  quad.rect.m_fWidth = cell;
  quad.rect.m_fOffsetX = m_DigitRect.m_fOffsetX + m_DigitRect.m_fWidth - cell;  // the rightmost cell
  int value = m_iValue;
  // The body runs before the test, so 0 still yields one digit. For 305 the quads are 5, 0 and 3,
  // each one cell further left.
  do {
    // The remainder takes the sign of the value (-42 gives -2), so the magnitude is needed before
    // it indexes the nudge tables.
    quad.digit = std::abs(value % 10);
    quad.u = kDigitGrid.GetCellU(static_cast<uint32_t>(quad.digit)) + kDigitDU[quad.digit];
    quad.v = kDigitGrid.GetCellV(static_cast<uint32_t>(quad.digit)) + kDigitDV[quad.digit];
    quad.du = 1.0f / 3;
    quad.dv = 1.0f / 4;
    quads.push_back(quad);
    quad.rect.m_fOffsetX -= cell;
    value /= 10;
  } while (value > 0);
  return quads;
}

void CNumberDisplay::DrawNumber() {
  if (!m_pDigits)
    return;
  // The flag outlasts this call, so its earlier setting is saved here and put back after the
  // digits for whatever is drawn next.
  const bool wrap = GetQuad2DFlag();
  SetQuad2DFlag(false);
  for (const SDigitQuad& quad : GetDigitQuads())
    DrawDigit(m_pDigits, quad, 128, 128, 128);
  SetQuad2DFlag(wrap);
}
