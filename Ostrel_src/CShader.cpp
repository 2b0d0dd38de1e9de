// The shader-object base: vertex records, buffer creation, and the texture part
// of the textured materials.
#include "Ostrel_src/CShader.h"

#include <climits>
#include <cmath>
#include <new>

#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CParser.h"
#include "Ostrel_src/CShaderDevice.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/d3d/PlatDevice.h"
#include "platform/d3d/PlatDrawState.h"

// A null name becomes an empty one. The class info is kept by reference, so it must outlive the
// shader.
CShader::CShader(const char* name, const SShaderClassInfo& info) : m_name(name ? name : ""), m_class(info) {}

CShader::~CShader() = default;

// Both allocations are non-throwing, so running out of memory ends in the fatal error at the
// class's own file and line. A count of zero or less gives a record with no storage, for which the
// first added vertex is fatal.
CShaderVertexData* CShader::DataInit(int count, uint8_t /*format*/) {
  auto* data = new (std::nothrow) CShaderVertexData;
  uint8_t* vertices = count > 0 ? new (std::nothrow) uint8_t[size_t(count) * m_class.vertexSize] : nullptr;
  if (!data || (count > 0 && !vertices)) {
    delete data;
    OSTREL_FATAL_AT(m_class.file, m_class.noMemoryLine, "%s", "");
  }
  data->m_iCapacity = count > 0 ? count : 0;
  data->m_pVertices.reset(vertices);
  return data;
}

uint8_t* CShader::NextVertex(CShaderVertexData* data) {
  if (data->m_iCount >= data->m_iCapacity || !data->m_pVertices)
    OSTREL_FATAL_AT(m_class.file, m_class.overflowLine, "Index exceeds supplied with DataInit");
  // The index is used before it advances: with 36-byte vertices and two already stored, the slot
  // starts at byte 72 and the count becomes 3.
  return data->m_pVertices.get() + size_t(data->m_iCount++) * m_class.vertexSize;
}

uint8_t* CShader::NextVertices(CShaderVertexData* data, int count) {
  // The request is compared with the room left before the count moves. With a capacity of 300 and
  // 298 stored, asking for 3 is fatal as only 2 fit.
  if (count > data->m_iCapacity - data->m_iCount || (count > 0 && !data->m_pVertices))
    OSTREL_FATAL_AT(m_class.file, m_class.overflowLine, "Index exceeds supplied with DataInit");
  uint8_t* first = data->m_pVertices.get() + size_t(data->m_iCount) * m_class.vertexSize;
  data->m_iCount += count;
  return first;
}

void CShader::AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count) {
  for (int i = 0; i < count; ++i) {
    const SShaderSourceVertex& s = vertices[i];
    AddVertex(data, s.x, s.y, s.z, s.nx, s.ny, s.nz, s.b[0], s.b[1], s.b[2], s.b[3], s.u, s.v);
  }
}

// Call this once, after the last vertex: m_iCount changes meaning here, so a later NextVertex or a
// second call would work from a triangle count.
void CShader::CreateBuffer(CShaderVertexData* data) {
  data->m_pVertexBuffer =
      ShaderDevice_CreateVertexBuffer(data->m_pVertices.get(), m_class.fvf, data->m_iCount * m_class.vertexSize);
  // The buffer keeps its own copy for restoring after a device loss.
  if (data->m_pVertexBuffer)
    data->m_pVertices.reset();
  // 36 vertices become 12 triangles; one or two left over are dropped by the integer division.
  data->m_iCount /= 3;
}

void CShader::FreeData(CShaderVertexData* data) {
  if (!data)
    return;
  ShaderDevice_DeleteVertexBuffer(data->m_pVertexBuffer);
  delete data;
}

// Capacity is returned because m_iCount no longer holds vertices after CreateBuffer.
int CShader::GetCount(CShaderVertexData* data) { return data->m_iCapacity; }

void CShader::Draw(CShaderVertexData* data) {
  if (!data->m_pVertexBuffer || !ShaderDevice_CanDraw())
    return;
  CPlatDevice* device = g_Engine.pDevice;
  device->SetStreamSource(0, data->m_pVertexBuffer->Get(), 0, static_cast<uint32_t>(m_class.vertexSize));
  device->SetFVF(m_class.fvf);
  // The draw call takes primitives, not vertices, which is what CreateBuffer left in m_iCount.
  device->DrawPrimitive(PLAT_PT_TRIANGLELIST, 0, static_cast<uint32_t>(data->m_iCount));
}

const SShaderVertexDiffuse* CShader::GetDiffuseVertex(const CShaderVertexData* data, int i) const {
  // The size check keeps the cast from reading another layout. The index is bounded by capacity,
  // since m_iCount may already be a triangle count while the vertices are still in memory.
  if (m_class.vertexSize != int(sizeof(SShaderVertexDiffuse)) || !data->m_pVertices || i < 0 || i >= data->m_iCapacity)
    return nullptr;
  return reinterpret_cast<const SShaderVertexDiffuse*>(data->m_pVertices.get()) + i;
}

