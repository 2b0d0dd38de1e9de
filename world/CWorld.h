// CWorld: the world mode ("World"), the outdoor world where Luna spends most of the
// game. It holds one of the six terrain sectors at a time: its Load has a common
// part (resources, Luna, the sky, pause menus, minimap), kept while the world
// reloads itself, and a sector part (the sector's resources, level, terrain,
// sensors, walk mesh, effects, creatures, villagers, sound zones and game dummies)
// loaded every time. Which sector and where Luna stands come from the live save
// slot; a sector change writes the spawn pose there and switches "World" to
// "World" through the game logic.
//
// Files: CWorld.cpp (members, operations, activation), CWorldLoad.cpp (loading,
// unloading and the sector change), CWorldRender.cpp (the frame's drawing).
// Main thread only; Load runs while the loading screen's thread draws.
#pragma once
#include <memory>
#include <string>

#include "game/CFader.h"
#include "game/CMiniGame.h"
#include "scene/camerascript.h"
#include "scene/freeflightcamera.h"
#include "scene/frustum.h"
#include "game/CControllerMap.h"
#include "game/CGameDummyManager.h"
#include "dialog/CInventoryManager.h"
#include "world/CRiver.h"
#include "world/CSectorWatcher.h"
#include "world/CSoundZones.h"
#include "world/CWorldScriptHost.h"
#include "world/CWorldTerrain.h"
#include "world/creaturepath.h"
#include "world/terrainmarkers.h"
#include "world/worldnpc.h"
#include "world/worldsectors.h"

class CBirdManager;
class CBrokenTV;
class CCompositeBoringGame;
class CPlasmaBallManager;
class CCloudRing;
class CDandelionManager;
class CGroundShadow;
class CLeafStreams;
class CLightPair;
class CMagicCloudManager;
class CMagicPearManager;
class CMiniGamePause;
class CMiniMap;
class CMiniMapTextureChooser;
class CMyFont;
class CPathMesh;
class CScreenCapture;
class CSpaceFx;
class CSpaceParticleFactory;
class CStatisticsScreen;
class CSun;
class CWaterSurface;
class CWorldLevelLoader;

class CWorld : public CPrimaryGame {
 public:
  // The pause menus by name, in table order.
  enum { PAUSE_NORMAL, PAUSE_BORING, PAUSE_RIVER, PAUSE_COUNT };
  static constexpr float WATER_LEVEL_SECTOR2 = -170.5902f;
  static constexpr int LOAD_STEPS = 1000;

  // Nothing loaded; camera smoothing 0.02; the three pause menus in the table,
  // none current.
  CWorld();
  // Clears the world-reload flag and unloads both parts when anything is loaded.
  ~CWorld() override;

  // The common part unless the world reloads itself, then the sector part of the
  // live slot's sector, under the "World" loading screen. True when both loaded.
  bool Load() override;
  // The sector part; the common part too unless the world reloads itself.
  void Unload() override;
  bool Activate() override;
  void Deactivate() override;
  // Runs the current state; then, except while talking, in the inventory or in the
  // quest log, the mouse delta that the player camera's orbit reads.
  void Update() override;
  void Render() override;
  bool IsLoaded() const override { return m_bLoaded && m_bSectorLoaded; }

  // Searches the current sector's objects only, without regard to letter case.
  CObj* FindObjectByName(const char* name) override;
  CModelInstance* GetPlayerModel() override;
  // The current sector bit.
  int GetSaveState() override { return m_iSectorBit; }

  void OpenSaveMenu() override {}
  void StartChat(const char* npcName) override;
  void ShakeCamera(float seconds) override;
  CCompositeGirl* GetHeroine() override { return m_pGirl.get(); }
  void OpenInventory(const char* npcName) override;
  void SetSoundVolume(float factor) override { m_GameDummies.SetSoundVolume(factor); }
  void InitActionButton() override {}

  // The sector watcher's lock of sector index 0..5 and the live slot's byte.
  void SetSectorLock(int sectorIndex, bool locked);
  void StartTVOff();
  void ShowStatistics();
  bool IsStatisticsShown() const;
  // The main menu opens on its game page, and the next Deactivate starts a new game.
  void ExitToMainMenu();

