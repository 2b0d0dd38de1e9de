// Animated objects: a render object that draws a skinned, animated model instance
// lit by a pair of lights, and its two lighting variants. Also the animation
// queries game modes ask of an object's model instance.
//
// The view-projection matrix and the light pair are not owned: a game mode hands
// them to its objects before drawing (CAnimatedObj::SetViewProjection) and keeps
// them alive until the frame is drawn. Main thread only.
#pragma once
#include <cstdint>

#include "scene/obj.h"

class CAnimator;
class CLightPair;
class CModelInstance;

class CAnimatedObj : public CDoubleAlphaObj {
 public:
  // With `fromResources` the model is the Model resource named `modelName`; else it
  // is read from the model file `modelName` (without ".bmo"), its materials from the
  // model folder's "Materials\" and textures from its "Textures\" (those two folder
  // prefixes stay set afterwards). Missing model: fatal "Could not find model %s".
  CAnimatedObj(const char* name, const char* modelName, bool fromResources);
  // Deletes the model instances.
  ~CAnimatedObj() override;
  CAnimatedObj(const CAnimatedObj&) = delete;
  CAnimatedObj& operator=(const CAnimatedObj&) = delete;

  int GetSortKey(float distanceSq, float minimum, float maximum) override;
  // Squared distance from the eye to the current model; fatal "No RenderObject in %s"
  // without one.
  float GetDistanceSq(const QVec3& eye) override;
  // Draw(false, false, 128).
  void Render(CRenderer* renderer) override;
  QVec3* GetPosition(QVec3* out) override;
  QMatrix* GetRotation(QMatrix* out) override;

  // The light pair (scaled by the object's colour / 128) into c36..c40 at level 128.
  virtual void ApplyLighting();
  // The forward axis (second row) of the current model's rotation.
  virtual QVec3* GetDirection(QVec3* out);
  virtual void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights);
  // Draws the far model (when it has alpha) and the main model, each blended by a
  // constant factor (the level, or `overrideLevel` when `override`) or, with
  // `textureAlpha`, by the texture's alpha. The main model's level is the object
  // alpha / 128 x the main alpha. Updates the pose as it draws.
  virtual void Draw(bool textureAlpha, bool override, uint8_t overrideLevel);

  void SetPosition(const QVec3& position);
  void SetRotation(const QMatrix& rotation);
  // Copies the current model's position, scale and rotation to the other model
  // (only with an alternative).
  void SyncModels();
  void SetupDrawStates(uint8_t level, bool textureAlpha, bool override, uint8_t overrideLevel);

  CModelInstance* GetModel() const { return m_pMainModel; }

  const QMatrix* m_pViewProjection = nullptr;  // not owned
  CLightPair* m_pLights = nullptr;             // not owned
  CModelInstance* m_pFarModel = nullptr;       // owned; nothing sets one
  CModelInstance* m_pMainModel = nullptr;      // owned
  QVec3 m_vPosition{0, 0, 0};
  QMatrix m_mRotation;
  bool m_bNoMipFilter = false;  // draw with mip filtering off on sampler 0
  CModelInstance* m_pCurrentModel = nullptr;
};

// Lit from where the current camera stands.
class CCameraLitAnimatedObj : public CAnimatedObj {
 public:
  using CAnimatedObj::CAnimatedObj;
  void ApplyLighting() override;
};

// Lit at its own ambient level instead of 128.
class CAnimatedObjWithAmbient : public CAnimatedObj {
 public:
  // The model always comes from the resources.
  CAnimatedObjWithAmbient(const char* name, const char* modelName) : CAnimatedObj(name, modelName, true) {}
  void ApplyLighting() override;

  uint8_t m_uAmbientLevel = 128;
};

// The animator's track has less than 0.0001 s left (also when it has no track).
bool IsTrackFinished(CModelInstance* model, CAnimator* animator);
// The phase of the animator's track (-1 without one).
float GetTrackPhase(CModelInstance* model, CAnimator* animator);
// The length of a keyframed animation in seconds.
float GetAnimLength(CAnimator* animator);
