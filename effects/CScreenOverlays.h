// Full-screen 2D overlays drawn over a mode's picture in the 2D virtual screen
// (x 1792..2304, y 1920..2176):
//
//   CBrokenTV     an old television switching off: black bars close the picture
//                 to a line, then to a dot, a white dot flares and vanishes, and
//                 the screen stays black. The open picture fractions live in the
//                 current camera; without a current camera a frame is skipped.
//   CPulsingTint  a red tint beating over the red channel only.
//   CScreenFlash  a short flash of one colour along a half sine.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "Common/Debug/VarManager/CActivator.h"

class CTexture;

class CBrokenTV : public CActivator {
 public:
  // Inactive; the dot texture "white_circle" from the Texture group (fatal
  // "Texture %s not found" when it is missing).
  CBrokenTV();

  // Stores the flag and restarts from the open picture (both camera fractions 1).
  void SetActive(bool active) override;
  // The same restart without touching the active flag.
  void Reset();
  // While active, runs the current phase with dt. Nothing without a current camera.
  void Update(float dt);
  // The four black bars and, in the dot phases, the white dot; nothing while
  // inactive or without a current camera.
  void Render();

  enum EPhase { COLLAPSE_VERTICAL, COLLAPSE_HORIZONTAL, GROW_DOT, SHRINK_DOT };
  EPhase GetPhase() const;
  float GetDotValue() const { return m_fDotValue; }
  float GetVerticalTime() const { return m_fVerticalTime; }
  float GetHorizontalTime() const { return m_fHorizontalTime; }

 private:
  void CollapseVertical(float dt);
  void CollapseHorizontal(float dt);
  void GrowDot(float dt);
  void ShrinkDot(float dt);
  // Writes both fractions into the current camera.
  void ApplyScreenScale();

  float m_fHorizontalTime = 0;
  float m_fHorizontalDuration = 0.2f;
  float m_fVerticalTime = 0;
  float m_fVerticalDuration = 0.2f;
  float m_fDotTime = 0;
  float m_fDotDuration = 0;
  float m_fDotValue = 0;
  float m_fLineFraction = 0.02f;
  CTexture* m_pDotTexture;
  void (CBrokenTV::*m_pPhase)(float) = &CBrokenTV::CollapseVertical;
};

class CPulsingTint {
 public:
  CPulsingTint() = default;
  // Advances the beat by dt and pulls the red channel toward full red.
  void Render(float dt);
  // The alpha the last Render drew with (0..128 scale).
  int GetAlpha() const { return m_iAlpha; }
  float GetPhase() const { return m_fPhase; }

 private:
  float m_fPhase = 0;
  int m_iAlpha = 0;
};

class CScreenFlash {
 public:
  CScreenFlash() = default;
  // The colour (bytes on the 0..128 scale, larger values saturate), then Update(0).
  void SetColor(uint8_t r, uint8_t g, uint8_t b);
  void SetDuration(float seconds) { m_fDuration = seconds; }
  void Start() { m_fRemaining = m_fDuration; }
  void Update(float dt);
  // One full-screen rectangle in the flash colour; nothing while the alpha is 0.
  void Render();

  uint8_t GetAlpha() const { return m_ucAlpha; }
  float GetRemaining() const { return m_fRemaining; }

 private:
  uint8_t m_ucR = 255, m_ucG = 255, m_ucB = 255;
  uint8_t m_ucAlpha = 127;
  float m_fDuration = 0.3f;
  float m_fRemaining = 0;
};
