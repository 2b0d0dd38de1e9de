// Fixed-function fragment programs: keys that draw alike share a program, each
// stage-0 operation gives D3D's colour, and the alpha test compares as D3D does.
// Also the FVF layouts the game draws with.
#include "platform/d3d/FixedFunction.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/d3d/GlTestContext.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/d3d/VshAssembler.h"

namespace {

// Builds a stage-0 key from the two operations and their arguments. The alpha test fields keep the
// struct's defaults, so a test that needs them sets them on the returned key.
SFixedFunctionKey Key(uint8_t colorOp, uint8_t c1, uint8_t c2, uint8_t alphaOp, uint8_t a1, uint8_t a2,
                      bool textured) {
  SFixedFunctionKey k;
  k.colorOp = colorOp;
  k.colorArg1 = c1;
  k.colorArg2 = c2;
  k.alphaOp = alphaOp;
  k.alphaArg1 = a1;
  k.alphaArg2 = a2;
  k.textured = textured;
  return k;
}

TEST(FixedFunctionKey, EquivalentStatesShareOneProgram) {
  // CURRENT is the diffuse colour at stage 0.
  EXPECT_EQ(Key(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT, PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_CURRENT, true).Pack(),
            Key(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, true).Pack());
  // SELECTARG2 of x is SELECTARG1 of x; a select ignores its other argument.
  EXPECT_EQ(Key(PLAT_TOP_SELECTARG2, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, true).Pack(),
            Key(PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE, PLAT_TA_CURRENT, PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE, PLAT_TA_DIFFUSE, false).Pack());
  // Whether a texture is set does not matter when nothing reads it.
  SFixedFunctionKey a = Key(PLAT_TOP_DISABLE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, true);
  // The stage's colour operation is DISABLE, which switches off the alpha operation too. The alpha
  // MODULATE still names TEXTURE, but nothing samples it, so flipping textured must not change the
  // packed value.
  SFixedFunctionKey b = a;
  b.textured = false;
  EXPECT_EQ(a.Pack(), b.Pack());
  // The alpha function does not matter while the test is off.
  a.alphaFunc = PLAT_CMP_LESS;
  // Only a had its alphaFunc changed. Equality shows that Pack leaves the function out while
  // alphaTest is off.
  EXPECT_EQ(a.Pack(), b.Pack());

  // The opposite direction: states that draw differently must pack differently. DrawWith looks
  // programs up by Pack(), so two keys merged by mistake would draw the second state with the
  // first one's program.
  SFixedFunctionKey c = Key(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, true);
  SFixedFunctionKey d = c;
  d.colorOp = PLAT_TOP_MODULATE2X;
  EXPECT_NE(c.Pack(), d.Pack());
  d = c;
  d.alphaTest = true;
  d.alphaFunc = PLAT_CMP_GREATEREQUAL;
  EXPECT_NE(c.Pack(), d.Pack());
}

// Draws a full-viewport quad with diffuse colour D and a texture of colour T (when
// textured) under the key, and returns the centre pixel; clear colour is (1, 2, 3, 4).
struct SPixel {
  int r, g, b, a;
};

// Runs the whole path for one key: assemble a pass-through vertex shader, generate the fragment
// shader, link, draw and read back. A GL context must already be current, so callers check
// CGlTestContext::Ok() first.
SPixel DrawWith(const SFixedFunctionKey& key, const unsigned char diffuse[4], const unsigned char texel[4],
                float alphaRef = 0) {
  // One linked program per key, as the device caches them.
  static std::map<uint64_t, GLuint> programs;
  // A new key gets a zero entry, and zero is never a valid GL program name, so it marks "not
  // linked yet". A failed link also leaves zero, and the next call with that key tries again. The
  // map outlives a single test, which works because the GL context is shared by the whole test
  // process.
  GLuint& prog = programs[key.Pack()];
  if (!prog) {
    SVshProgram program;
    std::string error;
    EXPECT_TRUE(Vsh_Assemble("vs.1.1\ndcl_position v0\ndcl_color v5\ndcl_texcoord v7\n"
                             "mov oPos, v0\nmov oD0, v5\nmov oT0, v7\n",
                             "pass.vsh", &program, &error));
    // The varyings list is empty because the result is read as a pixel, not through transform
    // feedback.
    prog = GlTest_LinkProgram(Vsh_TranslateToGlsl(program), FF_BuildFragmentShader(key), {}, &error);
    EXPECT_NE(prog, 0u) << error;
  }
  glUseProgram(prog);
  SDrawStateBlock state;
  // The reference travels in the uniform block on the 0..255 scale and is not part of the key. One
  // linked program therefore serves both 128 and 127 in the alpha test below.
  state.alphaRef[0] = alphaRef;
  std::vector<SVec4> constants(VSH_CONST_COUNT);
  GlTest_SetBlocks(prog, constants.data(), VSH_CONST_COUNT, state);

  // Each clear component is n/255, so an untouched pixel reads back as exactly (1, 2, 3, 4). The
  // target stays bound until the function returns, so the draw and glReadPixels both use it.
  CGlTestTarget target(8, 8, 1 / 255.0f, 2 / 255.0f, 3 / 255.0f, 4 / 255.0f);
  GLuint vao, vbo, tex;

  glGenTextures(1, &tex);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  unsigned char texels[16];
  // All four texels of the 2 x 2 texture get the same colour, so the result does not depend on the
  // uv.
  for (int i = 0; i < 16; ++i)
    texels[i] = texel[i % 4];
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // Only level 0 is uploaded. GL's default minifying filter expects mipmaps, and without this line
  // the texture would be incomplete and would not sample as the texel colour.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Position (4 floats), colour as D3D stores it (B, G, R, A bytes), uv.
  struct SVertex {
    float x, y, z, w;
    unsigned char bgra[4];
    float u, v;
  } quad[4];
  // Corner order for a triangle strip: left bottom, left top, right bottom, right top. Two
  // triangles then cover the viewport.
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    // The diffuse array is R, G, B, A, so red and blue swap places here: {128, 128, 255, 128} is
    // stored as 255, 128, 128, 128. The uv maps -1..1 to 0..1.
    quad[i] = {corners[i][0], corners[i][1], 0.5f, 1, {diffuse[2], diffuse[1], diffuse[0], diffuse[3]},
               (corners[i][0] + 1) / 2, (corners[i][1] + 1) / 2};
  }
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  // Attribute locations 0, 2 and 4 must match the ones the translated shader gives to position,
  // colour and texture coordinate. A mismatch would feed the shader the wrong data without any GL
  // error.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(SVertex), nullptr);
  glEnableVertexAttribArray(2);
  // GL_BGRA as the size makes GL swap the bytes back, so the shader sees red first. GL accepts it
  // here only with normalized set to GL_TRUE, which also scales the bytes to 0..1.
  glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SVertex),
                        reinterpret_cast<const void*>(offsetof(SVertex, bgra)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, sizeof(SVertex), reinterpret_cast<const void*>(offsetof(SVertex, u)));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

  unsigned char pixel[4] = {};
  glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glDeleteTextures(1, &tex);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Leaves the operations and arguments untouched, so the case that uses it checks the key's own
