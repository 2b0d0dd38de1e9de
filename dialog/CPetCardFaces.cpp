// The two faces of the pet card, their experience ring and the perk browser.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CItemTooltip.h"
#include "dialog/CPetCard.h"
#include "game/CMyFont.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "game/CPhraseManager.h"
#include "resources/qwresource.h"
#include "scene/MathHelpers.h"

namespace {

constexpr int kMouseLeft = 1;

CTexture* FindTexturePetCard(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

void DrawRect(CTexture* texture, const CScreenRect& rect, int alpha) {
  if (texture)
    DrawScreenRect(texture, rect, 128, 128, 128, alpha, 0, 0, 1, 1, true, false);
}

}  // namespace

// Turns card pixels into screen rectangle units, 264 pixels to one unit across and 256 down. A
// square in pixels thus gets unequal numbers: 284 by 284 becomes about 1.076 wide and 1.109 high.
// The anchor fields keep their defaults.
CScreenRect MakeCardRect(float x, float y, float w, float h) {
  CScreenRect rect;
  rect.m_fOffsetX = x / 264.0f;
  rect.m_fOffsetY = y / 256.0f;
  rect.m_fWidth = w / 264.0f;
  rect.m_fHeight = h / 256.0f;
  return rect;
}

// ---- experience ring ----

void CExperienceRing::Init(CPetCard* card) {
  m_pCard = card;
  m_pTexture = FindTexturePetCard("Active_Circle");
}

void CExperienceRing::Reset(const CPetStats& copy) {
  m_fShown = copy.GetExperience();
  m_iStartSkillPoints = copy.GetSkillPoints();
  m_fElapsed = 0;
  m_bAnimating = false;
}

// Moves the shown experience from the copy's value to the live one over m_fDuration. True comes
// back on the finishing frame alone, and the caller must then take over the live record; until
// then the copy's experience is the fixed start of the interpolation. Without that takeover the
// next call would see the same difference and start again.
bool CExperienceRing::Update(float dt, CPetStats& copy, const CPetStats& live) {
  if (std::fabs(live.GetExperience() - copy.GetExperience()) >= 0.0001f ||
      live.GetSkillPoints() != copy.GetSkillPoints())
    m_bAnimating = true;
  if (!m_bAnimating)
    return false;
  const float p = std::min(m_fElapsed / m_fDuration, 1.0f);
  m_fElapsed += dt;
  // A gained skill point counts as one full turn. Going from 0.8 with 2 points to 0.3 with 3 gives
  // a target of 0.3 + 1 = 1.3; at p = 0.5 the sum is 1.05, which wraps to 0.05 and shows the ring
  // starting over.
  const float target =
      live.GetExperience() + static_cast<float>(live.GetSkillPoints() - m_iStartSkillPoints);
  const float before = m_fShown;
  m_fShown = WrapFloat(copy.GetExperience() + (target - copy.GetExperience()) * p, 0.0f, 1.0f);
  // A value lower than last frame's means the ring has passed full, so the copy gains a point and
  // its dot appears while the ring is still turning. One frame adds at most one point; the record
  // taken over at the end settles the final count.
  if (m_fShown < before) {
    copy.SetSkillPoints(copy.GetSkillPoints() + 1);
    if (m_pCard)
      m_pCard->StartBurstAtDot(std::max(m_iStartSkillPoints - 1, 0));
  }
  if (m_fElapsed >= m_fDuration) {
    m_iStartSkillPoints = live.GetSkillPoints();
    m_fShown = live.GetExperience();
    m_bAnimating = false;
    m_fElapsed = 0;
    return true;
  }
  return false;
}

void CExperienceRing::GetOutline(float left, float top, float width, float height, float out[SECTORS + 1][2]) {
  const float xs[3] = {left, left + width / 2, left + width};
  const float ys[3] = {top, top + height / 2, top + height};
  // Top middle, top right, right middle, bottom right, bottom middle, bottom left,
  // left middle, top left, and the top middle again.
  const int steps[SECTORS + 1][2] = {{1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}, {1, 0}};
  for (int i = 0; i <= SECTORS; ++i) {
    out[i][0] = xs[steps[i][0]];
    out[i][1] = ys[steps[i][1]];
  }
}

void CExperienceRing::Render(const CScreenRect& rect, int alpha) const {
  if (!m_pTexture || m_fShown <= 0)
    return;
  const float left = rect.GetLeft2D(), top = rect.GetTop2D();
  const float w = rect.GetWidth2D(), h = rect.GetHeight2D();
  // Halfway through a turn the rectangle can have no width, and the texture coordinates below
  // divide by it.
  if (w == 0 || h == 0)
    return;
  float outline[SECTORS + 1][2];
  GetOutline(left, top, w, h, outline);
  const float cx = left + w / 2, cy = top + h / 2;
  // Progress runs along the square's edge, in eighths. At 0.3 this is 2.4: sectors 0 and 1 are
  // drawn whole, and sector 2, from the right middle to the bottom right, is cut at 0.4 of its
  // edge.
  const float sectors = m_fShown * SECTORS;
  auto vertex = [&](float x, float y) {
    g_Triangle2D.AddVertex((x - left) / w, 1.0f - (y - top) / h, x, y, 1.0f, 128, 128, 128, alpha);
  };
  SetZBufferState(false, false);
  DisableAlphaBlend();
  g_Triangle2D.Begin(m_pTexture, false);
  for (int i = 0; i < SECTORS && static_cast<float>(i) < sectors; ++i) {
    const float cut = std::min(sectors - static_cast<float>(i), 1.0f);
    const float x = outline[i][0] + (outline[i + 1][0] - outline[i][0]) * cut;
    const float y = outline[i][1] + (outline[i + 1][1] - outline[i][1]) * cut;
    vertex(cx, cy);
    vertex(outline[i][0], outline[i][1]);
    vertex(x, y);
  }
  if (g_Triangle2D.GetVertices().GetCount() > 0)
    g_Triangle2D.DrawList();
}

// ---- perk browser ----

void CPerkBrowser::Load(CPetStats& pet) {
  // The list holds pointers into the perk table and does not own them. Negative entries and ids
  // the table does not know are left out, so the count can be below MAX_PERKS and may be zero.
  m_perks.clear();
  m_iCurrent = 0;
  const int32_t* learned = pet.GetLearnedPerks();
  CPerkTable* table = CPerkTable::GetInstance();
  for (int i = 0; i < MAX_PERKS; ++i)
    if (learned[i] >= 0)
      if (const CPerkTable::SPerk* perk = table->GetPerk(learned[i]))
        m_perks.push_back(perk);
  m_pArrow = FindTexturePetCard("pokemon_gui_arrow");
}

void CPerkBrowser::Next() {
  if (m_iCurrent + 1 < GetCount())
    ++m_iCurrent;
}

void CPerkBrowser::Previous() {
  if (m_iCurrent > 0)
    --m_iCurrent;
}

const CPerkTable::SPerk* CPerkBrowser::GetCurrentPerk() const {
  return m_iCurrent < GetCount() ? m_perks[static_cast<size_t>(m_iCurrent)] : nullptr;
}

// ---- one face ----

CPokemonGUIBase::CPokemonGUIBase() {
  m_topRect = MakeCardRect(0, 0, 328, 328);
  m_bottomRect = MakeCardRect(6, 6, 316, 316);
  const float dots[DOT_COUNT][2] = {{283, 207}, {292, 179}, {294, 151}, {292, 125}, {283, 100}};
  for (int i = 0; i < DOT_COUNT; ++i)
    m_aDots[i] = MakeCardRect(dots[i][0], dots[i][1], 21, 21);
  m_ringRect = MakeCardRect(8, 20, 284, 284);
  m_visibility.SetFadeTime(1.0f);
  m_visibility.HideNow();
  m_visibility.UpdateValue();
}

CPokemonGUIBase::~CPokemonGUIBase() = default;

void CPokemonGUIBase::LoadTextures() {
  m_pTop = FindTexturePetCard(m_szTopName);
  m_pBottom = FindTexturePetCard("Bottom_Layer");
  m_pCircles = FindTexturePetCard("Mood_Food_Circles");
  m_pTurn = FindTexturePetCard("turn_around");
}

void CPokemonGUIBase::Layout() {
  const bool wide = IsWidescreen();
  m_cardPos = CScreenRect{};
  m_cardPos.m_fOffsetX = (wide ? 474.0f : 354.0f) / 264.0f;
  m_cardPos.m_fOffsetY = 51.0f / 256.0f;
  m_level.m_rect = CScreenRect{};
  // The two pairs of numbers put the level at nearly the same spot of the card: an aspect ratio of
  // 4:3 gives 1.333 * 2 * 193 / 512 = 1.005, and 16:9 gives 1.778 * 2 * 145 / 512 = 1.007.
  m_level.m_rect.m_fOffsetX = GetAspectRatio() * 2.0f * (wide ? 145.0f : 193.0f) / 512.0f;
  m_level.m_rect.m_fOffsetY = 254.0f / 256.0f;
  m_level.m_fSize = 22;
}

void CPokemonGUIBase::Refresh() {
  // The face animates its own copy of the pet record and leaves the live one alone until
  // WriteBack. The copy must be filled before m_ring.Reset, which takes its starting values from
  // it.
  m_copy.Record() = CPetStats::GetInstance()->Record();
  LoadTextures();
  Layout();
  m_ring.Reset(m_copy);
  RefreshLevel();
}

void CPokemonGUIBase::RefreshLevel() { m_level.m_iValue = std::min(CPetStats::GetInstance()->GetLevel(), 99); }

void CPokemonGUIBase::WriteBack() const { CPetStats::GetInstance()->Record() = m_copy.Record(); }

bool CPokemonGUIBase::Update(float dt, CMyFont*) {
  m_visibility.Update(dt);
  m_iAlpha = static_cast<int>(m_visibility.GetValue() * 127.0f);
  m_level.m_iAlpha = m_iAlpha;
  m_turnFader.Update(dt);
  // The ring can add points to the copy, so the old number is noted first. The result is false in
  // a frame where the copy gained a point and true otherwise.
  const int before = m_copy.GetSkillPoints();
  if (m_ring.Update(dt, m_copy, *CPetStats::GetInstance()))
    m_copy.Record() = CPetStats::GetInstance()->Record();
  m_bTurnHovered = IsMouseIn(m_turnRect);
  return m_copy.GetSkillPoints() <= before;
}

// Maps a card rectangle to the screen for the current turn. Just the horizontal values are
// squeezed toward the pivot: factor 1 leaves the card flat, 0 folds it to a line, and a negative
// factor mirrors it with negative widths. Drawing and hit tests share this, so they agree during a
// turn.
CScreenRect CPokemonGUIBase::Transform(const CScreenRect& rect) const {
  const float t = GetTurnFactor();
  CScreenRect out = rect;
  out.m_fSizeAnchorX *= t;
  out.m_fWidth *= t;
  out.m_fAnchorX += (1 - t) * (m_fPivotAnchorX - out.m_fAnchorX);
  // With the pivot at 0.5, an offset of 0.2, a width of 0.3 and t = -1, the offset becomes 0.2 + 2
  // * 0.3 = 0.8 and the width -0.3, so the part spans 0.8 back to 0.5.
  out.m_fOffsetX += (1 - t) * (m_fPivotOffsetX - out.m_fOffsetX);
  // The card position goes on after the squeeze, because the pivot is given in card coordinates;
  // added earlier, the position itself would be pulled toward the pivot.
  out.m_fAnchorX += m_cardPos.m_fAnchorX;
  out.m_fAnchorY += m_cardPos.m_fAnchorY;
  out.m_fOffsetX += m_cardPos.m_fOffsetX;
  out.m_fOffsetY += m_cardPos.m_fOffsetY;
  out.m_fSizeAnchorX += m_cardPos.m_fSizeAnchorX;
  out.m_fSizeAnchorY += m_cardPos.m_fSizeAnchorY;
  out.m_fWidth += m_cardPos.m_fWidth;
  out.m_fHeight += m_cardPos.m_fHeight;
  return out;
}

bool CPokemonGUIBase::IsMouseIn(const CScreenRect& rect) const {
  CScreenRect shown = Transform(rect);
  if (shown.m_fWidth < 0) {
    // Mirrored: the same rectangle spanned from its left edge.
    shown.m_fOffsetX += shown.m_fWidth;
    // The sign changes after the offset has used it: 0.8 and -0.3 become 0.5 and 0.3.
    shown.m_fWidth = -shown.m_fWidth;
  }
  return HitTestScreenRect(g_MousePos.x, g_MousePos.y, shown);
}

void CPokemonGUIBase::RenderLayers(bool dots) {
  SetZBufferState(false, false);
  DrawRect(m_pBottom, Transform(m_bottomRect), m_iAlpha);
  m_ring.Render(Transform(m_ringRect), m_iAlpha);
  if (dots && m_pCircles)
    for (int i = 0; i < std::min(m_copy.GetSkillPoints(), static_cast<int>(DOT_COUNT)); ++i)
      DrawRect(m_pCircles, Transform(m_aDots[i]), m_iAlpha);
}

void CPokemonGUIBase::RenderTurnButton() {
  DrawRect(m_pTurn, Transform(m_turnRect), m_bTurnHovered ? m_iAlpha : m_iAlpha / 2);
}

void CPokemonGUIBase::RenderNumber(CMyFont* font, const CCardNumber& number) const {
  if (!font)
    return;
  const CScreenRect at = Transform(number.m_rect);
  // SetSize comes first because the squeeze multiplies the scale it finds in the font. The
  // absolute value keeps the scale positive when the turn factor is negative.
  font->SetSize(number.m_fSize);
  font->m_fScaleX *= std::fabs(GetTurnFactor());
  font->SetColor(128, 128, 128, number.m_iAlpha);
  font->m_iAlignH = 1;
  font->m_fPenX = at.GetLeft2D();
  font->m_fPenY = at.GetTop2D();
  font->Printf("%d", number.m_iValue);
  font->Render(false);
  font->m_iAlignH = 0;
}

// ---- front ----

CPokemonGUIFront::CPokemonGUIFront() {
  m_szTopName = "Top_Layer";
  m_foodBar = MakeCardRect(117, 240, 97, 22);
  m_moodBar = MakeCardRect(117, 210, 97, 22);
  const float cells[SPetRecord::JEWELRY_SLOTS][2] = {{39, 86}, {117, 44}, {194, 86}};
  for (int i = 0; i < SPetRecord::JEWELRY_SLOTS; ++i)
    m_aCells[i].m_rect = MakeCardRect(cells[i][0], cells[i][1], 70, 70);
  m_turnRect = MakeCardRect(42, 252, 60, 60);
}

CPokemonGUIFront::~CPokemonGUIFront() = default;

void CPokemonGUIFront::LoadTextures() {
  CPokemonGUIBase::LoadTextures();
  m_pSelect = FindTexturePetCard("invselect");
  m_pIcons = FindTexturePetCard("invitems");
  m_pMoveSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "move");
}

