// Water splashes:
//
//   CRingWaves      a splash at a point of the water: three rings that grow from
//                   the point one after another while fading, and 100 droplets
//                   thrown outward in random horizontal directions along a low
//                   arc. The owner restarts it whenever something hits the water.
//   CSplashEmitter  the settings of a droplet emitter; it keeps them and draws
//                   nothing.
//
// Missing textures make Init return false; the owner then leaves the effect
// unused. Nothing is allocated after Init. Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CTexture;
class CGPTri3D;

class CRingWaves {
 public:
  static constexpr int kGroups = 10;
  static constexpr int kPerGroup = 10;
  static constexpr int kMaxDroplets = kGroups * kPerGroup;
  static constexpr int kRings = 3;

  struct SDroplet {
    QVec3 start;
    float phase = 0;
    QVec3 direction;  // horizontal, unit length
  };
  struct SRing {
    float phase = 0;
    QVec3 corners[4];  // a 60 × 60 square around the centre
  };
  struct SDrawn {
    QVec4 corners[4];
    float color[4] = {0, 0, 0, 0};
  };

  CRingWaves();
  ~CRingWaves();
  CRingWaves(const CRingWaves&) = delete;
  CRingWaves& operator=(const CRingWaves&) = delete;

  // Releases a previous initialisation and sets the splash up at (x, y, z); false
  // when either texture is not in the Texture group.
  bool Init(float x, float y, float z, float halfWidth, float halfHeight, const char* waveTexture,
            const char* circleTexture);
  // Droplet phases 0, -0.01 .. -0.09 in every group; ring phases 0, -0.5, -1.
  void Restart();
  // Draws the rings, then advances the droplets and builds their quads.
  void UpdateAndRender(const QMatrix& viewProjection, const QVec3& eye, const QVec3& target, float dt);
  // Draws the droplet quads of the last UpdateAndRender.
  void RenderWaves();
  void Release();

  bool IsInitialised() const { return m_bInitialised; }
  int GetDrawnCount() const { return m_iDrawn; }
  const SDrawn& GetDrawn(int i) const { return m_Drawn[static_cast<size_t>(i)]; }
  const SDroplet& GetDroplet(int group, int i) const { return m_Droplets[static_cast<size_t>(group * kPerGroup + i)]; }
  const SRing& GetRing(int i) const { return m_Rings[i]; }
  // The rings drawn by the last UpdateAndRender.
  int GetRingsDrawn() const { return m_iRingsDrawn; }

  // Height of a droplet above the centre, and its alpha, at a phase of 0..1.1548.
  static float DropletHeight(float phase);
  static float DropletAlpha(float phase);

 private:
  void RenderCircles(const QMatrix& viewProjection, float dt);

  QVec3 m_vCentre;
  float m_fHalfWidth = 0, m_fHalfHeight = 0;
  std::vector<SDroplet> m_Droplets;
  SRing m_Rings[kRings];
  std::vector<SDrawn> m_Drawn;
  int m_iDrawn = 0;
  int m_iRingsDrawn = 0;
  CTexture* m_pWaveTexture = nullptr;
  CTexture* m_pCircleTexture = nullptr;
  std::unique_ptr<CGPTri3D> m_pBatch;
  QMatrix m_mViewProjection;
  bool m_bInitialised = false;
};

class CSplashEmitter {
 public:
  CSplashEmitter();
  ~CSplashEmitter();
  CSplashEmitter(const CSplashEmitter&) = delete;
  CSplashEmitter& operator=(const CSplashEmitter&) = delete;

  // Releases a previous initialisation, stores the settings and reserves the render
  // buffer; false when the texture is not in the Texture group.
  bool Init(float sizeFactor1, float sizeFactor2, int maximum, float x, float y, float z, float sidewaysSpread,
            float heightSpread, float sizeValue, const char* textureName);
  void SetPosition(float x, float y, float z) { m_vPosition = QVec3(x, y, z); }
  void SetSpeedRange(float minimum, float maximum) {
    m_fSpeedMin = minimum;
    m_fSpeedMax = maximum;
  }
  // A negative rate is stored as 0.
  void SetEmitRate(float rate) { m_fEmitRate = rate < 0 ? 0 : rate; }
  void Release();

  bool IsInitialised() const { return m_bInitialised; }
  const QVec3& GetPosition() const { return m_vPosition; }
  float GetEmitRate() const { return m_fEmitRate; }
  float GetSpeedMin() const { return m_fSpeedMin; }
  float GetSpeedMax() const { return m_fSpeedMax; }
  int GetMaximum() const { return m_iMaximum; }
  float GetSidewaysSpread() const { return m_fSidewaysSpread; }
  float GetHeightSpread() const { return m_fHeightSpread; }
  float GetSizeValue() const { return m_fSizeValue; }
  CTexture* GetTexture() const { return m_pTexture; }
  size_t GetBufferCapacity() const { return m_Buffer.capacity(); }

 private:
  struct SDroplet {
    QVec3 position, velocity;
    float age = 0;
  };
  QVec3 m_vPosition;
  float m_fSidewaysSpread = 0, m_fHeightSpread = 0;
  float m_fSizeFactor1 = 0, m_fSizeFactor2 = 0;
  float m_fSizeValue = 0;
  int m_iMaximum = 0;
  float m_fSpeedMin = 0, m_fSpeedMax = 0;
  float m_fEmitRate = 0;
  CTexture* m_pTexture = nullptr;
  std::vector<SDroplet> m_Droplets;
  std::vector<QVec4> m_Buffer;
  bool m_bInitialised = false;
};
