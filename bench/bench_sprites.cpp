// 10,000 sprite quads per frame through the sprite batch (CGPSprite, the sprite
// view, "Sprites.vsh" translated to GLSL, the fixed-function program and the
// device's draw from memory) against a bare OpenGL program drawing the same
// vertices, with the same 24-byte layout, in the same run. Each frame clears,
// draws and reads the 800 x 600 picture back so both finish their work. The
// counter ratio_to_bare of the sprite batch is its time per frame over the bare
// program's; it should stay within 1.2. The bare program follows the device's
// pixel-centre rule, so both draw the same picture (the counter lit). Headless on
// llvmpipe like the tests.
#include <benchmark/benchmark.h>

#include "bench/BenchHeadless.h"
#include "bench/BenchShaderFolder.h"
#include <stdlib.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <GL/glcorearb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "tests/support/EngineSession.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSprites = 10000;
constexpr int kWidth = 800, kHeight = 600;
// Frames drawn before timing: the first ones pay for compiling the shaders and
// starting the rasterizer's threads, which is not what is compared.
constexpr int kWarmUpFrames = 10;
double g_bareSecondsPerFrame = 0;

// The sprites: 100 x 100 squares of 4 x 2 virtual units over the whole screen.
void SpriteCorner(int i, float a[3], float b[3]) {
  float x = 1792.0f + static_cast<float>(i % 100) * 5.12f;
  float y = 1920.0f + static_cast<float>(i / 100) * 2.56f;
  a[0] = x, a[1] = y, a[2] = 1;
  b[0] = x + 4, b[1] = y + 2, b[2] = 1;
}

struct SVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

// The strip CGPSprite builds: four corners per sprite, joined by two repeated
// vertices. The array is kept between frames, as the batch keeps its own.
void StripVertices(std::vector<SVertex>& v) {
  v.clear();
  v.reserve(6 * kSprites);
  for (int i = 0; i < kSprites; ++i) {
    float a[3], b[3];
    SpriteCorner(i, a, b);
    uint32_t c = 0xFFFF8040u;
    SVertex first{a[0], a[1], a[2], c, 0, 0};
    if (!v.empty()) {
      v.push_back(v.back());
      v.push_back(first);
    }
    v.push_back(first);
    v.push_back({a[0], b[1], b[2], c, 0, 1});
    v.push_back({b[0], a[1], a[2], c, 1, 0});
    v.push_back({b[0], b[1], b[2], c, 1, 1});
  }
}

// The bare program's OpenGL entry points, loaded through SDL as the device loads its own.
#define BARE_GL(X)                                                                     \
  X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)        \
  X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLCREATEPROGRAMPROC, CreateProgram)    \
  X(PFNGLATTACHSHADERPROC, AttachShader) X(PFNGLLINKPROGRAMPROC, LinkProgram)          \
  X(PFNGLUSEPROGRAMPROC, UseProgram) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                       \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                 \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) X(PFNGLVIEWPORTPROC, Viewport) \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) \
  X(PFNGLGENBUFFERSPROC, GenBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer)                \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                         \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) X(PFNGLCLEARPROC, Clear)        \
  X(PFNGLBUFFERDATAPROC, BufferData) X(PFNGLDRAWARRAYSPROC, DrawArrays)                \
  X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)          \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                   \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                 \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) X(PFNGLDELETEPROGRAMPROC, DeleteProgram)

struct SBareGL {
#define BARE_MEMBER(type, name) type name = nullptr;
  BARE_GL(BARE_MEMBER)
#undef BARE_MEMBER
  bool Load() {
    bool ok = true;
#define BARE_LOAD(type, name) ok = (name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name))) && ok;
    BARE_GL(BARE_LOAD)
#undef BARE_LOAD
    return ok;
  }
} gl;

// Runs warm-up frames, then the timed ones; returns seconds per timed frame.
template <class F>
double TimeFrames(benchmark::State& state, F frame) {
  for (int i = 0; i < kWarmUpFrames; ++i)
    frame();
  auto start = std::chrono::steady_clock::now();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         static_cast<double>(frames ? frames : 1);
}

// Pixels of the last frame that are lit, to show both programs draw the picture.
void CountLit(benchmark::State& state, const std::vector<uint32_t>& pixels) {
  int lit = 0;
  for (uint32_t p : pixels)
    lit += p != 0;
  state.counters["lit"] = lit;
}

GLuint Compile(GLenum type, const char* text) {
  GLuint s = gl.CreateShader(type);
  gl.ShaderSource(s, 1, &text, nullptr);
  gl.CompileShader(s);
  return s;
}

