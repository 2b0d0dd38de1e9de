/*
 * Draws a column of villagers' portraits, each filled clockwise up to that villager's opinion of
 * the outfit, with icons around it that light up once the opinion reaches their thresholds. The
 * board works out the opinions in Update, passes them to its entries and places these along a
 * spline; each entry draws its filled part through a gauge. Setup has to succeed first, since
 * until then Update and Render return at once. The trade, learn and quest icons are shared by all
 * entries.
 */
#include "minigames/dressing/COpinionBoard.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "dialog/CNPCRequirementsRepository.h"
#include "dialog/NPCTable.h"
#include "effects/EffectSupport.h"
#include "game/GameServices.h"
#include "minigames/dressing/CDressingNPC.h"
#include "world/npcname.h"

namespace {

constexpr float kOpinionBoardPi = 3.14159265f;
// Half the diagonal of a unit square, a little over 1 / sqrt 2.
constexpr float kHalfDiagonal = 0.7072f;
// The fan's boundary points on the portrait, clockwise on screen from the middle
// of the right edge.
constexpr float kBoundary[8][2] = {{1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}};

CTexture* g_pTradeIcon = nullptr;
CTexture* g_pLearnIcon = nullptr;
CTexture* g_pQuestIcon = nullptr;

// Colours given as bytes onto the engine's 0..128 scale.
int ToEngine(int byte) { return byte * 128 / 255; }

}  // namespace

void SetBoardIcons(CTexture* trade, CTexture* learn, CTexture* quest) {
  g_pTradeIcon = trade;
  g_pLearnIcon = learn;
  g_pQuestIcon = quest;
}

// ---------------------------------------------------------------------------
// Gauge

void COpinionGauge::SetTexture(CTexture* texture) {
  m_pTexture = texture;
  m_bUsable = texture != nullptr;
}

// Fixes the fan's points for Render and GetPartialPoint, so it must follow every move of the
// portrait. The pairs in kBoundary serve both as fractions of the rectangle and as texture
// coordinates, which keeps the picture still while the fan opens.
void COpinionGauge::SetRect(const CScreenRect& rect) {
  m_Rect = rect;
  const float left = rect.GetLeft2D(), top = rect.GetTop2D(), width = rect.GetWidth2D(), height = rect.GetHeight2D();
  m_Centre = {left + width * 0.5f, top + height * 0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 8; ++i)
    m_aBoundary[i] = {left + width * kBoundary[i][0], top + height * kBoundary[i][1], kBoundary[i][0], kBoundary[i][1]};
}

// An opinion within 0..1; a NaN from a damaged save counts as 0.
static float GaugeValue(float value) { return value > 0 ? std::min(value, 1.0f) : 0.0f; }

// Finds where the filled part ends on the portrait's edge. For 0.3, n is 2 and f is 0.4, so k is
// tan 18 degrees, about 0.325, and the point lies that share of the way from the middle of the
// bottom edge to the bottom left corner. The cap at 7 keeps a value of 1 in the last eighth, where
// k is 1 and the point is boundary point 0 again.
COpinionGauge::SPoint COpinionGauge::GetPartialPoint(float value) const {
  value = GaugeValue(value);
  const int n = std::min(7, static_cast<int>(std::floor(value * 8)));
  const float f = (value - static_cast<float>(n) * 0.125f) * 8;
  const float k = std::tan(f * kOpinionBoardPi / 4);
  const SPoint& a = m_aBoundary[n];
  const SPoint& b = m_aBoundary[(n + 1) % 8];
  return {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, a.u + (b.u - a.u) * k, a.v + (b.v - a.v) * k};
}

