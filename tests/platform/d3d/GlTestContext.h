// Test support: a hidden SDL window with an OpenGL 3.3 core context, and helpers
// that compile our generated shaders and run them, so assembler and fragment
// program tests can check real GL results without the game's device.
#pragma once
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <string>
#include <vector>

#include "platform/d3d/VshGlsl.h"

// The process's one test context, made current on first use and kept to the end
// of the process: closing it would unload the GL driver, after which the leak
// checker can no longer name (and so suppress) the driver's own allocations.
class CGlTestContext {
 public:
  CGlTestContext();
  bool Ok() const;
  const std::string& Error() const;
};

// A colour target of width x height (RGBA8), bound as the framebuffer with a
// viewport over it and cleared to (r, g, b, a); deleted with the object.
class CGlTestTarget {
 public:
  CGlTestTarget(int width, int height, float r = 0, float g = 0, float b = 0, float a = 0);
  ~CGlTestTarget();
  CGlTestTarget(const CGlTestTarget&) = delete;
  CGlTestTarget& operator=(const CGlTestTarget&) = delete;

 private:
  GLuint m_uFramebuffer = 0, m_uRenderbuffer = 0;
};

struct SVec4 {
  float v[4] = {0, 0, 0, 0};
};

// Links a program; returns 0 and sets *log on failure. Varyings, when given, are
// captured with interleaved transform feedback.
GLuint GlTest_LinkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                          const std::vector<std::string>& varyings, std::string* log);

// Binds the two uniform blocks of a translated shader to points 0 and 1 and fills them.
void GlTest_SetBlocks(GLuint program, const SVec4* constants, int constantCount, const SDrawStateBlock& state);

// Outputs of one vertex run through a translated vertex shader.
struct SVertexRun {
  SVec4 position;  // gl_Position
  SVec4 d0, d1, t0;
  float clip0 = 0;
};

// Runs one vertex through vertexSource with the given inputs (location, value)
// and constants; returns false and sets *log when the shader does not link.
bool GlTest_RunVertex(const std::string& vertexSource, const std::vector<std::pair<int, SVec4>>& inputs,
                      const std::vector<SVec4>& constants, const SDrawStateBlock& state, SVertexRun* out,
                      std::string* log);
