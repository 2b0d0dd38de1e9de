// CSkillPointBurst: the short 2D burst the pet card plays over its point counter
// when the pet gains a skill point. A white flash swells for 0.2 s; then, while the
// flash shrinks away, a ring and a star turning in opposite directions grow from
// half to three times the rectangle and fade in and out over 0.5 s. Drawn from the
// textures "skill_point_white", "skill_point_ring" and "skill_point_star" of the
// Texture group; without all three the burst does nothing. Main thread only.
#pragma once
#include <cstdint>

#include "Common/Render/Primitives/ScreenRect.h"

class CTexture;

class CSkillPointBurst {
 public:
  static constexpr float FLASH_DURATION = 0.2f;
  static constexpr float FADE_DURATION = 0.5f;

  CSkillPointBurst() = default;
  ~CSkillPointBurst() { ReleaseTextures(); }
  CSkillPointBurst(const CSkillPointBurst&) = delete;
  CSkillPointBurst& operator=(const CSkillPointBurst&) = delete;

  // Ready only when all three textures exist.
  void LoadTextures();
  void ReleaseTextures();
  // The rectangle of all three layers.
  void SetRect(const CScreenRect& rect);
  // Ignored while running.
  void Start();
  void Update(float dt);
  void Render();

  bool IsReady() const { return m_bReady; }
  bool IsRunning() const { return m_bRunning; }
  bool IsFlashing() const { return m_bFlashPhase; }
  float GetWhiteScale() const { return m_fWhiteScale; }
  float GetRingScale() const { return m_fRingScale; }
  float GetStarScale() const { return m_fStarScale; }
  int GetWhiteAlpha() const { return m_byWhiteAlpha; }
  int GetRingAlpha() const { return m_byRingAlpha; }
  int GetStarAlpha() const { return m_byStarAlpha; }
  float GetRingAngle() const { return m_fRingAngle; }
  float GetStarAngle() const { return m_fStarAngle; }
  // A rectangle grown by `scale` about its centre.
  static CScreenRect ScaleRect(const CScreenRect& rect, float scale);

 private:
  bool m_bReady = false;
  bool m_bRunning = false;
  CTexture* m_pWhite = nullptr;
  CTexture* m_pRing = nullptr;
  CTexture* m_pStar = nullptr;
  float m_fRingAngle = 0;
  float m_fStarAngle = 0;
  float m_fRingSpin = 1.5707964f;
  float m_fStarSpin = -1.5707964f;
  float m_fWhiteScale = 1;
  float m_fRingScale = 1;
  float m_fStarScale = 1;
  float m_fWhiteStart = 0.3f;
  float m_fWhitePeak = 1.3f;
  float m_fShapeStart = 0.5f;
  float m_fShapeEnd = 3.0f;
  float m_fFlashTimer = 0;
  float m_fFadeTimer = 0;
  bool m_bFlashPhase = false;
  CScreenRect m_WhiteRect;
  CScreenRect m_RingRect;
  CScreenRect m_StarRect;
  uint8_t m_byWhiteAlpha = 128;
  uint8_t m_byRingAlpha = 128;
  uint8_t m_byStarAlpha = 128;
};