// Draws the fan in up to two parts: the whole eighths, then one triangle for the rest. At 0.3 that
// is two triangles through points 0, 1 and 2 and a slice from point 2 to the partial point; at 1
// the first fan closes on point 0 and no slice follows. SetRect must have been called.
void COpinionGauge::Render(float value, bool mask) {
  if (!m_bUsable)
    return;
  value = GaugeValue(value);
  for (int c = 0; c < 4; ++c)
    m_aiColour[c] = START_COLOUR[c] + static_cast<int>(static_cast<float>(END_COLOUR[c] - START_COLOUR[c]) * value);
  if (mask) {
    // Destination alpha cleared, then only the fan's coverage. A layer turned about
    // the portrait's centre reaches at most half the diagonal from it (w / sqrt 2
    // across, h / sqrt 2 down), so only that box is cleared, not the whole screen:
    // nothing outside it reads this alpha.
    const float left = m_Rect.GetLeft2D(), top = m_Rect.GetTop2D();
    const float width = m_Rect.GetWidth2D(), height = m_Rect.GetHeight2D();
    const float cx = left + width / 2, cy = top + height / 2;
    const float rx = width * kHalfDiagonal + 1, ry = height * kHalfDiagonal + 1;
    SetColorWriteMask(false, false, false, true);
    DisableAlphaBlend();
    SetZBufferState(false, false);
    g_Sprite2D.BeginColored();
    g_Sprite2D.AddColoredPoint(cx - rx, cy - ry, 1, 0, 0, 0, 0);
    g_Sprite2D.AddColoredPoint(cx + rx, cy + ry, 1, 0, 0, 0, 0);
    g_Sprite2D.Draw();
    SetColorWriteMask(false, false, false, true);
  }
  SetBlendAlpha();
  SetZBufferState(false, false);
  const int r = ToEngine(m_aiColour[0]), g = ToEngine(m_aiColour[1]), b = ToEngine(m_aiColour[2]);
  const int a = m_aiColour[3];
  const int n = static_cast<int>(std::floor(value * 8));
  // The batch stores 1 - v: the fan's v (0 at the top) goes in turned round, so
  // the texture stands upright.
  auto add = [&](const SPoint& p) { g_Triangle2D.AddVertex(p.u, 1 - p.v, p.x, p.y, 1, r, g, b, a); };
  if (n >= 1) {
    g_Triangle2D.Begin(m_pTexture, false);
    add(m_Centre);
    for (int i = 0; i < n; ++i)
      add(m_aBoundary[i]);
    add(m_aBoundary[n % 8]);
    g_Triangle2D.DrawFan();
  }
  if (n < 8) {
    g_Triangle2D.Begin(m_pTexture, false);
    add(m_Centre);
    add(m_aBoundary[n]);
    add(GetPartialPoint(value));
    g_Triangle2D.DrawFan();
  }
  // Without this, whatever is drawn next would reach only the alpha channel.
  if (mask)
    SetColorWriteMask(true, true, true, true);
}

// ---------------------------------------------------------------------------
// Entry

void COpinionBoardEntry::Setup(const SSetup& s) {
  // An entry lacking one of these textures is not set up by this call; the game icon may be null.
  if (!s.portrait || !s.opinion || !s.stars || !s.blick)
    return;
  m_pPortrait = s.portrait;
  m_pOpinionTex = s.opinion;
  m_pStarTex = s.stars;
  m_pBlick = s.blick;
  m_pGameIcon = s.gameIcon;
  m_fGameMood = s.gameMood;
  m_fTradeMood = s.tradeMood;
  m_fLearnMood = s.learnMood;
  m_fQuestMood = s.questMood;
  // A threshold above 1 can never be met, so it gets no icon. The game icon counts by its texture
  // alone, so a locked game still shows one.
  const int n = (m_fTradeMood <= 1) + (m_fLearnMood <= 1) + (m_fQuestMood <= 1) + (m_pGameIcon != nullptr);
  m_iIconCount = n;
  for (int k = 0; k < n; ++k) {
    // The directions spread evenly in steps of 22.5 degrees: three icons get -22.5, 0 and 22.5, a
    // single one gets 0.
    const float angle = (static_cast<float>(k) - static_cast<float>(n - 1) / 2) * kOpinionBoardPi / 8;
    m_afIconDir[k][0] = std::cos(angle);
    m_afIconDir[k][1] = std::sin(angle);
  }
  m_Gauge.SetTexture(m_pOpinionTex);
  m_pNames = FindEffectTextureOrNull("names");
  m_iNameRow = GetNPCNameRow(s.name);
  SNameUV uv{0, 0, 1, 1};
  if (m_iNameRow >= 0)
    GetNPCNameUV(m_iNameRow, &uv);
  m_NameUV[0] = uv.u, m_NameUV[1] = uv.v, m_NameUV[2] = uv.width, m_NameUV[3] = uv.height;
  m_bSetUp = true;
}

