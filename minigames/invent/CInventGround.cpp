/*
 * Loads the room's four scenes and draws them with the render states each needs, through the
 * camera given to SetCamera. Drawing is split into Render, RenderGlass and RenderHighlights so
 * that the caller can draw the cubes between them. Render leaves culling off and the two glass
 * passes do not set it themselves, so they depend on the cull mode current when they are called.
 */
#include "minigames/invent/CInventGround.h"

#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "resources/xml.h"
#include "scene/qwcamera.h"

namespace {

void DrawScene(CScene* scene, CQWCamera* camera) {
  if (scene && scene->m_pMesh && camera)
    scene->m_pMesh->Draw(&camera->GetViewProjection());
}

}  // namespace

CInventGround::~CInventGround() { Unload(); }

bool CInventGround::Load() {
  {
    // The room's light file: read for its "Lights" element, which nothing uses yet.
    CXMLDocument lights;
    if (lights.LoadFile("Invent\\Config\\shader_light.xml", true))
      lights.GetTag("Lights");
  }
  // Copied into strings because the managers' own folders are replaced before these are needed
  // again.
  const std::string textures = g_pTextureManager ? g_pTextureManager->GetPathPrefix() : "";
  const std::string materials = g_pShaderManager ? g_pShaderManager->GetFolder() : std::string();
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix("Invent\\Models\\Terrain\\Textures\\");
  if (g_pShaderManager)
    g_pShaderManager->SetFolder("Invent\\Models\\Terrain\\Materials\\");
  m_pTerrain = new CScene(TERRAIN);
  m_pGlasses = new CScene(GLASSES);
  m_pHighlights = new CScene(HIGHLIGHTS);
  m_pOtherGlasses = new CScene(OTHER_GLASSES);
  if (g_pTextureManager)
    g_pTextureManager->SetPathPrefix(textures.c_str());
  if (g_pShaderManager)
    g_pShaderManager->SetFolder(materials.c_str());
  m_bLoaded = true;
  return true;
}

void CInventGround::Unload() {
  for (CScene** scene : {&m_pTerrain, &m_pGlasses, &m_pHighlights, &m_pOtherGlasses}) {
    delete *scene;
    *scene = nullptr;
  }
  m_bLoaded = false;
}

void CInventGround::Render() {
  SetBlendOpaque();
  SetZBufferState(true, true);
  g_Engine.pDevice->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_CW);
  DrawScene(m_pTerrain, m_pCamera);
  g_Engine.pDevice->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  SetBlendAlpha();
  DrawScene(m_pOtherGlasses, m_pCamera);
}

void CInventGround::RenderGlass() {
  // With colour writes off this pass only lays down the depth of the nearest glass surface. The
  // second pass then tests against it, so overlapping glass faces are blended once per pixel
  // whatever order they come in.
  SetColorWriteMask(false, false, false, false);
  SetBlendAdditive();
  SetZBufferState(true, true);
  DrawScene(m_pGlasses, m_pCamera);
  SetColorWriteMask(true, true, true, true);
  SetBlendFactor(40);
  SetZBufferState(true, false);
  DrawScene(m_pGlasses, m_pCamera);
  SetBlendAlpha();
}

void CInventGround::RenderHighlights() {
  SetBlendAdditive();
  SetZBufferState(true, true);
  DrawScene(m_pHighlights, m_pCamera);
  SetBlendAlpha();
}
