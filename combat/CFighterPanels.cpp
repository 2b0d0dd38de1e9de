/*
 * Draws two fading panels from numbers that the battle writes in. Init looks the textures up by
 * name and sets a ready flag; Render gives up at once when that flag is off or the fade is hidden.
 * Update moves the fade, whose alpha Render passes to each picture and text, so a Show or Hide has
 * no visible effect until Update runs. Rows and lines are printed through the font given to Init,
 * whose scale, colour and alignment are set again before each print.
 */
#include "combat/CFighterPanels.h"

#include <cstdio>

#include "Common/Render/Primitives/Quad2D.h"
#include "Ostrel_src/CFont.h"
#include "game/CPhraseManager.h"
#include "resources/qwresource.h"

namespace {

CTexture* Texture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

const char* PhraseFighterPanels(const char* name) { return CPhraseManager::GetInstance()->GetPhrase(name); }

constexpr float kTextHeight = 12;

// Text `height` units high in a colour of the 0..255 scale.
void SetText(CFont* font, int r, int g, int b, int alpha, int alignH) {
  // The scale is the wanted height over the font's own line height: a line height of 24 gives 0.5.
  // The width follows it to keep the letters in proportion.
  font->m_fScaleY = kTextHeight / static_cast<float>(font->GetLineHeight());
  font->m_fScaleX = font->m_fWidthMultiplier * font->m_fScaleY;
  font->m_bShadow = false;
  font->m_iAlignH = alignH;
  font->m_iAlignV = 0;
  // Halves the colour, because 128 is full brightness when drawing: 255 becomes 128 and 128
  // becomes 64. Alpha is passed on unchanged, since the fade already runs from 0 to 128.
  font->SetColor((r + 1) / 2, (g + 1) / 2, (b + 1) / 2, alpha);
}

void Print(CFont* font, float x, float y, const char* text) {
  font->m_fPenX = x;
  font->m_fPenY = y;
  // Goes through "%s" because row values may contain a percent sign, which would otherwise be read
  // as a format.
  font->Printf("%s", text);
  font->Render(false);
}

CScreenRect Rect(float anchorX, float x, float y, float w, float h) {
  CScreenRect r;
  r.m_fAnchorX = anchorX;
  r.m_fOffsetX = x;
  r.m_fOffsetY = y;
  r.m_fWidth = w;
  r.m_fHeight = h;
  return r;
}

// Entry k here, in kRowPhrases and in the tables of FormatRowValue and GetRowColour describes the
// same row, so rows must be moved or added in all four together.
constexpr float kRowY[CFighterStatsPanel::ROWS] = {0.40936f, 0.50682f, 0.60819f, 0.71345f, 0.82651f, 0.93957f,
                                                   1.04873f, 1.1501f,  1.25926f, 1.36842f, 1.47758f};
constexpr const char* kRowPhrases[CFighterStatsPanel::ROWS] = {
    "health", "agility2", "strength2", "endurance2", "fast", "strong", "mega", "critical", "miss", "hunger", "mood"};

}  // namespace

void CPanelFade::Show() {
  if (m_iState == SHOWN)
    return;
  // Turning round in mid-fade converts the elapsed time so that the alpha carries on. After 0.1 of
  // 0.3 seconds of fading out, alpha is 85; the elapsed time becomes 0.2, which gives 85 again
  // when fading in.
  m_fElapsed = m_iState == DISAPPEARING ? (1 - m_fElapsed / m_fDisappearTime) * m_fAppearTime : 0;
  m_iState = APPEARING;
}

void CPanelFade::Hide() {
  if (m_iState == HIDDEN)
    return;
  m_fElapsed = m_iState == APPEARING ? (1 - m_fElapsed / m_fAppearTime) * m_fDisappearTime : 0;
  m_iState = DISAPPEARING;
}

