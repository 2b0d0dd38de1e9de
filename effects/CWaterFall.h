// CWaterFall: stretched, camera-facing drops pouring over an edge. Each drop falls
// from the top edge outwards and down along a quarter ellipse to the foot of the
// fall in two seconds or less (after a pause of up to a second), then starts again.
// The fall curve comes from two 600-entry tables; all drops are one list batch and
// one draw. A sector builds one from three marker dummies. Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "scene/niceobjectbase.h"

class CGPTri3D;
class CTexture;

class CWaterFall : public CNiceObjectBase {
 public:
  static constexpr int TABLE_SIZE = 600;

  struct SParticle {
    QVec3 start;
    float age;  // seconds x speed; below 0 the drop waits
    float throwDistance;
    float speed;
  };

  // Fatal "Texture %s not found" without the texture. Every drop starts on the top
  // edge with an age drawn from 0..2.
  CWaterFall(const QVec3& base, int particleCount, const char* textureName, const QVec3& outward,
             const QVec3& across, float height, float throwDistance, float width);
  ~CWaterFall() override;
  CWaterFall(const CWaterFall&) = delete;
  CWaterFall& operator=(const CWaterFall&) = delete;

  void SetParticleScale(float scale) { m_fScale = scale; }

  // Measured to the base point.
  float GetDistanceSq(const QVec3& eye) override;
  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) override;
  void Draw() override;
  void SortSprites() override {}

  // Places a drop on the top edge with a new throw, speed and a pause.
  void Respawn(SParticle* particle);
  // The drop-table index of an age (0..2): floor(600 age / 2), at most 599.
  static int TableIndex(float age);

  float GetDrop(int k) const { return m_aDrop[static_cast<size_t>(k)]; }
  const QVec3& GetOutward(int k) const { return m_aOutward[static_cast<size_t>(k)]; }
  int GetParticleCount() const { return static_cast<int>(m_Particles.size()); }
  SParticle& GetParticle(int i) { return m_Particles[static_cast<size_t>(i)]; }
  int GetDrawnCount() const { return m_iDrawn; }
  const QVec4* GetDrawn(int i) const { return m_aDrawn[static_cast<size_t>(i)].c; }
  const QVec3& GetBase() const { return m_vBase; }
  float GetHeight() const { return m_fHeight; }
  float GetThrow() const { return m_fThrow; }
  float GetWidth() const { return m_fWidth; }
  float GetScale() const { return m_fScale; }
  const QVec3& GetOutwardDirection() const { return m_vOutward; }
  const QVec3& GetAcross() const { return m_vAcross; }

 private:
  struct SCorners {
    QVec4 c[4];
  };
  QVec3 m_vBase, m_vOutward, m_vAcross;
  float m_fHeight, m_fThrow, m_fWidth;
  float m_fScale = 1;
  std::vector<SParticle> m_Particles;
  std::vector<float> m_aDrop;
  std::vector<QVec3> m_aOutward;
  std::vector<SCorners> m_aDrawn;
  int m_iDrawn = 0;
  CTexture* m_pTexture;
  std::unique_ptr<CGPTri3D> m_pBatch;
  QMatrix m_mViewProjection;
};
