// The device's drawing: vertex shaders and their constants, vertex formats, vertex
// and index buffers, user clip plane 0, and the draws. A draw picks (or makes) the
// OpenGL program for the current vertex shader and the fixed-function key of the
// stage-0 and alpha-test states, brings the constants, the per-draw block, the
// sampler and the vertex layout up to date on the calling thread's context, and
// draws. Programs, buffers and samplers are shared by all contexts; vertex layouts,
// bindings and what each context already got are kept per context.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <sstream>

#include "platform/d3d/FixedFunction.h"
#include "platform/d3d/PlatDeviceGL.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/d3d/PlatVertexShader.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/d3d/VshAssembler.h"
#include "platform/d3d/VshGlsl.h"
#include "platform/win/PlatFile.h"

namespace {

constexpr GLuint kStateBinding = 1;
std::atomic<uint64_t> g_shaderIds{1};
// Versions of the vertex-shader constants, one count for every device of the
// process: a program kept in the store for the next device never holds a version
// that device's constants could have.
std::atomic<uint64_t> g_constantsVersions{1};
uint64_t NextConstantsVersion() { return g_constantsVersions++; }

GLenum PrimitiveMode(uint32_t type) {
  switch (type) {
    case PLAT_PT_POINTLIST: return GL_POINTS;
    case PLAT_PT_LINELIST: return GL_LINES;
    case PLAT_PT_LINESTRIP: return GL_LINE_STRIP;
    case PLAT_PT_TRIANGLELIST: return GL_TRIANGLES;
    case PLAT_PT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
  }
}

GLint AddressMode(uint32_t mode) {
  switch (mode) {
    case PLAT_TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case PLAT_TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case PLAT_TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case PLAT_TADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;  // not in OpenGL 3.3 core
    default: return GL_REPEAT;
  }
}

GLint MinFilter(uint32_t min, uint32_t mip) {
  bool linear = min >= PLAT_TEXF_LINEAR;
  switch (mip) {
    case PLAT_TEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case PLAT_TEXF_LINEAR:
    case PLAT_TEXF_ANISOTROPIC: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
  }
}

}  // namespace

