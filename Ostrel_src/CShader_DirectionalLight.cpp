// Textured static material lit by the static directional light at load time.
#include "Ostrel_src/CShader_DirectionalLight.h"

#include <algorithm>

#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDevice.h"
// Lighting is worked out on the CPU as vertices are added, and the result is stored as the vertex
// colour. ShaderStaticLight reads the three globals at that moment, so changing them later leaves
// vertices already written as they were. Drawing then needs just the texture modulated by that
// colour in stage 0.
QVec4 g_vStaticLightDir;
QVec4 g_vStaticAmbient;
QVec4 g_vStaticDiffuse;

const SShaderClassInfo CShader_DirectionalLight::s_info = {".\\Ostrel_src\\CShader_DirectionalLight", 150, 165,
                                                           int(sizeof(SShaderVertexTextured)), SHADER_FVF_TEXTURED};

uint32_t ShaderStaticLight(const QVec3& normal, uint8_t b0, uint8_t b1, uint8_t b2) {
  QVec3 n, l;
  QVec3 dir(g_vStaticLightDir.x, g_vStaticLightDir.y, g_vStaticLightDir.z);
  Vec3Normalize(&n, &normal);
  Vec3Normalize(&l, &dir);
  // The cosine is positive when the normal points the same way as the light vector, so that vector
  // runs towards the light. Surfaces facing away keep the ambient part alone.
  float k = Vec3Dot(&l, &n);
  k = k > 0.0f ? std::min(k, 1.0f) : 0.0f;  // a normal that is not a number lights nothing
  const QVec4& a = g_vStaticAmbient;
  const QVec4& d = g_vStaticDiffuse;
  // Diffuse light fills only the room ambient leaves below 1: ambient 0.25, diffuse 0.5 and k 1
  // give 0.25 + 0.5 * 0.75 = 0.625.
  QVec4 light(a.x + k * d.x * (1 - a.x), a.y + k * d.y * (1 - a.y), a.z + k * d.z * (1 - a.z),
              a.w + k * d.w * (1 - a.w));
  auto channel = [](uint8_t byte, float lightComponent) {
    // With light 0.625, byte 128 gives 159.375, stored as 159, and byte 255 exceeds the range and
    // is held at 255. The cap must come before the cast, or a large value would spill out of its
    // channel.
    float c = 255.0f * (byte / 128.0f * lightComponent);
    return c > 0.0f ? static_cast<uint32_t>(std::min(c, 255.0f)) : 0u;
  };
  return ShaderColour(255, channel(b0, light.x), channel(b1, light.y), channel(b2, light.z));
}

CShader_DirectionalLight::CShader_DirectionalLight(const char* key, CParser* parser, float version)
    : CShader(key, s_info) {
  m_texturing.Read(parser, version, "TextureStatic.vsh");
}

void CShader_DirectionalLight::AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny,
                                         float nz, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t, float u, float v) {
  float tu, tv;
  m_texturing.Transform(u, v, &tu, &tv);
  ShaderWriteTextured(NextVertex(data), x, y, z, nx, ny, nz, ShaderStaticLight(QVec3(nx, ny, nz), b0, b1, b2),
                      tu, tv);
}

void CShader_DirectionalLight::AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices,
                                           int count) {
  if (count <= 0)
    return;
  ShaderWriteTexturedRun(NextVertices(data, count), vertices, count, m_texturing, [](const SShaderSourceVertex& v) {
    return ShaderStaticLight(QVec3(v.nx, v.ny, v.nz), v.b[0], v.b[1], v.b[2]);
  });
}

void CShader_DirectionalLight::Begin() {
  // The device is used below without a test of its own, so a false result has to leave here.
  if (!m_texturing.Begin(PLAT_TOP_MODULATE))
    return;
  CPlatDevice* device = g_Engine.pDevice;
  // Disabling stage 1 ends the texture cascade, so settings left there by another material cannot
  // alter the result of stage 0.
  device->SetTextureStageState(1, PLAT_TSS_COLOROP, PLAT_TOP_DISABLE);
  device->SetTextureStageState(1, PLAT_TSS_ALPHAOP, PLAT_TOP_DISABLE);
}

void CShader_DirectionalLight::End() { m_texturing.End(); }
