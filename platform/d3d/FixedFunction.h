// Fixed-function pixel processing as GLSL: the texture-stage and alpha-test states
// the game sets become a small key, and each key one fragment program that reads
// the outputs of our translated vertex shaders (qw_oD0, qw_oT0).
//
// Honoured: stage 0 colour and alpha operations DISABLE, SELECTARG1, SELECTARG2,
// MODULATE and MODULATE2X with the arguments DIFFUSE, CURRENT and TEXTURE (stage 1
// and later are taken as disabled, the game never enables them); a stage without a
// texture reads white through TEXTURE, as D3D does; the alpha test with its eight
// comparisons against the reference (0..255) in the QwDrawState block.
#pragma once
#include <cstdint>
#include <string>

#include "platform/d3d/PlatD3DTypes.h"

// Name of the stage-0 sampler in every fragment program (texture unit 0).
constexpr const char* FF_SAMPLER0 = "qw_Texture0";

struct SFixedFunctionKey {
  uint8_t colorOp = PLAT_TOP_MODULATE;
  uint8_t colorArg1 = PLAT_TA_TEXTURE;
  uint8_t colorArg2 = PLAT_TA_CURRENT;
  uint8_t alphaOp = PLAT_TOP_SELECTARG1;
  uint8_t alphaArg1 = PLAT_TA_TEXTURE;
  uint8_t alphaArg2 = PLAT_TA_CURRENT;
  bool textured = false;  // a texture is set on stage 0
  bool alphaTest = false;
  uint8_t alphaFunc = PLAT_CMP_ALWAYS;

  // One number per distinct program. Values outside what we honour are folded first
  // (Normalized), so keys that draw alike share a program.
  uint64_t Pack() const;
  // The same states with unsupported values folded to what we draw for them: an
  // unknown operation draws as DISABLE, an unknown argument reads CURRENT, an unknown
  // comparison is ALWAYS; operations and arguments that cannot matter are cleared.
  SFixedFunctionKey Normalized() const;
};

// GLSL 330 fragment shader for the key (normalised first).
std::string FF_BuildFragmentShader(const SFixedFunctionKey& key);
