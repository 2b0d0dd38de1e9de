// A mini-game's meadow: loading it, its dummies, and the sky, clouds, terrain and
// objects of each frame.
#include "minigames/common/CMeadowGround.h"

#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "effects/CBirdManager.h"
#include "effects/CCloudRing.h"
#include "minigames/common/CLayeredTerrain.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

namespace {

constexpr float kMeadowGroundPi = 3.14159265f;
constexpr int kCloudCount = 20;

}  // namespace

CMeadowGround::CMeadowGround(const char* folder, const char* levelFile, const char* lightsFile)
    : m_strFolder(folder), m_strLevelFile(levelFile), m_strLightsFile(lightsFile) {
  m_Sky.SetColors({84, 105, 168, 255}, {159, 172, 207, 255});
}

// Virtual calls stop at this class during destruction, so UnloadExtras here is the empty base
// version. A game whose extras need releasing has to call Unload before its own part is destroyed.
CMeadowGround::~CMeadowGround() { CMeadowGround::Unload(); }

bool CMeadowGround::Load() {
  // A second Load starts from nothing, whether the earlier one succeeded or failed half way.
  Unload();
  // The terrain keeps this pointer, so the camera has to be set before Load and outlive the
  // terrain. A camera handed in later does not reach it.
  m_pTerrain = std::make_unique<CLayeredTerrain>(m_pCamera ? &m_pCamera->GetViewProjection() : nullptr);
  const std::string terrain = m_strFolder + "\\Models\\Terrain\\";
  m_pTerrain->SetLayer1((terrain + "Layer1\\").c_str(), "terrain1.bsc");
  m_pTerrain->SetLayer2((terrain + "Layer2\\").c_str(), "Terrain_Mask.bsc");
  m_pTerrain->SetLayer3((terrain + "Layer3\\").c_str(), "terrain2.bsc");
  m_pTerrain->Load(m_strLightsFile.c_str());
  m_pClouds = std::make_unique<CCloudRing>(kCloudCount, "cloud");
  m_pLevel = std::make_unique<CLevelLoaderSector>();
  // A failed read does not end the load: PrepareLevel, the creatures and LoadExtras still run with
  // the level object in place, so overrides must cope with a level that was not read.
  const bool level = m_pLevel->LoadBlv(m_strLevelFile.c_str());
  PrepareLevel();
  if (level) {
    m_pLevel->AddObjectsToGame(this);
    CommitObjects();
  }
  m_pBirds = std::make_unique<CBirdManager>();
  m_Creatures.Load(m_pLevel.get());
  const bool extras = LoadExtras();
  // The clouds and birds were just created, so in practice the level and the extras decide the
  // result. On failure the parts already built stay until Unload.
  m_bLoaded = m_pClouds && level && m_pBirds && extras;
  return m_bLoaded;
}

void CMeadowGround::Unload() {
  // The level pointer is tested as well because a failed Load leaves the flag false with parts
  // still to release.
  if (!m_bLoaded && !m_pLevel)
    return;
  // The extras go first, while the level and terrain still exist, and the objects leave the layer
  // before the level they came from is cleared.
  UnloadExtras();
  m_Creatures.Clear();
  RemoveAllObjects();
  CommitObjects();
  if (m_pLevel)
    m_pLevel->Clear();
  m_pLevel.reset();
  m_pClouds.reset();
  if (m_pTerrain)
    m_pTerrain->Unload();
  m_pTerrain.reset();
  m_pBirds.reset();
  m_bLoaded = false;
}

bool CMeadowGround::Activate() {
  // The delta of an earlier session is dropped, so nothing moves by a stale step before the next
  // SetFrameTime.
  m_fFrameTime = 0;
  SetViewProjection(m_pCamera ? &m_pCamera->GetViewProjection() : nullptr, m_pLights);
  if (m_pLights)
    ApplyLights(*m_pLights, nullptr);
  if (m_pLevel && m_pBirds)
    m_pLevel->ExtractBirdPaths(m_pBirds.get());
  return true;
}

