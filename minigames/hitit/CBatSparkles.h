// The sparkle trail along Luna's bat in Hit It and the flash at its tip when it
// strikes: CSparkleParticle is one camera-facing square that swells to its peak
// size over the rise of its life and shrinks after; CBatSparkles starts them at
// random points of the bat (more of them near the tip) and owns the flash.
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CQWCamera;
class CTexture;

class CSparkleParticle {
 public:
  // False (not ready) when the texture or the camera is missing.
  bool Init(CTexture* texture, CQWCamera* camera);
  void SetPosition(const QVec3& position) { m_vPosition = position; }
  void SetStartVelocity(const QVec3& velocity) { m_vStartVelocity = velocity; }
  void SetAcceleration(const QVec3& acceleration) { m_vAcceleration = acceleration; }
  void SetSizes(float start, float peak) {
    m_fStartSize = start;
    m_fPeakSize = peak;
  }
  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    m_abyColor[0] = r;
    m_abyColor[1] = g;
    m_abyColor[2] = b;
    m_abyColor[3] = a;
  }
  void SetLifetime(float seconds) {
    if (seconds > 0)
      m_fLifetime = seconds;
  }
  void SetRiseFraction(float fraction) {
    if (fraction >= 0 && fraction <= 1)
      m_fRiseFraction = fraction;
  }
  bool IsReady() const { return m_bReady; }
  bool IsAlive() const { return m_bAlive; }
  // Only when ready and dead: age 0, alive, moving at the start velocity.
  void Start();
  void Kill() { m_bAlive = false; }
  void Update(float dt);
  // Additive, without Z write, under the camera's view-projection.
  void Render();

  const QVec3& GetPosition() const { return m_vPosition; }
  float GetSize() const { return m_fSize; }
  uint8_t GetAlpha() const { return m_abyColor[3]; }
  float GetRiseFraction() const { return m_fRiseFraction; }
  float GetAge() const { return m_fAge; }
  const QVec3* GetCorners() const { return m_avCorners; }

 private:
  bool m_bReady = false;
  bool m_bAlive = false;
  CTexture* m_pTexture = nullptr;
  CQWCamera* m_pCamera = nullptr;
  QVec3 m_vPosition;
  QVec3 m_avCorners[4];
  QVec3 m_vStartVelocity;
  QVec3 m_vVelocity;
  QVec3 m_vAcceleration;
  float m_fSize = 0;
  float m_fStartSize = 0;
  float m_fPeakSize = 0;
  uint8_t m_abyColor[4] = {128, 128, 128, 128};
  float m_fLifeFraction = 0;
  float m_fAge = 0;
  float m_fLifetime = 1;
  float m_fRiseFraction = 0.25f;
};

class CBatSparkles {
 public:
  // `count` particles of the texture "star" and the flash of "hit-flash" (Texture
  // group); false, and not ready, without "hit-flash".
  bool Create(int count, CQWCamera* camera);
  void Destroy();
  // The bat from `start` (handle) to `end` (tip).
  void SetSegment(const QVec3& start, const QVec3& end);
  void SetRadius(float radius) { m_fRadius = radius; }
  void SetInterval(float seconds) {
    if (seconds >= 0)
      m_fInterval = seconds;
  }
  void SetPerEmission(int count) { m_iPerEmission = count; }
  void SetRiseFraction(float fraction) { m_fRiseFraction = fraction; }
  void Start() { m_bEmitting = true; }
  void Stop() { m_bEmitting = false; }
  // The flash at the segment's end, unless it is still alive.
  void Flash();
  void Reset();
  void Update(float dt);
  void Render();

  bool IsReady() const { return m_bReady; }
  bool IsEmitting() const { return m_bEmitting; }
  int GetCount() const { return static_cast<int>(m_Particles.size()); }
  CSparkleParticle& GetParticle(int index) { return m_Particles[index]; }
  CSparkleParticle& GetFlash() { return m_Flash; }
  int CountAlive() const;
  float GetInterval() const { return m_fInterval; }
  int GetPerEmission() const { return m_iPerEmission; }
  float GetRiseFraction() const { return m_fRiseFraction; }
  const QVec3& GetAcross1() const { return m_vAcross1; }
  const QVec3& GetAcross2() const { return m_vAcross2; }
  // A random point around the bat, nearer the tip more often.
  QVec3 RandomSpawnPoint() const;

 private:
  bool m_bReady = false;
  bool m_bEmitting = false;
  std::vector<CSparkleParticle> m_Particles;
  CSparkleParticle m_Flash;
  QVec3 m_vStart, m_vEnd, m_vSegment;
  QVec3 m_vAcross1{1, 0, 0}, m_vAcross2{0, 1, 0};
  float m_fRadius = 0;
  float m_fAccumulator = 0;
  float m_fInterval = 0.1f;
  int m_iPerEmission = 3;
  float m_fRiseFraction = 0.25f;
};
