// CGlowBar: a horizontal 2D bar showing a value 0..1 over the fill gauge, anchored
// at the left or the right screen edge, that greets the moment the value becomes
// full with a short light show (CGlowBarEffect): a white flash, two star layers
// scrolling against each other and a glow quad that swells out of the bar once.
// Positions and sizes are in layout units (1/256 of a screen-rectangle unit: the
// screen is 512 high, x = 720 is the right edge for right-anchored bars).
// Textures are looked up by name; nothing here loads or frees one. Main thread only.
#pragma once
#include <cstdint>

#include "Common/Render/Primitives/ScreenRect.h"
#include "platform/d3d/PlatMath.h"

class CGauge;
class CTexture;

class CGlowBarEffect {
 public:
  enum { PHASE_IDLE = 0, PHASE_APPEAR = 1, PHASE_SHINE = 2, PHASE_HOLD = 3, PHASE_FADE = 4 };

  // "white_tex", "stars_tex" and "bar_glow_tex" of the Texture group; ready when
  // the first two exist.
  void LoadTextures();
  void SetRects(const CScreenRect& bar, const CScreenRect& glowStart, const CScreenRect& glowEnd);
  void SetFadeTime(float seconds) { m_fFadeTime = seconds; }
  void Start();
  void StartFade() { m_iPhase = PHASE_FADE; }
  int GetPhase() const { return m_iPhase; }
  void Update(float dt);
  void Draw();

  bool IsReady() const { return m_bReady; }
  int GetWhiteAlpha() const { return m_byWhiteAlpha; }
  int GetStarAlpha() const { return m_byStarAlpha; }
  int GetGlowAlpha() const { return m_byGlowAlpha; }
  float GetScroll1() const { return m_fScroll1; }
  float GetScroll2() const { return m_fScroll2; }
  const CScreenRect& GetBarRect() const { return m_BarRect; }
  const CScreenRect& GetGlowRect() const { return m_GlowRect; }
  const CScreenRect& GetGlowEndRect() const { return m_GlowEndRect; }

 private:
  void UpdatePulse(float dt);
  void LerpGlowRect(float f);
  void Scroll(float dt);
  void DrawWhite();
  void DrawStarLayers();
  void DrawGlow();

  CTexture* m_pWhiteTexture = nullptr;
  CTexture* m_pStarTexture = nullptr;
  CTexture* m_pGlowTexture = nullptr;
  bool m_bReady = false;
  int m_iPhase = PHASE_IDLE;
  uint8_t m_byWhiteAlpha = 0;
  uint8_t m_byStarAlpha = 0;
  uint8_t m_byGlowAlpha = 0;
  CScreenRect m_BarRect;
  CScreenRect m_GlowRect;
  CScreenRect m_GlowStartRect, m_GlowEndRect;
  float m_fAppearTime = 0.3f;
  float m_fWhiteFadeTime = 0.3f;
  float m_fFadeTime = 0.5f;
  float m_fPhaseTimer = 0;
  float m_fScrollSpeed1 = 0.1f, m_fScrollSpeed2 = -0.1f;
  float m_fScroll1 = 0, m_fScroll2 = 0;
  float m_fPulseTimer = 0;
  float m_fPulseTime = 0.3f;
  bool m_bPulsing = false;
};

class CGlowBar {
 public:
  // The bar texture fills the gauge's scrolling layers; the border texture is drawn
  // last over the whole bar. The rectangles stay zero until SetSize / SetPosition.
  CGlowBar(CTexture* barTexture, CTexture* borderTexture, bool leftAligned);
  ~CGlowBar();
  CGlowBar(const CGlowBar&) = delete;
  CGlowBar& operator=(const CGlowBar&) = delete;

  // Set the size first, then the position; each recomputes every rectangle.
  void SetSize(float width, float height);
  void SetPosition(const QVec3& position);
  void EnableGlow(bool enable) { m_bGlowEnabled = enable; }
  void SetGlowFadeTime(float seconds) { m_Glow.SetFadeTime(seconds); }
  // Takes effect at the next SetSize or SetPosition.
  void SetLeftAligned(bool left) { m_bLeftAligned = left; }
  void Update(float dt, float value);
  // Nothing without both textures.
  void Draw();

  const QVec3& GetPosition() const { return m_vPosition; }
  const CGauge& GetGauge() const { return *m_pGauge; }
  const CGlowBarEffect& GetGlow() const { return m_Glow; }

 private:
  CScreenRect BuildRect() const;
  void Recompute();

  CTexture* m_pBarTexture;
  CTexture* m_pBorderTexture;
  QVec3 m_vPosition;
  float m_fWidth = 0, m_fHeight = 0;
  bool m_bLeftAligned;
  CGauge* m_pGauge;
  CGlowBarEffect m_Glow;
  bool m_bGlowEnabled = false;
};
