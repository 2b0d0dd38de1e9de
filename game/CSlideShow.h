// The tutorial slide show: the numbered pictures ("00.bmp", "01.bmp", ..) of a
// folder under "SlideShow\", each faded in over a second with its title and the
// two prompts, then faded out to the background when the player presses Select;
// Escape ends the show after the current fade. The show takes over the loop until
// it ends. DrawOutlinedText is the outlined text its titles are drawn with.
// Main thread only.
#pragma once
#include <memory>
#include <string>

#include "game/CMenuItem.h"

class CMyFont;
class CTexture;

// The text five times: in the outline colour offset by size x 0.05 to the four
// diagonals, then in the text colour at (x, y). Colours on the 0..128 scale; the
// font's batch is emptied first and rendered at the end.
void DrawOutlinedText(CMyFont* font, const char* text, const unsigned char textColor[4],
                      const unsigned char outlineColor[4], float x, float y, float size);

class CSlideShow {
 public:
  static constexpr int TITLE_COUNT = 10;
  static constexpr size_t TITLE_LENGTH = 255;
  // The counter value that ends the show once the fade is done.
  static constexpr int END_COUNTER = 200;

  // `folder` ends with a backslash ("SlideShow\LAB.PSS\"); the titles are the
  // children of the element named `titleKey` under "Titles" of the titles file.
  // Uses the current texture manager (its prefix restored by the destructor) or
  // makes one of its own. A menu file without the "TutorialHeader" layout is fatal.
  CSlideShow(const char* folder, const char* titlesFile, const char* titleKey);
  ~CSlideShow();
  CSlideShow(const CSlideShow&) = delete;
  CSlideShow& operator=(const CSlideShow&) = delete;

  // Runs the show until it ends or the window closes.
  void Run();
  // Run in pieces: Begin (first frame, game pause cleared), Step per pass of the
  // loop (false once the show is over), End (pause restored, pictures released).
  void Begin();
  bool Step();
  void End();

  // Draws the show as it stands into the frame the caller has begun.
  void Draw();

  int GetCounter() const { return m_iCounter; }
  float GetFade() const { return m_fFade; }
  CTexture* GetCurrentPicture() const { return m_pCurrent; }
  CTexture* GetPreviousPicture() const { return m_pPrevious; }
  const char* GetTitle(int index) const { return m_aTitles[index].c_str(); }
  const char* GetCurrentTitle() const { return m_pTitle ? m_pTitle->c_str() : nullptr; }
  const CGuiLayout& GetHeaderLayout() const { return m_Header; }

 private:
  void Next();
  void ReadTitles(const char* titlesFile, const char* titleKey);
  void ReadHeader();
  void DrawPicture(CTexture* picture);
  void DrawTitleAndHeader();

  std::string m_strFolder;
  int m_iCounter = -1;
  float m_fFade = 0.0f;
  CTexture* m_pCurrent = nullptr;
  CTexture* m_pPrevious = nullptr;
  CTexture* m_pLoading = nullptr;
  CTexture* m_pHeader = nullptr;
  CGuiLayout m_Header;
  std::unique_ptr<CMyFont> m_pFont;
  std::string m_aTitles[TITLE_COUNT];
  const std::string* m_pTitle = nullptr;
  std::string m_strViewNext;
  std::string m_strSkip;
  bool m_bOwnTextureManager = false;
  std::string m_strSavedPrefix;
  int m_iSavedPause = 0;
};
