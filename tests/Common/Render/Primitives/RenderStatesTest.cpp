// Render-state presets on real pixels (every blend preset, the colour mask), the
// values they store, and the conversions between window pixels and the virtual screen.
#include "Common/Render/Primitives/RenderStates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <new>

#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "support/DrawSession.h"

namespace {

using RenderStates = DrawSessionTest;

uint32_t State(PLAT_RENDERSTATETYPE s) {
  uint32_t v = 0;
  g_Engine.pDevice->GetRenderState(s, &v);
  return v;
}

TEST_F(RenderStates, PresetValues) {
  SetAlphaTest(true, 255);
  EXPECT_EQ(State(PLAT_RS_ALPHAREF), 127u);
  SetAlphaTest(true, 1);
  EXPECT_EQ(State(PLAT_RS_ALPHAREF), 0u);
  const struct {
    int level;
    uint32_t factor;
  } factors[] = {{127, 0xFEFEFEFEu}, {128, 0xFFFFFFFFu}, {200, 0xFFFFFFFFu}, {0, 0u}};
  for (const auto& f : factors) {
    SetBlendFactor(f.level);
    EXPECT_EQ(State(PLAT_RS_BLENDFACTOR), f.factor) << f.level;
  }
  SetColorWriteMask(true, false, true, false);
  EXPECT_EQ(State(PLAT_RS_COLORWRITEENABLE), 5u);
  for (int i = 0; i < 8; ++i) {
    SetZFunc(i);
    EXPECT_EQ(State(PLAT_RS_ZFUNC), g_aCompareFunctions[i]);
  }
  const uint32_t order[8] = {PLAT_CMP_NEVER, PLAT_CMP_ALWAYS, PLAT_CMP_LESS, PLAT_CMP_LESSEQUAL,
                             PLAT_CMP_EQUAL, PLAT_CMP_GREATEREQUAL, PLAT_CMP_GREATER, PLAT_CMP_NOTEQUAL};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(g_aCompareFunctions[i], order[i]);
  ResetRenderStates();
  EXPECT_EQ(State(PLAT_RS_ZFUNC), PLAT_CMP_GREATEREQUAL);
  EXPECT_EQ(State(PLAT_RS_ALPHATESTENABLE), 0u);
  EXPECT_EQ(State(PLAT_RS_SRCBLEND), PLAT_BLEND_SRCALPHA);
  EXPECT_EQ(g_pCurrentVertexShader, g_pVertexShaderManager->GetShader("diffuseskin.vsh"));
}

TEST_F(RenderStates, ResetSelectsTheSkinShaderOfTheRegistryInUseEvenAtAnOldAddress) {
  // Two registries of our own, one after the other at the same address (as the
  // allocator may place a new one once the old one is freed): the reset must select
  // the second one's shader, not a freed one remembered by the registry's address.
  CVertexShaderManager* const session = g_pVertexShaderManager;
  CVertexShader* const sprites = g_pSpritesShader;
  alignas(CVertexShaderManager) unsigned char storage[sizeof(CVertexShaderManager)];
  g_pVertexShaderManager = new (storage) CVertexShaderManager;
  ResetRenderStates();
  g_pVertexShaderManager->~CVertexShaderManager();
  CVertexShaderManager* second = new (storage) CVertexShaderManager;
  ResetRenderStates();
  EXPECT_EQ(g_pCurrentVertexShader, second->GetShader("DiffuseSkin.vsh"));
  second->~CVertexShaderManager();
  g_pVertexShaderManager = session;
  g_pSpritesShader = sprites;
  g_pCurrentVertexShader = nullptr;
}

// Clears to dst, draws one full-screen rectangle of the engine colour src under the
// preset, and returns the centre pixel.
uint32_t Blend(const std::function<void()>& preset, uint32_t dst, const int src[4]) {
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, dst, 0, 0);
  preset();
  const float a[3] = {1792, 1920, 1}, b[3] = {2304, 2176, 1};
  g_Sprite2D.BeginColored();
  g_Sprite2D.AddColoredRect(a, b, src[0], src[1], src[2], src[3]);
  g_Sprite2D.Draw();
  std::vector<uint32_t> pixels;
  g_Engine.pDevice->ReadBackBuffer(&pixels, nullptr, nullptr);
  return pixels[300 * 800 + 400];
}

