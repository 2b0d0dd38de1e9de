// CArrowWorld: the archery game ("ArrowWorld"). Luna stands at the shooting mark
// of the meadow with a bow; holding "AimFire" lifts it and opens the aiming scope,
// letting go looses the arrow where the scope points. Three rounds of three arrows
// at three targets (cleared at 20, then 23 and 25 points more than the total at the
// round's start) and a bonus round of one arrow at the apple; the camera follows
// every arrow, the points float up over the target, and the camera flies back. The
// money follows from the final total: into Luna's wallet when played from the world,
// into hi-score table 6 (with the final screen) when played from the main menu. No
// result variable is written. Main thread only.
//
// States: 0 initial, 1 ready, 2 drawing the bow, 3 aiming, 4 arrow flight, 5 points,
// 6 target fade-out, 7 flight to the next target, 8 fade-in, 9 wait, 10 flight back,
// 11 round label, 12 reward, 13 hi-score and final screen, 14 replay fade.
#pragma once
#include <memory>

#include "game/CFader.h"
#include "effects/CLabelPopup.h"
#include "minigames/archery/CArrowLuna.h"
#include "minigames/archery/CArrowWorldGUI.h"
#include "minigames/common/CScoredMiniGame.h"
#include "platform/d3d/PlatMath.h"
#include "scene/camerascript.h"
#include "scene/freeflightcamera.h"
#include "scene/lightpair.h"

class CArrow;
class CArrowGround;
class CArrowScope;
class CFlyingText;
class CMiniGamePause;
class CMyFont;
class CRewardPanel;
class CScreenCapture;
class CSoundRes;
class CSpaceFx;
class CSpaceParticleFactory;
class CTexture;

// The world points of a target: its centre and the border points that mark the
// ring radius R in the four directions.
struct SArrowTargetFrame {
  QVec3 centre, left, right, top, bottom;
};

class CArrowWorld : public CScoredMiniGame {
 public:
  static constexpr const char* NAME = "ArrowWorld";
  static constexpr const char* RES_LIST = "ArrowWorld\\Config\\res.xml";
  static constexpr const char* RES_M_LIST = "ArrowWorld\\Config\\res_m.xml";
  static constexpr const char* PAUSE_FILE = "ArrowWorld\\Config\\pause.xml";
  static constexpr int HISCORE_TABLE = 6;
  static constexpr int ROUNDS = 4;
  static constexpr int BONUS_ROUND = 3;
  static constexpr int RING_MISS = 5;
  enum EState {
    STATE_INITIAL,
    STATE_READY,
    STATE_DRAWING,
    STATE_AIMING,
    STATE_FLIGHT,
    STATE_POINTS,
    STATE_FADE_OUT,
    STATE_TO_TARGET,
    STATE_FADE_IN,
    STATE_WAIT,
    STATE_FLIGHT_BACK,
    STATE_ROUND_LABEL,
    STATE_REWARD,
    STATE_HISCORE,
    STATE_REPLAY
  };
  // Per round: the ring centre (cx, cy) in target units, the radius R and the y scale.
  struct SRoundRing {
    float cx, cy, radius, yScale;
  };
  static const SRoundRing kRings[ROUNDS];

  CArrowWorld();
  ~CArrowWorld() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override { (this->*m_pfnState)(); }
  void Render() override;
  // Not used by archery: fatal.
  void InitActionButton() override;

  // The ring (0 bull's-eye .. 4, 5 a miss) of an aim point (x, y) in target units in
  // `round`, and the world point the arrow lands on. With scatter a ring lands in
  // the middle of its band and a bull's-eye at rand() / 32767 x R/10 from the centre.
  static QVec3 ComputeHit(int round, float x, float y, bool scatter, const SArrowTargetFrame& frame, int* ring);
  // (n - 5)(n - 2) / 5, truncated.
  static int ComputeMoney(int points);

