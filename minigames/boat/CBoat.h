// The rowing race ("Boat"): Luna's boat, rowed by Artus on the player's keys,
// races the rival boat for the twelve lilies of the lake. The race ends when no
// lily is left; in the story race the player wins with more than five. Money,
// the rating stamp and the result follow; from the main menu the money goes into
// hi-score table 4 with a name.
//
// The mode loads the lake's three scenes, the walk mesh, both boats, water, sky,
// clouds, lilies, minimap, counters and the level under its loading screen, and
// runs one state a frame: start, wait for the start key, race, result, hi-score,
// restart. Main thread only.
#pragma once
#include <memory>

#include "effects/CWakeArcs.h"
#include "game/CFader.h"
#include "game/CPauseScreen.h"
#include "minigames/boat/CLily.h"
#include "minigames/boat/CSecondaryGame.h"
#include "scene/freeflightcamera.h"
#include "scene/frustum.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"

class CAIMovingBoat;
class CCenteredMiniMap;
class CCloudRing;
class CFinalScreen;
class CFollowCamera;
class CGameBoatGUI;
class CHiScoreScreen;
class CMagicCloud;
class CMovingBoat;
class CMyFont;
class CPathMesh;
class CRewardPanel;
class CScene;
class CScreenCapture;
class CScreenFlash;
class CSkyGradient;
class CSoundRes;
class CSpaceFx;
class CSpaceParticleFactory;
class CWaterSurface;

class CBoat : public CSecondaryGame {
 public:
  static constexpr const char* NAME = "Boat";
  static constexpr int HISCORE_TABLE = 4;
  static constexpr const char* RES_MEMORY_LIST = "Boat\\Config\\res_m.xml";
  static constexpr const char* RES_LIST = "Boat\\Config\\res.xml";
  static constexpr const char* RES_GIRL_LIST = "Boat\\Config\\res_girl.xml";
  static constexpr const char* LEVEL_FILE = "Boat\\Levels\\main.blv";
  static constexpr const char* PATH_FILE = "Boat\\Models\\path.bpa";
  static constexpr const char* PAUSE_FILE = "Boat\\Config\\pause.xml";
  static constexpr const char* MAP_TEXTURE = "lakemap";
  static constexpr const char* LILY_ICON = "flower";
  // The boats' marks on the map; a list without them leaves the boats unmarked.
  static constexpr const char* PLAYER_ICON = "boatmark";
  static constexpr const char* RIVAL_ICON = "enemyboatmark";
  // A boat's mark on the map, of the map's width: big enough for the point of a
  // narrow dart to show the bow's way at 800 x 600.
  static constexpr float BOAT_ICON_SIZE = 0.14f;
  // World units across the map picture: the lake with its shore.
  static constexpr float MAP_WORLD_SIZE = 6700.0f;
  static constexpr float MAP_OFFSET_X = -1.05f;

  enum EState { STATE_START, STATE_WAIT_START, STATE_RACE, STATE_RESULT, STATE_HISCORE, STATE_RESTART };

  // The money of a race with n lilies: n x n x (50 - 2.5 n), truncated.
  static int RaceMoney(int lilies);

  CBoat();
  ~CBoat() override;

  bool Load() override;
  void Unload() override;
  bool Activate() override;
  void Deactivate() override;
  void Update() override;
  void Render() override;
  // The race has no action button: asking for one is fatal.
  void InitActionButton() override;

