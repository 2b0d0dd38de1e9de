// Vertex-shader registry, shader selection and the matrix constants.
#include "Ostrel_src/CVertexShaderManager.h"

#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDrawState.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/Utils.h"
#include "game/GameServices.h"

// Builds a fixed set of vertex shaders at start-up, hands them out by file name and uploads the
// matrices they read. The registry's constructor and destructor both go through
// g_pDeviceResources, so that object must exist first and be deleted last. Select compares against
// g_pCurrentVertexShader to skip repeated device calls, which holds only while that pointer
// matches what the device really has set.
CVertexShaderManager* g_pVertexShaderManager = nullptr;
CVertexShader* g_pSpritesShader = nullptr;
CVertexShader* g_pCurrentVertexShader = nullptr;

namespace {
const char kVertexShaderManagerFile[] = ".\\Ostrel_src\\CVertexShaderManager";
const char* const kShaderFiles[] = {"TextureSkin.vsh", "DiffuseSkin.vsh", "TextureStatic.vsh",
                                    "TextureSpecularSkin.vsh", "Sprites.vsh", "WaterFS.vsh"};
}  // namespace

CVertexShader::CVertexShader(const char* fileName) {
  SetString(&m_szName, fileName);
  char path[256];
  Format256(path, "VFS\\Shaders\\%s", fileName);
  m_pResource = g_pDeviceResources->CreateVertexShader(path);
}

CVertexShader::~CVertexShader() {
  g_pDeviceResources->Delete(m_pResource);
  FreeString(&m_szName);
}

void CVertexShader::Select() {
  if (g_pCurrentVertexShader == this)
    return;
  g_Engine.pDevice->SetVertexShader(m_pResource->Get());
  g_pCurrentVertexShader = this;
}

CVertexShaderManager::CVertexShaderManager() : m_Shaders(3) {
  for (const char* name : kShaderFiles) {
    auto* shader = new CVertexShader(name);
    m_Shaders.Add(name, shader);
    if (StrEqual(name, "Sprites.vsh"))
      g_pSpritesShader = shader;
  }
  g_pCurrentVertexShader = nullptr;
}

CVertexShaderManager::~CVertexShaderManager() {
  // Only the values are deleted here, so the entry e can still lead to the next one.
  for (auto* e = m_Shaders.GetNext(nullptr); e; e = m_Shaders.GetNext(e))
    delete e->value;
  if (g_pCurrentVertexShader)
    g_pCurrentVertexShader = nullptr;
  g_pSpritesShader = nullptr;
}

CVertexShader* CVertexShaderManager::GetShader(const char* fileName) {
  CVertexShader* shader = m_Shaders.FindValue(fileName);
  if (!shader)
    OSTREL_FATAL_AT(kVertexShaderManagerFile, 84, "%s", "");
  // A new shader already counts 1, so the first caller raises it to 2. ReleaseShader only counts
  // down and frees nothing.
  ++shader->m_iRefCount;
  return shader;
}

void CVertexShaderManager::ReleaseShader(CVertexShader* shader) { --shader->m_iRefCount; }

CVertexShader* CVertexShaderManager::GetResetShader() {
  if (!m_pResetShader)
    m_pResetShader = GetShader("DiffuseSkin.vsh");
  return m_pResetShader;
}

void SetTransformMatrix(const QMatrix* matrix) {
  CPlatDevice* device = g_Engine.pDevice;
  device->SetVertexShaderConstantF(32, &matrix->m[0][0], 4);
  device->SetRenderState(PLAT_RS_CLIPPLANEENABLE, 1);
  const float plane[4] = {0, 0, -1, 1};
  // A clip-space point is kept while w - z >= 0: z = 2 with w = 3 stays, z = 4 with w = 3 is cut.
  device->SetClipPlane(0, plane);
}

void SetBoneMatrix(int bone, const QMatrix* matrix) {
  // Bone 3 fills c12..c15, the end of the palette. The index must stay in 0..3: bone 8 would land
  // on the transform at c32.
  g_Engine.pDevice->SetVertexShaderConstantF(static_cast<uint32_t>(4 * bone), &matrix->m[0][0], 4);
}
