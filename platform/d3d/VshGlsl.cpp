// vs_1_1 program to GLSL 330: one GLSL statement per instruction, with D3D's
// special cases (rcp and rsq of 1 and of 0, lit's clamped power, expp, a0 by floor) in
// small helper functions.
#include "platform/d3d/VshGlsl.h"

#include <cstdio>

#include "platform/d3d/VertexFormat.h"

namespace {

// Indexed by component number, 0 to 3, both for swizzle entries and for write-mask bits, so the
// order must match SVshSource::swizzle and SVshDest::mask.
const char kComponents[] = "xyzw";

// Writes a float as a GLSL float literal. Nine significant digits are enough to restore the same
// 32-bit value.
std::string FloatLiteral(float v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  std::string s = buffer;
  // A whole number prints without a point and would be an int literal in GLSL, so 2 becomes "2.0".
  // The "n" in the search set keeps "inf" and "nan" from getting the suffix.
  if (s.find_first_of(".eEn") == std::string::npos)
    s += ".0";
  // GLSL has no literal for NaN or infinity, so these are written as divisions. NaN is the one
  // value unequal to itself.
  if (v != v)
    return "(0.0/0.0)";
  if (s == "inf")
    return "(1.0/0.0)";
  if (s == "-inf")
    return "(-1.0/0.0)";
  return s;
}

std::string DefineLiteral(const SVshDefine& d) {
  return "vec4(" + FloatLiteral(d.value[0]) + ", " + FloatLiteral(d.value[1]) + ", " + FloatLiteral(d.value[2]) +
         ", " + FloatLiteral(d.value[3]) + ")";
}

// Turns one program into shader text by string building. Run writes the declarations, helpers and
// main; for each instruction it joins the text from Expression with the name from DestName.
// Expression gets its operands from Source, which adds swizzle and sign to what Register names.
class CTranslator {
 public:
  explicit CTranslator(const SVshProgram& program) : m_program(program) {}
  std::string Run();

 private:
  // The register a source names, plus `extra` rows (matrix operands).
  std::string ConstantRow(const SVshSource& src, int extra) const;
  std::string Register(const SVshSource& src) const;
  std::string Source(const SVshSource& src) const;
  std::string Expression(const SVshInstruction& ins) const;
  std::string DestName(const SVshDest& dst) const;

