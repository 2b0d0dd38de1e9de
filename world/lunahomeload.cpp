// Luna's home: loading, activation, the frame's drawing and unloading.
#include <memory>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "dialog/CInventoryManager.h"
#include "effects/CPillowExplosion.h"
#include "effects/CSpaceFx.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CMiniGameManager.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CQWLoadScreen.h"
#include "game/CSaveSlot.h"
#include "game/CSubMenuSaveLoad.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/mouseinput.h"
#include "scene/screencapture.h"
#include "world/CCompositeGirl.h"
#include "world/CWorldGirlController.h"
#include "world/fadingsound.h"
#include "world/homepokemon.h"
#include "world/lunahome.h"
#include "world/minimap.h"
#include "world/modelobj.h"
#include "world/path.h"

namespace {

// Builds Luna's home, draws its frames and takes it down again. Load puts up the loading picture
// and runs LoadParts, whose loaded flag starts from the home's resource list and gates several
// later parts. Activate then hands the view from m_Camera to m_PlayerCamera and starts the states
// at StateArriving, and Render draws in layers: scene, soft focus, screens, fade, pause. Parts are
// given raw pointers to the camera, font, textures and walk mesh, so Unload destroys the users
// before what they use.
const char* const kMemoryLists[2] = {"LunaHome\\Config\\res_m.xml", "World\\Config\\res_chat_m.xml"};
const char kHomeList[] = "LunaHome\\Config\\res.xml";
const char* const kSharedLists[2] = {"World\\Config\\res_chat.xml", "World\\Config\\res_inventory.xml"};
const char kMarksFile[] = "World\\Levels\\Marks.blv";
constexpr float kKomiTurn = 1.74f;

// The caller gets an object it must delete, or null. A model of another kind fails the cast and is
// deleted here, so it does not leak.
CAnimatedObj* MakeAnimated(const char* name) {
  CObj* object = CreateModelObj(name, name, true);
  auto* animated = dynamic_cast<CAnimatedObj*>(object);
  if (!animated)
    delete object;
  return animated;
}

}  // namespace

bool CLunaHome::Load() {
  // The first load after a new game was chosen stays behind the main menu's
  // picture; every other load shows the home's own, with its hint.
  CMiniGameManager* manager = g_pGameLogic ? g_pGameLogic->GetMiniGameManager() : nullptr;
  // Read before the flag is cleared below, since both the picture and the hint depend on it.
  // Without a game logic or manager the load counts as an ordinary one.
  const bool newGame = manager && manager->GetNewGameFlag();
  if (manager)
    manager->SetNewGameFlag(false);
  m_pLoadScreenMode = newGame ? "MainMenu" : "LunaHome";
  auto* screen = new CQWLoadScreen(m_pLoadScreenMode, !newGame);
  screen->m_iTotalSteps = LOAD_STEPS;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();
  m_bLoaded = LoadParts();
  EndLoadScreen();
  return m_bLoaded;
}