  EState GetState() const;
  bool IsStoryRace() const { return m_bStoryRace; }
  bool HasPlayerWon() const { return m_bPlayerWon; }
  CMovingBoat* GetPlayerBoat() const { return m_pPlayerBoat.get(); }
  CAIMovingBoat* GetRivalBoat() const { return m_pRivalBoat.get(); }
  CLilyField& GetLilyField() { return m_LilyField; }
  CRewardPanel* GetRewardPanel() const { return m_pRewardPanel.get(); }
  CFinalScreen* GetFinalScreen() const { return m_pFinalScreen.get(); }
  CHiScoreScreen* GetHiScoreScreen() const { return m_pHiScoreScreen.get(); }
  CCenteredMiniMap* GetMiniMap() const { return m_pMiniMap.get(); }
  CGameBoatGUI* GetPlayerGUI() const { return m_pPlayerGUI.get(); }
  CGameBoatGUI* GetRivalGUI() const { return m_pRivalGUI.get(); }
  CMiniGamePause& GetPause() { return m_Pause; }
  CHelicopterCamera& GetOrbitCamera() { return m_HelicopterCamera; }
  CQWCamera& GetMainCamera() { return m_FreeCamera; }
  const char* GetFinalChoiceSet() const { return m_pszFinalSet; }
  CScene* GetGround() const { return m_pGround.get(); }
  CScene* GetHorizon() const { return m_pHorizon.get(); }
  CScene* GetLakeBottom() const { return m_pLakeBottom.get(); }
  // Icons on the minimap: both boats' and the twelve lilies' while they are in play.
  int CountMiniMapIcons() const;

  // The debug switch "Show GUI".

 private:
  bool LoadChain();
  void InitLights();
  void LoadTerrain();
  void CreateRivalBoat();
  void CreatePlayerBoat();
  void CreateWater();
  bool CreateMiniMap();
  void SetObjectsViewProjection();
  void DrawCharacters(const QMatrix& camera);
  void DrawHorizon();

  float StepTime(bool pauseStops);
  bool Confirmed() const;
  void Leave();
  void UpdatePause();

  void StateStart();
  void StateWaitStart();
  void StateRace();
  void StateResult();
  void StateHiScore();
  void StateRestart();
  void UpdateRace();
  void UpdateAfterRace(float dt, bool withMiniMap);
  void CheckRaceEnd();
  void UpdateRaceCamera();
  void UpdateHelicopterCamera();
  void StartRestart();
  void ResetRace();

  std::unique_ptr<CMyFont> m_pDebugFont;
  std::unique_ptr<CScene> m_pGround, m_pHorizon, m_pLakeBottom;
  CFreeFlightCamera m_FreeCamera;
  std::unique_ptr<CFollowCamera> m_pFollowCamera;
  CHelicopterCamera m_HelicopterCamera;
  std::unique_ptr<CMovingBoat> m_pPlayerBoat;
  std::unique_ptr<CAIMovingBoat> m_pRivalBoat;
  CLightPair m_LightPair;
  std::unique_ptr<CPathMesh> m_pPathMesh;
  std::unique_ptr<CWaterSurface> m_pWater;
  std::unique_ptr<CSkyGradient> m_pSkyGradient;
  CLilyField m_LilyField;
  std::unique_ptr<CCloudRing> m_pClouds;
  CMiniGamePause m_Pause;
  std::unique_ptr<CCenteredMiniMap> m_pMiniMap;
  std::unique_ptr<CGameBoatGUI> m_pPlayerGUI, m_pRivalGUI;
  CLevelLoaderSector m_Level;
  CFrustum m_Frustum;
  CWakeArcs m_WakeArcs;
  std::unique_ptr<CMagicCloud> m_pMagicCloud;
  std::unique_ptr<CScreenFlash> m_pFlash;
  std::unique_ptr<CRewardPanel> m_pRewardPanel;
  CScreenFader m_Fader;
  std::unique_ptr<CFinalScreen> m_pFinalScreen;
  bool m_bStoryRace = false;
  // The rocking phase both boats share; each race starts it at 0.
  float m_fRockPhase = 0;
  bool m_bPlayerWon = false;
  std::unique_ptr<CHiScoreScreen> m_pHiScoreScreen;
  CSoundRes* m_pSndVictory = nullptr;
  std::unique_ptr<CSpaceParticleFactory> m_pMagicFactory;
  std::unique_ptr<CSpaceFx> m_pMagicFx;
  std::unique_ptr<CScreenCapture> m_pScreenCapture;
  const char* m_pszFinalSet = "";
  void (CBoat::*m_pfnState)() = &CBoat::StateRace;
};
