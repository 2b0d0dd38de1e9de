// The character gallery, page 8 of the main menu: thirteen characters of the game
// one at a time, each with a portrait, a small picture and up to seven lines of
// description, paged with the left and right arrows (keys or mouse). The page has
// no menu items; it draws and updates its own arrows. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "game/CMenuItem.h"

class CSubMenuCharacters : public CBetterSubMenu {
 public:
  static constexpr int CHARACTER_COUNT = 13;
  static constexpr int LINE_COUNT = 7;
  static constexpr size_t NAME_LENGTH = 31;
  static constexpr size_t LINE_LENGTH = 255;

  struct SCharacter {
    std::string name;
    std::string lines[LINE_COUNT];
    CTexture* portrait = nullptr;
    CTexture* item = nullptr;
    CScreenRect portraitRect;
    CGuiLayout itemLayout;
    CScreenRect textRect;
  };

  // Reads "MainMenu\Config\characters<suffix>.xml" (a missing file leaves every
  // position empty); a description naming an unknown phrase is fatal.
  CSubMenuCharacters(CMenuSound* sounds, const CXMLTag* element);
  ~CSubMenuCharacters() override;

  void Navigate() override;
  int Update(const CFrameTime* frame) override;
  // The current character (nothing at an empty position), the arrows, the header.
  void Render(CMyFont* font) override;
  int OnAccept() override { return -1; }
  int OnBack() override { return 2; }
  int GetHintType() override { return 2; }

  int GetIndex() const { return m_iIndex; }
  // The record at a position, null where the file gave none.
  const SCharacter* GetCharacter(int index) const;
  CMenuItem* GetLeftArrow() const { return m_pLeft.get(); }
  CMenuItem* GetRightArrow() const { return m_pRight.get(); }
  // Where the description text starts, in 2D units.
  static void GetTextOrigin(const CScreenRect& rect, float* x, float* y);

 private:
  void ReadFile();

  std::unique_ptr<SCharacter> m_apCharacters[CHARACTER_COUNT];
  int m_iIndex = 0;
  std::unique_ptr<CMenuItem> m_pLeft;
  std::unique_ptr<CMenuItem> m_pRight;
};
