// The rowing race: loading, the frame's states, the end of a race and drawing.
#include "minigames/boat/CBoat.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CLunaData.h"
#include "effects/CCloudRing.h"
#include "effects/CMagicCloud.h"
#include "effects/CScreenOverlays.h"
#include "effects/CSkyGradient.h"
#include "effects/CSpaceFx.h"
#include "effects/CWaterSurface.h"
#include "game/CFinalScreen.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHiScoreScreen.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "minigames/boat/CAIMovingBoat.h"
#include "minigames/boat/CGameBoatGUI.h"
#include "minigames/boat/CMovingBoat.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/common/CScorePlayEnd.h"
#include "resources/qwresource.h"
#include "scene/followcamera.h"
#include "scene/screencapture.h"
#include "scene/smartrender.h"
#include "world/minimap.h"
#include "world/path.h"

namespace {

constexpr float kBoatPi = 3.14159265f;
// Both starts serve three times: as the boats' first positions, as the places ResetRace puts them
// back to, and as the spots the lily layout keeps clear. They lie on one diagonal through the
// origin, about 2828 units apart.
const QVec3 kPlayerStart(1000, 1000, 0);
const QVec3 kRivalStart(-1000, -1000, 0);

// The vector has a length of about 538.15, so the result is roughly (-0.275, 0.736, 0.619).
// ReadScene and InitLights both take it from here, which keeps the static scenes and the moving
// models lit from the same side.
QVec3 LightDirectionBoat() {
  QVec3 light(-148, 396, 333);
  Vec3Normalize(&light, &light);
  return light;
}

// One scene file read with its texture and material folders and the scene light.
std::unique_ptr<CScene> ReadScene(const char* folder, const char* file, float ambient, float diffuse) {
  // The folder names end in a backslash because the file name is appended to `base` directly:
  // "ground" and "ground.bsc" give Boat\Terrain\ground\ground.bsc.
  const std::string base = std::string("Boat\\Terrain\\") + folder + "\\";
  const std::string textures = base + "Textures\\", materials = base + "Materials\\";
  // The prefixes belong to the global managers and are shared with other loading, so the old
  // values are copied into strings before they are replaced and put back once the scene is built.
  // A return added between the two steps would leave later textures and materials looked up in
  // this scene's folders.
  const std::string oldTextures = g_pTextureManager ? g_pTextureManager->GetPathPrefix() : "";
  const std::string oldMaterials = g_pShaderManager ? g_pShaderManager->GetFolder() : std::string();
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix(textures.c_str());
  if (g_pShaderManager)
    g_pShaderManager->SetFolder(materials.c_str());
  // The static light is handed over through globals, so it must be set before the scene is
  // constructed. Unlike the folders it is not restored here: after LoadTerrain the globals hold
  // the values of the last scene read.
  const QVec3 light = LightDirectionBoat();
  g_vStaticLightDir = QVec4(light.x, light.y, light.z, 0);
  g_vStaticAmbient = QVec4(ambient, ambient, ambient, 1);
  g_vStaticDiffuse = QVec4(diffuse, diffuse, diffuse, 1);
  auto scene = std::make_unique<CScene>((base + file).c_str());
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix(oldTextures.c_str());
  if (g_pShaderManager)
    g_pShaderManager->SetFolder(oldMaterials.c_str());
  return scene;
}

// Draws one batch of whatever was pushed to the shared renderer. Keys come from the eye position
// and must exist before the sort; the reset at the end keeps this batch from being drawn again
// with the next one.
void FlushRenderer(CSmartRenderer* renderer, const QVec3& eye) {
  renderer->ComputeKeys(eye, nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
}

// A camera matrix (rows right, up, forward, position) to the main camera: its
// position and its orientation with the up row turned over.
void TakeCameraMatrix(CQWCamera& camera, const QMatrix& m) {
  // The position travels separately, so the orientation copy has its translation row cleared. The
  // third row, _31 to _33, changes sign on the way; the caller's matrix stays as it was.
  camera.SetPosition(QVec3(m._41, m._42, m._43));
  QMatrix orientation = m;
  orientation._31 = -orientation._31;
  orientation._32 = -orientation._32;
  orientation._33 = -orientation._33;
  orientation._41 = orientation._42 = orientation._43 = 0;
  camera.SetOrientation(orientation);
}

bool Pressed(CKeyAction* action) { return action && action->IsPressed(); }

}  // namespace

// The product is cut to a whole number: 5 lilies give 25 x 37.5 = 937.5, so 937, and 6 give 36 x
// 35 = 1260. The amount grows up to 13 lilies (2957), falls from 14 on (2940), is 0 at 20 and
// negative beyond that.
int CBoat::RaceMoney(int lilies) {
  const double n = lilies;
  return static_cast<int>(n * n * (50.0 - 2.5 * n));
}

CBoat::CBoat() = default;

// Unload clears m_bLoaded, so a race already unloaded by hand is not unloaded a second time here.
CBoat::~CBoat() {
  if (m_bLoaded)
    Unload();
}

// The state is stored only as the member function that Update calls, and this translates it for
// outside readers. A handler not compared here is reported as STATE_RACE, so a new state needs its
// own test.
CBoat::EState CBoat::GetState() const {
  if (m_pfnState == &CBoat::StateStart)
    return STATE_START;
  if (m_pfnState == &CBoat::StateWaitStart)
    return STATE_WAIT_START;
  if (m_pfnState == &CBoat::StateResult)
    return STATE_RESULT;
  if (m_pfnState == &CBoat::StateHiScore)
    return STATE_HISCORE;
  if (m_pfnState == &CBoat::StateRestart)
    return STATE_RESTART;
  return STATE_RACE;
}

int CBoat::CountMiniMapIcons() const { return m_pMiniMap ? m_pMiniMap->GetIconCount() : 0; }

void CBoat::InitActionButton() { OSTREL_FATAL_AT("boat", 118, "Action button inicialization not implemented"); }

// ---------------------------------------------------------------- loading

bool CBoat::Load() {
  m_pScreenCapture = std::make_unique<CScreenCapture>();
  // The load screen is made global before it starts and is ended by EndLoadScreen whether or not
  // the chain succeeded.
  auto* screen = new CQWLoadScreen(NAME, true);
  screen->m_iTotalSteps = 1000;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();
  m_bLoaded = LoadChain();
  EndLoadScreen();
  return m_bLoaded;
}

// `loaded` carries the first failure onward: steps that depend on earlier ones are skipped, while
// independent ones still run. With the walk mesh missing, for instance, there are no boats, water,
// minimap or counters, yet the reward panel, pause, final screen and hi-score screen are created
// and the result is false.
bool CBoat::LoadChain() {
  // 1-2. The lists and the hint font.
  g_pResManager->LoadList(RES_MEMORY_LIST);
  bool loaded = g_pResManager->LoadList(RES_LIST);
  if (loaded)
    loaded = g_pResManager->LoadList(RES_GIRL_LIST);
  if (loaded)
    loaded = CHintMessage::GetInstance()->CreateFont();
  // 3-5. Lights, the lake's scenes and the camera's planes.
  InitLights();
  if (loaded)
    LoadTerrain();
  m_FreeCamera.SetNearFar(10, 5000);
  // 6. The walk mesh.
  if (CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(PATH_FILE) : nullptr) {
    // The file is closed straight after construction, so the mesh has to read all it needs in its
    // constructor.
    m_pPathMesh = std::make_unique<CPathMesh>(file);
    g_pFileOpener->Close(file);
  } else {
    loaded = false;
  }
  // 7. The debug font.
  if (loaded && CHintMessage::GetInstance()->CreateFont()) {
    m_pDebugFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
    m_pDebugFont->SetSize(12);
  }
  // 8-9. The boats, the cameras and the lake around them.
  if (loaded) {
    CreateRivalBoat();
    CreatePlayerBoat();
    loaded = m_pPlayerBoat->IsLoaded() && m_pRivalBoat->IsLoaded();
  }
  if (loaded) {
    // The follow camera is given the player's boat model, so it can only be made after the boats,
    // and Unload drops it before them.
    m_pFollowCamera = std::make_unique<CFollowCamera>(QVec3(0, 0, 1.1f), QVec3(0, 4.56f, 1.34f),
                                                      m_pPlayerBoat->GetModel());
    CreateWater();
    m_pSkyGradient = std::make_unique<CSkyGradient>();
    m_LilyField.CreateObjects();
    m_pClouds = std::make_unique<CCloudRing>(20, "cloud");
  }
  // 10. Minimap, counters and the level, each only after the one before.
  if (loaded)
    loaded = CreateMiniMap();
  if (loaded) {
    m_pPlayerGUI = std::make_unique<CGameBoatGUI>("gui-back", "luna", false);
    m_pRivalGUI = std::make_unique<CGameBoatGUI>("gui-back", "ailo", true);
    loaded = m_Level.LoadBlv(LEVEL_FILE);
    if (loaded) {
      m_Level.AddObjectsToGame(this);
      CommitObjects();
    }
  }
  // 11-12. Sparkles, flash, debug switch, panel, pause.
  m_pMagicCloud = std::make_unique<CMagicCloud>();
  // The star picture is optional: without it the cloud object exists but is not initialised, and
  // loading still succeeds.
  if (CTexRes* star = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "star"))
    m_pMagicCloud->Init(QVec3(0, 0, 393.7f), star->m_pTexture, 393.7f, 393.7f, 20, 100, 196.85f, 3000);
  m_pFlash = std::make_unique<CScreenFlash>();
  g_DebugVarManager.AddBool("Show GUI", &m_bShowGUI);
  m_pRewardPanel = std::make_unique<CRewardPanel>();
  GetActivationFlags()->Set();
  m_Pause.Load(PAUSE_FILE, GetExitScreenName());
  // 13-15. Who started the race, and the final choices that go with it.
  const char* from = g_pGameLogic ? g_pGameLogic->GetReturnMode() : "";
  // These flags are decided once per load and survive a restart. Coming from "World" with a play
  // count of 0 makes a story race with the "lost" choices; "World" with a count of 1 gives
  // "wonunlimited"; "MainMenu" gives "forscore". "MainMenu" must match in case, "World" need not.
  m_bFromMainMenu = std::strcmp(from, "MainMenu") == 0;
  m_bStoryRace = CDialogVars::GetInstance()->GetInt("SpeedBoatGP.PlayCount", 0) == 0 && strcasecmp(from, "World") == 0;
  m_pszFinalSet = m_bStoryRace ? "lost" : (m_bFromMainMenu ? "forscore" : "wonunlimited");
  m_pFinalScreen = std::make_unique<CFinalScreen>(m_pszFinalSet);
  // 16. Hi-score screen, the victory sound and the magic.
  m_pHiScoreScreen = std::make_unique<CHiScoreScreen>();
  m_pHiScoreScreen->SetActive(false);
  m_pSndVictory = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "victory");
  if (loaded) {
    // The effect is built on the factory, so the factory is created first and released last.
    m_pMagicFactory = std::make_unique<CSpaceParticleFactory>();
    m_pMagicFx = std::make_unique<CSpaceFx>(*m_pMagicFactory, 200, "magic2");
  }
  return loaded;
}

