// Textured static material with the glow rule.
#include "Ostrel_src/CShader_Texture1Static.h"

#include "Ostrel_src/ShaderPackedVertices.h"
#include "platform/d3d/PlatD3DTypes.h"

// Static vertices get their final colour while being added: each of the first three bytes passes
// through the glow rule and alpha is set to 255. Single vertices call ShaderGlow directly, while
// runs and packed runs use a table built from it, so the three paths agree on colour. The glow
// level is therefore baked into the buffer, and Begin and End deal only with texture state.
const SShaderClassInfo CShader_Texture1Static::s_info = {".\\Ostrel_src\\CShader_Texture1Static", 142, 157,
                                                         int(sizeof(SShaderVertexTextured)), SHADER_FVF_TEXTURED};

uint8_t ShaderGlow(uint8_t value, uint8_t s) {
  // Level 0 means no glow and returns the byte untouched, without the halving done by the blend
  // below.
  if (s == 0)
    return value;
  if (s < 64) {
    // Blends the byte towards 255 and halves the result: value 200 at level 32 gives (200 * 96 +
    // 32 * 255) / 256 = 106.
    int x = (value * (128 - s) + s * 255) / 256;
    return static_cast<uint8_t>(x < 255 ? x : 255);
  }
  if (s < 128)
    return static_cast<uint8_t>(2 * s);
  return 255;
}

CShader_Texture1Static::CShader_Texture1Static(const char* key, CParser* parser, float version)
    : CShader(key, s_info) {
  m_texturing.Read(parser, version, "TextureStatic.vsh");
}

void CShader_Texture1Static::AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny,
                                       float nz, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t, float u, float v) {
  uint8_t s = m_texturing.m_iGlow;
  float tu, tv;
  m_texturing.Transform(u, v, &tu, &tv);
  ShaderWriteTextured(NextVertex(data), x, y, z, nx, ny, nz,
                      ShaderColour(255, ShaderGlow(b0, s), ShaderGlow(b1, s), ShaderGlow(b2, s)), tu, tv);
}

void CShader_Texture1Static::AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count) {
  if (count <= 0)
    return;
  uint8_t* slot = NextVertices(data, count);
  const uint8_t s = m_texturing.m_iGlow;
  // Without glow the bytes are used directly, which saves building a table that would map each
  // value to itself.
  if (s == 0) {
    ShaderWriteTexturedRun(slot, vertices, count, m_texturing, [](const SShaderSourceVertex& v) {
      return ShaderColour(255, v.b[0], v.b[1], v.b[2]);
    });
    return;
  }
  // The glow rule of every byte value, worked out once for the run.
  uint8_t glow[256];
  // The table costs 256 calls once instead of three per vertex. It covers the whole range of a
  // byte, so the lookups need no bounds test.
  for (int b = 0; b < 256; ++b)
    glow[b] = ShaderGlow(static_cast<uint8_t>(b), s);
  ShaderWriteTexturedRun(slot, vertices, count, m_texturing, [&glow](const SShaderSourceVertex& v) {
    return ShaderColour(255, glow[v.b[0]], glow[v.b[1]], glow[v.b[2]]);
  });
}

#if defined(__SSE2__)
namespace {

// The packed format is a template parameter, so it is settled once per run instead of for each
// vertex. The glow split mirrors AddVertices and must stay in step with it.
template <bool kQuantised, bool kNormals>
void WritePacked(uint8_t* slot, const uint8_t* packed, int count, const CShaderTexturing& texturing, float* lo,
                 float* hi) {
  const uint8_t s = texturing.m_iGlow;
  if (s == 0) {
    ShaderWritePackedTexturedRun<kQuantised, kNormals>(slot, packed, count, texturing, lo, hi, [](const uint8_t* b) {
      return ShaderColour(255, b[0], b[1], b[2]);
    });
    return;
  }
  uint8_t glow[256];
  for (int b = 0; b < 256; ++b)
    glow[b] = ShaderGlow(static_cast<uint8_t>(b), s);
  ShaderWritePackedTexturedRun<kQuantised, kNormals>(slot, packed, count, texturing, lo, hi,
                                                     [&glow](const uint8_t* b) {
                                                       return ShaderColour(255, glow[b[0]], glow[b[1]], glow[b[2]]);
                                                     });
}

}  // namespace
#endif

// Straight from the packed vertices into the vertex layout, without source
// vertices in between.
void CShader_Texture1Static::AddPackedVertices(CShaderVertexData* data, const uint8_t* packed, int count,
                                               SPackedVertexFormat format, float* lo, float* hi) {
#if defined(__SSE2__)
  if (count <= 0)
    return;
  uint8_t* slot = NextVertices(data, count);
  // Turns the two run-time flags into one of the four instances; each receives the same arguments,
  // with lo and hi passed through.
  if (format.quantised)
    (format.normals ? WritePacked<true, true> : WritePacked<true, false>)(slot, packed, count, m_texturing, lo, hi);
  else
    (format.normals ? WritePacked<false, true> : WritePacked<false, false>)(slot, packed, count, m_texturing, lo, hi);
#else
  // Builds without SSE2 have no WritePacked, so the base class does the work. It gets the original
  // arguments, and no slots have been reserved here beforehand.
  CShader::AddPackedVertices(data, packed, count, format, lo, hi);
#endif
}

void CShader_Texture1Static::Begin() { m_texturing.Begin(PLAT_TOP_MODULATE); }

void CShader_Texture1Static::End() { m_texturing.End(); }
