// Shader classes: the class and layout each shader type selects, the textured body
// (glow from 1.01, address letters, border, filter, transform), and the vertex
// conversions done at load: glow rule, baked directional light, texture transform,
// the announced vertex count and the triangle count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "MaterialTestSupport.h"
#include "support/HandBytes.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CShader_DiffuseSkin.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CShader_Texture1Skin.h"
#include "Ostrel_src/CShader_Texture1SkinCustom.h"
#include "Ostrel_src/CShader_Texture1Static.h"

namespace {

// The shader of a material written as Materials\<name>.mat.
class CShaderFixture : public CMaterialWorld {
 protected:
  // Writes the material file, then requests it. The manager caches by name, so a test that loads
  // several materials must give each its own name; a repeated one would return the earlier shader
  // and ignore the new file.
  CShader* Load(const SMatFile& mat, const std::string& name = "M") {
    Mat("Materials\\" + name + ".mat", mat);
    return m_materials.GetShader(name.c_str());
  }
  // A textured material's texture part, whatever its class.
  static const CShaderTexturing* Texturing(CShader* shader) {
    if (auto* s = dynamic_cast<CShader_Texture1Skin*>(shader))
      return &s->m_texturing;
    if (auto* s = dynamic_cast<CShader_Texture1Static*>(shader))
      return &s->m_texturing;
    if (auto* s = dynamic_cast<CShader_DirectionalLight*>(shader))
      return &s->m_texturing;
    // Null when none of the casts fits, as for a diffuse material. Callers use the result without
    // a check, so they must pass textured materials only.
    return nullptr;
  }
  // Adds one vertex to a fresh one-vertex record and returns the converted vertex.
  static SShaderVertexTextured Convert(CShader* shader, QVec3 normal, const uint8_t b[4], float u = 0, float v = 0) {
    // The record has room for exactly the one vertex added below. The position is fixed at (1, 2,
    // 3), which a caller may check in the result.
    CShaderVertexData* data = shader->DataInit(1, 0);
    shader->AddVertex(data, 1, 2, 3, normal.x, normal.y, normal.z, b[0], b[1], b[2], b[3], u, v);
    // Copied by value, because the pointer leads into the record that the next line frees.
    SShaderVertexTextured out = *shader->GetTexturedVertex(data, 0);
    shader->FreeData(data);
    return out;
  }
};

struct STypeCase {
  const char* type;
  // A reference is enough: type_info objects made by typeid live until the program ends.
  const std::type_info& cls;
  bool textured;
};

TEST_F(CShaderFixture, EveryShaderTypeSelectsItsClass) {
  const STypeCase cases[] = {
      {"DiffuseSkin", typeid(CShader_DiffuseSkin), false},
      {"Diffuse", typeid(CShader_DiffuseSkin), false},
      {"UnknownShader", typeid(CShader_DiffuseSkin), false},
      {"ShadowSkin", typeid(CShader_DiffuseSkin), false},
      {"AnimeSkin", typeid(CShader_Texture1Skin), true},
      {"DirectionalLight", typeid(CShader_DirectionalLight), true},
      {"TotalClipSkin", typeid(CShader_Texture1Skin), true},
      {"TotalClip", typeid(CShader_Texture1Static), true},
      {"Texture1", typeid(CShader_Texture1Static), true},
      {"Texture1Skin", typeid(CShader_Texture1Skin), true},
      {"Texture1StaticSkin", typeid(CShader_Texture1Skin), true},
      {"Texture1SpecularSkin", typeid(CShader_Texture1SkinCustom), true},
      {"EnvMapSkin", typeid(CShader_Texture1Skin), true},
      {"texture1specularskin", typeid(CShader_Texture1SkinCustom), true},  // any letter case
      {"DIFFUSE", typeid(CShader_DiffuseSkin), false},
  };
  int i = 0;
  for (const STypeCase& c : cases) {
    SMatFile mat = c.textured ? MatTextured(c.type, "t.bmp") : MatDiffuse(c.type, 255, 51, 0);
    CShader* shader = Load(mat, "M" + std::to_string(i++));
    // typeid compares the exact dynamic class, so a derived class does not pass for its base as it
    // would with dynamic_cast.
    EXPECT_EQ(typeid(*shader), c.cls) << c.type;
    // Position 12, normal 12 and colour 4 make 28 bytes; two texture coordinates add 8 to make 36.
    // The fvf follows the same layout: 0x2 position, 0x10 normal and 0x40 diffuse give 0x52, and
    // 0x100 for one texture set gives 0x152.
    EXPECT_EQ(shader->GetClassInfo().vertexSize, c.textured ? 36 : 28) << c.type;
    EXPECT_EQ(shader->GetClassInfo().fvf, c.textured ? 0x152u : 0x52u) << c.type;
    if (!c.textured)
      EXPECT_EQ(dynamic_cast<CShader_DiffuseSkin*>(shader)->m_vColour, QVec4(1, 0.2f, 0, 1));
    else
      EXPECT_EQ(Texturing(shader)->m_textureName, "t.bmp");
  }
}

// The level is the glow times 128, so 0.25 gives 32 and 1 gives 128. Version 1.00 yields 0 even
// though the material is given 0.25.
TEST_F(CShaderFixture, GlowLevelComesFromVersion101AndLater) {
  struct {
    const char* version;
    float glow;
    int level;
  } cases[] = {{"1.00", 0.25f, 0}, {"1.01", 0.25f, 32}, {"1.01", 0, 0}, {"1.01", 1, 128}, {"1.02", 0.5f, 64}};
  int i = 0;
  for (const auto& c : cases) {
    SMatFile mat = MatTextured("Texture1", "t.bmp");
    mat.version = c.version;
    mat.glow = c.glow;
    mat.addressU = kMatAddressClamp;  // read from the right line whether or not there is a glow line
    CShader* shader = Load(mat, "G" + std::to_string(i++));
    const CShaderTexturing* t = Texturing(shader);
    EXPECT_EQ(t->m_iGlow, c.level) << c.version << " " << c.glow;
    EXPECT_EQ(t->m_aSamplers[0].value, uint32_t(TADDRESS_CLAMP)) << c.version;
  }
}

// Only the first character counts, in either case. An empty rest, an unknown letter or a leading
// blank gives wrap, so " Clamp" does not clamp.
TEST_F(CShaderFixture, AddressLinesChooseByFirstLetter) {
  struct {
    const char* rest;
    uint32_t mode;
  } cases[] = {{"Clamp", TADDRESS_CLAMP}, {"clamp", TADDRESS_CLAMP}, {"Mirror", TADDRESS_MIRROR},
               {"mirror", TADDRESS_MIRROR}, {"Border", TADDRESS_BORDER}, {"b", TADDRESS_BORDER},
               {"Wrap", TADDRESS_WRAP},       {"", TADDRESS_WRAP},        {"xyz", TADDRESS_WRAP},
               {" Clamp", TADDRESS_WRAP}};
  int i = 0;
  for (const auto& c : cases) {
    SMatFile mat = MatTextured("Texture1Skin", "t.bmp");
    mat.version = "1.01";
    mat.addressU = c.rest;
    // The other axis is held at a fixed mode, mirror for V here and border for U below, so a
    // parser that mixes up the two lines fails on most rows.
    mat.addressV = kMatAddressMirror;
    const CShaderTexturing* t = Texturing(Load(mat, "A" + std::to_string(i)));
    EXPECT_EQ(t->m_aSamplers[0].value, c.mode) << "U '" << c.rest << "'";
    EXPECT_EQ(t->m_aSamplers[1].value, uint32_t(TADDRESS_MIRROR)) << "U '" << c.rest << "'";
    mat.addressU = kMatAddressBorder;
    mat.addressV = c.rest;
    // Both loads in one pass share i, so the prefixes A and B keep their names apart; i advances
    // only here.
    t = Texturing(Load(mat, "B" + std::to_string(i++)));
    EXPECT_EQ(t->m_aSamplers[0].value, uint32_t(TADDRESS_BORDER));
    EXPECT_EQ(t->m_aSamplers[1].value, c.mode) << "V '" << c.rest << "'";
  }
}

// Filter 0 selects point sampling and the other values tried, 1 and 7, select linear. One number
// sets both the minifying and the magnifying filter.
TEST_F(CShaderFixture, SamplerListBorderFilterAndTransform) {
  struct {
    int filter;
    uint32_t value;
  } filters[] = {{0, TEXF_POINT}, {1, TEXF_LINEAR}, {7, TEXF_LINEAR}};
  int i = 0;
  for (const auto& f : filters) {
    SMatFile mat = MatTextured("DirectionalLight", "Wood\\bark.tga");
    mat.border[0] = 1;
    mat.border[1] = 2;
    mat.border[2] = 3;
    mat.filter = f.filter;
    mat.transformU[0] = 2;
    mat.transformU[2] = 0.5f;
    mat.transformV[1] = 3;
    const CShaderTexturing* t = Texturing(Load(mat, "F" + std::to_string(i++)));
    ASSERT_EQ(t->m_iSamplerCount, 5);
    // The order of the five entries is part of what is checked. The border colour holds its first
    // number in the lowest byte: 1 + 2 x 256 + 3 x 65536 = 0x030201.
    const SSamplerSetting want[5] = {{SAMP_ADDRESSU, TADDRESS_WRAP},
                                     {SAMP_ADDRESSV, TADDRESS_WRAP},
                                     {SAMP_BORDERCOLOR, 1 + 2 * 256 + 3 * 65536},
                                     {SAMP_MINFILTER, f.value},
                                     {SAMP_MAGFILTER, f.value}};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(t->m_aSamplers[k].state, want[k].state) << k;
      EXPECT_EQ(t->m_aSamplers[k].value, want[k].value) << k;
    }
    EXPECT_EQ(t->m_textureName, "Wood\\bark.tga");
    // Row 0 makes u and row 1 makes v; the third column is the offset added to each.
    EXPECT_EQ(t->m_aTransform[0][0], 2);
    EXPECT_EQ(t->m_aTransform[0][2], 0.5f);
    EXPECT_EQ(t->m_aTransform[1][1], 3);
  }
}

