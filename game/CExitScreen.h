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

  // Starts on No.
  void SetActive(bool on) override;
  void SetMoveSound(CSoundRes* sound) { m_pMoveSound = sound; }
  // Keys and pulses; true when No is chosen.
  bool Update(float dt);
  int GetAnswer() const;
  void Render();

  int GetChoice() const { return m_iChoice; }
  const SButton& GetButton(int i) const { return i == 0 ? m_Yes : m_No; }
  static void PulseButton(SButton& button, float dt);
  static int ButtonAlpha(float phase);

 protected:
  void PlayMove();

  SButton m_Yes, m_No;
  CTexture* m_pBox = nullptr;
  CScreenRect m_BoxRect;
  int m_iChoice = ANSWER_NO;
  CSoundRes* m_pMoveSound = nullptr;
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