// default values.
SFixedFunctionKey TexturedDefaults() {
  SFixedFunctionKey k;
  k.textured = true;
  return k;
}

struct SStageCase {
  const char* name;
  SFixedFunctionKey key;
  SPixel expected;
};

TEST(FixedFunctionPixels, StageOperationsGiveD3DColours) {
  CGlTestContext gl;
  ASSERT_TRUE(gl.Ok()) << gl.Error();
  // Diffuse blue is 255, so MODULATE keeps the texel's blue of 50. The other channels are about
  // one half: red is 204 * 128 / 255 = 102.4, read as 102, and MODULATE2X doubles it to 204.8,
  // read as 205. No doubled channel reaches 255, so clamping plays no part.
  const unsigned char diffuse[4] = {128, 128, 255, 128};
  const unsigned char texel[4] = {204, 102, 50, 100};
  const SStageCase cases[] = {
      {"modulate", Key(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, true),
       {102, 51, 50, 50}},
      {"modulate2x colour", Key(PLAT_TOP_MODULATE2X, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, true),
       {205, 103, 100, 50}},
      {"select diffuse", Key(PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, true),
       {128, 128, 255, 128}},
      {"select texture", Key(PLAT_TOP_SELECTARG1, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_SELECTARG1, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, true),
       {204, 102, 50, 100}},
      {"select arg2", Key(PLAT_TOP_SELECTARG2, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, PLAT_TOP_SELECTARG2, PLAT_TA_DIFFUSE, PLAT_TA_TEXTURE, true),
       {204, 102, 50, 100}},
      {"stage disabled", Key(PLAT_TOP_DISABLE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, true),
       {128, 128, 255, 128}},
      {"no texture reads white",
       Key(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE, false), {128, 128, 255, 128}},
      // Before any change: colour = texture x diffuse, alpha = texture alpha.
      {"D3D defaults", TexturedDefaults(), {102, 51, 50, 100}},
  };
  for (const SStageCase& c : cases) {
    SPixel p = DrawWith(c.key, diffuse, texel);
    // One step of tolerance absorbs the rounding of products to bytes.
    EXPECT_NEAR(p.r, c.expected.r, 1) << c.name;
    EXPECT_NEAR(p.g, c.expected.g, 1) << c.name;
    EXPECT_NEAR(p.b, c.expected.b, 1) << c.name;
    EXPECT_NEAR(p.a, c.expected.a, 1) << c.name;
  }
}

