// Two small battle effects: the glowing double ring on the ground under a fighter
// while it prepares its attack (CFighterRing), and the curtains, two halves of a
// picture covering the screen that slide apart toward its edges (CScreenCurtains).
// Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CTexture;

class CFighterRing {
 public:
  enum EState { STATE_HIDDEN = 0, STATE_SHOWN = 1, STATE_APPEARING = 2, STATE_DISAPPEARING = 3 };

  struct SRing {
    CTexture* m_pTexture = nullptr;
    float m_fTurnSpeed = 0;  // radians per second
    float m_fAngle = 0;
    uint8_t m_byColor[4] = {255, 204, 0, 0};
    QVec3 m_vPosition{0, 0, 0};
    float m_fWidth = 10, m_fHeight = 10;
    float m_fPulse = 1.0f;
    float m_fPulsePeriod = 1;
    QVec3 m_avCorners[4];
  };

  CFighterRing();

  // The texture "selection_ring" of the Texture group for both rings; false
  // (and nothing drawn) when it is missing.
  bool LoadTexture();
  void Unload() { m_bLoaded = false; }
  void SetPosition(const QVec3& position);
  void SetSize(float width, float height);
  // Fades in over 1 s when loaded and not shown.
  void Show();
  // Fades out over 1 s when loaded, shown and not already fading out.
  void Hide();
  void Update(float dt);
  void Render(const QMatrix* viewProjection);

  bool IsLoaded() const { return m_bLoaded; }
  bool IsShown() const { return m_bShown; }
  int GetState() const { return m_iState; }
  int GetAlpha() const { return m_iAlpha; }
  const SRing& GetRing(int i) const { return m_aRings[i]; }

 private:
  SRing m_aRings[2];
  bool m_bLoaded = false;
  bool m_bShown = false;
  float m_fAppearElapsed = 0, m_fAppearTime = 1.0f;
  float m_fDisappearElapsed = 0, m_fDisappearTime = 1.0f;
  float m_fTotalTime = 0;
  int m_iState = STATE_HIDDEN;
  int m_iAlpha = 0;
};

class CScreenCurtains {
 public:
  explicit CScreenCurtains(CTexture* texture) : m_pTexture(texture) {}

  // Only when not running and the duration is above 0.
  void Start(float duration);
  void Update(float dt);
  void Render();

  bool IsRunning() const { return m_bRunning; }
  float GetProgress() const { return m_fProgress; }

 private:
  bool m_bRunning = false;
  float m_fProgress = 0;
  float m_fElapsed = 0;
  float m_fDuration = 0;
  CTexture* m_pTexture;
  uint8_t m_byAlpha = 128;
};
