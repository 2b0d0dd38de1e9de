// Luna's grid with money, count-up and item pop; the trader's grid.
#include "dialog/CLunaInventory.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "game/CGameData.h"
#include "game/CMyFont.h"
#include "game/CSaveSlot.h"

namespace {

// A rect twice the size about the same centre.
CScreenRect Doubled(const CScreenRect& rect) {
  CScreenRect out = rect;
  // The shift uses rect's own size, so the centre stays: offset 0.4 with width 0.2 becomes offset
  // 0.3 with width 0.4, centred on 0.5 both times.
  out.m_fOffsetX -= rect.m_fWidth / 2;
  out.m_fOffsetY -= rect.m_fHeight / 2;
  out.m_fWidth *= 2;
  out.m_fHeight *= 2;
  return out;
}

void CountSpent(int delta) {
  if (delta >= 0)
    return;
  // Only payments get here, so subtracting the negative delta raises the total: 100 spent and a
  // delta of -30 give 130.
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  live.SetInt(CSaveSlot::OFS_MOONS_SPENT, live.GetInt(CSaveSlot::OFS_MOONS_SPENT) - delta);
}

// Cells (column, row) of Luna's grid by index.
constexpr int kLunaCells[CGirlData::SLOT_COUNT][2] = {{1, 0}, {2, 0}, {1, 1}, {2, 1}, {3, 1}, {0, 2},
                                                      {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
// Places (2, 0) and (2, 2) of the 3 by 3 grid belong to no slot.
constexpr int kTraderCells[CNPCInventoryData::SLOT_COUNT][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1},
                                                                 {2, 1}, {0, 2}, {1, 2}};

}  // namespace

// ---- Luna ----

CLunaInventory::CLunaInventory(CMyFont* font, bool leftHalf)
    : CInventory2(4, 4, 0, CGirlData::SLOT_COUNT, "invluna", 0) {
  m_background.m_fAnchorX = 0.5f;
  m_background.m_fAnchorY = 0.0f;
  // Offsets count from the middle of the screen: minus half the width centres the background,
  // minus the whole width puts its right edge on the middle.
  m_background.m_fOffsetX = leftHalf ? -1.3333334f : -0.6666667f;
  m_background.m_fOffsetY = 0.20833334f;
  m_background.m_fWidth = m_background.m_fHeight = 1.3333334f;
  m_origin = m_background;
  m_origin.m_fOffsetX += 0.4f;
  m_origin.m_fOffsetY += 0.25f;
  // Called here and not in the base constructor, where virtual calls would not yet reach this
  // class's overrides. The slot frames below are computed from the cell rects, so they come after
  // it.
  Init(font);
  m_aSlotFrames[0] = Doubled(GetCell(0).m_rect);
  m_aSlotFrames[1] = Doubled(GetCell(1).m_rect);
  m_sparkle.Create(10);
  m_pWhite = FindTexture("white_square");
  m_pSlot = FindTexture("Slot");
}

CInventoryData* CLunaInventory::GetData() { return GetLunaInventory(); }

void CLunaInventory::BuildLayout() {
  const CGirlData* luna = GetLunaInventory();
  GetCell(0).SetActive(luna->GetSlot(CGirlData::MISSION_SLOT).count >= 1);
  GetCell(1).SetActive(luna->GetSlot(CGirlData::QUEST_SLOT).count >= 1);
  // Wiped first so that a reserved cell whose item has gone leaves no index behind. With neither
  // reserved item held, the whole top row stays -1.
  std::fill(m_map.begin(), m_map.end(), -1);
  for (int i = 0; i < CGirlData::SLOT_COUNT; ++i)
    if (GetCell(i).IsActive())
      SetCellAt(kLunaCells[i][0], kLunaCells[i][1], i);
  // Cells 0 and 1 need their places for their rects even while absent from the map.
  FindFirstCell();
  m_iSelected = GetCellAt(m_iCursorColumn, m_iCursorRow);
}

void CLunaInventory::LoadFrom(const CInventoryData& record, CMyFont* font) {
  // The inactive reserved cells still get their rects for the slot frames and pops.
  for (int i = 0; i < 2; ++i) {
    CScreenRect& rect = GetCell(i).m_rect;
    rect = m_origin;
    // Cells lie 1.4 cell sizes apart, a gap of 0.4, so column 2 starts 2.8 cell sizes from the
    // origin. Both reserved cells are in row 0 and need no vertical step.
    rect.m_fOffsetX += static_cast<float>(kLunaCells[i][0]) * 1.4f * CELL_SIZE;
    rect.m_fWidth = rect.m_fHeight = CELL_SIZE;
  }
  CInventory2::LoadFrom(record, font);
  if (const auto* girl = dynamic_cast<const CGirlData*>(&record))
    m_iMoney = girl->GetMoney();
  m_iShownMoney = m_iMoney;
}

void CLunaInventory::SaveTo(CInventoryData& record) {
  CInventory2::SaveTo(record);
  // A delta still counting up is not in m_iMoney yet, so it is added here: 100 with 50 pending is
  // stored as 150.
  if (auto* girl = dynamic_cast<CGirlData*>(&record))
    girl->SetMoney(m_iMoney + (m_bCountUp ? m_iPendingDelta : 0));
}

void CLunaInventory::AddMoney(int delta) {
  if (m_bPendingMoney) {
    // m_iMoney keeps its old value until Update ends the count-up and adds the delta.
    m_iPendingDelta = delta;
    m_fCountUpTime = 0;
    m_bCountUp = true;
  } else {
    m_iMoney = std::max(m_iMoney + delta, 0);
    m_iShownMoney = m_iMoney;
  }
  // Counted at the call in both modes, so the end of the count-up must not count it again.
  CountSpent(delta);
}

void CLunaInventory::AddItem(const char* name, CMyFont* font, int count) {
  if (!m_bPendingMoney) {
    CInventory2::AddItem(name, font, count);
    return;
  }
  int target = -1;
  for (int i = 0; i < GetCellCount() && target < 0; ++i)
    if (!GetCell(i).m_name.empty() && strcasecmp(GetCell(i).m_name.c_str(), name) == 0)
      target = i;
  // Reached without a target only when no cell has the name in any letter case. Requiring an
  // active cell keeps new items out of cells 0 and 1 while those are hidden.
  for (int i = 0; i < GetCellCount() && target < 0; ++i)
    if (GetCell(i).IsActive() && GetCell(i).m_iCount == 0) {
      GetCell(i).SetItem(name, m_iTooltipSide, font);
      target = i;
    }
  if (target < 0)
    return;
  // The count is held back until the pop ends, when Update adds it to the cell and starts the
  // sparkle placed here.
  m_iPopCount = count;
  m_iPopCell = target;
  const CScreenRect& rect = GetCell(target).m_rect;
  m_sparkle.SetCentre(rect.m_fOffsetX + rect.m_fWidth / 2, rect.m_fOffsetY + rect.m_fHeight / 2);
  m_sparkle.SetRadius(rect.m_fWidth / 2);
  m_fPopTime = 0;
  m_iPopAlpha = 128;
  m_fPopScale = POP_START_SCALE;
  m_bPop = true;
}

void CLunaInventory::Update(float dt) {
  CInventory2::Update(dt);
  if (m_bPendingMoney && m_bCountUp) {
    m_fCountUpTime += dt;
    if (m_fCountUpTime >= COUNT_UP_TIME) {
      m_fCountUpTime = COUNT_UP_TIME;
      m_bCountUp = false;
    }
    // With 100 and a delta of 50 the display reads 125 after 2.5 s. The time is capped above, so
    // it cannot pass the final amount.
    m_iShownMoney = m_iMoney + static_cast<int>(m_fCountUpTime / COUNT_UP_TIME * static_cast<float>(m_iPendingDelta));
    if (!m_bCountUp) {
      m_iMoney += m_iPendingDelta;
      m_iShownMoney = m_iMoney;
      m_iPendingDelta = 0;
    }
  }
  if (m_bPendingMoney && m_bPop) {
    m_fPopTime += dt;
    if (m_fPopTime >= POP_TIME) {
      m_bPop = false;
      GetCell(m_iPopCell).m_iCount += m_iPopCount;
      m_sparkle.Start();
    }
    // At 0.1 s u is 0.25 and the scale 0.9; at 0.3 s u is 0.75, the scale 1.15 and the alpha 64.
    // The cap makes a late last frame end at scale 1 and alpha 0.
    const float u = std::min(m_fPopTime / POP_TIME, 1.0f);
    if (u <= 0.5f) {
      m_iPopAlpha = 128;
      m_fPopScale = POP_START_SCALE + (POP_PEAK_SCALE - POP_START_SCALE) * 2 * u;
    } else {
      const float v = (u - 0.5f) * 2;
      m_iPopAlpha = static_cast<int>((1 - v) * 128);
      m_fPopScale = POP_PEAK_SCALE + v * (1 - POP_PEAK_SCALE);
    }
  }
  m_sparkle.Update(dt);
}

void CLunaInventory::RenderBackground() {
  CInventory2::RenderBackground();
  if (!m_pSlot)
    return;
  for (int i = 0; i < 2; ++i)
    if (GetCell(i).IsActive())
      DrawScreenRect(m_pSlot, m_aSlotFrames[i], 128, 128, 128, GetGridAlpha(), 0, 0, 1, 1, true, false);
}

void CLunaInventory::RenderMoney(CMyFont* font) {
  if (!font)
    return;
  const float x = m_background.GetLeft2D() + 0.51f * m_background.GetWidth2D();
  const float y = m_background.GetTop2D() + 0.75f * m_background.GetHeight2D();
  font->ResetBatch();
  font->SetSize(14.0f);
  font->m_iAlignH = 0;
  font->m_iAlignV = 0;
  font->m_fPenX = x;
  font->m_fPenY = y;
  font->SetColor(128, 128, 128, GetGridAlpha());
  font->Printf("%d\n", m_bPendingMoney ? m_iShownMoney : m_iMoney);
  font->Render(false);
  if (!m_bCountUp)
    return;
  const float t = m_fCountUpTime / COUNT_UP_TIME;
  font->ResetBatch();
  font->m_fPenX = x;
  // The delta rises while it fades: halfway, at 2.5 s, it stands 7.5% of the background height
  // higher, at half alpha.
  font->m_fPenY = y - t * 0.15f * m_background.GetHeight2D();
  const int alpha = static_cast<int>(static_cast<float>(GetGridAlpha()) * (1 - t));
  if (m_iPendingDelta >= 0)
    font->SetColor(128, 254, 128, alpha);
  else
    font->SetColor(254, 128, 128, alpha);
  font->Printf("%+d", m_iPendingDelta);
  font->Render(false);
}

void CLunaInventory::RenderPop() {
  const CCell& cell = GetCell(m_iPopCell);
  DrawIcon(cell, m_fPopScale, GetGridAlpha());
  if (!m_pWhite || !m_pIcons)
    return;
  // The icon's alpha, scaled by the pop alpha, into the destination alpha only.
  DisableAlphaBlend();
  // The mask keeps this second icon's colours off the screen. Colour writes must be back on before
  // the white quad, or the flash would not show.
  SetColorWriteMask(false, false, false, true);
  DrawIcon(cell, m_fPopScale, m_iPopAlpha, false);
  SetColorWriteMask(true, true, true, true);
  // White where the icon is, as strong as its alpha.
  SetBlendDestAlpha();
  const float w = cell.m_rect.GetWidth2D() * m_fPopScale, h = cell.m_rect.GetHeight2D() * m_fPopScale;
  const float x = cell.m_rect.GetLeft2D() + (cell.m_rect.GetWidth2D() - w) / 2;
  const float y = cell.m_rect.GetTop2D() + (cell.m_rect.GetHeight2D() - h) / 2;
  DrawQuad2D(m_pWhite, x, y, w, h, 128, 128, 128, 128, 0, 0, 1, 1, false, false);
  SetBlendAlpha();
}

void CLunaInventory::Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont) {
  CInventory2::Render(context, captionFont, descriptionFont);
  RenderMoney(context);
  // The index stays set after the pop, so the last popped cell is drawn again over the base grid
  // each frame; it is -1 until the first pop.
  if (m_iPopCell >= 0) {
    if (m_bPop)
      RenderPop();
    else
      RenderCell(GetCell(m_iPopCell), GetGridAlpha(), false);
  }
  m_sparkle.Render();
}