bool Plat_AssembleShaderFromFile(const std::string& path, SVshProgram* program, std::string* errors) {
  std::ifstream in(Plat_ResolvePath(path), std::ios::binary);
  if (!in) {
    *errors = path + ": cannot open the file";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return Vsh_Assemble(text.str(), path, program, errors);
}

// A linked program and the constant registers it holds. Uniform values belong to
// the program (shared by every context), so one copy per program tells which
// registers a draw must still set.
struct CPlatDevice::SDrawProgram {
  GLuint name = 0;
  GLint locations[VSH_CONST_COUNT] = {};  // of c[i]; -1 past the registers the shader keeps
  float constants[VSH_CONST_COUNT][4] = {};
  uint64_t constantsVersion = 0;  // the constants' version the copy matches; 0: none yet
};

// The programs linked on one set of contexts, by their vertex shader's code and
// fixed-function key, and the fragment shaders by key. They live in the contexts'
// shared space and are kept with the contexts (CPlatGLContexts::SharedObjects): a
// device made again on them (a reset of the window, the next game session) finds the
// programs the last one linked, and the driver does not compile their code again.
struct CPlatDevice::SProgramStore : CPlatGLContexts::SSharedObjects {
  // Guards the two maps: looking a program up and linking one. A stored program's
  // copy of the constants it was last drawn with is touched only while a device
  // draws with it, under that device's lock: the contexts pass from one device to
  // the next, so two devices never draw with one store at once.
  std::mutex lock;
  std::map<uint64_t, GLuint> fragmentShaders;
  std::map<std::pair<std::string, uint64_t>, std::unique_ptr<SDrawProgram>> programs;
};

// Everything the drawing code keeps for the device.
struct CPlatDevice::SDrawData {
  // Bound objects are not referenced: each tells the device when it goes.
  CPlatVertexShader* shader = nullptr;
  float constants[VSH_CONST_COUNT][4] = {};
  uint64_t constantsVersion = 1;
  uint32_t fvf = 0;
  SVertexLayout layout;
  bool layoutValid = false;
  float clipPlane[4] = {0, 0, 0, 0};
  CPlatVertexBuffer* stream = nullptr;
  uint32_t streamOffset = 0, streamStride = 0;
  CPlatIndexBuffer* indices = nullptr;
  CPlatTexture* textures[PLAT_MAX_TEXTURE_STAGES] = {};
  uint64_t textureEpoch = 1;  // moves on when a texture goes (its name may come back)
  // Shared OpenGL objects.
  GLuint sampler = 0;
  uint32_t appliedSampler[PLAT_SAMP_SLOT_COUNT] = {};
  bool samplerKnown = false;
  // The programs this device drew with, by shader id and key; the store holds them.
  std::shared_ptr<SProgramStore> store;
  std::map<std::pair<uint64_t, uint64_t>, SDrawProgram*> programs;
};

void CPlatDevice::SDrawDataDeleter::operator()(SDrawData* data) const { delete data; }

void CPlatDevice::CreateDrawData() {
  m_draw.reset(new SDrawData);
  m_draw->constantsVersion = NextConstantsVersion();
  std::shared_ptr<CPlatGLContexts::SSharedObjects>& shared = m_contexts->SharedObjects();
  m_draw->store = std::dynamic_pointer_cast<SProgramStore>(shared);
  if (!m_draw->store) {
    m_draw->store = std::make_shared<SProgramStore>();
    shared = m_draw->store;
  }
}

void CPlatDevice::ResetDrawState() {
  SDrawData& d = *m_draw;
  d.shader = nullptr;
  std::memset(d.constants, 0, sizeof d.constants);
  d.constantsVersion = NextConstantsVersion();
  d.fvf = 0;
  d.layoutValid = false;
  std::memset(d.clipPlane, 0, sizeof d.clipPlane);
  d.stream = nullptr;
  d.streamOffset = d.streamStride = 0;
  d.indices = nullptr;
  for (CPlatTexture*& t : d.textures)
    t = nullptr;
}

void CPlatDevice::DeleteDrawData() {
  if (!m_draw)
    return;
  SDrawData& d = *m_draw;
  // The programs stay in the store, with the contexts.
  if (m_contexts->Acquire()) {
    if (d.sampler)
      GL(DeleteSamplers)(1, &d.sampler);
  }
  m_draw.reset();
}

// Vertex shaders ------------------------------------------------------------------

CPlatVertexShader::CPlatVertexShader(CPlatDevice* device, std::string source, uint64_t id)
    : CPlatResource(device, PLAT_POOL_MANAGED), m_source(std::move(source)), m_uId(id) {}

CPlatVertexShader::~CPlatVertexShader() { GetDevice()->ForgetVertexShader(this); }

PLAT_RESULT CPlatDevice::CreateVertexShader(const SVshProgram& program, CPlatVertexShader** shader) {
  CCall call(this, PLAT_OP_CREATEVERTEXSHADER);
  if (!shader)
    return PLAT_ERR_INVALIDCALL;
  *shader = nullptr;
  if (!m_contexts->Acquire())
    return PLAT_ERR_NOTAVAILABLE;
  std::string source = Vsh_TranslateToGlsl(program);
  GLuint name = GL(CreateShader)(GL_VERTEX_SHADER);
  const char* text = source.c_str();
  GL(ShaderSource)(name, 1, &text, nullptr);
  GL(CompileShader)(name);
  GLint ok = 0;
  GL(GetShaderiv)(name, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GL(DeleteShader)(name);
    return PLAT_ERR_INVALIDCALL;
  }
  auto* s = new CPlatVertexShader(this, std::move(source), g_shaderIds++);
  s->m_uGLShader = name;
  *shader = s;
  return PLAT_OK;
}

void CPlatDevice::ForgetVertexShader(CPlatVertexShader* shader) {
  CCall call(this, PLAT_OP_RESOURCE);
  if (!m_contexts->Acquire())
    return;
  // Its programs stay in the store for a shader of the same code.
  if (m_draw)
    std::erase_if(m_draw->programs, [&](const auto& entry) { return entry.first.first == shader->m_uId; });
  GL(DeleteShader)(shader->m_uGLShader);
  if (m_draw && m_draw->shader == shader)
    m_draw->shader = nullptr;
}

PLAT_RESULT CPlatDevice::SetVertexShader(CPlatVertexShader* shader) {
  CCall call(this, PLAT_OP_SETVERTEXSHADER);
  m_draw->shader = shader;
  return PLAT_OK;
}

namespace {
bool ConstantRange(const float* data, uint32_t start, uint32_t count) {
  return data && start < VSH_CONST_COUNT && count <= VSH_CONST_COUNT - start;
}
}  // namespace

PLAT_RESULT CPlatDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  CCall call(this, PLAT_OP_SETVERTEXSHADERCONSTANT);
  if (!ConstantRange(data, start, count))
    return PLAT_ERR_INVALIDCALL;
  std::memcpy(m_draw->constants[start], data, count * 4 * sizeof(float));
  m_draw->constantsVersion = NextConstantsVersion();
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count) {
  CCall call(this, PLAT_OP_GETVERTEXSHADERCONSTANT);
  if (!ConstantRange(data, start, count))
    return PLAT_ERR_INVALIDCALL;
  std::memcpy(data, m_draw->constants[start], count * 4 * sizeof(float));
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::SetFVF(uint32_t fvf) {
  CCall call(this, PLAT_OP_SETFVF);
  SDrawData& d = *m_draw;
  d.fvf = fvf;
  d.layoutValid = Plat_DecodeFVF(fvf, &d.layout);
  return d.layoutValid ? PLAT_OK : PLAT_ERR_INVALIDCALL;
}

PLAT_RESULT CPlatDevice::SetClipPlane(uint32_t index, const float* plane) {
  CCall call(this, PLAT_OP_SETCLIPPLANE);
  // Only plane 0 reaches the shaders; the game uses no other.
  if (!plane || index > 5)
    return PLAT_ERR_INVALIDCALL;
  if (index == 0)
    std::memcpy(m_draw->clipPlane, plane, sizeof m_draw->clipPlane);
  return PLAT_OK;
}

// Vertex and index buffers ---------------------------------------------------------

CPlatBuffer::CPlatBuffer(CPlatDevice* device, PLAT_POOL pool, uint32_t size)
    : CPlatResource(device, pool),
      m_pBytes(static_cast<unsigned char*>(std::calloc(size ? size : 1, 1))),
      m_uSize(size) {
  if (!m_pBytes)
    throw std::bad_alloc();
}

CPlatBuffer::~CPlatBuffer() {
  CPlatDevice* device = GetDevice();
  std::lock_guard<std::recursive_mutex> lock(device->Lock());
  if (device->m_draw) {
    if (device->m_draw->stream == this)
      device->m_draw->stream = nullptr;
    if (device->m_draw->indices == this)
      device->m_draw->indices = nullptr;
  }
  device->DeleteBufferObject(m_uGLBuffer);
}

PLAT_RESULT CPlatBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  std::lock_guard<std::recursive_mutex> lock(GetDevice()->Lock());
  if (!data || m_bLocked || offset > m_uSize)
    return PLAT_ERR_INVALIDCALL;
  if (size == 0)
    size = m_uSize - offset;
  if (size > m_uSize - offset)
    return PLAT_ERR_INVALIDCALL;
  m_bLocked = true;
  m_bReadOnly = (flags & PLAT_LOCK_READONLY) != 0;
  m_uLockOffset = offset;
  m_uLockSize = size;
  *data = Bytes() + offset;
  return PLAT_OK;
}

