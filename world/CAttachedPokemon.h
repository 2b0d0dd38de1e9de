// Komi, the pet riding on Luna's back: he breathes, blinks every 6 to 8 seconds and
// plays one of seven idle clips after 2 to 2.66 seconds of breathing. He is placed
// on a bone of Luna's model before each draw and lit by his own light pair from
// the camera. Main thread only.
#pragma once

#include "scene/lightpair.h"
#include "world/CCreature.h"

class CAnimator;
class CBone;
class CModelInstance;

class CAttachedPokemon : public CCreature {
 public:
  static constexpr int IDLE_CLIP_COUNT = 7;
  static constexpr float IDLE_PERIOD = 2.0f;
  static constexpr float BLINK_PERIOD = 6.0f;

  // His object is the Model resource "komi" (fatal when it is missing or static);
  // `bone` is the bone of Luna's model he rides on (not owned).
  explicit CAttachedPokemon(CBone* bone);
  // Deletes his render object.
  ~CAttachedPokemon() override;

  // The creature update: nothing (he is driven with Luna's model below).
  void Update(float dt, const QVec3& listener) override;
  // Blink, idle clips and lighting from the current camera.
  void Update(float dt, CModelInstance* girl);
  // Places him on his bone of the girl's model as last posed and drawn.
  void PlaceOnBone(CModelInstance* girl);
  // His view-projection, lit by his own light pair.
  void SetViewProj(const QMatrix* viewProjection);
  void Draw();

  int GetCurrentIdle() const { return m_iCurrentIdle; }
  float GetIdleTimer() const { return m_fIdleTimer; }
  float GetBlinkTimer() const { return m_fBlinkTimer; }
  const CLightPair& GetLights() const { return m_lights; }

  CAnimator* m_pBreathe = nullptr;
  CAnimator* m_pEyes = nullptr;
  CAnimator* m_apIdle[IDLE_CLIP_COUNT] = {};

 private:
  float m_fIdleTimer = 0;
  float m_fBlinkTimer = 0;
  int m_iCurrentIdle = -1;
  CBone* m_pBone;  // not owned
  CLightPair m_lights;
};
