// The world's frame: sky, clouds, terrain, Luna and the sector's objects, water,
// decorations and effects, the glow overlay, then the HUD and the screens over it.
#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/Ostrel.h"
#include "dialog/CDialogManager.h"
#include "effects/CBirdManager.h"
#include "effects/CCloudRing.h"
#include "effects/CDandelion.h"
#include "effects/CLeafStreams.h"
#include "effects/CMagicCloud.h"
#include "effects/CMagicPear.h"
#include "effects/CPillowExplosion.h"
#include "effects/CScreenOverlays.h"
#include "effects/CSkyGradient.h"
#include "effects/CSpaceFx.h"
#include "effects/CSun.h"
#include "effects/CWaterSurface.h"
#include "game/CHintMessage.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "scene/screencapture.h"
#include "scene/smartrender.h"
#include "world/CCollectables.h"
#include "world/CCompositeGirl.h"
#include "world/CCompositeBoringGame.h"
#include "world/CStatisticsScreen.h"
#include "world/CWorld.h"
#include "world/CWorldGirl.h"
#include "world/CWorldLevelLoader.h"
#include "world/minimap.h"
#include "world/path.h"
#include "world/plasmaball.h"

namespace {
constexpr float kPi = 3.14159265f;

void FlushRenderer(CSmartRenderer* renderer, const QVec3& eye) {
  renderer->ComputeKeys(eye, nullptr);
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
}
}  // namespace

void CWorld::RenderObjects(const QMatrix& camera) {
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  SubmitVisibleObjects(&camera, kPi, &m_Frustum);
  SubmitVisibleObjectList(m_aSectorObjects[SectorIndexOfBit(m_iSectorBit)], &camera, kPi, &m_Frustum);
  if (m_River.IsLoaded() && IsOnRiver())
    m_River.SubmitGirl(renderer);
  if (m_pMeditation)
    m_pMeditation->Render(renderer, &camera, &m_Frustum);
  CCollectables::GetInstance()->Render(renderer, &camera, &m_Frustum);
  FlushRenderer(renderer, m_Camera.GetPosition());
}

void CWorld::RenderSectorDecor(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  if (m_pLevelLoader) {
    m_pLevelLoader->RenderDecor(renderer, eye, target, viewProjection, dt, &m_Frustum, m_iSectorBit);
    m_pLevelLoader->RenderWaterFalls(renderer, eye, target, viewProjection, dt, m_iSectorBit);
  }
  if (m_pBirds)
    m_pBirds->AddToRenderer(renderer);
  if (m_bModeFlag)
    m_NPCs.SubmitLabels(renderer);
  FlushRenderer(renderer, eye);
}