// The models' light is placed 10000 units out along the same direction the static scenes use, far
// beyond the boats' starts.
void CBoat::InitLights() {
  m_LightPair.Set(LightDirectionBoat() * 10000.0f, QVec3(51.2f, 51.2f, 51.2f), QVec3(76.8f, 76.8f, 76.8f));
}

void CBoat::LoadTerrain() {
  m_pGround = ReadScene("ground", "ground.bsc", 0.5f, 0.3f);
  m_pHorizon = ReadScene("horizon", "horizon.bsc", 0.8f, 0.3f);
  m_pLakeBottom = ReadScene("lakebottom", "lakebottom.bsc", 0.8f, 0.3f);
}

void CBoat::CreateRivalBoat() {
  m_pRivalBoat = std::make_unique<CAIMovingBoat>("enemyboat", "enemyoar");
  m_pRivalBoat->SetPosition(kRivalStart);
  // Both boats receive the address of the same phase, so setting m_fRockPhase to 0 in Activate or
  // ResetRace restarts the rocking for both at once.
  m_pRivalBoat->ShareRockPhase(&m_fRockPhase);
}

void CBoat::CreatePlayerBoat() {
  m_pPlayerBoat = std::make_unique<CMovingBoat>("boat", "artus_oar", "oar", true);
  m_pPlayerBoat->SetPosition(kPlayerStart);
  m_pPlayerBoat->ShareRockPhase(&m_fRockPhase);
}