void CPokemonGUIFront::Layout() { CPokemonGUIBase::Layout(); }

void CPokemonGUIFront::SetActive(bool active) {
  CPokemonGUIBase::SetActive(active);
  if (active)
    RestartSelectedTooltip();
}

void CPokemonGUIFront::TurnAway() {
  CPokemonGUIBase::TurnAway();
  RestartSelectedTooltip();
}

void CPokemonGUIFront::RestartSelectedTooltip() {
  if (CItemTooltip* tooltip = m_aCells[m_iSelected].m_pTooltip.get())
    tooltip->Restart();
}

// The early return for the current cell also keeps the move sound quiet when a key is pressed at
// either end of the row, where Update clamps the index. The tooltips of both the old and the new
// cell start over.
void CPokemonGUIFront::SelectCell(int cell, bool withSound) {
  if (cell < 0 || cell >= SPetRecord::JEWELRY_SLOTS || cell == m_iSelected)
    return;
  RestartSelectedTooltip();
  m_iSelected = cell;
  if (withSound && m_pMoveSound)
    m_pMoveSound->Play(1, 1.0f);
  RestartSelectedTooltip();
}

// Feeding raises the food in the copy over several frames. Call this before WriteBack if it may
// still be running, or the live record receives the partly filled value.
void CPokemonGUIFront::CompleteFeeding() {
  if (m_bFeeding) {
    m_copy.Record().food = 1.0f;
    m_bFeeding = false;
  }
}