const SShaderVertexTextured* CShader::GetTexturedVertex(const CShaderVertexData* data, int i) const {
  if (m_class.vertexSize != int(sizeof(SShaderVertexTextured)) || !data->m_pVertices || i < 0 ||
      i >= data->m_iCapacity)
    return nullptr;
  return reinterpret_cast<const SShaderVertexTextured*>(data->m_pVertices.get()) + i;
}

uint32_t ShaderAddressMode(const char* restOfLine) {
  // Null, empty or unrecognised text, including a leading blank, selects wrapping.
  switch (restOfLine ? restOfLine[0] : '\0') {
    case 'B':
    case 'b':
      return TADDRESS_BORDER;
    case 'C':
    case 'c':
      return TADDRESS_CLAMP;
    case 'M':
    case 'm':
      return TADDRESS_MIRROR;
    default:
      return TADDRESS_WRAP;
  }
}

// The reads follow the file's order, and each bare GetWord skips a label. The parser reuses one
// buffer, so every token is copied or converted before the next read.
void CShaderTexturing::Read(CParser* parser, float version, const char* vertexShader) {
  parser->GetWord();
  m_textureName = parser->GetQuoted();
  // The margin absorbs float rounding: 1.01 passes as about 1.015, while 1.00 gives 1.005 and has
  // no glow line.
  if (version + 0.005f >= 1.01f) {
    parser->GetWord();
    // The integer part of g * 128 kept in a byte, as the glow level always was.
    double level = std::trunc(double(parser->GetFloat()) * 128.0);
    // Converting an out-of-range double to int is undefined, so such values become 0; NaN fails
    // both comparisons and does too.
    if (!(level > double(INT_MIN) && level < double(INT_MAX)))
      level = 0;
    // Only the low byte survives: 1.0 gives 128, 2.0 gives 256 and wraps to 0.
    m_iGlow = static_cast<uint8_t>(static_cast<int>(level));
  }
  parser->GetWord();
  uint32_t addressU = ShaderAddressMode(parser->GetLine());
  parser->GetWord();
  uint32_t addressV = ShaderAddressMode(parser->GetLine());
  parser->GetWord();
  uint32_t i1 = static_cast<uint32_t>(parser->GetInt());
  uint32_t i2 = static_cast<uint32_t>(parser->GetInt());
  uint32_t i3 = static_cast<uint32_t>(parser->GetInt());
  // The first number lands in the lowest byte: 255, 128, 0 gives 255 + 32768 = 33023.
  uint32_t border = i1 + i2 * 256u + i3 * 65536u;
  parser->GetWord();
  uint32_t filter = parser->GetInt() != 0 ? TEXF_LINEAR : TEXF_POINT;
  parser->GetWord();
  for (float& f : m_aTransform[0])
    f = parser->GetFloat();
  parser->GetWord();
  for (float& f : m_aTransform[1])
    f = parser->GetFloat();

  m_aSamplers[0] = {SAMP_ADDRESSU, addressU};
  m_aSamplers[1] = {SAMP_ADDRESSV, addressV};
  m_aSamplers[2] = {SAMP_BORDERCOLOR, border};
  m_aSamplers[3] = {SAMP_MINFILTER, filter};
  m_aSamplers[4] = {SAMP_MAGFILTER, filter};
  m_iSamplerCount = 5;
  m_pTexture = ShaderDevice_GetTexture(m_textureName.c_str());
  m_pVertexShader = ShaderDevice_GetVertexShader(vertexShader);
}

CShaderTexturing::~CShaderTexturing() {
  ShaderDevice_ReleaseTexture(m_pTexture);
  ShaderDevice_ReleaseVertexShader(m_pVertexShader);
}

bool CShaderTexturing::Begin(uint32_t colourOp) const {
  if (!ShaderDevice_CanDraw() || !m_pVertexShader)
    return false;
  m_pVertexShader->Select();
  CPlatDevice* device = g_Engine.pDevice;
  for (int i = 0; i < m_iSamplerCount; ++i)
    device->SetSamplerState(0, static_cast<PLAT_SAMPLERSTATETYPE>(m_aSamplers[i].state), m_aSamplers[i].value);
  SetStage0Operation(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE);
  // This must follow the stage setup, which sets modulation for colour; only the colour operation
  // is replaced, so alpha stays modulated.
  if (colourOp != PLAT_TOP_MODULATE)
    device->SetTextureStageState(0, PLAT_TSS_COLOROP, colourOp);
  SetStage0Texture(m_pTexture);
  return true;
}

// Only the texture is unbound; the vertex shader, sampler and stage settings stay until something
// else sets them.
void CShaderTexturing::End() const {
  if (ShaderDevice_CanDraw())
    SetStage0Texture(nullptr);
}
