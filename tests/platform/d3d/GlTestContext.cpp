// Hidden GL context and shader-running helpers for tests.
#include "platform/d3d/GlTestContext.h"

#include <SDL.h>

#include <cstring>

namespace {
// The one window and context used by every CGlTestContext. A null context means set-up failed, and
// error then holds SDL's message.
struct SSharedContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string error;
};

// The lambda runs once, on the first call, and its outcome is kept: a failure is not retried, and
// each later test sees the same error. The object is never deleted, so GL names held in static
// variables stay usable from one test to the next.
SSharedContext& Shared() {
  static SSharedContext* shared = [] {
    auto* s = new SSharedContext;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      s->error = SDL_GetError();
      return s;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first. Version 3.3 core matches the "#version 330 core" fragment shader in GlTest_RunVertex.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    s->window = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!s->window) {
      s->error = SDL_GetError();
      return s;
    }
    s->context = SDL_GL_CreateContext(s->window);
    if (!s->context)
      s->error = SDL_GetError();
    return s;
  }();
  return *shared;
}
}  // namespace

// Makes the shared context current but reports nothing itself. Tests must check Ok() before any GL
// call.
CGlTestContext::CGlTestContext() {
  SSharedContext& s = Shared();
  if (s.context)
    SDL_GL_MakeCurrent(s.window, s.context);
}

bool CGlTestContext::Ok() const { return Shared().context != nullptr; }
const std::string& CGlTestContext::Error() const { return Shared().error; }

