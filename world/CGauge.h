// CGauge: the HUD fill gauge of Luna's energy in the world. A fill value 0..1
// changes each frame through the current state function (a rate that depends on
// how Luna moves, or a refill after an energy potion). Drawn as a dark plate, four
// translucent texture layers that scroll sideways and are cut off at the fill (not
// squeezed), and a frame picture on top. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"

class CTexture;

class CGaugeLayer {
 public:
  CGaugeLayer(float speed, float textureScale, const CScreenRect& rect)
      : m_fSpeed(speed), m_fTextureScale(textureScale), m_Rect(rect) {}

  // Takes the gauge's fill and scrolls by dt × speed, wrapped into 0..1.
  void Update(float dt, float fill);
  // The rectangle cut at the fill and moved by the shift.
  void Draw(CTexture* texture, float shiftX, float shiftY) const;

  float m_fFill = 0;
  float m_fScroll = 0;
  float m_fSpeed;
  int m_iAlpha = 64;
  float m_fTextureScale;
  CScreenRect m_Rect;
};

class CGauge {
 public:
  // Modes of Update: Luna idles, walks (anything else that moves) or runs.
  enum { kModeIdle = 0, kModeWalk = 1, kModeRun = 2 };
  static constexpr int kLayers = 4;

  // Null textures take "1desra" (frame) and "2desra" (layers) from the texture group.
  CGauge(CTexture* frame = nullptr, CTexture* layer = nullptr);
  CGauge(const CGauge&) = delete;
  CGauge& operator=(const CGauge&) = delete;
  ~CGauge();

  // The current state function with the same arguments; a value >= 0 sets the
  // fill directly while not refilling.
  void Update(float dt, int mode, float value);
  void StartRefill();
  bool IsRefilling() const { return m_pState == &CGauge::StateRefill; }
  bool IsFull() const { return m_fFill > 0.98f; }
  // Outer and inner rectangle from one; the flag picks which way the inner one's
  // width is inset.
  void SetRect(const CScreenRect& rect, bool flag);
  void SetShift(float x, float y) {
    m_fShiftX = x;
    m_fShiftY = y;
  }
  void Draw() const;
  // Draw in two halves, so that a widget can put its own pictures between them:
  // the plate and the four layers, then the frame picture on top.
  void DrawLayers() const;
  void DrawFrame() const;

  float GetFill() const { return m_fFill; }
  void SetFill(float fill) { m_fFill = fill; }
  const CGaugeLayer& GetLayer(int i) const { return *m_apLayers[i]; }
  const CScreenRect& GetOuterRect() const { return m_Outer; }
  const CScreenRect& GetInnerRect() const { return m_Inner; }
  float GetShiftX() const { return m_fShiftX; }
  float GetShiftY() const { return m_fShiftY; }

 private:
  using StateFn = void (CGauge::*)(float dt, int mode, float value);
  void StateRate(float dt, int mode, float value);
  void StateRefill(float dt, int mode, float value);
  void UpdateLayers(float dt);

  float m_fFill = 1;
  CTexture* m_pFrame;
  CTexture* m_pLayer;
  CGaugeLayer* m_apLayers[kLayers] = {};
  CScreenRect m_Outer;
  CScreenRect m_Inner;
  float m_fShiftX = 0, m_fShiftY = 0;
  StateFn m_pState = &CGauge::StateRate;
};
