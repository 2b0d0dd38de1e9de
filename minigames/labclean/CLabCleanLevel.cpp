/*
 * Holds the rules and the scenery of one lab level: the tile grid, its drawing board, the animated
 * equipment, three scene meshes and the two floor effects. SetLevel builds all of it from the
 * layout and equipment tables, while ReplayLayout renews only grid, board and effects. Cleaning a
 * tile takes two calls: BeginClean starts the visible fade, and FinishClean changes the tile, the
 * counts and the floor. The grid decides what is dirty or clean, and the board decides whether the
 * floor still carries a step. Update stores the frame delta that Render later hands to the board.
 */
#include "minigames/labclean/CLabCleanLevel.h"

#include <cstdio>
#include <cstring>

#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "minigames/labclean/CLabCleanAnimObj.h"
#include "minigames/labclean/CLabCleanBubbles.h"
#include "effects/EffectSupport.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {

// The cloud attached to one equipment object of a level: its size and the bones it uses, with the
// unused names null.
struct SCloud {
  float width, height;
  int bones;
  const char* names[2];
};
// Indexed by level - 1; only levels 2 and 3 have a size and bones. The factor 3 matches the
// scaling of the scene meshes in LoadScenes.
const SCloud kClouds[5] = {{0, 0, 0, {nullptr, nullptr}},
                           {3 * 5.775f, 3 * 2.888f, 2, {"__BONE__Bone17", "__BONE__Bone14"}},
                           {3 * 15.946f, 3 * 8.05f, 1, {"__BONE__Bone30", nullptr}},
                           {0, 0, 0, {nullptr, nullptr}},
                           {0, 0, 0, {nullptr, nullptr}}};

// Gives names such as "level2-" followed by the object's name; text beyond 127 characters is cut
// off.
std::string ObjectName(int level, const char* name) {
  char text[128];
  std::snprintf(text, sizeof text, "level%d-%s", level, name);
  return text;
}

}  // namespace

// Defaults for five levels of up to 17 objects, so an object the file does not reach still
// animates.
SLabAnimParams::SLabAnimParams() {
  for (int l = 0; l < 5; ++l)
    for (int i = 0; i < 17; ++i) {
      continuous[l][i] = true;
      waitInterval[l][i] = 1;
      duration[l][i] = 1;
    }
}

// Entries are matched by position, not by name: the file has to list the objects in the order of
// the equipment tables, level after level. If level 1 had 3 objects, the fourth entry would belong
// to the first object of level 2. Entries after the last object of level 5 are ignored, and a
// short file still counts as loaded.
bool SLabAnimParams::Load(const char* file) {
  CXMLDocument doc;
  if (!doc.LoadFile(file, true))
    return false;
  const CXMLTag* top = doc.GetTag("AnimationParameters");
  if (!top)
    return false;
  int level = 1, object = 0;
  for (auto* node = top->GetChildren().GetNext(nullptr); node && level <= 5; node = node->next) {
    const CXMLTag* entry = node->item;
    const char* type = entry->GetString("Type", "Unknown");
    // The search text has to keep this exact spelling to match the file. An entry without a type
    // is not continuous.
    continuous[level - 1][object] = std::strstr(type, "Continous") != nullptr;
    waitInterval[level - 1][object] = entry->GetFloat("WaitInterval", 1);
    duration[level - 1][object] = entry->GetFloat("Duration", 1);
    if (++object == GetLabEquipment(level)->count) {
      object = 0;
      ++level;
    }
  }
  return true;
}

// ---- sounds

CLabCleanSounds::CLabCleanSounds() {
  for (int i = 0; i < 8; ++i)
    m_apSounds[i] = FindResource<CSoundRes>(CResManager::GROUP_SOUND, kLabSoundNames[i]);
}

// Pair 2 plays sounds 4 and 5. A pair outside 0 to 3 is ignored, and a sound that was not found is
// skipped.
void CLabCleanSounds::PlayPair(int pair) {
  if (pair < 0 || pair > 3)
    return;
  for (int i = 0; i < 2; ++i)
    if (CSoundRes* sound = m_apSounds[pair * 2 + i])
      sound->Play(1, 1.0f);
}

