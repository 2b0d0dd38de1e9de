// CFlyingText: one short text that comes up at a point of the 3D scene (or of the
// 2D screen), optionally after a delay, optionally drifting and fading from a start
// to an end colour, and then vanishes. It times itself with the engine clock
// (Ostrel_GetTime), and may carry a sound that plays when the text comes up.
// Pools of texts hand out one that is not busy. Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CFont;
class CSoundRes;

class CFlyingText {
 public:
  CFlyingText(CFont* font, const QMatrix* viewProj);
  ~CFlyingText();
  CFlyingText(const CFlyingText&) = delete;
  CFlyingText& operator=(const CFlyingText&) = delete;

  void SetFont(CFont* font) { m_pFont = font; }
  void SetViewProj(const QMatrix* viewProj) { m_pViewProj = viewProj; }
  void SetPosition(float x, float y, float z) { m_vPosition = QVec3(x, y, z); }
  void SetSize(float size) { m_fSize = size; }
  void SetColorFade(bool on) { m_bColorFade = on; }
  void SetFadeTime(float seconds) { m_fFadeTime = seconds; }
  void SetStartColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void SetEndColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void SetDrift(bool on) { m_bDrift = on; }
  void SetDriftDirection(float x, float y, float z) { m_vDriftDir = QVec3(x, y, z); }
  void SetDriftSpeed(float speed) { m_fDriftSpeed = speed; }
  void SetScreenSpace(bool on) { m_bScreenSpace = on; }
  // Copies the text (a null text changes nothing) and keeps the sound to play when
  // the text comes up. The text is printed as a format without arguments.
  void SetText(const char* text, CSoundRes* sound);

  // The colour restarts at the start colour; a delay of 0 or less shows the text
  // at once, a positive one after that many seconds.
  void Start(float delay);
  void Stop() { m_bShowing = false; }
  bool IsShowing() const { return m_bShowing; }
  bool IsBusy() const { return m_bShowing || m_bDelayed || m_bStartPending; }

  // Once per frame.
  void Update();
  void RenderWith(CFont* font, const QMatrix* viewProj);
  void Render() { RenderWith(m_pFont, m_pViewProj); }

  const char* GetText() const { return m_szText; }
  const QVec3& GetPosition() const { return m_vPosition; }
  const uint8_t* GetColor() const { return m_byColor; }
  // The 2D virtual-screen point the text is printed at.
  QVec3 GetScreenPoint(const QMatrix* viewProj) const;

 private:
  void ComeUp(float now);

  CFont* m_pFont;
  const QMatrix* m_pViewProj;
  char m_szText[1024] = {};
  QVec3 m_vPosition{0, 0, 0};
  float m_fSize = 10;
  bool m_bShowing = false;
  uint8_t m_byColor[4] = {128, 128, 128, 128};
  uint8_t m_byStartColor[4] = {128, 128, 128, 128};
  uint8_t m_byEndColor[4] = {128, 128, 128, 128};
  float m_fLastTime;
  float m_fShowTime = 0;
  bool m_bColorFade = false;
  float m_fFadeTime = 1;
  bool m_bDrift = true;
  QVec3 m_vDriftDir{0, 0, 1};
  float m_fDriftSpeed = 1;
  bool m_bScreenSpace = false;
  CSoundRes* m_pListener = nullptr;
  float m_fDelay = 0;
  bool m_bDelayed = false;
  bool m_bStartPending = false;
};
