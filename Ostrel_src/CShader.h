// Materials as shader objects. A shader object owns what drawing with one material
// needs (vertex shader, texture, sampler and stage settings, constants), receives
// the vertices of every mesh that uses the material while models and scenes load,
// converts them once into their final layout and keeps them as vertex buffers.
// The material manager (CShaderManager) creates one object per ".mat" file; the
// class comes from the file's shader type. Main thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

class CParser;
class CResource_VertexBuffer;
class CVertexShader;
class CTexture;

// Vertex layouts in the buffers.
struct SShaderVertexDiffuse {
  float x, y, z, nx, ny, nz;
  uint32_t colour;  // ARGB
};
struct SShaderVertexTextured {
  float x, y, z, nx, ny, nz;
  uint32_t colour;  // ARGB
  float u, v;
};
static_assert(sizeof(SShaderVertexDiffuse) == 28 && sizeof(SShaderVertexTextured) == 36);

// Vertex formats: position (0x2), normal (0x10), diffuse (0x40), one texture set (0x100).
constexpr uint32_t SHADER_FVF_DIFFUSE = 0x52;
constexpr uint32_t SHADER_FVF_TEXTURED = 0x152;

// One vertex as a loader hands it over: the arguments of AddVertex.
struct SShaderSourceVertex {
  float x, y, z, nx, ny, nz;
  float u, v;
  uint8_t b[4];
};
static_assert(sizeof(SShaderSourceVertex) == 36);

// Vertices packed as the scene files store them, little-endian, one after the
// other: the position as three 16-bit values q (each decoded as q x 0.0625 - 2048)
// or as three floats; a normal of three floats, or none (then (0, 0, 1)); u and v
// (floats); the four bytes.
struct SPackedVertexFormat {
  bool quantised = false;
  bool normals = false;
  int Size() const { return (quantised ? 6 : 12) + (normals ? 12 : 0) + 8 + 4; }
};

// The vertices of one mesh for one material.
struct CShaderVertexData {
  CShaderVertexData* m_pNext = nullptr;  // link of the material manager's draw queue
  int m_iCapacity = 0;                   // the count given to DataInit
  // Converted vertices in system memory. CreateBuffer moves them into the vertex
  // buffer; without a device (tools, tests) they stay here.
  std::unique_ptr<uint8_t[]> m_pVertices;
  CResource_VertexBuffer* m_pVertexBuffer = nullptr;
  int m_iCount = 0;  // vertices added; the triangle count after CreateBuffer
};

// Fixed facts of one shader class: where its fatal errors point, its vertex layout.
struct SShaderClassInfo {
  const char* file;  // source path reported by fatal errors
  int noMemoryLine;
  int overflowLine;
  int vertexSize;
  uint32_t fvf;
};

class CShader {
 public:
  virtual ~CShader();
  CShader(const CShader&) = delete;
  CShader& operator=(const CShader&) = delete;

  // A new record with room for `count` vertices; the format byte is not used.
  virtual CShaderVertexData* DataInit(int count, uint8_t format);
  // Converts and stores one vertex; one more than DataInit announced is fatal
  // "Index exceeds supplied with DataInit".
  virtual void AddVertex(CShaderVertexData* data, float x, float y, float z, float nx, float ny, float nz,
                         uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, float u, float v) = 0;
  // The same as AddVertex for each of `count` vertices in order, for loaders of
  // large meshes; fatal as AddVertex when they do not all fit.
  virtual void AddVertices(CShaderVertexData* data, const SShaderSourceVertex* vertices, int count);
  // The same as AddVertices with `count` packed vertices decoded, and the box
  // lo..hi (x, y, z each) widened by their decoded positions (a position that is
  // not a number widens nothing).
  virtual void AddPackedVertices(CShaderVertexData* data, const uint8_t* packed, int count,
                                 SPackedVertexFormat format, float* lo, float* hi);
  // Moves the vertices into a vertex buffer; the count becomes the triangle count.
  virtual void CreateBuffer(CShaderVertexData* data);
  // Deletes the record's vertex buffer and the record.
  virtual void FreeData(CShaderVertexData* data);
  // The count given to DataInit.
  virtual int GetCount(CShaderVertexData* data);
  // Device state of the material, one draw per record, and the state undone.
  virtual void Begin() = 0;
  virtual void Draw(CShaderVertexData* data);
  virtual void End() = 0;

  const char* GetName() const { return m_name.c_str(); }
  const SShaderClassInfo& GetClassInfo() const { return m_class; }
  // The converted vertex i of a record whose vertices are still in system memory.
  const SShaderVertexDiffuse* GetDiffuseVertex(const CShaderVertexData* data, int i) const;
  const SShaderVertexTextured* GetTexturedVertex(const CShaderVertexData* data, int i) const;

  int m_iRefCount = 1;                   // counted by the material manager
  CShaderVertexData* m_pQueue = nullptr;  // draw queue of the manager's batch
  std::string m_name;                    // the material key