  int GetState() const { return m_iState; }
  CMyFont* GetFont() const { return m_pFont; }
  int GetRound() const { return m_iRound; }
  int GetPoints() const { return m_iPoints; }
  int GetArrowsLeft() const { return m_iArrowsLeft; }
  int GetTargetPoints() const { return m_iTargetPoints; }
  int GetRing() const { return m_iRing; }
  int GetCurrentArrow() const { return m_iCurrentArrow; }
  bool IsWaitingForStart() const { return m_pfnState == &CArrowWorld::UpdateWaitForStart; }
  const QVec3& GetHitPos() const { return m_vHitPos; }
  const SArrowTargetFrame& GetTargetFrame() const { return m_Target; }
  CArrowGround* GetGround() const { return m_pGround; }
  CArrowGround* GetScopeGround() const { return m_pScopeGround; }
  CArrowScope* GetScope() const { return m_pScope; }
  CArrowLuna& GetLuna() { return m_Luna; }
  CArrowWorldGUI& GetGUI() { return m_GUI; }
  CArrow* GetArrow(int i) const { return m_apArrows[i]; }
  CFlyingText* GetFlyingText() const { return m_pFlyingText; }
  CFreeFlightCamera& GetCamera() { return m_Camera; }
  const CLabelPopup& GetRoundLabel() const { return m_RoundLabel; }
  int GetScopePictures() const { return m_iScopePictures; }
  // The zoomed picture into the texture: the scope camera of the round over the
  // second meadow, copied from the back buffer.
  void RenderScopeView(CTexture* texture);

 private:
  void UpdateWaitForStart();
  void UpdatePlaying();
  void UpdateObjects(float dt);
  void UpdateState();
  void HandleInput();
  void UpdateArrows(float dt);
  void UpdateCamera(float dt);
  void FollowArrow();
  void Shoot();
  int ScoreRing();
  void ResetArrows();
  void ReadTargetPoints();
  void Restart();
  void NextRound();
  void EndGame();
  void FlyCamera(const QVec3& eye, const QVec3& lookAt);
  void FlyBack();
  void BeginTargetChange();
  void PlaceCamera(const QVec3& eye, const QVec3& lookAt);

  CArrowWorldGUI m_GUI;
  CFreeFlightCamera m_Camera;
  CLightPair m_Lights;
  QVec3 m_vAimCameraPos;
  QVec3 m_vAimCameraLookAt;
  QVec3 m_avScopeCameraPos[ROUNDS];
  QVec3 m_avScopeCameraLookAt[ROUNDS];
  CArrowGround* m_pGround = nullptr;
  CArrowGround* m_pScopeGround = nullptr;
  CArrowLuna m_Luna;
  CArrowScope* m_pScope = nullptr;
  float m_fTargetX = 0;
  float m_fTargetY = 0;
  SArrowTargetFrame m_Target;
  int m_iRing = 0;
  CArrow* m_apArrows[3] = {};
  int m_iCurrentArrow = 0;
  QVec3 m_vArrowStart;
  QVec3 m_vHitPos;
  CMyFont* m_pFont = nullptr;
  CFlyingText* m_pFlyingText = nullptr;
  CLabelPopup m_RoundLabel;
  CCameraScript m_CameraScript;
  QVec3 m_vFollowOffset;
  float m_fFollowAngle = 0.785398f;
  float m_fFollowFraction = 0;
  QVec3 m_vFollowTarget;
  int m_iArrowsLeft = 3;
  int m_iTargetPoints = 20;
  int m_iPoints = 0;
  float m_fFadeTime = 0;
  float m_fFadeInDuration = 1.0f;
  float m_fFadeOutDuration = 1.0f;
  float m_fWaitDuration = 0.5f;
  float m_fWaitLeft = 0;
  bool m_bWaiting = false;
  QVec3 m_vCameraToTarget;
  QVec3 m_vNextCameraPos;
  int m_iState = STATE_INITIAL;
  int m_iRound = -1;
  CScreenFader m_Fader;
  CSoundRes* m_apFireSounds[6] = {};
  CSoundRes* m_pHitSound = nullptr;
  CSoundRes* m_pHit10Sound = nullptr;
  CSoundRes* m_pHitAppleSound = nullptr;
  CSoundRes* m_pMissSound = nullptr;
  CSoundRes* m_pRoundSound = nullptr;
  void (CArrowWorld::*m_pfnState)() = &CArrowWorld::UpdatePlaying;
  int m_iScopePictures = 0;
};
