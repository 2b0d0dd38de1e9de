// The wardrobe's two indicator widgets. CRotatingIndicator is a texture turning
// about its centre while it fades in and out (the wardrobe keeps two and never
// shows them). CTextureColorIndicator is the colour wheel: the wheel texture cut
// into eight triangles round the centre of its rectangle, each tinted from two
// segment colours, and an arrow orbiting the wheel's centre at the wheel angle.
//
// Positions and sizes are in the wardrobe's layout units: 1270 units are the
// screen height and (845, 635) is the screen centre; rectangles by their top-left
// corner. Fades run on Ostrel_GetTime. Textures are not owned. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"

class CTexture;

// The rectangle of a layout-unit box (top-left corner, size) on the screen.
CScreenRect WardrobeRect(float x, float y, float width, float height);

// Fade in and out, shared by both widgets: alpha 0..128 at 128 / fade time per second.
class CIndicatorFade {
 public:
  explicit CIndicatorFade(float fadeTime);
  void Show();
  // Starts fading out when shown.
  void Hide();
  // Moves the alpha by the time since the last call; a fade out that reaches 0
  // clears the shown flag.
  void Advance(float seconds);
  bool IsShown() const { return m_bShown; }
  float GetAlpha() const { return m_fAlpha; }

 private:
  float m_fAlpha = 0;
  float m_fFadeSpeed;
  bool m_bShown = false, m_bFadingIn = false, m_bFadingOut = false;
};

class CRotatingIndicator {
 public:
  CRotatingIndicator(CTexture* texture, float x, float y, float width, float height, float fadeTime, float turnTime,
                     float alphaFactor);
  virtual ~CRotatingIndicator() = default;
  // Shown and fading in; `reverse` turns it the other way.
  void Show(bool reverse);
  void Hide();
  virtual void Update();
  // Additively, turned by its angle; only while shown.
  virtual void Render();

  bool IsShown() const { return m_Fade.IsShown(); }
  float GetAngle() const { return m_fAngle; }

 private:
  CTexture* m_pTexture;
  float m_fX, m_fY, m_fWidth, m_fHeight;
  float m_fAlphaFactor;
  CIndicatorFade m_Fade;
  float m_fAngle = 0, m_fTurnSpeed;
  bool m_bReverse = false;
  float m_fLastTime;
};

class CTextureColorIndicator {
 public:
  static constexpr int SEGMENTS = 8;

  struct SSetup {
    CTexture* wheel = nullptr;
    CTexture* arrow = nullptr;
    float wheelX = 0, wheelY = 0, wheelWidth = 0, wheelHeight = 0;
    float arrowCentreX = 0, arrowCentreY = 0, arrowRadius = 0, arrowWidth = 0, arrowHeight = 0;
    float fadeTime = 0.35f, alphaFactor = 1.0f;
  };

  explicit CTextureColorIndicator(const SSetup& setup);
  virtual ~CTextureColorIndicator() = default;
  void Show() { m_Fade.Show(); }
  void Hide() { m_Fade.Hide(); }
  bool IsShown() const { return m_Fade.IsShown(); }
  // Kept within 0..2 pi.
  void SetAngle(float angle);
  float GetAngle() const { return m_fAngle; }
  // Segment 0..7, colour on the 0..128 scale.
  void SetColour(int segment, int r, int g, int b, int a);
  const int* GetColour(int segment) const { return m_aiColour[segment]; }
  // The fade.
  virtual void Update();
  // The wheel, then the arrow; only while shown.
  virtual void Render();
  void RenderWheel();
  // Centre of the arrow in layout units: above the arrow centre at angle 0, moving
  // left as the angle grows.
  void GetArrowCentre(float* x, float* y) const;
  float GetAlpha() const { return m_Fade.GetAlpha(); }

 private:
  SSetup m_Setup;
  int m_aiColour[SEGMENTS][4] = {};
  float m_fAngle = 0;
  CIndicatorFade m_Fade;
  float m_fLastTime;
};
