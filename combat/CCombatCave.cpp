// The battle's arenas: loading the arena scene and level, and the sky, clouds,
// scene and decorations of each frame.
#include "combat/CCombatCave.h"

#include <cmath>
#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CBirdManager.h"
#include "effects/CCloudRing.h"
#include "scene/levelloader.h"
#include "scene/qwcamera.h"
#include "scene/scenelights.h"
#include "scene/smartrender.h"

namespace {

struct SArenaFiles {
  const char* textures;
  const char* materials;
  const char* scene;
  const char* level;
};

const SArenaFiles kSkyArena = {
    "Combat\\InWorld\\Models\\SkyArena\\Textures\\",
    "Combat\\InWorld\\Models\\SkyArena\\Materials\\",
    "Combat\\InWorld\\Models\\SkyArena\\SkyArena.bsc",
    "Combat\\InWorld\\Config\\objects.blv",
};
const SArenaFiles kSmallArena = {
    "Combat\\InWorld\\Models\\Small_Arena\\Textures\\",
    "Combat\\InWorld\\Models\\Small_Arena\\Materials\\",
    "Combat\\InWorld\\Models\\Small_Arena\\Small_Arena.bsc",
    "Combat\\InWorld\\Config\\small_arena_objects.blv",
};

// Tests by opening the file and closing it at once. Without a file opener each file counts as
// absent.
bool DataFileExists(const char* name) {
  if (!g_pFileOpener)
    return false;
  CBufferedFile* file = g_pFileOpener->Open(name);
  if (!file)
    return false;
  g_pFileOpener->Close(file);
  return true;
}

// Points the texture and material caches at the arena's folders and back at
// whatever they named before when it goes.
class CScopedSceneFolders {
 public:
  // The old folders are copied in the initialiser list, before the body replaces them. A missing
  // manager gives an empty string, which Set then never applies.
  CScopedSceneFolders(const char* textures, const char* materials)
      : m_textures(g_pTextureManager ? g_pTextureManager->GetPathPrefix() : ""),
        m_materials(g_pShaderManager ? g_pShaderManager->GetFolder() : std::string()) {
    Set(textures, materials);
  }
  ~CScopedSceneFolders() { Set(m_textures.c_str(), m_materials.c_str()); }
  // A copy would restore the folders a second time, at the end of its own life.
  CScopedSceneFolders(const CScopedSceneFolders&) = delete;
  CScopedSceneFolders& operator=(const CScopedSceneFolders&) = delete;

 private:
  static void Set(const char* textures, const char* materials) {
    if (g_pTextureManager)
      g_pTextureManager->SetPathPrefix(textures);
    if (g_pShaderManager)
      g_pShaderManager->SetFolder(materials);
  }
  std::string m_textures;
  std::string m_materials;
};

}  // namespace

CCombatCave::CCombatCave() {
  m_Sky.SetColors({84, 105, 168, 255}, {159, 172, 207, 255});
}

CCombatCave::~CCombatCave() { Unload(); }

bool CCombatCave::Load() {
  // A second load must not free the level while its objects are still listed.
  Unload();
  // The choice is read only here, so SetSmallArena on a loaded arena takes effect at the next
  // Load.
  const SArenaFiles& files = m_bSmallArena ? kSmallArena : kSkyArena;
  LoadLightsFile(LIGHTS_FILE);
  // 1/sqrt(3) is about 0.577; three equal components of that size give a direction of length 1.
  // These globals are assigned after the lights file is read, so the values here are the ones that
  // stand.
  const float k = 1.0f / std::sqrt(3.0f);
  g_vStaticLightDir = QVec4(k, k, k, 0);
  g_vStaticAmbient = QVec4(0.5f, 0.5f, 0.5f, 1);
  g_vStaticDiffuse = QVec4(0.3f, 0.3f, 0.3f, 1);

  // A scene file that is not there must not reach the scene reader, which stops
  // the game on any file it cannot read.
  if (!DataFileExists(files.scene)) {
    m_bLoaded = false;
    return false;
  }
  {
    // The inner block ends the folder switch as soon as the scene is built, so the level, clouds
    // and birds load under the previous folders.
    CScopedSceneFolders folders(files.textures, files.materials);
    m_pScene = std::make_unique<CScene>(files.scene);
  }
  CSceneMesh* mesh = m_pScene->m_pMesh;
  // Position and scale shrink together, so the scene keeps its layout: an offset of 200 becomes 10
  // and a scale of 1 becomes 0.05. The factor multiplies what is there, so it must be applied once
  // per newly loaded mesh.
  mesh->m_vPosition *= SCENE_SCALE;
  mesh->m_vScale *= SCENE_SCALE;

  m_pLevel = std::make_unique<CLevelLoaderSector>();
  // On failure no objects are listed, but the scene and the level loader stay, and the clouds and
  // birds are still made. Update and Render test only the scene and the camera, then use the
  // others unchecked.
  m_bLoaded = m_pLevel->LoadBlv(files.level);
  if (m_bLoaded) {
    m_pLevel->AddObjectsToGame(this);
    CommitObjects();
  }
  m_pClouds = std::make_unique<CCloudRing>(CLOUD_COUNT, "cloud");
  m_pBirds = std::make_unique<CBirdManager>();
  return m_bLoaded;
}

