// CHitIt: the game mode "HitIt". Luna stands on a meadow with a bat beside a small
// robot; the player makes the robot jump (the [HitIt] action "Jump": hold to crouch,
// release to jump) and swings the bat ("Hit": hold to raise, release to swing). A
// swing whose striking moment finds the robot jumping in its hit zone launches it;
// it flies (steered by the arrows), lands, slides, and its distance is added to the
// total. Up to three rounds of three hits: a round whose total reaches its goal
// (120, then 150 and 170 more) leads to the next, else the game ends. Money is
// trunc(total^2 / 250), +200 after the third round cleared. From the world the
// money goes to Luna's wallet and the mode leaves; from the main menu the hi-score
// table 5 and the final screen follow. The result recorded for the story is the
// total distance.
//
// States: 0 intro sweep, 1 round label, 2 ready, 3 swing, 4 flight, 5 hit end,
// 6 hi-score and final screen, 7 replay fade, 8 result. Main thread only.
#pragma once
#include <memory>

#include "effects/CLabelPopup.h"
#include "game/CFader.h"
#include "minigames/common/CScoredMiniGame.h"
#include "minigames/hitit/CHitItDistancePopup.h"
#include "minigames/hitit/CHitItGUI.h"
#include "minigames/hitit/CHitItGround.h"
#include "minigames/hitit/CHitItLuna.h"
#include "minigames/hitit/CHitItRobot.h"
#include "scene/camerascript.h"
#include "scene/freeflightcamera.h"
#include "scene/lightpair.h"

class CMiniGamePause;
class CMyFont;
class CRewardPanel;
class CScreenCapture;
class CSoundRes;
class CSpaceFx;
class CSpaceParticleFactory;

class CHitIt : public CScoredMiniGame {
 public:
  static constexpr const char* NAME = "HitIt";
  static constexpr const char* RES_LIST = "HitIt\\Config\\res.xml";
  static constexpr const char* RES_M_LIST = "HitIt\\Config\\res_m.xml";
  static constexpr const char* PAUSE_FILE = "HitIt\\Config\\pause.xml";
  static constexpr int HISCORE_TABLE = 5;
  enum EState {
    STATE_INTRO,
    STATE_ROUND_LABEL,
    STATE_READY,
    STATE_SWING,
    STATE_FLIGHT,
    STATE_HIT_END,
    STATE_HISCORE,
    STATE_REPLAY_FADE,
    STATE_RESULT
  };

  CHitIt();
  ~CHitIt() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override { (this->*m_pfnState)(); }
  void Render() override;
  // Every mini-game's last slot: fatal.
  void InitActionButton() override;

  int GetState() const { return m_iState; }
  CMyFont* GetFont() const { return m_pFont.get(); }
  int GetRound() const { return m_iRound; }
  int GetGoal() const { return m_iGoal; }
  int GetTotalDistance() const { return m_iTotalDistance; }
  int GetHitsLeft() const { return m_iHitsLeft; }
  int GetMoney() const { return m_iMoney; }
  bool IsWaitingForStart() const { return m_pfnState == &CHitIt::UpdateWaitForStart; }
  bool IsPadButtonHeld() const { return m_bPadButtonHeld; }
  CHitItGround& GetGround() { return m_Ground; }
  CHitItLuna& GetLuna() { return m_Luna; }
  CHitItRobot& GetRobot() { return m_Robot; }
  CHitItGUI& GetGUI() { return m_GUI; }
  CHitItDistancePopup& GetDistancePopup() { return m_DistancePopup; }
  CLabelPopup& GetRoundLabel() { return m_RoundLabel; }
  CScreenFader& GetFader() { return m_Fader; }
  CFreeFlightCamera& GetCamera() { return m_Camera; }
  CMiniGamePause* GetFlightPause() const { return m_pFlightPause.get(); }
  CScorePlayEnd& GetScorePlayEnd() { return m_End; }
  const QVec3& GetGameCameraPos() const { return m_vGameCameraPos; }
  const QVec3& GetGameCameraLookAt() const { return m_vGameCameraLookAt; }

 private:
  void UpdateWaitForStart();
  void UpdatePlaying();
  void ShowPressToStart();
  void UpdateObjects(float dt);
  void UpdateState();
  void HandleInput();
  void TryHit();
  void FollowRobot();
  void UpdateGUIValues();
  void ResetCamera();
  void NextRound();
  void EndRound();
  void Restart();
  void StartIntro();
  void SetRoundSteering();
  void RenderDebug();
  void LookFrom(const QVec3& position, const QVec3& target);
  static void PlaySound(CSoundRes* sound);

  bool m_bDebug = false;
  bool m_bUpdateCamera = false;
  std::unique_ptr<CMyFont> m_pFont;
  int m_iState = STATE_INTRO;
  int m_iGoal = 120;
  int m_iTotalDistance = 0;
  int m_iRound = 0;
  int m_iHitsLeft = 3;
  int m_iMoney = 0;
  int m_aiRoundGoal[3] = {120, 150, 170};
  bool m_bPadButtonHeld = false;
  CHitItGround m_Ground;
  QVec3 m_vIntroStart{168, 90, 56};
  QVec3 m_vIntroTarget{0, 0, 0};
  QVec3 m_vGameCameraPos{-186.287f, -11.553f, 55.316f};
  QVec3 m_vGameCameraLookAt{-185.303f, -11.559f, 55.13f};
  QVec3 m_vFollowOffset{-15.333f, -121.506f, 50.112f};
  CCameraScript m_CameraScript;
  CSineWobble m_Wobble{2};
  QVec3 m_vLastWobble{0, 0, 0};
  CFreeFlightCamera m_Camera;
  CLightPair m_Lights;
  CHitItLuna m_Luna;
  CHitItRobot m_Robot;
  std::unique_ptr<CMiniGamePause> m_pFlightPause;
  CHitItGUI m_GUI;
  CLabelPopup m_RoundLabel;
  CHitItDistancePopup m_DistancePopup;
  bool m_bDistanceShown = false;
  CScreenFader m_Fader;
  bool m_bShowVerticalBlur = false;
  bool m_bShowMagicGlow = true;
  uint8_t m_byGlowAlpha = 6;
  uint8_t m_byGlowDarken = 20;
  bool m_bShowZoomBlur = false;
  CSoundRes* m_pRoundSound = nullptr;
  CSoundRes* m_pWhooshSound = nullptr;
  QMatrix m_mViewProj;
  void (CHitIt::*m_pfnState)() = &CHitIt::UpdatePlaying;
};
