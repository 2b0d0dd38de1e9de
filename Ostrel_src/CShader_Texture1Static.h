// CShader_Texture1Static: a textured static material ("Texture1", "TotalClip").
// While loading, the vertex bytes become a colour brightened by the material's glow
// level and the texture coordinates pass through the texture transform.
#pragma once
#include "Ostrel_src/CShader.h"

class CShader_Texture1Static : public CShader {
 public:
  static const SShaderClassInfo s_info;

  CShader_Texture1Static(const char* key, CParser* parser, float version);

  void AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny, float nz, uint8_t b0,
                 uint8_t b1, uint8_t b2, uint8_t b3, float u, float v) override;
  void AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count) override;
  void AddPackedVertices(CShaderVertexData* data, const uint8_t* packed, int count, SPackedVertexFormat format,
                         float* lo, float* hi) override;
  void Begin() override;
  void End() override;

  CShaderTexturing m_texturing;
};

// Glow rule: one colour byte brightened by glow level s.
uint8_t ShaderGlow(uint8_t value, uint8_t s);
