// CInvent, the invention game ("Invent"): Luna at the machine steers a cursor over
// a construction of glowing cubes in one glass cylinder until it has the shape of
// the target floating in the other. The money offered for a level (400 moons at
// level 1 up to 800 at level 5) drops while she builds.
//
// Story play (started from anywhere but the main menu): one level, the one kept in
// the save record; the money goes to her wallet, the level advances (after 5 it
// stays 5 and "Invent.Finished" becomes 1) and the game returns where it came from.
// Score play (from the main menu): the levels from the saved one up to 5 follow one
// another, the money kept at each is added up, paid at the end and offered to
// hi-score table 0, then the final choices (save, again from level 1, leave).
//
// States: 0 intro (spiral, white fade, approach, then "presstostart"), 1 building,
// 2 reward, 3 hi-score and final choice, 4 white transition, 5 exit, 6 pause
// between levels. Main thread only.
#pragma once
#include <memory>

#include "game/CFader.h"
#include "minigames/common/CScoredMiniGame.h"
#include "minigames/invent/CBubbleEmitter.h"
#include "minigames/invent/CInventGUI.h"
#include "minigames/invent/CInventGround.h"
#include "minigames/invent/CInventLuna.h"
#include "platform/d3d/PlatMath.h"
#include "scene/camerascript.h"
#include "scene/freeflightcamera.h"
#include "scene/frustum.h"
#include "scene/lightpair.h"

class CCubeBoard;
class CMiniGamePause;
class CRewardPanel;
class CScreenCapture;
class CSpaceFx;
class CSpaceParticleFactory;

class CInvent : public CScoredMiniGame {
 public:
  static constexpr const char* NAME = "Invent";
  static constexpr const char* RES_LIST = "Invent\\Config\\res.xml";
  static constexpr const char* RES_M_LIST = "Invent\\Config\\res_m.xml";
  static constexpr const char* PAUSE_FILE = "Invent\\Config\\pause.xml";
  static constexpr int LEVELS = 5;
  static const int LEVEL_MONEY[LEVELS];

  CInvent();
  ~CInvent() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override { (this->*m_pfnState)(); }
  void Render() override;
  // No mini-game has an action button: fatal.
  [[noreturn]] void InitActionButton() override;

  int GetState() const { return m_iState; }
  int GetLevel() const { return m_iLevel; }
  int GetMoney() const { return m_iMoney; }
  int GetBonus() const { return m_iBonus; }
  float GetElapsed() const { return m_fElapsed; }
  float GetOrbitAngle() const { return m_fOrbitAngle; }
  bool IsScoreMode() const { return m_bFromMainMenu; }
  bool IsWaitingForStart() const { return m_pfnState == &CInvent::UpdateWaitForStart; }
  bool IsTakeMoonsShown() const { return m_bTakeMoonsShown; }
  bool IsSelectHeld() const { return m_bSelectHeld; }
  CCubeBoard* GetBoard() const { return m_pBoard; }
  CInventLuna& GetLuna() { return m_Luna; }
  CInventGround& GetGround() { return m_Ground; }
  CInventGUI& GetGUI() { return m_GUI; }
  CBubbleEmitter& GetBubbles(int i) { return m_aBubbles[i]; }
  CQWCamera& GetCamera() { return m_Camera; }
  const CScreenFader& GetFader() const { return m_Fader; }

  // The offer after `elapsed` seconds of building a level worth `levelMoney`, in
  // story play: halves every 120 s of the first, never reaching 0.
  static int StoryMoney(int levelMoney, float elapsed);
  // The unrounded score-play offer after one step: falls with time constant T / 5.
  static float ScoreMoneyStep(float money, int levelMoney, float delta);

 private:
  // The game is paused as the mode ends.
  void LeaveFromPause() override;
  void UpdateWaitForStart();
  void UpdatePlaying();
  void RunStateMachine(float delta);
  void ShowPressToStart();
  void UpdateMoney(float delta);
  void UpdateOrbit(float delta);
  void ShowTakeMoons();
  void HideTakeMoons();
  void NextLevel();
  void Restart();
  void StartIntro();
  void ResetLevelMoney();
  bool IsGridHidden() const;
  void PlaceCamera(const QVec3& eye, const QVec3& lookAt);

  int m_iLevel = 1;
  bool m_bSelectHeld = false;
  QVec3 m_vPlayEye{-0.479f, 132.424f, 61.51f};
  QVec3 m_vPlayLookAt{-0.076f, -0.467f, 61.51f};
  QVec3 m_vIntroCentre{60.011f, -71.772f, 42.5f};
  QVec3 m_vStartEye{-22.291f, -45.181f, 76.529f};
  QVec3 m_vApproachEye{-0.294f, 196.119f, 91.442f};
  QVec3 m_vStartLookAt{-21.588f, -45.77f, 76.13f};
  QVec3 m_vApproachLookAt{-0.076f, -0.467f, 61.51f};
  CCameraScript m_CameraScript;
  float m_fOrbitAngle = 0;
  float m_fOrbitMax = 0.5235988f;
  float m_fOrbitSpeed = 1.0471976f;
  CScreenFader m_Fader;
  CInventGUI m_GUI;
  CFreeFlightCamera m_Camera;
  CLightPair m_Lights;
  float m_fMoney = 0;
  int m_iMoney = 999;
  int m_iBonus = 0;
  int m_iTargetCubes = 1;
  int m_iBuiltCubes = 1;
  float m_fElapsed = 0;
  bool m_bLunaStarted = false;
  float m_fLevelDelay = 0;
  int m_iState = 0;
  CInventGround m_Ground;
  CInventLuna m_Luna;
  CBubbleEmitter m_aBubbles[2];
  CCubeBoard* m_pBoard = nullptr;
  CFrustum m_Frustum;
  bool m_bRestart = false;
  bool m_bTakeMoonsShown = false;
  void (CInvent::*m_pfnState)() = &CInvent::UpdatePlaying;
};