void CPokemonGUIFront::FollowJewelry(CMyFont* font) {
  const CItemDatabase* items = CItemDatabase::GetInstance();
  for (int i = 0; i < SPetRecord::JEWELRY_SLOTS; ++i) {
    CInventory2::CCell& cell = m_aCells[i];
    const char* name = m_copy.GetJewelryName(i);
    if (!name) {
      cell.m_iCount = 0;
      cell.m_name.clear();
      continue;
    }
    if (cell.m_iCount != 0 && cell.m_name == name)
      continue;
    // The tooltip opens to the left of the cell's half-size square on the card, in
    // the colours of Luna's grid.
    cell.m_name = name;
    cell.m_iCount = 1;
    // A quarter is trimmed from both ends before the size is halved: a cell at x 39, 70 wide,
    // gives 56.5 to 91.5. Halving first would shift the square off centre.
    CScreenRect half = cell.m_rect;
    half.m_fOffsetX += half.m_fWidth / 4;
    half.m_fOffsetY += half.m_fHeight / 4;
    half.m_fWidth /= 2;
    half.m_fHeight /= 2;
    const char* caption = items->GetCaption(name);
    const char* description = items->GetDescription(name);
    cell.m_pTooltip = std::make_unique<CItemTooltip>(caption ? caption : "", description ? description : "",
                                                     Transform(half), 1, false, font);
  }
}

