// CShader_Texture1Skin: a textured skinned material ("Texture1Skin",
// "Texture1StaticSkin", "AnimeSkin", "TotalClipSkin", "EnvMapSkin"). The four vertex
// bytes reach the vertex shader unchanged; texture coordinates become (u, 1 - v).
#pragma once
#include "Ostrel_src/CShader.h"

class CShader_Texture1Skin : public CShaderSkin {
 public:
  static const SShaderClassInfo s_info;

  CShader_Texture1Skin(const char* key, CParser* parser, float version);

  void AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny, float nz, uint8_t b0,
                 uint8_t b1, uint8_t b2, uint8_t b3, float u, float v) override;
  void AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count) override;
  void Begin() override;
  void End() override;

  CShaderTexturing m_texturing;

 protected:
  CShader_Texture1Skin(const char* key, CParser* parser, float version, const SShaderClassInfo& info,
                       const char* vertexShader);
};