void CPanelFade::Update(float dt) {
  // Time also adds up while shown or hidden; this has no effect, because Show and Hide set it to 0
  // when they leave those states.
  m_fElapsed += dt;
  if (m_iState == APPEARING) {
    if (m_fElapsed >= m_fAppearTime) {
      m_iState = SHOWN;
      m_byAlpha = 128;
    } else {
      m_byAlpha = static_cast<uint8_t>(m_fElapsed / m_fAppearTime * 128);
    }
  } else if (m_iState == DISAPPEARING) {
    if (m_fElapsed >= m_fDisappearTime) {
      m_iState = HIDDEN;
      m_byAlpha = 0;
    } else {
      m_byAlpha = static_cast<uint8_t>((1 - m_fElapsed / m_fDisappearTime) * 128);
    }
  }
}

// The enemy frames mirror the pet's: the offset from the right edge is minus the sum of left
// offset and width, so 0.83431 + 0.24951 gives -1.08382. The rows are not mirrored but keep the
// same inset, about 0.168, from their background's left edge.
CFighterStatsPanel::CFighterStatsPanel() {
  m_aFrames[0] = Rect(0, 0.83431f, 0.2807f, 0.24951f, 0.10916f);
  m_aFrames[1] = Rect(0, 0.61598f, 0.26901f, 0.74464f, 1.36842f);
  m_aFrames[2] = Rect(1, -1.08382f, 0.2807f, 0.24951f, 0.10916f);
  m_aFrames[3] = Rect(1, -1.36062f, 0.26901f, 0.74464f, 1.36842f);
  for (int k = 0; k < ROWS; ++k) {
    m_aRows[0][k] = Rect(0, 0.78363f, kRowY[k], 0.50682f, 0.03899f);
    m_aRows[1][k] = Rect(1, -1.19298f, kRowY[k], 0.50682f, 0.03899f);
  }
}

void CFighterStatsPanel::Init(CFont* font) {
  if (!font)
    return;
  m_pFont = font;
  m_pBackground = Texture("animal_stats_bg");
  m_pPetTitle = Texture("animal_stats_komi");
  m_pEnemyTitle = Texture("animal_stats_enemy");
  m_bReady = m_pBackground && m_pPetTitle && m_pEnemyTitle;
}

void CFighterStatsPanel::Release() {
  m_pFont = nullptr;
  m_pBackground = m_pPetTitle = m_pEnemyTitle = nullptr;
  m_bReady = false;
}

void CFighterStatsPanel::Show(int side) {
  if (m_Fade.GetState() == CPanelFade::SHOWN)
    return;
  m_iSide = side;
  m_Fade.Show();
}

const char* CFighterStatsPanel::GetRowPhrase(int row) const { return kRowPhrases[row]; }

void CFighterStatsPanel::FormatRowValue(int row, char* text, int size) const {
  const int* v = m_iSide == SIDE_ENEMY ? m_aiEnemy : m_aiPet;
  static constexpr int kValue[ROWS] = {HEALTH, AGILITY, STRENGTH, ENDURANCE, QUICK_LEVEL, STRONG_LEVEL,
                                       MEGA_LEVEL, CRITICAL, MISS, FOOD, MOOD};
  // Health shows two values, as in "40 / 60". Rows 7 to 10 are percentages and the rest plain
  // numbers. The row is not checked, so it must lie in 0..10.
  if (row == 0)
    std::snprintf(text, static_cast<size_t>(size), "%d / %d", v[HEALTH], v[MAX_HEALTH]);
  else if (row >= 7)
    std::snprintf(text, static_cast<size_t>(size), "%d %%", v[kValue[row]]);
  else
    std::snprintf(text, static_cast<size_t>(size), "%d", v[kValue[row]]);
}

void CFighterStatsPanel::GetRowColour(int row, int rgb[3]) const {
  const int* v = m_iSide == SIDE_ENEMY ? m_aiEnemy : m_aiPet;
  // Rows agility, strength, endurance, critical and miss follow their modifier's sign.
  static constexpr int kSign[ROWS] = {-1, AGILITY_SIGN, STRENGTH_SIGN, ENDURANCE_SIGN, -1, -1, -1,
                                      CRITICAL_SIGN, MISS_SIGN, -1, -1};
  // A sign of 0, also used for rows without a modifier, gives white; 1 gives green (128, 255, 128)
  // and 2 gives red (255, 128, 128).
  const int sign = kSign[row] < 0 ? 0 : v[kSign[row]];
  rgb[0] = sign == 1 ? 128 : 255;
  rgb[1] = 255;
  rgb[2] = sign == 0 ? 255 : 128;
  if (sign == 2)
    rgb[1] = 128;
}