bool CPokemonGUIFront::Update(float dt, CMyFont* font) {
  const bool result = CPokemonGUIBase::Update(dt, font);
  if (m_bFeeding) {
    float& food = m_copy.Record().food;
    food += FEED_RATE * dt;
    if (food >= 1.0f) {
      food = 1.0f;
      m_bFeeding = false;
    }
  }
  // Keys and pointer change the selection just while this face is active and turned in. The slots
  // and their hover flags are kept up to date regardless, as Render and IsMouseOver read them.
  const bool ready = IsActive() && IsTurnedIn();
  if (ready) {
    const SInventoryKeys keys = PollInventoryKeys();
    if (keys.right)
      SelectCell(std::min(m_iSelected + 1, SPetRecord::JEWELRY_SLOTS - 1), true);
    else if (keys.left)
      SelectCell(std::max(m_iSelected - 1, 0), true);
  }
  FollowJewelry(font);
  // A pointer at rest on a slot leaves Left and Right theirs; a moving one picks it.
  const bool pointerMoved = m_Pointer.Moved();
  for (int i = 0; i < SPetRecord::JEWELRY_SLOTS; ++i) {
    m_aCells[i].m_bHovered = IsMouseIn(m_aCells[i].m_rect);
    if (ready && pointerMoved && m_aCells[i].m_bHovered)
      SelectCell(i, true);
  }
  if (ready)
    if (CItemTooltip* tooltip = m_aCells[m_iSelected].m_pTooltip.get())
      tooltip->Update(dt);
  return result;
}

