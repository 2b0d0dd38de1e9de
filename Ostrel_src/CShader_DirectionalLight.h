// CShader_DirectionalLight: a textured static material ("DirectionalLight") whose
// vertex colours are lit once, while loading, by the scene's static directional
// light. Game modes set the three light globals before they load lit scenes.
#pragma once
#include "Ostrel_src/CShader.h"
#include "platform/d3d/PlatMath.h"

extern QVec4 g_vStaticLightDir;  // x, y, z used
extern QVec4 g_vStaticAmbient;
extern QVec4 g_vStaticDiffuse;

class CShader_DirectionalLight : public CShader {
 public:
  static const SShaderClassInfo s_info;

  CShader_DirectionalLight(const char* key, CParser* parser, float version);

  void AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny, float nz, uint8_t b0,
                 uint8_t b1, uint8_t b2, uint8_t b3, float u, float v) override;
  void AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count) override;
  void Begin() override;
  void End() override;

  CShaderTexturing m_texturing;  // its glow level is stored and not used
};

// The lit colour (A = 255) of a vertex with this normal and colour bytes (128 = full)
// under the static light; the fourth vertex byte plays no part in the stored colour.
uint32_t ShaderStaticLight(const QVec3& normal, uint8_t b0, uint8_t b1, uint8_t b2);