void CFighterStatsPanel::Render() {
  if (!m_bReady || m_Fade.GetState() == CPanelFade::HIDDEN)
    return;
  const int alpha = m_Fade.GetAlpha();
  const int side = m_iSide == SIDE_ENEMY ? 1 : 0;
  // m_aFrames holds title, then background for each side, so the enemy uses entries 2 and 3. The
  // background comes first because the rest lies over it.
  DrawScreenRect(m_pBackground, m_aFrames[2 * side + 1], 128, 128, 128, alpha, 0, 0, 1, 1, true, false);
  DrawScreenRect(side ? m_pEnemyTitle : m_pPetTitle, m_aFrames[2 * side], 128, 128, 128, alpha, 0, 0, 1, 1, true,
                 false);
  for (int row = 0; row < ROWS; ++row) {
    const CScreenRect& r = m_aRows[side][row];
    int rgb[3];
    GetRowColour(row, rgb);
    char value[64];
    FormatRowValue(row, value, sizeof value);
    SetText(m_pFont, 255, 255, 255, alpha, 0);
    Print(m_pFont, r.GetLeft2D(), r.GetTop2D(), PhraseFighterPanels(kRowPhrases[row]));
    SetText(m_pFont, rgb[0], rgb[1], rgb[2], alpha, 2);
    Print(m_pFont, r.GetLeft2D() + r.GetWidth2D(), r.GetTop2D(), value);
  }
}

void CLastHitPanel::Init(CFont* font) {
  if (!font)
    return;
  m_pFont = font;
  m_pTop = Texture("last_hit_stats_bg_top");
  m_pMiddle = Texture("last_hit_stats_bg_middle");
  m_pBottom = Texture("last_hit_stats_bg_bottom");
  m_pIcons = Texture("last_hit_stats_icons");
  m_bReady = m_pTop && m_pMiddle && m_pBottom && m_pIcons;
}

void CLastHitPanel::Release() {
  m_pFont = nullptr;
  m_pTop = m_pMiddle = m_pBottom = m_pIcons = nullptr;
  m_bReady = false;
}

// Lists the attack and its modifiers first, then the defence and its own. MAX_LINES equals the
// number of add calls below, and add does not check the array's end, so another kind of line needs
// a larger MAX_LINES.
int CLastHitPanel::BuildLines(SLine lines[MAX_LINES]) const {
  const SLastHit& h = m_Record;
  if (h.miss)
    return 0;
  static constexpr const char* kKindPhrase[3] = {"fast2", "strong2", "mega2"};
  static constexpr int kKindIcon[3] = {8, 7, 6};
  const int attackKind = h.attackKind >= 0 && h.attackKind <= 2 ? h.attackKind : 0;
  const int defenceKind = h.defenceKind >= 0 && h.defenceKind <= 2 ? h.defenceKind : 0;
  int n = 0;
  auto add = [&](int icon, const char* label, int value) {
    lines[n].icon = icon;
    std::snprintf(lines[n].label, sizeof lines[n].label, "%s", label);
    lines[n].value = value;
    ++n;
  };
  char text[128];
  std::snprintf(text, sizeof text, "%s %s:", PhraseFighterPanels(kKindPhrase[attackKind]), PhraseFighterPanels("attack"));
  add(kKindIcon[attackKind], text, h.attack);
  if (h.strengthPotion)
    add(9, PhraseFighterPanels("strengthpotion"), h.strengthPotionValue);
  if (h.fireClaws) {
    std::snprintf(text, sizeof text, "%s:", PhraseFighterPanels("fireclaws"));
    add(3, text, h.fireClawsValue);
  }
  if (h.infernalWeakness)
    add(0, PhraseFighterPanels("infernalweakness"), h.infernalWeaknessValue);
  if (h.critical)
    add(2, PhraseFighterPanels("criticalhit"), h.critical);
  std::snprintf(text, sizeof text, "%s:", PhraseFighterPanels(h.defenceKind == h.attackKind ? "defence" : "defence2"));
  add(kKindIcon[defenceKind], text, h.defence);
  if (h.endurancePotion)
    add(10, PhraseFighterPanels("endurancepotion"), h.endurancePotionValue);
  if (h.stoneSkin)
    add(5, PhraseFighterPanels("stoneskin"), h.stoneSkinValue);
  if (h.blindingFog)
    add(1, PhraseFighterPanels("blindingfog"), h.blindingFogValue);
  return n;
}