bool CPokemonGUIFront::IsMouseOver() {
  if (m_bTurnHovered)
    return true;
  for (const CInventory2::CCell& cell : m_aCells)
    if (cell.m_bHovered)
      return true;
  return false;
}

const char* CPokemonGUIFront::GetSelectedJewelry() const {
  const CInventory2::CCell& cell = m_aCells[m_iSelected];
  return cell.m_iCount > 0 && !cell.m_name.empty() ? cell.m_name.c_str() : nullptr;
}

void CPokemonGUIFront::Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont) {
  RenderLayers(true);
  if (m_pCircles) {
    // The bars: the circles picture cut to the mood and the food.
    for (const auto& bar : {std::make_pair(m_moodBar, m_copy.Record().mood),
                            std::make_pair(m_foodBar, m_copy.Record().food)}) {
      CScreenRect rect = bar.first;
      // The left edge stays put and the whole picture is squeezed into the shorter bar: a mood of
      // 0.25 makes 97 pixels into 24.25. Values outside 0 to 1 are clamped, so a bar can't outgrow
      // its full width.
      rect.m_fWidth *= std::clamp(bar.second, 0.0f, 1.0f);
      DrawRect(m_pCircles, Transform(rect), m_iAlpha);
    }
  }
  DrawRect(m_pTop, Transform(m_topRect), m_iAlpha);
  RenderNumber(context, m_level);
  RenderTurnButton();
  if (m_pIcons) {
    for (const CInventory2::CCell& cell : m_aCells) {
      if (cell.m_iCount <= 0)
        continue;
      CScreenRect icon = cell.m_rect;
      icon.m_fOffsetX += icon.m_fWidth / 4;
      icon.m_fOffsetY += icon.m_fHeight / 4;
      icon.m_fWidth /= 2;
      icon.m_fHeight /= 2;
      // Icons sit in a sheet of 8 columns and 8 rows. Number 19 is column 19 % 8 = 3 and row 19 /
      // 8 = 2, so the piece starts at 0.375, 0.25 and is 0.125 wide and high.
      const int n = CItemDatabase::GetInstance()->GetIcon(cell.m_name.c_str());
      DrawScreenRect(m_pIcons, Transform(icon), 128, 128, 128, m_iAlpha, static_cast<float>(n % 8) / 8.0f,
                     static_cast<float>(n / 8) / 8.0f, 0.125f, 0.125f, true, false);
    }
  }
  if (IsActive()) {
    const CInventory2::CCell& selected = m_aCells[m_iSelected];
    if (selected.m_iCount > 0 && selected.m_pTooltip)
      selected.m_pTooltip->Render(captionFont, descriptionFont);
    DrawRect(m_pSelect, Transform(selected.m_rect), m_iAlpha);
  }
}

