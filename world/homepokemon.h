// CHomePokemon: Komi at home on his pillow. He sits while Luna is near and lies
// down when she walks 120 units away or more, with random idle clips in each pose.
// Whenever the pet's statistics have grown or the learned perks have changed (after
// a battle, a training or a learned perk), he celebrates: a level-up clip, the
// pillow's clip, fire and circle particles and floating texts naming the gain and
// the new level, with a sound each.
//
// Clips are Anim resources ("komi_..." and "padushka_levelup"); the phrases
// "agility", "strength", "endurance" and "level"; the sounds "SkillsUp" and
// "LevelUp"; "Particles\fire.ptd", "Particles\circle.ptd" and the spline
// "Particles\Fx_Spline.spl". Main thread only.
#pragma once
#include <memory>

#include "Sparvelle/CParticleSystemEx.h"
#include "Sparvelle/CSpline.h"
#include "game/CPetStats.h"
#include "world/CCreature.h"
#include "world/flyingtextmgr.h"

class CAnimator;
class CFont;
class CModelInstance;
class CSoundRes;
class CTexture;

class CHomePokemon : public CCreature {
 public:
  enum EState { STATE_SITTING, STATE_LYING_DOWN, STATE_LYING, STATE_SITTING_UP, STATE_CELEBRATING };
  static constexpr int POSE_CLIPS = 4;
  static constexpr float SIT_DISTANCE = 120.0f;
  static constexpr float PARTICLE_STEP = 0.003f;
  static constexpr float LEVEL_TEXT_DELAY = 0.5f;
  static constexpr float TEXT_RAISE = 20.0f;
  static const char* const SIT_CLIPS[POSE_CLIPS];
  static const char* const LIE_CLIPS[POSE_CLIPS];

  // None of the objects, the font, the matrix or the textures is owned. Snapshots
  // the statistics and the learned perks; the first sit clip plays and the pillow
  // rests at the end of its clip. Sitting.
  CHomePokemon(CAnimatedObj* komi, CAnimatedObj* pillow, CFont* font, const QMatrix* viewProj,
               CTexture* particleTexture, CTexture* trailTexture);
  ~CHomePokemon() override;

  // The pose, the celebration check, the texts and the particles.
  void Update(float dt, const QVec3& luna) override;
  // The floating texts and both particle systems.
  void Render();

  EState GetState() const;
  int GetSitClip() const { return m_iSitClip; }
  int GetLieClip() const { return m_iLieClip; }
  CAnimator* GetSitClipAnim(int i) const { return m_apSit[i]; }
  CAnimator* GetLieClipAnim(int i) const { return m_apLie[i]; }
  CAnimator* GetSitAnim() const { return m_pSit; }
  CAnimator* GetLayAnim() const { return m_pLay; }
  CAnimator* GetLevelUpAnim() const { return m_pLevelUp; }
  CAnimator* GetPillowAnim() const { return m_pPillowLevelUp; }
  CFlyingTextMgr& GetTexts() { return m_Texts; }
  const CParticleSystemEx& GetFire() const { return m_Fire; }
  const CParticleSystemEx& GetCircle() const { return m_Circle; }

 private:
  using StateFn = void (CHomePokemon::*)(const QVec3& luna);

  void StateSitting(const QVec3& luna);
  void StateLyingDown(const QVec3& luna);
  void StateLying(const QVec3& luna);
  void StateSittingUp(const QVec3& luna);
  void StateCelebrating(const QVec3& luna);

  void Play(CAnimator* clip);
  bool Finished(CAnimator* clip);
  // A clip index 0..3 other than `current`: a draw, moved on by one when it equals it.
  static int OtherClip(int current);
  bool IsNear(const QVec3& luna) const;
  QVec3 Position() const;

  void CheckCelebration();
  void ShowGainTexts();
  void UpdateParticles();

  CModelInstance* Model() const;

  CAnimator* m_apSit[POSE_CLIPS] = {};
  CAnimator* m_apLie[POSE_CLIPS] = {};
  CAnimator* m_pSit = nullptr;
  CAnimator* m_pLay = nullptr;
  CAnimator* m_pLevelUp = nullptr;
  CAnimator* m_pPillowLevelUp = nullptr;
  int m_iSitClip = 0;
  int m_iLieClip = 0;
  float m_fSitDistance = SIT_DISTANCE;
  SPetRecord m_Snapshot;
  int m_iSnapshotAgility = 0, m_iSnapshotStrength = 0, m_iSnapshotEndurance = 0;
  int m_iSnapshotPerks = 0;
  CFlyingTextMgr m_Texts;
  CParticleSystemEx m_Fire;
  CParticleSystemEx m_Circle;
  CFloatSpline m_Emission;
  CSoundRes* m_pSkillsUp = nullptr;
  CSoundRes* m_pLevelUpSound = nullptr;
  CAnimatedObj* m_pPillow;
  const QMatrix* m_pViewProj;
  StateFn m_pState = &CHomePokemon::StateSitting;
};