void CBoat::CreateWater() {
  m_pWater = std::make_unique<CWaterSurface>();
  m_pWater->SetLevel(1.0f);
  m_pWater->SetWaveSpeed(30);
  m_pWater->SetColor0(2.18f, 6.54f, 25.77f);
  m_pWater->SetColor1(4.31f, 26.71f, 56.68f);
  m_pWater->SetColor2(4.43f, 93.94f, 93.82f);
}

// Runs at load and again for each new race, because the lily icons have to be built anew after the
// lilies have been laid out again. The old map goes first, so a false result leaves no map at all.
bool CBoat::CreateMiniMap() {
  m_pMiniMap.reset();
  CTexRes* flower = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, LILY_ICON);
  CTexRes* map = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, MAP_TEXTURE);
  // The map's constructor stops the game on a missing picture: check first.
  if (!flower || !map)
    return false;
  m_pMiniMap = std::make_unique<CCenteredMiniMap>(MAP_TEXTURE, MAP_WORLD_SIZE);
  m_pMiniMap->SetOffsetX(MAP_OFFSET_X);
  m_pMiniMap->MakeCurrent();
  // Both boats on the map; the newest icon is drawn first, so the boats, added
  // before the lilies, are drawn over them.
  const struct {
    const char* texture;
    CMovingBoat* boat;
  } marks[] = {{RIVAL_ICON, m_pRivalBoat.get()}, {PLAYER_ICON, m_pPlayerBoat.get()}};
  for (const auto& mark : marks) {
    // A missing boat picture only costs that boat its icon, whereas a missing lily or map picture
    // fails the whole map. The icon is given addresses inside the boat's model, not a position to
    // copy, which is why Unload releases the map before the boats.
    CTexRes* texture = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, mark.texture);
    if (texture && mark.boat && mark.boat->GetModel())
      m_pMiniMap->AddIcon(texture->m_pTexture, BOAT_ICON_SIZE, &mark.boat->GetModel()->m_vPosition.x,
                          &mark.boat->GetModel()->m_mRotation, mark.texture, false);
  }
  m_LilyField.AddMiniMapIcons(m_pMiniMap.get(), flower->m_pTexture);
  m_pMiniMap->Show();
  return true;
}

