// The materials' access to device objects. The device-resource registry, the
// vertex-shader registry and the texture manager are not part of this build yet,
// so every creator answers null: materials then keep their vertices in system
// memory and draw nothing.
#include "Ostrel_src/CShaderDevice.h"

CResource_VertexBuffer* ShaderDevice_CreateVertexBuffer(const void*, uint32_t, int) { return nullptr; }
void ShaderDevice_DeleteVertexBuffer(CResource_VertexBuffer*) {}
CVertexShader* ShaderDevice_GetVertexShader(const char*) { return nullptr; }
void ShaderDevice_ReleaseVertexShader(CVertexShader*) {}
CTexture* ShaderDevice_GetTexture(const char*) { return nullptr; }
void ShaderDevice_ReleaseTexture(CTexture*) {}
bool ShaderDevice_CanDraw() { return false; }
