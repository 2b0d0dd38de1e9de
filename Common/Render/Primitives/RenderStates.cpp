// Render-state presets, per-frame defaults and 2D coordinate conversions.
#include "Common/Render/Primitives/RenderStates.h"

#include "Common/Render/Primitives/EngineColor.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "game/MainWindowProc.h"

// Sends render states straight to the device and converts between window pixels, the 2D virtual
// screen and clip space. The presets funnel through Set, and the blending ones through Blend, with
// no cached copy, so the device holds the only record of what is current. The virtual screen is
// 512 by 256 units centred on (2048, 2048), which is where the constants 1792 and 1920 come from.
// The hit tests convert the pixel to virtual units first and compare there.
const uint32_t g_aCompareFunctions[8] = {PLAT_CMP_NEVER,     PLAT_CMP_ALWAYS,       PLAT_CMP_LESS,
                                         PLAT_CMP_LESSEQUAL, PLAT_CMP_EQUAL,        PLAT_CMP_GREATEREQUAL,
                                         PLAT_CMP_GREATER,   PLAT_CMP_NOTEQUAL};

namespace {
void Set(PLAT_RENDERSTATETYPE state, uint32_t value) { g_Engine.pDevice->SetRenderState(state, value); }

// Also switches blending on, so any blend preset undoes DisableAlphaBlend. The blend operation is
// not set here.
void Blend(uint32_t source, uint32_t destination) {
  Set(PLAT_RS_ALPHABLENDENABLE, 1);
  Set(PLAT_RS_SRCBLEND, source);
  Set(PLAT_RS_DESTBLEND, destination);
}

// The device has one blend factor: a later level replaces it, and presets without a level leave it
// alone.
void BlendWithFactor(uint32_t source, uint32_t destination, int level) {
  Blend(source, destination);
  Set(PLAT_RS_BLENDFACTOR, PackEngineGrey(level));
}
}  // namespace

// Sets neither the colour write mask nor the blend factor itself, so a mask narrowed by DrawQuad2D
// has to be widened with SetColorWriteMask.
void ResetRenderStates() {
  g_pVertexShaderManager->GetResetShader()->Select();
  Blend(PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA);
  Set(PLAT_RS_ZENABLE, 1);
  Set(PLAT_RS_ZWRITEENABLE, 1);
  // Greater depth counts as nearer, which is why ClearZBuffer clears to 0.0; the two must change
  // together.
  Set(PLAT_RS_ZFUNC, PLAT_CMP_GREATEREQUAL);
  Set(PLAT_RS_ALPHATESTENABLE, 0);
  Set(PLAT_RS_ALPHAREF, 0);
  Set(PLAT_RS_ALPHAFUNC, PLAT_CMP_ALWAYS);
}

void ClearZBuffer() { g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_ZBUFFER, 0, 0.0f, 0); }

// Coordinates start at 0 here, not at 1792 and 1920. On a 1920-pixel-wide screen x0 = 128 and x1 =
// 384 give X = 480 and Width = 960. The casts are to unsigned, so x0 and y0 must not be negative
// nor exceed x1 and y1.
void SetViewport2D(float x0, float x1, float y0, float y1) {
  float w = static_cast<float>(g_iScreenWidth), h = static_cast<float>(g_iScreenHeight);
  PLAT_VIEWPORT vp;
  vp.X = static_cast<uint32_t>(w * x0 / 512.0f);
  vp.Y = static_cast<uint32_t>(h * y0 / 256.0f);
  vp.Width = static_cast<uint32_t>(w * (x1 - x0) / 512.0f);
  vp.Height = static_cast<uint32_t>(h * (y1 - y0) / 256.0f);
  vp.MinZ = 0;
  vp.MaxZ = 1;
  g_Engine.pDevice->SetViewport(&vp);
}

void SetZBufferState(bool test, bool write) {
  Set(PLAT_RS_ZENABLE, test);
  Set(PLAT_RS_ZWRITEENABLE, write);
}

// The index is used unchecked and must be 0 to 7.
void SetZFunc(int compareIndex) { Set(PLAT_RS_ZFUNC, g_aCompareFunctions[compareIndex]); }

// Leaves the comparison alone: after ResetRenderStates it is ALWAYS, so enabling the test rejects
// nothing until SetAlphaFunc picks another.
void SetAlphaTest(bool enable, uint8_t reference) {
  Set(PLAT_RS_ALPHATESTENABLE, enable);
  Set(PLAT_RS_ALPHAREF, reference >> 1);
}

void SetAlphaFunc(int compareIndex) { Set(PLAT_RS_ALPHAFUNC, g_aCompareFunctions[compareIndex]); }