bool CLunaHome::LoadParts() {
  // 1. Komi's particle textures and the soft-focus capture.
  if (g_pTextureManager) {
    m_pParticleTexture = g_pTextureManager->GetTexture("Textures\\Particle.bmp");
    m_pTrailTexture = g_pTextureManager->GetTexture("Textures\\Track.bmp");
  }
  m_pCapture = std::make_unique<CScreenCapture>();
  // 2. Resource lists and the room.
  g_pResManager->LoadList(kMemoryLists[0]);
  g_pResManager->LoadList(kMemoryLists[1]);
  // This result starts the chain; the two memory lists above do not affect it. If the home's list
  // fails, neither shared list is tried, and if res_chat.xml fails, res_inventory.xml is skipped.
  bool loaded = g_pResManager->LoadList(kHomeList);
  for (const char* list : kSharedLists)
    if (loaded)
      loaded = g_pResManager->LoadList(list);
  m_Room.Load();
  // 3. Lights, camera, walk mesh and map marks.
  m_Lights.Set(QVec3(1000, 1000, 1000), QVec3(40, 40, 40), QVec3(70, 70, 70));
  m_Camera.SetNearFar(1, 1000);
  CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(PATH_FILE) : nullptr;
  if (file) {
    m_pPathMesh = std::make_unique<CPathMesh>(file);
    g_pFileOpener->Close(file);
  } else {
    // Luna and the camera stand on the walk mesh: no home without it.
    loaded = false;
  }
  GetMiniMapMarks()->Load(kMarksFile);
  // 4. The screens' resources and the font.
  if (loaded) {
    // These stay null after a failed load, which is why Unload and Render test them.
    m_pInventory = std::make_unique<CInventoryManager>();
    m_pInventory->LoadResources();
    CHintMessage::GetInstance()->CreateFont();
    m_pFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
    m_pFont->SetSize(12);
  }
  // 5. Komi on his pillow.
  LoadKomi();
  // 6. Debug variables.
  RegisterDebugVars();
  // 7. The room's trigger dummies, the pause menu and Luna's shadow.
  m_GameDummies.AddFromScene(m_Room.GetLevel().GetDummies());
  m_pPause = std::make_unique<CMiniGamePause>();
  m_pPause->Load(PAUSE_FILE, "Exit-MainMenu");
  m_pShadow = std::make_unique<CGroundShadow>("shadow");
  // 8. Conversations and the save menu.
  if (loaded) {
    m_pDialogs->LoadResources();
    m_pSaveMenu = std::make_unique<CSaveMenuWrapper>();
    m_pSaveMenu->Load();
  }
  // 9. Luna where the live slot puts her.
  m_pGirl = std::make_unique<CCompositeGirl>();
  m_pGirl->Load(false);
  auto* pad = new CWorldGirlPadController;
  m_pGirl->AddToController(pad);
  // The pad is freed through m_Controllers: Unload calls DeleteAll after it has reset m_pGirl.
  m_Controllers.Insert(pad);
  m_pGirl->SetPosition(CGameData::GetInstance()->GetLiveSlot().GetVec3(CSaveSlot::OFS_POSITION));
  QMatrix rotation;
  MatrixIdentity(&rotation);
  // Row 0 becomes (0, -1) and row 1 (1, 0), a quarter turn about z: the model's x axis points
  // along world -y and its y axis along world +x.
  rotation.m[0][0] = 0, rotation.m[0][1] = -1;
  rotation.m[1][0] = 1, rotation.m[1][1] = 0;
  m_pGirl->SetRotation(rotation);
  // A borrowed pointer, null if the path file was not opened. Unload destroys Luna before the
  // mesh.
  m_pGirl->SetPathMesh(m_pPathMesh.get());
  // 10. Effects, the Spirit's sound and the debug console.
  if (loaded) {
    m_pMagicFactory = std::make_unique<CSpaceParticleFactory>();
    m_pMagic = std::make_unique<CSpaceFx>(*m_pMagicFactory, 200, "magic2");
    m_pStarField = std::make_unique<CStarField>();
  }
  m_pSpiritSound = std::make_unique<CFadingSound>("spirit");
  if (loaded)
    if (CDebugConsole* console = GetDebugConsole())
      console->Load(20, "Fonts\\console.fnt");
  return loaded;
}

// Needs m_pFont and the particle textures set earlier in LoadParts, as CHomePokemon is given their
// pointers. If either model is missing it stops before the room gets an object or m_pKomi is made;
// Render skips a null m_pKomi, and Unload deletes whichever model did load.
void CLunaHome::LoadKomi() {
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  m_pKomiObject = MakeAnimated("komi");
  m_pPillowObject = MakeAnimated("padushka");
  if (!m_pKomiObject || !m_pPillowObject)
    return;
  for (CAnimatedObj* object : {m_pKomiObject, m_pPillowObject})
    object->SetPosition(KOMI_POSITION);
  QMatrix turn;
  MatrixRotationZ(&turn, kKomiTurn);
  m_pKomiObject->SetRotation(turn);
  // Ownership is read once per load. The pillow gets no such test, so it is not hidden along with
  // Komi.
  m_pKomiObject->SetVisible(slot.IsPetOwned());
  m_Room.AddObject(m_pKomiObject);
  m_Room.AddObject(m_pPillowObject);
  m_Room.CommitObjects();
  // Passes the address of the camera's matrix, not a copy, so later camera changes can be seen
  // through it.
  m_pKomi = std::make_unique<CHomePokemon>(m_pKomiObject, m_pPillowObject, m_pFont.get(),
                                           &m_Camera.GetViewProjection(), m_pParticleTexture, m_pTrailTexture);
}

