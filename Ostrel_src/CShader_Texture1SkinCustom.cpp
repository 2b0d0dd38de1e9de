// Textured skinned material with its own vertex shader.
#include "Ostrel_src/CShader_Texture1SkinCustom.h"

#include "Ostrel_src/CShaderDevice.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"
// Parsing and vertex writing are inherited; only the class info, the vertex shader and the stage
// operation differ. Doubling the product means a diffuse value of 0.5 shows the texture at its own
// brightness.
const SShaderClassInfo CShader_Texture1SkinCustom::s_info = {
    ".\\Ostrel_src\\CShader_Texture1SkinCustom", 138, 154, int(sizeof(SShaderVertexTextured)), SHADER_FVF_TEXTURED};

CShader_Texture1SkinCustom::CShader_Texture1SkinCustom(const char* key, CParser* parser, float version,
                                                       const char* vertexShader)
    : CShader_Texture1Skin(key, parser, version, s_info, vertexShader) {}

void CShader_Texture1SkinCustom::Begin() { m_texturing.Begin(PLAT_TOP_MODULATE2X); }

void CShader_Texture1SkinCustom::End() {
  // Specular is switched off for whatever draws next. FlushBatch calls End even if Begin did
  // nothing, so the device is checked again.
  if (ShaderDevice_CanDraw())
    g_Engine.pDevice->SetRenderState(PLAT_RS_SPECULARENABLE, 0);
  m_texturing.End();
}
