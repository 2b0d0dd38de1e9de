// CCombatGUI: the battle's 2D interface. The portraits of the pet, Luna, the enemy
// and Matt in circular frames that slide in when the battle opens and out when it
// ends, the fighters' health and attack bars, the helpers' support bars, and the
// leaf menus (attack, defence and the four support pages per side). Every picture
// is a numbered part of "Combat\InWorld\Config\interface.xml"; the interface knows
// the parts only by index. The battle mode copies the fighters' state into the two
// status blocks every frame and calls Update and Render. Main thread only.
//
// Layout in design units: the screen is 512 high, x = 360 is its centre and
// x = 720 its right edge on a 720 x 512 design; Start parts keep their distance from
// the left edge, End parts from the right edge (and are drawn mirrored), Center
// parts from the centre.
#pragma once
#include <cstdint>

#include "Common/Render/Primitives/ScreenRect.h"
#include "combat/GUILeafRenderer.h"
#include "combat/ICombatPages.h"
#include "platform/d3d/PlatMath.h"

class CFont;
class CGlowBar;
class CTexture;
class CCombatGUI;

// One part of the layout file.
struct SCombatGUIPart {
  enum { ALIGN_START = 0, ALIGN_CENTER = 1, ALIGN_END = 2 };

  CTexture* m_pTexture = nullptr;
  CTexture* m_pTexture2 = nullptr;
  QVec3 m_vPosition;
  float m_fWidth = 0, m_fHeight = 0;
  int m_iHAlignment = ALIGN_START;
  int m_iVAlignment = ALIGN_START;
  uint8_t m_byColour[4] = {128, 128, 128, 128};

  // The part's screen rectangle (End parts with negative sizes).
  CScreenRect GetRect() const;
  // The copy on the other side: x becomes 720 - x, End-aligned.
  SCombatGUIPart Mirrored() const;
};

// "Start" 0, "Center" 1, "End" 2, searched in this order with the last match
// winning; any other text 0.
int ParseCombatGUIAlignment(const char* text);

// The fighter's state the battle mode writes every frame.
struct SCombatGUIStatus {
  static constexpr int kSlots = 13;
  float m_fHealth = 0;      // health / maximum health
  float m_fAttackBar = 0;   // attack bar fill as shown, 0..1
  float m_fSupportBar = 0;  // Luna's bar in the pet's block, Matt's in the enemy's
  int m_iEnergy = 0;        // 0..10
  int m_iLevel = 0;
  bool m_abCarries[kSlots] = {};  // a buff entry of that action type is on the fighter
  int m_aiCounts[kSlots] = {};    // the side's helper's counts per action slot
  int m_aiBuffTypes[kSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int m_iHighlightedLeaf = 0;
};

// The fighters' level numbers and energy-cell rows are widgets of their own; the
// interface creates, feeds and draws them through this (not owned).
class CCombatGUIFighterWidgets {
 public:
  virtual ~CCombatGUIFighterWidgets() = default;
  // Build the energy rows (pet: cells 31..40, backgrounds 21..30, left; enemy:
  // 51..60 and 41..50, right; textures of part 122) and the level renderers in
  // digit mode (pet at part 64 left, enemy at part 65 right, size = width of part
  // 64, colour 128) from the interface's part table. `digits` is "gui-num", or null
  // when it is missing: the level renderers then draw nothing.
  virtual void Create(const CCombatGUI& gui, CTexture* digits) = 0;
  virtual void Destroy() = 0;
  // The pet's energy row: -1 none, else the number of cells to mark.
  virtual void SetPetEnergyHighlight(int cells) = 0;
  // side 0 the pet, 1 the enemy.
  virtual void RenderLevel(int side, int level, uint8_t r, uint8_t g, uint8_t b) = 0;
  virtual void RenderEnergy(int side, int count) = 0;
};

class CCombatGUI : public ICombatPages {
 public:
  static constexpr int kParts = 145;
  enum { STATE_CLOSED = 0, STATE_OPEN = 1, STATE_OPENING = 2, STATE_CLOSING = 3 };
  enum { BAR_HIDDEN = 0, BAR_SHOWN = 1, BAR_APPEARING = 2, BAR_DISAPPEARING = 3 };
  enum { SIDE_LUNA = 0, SIDE_MATT = 1 };
  enum { PORTRAIT_PET = 0, PORTRAIT_LUNA = 1, PORTRAIT_ENEMY = 2, PORTRAIT_MATT = 3 };
  // The slide factors, in the order of their debug-variable names.
  enum {
    LEFT_UPPER_CIRCLE = 0,
    LEFT_UPPER_BORDER = 1,
    LEFT_LOWER_CIRCLE = 2,
    RIGHT_UPPER_CIRCLE = 3,
    RIGHT_UPPER_BORDER = 4,
    RIGHT_LOWER_CIRCLE = 5,
    SLIDE_COUNT = 6
  };

