// The world's loading and unloading (common part and sector part) and the sector
// change at a sensor.
#include <cstdio>
#include <memory>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Common/Debug/VarManager/CProfiler.h"
#include "Common/System/Memory/CMemCheck.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CInventoryData.h"
#include "effects/CBirdManager.h"
#include "effects/CCloudRing.h"
#include "effects/CDandelion.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicCloud.h"
#include "effects/CMagicPear.h"
#include "effects/CPillowExplosion.h"
#include "effects/CScreenOverlays.h"
#include "effects/CSpaceFx.h"
#include "effects/CSun.h"
#include "effects/CWaterSurface.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CQWLoadScreen.h"
#include "game/CSaveSlot.h"
#include "minigames/dressing/COpinionTable.h"
#include "game/CDressingState.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/scenelights.h"
#include "scene/screencapture.h"
#include "world/CCollectables.h"
#include "world/CCompositeGirl.h"
#include "world/CCompositeBoringGame.h"
#include "world/CStatisticsScreen.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/CWorldGirlController.h"
#include "world/CWorldLevelLoader.h"
#include "world/maptexturechooser.h"
#include "world/minimap.h"
#include "world/path.h"
#include "world/plasmaball.h"

namespace {

const char* const kCommonMemoryLists[2] = {"World\\Config\\res_common_m.xml", "World\\Config\\res_chat_m.xml"};
const char* const kCommonLists[3] = {"World\\Config\\res_common.xml", "World\\Config\\res_chat.xml",
                                     "World\\Config\\res_inventory.xml"};
// The order must follow the world's pause indexes, because LoadCommon loads file i into pause i.
const char* const kPauseFiles[CWorld::PAUSE_COUNT] = {"World\\Config\\pause.xml", "World\\Config\\boringpause.xml",
                                                      "World\\Config\\riverpause.xml"};
const char kSensorsFile[] = "World\\Levels\\sensors.blv";

// The direction of the world's light, toward the sun.
QVec3 LightDirection() {
  // The vector is about 538.2 long, so the result is roughly (-0.275, 0.736, 0.619). LoadCommon
  // scales this unit vector to place the sun and the light pair.
  QVec3 light(-148, 396, 333);
  Vec3Normalize(&light, &light);
  return light;
}

// A loading stage's memory counter: published when the stage ends.
class CStage {
 public:
  // The counter is published by the destructor, so the braces around each stage decide what it
  // covers. Moving a line out of its block moves it out of that stage's figure.
  explicit CStage(const char* label) : m_Handle(label, 0) {}
  ~CStage() { m_Handle.Publish(); }
  CStage(const CStage&) = delete;
  CStage& operator=(const CStage&) = delete;

 private:
  CMemCounterHandle m_Handle;
};

CProfilerSection& PathProfile() {
  static CProfilerSection section("Load path");
  return section;
}

}  // namespace

// Loads the common part and then the sector, or only the sector when g_bWorldReload says that the
// common part is still there from before. The load screen is ended on failure too, and the result
// comes from IsLoaded.
bool CWorld::Load() {
  // Set before LoadCommon, which takes its starting value from this flag. On a reload LoadCommon
  // is skipped and the flag simply stays true.
  m_bLoaded = true;
  m_bSectorLoaded = false;
  // The capture lives as long as the common part: Unload releases it under the same condition.
  if (!g_bWorldReload)
    m_pCapture = std::make_unique<CScreenCapture>();
  auto* screen = new CQWLoadScreen("World", true);
  screen->m_iTotalSteps = LOAD_STEPS;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();
  if (!g_bWorldReload)
    m_bLoaded = LoadCommon();
  if (m_bLoaded)
    m_bSectorLoaded = LoadSector();
  EndLoadScreen();
  return IsLoaded();
}