void BM_BareGL(benchmark::State& state) {
  SDL_InitSubSystem(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context || !gl.Load()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  GLuint program = gl.CreateProgram();
  gl.AttachShader(program, Compile(GL_VERTEX_SHADER,
                                  "#version 330 core\n"
                                  "layout(location = 0) in vec4 p; layout(location = 2) in vec4 c;\n"
                                  "layout(location = 4) in vec2 t; uniform mat4 m;\n"
                                  "out vec4 color; out vec2 uv;\n"
                                  // The device's pixel-centre rule: D3D samples pixels at their
                                  // integer corners, so positions move just short of half a pixel
                                  // right and down, as the device's vertex programs move them.
                                  "const vec2 qw_half = vec2(2.0 * (0.5 - 1.0 / 256.0)) * vec2(1.0 / 800.0, -1.0 / 600.0);\n"
                                  "void main() { gl_Position = m * p; gl_Position.xy += qw_half * gl_Position.w;\n"
                                  "  color = c; uv = t; }\n"));
  gl.AttachShader(program, Compile(GL_FRAGMENT_SHADER,
                                  "#version 330 core\nin vec4 color; in vec2 uv; out vec4 o;\n"
                                  "void main() { o = color; }\n"));
  gl.LinkProgram(program);
  gl.UseProgram(program);
  // The sprite projection of the 512 x 256 virtual screen, column-major.
  const float m[16] = {1.0f / 256, 0, 0, 0, 0, -1.0f / 128, 0, 0, 0, 0, 1, 0, -8, 16, 0, 1};
  gl.UniformMatrix4fv(gl.GetUniformLocation(program, "m"), 1, GL_FALSE, m);
  GLuint fbo, rb, vao, vbo;
  gl.GenFramebuffers(1, &fbo);
  gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl.GenRenderbuffers(1, &rb);
  gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
  gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
  gl.Viewport(0, 0, kWidth, kHeight);
  gl.GenVertexArrays(1, &vao);
  gl.BindVertexArray(vao);
  gl.GenBuffers(1, &vbo);
  gl.BindBuffer(GL_ARRAY_BUFFER, vbo);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SVertex), nullptr);
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SVertex), reinterpret_cast<void*>(12));
  gl.EnableVertexAttribArray(4);
  gl.VertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(SVertex), reinterpret_cast<void*>(16));
  std::vector<uint32_t> pixels(kWidth * kHeight);
  std::vector<SVertex> v;
  auto frame = [&] {
    // The vertices are built every frame, as the batch builds its own.
    StripVertices(v);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(SVertex)), v.data(), GL_STREAM_DRAW);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(v.size()));
    gl.ReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  };
  g_bareSecondsPerFrame = TimeFrames(state, frame);
  CountLit(state, pixels);
  gl.DeleteBuffers(1, &vbo);
  gl.DeleteVertexArrays(1, &vao);
  gl.DeleteRenderbuffers(1, &rb);
  gl.DeleteFramebuffers(1, &fbo);
  gl.DeleteProgram(program);
  SDL_GL_MakeCurrent(window, nullptr);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
}
BENCHMARK(BM_BareGL)->Unit(benchmark::kMillisecond);

void BM_SpriteBatch(benchmark::State& state) {
  const std::string folder = Bench_MakeShaderFolder();
  if (folder.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  fs::path previous = fs::current_path();
  fs::current_path(folder);
  {
    CEngineSession session;
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    CPlatDevice* device = g_Engine.pDevice;
    // As the game draws: no culling; and no depth test, which the bare program lacks too.
    device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
    device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_FALSE);
    CGPSprite sprites(nullptr, kSprites);
    std::vector<uint32_t> pixels;
    auto frame = [&] {
      ++g_iFrameCounter;
      device->BeginScene();
      device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0, 0);
      sprites.Begin();
      for (int i = 0; i < kSprites; ++i) {
        float a[3], b[3];
        SpriteCorner(i, a, b);
        sprites.Rect4fv(a, b, 128, 64, 32, 128);
      }
      sprites.End(true);
      device->EndScene();
      device->ReadBackBuffer(&pixels, nullptr, nullptr);
    };
    double seconds = TimeFrames(state, frame);
    if (g_bareSecondsPerFrame > 0)
      state.counters["ratio_to_bare"] = seconds / g_bareSecondsPerFrame;
    CountLit(state, pixels);
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
  }
  DestroyEngineWindow();
  fs::current_path(previous);
  fs::remove_all(folder);
}
BENCHMARK(BM_SpriteBatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCH_HEADLESS_MAIN()