// Users go before what they use: the effect before its factory, the minimap and the follow camera
// before the boats, and the resource lists last, after the objects built from them. Keep that
// order when adding a member.
void CBoat::Unload() {
  m_pScreenCapture.reset();
  m_pMagicFx.reset();
  m_pMagicFactory.reset();
  m_pHiScoreScreen.reset();
  m_pFinalScreen.reset();
  m_Pause.Unload();
  CHintMessage::GetInstance()->ReleaseFont();
  g_DebugVarManager.Unload();
  m_pRewardPanel.reset();
  m_pFlash.reset();
  m_pMagicCloud.reset();
  // Removal is followed by a commit, as adding is in LoadChain, so the game's object list is
  // settled before the level is cleared.
  RemoveAllObjects();
  CommitObjects();
  m_Level.Clear();
  m_pPlayerGUI.reset();
  m_pRivalGUI.reset();
  m_pMiniMap.reset();
  m_pClouds.reset();
  m_LilyField.Clear();
  m_pSkyGradient.reset();
  m_pWater.reset();
  m_pFollowCamera.reset();
  m_pPathMesh.reset();
  m_pPlayerBoat.reset();
  m_pRivalBoat.reset();
  m_pGround.reset();
  m_pHorizon.reset();
  m_pLakeBottom.reset();
  m_pDebugFont.reset();
  // The sound belongs to the resource lists unloaded below, so the pointer is only forgotten, not
  // deleted.
  m_pSndVictory = nullptr;
  g_pResManager->UnloadList(RES_GIRL_LIST);
  g_pResManager->UnloadList(RES_LIST);
  g_pResManager->UnloadList(RES_MEMORY_LIST);
  m_bLoaded = false;
}

// ---------------------------------------------------------------- activation

bool CBoat::Activate() {
  // Time starts from a fresh value on each activation, so the first simulation further down does
  // not see a step left over from an earlier race.
  m_FrameTime = CFrameTime{};
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic("bg\\lodka", 1);
  m_FreeCamera.SetActive(false);
  m_pFollowCamera->SnapCamera(&m_FreeCamera);
  m_HelicopterCamera.SetActive(false);
  m_fRockPhase = 0;
  for (CMovingBoat* boat : {m_pPlayerBoat.get(), static_cast<CMovingBoat*>(m_pRivalBoat.get())}) {
    // Deactivate takes the walk mesh away from the boats, so it has to be given back here, before
    // they are reset.
    boat->SetPathMesh(m_pPathMesh.get());
    boat->Reset();
  }
  // The layout reads the keep-clear spots, so they must be in place before it. The list is emptied
  // first, otherwise each activation would add the same two starts again.
  m_LilyField.ClearKeepClear();
  m_LilyField.AddKeepClear(kPlayerStart);
  m_LilyField.AddKeepClear(kRivalStart);
  m_LilyField.Layout(*m_pPathMesh);
  SetObjectsViewProjection();
  m_FreeCamera.MakeCurrent();
  m_Pause.SetActive(false);
  m_WakeArcs.SetSegmentCounts(20, 20);
  m_pfnState = &CBoat::StateStart;
  // One step for each boat puts them in a proper state for the first picture, since the rival is
  // not updated again until the race itself runs.
  m_pPlayerBoat->Simulate(&m_FrameTime, true);
  m_pRivalBoat->Update(&m_FrameTime);
  m_pFinalScreen->SetActive(false);
  // StateHiScore is entered with the panel hidden, so a new activation has to make it visible
  // again.
  m_pRewardPanel->m_bVisible = true;
  if (m_pMagicFx)
    m_pMagicFx->Reset(QVec3(1, 0, 0));
  return true;
}

void CBoat::SetObjectsViewProjection() {
  // This is the address of the camera's own matrix, not a copy. An object that keeps the pointer
  // follows the camera as it changes, and the camera must outlive it.
  const QMatrix* viewProjection = &m_FreeCamera.GetViewProjection();
  CMiniGame::SetViewProjection(viewProjection, &m_LightPair);
  ApplyLights(m_LightPair, nullptr);
  m_LilyField.SetViewProjection(viewProjection, &m_LightPair);
  m_pPlayerBoat->SetViewProjection(viewProjection, &m_LightPair);
  m_pRivalBoat->SetViewProjection(viewProjection, &m_LightPair);
}

// The boats may be absent when loading failed, hence the tests. The global pause flag, which
// UpdatePause sets when the player leaves from the pause menu, is cleared here.
void CBoat::Deactivate() {
  if (m_pPlayerBoat)
    m_pPlayerBoat->SetPathMesh(nullptr);
  if (m_pRivalBoat)
    m_pRivalBoat->SetPathMesh(nullptr);
  g_bGamePaused = 0;
}

// ---------------------------------------------------------------- the frame

float CBoat::StepTime(bool pauseStops) {
  const float dt = pauseStops && m_Pause.IsActive() ? 0.0f : GetFrameTime();
  m_FrameTime.time += dt;
  m_FrameTime.dt = dt;
  return dt;
}

bool CBoat::Confirmed() const { return Pressed(g_KeysMenu.Select) || CKeyboard::IsPressed(1); }

void CBoat::Leave() { LeaveMode(NAME, 1); }

// A result of 1 from the pause menu means leaving the race. The states that call this do so near
// their end, after the frame's movement.
void CBoat::UpdatePause() {
  if (m_Pause.Update() == 1) {
    m_Pause.SetActive(false);
    g_bGamePaused = 1;
    Leave();
  }
}

void CBoat::Update() {
  (this->*m_pfnState)();
  // The magic comes after the state handler, so it uses the step and the camera position of this
  // very frame.
  QVec3 direction;
  m_FreeCamera.GetDirection(&direction);
  if (m_pMagicFx)
    m_pMagicFx->Update(m_FrameTime.dt, m_FreeCamera.GetPosition(), direction);
}

