// The five save slots shown as clouds, one under the other, each with the slot's
// description or the word for an empty slot. The load page of the main menu
// restores a slot and enters the mode it was saved in; the save page, opened in
// Luna's home through CSaveMenuWrapper, writes the running game into a slot,
// asking before it overwrites one, and reports in a message box. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "game/CMenuItem.h"

class CSoundRes;

// True while the save page shows a message; the slots then ignore the mouse.
extern bool g_bSaveMessageOpen;

class CLoadItem : public CMenuItem {
 public:
  static constexpr float WOBBLE_PERIOD = 3.0f;
  static constexpr float WOBBLE_RADIUS = 3.0f;

  // Slot 0..4: its cloud, ID "load" and place.
  explicit CLoadItem(int slot);

  void Update(const CFrameTime* frame) override;
  bool Render(CMyFont* font) override;

  int GetSlot() const { return m_iSlot; }
  const char* GetEmptyText() const { return m_szEmpty; }
  float GetStrength() const { return m_fStrength; }
  float GetAlphaFraction() const { return m_fAlpha; }
  const CScreenRect& GetDrawnRect() const { return m_Drawn; }
  // The text the slot shows: its description, or the empty text.
  const char* GetText() const;

 private:
  int m_iSlot;
  char m_szEmpty[64] = {};
  float m_fStrength = 0;
  float m_fAlpha = 0;
  float m_fWobble = 0;
  CScreenRect m_Drawn;
};

class CSaveLoadMessage;

class CSubMenuSaveLoad : public CBetterSubMenu {
 public:
  CSubMenuSaveLoad(CMenuSound* sounds, const CXMLTag* element);

  void Navigate() override;
  void Render(CMyFont* font) override;
  int OnBack() override { return 2; }
  virtual void DrawExtra() = 0;
  virtual void DrawHeader();

  // The selected slot's item, or null.
  CLoadItem* GetSelectedSlot() const;

 protected:
  CTexture* m_pBackground = nullptr;
  CTexture* m_pBackgroundWide = nullptr;
};

class CSubMenuLoad : public CSubMenuSaveLoad {
 public:
  CSubMenuLoad(CMenuSound* sounds, const CXMLTag* element);
  ~CSubMenuLoad() override;

  // A filled slot is restored and its mode entered (-2); a slot whose mode is not
  // one a save can hold shows "Box_LoadFailed" instead.
  int OnAccept() override;
  void Navigate() override;
  // Back to the game page; an open message closes.
  int OnBack() override;
  int GetHintType() override { return 5; }
  void DrawExtra() override {}
  void Render(CMyFont* font) override;

  bool IsMessageOpen() const;
  CSaveLoadMessage* GetLoadFailedMessage() const { return m_pLoadFailed; }

 private:
  CSaveLoadMessage* m_pLoadFailed = nullptr;
};

// A message box of the save page: kind 0 saved (OK), 1 save failed (Retry,
// Cancel), 2 load failed (Retry, Cancel), 3 overwrite question (Yes, No).
class CSaveLoadMessage : public CActivator {
 public:
  enum EButton { BUTTON_OK, BUTTON_RETRY, BUTTON_CANCEL, BUTTON_YES, BUTTON_NO, BUTTON_COUNT };
  struct SButton {
    CTexture* texture = nullptr;
    CScreenRect rect;
    float uv[4] = {0, 0, 1, 1};
    float phase = 0;
  };

  // Buttons from the "Misc" entry of the menu file; opens at once.
  explicit CSaveLoadMessage(int kind);

  // Drawn flag cleared; the first button of the kind's set becomes current.
  void SetActive(bool on) override;
  // The answer 0..4 once Select or a click on a button chose one; else -1.
  int Update(float delta);
  // Draws only after an Update in the same frame.
  void Render();

  int GetKind() const { return m_iKind; }
  int GetCurrent() const { return m_iCurrent; }
  bool IsDrawn() const { return m_bDrawn; }
  const SButton& GetButton(int i) const { return m_aButtons[i]; }
  CTexture* GetBoxTexture() const { return m_pBox; }

 private:
  bool IsInSet(int button) const;
  void SetCurrent(int button);

  int m_iKind;
  CTexture* m_pBox = nullptr;
  CScreenRect m_BoxRect;
  SButton m_aButtons[BUTTON_COUNT];
  int m_iCurrent = BUTTON_OK;
  bool m_bHover = false;
  bool m_bDrawn = false;
  CSoundRes* m_pMove = nullptr;
};

class CSubMenuSave : public CSubMenuSaveLoad {
 public:
  CSubMenuSave(CMenuSound* sounds, const CXMLTag* element);
  ~CSubMenuSave() override;

  void Navigate() override;
  int OnAccept() override;
  int GetHintType() override { return 6; }
  void DrawExtra() override {}
  void Render(CMyFont* font) override;

  // The selected slot: saved at once when empty, else the overwrite question.
  void TrySave();
  // Captures the running game into the selected slot and saves the file. A failed
  // save leaves the slot as it was before, in memory and on disk.
  void DoSave();

  CSaveLoadMessage* GetMessage() const { return m_pMessage; }

 private:
  void Open(CSaveLoadMessage* message);
  void Close();

  CSaveLoadMessage* m_apMessages[3] = {};  // saved, save failed, overwrite question
  CSaveLoadMessage* m_pMessage = nullptr;
  CTexture* m_pCursor = nullptr;
};

// The save menu of Luna's home: the save page with its own sounds and font.
class CSaveMenuWrapper : public CActivator {
 public:
  CSaveMenuWrapper();
  ~CSaveMenuWrapper() override;

  // Once: the font, the sounds and the page from the menu file's "save" entry.
  bool Load();
  void Unload();
  // Runs the page; any result other than -1 closes the menu. Without a "save"
  // entry there is no page, and the menu closes as soon as it opens.
  void Update(const CFrameTime* frame);
  void Render();

  bool IsLoaded() const { return m_bLoaded; }
  CSubMenuSave* GetPage() const { return m_pPage.get(); }

 private:
  std::unique_ptr<CSubMenuSave> m_pPage;
  std::unique_ptr<CMenuSound> m_pSounds;
  std::unique_ptr<CMyFont> m_pFont;
  bool m_bLoaded = false;
};

// The menu file of the current language: "MainMenu\Config\menuitems<suffix>.xml".
std::string GetMenuFilePath();
