/*
 * Turns three plain numbers (arrows left, points, round target) into icons and digits at the upper
 * screen edges. Load looks the textures up by name, Update runs the pop of the points, and Render
 * draws through DrawBox and DrawNumber. Update has to run for a new total to appear, because the
 * drawing reads the shown points and not the current ones.
 */
#include "minigames/archery/CArrowWorldGUI.h"

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "resources/qwresource.h"

namespace {

constexpr float kArrowWorldGUIPi = 3.14159265f;
constexpr float kUnit = 1.0f / 256;

CTexture* TextureOf(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

}  // namespace

CArrowWorldGUI::CArrowWorldGUI() = default;
CArrowWorldGUI::~CArrowWorldGUI() = default;

bool CArrowWorldGUI::Load() {
  m_bLoaded = true;
  m_pArrowTexture = TextureOf("arrow");
  m_pArrowBgTexture = TextureOf("arrow_bg");
  m_pPointsBgTexture = TextureOf("points_bg");
  m_pDigitsTexture = TextureOf("gui-num");
  m_Digits.SetTexture(m_pDigitsTexture);
  return true;
}

void CArrowWorldGUI::Update(float dt) {
  if (m_iShownPoints == m_iPoints && !m_bPopping)
    return;
  if (!m_bPopping) {
    m_bPopping = true;
    m_fPopScale = 1;
    m_fPopElapsed = 0;
  }
  m_fPopElapsed += dt;
  if (m_fPopElapsed >= m_fPopTime) {
    m_bPopping = false;
    // Clamped so that one long frame still ends the pop cleanly: t becomes 1, the scale returns to
    // 1, and the new value is taken over below in the same call.
    m_fPopElapsed = m_fPopTime;
  }
  const float t = m_fPopElapsed / m_fPopTime;
  m_fPopScale = std::sin(t * kArrowWorldGUIPi) + 1;
  if (t > 0.5f && m_iShownPoints != m_iPoints)
    m_iShownPoints = m_iPoints;
}

void CArrowWorldGUI::LayoutRect(const float* box, bool rightEdge, CScreenRect* rect) {
  *rect = CScreenRect{};
  rect->m_fAnchorX = rightEdge ? 1.0f : 0.0f;
  rect->m_fOffsetX = box[0] * kUnit;
  rect->m_fOffsetY = box[1] * kUnit;
  rect->m_fWidth = box[2] * kUnit;
  rect->m_fHeight = box[3] * kUnit;
}

void CArrowWorldGUI::DrawBox(CTexture* texture, const float* box, bool rightEdge) {
  if (!texture)
    return;
  CScreenRect rect;
  LayoutRect(box, rightEdge, &rect);
  DrawScreenRect(texture, rect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
}

void CArrowWorldGUI::Render() {
  DrawArrows();
  DrawPoints();
}

void CArrowWorldGUI::DrawArrows() {
  DrawBox(m_pArrowBgTexture, m_afArrowBg, false);
  for (int n = 0; n < m_iArrowsLeft && n < 3; ++n)
    DrawBox(m_pArrowTexture, m_afArrowSlots[m_bLeftToRight ? n : 2 - n], false);
}

int CArrowWorldGUI::LayoutNumber(int value, float x, float y, float height, bool leftToRight, SDigitCell* cells) {
  int digits[3];
  int count = 0;
  do {
    digits[count++] = value % 10;
    value /= 10;
  } while (value > 0 && count < 3);
  const float w = height * 2 / 3;
  for (int i = 0; i < count; ++i) {
    // Lowest digit first: left to right it lies rightmost.
    const float left = leftToRight ? x + static_cast<float>(count - 1 - i) * w : x - static_cast<float>(i + 1) * w;
    cells[i] = {digits[i], {left, y, w, height}};
  }
  return count;
}

void CArrowWorldGUI::DrawNumber(int value, float x, float y, float height, bool leftToRight) {
  if (!m_pDigitsTexture)
    return;
  SDigitCell cells[3];
  const int count = LayoutNumber(value, x, y, height, leftToRight, cells);
  for (int i = 0; i < count; ++i) {
    CScreenRect rect;
    LayoutRect(cells[i].box, true, &rect);
    m_Digits.DrawDigit(rect, cells[i].digit);
  }
}

void CArrowWorldGUI::DrawPoints() {
  DrawBox(m_pPointsBgTexture, m_afPointsBg, true);
  DrawNumber(m_iTargetPoints, m_afTargetNumber[0], m_afTargetNumber[1], m_afTargetNumber[3], true);
  const float s = m_fPopScale;
  const float height = m_afPointsNumber[3] * s;
  // Keeps the vertical centre fixed while the number swells: at s = 2 the height is 46 and the top
  // 39.5, so the middle stays at 62.5.
  const float top = m_afPointsNumber[1] + (1 - s) * m_afPointsNumber[3] / 2;
  // The right end moves out by one digit width at s = 2, which keeps a two-digit number centred.
  const float right = m_afPointsNumber[0] - (1 - s) * m_fDigitWidth;
  DrawNumber(m_iShownPoints, right, top, height, false);
}