  // A sector bit that neighbours the current sector.
  bool CanEnterSector(int sectorBit) const;
  // The sector sensor chosen this frame (with Menu "Select") leads to another
  // sector: the live slot gets the spawn pose and the world switches to itself.
  virtual void CheckSectorChange();
  void CheckSectorChange(bool selectPressed);
  // Switches "World" to "World" with the live slot naming that sector; fatal for a
  // sector that is not a neighbour. False when the game logic refuses the switch
  // (a fade runs), in which case nothing is changed.
  bool ChangeSector(int sectorBit);
  // The live slot's visited byte of the current sector; the first visit that makes
  // all six shows the bonus picture objective once.
  void MarkSectorVisited();

  // What the world asks of the dialog manager for the sixth sector's bonus picture;
  // set by the dialog layer (null: nothing shown).
  static void (*s_pfnShowBonusImageObjective)(int picture);

  // The states of the world's frame, by name for the viewer and the tests.
  enum EState {
    STATE_PLAY,
    STATE_INVENTORY,
    STATE_COLLECT,
    STATE_QUEST_LOG,
    STATE_TELEPORT,
    STATE_APPROACH,
    STATE_WAIT_GREETING,
    STATE_TALK,
    STATE_RIVER_EXIT,
    STATE_MEDITATION_FADE,
    STATE_MEDITATION_WON,
    STATE_MEDITATION_END,
    STATE_AFTER_BATTLE,
    STATE_COUNT
  };
  EState GetState() const;
  void SetState(EState state);

  // Luna's talk camera: halfway between her and the villager, raised 1.425 m;
  // a view along the pair within 22.5 degrees is turned to 45 degrees, the camera
  // comes in to 60 % of its distance and stops at the first wall.
  static void PlaceTalkCamera(const QVec3& luna, const QVec3& npc, CQWCamera* camera, const CPathMesh* mesh);
  // A lost world battle's penalty: moons by difficulty, then the loser's talk.
  void RobLuna();
  void EnterRiver();
  void LeaveRiver();

  // State, for the viewer, the tests and the next layers of the world.
  int GetSectorBit() const { return m_iSectorBit; }
  bool IsCommonLoaded() const { return m_bLoaded; }
  bool IsSectorLoaded() const { return m_bSectorLoaded; }
  CWorldTerrain& GetTerrain() { return m_Terrain; }
  CPathMesh* GetPathMesh() const { return m_pPathMesh.get(); }
  CWorldLevelLoader* GetLevelLoader() const { return m_pLevelLoader.get(); }
  CFreeFlightCamera& GetCamera() { return m_Camera; }
  CHelicopterCamera& GetPlayerCamera() { return m_PlayerCamera; }
  CSectorWatcher& GetSectorWatcher() { return m_Watcher; }
  CWaterSurface* GetWaterSurface() const { return m_pWater.get(); }
  CStatisticsScreen* GetStatisticsScreen() const { return m_pStatistics.get(); }
  CMiniMap* GetMiniMap() const { return m_pMiniMap.get(); }
  CMiniMapTextureChooser* GetMiniMapChooser() const { return m_pMapChooser.get(); }
  CMiniGamePause* GetPause(int i) const { return m_apPauses[i].get(); }
  CMiniGamePause* GetCurrentPause() const { return m_pCurrentPause; }
  const CObjList& GetSectorObjects(int index) const { return m_aSectorObjects[index]; }
  CWorldNPCList& GetNPCs() { return m_NPCs; }
  CCreatureList& GetCreatures() { return m_Creatures; }
  CSoundZones& GetSoundZones() { return m_SoundZones; }
  CGameDummyManager& GetGameDummies() { return m_GameDummies; }
  CWaterDummyList& GetWaterDummies() { return m_WaterDummies; }
  CTerrainBorders* GetTerrainBorders() const { return m_pBorders.get(); }
  CLightPair* GetLights() const { return m_pLights.get(); }
  CMyFont* GetFont() const { return m_pFont.get(); }
  CScreenFader& GetFader() { return m_Fader; }
  bool IsExitToMenuRequested() const { return m_bExitToMenu; }
  bool IsDialogDisplayOn() const { return m_bDialogDisplay; }
  bool IsAutoLoadSectors() const { return m_bAutoLoadSectors; }
  void SetAutoLoadSectors(bool on) { m_bAutoLoadSectors = on; }
  void SetGlow(bool on) { m_bGlow = on; }
  float GetCameraSmoothing() const { return m_fCameraSmoothing; }
  const char* GetCurrentNPCName() const { return m_strNPCName.c_str(); }
  CInventoryManager& GetInventory() { return m_Inventory; }
  CRiver& GetRiver() { return m_River; }
  bool IsOnRiver() const { return m_River.IsActive(); }
  const CRiverGameTriggers& GetRiverTriggers() const { return m_RiverTriggers; }
  CCompositeBoringGame* GetMeditation() const { return m_pMeditation.get(); }
  CPlasmaBallManager* GetPlasmaBalls() const { return m_pPlasmaBalls.get(); }
  bool IsPauseShown() const;
  bool IsScriptRunning() const { return m_bScriptRunning; }
  float GetWorldStartCountdown() const { return m_fWorldStartCountdown; }
  float GetMeditationTimer() const { return m_fMeditationTimer; }
  void SetMeditationTimer(float seconds) { m_fMeditationTimer = seconds; }
  bool IsLeaveMeditationRequested() const { return m_bLeaveMeditation; }
  void SetWinBattles(bool on) { m_bWinBattles = on; }

