// Our assembler for the vs_1_1 text of the game's ".vsh" files.
//
// Accepts: the version line "vs.1.1" (or "vs_1_1"); "dcl_position", "dcl_normal",
// "dcl_color", "dcl_texcoord", "dcl_blendweight", "dcl_blendindices" (each with an
// optional usage index) on v registers; "def cN, x, y, z, w"; the instructions mov
// add sub mul mad dp3 dp4 m4x4 m4x3 m3x3 rcp rsq min max slt sge expp lit; source
// swizzles and negation, destination write masks; registers v r c a0 oPos oD0 oD1
// oT0..oT3 and relative constants c[a0.x + n] after "mov a0.x, ..."; comments
// from ";" or "//" to the end of the line. Mnemonics and register names ignore
// letter case.
//
// Also checks what the D3D assembler refuses: a temporary component or a0 read
// before it is written, an undeclared input, reading outputs or a0 directly, more
// than one constant register per instruction, and a program that never writes oPos.
#pragma once
#include <string>

#include "platform/d3d/VshProgram.h"

// Assembles text into *program. On failure returns false and sets *error to
// "<fileName>(<line>): <reason>" for the first fault found; *program is then
// unspecified. Thread-safe (no shared state).
bool Vsh_Assemble(const std::string& text, const std::string& fileName, SVshProgram* program,
                  std::string* error);
