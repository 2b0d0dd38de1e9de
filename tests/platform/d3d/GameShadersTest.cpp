// The game's six ".vsh" files: each assembles, and each reads the registers and
// vertex elements the engine sends (bone palette c0..c15 weighted by the four vertex
// bytes, object-to-clip c32..c35 in row layout, lights c36..c40, material c41, water
// texture constants c16..c18).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/SourcePaths.h"
#include "platform/d3d/GlTestContext.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/d3d/VshAssembler.h"

namespace {

std::string ReadShader(const std::string& name) {
  std::ifstream in(std::string(QW_SOURCE_DIR) + "/VFS/Shaders/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

SVec4 V(float x, float y, float z, float w) { return SVec4{{x, y, z, w}}; }

const int kPos = Plat_VertexInputLocation(EVshUsage::Position, 0);
const int kNormal = Plat_VertexInputLocation(EVshUsage::Normal, 0);
const int kColor = Plat_VertexInputLocation(EVshUsage::Color, 0);
const int kTex = Plat_VertexInputLocation(EVshUsage::TexCoord, 0);

class GameShaders : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_gl.Ok()) << m_gl.Error();
    m_constants.assign(VSH_CONST_COUNT, SVec4{});
    SetIdentity(32);
  }
  void SetMatrix(int reg, const float rows[16]) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        m_constants[reg + r].v[c] = rows[r * 4 + c];
  }
  void SetIdentity(int reg) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SetMatrix(reg, identity);
  }
  void SetTranslation(int reg, float x, float y, float z) {
    const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    SetMatrix(reg, rows);
  }
  // Light 1 from +z at half strength, light 2 from -z at full, the given ambient and level.
  void SetLights(float level) {
    m_constants[36] = V(0, 0, 1, 1);
    m_constants[37] = V(0, 0, -1, 1);
    m_constants[38] = V(0.5f, 0.5f, 0.5f, 0);
    m_constants[39] = V(1, 1, 1, 0);
    m_constants[40] = V(0.1f, 0.2f, 0.3f, level);
  }
  SVertexRun Run(const std::string& file, const std::vector<std::pair<int, SVec4>>& inputs) {
    SVshProgram program;
    std::string error;
    SVertexRun run;
    EXPECT_TRUE(Vsh_Assemble(ReadShader(file), file, &program, &error)) << error;
    SDrawStateBlock identity;
    identity.adjust[3] = 0;
    EXPECT_TRUE(GlTest_RunVertex(Vsh_TranslateToGlsl(program), inputs, m_constants, identity, &run, &error))
        << error;
    return run;
  }

  CGlTestContext m_gl;
  std::vector<SVec4> m_constants;
};

void ExpectShaderVec(const SVec4& got, const SVec4& want, const char* what) {
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(got.v[i], want.v[i], 1e-4f) << what << "[" << i << "]";
}

TEST(GameShaderFiles, AllSixAssemble) {
  for (const char* name : {"TextureSkin.vsh", "DiffuseSkin.vsh", "TextureStatic.vsh", "TextureSpecularSkin.vsh",
                           "Sprites.vsh", "WaterFS.vsh"}) {
    std::string text = ReadShader(name);
    ASSERT_FALSE(text.empty()) << name;
    SVshProgram program;
    std::string error;
    EXPECT_TRUE(Vsh_Assemble(text, name, &program, &error)) << error;
  }
}

TEST_F(GameShaders, SpritesTransformRowVectorsAndPassColourAndUv) {
  // Sprite projection of the default 512 x 256 virtual screen.
  const float rows[16] = {1.0f / 256, 0, 0, 0, 0, -1.0f / 128, 0, 0, 0, 0, 1, 0, -2048.0f / 256, 2048.0f / 128, 0, 1};
  SetMatrix(32, rows);
  for (const char* file : {"Sprites.vsh", "TextureStatic.vsh"}) {
    SVertexRun run = Run(file, {{kPos, V(1792, 1920, 0.5f, 1)}, {kColor, V(0.2f, 0.4f, 0.6f, 0.8f)},
                                {kTex, V(0.25f, 0.75f, 0, 1)}});
    ExpectShaderVec(run.position, V(-1, 1, 0.5f, 1), file);
    ExpectShaderVec(run.d0, V(0.2f, 0.4f, 0.6f, 0.8f), file);
    EXPECT_FLOAT_EQ(run.t0.v[0], 0.25f) << file;
    EXPECT_FLOAT_EQ(run.t0.v[1], 0.75f) << file;
  }
}