 protected:
  // The frame of play, one member a step in this order (a test spies on them).
  void StatePlay();
  virtual void UpdateFrameTime();
  virtual void DrinkPotion();
  virtual void HandleQuestKeys();
  virtual void CheckRiverEntry();
  virtual void UpdateMeditation();
  virtual void UpdateGirl();
  virtual void UpdateWorldStart();
  virtual void UpdateCamera();
  virtual void CheckTalk();
  virtual void UpdateMiniMap();
  virtual void UpdateRiver();
  virtual void UpdateDebugVars();
  virtual void CheckRiverFinished();
  virtual void StepFader();
  virtual void UpdateCreatures();
  virtual void HandleInventoryKeys();
  virtual void UpdateHint();
  virtual void UpdateEffects();
  virtual void UpdateTerrainSurface();
  virtual void UpdateDummyEffects();
  virtual void UpdateSoundZones();
  virtual void UpdateMemCheck();
  virtual void UpdateSectorGlows();
  virtual void UpdateDialogs();
  virtual void UpdateDebugConsole();
  virtual void CheckCollectables();
  virtual void ApplyCameraShake();
  virtual void UpdateDialogDebug();
  virtual void CheckGameDummies();
  virtual void HandlePause();
  // Only the mode's frame time and the script flag; nothing loaded is needed.
  float FrameDt() const { return m_FrameTime.dt; }

 private:
  using StateFn = void (CWorld::*)();
  static const StateFn s_aStates[STATE_COUNT];

  void StateInventory();
  void StateCollect();
  void StateQuestLog();
  void StateTeleport();
  void StateApproach();
  void StateWaitGreeting();
  void StateTalk();
  void StateRiverExit();
  void StateMeditationFade();
  void StateMeditationWon();
  void StateMeditationEnd();
  void StateAfterBattle();
  void StepConversation();
  void StepAwayFromNPC();
  void ResumeAfterLoad();
  void UpdatePlasmaBalls(float dt);
  void EndMeditationTimer(bool returnCharge);
  void StartWhiteFade();
  void ShowMiniMap();
  void HideMiniMap();
  void GirlStartIdle();
  QVec3 LunaPosition() const;

  // The dialog scripts reach the world through it while the world exists.
  CWorldScriptHost m_ScriptHost;
  bool LoadCommon();
  bool LoadSector();
  void SetNPCMoodsFromOutfit();
  bool LoadSectorFiles(int index);
  void UnloadSector();
  void UnloadCommon();
  void RegisterDebugVars();
  void SyncCamera();
  void RenderObjects(const QMatrix& camera);
  void RenderSectorDecor(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt);

