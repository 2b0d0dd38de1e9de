// Textured 2D quads on pixels: which part of a texture lands where for the screen
// rectangle, the bottom-measured quad window, the mirrored and rotated forms, the
// sprite view's quad, and the blend of two textures.
#include "Common/Render/Primitives/Quad2D.h"

#include <gtest/gtest.h>

#include <limits>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/CTextureManager.h"
#include "platform/d3d/PlatTexture.h"
#include "support/DrawSession.h"

namespace {

constexpr uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, W = 0xFFFFFFFFu;

// 2 x 2 texels: red, green on the top row; blue, white below.
class TexturedQuads : public DrawSessionTest {
 protected:
  void SetUp() override {
    DrawSessionTest::SetUp();
    g_pTextureManager = new CTextureManager("Textures\\");
    const uint32_t texels[4] = {R, G, B, W};
    m_pTexture = g_pTextureManager->CreateFromMemory("quad", 2, 2, 4, texels);
    m_full.Init(0, 0, 640, 480);
    SetZBufferState(false, false);
  }
  void TearDown() override {
    g_pTextureManager->ReleaseTexture(m_pTexture);
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    DrawSessionTest::TearDown();
  }
  // The colours at the middle of the screen's quarters: top-left, top-right,
  // bottom-left, bottom-right.
  std::vector<uint32_t> Quarters() {
    std::vector<uint32_t> p = Pixels();
    return {At(p, 200, 150), At(p, 600, 150), At(p, 200, 450), At(p, 600, 450)};
  }

  CTexture* m_pTexture = nullptr;
  CScreenRect m_full;
};

using V = std::vector<uint32_t>;

TEST_F(TexturedQuads, ScreenRectWindowsFromTheTopAndQuadWindowsFromTheBottom) {
  DrawScreenRect(m_pTexture, m_full, 128, 128, 128, 128, 0, 0, 1, 1, false, false);
  EXPECT_EQ(Quarters(), (V{R, G, B, W}));  // upright
  DrawQuad2D(m_pTexture, 1792, 1920, 512, 256, 128, 128, 128, 128, 0, 0, 1, 1, false, false);
  EXPECT_EQ(Quarters(), (V{R, G, B, W}));
  DrawScreenRect(m_pTexture, m_full, 128, 128, 128, 128, 0, 0, 0.5f, 0.5f, false, false);
  EXPECT_EQ(Quarters(), (V{R, R, R, R}));  // the top-left quarter
  DrawQuad2D(m_pTexture, 1792, 1920, 512, 256, 128, 128, 128, 128, 0, 0, 0.5f, 0.5f, false, false);
  EXPECT_EQ(Quarters(), (V{B, B, B, B}));  // the bottom-left quarter
}

TEST_F(TexturedQuads, MirroredAndRotated) {
  DrawScreenRectFlipped(m_pTexture, m_full, 128, 128, 128, 128, 0, 0, 1, 1, 2);
  EXPECT_EQ(Quarters(), (V{G, R, W, B}));  // left to right
  for (int arrangement : {0, 7}) {
    DrawScreenRectFlipped(m_pTexture, m_full, 128, 128, 128, 128, 0, 0, 1, 1, arrangement);
    EXPECT_EQ(Quarters(), (V{R, G, B, W})) << arrangement;
  }
  DrawScreenRectFlipped(m_pTexture, m_full, 128, 128, 128, 128, 0, 0, 1, 1, 1);
  EXPECT_EQ(Quarters(), (V{W, G, B, R}));  // across the bottom-left to top-right diagonal
  DrawScreenRectFlipped(m_pTexture, m_full, 128, 128, 128, 128, 0, 0, 1, 1, 3);
  EXPECT_EQ(Quarters(), (V{R, B, G, W}));  // across the top-left to bottom-right diagonal
  // A quarter turn: the texture's top-left at the bottom-left, its top-right at the top-left.
  DrawScreenRectRotated(m_pTexture, m_full, 1.5707964f, 128, 128, 128, 128, 0, 0, 1, 1, false);
  EXPECT_EQ(Quarters(), (V{G, W, R, B}));
}

TEST_F(TexturedQuads, SpriteViewQuadModulatesTheTexture) {
  DisableAlphaBlend();
  g_pSpriteView->Begin();
  g_pSpriteView->DrawQuad(m_pTexture, 1792, 1920, 512, 256, 64, 64, 64, 128);
  // Half of each texel (64 on the engine scale gives the byte 128).
  EXPECT_EQ(Quarters(), (V{0xFF800000u, 0xFF008000u, 0xFF000080u, 0xFF808080u}));
}

TEST_F(TexturedQuads, LerpOfTwoTextures) {
  std::vector<uint32_t> a(4, 0x10C86432u), b(4, 0x80643200u);  // bytes (200, 100, 50) and (100, 50, 0)
  CTexture* first = g_pTextureManager->CreateFromMemory("first", 2, 2, 4, a.data());
  CTexture* second = g_pTextureManager->CreateFromMemory("second", 2, 2, 4, b.data());
  CTexture* target = g_pTextureManager->CreateFromMemory("target", 2, 2, 4, b.data());
  struct {
    float t;
    uint32_t pixel;
  } cases[] = {{0.5f, 0xFF964B19u}, {-1, 0xFF643200u}, {0, 0xFF643200u}, {1, 0xFFC86432u}, {7, 0xFFC86432u},
               // Blends of a damaged save: NaN is 0; beyond an int once scaled, the ends.
               {std::numeric_limits<float>::quiet_NaN(), 0xFF643200u}, {9e6f, 0xFFC86432u},
               {-9e6f, 0xFF643200u}, {std::numeric_limits<float>::infinity(), 0xFFC86432u}};
  for (const auto& c : cases) {
    LerpTextures(target, first, second, c.t);
    std::vector<uint32_t> pixels;
    ASSERT_EQ(target->GetD3DTexture()->ReadPixels(0, &pixels), PLAT_OK);
    EXPECT_EQ(pixels[0], c.pixel) << c.t;
    EXPECT_EQ(pixels[3], c.pixel) << c.t;
  }
  // One texture as both sources: the target becomes that texture.
  LerpTextures(target, first, first, 0.5f);
  std::vector<uint32_t> pixels;
  ASSERT_EQ(target->GetD3DTexture()->ReadPixels(0, &pixels), PLAT_OK);
  EXPECT_EQ(pixels[0], 0xFFC86432u);
  for (CTexture* t : {first, second, target})
    g_pTextureManager->ReleaseTexture(t);
}

}  // namespace