// Lasts a single frame: it shows the prompt, sets the orbiting camera on the player's boat, puts
// the oars to rest and hands over to StateWaitStart. Both Activate and ResetRace enter a race
// through it.
void CBoat::StateStart() {
  StepTime(true);
  CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("presstostart"), false);
  m_pfnState = &CBoat::StateWaitStart;
  m_HelicopterCamera.PlaceAt(m_pPlayerBoat->GetBoatPosition());
  m_HelicopterCamera.SetActive(true);
  m_HelicopterCamera.SetAutoRotate(0.1f);
  m_HelicopterCamera.Update(m_pPlayerBoat->GetBoatPosition(), 0.02f);
  m_pPlayerBoat->RestOars();
}

void CBoat::StateWaitStart() {
  const float dt = StepTime(false);
  // The race begins when the key is let go, not when it goes down. The orbit then speeds up from
  // 0.1 to 0.5, so the view comes round sooner to the point where UpdateRaceCamera lets the follow
  // camera take over.
  if (g_KeysMenu.Select && g_KeysMenu.Select->IsReleased()) {
    CHintMessage::GetInstance()->Hide();
    m_HelicopterCamera.SetAutoRotate(0.5f);
    m_pfnState = &CBoat::StateRace;
  }
  // The boat only drifts, without input, and the rival is not updated, so neither side gains a
  // head start.
  m_pPlayerBoat->Simulate(&m_FrameTime, false);
  UpdateHelicopterCamera();
  if (m_FreeCamera.IsActive())
    m_FreeCamera.Update(0.02f);
  CHintMessage::GetInstance()->Update(dt);
  m_pFlash->Update(dt);
  m_Fader.Step(dt);
  m_pMiniMap->Update(dt);
}

// Order matters: both boats move first, so the wakes, the camera and the lily collection all work
// from this frame's positions. The end check stands last, once the counters have the final lilies.
void CBoat::StateRace() {
  const float dt = StepTime(true);
  m_pPlayerBoat->Simulate(&m_FrameTime, true);
  m_pRivalBoat->Update(&m_FrameTime);
  m_pPlayerBoat->SpawnWakes(m_WakeArcs, dt);
  m_pRivalBoat->SpawnWakes(m_WakeArcs, dt);
  UpdateRaceCamera();
  if (m_FreeCamera.IsActive())
    m_FreeCamera.Update(0.02f);
  UpdateRace();
  m_pMiniMap->Update(dt);
  m_pRewardPanel->Update(dt);
  m_WakeArcs.Update(dt);
  if (m_pMagicCloud)
    m_pMagicCloud->Update(dt, m_FreeCamera.GetPosition());
  m_pFlash->Update(dt);
  CHintMessage::GetInstance()->Update(dt);
  m_pPlayerGUI->Update(dt);
  m_pRivalGUI->Update(dt);
  m_Fader.Step(dt);
  UpdatePause();
  CheckRaceEnd();
}

void CBoat::UpdateRace() {
  const float dt = m_FrameTime.dt;
  QVec3 direction;
  m_FreeCamera.GetDirection(&direction);
  m_LilyField.Update(dt, m_FreeCamera.GetPosition(), direction);
  // Only the player's catch sets off the flash; the rival's is collected silently below.
  if (m_pPlayerBoat->CollectLilies(m_LilyField, m_pMiniMap.get())) {
    m_pFlash->SetDuration(0.15f);
    m_pFlash->Start();
  }
  m_pRivalBoat->CollectLilies(m_LilyField, m_pMiniMap.get());
  // Both positions are taken before any push is applied, so each boat is pushed according to the
  // same moment. The collision itself is reported to the player's boat alone, within that boat's
  // own radius.
  const QVec3 player = m_pPlayerBoat->GetBoatPosition(), rival = m_pRivalBoat->GetBoatPosition();
  m_pPlayerBoat->AddForce(m_pRivalBoat->GetPushFrom(player), QVec3(0, 0, 0));
  m_pRivalBoat->AddForce(m_pPlayerBoat->GetPushFrom(rival), QVec3(0, 0, 0));
  const QVec3 between = player - rival;
  if (Vec3Length(&between) < m_pPlayerBoat->GetCollisionRadius())
    m_pPlayerBoat->OnCollision();
  m_pPlayerGUI->SetValue(m_pPlayerBoat->GetLilies());
  m_pRivalGUI->SetValue(m_pRivalBoat->GetLilies());
}