// A failure is carried along in ok: later resource lists, the fonts and the dialog assets are then
// skipped, while the other objects are still built. The caller learns of it from the result and
// does not go on to the sector.
bool CWorld::LoadCommon() {
  bool ok = m_bLoaded;
  if (ok)
    ok = g_pResManager->LoadList(kCommonMemoryLists[0]) && g_pResManager->LoadList(kCommonMemoryLists[1]);
  ResetMemoryMaximum();
  {
    CStage stage("Load common resources");
    for (const char* list : kCommonLists)
      if (ok)
        ok = g_pResManager->LoadList(list);
  }
  {
    CStage stage("Load helper message");
    if (ok)
      ok = CHintMessage::GetInstance()->CreateFont();
  }
  RegisterDebugVars();
  const QVec3 light = LightDirection();
  g_vStaticLightDir = QVec4(light.x, light.y, light.z, 0);
  g_vStaticAmbient = QVec4(0.3f, 0.3f, 0.3f, 1.0f);
  g_vStaticDiffuse = QVec4(0.3f, 0.3f, 0.3f, 1.0f);
  {
    CStage stage("Load font");
    if (ok) {
      m_pFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
      m_pFont->SetSize(12);
    }
  }
  {
    CStage stage("Load sky and shadow");
    m_pClouds = std::make_unique<CCloudRing>(20, "cloud");
    m_pShadow = std::make_unique<CGroundShadow>("shadow");
  }
  {
    CStage stage("Load pause");
    // The pause objects exist already and are only filled here; UnloadCommon empties them without
    // deleting them. m_pCurrentPause merely points at one of them.
    for (int i = 0; i < PAUSE_COUNT; ++i)
      m_apPauses[i]->Load(kPauseFiles[i], "Exit-MainMenu");
    m_pCurrentPause = m_apPauses[PAUSE_NORMAL].get();
  }
  {
    CStage stage("Load inventory");
    m_Inventory.LoadResources();
    CNPCInventoryTable::GetInstance()->Load();
  }
  {
    CStage stage("Load lots of fx");
    m_pSun = std::make_unique<CSun>(light * 1000.0f);
    // The effect is handed the factory by reference, so the factory is made first and UnloadCommon
    // releases it last.
    m_pSpaceFactory = std::make_unique<CSpaceParticleFactory>();
    m_pSpaceFx = std::make_unique<CSpaceFx>(*m_pSpaceFactory, 200, "magic2");
    m_pBrokenTV = std::make_unique<CBrokenTV>();
  }
  {
    CStage stage("Load dialog assets");
    if (ok)
      if (CDialogManager* dialogs = CDialogManager::GetInstance())
        ok = dialogs->LoadResources();
  }
  {
    CStage stage("Load world girl");
    m_pGirl = std::make_unique<CCompositeGirl>();
    m_pGirl->Load(true);
    // The controller map takes over the pad, and UnloadCommon deletes it through DeleteAll. The
    // girl must be loaded before she is added, since the pad is to drive her parts.
    auto* pad = new CWorldGirlPadController;
    m_pGirl->AddToController(pad);
    m_Controllers.Insert(pad);
  }
  m_pLights = std::make_unique<CLightPair>();
  m_pLights->Set(light * 10000.0f, QVec3(51.2f, 51.2f, 51.2f), QVec3(76.8f, 76.8f, 76.8f));
  CommitObjects();
  {
    CStage stage("Load minimap");
    m_pMiniMap = std::make_unique<CMiniMap>("map1", 15000.0f);
    // The icon gets the addresses of the girl's position and of the camera matrix, so the girl has
    // to exist by now. UnloadCommon drops the minimap before the girl for the same reason.
    m_pMiniMap->AddIconByName("arrow", 0.2f, &m_pGirl->GetModelInstance()->m_vPosition.x, &m_Camera.GetMatrix(),
                              "girl", false);
    m_pMapChooser = std::make_unique<CMiniMapTextureChooser>();
  }
  SetNPCMoodsFromOutfit();
  return ok;
}

