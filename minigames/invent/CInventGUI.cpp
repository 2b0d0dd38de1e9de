/*
 * Turns the game's numbers into textured digits and draws them on their panels. Load finds the
 * textures and fixes the panel positions, and Render draws nothing until it has run. SetValues
 * only stores the numbers; Update lets the shown cube count catch up, while the other values
 * appear at the next Render. Render and LayoutDigits each call LayoutNumber with their own copy of
 * the positions and sizes, so a change in one must be made in the other.
 */
#include "minigames/invent/CInventGUI.h"

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "game/GameServices.h"
#include "resources/qwresource.h"

namespace {

// Corrections in 1/256ths of the atlas, indexed by digit. Digit 4 lies in column 1, row 1, so its
// window starts at u = 1/3 + 0 and v = 1/4 - 1/256.
const int kUOffset[10] = {-2, -4, 2, -2, 0, 2, -2, 0, 2, -2};
const int kVOffset[10] = {-3, -3, -3, -1, -1, -1, 1, 1, 1, 3};

CTexture* TextureOf(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

// A rectangle of the 480-unit screen measured from the top-left corner.
CScreenRect Rect(float x, float y, float w, float h) {
  CScreenRect r;
  r.m_fOffsetX = x / 240;
  r.m_fOffsetY = y / 240;
  r.m_fWidth = w / 240;
  r.m_fHeight = h / 240;
  return r;
}

void DrawPanel(CTexture* texture, float x, float y, float w, float h) {
  if (texture)
    DrawScreenRect(texture, Rect(x, y, w, h), 128, 128, 128, 128, 0, 0, 1, 1, true, false);
}

}  // namespace

std::vector<CInventGUI::SDigit> CInventGUI::LayoutNumber(int value, float x, float y, float size, bool leftAligned) {
  std::vector<SDigit> digits;
  if (value < 0)
    return digits;
  std::vector<int> decimal;  // least significant first
  do {
    decimal.push_back(value % 10);
    value /= 10;
  } while (value > 0 && decimal.size() < 4);
  const float w = 2 * size / 3;
  if (decimal.size() == 4)
    x -= size / 2;
  const size_t n = decimal.size();
  for (size_t i = 0; i < n; ++i) {
    // 400 at x = 116 and size 27 has w = 18, so its digits start at 118.25, 134 and 149.75. The
    // right-aligned branch starts from the units digit, which therefore keeps its place as the
    // count grows from 9 to 10.
    if (leftAligned)
      digits.push_back({x + w / 8 + static_cast<float>(i) * 7 * w / 8, y, w, size, decimal[n - 1 - i]});
    else
      digits.push_back({x - w - w / 8 - static_cast<float>(i) * 7 * w / 8, y, w, size, decimal[i]});
  }
  return digits;
}

void CInventGUI::GetDigitWindow(int digit, float* u, float* v, float* du, float* dv) {
  *u = static_cast<float>(digit % 3) / 3 + static_cast<float>(kUOffset[digit]) / 256;
  *v = static_cast<float>(digit / 3) / 4 + static_cast<float>(kVOffset[digit]) / 256;
  *du = 1.0f / 3;
  *dv = 1.0f / 4;
}

void CInventGUI::Layout() {
  m_fCubesX = IsWidescreen() ? 665 : 446;
  // For 446 this gives a panel at 234.5 and digits at 331.5. The digits start 97 units into the
  // panel at either width, so the two formulas must change together.
  m_fBonusX = (m_fCubesX - 17) / 2 + 20;
  m_fBonusDigitsX = (m_fCubesX + 113 - 116) / 2 + 110;
}

bool CInventGUI::Load(bool scoreMode) {
  m_bLoaded = true;
  m_pCubesBg = TextureOf("cubes_bg");
  m_pBonusBg = TextureOf("bonus_bg");
  m_pDigits = TextureOf("gui-num");
  m_pTimeMoney = TextureOf("Time-Money");
  Layout();
  m_bScoreMode = scoreMode;
  return m_bLoaded;
}

void CInventGUI::SetValues(int targetCubes, int builtCubes, int money, int bonus) {
  m_iTargetCubes = targetCubes;
  m_iBuiltCubes = builtCubes;
  m_iMoney = money;
  m_iBonus = bonus;
}

void CInventGUI::Update(float delta) {
  // A change during a running delay does not restart it. The current count is copied every frame
  // after 0.15 s until 0.3 s, so a second cube placed at 0.2 s shows at once.
  if (!m_bCounting) {
    if (m_iShownBuilt == m_iBuiltCubes)
      return;
    m_bCounting = true;
    m_fCountTime = 0;
  }
  m_fCountTime += delta;
  if (m_fCountTime > m_fCountDelay / 2)
    m_iShownBuilt = m_iBuiltCubes;
  if (m_fCountTime >= m_fCountDelay)
    m_bCounting = false;
}

std::vector<CInventGUI::SDigit> CInventGUI::LayoutDigits() const {
  std::vector<SDigit> all;
  auto add = [&](const std::vector<SDigit>& d) { all.insert(all.end(), d.begin(), d.end()); };
  add(LayoutNumber(m_iTargetCubes, m_fCubesX + 118, 56, 17, true));
  add(LayoutNumber(m_iShownBuilt, m_fCubesX + 113, 47, 28, false));
  add(LayoutNumber(m_iMoney, 116, 41, 27, true));
  if (m_bScoreMode)
    add(LayoutNumber(m_iBonus, m_fBonusDigitsX, 41, 27, true));
  return all;
}

void CInventGUI::Render() {
  if (!m_bLoaded)
    return;
  auto drawNumber = [&](const std::vector<SDigit>& digits) {
    if (!m_pDigits)
      return;
    // The flag is shared by the 2D quads, so it is put back after the digits for whoever draws
    // next.
    const bool wrap = GetQuad2DFlag();
    SetQuad2DFlag(false);
    for (const SDigit& d : digits) {
      float u, v, du, dv;
      GetDigitWindow(d.digit, &u, &v, &du, &dv);
      DrawScreenRect(m_pDigits, Rect(d.x, d.y, d.w, d.h), 128, 128, 128, 128, u, v, du, dv, true, false);
    }
    SetQuad2DFlag(wrap);
  };
  DrawPanel(m_pCubesBg, m_fCubesX, 24, 165, 71);
  drawNumber(LayoutNumber(m_iTargetCubes, m_fCubesX + 118, 56, 17, true));
  drawNumber(LayoutNumber(m_iShownBuilt, m_fCubesX + 113, 47, 28, false));
  DrawPanel(m_pTimeMoney, 17, 16, 177, 76);
  if (m_bScoreMode)
    DrawPanel(m_pBonusBg, m_fBonusX, 16, 177, 76);
  drawNumber(LayoutNumber(m_iMoney, 116, 41, 27, true));
  if (m_bScoreMode)
    drawNumber(LayoutNumber(m_iBonus, m_fBonusDigitsX, 41, 27, true));
}
