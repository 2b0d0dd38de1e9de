// The language screen shown at every start before anything localised is loaded:
// five flags with their names; the mouse selects by hovering and confirms with a
// click, the keyboard moves with the menu keys "Up" and "Down" and confirms with
// "Select". The choice becomes the language index of the run. Main thread only.
#pragma once
#include <memory>

#include "game/CFader.h"
#include "game/MousePointer.h"

class CMyFont;
class CTexture;
class CTextureManager;
class CScreenRect;

class CLanguageScreen {
 public:
  static constexpr int LANGUAGE_COUNT = 5;

  CLanguageScreen();
  ~CLanguageScreen();
  CLanguageScreen(const CLanguageScreen&) = delete;
  CLanguageScreen& operator=(const CLanguageScreen&) = delete;

  // Runs until a language is confirmed and faded out (the language index is then
  // set) or the window closes (the index stays as it was).
  void Run();
  // One pass of the loop; false when the screen is done.
  bool Step();

  int GetSelected() const { return m_iSelected; }
  const CFader& GetFader() const { return m_Fader; }
  // Flag i's rectangle, and the wider one that selects it under the mouse.
  static CScreenRect FlagRect(int language);
  static CScreenRect HoverRect(int language);

 private:
  void Draw();

  int m_iSelected = 0;
  CTexture* m_apFlags[LANGUAGE_COUNT] = {};
  std::unique_ptr<CMyFont> m_pFont;
  std::unique_ptr<CMyFont> m_pFontRu;
  CTexture* m_pPointer = nullptr;
  bool m_bOwnTextureManager = false;
  CHalfSinFader m_Fader{0.5f};
  CPointerMotion m_Pointer;
};