PLAT_RESULT CPlatBuffer::Unlock() {
  std::lock_guard<std::recursive_mutex> lock(GetDevice()->Lock());
  if (!m_bLocked)
    return PLAT_ERR_INVALIDCALL;
  m_bLocked = false;
  if (!m_bReadOnly)
    GetDevice()->UploadBuffer(this, m_uLockOffset, m_uLockSize);
  return PLAT_OK;
}

void CPlatDevice::CreateBufferObject(CPlatBuffer* buffer) {
  GLuint name = 0;
  GL(GenBuffers)(1, &name);
  // Binding makes the object; its store is made by CoverBuffer once something is
  // written or drawn. A font's batch buffer, made for 65536 vertices, draws a few hundred.
  GL(BindBuffer)(GL_ARRAY_BUFFER, name);
  buffer->m_uGLBuffer = name;
  ForgetBufferBindings();
}

PLAT_RESULT CPlatDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, PLAT_POOL pool,
                                            CPlatVertexBuffer** buffer) {
  CCall call(this, PLAT_OP_CREATEBUFFER);
  if (!buffer || length == 0)
    return PLAT_ERR_INVALIDCALL;
  *buffer = nullptr;
  if (!m_contexts->Acquire())
    return PLAT_ERR_NOTAVAILABLE;
  auto* b = new CPlatVertexBuffer(this, pool, length, fvf);
  CreateBufferObject(b);
  *buffer = b;
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, PLAT_FORMAT format, PLAT_POOL pool,
                                           CPlatIndexBuffer** buffer) {
  CCall call(this, PLAT_OP_CREATEBUFFER);
  if (!buffer || length == 0 || (format != PLAT_FMT_INDEX16 && format != PLAT_FMT_INDEX32))
    return PLAT_ERR_INVALIDCALL;
  *buffer = nullptr;
  if (!m_contexts->Acquire())
    return PLAT_ERR_NOTAVAILABLE;
  auto* b = new CPlatIndexBuffer(this, pool, length, format);
  CreateBufferObject(b);
  *buffer = b;
  return PLAT_OK;
}