// Every load recomputes the villagers' moods from the outfit stored in the
// dressing record, so the outfit chosen last is what they think of Luna.
void CWorld::SetNPCMoodsFromOutfit() {
  SOutfitRecord outfit[COpinionTable::OUTFIT_PARTS];
  GetDressingState().ReadOutfit(outfit);
  COpinionTable table;
  table.Load();
  // The opinion is worked out for each villager from the whole outfit, so a change to one part can
  // alter any of the moods.
  for (int npc = 0; npc < COpinionTable::NPC_COUNT; ++npc)
    GetDressingState().SetMood(npc, table.GetOpinion(npc, outfit));
}

// Builds the sector named in the live slot. The files come first, because everything after them
// draws on the level loader, the walk mesh or the river; then Luna and the camera are placed from
// the slot, and the effects, creatures and lights follow. A failure in the files does not stop the
// rest: it is only returned at the end.
bool CWorld::LoadSector() {
  bool ok = true;
  // A slot made in Luna's home holds 0 here, and a damaged one anything: only a
  // sector bit chooses a sector, anything else means sector 1.
  const int saved = CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_MODE_SAVE_STATE);
  m_iSectorBit = IsSectorBit(saved) ? saved : 1;
  const int index = SectorIndexOfBit(m_iSectorBit);
  g_pResManager->LoadList(GetSectorMemoryResourceList(index).c_str());
  // The prefix is emptied while the sector's files load and put back afterwards. It is kept as a
  // string of its own, so the value survives the call that empties it.
  const std::string prefix = g_pTextureManager ? g_pTextureManager->GetPathPrefix() : std::string();
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix("");
  ok = LoadSectorFiles(index);
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix(prefix.c_str());

  const CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  m_pGirl->SetPosition(slot.GetVec3(CSaveSlot::OFS_POSITION));
  m_pGirl->SetFacing(slot.GetVec3(CSaveSlot::OFS_DIRECTION));
  // On a sector change the girl stays while the walk mesh is replaced, so she must be given the
  // new one each time. The pointer is null when the path file could not be opened.
  m_pGirl->SetPathMesh(m_pPathMesh.get());
  const QVec3 eye = slot.GetVec3(CSaveSlot::OFS_CAMERA_POSITION);
  m_Camera.SetPosition(eye);
  // The slot holds a direction but LookAt wants a point, hence the sum: an eye at (0, 0, 100)
  // looking along (1, 0, 0) gets the target (1, 0, 100). Up is +z.
  m_Camera.LookAt(eye + slot.GetVec3(CSaveSlot::OFS_CAMERA_DIRECTION), QVec3(0, 0, 1));
  m_Camera.SetNearFar(10, 5000);
  CommitObjects();
  if (m_River.IsLoaded() && m_River.GetLevel()) {
    int count = 0;
    // The array of pointers belongs to the caller and is deleted here; the dummy lists it points
    // to are not.
    CDummyList** lists = m_River.GetLevel()->GetDummyLists(&count);
    m_RiverTriggers.Load(lists, count);
    delete[] lists;
  }
  // Sector bit 2 has water at a fixed level. The river sector gets a surface without a level being
  // set here, and in other sectors m_pWater stays null.
  if (m_iSectorBit == 2) {
    m_pWater = std::make_unique<CWaterSurface>();
    m_pWater->SetLevel(WATER_LEVEL_SECTOR2);
    m_pWater->SetVector(0, 0, 0);
  } else if (m_River.IsLoaded()) {
    m_pWater = std::make_unique<CWaterSurface>();
  }
  {
    CStage stage("Load lots of fx2");
    // Without a sector under this key there are no dummies, and m_pMeditation stays null.
    if (CDummyList* dummies = m_pLevelLoader->GetDummies(m_iSectorBit))
      m_pMeditation = std::make_unique<CCompositeBoringGame>(*dummies);
    // The managers have to exist before the loader calls below, which fill them from the sectors
    // loaded.
    m_pLeafStreams = std::make_unique<CLeafStreams>();
    m_pBirds = std::make_unique<CBirdManager>();
    m_pDandelions = std::make_unique<CDandelionManager>();
    m_pBorders = std::make_unique<CTerrainBorders>();
    m_pMagicClouds = std::make_unique<CMagicCloudManager>();
    m_pMagicPears = std::make_unique<CMagicPearManager>();
    m_pPlasmaBalls = std::make_unique<CPlasmaBallManager>(index);
    m_pLevelLoader->CreateLeafStreams(m_pLeafStreams.get());
    m_pLevelLoader->ExtractDandelions(m_pDandelions.get());
    // Each group is offered to the borders, and the answer of AddFromGroup goes back to
    // HandOffGroups.
    for (int i = 0; i < m_pLevelLoader->GetSectorCount(); ++i)
      m_pLevelLoader->GetSector(i)->HandOffGroups([this](CDummyGroup* g) { return m_pBorders->AddFromGroup(*g); });
    m_pLevelLoader->AddMagicClouds(m_pMagicClouds.get());
    m_pLevelLoader->ExtractMagicPears(m_pMagicPears.get());
    m_pLevelLoader->ExtractPlasmaBalls(m_pPlasmaBalls.get());
    m_pLevelLoader->ExtractBirdPaths(m_pBirds.get());
  }
  {
    CStage stage("Load creatures");
    if (CLevelLoaderSector* sector = m_pLevelLoader->FindSector(m_iSectorBit))
      m_Creatures.Load(sector);
    m_pLevelLoader->CreateNPCs(&m_NPCs, m_iSectorBit);
    if (CDummyList* dummies = m_pLevelLoader->GetDummies(m_iSectorBit)) {
      m_SoundZones.Load(*dummies);
      m_GameDummies.AddFromScene(*dummies);
    }
  }
  {
    // The scene lights are gathered from the level's dummies only for this one pass over the
    // sector's objects. They are local and cleared at the end of the block, while m_pLights lives
    // on with the common part.
    CSceneLights sceneLights;
    int count = 0;
    CDummyList** lists = m_pLevelLoader->GetDummyLists(&count);
    sceneLights.AddFromDummyLists(lists, count);
    delete[] lists;
    ApplyLights(*m_pLights, nullptr);
    ApplyLightsToObjectList(*m_pLights, m_aSectorObjects[index], &sceneLights);
    sceneLights.Clear();
  }
  if (m_iSectorBit == 1)
    m_pStatistics = std::make_unique<CStatisticsScreen>();
  // LoadCommon loads this table too, but a sector change skips LoadCommon, so this is the call
  // that runs for every sector.
  CNPCInventoryTable::GetInstance()->Load();
  return ok;
}