// Returns the name of the first resource not found, checking textures, then equipment clips, then
// sounds. An empty string means that every name checked here was found.
std::string FindMissingLabResource() {
  for (const char* texture : {"lab_sq_off", "lab_sq_on", "lab_fx", "bubbles", "shine"})
    if (!FindResource<CTexRes>(CResManager::GROUP_TEXTURE, texture))
      return texture;
  for (int level = 1; level <= 5; ++level) {
    const SLabEquipment& equipment = *GetLabEquipment(level);
    for (int i = 0; i < equipment.count; ++i) {
      const std::string clip = ObjectName(level, equipment.names[i]) + "_anim";
      if (!FindResource<CAnimRes>(CResManager::GROUP_ANIM, clip.c_str()))
        return clip;
    }
  }
  for (const char* sound : kLabSoundNames)
    if (!FindResource<CSoundRes>(CResManager::GROUP_SOUND, sound))
      return sound;
  return {};
}

// ---- level

CLabCleanLevel::CLabCleanLevel() {
  for (int& tile : m_aTiles)
    tile = LAB_BLOCKED;
  LoadAnimParams();
}

// The effects go first because they hold a plain pointer to this level.
CLabCleanLevel::~CLabCleanLevel() {
  m_pShine.reset();
  m_pBubbles.reset();
  m_pBoard.reset();
  DeleteObjects();
  DeleteScenes();
}

void CLabCleanLevel::LoadAnimParams() {
  m_Params = SLabAnimParams();
  if (!m_Params.Load(kAnimParamsFile))
    m_Params = SLabAnimParams();
}

// An unknown level leaves the current state as it was. The counts must be reset here, since
// ReadGrid does not touch the cleaned count.
void CLabCleanLevel::LoadLayout(int level) {
  const SLabLayout* layout = GetLabLayout(level);
  if (!layout)
    return;
  m_bFallen = false;
  m_iLevel = level;
  m_iDirtyCount = 0;
  m_iCleanedCount = 0;
  m_uWidth = layout->width;
  m_uHeight = layout->height;
  m_fOriginX = layout->originX;
  m_fOriginY = layout->originY;
  BuildBoard();
}

void CLabCleanLevel::BuildBoard() {
  const float c = m_fCellSize;
  m_pBoard = std::make_unique<CLabCleanBoard>();
  // The layout's y origin is negated and rows run towards smaller y. GetTileCentre uses the same
  // rule, and the two must agree or the effects would miss their tiles.
  m_pBoard->Init(m_fOriginX, -m_fOriginY, -3, m_fOriginX + c * static_cast<float>(m_uWidth),
                 -m_fOriginY - c * static_cast<float>(m_uHeight), -3, m_uWidth, m_uHeight, "lab_sq_off", "lab_sq_on",
                 "lab_fx");
  ReadGrid();
}

// Expects a freshly built board: it only adds dirt and removes floor, and never restores either.
void CLabCleanLevel::ReadGrid() {
  m_iDirtyCount = 0;
  for (int& tile : m_aTiles)
    tile = LAB_BLOCKED;
  const SLabLayout* layout = GetLabLayout(m_iLevel);
  if (!layout)
    return;
  for (unsigned row = 0; row < m_uHeight; ++row)
    for (unsigned column = 0; column < m_uWidth; ++column) {
      const int code = layout->codes[row * m_uWidth + column];
      // The grid is stored column by column with the fixed stride kMaxSide, while the layout codes
      // run row by row with the level's width. The two indices cannot be exchanged.
      int& tile = m_aTiles[column * kMaxSide + row];
      const int board = BoardTile(column, row);
      switch (code) {
        case 1:
        case 2:
          tile = LAB_DIRTY;
          ++m_iDirtyCount;
          if (m_pBoard)
            m_pBoard->SetDirt(board, true);
          break;
        case 4:
          tile = LAB_BLOCKED;
          break;
        case 5:
          tile = LAB_START;
          m_iStartColumn = static_cast<int>(column);
          m_iStartRow = static_cast<int>(row);
          break;
        case 6:
          tile = LAB_FREE;
          break;
        default:
          tile = LAB_CLEAN;
          break;
      }
      // The floor is separate from the tile's kind: code 1 is dirty on intact floor, 2 dirty on
      // missing floor, 3 clean on missing floor.
      if ((code == 2 || code == 3) && m_pBoard)
        m_pBoard->SetFloor(board, false);
    }
}

