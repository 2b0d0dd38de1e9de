// The bare same-list baseline of the frame benchmarks: the OpenGL calls the device
// makes for one frame are recorded (with copies of the data they pass) and then
// replayed by themselves, on the same OpenGL objects and the same context, followed
// by the window's swap: what a plain OpenGL program drawing the same list pays,
// with nothing of ours between the calls. Calls whose data cannot be copied are
// named in Unsupported(); a frame with any of them is no baseline. Header only.
#pragma once
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatGL.h"
#include "platform/d3d/PlatGLContexts.h"

namespace bench_gl {

inline SPlatGL g_real;                               // the driver's entry points
inline std::vector<std::function<void()>>* g_list;   // recording into; null when not
inline std::string g_unsupported;

// A call's name as a template argument, for the refusal to name it.
template <size_t N>
struct SCallName {
  constexpr SCallName(const char (&name)[N]) { std::copy_n(name, N, text); }
  char text[N];
};

template <auto Member, SCallName Name>
struct SThunk;

// Calls without pointers are replayed with the same arguments; calls with pointers
// that are offsets into bound buffers too. Others are refused.
template <class R, class... A, R (*SPlatGL::*Member)(A...), SCallName Name>
struct SThunk<Member, Name> {
  static R Call(A... a) {
    if (g_list) {
      if constexpr ((std::is_pointer_v<A> || ...))
        g_unsupported += std::string(Name.text) + ", a call with a pointer; ";
      else
        g_list->push_back([=] { (g_real.*Member)(a...); });
    }
    return (g_real.*Member)(a...);
  }
};

template <class T>
std::shared_ptr<std::vector<unsigned char>> Copy(const T* data, size_t bytes) {
  auto copy = std::make_shared<std::vector<unsigned char>>(bytes);
  if (data && bytes)
    std::memcpy(copy->data(), data, bytes);
  return copy;
}

inline size_t PixelBytes(GLenum format, GLenum type) {
  if (type == GL_UNSIGNED_INT_8_8_8_8_REV || type == GL_UNSIGNED_INT_8_8_8_8)
    return 4;
  if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_1_5_5_5_REV || type == GL_UNSIGNED_SHORT_4_4_4_4_REV)
    return 2;
  if (type == GL_UNSIGNED_BYTE)
    return format == GL_RED ? 1 : format == GL_RG ? 2 : format == GL_RGB || format == GL_BGR ? 3 : 4;
  return 0;
}