// Returns false when the resource list fails or the path file cannot be opened. The steps are not
// cut short by that, except the terrain, which is loaded only when its resources are there.
bool CWorld::LoadSectorFiles(int index) {
  bool resources = false;
  {
    CStage stage("Load sector resources");
    resources = g_pResManager->LoadList(GetSectorResourceList(index).c_str());
  }
  {
    CStage stage("Load level");
    m_pLevelLoader = std::make_unique<CWorldLevelLoader>();
    // The sector is filed under m_iSectorBit, and LoadSector later asks for its dummies, creatures
    // and NPCs with the same value, so the bit must be set before this call and not change in
    // between.
    m_pLevelLoader->LoadSectorBlvKeyed(GetSectorLevelFile(index).c_str(), m_iSectorBit);
    m_pLevelLoader->CollectObjects(&m_aSectorObjects[index], m_iSectorBit);
    CommitObjects();
  }
  if (resources) {
    CStage stage("Load terrain");
    m_Terrain.LoadSector(m_iSectorBit);
  }
  {
    CStage stage("Load sensors");
    // The sensors come from one file shared by all sectors, read into a temporary sector that is
    // cleared at the end of the stage. The watcher and the water dummies therefore have to load
    // before that. The locks are read after the watcher has its sensors.
    CLevelLoaderSector sensors;
    if (sensors.LoadBlv(kSensorsFile)) {
      m_Watcher.Load(sensors.GetDummies());
      m_Watcher.LoadLocks();
      m_WaterDummies.Load(sensors.GetDummies());
    }
    sensors.Clear();
  }
  bool result = resources;
  {
    CProfilerScope profile(PathProfile());
    // With no file opener the file is null as well and counts as a failure. The mesh can read from
    // the file only in its constructor, as the file is closed right after.
    CBufferedFile* file = g_pFileOpener ? g_pFileOpener->Open(GetSectorPathFile(index).c_str()) : nullptr;
    if (file) {
      m_pPathMesh = std::make_unique<CPathMesh>(file);
      g_pFileOpener->Close(file);
    } else {
      result = false;
    }
  }
  // Only sector bit 32 has the river. It is given the camera and the walk mesh before its own
  // Load, so this block must stay behind the path file.
  if (m_iSectorBit == 32) {
    m_River.SetCamera(&m_Camera);
    m_River.SetPathMesh(m_pPathMesh.get());
    m_River.Load();
  }
  return result;
}