int CLabCleanLevel::GetTile(unsigned column, unsigned row) const {
  return Inside(column, row) ? m_aTiles[column * kMaxSide + row] : LAB_BLOCKED;
}

bool CLabCleanLevel::IsFloorIntact(unsigned column, unsigned row) const {
  return Inside(column, row) && m_pBoard && m_pBoard->IsFloorIntact(BoardTile(column, row));
}

// Only the target tile counts. A step outside the grid or onto missing floor sets the fallen flag,
// which stays set until a layout is loaded again.
bool CLabCleanLevel::CheckStep(unsigned, unsigned, unsigned toColumn, unsigned toRow) {
  if (IsFloorIntact(toColumn, toRow))
    return true;
  m_bFallen = true;
  return false;
}

// The tile remains dirty in the grid during the fade, so the dirty count does not change yet.
void CLabCleanLevel::BeginClean(unsigned column, unsigned row) {
  if (IsDirty(column, row) && m_pBoard)
    m_pBoard->SetDirt(BoardTile(column, row), false);
}

void CLabCleanLevel::FinishClean(unsigned column, unsigned row) {
  // Makes a second call for the same tile harmless, so no tile is counted twice.
  if (!IsDirty(column, row))
    return;
  m_aTiles[column * kMaxSide + row] = LAB_CLEAN;
  --m_iDirtyCount;
  ++m_iCleanedCount;
  // A cleaned tile loses its intact floor, so a later CheckStep onto it fails.
  if (m_pBoard)
    m_pBoard->SetFloor(BoardTile(column, row), false);
}

int CLabCleanLevel::GetDirtAlpha(unsigned column, unsigned row) const {
  return Inside(column, row) && m_pBoard ? m_pBoard->GetDirtAlpha(BoardTile(column, row)) : 0;
}

// With cell size 20 and origin (0, 0), tile (2, 1) has its centre at (50, -30).
void CLabCleanLevel::GetTileCentre(unsigned column, unsigned row, float* x, float* y) const {
  *x = m_fOriginX + m_fCellSize * (static_cast<float>(column) + 0.5f);
  *y = -m_fOriginY - m_fCellSize * (static_cast<float>(row) + 0.5f);
}

void CLabCleanLevel::SetLevel(int level) {
  if (!GetLabLayout(level))
    return;
  // The layout comes first because objects and scenes are chosen by m_iLevel. The effects come
  // last, as the shine reads the grid size when it is built.
  LoadLayout(level);
  DeleteObjects();
  CreateObjects();
  DeleteScenes();
  LoadScenes();
  RestartEffects();
}

void CLabCleanLevel::ReplayLayout() {
  if (!GetLabLayout(m_iLevel))
    return;
  LoadLayout(m_iLevel);
  RestartEffects();
}

void CLabCleanLevel::RestartEffects() {
  // New objects are built instead of restarting the old ones, because Start does nothing on an
  // active effect. They take the camera pointer now, so the camera has to be set before this call.
  m_pBubbles = std::make_unique<CLabCleanBubbles>(FindEffectTextureOrNull("bubbles"), m_pCamera, this);
  m_pBubbles->Start();
  m_pShine = std::make_unique<CLabCleanShine>(FindEffectTextureOrNull("shine"), m_pCamera, this);
  m_pShine->Start();
}

void CLabCleanLevel::LoadScenes() {
  char folder[64];
  std::snprintf(folder, sizeof folder, "LabClean\\models\\Level%d", m_iLevel);
  // Both managers' search folders are shared by the whole program. They are copied here, pointed
  // at the level's own folders during loading and put back at the end; otherwise later loads would
  // search in this level's folders.
  const std::string textures = g_pTextureManager ? g_pTextureManager->GetPathPrefix() : std::string();
  const std::string materials = g_pShaderManager ? g_pShaderManager->GetFolder() : std::string();
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix((std::string(folder) + "\\Terrain\\Textures\\").c_str());
  if (g_pShaderManager)
    g_pShaderManager->SetFolder((std::string(folder) + "\\Terrain\\Materials\\").c_str());
  static const char* const kFiles[3] = {"%s\\Terrain\\lab%d.bsc", "%s\\Terrain\\lab%d_transparent_front.bsc",
                                        "%s\\Terrain\\lab%d_transparent_back.bsc"};
  for (int i = 0; i < 3; ++i) {
    char path[128];
    std::snprintf(path, sizeof path, kFiles[i], folder, m_iLevel);
    m_apScenes[i] = std::make_unique<CScene>(path);
    if (CSceneMesh* mesh = m_apScenes[i]->m_pMesh) {
      // Position and scale grow by the same factor, so the offset of each mesh keeps its
      // proportion to its size.
      mesh->m_vPosition *= 3;
      mesh->m_vScale *= 3;
    }
  }
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix(textures.c_str());
  if (g_pShaderManager)
    g_pShaderManager->SetFolder(materials.c_str());
}

