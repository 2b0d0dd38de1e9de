// The device's state: render, sampler and texture-stage states by slot number,
// the viewport, their defaults, and their translation into OpenGL state.
// Fixed-function states (alpha test, fog, texture stages) are stored here and read
// by the program generation of the drawing code; the states OpenGL holds itself
// go out through ApplyState, which sends only what differs from what the context
// already has.
#include <algorithm>
#include <cstring>

#include "platform/d3d/PlatDeviceGL.h"
#include "platform/d3d/PlatDirect3D.h"

namespace {

constexpr uint32_t kOne = 0x3F800000u;  // 1.0f
constexpr uint32_t kSixtyFour = 0x42800000u;  // 64.0f

GLenum CompareFunction(uint32_t cmp) {
  switch (cmp) {
    case PLAT_CMP_NEVER: return GL_NEVER;
    case PLAT_CMP_LESS: return GL_LESS;
    case PLAT_CMP_EQUAL: return GL_EQUAL;
    case PLAT_CMP_LESSEQUAL: return GL_LEQUAL;
    case PLAT_CMP_GREATER: return GL_GREATER;
    case PLAT_CMP_NOTEQUAL: return GL_NOTEQUAL;
    case PLAT_CMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

GLenum BlendFactor(uint32_t blend) {
  switch (blend) {
    case PLAT_BLEND_ZERO: return GL_ZERO;
    case PLAT_BLEND_SRCCOLOR: return GL_SRC_COLOR;
    case PLAT_BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case PLAT_BLEND_SRCALPHA: return GL_SRC_ALPHA;
    case PLAT_BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case PLAT_BLEND_DESTALPHA: return GL_DST_ALPHA;
    case PLAT_BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case PLAT_BLEND_DESTCOLOR: return GL_DST_COLOR;
    case PLAT_BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case PLAT_BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case PLAT_BLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case PLAT_BLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

// Source and destination factors; the "both" modes set the destination too.
void BlendFactors(uint32_t src, uint32_t dst, GLenum* glSrc, GLenum* glDst) {
  if (src == PLAT_BLEND_BOTHSRCALPHA) {
    *glSrc = GL_SRC_ALPHA;
    *glDst = GL_ONE_MINUS_SRC_ALPHA;
  } else if (src == PLAT_BLEND_BOTHINVSRCALPHA) {
    *glSrc = GL_ONE_MINUS_SRC_ALPHA;
    *glDst = GL_SRC_ALPHA;
  } else {
    *glSrc = BlendFactor(src);
    *glDst = BlendFactor(dst);
  }
}

GLenum BlendEquation(uint32_t op) {
  switch (op) {
    case PLAT_BLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case PLAT_BLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case PLAT_BLENDOP_MIN: return GL_MIN;
    case PLAT_BLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// A blend factor that is 1 (or 0) for every pixel: ONE (ZERO), or the constant
// factor (one minus it) when the channels of the constant it reads (the colour's
// for the colour, the alpha for the alpha) are all 255 (all 0).
bool FactorIs(GLenum factor, uint32_t constant, uint32_t channels, bool one) {
  const bool full = (constant & channels) == channels, empty = (constant & channels) == 0;
  switch (factor) {
    case GL_ONE: return one;
    case GL_ZERO: return !one;
    case GL_CONSTANT_COLOR: return one ? full : empty;
    case GL_ONE_MINUS_CONSTANT_COLOR: return one ? empty : full;
    default: return false;
  }
}

// source x 1 + destination x 0: the blend writes the source as it is, the same as
// no blending, which the rasterizer does without reading the destination back.
bool BlendKeepsSource(GLenum eq, GLenum src, GLenum dst, uint32_t constant, uint32_t channels) {
  return (eq == GL_FUNC_ADD || eq == GL_FUNC_SUBTRACT) && FactorIs(src, constant, channels, true) &&
         FactorIs(dst, constant, channels, false);
}

GLenum StencilOp(uint32_t op) {
  switch (op) {
    case PLAT_STENCILOP_ZERO: return GL_ZERO;
    case PLAT_STENCILOP_REPLACE: return GL_REPLACE;
    case PLAT_STENCILOP_INCRSAT: return GL_INCR;
    case PLAT_STENCILOP_DECRSAT: return GL_DECR;
    case PLAT_STENCILOP_INVERT: return GL_INVERT;
    case PLAT_STENCILOP_INCR: return GL_INCR_WRAP;
    case PLAT_STENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

// One slot of a per-unit state table (samplers, texture stages); units and slots
// outside the table are refused.
template <size_t Units, size_t Slots>
PLAT_RESULT WriteSlot(uint32_t (&table)[Units][Slots], uint32_t unit, uint32_t slot, uint32_t value) {
  if (unit >= Units || slot >= Slots)
    return PLAT_ERR_INVALIDCALL;
  table[unit][slot] = value;
  return PLAT_OK;
}

template <size_t Units, size_t Slots>
PLAT_RESULT ReadSlot(const uint32_t (&table)[Units][Slots], uint32_t unit, uint32_t slot, uint32_t* value) {
  if (unit >= Units || slot >= Slots || !value)
    return PLAT_ERR_INVALIDCALL;
  *value = table[unit][slot];
  return PLAT_OK;
}

}  // namespace

void CPlatDevice::SetDefaultStates() {
  uint32_t* rs = m_aRenderStates;
  std::memset(m_aRenderStates, 0, sizeof m_aRenderStates);
  rs[PLAT_RS_ZENABLE] = m_params.EnableAutoDepthStencil ? PLAT_ZB_TRUE : PLAT_ZB_FALSE;
  rs[PLAT_RS_FILLMODE] = PLAT_FILL_SOLID;
  rs[PLAT_RS_SHADEMODE] = PLAT_SHADE_GOURAUD;
  rs[PLAT_RS_ZWRITEENABLE] = 1;
  rs[PLAT_RS_LASTPIXEL] = 1;
  rs[PLAT_RS_SRCBLEND] = PLAT_BLEND_ONE;
  rs[PLAT_RS_DESTBLEND] = PLAT_BLEND_ZERO;
  rs[PLAT_RS_CULLMODE] = PLAT_CULL_CCW;
  rs[PLAT_RS_ZFUNC] = PLAT_CMP_LESSEQUAL;
  rs[PLAT_RS_ALPHAFUNC] = PLAT_CMP_ALWAYS;
  rs[PLAT_RS_FOGEND] = kOne;
  rs[PLAT_RS_FOGDENSITY] = kOne;
  rs[PLAT_RS_STENCILFAIL] = PLAT_STENCILOP_KEEP;
  rs[PLAT_RS_STENCILZFAIL] = PLAT_STENCILOP_KEEP;
  rs[PLAT_RS_STENCILPASS] = PLAT_STENCILOP_KEEP;
  rs[PLAT_RS_STENCILFUNC] = PLAT_CMP_ALWAYS;
  rs[PLAT_RS_STENCILMASK] = 0xFFFFFFFFu;
  rs[PLAT_RS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  rs[PLAT_RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[PLAT_RS_CLIPPING] = 1;
  rs[PLAT_RS_LIGHTING] = 1;
  rs[PLAT_RS_COLORVERTEX] = 1;
  rs[PLAT_RS_LOCALVIEWER] = 1;
  rs[PLAT_RS_DIFFUSEMATERIALSOURCE] = PLAT_MCS_COLOR1;
  rs[PLAT_RS_SPECULARMATERIALSOURCE] = PLAT_MCS_COLOR2;
  rs[PLAT_RS_POINTSIZE] = kOne;
  rs[PLAT_RS_POINTSIZE_MIN] = kOne;
  rs[PLAT_RS_POINTSCALE_A] = kOne;
  rs[PLAT_RS_MULTISAMPLEANTIALIAS] = 1;
  rs[PLAT_RS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
  rs[PLAT_RS_POINTSIZE_MAX] = kSixtyFour;
  rs[PLAT_RS_COLORWRITEENABLE] = 0xF;
  rs[PLAT_RS_BLENDOP] = PLAT_BLENDOP_ADD;
  rs[PLAT_RS_POSITIONDEGREE] = 3;  // cubic
  rs[PLAT_RS_NORMALDEGREE] = 1;    // linear
  rs[PLAT_RS_MINTESSELLATIONLEVEL] = kOne;
  rs[PLAT_RS_MAXTESSELLATIONLEVEL] = kOne;
  rs[PLAT_RS_ADAPTIVETESS_Z] = kOne;
  rs[PLAT_RS_CCW_STENCILFAIL] = PLAT_STENCILOP_KEEP;
  rs[PLAT_RS_CCW_STENCILZFAIL] = PLAT_STENCILOP_KEEP;
  rs[PLAT_RS_CCW_STENCILPASS] = PLAT_STENCILOP_KEEP;
  rs[PLAT_RS_CCW_STENCILFUNC] = PLAT_CMP_ALWAYS;
  rs[PLAT_RS_COLORWRITEENABLE1] = 0xF;
  rs[PLAT_RS_COLORWRITEENABLE2] = 0xF;
  rs[PLAT_RS_COLORWRITEENABLE3] = 0xF;
  rs[PLAT_RS_BLENDFACTOR] = 0xFFFFFFFFu;
  rs[PLAT_RS_SRCBLENDALPHA] = PLAT_BLEND_ONE;
  rs[PLAT_RS_DESTBLENDALPHA] = PLAT_BLEND_ZERO;
  rs[PLAT_RS_BLENDOPALPHA] = PLAT_BLENDOP_ADD;

  std::memset(m_aSamplerStates, 0, sizeof m_aSamplerStates);
  for (auto& s : m_aSamplerStates) {
    s[PLAT_SAMP_ADDRESSU] = PLAT_TADDRESS_WRAP;
    s[PLAT_SAMP_ADDRESSV] = PLAT_TADDRESS_WRAP;
    s[PLAT_SAMP_ADDRESSW] = PLAT_TADDRESS_WRAP;
    s[PLAT_SAMP_MAGFILTER] = PLAT_TEXF_POINT;
    s[PLAT_SAMP_MINFILTER] = PLAT_TEXF_POINT;
    s[PLAT_SAMP_MIPFILTER] = PLAT_TEXF_NONE;
    s[PLAT_SAMP_MAXANISOTROPY] = 1;
  }

  std::memset(m_aStageStates, 0, sizeof m_aStageStates);
  for (uint32_t i = 0; i < PLAT_MAX_TEXTURE_STAGES; ++i) {
    uint32_t* t = m_aStageStates[i];
    t[PLAT_TSS_COLOROP] = i == 0 ? PLAT_TOP_MODULATE : PLAT_TOP_DISABLE;
    t[PLAT_TSS_COLORARG1] = PLAT_TA_TEXTURE;
    t[PLAT_TSS_COLORARG2] = PLAT_TA_CURRENT;
    t[PLAT_TSS_ALPHAOP] = i == 0 ? PLAT_TOP_SELECTARG1 : PLAT_TOP_DISABLE;
    t[PLAT_TSS_ALPHAARG1] = PLAT_TA_TEXTURE;
    t[PLAT_TSS_ALPHAARG2] = PLAT_TA_CURRENT;
    t[PLAT_TSS_TEXCOORDINDEX] = i;
    t[PLAT_TSS_COLORARG0] = PLAT_TA_CURRENT;
    t[PLAT_TSS_ALPHAARG0] = PLAT_TA_CURRENT;
    t[PLAT_TSS_RESULTARG] = PLAT_TA_CURRENT;
  }

  m_viewport = PLAT_VIEWPORT{0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
  m_bScissorWhole = true;
  ++m_uStateVersion;
}

void CPlatDevice::BuildState(SPlatGLState* s) const {
  const uint32_t* rs = m_aRenderStates;
  bool hasStencil = m_uDepthBuffer && m_params.AutoDepthStencilFormat == PLAT_FMT_D24S8;
  s->known = true;
  // Front faces are the ones that run clockwise on screen, as in the game's data;
  // with y pointing down the rows, OpenGL sees them as counter-clockwise (its
  // default front face), so "cull clockwise" culls OpenGL's front faces.
  s->cull = rs[PLAT_RS_CULLMODE] == PLAT_CULL_CW || rs[PLAT_RS_CULLMODE] == PLAT_CULL_CCW;
  s->cullFace = rs[PLAT_RS_CULLMODE] == PLAT_CULL_CW ? GL_FRONT : GL_BACK;
  s->polygonMode = rs[PLAT_RS_FILLMODE] == PLAT_FILL_POINT       ? GL_POINT
                   : rs[PLAT_RS_FILLMODE] == PLAT_FILL_WIREFRAME ? GL_LINE
                                                                 : GL_FILL;
  s->depthTest = m_uDepthBuffer && rs[PLAT_RS_ZENABLE] != PLAT_ZB_FALSE;
  s->depthFunc = CompareFunction(rs[PLAT_RS_ZFUNC]);
  s->depthMask = rs[PLAT_RS_ZWRITEENABLE] != 0;
  // A test that always passes and writes nothing leaves the depth buffer unread.
  if (s->depthFunc == GL_ALWAYS && !s->depthMask)
    s->depthTest = false;
  s->blend = rs[PLAT_RS_ALPHABLENDENABLE] != 0;
  BlendFactors(rs[PLAT_RS_SRCBLEND], rs[PLAT_RS_DESTBLEND], &s->blendSrc, &s->blendDst);
  s->blendEq = BlendEquation(rs[PLAT_RS_BLENDOP]);
  if (rs[PLAT_RS_SEPARATEALPHABLENDENABLE]) {
    BlendFactors(rs[PLAT_RS_SRCBLENDALPHA], rs[PLAT_RS_DESTBLENDALPHA], &s->blendSrcAlpha, &s->blendDstAlpha);
    s->blendEqAlpha = BlendEquation(rs[PLAT_RS_BLENDOPALPHA]);
  } else {
    s->blendSrcAlpha = s->blendSrc;
    s->blendDstAlpha = s->blendDst;
    s->blendEqAlpha = s->blendEq;
  }
  s->blendFactor = rs[PLAT_RS_BLENDFACTOR];
  // Objects drawn at full strength blend by a constant factor of 255: the picture is
  // the source alone, so blending is left off (each pixel then costs less).
  if (s->blend && BlendKeepsSource(s->blendEq, s->blendSrc, s->blendDst, s->blendFactor, 0x00FFFFFFu) &&
      BlendKeepsSource(s->blendEqAlpha, s->blendSrcAlpha, s->blendDstAlpha, s->blendFactor, 0xFF000000u))
    s->blend = false;
  s->colorMask = rs[PLAT_RS_COLORWRITEENABLE] & 0xF;
  s->stencil = hasStencil && rs[PLAT_RS_STENCILENABLE] != 0;
  // OpenGL's front faces carry the ordinary stencil states, its back faces the
  // counter-clockwise ones when two-sided stencil is on.
  bool twoSided = rs[PLAT_RS_TWOSIDEDSTENCILMODE] != 0;
  s->stencilFunc[0] = CompareFunction(rs[PLAT_RS_STENCILFUNC]);
  s->stencilFunc[1] = CompareFunction(rs[twoSided ? PLAT_RS_CCW_STENCILFUNC : PLAT_RS_STENCILFUNC]);
  s->stencilRef = static_cast<GLint>(rs[PLAT_RS_STENCILREF]);
  s->stencilMask = rs[PLAT_RS_STENCILMASK];
  const uint32_t front[3] = {rs[PLAT_RS_STENCILFAIL], rs[PLAT_RS_STENCILZFAIL], rs[PLAT_RS_STENCILPASS]};
  const uint32_t back[3] = {rs[PLAT_RS_CCW_STENCILFAIL], rs[PLAT_RS_CCW_STENCILZFAIL], rs[PLAT_RS_CCW_STENCILPASS]};
  for (int i = 0; i < 3; ++i) {
    s->stencilOps[0][i] = StencilOp(front[i]);
    s->stencilOps[1][i] = StencilOp(twoSided ? back[i] : front[i]);
  }
  s->stencilWriteMask = rs[PLAT_RS_STENCILWRITEMASK];
  s->scissor = rs[PLAT_RS_SCISSORTESTENABLE] != 0;
  // The scissor rectangle clipped to the render target (an empty one draws nothing).
  const int targetWidth = static_cast<int>(TargetWidth()), targetHeight = static_cast<int>(TargetHeight());
  PLAT_RECT box{0, 0, targetWidth, targetHeight};
  if (!m_bScissorWhole) {
    box.left = std::clamp(m_scissor.left, 0, targetWidth);
    box.top = std::clamp(m_scissor.top, 0, targetHeight);
    box.right = std::clamp(m_scissor.right, box.left, targetWidth);
    box.bottom = std::clamp(m_scissor.bottom, box.top, targetHeight);
  }
  s->scissorRect[0] = box.left;
  s->scissorRect[1] = GLRow(box.top, box.bottom);
  s->scissorRect[2] = box.right - box.left;
  s->scissorRect[3] = box.bottom - box.top;
  s->viewport[0] = static_cast<GLint>(m_viewport.X);
  s->viewport[1] = GLRow(static_cast<int>(m_viewport.Y), static_cast<int>(m_viewport.Y + m_viewport.Height));
  s->viewport[2] = static_cast<GLint>(m_viewport.Width);
  s->viewport[3] = static_cast<GLint>(m_viewport.Height);
  s->depthRange[0] = m_viewport.MinZ;
  s->depthRange[1] = m_viewport.MaxZ;
  // Clip space as the game's matrices make it, y up toward the picture's top and
  // depth 0..1. A render target keeps the top row at OpenGL's row 0 (the upper-left
  // origin, or without clip control a flip in the vertex programs); the back
  // buffer keeps OpenGL's own origin, so it is stored as the window shows it.
  s->clipOrigin = m_pRenderTarget ? GL_UPPER_LEFT : GL_LOWER_LEFT;
  // Mirroring y in the vertex programs turns the windings around; either origin
  // of clip control leaves them as the game's data has them, clockwise in front.
  s->frontFace = FlipsYInShader() ? GL_CCW : GL_CW;
}

bool CPlatDevice::FlipsYInShader() const { return !m_gl->ClipControl && m_pRenderTarget; }

int CPlatDevice::GLRow(int top, int bottom) const {
  return m_pRenderTarget ? top : static_cast<int>(TargetHeight()) - bottom;
}

void CPlatDevice::ApplyState(SPlatGLContext* ctx, const SPlatGLState& w) {
  SPlatGLState& a = ctx->device.applied;
  bool all = !a.known;
  auto toggle = [&](bool on, bool& was, GLenum cap) {
    if (all || on != was) {
      if (on)
        GL(Enable)(cap);
      else
        GL(Disable)(cap);
    }
  };
  toggle(w.cull, a.cull, GL_CULL_FACE);
  if (all || w.cullFace != a.cullFace)
    GL(CullFace)(w.cullFace);
  if (all || w.polygonMode != a.polygonMode)
    GL(PolygonMode)(GL_FRONT_AND_BACK, w.polygonMode);
  toggle(w.depthTest, a.depthTest, GL_DEPTH_TEST);
  if (all || w.depthFunc != a.depthFunc)
    GL(DepthFunc)(w.depthFunc);
  if (all || w.depthMask != a.depthMask)
    GL(DepthMask)(w.depthMask ? GL_TRUE : GL_FALSE);
  toggle(w.blend, a.blend, GL_BLEND);
  if (all || w.blendSrc != a.blendSrc || w.blendDst != a.blendDst || w.blendSrcAlpha != a.blendSrcAlpha ||
      w.blendDstAlpha != a.blendDstAlpha)
    GL(BlendFuncSeparate)(w.blendSrc, w.blendDst, w.blendSrcAlpha, w.blendDstAlpha);
  if (all || w.blendEq != a.blendEq || w.blendEqAlpha != a.blendEqAlpha)
    GL(BlendEquationSeparate)(w.blendEq, w.blendEqAlpha);
  if (all || w.blendFactor != a.blendFactor) {
    uint32_t f = w.blendFactor;
    GL(BlendColor)(((f >> 16) & 0xFF) / 255.0f, ((f >> 8) & 0xFF) / 255.0f, (f & 0xFF) / 255.0f,
                   ((f >> 24) & 0xFF) / 255.0f);
  }
  if (all || w.colorMask != a.colorMask)
    GL(ColorMask)(w.colorMask & 1 ? GL_TRUE : GL_FALSE, w.colorMask & 2 ? GL_TRUE : GL_FALSE,
                  w.colorMask & 4 ? GL_TRUE : GL_FALSE, w.colorMask & 8 ? GL_TRUE : GL_FALSE);
  toggle(w.stencil, a.stencil, GL_STENCIL_TEST);
  for (int face = 0; face < 2; ++face) {
    GLenum glFace = face == 0 ? GL_FRONT : GL_BACK;
    if (all || w.stencilFunc[face] != a.stencilFunc[face] || w.stencilRef != a.stencilRef ||
        w.stencilMask != a.stencilMask)
      GL(StencilFuncSeparate)(glFace, w.stencilFunc[face], w.stencilRef, w.stencilMask);
    if (all || std::memcmp(w.stencilOps[face], a.stencilOps[face], sizeof w.stencilOps[face]) != 0)
      GL(StencilOpSeparate)(glFace, w.stencilOps[face][0], w.stencilOps[face][1], w.stencilOps[face][2]);
  }
  if (all || w.stencilWriteMask != a.stencilWriteMask)
    GL(StencilMask)(w.stencilWriteMask);
  toggle(w.scissor, a.scissor, GL_SCISSOR_TEST);
  if (all || std::memcmp(w.scissorRect, a.scissorRect, sizeof w.scissorRect) != 0)
    GL(Scissor)(w.scissorRect[0], w.scissorRect[1], w.scissorRect[2], w.scissorRect[3]);
  if (all || std::memcmp(w.viewport, a.viewport, sizeof w.viewport) != 0)
    GL(Viewport)(w.viewport[0], w.viewport[1], w.viewport[2], w.viewport[3]);
  if (all || w.depthRange[0] != a.depthRange[0] || w.depthRange[1] != a.depthRange[1])
    GL(DepthRange)(w.depthRange[0], w.depthRange[1]);
  if (m_gl->ClipControl && (all || w.clipOrigin != a.clipOrigin))
    GL(ClipControl)(w.clipOrigin, GL_ZERO_TO_ONE);
  if (all || w.frontFace != a.frontFace)
    GL(FrontFace)(w.frontFace);
  a = w;
}

void CPlatDevice::SyncState(SPlatGLContext* ctx) {
  SPlatContextState& s = ctx->device;
  if (s.applied.known && s.appliedVersion == m_uStateVersion)
    return;
  RestoreState(ctx);
  s.appliedVersion = m_uStateVersion;
}

void CPlatDevice::StateChanged() {
  // The change goes out at once on the calling thread's context when that context
  // was up to date; other contexts catch up at their next clear or draw.
  SPlatGLContext* ctx = m_contexts->Acquire();
  bool inSync = ctx && ctx->device.applied.known && ctx->device.deviceSerial == m_uSerial &&
                ctx->device.appliedVersion == m_uStateVersion;
  ++m_uStateVersion;
  if (inSync && (ctx = PrepareContext()))
    SyncState(ctx);
}

PLAT_RESULT CPlatDevice::SetRenderState(PLAT_RENDERSTATETYPE state, uint32_t value) {
  CCall call(this, PLAT_OP_SETRENDERSTATE);
  if (state >= PLAT_RS_SLOT_COUNT)
    return PLAT_ERR_INVALIDCALL;
  if (m_aRenderStates[state] == value)
    return PLAT_OK;
  m_aRenderStates[state] = value;
  StateChanged();
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::GetRenderState(PLAT_RENDERSTATETYPE state, uint32_t* value) {
  CCall call(this, PLAT_OP_GETRENDERSTATE);
  if (state >= PLAT_RS_SLOT_COUNT || !value)
    return PLAT_ERR_INVALIDCALL;
  *value = m_aRenderStates[state];
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::SetSamplerState(uint32_t sampler, PLAT_SAMPLERSTATETYPE type, uint32_t value) {
  CCall call(this, PLAT_OP_SETSAMPLERSTATE);
  // Samplers reach OpenGL with the textures they filter, when drawing.
  return WriteSlot(m_aSamplerStates, sampler, type, value);
}

PLAT_RESULT CPlatDevice::GetSamplerState(uint32_t sampler, PLAT_SAMPLERSTATETYPE type, uint32_t* value) {
  CCall call(this, PLAT_OP_GETSAMPLERSTATE);
  return ReadSlot(m_aSamplerStates, sampler, type, value);
}

PLAT_RESULT CPlatDevice::SetTextureStageState(uint32_t stage, PLAT_TEXTURESTAGESTATETYPE type, uint32_t value) {
  CCall call(this, PLAT_OP_SETTEXTURESTAGESTATE);
  // Texture stages become fragment programs when drawing.
  return WriteSlot(m_aStageStates, stage, type, value);
}

PLAT_RESULT CPlatDevice::GetTextureStageState(uint32_t stage, PLAT_TEXTURESTAGESTATETYPE type, uint32_t* value) {
  CCall call(this, PLAT_OP_GETTEXTURESTAGESTATE);
  return ReadSlot(m_aStageStates, stage, type, value);
}

PLAT_RESULT CPlatDevice::SetViewport(const PLAT_VIEWPORT* viewport) {
  CCall call(this, PLAT_OP_SETVIEWPORT);
  if (!viewport || viewport->Width == 0 || viewport->Height == 0 || viewport->X + viewport->Width > TargetWidth() ||
      viewport->Y + viewport->Height > TargetHeight())
    return PLAT_ERR_INVALIDCALL;
  if (*viewport == m_viewport)
    return PLAT_OK;
  m_viewport = *viewport;
  StateChanged();
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::SetScissorRect(const PLAT_RECT* rect) {
  CCall call(this, PLAT_OP_SCISSORRECT);
  if (!rect || rect->right < rect->left || rect->bottom < rect->top)
    return PLAT_ERR_INVALIDCALL;
  if (!m_bScissorWhole && std::memcmp(rect, &m_scissor, sizeof m_scissor) == 0)
    return PLAT_OK;
  m_scissor = *rect;
  m_bScissorWhole = false;
  StateChanged();
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::GetScissorRect(PLAT_RECT* rect) {
  CCall call(this, PLAT_OP_SCISSORRECT);
  if (!rect)
    return PLAT_ERR_INVALIDCALL;
  *rect = m_bScissorWhole ? PLAT_RECT{0, 0, static_cast<int>(TargetWidth()), static_cast<int>(TargetHeight())}
                          : m_scissor;
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::GetViewport(PLAT_VIEWPORT* viewport) {
  CCall call(this, PLAT_OP_GETVIEWPORT);
  if (!viewport)
    return PLAT_ERR_INVALIDCALL;
  *viewport = m_viewport;
  return PLAT_OK;
}
