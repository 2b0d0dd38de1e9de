// Two small effects of the modes:
//
//   CPillowExplosion  a burst of feathers: on Explode they shoot out of a point in
//                     a flat fan, lose their speed, flutter and sink while
//                     spinning, and fade over random lives. A render object of the
//                     translucent band, drawn as depth-ordered camera-facing quads.
//   CGroundShadow     a 20-unit textured square laid on the walk mesh under a
//                     point, raised by 1.
//
// The walk mesh lives in a higher layer; CGroundShadow::Render takes any mesh
// type with the walk mesh's GetHeight(point, &height) → triangle index or -1
// (CPathMesh), so the effects do not depend on the world code.
//
// Textures come from the Texture group; a missing one is fatal "Texture %s not
// found". Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/PlatMath.h"
#include "scene/obj.h"

class CTexture;
class CGPTri3D;

// A camera-facing quad as the feather and smoke effects build it: four corners
// (x, y, z, 1) and the colour r, g, b, alpha on the 0..128 scale.
struct SFxQuad {
  QVec4 corners[4];
  float color[4] = {0, 0, 0, 0};
};

// Sorts the first `count` quads by the z of their first corner, ascending.
void SortFxQuads(SFxQuad* quads, unsigned count);
// The translucent-band key of the feather and smoke effects: the fraction of the
// frame's distance range × 999999 + 1000000 (fraction 0 when the range is empty).
int TranslucentSortKey(float distanceSq, float minimum, float maximum);

class CPillowExplosion : public CBaseRenderObj {
 public:
  struct SFeather {
    QVec3 position;  // relative to the centre
    QVec3 velocity;
    float spin = 0, spinSpeed = 0;
    float age = 0, life = 0;
    float phase[3] = {0, 0, 0};
    float phaseSpeed[3] = {0, 0, 0};
    bool alive = false;
    float color[4] = {128, 128, 128, 128};
  };

  // The kitten rescue passes (100, "feather", 5, 5, (0, -50, 0), 20, 6.5).
  CPillowExplosion(unsigned maximum, const char* textureName, float halfWidth, float halfHeight, float x, float y,
                   float z, float horizontalSpread, float verticalSpread);
  ~CPillowExplosion() override;
  CPillowExplosion(const CPillowExplosion&) = delete;
  CPillowExplosion& operator=(const CPillowExplosion&) = delete;

  int GetSortKey(float distanceSq, float minimum, float maximum) override;
  float GetDistanceSq(const QVec3& point) override;
  // The quads sorted by height, alpha-blended without depth writes.
  void Render(CRenderer* renderer) override;

  // Scatters the feathers; ignored while a burst is running.
  void Explode();
  // `target` is the eye plus the unit forward vector. Runs the physics and builds
  // one quad per feather (alive or not) while exploded.
  void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt);

  bool IsExploded() const { return m_bExploded; }
  unsigned GetQuadCount() const { return m_uQuadCount; }
  const SFxQuad& GetQuad(unsigned i) const { return m_Quads[i]; }
  const SFeather& GetFeather(unsigned i) const { return m_Feathers[i]; }
  unsigned GetMaximum() const { return m_uMaximum; }
  const QVec3& GetCentre() const { return m_vCentre; }

 private:
  void Physics(float dt);

  std::vector<SFeather> m_Feathers;
  float m_fHalfWidth, m_fHalfHeight;
  QVec3 m_vRight, m_vUp;
  QVec3 m_vCentre;
  float m_fHorizontalSpread, m_fVerticalSpread;
  float m_fDt = 0;
  bool m_bExploded = false;
  CTexture* m_pTexture;
  std::vector<SFxQuad> m_Quads;
  unsigned m_uMaximum;
  unsigned m_uQuadCount = 0;
  std::unique_ptr<CGPTri3D> m_pBatch;
  QMatrix m_mViewProjection;
};

class CGroundShadow {
 public:
  // The world passes "shadow", the river crossing "cloud".
  explicit CGroundShadow(const char* textureName);

  // The four corners of the square under p: each takes the mesh's ground height
  // (which is the ground + 2), or p.z where there is no ground, raised by 1.
  template <typename WalkMesh>
  void Render(const QVec3& p, const WalkMesh* mesh, const QMatrix& viewProjection) {
    QVec3 corners[4];
    Corners(p, corners);
    for (QVec3& c : corners) {
      float height = p.z;
      if (!mesh || mesh->GetHeight(c, &height) < 0)
        height = p.z;
      c.z = height;
    }
    RenderCorners(corners, viewProjection);
  }
  // The square's corners around p, in drawing order, at p's height.
  static void Corners(const QVec3& p, QVec3 corners[4]);
  // Raises the corners by 1 and draws them.
  void RenderCorners(const QVec3 corners[4], const QMatrix& viewProjection);

 private:
  CTexture* m_pTexture;
};
