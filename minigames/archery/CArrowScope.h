// CArrowScope: the round aiming window of the archery game, in the upper right of
// the screen. While the bow is drawn it shows a zoomed, still picture of the
// current target through a round mask, framed by the "scope" texture. The aim is
// the picture's offset: it drifts away from a rest point, sways with an amplitude
// swelling from 2 to 20 and back every 10 s, and the mouse steers it like a
// joystick (the further the cursor is from the window centre, the faster). The
// picture is drawn into the render target "RenderToTexture" by the owner, only
// when the window opens. Aim units: x -100..100, y -50..50; target units x / 100
// and 2 y / 50. Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "Common/Render/Primitives/ScreenRect.h"

class CSineWobble;
class CTexture;

// A new zoomed picture is due: set by Show, cleared by RenderToTexture.
extern bool g_bScopePictureRequested;

class CArrowScope {
 public:
  // Draws the zoomed picture into the texture (the mode's RenderScopeView).
  using PictureFn = std::function<void(CTexture*)>;

  // Creates the render target "RenderToTexture" of 1024 x 512.
  explicit CArrowScope(PictureFn owner);
  ~CArrowScope();
  CArrowScope(const CArrowScope&) = delete;
  CArrowScope& operator=(const CArrowScope&) = delete;

  // Textures "scope" and "scope_mask"; true when both are there.
  bool Load();
  void Show();
  void Hide();
  bool IsShown() const { return m_byAlpha == 128; }
  float GetTargetX() const { return m_fX / m_fRangeX; }
  float GetTargetY() const { return 2 * m_fY / m_fRangeY; }
  void SetRest(float x, float y) {
    m_fRestX = x;
    m_fRestY = y;
  }
  void Update(float dt);
  // The picture when one is due, then the mask into the frame's alpha and depth and
  // the picture through it.
  void RenderToTexture();
  // The frame over the window.
  void DrawFrame();

  // The width in 2D virtual units the zoomed picture is drawn at in the window
  // (256 high): the whole screen's, or 4/3 of it on a wide screen.
  float GetPictureWidth() const;
  // The centre of the window in 2D virtual units.
  float GetCentreX() const;
  float GetCentreY() const;
  const CScreenRect& GetRect() const { return m_Rect; }
  CTexture* GetRenderTarget() const { return m_pRenderTarget; }
  float GetX() const { return m_fX; }
  float GetY() const { return m_fY; }
  void SetAim(float x, float y) {
    m_fX = x;
    m_fY = y;
  }
  uint8_t GetAlpha() const { return m_byAlpha; }
  bool IsFadingIn() const { return m_bFadingIn; }
  bool IsFadingOut() const { return m_bFadingOut; }
  float GetSwayAmplitude() const { return m_fSwayAmplitude; }

 private:
  CTexture* m_pRenderTarget = nullptr;
  PictureFn m_Owner;
  CTexture* m_pScopeTexture = nullptr;
  CTexture* m_pMaskTexture = nullptr;
  CScreenRect m_Rect;
  float m_fX = 0;
  float m_fY = 0;
  float m_fRangeX = 100;
  float m_fRangeY = 50;
  float m_fSpeed = 0.5f;
  float m_fRestX = 0;
  float m_fRestY = 0;
  uint8_t m_byAlpha = 0;
  bool m_bFadingIn = false;
  bool m_bFadingOut = false;
  float m_fFadeInTime = 0.5f;
  float m_fFadeOutTime = 0.1f;
  float m_fFadeInElapsed = 0;
  float m_fFadeOutElapsed = 0;
  std::unique_ptr<CSineWobble> m_pSway;
  float m_fLastSwayX = 0;
  float m_fLastSwayY = 0;
  float m_fSwayAmplitude = 2;
  float m_fMinAmplitude = 2;
  float m_fMaxAmplitude = 20;
  float m_fAmplitudeTime = 0;
  float m_fAmplitudePeriod = 10;
};
