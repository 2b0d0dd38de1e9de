// CShader_DiffuseSkin: a plain-coloured skinned material ("DiffuseSkin", "Diffuse",
// "UnknownShader", "ShadowSkin"). Vertices keep their four bytes as the colour slot
// for the vertex shader; the material colour goes to constant c41 when drawing.
#pragma once
#include "Ostrel_src/CShader.h"
#include "platform/d3d/PlatMath.h"

class CShader_DiffuseSkin : public CShaderSkin {
 public:
  static const SShaderClassInfo s_info;

  // Reads the body "label r g b" (0..255 each) of a ".mat" file.
  CShader_DiffuseSkin(const char* key, CParser* parser, float version);
  // A colour given directly (the procedural meshes).
  CShader_DiffuseSkin(const char* name, float r, float g, float b, float a);
  ~CShader_DiffuseSkin() override;

  void AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny, float nz, uint8_t b0,
                 uint8_t b1, uint8_t b2, uint8_t b3, float u, float v) override;
  void AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count) override;
  void Begin() override;
  void End() override;

  CVertexShader* m_pVertexShader = nullptr;
  QVec4 m_vColour;
};
