// Textured skinned material.
#include "Ostrel_src/CShader_Texture1Skin.h"

#include "platform/d3d/PlatD3DTypes.h"

// Vertices go into the textured layout with their four bytes packed as they come, not turned into
// a lit or glowing colour, since the vertex shader consumes them. Texture, shader and device state
// are handled by m_texturing, which the constructor fills and Begin and End drive. A derived class
// can reuse all of this with its own class info and vertex shader through the protected
// constructor.
const SShaderClassInfo CShader_Texture1Skin::s_info = {".\\Ostrel_src\\CShader_Texture1Skin", 138, 153,
                                                       int(sizeof(SShaderVertexTextured)), SHADER_FVF_TEXTURED};

CShader_Texture1Skin::CShader_Texture1Skin(const char* key, CParser* parser, float version)
    : CShader_Texture1Skin(key, parser, version, s_info, "TextureSkin.vsh") {}

CShader_Texture1Skin::CShader_Texture1Skin(const char* key, CParser* parser, float version,
                                           const SShaderClassInfo& info, const char* vertexShader)
    : CShaderSkin(key, info) {
  // The glow level is read with the body but means nothing to a skinned material;
  // the texture transform is read and not applied.
  m_texturing.Read(parser, version, vertexShader);
  // Has to follow Read, which fills in the level from the file.
  m_texturing.m_iGlow = 0;
}

void CShader_Texture1Skin::AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny,
                                     float nz, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, float u, float v) {
  // The vertical coordinate is flipped here, so v = 0.25 is stored as 0.75. AddVertices must apply
  // the same flip, or a mesh would look different depending on which call filled it.
  ShaderWriteTextured(NextVertex(data), x, y, z, nx, ny, nz, ShaderPackBytes(b0, b1, b2, b3), u, 1.0f - v);
}

void CShader_Texture1Skin::AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count) {
  if (count <= 0)
    return;
  uint8_t* slot = NextVertices(data, count);
  for (int i = 0; i < count; ++i, slot += sizeof(SShaderVertexTextured)) {
    const SShaderSourceVertex& s = vertices[i];
    ShaderWriteTextured(slot, s.x, s.y, s.z, s.nx, s.ny, s.nz, ShaderPackBytes(s.b[0], s.b[1], s.b[2], s.b[3]), s.u,
                        1.0f - s.v);
  }
}

void CShader_Texture1Skin::Begin() { m_texturing.Begin(PLAT_TOP_MODULATE); }

void CShader_Texture1Skin::End() { m_texturing.End(); }