void COpinionBoardEntry::SetOpinion(float value) { m_fOpinion = std::clamp(value, 0.0f, 1.0f); }

void COpinionBoardEntry::SetPosition(float x, float y, float scale) {
  m_fX = x;
  m_fY = y;
  m_Rect = CScreenRect{};
  m_Rect.m_fOffsetX = x * scale;
  m_Rect.m_fOffsetY = y * scale;
  m_Rect.m_fWidth = m_fWidth * scale;
  m_Rect.m_fHeight = m_fHeight * scale;
}

void COpinionBoardEntry::Update(float frameDelta) {
  if (!m_bSetUp)
    return;
  m_fStarAngleA += m_fStarRateA * frameDelta;
  m_fStarAngleB += m_fStarRateB * frameDelta;
}

// Sets the icons on an ellipse round the portrait, spread about the direction from its middle to
// the point (2048, 2048). With that point straight to the left and a portrait 100 wide, dx is -70
// and dy is 0, so a single icon lands 70 left of the middle, 20 outside the edge.
int COpinionBoardEntry::GetIcons(SIcon (&icons)[4]) const {
  const float w = m_Rect.GetWidth2D(), h = m_Rect.GetHeight2D();
  const float mx = m_Rect.GetLeft2D() + w / 2, my = m_Rect.GetTop2D() + h / 2;
  float nx = 2048 - mx, ny = 2048 - my;
  const float length = std::sqrt(nx * nx + ny * ny);
  if (length > 0)
    nx /= length, ny /= length;
  const float dx = 0.7f * nx * w, dy = 0.7f * ny * h;
  const float qx = 0.7f * ny * w, qy = -0.7f * nx * h;
  const float thresholds[4] = {m_fTradeMood, m_fLearnMood, m_fQuestMood, m_fGameMood};
  int count = 0;
  for (int kind = 0; kind < 4 && count < m_iIconCount; ++kind) {
    // These tests must match the count in Setup, since the directions were laid out for that
    // number and are handed out by position, not by kind.
    if (kind < 3 ? thresholds[kind] > 1 : !m_pGameIcon)
      continue;
    const float c = m_afIconDir[count][0], s = m_afIconDir[count][1];
    icons[count] = {kind, mx + c * dx + s * qx, my + c * dy + s * qy, thresholds[kind] <= m_fOpinion};
    ++count;
  }
  return count;
}

