// What the materials take from the managers that own device objects: vertex
// buffers from the device-resource registry, vertex shaders from the vertex-shader
// registry and textures from the texture manager. Every call tolerates a missing
// manager (tools and tests that read models without a device): the creators then
// return null and the releasers ignore null. Main thread only.
#pragma once
#include <cstdint>

class CResource_VertexBuffer;
class CVertexShader;
class CTexture;

// A vertex buffer holding a copy of `size` bytes of vertices of the given format.
CResource_VertexBuffer* ShaderDevice_CreateVertexBuffer(const void* data, uint32_t fvf, int size);
void ShaderDevice_DeleteVertexBuffer(CResource_VertexBuffer* buffer);

// One more reference to a registered vertex shader ("TextureSkin.vsh" ...).
CVertexShader* ShaderDevice_GetVertexShader(const char* fileName);
void ShaderDevice_ReleaseVertexShader(CVertexShader* shader);

// One more reference to a texture of the texture manager (name relative to its folder).
CTexture* ShaderDevice_GetTexture(const char* name);
void ShaderDevice_ReleaseTexture(CTexture* texture);

// True when drawing can reach a device (the registry and a device exist).
bool ShaderDevice_CanDraw();