void DisableAlphaBlend() { Set(PLAT_RS_ALPHABLENDENABLE, 0); }
void SetBlendInvDestAlpha() { Blend(PLAT_BLEND_INVDESTALPHA, PLAT_BLEND_DESTALPHA); }
void SetBlendDestAlpha() { Blend(PLAT_BLEND_DESTALPHA, PLAT_BLEND_INVDESTALPHA); }
void SetBlendDestAlphaAdd() { Blend(PLAT_BLEND_DESTALPHA, PLAT_BLEND_ONE); }
void SetBlendAlpha() { Blend(PLAT_BLEND_SRCALPHA, PLAT_BLEND_INVSRCALPHA); }
// The source colour is multiplied by zero, so what is drawn only scales the target by the grey
// level.
void SetBlendMultiplyFactor(int level) { BlendWithFactor(PLAT_BLEND_ZERO, PLAT_BLEND_BLENDFACTOR, level); }
void SetBlendOpaque() { Blend(PLAT_BLEND_ONE, PLAT_BLEND_ZERO); }
// Crossfade: source times level plus target times the remainder.
void SetBlendFactor(int level) { BlendWithFactor(PLAT_BLEND_BLENDFACTOR, PLAT_BLEND_INVBLENDFACTOR, level); }
void SetBlendAddFactor(int level) { BlendWithFactor(PLAT_BLEND_BLENDFACTOR, PLAT_BLEND_ONE, level); }
void SetBlendAdditive() { Blend(PLAT_BLEND_SRCALPHA, PLAT_BLEND_ONE); }
void SetBlendSrcAlphaOnly() { Blend(PLAT_BLEND_SRCALPHA, PLAT_BLEND_ZERO); }

void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) {
  Set(PLAT_RS_COLORWRITEENABLE, (red ? 1u : 0u) | (green ? 2u : 0u) | (blue ? 4u : 0u) | (alpha ? 8u : 0u));
}

float PixelToVirtualX(int x) { return static_cast<float>(x) * 512.0f / static_cast<float>(g_iScreenWidth) + 1792.0f; }
float PixelToVirtualY(int y) { return static_cast<float>(y) * 256.0f / static_cast<float>(g_iScreenHeight) + 1920.0f; }
// The cast truncates toward zero, so a point less than one pixel left of the screen also gives 0.
int VirtualToPixelX(float x) { return static_cast<int>(static_cast<float>(g_iScreenWidth) / 512.0f * (x - 1792.0f)); }
int VirtualToPixelY(float y) { return static_cast<int>(static_cast<float>(g_iScreenHeight) / 256.0f * (y - 1920.0f)); }
float VirtualToBackBufferX(float x) {
  return static_cast<float>(g_Engine.PresentParams.BackBufferWidth) * (x - 1792.0f) / 512.0f;
}
float VirtualToBackBufferY(float y) {
  return static_cast<float>(g_Engine.PresentParams.BackBufferHeight) * (y - 1920.0f) / 256.0f;
}

// in[3] must not be zero. Results are held in locals first, so out may be the same array as in.
// For (2, 1, 1, 2) the output is (2304, 1984, 0.5, 1); y is subtracted because clip space points
// up and the virtual screen down.
void ProjectToScreen2D(float out[4], const float in[4]) {
  float r = 1.0f / in[3];
  float x = in[0] * r * 256.0f + 2048.0f;
  float y = 2048.0f - in[1] * r * 128.0f;
  float z = in[2] * r;
  float w = in[3] * r;
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

bool IsPointInScreenRect(int px, int py, const CScreenRect& rect) {
  float x = PixelToVirtualX(px), y = PixelToVirtualY(py);
  float left = rect.GetLeft2D(), top = rect.GetTop2D();
  return left <= x && x <= left + rect.GetWidth2D() && top <= y && y <= top + rect.GetHeight2D();
}

// The product is not positive when x lies between the two edges in either order, so a rectangle of
// negative size can be hit here but not in IsPointInScreenRect. With left 10, width -4 and x = 8
// it is 2 * -2 = -4, a hit.
bool HitTestScreenRect(int px, int py, const CScreenRect& rect) {
  float x = PixelToVirtualX(px), y = PixelToVirtualY(py);
  float left = rect.GetLeft2D(), top = rect.GetTop2D();
  return (left - x) * (left + rect.GetWidth2D() - x) <= 0 && (top - y) * (top + rect.GetHeight2D() - y) <= 0;
}

bool IsMouseInScreenRect(const CScreenRect& rect) { return HitTestScreenRect(g_MousePos.x, g_MousePos.y, rect); }

// Each minimum must not exceed its maximum, or nothing is inside.
bool IsPointInBox2D(int px, int py, const float minimum[2], const float maximum[2]) {
  float x = PixelToVirtualX(px), y = PixelToVirtualY(py);
  return minimum[0] <= x && x <= maximum[0] && minimum[1] <= y && y <= maximum[1];
}