void CLunaHome::RegisterDebugVars() {
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  g_DebugVarManager.AddBool("Show GUI", &m_bShowGUI);
  g_DebugVarManager.AddBool("Show debug console", &m_bShowDebugConsole);
  m_PlayerCamera.RegisterDebugVars();
  // Points straight at the ownership byte in the live slot: changing the variable changes the save
  // data itself. The cast adapts the slot's unsigned bytes to the signed type AddChar takes.
  g_DebugVarManager.AddChar("Show komi", reinterpret_cast<int8_t*>(slot.Region(CSaveSlot::OFS_PET_OWNED)), 1, 0, 1);
}

void CLunaHome::Unload() {
  // A failed load leaves m_bLoaded false but has made Luna, so it is still cleaned up. After a
  // full Unload both are unset and a second call does nothing.
  if (!m_bLoaded && !m_pGirl)
    return;
  if (CDebugConsole* console = GetDebugConsole())
    console->Unload();
  GetMiniMapMarks()->Save();
  GetMiniMapMarks()->Unload();
  m_pSpiritSound.reset();
  m_pCapture.reset();
  m_pDialogs->UnloadResources();
  if (m_pInventory)
    m_pInventory->UnloadResources();
  m_pInventory.reset();
  m_pStarField.reset();
  m_pMagic.reset();
  m_pMagicFactory.reset();
  if (m_pSaveMenu)
    m_pSaveMenu->Unload();
  m_pSaveMenu.reset();
  m_pShadow.reset();
  if (m_pPause)
    m_pPause->Unload();
  m_pPause.reset();
  g_DebugVarManager.Unload();
  CHintMessage::GetInstance()->ReleaseFont();
  m_GameDummies.Clear();
  // CHomePokemon was given both models, the font and the textures, so it goes before all of them.
  m_pKomi.reset();
  // The room must let go of the models before they are deleted, or its list would point at freed
  // memory.
  m_Room.RemoveAllObjects();
  m_Room.CommitObjects();
  delete m_pKomiObject;
  delete m_pPillowObject;
  m_pKomiObject = m_pPillowObject = nullptr;
  m_pGirl.reset();
  m_Controllers.DeleteAll();
  m_pPathMesh.reset();
  RemoveAllObjects();
  CommitObjects();
  m_pFont.reset();
  m_Room.Unload();
  g_pResManager->UnloadList(kSharedLists[1]);
  g_pResManager->UnloadList(kSharedLists[0]);
  g_pResManager->UnloadList(kHomeList);
  g_pResManager->UnloadList(kMemoryLists[1]);
  g_pResManager->UnloadList(kMemoryLists[0]);
  if (g_pTextureManager) {
    if (m_pParticleTexture)
      g_pTextureManager->ReleaseTexture(m_pParticleTexture);
    if (m_pTrailTexture)
      g_pTextureManager->ReleaseTexture(m_pTrailTexture);
  }
  // Cleared so that a later load without a texture manager cannot pass on released textures.
  m_pParticleTexture = m_pTrailTexture = nullptr;
  m_bLoaded = false;
}

