// CLunaHome: Luna's home ("LunaHome"), the second mode in which Luna walks under
// the player's control. One room (CRoom): Luna walks on its walk mesh under an
// orbiting camera, her pet Komi sits or lies on his pillow, and trigger dummies of
// the room offer saving the game and leaving for the world. On arrival the game
// may run the conversation "GameStart"; walking up to Komi starts "Komi"; the
// Spirit speaks in "Spirit" over a starry backdrop with its own sound. The quest
// log, the inventory and the save menu open here; leaving through the pause menu
// returns to the main menu.
//
// Files: lunahome.cpp (operations and states), lunahomeload.cpp (loading,
// activation, drawing and unloading). Main thread only; Load runs while the
// loading screen's thread draws.
#pragma once
#include <memory>
#include <string>

#include "game/CControllerMap.h"
#include "game/CFader.h"
#include "game/CGameDummyManager.h"
#include "game/CMiniGame.h"
#include "scene/camerascript.h"
#include "scene/freeflightcamera.h"
#include "scene/frustum.h"
#include "scene/lightpair.h"
#include "world/CRoom.h"

class CAnimatedObj;
class CFadingSound;
class CGroundShadow;
class CHomePokemon;
class CInventoryManager;
class CMiniGamePause;
class CMyFont;
class CObj;
class CPathMesh;
class CSaveMenuWrapper;
class CScreenCapture;
class CSpaceFx;
class CSpaceParticleFactory;
class CStarField;
class CTexture;

// What the home asks of the conversations; the dialog manager by default, another
// in tests.
class CHomeDialogs {
 public:
  virtual ~CHomeDialogs() = default;
  virtual bool StartConversation(const char* name);
  virtual bool IsBusy();
  virtual void Update(float dt);
  // The running chat, and the quest log when asked.
  virtual void Render(bool withQuestLog);
  virtual void ToggleQuestLog();
  virtual bool IsQuestLogOpen();
  virtual void ShowQuestPage();
  virtual void ShowMissionPage();
  virtual bool LoadResources();
  virtual void UnloadResources();
};

class CLunaHome : public CPrimaryGame {
 public:
  enum EState {
    STATE_ARRIVING,
    STATE_PLAYING,
    STATE_TALKING,
    STATE_SPIRIT_FADE,
    STATE_INVENTORY,
    STATE_QUEST_LOG,
    STATE_SAVE_MENU
  };
  static constexpr int LOAD_STEPS = 1000;
  static constexpr float KOMI_TALK_DISTANCE_SQ = 6400;  // 80 units
  static constexpr float TALK_FADE_TIME = 0.5f;
  static constexpr const char* PATH_FILE = "LunaHome\\Models\\patch.bpa";
  static constexpr const char* PAUSE_FILE = "LunaHome\\Config\\pause.xml";
  static constexpr const char* HOME_MUSIC = "bg\\luna_dom";
  static const QVec3 KOMI_POSITION;

  CLunaHome();
  ~CLunaHome() override;

  // Everything the home needs, under its loading screen. False when a resource
  // list has no resources or the walk mesh is missing (the room keeps no floor
  // for Luna or the camera without it).
  bool Load() override;
  void Unload() override;
  bool Activate() override;
  // Leaving the home: the room goes, the game runs again and the live slot names
  // "World" with save state 1.
  void Deactivate() override;
  void Update() override;
  void Render() override;
  CModelInstance* GetPlayerModel() override;

  void OpenSaveMenu() override;
  void StartChat(const char* npcName) override { StartChatNamed(npcName); }
  void ShakeCamera(float amplitude) override;
  CCompositeGirl* GetHeroine() override { return m_pGirl.get(); }
  void OpenInventory(const char* npcName) override;
  void SetSoundVolume(float factor) override { m_GameDummies.SetSoundVolume(factor); }
  void InitActionButton() override {}

  // Luna stops. "Spirit" (any letter case) starts the fade toward the Spirit's
  // conversation and gives true; any other name is started at once: talking when
  // it started, else playing, and the start's result.
  bool StartChatNamed(const char* name);
  // The pause menu's result of a playing frame: leaving confirmed (1) switches to
  // the main menu unless the inventory is open or a conversation runs.
  void OnPauseResult(int result);

