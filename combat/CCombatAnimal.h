// CCombatAnimal: a fighter's model. An animated model with seventeen named clips
// (set name + "_" + clip), a blob shadow under its body bone and a hand point from
// which strikes start. A small state machine plays idle variations, the attack
// pose and the attack of a kind, the defence preparation and the reaction to a
// strike, lying down after a fatal hit, and a victory dance. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "minigames/common/CBlobShadow.h"
#include "scene/animatedobj.h"

class CAnimator;
class CAnimRes;
class CBone;
class CSoundRes;

class CCombatAnimal : public CAnimatedObjWithAmbient {
 public:
  enum EClip {
    CLIP_BLINK = 0,
    CLIP_BREATH,
    CLIP_LOOKS_AROUND,
    CLIP_JUMPS,
    CLIP_ATTACK_PREPARES,
    CLIP_ATTACK_BREATH,
    CLIP_ATTACK_WAITS,
    CLIP_ATTACK_FAST,
    CLIP_ATTACK_STRONG,
    CLIP_ATTACK_MEGA,
    CLIP_DEFENCE_PREPARES,
    CLIP_DEFENCE_SUCCESSFUL,
    CLIP_DEFENCE_FAILED,
    CLIP_DEFENCE_FALLS,
    CLIP_BREATH_LYING,
    CLIP_REJOICE_PREPARE,
    CLIP_REJOICE,
    CLIP_COUNT
  };
  enum EState {
    STATE_BREATHING = 1,
    STATE_IDLE_VARIATION,
    STATE_ATTACK_PREPARING,
    STATE_ATTACK_BREATHING,
    STATE_ATTACK_WAITING,
    STATE_ATTACKING,
    STATE_DEFENCE_PREPARING,
    STATE_REACTING,
    STATE_LYING,
    STATE_REJOICE_PREPARING,
    STATE_REJOICING,
  };
  static const char* const CLIP_NAMES[CLIP_COUNT];

  // The model is the Model resource `modelName`; the clips are the Anim resources of
  // `setName`. A bone missing from the model is fatal, naming bone and model; a
  // missing clip stays empty and counts as finished at once. The hand bone
  // defaults to the body bone.
  CCombatAnimal(const char* setName, const char* modelName, const char* bodyBone, const char* handBone);
  ~CCombatAnimal() override;

  // The state machine, once per frame.
  void Update(CFrameTime* frameTime) override;
  void UpdateAnimation();
  // The model, the shadow, then the hand point.
  void Draw(bool textureAlpha, bool override, uint8_t overrideLevel) override;
  void Render(CRenderer*) override { Draw(false, false, 128); }
  // Also hands the shadow the matrix and its plane just above the model's base.
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) override;

  void CrossFadeTo(int clip);
  void SwitchTo(int clip, int playMode);

  void TakeAttackPose();
  void Attack(int kind);
  void React(int code, CSoundRes* sound);
  void Rejoice();
  void LookAround();
  void BackToIdle();
  bool IsBusy() const { return m_iState >= STATE_ATTACK_PREPARING && m_iState <= STATE_REACTING; }
  bool IsReacting() const { return m_iState == STATE_REACTING; }
  bool HasAttackPose() const { return m_bAttackPose; }
  QVec3 GetBodyPoint() const { return m_Shadow.GetPosition(); }
  const QVec3& GetHandPoint() const { return m_vHandPoint; }
  void SetShadowSize(float size) { m_Shadow.SetSize(size); }

  int GetState() const { return m_iState; }
  int GetCurrentClip() const { return m_iCurrent; }
  int GetReactionCode() const { return m_iReactionCode; }
  CAnimator* GetClip(int clip) const { return m_apClips[clip]; }
  const CBlobShadow& GetShadow() const { return m_Shadow; }
  float GetIdleWait() const { return m_fIdleWait; }

 private:
  CAnimator* Current() const { return m_iCurrent >= 0 ? m_apClips[m_iCurrent] : nullptr; }
  bool CurrentFinished();
  void NewIdleWait();
  QVec3 BonePoint(CBone* bone) const;

  std::string m_strSetName;
  std::string m_strBodyBone;
  std::string m_strHandBone;
  int m_iBodyBone = -1;
  int m_iHandBone = -1;
  CBone* m_pBodyBone = nullptr;
  CBone* m_pHandBone = nullptr;
  CAnimator* m_pBaseClip = nullptr;
  CAnimator* m_apClips[CLIP_COUNT] = {};
  int m_iCurrent = CLIP_BREATH;
  CBlobShadow m_Shadow;
  QVec3 m_vHandPoint{0, 0, 0};
  float m_fIdleMin = 5;
  float m_fIdleMax = 10;
  float m_fIdleWait = 5;
  float m_fIdleStart = 0;
  int m_iState = STATE_BREATHING;
  int m_iLastIdle = 0;
  int m_iReactionCode = 1;
  bool m_bAttackPose = false;
  CSoundRes* m_pCritical = nullptr;
  CSoundRes* m_pReactionSound = nullptr;
};
