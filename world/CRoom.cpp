// Luna's room: loading the room's level and house, lighting, and each frame's
// drawing of its objects, house and effects.
#include "world/CRoom.h"

#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "resources/qwresource.h"
#include "scene/lightpair.h"
#include "scene/property.h"
#include "scene/qwcamera.h"
#include "scene/scenelights.h"
#include "scene/smartrender.h"

namespace {

constexpr float kRoomPi = 3.14159265f;

void FlushRenderer(CSmartRenderer* renderer, const QVec3& eye) {
  renderer->ComputeKeys(eye, nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
}

// The level and the house point the texture and material caches at their own
// folders; the folders named before come back when the room has been read.
class CKeptFolders {
 public:
  CKeptFolders()
      : m_textures(g_pTextureManager ? g_pTextureManager->GetPathPrefix() : ""),
        m_materials(g_pShaderManager ? g_pShaderManager->GetFolder() : std::string()) {}
  ~CKeptFolders() { Set(m_textures.c_str(), m_materials.c_str()); }
  CKeptFolders(const CKeptFolders&) = delete;
  CKeptFolders& operator=(const CKeptFolders&) = delete;

  static void Set(const char* textures, const char* materials) {
    if (g_pTextureManager)
      g_pTextureManager->SetPathPrefix(textures);
    if (g_pShaderManager)
      g_pShaderManager->SetFolder(materials);
  }

 private:
  std::string m_textures;
  std::string m_materials;
};

}  // namespace

CRoom::CRoom() = default;

CRoom::~CRoom() {
  if (m_bLoaded)
    Unload();
  m_Level.Clear();
}

bool CRoom::Load() {
  if (!g_pResManager->LoadList(RESOURCE_LIST))
    return false;
  CKeptFolders folders;
  m_bLoaded = m_Level.LoadText(LEVEL_FILE);
  if (m_bLoaded) {
    m_Level.AddObjectsToGame(this);
    CommitObjects();
    LoadLightsFile(LIGHTS_FILE);
    // The house's baked light: nothing of the lights file is kept, and a room
    // entered straight from the main menu would otherwise keep whatever light the
    // last scene left (none at all at start-up).
    g_vStaticLightDir = QVec4(0, 0, 1, 0);
    g_vStaticAmbient = QVec4(0.6f, 0.6f, 0.6f, 1);
    g_vStaticDiffuse = QVec4(0.4f, 0.4f, 0.4f, 1);
    CKeptFolders::Set(SCENE_TEXTURES, SCENE_MATERIALS);
    m_pScene = std::make_unique<CScene>(SCENE_FILE);
  } else {
    // What a broken level read so far goes with it.
    m_Level.Clear();
    g_pResManager->UnloadList(RESOURCE_LIST);
  }
  return m_bLoaded;
}

void CRoom::Unload() {
  if (!m_bLoaded)
    return;
  m_pScene.reset();
  RemoveAllObjects();
  CommitObjects();
  m_Level.Clear();
  g_pResManager->UnloadList(RESOURCE_LIST);
  m_bLoaded = false;
}

bool CRoom::Activate() {
  CSceneLights sceneLights;
  sceneLights.AddFromDummies(m_Level.GetDummies());
  if (m_pLights) {
    ApplyLights(*m_pLights, &sceneLights);
    // The pair the animated objects are lit with takes the room's first two named
    // lights, in level order.
    std::vector<std::string> names;
    for (const CSceneDummy* dummy : m_Level.GetDummies())
      if (dummy->properties && dummy->properties->Find("weight") && dummy->properties->Find("name") &&
          names.size() < 2)
        names.push_back(dummy->properties->GetString("name", "Unknown"));
    if (!names.empty())
      sceneLights.FillLightPair(names[0].c_str(), names.size() > 1 ? names[1].c_str() : nullptr, m_pLights);
  }
  if (m_pCamera)
    SetViewProjection(&m_pCamera->GetViewProjection(), m_pLights);
  sceneLights.Clear();
  return true;
}

void CRoom::Render() {
  if (!m_bLoaded || !m_pCamera)
    return;
  const QVec3 eye = m_pCamera->GetPosition();
  const QMatrix viewProjection = m_pCamera->GetViewProjection();
  QVec3 target;
  m_pCamera->GetTargetPoint(&target);
  m_Frustum.Build(*m_pCamera);

  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  SubmitVisibleObjects(&m_pCamera->GetMatrix(), kRoomPi, &m_Frustum);
  FlushRenderer(renderer, eye);

  if (m_pScene) {
    g_Engine.pDevice->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_CW);
    m_pScene->m_pMesh->Draw(&viewProjection);
    g_Engine.pDevice->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  }

  const float dt = GetFrameTime();
  m_Level.RenderNiceObjects(renderer, eye, target, viewProjection, dt, &m_Frustum);
  m_Level.RenderGrass(renderer, eye, target, viewProjection, dt, &m_Frustum);
  m_Level.RenderStaticQuads(renderer, eye, target, viewProjection, dt, &m_Frustum);
  FlushRenderer(renderer, eye);
  m_Level.UpdateVolumeLights(eye, target, viewProjection);
}