void CCombatCave::Unload() {
  m_pScene.reset();
  // The objects leave the lists, and the removal is committed, before the level is cleared. A
  // repeated call finds empty pointers and does nothing more to them.
  RemoveAllObjects();
  CommitObjects();
  if (m_pLevel)
    m_pLevel->Clear();
  m_pLevel.reset();
  m_pBirds.reset();
  m_pClouds.reset();
  m_bLoaded = false;
}

// Camera and lights are optional, but must be set before this call to reach the objects. Load must
// come first too, because it makes the birds that receive the paths. The result is true even when
// nothing is loaded.
bool CCombatCave::Activate() {
  if (m_pCamera)
    SetViewProjection(&m_pCamera->GetViewProjection(), m_pLights);
  if (m_pLights)
    ApplyLights(*m_pLights, nullptr);
  if (m_pLevel && m_pBirds)
    m_pLevel->ExtractBirdPaths(m_pBirds.get());
  return true;
}

void CCombatCave::Update() {
  if (!m_pScene || !m_pCamera)
    return;
  m_FrameTime.dt = GetFrameTime();
  m_FrameTime.time += m_FrameTime.dt;
  // Render uses this step for the clouds, decorations and grass, so Update should run once before
  // each Render. A second Render without an Update moves the clouds by the same step again.
  m_fUpdateTime = m_FrameTime.dt;
  m_pBirds->Update(m_fUpdateTime, m_pCamera->GetPosition());
}

void CCombatCave::Render() {
  if (!m_pScene || !m_pCamera)
    return;
  // Built from this frame's camera before anything is submitted, since the objects, decorations
  // and grass are all culled with it.
  m_Frustum.Build(*m_pCamera);
  const QMatrix& viewProjection = m_pCamera->GetViewProjection();
  const QVec3 eye = m_pCamera->GetPosition();
  QVec3 target, view;
  m_pCamera->GetTargetPoint(&target);
  m_pCamera->GetDirection(&view);

  // The sky lies at the far end of the depth range; the clouds are tested, not written.
  ResetRenderStates();
  SetZBufferState(true, false);
  m_Sky.Render(view);
  m_pClouds->Update(eye, target, &viewProjection, eye, m_fUpdateTime);
  m_pClouds->Render();

  // Ends the sky's state without depth writes before the arena mesh is drawn. The mesh is drawn at
  // once, while the objects and birds below are only queued.
  ResetRenderStates();
  m_pScene->m_pMesh->Draw(&viewProjection);
  m_pBirds->SetViewProj(viewProjection);
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  // The field of view is converted from degrees to radians: 60 becomes about 1.047.
  SubmitVisibleObjects(&m_pCamera->GetMatrix(), m_pCamera->GetFov() * 3.14159265f / 180, &m_Frustum);
  m_pLevel->RenderNiceObjects(renderer, eye, target, viewProjection, m_fUpdateTime, &m_Frustum);
  m_pLevel->RenderGrass(renderer, eye, target, viewProjection, m_fUpdateTime, &m_Frustum);
  m_pBirds->AddToRenderer(renderer);
  m_pLevel->UpdateVolumeLights(eye, target, viewProjection);
}