void CPlatDevice::UploadBuffer(CPlatBuffer* buffer, uint32_t offset, uint32_t size) {
  CCall call(this, PLAT_OP_LOCKBUFFER);
  if (!m_contexts->Acquire() || size == 0)
    return;
  if (!CoverBuffer(buffer, static_cast<uint64_t>(offset) + size)) {
    GL(BindBuffer)(GL_ARRAY_BUFFER, buffer->m_uGLBuffer);
    GL(BufferSubData)(GL_ARRAY_BUFFER, offset, size, buffer->Bytes() + offset);
  }
  // Other threads' contexts see the new contents once this one has flushed.
  GL(Flush)();
  ForgetBufferBindings();
}

void CPlatDevice::DeleteBufferObject(unsigned name) {
  CCall call(this, PLAT_OP_RESOURCE);
  if (name && m_contexts->Acquire()) {
    GL(DeleteBuffers)(1, &name);
    ForgetBufferBindings();
  }
}

PLAT_RESULT CPlatDevice::SetStreamSource(uint32_t stream, CPlatVertexBuffer* buffer, uint32_t offset,
                                         uint32_t stride) {
  CCall call(this, PLAT_OP_SETSTREAMSOURCE);
  if (stream != 0)
    return PLAT_ERR_INVALIDCALL;  // the game draws from one stream
  SDrawData& d = *m_draw;
  d.stream = buffer;
  d.streamOffset = offset;
  d.streamStride = stride;
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::SetIndices(CPlatIndexBuffer* buffer) {
  CCall call(this, PLAT_OP_SETINDICES);
  m_draw->indices = buffer;
  return PLAT_OK;
}

bool CPlatDevice::CoverBuffer(CPlatBuffer* buffer, uint64_t end) {
  if (end <= buffer->m_uGLSize)
    return false;
  // At least twice the old store, so that a buffer filled a little at a time is
  // copied seldom; never beyond the buffer.
  const uint64_t grown = std::max<uint64_t>(end, 2ull * buffer->m_uGLSize);
  const uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(grown, buffer->GetSize()));
  GL(BindBuffer)(GL_ARRAY_BUFFER, buffer->m_uGLBuffer);
  GL(BufferData)(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), buffer->Bytes(), GL_STATIC_DRAW);
  buffer->m_uGLSize = size;
  ForgetBufferBindings();
  return true;
}

void CPlatDevice::ForgetBufferBindings() { ++m_uBufferEpoch; }

GLuint CPlatDevice::UserPointerBuffer(unsigned* buffer) {
  if (!*buffer) {
    GL(GenBuffers)(1, buffer);
    ForgetBufferBindings();
  }
  return *buffer;
}

// Drawing --------------------------------------------------------------------------

SFixedFunctionKey CPlatDevice::CurrentFixedFunctionKey() const {
  const uint32_t* t = m_aStageStates[0];
  SFixedFunctionKey k;
  k.colorOp = static_cast<uint8_t>(t[PLAT_TSS_COLOROP]);
  k.colorArg1 = static_cast<uint8_t>(t[PLAT_TSS_COLORARG1]);
  k.colorArg2 = static_cast<uint8_t>(t[PLAT_TSS_COLORARG2]);
  k.alphaOp = static_cast<uint8_t>(t[PLAT_TSS_ALPHAOP]);
  k.alphaArg1 = static_cast<uint8_t>(t[PLAT_TSS_ALPHAARG1]);
  k.alphaArg2 = static_cast<uint8_t>(t[PLAT_TSS_ALPHAARG2]);
  // Values beyond a byte are no operation or argument we know: fold them.
  for (auto [value, field] : {std::pair{t[PLAT_TSS_COLOROP], &k.colorOp}, std::pair{t[PLAT_TSS_ALPHAOP], &k.alphaOp}})
    if (value > 0xFF)
      *field = 0;
  k.textured = StageTexture(0) != 0;
  k.alphaTest = m_aRenderStates[PLAT_RS_ALPHATESTENABLE] != 0;
  k.alphaFunc = static_cast<uint8_t>(std::min<uint32_t>(m_aRenderStates[PLAT_RS_ALPHAFUNC], 0xFF));
  return k;
}

