// The pet card: a two-sided card showing Luna's pet Komi. The front shows the level,
// the experience ring with the skill-point dots, the mood and food bars and the three
// pieces of jewelry the pet wears (equipped and removed here, and the pet is fed
// here); the back shows the statistics, the attack levels and the learned perks.
// The card turns by squeezing one face onto its vertical centre line and opening the
// other, drawn mirrored. Each face works on its own copy of the pet's record and
// writes it back when it is destroyed (the back first, so the front's copy wins).
// Used by the inventory screen and after a won battle. Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "Common/Debug/VarManager/CActivator.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "dialog/CInventory2.h"
#include "effects/CSkillPointBurst.h"
#include "game/CFader.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"

class CFlyingText;
class CMyFont;
class CPetCard;
class CSoundRes;
class CTexture;

// A rectangle of card pixels (x, y, w, h) as a screen rectangle: offsets x / 264 and
// y / 256, sizes w / 264 and h / 256, all anchors 0.
CScreenRect MakeCardRect(float x, float y, float w, float h);

// A number printed on a face ("%d"); the rectangle is a point.
struct CCardNumber {
  int m_iValue = 0;
  CScreenRect m_rect;
  float m_fSize = 14;
  int m_iAlpha = 127;
};

// The ring of the front and back that fills with the pet's experience. While the
// live experience or skill points differ from the face's copy it runs over the
// duration from the copy's fraction to the live one (a whole turn per skill point
// won); each time the shown fraction wraps round, the copy gains a skill point and
// the card plays its burst.
class CExperienceRing {
 public:
  static constexpr float DEFAULT_DURATION = 0.1f;
  // Sectors of the outline the fraction is drawn in.
  static constexpr int SECTORS = 8;

  void Init(CPetCard* card);
  // Back to the copy's values, not animating.
  void Reset(const CPetStats& copy);
  // Advances the animation; true when it finished this update.
  bool Update(float dt, CPetStats& copy, const CPetStats& live);
  // "Active_Circle" as a fan from the rectangle's centre through the outline points
  // up to the shown fraction, with blending off.
  void Render(const CScreenRect& rect, int alpha) const;

  bool IsAnimating() const { return m_bAnimating; }
  float GetShown() const { return m_fShown; }
  void SetDuration(float seconds) { m_fDuration = seconds; }
  float GetDuration() const { return m_fDuration; }
  // The outline points (x, y) of a rectangle from the middle of its top edge round
  // through its corners and edge midpoints, and back to the start (nine points).
  static void GetOutline(float left, float top, float width, float height, float out[SECTORS + 1][2]);

 private:
  CTexture* m_pTexture = nullptr;
  float m_fShown = 0;
  int m_iStartSkillPoints = 0;
  float m_fElapsed = 0;
  float m_fDuration = DEFAULT_DURATION;
  bool m_bAnimating = false;
  CPetCard* m_pCard = nullptr;
};

// The learned perks shown one at a time on the back, with an arrow on each side
// while there is an earlier or a later one.
class CPerkBrowser {
 public:
  static constexpr int MAX_PERKS = 10;

  // The records of the learned perks (the pet's list of cells in the perk table).
  void Load(CPetStats& pet);
  void Next();
  void Previous();
  int GetCount() const { return static_cast<int>(m_perks.size()); }
  int GetCurrent() const { return m_iCurrent; }
  const CPerkTable::SPerk* GetCurrentPerk() const;

  std::vector<const CPerkTable::SPerk*> m_perks;
  int m_iCurrent = 0;
  CTexture* m_pArrow = nullptr;
  CScreenRect m_namePos = MakeCardRect(148, 165, 0, 0);
  CScreenRect m_descriptionPos = MakeCardRect(148, 209, 0, 0);
  bool m_bLeftHovered = false;
  bool m_bRightHovered = false;
};

class CPokemonGUIBase : public CActivator {
 public:
  enum { DOT_COUNT = 5 };
  static constexpr float TURN_TIME = 0.25f;

  CPokemonGUIBase();
  ~CPokemonGUIBase() override;