inline void Install(SPlatGL* gl) {
  g_real = *gl;
#define BENCH_GL_THUNK(type, name) gl->name = &SThunk<&SPlatGL::name, SCallName(#name)>::Call;
  PLAT_GL_FUNCTIONS(BENCH_GL_THUNK)
#undef BENCH_GL_THUNK
  // Offsets into the bound buffers: replayed as they are.
  gl->VertexAttribPointer = [](GLuint i, GLint n, GLenum t, GLboolean norm, GLsizei stride, const void* offset) {
    if (g_list)
      g_list->push_back([=] { g_real.VertexAttribPointer(i, n, t, norm, stride, offset); });
    g_real.VertexAttribPointer(i, n, t, norm, stride, offset);
  };
  gl->DrawElementsBaseVertex = [](GLenum mode, GLsizei count, GLenum type, const void* offset, GLint base) {
    if (g_list)
      g_list->push_back([=] { g_real.DrawElementsBaseVertex(mode, count, type, offset, base); });
    g_real.DrawElementsBaseVertex(mode, count, type, offset, base);
  };
  // Data passed by pointer: copied.
  gl->BufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (g_list) {
      auto copy = Copy(static_cast<const unsigned char*>(data), static_cast<size_t>(size));
      const bool has = data != nullptr;
      g_list->push_back([=] { g_real.BufferData(target, size, has ? copy->data() : nullptr, usage); });
    }
    g_real.BufferData(target, size, data, usage);
  };
  gl->BufferSubData = [](GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    if (g_list) {
      auto copy = Copy(static_cast<const unsigned char*>(data), static_cast<size_t>(size));
      g_list->push_back([=] { g_real.BufferSubData(target, offset, size, copy->data()); });
    }
    g_real.BufferSubData(target, offset, size, data);
  };
  gl->Uniform4fv = [](GLint location, GLsizei count, const GLfloat* v) {
    if (g_list) {
      auto copy = Copy(v, sizeof(GLfloat) * 4 * static_cast<size_t>(count));
      g_list->push_back(
          [=] { g_real.Uniform4fv(location, count, reinterpret_cast<const GLfloat*>(copy->data())); });
    }
    g_real.Uniform4fv(location, count, v);
  };
  gl->SamplerParameterfv = [](GLuint sampler, GLenum name, const GLfloat* v) {
    if (g_list) {
      auto copy = Copy(v, sizeof(GLfloat) * 4);
      g_list->push_back(
          [=] { g_real.SamplerParameterfv(sampler, name, reinterpret_cast<const GLfloat*>(copy->data())); });
    }
    g_real.SamplerParameterfv(sampler, name, v);
  };
  gl->TexSubImage2D = [](GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                         GLenum type, const void* pixels) {
    if (g_list) {
      const size_t bytes = PixelBytes(format, type);
      if (!bytes || !pixels) {
        g_unsupported += "TexSubImage2D of an unknown layout; ";
      } else {
        // Rows as the device sends them: packed, four-byte aligned.
        const size_t row = (static_cast<size_t>(w) * bytes + 3) / 4 * 4;
        auto copy = Copy(static_cast<const unsigned char*>(pixels), row * static_cast<size_t>(h));
        g_list->push_back([=] { g_real.TexSubImage2D(target, level, x, y, w, h, format, type, copy->data()); });
      }
    }
    g_real.TexSubImage2D(target, level, x, y, w, h, format, type, pixels);
  };
  // Read-backs: replayed into a buffer of their own.
  gl->ReadPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels) {
    if (g_list) {
      auto out = std::make_shared<std::vector<unsigned char>>(static_cast<size_t>(w) * h * 4);
      g_list->push_back([=] { g_real.ReadPixels(x, y, w, h, format, type, out->data()); });
    }
    g_real.ReadPixels(x, y, w, h, format, type, pixels);
  };
  gl->GetIntegerv = [](GLenum name, GLint* data) {
    if (g_list)
      g_list->push_back([=] {
        GLint scratch[16];
        g_real.GetIntegerv(name, scratch);
      });
    g_real.GetIntegerv(name, data);
  };
}

}  // namespace bench_gl

class CBenchGLReplay {
 public:
  // Records the OpenGL calls `frame` makes through the device, which stays usable:
  // the recording entries pass every call on.
  template <class FFrame>
  void Record(FFrame frame) {
    std::shared_ptr<CPlatGLContexts> contexts = CPlatGLContexts::ForWindow(g_Engine.hWnd);
    if (!contexts) {
      m_unsupported = "no OpenGL contexts for the window";
      return;
    }
    SPlatGL* table = contexts->MutableFunctions();
    const SPlatGL saved = *table;
    bench_gl::Install(table);
    m_calls.clear();
    bench_gl::g_unsupported.clear();
    bench_gl::g_list = &m_calls;
    frame();
    bench_gl::g_list = nullptr;
    *table = saved;
    m_window = SDL_GL_GetCurrentWindow();
    m_unsupported = bench_gl::g_unsupported;
  }
  // One bare frame: the recorded calls, then the swap of the window they drew to.
  void Replay() const {
    for (const auto& call : m_calls)
      call();
    if (m_window)
      SDL_GL_SwapWindow(m_window);
  }
  size_t Size() const { return m_calls.size(); }
  const std::string& Unsupported() const { return m_unsupported; }

 private:
  std::vector<std::function<void()>> m_calls;
  SDL_Window* m_window = nullptr;
  std::string m_unsupported;
};
