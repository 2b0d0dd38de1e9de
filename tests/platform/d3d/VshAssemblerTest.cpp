// The vs_1_1 assembler: what it reads from ".vsh" text and what it refuses, with
// the file and line of the fault.
#include "platform/d3d/VshAssembler.h"

#include <gtest/gtest.h>

namespace {

// Comments, a blank line, upper-case keywords and spaces inside brackets are mixed on purpose. The
// order matters too: v0, v5 and v7 are declared before use, and a0.x is written before c[ a0.x + 4
// ] reads through it, because the assembler refuses the other order.
TEST(VshAssembler, ReadsDeclarationsDefinesAndOperands) {
  const char* text =
      "; skinned test\n"
      "vs.1.1   // version\n"
      "dcl_position v0\n"
      "dcl_color0 v5\n"
      "DCL_TEXCOORD v7\n"
      "def c90, 1.0, -0.5, 2e1, 0\n"
      "\n"
      "mov a0.x, v5.z\n"
      "MAD r1.xz, -v0.yxw, c[ a0.x + 4 ], v0.w\n"
      "m4x4 oPos, v0, c32\n"
      "mov oT1.rg, v7.b\n";
  SVshProgram p;
  std::string error;
  ASSERT_TRUE(Vsh_Assemble(text, "x.vsh", &p, &error)) << error;

  ASSERT_EQ(p.inputs.size(), 3u);
  EXPECT_EQ(p.inputs[0].reg, 0);
  EXPECT_EQ(p.inputs[0].usage, EVshUsage::Position);
  EXPECT_EQ(p.inputs[1].reg, 5);
  EXPECT_EQ(p.inputs[1].usage, EVshUsage::Color);
  EXPECT_EQ(p.inputs[2].usage, EVshUsage::TexCoord);
  ASSERT_EQ(p.defines.size(), 1u);
  EXPECT_EQ(p.defines[0].reg, 90);
  EXPECT_FLOAT_EQ(p.defines[0].value[1], -0.5f);
  // The exponent form 2e1 must parse as 20.
  EXPECT_FLOAT_EQ(p.defines[0].value[2], 20.0f);

  ASSERT_EQ(p.code.size(), 4u);
  EXPECT_EQ(p.code[0].dst.reg, EVshReg::Address);
  EXPECT_EQ(p.code[0].line, 8);

  const SVshInstruction& mad = p.code[1];
  EXPECT_EQ(mad.op, EVshOp::Mad);
  EXPECT_EQ(mad.line, 9);
  // Bit i of the mask stands for component i: .xz gives 1 + 4 = 5.
  EXPECT_EQ(mad.dst.mask, 0x5);
  EXPECT_TRUE(mad.src[0].negate);
  // Components are numbered x=0, y=1, z=2, w=3, so -v0.yxw is stored as 1, 0, 3, 3 with the sign
  // kept apart in negate.
  EXPECT_EQ(mad.src[0].swizzle[0], 1);
  EXPECT_EQ(mad.src[0].swizzle[1], 0);
  EXPECT_EQ(mad.src[0].swizzle[2], 3);
  EXPECT_EQ(mad.src[0].swizzle[3], 3);  // a short swizzle repeats its last letter
  EXPECT_TRUE(mad.src[1].relative);
  // For a relative operand, index holds only the constant part; the value of a0 is added when the
  // shader runs.
  EXPECT_EQ(mad.src[1].index, 4);
  EXPECT_EQ(mad.src[2].reg, EVshReg::Input);
  // A single letter fills the swizzle, so v0.w reads component 3 from its first slot on.
  EXPECT_EQ(mad.src[2].swizzle[0], 3);

  EXPECT_EQ(p.code[2].dst.reg, EVshReg::OutPos);
  EXPECT_EQ(p.code[3].dst.reg, EVshReg::OutTexCoord);
  EXPECT_EQ(p.code[3].dst.index, 1);
  // Colour letters are accepted for components: .rg is the same as .xy, giving 1 + 2 = 3.
  EXPECT_EQ(p.code[3].dst.mask, 0x3);
}

// The offset may stand on either side of a0.x, with or without spaces. The first mov has to be
// there, since reading c[a0.x] before a0 is written is refused; it also puts the operand under
// test in code[1].
TEST(VshAssembler, RelativeIndexForms) {
  for (const char* operand : {"c[a0.x]", "c[a0.x+7]", "c[7 + a0.x]", "c[ a0.x + 7 ]"}) {
    std::string text = std::string("vs.1.1\ndcl_position v0\nmov a0.x, v0.x\nmov oPos, ") + operand + "\n";
    SVshProgram p;
    std::string error;
    ASSERT_TRUE(Vsh_Assemble(text, "r.vsh", &p, &error)) << operand << ": " << error;
    EXPECT_TRUE(p.code[1].src[0].relative) << operand;
    EXPECT_EQ(p.code[1].src[0].index, std::string(operand) == "c[a0.x]" ? 0 : 7) << operand;
  }
}

// One faulty program, the 1-based line the message must name, and a piece of text the message must
// contain. The reason is matched as a substring, so wording around it may change without touching
// the table.
struct SErrorCase {
  const char* text;
  int line;
  const char* reason;
};

class VshAssemblerErrors : public testing::TestWithParam<SErrorCase> {};

TEST_P(VshAssemblerErrors, ReportFileLineAndReason) {
  const SErrorCase& c = GetParam();
  SVshProgram p;
  std::string error;
  ASSERT_FALSE(Vsh_Assemble(c.text, "VFS\\Shaders\\Bad.vsh", &p, &error));
  // The path is expected back exactly as it was passed in, backslashes included, followed by the
  // line in brackets, as in "VFS\\Shaders\\Bad.vsh(3): ".
  std::string prefix = "VFS\\Shaders\\Bad.vsh(" + std::to_string(c.line) + "): ";
  EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

#define POS "vs.1.1\ndcl_position v0\n"
INSTANTIATE_TEST_SUITE_P(
    Table, VshAssemblerErrors,
    testing::Values(
        SErrorCase{"", 1, "version line vs.1.1 is missing"},
        SErrorCase{"; only a comment\nmov oPos, c0\n", 2, "expected the version line"},
        SErrorCase{"vs.2.0\n", 1, "unsupported shader version"},
        SErrorCase{POS "mov oPos, v0\nfoo r0, v0\n", 4, "unknown instruction 'foo'"},
        SErrorCase{POS "mov oPos, v1\n", 3, "v1 is read but not declared"},
        SErrorCase{POS "mov r0.xy, v0\nmov oPos, r0.xyzz\n", 4, "r0.z is read before it is written"},
        SErrorCase{POS "dp3 r1, v0, v0\nrcp r2.x, r1\nmov oPos, r2\n", 5, "r2.y is read before it is written"},
        SErrorCase{POS "mov oPos, c[a0.x + 2]\n", 3, "a0 is used before it is written"},
        SErrorCase{POS "mov a0, v0\n", 3, "a0 is written as a0.x"},
        SErrorCase{POS "add a0.x, v0, v0\n", 3, "only mov can write a0"},
        SErrorCase{POS "mov oPos, a0\n", 3, "a0 can only be used as a constant index"},
        SErrorCase{POS "mov oPos, v0\nmov r0, oPos\n", 4, "output register 'opos' cannot be read"},
        SErrorCase{POS "add oPos, c1, c2\n", 3, "only one constant register"},
        SErrorCase{POS "dcl_normal v3\nadd oPos, v0, v3\n", 4, "only one input register"},
        SErrorCase{POS "mov c3, v0\n", 3, "'c3' cannot be written"},
        SErrorCase{POS "mov oPos, c96\n", 3, "c96 is out of range"},
        SErrorCase{POS "mov oPos, r12\n", 3, "r12 is out of range"},
        SErrorCase{POS "mov oT4, v0\n", 3, "oT4 is out of range"},
        SErrorCase{POS "mov oPos.yx, v0\n", 3, "bad write mask"},
        SErrorCase{POS "mov oPos, v0.xq\n", 3, "bad swizzle"},
        SErrorCase{POS "mov oPos, v0, v0\n", 3, "mov takes 2 operands, found 3"},
        SErrorCase{POS "mad oPos, v0, c0\n", 3, "mad takes 4 operands, found 3"},
        SErrorCase{POS "m4x4 oPos, v0, -c4\n", 3, "no swizzle or negation"},
        SErrorCase{POS "m3x3 r0, v0, c4\nmov oPos, r0\n", 3, "writes only x, y and z"},
        SErrorCase{POS "m4x4 oPos, v0, c93\n", 3, "runs past c95"},
        SErrorCase{POS "mov oPos, v0\ndcl_normal v1\n", 4, "declarations must come before"},
        SErrorCase{POS "mov oPos, v0\ndef c0, 1, 2, 3, 4\n", 4, "def must come before"},
        SErrorCase{POS "def c0, 1, 2, x, 4\nmov oPos, c0\n", 3, "'x' is not a number"},
        SErrorCase{POS "def c0, 1, 2, 3\n", 3, "four numbers"},
        SErrorCase{POS "dcl_normal v0\n", 3, "v0 is declared twice"},
        SErrorCase{POS "dcl_position v1\n", 3, "usage dcl_position is declared twice"},
        SErrorCase{POS "dcl_fog v1\n", 3, "unknown input usage"},
        SErrorCase{POS "dcl_texcoord9 v1\n", 3, "unsupported usage index"},
        SErrorCase{POS "mov oPos, c[a0.y]\n", 3, "bad constant index"},
        SErrorCase{POS "mov r0, v0\n\n; end\n", 5, "oPos is never written"}));
#undef POS

}  // namespace