// The textured material written out by hand (kHandLaidMat), every field checked.
TEST_F(CShaderFixture, HandLaidMaterialReadsEveryField) {
  // This text does not pass through WriteMat, so a mistake shared by the writer and the reader
  // cannot cancel out here.
  Data("Materials\\Hand.mat", kHandLaidMat);
  CShader* shader = m_materials.GetShader("Hand");
  // ASSERT stops the test on a wrong class, since the lines below use the texture part without a
  // null check.
  ASSERT_NE(dynamic_cast<CShader_Texture1Static*>(shader), nullptr);
  const CShaderTexturing* t = Texturing(shader);
  EXPECT_EQ(t->m_textureName, "Wood\\bark.tga");
  EXPECT_EQ(t->m_iGlow, 64);  // 0.5 x 128
  ASSERT_EQ(t->m_iSamplerCount, 5);
  const SSamplerSetting want[5] = {{SAMP_ADDRESSU, TADDRESS_CLAMP},
                                   {SAMP_ADDRESSV, TADDRESS_MIRROR},
                                   {SAMP_BORDERCOLOR, 1 + 2 * 256 + 3 * 65536},
                                   {SAMP_MINFILTER, TEXF_POINT},
                                   {SAMP_MAGFILTER, TEXF_POINT}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(t->m_aSamplers[k].state, want[k].state) << k;
    EXPECT_EQ(t->m_aSamplers[k].value, want[k].value) << k;
  }
  const float transform[2][3] = {{2, 0, 0.5f}, {0, 3, 0}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(t->m_aTransform[r][c], transform[r][c]) << r << c;
}

TEST_F(CShaderFixture, GlowRuleOfStaticTexturedVertices) {
  struct {
    int level;
    uint8_t bytes[4];
    uint8_t r, g, b;
  } cases[] = {
      {32, {100, 0, 255, 9}, 69, 31, 127},  // the worked example
      {0, {100, 0, 255, 9}, 100, 0, 255},   {1, {0, 255, 128, 0}, 0, 127, 64},
      {63, {255, 0, 10, 0}, 127, 62, 65},   {64, {1, 2, 3, 4}, 128, 128, 128},
      {100, {1, 2, 3, 4}, 200, 200, 200},   {127, {1, 2, 3, 4}, 254, 254, 254},
      {128, {1, 2, 3, 4}, 255, 255, 255},   {200, {1, 2, 3, 4}, 255, 255, 255},
  };
  for (const auto& c : cases) {
    SMatFile mat = MatTextured("Texture1", "t.bmp");
    mat.version = "1.01";
    // Dividing by 128 is exact in a float, so the loader's multiplication returns the same whole
    // level. Level 200 is a glow of 1.5625, which shows that values above 1 are not cut at load.
    mat.glow = c.level / 128.0f;
    CShader* shader = Load(mat, "Glow" + std::to_string(c.level));
    ASSERT_EQ(Texturing(shader)->m_iGlow, c.level);
    SShaderVertexTextured v = Convert(shader, QVec3(0, 0, 1), c.bytes);
    EXPECT_EQ(v.colour, ShaderColour(255, c.r, c.g, c.b)) << "glow " << c.level << std::hex << " got " << v.colour;
  }
}

TEST_F(CShaderFixture, TextureTransformAppliesToStaticClassesOnly) {
  SMatFile mat = MatTextured("Texture1", "t.bmp");
  mat.transformU[0] = 2;
  mat.transformU[1] = 0;
  mat.transformU[2] = 0.5f;
  mat.transformV[0] = 0;
  mat.transformV[1] = 3;
  mat.transformV[2] = 0.25f;
  const uint8_t bytes[4] = {128, 128, 128, 128};
  // For the input (0.25, 0.5) the static classes give u = 2 x 0.25 + 0.5 = 1 and v = 1 - (3 x 0.5
  // + 0.25) = -0.75, so v is flipped after the transform. The skinned classes pass both
  // coordinates through.
  struct {
    const char* type;
    float u, v;
  } cases[] = {{"Texture1", 1.0f, -0.75f}, {"DirectionalLight", 1.0f, -0.75f}, {"Texture1Skin", 0.25f, 0.5f},
               {"Texture1SpecularSkin", 0.25f, 0.5f}};
  for (const auto& c : cases) {
    mat.type = c.type;
    SShaderVertexTextured v = Convert(Load(mat, c.type), QVec3(0, 0, 1), bytes, 0.25f, 0.5f);
    EXPECT_FLOAT_EQ(v.u, c.u) << c.type;
    EXPECT_FLOAT_EQ(v.v, c.v) << c.type;
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.z, 3);
    EXPECT_EQ(v.nz, 1);
  }
}

