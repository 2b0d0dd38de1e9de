// The picture gallery, page 7 of the main menu: five bonus pictures that the story
// unlocks, one at a time as a cropped thumbnail in a cloudy frame. The player pages
// with the arrows and opens an unlocked picture full screen (its two halves T + "1"
// and T + "2"); a locked picture shows a "Locked" placard and a hint of how to earn
// it. The page has no menu items. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "game/CMenuItem.h"

class CSubMenuGallery : public CBetterSubMenu {
 public:
  static constexpr int PICTURE_COUNT = 5;
  static constexpr size_t NAME_LENGTH = 31;
  static constexpr size_t HINT_LENGTH = 255;

  class CPicture {
   public:
    // The record at a position: textures T, T + "1", T + "2" and "Locked", the
    // lock from the save data's bonus byte of that position.
    CPicture(int position, const char* name, const char* hint, const char* texture);
    // Opens (Select, or a click on the thumbnail) and closes (Select, Escape or
    // either mouse button) the full view.
    void Update();
    // Draws the thumbnail, placard and hint, or the full view.
    void Render(CMyFont* font);

    bool IsLocked() const { return m_bLocked; }
    bool IsViewing() const { return m_bViewing; }
    bool IsHovered() const { return m_bHover; }
    const std::string& GetName() const { return m_strName; }
    const std::string& GetHint() const { return m_strHint; }
    const CScreenRect& GetThumbnailRect() const { return m_ThumbRect; }
    const float* GetThumbnailWindow() const { return m_afUV; }

   private:
    std::string m_strName;
    std::string m_strHint;
    bool m_bLocked = true;
    CTexture* m_pThumb = nullptr;
    CTexture* m_pLeftHalf = nullptr;
    CTexture* m_pRightHalf = nullptr;
    CTexture* m_pLocked = nullptr;
    CScreenRect m_PlacardRect;
    CScreenRect m_ThumbRect;
    float m_afUV[4] = {0, 0, 1, 1};
    bool m_bViewing = false;
    bool m_bHover = false;
  };

  // Reads "MainMenu\Config\bonus.xml" (a missing file leaves every position empty)
  // and the page's "ViewPicture" button; a hint naming an unknown phrase is fatal.
  CSubMenuGallery(CMenuSound* sounds, const CXMLTag* element);
  ~CSubMenuGallery() override;

  void Navigate() override;
  int Update(const CFrameTime* frame) override;
  void Render(CMyFont* font) override;
  int OnAccept() override { return -1; }
  // -1 while the current picture is shown full size, else the main page.
  int OnBack() override;
  int GetHintType() override;

  int GetIndex() const { return m_iIndex; }
  CPicture* GetPicture(int index) const;
  float GetPhase() const { return m_fPhase; }
  // The view button's alpha for a pulse phase: 64 + trunc(32 (sin(2 pi phase + 3 pi / 2) + 1)).
  static int GetButtonAlpha(float phase);
  CMenuItem* GetLeftArrow() const { return m_pLeft.get(); }
  CMenuItem* GetRightArrow() const { return m_pRight.get(); }

 private:
  bool IsViewing() const;

  std::unique_ptr<CPicture> m_apPictures[PICTURE_COUNT];
  std::unique_ptr<CMenuItem> m_pLeft;
  std::unique_ptr<CMenuItem> m_pRight;
  CScreenRect m_FrameRect;
  CTexture* m_pFrame = nullptr;
  CTexture* m_pViewButton = nullptr;
  std::unique_ptr<CGuiLayout> m_pViewLayout;
  int m_iIndex = 0;
  float m_fPhase = 0.0f;
};