QVec3 CMeadowGround::FindDummyPosition(const char* name, const char* value) const {
  std::vector<CSceneDummy*> dummies;
  // The origin is also a valid dummy position, so a caller cannot tell a missing dummy from one
  // placed there.
  if (!name || !value || !m_pLevel || m_pLevel->FindDummiesByProperty(name, value, &dummies) == 0)
    return QVec3(0, 0, 0);
  return dummies.front()->position;
}

QMatrix CMeadowGround::FindDummyMatrix(const char* name, const char* value) const {
  QMatrix matrix;
  MatrixIdentity(&matrix);
  std::vector<CSceneDummy*> dummies;
  if (name && value && m_pLevel && m_pLevel->FindDummiesByProperty(name, value, &dummies) > 0)
    matrix = dummies.front()->rotation;
  return matrix;
}

void CMeadowGround::Update() {
  if (!m_pCamera)
    return;
  const QVec3 eye = m_pCamera->GetPosition();
  if (m_pBirds)
    m_pBirds->Update(m_fFrameTime, eye);
  UpdateExtras();
  m_Creatures.Update(m_fFrameTime, eye);
}

void CMeadowGround::Render() {
  if (!m_pCamera || !m_pLevel)
    return;
  SView view;
  view.viewProjection = m_pCamera->GetViewProjection();
  // The frustum is shared state: SubmitObjects and SubmitScenery cull with it, so it must be
  // rebuilt before RenderObjects.
  m_Frustum.Build(*m_pCamera);
  view.eye = m_pCamera->GetPosition();
  m_pCamera->GetTargetPoint(&view.target);
  m_pCamera->GetDirection(&view.direction);

  // The sky lies at the far end of the depth range; the clouds are tested, not written.
  ResetRenderStates();
  SetZBufferState(true, false);
  m_Sky.Render(view.direction);
  if (m_pClouds) {
    // The clouds advance here and not in Update, so a second Render in the same frame would pass
    // them the frame time again.
    m_pClouds->Update(view.eye, view.target, &view.viewProjection, view.eye, m_fFrameTime);
    m_pClouds->Render();
  }
  ResetRenderStates();
  if (m_pTerrain)
    m_pTerrain->Render();
  ResetRenderStates();
  RenderObjects(view);
  m_pLevel->UpdateVolumeLights(view.eye, view.target, view.viewProjection);
}

void CMeadowGround::RenderObjects(const SView& view) {
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  // The layer's objects are sorted and drawn as a batch of their own, so the scenery follows them
  // whatever its distance from the eye.
  SubmitObjects();
  DrawQueued(renderer, view.eye);
  if (m_pBirds)
    m_pBirds->SetViewProj(view.viewProjection);
  SubmitScenery(view, renderer);
  DrawQueued(renderer, view.eye);
}

void CMeadowGround::SubmitObjects() { SubmitVisibleObjects(&m_pCamera->GetMatrix(), kMeadowGroundPi, &m_Frustum); }

void CMeadowGround::SubmitScenery(const SView& view, CSmartRenderer* renderer) {
  // The level is used unchecked here, as is the camera in SubmitObjects; Render has already
  // returned if either is null.
  m_pLevel->RenderNiceObjects(renderer, view.eye, view.target, view.viewProjection, m_fFrameTime, &m_Frustum);
  m_pLevel->RenderGrass(renderer, view.eye, view.target, view.viewProjection, m_fFrameTime, &m_Frustum);
  if (m_pBirds)
    m_pBirds->AddToRenderer(renderer);
}

void CMeadowGround::DrawQueued(CSmartRenderer* renderer, const QVec3& eye) {
  // The keys depend on the eye and must exist before the sort. The final reset empties the shared
  // renderer, so the second batch does not draw the first again.
  renderer->ComputeKeys(eye, nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
}
