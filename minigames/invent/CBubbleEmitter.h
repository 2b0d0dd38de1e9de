// The bubbles that rise inside the invention machine's two glass cylinders. An
// emitter owns a column of bubbles (foot, radius, height); each frame it revives at
// most one dead bubble at a random point of the column, and every bubble rises,
// swells to 1.6 times its size at half its life and shrinks again, brightest at
// half life. Each bubble is a camera-facing quad drawn additively. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CQWCamera;
class CTexture;

class CBubble {
 public:
  // Only with both; builds the quad.
  void Init(CQWCamera* camera, CTexture* texture);
  // Only once initialised: age, t, pulse and alpha 0, alive at the position.
  void Revive(const QVec3& position);
  bool IsAlive() const { return m_bAlive; }
  void Update(float delta);
  void Render();

  CQWCamera* m_pCamera = nullptr;
  CTexture* m_pTexture = nullptr;
  QVec3 m_vPos{0, 0, 0};
  QVec3 m_vNextPos{0, 0, 0};
  QVec3 m_vVelocity{0, 0, 0};
  float m_fLife = 1;
  float m_fAge = 0;
  float m_fT = 0;
  float m_fPulse = 0;
  bool m_bInit = false;
  bool m_bAlive = false;
  uint8_t m_byAlpha = 0;
  float m_fSize = 0;
  float m_fBaseSize = 0;
  QVec3 m_avQuad[4];

 private:
  void BuildQuad();
};

class CBubbleEmitter {
 public:
  // Ignored unless the count is above 0.
  void Configure(CQWCamera* camera, int count);
  void SetCentre(const QVec3& centre) { m_vCentre = centre; }
  void SetRadius(float radius) { m_fRadius = radius; }
  void SetHeight(float height) { m_fHeight = height; }
  // The texture "bubble" and the bubbles (life 2..4 s, size 2, rising 15..25 a
  // second); false unless configured and both exist.
  bool Load();
  void Release();
  void Update(float delta);
  void Render();

  bool IsReady() const { return m_bReady; }
  bool IsConfigured() const { return m_bConfigured; }
  int CountAlive() const;
  const std::vector<CBubble>& GetBubbles() const { return m_aBubbles; }

 private:
  bool m_bReady = false;
  bool m_bConfigured = false;
  CTexture* m_pTexture = nullptr;
  QVec3 m_vCentre{0, 0, 0};
  float m_fRadius = 0;
  float m_fHeight = 0;
  CQWCamera* m_pCamera = nullptr;
  int m_iCount = 0;
  std::vector<CBubble> m_aBubbles;
};