  // Not owned; null puts the dialog manager back.
  void SetDialogs(CHomeDialogs* dialogs);
  EState GetState() const;
  const char* GetPendingChat() const { return m_szPendingChat; }
  CRoom& GetRoom() { return m_Room; }
  CPathMesh* GetPathMesh() const { return m_pPathMesh.get(); }
  CHomePokemon* GetKomi() const { return m_pKomi.get(); }
  CAnimatedObj* GetKomiObject() const { return m_pKomiObject; }
  CFadingSound* GetSpiritSound() const { return m_pSpiritSound.get(); }
  CScreenFader& GetFader() { return m_Fader; }
  CFreeFlightCamera& GetCamera() { return m_Camera; }
  CHelicopterCamera& GetPlayerCamera() { return m_PlayerCamera; }
  // Advanced while playing and talking; while it runs it places the camera.
  CCameraScript& GetCameraScript() { return m_CameraScript; }
  CInventoryManager* GetInventory() const { return m_pInventory.get(); }
  CSaveMenuWrapper* GetSaveMenu() const { return m_pSaveMenu.get(); }
  CMiniGamePause* GetPause() const { return m_pPause.get(); }
  CStarField* GetStarField() const { return m_pStarField.get(); }
  CSpaceFx* GetMagic() const { return m_pMagic.get(); }
  CLightPair& GetLights() { return m_Lights; }
  CGameDummyManager& GetGameDummies() { return m_GameDummies; }
  float GetSmoothedFrameTime() const { return m_fSmoothedDt; }
  bool IsShowGUI() const { return m_bShowGUI; }
  // The mode whose picture the last load showed: "MainMenu" right after a new game
  // was chosen, else "LunaHome".
  const char* GetLoadScreenMode() const { return m_pLoadScreenMode; }
  // Luna's position.
  QVec3 GetLunaPosition() const;

 private:
  using StateFn = void (CLunaHome::*)();

  void StateArriving();
  void StatePlaying();
  void StateTalking();
  void StateSpiritFade();
  void StateInventory();
  void StateQuestLog();
  void StateSaveMenu();

  bool IsPauseOpen() const;
  void StopLuna();
  void UpdateLuna();
  void SyncCamera();
  void ShowSpiritBackdrop(bool on);
  void AdvanceCameraScript();
  void RegisterDebugVars();
  bool LoadParts();
  void LoadKomi();
  // Komi shown while Luna has her pet, and his update.
  void UpdateKomi();

  CHomeDialogs m_DefaultDialogs;
  CHomeDialogs* m_pDialogs = &m_DefaultDialogs;
  float m_fGameTime = 0;
  float m_fDt = 0;
  bool m_bShowDebugConsole = false;
  CFreeFlightCamera m_Camera;
  CLightPair m_Lights;
  CHelicopterCamera m_PlayerCamera{150.0f, 60.0f, QVec3(0, 0, -60)};
  float m_fSmoothedDt = 0;
  CCameraShake m_Shake{2.0f};
  CCameraScript m_CameraScript;
  CGameDummyManager m_GameDummies;
  std::unique_ptr<CMiniGamePause> m_pPause;
  std::unique_ptr<CSaveMenuWrapper> m_pSaveMenu;
  std::unique_ptr<CInventoryManager> m_pInventory;
  CScreenFader m_Fader;
  std::unique_ptr<CPathMesh> m_pPathMesh;
  std::unique_ptr<CCompositeGirl> m_pGirl;
  CControllerMap m_Controllers;
  std::unique_ptr<CHomePokemon> m_pKomi;
  CAnimatedObj* m_pKomiObject = nullptr;    // owned (deleted at Unload)
  CAnimatedObj* m_pPillowObject = nullptr;  // owned (deleted at Unload)
  std::unique_ptr<CGroundShadow> m_pShadow;
  std::unique_ptr<CSpaceParticleFactory> m_pMagicFactory;
  std::unique_ptr<CSpaceFx> m_pMagic;
  std::unique_ptr<CStarField> m_pStarField;
  std::unique_ptr<CFadingSound> m_pSpiritSound;
  CTexture* m_pParticleTexture = nullptr;
  CTexture* m_pTrailTexture = nullptr;
  std::unique_ptr<CScreenCapture> m_pCapture;
  std::unique_ptr<CMyFont> m_pFont;
  char m_szPendingChat[64] = {};
  CRoom m_Room;
  CFrustum m_Frustum;
  bool m_bWasBusy = false;
  const char* m_pLoadScreenMode = "";
  StateFn m_pState = &CLunaHome::StateArriving;
};
