// CLabClean: the lab cleaning game mode ("LabClean"). Luna cleans the floor of a
// laboratory tile by tile without stepping on a wet one. From the world one level
// is played per visit against a clock of 99 clock seconds of 1.3 s; a won level
// pays n x 4 x (n mod 10 + 1) moons for n tiles cleaned, and every visit that ends
// moves the saved lab level on (after level 5 "LabClean.Finished" is set). From the
// main menu levels 1 to 5 are played in a row for the time bonuses, which end in
// hi-score table 1. Each level starts black, fades in, flies the camera in from the
// door and waits for "Select". Main thread only.
#pragma once
#include <memory>

#include "effects/CScreenOverlays.h"
#include "game/CMiniGame.h"
#include "minigames/common/CScorePlayEnd.h"
#include "minigames/labclean/CLabCleanGUI.h"
#include "platform/d3d/PlatMath.h"
#include "scene/camerascript.h"
#include "scene/freeflightcamera.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"

class CFinalScreen;
class CLabCleanLevel;
class CLabCleanLuna;
class CLabCleanSounds;
class CMiniGamePause;
class CMyFont;
class CRewardPanel;
class CScreenCapture;
class CSpaceFx;
class CSpaceParticleFactory;

class CLabClean : public CMiniGame {
 public:
  static constexpr const char* NAME = "LabClean";
  static constexpr int HISCORE_TABLE = 1;
  static constexpr int LEVELS = 5;
  enum { PHASE_SETUP, PHASE_PLAY, PHASE_LOST, PHASE_WON, PHASE_NEXT_LEVEL };
  static constexpr float kClockSecond = 1.3f;  // real seconds per clock second
  static const int kBaseBonus[LEVELS];
  static const QVec3 kLevelEye[LEVELS];
  static const QVec3 kLevelTarget[LEVELS];

  CLabClean();
  ~CLabClean() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override { (this->*m_pfnState)(); }
  void Render() override;
  void CommitObjects() override {}
  [[noreturn]] void InitActionButton() override;

  // The money of a level for the reward panel: from the main menu the bonuses, from
  // the world n x 4 x (n mod 10 + 1) for n tiles cleaned.
  int GetMoney() const;
  static int GetStoryMoney(int cleaned) { return cleaned * 4 * (cleaned % 10 + 1); }
  // trunc(base x 1200 / ((99 - left) x 10 + 1200)) of a level 1..5.
  static int GetTimeBonus(int level, float timeLeft);
  // A choice of the final screen at the end of a score run: 0 saves and stays, 1
  // plays again, 2 leaves; any other is fatal ("too many choices").
  void ChooseAtEnd(int choice, bool won);
  // The black cover at the fade's strength: alpha trunc(fade x 128) over the screen.
  void RenderFade();

  int GetPhase() const { return m_iPhase; }
  bool IsWaitingForStart() const { return m_pfnState == &CLabClean::UpdateWaitForStart; }
  bool IsFromMainMenu() const { return m_bFromMainMenu; }
  bool IsCameraScriptRunning() const { return m_bCameraScriptRunning; }
  bool IsReplayLevel() const { return m_bReplayLevel; }
  bool AreResultsShown() const { return m_bResultsShown; }
  bool AreResultsHeld() const { return m_bHoldResults; }
  float GetPhaseTimer() const { return m_fPhaseTimer; }
  float GetFade() const { return m_fFade; }
  float GetTimeLeft() const { return static_cast<float>(m_dTimeLeft); }
  int GetLevelNumber() const { return m_iLevel; }
  int GetTotal() const { return m_iTotal; }
  int GetBonus() const { return m_iBonus; }
  int GetInitialDirty() const { return m_iInitialDirty; }
  CLabCleanLuna* GetLuna() const { return m_pLuna; }
  CLabCleanLevel* GetLevel() const { return m_pLevel; }
  CRewardPanel* GetRewardPanel() const { return m_pRewardPanel; }
  CMiniGamePause* GetPause() const { return m_pPause; }
  CLabCleanGUI& GetGUI() { return m_GUI; }
  CScorePlayEnd& GetScoreEnd() { return m_ScoreEnd; }
  // The final screen of the way the mode is played ("forscore" or "wonlimited").
  CFinalScreen* GetFinalScreen() const;
  const CPulsingTint& GetFailTint() const { return m_FailTint; }
  CQWCamera& GetCamera() { return m_Camera; }
  const QMatrix& GetViewProjection() const { return m_mViewProj; }

 private:
  void UpdateGame();
  void UpdateWaitForStart();
  void ShowPressToStart();
  void SetupLevel();
  void UpdatePlay();
  void UpdateLost();
  void UpdateWon();
  void UpdateResults(bool won);
  void UpdateNextLevel();
  void ResetResultScreens();
  void ShowTakeMoons();
  void FollowLuna();
  void AdvanceAndLeave();
  QVec3 CameraShift(float x, float y) const;
  void StartFlight(const QVec3& eyeFrom, const QVec3& eyeTo, const QVec3& targetFrom, const QVec3& targetTo);
  void RegisterDebugVars();

  int m_iPhase = PHASE_SETUP;
  bool m_bReplayLevel = false;
  float m_fPhaseTimer = 0;
  float m_fFade = 0;
  CMyFont* m_pFont = nullptr;
  CLabCleanLuna* m_pLuna = nullptr;
  CLabCleanLevel* m_pLevel = nullptr;
  CLabCleanSounds* m_pSounds = nullptr;
  // Clock seconds left, summed in double so that 99 clock seconds end on the frame
  // that completes 128.7 s.
  double m_dTimeLeft = 0;
  float m_fTimeLimit = 99;
  CLabCleanGUI m_GUI;
  int m_iInitialDirty = 0;
  CRewardPanel* m_pRewardPanel = nullptr;
  bool m_bResultsShown = false;
  CSpaceFx* m_pSparkles = nullptr;
  CSpaceParticleFactory* m_pSparkleFactory = nullptr;
  CPulsingTint m_FailTint;
  CMiniGamePause* m_pPause = nullptr;
  CLightPair m_Lights;
  CFreeFlightCamera m_Camera;
  CQWCamera m_RenderCamera;
  bool m_bCameraScriptRunning = false;
  QVec3 m_vIntroEye, m_vIntroTarget;
  QVec3 m_vOverviewEye, m_vOverviewTarget;
  CCameraScript m_CameraScript;
  float m_fFlightStartPhase = 0;
  float m_fFlightEndPhase = 3.1415927f;
  int m_iStartX = 0, m_iStartY = 0;
  int m_iGridWidth = 0, m_iGridHeight = 0;
  float m_fFollowRangeX = 25, m_fFollowRangeY = 10;
  float m_fBoardLeft = 0, m_fBoardRight = 0, m_fBoardRowA = 0, m_fBoardRowB = 0;
  QMatrix m_mViewProj;
  float m_fFadeTime = 2;
  bool m_bHoldResults = false;
  int m_iTotal = 0;
  int m_iBonus = 0;
  int m_iLevel = 1;
  bool m_bDebugOn = false;
  // Score play: the hi-score screen and the final screen "forscore"; story play:
  // the final screen "wonlimited".
  CScorePlayEnd m_ScoreEnd{this, NAME, HISCORE_TABLE, "too many choices", "labclean", 585};
  std::unique_ptr<CFinalScreen> m_pStoryFinal;
  bool m_bFromMainMenu = false;
  CScreenCapture* m_pScreenCapture = nullptr;
  bool m_bTakeMoonsShown = false;
  void (CLabClean::*m_pfnState)() = &CLabClean::UpdateGame;
};
