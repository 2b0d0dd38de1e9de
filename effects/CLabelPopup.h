// CLabelPopup: a picture label in the middle of the screen that sports mini-games
// use to announce events. One label plays at a time in three phases over a fixed
// duration: it pops up from the start size to the pop size while fading in, settles
// to the settle size and then goes to the end size, fading out over those two
// phases together. Sizes are in 1/256 of the screen height. The textures belong to
// the resource manager. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

class CTexture;

class CLabelPopup {
 public:
  enum EPhase { PHASE_POP = 0, PHASE_SETTLE = 1, PHASE_END = 2, PHASE_IDLE = 3 };
  static constexpr float DURATION = 2.0f;

  CLabelPopup() = default;

  // n empty texture slots.
  void SetCount(int n);
  // Ignored for a slot outside 0..n-1 or a null texture.
  void SetSprite(int index, CTexture* texture);
  void SetStartSize(float width, float height) { SetSize(m_afStart, width, height); }
  void SetPopSize(float width, float height) { SetSize(m_afPop, width, height); }
  void SetSettleSize(float width, float height) { SetSize(m_afSettle, width, height); }
  void SetEndSize(float width, float height) { SetSize(m_afEnd, width, height); }
  // Fractions of the duration, ignored outside 0..1; the end phase takes the rest.
  void SetPopFraction(float fraction);
  void SetSettleFraction(float fraction);

  // Starts label `index` when the popup is idle; ignored otherwise or out of range.
  void Show(int index);
  bool IsShowing() const { return m_bShowing; }
  void Update(float dt);
  void Render();

  int GetPhase() const { return m_iPhase; }
  int GetAlpha() const { return m_byAlpha; }
  float GetProgress() const { return m_fProgress; }
  float GetWidth() const { return m_afSize[0]; }
  float GetHeight() const { return m_afSize[1]; }
  float GetEndFraction() const { return m_fEnd; }
  int GetLabel() const { return m_iLabel; }

 private:
  static void SetSize(float size[2], float width, float height) {
    size[0] = width;
    size[1] = height;
  }
  void Lerp(const float from[2], const float to[2], float t);
  void UpdatePhase();

  std::vector<CTexture*> m_Textures;
  float m_fDuration = DURATION;
  float m_fElapsed = 0;
  float m_fProgress = 0;
  bool m_bShowing = false;
  uint8_t m_byAlpha = 0;
  float m_afStart[2] = {0, 0};
  float m_afPop[2] = {0, 0};
  float m_afSettle[2] = {0, 0};
  float m_afEnd[2] = {0, 0};
  float m_fPop = 0.45f;
  float m_fSettle = 0.25f;
  float m_fEnd = 0.3f;
  int m_iLabel = 0;
  int m_iPhase = PHASE_IDLE;
  float m_fPhaseProgress = 0;
  float m_fFade = 0;
  float m_afSize[2] = {0, 0};
};