// The race ends when no active lily is left, whoever took the last one. Leaving StateRace at once
// makes sure that the reward is paid a single time.
void CBoat::CheckRaceEnd() {
  if (m_pfnState != &CBoat::StateRace || m_LilyField.CountActive() > 0)
    return;
  const int n = m_pPlayerBoat->GetLilies();
  m_pfnState = &CBoat::StateResult;
  m_pPlayerBoat->RestOars();
  // Outside the story race a lost race still goes on to the choices of a finished
  // one (race again or leave); its panel says it was lost all the same.
  m_bPlayerWon = !m_bStoryRace || n > 5;
  m_pRewardPanel->SetAmount(RaceMoney(n));
  if (n > 5) {
    m_pRewardPanel->SetRating(CRewardPanel::RATING_EXCELLENT);
    if (m_pSndVictory)
      m_pSndVictory->Play(1, 1.0f);
  } else {
    m_pRewardPanel->SetRating(CRewardPanel::RATING_FAILED);
  }
  m_pRewardPanel->Start();
  CGameResults::GetInstance()->SetResult(NAME, n);
  // The money is credited right here, before the panel counts it up, so cutting the count short
  // changes nothing. A lost race pays as well: 4 lilies give 16 x 40 = 640.
  CLunaData::GetInstance()->GetInventory()->AddMoney(m_pRewardPanel->GetAmount());
  QVec3 direction;
  m_FreeCamera.GetDirection(&direction);
  // The orbit starts from the current camera position and direction, so the picture goes on
  // without a jump.
  m_HelicopterCamera.Init(m_FreeCamera.GetPosition(), direction);
  m_HelicopterCamera.SetActive(true);
  m_HelicopterCamera.SetAutoRotate(0.1f);
  if (n > 5)
    m_pPlayerBoat->GetGirl().StartApplause();
}

void CBoat::UpdateRaceCamera() {
  if (m_HelicopterCamera.IsActive()) {
    UpdateHelicopterCamera();
    // Height is dropped so that only the compass directions count. The orbit ends once the two
    // point more than 90 degrees apart: a facing of (0, 1) and a view of (0.6, -0.8) give -0.8.
    // The next test then lets the follow camera take over in the same frame.
    QVec3 facing = m_pPlayerBoat->GetFacing(), view = m_HelicopterCamera.GetDirection();
    facing.z = view.z = 0;
    Vec3Normalize(&facing, &facing);
    Vec3Normalize(&view, &view);
    if (facing.x * view.x + facing.y * view.y < 0)
      m_HelicopterCamera.SetActive(false);
  }
  if (!m_HelicopterCamera.IsActive() && !m_FreeCamera.IsActive()) {
    // The follow camera begins from where the main camera stands now, which lets it take over from
    // the orbit smoothly. While m_FreeCamera is active it moves by its own Update and neither
    // branch overwrites it.
    QMatrix m = m_FreeCamera.GetOrientation();
    const QVec3 eye = m_FreeCamera.GetPosition();
    m._41 = eye.x;
    m._42 = eye.y;
    m._43 = eye.z;
    m_pFollowCamera->Update(&m, 0.1f, m_FrameTime.dt);
    TakeCameraMatrix(m_FreeCamera, m);
  }
}

void CBoat::UpdateHelicopterCamera() {
  if (!m_FreeCamera.IsActive()) {
    QMatrix m;
    // The matrix is read before the orbit advances, so the picture shows the orbit as the previous
    // update left it. The orbit goes on even while m_FreeCamera is active.
    m_HelicopterCamera.GetMatrix(&m);
    TakeCameraMatrix(m_FreeCamera, m);
  }
  m_HelicopterCamera.Update(m_pPlayerBoat->GetBoatPosition(), m_FrameTime.dt);
}

void CBoat::StateResult() {
  const float dt = StepTime(true);
  // A confirm that finishes the count makes the panel done in this frame too.
  const bool wasDone = m_pRewardPanel->IsDone();
  // The first confirm only ends the count; a later one acts. A won story race leaves, a race from
  // the main menu goes on to the hi-scores, and all others, a lost story race among them, take the
  // choice marked on the final screen.
  if (Confirmed() && !m_Pause.IsActive()) {
    if (m_pRewardPanel->IsCounting() || !m_pRewardPanel->IsDone()) {
      m_pRewardPanel->Finish();
    } else if (m_bStoryRace && m_bPlayerWon) {
      Leave();
      CHintMessage::GetInstance()->Hide();
    } else if (m_bFromMainMenu) {
      CHintMessage::GetInstance()->Hide();
      m_pfnState = &CBoat::StateHiScore;
      if (g_KeysMenu.Select)
        g_KeysMenu.Select->Lock();  // not a letter of the name entry too
      m_pMiniMap->Hide();
      m_pHiScoreScreen->SetActive(true);
      // The score goes in above the first row not above it; the rows below move down.
      CHiScoreTable table = GetSavedHiScoreTable(HISCORE_TABLE);
      const int row = InsertHiScore(&table, m_pRewardPanel->GetAmount());
      m_pHiScoreScreen->SetTable(table);
      if (row >= 0)
        m_pHiScoreScreen->BeginNameEntry(row);
      m_pRewardPanel->m_bVisible = false;
    } else {
      switch (m_pFinalScreen->GetSelectedChoice()) {
        case 0:
          StartRestart();
          break;
        case 1:
          Leave();
          break;
        default:
          OSTREL_FATAL_AT("boat", 702, "Too many choices :)");
      }
    }
  }
  m_pRewardPanel->Update(dt);
  // True in one frame only, when the panel has just finished, so the prompt or the choices appear
  // once. The state test keeps them away when this frame has already moved on.
  if (!wasDone && m_pRewardPanel->IsDone() && m_pfnState == &CBoat::StateResult) {
    CPhraseManager* phrases = CPhraseManager::GetInstance();
    if (m_bStoryRace && m_bPlayerWon)
      CHintMessage::GetInstance()->Show(phrases->GetPhrase("presstoleave"), false);
    else if (m_bFromMainMenu)
      CHintMessage::GetInstance()->Show(phrases->GetPhrase("presstocontinue"), false);
    else
      m_pFinalScreen->SetActive(true);
  }
  UpdateAfterRace(dt, false);
}