void CLastHitPanel::Render() {
  if (!m_bReady || m_Fade.GetState() == CPanelFade::HIDDEN)
    return;
  // Converts design units to rectangle units: the 513 units of height that GetTop centres in
  // correspond to 2 rectangle units.
  constexpr float u = 1 / 256.5f;
  const int alpha = m_Fade.GetAlpha();
  SLine lines[MAX_LINES];
  const int n = BuildLines(lines);
  // Five lines make the panel 32 + 150 + 48 = 230 units high, starting at (513 - 230) / 2 = 141.5;
  // the middle piece then begins at 173.5 and the bottom one at 323.5.
  const float top = GetTop(n), middle = LINE_HEIGHT * static_cast<float>(n);
  const float left = -PANEL_WIDTH / 2;
  auto piece = [&](float x, float y, float w, float h) { return Rect(0.5f, x * u, y * u, w * u, h * u); };
  DrawScreenRect(m_pTop, piece(left, top, PANEL_WIDTH, m_fHeader), 128, 128, 128, alpha, 0, 0, 1, 1, true, false);
  if (n > 0)
    DrawScreenRect(m_pMiddle, piece(left, top + m_fHeader, PANEL_WIDTH, middle), 128, 128, 128, alpha, 0, 0, 1, 1,
                   true, false);
  DrawScreenRect(m_pBottom, piece(left, top + m_fHeader + middle, PANEL_WIDTH, m_fFooter), 128, 128, 128, alpha, 0,
                 0, 1, 1, true, false);
  // A miss has no lines and prints no result: the top and bottom pieces meet, and one centred text
  // starts where they join.
  if (n == 0) {
    const CScreenRect r = piece(left, top + m_fHeader, PANEL_WIDTH, 0);
    SetText(m_pFont, 255, 255, 255, alpha, 1);
    Print(m_pFont, r.GetLeft2D() + r.GetWidth2D() / 2, r.GetTop2D(), PhraseFighterPanels("miss2"));
    return;
  }
  char value[32];
  for (int i = 0; i < n; ++i) {
    const float y = top + m_fHeader + LINE_HEIGHT * static_cast<float>(i);
    const int cell = lines[i].icon;
    // The sheet has four cells in a row, so icon 9 is column 1, row 2 and starts at (0.25, 0.5).
    // The 24-unit icon leaves 3 units free above and below in a 30-unit line.
    DrawScreenRect(m_pIcons, piece(left + 16, y + 3, 24, 24), 128, 128, 128, alpha,
                   static_cast<float>(cell % 4) / 4, static_cast<float>(cell / 4) / 4, 0.25f, 0.25f, true, false);
    const CScreenRect label = piece(left + 48, y + 3, PANEL_WIDTH - 64, 24);
    SetText(m_pFont, 255, 255, 255, alpha, 0);
    Print(m_pFont, label.GetLeft2D(), label.GetTop2D(), lines[i].label);
    std::snprintf(value, sizeof value, "%d", lines[i].value);
    SetText(m_pFont, 255, 255, 255, alpha, 2);
    Print(m_pFont, label.GetLeft2D() + label.GetWidth2D(), label.GetTop2D(), value);
  }
  const CScreenRect result = piece(left + 48, top + m_fHeader + middle + 11, PANEL_WIDTH - 64, 24);
  std::snprintf(value, sizeof value, "%d", m_Record.result);
  SetText(m_pFont, 255, 255, 255, alpha, 2);
  Print(m_pFont, result.GetLeft2D() + result.GetWidth2D(), result.GetTop2D(), value);
}
