// The fixed pools behind a particle system: particles and trail points live in one
// array per pool, allocated when the pool is made, and move between a free list and
// a live list by their links, so emission, expiry and trail growth never allocate.
// Main thread.
#pragma once
#include <memory>

#include "platform/d3d/PlatMath.h"

// One point of a particle's ribbon trail.
struct CTrailPoint {
  QVec3 m_vEdgeA;   // centre + the camera's half-width, written while drawing
  QVec3 m_vEdgeB;   // centre - the half-width
  QVec3 m_vCentre;  // where the particle was
  float m_fLife = 0;  // 1.0 when added, faded towards 0
  CTrailPoint* m_pNext = nullptr;
  CTrailPoint* m_pPrev = nullptr;
};

// Trail points of one particle; the live head is the newest point, the tail the oldest.
class CTrailPointPool {
 public:
  explicit CTrailPointPool(int capacity);
  CTrailPointPool(const CTrailPointPool&) = delete;
  CTrailPointPool& operator=(const CTrailPointPool&) = delete;

  // The free head moved to the live head, or null when none is free.
  CTrailPoint* Take();
  // Unlinks a live point and puts it at the head of the free list.
  void Free(CTrailPoint* point);
  // Every live point back to the free list.
  void FreeAll();

  int GetCapacity() const { return m_iCapacity; }
  CTrailPoint* GetLiveHead() const { return m_pLiveHead; }
  CTrailPoint* GetFreeHead() const { return m_pFreeHead; }
  // The oldest live point, or null.
  CTrailPoint* GetLiveTail() const;

 private:
  int m_iCapacity;
  std::unique_ptr<CTrailPoint[]> m_pStorage;
  CTrailPoint* m_pFreeHead = nullptr;
  CTrailPoint* m_pLiveHead = nullptr;
};

class CParticleTrail {
 public:
  CParticleTrail() = default;
  CParticleTrail(const CParticleTrail&) = delete;
  CParticleTrail& operator=(const CParticleTrail&) = delete;

  // Drops the point pool, count 0, and makes a pool of `length` points (none for 0).
  void SetLength(int length);
  // All points back to the free list; the count is left as it is.
  void Reset();
  // Every point loses `step` of its life (not below 0); then the oldest point, when
  // it has a newer neighbour and its life is below 0.0001, is dropped. Nothing when
  // the count is below 1 or there is no point.
  void Fade(float step);
  // A free point at the head with life 1.0 centred at the position; nothing when
  // none is free or the trail has no pool.
  void AddPoint(const QVec3& position);
  // False without a pool; true without a point; else whether the squared distance
  // from the newest point's centre exceeds `spacing`.
  bool IsFarFromHead(const QVec3& position, float spacing) const;

  int GetLength() const { return m_iLength; }
  int GetCount() const { return m_iCount; }
  CTrailPointPool* GetPool() const { return m_pPool.get(); }
  // The newest point, or null.
  CTrailPoint* GetHead() const { return m_pPool ? m_pPool->GetLiveHead() : nullptr; }

 private:
  std::unique_ptr<CTrailPointPool> m_pPool;
  int m_iLength = 0;
  int m_iCount = 0;
};

struct CParticle {
  QVec3 m_vPrevPosition;
  QVec3 m_vPosition;
  QVec3 m_vVelocity;
  float m_fBirthTime = 0;  // the system clock at emission
  float m_fValue = 0;      // the life curve at the life fraction; drawn while above 0
  CParticleTrail m_Trail;
  CParticle* m_pNext = nullptr;
  CParticle* m_pPrev = nullptr;
};

class CParticlePool {
 public:
  explicit CParticlePool(int capacity);
  CParticlePool(const CParticlePool&) = delete;
  CParticlePool& operator=(const CParticlePool&) = delete;

  // The free head moved to the live head, or null when none is free.
  CParticle* Take();
  // Unlinks a live particle and puts it at the head of the free list.
  void Free(CParticle* particle);

  int GetCapacity() const { return m_iCapacity; }
  CParticle* GetLiveHead() const { return m_pLiveHead; }
  CParticle* GetFreeHead() const { return m_pFreeHead; }
  CParticle& GetParticle(int i) { return m_pStorage[i]; }
  const CParticle& GetParticle(int i) const { return m_pStorage[i]; }

 private:
  int m_iCapacity;
  std::unique_ptr<CParticle[]> m_pStorage;
  CParticle* m_pFreeHead = nullptr;
  CParticle* m_pLiveHead = nullptr;
};
