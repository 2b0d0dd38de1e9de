// The main menu mode ("MainMenu"): a full-screen picture, two slowly turning
// squares, a header and one of ten pages, with the menu music. The pages do what
// the player asks; the mode owns them, forwards the frame to the current one and
// switches pages by the result it returns. Main thread only.
#pragma once
#include <memory>

#include "game/CMiniGame.h"

class CSubMenu;
class CMyFont;
class CMenuSound;
class CTexture;
class CXMLTag;

class CMainMenu : public CMiniGame {
 public:
  static constexpr int PAGE_COUNT = 10;

  CMainMenu();
  ~CMainMenu() override;

  bool Load() override;
  // The same load with no loading screen drawing from its thread meanwhile; what
  // the loading screen costs is measured against it.
  bool LoadWithoutLoadScreen();
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override;
  void Render() override;
  void CommitObjects() override {}
  void RemoveAllObjects() override;

  // -1 nothing; -2 a mode switch started (the page to reopen is chosen); 0..9 that page.
  void SelectSubMenu(int index);
  // The page of the index built from its element; null outside 0..9.
  CSubMenu* CreateSubMenu(int index, CMenuSound* sounds, const CXMLTag* element);
  void SetBackground(int index, bool widescreen);

  int GetCurrentIndex() const { return m_iCurrent; }
  CSubMenu* GetCurrent() const { return m_pCurrent; }
  CSubMenu* GetSubMenu(int index) const { return index >= 0 && index < PAGE_COUNT ? m_apPages[index] : nullptr; }
  CTexture* GetBackground() const { return m_pBackground; }
  const char* GetRememberedId() const { return m_szRemembered; }
  void SetRememberedId(const char* id);
  const float* GetSpinner(int i) const { return m_afSpinner[i]; }
  CTexture* GetTextureByName(const char* name) const;

 private:
  // Lists, textures, fonts, sounds and pages; then the console font and the exit
  // question, once the loading screen is gone.
  void LoadContent();
  void FinishLoad();
  void DrawBackground();
  void DrawSpinners();
  void DrawBackHint();

  CTexture* m_pBackground = nullptr;
  bool m_bWidescreen = false;
  CTexture* m_apBack[10] = {};  // back, back_w, back2, back2_w, .. back5_w
  CTexture* m_pSpinner = nullptr;
  CTexture* m_pCursor = nullptr;
  CTexture* m_pHeader = nullptr;
  float m_fSpinPeriod = 30.0f;
  float m_afSpinner[2][2] = {};
  CSubMenu* m_apPages[PAGE_COUNT] = {};
  CSubMenu* m_pCurrent = nullptr;
  int m_iCurrent = 0;
  char m_szRemembered[30] = {};
  std::unique_ptr<CMyFont> m_pHintFont;
  std::unique_ptr<CMyFont> m_pTextFont;
  std::unique_ptr<CMenuSound> m_pSounds;
};

// The corners of a turning square of the spinner vector (x, y) around the screen's
// centre, in the order P0..P3 (x, y pairs).
void GetSpinningQuadCorners(float x, float y, float out[4][2]);
void DrawSpinningQuad(CTexture* texture, float x, float y, int r, int g, int b, int a);
