// The game's loading screen: a picture of the mode being entered, for most modes
// with a localised title card and a pulsing "loading" caption, drawn by the
// loading thread while the main thread loads. The members are written by the
// constructor before the thread starts; Draw alone writes the pulse.
#pragma once
#include <atomic>

#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CLoadScreen.h"

class CTexture;

class CQWLoadScreen : public CLoadScreen {
 public:
  CQWLoadScreen(const char* mode, bool withHint);
  // Stops the thread, then releases the textures.
  ~CQWLoadScreen() override;

  void Draw() override;

  CTexture* GetPicture() const { return m_pPicture; }
  CTexture* GetCaption() const { return m_pCaption; }
  CTexture* GetHint() const { return m_pHint; }
  int GetFramesCounted() const { return m_iFrames; }
  // Alpha of the caption in the last frame drawn (64..127), -1 before the first.
  int GetLastCaptionAlpha() const { return m_iLastAlpha; }
  static int CaptionAlpha(float pulse);

 private:
  CTexture* m_pPicture = nullptr;
  CTexture* m_pCaption = nullptr;
  CTexture* m_pHint = nullptr;
  std::atomic<int> m_iFrames{0};
  float m_fPulseStart = 0;
  float m_fPulsePeriod = 1.0f;
  float m_fPulse = 0;
  std::atomic<int> m_iLastAlpha{-1};
  CScreenRect m_CaptionRect;
};

// The picture and hint file names of a mode (picture table, widescreen "_w",
// language suffix for the main menu and the Russian kitten).
void GetLoadScreenPictures(const char* mode, char* picture, int pictureSize, char* hint, int hintSize);
// The world's pictures in their current order (nine entries).
const char* GetWorldLoadPicture(int index);
void ResetWorldLoadPictures();
