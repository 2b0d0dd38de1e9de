// CHitItRobot: the small robot of Hit It. It idles, crouches while the jump key is
// held, jumps when it is released (higher the deeper it crouched), can be struck
// while its body passes the hit band, then flies an arc towards the level's marker
// point, lands, slides to a stop and reports its distance from the launch point.
// While it flies the steering keys fight a drift that grows by round; steering
// lowers the speed factor and bends the flight towards the nearer aim point. Drawn
// as the body and its glass dome with a blob shadow. Units are inches and seconds,
// z is up. Main thread only.
#pragma once
#include "minigames/common/CClipTable.h"
#include "platform/d3d/PlatMath.h"
#include "scene/camerascript.h"

class CAnimatedObj;
class CAnimator;
class CBlobShadow;
class CBone;
class CLightPair;
class CQWCamera;
class CSoundRes;
class CTexture;

class CHitItRobot {
 public:
  enum EState { STATE_IDLE, STATE_CROUCHING, STATE_CROUCHED, STATE_JUMPING, STATE_FLYING, STATE_LANDING };
  enum EAnim {
    ANIM_BREATH,
    ANIM_WAIT,
    ANIM_WAIT2,
    ANIM_JUMP,
    ANIM_SHAKE,
    ANIM_SQUAT,
    ANIM_FLY,
    ANIM_LAND,
    ANIM_COUNT
  };
  static const char* const ANIM_NAMES[ANIM_COUNT];
  static constexpr const char* RES_LIST = "HitIt\\Config\\res_robot.xml";
  static constexpr const char* SHADOW_BONE = "__BONE__Body_Dummy";
  // Phase of the landing clip at which the slide stops.
  static constexpr float SLIDE_END_PHASE = 27.0f / 85.0f;

  CHitItRobot();
  ~CHitItRobot();
  CHitItRobot(const CHitItRobot&) = delete;
  CHitItRobot& operator=(const CHitItRobot&) = delete;

  bool Load();
  void Unload();
  void Activate(CQWCamera* camera, CLightPair* lights);
  void Reset();
  void SetStartPosition(const QVec3& position);
  void SetStartRotation(const QMatrix& rotation);
  void SetAimPoint(const QVec3& point) { m_vAimPoint = point; }
  void SetMarkerPoint(const QVec3& point) { m_vMarkerPoint = point; }
  void SetMarkerDistance(int distance) { m_iMarkerDistance = distance; }
  void SetSteerFactor(float factor) { m_fSteerFactor = factor; }
  float GetSteerFactor() const { return m_fSteerFactor; }
  void StartCrouch();
  void Jump();
  void Launch();
  void Update(float dt);
  void Render();

  bool IsLoaded() const { return m_bLoaded; }
  int GetState() const { return m_iState; }
  int GetAnim() const { return m_iAnim; }
  bool IsInHitZone() const { return m_bInHitZone; }
  bool IsDistanceFinal() const { return m_bDistanceFinal; }
  int GetDistance() const { return m_iDistance; }
  int GetHundredths() const { return m_iHundredths; }
  float GetSpeedFactor() const { return m_fSpeedFactor; }
  float GetSlideProgress() const { return m_fSlideProgress; }
  float GetCharge() const { return m_fCharge; }
  float GetFlightTime() const;
  float GetLandingTimeLeft() const;
  QVec3 GetPosition() const;
  const QVec3& GetHome() const { return m_vHome; }
  const QVec3& GetFollowPoint() const { return m_vFollowPoint; }
  const QVec3& GetLookOffset() const { return m_vLookOffset; }
  const QVec3& GetAcceleration() const { return m_vAccel; }
  const QVec3& GetVelocity() const { return m_vVelocity; }
  const QVec3& GetFlightDirection() const { return m_vFlightDir; }
  float GetSteerX() const { return m_afSteer[0]; }
  float GetSteerY() const { return m_afSteer[1]; }
  float GetShakeAmplitude() const { return m_fShakeAmplitude; }
  CAnimatedObj* GetBody() const { return m_pBody; }
  CAnimatedObj* GetGlass() const { return m_pGlass; }
  CBlobShadow* GetShadow() const { return m_pShadow; }

 private:
  void CrossFadeTo(int anim, bool backwards = false);
  void CutTo(int anim);
  void PlaceModels(const QVec3& position);
  void NewIdleInterval();
  void UpdateIdle(float dt);
  void UpdateCrouch();
  void UpdateJump();
  void UpdateFlight(float dt);
  void Touchdown();
  void UpdateLanding(float dt);
  void MeasureDistance();
  static void PlaySound(CSoundRes* sound);

  bool m_bLoaded = false;
  bool m_bListLoaded = false;
  int m_iState = STATE_IDLE;
  int m_iAnim = ANIM_BREATH;
  QVec3 m_vHome;
  QMatrix m_mRotation;
  QVec3 m_vJumpLow, m_vJumpHigh, m_vJumpTarget;
  float m_fCharge = 1;
  QVec3 m_vAccel;
  QVec3 m_vJumpVelocity;
  float m_fFlightTime = 0;
  float m_fLandTime = 0;
  float m_fLandDuration = 0;
  bool m_bInHitZone = false;
  bool m_bDistanceFinal = true;
  float m_fSlideProgress = 0;
  // The slide progress of the frame before, for the bounce sounds.
  float m_fLastProgress = -1;
  QVec3 m_vVelocity;
  QVec3 m_vAimVelocity, m_vMarkerVelocity;
  QVec3 m_vLaunchPos;
  QVec3 m_vSlideStart;
  QVec3 m_vAimPoint, m_vMarkerPoint;
  QVec3 m_vSlidePos;
  QVec3 m_vSlideVelocity;
  CQWCamera* m_pCamera = nullptr;
  CAnimator* m_apAnim[ANIM_COUNT] = {};
  CClipTable m_Clips;
  float m_fIdleMin = 1.0f;
  float m_fIdleMax = 2.5f;
  float m_fIdleInterval = 1.0f;
  float m_fIdleTimer = 0;
  CAnimatedObj* m_pBody = nullptr;
  CAnimatedObj* m_pGlass = nullptr;
  CBlobShadow* m_pShadow = nullptr;
  CTexture* m_pShadowTexture = nullptr;
  CBone* m_pShadowBone = nullptr;
  float m_fSteerStep = 0.03f;
  float m_fSteerFactor = 0.4f;
  float m_afSteer[2] = {0, 0};
  float m_fSteerScale = 37.5f;
  QVec3 m_vUp{0, 0, 1}, m_vSide, m_vFlightDir;
  QVec3 m_vFollowPoint;
  QVec3 m_vFollowOffset;
  QVec3 m_vLookOffset;
  float m_fSpeedFactor = 0;
  QVec3 m_vLaunchGround;
  float m_fMarkerLength = 1;
  float m_fPlanarDistance = 0;
  int m_iMarkerDistance = 1;
  int m_iDistance = 0;
  int m_iHundredths = 0;
  float m_fWobbleMin = 0;
  float m_fWobbleMax = 1;
  float m_fShakeAmplitude = 0;
  CSineWobble m_Wobble{2};
  CSoundRes* m_pPrepareSound = nullptr;
  CSoundRes* m_pJumpSound = nullptr;
  CSoundRes* m_pHitSound = nullptr;
  CSoundRes* m_pLandSound = nullptr;
};
