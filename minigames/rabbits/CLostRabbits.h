// CLostRabbits, the mini-game "Rabbits": eight rabbits sit scattered over the
// meadow and Luna herds them into the rabbit house, where each hops into its own
// cage place. A rabbit she comes near flees in hops; while she is away from the
// house, caged rabbits drift out again. The game ends when all eight are caged at
// once (75 moons a rabbit and 25 a clock second left, "excellent") or when the 99
// clock seconds run out (75 a caged rabbit, "welldone"); one clock second lasts
// 2.6 s. From the world the money goes to Luna's wallet; from the main menu the
// score goes into hi-score table 3 and the final screen offers a replay.
// Main thread only.
#pragma once
#include <memory>

#include "game/CFader.h"
#include "minigames/common/CScoredMiniGame.h"
#include "minigames/rabbits/CLostRabbitsGUI.h"
#include "minigames/rabbits/CLostRabbitsGround.h"
#include "minigames/rabbits/CLostRabbitsLuna.h"
#include "minigames/rabbits/CRabbit.h"
#include "scene/freeflightcamera.h"
#include "scene/lightpair.h"

class CMiniGamePause;
class CMyFont;
class CRewardPanel;
class CScreenCapture;
class CSpaceFx;
class CSpaceParticleFactory;

class CLostRabbits : public CScoredMiniGame {
 public:
  static constexpr const char* NAME = "Rabbits";
  static constexpr const char* RES_M = "LostRabbits\\Config\\res_m.xml";
  static constexpr const char* RES = "LostRabbits\\Config\\res.xml";
  static constexpr const char* RES_RABBIT = "LostRabbits\\Config\\res_rabbit.xml";
  static constexpr const char* PAUSE_FILE = "LostRabbits\\Config\\pause.xml";
  static constexpr const char* MUSIC = "bg\\sector1";
  static constexpr int HISCORE_TABLE = 3;
  static constexpr int RABBITS = 8;
  static constexpr float TIME_SCALE = 2.6f;
  static constexpr int PLACEMENT_TRIES = 1000;
  enum EState { STATE_BEFORE, STATE_PLAY, STATE_RESULT, STATE_HISCORE, STATE_REPLAY_FADE };

  CLostRabbits();
  ~CLostRabbits() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  void Update() override;
  void Render() override;
  // No action button in this game: fatal.
  void InitActionButton() override;

  // A random point in the disc: the radius and the angle each from one rand().
  static QVec3 RandomPointAround(const QVec3& centre, float radius);

  int GetState() const { return m_iState; }
  bool IsWaitingForStart() const { return m_pfnState == &CLostRabbits::UpdateWaitForStart; }
  bool IsScorePlay() const { return m_bFromMainMenu; }
  int GetCagedCount() const { return m_iCagedCount; }
  float GetElapsed() const { return m_fElapsed; }
  float GetTimeLimit() const { return m_fTimeLimit; }
  const QVec3& GetHousePosition() const { return m_vHousePos; }
  float GetHouseRadius() const { return m_fHouseRadius; }
  CRabbit& GetRabbit(int i) { return m_Rabbits[i]; }
  CLostRabbitsLuna& GetLuna() { return m_Luna; }
  CLostRabbitsGround& GetGround() { return m_Ground; }
  CLostRabbitsGUI& GetGUI() { return m_GUI; }
  CFreeFlightCamera& GetCamera() { return m_Camera; }
  // The debug variables the console shows.
  bool m_bDebug = false;
  bool m_bFreeCamera = false;
  bool m_bRenderPath = false;
  float m_fLunaScareDistance = 50;
  int m_iSelectedRabbit = 0;
  bool m_bShowVerticalBlur = false;
  bool m_bShowMagicGlow = true;

  // One step of the game state (public for the tests of its arithmetic).
  void SetElapsed(float elapsed) { m_fElapsed = elapsed; }
  void CountCagedRabbits();
  void CheckGameEnd();

 private:
  void UpdateWaitForStart();
  void UpdatePlaying();
  void UpdateScene(float dt);
  void UpdateState(float dt);
  void UpdateResults();
  void Restart();
  void PlaceRabbits();
  void UpdateRabbits(float dt);
  void Leave();

  CMyFont* m_pFont = nullptr;
  float m_fHouseRadius = 60;
  int m_iRabbitCount = RABBITS;
  int m_iCagedCount = 0;
  int m_iKeptCount = -1;  // the count of the last check; -1 before the first
  float m_fTimeLimit = 99;
  float m_fElapsed = 0;
  int m_iState = STATE_BEFORE;
  QVec3 m_vHousePos{0, 0, 0};
  CLostRabbitsGround m_Ground;
  QVec3 m_vCameraPos{106.588f, 144.219f, -1.811f};
  QVec3 m_vCameraLookAt{106.787f, 145.199f, -1.848f};
  CFreeFlightCamera m_Camera;
  CLightPair m_Lights;
  CLostRabbitsLuna m_Luna;
  CRabbit m_Rabbits[RABBITS];
  uint8_t m_byGlowAlpha = 4;
  uint8_t m_byGlowDarken = 20;
  CLostRabbitsGUI m_GUI;
  bool m_bListLoaded = false;
  bool m_bRabbitListLoaded = false;
  CScreenFader m_Fader;
  void (CLostRabbits::*m_pfnState)() = &CLostRabbits::UpdatePlaying;
};