  // Empty state, all part colours 128.
  CCombatGUI();
  virtual void RenderPetOverlays();
  virtual void RenderEnemyOverlays();
  virtual void RenderLunaMenus();
  virtual void RenderMattMenus();
  ~CCombatGUI() override;
  virtual void Render();
  virtual void Update(float dt);
  // Reads the layout file and builds every widget, then registers the six slide
  // factors as debug variables. A missing file (or one without "Interface") leaves
  // every part empty: nothing is drawn.
  virtual void Create();
  virtual void Destroy();

  CCombatGUI(const CCombatGUI&) = delete;
  CCombatGUI& operator=(const CCombatGUI&) = delete;

  // Reads the layout file into the part table only; false when it is missing or
  // has no "Interface" element (every part then stays empty). Parts beyond the
  // 145th are ignored with a debug-console line.
  bool LoadLayout(const char* fileName);

  void SetFont(CFont* font) { m_pFont = font; }
  // 0 battle in the world (nothing of Matt's is drawn), 1 in the arena.
  void SetBattleMode(int mode) { m_iBattleMode = mode; }
  // Types 1..8 show portrait part 1 + type, any other part 1.
  void SetEnemyType(int type);
  // Not owned; set before Create.
  void SetFighterWidgets(CCombatGUIFighterWidgets* widgets) { m_pFighterWidgets = widgets; }

  void StartOpening();
  void StartClosing();
  int GetState() const { return m_iState; }

  void ShowLunaSupportBar() { ShowSupportBar(SIDE_LUNA); }
  void HideLunaSupportBar() { HideSupportBar(SIDE_LUNA); }
  void ShowMattSupportBar() { ShowSupportBar(SIDE_MATT); }
  void HideMattSupportBar() { HideSupportBar(SIDE_MATT); }
  int GetSupportBarState(int side) const { return m_aSupportBars[side].m_iState; }
  bool IsSupportBarVisible(int side) const { return m_aSupportBars[side].m_bVisible; }
  float GetSupportFrameFactor(int side) const { return m_afSupportFrame[side]; }

  // Brightness targets 1.0 and 0.75 of the pet's, Luna's or the enemy's portrait.
  void SetPortraitBright(int portrait) { m_afBrightnessTarget[portrait] = 1.0f; }
  void SetPortraitDim(int portrait) { m_afBrightnessTarget[portrait] = 0.75f; }
  float GetPortraitBrightness(int portrait) const { return m_afBrightness[portrait]; }

  // Menus and pages.
  int GetLunaPage() const override { return m_aiPage[SIDE_LUNA]; }
  int GetMattPage() const override { return m_aiPage[SIDE_MATT]; }
  bool IsLunaLeafPresent(int page, int leaf) const override { return IsPageLeafPresent(SIDE_LUNA, page, leaf); }
  bool IsMattLeafPresent(int page, int leaf) const { return IsPageLeafPresent(SIDE_MATT, page, leaf); }
  void ShowPetAttackMenu() { ShowFighterMenu(0, 1); }
  void ShowPetDefenceMenu() { ShowFighterMenu(0, 2); }
  void ShowEnemyAttackMenu() { ShowFighterMenu(1, 1); }
  void ShowEnemyDefenceMenu() { ShowFighterMenu(1, 2); }
  void OpenLunaMainPage() override { OpenMainPage(SIDE_LUNA); }
  void OpenLunaBuffPage() override { OpenSubPage(SIDE_LUNA, PAGE_BUFFS); }
  void OpenLunaDebuffPage() override { OpenSubPage(SIDE_LUNA, PAGE_DEBUFFS); }
  void OpenLunaPotionPage() override { OpenSubPage(SIDE_LUNA, PAGE_POTIONS); }
  void OpenMattMainPage() override { OpenMainPage(SIDE_MATT); }
  void OpenMattBuffPage() { OpenSubPage(SIDE_MATT, PAGE_BUFFS); }
  void OpenMattDebuffPage() override { OpenSubPage(SIDE_MATT, PAGE_DEBUFFS); }
  void OpenMattPotionPage() override { OpenSubPage(SIDE_MATT, PAGE_POTIONS); }
  void CloseSupportMenus();
  // side 0 the pet, 1 the enemy; kind 1 attack, 2 defence, 3 the main support page.
  int GetFighterMenuState(int side, int kind) const;
  // side 0 Luna, 1 Matt; pages 1..4.
  int GetPageMenuState(int side, int page) const;
  void SetKeepEnergyHighlight(bool keep) { m_bKeepEnergyHighlight = keep; }
  int GetEnergyHighlight() const { return m_iEnergyHighlight; }

  // The statistics panels: any type with GetState() (0 hidden, 1 shown,
  // 2 appearing, 3 disappearing), GetSide(), Show(side) and Hide().
  template <class TPanel>
  void ShowStatsPanel(TPanel* panel, int side);
  template <class TPanel>
  void HideStatsPanel(TPanel* panel, int side);

