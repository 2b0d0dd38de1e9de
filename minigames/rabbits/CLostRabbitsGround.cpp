// The rabbits' meadow: loading it, its dummies, the ponds through their masks,
// and the sky, clouds, terrain and objects of each frame.
#include "minigames/rabbits/CLostRabbitsGround.h"

#include <vector>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CBirdManager.h"
#include "effects/CCloudRing.h"
#include "effects/CWaterSurface.h"
#include "minigames/common/CLayeredTerrain.h"
#include "platform/d3d/PlatDevice.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kCloudCount = 20;

// Texture and material folders of a scene's own, set while it loads.
std::unique_ptr<CScene> LoadScene(const std::string& folder, const std::string& file) {
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix((folder + "Textures\\").c_str());
  if (g_pShaderManager)
    g_pShaderManager->SetFolder((folder + "Materials\\").c_str());
  auto scene = std::make_unique<CScene>((folder + file).c_str());
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix("");
  if (g_pShaderManager)
    g_pShaderManager->SetFolder("");
  return scene;
}

void DrawScene(const CScene* scene, CQWCamera* camera) {
  if (scene && scene->m_pMesh && camera)
    scene->m_pMesh->Draw(&camera->GetViewProjection());
}

}  // namespace

// ---------------------------------------------------------------- one pond

CWaterMask::~CWaterMask() { Unload(); }

void CWaterMask::SetLevel(float level) {
  if (m_pWater)
    m_pWater->SetLevel(level);
}
void CWaterMask::SetFlag(bool flag) {
  if (m_pWater)
    m_pWater->SetFlag(flag);
}
void CWaterMask::SetWaveSpeed(float speed) {
  if (m_pWater)
    m_pWater->SetWaveSpeed(speed);
}
void CWaterMask::SetFactor(float factor) {
  if (m_pWater)
    m_pWater->SetFactor(factor);
}

bool CWaterMask::Load(CQWCamera* camera, CFrameTime* frameTime, CFrustum* frustum) {
  if (!camera || !frameTime || !frustum)
    return false;
  m_pCamera = camera;
  m_pFrameTime = frameTime;
  m_pWater = std::make_unique<CWaterSurface>();
  m_pMask = LoadScene(m_strFolder, m_strFile);
  m_bLoaded = m_pWater && m_pMask;
  if (!m_bLoaded)
    Unload();
  return m_bLoaded;
}

void CWaterMask::Update(float) {
  if (m_pWater)
    m_pWater->Update(m_pFrameTime, m_pCamera);
}

void CWaterMask::Render() {
  if (!m_bLoaded)
    return;
  CPlatDevice* device = g_Engine.pDevice;
  // Alpha and stencil to 0 over the whole screen, colours untouched.
  SetZBufferState(false, false);
  SetColorWriteMask(false, false, false, true);
  SetBlendOpaque();
  device->SetRenderState(PLAT_RS_STENCILENABLE, 1);
  device->SetRenderState(PLAT_RS_STENCILFUNC, PLAT_CMP_ALWAYS);
  device->SetRenderState(PLAT_RS_STENCILPASS, PLAT_STENCILOP_ZERO);
  DrawQuad2D(nullptr, 1792, 1920, 512, 256, 128, 128, 128, 0, 0, 0, 1, 1, false, false);
  ResetRenderStates();
  device->SetRenderState(PLAT_RS_STENCILENABLE, 0);
  SetZBufferState(true, true);
  SetColorWriteMask(true, true, true, true);
  // The mask's alpha, then the water where it is.
  SetColorWriteMask(false, false, false, true);
  DrawScene(m_pMask.get(), m_pCamera);
  SetColorWriteMask(true, true, true, true);
  m_pWater->Render(m_pCamera, 0, true);
}

void CWaterMask::Unload() {
  m_pWater.reset();
  m_pMask.reset();
  m_bLoaded = false;
}

// ---------------------------------------------------------------- the meadow

CLostRabbitsGround::CLostRabbitsGround() { m_Sky.SetColors({84, 105, 168, 255}, {159, 172, 207, 255}); }

CLostRabbitsGround::~CLostRabbitsGround() { Unload(); }

