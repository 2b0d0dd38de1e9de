// The rabbits' meadow: its ponds through their masks, the fence and the grate.
#include "minigames/rabbits/CLostRabbitsGround.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CBirdManager.h"
#include "effects/CWaterSurface.h"
#include "platform/d3d/PlatDevice.h"
#include "scene/levelloader.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"

namespace {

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

// Rounds a pixel coordinate out to a whole pixel, a pixel of margin beyond it.
int Outward(float value, bool up) {
  const float limit = 1e6f;  // far off screen either way; keeps the int conversion defined
  const float v = std::clamp(value, -limit, limit);
  return up ? static_cast<int>(std::ceil(v)) + 1 : static_cast<int>(std::floor(v)) - 1;
}

}  // namespace

bool GetMaskScreenBounds(const CSceneMesh& mesh, const QMatrix& viewProj, const PLAT_VIEWPORT& viewport,
                         PLAT_RECT* bounds) {
  // Only what lies in front of the eye can be drawn: each box is cut at a plane just
  // in front of it (clip w = kNear, well inside the camera's near plane), and the
  // bounds are those of the corners in front and of the points where the box's
  // edges cross that plane.
  constexpr float kNear = 1e-3f;
  float left = 0, top = 0, right = 0, bottom = 0;
  bool any = false;
  auto add = [&](const QVec4& clip) {
    const float x = static_cast<float>(viewport.X) + (clip.x / clip.w + 1) / 2 * static_cast<float>(viewport.Width);
    const float y = static_cast<float>(viewport.Y) + (1 - clip.y / clip.w) / 2 * static_cast<float>(viewport.Height);
    left = any ? std::min(left, x) : x;
    right = any ? std::max(right, x) : x;
    top = any ? std::min(top, y) : y;
    bottom = any ? std::max(bottom, y) : y;
    any = true;
  };
  if (mesh.m_Chunks.empty())
    return false;
  for (const CSceneChunk& chunk : mesh.m_Chunks) {
    QVec4 clip[8];
    for (int corner = 0; corner < 8; ++corner) {
      const QVec3 p(corner & 1 ? chunk.m_fMaxX : chunk.m_fMinX, corner & 2 ? chunk.m_fMaxY : chunk.m_fMinY,
                    corner & 4 ? chunk.m_fMaxZ : chunk.m_fMinZ);
      Vec3TransformVec4(&clip[corner], &p, &viewProj);
      if (clip[corner].w > kNear)
        add(clip[corner]);
    }
    for (int corner = 0; corner < 8; ++corner)
      for (int axis : {1, 2, 4}) {
        if (corner & axis)
          continue;
        const QVec4 &a = clip[corner], &b = clip[corner | axis];
        if ((a.w > kNear) != (b.w > kNear)) {
          const float t = (kNear - a.w) / (b.w - a.w);
          QVec4 cut = a + (b - a) * t;
          cut.w = kNear;
          add(cut);
        }
      }
  }
  if (!any) {
    // Wholly behind the eye: nothing of it is drawn.
    *bounds = PLAT_RECT{};
    return true;
  }
  *bounds = PLAT_RECT{Outward(left, false), Outward(top, false), Outward(right, true), Outward(bottom, true)};
  return true;
}

namespace {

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
  // The water shows only where the mask wrote alpha, so everything below is kept to
  // the part of the screen the mask's boxes cover: elsewhere the water would blend
  // with an alpha of 0 and leave the frame as it is, at the cost of three passes
  // over the whole view and a whole-screen clear.
  PLAT_VIEWPORT viewport;
  PLAT_RECT area;
  const bool bounded = m_pMask->m_pMesh && m_pCamera && device->GetViewport(&viewport) == PLAT_OK &&
                       GetMaskScreenBounds(*m_pMask->m_pMesh, m_pCamera->GetViewProjection(), viewport, &area) &&
                       device->SetScissorRect(&area) == PLAT_OK;
  device->SetRenderState(PLAT_RS_SCISSORTESTENABLE, bounded);
  // Alpha and stencil to 0 over the screen (that part of it), colours untouched.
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
  device->SetRenderState(PLAT_RS_SCISSORTESTENABLE, 0);
}

CSceneMesh* CWaterMask::GetMaskMesh() const { return m_pMask ? m_pMask->m_pMesh : nullptr; }

void CWaterMask::Unload() {
  m_pWater.reset();
  m_pMask.reset();
  m_bLoaded = false;
}

// ---------------------------------------------------------------- the meadow

CLostRabbitsGround::CLostRabbitsGround() : CMeadowGround("LostRabbits", LEVEL_FILE, LIGHTS_FILE) {}

CLostRabbitsGround::~CLostRabbitsGround() { Unload(); }

bool CLostRabbitsGround::LoadExtras() {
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
  return upper && lower && m_pFence && m_pGrate;
}

void CLostRabbitsGround::UnloadExtras() {
  m_pGrate.reset();
  m_pFence.reset();
  m_UpperWater.Unload();
  m_LowerWater.Unload();
}

bool CLostRabbitsGround::Activate() {
  m_FrameTime = CFrameTime{};
  return CMeadowGround::Activate();
}

void CLostRabbitsGround::Update() {
  m_FrameTime.dt = GetFrameTime();
  m_FrameTime.time += m_FrameTime.dt;
  CMeadowGround::Update();
}

void CLostRabbitsGround::UpdateExtras() {
  m_UpperWater.Update(m_FrameTime.dt);
  m_LowerWater.Update(m_FrameTime.dt);
}

void CLostRabbitsGround::RenderObjects(const SView& view) {
  if (m_pBirds)
    m_pBirds->SetViewProj(view.viewProjection);
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  SubmitObjects();
  DrawQueued(renderer, view.eye);
  m_UpperWater.Render();
  m_LowerWater.Render();
  ResetRenderStates();
  // The second pass: the meadow's scenery with the level's water falls.
  SubmitScenery(view, renderer);
  m_pLevel->RenderWaterFalls(renderer, view.eye, view.target, view.viewProjection, m_fFrameTime, &m_Frustum);
  DrawQueued(renderer, view.eye);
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