CPlatDevice::SDrawProgram* CPlatDevice::ProgramFor(const SFixedFunctionKey& key) {
  SDrawData& d = *m_draw;
  uint64_t packed = key.Pack();
  auto found = d.programs.find({d.shader->m_uId, packed});
  if (found != d.programs.end())
    return found->second;
  SProgramStore& store = *d.store;
  std::lock_guard<std::mutex> lock(store.lock);
  std::unique_ptr<SDrawProgram>& stored = store.programs[{d.shader->GetSource(), packed}];
  if (stored)
    return d.programs[{d.shader->m_uId, packed}] = stored.get();
  GLuint& fragment = store.fragmentShaders[packed];
  if (!fragment) {
    std::string source = FF_BuildFragmentShader(key);
    const char* text = source.c_str();
    fragment = GL(CreateShader)(GL_FRAGMENT_SHADER);
    GL(ShaderSource)(fragment, 1, &text, nullptr);
    GL(CompileShader)(fragment);
  }
  GLuint program = GL(CreateProgram)();
  GL(AttachShader)(program, d.shader->m_uGLShader);
  GL(AttachShader)(program, fragment);
  GL(LinkProgram)(program);
  GL(DetachShader)(program, d.shader->m_uGLShader);
  GL(DetachShader)(program, fragment);
  GLint ok = 0;
  GL(GetProgramiv)(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GL(DeleteProgram)(program);
    store.programs.erase({d.shader->GetSource(), packed});
    return nullptr;
  }
  GLuint state = GL(GetUniformBlockIndex)(program, DRAW_STATE_BLOCK);
  if (state != GL_INVALID_INDEX)
    GL(UniformBlockBinding)(program, state, kStateBinding);
  auto made = std::make_unique<SDrawProgram>();
  made->name = program;
  // The registers the shader keeps run from c[0] to its highest read; the rest
  // have no location.
  bool past = false;
  for (int i = 0; i < VSH_CONST_COUNT; ++i) {
    const std::string element = std::string(VSH_CONSTANT_ARRAY) + "[" + std::to_string(i) + "]";
    made->locations[i] = past ? -1 : GL(GetUniformLocation)(program, element.c_str());
    past = made->locations[i] < 0;
  }
  stored = std::move(made);
  return d.programs[{d.shader->m_uId, packed}] = stored.get();
}

void CPlatDevice::UploadConstants(SDrawProgram* program) {
  SDrawData& d = *m_draw;
  // A new program starts with every register 0, as its copy does.
  int r = 0;
  while (r < VSH_CONST_COUNT && program->locations[r] >= 0) {
    if (std::memcmp(program->constants[r], d.constants[r], sizeof d.constants[r]) == 0) {
      ++r;
      continue;
    }
    // One call for each run of changed registers.
    const int first = r;
    while (r < VSH_CONST_COUNT && program->locations[r] >= 0 &&
           std::memcmp(program->constants[r], d.constants[r], sizeof d.constants[r]) != 0)
      ++r;
    GL(Uniform4fv)(program->locations[first], r - first, d.constants[first]);
    std::memcpy(program->constants[first], d.constants[first], sizeof d.constants[0] * (r - first));
  }
  program->constantsVersion = d.constantsVersion;
}

bool CPlatDevice::PrepareDraw(SPlatGLContext* ctx) {
  SDrawData& d = *m_draw;
  SPlatDrawContext& c = ctx->device.draw;
  if (c.deviceSerial != m_uSerial) {
    c = SPlatDrawContext{};
    c.deviceSerial = m_uSerial;
  }
  SyncState(ctx);

  SDrawProgram* program = ProgramFor(CurrentFixedFunctionKey());
  if (!program)
    return false;
  if (c.program != program->name) {
    GL(UseProgram)(program->name);
    c.program = program->name;
  }
  if (program->constantsVersion != d.constantsVersion)
    UploadConstants(program);

  // The context's own buffer of the draw-state block, made on first use.
  SPlatContextState& s = ctx->device;
  if (!s.stateBuffer) {
    GL(GenBuffers)(1, &s.stateBuffer);
    GL(BindBuffer)(GL_UNIFORM_BUFFER, s.stateBuffer);
    GL(BufferData)(GL_UNIFORM_BUFFER, sizeof(SDrawStateBlock), nullptr, GL_DYNAMIC_DRAW);
  }
  if (!c.blocksBound) {
    GL(BindBufferBase)(GL_UNIFORM_BUFFER, kStateBinding, s.stateBuffer);
    c.blocksBound = true;
  }
  SDrawStateInput in;
  in.viewportWidth = m_viewport.Width;
  in.viewportHeight = m_viewport.Height;
  // With clip control the context already has the orientation and depth range;
  // without it the shader maps depth itself, and flips y for a render target.
  in.clipControl = m_gl->ClipControl != nullptr;
  in.flipY = FlipsYInShader();
  in.clipPlane0 = (m_aRenderStates[PLAT_RS_CLIPPLANEENABLE] & 1) != 0;
  std::memcpy(in.plane0, d.clipPlane, sizeof in.plane0);
  in.alphaRef = m_aRenderStates[PLAT_RS_ALPHAREF];
  SDrawStateBlock block;
  Plat_FillDrawState(in, &block);
  static_assert(sizeof block == sizeof c.state, "the context keeps the whole block");
  if (!c.stateKnown || std::memcmp(&block, &c.state, sizeof block) != 0) {
    GL(BindBuffer)(GL_UNIFORM_BUFFER, s.stateBuffer);
    GL(BufferSubData)(GL_UNIFORM_BUFFER, 0, sizeof block, &block);
    std::memcpy(c.state, &block, sizeof block);
    c.stateKnown = true;
  }
  if (!c.clipKnown || c.clipEnabled != in.clipPlane0) {
    if (in.clipPlane0)
      GL(Enable)(GL_CLIP_DISTANCE0);
    else
      GL(Disable)(GL_CLIP_DISTANCE0);
    c.clipEnabled = in.clipPlane0;
    c.clipKnown = true;
  }
  BindStageTexture(ctx);
  return true;
}

