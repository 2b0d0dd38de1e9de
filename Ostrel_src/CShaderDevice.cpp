// The materials' access to device objects: vertex buffers from the device-resource
// registry, vertex shaders from the vertex-shader registry and textures from the
// current texture manager, whichever of them exist.
#include "Ostrel_src/CShaderDevice.h"

#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"

CResource_VertexBuffer* ShaderDevice_CreateVertexBuffer(const void* data, uint32_t fvf, int size) {
  if (!g_pDeviceResources || !g_Engine.pDevice || size <= 0)
    return nullptr;
  return g_pDeviceResources->CreateVertexBuffer(data, fvf, static_cast<uint32_t>(size));
}

void ShaderDevice_DeleteVertexBuffer(CResource_VertexBuffer* buffer) {
  if (buffer && g_pDeviceResources)
    g_pDeviceResources->Delete(buffer);
}

CVertexShader* ShaderDevice_GetVertexShader(const char* fileName) {
  return g_pVertexShaderManager ? g_pVertexShaderManager->GetShader(fileName) : nullptr;
}

void ShaderDevice_ReleaseVertexShader(CVertexShader* shader) {
  if (shader && g_pVertexShaderManager)
    g_pVertexShaderManager->ReleaseShader(shader);
}

CTexture* ShaderDevice_GetTexture(const char* name) {
  return g_pTextureManager ? g_pTextureManager->GetTexture(name) : nullptr;
}

void ShaderDevice_ReleaseTexture(CTexture* texture) {
  if (texture && g_pTextureManager)
    g_pTextureManager->ReleaseTexture(texture);
}

bool ShaderDevice_CanDraw() { return g_pDeviceResources && g_Engine.pDevice && g_pVertexShaderManager; }
