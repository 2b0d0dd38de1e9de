// CRabbit: one of the lost rabbits on the meadow. It sits and plays idle clips,
// now and then hops a few times in a random direction, flees from Luna in hops of
// 75 when she comes within the scare distance, and once it lands in the rabbit
// house it hops by itself past three safety points into its own cage place, where
// it counts as caged. While Luna stays away from the house a caged rabbit hops back
// out, one hop every 5 to 10 seconds, and stops counting as caged on the third hop.
//
// Headings are angles about z: heading h points along (-sin h, cos h, 0). Positions
// lie on Luna's walk mesh, which gives the ground heights. The mode tells every
// rabbit each frame where Luna and the other rabbits are. The hop sound "Jump" and
// the cage sound "EnterCage" are shared by all rabbits. Main thread only.
#pragma once
#include <cstdint>

#include "platform/d3d/PlatMath.h"

class CAnimatedObj;
class CAnimator;
class CBlobShadow;
class CBone;
class CLightPair;
class CMyFont;
class CPathMesh;
class CQWCamera;
class CSoundRes;
class CTexture;

// The shared sounds: looked up once by the mode, forgotten at its unload.
bool LoadRabbitSounds();
void ReleaseRabbitSounds();
// "EnterCage" once at full level (nothing without it).
void PlayEnterCageSound();
CSoundRes* GetRabbitJumpSound();

class CRabbit {
 public:
  enum EAnim {
    ANIM_IDLE1,
    ANIM_IDLE2,
    ANIM_IDLE3,
    ANIM_PREPARE,
    ANIM_JUMP1,
    ANIM_JUMP2,
    ANIM_JUMP3,
    ANIM_SITS,
    ANIM_COUNT
  };
  enum EState { STATE_IDLE, STATE_JUMP, STATE_JUMP_TO_SAFETY, STATE_LEAVING, STATE_IN_CAGE };
  static const char* const ANIM_NAMES[ANIM_COUNT];
  static constexpr int MAX_OTHERS = 7;
  static constexpr const char* SHADOW_BONE = "__BONE__CATRigHub 2";

  CRabbit();
  ~CRabbit();
  CRabbit(const CRabbit&) = delete;
  CRabbit& operator=(const CRabbit&) = delete;

  // Model "rabbit", the eight clips and the shadow; false when any is missing.
  bool Load();
  void Unload();
  // Reset, then the model at the position with its rotation, under the camera.
  void Activate(CQWCamera* camera, CLightPair* lights);
  void Reset();
  void SetPosition(const QVec3& position);
  void SetPathMesh(CPathMesh* mesh) {
    if (mesh)
      m_pPathMesh = mesh;
  }
  void SetScareDistance(float distance) { m_fScareDistance = distance; }
  void SetHouse(const QVec3& position, float radius) {
    m_vHousePos = position;
    m_fHouseRadius = radius;
  }
  void SetSafetyPoint(int index, const QVec3& position) {
    if (index >= 0 && index < 3)
      m_avSafetyPos[index] = position;
  }
  void SetCagePlace(const QVec3& position) { m_vCagePos = position; }
  void SetLunaPosition(const QVec3& position) { m_vLunaPos = position; }
  void SetLunaAtHouse(bool atHouse) { m_bLunaAtHouse = atHouse; }
  void SetOtherRabbitPosition(int index, const QVec3& position) {
    if (index >= 0 && index < MAX_OTHERS)
      m_avOthers[index] = position;
  }
  void SetSelected(bool selected) { m_bSelected = selected; }
  bool IsCaged() const { return m_bCaged; }
  const QVec3& GetPosition() const { return m_vPosition; }
  void Update(float dt);
  void Render(CMyFont* font);

