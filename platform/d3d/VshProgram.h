// The vertex-shader program our vs_1_1 assembler produces from ".vsh" text: the
// input declarations, the constants defined in the file and the instruction list,
// each instruction remembering its source line. VshAssembler.h builds it,
// VshGlsl.h turns it into GLSL.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Register file sizes of vs_1_1 as our device offers it.
constexpr int VSH_INPUT_COUNT = 16;
constexpr int VSH_TEMP_COUNT = 12;
constexpr int VSH_CONST_COUNT = 96;
constexpr int VSH_TEXCOORD_OUTPUTS = 4;

enum class EVshReg : uint8_t {
  Input,      // v#
  Temp,       // r#
  Const,      // c#, c[a0.x + n]
  Address,    // a0
  OutPos,     // oPos
  OutColor,   // oD0, oD1
  OutTexCoord // oT0..oT3
};

enum class EVshOp : uint8_t {
  Mov, Add, Sub, Mul, Mad, Dp3, Dp4, M4x4, M4x3, M3x3, Rcp, Rsq, Min, Max, Slt, Sge, Expp, Lit
};

// What a dcl line binds an input register to (the vertex element it reads).
enum class EVshUsage : uint8_t { Position, Normal, Color, TexCoord, BlendWeight, BlendIndices };

struct SVshSource {
  EVshReg reg = EVshReg::Temp;
  int index = 0;           // register number; for relative constants the offset added to a0.x
  bool relative = false;   // c[a0.x + index]
  uint8_t swizzle[4] = {0, 1, 2, 3};
  bool negate = false;
};

struct SVshDest {
  EVshReg reg = EVshReg::Temp;
  int index = 0;
  uint8_t mask = 0xF;  // bit 0 x .. bit 3 w
};

struct SVshInstruction {
  EVshOp op = EVshOp::Mov;
  SVshDest dst;
  SVshSource src[3];
  int line = 0;
};

struct SVshInput {
  int reg = 0;  // v#
  EVshUsage usage = EVshUsage::Position;
  int usageIndex = 0;
};

struct SVshDefine {
  int reg = 0;  // c#
  float value[4] = {0, 0, 0, 0};
};

struct SVshProgram {
  std::vector<SVshInput> inputs;
  std::vector<SVshDefine> defines;
  std::vector<SVshInstruction> code;

  // The constant a def line set for register reg, or null when the file defines none.
  const SVshDefine* FindDefine(int reg) const;
};

// Number of source operands of an instruction.
int Vsh_SourceCount(EVshOp op);
// Mnemonic as written in ".vsh" text.
const char* Vsh_OpName(EVshOp op);
// A register's name: its letter and number ("v3", "r0", "c12").
std::string Vsh_RegisterName(char letter, int index);