  std::unique_ptr<CMyFont> m_pFont;
  CWorldTerrain m_Terrain;
  std::unique_ptr<CPathMesh> m_pPathMesh;
  std::unique_ptr<CWorldLevelLoader> m_pLevelLoader;
  std::unique_ptr<CCompositeGirl> m_pGirl;
  std::unique_ptr<CLightPair> m_pLights;
  CFreeFlightCamera m_Camera;
  // The river crossing of sector 6: loaded with the sector, drawn and updated with
  // the world.
  CRiver m_River{false};
  std::unique_ptr<CMiniMap> m_pMiniMap;
  std::unique_ptr<CMiniMapTextureChooser> m_pMapChooser;
  CScreenFader m_Fader;
  std::unique_ptr<CWaterSurface> m_pWater;
  std::unique_ptr<CCloudRing> m_pClouds;
  std::unique_ptr<CGroundShadow> m_pShadow;
  std::unique_ptr<CSun> m_pSun;
  CObjList m_aSectorObjects[WORLD_SECTOR_COUNT];
  CObjList m_UnusedObjects;  // constructed and cleared with the mode, never filled
  CFrustum m_Frustum;
  CSectorWatcher m_Watcher;
  int m_iSectorBit = 1;
  CHelicopterCamera m_PlayerCamera{150.0f, 60.0f, QVec3(0, 0, -60)};
  std::unique_ptr<CMiniGamePause> m_apPauses[PAUSE_COUNT];
  CMiniGamePause* m_pCurrentPause = nullptr;
  CControllerMap m_Controllers;
  std::unique_ptr<CCompositeBoringGame> m_pMeditation;
  CRiverGameTriggers m_RiverTriggers;
  std::unique_ptr<CLeafStreams> m_pLeafStreams;
  std::unique_ptr<CBirdManager> m_pBirds;
  std::unique_ptr<CDandelionManager> m_pDandelions;
  std::unique_ptr<CTerrainBorders> m_pBorders;
  std::unique_ptr<CMagicCloudManager> m_pMagicClouds;
  std::unique_ptr<CMagicPearManager> m_pMagicPears;
  std::unique_ptr<CPlasmaBallManager> m_pPlasmaBalls;
  std::unique_ptr<CSpaceParticleFactory> m_pSpaceFactory;
  std::unique_ptr<CSpaceFx> m_pSpaceFx;
  CWaterDummyList m_WaterDummies;
  float m_fMeditationTimer = 0;
  bool m_bLeaveMeditation = false;
  bool m_bAutoLoadSectors = true;
  CCameraShake m_Shake{2.0f};
  CCreatureList m_Creatures;
  CWorldNPCList m_NPCs;
  CSoundZones m_SoundZones;
  CGameDummyManager m_GameDummies;
  std::unique_ptr<CScreenCapture> m_pCapture;
  std::unique_ptr<CBrokenTV> m_pBrokenTV;
  std::unique_ptr<CStatisticsScreen> m_pStatistics;
  bool m_bGlow = true;
  int m_iGlowStrength = 4;
  int m_iGlowDarken = 20;
  bool m_bShowDebugConsole = false;
  std::string m_strNPCName;  // at most 63 characters
  // The partner of the last talk while it keeps quiet (CheckTalk); empty when none.
  std::string m_strQuietNPC;
  bool m_bWinBattles = false;
  bool m_bCanDetachCamera = false;
  bool m_bDialogDebug = false;
  int m_iCurrentNPC = 0;
  int m_iCurrentNPCMood = 0;
  float m_fCameraSmoothing = 0.02f;
  float m_fWorldStartCountdown = 0;
  bool m_bWorldStartAsked = false;  // "WorldStart" was asked for since the countdown was set
  CInventoryManager m_Inventory;
  bool m_bSectorLoaded = false;
  bool m_bExitToMenu = false;
  bool m_bDialogDisplay = false;
  bool m_bScriptRunning = false;
  bool m_bBattlePending = false;  // a plasma ball's battle switch waits for the game logic
  StateFn m_pState = &CWorld::StatePlay;
};
