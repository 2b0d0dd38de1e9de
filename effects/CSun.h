// CSun: the sky's sun, two large halos of the "sun" texture that turn slowly in
// opposite directions at a fixed offset from the camera (so the sun never comes
// nearer), and the white glare over the whole screen when the view turns toward
// it. The owner updates it every frame with the view direction and the camera
// position, draws it in its scene pass and draws the glare after the scene.
// Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CTexture;

class CSunHalo {
 public:
  CSunHalo(CTexture* texture, float size) : m_pTexture(texture), m_fSize(size) {}

  // Faces the view direction v (not normalised: the halo narrows as the view tilts
  // up or down), centred at `centre`, turned about v by `angle`.
  void Build(const QVec3& v, const QVec3& centre, float angle);
  // Additive, depth tested against GREATEREQUAL without writes, through the 3D batch
  // under the transform already set; ordinary alpha blending afterwards.
  void Render() const;

  const QVec4& GetCorner(int i) const { return m_aCorners[i]; }
  float GetSize() const { return m_fSize; }

 private:
  CTexture* m_pTexture;
  QVec4 m_aCorners[4];
  float m_fSize;
};

class CSun {
 public:
  static constexpr int kHalos = 2;
  static constexpr int kMaxGlare = 42;

  // Fatal "Texture sun not found" without the texture.
  explicit CSun(const QVec3& offset);
  ~CSun();
  CSun(const CSun&) = delete;
  CSun& operator=(const CSun&) = delete;

  void Update(float dt, const QVec3& view, const QVec3& camera);
  // Sets the transform for the 3D batch, then draws both halos.
  void Render(const QMatrix* viewProjection) const;
  // The white full-screen glare at depth 1 with the glare alpha; nothing at all
  // (no state touched) while the alpha is 0.
  void RenderGlare() const;

  float GetPhase() const { return m_fPhase; }
  uint8_t GetGlareAlpha() const { return m_ucGlare; }
  const CSunHalo& GetHalo(int i) const { return *m_apHalos[i]; }
  const QVec3& GetDirection() const { return m_vDirection; }

 private:
  QVec3 m_vOffset;
  QVec3 m_vDirection;
  CSunHalo* m_apHalos[kHalos] = {};
  float m_fPhase = 0;
  uint8_t m_ucGlare = 0;
};
