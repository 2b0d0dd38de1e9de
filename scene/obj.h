// The render-object tree: everything a game mode draws in a 3D scene.
//
//   CBaseRenderObj   what the draw queue (CSmartRenderer) needs: renderer index,
//                    sort key, squared distance, Render
//   CObj             a named scene object: property set, colour, controller,
//                    bounding sphere, visibility by distance with an alpha fade
//   CDoubleAlphaObj  a CObj with a main model near the eye and a far model beyond
//                    a distance band, each with its own alpha, cross-faded
//   CAnimatedObj, CStaticObj (animatedobj.h, staticobj.h) own the models.
//
// Alpha levels run from 0 (invisible) to 128 (opaque); colours use 0..255 with 128
// neutral (lighting divides by 128). Distances are inches. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "platform/d3d/PlatMath.h"
#include "scene/advancedvisibility.h"

class CRenderer;
class CPropertySet;
class CController;
struct CFrameTime;

class CBaseRenderObj {
 public:
  explicit CBaseRenderObj(int rendererIndex) : m_iRendererIndex(rendererIndex) {}
  virtual ~CBaseRenderObj() = default;

  // The queue key for squared distance `distanceSq` among a frame's objects from
  // `minimum` to `maximum`: higher keys are drawn first.
  virtual int GetSortKey(float distanceSq, float minimum, float maximum) = 0;
  virtual float GetDistanceSq(const QVec3& eye) = 0;
  virtual void Render(CRenderer* renderer) = 0;
  // Which entry of the renderer table draws this object.
  virtual int GetRendererIndex() { return m_iRendererIndex; }

  int m_iRendererIndex;
  int m_iSortKey = -1;           // written by CSmartRenderer::ComputeKeys
  float m_fDistanceSq = 0;       // written by CSmartRenderer::ComputeKeys
};

// Band bases of the sort key: every opaque object (alpha 128) sorts before every
// translucent one; within a band the fraction of the frame's distance range adds
// up to 999999, so farther objects come first.
constexpr int SORT_BAND_OPAQUE = 3000000;
constexpr int SORT_BAND_TRANSLUCENT = 1000000;
// The key both leaves use. A frame whose objects are all at one distance (maximum
// equal to minimum) gives the fraction 0.
int ComputeSortKey(float distanceSq, float minimum, float maximum, uint8_t alpha);

class CObj : public CBaseRenderObj {
 public:
  // Renderer index 1, visible, alpha 128, colour 128, distances 2000 / 1800 / 1620 / 1440.
  CObj(const char* name, bool isStatic);
  // Deletes the property set; leaves the controller alone.
  ~CObj() override;
  // Memberwise: the property-set pointer is shared, not copied (see CPropertySet's copy).
  CObj(const CObj&) = default;
  CObj& operator=(const CObj&) = delete;

  // Takes ownership of `set` (an earlier set is not deleted) and applies it.
  void SetPropertySet(CPropertySet* set);
  CPropertySet* GetPropertySet() const { return m_pPropertySet; }

  // Colour, advanced visibility, then the distances. Needs a property set.
  virtual void ApplyProperties();
  // "ObjectColor" (default 255 255 255) halved into the colour; nothing without a set.
  virtual void ApplyColorProperty();
  // "VisibleDistance" (2000), "StartFade" (1800), "EndChange" (0.9 x StartFade),
  // "StartChange" (0.8 x StartFade).
  virtual void ApplyDistanceProperties();
  // Hands the frame to the controller, when one is attached.
  virtual void Update(CFrameTime* frameTime);
  // Called right after a game mode handed the view-projection matrix to its objects.
  virtual void OnViewProjectionSet() {}
  // Drawing with a per-level blend mode; nothing here.
  virtual void DrawWithMode(int mode) {}
  virtual void SetVisible(bool visible) { m_bVisible = visible; }
  // Levels of 128 and more are stored as 128.
  virtual void SetAlpha(uint8_t level) { m_uAlpha = level >= 128 ? 128 : level; }
  virtual float* GetColor() { return m_afColor; }
  // Stored as given (128 is neutral).
  virtual void SetColor(uint8_t red, uint8_t green, uint8_t blue);
  // Whether the object is within its visible distance of the eye; fades the alpha
  // from 128 at StartFade to 0 at VisibleDistance (unless the alpha is locked). A
  // negative visible distance means always visible, never faded.
  virtual bool UpdateVisibility(const QVec3& eye);
  virtual QVec3* GetPosition(QVec3* out) = 0;
  virtual QMatrix* GetRotation(QMatrix* out) = 0;

  // The bounding-sphere centre in the world: position plus the centre offset.
  QVec3 GetBoundingCentre();

  bool m_bVisible = true;
  bool m_bAlphaLocked = false;
  uint8_t m_uAlpha = 128;
  float m_afColor[3] = {128, 128, 128};
  bool m_bHasAlternative = false;
  QVec3 m_vBoundingCentre{0, 0, 0};  // offset from the object's position
  float m_fBoundingRadius = 0;
  CPropertySet* m_pPropertySet = nullptr;  // owned
  float m_fVisibleDistance = 2000;
  float m_fStartFade = 1800;
  float m_fEndChange = 1620;
  float m_fStartChange = 1440;
  std::string m_strName;
  std::string m_strInstanceName;  // the clone's own name, set by the level loader
  bool m_bStatic;
  CController* m_pController = nullptr;  // not owned
  CAdvancedVisibility m_AdvancedVisibility;
};

class CDoubleAlphaObj : public CObj {
 public:
  CDoubleAlphaObj(const char* name, bool isStatic) : CObj(name, isStatic) {}

  // CObj::UpdateVisibility, then the split of the alpha between the main and the far
  // model: main model up to StartChange, far model from EndChange, and between them
  // the main model fades out (in squared distance) over the far one at full alpha.
  bool UpdateVisibility(const QVec3& eye) override;

  uint8_t m_uFarAlpha = 0;
  uint8_t m_uMainAlpha = 128;
};
