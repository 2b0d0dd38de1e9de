/*
 * Draws ground made of three scenes, where the second acts as a mask that decides how the third is
 * mixed over the first. Set stores a folder and file for each layer, Load builds the scenes from
 * them, and Render draws them in fixed order. The mask travels from one pass to the next in the
 * frame buffer's alpha, so nothing may write alpha between the second and third draws.
 */
#include "minigames/common/CLayeredTerrain.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"
#include "scene/qwcamera.h"

namespace {

// Paths are built in buffers of this size; longer ones are cut.
constexpr size_t kPathSize = 1024;

std::string Cut(std::string path) {
  if (path.size() >= kPathSize)
    path.resize(kPathSize - 1);
  return path;
}

void DrawSceneLayer(CScene* layer, const QMatrix* viewProj) {
  if (layer && layer->m_pMesh)
    layer->m_pMesh->Draw(viewProj);
}

}  // namespace

CLayeredTerrain::~CLayeredTerrain() { Unload(); }

// Layers are numbered from 1 to 3, and the number is used as an index unchecked. The folder must
// end in a separator, because names are appended to it directly.
void CLayeredTerrain::Set(int layer, const char* folder, const char* file) {
  std::string* folders[] = {&m_szFolder1, &m_szFolder2, &m_szFolder3};
  std::string* files[] = {&m_szFile1, &m_szFile2, &m_szFile3};
  *folders[layer - 1] = folder ? folder : "";
  *files[layer - 1] = file ? file : "";
}

bool CLayeredTerrain::Load(const char* lightFile) {
  // All paths are tested before anything is replaced, so a refused call leaves the scenes already
  // loaded in place.
  if (!lightFile || !*lightFile || m_szFolder1.empty() || m_szFile1.empty() || m_szFolder2.empty() ||
      m_szFile2.empty() || m_szFolder3.empty() || m_szFile3.empty())
    return false;
  const std::string* folders[] = {&m_szFolder1, &m_szFolder2, &m_szFolder3};
  const std::string* files[] = {&m_szFile1, &m_szFile2, &m_szFile3};
  CScene** layers[] = {&m_pLayer1, &m_pLayer2, &m_pLayer3};
  for (int i = 0; i < 3; ++i) {
    // Both managers must point at this layer's own folders before its scene is constructed. They
    // are left on the third layer's folders afterwards.
    if (g_pTextureManager)
      g_pTextureManager->SetPathPrefix(Cut(*folders[i] + "Textures\\").c_str());
    if (g_pShaderManager)
      g_pShaderManager->SetFolder(Cut(*folders[i] + "Materials\\").c_str());
    delete *layers[i];
    *layers[i] = new CScene(Cut(*folders[i] + *files[i]).c_str());
  }
  return m_pLayer1 && m_pLayer2 && m_pLayer3;
}

// The paths are cleared too, so each layer needs Set again before another Load.
void CLayeredTerrain::Unload() {
  for (CScene** layer : {&m_pLayer1, &m_pLayer2, &m_pLayer3}) {
    delete *layer;
    *layer = nullptr;
  }
  for (std::string* s : {&m_szFolder1, &m_szFile1, &m_szFolder2, &m_szFile2, &m_szFolder3, &m_szFile3})
    s->clear();
}

void CLayeredTerrain::Render(const void*, const void*) {
  CQWCamera* camera = CQWCamera::GetCurrent();
  // The current camera takes precedence; the stored matrix serves only when there is none.
  const QMatrix* viewProj = camera ? &camera->GetViewProjection() : m_pViewProj;
  if (!viewProj)
    return;
  CPlatDevice* device = g_Engine.pDevice;
  SetBlendAlpha();
  SetZBufferState(true, true);
  DrawSceneLayer(m_pLayer1, viewProj);
  // The mask replaces the frame buffer's alpha where it covers, colours untouched.
  device->SetSamplerState(0, PLAT_SAMP_MIPFILTER, PLAT_TEXF_NONE);
  // Opaque blending makes the mask's alpha overwrite the old value instead of mixing with it.
  SetBlendOpaque();
  SetColorWriteMask(false, false, false, true);
  DrawSceneLayer(m_pLayer2, viewProj);
  device->SetSamplerState(0, PLAT_SAMP_MIPFILTER, PLAT_TEXF_LINEAR);
  // Colour writing has to be back on before the third layer, which would otherwise leave no
  // visible trace.
  SetColorWriteMask(true, true, true, true);
  // The third layer is weighted by the alpha the mask left in the frame buffer, not by its own.
  SetBlendDestAlpha();
  DrawSceneLayer(m_pLayer3, viewProj);
  // Leaves ordinary alpha blending set for whatever is drawn next.
  SetBlendAlpha();
}
