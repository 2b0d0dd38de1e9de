// The yes/no question box before leaving: CExitScreen is the plain box the pause
// screens drive from their own frame; CModalExitScreen is the main menu's box that
// runs its own frame loop until the player answers. Main thread only.
#pragma once
#include "Common/Debug/VarManager/CActivator.h"
#include "game/CMenuItem.h"

class CSoundRes;
class CMainMenu;

class CExitScreen : public CActivator {
 public:
  struct SButton {
    CTexture* texture = nullptr;
    CScreenRect rect;
    float uv[4] = {0, 0, 1, 1};
    bool selected = false;
    float phase = 0;
  };
  enum { ANSWER_YES = 0, ANSWER_NO = 1, ANSWER_NONE = 2 };

  // Buttons "ButtonYes" and "ButtonNo" of the menu file's "Misc" entry; the box
  // is the Texture resource of that name.
  explicit CExitScreen(const char* boxTexture);
  ~CExitScreen() override = default;

  // Starts on No; the pointer where it is then is at rest and takes no answer.
  void SetActive(bool on) override;
  void SetMoveSound(CSoundRes* sound) { m_pMoveSound = sound; }
  // Keys and pulses; true when No is chosen. Left chooses the answer standing on
  // the left, Right the one on the right.
  bool Update(float dt);
  // Select answers the selected button; a click the button it is over (else the
  // selected one).
  int GetAnswer() const;
  // Box and buttons; a button the pointer moves onto becomes the choice, one under
  // a pointer at rest does not take back what Left and Right chose.
  void Render();

  int GetChoice() const { return m_iChoice; }
  const SButton& GetButton(int i) const { return i == 0 ? m_Yes : m_No; }
  // The answer whose button stands on the right (`right`) or on the left of the
  // box; Yes counts as the left one when both stand at one place.
  int GetAnswerOnSide(bool right) const;
  static void PulseButton(SButton& button, float dt);
  // The pulse of a phase: 64 at rest, up to 128 in the middle.
  static int ButtonAlpha(float phase);
  // The alpha a button is drawn with: the selected one stays lit, pulsing gently
  // between LIT_ALPHA and 128; the other rests at REST_ALPHA, half its colour.
  static constexpr int LIT_ALPHA = 116;
  static constexpr int REST_ALPHA = 64;
  static int DrawnAlpha(const SButton& button);

 protected:
  void PlayMove();
  // The buttons' selected flags from the choice.
  void SelectChoice();
  // The answer whose button is under the pointer, ANSWER_NONE for neither.
  int GetAnswerUnderPointer() const;

  SButton m_Yes, m_No;
  CTexture* m_pBox = nullptr;
  CScreenRect m_BoxRect;
  int m_iChoice = ANSWER_NO;
  CSoundRes* m_pMoveSound = nullptr;
  CPointerMotion m_Pointer;
};

class CModalExitScreen : public CExitScreen {
 public:
  explicit CModalExitScreen(CMainMenu* owner);
  // 0 yes (also when the window closes), 1 no. Called inside an open frame; a
  // frame is open again on return.
  int RunModal();

 private:
  CMainMenu* m_pOwner;
  CTexture* m_pCursor = nullptr;
};

// The main menu's box, created by its Load.
extern CModalExitScreen* g_pModalExitScreen;
