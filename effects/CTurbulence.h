// Turbulences of the rowing race: point emitters of small glowing arrow-shaped
// particles that stream away in a fan around a direction, rising and fading as
// they age. CTurbulenceManager keeps any number of them, shares the texture
// "turbulence" (fatal "Texture %s not found" when missing) and draws all their
// particles in one pass, one draw per turbulence.
//
// Each turbulence has a fixed array of 399 particle records kept packed (the live
// ones first); an emission that finds all of them live is skipped. Emission runs
// only while the camera is within 1200 units. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "Common/Debug/VarManager/CActivator.h"
#include "platform/d3d/PlatMath.h"

class CTexture;

struct CTurbulenceParticle {
  struct SCorner {
    QVec4 position;
    uint8_t r = 0, g = 0, b = 0, a = 0;  // 0..128 scale, above 127 saturating
    float u = 0, v = 0;
  };
  QVec3 start;
  QVec3 velocity;
  float totalLife = 0;
  float remainingLife = 0;
  float intensity = 0;
  SCorner tail, left, right;
};

class CTurbulence : public CActivator {
 public:
  static constexpr unsigned kMaxParticles = 399;

  explicit CTurbulence(const QVec3& position);

  // Ages and animates the live particles, drops the dead ones, and emits while
  // active and within 1200 units of the camera.
  void Update(float delta, const QVec3& cameraPosition, const QVec3& viewDirection);
  // At most one particle per call, after a random interval of 0.0075..0.0225 s.
  void Emit(float delta);
  // Fills the vertices of the live particles: 3 each.
  void FillVertices();

  void SetDirection(const QVec3& direction) { m_vDirection = direction; }
  // Drops every particle and restarts the emission timer; place, direction and
  // switch stay.
  void ClearParticles() {
    m_uLiveCount = 0;
    m_fTimer = 0;
  }
  unsigned GetLiveCount() const { return m_uLiveCount; }
  const CTurbulenceParticle& GetParticle(unsigned i) const { return m_Particles[i]; }
  const CPrimitiveVertex* GetVertices() const { return m_Vertices.data(); }
  const QVec3& GetPosition() const { return m_vPosition; }
  float GetTimer() const { return m_fTimer; }

  // Colour, placement and shape of a particle at its current remaining life.
  static void Animate(CTurbulenceParticle& p);

 private:
  QVec3 m_vPosition;
  QVec3 m_vDirection{1, 0, 0};
  float m_fSpeed = 196.85f;
  float m_fIntervalMin = 0.0075f, m_fIntervalMax = 0.0225f;
  float m_fLifeMin = 1.0f, m_fLifeMax = 3.0f;
  std::vector<CTurbulenceParticle> m_Particles;
  std::vector<CPrimitiveVertex> m_Vertices;
  unsigned m_uLiveCount = 0;
  float m_fTimer = 0;
};

class CTurbulenceManager {
 public:
  CTurbulenceManager();
  ~CTurbulenceManager();
  CTurbulenceManager(const CTurbulenceManager&) = delete;
  CTurbulenceManager& operator=(const CTurbulenceManager&) = delete;

  // A new turbulence at the position, switched on; returns its index.
  int Add(const QVec3& position);
  // The base direction (its length scales the particles' speed).
  // Both ignore an index outside the array.
  void SetDirection(int index, const QVec3& direction);
  void DeactivateAt(int index);
  void Update(float delta, const QVec3& cameraPosition, const QVec3& viewDirection);
  void Render(const QMatrix& viewProjection);
  // Deletes every turbulence.
  void Clear();
  // Keeps the turbulences but forgets their particles and emission timers, so a
  // new layout starts without streams left from before.
  void ClearState();

  int GetCount() const { return static_cast<int>(m_Turbulences.size()); }
  CTurbulence& Get(int index) { return *m_Turbulences[static_cast<size_t>(index)]; }

 private:
  std::vector<std::unique_ptr<CTurbulence>> m_Turbulences;
  CTexture* m_pTexture;
};