  virtual void LoadTextures();
  virtual void Layout();
  // Takes the live pet statistics into the copy, the ring and the level.
  virtual void Refresh();
  // False when the copy's skill points grew during this update.
  virtual bool Update(float dt, CMyFont* font);
  virtual void Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont) = 0;
  virtual bool IsMouseOver() = 0;
  virtual void TurnAway() { m_turnFader.FadeOut(); }
  virtual void TurnIn() { m_turnFader.FadeIn(); }
  virtual float GetTurnFactor() const { return m_turnFader.GetValue(); }

  // The face transform: squeezed toward the pivot line by the turn factor, then
  // moved by the card position.
  CScreenRect Transform(const CScreenRect& rect) const;
  // The front's transformed top-layer rectangle.
  CScreenRect GetScreenRect() const { return Transform(m_topRect); }
  void WriteBack() const;
  // The level number from the live pet statistics (at most 99).
  void RefreshLevel();
  void SetCard(CPetCard* card) { m_ring.Init(card); }

  CHalfSinFader& GetTurnFader() { return m_turnFader; }
  const CHalfSinFader& GetTurnFader() const { return m_turnFader; }
  CFader& GetVisibility() { return m_visibility; }
  CPetStats& GetCopy() { return m_copy; }
  const CPetStats& GetCopy() const { return m_copy; }
  CExperienceRing& GetRing() { return m_ring; }
  const CExperienceRing& GetRing() const { return m_ring; }
  const CFader& GetVisibility() const { return m_visibility; }
  const CCardNumber& GetLevelNumber() const { return m_level; }
  bool IsTurnButtonHovered() const { return m_bTurnHovered; }
  int GetAlpha() const { return m_iAlpha; }
  // The turn fader fully in.
  bool IsTurnedIn() const { return m_turnFader.GetState() == CFader::STATE_SHOWN; }
  const CScreenRect& GetDotRect(int i) const { return m_aDots[i]; }
  const CScreenRect& GetTurnButtonRect() const { return m_turnRect; }

 protected:
  // Bottom layer, ring, dots lit by the copy's skill points and the top layer.
  void RenderLayers(bool dots);
  void RenderTurnButton();
  void RenderNumber(CMyFont* font, const CCardNumber& number) const;
  bool IsMouseIn(const CScreenRect& rect) const;

  CTexture* m_pTop = nullptr;
  CTexture* m_pBottom = nullptr;
  CTexture* m_pCircles = nullptr;
  CTexture* m_pTurn = nullptr;
  const char* m_szTopName = "Top_Layer";
  CHalfSinFader m_turnFader{TURN_TIME};
  CPetStats m_copy;
  CScreenRect m_topRect;
  CScreenRect m_bottomRect;
  CScreenRect m_turnRect;
  CScreenRect m_aDots[DOT_COUNT];
  bool m_bTurnHovered = false;
  CExperienceRing m_ring;
  int m_iAlpha = 0;
  CFader m_visibility{1.0f};
  CScreenRect m_cardPos;
  float m_fPivotAnchorX = 0;
  float m_fPivotOffsetX = 164.0f / 264.0f;
  CCardNumber m_level;
  CScreenRect m_ringRect;
};

class CPokemonGUIFront : public CPokemonGUIBase {
 public:
  static constexpr float FEED_RATE = 0.5f;

  CPokemonGUIFront();
  ~CPokemonGUIFront() override;

  void SetActive(bool active) override;
  void LoadTextures() override;
  void Layout() override;
  bool Update(float dt, CMyFont* font) override;
  void Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont) override;
  bool IsMouseOver() override;
  void TurnAway() override;

  bool IsFeeding() const { return m_bFeeding; }
  void Feed() { m_bFeeding = true; }
  // A feeding still running when the card goes away is completed.
  void CompleteFeeding();
  int GetSelectedCell() const { return m_iSelected; }
  void SelectCell(int cell, bool withSound);
  CInventory2::CCell& GetCell(int i) { return m_aCells[i]; }
  const char* GetSelectedJewelry() const;

 private:
  void RestartSelectedTooltip();
  void FollowJewelry(CMyFont* font);

  bool m_bFeeding = false;
  CScreenRect m_foodBar;
  CScreenRect m_moodBar;
  CInventory2::CCell m_aCells[SPetRecord::JEWELRY_SLOTS];
  int m_iSelected = 0;
  CTexture* m_pSelect = nullptr;
  CTexture* m_pIcons = nullptr;
  CSoundRes* m_pMoveSound = nullptr;
  // Watched from the card's making: only a pointer that moves picks a jewelry slot.
  CPointerMotion m_Pointer;
};