  SCombatGUIStatus& GetPetStatus() { return m_PetStatus; }
  SCombatGUIStatus& GetEnemyStatus() { return m_EnemyStatus; }
  const SCombatGUIPart& GetPart(int index) const { return m_aParts[index]; }
  float GetSlideFactor(int which) const { return m_afSlide[which]; }
  int GetEnemyPortraitPart() const { return m_iEnemyPortraitPart; }
  bool IsCreated() const { return m_bCreated; }
  // The pet's health and attack bars are drawn once its border is in (enemy alike).
  bool AreFighterBarsShown(int side) const;
  // Menus by side (0 Luna's / the pet's, 1 Matt's / the enemy's).
  CGUILeafMenu* GetAttackMenu(int side) const { return m_apAttack[side]; }
  CGUILeafMenu* GetDefenceMenu(int side) const { return m_apDefence[side]; }
  CGUILeafMenu* GetPageMenu(int side, int page) const;
  CPotionLeafMenu* GetPotionMenu(int side) const { return m_apPotions[side]; }
  CGlowBar* GetBar(int index) const { return m_apBars[index]; }
  enum { BAR_PET_HEALTH = 0, BAR_PET_ATTACK, BAR_LUNA_SUPPORT, BAR_ENEMY_HEALTH, BAR_ENEMY_ATTACK, BAR_MATT_SUPPORT };

  // Draws a part: its texture (or second texture) in its rectangle and colour; a
  // slide factor above -0.01 moves it in from outside its edge (0 out, 1 in place).
  void DrawPart(int index, float slide = -1.0f, bool secondTexture = false) const;

 private:
  struct SSupportBar {
    int m_iState = BAR_HIDDEN;
    float m_fElapsed = 0;
    bool m_bVisible = false;
    QVec3 m_vStart;
  };

  void CreateBars();
  void CreateMenus();
  void CreateLeaf(CGUILeafMenu* menu, int leaf, const SCombatGUIPart& rect, const SCombatGUIPart& pivot);
  static QVec3 PivotOf(const SCombatGUIPart& part);
  void ShowSupportBar(int side);
  void HideSupportBar(int side);
  void UpdateSupportBar(int side, float dt);
  void UpdateSequence(float dt);
  void UpdatePresence();
  void UpdateColours();
  void UpdatePages();
  void UpdateEnergyHighlight();
  void PrintDiagnostics();
  bool IsPageLeafPresent(int side, int page, int leaf) const;
  void ShowFighterMenu(int side, int kind);
  void OpenMainPage(int side);
  void OpenSubPage(int side, int page);
  bool IsPageShown(int side, int page) const;
  void AppearPage(int side, int page);
  void DisappearPage(int side, int page);
  // The pet's menus around its statistics panel.
  void HidePetMenusForPanel();
  void RestorePetMenuAfterPanel();

  SCombatGUIStatus m_PetStatus;
  SCombatGUIStatus m_EnemyStatus;
  CGUILeafMenu* m_apAttack[2] = {};
  CGUILeafMenu* m_apDefence[2] = {};
  CGUILeafMenu* m_apMain[2] = {};
  CGUILeafMenu* m_apBuffs[2] = {};
  CGUILeafMenu* m_apDebuffs[2] = {};
  CPotionLeafMenu* m_apPotions[2] = {};
  CCombatGUIFighterWidgets* m_pFighterWidgets = nullptr;
  CGlowBar* m_apBars[6] = {};
  bool m_bCreated = false;
  float m_afSlide[SLIDE_COUNT] = {};
  float m_afSupportFrame[2] = {};
  float m_fStepTime = 0.5f;
  float m_fStepElapsed = 0;
  bool m_bUpperCircleStep = false, m_bBorderStep = false, m_bLowerCircleStep = false;
  SSupportBar m_aSupportBars[2];
  int m_iState = STATE_CLOSED;
  int m_aiPage[2] = {};
  int m_aiRequestedPage[2] = {};
  int m_aiLastMenu[2] = {};
  bool m_bKeepEnergyHighlight = false;
  int m_iEnergyHighlight = -1;
  int m_iBattleMode = 0;
  float m_afBrightness[4] = {1, 1, 1, 1};
  float m_afBrightnessTarget[4] = {1, 1, 1, 1};
  int m_iEnemyType = 0;
  int m_iEnemyPortraitPart = 1;
  SCombatGUIPart m_aParts[kParts];
  CFont* m_pFont = nullptr;
};

template <class TPanel>
void CCombatGUI::ShowStatsPanel(TPanel* panel, int side) {
  if (side == 0)
    HidePetMenusForPanel();
  const int state = panel->GetState();
  if (state == BAR_HIDDEN || (state == BAR_DISAPPEARING && panel->GetSide() == side))
    panel->Show(side);
}

template <class TPanel>
void CCombatGUI::HideStatsPanel(TPanel* panel, int side) {
  if (panel->GetSide() != side)
    return;
  const int state = panel->GetState();
  if (state != BAR_SHOWN && state != BAR_APPEARING)
    return;
  panel->Hide();
  if (side == 0)
    RestorePetMenuAfterPanel();
}