void COpinionBoardEntry::Render() {
  if (!m_bSetUp)
    return;
  SetZBufferState(false, false);
  DrawScreenRect(m_pPortrait, m_Rect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  m_Gauge.SetRect(m_Rect);
  m_Gauge.Render(m_fOpinion, false);
  // Stars add light only where the gauge is filled: its coverage is in destination alpha.
  for (float angle : {m_fStarAngleA, m_fStarAngleB}) {
    // The mask is made anew for each star layer, because alpha writes are on again while a layer
    // is drawn.
    m_Gauge.Render(m_fOpinion, true);
    SetBlendDestAlphaAdd();
    DrawScreenRectRotated(m_pStarTex, m_Rect, angle, 128, 128, 128, 128, 0, 0, 1, 1, false);
    SetBlendAlpha();
  }
  DrawScreenRect(m_pBlick, m_Rect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  if (m_pNames && m_iNameRow >= 0) {
    CScreenRect label = m_Rect;
    label.m_fOffsetX += 0.1f * m_Rect.m_fWidth;
    label.m_fOffsetY += m_Rect.m_fHeight;
    label.m_fHeight = 0.15f * m_Rect.m_fHeight;
    DrawScreenRect(m_pNames, label, 128, 128, 128, 128, m_NameUV[0], m_NameUV[1], m_NameUV[2], m_NameUV[3], true,
                   false);
  }
  SIcon icons[4];
  const int count = GetIcons(icons);
  // Indexed by the icon's kind, so the order must be that of the thresholds in GetIcons.
  CTexture* const textures[4] = {g_pTradeIcon, g_pLearnIcon, g_pQuestIcon, m_pGameIcon};
  const float w = 12 * m_Rect.GetWidth2D() / m_Rect.GetHeight2D(), h = 12;
  for (int i = 0; i < count; ++i) {
    CTexture* texture = textures[icons[i].kind];
    if (!texture)
      continue;
    DrawQuad2D(texture, icons[i].x - w / 2, icons[i].y - h / 2, w, h, 128, 128, 128, icons[i].lit ? 128 : 50, 0, 0, 1,
               1, true, false);
  }
}

// ---------------------------------------------------------------------------
// Board

const float COpinionBoard::SLOT_T[SLOTS] = {0, 0, 0, 0.17f, 0.26f, 0.35f, 0.46f, 0.62f, 0.75f, 0.85f, 1.0f, 1.0f};

COpinionBoard::COpinionBoard() {
  // A strip 551 layout units wide down the whole right edge.
  m_ShadeRect.m_fAnchorX = 1;
  m_ShadeRect.m_fOffsetX = -0.8677f;
  m_ShadeRect.m_fWidth = 0.8677f;
  m_ShadeRect.m_fHeight = 2;
}

// Leaves the board as it was if the records or one of its four own textures are missing. The
// opinion table is kept by pointer and must stay valid while the board updates.
void COpinionBoard::Setup(const CDressingNPC* npcs, const COpinionTable* opinions) {
  if (!npcs)
    return;
  CTexture* opinion = FindEffectTextureOrNull("opinion");
  CTexture* blick = FindEffectTextureOrNull("blick");
  CTexture* stars = FindEffectTextureOrNull("stars");
  m_pShade = FindEffectTextureOrNull("shade");
  if (!opinion || !blick || !stars || !m_pShade)
    return;
  SetBoardIcons(FindEffectTextureOrNull("trade"), FindEffectTextureOrNull("learn"), FindEffectTextureOrNull("quest"));
  m_pNPCs = npcs;
  m_pOpinions = opinions;
  CNPCRequirementsRepository requirements;
  requirements.Load();
  for (int i = 0; i < SLOTS; ++i) {
    COpinionBoardEntry::SSetup s;
    s.portrait = npcs[i].m_pPortrait;
    s.opinion = opinion;
    s.stars = stars;
    s.blick = blick;
    s.gameIcon = npcs[i].m_pGameIcon;
    s.gameMood = npcs[i].m_fGameMood;
    // Record and requirements are matched by index alone, so the opinions file must list the
    // villagers in the order of kNPCTable.
    s.tradeMood = requirements.GetTradeMood(kNPCTable[i]);
    s.learnMood = requirements.GetLearnMood(kNPCTable[i]);
    s.questMood = requirements.GetQuestMood(kNPCTable[i]);
    s.name = npcs[i].m_szName;
    m_aEntry[i].Setup(s);
  }
  m_Spline.Load("DressingLuna\\spline.spl");
  for (int i = 0; i < SLOTS; ++i) {
    m_aiSlot[i] = i;
    m_afT[i] = m_afStartT[i] = m_afTargetT[i] = SLOT_T[i];
    Place(i);
  }
  m_bScrolling = false;
  m_bLoaded = true;
}

// Turns a spline point into the entry's place in the layout. The vertical axis is flipped: a z of
// 0 gives y 1166.738, and a greater z stands higher on the screen.
void COpinionBoard::Place(int npc) {
  const QVec3 p = m_Spline.GetPoint(m_afT[npc]);
  float x = p.x + 902.452f - 125;
  if (IsWidescreen())
    x += 560;
  const float y = 1263.238f - p.z - 96.5f;
  m_aEntry[npc].SetPosition(x, y, m_fScale);
}

// Expects the new slot in m_aiSlot already. A glide starts from the present t, so going from slot
// 3 to 4 runs from 0.17 to 0.26; an entry sent to an end gets equal start and target and stays put
// during the scroll.
void COpinionBoard::SetSlotTarget(int npc) {
  const int slot = m_aiSlot[npc];
  m_afStartT[npc] = m_afT[npc];
  if (slot == 0 || slot == 11) {
    // The ends of the column jump rather than glide round the path.
    m_afStartT[npc] = m_afT[npc] = m_afTargetT[npc] = slot == 0 ? 0.0f : 1.0f;
    return;
  }
  m_afTargetT[npc] = SLOT_T[slot];
}

// Moves each entry one slot on, the last one to slot 0, and leaves the motion to Update. It is
// refused while a scroll runs, so entries set out from where their slots are.
bool COpinionBoard::ScrollUp() {
  if (m_bScrolling)
    return false;
  m_fScrollElapsed = 0;
  m_bScrolling = true;
  for (int i = 0; i < SLOTS; ++i) {
    m_aiSlot[i] = (m_aiSlot[i] + 1) % SLOTS;
    SetSlotTarget(i);
  }
  return true;
}

bool COpinionBoard::ScrollDown() {
  if (m_bScrolling)
    return false;
  m_fScrollElapsed = 0;
  m_bScrolling = true;
  for (int i = 0; i < SLOTS; ++i) {
    // Adding SLOTS - 1 steps back without a negative remainder: slot 5 gives 16 % 12 = 4 and slot
    // 0 gives 11.
    m_aiSlot[i] = (m_aiSlot[i] + SLOTS - 1) % SLOTS;
    SetSlotTarget(i);
  }
  return true;
}

// Shows what the villagers would think of the choice in hand: the worn items with the given
// group's record replaced. With atOK set, or a group out of range, they judge the outfit as worn.
void COpinionBoard::Update(float frameDelta, int group, int style, int sector, float blend, bool atOK) {
  if (!m_bLoaded)
    return;
  SOutfitRecord outfit[COpinionTable::OUTFIT_PARTS];
  if (m_pOutfit)
    std::copy(m_pOutfit, m_pOutfit + COpinionTable::OUTFIT_PARTS, outfit);
  if (!atOK && group >= 0 && group < COpinionTable::OUTFIT_PARTS)
    outfit[group] = {group, style, sector, blend, 1};
  for (int i = 0; i < SLOTS; ++i) {
    if (m_pOpinions)
      m_aEntry[i].SetOpinion(m_pOpinions->GetOpinion(i, outfit));
    m_aEntry[i].Update(frameDelta);
  }
  if (!m_bScrolling)
    return;
  m_fScrollElapsed += frameDelta;
  if (m_fScrollElapsed >= m_fScrollTime) {
    // Holding the time at its full length makes the fraction in the loop exactly 1, so this last
    // pass puts each entry on its target.
    m_fScrollElapsed = m_fScrollTime;
    m_bScrolling = false;
  }
  for (int i = 0; i < SLOTS; ++i) {
    m_afT[i] = m_afStartT[i] + m_fScrollElapsed / m_fScrollTime * (m_afTargetT[i] - m_afStartT[i]);
    Place(i);
  }
}

void COpinionBoard::Render() {
  if (!m_bLoaded)
    return;
  SetZBufferState(false, false);
  SetBlendAlpha();
  const bool wrap = GetQuad2DFlag();
  // The flag is shared state, so it is off for the shade alone and put back before the entries are
  // drawn.
  SetQuad2DFlag(false);
  DrawScreenRect(m_pShade, m_ShadeRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  SetQuad2DFlag(wrap);
  for (COpinionBoardEntry& entry : m_aEntry)
    entry.Render();
}
