// The two pages of the main menu that show one large picture at a time between a
// left and a right arrow: the chapter list (page 5), from which the player replays
// a mini-game with its high-score table beside it, and the tutorial list (page 9),
// from which the player watches a mode's tutorial slide show again. Their entries
// are made by a creator object the page hands to the shared base. Main thread only.
#pragma once
#include <memory>

#include "game/CMenuItem.h"

class CHiScoreScreen;

// An entry of the two lists: drawn only while selected, at half strength when
// inactive; never selected by the mouse.
class CChapterItem : public CMenuItem {
 public:
  using CMenuItem::CMenuItem;
  void Update(const CFrameTime*) override {}
  // Always false; remembers whether the entry was active when drawn.
  bool Render(CMyFont* font) override;
  virtual bool IsEnabled() const { return m_bEnabled; }

 private:
  bool m_bEnabled = false;
};

// A tutorial entry: its picture "Tutorial_" + ID when seen, otherwise "Locked"
// framed by "Cloudy_Borders".
class CTutorialItem : public CChapterItem {
 public:
  explicit CTutorialItem(const CXMLTag* element);
  CTutorialItem(const char* texture, const char* id, const CScreenRect& rect, float u, float v, float du, float dv);
  bool Render(CMyFont* font) override;

 private:
  void FindTextures();

  CTexture* m_pPicture = nullptr;
  CTexture* m_pLocked = nullptr;
  CTexture* m_pBorders = nullptr;
};

class CChapterItemCreator {
 public:
  virtual ~CChapterItemCreator() = default;
  virtual CChapterItem* Create(const CXMLTag* element, bool active) const;
  virtual CChapterItem* Create(const char* texture, const char* id, const CScreenRect& rect, float u, float v,
                               float du, float dv, bool active) const;
};

class CTutorialItemCreator : public CChapterItemCreator {
 public:
  CChapterItem* Create(const CXMLTag* element, bool active) const override;
  CChapterItem* Create(const char* texture, const char* id, const CScreenRect& rect, float u, float v, float du,
                       float dv, bool active) const override;
};

// The page with the two arrows: entries from the element's "Item" children, kept
// where their elements place them, "Boat" selected, all inactive until the page
// decides.
class CSubMenuGames : public CBetterSubMenu {
 public:
  CSubMenuGames(const CXMLTag* element, CMenuSound* sounds, const CChapterItemCreator& creator);
  ~CSubMenuGames() override;

  int Update(const CFrameTime* frame) override;
  void Render(CMyFont* font) override;
  int OnBack() override { return 2; }
  // 0 without a selection; 3 when the selected entry can be chosen, else 2.
  int GetHintType() override;

  CMenuItem* GetLeftArrow() const { return m_pLeft; }
  CMenuItem* GetRightArrow() const { return m_pRight; }

 private:
  CMenuItem* m_pLeft = nullptr;
  CMenuItem* m_pRight = nullptr;
};

// The mode a chapter entry starts: "Dressing1" starts "DressingLuna", the other
// listed IDs their own name; null for any other ID.
const char* GetChapterMode(const char* id);
// The high-score table of a game: "Invent" 0, "LabClean" 1, "Kitten" 2, "Rabbits" 3,
// "Boat" 4, "HitIt" 5, "ArrowWorld" 6; -1 for any other ID.
int GetHiScoreGameIndex(const char* id);

class CSubMenuChapters : public CSubMenuGames {
 public:
  // Drops "Meditation", "River", "DressingLuna" and "CombatInWorld"; every other
  // entry is active unless its game is locked in the save data.
  CSubMenuChapters(CMenuSound* sounds, const CXMLTag* element);
  ~CSubMenuChapters() override;

  int Update(const CFrameTime* frame) override;
  void Render(CMyFont* font) override;
  // Starts the selected chapter's mode from the menu (-2); -1 when it cannot be
  // chosen, names no mode the game registers, or the switch is refused.
  int OnAccept() override;

  CHiScoreScreen* GetHiScoreScreen() const { return m_pHiScores.get(); }

 private:
  void ShowSelectedTable();

  std::unique_ptr<CHiScoreScreen> m_pHiScores;
};

class CSubMenuTutorials : public CSubMenuGames {
 public:
  // An entry is active once its tutorial has been seen.
  CSubMenuTutorials(CMenuSound* sounds, const CXMLTag* element);

  void Render(CMyFont* font) override;
  // The menu leaves and re-enters itself with the selected mode's slide show
  // requested in between (-2); -1 when it cannot be chosen.
  int OnAccept() override;
};