TEST_F(RenderStates, EveryBlendPresetOnPixels) {
  SetZBufferState(false, false);
  const int src[4] = {100, 50, 128, 64};              // bytes R 200, G 100, B 255, A 128
  const double s[4] = {200, 100, 255, 128};          // R, G, B, A
  const uint32_t dst = 0x40208040u;                  // A 64, R 32, G 128, B 64
  const double d[4] = {32, 128, 64, 64};
  const double sa = 128 / 255.0, da = 64 / 255.0, f = 128 / 255.0;  // level 64 gives 128
  struct SCase {
    const char* name;
    std::function<void()> preset;
    std::function<double(double, double)> result;  // of one channel, source and destination
  };
  const SCase cases[] = {
      {"alpha", SetBlendAlpha, [&](double x, double y) { return x * sa + y * (1 - sa); }},
      {"additive", SetBlendAdditive, [&](double x, double y) { return x * sa + y; }},
      {"source alpha only", SetBlendSrcAlphaOnly, [&](double x, double y) { return x * sa; }},
      {"opaque", SetBlendOpaque, [&](double x, double y) { return x; }},
      {"disabled", DisableAlphaBlend, [&](double x, double y) { return x; }},
      {"destination alpha", SetBlendDestAlpha, [&](double x, double y) { return x * da + y * (1 - da); }},
      {"inverse destination alpha", SetBlendInvDestAlpha, [&](double x, double y) { return x * (1 - da) + y * da; }},
      {"destination alpha add", SetBlendDestAlphaAdd, [&](double x, double y) { return x * da + y; }},
      {"factor", [] { SetBlendFactor(64); }, [&](double x, double y) { return x * f + y * (1 - f); }},
      {"add factor", [] { SetBlendAddFactor(64); }, [&](double x, double y) { return x * f + y; }},
      {"multiply factor", [] { SetBlendMultiplyFactor(64); }, [&](double x, double y) { return y * f; }},
  };
  for (const SCase& c : cases) {
    uint32_t p = Blend(c.preset, dst, src);
    const int got[4] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF), int(p >> 24)};
    for (int i = 0; i < 4; ++i) {
      double want = std::min(255.0, c.result(s[i], d[i]));
      EXPECT_NEAR(got[i], want, 1.0) << c.name << " channel " << i;
    }
  }
}

TEST_F(RenderStates, ColourMaskKeepsTheMaskedChannels) {
  SetZBufferState(false, false);
  const int src[4] = {100, 50, 128, 64};
  uint32_t p = Blend([] {
    SetBlendOpaque();
    SetColorWriteMask(true, false, true, false);
  }, 0x40208040u, src);
  EXPECT_EQ(p, 0x40C880FFu);  // red and blue from the source, green and alpha kept
}

TEST(ScreenSpace, PixelsAndVirtualUnits) {
  g_iScreenWidth = 800;
  g_iScreenHeight = 600;
  EXPECT_FLOAT_EQ(PixelToVirtualX(400), 2048);
  EXPECT_FLOAT_EQ(PixelToVirtualY(600), 2176);
  EXPECT_EQ(VirtualToPixelX(2048), 400);
  EXPECT_EQ(VirtualToPixelY(1921), 2);  // 600 / 256 = 2.34, truncated
  float out[4];
  const float in[4] = {0.5f, -0.5f, 0.25f, 2};
  ProjectToScreen2D(out, in);
  EXPECT_FLOAT_EQ(out[0], 2112);
  EXPECT_FLOAT_EQ(out[1], 2080);
  EXPECT_FLOAT_EQ(out[2], 0.125f);
  EXPECT_FLOAT_EQ(out[3], 1);

  // The top-left quarter at 4:3: its right and bottom edges are inside.
  SetWidescreen(false);
  CScreenRect r;
  r.Init(0, 0, 320, 240);
  EXPECT_TRUE(IsPointInScreenRect(400, 300, r));
  EXPECT_FALSE(IsPointInScreenRect(401, 300, r));
  EXPECT_FALSE(IsPointInScreenRect(400, 301, r));
  EXPECT_TRUE(HitTestScreenRect(0, 0, r));
  // A rectangle of negative width still holds the points between its edges.
  r.m_fWidth = -r.m_fWidth;
  r.m_fOffsetX += 320.0f / 240;
  EXPECT_FALSE(IsPointInScreenRect(200, 100, r));
  EXPECT_TRUE(HitTestScreenRect(200, 100, r));
  const float lo[2] = {1792, 1920}, hi[2] = {2048, 2048};
  EXPECT_TRUE(IsPointInBox2D(400, 300, lo, hi));
  EXPECT_FALSE(IsPointInBox2D(401, 300, lo, hi));
}

}  // namespace