// The mirror of Load: for a sector change only the sector part goes, and the common part and the
// capture stay for the next Load.
void CWorld::Unload() {
  UnloadSector();
  if (!g_bWorldReload) {
    UnloadCommon();
    m_pCapture.reset();
  }
}

void CWorld::UnloadSector() {
  // A sector load that failed (no walk mesh) leaves its part loaded without the
  // flag; it goes as well, so that nothing of it stays behind.
  if (!m_bSectorLoaded && !m_pLevelLoader)
    return;
  // m_iSectorBit still names the sector being left, because ChangeSector writes the new bit only
  // to the slot and LoadSector takes it over later. Changing the member earlier would unload the
  // wrong resource lists below.
  const int index = SectorIndexOfBit(m_iSectorBit);
  m_pStatistics.reset();
  CCollectables::GetInstance()->Clear();
  m_GameDummies.Clear();
  m_SoundZones.Clear();
  m_NPCs.Clear();
  m_Creatures.Clear();
  m_pPlasmaBalls.reset();
  m_pMagicPears.reset();
  m_pMagicClouds.reset();
  m_pBorders.reset();
  m_pDandelions.reset();
  m_pBirds.reset();
  m_pLeafStreams.reset();
  m_RiverTriggers.Clear();
  m_pMeditation.reset();
  m_WaterDummies.Clear();
  // The locks must be saved before Clear empties the watcher; LoadSectorFiles reads them back with
  // LoadLocks.
  m_Watcher.SaveLocks();
  m_Watcher.Clear();
  m_pWater.reset();
  m_pPathMesh.reset();
  // Goes through bits 1, 2, 4, 8, 16 and 32, so the terrain of all six sectors is unloaded and not
  // just the current one.
  for (int bit = 1; bit <= 32; bit <<= 1)
    m_Terrain.UnloadSector(bit);
  // The river can hold a level without counting as loaded, so both are checked.
  if (m_River.IsLoaded() || m_River.GetLevel())
    m_River.Unload();
  // The lists and the world let go of the objects before the level loader deletes its sectors
  // further down. The other way round they could point at deleted objects.
  for (CObjList& list : m_aSectorObjects)
    list.Clear();
  RemoveAllObjects();
  CommitObjects();
  if (m_pLevelLoader) {
    m_pLevelLoader->Clear();
    m_pLevelLoader.reset();
  }
  // The resource lists go last, after the objects built from them, and in the reverse order of
  // loading.
  g_pResManager->UnloadList(GetSectorResourceList(index).c_str());
  g_pResManager->UnloadList(GetSectorMemoryResourceList(index).c_str());
  m_bSectorLoaded = false;
}

