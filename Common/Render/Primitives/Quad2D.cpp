// Textured 2D quads.
#include "Common/Render/Primitives/Quad2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatTexture.h"

namespace {
// Draws textured rectangles on the 2D virtual screen and mixes two textures on the CPU. Upright
// rectangles go through DrawQuad2D as two corners in g_Sprite2D; mirrored and rotated ones go as
// six vertices, two triangles, through g_Triangle2D. Both batches are global and begun anew here,
// so a call discards vertices a caller has added to the same batch but not yet drawn. The batches
// store 1 - v, and the functions taking a top-left window flip v beforehand to cancel that.
// LerpTextures uses neither batch and works on locked pixels.
bool g_bQuad2DWrap = true;
// All quads share one depth, so under the GREATEREQUAL test of ResetRenderStates a later quad
// passes over an earlier one.
constexpr float kDepth = 1.0f;
}  // namespace

void SetQuad2DFlag(bool wrap) { g_bQuad2DWrap = wrap; }
bool GetQuad2DFlag() { return g_bQuad2DWrap; }

void DrawQuad2D(CTexture* texture, float x, float y, float width, float height, int r, int g, int b, int a, float u,
                float v, float du, float dv, bool blend, bool colorOnly) {
  // Without blend the caller's current blending stays in force; it is not switched off.
  if (blend)
    SetBlendAlpha();
  // Draws colour while leaving the depth buffer and the target's alpha untouched. Without
  // colorOnly both states stay as the caller left them.
  if (colorOnly) {
    g_Engine.pDevice->SetRenderState(PLAT_RS_ZWRITEENABLE, 0);
    SetColorWriteMask(true, true, true, false);
  }
  g_Sprite2D.Begin(texture, g_bQuad2DWrap);
  // The first point is the top-left corner and takes the larger v, because AddPoint stores 1 - v:
  // with v = 0 and dv = 0.25 the top edge stores 0.75 and the bottom edge 1.
  g_Sprite2D.AddPoint(u, v + dv, x, y, kDepth, r, g, b, a);
  g_Sprite2D.AddPoint(u + du, v, x + width, y + height, kDepth, r, g, b, a);
  g_Sprite2D.Draw();
}

void DrawScreenRect(CTexture* texture, const CScreenRect& rect, int r, int g, int b, int a, float u, float v, float du,
                    float dv, bool blend, bool colorOnly) {
  // Turns a window measured from the top into one measured from the bottom. With v = 0 and dv =
  // 0.25 it passes 0.75; the top edge then stores 1 - (0.75 + 0.25) = 0 and the bottom edge 1 -
  // 0.75 = 0.25.
  DrawQuad2D(texture, rect.GetLeft2D(), rect.GetTop2D(), rect.GetWidth2D(), rect.GetHeight2D(), r, g, b, a, u,
             1 - v - dv, du, dv, blend, colorOnly);
}