void CPlatDevice::BindStageTexture(SPlatGLContext* ctx) {
  SDrawData& d = *m_draw;
  SPlatDrawContext& c = ctx->device.draw;
  const uint32_t* s = m_aSamplerStates[0];
  if (!d.sampler) {
    GL(GenSamplers)(1, &d.sampler);
    d.samplerKnown = false;
  }
  if (!d.samplerKnown || std::memcmp(s, d.appliedSampler, sizeof d.appliedSampler) != 0) {
    GL(SamplerParameteri)(d.sampler, GL_TEXTURE_WRAP_S, AddressMode(s[PLAT_SAMP_ADDRESSU]));
    GL(SamplerParameteri)(d.sampler, GL_TEXTURE_WRAP_T, AddressMode(s[PLAT_SAMP_ADDRESSV]));
    GL(SamplerParameteri)(d.sampler, GL_TEXTURE_MAG_FILTER,
                          s[PLAT_SAMP_MAGFILTER] >= PLAT_TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    GL(SamplerParameteri)(d.sampler, GL_TEXTURE_MIN_FILTER, MinFilter(s[PLAT_SAMP_MINFILTER], s[PLAT_SAMP_MIPFILTER]));
    uint32_t b = s[PLAT_SAMP_BORDERCOLOR];
    const float border[4] = {((b >> 16) & 0xFF) / 255.0f, ((b >> 8) & 0xFF) / 255.0f, (b & 0xFF) / 255.0f,
                             ((b >> 24) & 0xFF) / 255.0f};
    GL(SamplerParameterfv)(d.sampler, GL_TEXTURE_BORDER_COLOR, border);
    std::memcpy(d.appliedSampler, s, sizeof d.appliedSampler);
    d.samplerKnown = true;
  }
  if (c.sampler != d.sampler) {
    GL(BindSampler)(0, d.sampler);
    c.sampler = d.sampler;
  }
  GLuint texture = StageTexture(0);
  if (c.textureEpoch != d.textureEpoch) {
    c.textureEpoch = d.textureEpoch;
    c.texture = ~0u;
  }
  if (c.texture != texture) {
    GL(ActiveTexture)(GL_TEXTURE0);
    GL(BindTexture)(GL_TEXTURE_2D, texture);
    c.texture = texture;
  }
}

void CPlatDevice::BindLayout(SPlatGLContext* ctx, unsigned buffer, uint32_t offset, uint32_t stride) {
  SDrawData& d = *m_draw;
  SPlatDrawContext& c = ctx->device.draw;
  if (c.bufferEpoch != m_uBufferEpoch) {
    c.bufferEpoch = m_uBufferEpoch;
    c.arrayBuffer = ~0u;
    c.layoutFVF = ~0u;
  }
  if (c.arrayBuffer == buffer && c.layoutFVF == d.fvf && c.layoutOffset == offset && c.layoutStride == stride)
    return;
  GL(BindBuffer)(GL_ARRAY_BUFFER, buffer);
  uint32_t enabled = 0;
  for (int i = 0; i < d.layout.count; ++i) {
    const SVertexElement& e = d.layout.elements[i];
    int location = Plat_VertexInputLocation(e.usage, e.usageIndex);
    if (location < 0)
      continue;
    const void* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset + e.offset));
    if (e.type == EVertexElementType::D3DColor)
      GL(VertexAttribPointer)(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride), at);
    else
      GL(VertexAttribPointer)(location, e.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), at);
    enabled |= 1u << location;
  }
  for (int location = 0; location < 16; ++location) {
    bool want = (enabled >> location) & 1, had = (c.enabledAttributes >> location) & 1;
    if (want && !had)
      GL(EnableVertexAttribArray)(location);
    else if (!want && had)
      GL(DisableVertexAttribArray)(location);
  }
  c.enabledAttributes = enabled;
  c.arrayBuffer = buffer;
  c.layoutFVF = d.fvf;
  c.layoutOffset = offset;
  c.layoutStride = stride;
}

