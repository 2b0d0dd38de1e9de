// Hit It's meadow: loading it, its marker dummies, and the sky, clouds, terrain and
// objects of each frame.
#include "minigames/hitit/CHitItGround.h"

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

constexpr float kPi = 3.14159265f;
constexpr int kCloudCount = 20;

}  // namespace

CHitItGround::CHitItGround() { m_Sky.SetColors({84, 105, 168, 255}, {159, 172, 207, 255}); }

CHitItGround::~CHitItGround() { Unload(); }

bool CHitItGround::Load() {
  // Loading again starts from nothing, so objects of an earlier level are not left in the game.
  Unload();
  // The camera has to be set before Load, or the terrain is given no view-projection matrix.
  m_pTerrain = std::make_unique<CLayeredTerrain>(m_pCamera ? &m_pCamera->GetViewProjection() : nullptr);
  m_pTerrain->SetLayer1("HitIt\\Models\\Terrain\\Layer1\\", "terrain1.bsc");
  m_pTerrain->SetLayer2("HitIt\\Models\\Terrain\\Layer2\\", "Terrain_Mask.bsc");
  m_pTerrain->SetLayer3("HitIt\\Models\\Terrain\\Layer3\\", "terrain2.bsc");
  m_pTerrain->Load(LIGHTS_FILE);
  m_pClouds = std::make_unique<CCloudRing>(kCloudCount, "cloud");
  m_pLevel = std::make_unique<CLevelLoaderSector>();
  // A failed level file does not stop the loading; the other parts are still created, and the
  // failure shows in the result.
  const bool level = m_pLevel->LoadBlv(LEVEL_FILE);
  if (level) {
    m_pLevel->AddObjectsToGame(this);
    CommitObjects();
  }
  m_pBirds = std::make_unique<CBirdManager>();
  m_Creatures.Load(m_pLevel.get());
  // make_unique never returns null, so in effect the level file alone decides the result.
  m_bLoaded = m_pClouds && level && m_pBirds;
  return m_bLoaded;
}

void CHitItGround::Unload() {
  // A failed Load leaves m_bLoaded false with parts already created, so the pointers are tested
  // too. A second call, such as the destructor's, returns here.
  if (!m_bLoaded && !m_pLevel && !m_pTerrain)
    return;
  // Creatures and game objects came from the level, so they are let go, and the removal committed,
  // before the level itself is cleared and destroyed.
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

bool CHitItGround::Activate() {
  m_fFrameTime = 0;
  // Camera and lights must be set before this call; without lights the objects' lighting is left
  // alone.
  const QMatrix* viewProjection = m_pCamera ? &m_pCamera->GetViewProjection() : nullptr;
  SetViewProjection(viewProjection, m_pLights);
  if (m_pLights)
    ApplyLights(*m_pLights, nullptr);
  if (m_pLevel && m_pBirds)
    m_pLevel->ExtractBirdPaths(m_pBirds.get());
  return true;
}

// The first match wins when several dummies carry the property. No match or no level gives the
// origin, which a caller cannot tell from a marker placed there.
QVec3 CHitItGround::GetMarkerPosition(const char* name, const char* value) const {
  std::vector<CSceneDummy*> dummies;
  if (m_pLevel && m_pLevel->FindDummiesByProperty(name, value, &dummies) > 0)
    return dummies.front()->position;
  return QVec3(0, 0, 0);
}

// Gives only the dummy's rotation, or identity when none is found; the place comes from
// GetMarkerPosition.
QMatrix CHitItGround::GetMarkerMatrix(const char* name, const char* value) const {
  QMatrix matrix;
  MatrixIdentity(&matrix);
  std::vector<CSceneDummy*> dummies;
  if (m_pLevel && m_pLevel->FindDummiesByProperty(name, value, &dummies) > 0)
    matrix = dummies.front()->rotation;
  return matrix;
}

// Moves only the birds and creatures; the clouds get the same frame time in Render.
void CHitItGround::Update() {
  if (!m_pCamera)
    return;
  const QVec3 eye = m_pCamera->GetPosition();
  if (m_pBirds)
    m_pBirds->Update(m_fFrameTime, eye);
  m_Creatures.Update(m_fFrameTime, eye);
}

void CHitItGround::Render() {
  if (!m_pCamera || !m_pLevel || !m_pClouds)
    return;
  const QMatrix& viewProjection = m_pCamera->GetViewProjection();
  // Built from this frame's camera before anything is submitted, because both object passes below
  // use it for culling.
  m_Frustum.Build(*m_pCamera);
  const QVec3 eye = m_pCamera->GetPosition();
  QVec3 target, view;
  m_pCamera->GetTargetPoint(&target);
  m_pCamera->GetDirection(&view);

  // The sky lies at the far end of the depth range; the clouds are tested, not written.
  ResetRenderStates();
  SetZBufferState(true, false);
  m_Sky.Render(view);
  m_pClouds->Update(eye, target, &viewProjection, eye, m_fFrameTime);
  m_pClouds->Render();
  // Ends the sky's state without depth writing before the terrain is drawn.
  ResetRenderStates();
  if (m_pTerrain)
    m_pTerrain->Render();
  ResetRenderStates();
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  SubmitVisibleObjects(&m_pCamera->GetMatrix(), kPi, &m_Frustum);
  // Sort depends on the keys, so they are computed first, from the eye. Reset then empties the
  // renderer, or the second pass would draw these objects again.
  renderer->ComputeKeys(eye, nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
  // The level's nice objects, grass and birds in a second pass, then its volume lights.
  m_pBirds->SetViewProj(viewProjection);
  m_pLevel->RenderNiceObjects(renderer, eye, target, viewProjection, m_fFrameTime, &m_Frustum);
  m_pLevel->RenderGrass(renderer, eye, target, viewProjection, m_fFrameTime, &m_Frustum);
  m_pBirds->AddToRenderer(renderer);
  // The second batch needs its own keys and sorting, as it was added after the first was drawn.
  renderer->ComputeKeys(eye, nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
  m_pLevel->UpdateVolumeLights(eye, target, viewProjection);
}
