// The end-of-game screen of the mini-games and battles: the picture darkened and a
// short list of localised choices (continue, play again, leave...) from a choice
// set of "Dialogs\Language<suffix>\finalchoices.xml". The owning mode shows it,
// polls the confirm itself and reads GetSelectedChoice. While the game is paused
// the screen still draws but neither updates nor follows the mouse. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "Common/Debug/VarManager/CActivator.h"
#include "dialog/CChatFile.h"

class CMyFont;
class CTexture;

// Darkens the whole 2D screen: black at alpha 64 of 128 at depth 1, alpha blended.
void DarkenScreen();

// The choice set `id` (any letter case) under "FinalChoices" of the current
// language's finalchoices file as a list placed at `position`; null when the file
// cannot be read or has no such set. The final and the pause screens share it.
std::unique_ptr<CChatChoiceList> ReadFinalChoiceList(const char* id, float position);

class CFinalScreen : public CActivator {
 public:
  // The list is placed at 210 of the 640 x 480 layout.
  static constexpr float LIST_POSITION = 210.0f;

  // Inactive. Builds the list from the child of "FinalChoices" named by the set ID
  // (any letter case); an unreadable file or an ID naming no set is fatal, naming
  // the file and the ID. Finds "arrow2", "arrow3", "cursor", "move" and "select".
  explicit CFinalScreen(const char* choiceSet);
  ~CFinalScreen() override;

  // Switched on, the pointer as it then rests takes no choice until it moves.
  void SetActive(bool active) override;
  virtual void Update(float dt);
  virtual void Render();
  // The current choice; the mode reads it once the player confirmed.
  int GetSelectedChoice() const;

  // "Dialogs\Language<suffix>\finalchoices.xml" of the current language.
  static std::string GetChoicesFileName();
  CChatChoiceList* GetChoiceList() const { return m_pList.get(); }
  CMyFont* GetFont() const { return m_pFont.get(); }

 protected:
  std::unique_ptr<CChatChoiceList> m_pList;
  std::unique_ptr<CMyFont> m_pFont;
  CTexture* m_pArrow2 = nullptr;
  CTexture* m_pArrow3 = nullptr;
  CTexture* m_pCursor = nullptr;
  CChatResSound m_Move;
  CChatResSound m_Select;
};
