// Static objects: a render object that draws one model without animation, and,
// when its Model resource has "UseAlternative", a far model (the resource named by
// the model name followed by "_1") that the cross-fade shows at a distance. The
// level loaders place them with SetTransform and light them with SetLights.
//
// The view-projection matrix is not owned (see CAnimatedObj). Main thread only.
#pragma once
#include <cstdint>

#include "scene/obj.h"

class CStaticModelInstance;

class CStaticObj : public CDoubleAlphaObj {
 public:
  // The model is the Model resource `modelName`: fatal "Could not find model %s"
  // without one, and "Could not find alternative model %s" when the resource asks
  // for a far model that no resource provides.
  CStaticObj(const char* name, const char* modelName);
  ~CStaticObj() override;
  CStaticObj(const CStaticObj&) = delete;
  CStaticObj& operator=(const CStaticObj&) = delete;

  int GetSortKey(float distanceSq, float minimum, float maximum) override;
  // Squared distance from the eye to the main model; fatal "No RenderObject in %s"
  // without one.
  float GetDistanceSq(const QVec3& eye) override;
  // DrawPass(renderer, false, true).
  void Render(CRenderer* renderer) override;
  QVec3* GetPosition(QVec3* out) override;
  // The rotation kept by SetTransform (identity before).
  QMatrix* GetRotation(QMatrix* out) override;

  virtual void SetViewProjection(const QMatrix* viewProjection);
  virtual void DrawPass(CRenderer* renderer, bool textureAlpha, bool zWrite);
  // Draws the far model at the far alpha and the main model at the main alpha, each
  // blended by that constant factor (or by the texture's alpha with `textureAlpha`).
  virtual void Draw(bool textureAlpha, bool zWrite);

  // Places both models; the bounding radius becomes half the scaled box diagonal.
  void SetTransform(const QVec3& position, const QVec3& scale, const QMatrix& rotation);
  // Hands the lights to both models unchanged (colours on the 0..255 scale).
  void SetLights(const QVec3& firstPosition, const QVec3& firstColour, float firstWeight,
                 const QVec3& secondPosition, const QVec3& secondColour, float secondWeight,
                 const QVec3& ambient);
  void SetupDrawStates(uint8_t level, bool textureAlpha, bool zWrite);

  CStaticModelInstance* GetModel() const { return m_pMainModel; }
  CStaticModelInstance* GetAlternativeModel() const { return m_pAlternativeModel; }

  const QMatrix* m_pViewProjection = nullptr;           // not owned
  CStaticModelInstance* m_pAlternativeModel = nullptr;  // owned
  CStaticModelInstance* m_pMainModel = nullptr;         // owned
  QMatrix m_mRotation;
  CStaticModelInstance* m_pCurrentModel = nullptr;
};
