// The materials' access to device objects. Textures come from the current texture
// manager; the vertex buffers and vertex shaders are not part of this build yet, so
// those creators answer null: materials then keep their vertices in system memory
// and draw nothing.
#include "Ostrel_src/CShaderDevice.h"

#include "Ostrel_src/CTextureManager.h"

CResource_VertexBuffer* ShaderDevice_CreateVertexBuffer(const void*, uint32_t, int) { return nullptr; }
void ShaderDevice_DeleteVertexBuffer(CResource_VertexBuffer*) {}
CVertexShader* ShaderDevice_GetVertexShader(const char*) { return nullptr; }
void ShaderDevice_ReleaseVertexShader(CVertexShader*) {}
CTexture* ShaderDevice_GetTexture(const char* name) {
  return g_pTextureManager ? g_pTextureManager->GetTexture(name) : nullptr;
}

void ShaderDevice_ReleaseTexture(CTexture* texture) {
  if (texture && g_pTextureManager)
    g_pTextureManager->ReleaseTexture(texture);
}
bool ShaderDevice_CanDraw() { return false; }