void CBoat::StateHiScore() {
  const float dt = StepTime(true);
  m_pHiScoreScreen->Update(dt);
  // The choices count only while the final screen is active, and it is activated further down. The
  // key press that ends the name entry therefore cannot pick a choice in the same frame.
  if (Confirmed() && m_pFinalScreen->IsActive() && !m_Pause.IsActive()) {
    switch (m_pFinalScreen->GetSelectedChoice()) {
      case 0:
        // Saving keeps the player on this screen, so restarting or leaving can still be chosen
        // afterwards.
        CGameData::GetInstance()->Save();
        break;
      case 1:
        m_pHiScoreScreen->SetActive(false);
        StartRestart();
        break;
      case 2:
        m_pHiScoreScreen->SetActive(false);
        Leave();
        break;
      default:
        OSTREL_FATAL_AT("boat", 783, "Too many choices :)");
    }
  }
  if (!m_pHiScoreScreen->IsEnteringName() && !m_pFinalScreen->IsActive() && m_pfnState == &CBoat::StateHiScore) {
    // The table is stored when the name is complete. The active final screen makes this test fail
    // from then on, so it is stored once per visit.
    m_pFinalScreen->SetActive(true);
    StoreHiScoreTable(HISCORE_TABLE, m_pHiScoreScreen->GetTable());
  }
  m_pRewardPanel->Update(dt);
  UpdateAfterRace(dt, true);
}

// The frame after the race, under the result and the hi-score screens: the
// player's boat drifts without input, the orbiting camera, the lilies and the
// screens go on; the rival stays where it ended.
void CBoat::UpdateAfterRace(float dt, bool withMiniMap) {
  m_pPlayerBoat->Simulate(&m_FrameTime, false);
  UpdateHelicopterCamera();
  if (m_FreeCamera.IsActive())
    m_FreeCamera.Update(0.02f);
  // No active lilies remain, so nothing more is collected, but the boats still push each other and
  // the counters keep their values.
  UpdateRace();
  // The player's girl lives on after the race: a step more than the boat gives her.
  CCompositeBoatGirl& girl = m_pPlayerBoat->GetGirl();
  girl.StepState(&m_FrameTime, m_pPlayerBoat->GetLilies());
  girl.UpdateAnimation(&m_FrameTime);
  if (withMiniMap)
    m_pMiniMap->Update(dt);
  if (m_pMagicCloud)
    m_pMagicCloud->Update(dt, m_FreeCamera.GetPosition());
  m_pFlash->Update(dt);
  CHintMessage::GetInstance()->Update(dt);
  m_pFinalScreen->Update(dt);
  m_pPlayerGUI->Update(dt);
  m_pRivalGUI->Update(dt);
  m_Fader.Step(dt);
  UpdatePause();
}

void CBoat::StartRestart() {
  m_Fader.StartFadeOut();
  m_pfnState = &CBoat::StateRestart;
}

// Only the fader moves here; boats and cameras stand still. The race is reset once the fade-out
// has ended, so the jump back to the start stays hidden, and StateWaitStart steps the fade-in.
void CBoat::StateRestart() {
  const float dt = StepTime(false);
  m_Fader.Step(dt);
  if (m_Fader.GetState() == 0) {
    m_Fader.StartFadeIn();
    ResetRace();
  }
}

// Repeats the part of Activate that a new race needs, without reloading anything. Positions are
// set before the boats are reset, and the minimap is rebuilt only after the layout, because its
// icons belong to the newly placed lilies.
void CBoat::ResetRace() {
  m_pPlayerBoat->SetPosition(kPlayerStart);
  m_pRivalBoat->SetPosition(kRivalStart);
  m_pPlayerBoat->Reset();
  m_pRivalBoat->Reset();
  m_fRockPhase = 0;
  m_LilyField.ClearKeepClear();
  m_LilyField.AddKeepClear(kPlayerStart);
  m_LilyField.AddKeepClear(kRivalStart);
  m_LilyField.Layout(*m_pPathMesh);
  CreateMiniMap();
  m_pPlayerGUI->SetValueNow(0);
  // The rival's count starts again too: the new race's start screen shows 0 : 0,
  // not the last race's count.
  m_pRivalGUI->SetValueNow(0);
  m_pFinalScreen->SetActive(false);
  m_pRewardPanel->m_bVisible = true;
  if (m_pMiniMap)
    m_pMiniMap->Show();
  m_pfnState = &CBoat::StateStart;
}

// ---------------------------------------------------------------- drawing

void CBoat::DrawCharacters(const QMatrix& camera) {
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  SubmitVisibleObjects(&camera, kBoatPi, &m_Frustum);
  for (CMovingBoat* boat : {m_pPlayerBoat.get(), static_cast<CMovingBoat*>(m_pRivalBoat.get())}) {
    renderer->Push(boat);
    if (COarsman* oarsman = boat->GetOarsman())
      renderer->Push(oarsman);
  }
  m_pPlayerBoat->GetGirl().SubmitParts(renderer);
  if (CBoatAilo* ailo = m_pRivalBoat->GetAilo())
    renderer->Push(ailo);
  FlushRenderer(renderer, m_FreeCamera.GetPosition());
}

