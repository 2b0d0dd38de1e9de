// The particle system of the particle library: camera-facing sprites emitted from
// a fixed pool, moved by simple physics or along a path spline, coloured from a
// 256-entry ramp through a life curve, with an optional ribbon trail behind each
// particle and deflector planes that bounce, stop or kill them. Configured from a
// ".ptd" file (version 105), then steered by its owner every frame:
//
//   construct; SetParticleTexture / SetTrailTexture; Load; (SetPathSpline and
//   SetUpdateType(1) to follow a path); SetRecycle; then per frame
//   SetEmitterPosition, Update(dt) and Render while the scene draws.
//
// Nothing is allocated while it runs. Main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "Sparvelle/CColorRamp.h"
#include "Sparvelle/CParticlePool.h"
#include "Sparvelle/CSpline.h"
#include "platform/d3d/PlatMath.h"

class CGPSprite;
class CGPTri3D;
class CTexture;

// A plane particles react to when they reach it or pass behind it (seen along
// its normal). Reaction 0 bounces, 1 stops, 2 kills.
struct CDeflectorPlane {
  QVec3 m_vNormal;
  QVec3 m_vPoint;
  float m_fRestitution = 0;
  int32_t m_iReaction = 0;
  CDeflectorPlane* m_pNext = nullptr;
};

// A unit vector from two draws of the game's generator: z uniform in -1..1, the
// angle about z uniform in -pi..pi.
QVec3 RandomUnitVector();

class CParticleSystemEx {
 public:
  static constexpr int PARTICLE_FILE_VERSION = 105;
  // Sprite sizes are held in screen units, 287 times the file's.
  static constexpr float SIZE_SCALE = 287.0f;
  // Limits a ".ptd" file must keep.
  static constexpr int MAX_POOL_SIZE = 65536;
  static constexpr uint32_t MAX_EMIT_COUNT = 65536;
  static constexpr int MAX_TRAIL_LENGTH = 4096;
  static constexpr int64_t MAX_TRAIL_POINTS = 1 << 20;  // pool size x (trail length + 2)
  static constexpr int MAX_PLANES = 1024;

  CParticleSystemEx();
  ~CParticleSystemEx();
  CParticleSystemEx(const CParticleSystemEx&) = delete;
  CParticleSystemEx& operator=(const CParticleSystemEx&) = delete;

  // The batches take their textures when the pool is built: set these before Load.
  void SetParticleTexture(CTexture* texture) { m_pParticleTexture = texture; }
  void SetTrailTexture(CTexture* texture) { m_pTrailTexture = texture; }

  // Reads a particle file through the file opener and builds the pool (an existing
  // pool is destroyed first). Fatal when the file cannot be opened, its version is
  // not 105, its appearance type is not 0..2, or a count breaks the limits above or
  // the bytes left. Leaves the clock, update type, path spline and recycle flag.
  void Load(const char* fileName);
  // Writes the same layout to a file-system path (the size divided by 287, so Load
  // restores it; planes in their file order). Fatal when the file cannot be created.
  void Save(const char* path) const;

  // 0 point, 1 segment, 2 sphere; anything else is fatal.
  void SetAppearanceType(int type);
  // 0 physics, 1 along the path spline; anything else is fatal.
  void SetUpdateType(int type);
  // Takes ownership; the spline held before is deleted.
  void SetPathSpline(CSpline* spline);
  // Destroys the pool, stores both values and builds a new pool.
  void SetPoolSize(int poolSize, int trailLength);
  // The emitter point and both segment ends.
  void SetEmitterPosition(float x, float y, float z);
  const QVec3& GetEmitterPosition() const { return m_vEmitterPoint; }
  // Stores size / 287.
  void SetSize(float size) { m_fSpriteSize = size / SIZE_SCALE; }
  void SetEmitCount(uint32_t count) { m_uEmitCount = count; }
  void SetRecycle(bool recycle) { m_bRecycle = recycle; }
  int GetPoolSize() const { return m_iPoolSize; }
  int GetLiveCount() const { return m_iLiveCount; }

  // A new plane at the head of the list.
  void AddPlane(const QVec3& normal, const QVec3& point, float restitution, int reaction);
  // Unlinks and deletes the plane when it is in the list.
  void RemovePlane(CDeflectorPlane* plane);
  // The plane at that position from the head, or null.
  CDeflectorPlane* GetPlane(int index) const;
  int GetPlaneCount() const;