TEST_F(GameShaders, SkinBlendsPaletteByVertexBytesThenObjectToClip) {
  SetTranslation(0, 10, 0, 0);   // palette entry 0
  SetTranslation(4, 0, 20, 0);   // entry 1
  SetTranslation(8, 0, 0, 30);   // entry 2
  SetTranslation(12, 0, 0, 0);   // entry 3
  SetTranslation(32, 1, 2, 3);   // object-to-clip
  SetLights(1);
  // Bytes b0..b3 = weights of entries 0..3 arrive as (R, G, B, A) = (b2, b1, b0, b3) / 255.
  SVertexRun run = Run("TextureSkin.vsh", {{kPos, V(1, 1, 1, 1)}, {kNormal, V(0, 0, 1, 0)},
                                            {kColor, V(0.25f, 0, 0.75f, 0)}, {kTex, V(0.5f, 0.5f, 0, 1)}});
  // 0.75 * (11, 1, 1) + 0.25 * (1, 1, 31), then + (1, 2, 3).
  ExpectShaderVec(run.position, V(8.5f + 1, 1 + 2, 8.5f + 3, 1), "oPos");
  EXPECT_FLOAT_EQ(run.t0.v[0], 0.5f);
}

TEST_F(GameShaders, SkinnedNormalLightsFromObjectSpaceLights) {
  // Entry 3 rotates a quarter turn about x: the normal +z becomes -y.
  const float quarter[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1};
  SetMatrix(12, quarter);
  SetLights(0.5f);
  m_constants[36] = V(0, -1, 0, 1);  // light 1 now faces the rotated normal
  SVertexRun run = Run("TextureSkin.vsh", {{kPos, V(0, 0, 0, 1)}, {kNormal, V(0, 0, 2, 0)},
                                            {kColor, V(0, 0, 0, 1)}, {kTex, V(0, 0, 0, 1)}});
  // 1 * light 1 + 0 * light 2 + ambient * level, alpha = level: the level dims the
  // ambient light only.
  ExpectShaderVec(run.d0, V(0.55f, 0.6f, 0.65f, 0.5f), "oD0");

  m_constants[41] = V(0.5f, 1, 0.25f, 1);
  run = Run("DiffuseSkin.vsh", {{kPos, V(0, 0, 0, 1)}, {kNormal, V(0, 0, 2, 0)}, {kColor, V(0, 0, 0, 1)}});
  ExpectShaderVec(run.d0, V(0.275f, 0.6f, 0.1625f, 0.5f), "oD0 x material");

  // At level 0 the lights still shade: nothing goes black.
  SetLights(0);
  m_constants[36] = V(0, -1, 0, 1);
  run = Run("TextureSkin.vsh", {{kPos, V(0, 0, 0, 1)}, {kNormal, V(0, 0, 2, 0)}, {kColor, V(0, 0, 0, 1)},
                                {kTex, V(0, 0, 0, 1)}});
  ExpectShaderVec(run.d0, V(0.5f, 0.5f, 0.5f, 0), "oD0 at level 0");
}

TEST_F(GameShaders, SpecularSkinHalvesLightAndAddsHighlight) {
  SetIdentity(0);
  SetLights(1);
  // Normal facing light 1: lit colour (0.6, 0.7, 0.8) halved plus light 1's colour.
  SVertexRun run = Run("TextureSpecularSkin.vsh", {{kPos, V(0, 0, 0, 1)}, {kNormal, V(0, 0, 1, 0)},
                                                    {kColor, V(0, 0, 1, 0)}, {kTex, V(0, 0, 0, 1)}});
  ExpectShaderVec(run.d0, V(0.8f, 0.85f, 0.9f, 1), "facing");
  // Normal away from light 1: no highlight.
  run = Run("TextureSpecularSkin.vsh", {{kPos, V(0, 0, 0, 1)}, {kNormal, V(0, 0, -1, 0)},
                                        {kColor, V(0, 0, 1, 0)}, {kTex, V(0, 0, 0, 1)}});
  ExpectShaderVec(run.d0, V(0.55f, 0.6f, 0.65f, 1), "away");
}

TEST_F(GameShaders, WaterScalesAndScrollsTexture) {
  m_constants[16] = V(80, 0, 0, 0);
  m_constants[17] = V(0, 80, 0, 0);
  m_constants[18] = V(0.5f, -2, 0, 0);
  SetTranslation(32, 100, 0, 0);
  SVertexRun run = Run("WaterFS.vsh", {{kPos, V(0, 0, 0, 1)}, {kColor, V(1, 0, 0, 1)}, {kTex, V(1.0f / 7, 0.5f, 0, 1)}});
  EXPECT_NEAR(run.t0.v[0], 80.0f / 7 + 0.5f, 1e-4f);
  EXPECT_NEAR(run.t0.v[1], 40 - 2, 1e-4f);
  ExpectShaderVec(run.position, V(100, 0, 0, 1), "oPos");
  ExpectShaderVec(run.d0, V(1, 0, 0, 1), "oD0");
}

}  // namespace