  bool IsLoaded() const { return m_bLoaded; }
  int GetState() const { return m_eState; }
  int GetAnim() const { return m_eCurrentAnim; }
  bool IsSafe() const { return m_bSafe; }
  bool IsFastPrepare() const { return m_bFastPrepare; }
  int GetJumpsLeft() const { return m_iJumpsLeft; }
  float GetJumpAngle() const { return m_fJumpAngle; }
  float GetJumpDistance() const { return m_fJumpDistance; }
  const QVec3& GetJumpStart() const { return m_vJumpStart; }
  const QVec3& GetJumpTarget() const { return m_vJumpTarget; }
  int GetSafetyIndex() const { return m_iCurrentSafetyPosNr; }
  float GetIdleInterval() const { return m_fIdleInterval; }
  float GetLeaveInterval() const { return m_fLeaveInterval; }
  float GetAnimSpeed(int anim) const;
  CAnimatedObj* GetModel() const { return m_pModel; }
  // The current clip made `anim` without playing it: how the state checks are
  // reached with a clip no state plays (tests).
  void ForceAnim(int anim) { m_eCurrentAnim = anim; }
  void ForceState(int state) { m_eState = state; }

  // Geometry, public for the mode and the tests.
  QVec3 PointAtHeading(const QVec3& from, float heading) const;
  static float HeadingTo(const QVec3& from, const QVec3& to);
  // The first point one hop away with ground under it: along `heading`, else along
  // up to 1000 random headings (the one found is written back); `from` when none.
  QVec3 FindFreePoint(const QVec3& from, float* heading) const;
  bool IsNearLuna(const QVec3& point) const;
  bool IsNearOtherRabbit(const QVec3& point) const;
  // The hop sound's left and right levels for the camera; false when it stays silent.
  bool GetJumpSoundLevels(float* left, float* right) const;

 private:
  static int RandomIdleAnim();
  static int RandomJumpAnim();
  void BlendToAnim(int anim);
  void PlayAnim(int anim);
  bool IsAnimFinished(int anim) const;
  void SetAnimSpeed(int anim, float speed);
  void UpdateIdleAnim();
  void UpdateIdle(float dt);
  void UpdateJump(float dt);
  void UpdateJumpToSafety(float dt);
  void UpdateLeaving(float dt);
  void UpdateSitting(float dt);
  void UpdateLeaveTimer(float dt);
  void UpdateHop(float dt);
  void ReactToLuna();
  void CheckHouse();
  void StartJump(int count, float heading, const QVec3& target);
  void NextJump(float spread);
  void JumpToNextSafety();
  bool PickHopBack();
  void TurnWhilePreparing();
  void Face(float heading);
  QVec3 GetJumpPosition() const;
  void PlayJumpSound();
  QVec3 ModelPosition() const;

  bool m_bLoaded = false;
  int m_eState = STATE_IDLE;
  int m_eCurrentAnim = ANIM_IDLE1;
  QVec3 m_vPosition{0, 0, 0};
  QMatrix m_mInitialRotation;
  float m_fCurrentAngle = 0;
  CQWCamera* m_pCamera = nullptr;
  bool m_bSafe = false;
  bool m_bCaged = false;
  QVec3 m_vHousePos{0, 0, 0};
  float m_fHouseRadius = 50;
  bool m_bFastPrepare = false;
  uint8_t m_byAlpha = 128;
  float m_fLeaveMin = 5, m_fLeaveMax = 10;
  float m_fLeaveInterval = 5;
  float m_fLeaveTimer = 0;
  bool m_bLunaAtHouse = false;
  bool m_bSelected = false;
  CAnimator* m_apAnims[ANIM_COUNT] = {};
  float m_fIdleMin = 5, m_fIdleMax = 10;
  float m_fIdleInterval = 5;
  float m_fIdleTimer = 0;
  float m_fJumpTime = 0;
  float m_fJumpAngle = 0;
  int m_iJumpsLeft = 1;
  QVec3 m_vJumpStart{0, 0, 0}, m_vJumpTarget{0, 0, 0};
  float m_fJumpDistance = 50;
  float m_fBaseJumpDistance = 50;
  float m_fScaredFactor = 1.5f;
  QVec3 m_avSafetyPos[3];
  int m_iCurrentSafetyPosNr = -1;
  QVec3 m_vCagePos{0, 0, 0};
  int m_iRabbitCount = 8;
  QVec3 m_avOthers[MAX_OTHERS];
  float m_fOtherClearance = 5;
  CAnimatedObj* m_pModel = nullptr;
  CBlobShadow* m_pShadow = nullptr;
  CTexture* m_pShadowTexture = nullptr;
  CBone* m_pShadowBone = nullptr;
  CPathMesh* m_pPathMesh = nullptr;
  QVec3 m_vLunaPos{0, 0, 0};
  float m_fScareDistance = 0;
};
