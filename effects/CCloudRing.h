// CCloudRing: large camera-facing cloud billboards circling the camera at their own
// heights, distances and speeds (higher clouds nearer). The owner updates the ring
// around the camera every frame and draws it at once, all clouds in one draw.
// Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Render/Primitives/PrimitiveVertex.h"
#include "platform/d3d/PlatMath.h"

class CTexture;

class CCloudRing {
 public:
  struct SCloud {
    float angle = 0;        // radians about the centre
    float halfWidth = 624;
    float halfHeight = 260;
    float speed = 0;        // radians per second
    uint8_t r = 128, g = 128, b = 128, a = 128;  // 0..128 scale
    float height = 0;       // above the centre
    float radius = 0;
  };
  struct SBuilt {
    QVec4 corners[4];
    uint8_t r, g, b, a;
  };

  // Fatal "Texture %s not found" without the texture.
  CCloudRing(int count, const char* textureName);
  CCloudRing(const CCloudRing&) = delete;
  CCloudRing& operator=(const CCloudRing&) = delete;

  // Draws every cloud's angle, speed, colour, height and radius anew.
  void Randomize();
  // Builds every cloud facing the eye (owners pass the camera position as both eye
  // and centre) and moves the clouds on by dt.
  void Update(const QVec3& eye, const QVec3& target, const QMatrix* viewProjection, const QVec3& centre, float dt);
  // The clouds of the last Update, one triangle-list draw.
  void Render();

  // The radius of a cloud at that height: 5000 at 0, 200 at 1400.
  static float RadiusAt(float height) { return 200 + 4800 * (1 - height / 1400); }

  int GetCount() const { return static_cast<int>(m_Clouds.size()); }
  int GetBuiltCount() const { return m_iBuilt; }
  SCloud& GetCloud(int i) { return m_Clouds[static_cast<size_t>(i)]; }
  const SBuilt& GetBuilt(int i) const { return m_Built[static_cast<size_t>(i)]; }
  const std::vector<CPrimitiveVertex>& GetVertices() const { return m_Vertices; }

 private:
  CTexture* m_pTexture;
  std::vector<SCloud> m_Clouds;
  std::vector<SBuilt> m_Built;
  std::vector<CPrimitiveVertex> m_Vertices;
  int m_iBuilt = 0;
  QMatrix m_mViewProjection;
};