void CBoat::DrawHorizon() {
  if (!m_pHorizon)
    return;
  // Works on a copy of the camera moved to the origin, so the horizon turns with the view but
  // never comes nearer, and the real camera is untouched. Depth writes are off meanwhile, so the
  // horizon cannot hide what is drawn later; they must be switched on again.
  CQWCamera camera(m_FreeCamera);
  camera.SetPosition(QVec3(0, 0, 0));
  camera.Update();
  g_Engine.pDevice->SetRenderState(PLAT_RS_ZWRITEENABLE, 0);
  m_pHorizon->m_pMesh->Draw(&camera.GetViewProjection());
  g_Engine.pDevice->SetRenderState(PLAT_RS_ZWRITEENABLE, 1);
}

void CBoat::Render() {
  // 1. The camera.
  m_FreeCamera.Update();
  // The frustum and the matrix copies are taken after the camera's update, so culling and drawing
  // agree for the whole frame.
  m_Frustum.Build(m_FreeCamera);
  const QVec3 eye = m_FreeCamera.GetPosition();
  QVec3 target;
  m_FreeCamera.GetTargetPoint(&target);
  const QMatrix viewProjection = m_FreeCamera.GetViewProjection();
  const QMatrix camera = m_FreeCamera.GetMatrix();
  m_FreeCamera.MakeCurrent();
  const float dt = m_FrameTime.dt;
  // 2. Sky and horizon.
  m_pSkyGradient->Render(target - eye);
  if (m_pHorizon)
    m_pHorizon->m_pMesh->Draw(&viewProjection);
  // 3-4. The oars, then the characters through the smart renderer.
  m_pPlayerBoat->GetComboOar().Draw(false, false, 128);
  m_pRivalBoat->GetComboOar().Draw(false, false, 128);
  DrawCharacters(camera);
  // 5. Water, the lilies' turbulence, clouds and wakes.
  m_pWater->Update(&m_FrameTime, &m_FreeCamera);
  m_pWater->Render(&m_FreeCamera, 0, false);
  m_LilyField.DrawTurbulence(viewProjection);
  m_pClouds->Update(eye, target, &viewProjection, eye, dt);
  m_pClouds->Render();
  m_WakeArcs.Render(viewProjection);
  // 6-7. The ground, then the horizon again from the origin.
  g_Engine.pDevice->SetRenderState(PLAT_RS_ZENABLE, 1);
  // Set explicitly, so the ground is depth tested and written whatever state the water, clouds and
  // wakes left behind.
  g_Engine.pDevice->SetRenderState(PLAT_RS_ZWRITEENABLE, 1);
  if (m_pGround)
    m_pGround->m_pMesh->Draw(&viewProjection);
  DrawHorizon();
  // 8. The level's decorations.
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  // Each kind of decoration is flushed on its own, so sorting works within a kind while the order
  // between kinds stays fixed. Merging the flushes would mix them.
  m_Level.RenderStaticQuads(renderer, eye, target, viewProjection, dt, &m_Frustum);
  FlushRenderer(renderer, eye);
  m_Level.RenderNiceObjects(renderer, eye, target, viewProjection, dt, &m_Frustum);
  FlushRenderer(renderer, eye);
  m_Level.RenderGrass(renderer, eye, target, viewProjection, dt, &m_Frustum);
  FlushRenderer(renderer, eye);
  m_Level.RenderButterflies(renderer, eye, target, viewProjection, dt, &m_Frustum);
  FlushRenderer(renderer, eye);
  // 9. Lilies, their pears, sparkles and magic.
  m_LilyField.Draw(&viewProjection);
  m_LilyField.DrawPears(viewProjection);
  if (m_pMagicCloud)
    m_pMagicCloud->Render(viewProjection);
  if (m_pMagicFx)
    m_pMagicFx->Render(&viewProjection);
  // 10. The glow pass.
  m_pScreenCapture->Capture();
  // The capture is taken before the GUI is drawn, which keeps the counters, the map and the texts
  // out of the blur.
  m_pScreenCapture->DrawBlurred(4, 30);
  // 11. The GUI.
  if (m_bShowGUI) {
    m_pFlash->Render();
    m_pMiniMap->Render();
    m_pPlayerGUI->Render();
    m_pRivalGUI->Render();
    // The panel and the choices belong to these two states only; during the restart fade they are
    // already gone.
    if (m_pfnState == &CBoat::StateResult || m_pfnState == &CBoat::StateHiScore) {
      m_pRewardPanel->Render();
      if (m_pFinalScreen->IsActive())
        m_pFinalScreen->Render();
    }
    if (m_pHiScoreScreen->IsActive())
      m_pHiScoreScreen->Render();
  }
  // 12. Fader, pause and hint.
  m_Fader.Draw();
  // Pause and hint are drawn after the fader, so they stay readable during a fade, and the GUI
  // switch does not hide them.
  if (m_Pause.IsActive())
    m_Pause.Render();
  CHintMessage::GetInstance()->Draw();
}
