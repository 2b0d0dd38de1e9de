// Textured 2D quads into the virtual screen through g_Sprite2D and g_Triangle2D,
// all at depth 1.0 with one colour on the engine scale: DrawScreenRect (a window of
// a texture into a CScreenRect, the GUI's everyday call) and its mirrored and
// rotated forms; and the per-pixel blend of two textures into a third. The states
// these set (blending, depth write, colour write) stay set.
#pragma once

class CScreenRect;
class CTexture;

// Addressing of DrawQuad2D: true WRAP (the start value), false CLAMP.
void SetQuad2DFlag(bool wrap);
bool GetQuad2DFlag();

// Texture window (u, v, du, dv) with v measured from the texture's bottom.
void DrawQuad2D(CTexture* texture, float x, float y, float width, float height, int r, int g, int b, int a, float u,
                float v, float du, float dv, bool blend, bool colorOnly);
// Texture window measured from the texture's top-left.
void DrawScreenRect(CTexture* texture, const CScreenRect& rect, int r, int g, int b, int a, float u, float v, float du,
                    float dv, bool blend, bool colorOnly);
// UV pairs of the corners top-left, top-right, bottom-right, bottom-left.
void DrawQuadCorners2D(CTexture* texture, float x, float y, float width, float height, int r, int g, int b, int a,
                       const float uv[4][2]);
// Arrangement 1 mirrors across the bottom-left/top-right diagonal, 2 left to
// right, 3 across the top-left/bottom-right diagonal; others leave the window.
void DrawScreenRectFlipped(CTexture* texture, const CScreenRect& rect, int r, int g, int b, int a, float u, float v,
                           float du, float dv, int arrangement);
void DrawScreenRectRotated(CTexture* texture, const CScreenRect& rect, float angle, int r, int g, int b, int a,
                           float u, float v, float du, float dv, bool wrap);

// Per colour byte target = second + (first - second) * t, alpha 255; the three
// textures are 32-bit and of one size.
void LerpTextures(CTexture* target, CTexture* first, CTexture* second, float t);