PLAT_RESULT CPlatDevice::CheckDraw(uint32_t type) const {
  if (!m_bInScene || !m_draw->shader || !m_draw->layoutValid || type < PLAT_PT_POINTLIST ||
      type > PLAT_PT_TRIANGLEFAN)
    return PLAT_ERR_INVALIDCALL;
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::DrawPrimitiveUP(uint32_t type, uint32_t count, const void* data, uint32_t stride) {
  CCall call(this, PLAT_OP_DRAWPRIMITIVEUP);
  PLAT_RESULT r = CheckDraw(type);
  if (PLAT_FAILED(r) || !data || stride == 0)
    return PLAT_FAILED(r) ? r : PLAT_ERR_INVALIDCALL;
  uint32_t vertices = Plat_PrimitiveVertexCount(type, count);
  if (vertices == 0)
    return PLAT_OK;
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx || !PrepareDraw(ctx))
    return PLAT_ERR_DRIVERINTERNALERROR;
  GLsizeiptr bytes = static_cast<GLsizeiptr>(vertices) * stride;
  const GLuint upBuffer = UserPointerBuffer(&ctx->device.upBuffer);
  BindLayout(ctx, upBuffer, 0, stride);
  GL(BindBuffer)(GL_ARRAY_BUFFER, upBuffer);
  // A fresh store each draw, so the driver need not wait for the last draw to finish.
  GL(BufferData)(GL_ARRAY_BUFFER, bytes, data, GL_STREAM_DRAW);
  if (Rasterizes())
    GL(DrawArrays)(PrimitiveMode(type), 0, static_cast<GLsizei>(vertices));
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t count) {
  CCall call(this, PLAT_OP_DRAWPRIMITIVE);
  PLAT_RESULT r = CheckDraw(type);
  SDrawData& d = *m_draw;
  if (PLAT_FAILED(r) || !d.stream || d.streamStride == 0)
    return PLAT_FAILED(r) ? r : PLAT_ERR_INVALIDCALL;
  uint32_t vertices = Plat_PrimitiveVertexCount(type, count);
  if (vertices == 0)
    return PLAT_OK;
  uint64_t end = d.streamOffset + (static_cast<uint64_t>(startVertex) + vertices) * d.streamStride;
  if (end > d.stream->GetSize())
    return PLAT_ERR_INVALIDCALL;
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx || !PrepareDraw(ctx))
    return PLAT_ERR_DRIVERINTERNALERROR;
  CoverBuffer(d.stream, end);
  BindLayout(ctx, d.stream->m_uGLBuffer, d.streamOffset, d.streamStride);
  if (Rasterizes())
    GL(DrawArrays)(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::DrawIndexedPrimitive(uint32_t type, int baseVertex, uint32_t minIndex, uint32_t numVertices,
                                              uint32_t startIndex, uint32_t count) {
  CCall call(this, PLAT_OP_DRAWINDEXEDPRIMITIVE);
  PLAT_RESULT r = CheckDraw(type);
  SDrawData& d = *m_draw;
  if (PLAT_FAILED(r) || !d.stream || !d.indices || d.streamStride == 0)
    return PLAT_FAILED(r) ? r : PLAT_ERR_INVALIDCALL;
  uint32_t indices = Plat_PrimitiveVertexCount(type, count);
  if (indices == 0)
    return PLAT_OK;
  uint32_t indexSize = d.indices->GetFormat() == PLAT_FMT_INDEX32 ? 4 : 2;
  if ((static_cast<uint64_t>(startIndex) + indices) * indexSize > d.indices->GetSize())
    return PLAT_ERR_INVALIDCALL;
  // OpenGL does not check what the indices reach: every vertex they name must lie
  // inside the vertex buffer.
  uint64_t available = (d.stream->GetSize() - std::min<uint64_t>(d.streamOffset, d.stream->GetSize())) /
                       d.streamStride;
  const unsigned char* bytes = d.indices->Bytes() + static_cast<size_t>(startIndex) * indexSize;
  uint64_t last = 0;
  for (uint32_t i = 0; i < indices; ++i) {
    uint32_t index = indexSize == 4 ? static_cast<uint32_t>(bytes[4 * i] | bytes[4 * i + 1] << 8 |
                                                            bytes[4 * i + 2] << 16 | uint32_t(bytes[4 * i + 3]) << 24)
                                    : static_cast<uint32_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    int64_t vertex = static_cast<int64_t>(index) + baseVertex;
    if (vertex < 0 || static_cast<uint64_t>(vertex) >= available)
      return PLAT_ERR_INVALIDCALL;
    last = std::max<uint64_t>(last, static_cast<uint64_t>(vertex));
  }
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx || !PrepareDraw(ctx))
    return PLAT_ERR_DRIVERINTERNALERROR;
  CoverBuffer(d.stream, d.streamOffset + (last + 1) * d.streamStride);
  CoverBuffer(d.indices, (static_cast<uint64_t>(startIndex) + indices) * indexSize);
  BindLayout(ctx, d.stream->m_uGLBuffer, d.streamOffset, d.streamStride);
  // The element binding belongs to the vertex array, which is per context.
  GL(BindBuffer)(GL_ELEMENT_ARRAY_BUFFER, d.indices->m_uGLBuffer);
  if (Rasterizes())
    GL(DrawElementsBaseVertex)(PrimitiveMode(type), static_cast<GLsizei>(indices),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex * indexSize)), baseVertex);
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::SetTexture(uint32_t stage, CPlatTexture* texture) {
  CCall call(this, PLAT_OP_SETTEXTURE);
  if (stage >= PLAT_MAX_TEXTURE_STAGES)
    return PLAT_ERR_INVALIDCALL;
  m_draw->textures[stage] = texture;
  return PLAT_OK;
}

