// The battle's information panels: a fighter's statistics (CFighterStatsPanel)
// and the breakdown of the last strike (CLastHitPanel). Both fade in and out over
// 0.3 seconds; a panel hidden half-way fades back from the alpha it reached. They
// draw in the 2D virtual screen through screen rectangles; texts are 12 units of
// the virtual screen high. Without their textures they are not ready and draw
// nothing. Neither owns its font. Main thread only.
#pragma once
#include <cstdint>

#include "Common/Render/Primitives/ScreenRect.h"

class CFont;
class CTexture;

// The appear and disappear fade shared by the panels.
class CPanelFade {
 public:
  enum { HIDDEN = 0, SHOWN = 1, APPEARING = 2, DISAPPEARING = 3 };

  void Show();
  void Hide();
  void Update(float dt);
  int GetState() const { return m_iState; }
  uint8_t GetAlpha() const { return m_byAlpha; }

 private:
  int m_iState = HIDDEN;
  uint8_t m_byAlpha = 0;
  float m_fAppearTime = 0.3f;
  float m_fDisappearTime = 0.3f;
  float m_fElapsed = 0;
};

class CFighterStatsPanel {
 public:
  enum { SIDE_PET = 0, SIDE_ENEMY = 1 };
  static constexpr int VALUES = 17;
  static constexpr int ROWS = 11;
  // The value block the battle fills every frame.
  enum {
    HEALTH, MAX_HEALTH, AGILITY, STRENGTH, ENDURANCE, QUICK_LEVEL, STRONG_LEVEL, MEGA_LEVEL, CRITICAL, MISS,
    FOOD, MOOD, AGILITY_SIGN, STRENGTH_SIGN, ENDURANCE_SIGN, CRITICAL_SIGN, MISS_SIGN
  };

  CFighterStatsPanel();
  // Keeps the font and finds "animal_stats_bg", "animal_stats_komi" and
  // "animal_stats_enemy"; nothing without a font.
  void Init(CFont* font);
  void Release();
  bool IsReady() const { return m_bReady; }
  // Ignored while shown.
  void Show(int side);
  void Hide() { m_Fade.Hide(); }
  void Update(float dt) { m_Fade.Update(dt); }
  void Render();
  int GetState() const { return m_Fade.GetState(); }
  uint8_t GetAlpha() const { return m_Fade.GetAlpha(); }
  int GetSide() const { return m_iSide; }

  int* GetValues(int side) { return side == SIDE_ENEMY ? m_aiEnemy : m_aiPet; }
  // Row 0..10 of the current side: its phrase name, value text and colour (0..255).
  const char* GetRowPhrase(int row) const;
  void FormatRowValue(int row, char* text, int size) const;
  void GetRowColour(int row, int rgb[3]) const;
  const CScreenRect& GetRowRect(int side, int row) const { return m_aRows[side == SIDE_ENEMY][row]; }

 private:
  CPanelFade m_Fade;
  int m_iSide = SIDE_PET;
  bool m_bReady = false;
  int m_aiPet[VALUES] = {};
  int m_aiEnemy[VALUES] = {};
  CFont* m_pFont = nullptr;
  CTexture* m_pBackground = nullptr;
  CTexture* m_pPetTitle = nullptr;
  CTexture* m_pEnemyTitle = nullptr;
  // Pet title, pet background, enemy title, enemy background.
  CScreenRect m_aFrames[4];
  CScreenRect m_aRows[2][ROWS];
};

// The last strike's record as the battle copies it.
struct SLastHit {
  int miss;
  int attackKind;  // 0 quick, 1 strong, 2 mega
  int attack;
  int strengthPotion, strengthPotionValue;
  int fireClaws, fireClawsValue;
  int infernalWeakness, infernalWeaknessValue;
  int critical;  // 0 when none
  int defenceKind;
  int defence;
  int endurancePotion, endurancePotionValue;
  int stoneSkin, stoneSkinValue;
  int blindingFog, blindingFogValue;
  int result;
};
static_assert(sizeof(SLastHit) == 19 * sizeof(int), "nineteen ints");

class CLastHitPanel {
 public:
  static constexpr int MAX_LINES = 9;
  static constexpr float LINE_HEIGHT = 30;
  static constexpr float PANEL_WIDTH = 300;  // design units, centred on the screen

  // One line of the breakdown: icon cell of the 4 x 4 sheet, label and value.
  struct SLine {
    int icon;
    char label[128];
    int value;
  };

  CLastHitPanel() = default;
  // Keeps the font and finds "last_hit_stats_bg_top", "..._middle", "..._bottom"
  // and "last_hit_stats_icons"; nothing without a font.
  void Init(CFont* font);
  void Release();
  bool IsReady() const { return m_bReady; }
  void Show() { m_Fade.Show(); }
  void Hide() { m_Fade.Hide(); }
  void Update(float dt) { m_Fade.Update(dt); }
  void Render();
  int GetState() const { return m_Fade.GetState(); }
  uint8_t GetAlpha() const { return m_Fade.GetAlpha(); }

  void SetRecord(const SLastHit& record) { m_Record = record; }
  // The lines of the current record (none for a miss); returns their number.
  int BuildLines(SLine lines[MAX_LINES]) const;
  // Height and top of the panel in design units for `lines` lines.
  float GetHeight(int lines) const { return m_fHeader + LINE_HEIGHT * static_cast<float>(lines) + m_fFooter; }
  float GetTop(int lines) const { return (513 - GetHeight(lines)) / 2; }

 private:
  CPanelFade m_Fade;
  bool m_bReady = false;
  CFont* m_pFont = nullptr;
  CTexture* m_pTop = nullptr;
  CTexture* m_pMiddle = nullptr;
  CTexture* m_pBottom = nullptr;
  CTexture* m_pIcons = nullptr;
  float m_fHeader = 32;
  float m_fFooter = 48;
  SLastHit m_Record{};
};
