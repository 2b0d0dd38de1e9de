// CBlobShadow: the soft round shadow under an animated character, a textured
// square on an axis-aligned plane that follows one bone of the character's model
// instance. Nothing is owned. Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CBone;
class CModelInstance;
class CTexture;

class CBlobShadow {
 public:
  CBlobShadow(CTexture* texture, CModelInstance* instance, CBone* bone)
      : m_pTexture(texture), m_pBone(bone), m_pInstance(instance) {}

  void SetTexture(CTexture* texture) { m_pTexture = texture; }
  void SetViewProj(const QMatrix* viewProj) { m_pViewProj = viewProj; }
  // Axis 0: z = offset; 1: x = offset; 2: y = offset (any other value acts as 0).
  void SetPlane(int axis, float offset) {
    m_iAxis = axis;
    m_fOffset = offset;
  }
  void SetSize(float halfSide) { m_fSize = halfSide; }
  void SetAlpha(uint8_t alpha) { m_byAlpha = alpha; }
  // The bone's world position at the last draw; (0, 0, 0) before the first.
  const QVec3& GetPosition() const { return m_vBonePos; }
  const QVec3& GetCenter() const { return m_vCenter; }
  float GetSize() const { return m_fSize; }
  void Update() {}
  // Only with a view-projection, texture, instance and bone.
  void Render();
  // The bone's world position now (also what Render stores).
  QVec3 ComputeBonePosition() const;

 private:
  CTexture* m_pTexture;
  CBone* m_pBone;
  CModelInstance* m_pInstance;
  const QMatrix* m_pViewProj = nullptr;
  float m_fSize = 1;
  int m_iAxis = 0;
  float m_fOffset = 0;
  QVec3 m_vCenter{0, 0, 0};
  QVec3 m_vBonePos{0, 0, 0};
  uint8_t m_byAlpha = 128;
};
