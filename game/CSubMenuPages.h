// The three pages of the main menu that are plain rows of picture items: the main
// page (options, credits, game, gallery, exit), the game page (load, chapters,
// tutorials, start, characters) and the difficulty page (easy, normal, hard).
#pragma once
#include "game/CMenuItem.h"

// What the three pages share: items from the element's "Item" children (the last
// child selected when it is an item), a row, and the header drawn before them.
class CRowSubMenu : public CBetterSubMenu {
 public:
  CRowSubMenu(CMenuSound* sounds, const CXMLTag* element, bool dimCredits);
  void Render(CMyFont* font) override;
};

class CSubMenuMain : public CRowSubMenu {
 public:
  CSubMenuMain(CMenuSound* sounds, const CXMLTag* element) : CRowSubMenu(sounds, element, false) {}
  int OnAccept() override;
  int OnBack() override { return -1; }
  int GetHintType() override { return 1; }
};

class CSubMenuGame : public CRowSubMenu {
 public:
  CSubMenuGame(CMenuSound* sounds, const CXMLTag* element) : CRowSubMenu(sounds, element, true) {}
  int OnAccept() override;
  int OnBack() override { return 0; }
  int GetHintType() override { return 3; }
};

class CSubMenuDifficulty : public CRowSubMenu {
 public:
  CSubMenuDifficulty(CMenuSound* sounds, const CXMLTag* element) : CRowSubMenu(sounds, element, false) {}
  int OnAccept() override;
  int OnBack() override { return 2; }
  int GetHintType() override { return 3; }
};

// Prepares a new game: conversations reset, the live save slot back to its
// defaults and restored into every store, Luna's inventory cleared to 1000 coins,
// two energy potions and two food.
void ResetGameProgress();
// The pet's base statistics and the save slot's difficulty for a difficulty item
// ("easy", "normal", "hard"); any other ID leaves the statistics and gives 0.
int ApplyDifficulty(const char* id);
