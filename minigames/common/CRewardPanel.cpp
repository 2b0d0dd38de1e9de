// The end-of-game money panel.
#include "minigames/common/CRewardPanel.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "resources/qwresource.h"

// Draws a rating stamp with a caption and an amount that runs up to its final value. SetAmount
// fixes the target, Start sets the clock going, and each Update turns the elapsed time into the
// shown number until it reaches the target or Finish jumps there. Render reads that number, the
// rating and the two visibility flags without changing them, so drawing never moves the count on.
const float CRewardPanel::kStampSize[3][2] = {{1.40625f, 0.2395833f}, {1.381944f, 0.2361111f}, {0.8993056f, 0.2465278f}};
const int CRewardPanel::kTextColor[4] = {74, 94, 128, 128};
const int CRewardPanel::kShadowColor[4] = {0, 4, 41, 128};
const float CRewardPanel::kShadowOffset[4][2] = {{-0.6f, -0.6f}, {0.6f, -0.6f}, {0.6f, 0.6f}, {-0.6f, 0.6f}};

namespace {
const char* const kStampNames[3] = {"welldone", "excellent", "failed"};
}

CRewardPanel::CRewardPanel() : m_pFont(std::make_unique<CMyFont>("Fonts\\hel.fnt")) {
  m_pFont->SetSize(12);
  for (int i = 0; i < 3; ++i)
    m_pStamp[i] = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, kStampNames[i]);
}

CRewardPanel::~CRewardPanel() = default;

void CRewardPanel::SetAmount(int money) {
  m_iAmount = money;
  m_iShown = 0;
  m_bCounting = false;
}

void CRewardPanel::Start() {
  m_iShown = 0;
  m_fElapsed = 0;
  m_bCounting = true;
}

void CRewardPanel::Finish() {
  m_iShown = m_iAmount;
  m_bCounting = false;
}

void CRewardPanel::Update(float dt) {
  if (!m_bCounting || !m_bVisible)
    return;
  m_fElapsed += dt;
  const float f = std::clamp(m_fElapsed / m_fCountTime, 0.0f, 1.0f);
  // With an amount of 1000 and a count time of 4, one second gives f = 0.25, a root of 0.5 and 500
  // shown.
  m_iShown = static_cast<int>(static_cast<float>(m_iAmount) * std::sqrt(f));
  // A zero or negative amount passes this test on the first update, so its count ends at once.
  if (m_iShown >= m_iAmount) {
    m_iShown = m_iAmount;
    m_bCounting = false;
  }
}

void CRewardPanel::Render() {
  if (!m_bVisible)
    return;
  DrawStamp();
  if (!m_bMoneyShown)
    return;
  // The shadows go first so that the text drawn last lies on top of them.
  for (const auto& offset : kShadowOffset)
    DrawMoney(kShadowColor, 2048.0f + offset[0], 2048.0f + offset[1]);
  DrawMoney(kTextColor, 2048.0f, 2048.0f);
}

void CRewardPanel::DrawMoney(const int color[4], float x, float y) {
  CMyFont& font = *m_pFont;
  font.ResetBatch();
  font.m_fPenX = x;
  font.m_fPenY = y;
  font.SetFixedPitch(false, 0);
  font.SetColor(color[0], color[1], color[2], color[3]);
  font.m_iAlignH = 1;
  const char* caption = CPhraseManager::GetInstance()->GetPhrase("moneyearned");
  font.Printf("%s", caption);
  // The amount goes on from where the centred caption ends; the pen itself stays
  // where the caption was centred on.
  font.m_fPenX = x + font.GetTextWidth(caption) / 2.0f;
  font.SetFixedPitch(true, 0);
  font.m_iAlignH = 0;
  // Left-aligned from the caption's end, so the caption stays put while the number gains digits.
  font.Printf("%d\n", m_iShown);
  font.Render(false);
}

void CRewardPanel::DrawStamp() {
  // The range is tested before the rating is used as an index; a stamp that was not found is
  // skipped.
  if (m_iRating < 0 || m_iRating > 2 || !m_pStamp[m_iRating] || !m_pStamp[m_iRating]->m_pTexture)
    return;
  CScreenRect rect;
  rect.m_fAnchorX = 0.5f;
  rect.m_fAnchorY = 0.5f;
  rect.m_fWidth = kStampSize[m_iRating][0];
  rect.m_fHeight = kStampSize[m_iRating][1];
  // The anchor is the screen centre, so half the size is taken off to centre the stamp: for rating
  // 0 that is -0.703125 across, and about -0.1198 - 0.3472 = -0.467 down.
  rect.m_fOffsetX = -rect.m_fWidth / 2;
  rect.m_fOffsetY = -rect.m_fHeight / 2 - kStampRaise;
  SetQuad2DFlag(false);
  DrawScreenRect(m_pStamp[m_iRating]->m_pTexture, rect, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  SetQuad2DFlag(true);
}
