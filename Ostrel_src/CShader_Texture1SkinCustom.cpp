// Textured skinned material with its own vertex shader.
#include "Ostrel_src/CShader_Texture1SkinCustom.h"

const SShaderClassInfo CShader_Texture1SkinCustom::s_info = {
    ".\\Ostrel_src\\CShader_Texture1SkinCustom", 138, 154, int(sizeof(SShaderVertexTextured)), SHADER_FVF_TEXTURED};

CShader_Texture1SkinCustom::CShader_Texture1SkinCustom(const char* key, CParser* parser, float version,
                                                       const char* vertexShader)
    : CShader_Texture1Skin(key, parser, version, s_info, vertexShader) {}

void CShader_Texture1SkinCustom::Begin() {}

void CShader_Texture1SkinCustom::End() {}