// Skinned layouts store all four bytes unchanged, the fourth included, where the static textured
// class writes an alpha of 255.
TEST_F(CShaderFixture, SkinnedVerticesKeepTheirBytes) {
  const uint8_t bytes[4] = {1, 2, 3, 250};
  SShaderVertexTextured v = Convert(Load(MatTextured("AnimeSkin", "t.bmp")), QVec3(0, 1, 0), bytes);
  EXPECT_EQ(v.colour, ShaderPackBytes(1, 2, 3, 250));
  // The name must differ from the default "M" used above, or the cache would return the textured
  // shader, whose vertices have another layout.
  CShader* diffuse = Load(MatDiffuse("ShadowSkin", 1, 1, 1), "D");
  CShaderVertexData* data = diffuse->DataInit(1, 0);
  diffuse->AddVertex(data, 0, 0, 0, 0, 0, 1, 1, 2, 3, 250, 0.5f, 0.5f);
  // The first byte lands lowest: 1, 2, 3, 250 become 0xFA030201. The texture coordinates passed in
  // are dropped, as the 28-byte vertex has no room for them.
  EXPECT_EQ(diffuse->GetDiffuseVertex(data, 0)->colour, 0xFA030201u);
  diffuse->FreeData(data);
}

// Each channel is light x byte / 128, capped at 1, then times 255 and cut to a whole number. For
// "toward", green is 0.75 x 64 / 128 x 255 = 95.6, so 95, while blue is 1 x 255 / 128, which is
// capped and gives 255.
TEST_F(CShaderFixture, DirectionalLightIsBakedIntoVertexColours) {
  g_vStaticLightDir = QVec4(0, 0, 5, 0);  // normalised before use
  g_vStaticAmbient = QVec4(0.25f, 0.5f, 0.125f, 1);
  g_vStaticDiffuse = QVec4(1, 0.5f, 1, 1);
  CShader* shader = Load(MatTextured("DirectionalLight", "t.bmp"));
  const uint8_t bytes[4] = {128, 64, 255, 0};
  struct {
    const char* label;
    // The lengths are 3, 1, 2 and 2, so the lighting must normalise: (sqrt 3, 0, 1) has length 2,
    // and its cosine with +z is 1 / 2 = 0.5.
    QVec3 normal;
    uint8_t r, g, b;
  } cases[] = {
      // Facing away: exactly the ambient colour times bytes / 128.
      {"away", QVec3(0, 0, -3), 63, 63, 63},
      {"sideways", QVec3(1, 0, 0), 63, 63, 63},
      // Facing the light: ambient + diffuse x (1 - ambient) = (1, 0.75, 1).
      {"toward", QVec3(0, 0, 2), 255, 95, 255},
      // At 60 degrees: k = 0.5, light = (0.625, 0.625, 0.5625).
      {"oblique", QVec3(std::sqrt(3.0f), 0, 1), 159, 79, 255},
  };
  for (const auto& c : cases) {
    SShaderVertexTextured v = Convert(shader, c.normal, bytes);
    EXPECT_EQ(v.colour, ShaderColour(255, c.r, c.g, c.b)) << c.label << std::hex << " got " << v.colour;
    EXPECT_EQ(v.nx, c.normal.x) << "the stored normal is the file's";
  }
  // These are globals, so they go back to zero to keep this light out of the tests that follow in
  // the same process.
  g_vStaticLightDir = g_vStaticAmbient = g_vStaticDiffuse = QVec4();
}