  // Held by reference, so the program must outlive the translator.
  const SVshProgram& m_program;
};

// With index 4 and extra 2 this gives "c[6]", or the literal of a def line for c6. A relative
// operand gives "qw_C(a0 + 6)" instead: its register is known only when the shader runs, so the
// def lookup has to happen there.
std::string CTranslator::ConstantRow(const SVshSource& src, int extra) const {
  if (src.relative)
    return "qw_C(a0 + " + std::to_string(src.index + extra) + ")";
  int reg = src.index + extra;
  if (const SVshDefine* d = m_program.FindDefine(reg))
    return DefineLiteral(*d);
  return "c[" + std::to_string(reg) + "]";
}

std::string CTranslator::Register(const SVshSource& src) const {
  switch (src.reg) {
    case EVshReg::Input: return Vsh_RegisterName('v', src.index);
    case EVshReg::Temp: return Vsh_RegisterName('r', src.index);
    case EVshReg::Const: return ConstantRow(src, 0);
    default: return "vec4(0.0)";  // the assembler lets no other register be read
  }
}

std::string CTranslator::Source(const SVshSource& src) const {
  std::string s = Register(src);
  // The swizzle is left out when it changes nothing. Otherwise all four letters are written, so
  // the result stays a vec4: {0, 0, 0, 0} on r1, negated, gives "(-r1.xxxx)".
  bool identity = src.swizzle[0] == 0 && src.swizzle[1] == 1 && src.swizzle[2] == 2 && src.swizzle[3] == 3;
  if (!identity) {
    s += '.';
    for (int i = 0; i < 4; ++i)
      s += kComponents[src.swizzle[i]];
  }
  return src.negate ? "(-" + s + ")" : s;
}

// Returns a full vec4 expression for every operation, with scalar results spread to all
// components, so that Run can apply any write mask to it.
std::string CTranslator::Expression(const SVshInstruction& ins) const {
  std::string a = Source(ins.src[0]);
  std::string b = Vsh_SourceCount(ins.op) > 1 ? Source(ins.src[1]) : "";
  std::string c = Vsh_SourceCount(ins.op) > 2 ? Source(ins.src[2]) : "";
  // Matrix product as one dot product per row, the rows lying in consecutive constant registers.
  // m4x3 with c4 uses c4, c5 and c6 for x, y and z and puts 0.0 in w.
  auto rows = [&](int count, bool threeComponents) {
    std::string s = "vec4(";
    for (int i = 0; i < 4; ++i) {
      if (i)
        s += ", ";
      if (i >= count) {
        s += "0.0";
        continue;
      }
      std::string row = ConstantRow(ins.src[1], i);
      s += threeComponents ? "dot((" + a + ").xyz, (" + row + ").xyz)" : "dot(" + a + ", " + row + ")";
    }
    return s + ")";
  };
  switch (ins.op) {
    case EVshOp::Mov: return a;
    case EVshOp::Add: return "(" + a + " + " + b + ")";
    case EVshOp::Sub: return "(" + a + " - " + b + ")";
    case EVshOp::Mul: return "(" + a + " * " + b + ")";
    case EVshOp::Mad: return "(" + a + " * " + b + " + " + c + ")";
    case EVshOp::Dp3: return "vec4(dot((" + a + ").xyz, (" + b + ").xyz))";
    case EVshOp::Dp4: return "vec4(dot(" + a + ", " + b + "))";
    case EVshOp::M4x4: return rows(4, false);
    case EVshOp::M4x3: return rows(3, false);
    case EVshOp::M3x3: return rows(3, true);
    // Scalar operations take w of the source after its swizzle, so a source swizzled .xxxx
    // supplies its x.
    case EVshOp::Rcp: return "vec4(qw_rcp((" + a + ").w))";
    case EVshOp::Rsq: return "vec4(qw_rsq((" + a + ").w))";
    case EVshOp::Min: return "min(" + a + ", " + b + ")";
    case EVshOp::Max: return "max(" + a + ", " + b + ")";
    // The comparison yields a bvec4; the vec4 constructor turns true into 1.0 and false into 0.0.
    case EVshOp::Slt: return "vec4(lessThan(" + a + ", " + b + "))";
    case EVshOp::Sge: return "vec4(greaterThanEqual(" + a + ", " + b + "))";
    case EVshOp::Expp: return "qw_expp((" + a + ").w)";
    case EVshOp::Lit: return "qw_lit(" + a + ")";
  }
  return "vec4(0.0)";
}

// The address register has no name here because Run writes a0 itself before asking for one.
std::string CTranslator::DestName(const SVshDest& dst) const {
  switch (dst.reg) {
    case EVshReg::Temp: return Vsh_RegisterName('r', dst.index);
    case EVshReg::OutPos: return "oPos";
    case EVshReg::OutColor: return "oD" + std::to_string(dst.index);
    case EVshReg::OutTexCoord: return "oT" + std::to_string(dst.index);
    default: return "";
  }
}

std::string CTranslator::Run() {
  std::string s =
      "#version 330 core\n"
      "uniform vec4 " + std::string(VSH_CONSTANT_ARRAY) + "[" + std::to_string(VSH_CONST_COUNT) + "];\n"
      "layout(std140) uniform " + std::string(DRAW_STATE_BLOCK) +
      " { vec4 qw_Adjust; vec4 qw_ClipPlane0; vec4 qw_AlphaRef; vec4 qw_Reserved; };\n";
  // The location follows from the usage and the variable name from the register, so two programs
  // may bind the same vertex element to different v registers.
  for (const SVshInput& in : m_program.inputs)
    s += "layout(location = " + std::to_string(Plat_VertexInputLocation(in.usage, in.usageIndex)) +
         ") in vec4 v" + std::to_string(in.reg) + ";\n";
  s += "out vec4 qw_oD0;\nout vec4 qw_oD1;\n";
  for (int t = 0; t < VSH_TEXCOORD_OUTPUTS; ++t)
    s += "out vec4 qw_oT" + std::to_string(t) + ";\n";

  // Relative constant reads: def lines first, registers outside the file read 0.
  s += "vec4 qw_C(int i) {\n";
  // A uniform cannot be overwritten from inside the shader, so each def value is compiled in as a
  // test ahead of the array read.
  for (const SVshDefine& d : m_program.defines)
    s += "  if (i == " + std::to_string(d.reg) + ") return " + DefineLiteral(d) + ";\n";
  s += "  return (i >= 0 && i < " + std::to_string(VSH_CONST_COUNT) + ") ? c[i] : vec4(0.0);\n}\n";
  // Zero of either sign gives positive infinity in qw_rcp and qw_rsq. qw_expp(2.5) gives (4, 0.5,
  // 5.657, 1). qw_lit of x 0.5, y 0.25, w 2 gives (1, 0.5, 0.0625, 1); its test on s.y keeps pow
  // away from bases of zero or less, where GLSL leaves the result undefined.
  s +=
      "float qw_rcp(float x) { return x == 1.0 ? 1.0 : x == 0.0 ? uintBitsToFloat(0x7F800000u) : 1.0 / x; }\n"
      "float qw_rsq(float x) {\n"
      "  float a = abs(x);\n"
      "  return a == 1.0 ? 1.0 : a == 0.0 ? uintBitsToFloat(0x7F800000u) : inversesqrt(a);\n}\n"
      "vec4 qw_expp(float x) { float f = floor(x); return vec4(exp2(f), x - f, exp2(x), 1.0); }\n"
      "vec4 qw_lit(vec4 s) {\n"
      "  vec4 d = vec4(1.0, 0.0, 0.0, 1.0);\n"
      "  float p = clamp(s.w, -127.9961, 127.9961);\n"
      "  if (s.x > 0.0) { d.y = s.x; if (s.y > 0.0) d.z = pow(s.y, p); }\n"
      "  return d;\n}\n";

  s += "void main() {\n";
  for (int r = 0; r < VSH_TEMP_COUNT; ++r)
    s += "  vec4 r" + std::to_string(r) + " = vec4(0.0);\n";
  // These start values reach the later stages for every component the program leaves unwritten,
  // since GLSL locals are otherwise undefined.
  s += "  int a0 = 0;\n  vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);\n";
  s += "  vec4 oD0 = vec4(1.0);\n  vec4 oD1 = vec4(0.0);\n";
  for (int t = 0; t < VSH_TEXCOORD_OUTPUTS; ++t)
    s += "  vec4 oT" + std::to_string(t) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";

  // The right side is evaluated whole before the assignment, so an instruction may read the
  // register it writes, as in a matrix product from r0 into r0.
  for (const SVshInstruction& ins : m_program.code) {
    std::string expr = Expression(ins);
    // floor comes before int because int alone cuts toward zero: -1.5 must select -2, not -1.
    if (ins.dst.reg == EVshReg::Address) {
      s += "  a0 = int(floor((" + expr + ").x));\n";
      continue;
    }
    std::string mask;
    // Bits are taken from x to w, so mask 0x5 gives "xz". The same letters then select from both
    // sides of the assignment, which keeps each component in its place.
    for (int i = 0; i < 4; ++i)
      if (ins.dst.mask & (1u << i))
        mask += kComponents[i];
    std::string name = DestName(ins.dst);
    if (mask == "xyzw")
      s += "  " + name + " = " + expr + ";";
    else
      s += "  " + name + "." + mask + " = (" + expr + ")." + mask + ";";
    s += "  // line " + std::to_string(ins.line) + ": " + Vsh_OpName(ins.op) + "\n";
  }

  // The clip distance uses oPos before the adjustments below, because the plane is given in D3D
  // clip space.
  s +=
      "  gl_ClipDistance[0] = dot(oPos, qw_ClipPlane0);\n"
      "  qw_oD0 = clamp(oD0, 0.0, 1.0);\n"
      "  qw_oD1 = clamp(oD1, 0.0, 1.0);\n";
  for (int t = 0; t < VSH_TEXCOORD_OUTPUTS; ++t)
    s += "  qw_oT" + std::to_string(t) + " = oT" + std::to_string(t) + ";\n";
  // The shift is scaled by w so that it survives the perspective divide, and it precedes the flip,
  // which therefore mirrors it too. The depth step maps z 0 to -w and z w to w; with w 2, z 1
  // becomes 0.
  s +=
      "  vec4 p = oPos;\n"
      "  p.xy += qw_Adjust.xy * p.w;\n"
      "  p.y *= qw_Adjust.z;\n"
      "  if (qw_Adjust.w != 0.0) p.z = 2.0 * p.z - p.w;\n"
      "  gl_Position = p;\n"
      "}\n";
  return s;
}

}  // namespace

std::string Vsh_TranslateToGlsl(const SVshProgram& program) {
  CTranslator translator(program);
  return translator.Run();
}
