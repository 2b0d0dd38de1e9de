// CCombatPotionFx: the heal and potion effect. A whirl of 50 sprites circles the
// fighter while four copies of the potion's model orbit it: invisible at first,
// they grow, swell and flash brighter, settle, then shrink to nothing as their
// orbit closes onto the centre. Time comes from the engine clock. Main thread only.
#pragma once
#include <memory>

#include "combat/CHelpFx.h"
#include "effects/CWhirlParticles.h"

class CCombatPotionFx : public CHelpFx {
 public:
  static constexpr int COPIES = 4;

  CCombatPotionFx();
  ~CCombatPotionFx() override;
  // Reads the engine clock; the frame time is not used.
  void Update(float dt) override;
  void Render() override;
  bool Create(CQWCamera* camera, CLightPair* lights) override;
  void Destroy() override;
  // Types 0..4 and 5, 7, 8 have a model; others, a running or an uncreated effect
  // ignore it.
  void Start(int type, float duration) override;
  // The whirl's radius and the orbit's start radius.
  void SetSize(float size) override;

  // The envelope at progress p: model scale multiplier, light limit and how far
  // the orbit has closed (0..1).
  static void Envelope(float p, float* scale, float* lightLimit, float* closed);

  float GetScaleMultiplier() const { return m_fScaleMultiplier; }
  float GetOrbitRadius() const { return m_fOrbitRadius; }
  float GetStartOrbitRadius() const { return m_fStartOrbitRadius; }
  const QVec3& GetCopyPosition(int i) const { return m_avCopyPositions[i]; }
  float GetCopyAngle(int i) const { return m_afCopyAngles[i]; }
  float GetModelFactor() const { return m_fModelFactor; }
  CModelInstance* GetCurrentModel() const { return m_pCurrent; }
  const CWhirlParticles* GetWhirl() const { return m_pWhirl.get(); }

 private:
  std::unique_ptr<CWhirlParticles> m_pWhirl;
  // "buff_speed", "buff_healing", "buff_toughness", "buff_inc_damage".
  std::unique_ptr<CModelInstance> m_apModels[4];
  CModelInstance* m_pCurrent = nullptr;
  QVec3 m_avCopyPositions[COPIES];
  QMatrix m_amCopyRotations[COPIES];
  float m_afCopyAngles[COPIES];
  float m_fOrbitRadius = 25;
  float m_fEndOrbitRadius = 0;
  float m_fStartOrbitRadius = 25;
  float m_fAngularSpeed = 2.0f;
  float m_fScaleMultiplier = 0;
  float m_fStartTime = 0;
  float m_fModelFactor = 1;
};
