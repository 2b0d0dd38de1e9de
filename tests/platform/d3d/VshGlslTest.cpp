// Translated vertex shaders run on GL: a table of small vs_1_1 programs with the
// outputs D3D gives for known inputs, then the clip-space conversion and user clip
// plane 0.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/d3d/FixedFunction.h"
#include "platform/d3d/GlTestContext.h"
#include "platform/d3d/VshAssembler.h"
#include "platform/d3d/VshGlsl.h"

namespace {

constexpr float kUnset = -12345.0f;  // expected component not checked

// The rows in Cases() fill this by position, so the order of the fields must not change.
struct SProgramCase {
  const char* name;
  const char* text;
  std::map<int, SVec4> inputs;     // attribute location -> value
  std::map<int, SVec4> constants;  // register -> value
  SVec4 pos, t0, d0, d1;           // expected outputs; kUnset in x skips a register
};

SVec4 V(float x, float y, float z, float w) { return SVec4{{x, y, z, w}}; }
// ExpectVec looks for the marker in x alone, so the zeros in the other three components are never
// compared.
SVec4 Skip() { return V(kUnset, 0, 0, 0); }

// Sixteen different values, so a transposed matrix or a swapped row changes the result.
const SVec4 kRows[4] = {V(1, 2, 3, 4), V(5, 6, 7, 8), V(9, 10, 11, 12), V(13, 14, 15, 16)};

// Spreads the rows over reg to reg + 3, the layout m4x4 expects from its first constant register.
std::map<int, SVec4> MatrixAt(int reg) {
  return {{reg, kRows[0]}, {reg + 1, kRows[1]}, {reg + 2, kRows[2]}, {reg + 3, kRows[3]}};
}

// Inputs are keyed by attribute location, which follows the declared usage and not the v number:
// position is 0 and normal is 1 here, while DrawnColumns feeds v5, declared as colour, through
// location 2.
#define HEAD "vs.1.1\ndcl_position v0\ndcl_normal v1\n"

std::vector<SProgramCase> Cases() {
  // a0 is floored, not truncated: 2.7 becomes 2 and reads c[2 + 3] = c5, and -0.5 becomes -1 and
  // reads c[-1 + 5] = c4. A def wins over the value the caller loads, also through a relative
  // index, so a0 = 1 with c[a0.x + 1] gives 9, 8, 7, 6; a0 = 200 lies past the bank and reads
  // zeros. For expp of 2.5, x is 2^2 = 4, y the fraction 0.5 and z the full 2^2.5. For lit, z is
  // 0.8^2 = 0.64 when x is positive, and 0 when it is not.
  return {
      {"add_sub_swizzle_negate",
       HEAD "mov r1, v1\nadd oPos, v0, -r1.wzyx\nsub oT0, v0, r1.x\n",
       {{0, V(1, 2, 3, 4)}, {1, V(10, 20, 30, 40)}},
       {},
       V(-39, -28, -17, -6), V(-9, -8, -7, -6), Skip(), Skip()},
      {"mul_mad_write_mask",
       HEAD "mul r3, v0, c1\nmad oPos, v0.x, c1, r3\nmov oT0, v0\nmov oT0.yw, r3\n",
       {{0, V(1, 2, 3, 4)}},
       {{1, V(2, 3, 4, 5)}},
       V(4, 9, 16, 25), V(1, 6, 3, 20), Skip(), Skip()},
      {"dp3_dp4_replicate",
       HEAD "dp3 oPos, v0, c2\ndp4 oT0.xz, v0, c2\n",
       {{0, V(1, 2, 3, 4)}},
       {{2, V(1, 0, -1, 2)}},
       V(-2, -2, -2, -2), V(6, 0, 6, 1), Skip(), Skip()},
      {"m4x4_and_row_vector_product",
       HEAD
       "m4x4 oPos, v0, c32\n"
       "mul r0, v0.x, c32\nmad r0, v0.y, c33, r0\nmad r0, v0.z, c34, r0\nmad oT0, v0.w, c35, r0\n",
       {{0, V(1, 2, 3, 1)}},
       MatrixAt(32),
       V(18, 46, 74, 102), V(51, 58, 65, 72), Skip(), Skip()},
      {"m4x3_m3x3",
       HEAD "m4x3 oPos.xyz, v0, c32\nm3x3 oT0.xyz, v0, c32\n",
       {{0, V(1, 2, 3, 1)}},
       MatrixAt(32),
       V(18, 46, 74, 1), V(14, 38, 62, 1), Skip(), Skip()},
      {"rcp_rsq",
       HEAD "rcp r0.x, v0.x\nrsq r0.y, v0.y\nrcp r0.z, v0.w\nrsq r0.w, v0.z\nmov oPos, r0\nrcp oT0, v0.z\n",
       {{0, V(4, -4, 0.25f, 1)}},
       {},
       V(0.25f, 0.5f, 1, 2), V(4, 4, 4, 4), Skip(), Skip()},
      // Of 0 and of -0 both give +infinity, whatever the driver would do.
      {"rcp_rsq_of_zero",
       HEAD "mov oPos, v0\nrcp r0.x, v0.z\nrcp r0.y, v0.w\nrsq r0.z, v0.z\nrsq r0.w, v0.w\nmov oT0, r0\n",
       {{0, V(1, 2, 0, -0.0f)}},
       {},
       V(1, 2, 0, -0.0f), V(INFINITY, INFINITY, INFINITY, INFINITY), Skip(), Skip()},
      {"min_max_slt_sge",
       HEAD "min oPos, v0, c3\nmax oT0, v0, c3\nslt oD0, v0, c3\nsge oD1, v0, c3\n",
       {{0, V(1, 2, 3, 4)}},
       {{3, V(4, 2, 0, 5)}},
       V(1, 2, 0, 4), V(4, 2, 3, 5), V(1, 0, 0, 1), V(0, 1, 1, 0)},
      {"expp",
       HEAD "expp oPos, v0.x\nexpp oT0, v0.y\n",
       {{0, V(2.5f, -1.25f, 0, 1)}},
       {},
       V(4, 0.5f, 5.656854f, 1), V(0.25f, 0.75f, 0.42044820f, 1), Skip(), Skip()},
      {"lit",
       HEAD "lit oPos, v0\nlit oT0, v1\nlit oD0, c4\n",
       {{0, V(0.5f, 0.8f, 0, 2)}, {1, V(-0.5f, 0.8f, 0, 2)}},
       {{4, V(0.25f, -0.5f, 0, 3)}},
       V(1, 0.5f, 0.64f, 1), V(1, 0, 0, 1), V(1, 0.25f, 0, 1), Skip()},
      {"relative_addressing_floors_a0",
       HEAD "mov a0.x, v0.x\nmov oPos, c[a0.x + 3]\nmov a0.x, v0.y\nmov oT0, c[a0.x + 5]\n",
       {{0, V(2.7f, -0.5f, 0, 1)}},
       {{3, V(3, 3, 3, 3)}, {4, V(4, 4, 4, 4)}, {5, V(5, 5, 5, 5)}},
       V(5, 5, 5, 5), V(4, 4, 4, 4), Skip(), Skip()},
      {"relative_bone_palette_blend",
       // Palette entry chosen per vertex: a0 = 4 * index, rows c[a0.x + 0..3].
       HEAD
       "def c90, 4, 0, 0, 0\n"
       "mul r0.x, v1.x, c90.x\nmov a0.x, r0.x\n"
       "mul r1, v0.x, c[a0.x + 0]\nmad r1, v0.y, c[a0.x + 1], r1\nmad r1, v0.z, c[a0.x + 2], r1\n"
       "add oPos, r1, c[a0.x + 3]\n",
       {{0, V(1, 2, 3, 1)}, {1, V(1, 0, 0, 0)}},
       MatrixAt(4),
       V(51, 58, 65, 72), Skip(), Skip(), Skip()},
      {"def_overrides_and_out_of_range",
       HEAD "def c2, 9, 8, 7, 6\nmov oPos, c2\nmov a0.x, v0.x\nmov oT0, c[a0.x + 1]\nmov a0.x, v0.y\nmov oD1, c[a0.x]\n",
       {{0, V(1, 200, 0, 1)}},
       {{2, V(1, 1, 1, 1)}},
       V(9, 8, 7, 6), V(9, 8, 7, 6), Skip(), V(0, 0, 0, 0)},
      {"colour_outputs_clamped_and_defaults",
       HEAD "mov oPos, v0\nmov oD0, c1\n",
       {{0, V(1, 2, 3, 4)}},
       {{1, V(2, -1, 0.5f, 1)}},
       V(1, 2, 3, 4), V(0, 0, 0, 1), V(1, 0, 0.5f, 1), V(0, 0, 0, 0)},
  };
}
#undef HEAD

// googletest builds a new fixture for each test, so each one gets its own GL context, which lives
// until the test body is over. The tests check Ok() before making any GL call.
class VshGlsl : public testing::Test {
 protected:
  CGlTestContext m_gl;
};

void ExpectVec(const SVec4& got, const SVec4& want, const char* what, const char* name) {
  if (want.v[0] == kUnset)
    return;
  for (int i = 0; i < 4; ++i) {
    // Infinity needs an exact compare. The tolerance below would itself become infinite, so any
    // finite result would pass.
    if (std::isinf(want.v[i])) {
      EXPECT_EQ(got.v[i], want.v[i]) << name << " " << what << "[" << i << "]";
      continue;
    }
    // The tolerance is relative for large values and absolute below 1: an expected 102 allows
    // 0.0102, an expected 0.25 allows 0.0001.
    float tolerance = 1e-4f * std::max(1.0f, std::fabs(want.v[i]));
    EXPECT_NEAR(got.v[i], want.v[i], tolerance) << name << " " << what << "[" << i << "]";
  }
}

TEST_F(VshGlsl, ProgramsGiveD3DResults) {
  ASSERT_TRUE(m_gl.Ok()) << m_gl.Error();
  SDrawStateBlock identity;
  identity.adjust[3] = 0;  // gl_Position = oPos
  // An assembler or GL failure ends the test at that program, while a wrong output value is
  // recorded and the loop goes on, so one run lists all wrong registers.
  for (const SProgramCase& c : Cases()) {
    SVshProgram program;
    std::string error;
    ASSERT_TRUE(Vsh_Assemble(c.text, c.name, &program, &error)) << error;
    std::vector<std::pair<int, SVec4>> inputs(c.inputs.begin(), c.inputs.end());
    // The whole bank is allocated, because the registers below are written without a bounds check
    // and relative addressing may reach any of it.
    std::vector<SVec4> constants(VSH_CONST_COUNT);
    for (const auto& [reg, value] : c.constants)
      constants[reg] = value;
    SVertexRun run;
    ASSERT_TRUE(GlTest_RunVertex(Vsh_TranslateToGlsl(program), inputs, constants, identity, &run, &error))
        << c.name << ": " << error;
    ExpectVec(run.position, c.pos, "oPos", c.name);
    ExpectVec(run.t0, c.t0, "oT0", c.name);
    ExpectVec(run.d0, c.d0, "oD0", c.name);
    ExpectVec(run.d1, c.d1, "oD1", c.name);
  }
}

// w is 2 so that terms scaled by w show up. x = 0.5 + 0.01 * 2 = 0.52; y = -(0.5 - 0.02 * 2) =
// -0.46, so the offset is added before the flip; z = 2 * 0.25 - 2 = -1.5.
TEST_F(VshGlsl, ClipSpaceConversionAndClipDistance) {
  ASSERT_TRUE(m_gl.Ok()) << m_gl.Error();
  SVshProgram program;
  std::string error;
  ASSERT_TRUE(Vsh_Assemble("vs.1.1\ndcl_position v0\nmov oPos, v0\n", "p.vsh", &program, &error)) << error;
  SDrawStateBlock state;
  state.adjust[0] = 0.01f;
  state.adjust[1] = -0.02f;
  state.adjust[2] = -1;  // flipped
  state.adjust[3] = 1;   // D3D depth 0..w to GL -w..w
  state.clipPlane0[2] = -1;
  state.clipPlane0[3] = 1;
  SVertexRun run;
  ASSERT_TRUE(GlTest_RunVertex(Vsh_TranslateToGlsl(program), {{0, V(0.5f, 0.5f, 0.25f, 2)}},
                               std::vector<SVec4>(VSH_CONST_COUNT), state, &run, &error))
      << error;
  ExpectVec(run.position, V(0.52f, -0.46f, -1.5f, 2), "gl_Position", "conversion");
  // The distance is -0.25 + 2 = 1.75. Taking the converted z of -1.5 instead would give 3.5.
  EXPECT_FLOAT_EQ(run.clip0, 1.75f);  // -z + w of the D3D position
}

// Draws a quad whose D3D depth runs from 0 at the left edge to 1 at the right, with
// clip plane 0 keeping z <= 0.5 when enabled, and returns how many of the 64 columns
// were drawn.
int DrawnColumns(bool clipEnabled) {
  SVshProgram program;
  std::string error;
  // EXPECT is used in this helper because the ASSERT macros return without a value, which does not
  // compile in a function returning int.
  EXPECT_TRUE(Vsh_Assemble("vs.1.1\ndcl_position v0\ndcl_color v5\nmov oPos, v0\nmov oD0, v5\n", "c.vsh", &program,
                           &error));
  SFixedFunctionKey key;
  // Both stages select the diffuse colour, so the pixel shows oD0 unchanged and a drawn pixel is
  // recognisable by its colour.
  key.colorOp = key.alphaOp = PLAT_TOP_SELECTARG1;
  key.colorArg1 = key.alphaArg1 = PLAT_TA_DIFFUSE;
  GLuint prog = GlTest_LinkProgram(Vsh_TranslateToGlsl(program), FF_BuildFragmentShader(key), {}, &error);
  EXPECT_NE(prog, 0u) << error;
  glUseProgram(prog);
  SDrawStateBlock state;
  state.adjust[3] = 1;
  // The device writes plane (0, 0, 0, 1) while the plane is off: some GL drivers
  // apply gl_ClipDistance even when GL_CLIP_DISTANCE0 is disabled.
  state.clipPlane0[2] = clipEnabled ? -1 : 0;
  // On, the distance is 0.5w - z and turns negative past z = 0.5. Off, it is w, which is 1 for the
  // whole quad, so nothing is cut even by a driver that ignores the disable.
  state.clipPlane0[3] = clipEnabled ? 0.5f : 1;
  std::vector<SVec4> constants(VSH_CONST_COUNT);
  GlTest_SetBlocks(prog, constants.data(), VSH_CONST_COUNT, state);

  CGlTestTarget target(64, 64);
  GLuint vao, vbo;
  // Each vertex is four position floats followed by four colour floats, in strip order: left
  // bottom, left top, right bottom, right top. Depth z follows x and not y, so the clip edge is
  // vertical.
  const float quad[] = {-1, -1, 0, 1, 1, 1, 1, 1, -1, 1, 0, 1, 1, 1, 1, 1,
                        1,  -1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1};
  glGenVertexArrays(1, &vao);
  // The vertex array must be bound before the attribute calls, since it records them, and each
  // glVertexAttribPointer takes the buffer bound at that moment.
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, nullptr);
  glEnableVertexAttribArray(2);
  // The stride is 8 floats = 32 bytes, and the colour starts after the 16 bytes of position.
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<const void*>(16));
  if (clipEnabled)
    glEnable(GL_CLIP_DISTANCE0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // The enable is context state and would otherwise leak into whatever is drawn next in the same
  // context.
  glDisable(GL_CLIP_DISTANCE0);
  std::vector<unsigned char> pixels(64 * 4);
  // One row is enough, because depth is the same along each column.
  glReadPixels(0, 32, 64, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int drawn = 0;
  // The quad is white, so a red byte of 255 marks a drawn column. This relies on the target not
  // starting out with full red.
  for (int x = 0; x < 64; ++x)
    drawn += pixels[x * 4] == 255;
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(prog);
  return drawn;
}

// Depth at the centre of column x is (x + 0.5) / 64. Column 31 has 0.492 and stays, column 32 has
// 0.508 and is cut, which leaves 32. The unclipped run shows that the missing half is due to the
// plane.
TEST_F(VshGlsl, UserClipPlaneZeroCutsInD3DClipSpace) {
  ASSERT_TRUE(m_gl.Ok()) << m_gl.Error();
  EXPECT_EQ(DrawnColumns(false), 64);
  EXPECT_EQ(DrawnColumns(true), 32);
}

}  // namespace