void CWorld::Render() {
  const float dt = m_FrameTime.dt;
  // 1. The world camera.
  m_Camera.Update();
  m_Frustum.Build(m_Camera);
  m_Camera.MakeCurrent();
  const QVec3 eye = m_Camera.GetPosition();
  QVec3 target;
  m_Camera.GetTargetPoint(&target);
  const QVec3 direction = target - eye;
  const QMatrix viewProjection = m_Camera.GetViewProjection();
  const QMatrix camera = m_Camera.GetMatrix();
  const QVec3 luna = LunaPosition();

  // 2-4. Sky, clouds, terrain.
  CSkyGradient sky;
  sky.Render(direction);
  if (m_pClouds) {
    m_pClouds->Update(eye, target, &viewProjection, eye, dt);
    m_pClouds->Render();
  }
  m_Terrain.Draw(&viewProjection, 1, eye);
  // 5. Luna's shadow (at the origin while she crosses the river).
  if (m_pShadow)
    m_pShadow->Render(IsOnRiver() ? QVec3(0, 0, 0) : luna, m_pPathMesh.get(), viewProjection);
  // 6. The river's scene, drawn at once.
  if (m_River.IsLoaded()) {
    m_River.SubmitObjects();
    FlushRenderer(CSmartRenderer::GetInstance(), eye);
  }
  // 7-8. Luna, then the scene objects.
  if (m_pGirl)
    m_pGirl->Draw();
  RenderObjects(camera);
  // 9. Water of sectors 2 and 6; in sector 2 only where its dummies switched it on.
  if (m_pWater && (m_iSectorBit == 2 || m_iSectorBit == 32)) {
    const bool on = m_WaterDummies.Update(luna);
    if (m_iSectorBit != 2 || on) {
      m_pWater->Update(&m_FrameTime, &m_Camera);
      m_pWater->Render(&m_Camera, 0, false);
    }
  }
  // 10-12. Sun, villagers' labels, the sector's decorations.
  if (m_pSun)
    m_pSun->Render(&viewProjection);
  if (m_pBirds)
    m_pBirds->SetViewProj(viewProjection);
  m_NPCs.UpdateLabels(&m_Camera);
  // The decorations test their view cone against target - eye, so they are given
  // the point ahead of the eye.
  RenderSectorDecor(eye, target, viewProjection, dt);
  // 13-15. Dust, volume lights, game dummies and the sector exits' glows.
  if (m_pGirl)
    m_pGirl->ToggleDustFrame(viewProjection);
  if (m_pLevelLoader)
    m_pLevelLoader->UpdateVolumeLights(eye, target, viewProjection);
  m_GameDummies.RenderDummies(&camera, eye);
  m_Watcher.RenderGlows(&viewProjection, eye, m_iSectorBit);
  // 16. The river's own drawing.
  if (m_River.IsLoaded())
    m_River.Render();
  // 17. The sector's effects.
  if (m_pLeafStreams)
    m_pLeafStreams->Render(viewProjection);
  if (m_pDandelions)
    m_pDandelions->Render(viewProjection);
  if (m_pMagicClouds)
    m_pMagicClouds->Render(viewProjection);
  if (m_pMagicPears)
    m_pMagicPears->Render(viewProjection, &m_Frustum);
  if (m_pSun)
    m_pSun->RenderGlare();
  if (m_pMeditation)
    m_pMeditation->RenderEffects(viewProjection, eye);
  if (m_pPlasmaBalls)
    m_pPlasmaBalls->Render(viewProjection);
  if (m_pSpaceFx)
    m_pSpaceFx->Render(&viewProjection);
  // 18. The glow overlay.
  if (m_bGlow && m_pCapture) {
    m_pCapture->Capture();
    m_pCapture->DrawBlurred(static_cast<uint8_t>(m_iGlowStrength), static_cast<uint8_t>(m_iGlowDarken));
  }
  // 19. The HUD with "Show GUI"; without it no depth and no alpha are written from
  // here on, so that a captured picture keeps the scene's.
  if (m_bModeFlag) {
    if (m_pMiniMap)
      m_pMiniMap->Render();
    if (m_pGirl && !IsOnRiver())
      m_pGirl->DrawGauge();
    if (m_pFont)
      CCollectables::GetInstance()->DrawMessage(m_pFont.get());
    CHintMessage::GetInstance()->Draw();
  } else {
    g_Engine.pDevice->SetRenderState(PLAT_RS_ZWRITEENABLE, 0);
    g_Engine.pDevice->SetRenderState(PLAT_RS_COLORWRITEENABLE, 7);
  }
  // 20-21. The conversation's display, then the screens over the world.
  CDialogManager* dialogs = CDialogManager::GetInstance();
  if (!m_Inventory.IsOpen() && m_bDialogDisplay && dialogs)
    dialogs->Render(true);
  m_Inventory.Render();
  if (m_pPlasmaBalls)
    m_pPlasmaBalls->RenderFlash();
  if (m_pBrokenTV)
    m_pBrokenTV->Render();
  if (m_pStatistics)
    m_pStatistics->Draw();
  // 22-25. Fades, the debug console, the batched text and the pause menu.
  m_Fader.Draw();
  if (dialogs)
    dialogs->DrawScreenFade();
  if (m_bShowDebugConsole)
    if (CDebugConsole* console = GetDebugConsole())
      console->Draw();
  if (m_pFont)
    m_pFont->Render(false);
  if (m_pCurrentPause)
    m_pCurrentPause->Render();
}