// The v values in uv count from the texture's bottom, since AddVertex stores 1 - v. Addressing is
// CLAMP whatever SetQuad2DFlag chose.
void DrawQuadCorners2D(CTexture* texture, float x, float y, float width, float height, int r, int g, int b, int a,
                       const float uv[4][2]) {
  SetBlendAlpha();
  g_Engine.pDevice->SetRenderState(PLAT_RS_ZWRITEENABLE, 0);
  g_Triangle2D.Begin(texture, false);
  const float corners[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  // top-left, bottom-left, bottom-right, then top-left, bottom-right, top-right
  for (int i : {0, 3, 2, 0, 2, 1})
    g_Triangle2D.AddVertex(uv[i][0], uv[i][1], corners[i][0], corners[i][1], kDepth, r, g, b, a);
  g_Triangle2D.DrawList();
}

void DrawScreenRectFlipped(CTexture* texture, const CScreenRect& rect, int r, int g, int b, int a, float u, float v,
                           float du, float dv, int arrangement) {
  // Flipped here because AddVertex flips again: v = 0 gives vT = 1, which is stored as 0, the
  // texture's top row.
  float uL = u, uR = u + du, vT = 1 - v, vB = 1 - v - dv;
  // Corners top-left, top-right, bottom-right, bottom-left.
  float uv[4][2] = {{uL, vT}, {uR, vT}, {uR, vB}, {uL, vB}};
  // Screen corners stay put and only their UV pairs are permuted. Arrangement 1 swaps the pairs of
  // top-left and bottom-right, 3 those of top-right and bottom-left, and 2 swaps left with right
  // on both edges.
  if (arrangement == 1) {
    const float m[4][2] = {{uR, vB}, {uR, vT}, {uL, vT}, {uL, vB}};
    std::copy(&m[0][0], &m[0][0] + 8, &uv[0][0]);
  } else if (arrangement == 2) {
    const float m[4][2] = {{uR, vT}, {uL, vT}, {uL, vB}, {uR, vB}};
    std::copy(&m[0][0], &m[0][0] + 8, &uv[0][0]);
  } else if (arrangement == 3) {
    const float m[4][2] = {{uL, vT}, {uL, vB}, {uR, vB}, {uR, vT}};
    std::copy(&m[0][0], &m[0][0] + 8, &uv[0][0]);
  }
  DrawQuadCorners2D(texture, rect.GetLeft2D(), rect.GetTop2D(), rect.GetWidth2D(), rect.GetHeight2D(), r, g, b, a,
                    uv);
}

// Sets no blending, so the caller's applies, but does enable all four colour channels.
void DrawScreenRectRotated(CTexture* texture, const CScreenRect& rect, float angle, int r, int g, int b, int a,
                           float u, float v, float du, float dv, bool wrap) {
  float left = rect.GetLeft2D(), top = rect.GetTop2D(), w = rect.GetWidth2D(), h = rect.GetHeight2D();
  float cx = left + w / 2, cy = top + h / 2;
  float corner[4][2];
  for (int i = 0; i < 4; ++i) {
    // Corners are a quarter turn apart. At angle 0 they come out as top-left, bottom-left,
    // bottom-right, top-right, which is why the vertices below pair index 3 with the top-right UV
    // and index 1 with the bottom-left. A positive angle turns counterclockwise on screen, as y
    // grows downwards.
    float theta = angle + static_cast<float>(i) * 1.5707964f;
    float s = std::sin(theta), c = std::cos(theta);
    // The turn acts on a unit square that w and h then stretch, so a quarter turn gives the same
    // outline with the picture moved on by one corner.
    corner[i][0] = cx - (s + c) / 2 * w;
    corner[i][1] = cy - (c - s) / 2 * h;
  }
  g_Engine.pDevice->SetRenderState(PLAT_RS_ZWRITEENABLE, 0);
  SetColorWriteMask(true, true, true, true);
  g_Triangle2D.Begin(texture, wrap);
  float vT = 1 - v, vB = 1 - v - dv;
  auto add = [&](float tu, float tv, int i) {
    g_Triangle2D.AddVertex(tu, tv, corner[i][0], corner[i][1], kDepth, r, g, b, a);
  };
  add(u, vT, 0);
  add(u + du, vT, 3);
  add(u + du, vB, 2);
  add(u, vT, 0);
  add(u + du, vB, 2);
  add(u, vB, 1);
  g_Triangle2D.DrawList();
}

// The three pointers must not be null; only their device textures are tested.
void LerpTextures(CTexture* target, CTexture* first, CTexture* second, float t) {
  CPlatTexture* tt = target->GetD3DTexture();
  CPlatTexture* ft = first->GetD3DTexture();
  CPlatTexture* st = second->GetD3DTexture();
  if (!tt || !ft || !st)
    return;
  PLAT_LOCKED_RECT to, from1, from2;
  if (PLAT_FAILED(tt->LockRect(0, &to, nullptr, PLAT_LOCK_DISCARD)))
    return;
  bool firstLocked = PLAT_SUCCEEDED(ft->LockRect(0, &from1, nullptr, PLAT_LOCK_READONLY));
  // One texture given twice is locked once (a second lock of it would fail).
  const bool sameSource = st == ft;
  bool secondLocked = sameSource ? firstLocked : PLAT_SUCCEEDED(st->LockRect(0, &from2, nullptr, PLAT_LOCK_READONLY));
  if (sameSource)
    from2 = from1;
  if (firstLocked && secondLocked) {
    // Clamped before the conversion: a blend from a damaged save (NaN, or too large
    // for an int) counts as 0 or 256.
    const float scaled = t * 256.0f;
    // Weight of first in 256ths, so t = 1 gives 256 and reproduces first exactly. With first 200,
    // second 100 and t = 0.5, k is 128 and the byte becomes 100 + (100 * 128 >> 8) = 150.
    const int k = scaled > 0 ? (scaled < 256 ? static_cast<int>(scaled) : 256) : 0;
    // Rows and row lengths common to the three, each addressed with its own pitch,
    // so textures of different sizes cannot be read or written past their ends.
    PLAT_SURFACE_DESC dt, d1, d2;
    tt->GetLevelDesc(0, &dt);
    ft->GetLevelDesc(0, &d1);
    st->GetLevelDesc(0, &d2);
    unsigned rows = std::min({dt.Height, d1.Height, d2.Height});
    int bytes = std::min({to.Pitch, from1.Pitch, from2.Pitch});
    for (unsigned y = 0; y < rows; ++y) {
      auto* out = static_cast<uint8_t*>(to.pBits) + y * static_cast<size_t>(to.Pitch);
      const auto* f = static_cast<const uint8_t*>(from1.pBits) + y * static_cast<size_t>(from1.Pitch);
      const auto* s = static_cast<const uint8_t*>(from2.pBits) + y * static_cast<size_t>(from2.Pitch);
      for (int x = 0; x + 4 <= bytes; x += 4) {
        for (int c = 0; c < 3; ++c)
          out[x + c] = static_cast<uint8_t>(s[x + c] + (((f[x + c] - s[x + c]) * k) >> 8));
        out[x + 3] = 255;
      }
    }
  }
  // Each source is unlocked only if its own lock succeeded, and a shared source only once, through
  // ft.
  if (secondLocked && !sameSource)
    st->UnlockRect(0);
  if (firstLocked)
    ft->UnlockRect(0);
  tt->UnlockRect(0);
}
