// CSmokeFx: a smoke emitter. At a steady rate it releases puffs that move
// ballistically, drift sideways across the view, grow from size 1 to 7 and fade
// over a fixed life, drawn as camera-facing quads sorted by height like the
// feathers of CPillowExplosion. A render object of the translucent band.
//
// The texture comes from the Texture group; a missing one is fatal "Texture %s not
// found". Main thread only; nothing is allocated after construction.
#pragma once
#include <memory>
#include <vector>

#include "effects/CPillowExplosion.h"

class CSmokeFx : public CBaseRenderObj {
 public:
  struct SPuff {
    QVec3 position;
    float age = 0;
    float size = 1;
    float drift = 0;  // speed along the drift axis
    QVec3 velocity;
    QVec3 acceleration;
    float color[4] = {128, 128, 128, 128};
  };

  // The kitten rescue makes two with (300, 3, ±28, 0, 25, ∓13, 0, 0, "smoke_black", 3, 3).
  CSmokeFx(unsigned maximum, float life, float vx, float vy, float vz, float ax, float ay, float az,
           const char* textureName, float sizeAcross, float sizeUp);
  ~CSmokeFx() override;
  CSmokeFx(const CSmokeFx&) = delete;
  CSmokeFx& operator=(const CSmokeFx&) = delete;

  int GetSortKey(float distanceSq, float minimum, float maximum) override;
  float GetDistanceSq(const QVec3& point) override;
  // The quads sorted by height, alpha-blended without depth writes (which stay off).
  void Render(CRenderer* renderer) override;

  // The fraction of the maximum emitted per life; negative values become 0.
  void SetEmitRate(float rate) { m_fEmitRate = rate < 0 ? 0 : rate; }
  void SetPosition(float x, float y, float z) { m_vPosition = QVec3(x, y, z); }
  void SetVelocity(float x, float y, float z) { m_vVelocity = QVec3(x, y, z); }
  void SetAcceleration(float x, float y, float z) { m_vAcceleration = QVec3(x, y, z); }
  // Moves, emits, then builds one quad per live puff.
  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt);

  unsigned GetPuffCount() const { return static_cast<unsigned>(m_Puffs.size()); }
  const SPuff& GetPuff(unsigned i) const { return m_Puffs[i]; }
  unsigned GetQuadCount() const { return m_uQuadCount; }
  const SFxQuad& GetQuad(unsigned i) const { return m_Quads[i]; }
  float GetEmitRemainder() const { return m_fEmitRemainder; }

 private:
  void Move(float dt);
  void Emit(float dt);

  std::vector<SPuff> m_Puffs;  // in order of emission
  float m_fDt = 0;
  float m_fSizeAcross, m_fSizeUp;
  QVec3 m_vPosition;
  float m_fLife;
  float m_fEmitRate = 0;
  QVec3 m_vVelocity;
  QVec3 m_vAcceleration;
  float m_fGrowth = 6;
  float m_fStartSize = 1;
  float m_fVelocitySpread = 2.5f;
  float m_fDriftSpread = 2.5f;
  float m_fHeightJitter = 0.4f;
  QVec3 m_vDriftAxis;
  float m_fEmitRemainder = 0;
  CTexture* m_pTexture;
  std::vector<SFxQuad> m_Quads;
  unsigned m_uMaximum;
  unsigned m_uQuadCount = 0;
  std::unique_ptr<CGPTri3D> m_pBatch;
  QMatrix m_mViewProjection;
};