class CPokemonGUIBack : public CPokemonGUIBase {
 public:
  enum { ENDURANCE = 0, STRENGTH, AGILITY, FAST, STRONG, MEGA, NUMBER_COUNT };

  CPokemonGUIBack();
  ~CPokemonGUIBack() override;

  void LoadTextures() override;
  void Layout() override;
  void Refresh() override;
  bool Update(float dt, CMyFont* font) override;
  void Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont) override;
  bool IsMouseOver() override;
  float GetTurnFactor() const override { return -m_turnFader.GetValue(); }

  const CCardNumber& GetNumber(int i) const { return m_aNumbers[i]; }
  CPerkBrowser& GetPerks() { return m_perks; }

 private:
  // The arrows beside the perk name, as drawn.
  CScreenRect ArrowRect(bool right) const;

  CCardNumber m_aNumbers[NUMBER_COUNT];
  CPerkBrowser m_perks;
};

class CPetCard {
 public:
  enum ESide { SIDE_FRONT = 0, SIDE_BACK, SIDE_TURNING_BACK, SIDE_TURNING_FRONT };
  static constexpr int TEXT_COUNT = 5;
  static constexpr int TEXT_SIZE = 32;  // a card text holds at most 31 characters

  CPetCard();
  // Each face writes its copy into the live pet statistics: the back, then the front.
  ~CPetCard();
  CPetCard(const CPetCard&) = delete;
  CPetCard& operator=(const CPetCard&) = delete;

  void Update(float dt, CMyFont* font);
  void Render(CMyFont* context, CMyFont* captionFont, CMyFont* descriptionFont);
  void SetShownNow();
  void HideNow();
  void FadeIn();
  void FadeOut();
  void SetFadeInTime(float seconds);
  void SetFadeOutTime(float seconds);
  // The front's visibility: 0 out, 1 in, 2 fading in, 3 fading out.
  int GetFadeState() const;
  void Activate(bool active);
  void ToggleActive();
  bool IsActive() const;
  // Refused while the experience ring animates or a turn runs.
  void Turn();
  int GetSide() const { return m_iSide; }
  // The visible face has the mouse on its turn button or cells (front) or on it (back).
  bool IsMouseOver();
  bool IsTurnButtonHovered() const;
  bool IsExperienceAnimating() const { return m_front.GetRing().IsAnimating(); }
  void SetExperienceDuration(float seconds);
  // Both faces take the live pet statistics again.
  void RefreshStats();
  void RefreshLevel();
  // The next statistic in turn (agility, strength, endurance) rises by one and the
  // card shows it; with refresh both faces retake the statistics.
  void RaiseNextStat(bool refresh);
  // A green text rising from the card's centre, with the sound (or none).
  void ShowText(const char* text, CSoundRes* sound);
  bool CanFeed() const;
  void Feed() { m_front.Feed(); }
  // The selected jewelry's name while the front is fully shown; null for an empty cell.
  const char* GetSelectedJewelry() const;
  // While the front is fully shown: both copies put the jewelry on and the result
  // goes to the live statistics; true only when both accepted.
  bool TryEquip(const char* name);
  // While the front is fully shown: both copies clear the selected slot.
  void Unequip();
  void StartBurstAtDot(int dot);
  bool IsBurstRunning() const { return m_burst.IsRunning(); }
  bool IsBusy() const { return m_bBusy; }

  CPokemonGUIFront& GetFront() { return m_front; }
  CPokemonGUIBack& GetBack() { return m_back; }
  const CFlyingText& GetText(int i) const { return *m_apTexts[i]; }
  int GetNextText() const { return m_iNextText; }

 private:
  void WriteCopies();

  CPokemonGUIFront m_front;
  CPokemonGUIBack m_back;
  int m_iSide = SIDE_FRONT;
  CSkillPointBurst m_burst;
  std::unique_ptr<CFlyingText> m_apTexts[TEXT_COUNT];
  int m_iNextText = 0;
  bool m_bBusy = false;
};
