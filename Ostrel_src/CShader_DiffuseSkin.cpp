// Plain-coloured skinned material.
#include "Ostrel_src/CShader_DiffuseSkin.h"

#include "Ostrel_src/CParser.h"
#include "Ostrel_src/CShaderDevice.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "platform/d3d/PlatDevice.h"

// A material is built from a file's colour or from one given directly, and both constructors take
// a reference to the same vertex shader, which the destructor gives back. Adding vertices packs
// position, normal and four bytes into the buffer slots, while the material colour stays out of
// them and is sent to the device in Begin. The colour can therefore change without rewriting
// vertices.
const SShaderClassInfo CShader_DiffuseSkin::s_info = {".\\Ostrel_src\\CShader_DiffuseSkin", 81, 96,
                                                      int(sizeof(SShaderVertexDiffuse)), SHADER_FVF_DIFFUSE};

CShader_DiffuseSkin::CShader_DiffuseSkin(const char* key, CParser* parser, float /*version*/)
    : CShaderSkin(key, s_info) {
  // Steps over the label in front of the three numbers.
  parser->GetWord();
  float r = float(parser->GetInt());
  float g = float(parser->GetInt());
  float b = float(parser->GetInt());
  // File values are scaled by 255 without clamping, so 255 gives 1.0 and 51 gives 0.2; alpha is
  // fixed at 1. The other constructor takes its components as they are.
  m_vColour = QVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
  m_pVertexShader = ShaderDevice_GetVertexShader("DiffuseSkin.vsh");
}

CShader_DiffuseSkin::CShader_DiffuseSkin(const char* name, float r, float g, float b, float a)
    : CShaderSkin(name, s_info), m_vColour(r, g, b, a) {
  m_pVertexShader = ShaderDevice_GetVertexShader("DiffuseSkin.vsh");
}

CShader_DiffuseSkin::~CShader_DiffuseSkin() { ShaderDevice_ReleaseVertexShader(m_pVertexShader); }

// The texture coordinates are dropped because this vertex layout has no place for them.
void CShader_DiffuseSkin::AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny,
                                    float nz, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, float, float) {
  SShaderVertexDiffuse vertex{x, y, z, nx, ny, nz, ShaderPackBytes(b0, b1, b2, b3)};
  std::memcpy(NextVertex(data), &vertex, sizeof(vertex));
}

void CShader_DiffuseSkin::AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count) {
  if (count <= 0)
    return;
  uint8_t* slot = NextVertices(data, count);
  // The step must equal the vertex size given in s_info.
  for (int i = 0; i < count; ++i, slot += sizeof(SShaderVertexDiffuse)) {
    const SShaderSourceVertex& s = vertices[i];
    SShaderVertexDiffuse vertex{s.x, s.y, s.z, s.nx, s.ny, s.nz, ShaderPackBytes(s.b[0], s.b[1], s.b[2], s.b[3])};
    std::memcpy(slot, &vertex, sizeof(vertex));
  }
}

void CShader_DiffuseSkin::Begin() {
  // This test also protects the device pointer used below; the vertex shader is null if no shader
  // manager existed at construction.
  if (!ShaderDevice_CanDraw() || !m_pVertexShader)
    return;
  m_pVertexShader->Select();
  SetStage0Operation(PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE);
  g_Engine.pDevice->SetVertexShaderConstantF(41, &m_vColour.x, 1);
}

void CShader_DiffuseSkin::End() {}
