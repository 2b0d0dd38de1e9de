// CEnergyBar: the energy bar of the kitten game's head-up display, a lightning
// icon beside a left-anchored glow bar (217 x 17 layout units at (56, 474)) whose
// light show is never switched on. Textures "lightning", "energy_border" and
// "energy_bar" are looked up, not owned. Main thread only.
#pragma once
#include "Common/Render/Primitives/ScreenRect.h"

class CGlowBar;
class CTexture;

class CEnergyBar {
 public:
  CEnergyBar();
  ~CEnergyBar() { Unload(); }
  CEnergyBar(const CEnergyBar&) = delete;
  CEnergyBar& operator=(const CEnergyBar&) = delete;

  // Looks up the three textures and builds the bar; loaded when all exist.
  bool Load();
  // The bar takes the value at the next Update.
  void SetValue(float value) { m_fValue = value; }
  void Update(float dt);
  void Draw();
  void Unload();

  bool IsLoaded() const { return m_bLoaded; }
  float GetValue() const { return m_fValue; }
  const CGlowBar* GetGlowBar() const { return m_pGlowBar; }
  const CScreenRect& GetIconRect() const { return m_IconRect; }

 private:
  bool m_bLoaded = false;
  float m_fValue = 1.0f;
  CTexture* m_pLightningTexture = nullptr;
  CTexture* m_pBorderTexture = nullptr;
  CTexture* m_pBarTexture = nullptr;
  CScreenRect m_IconRect;
  CGlowBar* m_pGlowBar = nullptr;
};