TEST_F(CShaderFixture, SixVerticesBecomeTwoTriangles) {
  for (const char* type : {"Diffuse", "Texture1", "Texture1Skin", "DirectionalLight", "Texture1SpecularSkin"}) {
    CShader* shader = Load(std::string(type) == "Diffuse" ? MatDiffuse(type, 1, 1, 1) : MatTextured(type, "t.bmp"),
                           type);
    CShaderVertexData* data = shader->DataInit(6, 2);
    for (int i = 0; i < 6; ++i)
      shader->AddVertex(data, float(i), 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0);
    // GetCount reports vertices both before and after the buffer is made. The field m_iCount
    // changes its meaning: it counts vertices while they are being added and triangles after
    // CreateBuffer, here 6 / 3 = 2.
    EXPECT_EQ(shader->GetCount(data), 6);
    shader->CreateBuffer(data);
    EXPECT_EQ(data->m_iCount, 2) << type;
    EXPECT_EQ(shader->GetCount(data), 6);
    shader->FreeData(data);
  }
}

// One material of each way vertices are laid out or coloured: plain, textured,
// glowing, with a texture transform, lit, and the two skinned layouts.
struct SNamedMaterial {
  // Serves as file name and as label in failure messages, so it must be unique within the list.
  const char* name;
  SMatFile mat;
};
std::vector<SNamedMaterial> VertexMaterials() {
  SMatFile glowing = MatTextured("Texture1", "t.bmp");
  glowing.version = "1.01";
  glowing.glow = 40 / 128.0f;
  SMatFile transformed = MatTextured("Texture1", "t.bmp");
  // All six terms are non-zero, so a term that is left out or swapped changes the result.
  transformed.transformU[0] = 2;
  transformed.transformU[1] = -1;
  transformed.transformU[2] = 0.5f;
  transformed.transformV[0] = 0.25f;
  transformed.transformV[1] = 3;
  transformed.transformV[2] = -0.75f;
  // A copy of the transformed material, so the lit class is tested with the texture transform as
  // well.
  SMatFile lit = transformed;
  lit.type = "DirectionalLight";
  return {{"Diffuse", MatDiffuse("Diffuse", 1, 1, 1)},
          {"Texture1", MatTextured("Texture1", "t.bmp")},
          {"Glowing", glowing},
          {"Transformed", transformed},
          {"Lit", lit},
          {"Texture1Skin", MatTextured("Texture1Skin", "t.bmp")},
          {"Texture1SpecularSkin", MatTextured("Texture1SpecularSkin", "t.bmp")}};
}

