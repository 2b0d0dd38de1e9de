// One-call render-state presets over the device (depth, alpha test, blending,
// colour write), the per-frame defaults, and the conversions between window pixels,
// the 2D virtual screen and clip space. Each preset sets exactly the states it
// names, in that order, and restores nothing.
//
// Used by the main thread and, while a mode loads, by the loading-screen thread;
// the two never use them at the same time.
#pragma once
#include <cstdint>

class CScreenRect;

// Comparison indices of SetZFunc and SetAlphaFunc: NEVER, ALWAYS, LESS, LESSEQUAL,
// EQUAL, GREATEREQUAL, GREATER, NOTEQUAL (D3D's values by index).
extern const uint32_t g_aCompareFunctions[8];

// DiffuseSkin.vsh current; blending SRCALPHA / INVSRCALPHA on; depth test and write
// on with GREATEREQUAL; alpha test off, reference 0, ALWAYS.
void ResetRenderStates();
// Clears only the depth buffer, to 0.0.
void ClearZBuffer();
// Viewport over x0..x1 of 512 across and y0..y1 of 256 down the back buffer.
void SetViewport2D(float x0, float x1, float y0, float y1);
void SetZBufferState(bool test, bool write);
void SetZFunc(int compareIndex);
// The reference is halved (0..255 becomes 0..127).
void SetAlphaTest(bool enable, uint8_t reference);
void SetAlphaFunc(int compareIndex);
void DisableAlphaBlend();
void SetBlendInvDestAlpha();
void SetBlendDestAlpha();
void SetBlendDestAlphaAdd();
void SetBlendAlpha();
// Level on the engine colour scale becomes a grey blend factor.
void SetBlendMultiplyFactor(int level);
void SetBlendOpaque();
void SetBlendFactor(int level);
void SetBlendAddFactor(int level);
void SetBlendAdditive();
void SetBlendSrcAlphaOnly();
void SetColorWriteMask(bool red, bool green, bool blue, bool alpha);

// Window pixels and the virtual screen (W x H = the back buffer).
float PixelToVirtualX(int x);
float PixelToVirtualY(int y);
int VirtualToPixelX(float x);
int VirtualToPixelY(float y);
// The virtual screen in the back buffer's pixels, which the window's client size
// need not match (a window narrower than its back buffer).
float VirtualToBackBufferX(float x);
float VirtualToBackBufferY(float y);
// Clip-space point (x, y, z, w) to the virtual screen with depth, w = 1.
void ProjectToScreen2D(float out[4], const float in[4]);

// Hit tests of window pixels against screen rectangles and virtual boxes (edges inside).
bool IsPointInScreenRect(int px, int py, const CScreenRect& rect);
bool HitTestScreenRect(int px, int py, const CScreenRect& rect);
bool IsMouseInScreenRect(const CScreenRect& rect);
bool IsPointInBox2D(int px, int py, const float minimum[2], const float maximum[2]);