  // Advances the clock by delta seconds: expires and moves the live particles, then
  // emits when the interval has passed. Returns true.
  bool Update(float delta);
  // Draws the live particles as additive sprites in the 2D view and, with trails,
  // one ribbon strip in world space, seen through the world-to-clip matrix with the
  // camera's right vector (the ribbons' width direction). Restores the default
  // render states; the transform is left at the view-projection matrix.
  void Render(const QMatrix& viewProjection, const QVec3& cameraRight);
  // Every live particle back to the free list.
  void KillAll();
  void CreatePool();
  void DestroyPool();
  // Debug view: each plane as a 400 x 400 translucent quad around the emitter
  // point, under the transform the caller set.
  void DrawPlanes() const;

  // Where a position lies against a plane: 1 behind it (seen along the normal),
  // 0 in front, 2 on it (within 0.0001).
  int ClassifyPoint(const QVec3& position, const CDeflectorPlane& plane) const;

  QVec3 AppearAtPoint();
  QVec3 AppearOnSegment();
  QVec3 AppearOnSphere();
  void UpdatePhysics(CParticle* particle, float delta, float age);
  void UpdateAlongSpline(CParticle* particle, float delta, float age);

  // Read access for owners, tools and tests.
  const CColorRamp& GetRamp() const { return m_Ramp; }
  CColorRamp& GetRamp() { return m_Ramp; }
  const CFloatSpline& GetLifeCurve() const { return m_LifeCurve; }
  const CSpline& GetDirectionTable() const { return m_DirectionTable; }
  const CParticlePool* GetPool() const { return m_pPool.get(); }
  const CSpline* GetPathSpline() const { return m_pPathSpline.get(); }
  const CGPSprite* GetSpriteBatch() const { return m_pSprites.get(); }
  const CGPTri3D* GetTrailStrip() const { return m_pTrailStrip.get(); }
  bool IsPoolBuilt() const { return m_bPoolBuilt; }
  int GetDrawnTrailVertices() const { return m_iDrawnTrailVertices; }
  int GetDrawnSprites() const { return m_iDrawnSprites; }
  float GetClock() const { return m_fClock; }

  // Configuration (the particle file's fields and their defaults).
  int32_t m_iPoolSize = 1;
  uint32_t m_uEmitCount = 1;
  float m_fEmitInterval = 1.0f;
  float m_fLife = 1.0f;
  float m_fSpriteSize = 1.0f;
  QVec3 m_vInitialVelocity{0, 0, 0};
  QVec3 m_vAcceleration{0, 0, 0};
  QVec3 m_vTargetVelocity{0, 0, 0};
  bool m_bApproachTarget = true;
  float m_fSpeedSpread = 1.0f;
  float m_fTrailWidth = 0.5f;
  float m_fTrailSpacing = 10.0f;
  int32_t m_iTrailLength = 0;
  float m_fTrailFadeRate = 8.0f;
  int32_t m_iAppearanceType = 0;
  QVec3 m_vEmitterPoint{0, 0, 0};
  QVec3 m_vSegmentA{0, 0, 0};
  QVec3 m_vSegmentB{0, 0, 0};
  float m_fSphereRadius = 20.0f;
  int32_t m_iUpdateType = 0;

 private:
  using AppearRoutine = QVec3 (CParticleSystemEx::*)();
  using UpdateRoutine = void (CParticleSystemEx::*)(CParticle*, float, float);

  void Emit();
  void DeletePlanes();
  void RenderTrails(const QVec3& half);

  AppearRoutine m_pAppear = &CParticleSystemEx::AppearAtPoint;
  UpdateRoutine m_pUpdate = &CParticleSystemEx::UpdatePhysics;
  CFloatSpline m_LifeCurve;
  CSpline m_DirectionTable;
  bool m_bPoolBuilt = false;
  CColorRamp m_Ramp;
  std::unique_ptr<CGPSprite> m_pSprites;
  std::unique_ptr<CGPTri3D> m_pTrailStrip;
  std::unique_ptr<CSpline> m_pPathSpline;
  CTexture* m_pParticleTexture = nullptr;
  CTexture* m_pTrailTexture = nullptr;
  std::unique_ptr<CParticlePool> m_pPool;
  CDeflectorPlane* m_pPlanes = nullptr;
  bool m_bRecycle = false;
  int32_t m_iLiveCount = 0;
  int32_t m_iDrawnTrailVertices = 0;
  int32_t m_iDrawnSprites = 0;
  float m_fClock = 0;
  float m_fTrailFadeStep = 0;
  float m_fLastEmitTime = 0;
};