// AddVertex is the reference here: whatever it stores for these vertices, odd ones included,
// AddVertices must store bit for bit.
TEST_F(CShaderFixture, AddingARunStoresWhatAddingOneByOneStores) {
  g_vStaticLightDir = QVec4(1, -2, 5, 0);
  g_vStaticAmbient = QVec4(0.25f, 0.5f, 0.125f, 1);
  g_vStaticDiffuse = QVec4(1, 0.5f, 1, 1);
  const float nan = std::nanf("");
  const SShaderSourceVertex run[] = {
      {1, 2, 3, 0, 0, 1, 0.25f, 0.5f, {100, 0, 255, 9}},
      {-4, 5.5f, 1e6f, 0.6f, -0.8f, 0, -1.5f, 2.75f, {1, 128, 64, 250}},
      {0, 0, 0, 0, 0, 0, 0, 0, {255, 255, 255, 255}},  // a normal of length 0
      {7, -7, 0.125f, nan, 0, 1, 1e-3f, -3, {0, 0, 0, 0}},
      {3, 1, 4, -0.5f, 0.5f, -0.7f, 10, -10, {63, 64, 127, 128}},
  };
  constexpr int kCount = int(sizeof run / sizeof run[0]);
  for (const SNamedMaterial& c : VertexMaterials()) {
    CShader* shader = Load(c.mat, c.name);
    CShaderVertexData* single = shader->DataInit(kCount, 2);
    for (const SShaderSourceVertex& v : run)
      shader->AddVertex(single, v.x, v.y, v.z, v.nx, v.ny, v.nz, v.b[0], v.b[1], v.b[2], v.b[3], v.u, v.v);
    // Two runs into one record: the second continues where the first ended.
    CShaderVertexData* bulk = shader->DataInit(kCount, 2);
    shader->AddVertices(bulk, run, 2);
    // An empty run between the two must store nothing and leave the count where it is.
    shader->AddVertices(bulk, run + 2, 0);
    shader->AddVertices(bulk, run + 2, kCount - 2);
    EXPECT_EQ(bulk->m_iCount, kCount) << c.name;
    // Compares raw bytes, because a NaN never equals itself as a float and 0 equals -0. It has to
    // happen before CreateBuffer, which gives up the system copy.
    EXPECT_EQ(std::memcmp(bulk->m_pVertices.get(), single->m_pVertices.get(),
                          size_t(kCount) * shader->GetClassInfo().vertexSize),
              0)
        << c.name;
    shader->FreeData(single);
    shader->FreeData(bulk);
  }
  g_vStaticLightDir = g_vStaticAmbient = g_vStaticDiffuse = QVec4();
}