bool CLostRabbitsGround::Load() {
  Unload();
  m_pTerrain = std::make_unique<CLayeredTerrain>(m_pCamera ? &m_pCamera->GetViewProjection() : nullptr);
  m_pTerrain->SetLayer1("LostRabbits\\Models\\Terrain\\Layer1\\", "terrain1.bsc");
  m_pTerrain->SetLayer2("LostRabbits\\Models\\Terrain\\Layer2\\", "Terrain_Mask.bsc");
  m_pTerrain->SetLayer3("LostRabbits\\Models\\Terrain\\Layer3\\", "terrain2.bsc");
  m_pTerrain->Load(LIGHTS_FILE);
  m_pClouds = std::make_unique<CCloudRing>(kCloudCount, "cloud");
  m_pLevel = std::make_unique<CLevelLoaderSector>();
  const bool level = m_pLevel->LoadBlv(LEVEL_FILE);
  if (level) {
    m_pLevel->AddObjectsToGame(this);
    CommitObjects();
  }
  m_pBirds = std::make_unique<CBirdManager>();
  m_Creatures.Load(m_pLevel.get());
  m_UpperWater.SetFolder("LostRabbits\\Models\\UpperWaterMask\\");
  m_UpperWater.SetFile("upper_water_mask.bsc");
  const bool upper = m_UpperWater.Load(m_pCamera, &m_FrameTime, &m_Frustum);
  m_LowerWater.SetFolder("LostRabbits\\Models\\LowerWaterMask\\");
  m_LowerWater.SetFile("lower_water_mask.bsc");
  const bool lower = m_LowerWater.Load(m_pCamera, &m_FrameTime, &m_Frustum);
  m_UpperWater.SetFlag(false);
  m_UpperWater.SetFactor(3);
  m_UpperWater.SetWaveSpeed(10);
  m_UpperWater.SetLevel(FindDummyPosition("WaterPos", "0").z + 5);
  m_LowerWater.SetFlag(false);
  m_LowerWater.SetFactor(2);
  m_LowerWater.SetWaveSpeed(20);
  m_LowerWater.SetLevel(FindDummyPosition("WaterPos", "1").z);
  m_pFence = LoadScene("LostRabbits\\Models\\FenceDecoration\\", "Terrain_Decoration.bsc");
  m_pGrate = LoadScene("LostRabbits\\Models\\Grate\\", "Terrain_transparent.bsc");
  m_bLoaded = m_pClouds && level && m_pBirds && upper && lower && m_pFence && m_pGrate;
  return m_bLoaded;
}

void CLostRabbitsGround::Unload() {
  if (!m_bLoaded && !m_pLevel)
    return;
  m_pGrate.reset();
  m_pFence.reset();
  m_UpperWater.Unload();
  m_LowerWater.Unload();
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

bool CLostRabbitsGround::Activate() {
  m_FrameTime = CFrameTime{};
  m_fFrameTime = 0;
  SetViewProjection(m_pCamera ? &m_pCamera->GetViewProjection() : nullptr, m_pLights);
  if (m_pLights)
    ApplyLights(*m_pLights, nullptr);
  if (m_pLevel && m_pBirds)
    m_pLevel->ExtractBirdPaths(m_pBirds.get());
  return true;
}

void CLostRabbitsGround::Update() {
  m_FrameTime.dt = GetFrameTime();
  m_FrameTime.time += m_FrameTime.dt;
  if (!m_pCamera)
    return;
  const QVec3 eye = m_pCamera->GetPosition();
  if (m_pBirds)
    m_pBirds->Update(m_fFrameTime, eye);
  m_UpperWater.Update(m_FrameTime.dt);
  m_LowerWater.Update(m_FrameTime.dt);
  m_Creatures.Update(m_fFrameTime, eye);
}

void CLostRabbitsGround::Render() {
  if (!m_pCamera || !m_pLevel)
    return;
  const QMatrix viewProjection = m_pCamera->GetViewProjection();
  m_Frustum.Build(*m_pCamera);
  const QVec3 eye = m_pCamera->GetPosition();
  QVec3 target, view;
  m_pCamera->GetTargetPoint(&target);
  m_pCamera->GetDirection(&view);

  // The sky lies at the far end of the depth range; the clouds are tested, not written.
  ResetRenderStates();
  SetZBufferState(true, false);
  m_Sky.Render(view);
  if (m_pClouds) {
    m_pClouds->Update(eye, target, &viewProjection, eye, m_fFrameTime);
    m_pClouds->Render();
  }
  ResetRenderStates();
  if (m_pTerrain)
    m_pTerrain->Render();
  ResetRenderStates();
  if (m_pBirds)
    m_pBirds->SetViewProj(viewProjection);
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  SubmitVisibleObjects(&m_pCamera->GetMatrix(), kPi, &m_Frustum);
  renderer->ComputeKeys(eye, nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
  m_UpperWater.Render();
  m_LowerWater.Render();
  ResetRenderStates();
  m_pLevel->RenderNiceObjects(renderer, eye, target, viewProjection, m_fFrameTime, &m_Frustum);
  m_pLevel->RenderGrass(renderer, eye, target, viewProjection, m_fFrameTime, &m_Frustum);
  if (m_pBirds)
    m_pBirds->AddToRenderer(renderer);
  renderer->ComputeKeys(eye, nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
  m_pLevel->UpdateVolumeLights(eye, target, viewProjection);
}

void CLostRabbitsGround::RenderFence() {
  SetAlphaTest(true, 1);
  SetBlendAlpha();
  DrawScene(m_pFence.get(), m_pCamera);
  SetAlphaTest(false, 0);
}

void CLostRabbitsGround::RenderGrate() {
  SetBlendAlpha();
  DrawScene(m_pGrate.get(), m_pCamera);
}

QVec3 CLostRabbitsGround::FindDummyPosition(const char* name, const char* value) const {
  std::vector<CSceneDummy*> dummies;
  if (!name || !value || !m_pLevel || m_pLevel->FindDummiesByProperty(name, value, &dummies) == 0)
    return QVec3(0, 0, 0);
  return dummies.front()->position;
}

QMatrix CLostRabbitsGround::FindDummyMatrix(const char* name, const char* value) const {
  QMatrix matrix;
  MatrixIdentity(&matrix);
  std::vector<CSceneDummy*> dummies;
  if (name && value && m_pLevel && m_pLevel->FindDummiesByProperty(name, value, &dummies) > 0)
    matrix = dummies.front()->rotation;
  return matrix;
}
