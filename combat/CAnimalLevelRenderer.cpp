/*
 * Draws a number from 0 to 99 on the left or right side of the screen, in a mode fixed by the
 * constructor used. The setters only store state, and Render reads it anew on each call. In font
 * mode the position is converted when it is set, using the aspect ratio of that moment, so it must
 * be set again if the ratio changes. In digit mode the stored design position becomes one or two
 * cells, each paired with its window on the sheet.
 */
#include "combat/CAnimalLevelRenderer.h"

#include <algorithm>

#include "Common/Render/Primitives/Quad2D.h"
#include "Ostrel_src/CFont.h"
#include "game/GameServices.h"

namespace {

constexpr float kUnit = 1.0f / 256.0f;  // design units to screen-rectangle units

// Nudges of each digit's window on the sheet.
constexpr float kDigitShift[10][2] = {
    {-0.0078125f, -0.01171875f}, {-0.015625f, -0.01171875f}, {0.0078125f, -0.01171875f},
    {-0.0078125f, -0.00390625f}, {0.0f, -0.00390625f},       {0.0078125f, -0.00390625f},
    {-0.0078125f, 0.00390625f},  {0.0f, 0.00390625f},        {0.0078125f, 0.00390625f},
    {-0.0078125f, 0.01171875f}};

}  // namespace

CAnimalLevelRenderer::CAnimalLevelRenderer(CFont* font, float xOffset, float yOffset)
    : m_pFont(font), m_fOffsetX(xOffset), m_fOffsetY(yOffset), m_bFontMode(true) {}

CAnimalLevelRenderer::CAnimalLevelRenderer(CTexture* digits, float xOffset, float yOffset)
    : m_pDigits(digits), m_fOffsetX(xOffset), m_fOffsetY(yOffset), m_bFontMode(false) {}

void CAnimalLevelRenderer::SetLevel(int level) { m_iLevel = std::clamp(level, 0, 99); }

void CAnimalLevelRenderer::SetPosition(const QVec3& position, bool leftSide) {
  m_bLeftSide = leftSide;
  m_vPosition = position;
  if (!m_bFontMode)
    return;
  // The virtual screen is 512 x 256 units centred on 2048. On the left x = 0 gives -256 + 2048 =
  // 1792, on the right x = 720 gives 2304, and y = 0 gives 1920. The x offset is added on the left
  // and subtracted on the right, so it moves both sides inwards.
  const float aspect2 = 2 * GetAspectRatio();
  if (leftSide)
    m_vPosition.x = (position.x / 256 / aspect2 - 0.5f) * 512 + 2048 + m_fOffsetX;
  else
    m_vPosition.x = ((position.x - 720) / 256 / aspect2 + 0.5f) * 512 + 2048 - m_fOffsetX;
  m_vPosition.y = (position.y / 512 - 0.5f) * 256 + 2048 + m_fOffsetY;
}

void CAnimalLevelRenderer::SetStyle(float size, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  m_fSize = size;
  m_byR = r;
  m_byG = g;
  m_byB = b;
  m_byA = a;
}

void CAnimalLevelRenderer::GetDigitWindow(int digit, float* u, float* v, float* du, float* dv) {
  // Digit 7 is column 1, row 2: u = 1/3 and v = 2/4 + 0.00390625, its nudge.
  digit = std::clamp(digit, 0, 9);
  *u = static_cast<float>(digit % 3) / 3 + kDigitShift[digit][0];
  *v = static_cast<float>(digit / 3) / 4 + kDigitShift[digit][1];
  *du = 1.0f / 3;
  *dv = 1.0f / 4;
}

CScreenRect CAnimalLevelRenderer::Cell(float x, float y, float edge) const {
  CScreenRect r;
  // On the right side x counts from the right screen edge, so visible cells have a negative x.
  r.m_fAnchorX = m_bLeftSide ? 0.0f : 1.0f;
  r.m_fOffsetX = x * kUnit;
  r.m_fOffsetY = y * kUnit;
  r.m_fWidth = r.m_fHeight = edge * kUnit;
  return r;
}

int CAnimalLevelRenderer::GetDigitCells(CScreenRect rects[2], int digits[2]) const {
  // Cells are two thirds of the style size and sit a fifth of it lower. Size 30 gives cells of 20,
  // and a single digit is centred in the 30 wide box, from x + 5 to x + 25 on the left.
  const float s = m_fSize, e = 2 * s / 3;
  const float x = m_vPosition.x, y = m_vPosition.y + s / 5;
  if (m_iLevel < 10) {
    digits[0] = m_iLevel;
    rects[0] = Cell(m_bLeftSide ? x + s / 2 - e / 2 : x - 720 - s / 2 - e / 2, y, e);
    return 1;
  }
  digits[0] = m_iLevel / 10;
  digits[1] = m_iLevel % 10;
  // Two cells of 20 in a box of 30 overlap by 10. The spread pushes each outwards by 2.5, to x -
  // 2.5 and x + 12.5, but a pair with a 1 in it stays close together.
  const float g = digits[0] == 1 || digits[1] == 1 ? 0.0f : s / 12;
  if (m_bLeftSide) {
    rects[0] = Cell(x - g, y, e);
    rects[1] = Cell(x + s - e + g, y, e);
  } else {
    rects[0] = Cell(x - 720 - s - g, y, e);
    rects[1] = Cell(x - 720 - e + g, y, e);
  }
  return 2;
}

void CAnimalLevelRenderer::Render() {
  if (m_bFontMode) {
    if (!m_pFont)
      return;
    m_pFont->m_fScaleY = m_fSize / static_cast<float>(m_pFont->GetLineHeight());
    m_pFont->m_fScaleX = m_pFont->m_fWidthMultiplier * m_pFont->m_fScaleY;
    m_pFont->m_bShadow = false;
    m_pFont->SetColor(m_byR, m_byG, m_byB, m_byA);
    m_pFont->m_iAlignH = m_bLeftSide ? 0 : 2;
    m_pFont->m_iAlignV = 0;
    m_pFont->m_fPenX = m_vPosition.x;
    m_pFont->m_fPenY = m_vPosition.y;
    m_pFont->Printf("%d", m_iLevel);
    m_pFont->Render(false);
    return;
  }
  if (!m_pDigits)
    return;
  CScreenRect rects[2];
  int digits[2];
  const int n = GetDigitCells(rects, digits);
  for (int i = 0; i < n; ++i) {
    float u, v, du, dv;
    GetDigitWindow(digits[i], &u, &v, &du, &dv);
    DrawScreenRect(m_pDigits, rects[i], m_byR, m_byG, m_byB, m_byA, u, v, du, dv, true, false);
  }
}