// Packs vertices as the scene files do (see SPackedVertexFormat).
std::string PackVertices(const std::vector<SShaderSourceVertex>& vertices, const std::vector<uint16_t>& quantised,
                         SPackedVertexFormat format) {
  std::string out;
  // Appends raw memory, so each call below relies on the fields lying side by side: 12 bytes from
  // x cover x, y and z, and 8 from u cover u and v. A vertex takes 6 or 12 bytes of position, 12
  // for a normal if present, 8 and 4, which makes 18, 24, 30 or 36.
  auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  for (size_t i = 0; i < vertices.size(); ++i) {
    const SShaderSourceVertex& v = vertices[i];
    if (format.quantised)
      put(&quantised[3 * i], 6);
    else
      put(&v.x, 12);
    if (format.normals)
      put(&v.nx, 12);
    put(&v.u, 8);
    put(v.b, 4);
  }
  return out;
}

TEST_F(CShaderFixture, AddingPackedVerticesStoresWhatAddingThemDecodedStores) {
  g_vStaticLightDir = QVec4(1, -2, 5, 0);
  g_vStaticAmbient = QVec4(0.25f, 0.5f, 0.125f, 1);
  g_vStaticDiffuse = QVec4(1, 0.5f, 1, 1);
  // Vertices with every field its own; a few with the values that catch slips:
  // signed zeros, a position that is not a number, the 16-bit extremes.
  const float nan = std::nanf("");
  std::vector<SShaderSourceVertex> vertices;
  std::vector<uint16_t> quantised;
  // A fixed seed makes the same vertices on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps at 32 bits, as this kind of generator needs. The callers shift the
  // result down because its low bits repeat after short periods.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 1037; ++i) {
    SShaderSourceVertex v;
    // Walks the eight floats from x to v as one array, which relies on their being consecutive
    // members. Each value is a 24-bit number less 2^23, divided by 4096, so it lies from -2048 up
    // to just under 2048 and is exact in a float.
    float* f = &v.x;
    for (int k = 0; k < 8; ++k)
      f[k] = float(int32_t(next() >> 8) - (1 << 23)) / 4096.0f;
    for (uint8_t& b : v.b)
      b = uint8_t(next() >> 24);
    vertices.push_back(v);
    for (int a = 0; a < 3; ++a)
      quantised.push_back(uint16_t(next() >> 16));
  }
  vertices[3] = {-0.0f, 0.0f, -0.0f, -0.0f, 0, 1, -0.0f, -0.0f, {0, 0, 0, 0}};
  vertices[4] = {nan, 1e30f, -1e30f, nan, 0, 0, nan, 2, {255, 255, 255, 255}};
  vertices[5] = {1e20f, -1e20f, nan, 0, 0, 0, 1, nan, {128, 64, 32, 16}};
  const uint16_t extremes[6] = {0, 65535, 32768, 65535, 0, 1};
  // Overwrites the 16-bit positions of vertices 3 and 4. Decoded, 0 becomes -2048, 65535 becomes
  // 2047.9375 and 32768 becomes exactly 0.
  std::copy(extremes, extremes + 6, quantised.begin() + 3 * 3);

  const int count = int(vertices.size());
  for (const SNamedMaterial& m : VertexMaterials()) {
    CShader* shader = Load(m.mat, m.name);
    // Runs each material through all four formats: float or 16-bit positions, with and without
    // normals.
    for (int q = 0; q < 2; ++q)
      for (int n = 0; n < 2; ++n) {
        const SPackedVertexFormat format{q == 1, n == 1};
        const std::string packed = PackVertices(vertices, quantised, format);
        // ASSERT, because the calls below step through this buffer by format.Size() and would read
        // past its end if the sizes disagreed.
        ASSERT_EQ(packed.size(), size_t(count) * format.Size());
        const std::string label = std::string(m.name) + (format.quantised ? " 16-bit" : " float") +
                                  (format.normals ? " normals" : " no normals");
        // Decoded by hand and added one by one, the box widened by the same rule.
        CShaderVertexData* single = shader->DataInit(count, 2);
        // The box starts inside out, so the first ordinary coordinate replaces both ends.
        float wantLo[3] = {1e10f, 1e10f, 1e10f}, wantHi[3] = {-1e10f, -1e10f, -1e10f};
        for (int i = 0; i < count; ++i) {
          SShaderSourceVertex v = vertices[size_t(i)];
          // A 16-bit step is 1/16 of a unit, counted from -2048. The decoded position replaces the
          // float one, so the special positions of vertices 3 to 5 reach the shader only in the
          // float formats.
          if (format.quantised)
            for (int a = 0; a < 3; ++a)
              (&v.x)[a] = float(quantised[size_t(3 * i + a)]) * 0.0625f - 2048.0f;
          // A format without normals stands for the normal (0, 0, 1), which matters for the lit
          // material as its colour depends on it.
          if (!format.normals)
            v.nx = 0, v.ny = 0, v.nz = 1;
          for (int a = 0; a < 3; ++a) {
            const float p = (&v.x)[a];
            // Any comparison with NaN is false, so such a coordinate leaves the box as it was.
            // Written the other way round, with the old bound compared first, the NaN would be
            // taken over.
            wantLo[a] = p < wantLo[a] ? p : wantLo[a];
            wantHi[a] = p > wantHi[a] ? p : wantHi[a];
          }
          shader->AddVertex(single, v.x, v.y, v.z, v.nx, v.ny, v.nz, v.b[0], v.b[1], v.b[2], v.b[3], v.u, v.v);
        }
        // In two calls, the box carried from the first to the second.
        CShaderVertexData* bulk = shader->DataInit(count, 2);
        float lo[3] = {1e10f, 1e10f, 1e10f}, hi[3] = {-1e10f, -1e10f, -1e10f};
        const auto* bytes = reinterpret_cast<const uint8_t*>(packed.data());
        // The split at 7 leaves 1030 vertices for the second call. Neither is a multiple of 4, so
        // code that works in groups of four has a remainder to handle in both.
        shader->AddPackedVertices(bulk, bytes, 7, format, lo, hi);
        shader->AddPackedVertices(bulk, bytes + 7 * format.Size(), count - 7, format, lo, hi);
        EXPECT_EQ(bulk->m_iCount, count) << label;
        EXPECT_EQ(std::memcmp(bulk->m_pVertices.get(), single->m_pVertices.get(),
                              size_t(count) * shader->GetClassInfo().vertexSize),
                  0)
            << label;
        for (int a = 0; a < 3; ++a) {
          EXPECT_EQ(lo[a], wantLo[a]) << label << " axis " << a;
          EXPECT_EQ(hi[a], wantHi[a]) << label << " axis " << a;
        }
        shader->FreeData(single);
        shader->FreeData(bulk);
      }
  }
  g_vStaticLightDir = g_vStaticAmbient = g_vStaticDiffuse = QVec4();
}