// Leaves its framebuffer bound and the viewport set to its size, so whatever is drawn next lands
// in it. The clear has to follow the attachment, since before that there is no colour storage to
// clear.
CGlTestTarget::CGlTestTarget(int width, int height, float r, float g, float b, float a) {
  glGenFramebuffers(1, &m_uFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
  glGenRenderbuffers(1, &m_uRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, m_uRenderbuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uRenderbuffer);
  glViewport(0, 0, width, height);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Deleting the bound framebuffer returns the binding to the default one. The viewport and clear
// colour stay as the constructor set them.
CGlTestTarget::~CGlTestTarget() {
  glDeleteRenderbuffers(1, &m_uRenderbuffer);
  glDeleteFramebuffers(1, &m_uFramebuffer);
}

namespace {
// Returns 0 on failure, after putting the compiler's message and the full source in log. The
// source is included because much of it is generated and a line number alone would mean little. On
// success log is left alone.
GLuint Compile(GLenum type, const std::string& source, std::string* log) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buffer[4096] = {};
    glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
    *log = std::string(buffer) + "\n" + source;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// Returns a program that the caller owns, or 0 with the reason in log. No shader or program object
// is left behind on a failing path.
GLuint GlTest_LinkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                          const std::vector<std::string>& varyings, std::string* log) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs)
    return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Captured outputs must be named before glLinkProgram, as they take effect only at link time.
  // Interleaved mode writes them to one buffer in list order, which is the order GlTest_RunVertex
  // unpacks.
  if (!varyings.empty()) {
    std::vector<const char*> names;
    for (const std::string& v : varyings)
      names.push_back(v.c_str());
    glTransformFeedbackVaryings(p, static_cast<GLsizei>(names.size()), names.data(), GL_INTERLEAVED_ATTRIBS);
  }
  glLinkProgram(p);
  // The shaders are still attached, so GL only marks them here and frees them together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buffer[4096] = {};
    glGetProgramInfoLog(p, sizeof buffer, nullptr, buffer);
    *log = buffer;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The program must already be in use, because glUniform4fv writes to the current program and not
// to the one passed in.
void GlTest_SetBlocks(GLuint program, const SVec4* constants, int constantCount, const SDrawStateBlock& state) {
  static GLuint buffer = 0;
  if (!buffer)
    glGenBuffers(1, &buffer);
  // The full array is sent each time, with missing constants as zero and extra ones dropped. A
  // reused program therefore keeps no values from an earlier draw.
  std::vector<float> c(VSH_CONST_COUNT * 4, 0.0f);
  for (int i = 0; i < constantCount && i < VSH_CONST_COUNT; ++i)
    std::memcpy(&c[i * 4], constants[i].v, sizeof(float) * 4);
  // The location is -1 when the linked shader reads no constants, as with the pass-through shader
  // in DrawWith. The block index below can be absent in the same way.
  GLint ci = glGetUniformLocation(program, VSH_CONSTANT_ARRAY);
  if (ci >= 0)
    glUniform4fv(ci, VSH_CONST_COUNT, c.data());
  glBindBuffer(GL_UNIFORM_BUFFER, buffer);
  // The struct is copied byte for byte, so its memory layout must match the uniform block declared
  // in the shaders.
  glBufferData(GL_UNIFORM_BUFFER, sizeof state, &state, GL_DYNAMIC_DRAW);
  GLuint si = glGetUniformBlockIndex(program, DRAW_STATE_BLOCK);
  if (si != GL_INVALID_INDEX)
    glUniformBlockBinding(program, si, 1);
  glBindBufferBase(GL_UNIFORM_BUFFER, 1, buffer);
}

// Runs the vertex shader on a single point and captures its outputs with transform feedback. Each
// input pairs an attribute location with its value. It returns false, leaving out untouched, if
// the program does not link.
bool GlTest_RunVertex(const std::string& vertexSource, const std::vector<std::pair<int, SVec4>>& inputs,
                      const std::vector<SVec4>& constants, const SDrawStateBlock& state, SVertexRun* out,
                      std::string* log) {
  static const char kFragment[] =
      "#version 330 core\nout vec4 color;\nvoid main() { color = vec4(1.0); }\n";
  GLuint program = GlTest_LinkProgram(
      vertexSource, kFragment, {"gl_Position", "qw_oD0", "qw_oD1", "qw_oT0", "gl_ClipDistance[0]"}, log);
  if (!program)
    return false;
  glUseProgram(program);
  GlTest_SetBlocks(program, constants.data(), static_cast<int>(constants.size()), state);

  GLuint vao = 0, vbo = 0, feedback = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  // Inputs lie end to end, four floats each, so input i starts at byte i * 16; the third one
  // starts at 32.
  std::vector<float> data;
  for (const auto& in : inputs)
    data.insert(data.end(), in.second.v, in.second.v + 4);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  for (size_t i = 0; i < inputs.size(); ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(inputs[i].first));
    glVertexAttribPointer(static_cast<GLuint>(inputs[i].first), 4, GL_FLOAT, GL_FALSE, 0,
                          reinterpret_cast<const void*>(i * 4 * sizeof(float)));
  }
  // Four vec4 outputs plus one clip distance make 17 floats, or 68 bytes. Adding a varying above
  // means changing this count and the copies below.
  const int kFloats = 4 * 4 + 1;
  glGenBuffers(1, &feedback);
  glBindBuffer(GL_TRANSFORM_FEEDBACK_BUFFER, feedback);
  glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, kFloats * sizeof(float), nullptr, GL_STATIC_READ);
  glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, feedback);
  // Feedback is captured before rasterization, so no pixels are needed. It must be turned off
  // again afterwards, because the context is shared and later pixel tests would draw nothing.
  glEnable(GL_RASTERIZER_DISCARD);
  // The feedback mode has to match the primitive drawn, here points for both.
  glBeginTransformFeedback(GL_POINTS);
  glDrawArrays(GL_POINTS, 0, 1);
  glEndTransformFeedback();
  glDisable(GL_RASTERIZER_DISCARD);
  float result[kFloats] = {};
  glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, sizeof result, result);
  // Offsets count floats in the order of the varyings list: position at 0, then 4, 8 and 12, and
  // the clip distance at 16.
  std::memcpy(out->position.v, result, 16);
  std::memcpy(out->d0.v, result + 4, 16);
  std::memcpy(out->d1.v, result + 8, 16);
  std::memcpy(out->t0.v, result + 12, 16);
  out->clip0 = result[16];
  glDeleteBuffers(1, &feedback);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  return true;
}