// Releases what LoadCommon built. Without m_bLoaded it does nothing, so a second call is harmless.
void CWorld::UnloadCommon() {
  if (!m_bLoaded)
    return;
  GetProfiler()->Reset();
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->UnloadResources();
  if (CDebugConsole* console = GetDebugConsole())
    console->Unload();
  m_Inventory.UnloadResources();
  m_pBrokenTV.reset();
  m_pSpaceFx.reset();
  m_pSpaceFactory.reset();
  m_pSun.reset();
  CHintMessage::GetInstance()->ReleaseFont();
  for (auto& pause : m_apPauses)
    pause->Unload();
  // This points into m_apPauses, whose entries have just been unloaded, so it is reset to keep an
  // emptied pause from being used.
  m_pCurrentPause = nullptr;
  m_pShadow.reset();
  m_pClouds.reset();
  m_pMapChooser.reset();
  m_pMiniMap.reset();
  m_pLights.reset();
  // The girl may go before the pad that lists her, because the pad's destructor only empties its
  // list and does not touch the girls.
  m_pGirl.reset();
  m_Controllers.DeleteAll();
  g_DebugVarManager.Unload();
  m_pFont.reset();
  CommitObjects();
  g_pResManager->UnloadList(kCommonMemoryLists[1]);
  g_pResManager->UnloadList(kCommonMemoryLists[0]);
  // The last list loaded is the first one unloaded.
  for (int i = 2; i >= 0; --i)
    g_pResManager->UnloadList(kCommonLists[i]);
  m_bLoaded = false;
}

void CWorld::CheckSectorChange() {
  // Select answering the pause menu does not also take Luna on through a gate.
  const bool pressed = g_KeysMenu.Select && g_KeysMenu.Select->IsPressed() && !IsPauseShown();
  CheckSectorChange(pressed);
}

// Asks the watcher whether Luna stands at a gate and, if the switch is accepted, writes the place
// of arrival into the live slot, where LoadSector reads it. Nothing is moved in the running
// sector.
void CWorld::CheckSectorChange(bool selectPressed) {
  if (!m_pGirl)
    return;
  // Part 0 stands for the whole figure, since the outfit parts move in lock step.
  const QVec3 luna = m_pGirl->GetPart(0)->GetPos();
  CSectorTrigger* trigger = m_Watcher.CheckTriggers(luna, selectPressed);
  // The check comes after CheckTriggers, so the watcher is asked even while automatic loading is
  // off.
  if (!trigger || !m_bAutoLoadSectors)
    return;
  const int destination = trigger->m_iDestinationBit;
  if (destination == m_iSectorBit)
    return;
  // The switch is asked for first: while a fade runs the game logic refuses it, and
  // the slot, the villagers' records and the watcher must then stay as they are.
  if (!ChangeSector(destination))
    return;
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  const QVec3 spawn = trigger->m_vSpawnPosition;
  // The flat direction from the spawn point to where Luna stands now. With Luna at (100, 50) and
  // the spawn at (100, 20) it is (0, 30, 0), normalized to (0, 1, 0), and the camera direction
  // stored below is its opposite, (0, -1, 0).
  QVec3 facing(luna.x - spawn.x, luna.y - spawn.y, 0);
  Vec3Normalize(&facing, &facing);
  slot.SetVec3(CSaveSlot::OFS_POSITION, spawn);
  slot.SetVec3(CSaveSlot::OFS_DIRECTION, facing);
  slot.SetVec3(CSaveSlot::OFS_CAMERA_DIRECTION, QVec3(-facing.x, -facing.y, -facing.z));
  // The player camera is placed at the spawn point first, so that the position saved next belongs
  // to the new sector and not to the gate.
  m_PlayerCamera.PlaceAt(spawn);
  slot.SetVec3(CSaveSlot::OFS_CAMERA_POSITION, m_PlayerCamera.GetPosition());
  GetPlasmaBallStates()->CountDown(SectorIndexOfBit(destination));
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->ResetNPCRecords();
  m_Watcher.SetActive(false);
}

// A sector that cannot be entered is a fatal error, while a refused mode switch just returns false
// with the slot untouched. The bit is written after SwitchMode has accepted, and CheckSectorChange
// adds the position after that, so the loading has to start only once both are done.
bool CWorld::ChangeSector(int sectorBit) {
  if (!CanEnterSector(sectorBit))
    OSTREL_FATAL_AT("world.cpp", 2597, "\nFor some reason cant load sector %d\n", SectorIndexOfBit(sectorBit));
  if (!g_pGameLogic || !g_pGameLogic->SwitchMode("World", "World"))
    return false;
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  slot.SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, sectorBit);
  slot.SetModeName("World");
  return true;
}