unsigned CPlatDevice::StageTexture(uint32_t stage) const {
  const CPlatTexture* t = m_draw->textures[stage];
  return t ? t->m_uName : 0;
}

void CPlatDevice::ForgetTexture(CPlatTexture* texture) {
  if (!m_draw)
    return;
  for (CPlatTexture*& t : m_draw->textures)
    if (t == texture)
      t = nullptr;
  ++m_draw->textureEpoch;
}

int CPlatDevice::GetProgramCount() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_draw ? static_cast<int>(m_draw->programs.size()) : 0;
}

PLAT_RESULT CPlatDevice::DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t count,
                                                const void* indexData, PLAT_FORMAT indexFormat, const void* data,
                                                uint32_t stride) {
  CCall call(this, PLAT_OP_DRAWINDEXEDPRIMITIVEUP);
  PLAT_RESULT r = CheckDraw(type);
  if (PLAT_FAILED(r))
    return r;
  if (!indexData || !data || stride == 0 || numVertices == 0 ||
      (indexFormat != PLAT_FMT_INDEX16 && indexFormat != PLAT_FMT_INDEX32))
    return PLAT_ERR_INVALIDCALL;
  uint32_t indices = Plat_PrimitiveVertexCount(type, count);
  if (indices == 0)
    return PLAT_OK;
  const uint32_t indexSize = indexFormat == PLAT_FMT_INDEX32 ? 4 : 2;
  // Only the named vertices are copied, so every index must stay among them.
  const uint64_t end = static_cast<uint64_t>(minIndex) + numVertices;
  for (uint32_t i = 0; i < indices; ++i) {
    uint32_t index;
    if (indexSize == 4) {
      std::memcpy(&index, static_cast<const unsigned char*>(indexData) + 4 * i, 4);
    } else {
      uint16_t shortIndex;
      std::memcpy(&shortIndex, static_cast<const unsigned char*>(indexData) + 2 * i, 2);
      index = shortIndex;
    }
    if (index < minIndex || index >= end)
      return PLAT_ERR_INVALIDCALL;
  }
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx || !PrepareDraw(ctx))
    return PLAT_ERR_DRIVERINTERNALERROR;
  const GLuint upBuffer = UserPointerBuffer(&ctx->device.upBuffer);
  const GLuint upIndexBuffer = UserPointerBuffer(&ctx->device.upIndexBuffer);
  BindLayout(ctx, upBuffer, 0, stride);
  GL(BindBuffer)(GL_ARRAY_BUFFER, upBuffer);
  GL(BufferData)(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(end * stride), data, GL_STREAM_DRAW);
  GL(BindBuffer)(GL_ELEMENT_ARRAY_BUFFER, upIndexBuffer);
  GL(BufferData)(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices) * indexSize, indexData, GL_STREAM_DRAW);
  if (Rasterizes())
    GL(DrawElementsBaseVertex)(PrimitiveMode(type), static_cast<GLsizei>(indices),
                             indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr, 0);
  return PLAT_OK;
}
