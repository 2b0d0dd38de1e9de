// Two characters of the kitten game. Bobo stands above the rail centre, greets,
// takes pillows and holds them in his right hand until Luna signals, drops them,
// rejoices or sulks at the result and at last catches the kitten. The kitten idles
// on its tower until the van holds enough pillows, then jumps down onto the stack
// as the van passes, rides along a moment and jumps up to Bobo.
//
// Each owns one animated model ("bobo", "cat") with a paused track per animation
// (Anim resources by name), played by fading. Main thread only.
#pragma once
#include "game/CFrameTime.h"
#include "platform/d3d/PlatMath.h"

class CAnimatedObj;
class CAnimator;
class CBone;
class CKittenPillows;
class CKittenSounds;
class CKittenTrain;
class CLightPair;
class CSoundRes;

class CKittenBobo {
 public:
  enum EAnim {
    DROP_PILLOW, GREETZ, HAPPY, LEGS, LEGS_DELTA, LOOK_AROUND, LOOK_AROUND_DELTA, PISSED_OFF, TAKE_PILLOW, CATCH,
    ANIM_COUNT
  };
  enum EState { DROPPING, STANDING, GREETING, TAKE, HOLDING, HAPPY_STATE, SULKY, TURNING, CATCHING };
  static const char* const ANIM_NAMES[ANIM_COUNT];

  // Fatal "Can't find hand bone" when the model lacks the hand bone (the second
  // skeleton's for the language index 5). Neither argument is owned.
  CKittenBobo(CKittenPillows* pillows, CKittenSounds* sounds);
  ~CKittenBobo();
  CKittenBobo(const CKittenBobo&) = delete;
  CKittenBobo& operator=(const CKittenBobo&) = delete;

  void SetState(int state);
  bool IsInState(int state) const { return m_iState == state; }
  int GetState() const { return m_iState; }
  // Happy when the pillow landed, sulky when it missed.
  void React(bool hit) { SetState(hit ? HAPPY_STATE : SULKY); }
  void Update(const CFrameTime& time);
  void Draw(const QMatrix* viewProjection, CLightPair* lights);
  // Standing in his first pose; the state is left to the mode.
  void Reset();
  QVec3 GetPosition() const;

  void PlayAnim(int index);
  bool IsAnimDone(int index) const;
  int GetAnim() const { return m_iAnim; }
  bool IsLookingAround() const { return m_bLookAround; }
  float GetIdleTimer() const { return m_fIdleTimer; }
  CAnimatedObj* GetModel() const { return m_pModel; }
  CAnimator* GetAnimator(int index) const { return m_apAnims[index]; }
  const char* GetHandBoneName() const;
  // The animation a layer plays over (shared by every Bobo).
  static int GetBaseAnim();

 private:
  void TakePillow();
  void HoldPillow();
  void StartLayerOrPose(bool lookAround);

  int m_iState = STANDING;
  int m_iAnim = LEGS;
  CAnimator* m_apAnims[ANIM_COUNT] = {};
  CAnimatedObj* m_pModel = nullptr;  // owned
  QVec3 m_vPos{0, 13, 105};
  bool m_bLookAround = false;
  float m_fIdleTimer = 5.0f;
  CBone* m_pHandBone = nullptr;
  QVec3 m_vPillowOffset{6.7f, -4.5f, -11};
  QMatrix m_mStartOrientation;
  CKittenPillows* m_pPillows;
  CKittenSounds* m_pSounds;
  float m_fTimer = 0;
  bool m_bSoundPlayed = false;
};

class CKittenCat {
 public:
  enum EState { IDLE, WAITING, PREPARING, JUMPING_DOWN, RIDING, JUMPING_UP, CAUGHT };
  enum EAnim { IDLE1, IDLE2, IDLE3, JUMP, ANIM_COUNT };
  static const char* const ANIM_NAMES[ANIM_COUNT];
  static constexpr float JUMP_SPEED = 1.4f;

  // None of the four is owned.
  CKittenCat(CKittenTrain* train, CKittenPillows* pillows, CKittenBobo* bobo, CKittenSounds* sounds);
  ~CKittenCat();
  CKittenCat(const CKittenCat&) = delete;
  CKittenCat& operator=(const CKittenCat&) = delete;

  void StartWaiting() { m_iState = WAITING; }
  bool IsCaught() const { return m_iState == CAUGHT; }
  int GetState() const { return m_iState; }
  bool IsArmed() const { return m_bArmed; }
  void Update(const CFrameTime& time);
  void Draw(const QMatrix* viewProjection, CLightPair* lights);
  void Reset();

  QVec3 GetPosition() const;
  int GetAnim() const { return m_iAnim; }
  float GetIdleTimer() const { return m_fIdleTimer; }
  CAnimatedObj* GetModel() const { return m_pModel; }
  // Idle-animation changes of every kitten since the program started.
  static int GetIdleCount();

  float m_fPrepareJumpTime = 1.7f;
  float m_fJumpDownTime = 1.4f;
  float m_fRideTime = 0.7f;

 private:
  void PlayAnim(int index);
  void Place(const QVec3& position);
  QVec3 RidePosition() const;

  int m_iState = IDLE;
  CAnimatedObj* m_pModel = nullptr;  // owned
  CAnimator* m_apAnims[ANIM_COUNT] = {};
  int m_iAnim = IDLE1;
  float m_fIdleTimer = 0;
  QVec3 m_vFrom{0, 0, 0};
  QVec3 m_vTowerPos{-119, -67.2f, 132.4f};
  float m_fRot = 0.3f;
  QVec3 m_vLandPos{-66, -43, 0};
  QVec3 m_vTo{0, 0, 0};
  QVec3 m_vJumpUpCorrection{-12, -18, 0};
  CKittenTrain* m_pTrain;
  CKittenPillows* m_pPillows;
  CKittenBobo* m_pBobo;
  CKittenSounds* m_pSounds;
  float m_fTimer = 0;
  bool m_bArmed = false;
  bool m_bCatchPending = false;
  CSoundRes* m_pSndJump = nullptr;
};