bool CLunaHome::Activate() {
  m_fDt = 0;
  m_FrameTime.dt = 0;
  m_Camera.SetActive(false);
  QVec3 direction;
  m_Camera.GetDirection(&direction);
  m_PlayerCamera.SetActive(true);
  // Seeds the player camera with m_Camera's own position and direction, so both are read before
  // SyncCamera runs.
  m_PlayerCamera.Init(m_Camera.GetPosition(), direction);
  m_PlayerCamera.PlaceAt(GetLunaPosition());
  SyncCamera();
  const QMatrix* viewProjection = &m_Camera.GetViewProjection();
  SetObjectListViewProjection(m_Objects.GetAll(), viewProjection, &m_Lights);
  if (m_pGirl) {
    m_pGirl->SetViewProj(viewProjection, &m_Lights);
    m_pGirl->SetVisible(true);
    m_pGirl->ResetAnimations();
  }
  m_Room.SetCamera(&m_Camera);
  m_Room.SetLights(&m_Lights);
  m_Room.Activate();
  if (m_pPause)
    m_pPause->SetActive(false);
  m_fSmoothedDt = 0;
  g_DebugVarManager.SetVisible(false);
  if (m_pStarField) {
    m_pStarField->Reset(QVec3(100, 0, 0));
    m_pStarField->SetActive(false);
  }
  if (m_pMagic)
    m_pMagic->Reset(QVec3(1, 0, 0));
  GetActivationFlags()->Set();
  CMouseDelta::GetInstance()->m_bPin = true;
  m_pState = &CLunaHome::StateArriving;
  return true;
}

void CLunaHome::Deactivate() {
  m_Room.Deactivate();
  g_bGamePaused = 0;
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  // Records the world, not the home, as the mode in the live slot.
  slot.SetModeName("World");
  slot.SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, 1);
}

void CLunaHome::Render() {
  m_Camera.Update();
  m_Frustum.Build(m_Camera);
  m_Camera.MakeCurrent();
  const QMatrix viewProjection = m_Camera.GetViewProjection();
  // 1. The room.
  m_Room.Render();
  // 2. Luna's shadow and the trigger dummies.
  const QVec3 luna = GetLunaPosition();
  if (m_pShadow)
    m_pShadow->Render(luna, m_pPathMesh.get(), viewProjection);
  m_GameDummies.RenderDummies(&m_Camera.GetMatrix(), m_Camera.GetPosition());
  // 3. Luna, Komi, the magic, the gauge and the stars.
  if (m_pGirl)
    m_pGirl->Draw();
  if (m_pKomi)
    m_pKomi->Render();
  if (m_pMagic)
    m_pMagic->Render(&viewProjection);
  if (m_bShowGUI && m_pGirl)
    m_pGirl->DrawGauge();
  if (m_pStarField)
    m_pStarField->Render(&viewProjection);
  // 4. The soft focus over the whole scene.
  if (m_pCapture) {
    // Takes what has been drawn so far, so the scene is softened while the hint, conversations,
    // screens and pause menu drawn later stay sharp. Moving a draw call across this point changes
    // which side it falls on.
    m_pCapture->Capture();
    m_pCapture->DrawBlurred(4, 30);
  }
  // 5. The hint, the conversation, the screens, the fade and the pause.
  CHintMessage::GetInstance()->Draw();
  if (!m_pInventory || !m_pInventory->IsOpen()) {
    const bool fadingIn = m_Fader.GetState() == CScreenFader::STATE_UNCOVERING;
    const bool fadingOut = m_Fader.GetState() == CScreenFader::STATE_COVERING;
    // The quest log is left out during a fade-out in any state and during a fade-in while playing.
    // Uncovering in StatePlaying gives !(true || false) = false, but uncovering in StateArriving
    // gives !(false || false) = true, so the log is allowed there.
    const bool withQuestLog = !((m_pState == &CLunaHome::StatePlaying && fadingIn) || fadingOut);
    m_pDialogs->Render(withQuestLog);
  }
  if (m_pInventory)
    m_pInventory->Render();
  if (m_pSaveMenu && m_pSaveMenu->IsActive())
    m_pSaveMenu->Render();
  // Drawn after the conversation, inventory and save menu so that the fade covers them; the pause
  // menu and debug output come later and lie over it.
  m_Fader.Draw();
  if (m_pPause)
    m_pPause->Render();
  g_DebugVarManager.Draw();
  if (m_bShowDebugConsole)
    if (CDebugConsole* console = GetDebugConsole())
      console->Draw();
  // 6. The text origin back for the next frame's texts.
  if (m_pFont) {
    m_pFont->Render(false);
    m_pFont->m_fPenX = 1792.0f;
    m_pFont->m_fPenY = 1920.0f;
  }
}