// ---- trader ----

CNPCInventory::CNPCInventory(const char* trader, CMyFont* font)
    : CInventory2(3, 3, 0, CNPCInventoryData::SLOT_COUNT, "shopkeeper", 1) {
  // At most 31 characters are copied into the zeroed array, so the last byte stays 0 and ends the
  // text. GetData looks the trader up by this name, so it is set before Init.
  std::strncpy(m_szTrader, trader ? trader : "", NAME_SIZE - 1);
  m_background.m_fAnchorX = 0.5f;
  m_background.m_fAnchorY = 0.0f;
  m_background.m_fOffsetX = 0.0f;
  m_background.m_fOffsetY = 0.3125f;
  m_background.m_fWidth = m_background.m_fHeight = 1.1333334f;
  m_origin = m_background;
  m_origin.m_fOffsetX += 0.3895834f;
  m_origin.m_fOffsetY += 0.2975f;
  Init(font);
}

CInventoryData* CNPCInventory::GetData() { return CNPCInventoryTable::GetInstance()->Find(m_szTrader); }

void CNPCInventory::BuildLayout() {
  // Unlike Luna's reserved cells, all seven slots get their place whether or not they hold stock.
  for (int i = 0; i < CNPCInventoryData::SLOT_COUNT; ++i)
    SetCellAt(kTraderCells[i][0], kTraderCells[i][1], i);
  FindFirstCell();
}
