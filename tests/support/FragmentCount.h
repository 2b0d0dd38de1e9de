// The pixels some drawing fills: the driver's fragment-shader invocations
// (its pipeline-statistics query) counted over the OpenGL calls the drawing makes
// on the current context. For tests that a picture costs fewer pixels than it did.
// Header only.
#pragma once
#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstdint>
#include <functional>

#include "support/Rasterizing.h"

#ifndef GL_FRAGMENT_SHADER_INVOCATIONS
#define GL_FRAGMENT_SHADER_INVOCATIONS 0x82F4
#endif

// -1 when the driver has no such query.
inline int64_t CountFragments(const std::function<void()>& draw) {
  auto gen = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
  auto del = reinterpret_cast<PFNGLDELETEQUERIESPROC>(SDL_GL_GetProcAddress("glDeleteQueries"));
  auto begin = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
  auto end = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
  auto result = reinterpret_cast<PFNGLGETQUERYOBJECTUI64VPROC>(SDL_GL_GetProcAddress("glGetQueryObjectui64v"));
  auto error = reinterpret_cast<PFNGLGETERRORPROC>(SDL_GL_GetProcAddress("glGetError"));
  if (!gen || !del || !begin || !end || !result || !error)
    return -1;
  CRasterizing rasterizing;  // skipped draws would count no pixels
  while (error() != GL_NO_ERROR) {
  }
  GLuint query = 0;
  gen(1, &query);
  begin(GL_FRAGMENT_SHADER_INVOCATIONS, query);
  if (error() != GL_NO_ERROR) {
    del(1, &query);
    draw();
    return -1;
  }
  draw();
  end(GL_FRAGMENT_SHADER_INVOCATIONS);
  GLuint64 pixels = 0;
  result(query, GL_QUERY_RESULT, &pixels);
  del(1, &query);
  return static_cast<int64_t>(pixels);
}