// Draws each compare function twice with alpha 128, once against an equal reference and once
// against a smaller one. Fragment alpha is the left operand: GREATER fails for 128 > 128 and
// passes for 128 > 127.
TEST(FixedFunctionPixels, AlphaTestComparesTheByteWithTheReference) {
  CGlTestContext gl;
  ASSERT_TRUE(gl.Ok()) << gl.Error();
  // Red is 255 in the quad and 1 in the clear colour, so a red of 255 means the fragment passed
  // and anything else means it was discarded.
  const unsigned char diffuse[4] = {255, 255, 255, 128};
  const unsigned char texel[4] = {255, 255, 255, 255};
  struct SCase {
    uint8_t func;
    bool passesAt128;  // alpha 128 against reference 128
    bool passesAt127;  // alpha 128 against reference 127
  };
  // The EQUAL row needs an alpha that arrives as 128/255 to compare equal to the reference 128.
  const SCase cases[] = {{PLAT_CMP_NEVER, false, false},  {PLAT_CMP_LESS, false, false},        {PLAT_CMP_EQUAL, true, false},
                         {PLAT_CMP_LESSEQUAL, true, false}, {PLAT_CMP_GREATER, false, true},    {PLAT_CMP_NOTEQUAL, false, true},
                         {PLAT_CMP_GREATEREQUAL, true, true}, {PLAT_CMP_ALWAYS, true, true}};
  for (const SCase& c : cases) {
    SFixedFunctionKey key = Key(PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE, PLAT_TA_DIFFUSE, PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE, PLAT_TA_DIFFUSE, false);
    key.alphaTest = true;
    key.alphaFunc = c.func;
    EXPECT_EQ(DrawWith(key, diffuse, texel, 128).r == 255, c.passesAt128) << "func " << int(c.func);
    EXPECT_EQ(DrawWith(key, diffuse, texel, 127).r == 255, c.passesAt127) << "func " << int(c.func);
  }
}

// One vertex format code with the layout expected from it. The elements must be listed in the
// order the decoder emits them, since they are compared index by index.
struct SFvfCase {
  uint32_t fvf;
  int stride;
  std::vector<std::pair<EVshUsage, int>> elements;  // usage, offset
};

TEST(VertexFormat, DecodesTheGameFormats) {
  // Offsets follow from the element sizes: position and normal take 12 bytes each, colour 4 and uv
  // 8. For 0x152 that gives 0, 12, 24 and 28, with a stride of 36.
  const SFvfCase cases[] = {
      {FVF_XYZ | FVF_DIFFUSE | FVF_TEX1, 24,
       {{EVshUsage::Position, 0}, {EVshUsage::Color, 12}, {EVshUsage::TexCoord, 16}}},
      {0x52, 28, {{EVshUsage::Position, 0}, {EVshUsage::Normal, 12}, {EVshUsage::Color, 24}}},
      {0x152, 36, {{EVshUsage::Position, 0}, {EVshUsage::Normal, 12}, {EVshUsage::Color, 24}, {EVshUsage::TexCoord, 28}}},
  };
  for (const SFvfCase& c : cases) {
    SVertexLayout layout;
    ASSERT_TRUE(Plat_DecodeFVF(c.fvf, &layout)) << std::hex << c.fvf;
    EXPECT_EQ(layout.stride, c.stride) << std::hex << c.fvf;
    // A fatal check, because the loop below indexes c.elements by layout.count and would run past
    // its end if the counts differed.
    ASSERT_EQ(layout.count, static_cast<int>(c.elements.size()));
    for (int i = 0; i < layout.count; ++i) {
      EXPECT_EQ(layout.elements[i].usage, c.elements[i].first);
      EXPECT_EQ(layout.elements[i].offset, c.elements[i].second);
      // Checks both directions: a colour must have the D3DColor type, and no other element may
      // have it.
      EXPECT_EQ(layout.elements[i].type == EVertexElementType::D3DColor, c.elements[i].first == EVshUsage::Color);
    }
  }
  SVertexLayout layout;
  // The decoder must refuse these codes outright by returning false. The layout's contents after a
  // refusal are not checked.
  for (uint32_t bad : {0x004u, 0x022u, 0x142u | 0x10000000u, 0x040u})
    EXPECT_FALSE(Plat_DecodeFVF(bad, &layout)) << std::hex << bad;
}

}  // namespace
