// One animated model of Luna in the world: steering relative to the camera from
// two input axes, turning and speeding up, the cross-fades between breathing and
// the run cycles, random idle clips, the meditation poses, the dialog clips and a
// timed jump, walking on the walk mesh when there is one. Luna's composite figure
// owns one per outfit part and gives them all the same inputs, so they move in
// lock step. Every clip is added once at construction and afterwards only resumed,
// paused and faded; the instance keeps faded tracks. Main thread only.
#pragma once

#include "world/CBaseWorldChar.h"
#include "world/gesture.h"

class CAnimator;

class CWorldGirl : public CBaseWorldChar {
 public:
  static constexpr int IDLE_CLIP_COUNT = 10;
  static constexpr int DIALOG_CLIP_COUNT = 4;
  enum { IDLE_FIXHAIR = 6, IDLE_SIT = 7, IDLE_DRAW = 8, IDLE_STANDUP = 9 };
  static const char* const IDLE_CLIP_NAMES[IDLE_CLIP_COUNT];
  static const char* const DIALOG_CLIP_NAMES[DIALOG_CLIP_COUNT];

  static constexpr float WALK_SPEED = 157.48f;  // inches per second
  static constexpr float RUN_FACTOR = 1.7f;
  static constexpr float START_DELAY = 0.12f;   // stick hold before walking
  static constexpr float RUN_UP = 0.3f;         // seconds to full speed
  static constexpr float BLEND_TIME = 0.2f;
  static constexpr float JUMP_COOLDOWN = 0.5f;

  // The model file `modelName` (no resource lookup); every named clip must exist
  // as an Anim resource (fatal otherwise).
  explicit CWorldGirl(const char* modelName);
  ~CWorldGirl() override = default;

  // One frame: the current state, then the wink, the run-changed flag and the jump
  // cooldown. `camera` is the eye that views her.
  void Update(const QVec3& camera, float dt);

  // Side: -1 left, +1 right. Forward: -1 forward (away from the camera), +1 back.
  void SetAxisX(float side) { m_fAxisX = side; }
  void SetAxisY(float forward) { m_fAxisY = forward; }
  void StartRunning();
  void StopRunning();
  // Refused while jumping, while meditation is requested or during the cooldown.
  // `height` is not used: the clip carries the vertical motion.
  void StartJump(float height, float delay);
  void RequestBoringGame();
  void RequestEndBoringGame();
  void StartIdle();
  // Starts an idle clip. Without force only when idle with every idle clip done;
  // with force the idle clips playing fade out first. False when refused.
  bool PlayIdleClip(int index, bool force);
  // Every track to phase 0.
  void ResetAnimations();

  // Dialog hooks, callable in any state.
  void Greet();
  void Talk(int index);
  void Listen();
  void Idle();
  // Idle 3, Greet 2, Talk 1, Listen 0; any other state is fatal.
  int GetDialogState() const;
  // The state's name, or null.
  const char* GetStateName() const;

  bool IsIdle() const { return m_pState == &CWorldGirl::StateIdle; }
  bool IsRunning() const { return m_pState == &CWorldGirl::StateMove && m_fSpeedFactor > 1.2f; }
  bool IsJumping() const { return m_pState == &CWorldGirl::StateJump; }
  // In Move: the phase 0..1 of the current step (two steps per run cycle); else -1.
  float GetStepPhase();

  // Queries for the owner and for tests.
  const QVec3& GetPos() const;
  void SetPos(const QVec3& position) { SetPosition(position); }
  QVec3 GetFacing() const;
  float GetAxisX() const { return m_fAxisX; }
  float GetAxisY() const { return m_fAxisY; }
  float GetSpeedFactor() const { return m_fSpeedFactor; }
  float GetMovingTime() const { return m_fMovingTime; }
  float GetStartHold() const { return m_fStartHold; }
  float GetJumpCooldown() const { return m_fJumpCooldown; }
  bool GetLandingFoot() const { return m_bLandingFoot; }
  bool IsRunningFlag() const { return m_bRunning; }
  int GetDialogClip() const { return m_iDialogClip; }
  const CJumpArc& GetJumpTimer() const { return m_Jump; }
  // The run clip playing now: the fast run while running, else the run.
  CAnimator* GetRunClip() const { return m_bRunning ? m_pFastRun : m_pRun; }

  CAnimator* m_pBreathe = nullptr;
  CAnimator* m_pBreathe2 = nullptr;
  CAnimator* m_pLookUp = nullptr;
  CAnimator* m_pLookDown = nullptr;
  CAnimator* m_pWalk = nullptr;
  CAnimator* m_pRun = nullptr;
  CAnimator* m_pFastRun = nullptr;
  CAnimator* m_pBigJump = nullptr;
  CAnimator* m_pJump2 = nullptr;
  CAnimator* m_pJump3 = nullptr;
  CAnimator* m_pWink = nullptr;
  CAnimator* m_apIdle[IDLE_CLIP_COUNT] = {};
  CAnimator* m_apDialog[DIALOG_CLIP_COUNT] = {};

 private:
  using State = void (CWorldGirl::*)(const QVec3& camera, float dt);

  void StateIdle(const QVec3& camera, float dt);
  void StateMove(const QVec3& camera, float dt);
  void StateJump(const QVec3& camera, float dt);
  void StateBoringGame(const QVec3& camera, float dt);
  void StateEndBoringGame(const QVec3& camera, float dt);
  void StateIdleAnim(const QVec3& camera, float dt);
  void StateIdleAnimSit(const QVec3& camera, float dt);
  void StateIdleAnimDraw(const QVec3& camera, float dt);
  void StateGreet(const QVec3& camera, float dt);
  void StateTalk(const QVec3& camera, float dt);
  void StateListen(const QVec3& camera, float dt);

  // Turning and motion toward the axes seen from the camera. In Move, released axes
  // stop her (state Idle) and the result is true; in the jump they change nothing.
  bool Steer(const QVec3& camera, float dt, bool inJump);
  // The weight the run clip reached since Move began.
  float RunWeight() const;
  bool AllIdleClipsFinished() const;
  void FadeOutDialogClip();
  // Resumes a clip at time 0 with the given fade.
  void Restart(CAnimator* clip, float fadeRate, float weight);

  int m_iDialogClip = 0;
  float m_fAxisX = 0;
  float m_fAxisY = 0;
  float m_fMovingTime = 0;
  CJumpArc m_Jump;
  QVec3 m_vGround{0, 0, 0};
  float m_fStateTime = 0;
  float m_fStartHold = 0;
  float m_fSpeedFactor = 1;
  bool m_bLandingFoot = true;
  CAnimator* m_pJumpClip = nullptr;
  bool m_bJumpRequested = false;
  bool m_bMeditationRequested = false;
  bool m_bMeditationEndRequested = false;
  bool m_bRunning = false;
  bool m_bRunChanged = false;
  float m_fJumpCooldown = 0;
  State m_pState = &CWorldGirl::StateIdle;
};