void CLabCleanLevel::DeleteScenes() {
  for (auto& scene : m_apScenes)
    scene.reset();
}

// Appends to m_Objects, so DeleteObjects has to run first. The index in that list is also the
// index into the animation parameters and the draw modes, so the order of creation matters.
void CLabCleanLevel::CreateObjects() {
  const SLabEquipment* equipment = GetLabEquipment(m_iLevel);
  if (!equipment)
    return;
  for (int i = 0; i < equipment->count; ++i) {
    const std::string name = ObjectName(m_iLevel, equipment->names[i]);
    if (i == equipment->cloudIndex) {
      const SCloud& cloud = kClouds[m_iLevel - 1];
      CLabCleanAnimObj::CCloudParams params;
      params.texture = FindEffectTextureOrNull("cloud");
      params.width = cloud.width;
      params.height = cloud.height;
      params.boneCount = cloud.bones;
      for (int b = 0; b < cloud.bones; ++b)
        std::snprintf(params.boneNames[b], sizeof params.boneNames[b], "%s", cloud.names[b]);
      m_Objects.push_back(new CLabCleanAnimObj(name.c_str(), true, &params));
    } else {
      m_Objects.push_back(new CLabCleanAnimObj(name.c_str(), false, nullptr));
    }
  }
  ApplyAnimParams();
}

void CLabCleanLevel::ApplyAnimParams() {
  const int l = m_iLevel - 1;
  // 17 is the number of objects per level in the parameter arrays; objects beyond it keep their
  // own settings.
  for (size_t i = 0; i < m_Objects.size() && i < 17; ++i) {
    m_Objects[i]->SetContinuous(m_Params.continuous[l][i]);
    m_Objects[i]->SetWaitInterval(m_Params.waitInterval[l][i]);
    m_Objects[i]->SetDuration(m_Params.duration[l][i]);
  }
}

// The list holds owning raw pointers, so they are deleted before the list is cleared.
void CLabCleanLevel::DeleteObjects() {
  for (CLabCleanAnimObj* object : m_Objects)
    delete object;
  m_Objects.clear();
}

void CLabCleanLevel::Update(float time, float dt) {
  m_fTime = time;
  // Kept for the board, whose fade and swirl advance in Render. Rendering twice after one update
  // would advance them twice.
  m_fDelta = dt;
  for (CLabCleanAnimObj* object : m_Objects)
    object->Animate(dt);
  if (m_pBubbles)
    m_pBubbles->Update(dt);
  if (m_pShine)
    m_pShine->Update(dt);
}

void CLabCleanLevel::Render(const QMatrix* viewProjection, CLightPair* lights) {
  // The order matters for blending: the main scene, the transparent back part, the dirt and the
  // equipment come before the transparent front part, so that they show through it. Bubbles and
  // shine follow on top.
  if (m_apScenes[0] && m_apScenes[0]->m_pMesh)
    m_apScenes[0]->m_pMesh->Draw(viewProjection);
  if (m_apScenes[2] && m_apScenes[2]->m_pMesh)
    m_apScenes[2]->m_pMesh->Draw(viewProjection);
  if (m_pBoard)
    m_pBoard->Render(viewProjection, m_fDelta);
  const SLabEquipment* equipment = GetLabEquipment(m_iLevel);
  for (size_t i = 0; i < m_Objects.size(); ++i) {
    m_Objects[i]->SetViewProjection(viewProjection, lights);
    m_Objects[i]->DrawWithMode(equipment ? equipment->drawModes[i] : 0);
  }
  if (m_apScenes[1] && m_apScenes[1]->m_pMesh)
    m_apScenes[1]->m_pMesh->Draw(viewProjection);
  if (m_pBubbles)
    m_pBubbles->Render();
  if (m_pShine)
    m_pShine->Render();
}
