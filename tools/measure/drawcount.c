/* The pixels each draw of one frame fills, for finding what a frame's time goes to
 * (a test tool, preloaded into the game by play-measure.sh's "draws" step):
 *   cc -shared -fPIC -O1 -o drawcount.so drawcount.c -ldl
 *   LD_PRELOAD=drawcount.so DRAWCOUNT_OUT=draws.txt quillwind
 * While the file $DRAWCOUNT_OUT.go exists, the next frame's draws are counted: for
 * each one the fragment-shader invocations (the pixels it fills), whether it blends
 * and tests depth, the bound texture's size and middle texel (to tell which picture
 * it is), the vertex or index count, the texture's lowest alpha (ff: opaque), the
 * colour blend factors and the program; the lines
 * go to $DRAWCOUNT_OUT, and the .go file is removed. The game looks its OpenGL
 * functions up through SDL_GL_GetProcAddress, so the draws are wrapped there. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef unsigned int GLenum, GLuint;
typedef int GLint, GLsizei;
typedef unsigned char GLboolean;

#define GL_BLEND 0x0BE2
#define GL_DEPTH_TEST 0x0B71
#define GL_TEXTURE_2D 0x0DE1
#define GL_TEXTURE_BINDING_2D 0x8069
#define GL_TEXTURE_WIDTH 0x1000
#define GL_TEXTURE_HEIGHT 0x1001
#define GL_ACTIVE_TEXTURE 0x84E0
#define GL_TEXTURE0 0x84C0
#define GL_QUERY_RESULT 0x8866
#define GL_FRAGMENT_SHADER_INVOCATIONS 0x82F4
#define GL_BLEND_SRC_RGB 0x80C9
#define GL_BLEND_DST_RGB 0x80C8
#define GL_CURRENT_PROGRAM 0x8B8D

static void* (*real_proc)(const char*);
static void (*real_swap)(void*);
static void (*real_draw_arrays)(GLenum, GLint, GLsizei);
static void (*real_draw_elements_bv)(GLenum, GLsizei, GLenum, const void*, GLint);
static void (*gen_queries)(GLsizei, GLuint*);
static void (*begin_query)(GLenum, GLuint);
static void (*end_query)(GLenum);
static void (*get_query)(GLuint, GLenum, GLuint*);
static GLboolean (*is_enabled)(GLenum);
static void (*get_integer)(GLenum, GLint*);
static void (*get_tex_level)(GLenum, GLint, GLenum, GLint*);
static void (*active_texture)(GLenum);
static void (*get_tex_image)(GLenum, GLint, GLenum, GLenum, void*);

static FILE* out;
static GLuint query;
static int counting, draws;
static unsigned long long total;

static void* proc(const char* name) {
  if (!real_proc)
    real_proc = (void* (*)(const char*))dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress");
  return real_proc(name);
}

static void begin(void) {
  if (!counting)
    return;
  if (!query) {
    gen_queries = (void (*)(GLsizei, GLuint*))proc("glGenQueries");
    begin_query = (void (*)(GLenum, GLuint))proc("glBeginQuery");
    end_query = (void (*)(GLenum))proc("glEndQuery");
    get_query = (void (*)(GLuint, GLenum, GLuint*))proc("glGetQueryObjectuiv");
    is_enabled = (GLboolean(*)(GLenum))proc("glIsEnabled");
    get_integer = (void (*)(GLenum, GLint*))proc("glGetIntegerv");
    get_tex_level = (void (*)(GLenum, GLint, GLenum, GLint*))proc("glGetTexLevelParameteriv");
    active_texture = (void (*)(GLenum))proc("glActiveTexture");
    get_tex_image = (void (*)(GLenum, GLint, GLenum, GLenum, void*))proc("glGetTexImage");
    gen_queries(1, &query);
  }
  begin_query(GL_FRAGMENT_SHADER_INVOCATIONS, query);
}

static void end(GLenum mode, GLsizei count) {
  if (!counting)
    return;
  end_query(GL_FRAGMENT_SHADER_INVOCATIONS);
  GLuint pixels = 0;
  get_query(query, GL_QUERY_RESULT, &pixels);
  GLint unit = 0, tex = 0, w = 0, h = 0;
  unsigned char centre[4] = {0, 0, 0, 0};
  int alphaLow = 255;
  get_integer(GL_ACTIVE_TEXTURE, &unit);
  active_texture(GL_TEXTURE0);
  get_integer(GL_TEXTURE_BINDING_2D, &tex);
  if (tex) {
    get_tex_level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    get_tex_level(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    unsigned char* texels = w > 0 && h > 0 && w <= 4096 && h <= 4096 ? malloc((size_t)w * h * 4) : NULL;
    if (texels) {
      get_tex_image(GL_TEXTURE_2D, 0, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, texels);
      memcpy(centre, texels + ((size_t)(h / 2) * w + w / 2) * 4, 4);
      for (size_t i = 0; i < (size_t)w * h; ++i)
        if (texels[i * 4 + 3] < alphaLow)
          alphaLow = texels[i * 4 + 3];
      free(texels);
    }
  }
  active_texture((GLenum)unit);
  GLint src = 0, dst = 0, program = 0;
  get_integer(GL_BLEND_SRC_RGB, &src);
  get_integer(GL_BLEND_DST_RGB, &dst);
  get_integer(GL_CURRENT_PROGRAM, &program);
  fprintf(out,
          "%9u %s %s tex%-4d %4dx%-4d mode%u n%d centre rgba %02x%02x%02x%02x alpha>=%02x blend %04x/%04x program %d\n",
          pixels, is_enabled(GL_BLEND) ? "blend" : "solid", is_enabled(GL_DEPTH_TEST) ? "depth" : "-----", tex, w, h,
          mode, count, centre[0], centre[1], centre[2], centre[3], alphaLow, src, dst, program);
  total += pixels;
  ++draws;
}

static void draw_arrays(GLenum mode, GLint first, GLsizei count) {
  begin();
  real_draw_arrays(mode, first, count);
  end(mode, count);
}

static void draw_elements_bv(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base) {
  begin();
  real_draw_elements_bv(mode, count, type, indices, base);
  end(mode, count);
}

void* SDL_GL_GetProcAddress(const char* name) {
  void* p = proc(name);
  if (p && strcmp(name, "glDrawArrays") == 0) {
    real_draw_arrays = (void (*)(GLenum, GLint, GLsizei))p;
    return (void*)draw_arrays;
  }
  if (p && strcmp(name, "glDrawElementsBaseVertex") == 0) {
    real_draw_elements_bv = (void (*)(GLenum, GLsizei, GLenum, const void*, GLint))p;
    return (void*)draw_elements_bv;
  }
  return p;
}

void SDL_GL_SwapWindow(void* window) {
  if (!real_swap)
    real_swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  const char* path = getenv("DRAWCOUNT_OUT");
  char go[4096];
  if (path)
    snprintf(go, sizeof go, "%s.go", path);
  if (counting) {
    fprintf(out, "total %llu pixels in %d draws\n", total, draws);
    fclose(out);
    out = NULL;
    counting = 0;
    unlink(go);
  } else if (path && access(go, F_OK) == 0 && (out = fopen(path, "w")) != NULL) {
    counting = 1;
    total = 0;
    draws = 0;
  }
  real_swap(window);
}
