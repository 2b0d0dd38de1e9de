// Translation of an assembled vs_1_1 program into a GLSL 330 vertex shader, and the
// interface every translated shader shares with the device and the fixed-function
// fragment programs:
//
// - inputs: one "in vec4 vN" per dcl line at Plat_VertexInputLocation of its usage;
// - constants: the plain uniform array "uniform vec4 c[96];", filled with the
//   registers exactly as the game sends them (matrices in their stored row layout;
//   the shader text does the row-vector arithmetic). def lines override their
//   registers inside the shader, as in D3D. A plain array rather than a uniform
//   block: the device sets only the registers that changed, and a software
//   rasterizer copies far less state per draw than for a rewritten block;
// - draw state: the uniform block QwDrawState (SDrawStateBlock below), shared with
//   the fragment programs;
// - outputs: qw_oD0, qw_oD1 (clamped to 0..1 as D3D does), qw_oT0..qw_oT3.
//
// At the end of every shader the D3D clip-space position oPos becomes the GL one:
// gl_ClipDistance[0] = dot(oPos, clip plane 0) (the user clip plane is given in D3D
// clip space), then a shift of half a pixel (D3D samples pixels at their integer
// corners), an optional y flip (render targets keep D3D's top row first) and D3D's
// depth range 0..w mapped to GL's -w..w unless the device has clip control.
#pragma once
#include <string>

#include "platform/d3d/VshProgram.h"

constexpr const char* VSH_CONSTANT_ARRAY = "c";
constexpr const char* DRAW_STATE_BLOCK = "QwDrawState";

// The QwDrawState block, std140 (four vec4).
struct SDrawStateBlock {
  // x, y: added to oPos.xy times oPos.w (just short of half a pixel in D3D's
  // normalised device coordinates, right and down); z: factor on y (1, or -1
  // to flip); w: 1 maps depth 0..w to -w..w, 0 leaves it (clip control 0..1).
  float adjust[4] = {0, 0, 1, 1};
  // User clip plane 0 in D3D clip space; a point is kept where the dot product is >= 0.
  // (0, 0, 0, 1) while the plane is off: some GL drivers apply gl_ClipDistance even
  // with GL_CLIP_DISTANCE0 disabled.
  float clipPlane0[4] = {0, 0, 0, 1};
  // x: alpha-test reference on the 0..255 scale.
  float alphaRef[4] = {0, 0, 0, 0};
  float reserved[4] = {0, 0, 0, 0};
};

// GLSL 330 source of the vertex shader for program.
std::string Vsh_TranslateToGlsl(const SVshProgram& program);