struct SOverflowCase {
  const char* type;
  // The class and number that begin the expected message, matched literally; if the number in a
  // class's message changes, the list below must follow.
  const char* where;
};
// GoogleTest finds this by the argument's type and uses it to show the parameter; without it the
// struct would appear as raw bytes.
void PrintTo(const SOverflowCase& c, std::ostream* os) { *os << c.type; }

class CShaderOverflow : public CShaderFixture, public testing::WithParamInterface<SOverflowCase> {};

TEST_P(CShaderOverflow, OneVertexMoreThanAnnouncedIsFatal) {
  std::string type = GetParam().type;
  CShader* shader = Load(type == "Diffuse" ? MatDiffuse(type, 1, 1, 1) : MatTextured(type, "t.bmp"));
  CShaderVertexData* data = shader->DataInit(2, 0);
  shader->AddVertex(data, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  shader->AddVertex(data, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  // Two vertices fill the record and the third must exit. That happens in a child process, so the
  // record here still holds two and can be freed normally.
  EXPECT_EXIT(shader->AddVertex(data, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0), testing::ExitedWithCode(1),
              // 80-column console rows may break the line after "with".
              std::string(GetParam().where) + "> Index exceeds supplied with");
  shader->FreeData(data);
  // A run that passes the announced count fails the same way.
  CShaderVertexData* bulk = shader->DataInit(2, 0);
  const SShaderSourceVertex run[2] = {};
  // One vertex goes in first, so the run of 2 would fit an empty record but not this one: 1 + 2 is
  // more than 2. The check has to include what is already stored.
  shader->AddVertices(bulk, run, 1);
  EXPECT_EXIT(shader->AddVertices(bulk, run, 2), testing::ExitedWithCode(1),
              std::string(GetParam().where) + "> Index exceeds supplied with");
  shader->FreeData(bulk);
  // And so do packed vertices.
  CShaderVertexData* packed = shader->DataInit(1, 0);
  // Two vertices of the smallest format, 6 + 8 + 4 = 18 bytes each, for a record with room for
  // one.
  const uint8_t bytes[2 * 18] = {};
  float lo[3] = {}, hi[3] = {};
  EXPECT_EXIT(shader->AddPackedVertices(packed, bytes, 2, SPackedVertexFormat{true, false}, lo, hi),
              testing::ExitedWithCode(1), std::string(GetParam().where) + "> Index exceeds supplied with");
  shader->FreeData(packed);
}

INSTANTIATE_TEST_SUITE_P(Classes, CShaderOverflow,
                         testing::Values(SOverflowCase{"Diffuse", "CShader_DiffuseSkin:96"},
                                         SOverflowCase{"Texture1Skin", "CShader_Texture1Skin:153"},
                                         SOverflowCase{"Texture1SpecularSkin", "CShader_Texture1SkinCustom:154"},
                                         SOverflowCase{"Texture1", "CShader_Texture1Static:157"},
                                         SOverflowCase{"DirectionalLight", "CShader_DirectionalLight:165"}),
                         [](const testing::TestParamInfo<SOverflowCase>& info) {
                           // Becomes the last part of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores, and must be unique in the list.
                           return std::string(info.param.type);
                         });

}  // namespace
