// The credits roll, page 1 of the main menu: lines read from
// "MainMenu\Config\Credits.xml" scroll upwards over a violet gradient at 20 units
// a second, each with its own size, colour and optional outline, fading in at the
// bottom of the screen and out at the top. When the last line has left the screen,
// or on Escape, the page returns to the main page. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/CMenuItem.h"

class CCreditsScroller {
 public:
  static constexpr size_t TEXT_LENGTH = 127;
  static constexpr float START_POSITION = 2144.0f;

  struct SLine {
    std::string text;
    float fontSize = 14.0f;
    float halfTopOffset = 14.0f;
    unsigned char color[4] = {7, 4, 35, 127};
    unsigned char strokeColor[4] = {7, 4, 35, 127};
    bool outline = false;
    float alphaFactor = 1.0f;
  };

  // "Fonts\Arial.fnt" and the lines of the file (none when it is missing).
  CCreditsScroller();
  ~CCreditsScroller();
  CCreditsScroller(const CCreditsScroller&) = delete;
  CCreditsScroller& operator=(const CCreditsScroller&) = delete;

  void Restart();
  // Moves the roll up; true when the page should close (the roll has left the
  // screen, or Escape went down).
  bool Update(float delta);
  void Render();

  float GetPosition() const { return m_fPosition; }
  bool IsFinished() const { return m_bFinished; }
  const std::vector<SLine>& GetLines() const { return m_Lines; }
  // The strength 0..128 a line gets at its centre y: fading in over the bottom
  // 32 units of the roll's span and out over the top 32.
  static int FadeAt(float y);

 private:
  float DrawLine(const SLine& line, float y);

  std::unique_ptr<CMyFont> m_pFont;
  std::vector<SLine> m_Lines;
  float m_fPosition = START_POSITION;
  bool m_bFinished = false;
};

class CSubMenuCredits : public CBetterSubMenu {
 public:
  CSubMenuCredits(CMenuSound* sounds, const CXMLTag* element);
  ~CSubMenuCredits() override;

  int Update(const CFrameTime* frame) override;
  void Render(CMyFont* font) override;
  // Restarts the roll for the next visit.
  void ResetSelection() override;
  int OnAccept() override { return -1; }
  int OnBack() override { return 0; }
  int GetHintType() override { return 2; }

  CCreditsScroller* GetScroller() const { return m_pScroller.get(); }

 private:
  std::unique_ptr<CCreditsScroller> m_pScroller;
};