// ---- back ----

CPokemonGUIBack::CPokemonGUIBack() {
  m_szTopName = "Top_Layer_Rear";
  // The order matches the values array in Update, so both must change together. The rectangles
  // have no size, as RenderNumber takes just a pen position from them.
  const float at[NUMBER_COUNT][2] = {{222, 97}, {196, 53}, {170, 97}, {120, 97}, {68, 97}, {95, 53}};
  for (int i = 0; i < NUMBER_COUNT; ++i) {
    m_aNumbers[i].m_rect = MakeCardRect(at[i][0], at[i][1], 0, 0);
    m_aNumbers[i].m_fSize = 14;
  }
  m_turnRect = MakeCardRect(36, 252, 60, 60);
}

CPokemonGUIBack::~CPokemonGUIBack() = default;

void CPokemonGUIBack::LoadTextures() { CPokemonGUIBase::LoadTextures(); }

void CPokemonGUIBack::Layout() { CPokemonGUIBase::Layout(); }

void CPokemonGUIBack::Refresh() {
  CPokemonGUIBase::Refresh();
  m_perks.Load(*CPetStats::GetInstance());
}

CScreenRect CPokemonGUIBack::ArrowRect(bool right) const {
  // Squares of 24 card pixels at either end of the name line.
  return MakeCardRect(right ? 148.0f + 92.0f : 148.0f - 116.0f, 165.0f - 12.0f, 24, 24);
}