 protected:
  CShader(const char* name, const SShaderClassInfo& info);
  // The slot of the next vertex; fatal when the record is full.
  uint8_t* NextVertex(CShaderVertexData* data);
  // The slots of the next `count` vertices; fatal as NextVertex when they do not
  // all fit (nothing is stored then).
  uint8_t* NextVertices(CShaderVertexData* data, int count);

 private:
  const SShaderClassInfo& m_class;
};

// Base of the classes whose vertices are moved by bone matrices in the vertex shader.
class CShaderSkin : public CShader {
 protected:
  using CShader::CShader;
};

// D3D colour value A, R, G, B.
constexpr uint32_t ShaderColour(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}
// The four vertex bytes as one value: b0 + b1 * 256 + b2 * 65536 + b3 * 16777216.
constexpr uint32_t ShaderPackBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return uint32_t(b0) | (uint32_t(b1) << 8) | (uint32_t(b2) << 16) | (uint32_t(b3) << 24);
}

// Sampler-state numbers and values the materials use.
enum : uint32_t {
  SAMP_ADDRESSU = 1,
  SAMP_ADDRESSV = 2,
  SAMP_BORDERCOLOR = 4,
  SAMP_MAGFILTER = 5,
  SAMP_MINFILTER = 6,
  TADDRESS_WRAP = 1,
  TADDRESS_MIRROR = 2,
  TADDRESS_CLAMP = 3,
  TADDRESS_BORDER = 4,
  TEXF_POINT = 1,
  TEXF_LINEAR = 2,
};

struct SSamplerSetting {
  uint32_t state;
  uint32_t value;
};

// What the four textured classes share: the body of their ".mat" file, the sampler
// list, the texture, the texture transform and the vertex shader.
class CShaderTexturing {
 public:
  // Reads the textured material body (version 1.01 and later have a glow line),
  // takes the texture and the named vertex shader.
  void Read(CParser* parser, float version, const char* vertexShader);
  // Releases the texture and the vertex shader.
  ~CShaderTexturing();

  // (a u + b v + c, 1 - (d u + e v + f)).
  void Transform(float u, float v, float* outU, float* outV) const {
    *outU = m_aTransform[0][0] * u + m_aTransform[0][1] * v + m_aTransform[0][2];
    *outV = 1.0f - (m_aTransform[1][0] * u + m_aTransform[1][1] * v + m_aTransform[1][2]);
  }

  // Device state of a textured material: its vertex shader, the sampler list on
  // sampler 0, stage 0 colour = texture `colourOp` diffuse and alpha = texture x
  // diffuse, the texture on stage 0. False (nothing set) when there is no device.
  bool Begin(uint32_t colourOp) const;
  // The texture on stage 0 set to none.
  void End() const;

  CVertexShader* m_pVertexShader = nullptr;
  SSamplerSetting m_aSamplers[7] = {};
  int m_iSamplerCount = 0;
  CTexture* m_pTexture = nullptr;
  std::string m_textureName;
  float m_aTransform[2][3] = {{1, 0, 0}, {0, 1, 0}};  // u row a, b, c; v row d, e, f
  uint8_t m_iGlow = 0;
};

// Stores one textured vertex at a slot returned by NextVertex.
inline void ShaderWriteTextured(uint8_t* slot, float x, float y, float z, float nx, float ny, float nz,
                                uint32_t colour, float u, float v) {
  SShaderVertexTextured vertex{x, y, z, nx, ny, nz, colour, u, v};
  std::memcpy(slot, &vertex, sizeof(vertex));
}

// Stores `count` textured vertices from `slot` on: position and normal as given,
// colour(vertex) as the colour and the texture coordinates through the material's
// texture transform.
template <class ColourFn>
inline void ShaderWriteTexturedRun(uint8_t* slot, const SShaderSourceVertex* vertices, int count,
                                   const CShaderTexturing& texturing, ColourFn colour) {
  // The transform in locals and the vertex stored field by field: the same sums
  // as Transform, without reloading the material or copying through the stack.
  const float a = texturing.m_aTransform[0][0], b = texturing.m_aTransform[0][1], c = texturing.m_aTransform[0][2];
  const float d = texturing.m_aTransform[1][0], e = texturing.m_aTransform[1][1], f = texturing.m_aTransform[1][2];
  for (int i = 0; i < count; ++i, slot += sizeof(SShaderVertexTextured)) {
    const SShaderSourceVertex& s = vertices[i];
    const float tu = a * s.u + b * s.v + c;
    const float tv = 1.0f - (d * s.u + e * s.v + f);
    const uint32_t argb = colour(s);
    std::memcpy(slot, &s, offsetof(SShaderVertexTextured, colour));
    std::memcpy(slot + offsetof(SShaderVertexTextured, colour), &argb, sizeof argb);
    std::memcpy(slot + offsetof(SShaderVertexTextured, u), &tu, sizeof tu);
    std::memcpy(slot + offsetof(SShaderVertexTextured, v), &tv, sizeof tv);
  }
}

// Texture address mode chosen by the first character of an address line.
uint32_t ShaderAddressMode(const char* restOfLine);
