// The base of the level decorations that a sector builds from its dummy groups and
// draws every frame (billboard trees, swinging grass, textured quads, light shafts,
// waterfalls, water sputter, butterflies): a render object in the translucent band
// of the draw order with a position, a view-cone threshold and a direction-dependent
// visibility table. The families themselves belong to the effects layer.
//
// Per frame the sector calls Update with the camera, then pushes the object into
// the smart renderer, whose Render runs SortSprites and Draw. Main thread only.
#pragma once
#include "platform/d3d/PlatMath.h"
#include "scene/advancedvisibility.h"
#include "scene/obj.h"

class CPropertySet;

// cos(0.6872234 x aspect / (4/3)) for the current screen aspect (about 0.773 at 4/3).
float GetViewConeCos();

class CNiceObjectBase : public CBaseRenderObj {
 public:
  // Renderer 1, position 0, view cone from the current aspect, visibility disabled.
  CNiceObjectBase();
  ~CNiceObjectBase() override = default;

  // The translucent band: (d - min) / (max - min) x 999999 + 1000000 (0 for the
  // fraction when every object is at one distance).
  int GetSortKey(float distanceSq, float minimum, float maximum) override;
  // Squared distance from the point to the position.
  float GetDistanceSq(const QVec3& eye) override;
  // SortSprites, then Draw.
  void Render(CRenderer* renderer) override;

  virtual void SetPosition(const QVec3& position) { m_vPosition = position; }
  // Rebuilds what is drawn this frame from the eye, the camera's target point, the
  // view-projection matrix (kept for Draw) and the frame time in seconds.
  virtual void Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) = 0;
  virtual void Draw() = 0;
  virtual void SortSprites() = 0;
  // The sphere for the frustum test; the base leaves the outputs alone.
  virtual void GetBoundingSphere(QVec3* centre, float* radius) {}
  // Fills the visibility table from the set's "Visibility" properties.
  virtual void ApplyVisibility(const CPropertySet* properties) { m_Visibility.Load(properties); }

  const QVec3& GetPosition() const { return m_vPosition; }

  // The decoration visibility test of the families: the distance d from the eye to
  // the position against the visible distance V and fade start F (with the
  // visibility table enabled, V is the table's distance toward the position and F
  // is tableFactor x V), then the behind test (view direction away from the
  // position and d beyond `radius`). False when nothing is drawn this frame;
  // otherwise the fade alpha (128, falling to 0 between F and V) and the unit view
  // direction are written.
  bool TestVisibility(const QVec3& eye, const QVec3& target, float visible, float fadeStart, float tableFactor,
                      float radius, float* fadeAlpha, QVec3* view) const;
  // The element test: true when the direction from the eye to the point lies within
  // the cone of `coneCos` about the unit view direction. Trees and grass keep a
  // direction of length 0.0001 or less unnormalised (`keepShort`).
  static bool InViewCone(const QVec3& eye, const QVec3& view, const QVec3& point, float coneCos, bool keepShort,
                         QVec3* direction = nullptr);

  float m_fViewConeCos;
  QVec3 m_vPosition{0, 0, 0};
  CAdvancedVisibility m_Visibility;
  // The frame time the sector stores before Update in the families that read it
  // there (butterflies and water sputter).
  float m_fFrameTime = 0;
};