bool CPokemonGUIBack::Update(float dt, CMyFont* font) {
  const bool result = CPokemonGUIBase::Update(dt, font);
  const CPetStats* live = CPetStats::GetInstance();
  // The three totals come from the live stats, the other three from the copy, which takes over the
  // live record when the ring finishes or on a Refresh.
  const int values[NUMBER_COUNT] = {live->GetTotalEndurance(), live->GetTotalStrength(), live->GetTotalAgility(),
                                    m_copy.GetFast(),           m_copy.GetStrong(),        m_copy.GetMega()};
  for (int i = 0; i < NUMBER_COUNT; ++i) {
    m_aNumbers[i].m_iValue = values[i];
    m_aNumbers[i].m_iAlpha = m_iAlpha;
  }
  m_perks.m_bLeftHovered = IsMouseIn(ArrowRect(false));
  m_perks.m_bRightHovered = IsMouseIn(ArrowRect(true));
  if (IsActive() && IsTurnedIn()) {
    const SInventoryKeys keys = PollInventoryKeys();
    const bool click = CKeyboard::IsPressed(kMouseLeft);
    if (keys.right || (click && m_perks.m_bRightHovered))
      m_perks.Next();
    else if (keys.left || (click && m_perks.m_bLeftHovered))
      m_perks.Previous();
  }
  return result;
}

bool CPokemonGUIBack::IsMouseOver() { return IsMouseIn(m_topRect); }

void CPokemonGUIBack::Render(CMyFont* context, CMyFont*, CMyFont*) {
  RenderLayers(false);
  DrawRect(m_pTop, Transform(m_topRect), m_iAlpha);
  RenderNumber(context, m_level);
  RenderTurnButton();
  for (const CCardNumber& number : m_aNumbers)
    RenderNumber(context, number);
  const CPerkTable::SPerk* perk = m_perks.GetCurrentPerk();
  if (!perk || !context)
    return;
  const int grey = IsActive() ? 128 : 77;
  const float squeeze = std::fabs(GetTurnFactor());
  const CScreenRect name = Transform(m_perks.m_namePos);
  context->SetSize(14);
  context->m_fScaleX *= squeeze;
  context->SetColor(grey, grey, grey, m_iAlpha);
  context->m_iAlignH = 1;
  context->m_fPenX = name.GetLeft2D();
  context->m_fPenY = name.GetTop2D();
  context->Printf("%s", perk->name);
  context->Render(false);
  CScreenRect line = m_perks.m_descriptionPos;
  for (const char* effect : {perk->effect1, perk->effect2}) {
    const CScreenRect at = Transform(line);
    context->SetSize(12);
    context->m_fScaleX *= squeeze;
    context->SetColor(grey, grey, grey, m_iAlpha);
    context->m_fPenX = at.GetLeft2D();
    context->m_fPenY = at.GetTop2D();
    context->Printf("%s", effect);
    context->Render(false);
    line.m_fOffsetY += 24.0f / 256.0f;
  }
  context->m_iAlignH = 0;
  // One picture serves both arrows: the left one is read from 1 with an extent of -1, which
  // mirrors it. With three perks and the second shown both appear; at either end the arrow leading
  // nowhere is left out.
  if (m_perks.m_pArrow) {
    if (m_perks.GetCurrent() > 0)
      DrawScreenRect(m_perks.m_pArrow, Transform(ArrowRect(false)), 128, 128, 128,
                     m_perks.m_bLeftHovered ? m_iAlpha : m_iAlpha / 2, 1, 0, -1, 1, true, false);
    if (m_perks.GetCurrent() + 1 < m_perks.GetCount())
      DrawRect(m_perks.m_pArrow, Transform(ArrowRect(true)), m_perks.m_bRightHovered ? m_iAlpha : m_iAlpha / 2);
  }
}
