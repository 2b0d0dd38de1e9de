// The pause of a playable mode. CPauseScreen is the content read from the mode's
// pause file: the choice list (a set of the finalchoices file), the list of key
// bindings with their key pictures, and the drawing of the translucent band with
// the "paused" title. CMiniGamePause is the controller the mode owns: the Pause key
// of the common key set opens and closes it (freezing the game time), the menu keys
// and the mouse choose, and the last choice asks in an exit screen before the mode
// is left. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/Debug/VarManager/CActivator.h"

class CChatChoiceList;
class CExitScreen;
class CMyFont;
class CSoundRes;
class CTexture;

class CPauseScreen {
 public:
  static constexpr float LIST_TOP = 1980.0f;
  static constexpr float LIST_BOTTOM = 2120.0f;
  static constexpr float KNOB_HALF = 3.0f;
  // More rows than this scroll.
  static constexpr int VISIBLE_ROWS = 7;
  static constexpr int MAX_PICTURES = 4;
  static constexpr size_t ID_SIZE = 64;
  // The choice list sits at this height of the 640 x 480 layout.
  static constexpr float CHOICES_POSITION = 210.0f;

  struct SBindRow {
    int kind = 0;  // 0 text only, else the number of pictures
    std::string description;
    CTexture* pictures[MAX_PICTURES] = {};
  };
  struct SText {
    std::string phrase;
    float pos[3] = {};
  };
  struct SLine {
    float start[3] = {}, end[3] = {};
  };
  struct SHint {
    std::string text1, text2;
  };

  // Reads the file (fatal when missing, without "choices", or when its set cannot
  // be found) and builds the rows from the "Game" section of ".\buttons.ini".
  explicit CPauseScreen(const char* pauseFile);
  ~CPauseScreen();

  // Backdrop, title, choices (the selection shown; a choice the pointer moved onto
  // becomes current, one under a pointer at rest does not), bind rows, pointer.
  void Render(int selection);
  // The choice under the pointer at the last drawing, -1 for none.
  int GetHovered() const { return m_iHovered; }
  // The pointer as it is now counts as at rest (the pause has just opened).
  void WatchPointerFromHere();
  // Dragging of the scroll knob with the left button.
  void UpdateDragging();

  // The key picture's texture name of a virtual-key code; empty for none.
  static std::string GetKeyPictureName(int code);
  // Its texture, else "Undefined", else null.
  static CTexture* FindKeyPicture(int code);

  CChatChoiceList* GetChoiceList() const { return m_pList.get(); }
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  const SBindRow& GetRow(int i) const { return m_rows[static_cast<size_t>(i)]; }
  bool IsScrollable() const { return GetRowCount() > VISIBLE_ROWS; }
  float GetRowHeight() const { return (LIST_BOTTOM - LIST_TOP) / 6.0f; }
  // The first row's line: scrolled by the knob, else the rows centred on the list.
  float GetFirstRowY() const;
  float GetScroll() const { return m_fScroll; }
  void SetScroll(float y) { m_fScroll = y; }
  bool IsDragging() const { return m_bDragging; }
  const char* GetChoicesId() const { return m_szChoicesId; }
  const std::vector<SText>& GetTexts() const { return m_texts; }
  const std::vector<SLine>& GetLines() const { return m_lines; }
  const std::vector<SHint>& GetHints() const { return m_hints; }
  CMyFont* GetFont() const { return m_pFont.get(); }

 private:
  void ReadBinds(const char* pauseFile);
  void DrawBindRows();

  std::unique_ptr<CChatChoiceList> m_pList;
  std::unique_ptr<CMyFont> m_pFont;
  CTexture* m_pTitle = nullptr;
  CTexture* m_pArrow = nullptr;
  CTexture* m_pDot = nullptr;
  CTexture* m_pBar = nullptr;
  CTexture* m_pCursor = nullptr;
  std::vector<SBindRow> m_rows;
  std::vector<SText> m_texts;
  std::vector<SLine> m_lines;
  std::vector<SHint> m_hints;
  char m_szChoicesId[ID_SIZE] = {};
  int m_iHovered = -1;
  float m_fScroll = LIST_TOP;
  bool m_bDragging = false;
};

class CMiniGamePause : public CActivator {
 public:
  enum { RESULT_NONE = 0, RESULT_LEAVE = 1, RESULT_ACTION = 2 };

  CMiniGamePause();
  ~CMiniGamePause() override;

  void Load(const char* pauseFile, const char* exitScreenName);
  void Unload();
  void SetActive(bool open) override;
  // Once a frame, paused or not: 0 nothing or resumed, 1 leaving confirmed, 2 a
  // middle choice taken (the pause is closed).
  int Update();
  void Render();

  bool IsLoaded() const { return m_bLoaded; }
  bool IsConfirmingExit() const { return m_pState == &CMiniGamePause::UpdateExitConfirm; }
  int GetSelection() const { return m_iSelection; }
  int GetChoiceCount() const { return m_iChoiceCount; }
  CPauseScreen* GetScreen() const { return m_pScreen.get(); }
  CExitScreen* GetExitScreen() const { return m_pExitScreen.get(); }

 private:
  int UpdateMenu();
  int UpdateExitConfirm();
  int Choose();
  void PlaySound(CSoundRes* sound);

  std::unique_ptr<CPauseScreen> m_pScreen;
  std::unique_ptr<CExitScreen> m_pExitScreen;
  bool m_bLoaded = false;
  int m_iSelection = 0;
  CSoundRes* m_pMove = nullptr;
  CSoundRes* m_pOpen = nullptr;
  CSoundRes* m_pClose = nullptr;
  CSoundRes* m_pExit = nullptr;
  int m_iChoiceCount = 0;
  int (CMiniGamePause::*m_pState)() = &CMiniGamePause::UpdateMenu;
};
