// CShader_Texture1SkinCustom: a textured skinned material drawn with the vertex
// shader its creator names ("Texture1SpecularSkin" uses "TextureSpecularSkin.vsh"),
// the texture modulated by twice the diffuse colour.
#pragma once
#include "Ostrel_src/CShader_Texture1Skin.h"

class CShader_Texture1SkinCustom : public CShader_Texture1Skin {
 public:
  static const SShaderClassInfo s_info;

  CShader_Texture1SkinCustom(const char* key, CParser* parser, float version, const char* vertexShader);

  void Begin() override;
  void End() override;
};
