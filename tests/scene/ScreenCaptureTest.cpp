// The screen-capture glow drawn over test frames: the darkening pass, the blurred
// copies, the picture's orientation, the render targets across a device reset, and
// the glow against a darkening pass plus eight full-screen copies drawn one by one.
#include "scene/screencapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/d3d/VertexFormat.h"
#include "support/DrawSession.h"

namespace {

int Red(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return static_cast<int>(c & 0xFF); }

class ScreenCaptureDraw : public DrawSessionTest {
 protected:
  void SetUp() override {
    DrawSessionTest::SetUp();
    m_capture = std::make_unique<CScreenCapture>();
    ASSERT_NE(m_capture->GetRenderTarget(), nullptr);
  }
  void TearDown() override {
    m_capture.reset();
    DrawSessionTest::TearDown();
  }
  void Fill(uint32_t color, const PLAT_RECT* rect = nullptr) {
    g_Engine.pDevice->Clear(rect ? 1 : 0, rect, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, color, 0.0f, 0);
  }
  // The top half one colour, the bottom half another.
  void FillHalves(uint32_t top, uint32_t bottom) {
    Fill(bottom);
    const PLAT_RECT upper{0, 0, 800, 300};
    Fill(top, &upper);
  }
  void Glow(uint8_t blur, uint8_t darkening) {
    m_capture->Capture();
    m_capture->DrawBlurred(blur, darkening);
  }

  std::unique_ptr<CScreenCapture> m_capture;
};

TEST_F(ScreenCaptureDraw, DarkensAndAddsTheBlurredCopies) {
  // A uniform frame of (100, 60, 20): the copies sample the same colour, so the
  // result is c x v / 255 + 8 x c x w / 255, give or take the rounding of nine
  // 8-bit blends.
  struct Case {
    const char* name;
    uint8_t blur, darkening;
    double factor;  // of the frame colour
  } cases[] = {
      {"nothing", 0, 0, 1.0},
      {"darkening 30", 0, 30, 195.0 / 255},
      {"darkening 128 turns black", 0, 128, 0.0},
      {"the usual glow: blur 4, darkening 30", 4, 30, (195.0 + 8 * 8) / 255},
      {"blur 16 over black", 16, 128, 8 * 32.0 / 255},
      {"blur 128 adds full copies", 128, 128, 8.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(0xFF643C14u);
    Glow(c.blur, c.darkening);
    const std::vector<uint32_t> pixels = Pixels();
    for (auto [x, y] : {std::pair{400, 300}, std::pair{100, 100}, std::pair{700, 500}}) {
      const uint32_t p = At(pixels, x, y);
      EXPECT_NEAR(Red(p), std::min(255.0, 100 * c.factor), 5) << x << "," << y;
      EXPECT_NEAR(Green(p), std::min(255.0, 60 * c.factor), 5);
      EXPECT_NEAR(Blue(p), std::min(255.0, 20 * c.factor), 5);
    }
  }
}

TEST_F(ScreenCaptureDraw, CopiesKeepThePictureUprightAndBlurTheEdge) {
  FillHalves(0xFFC80000u, 0xFF0000C8u);  // red over blue
  Glow(16, 128);                         // only the copies remain: 8 x 32 / 255 of each
  const std::vector<uint32_t> pixels = Pixels();
  const uint32_t top = At(pixels, 400, 100), bottom = At(pixels, 400, 500);
  EXPECT_NEAR(Red(top), 200, 4);
  EXPECT_NEAR(Blue(top), 0, 4);
  EXPECT_NEAR(Blue(bottom), 200, 4);
  EXPECT_NEAR(Red(bottom), 0, 4);
  // At the edge the shifted copies mix both halves.
  const uint32_t edge = At(pixels, 400, 299);
  EXPECT_GT(Red(edge), 10);
  EXPECT_GT(Blue(edge), 10);
}

TEST_F(ScreenCaptureDraw, RenderTargetSurvivesADeviceReset) {
  CResource_RenderTargetTexture* target = m_capture->GetRenderTarget();
  EXPECT_EQ(target->GetWidth(), SCREEN_CAPTURE_SIZE);
  EXPECT_EQ(target->GetHeight(), SCREEN_CAPTURE_SIZE);
  g_Engine.pDevice->ForceDeviceLost();
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_ERR_DEVICELOST);
  ASSERT_TRUE(Ostrel_FrameStart());
  EXPECT_EQ(m_capture->GetRenderTarget(), target);
  ASSERT_NE(target->Get(), nullptr);
  EXPECT_EQ(target->GetWidth(), SCREEN_CAPTURE_SIZE);

  Fill(0xFF643C14u);
  Glow(4, 30);
  const uint32_t p = At(Pixels(), 400, 300);
  EXPECT_NEAR(Red(p), 100 * 259.0 / 255, 3);
  EXPECT_NEAR(Blue(p), 20 * 259.0 / 255, 3);
}

TEST_F(ScreenCaptureDraw, DeletingTheCaptureDeletesItsRenderTargets) {
  const int count = g_pDeviceResources->GetCount();
  m_capture.reset();
  EXPECT_EQ(g_pDeviceResources->GetCount(), count - 2);
}

// The glow as a darkening pass over the whole frame and then eight full-screen
// blended copies of the capture, one by one: the picture the summed copies must give.
struct SReferenceVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};

void DrawGlowPassByPass(CScreenCapture& capture, uint8_t blur, uint8_t darkening) {
  CPlatDevice* device = g_Engine.pDevice;
  CPlatTexture* texture = capture.GetRenderTarget()->Get();
  SReferenceVertex dark[4], copies[32];
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i)
    dark[i] = {corners[i][0], corners[i][1], 0, 0, 0, 0};
  const float positions[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  const float uvs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  const float shifts[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  int n = 0;
  for (float e : {0.5f / SCREEN_CAPTURE_SIZE, 1.0f / SCREEN_CAPTURE_SIZE})
    for (const auto& s : shifts)
      for (int i = 0; i < 4; ++i)
        copies[n++] = {positions[i][0], positions[i][1], 0, 0xFFFFFFFFu, uvs[i][0] + s[0] * e, uvs[i][1] + s[1] * e};
  auto gray = [](uint32_t v) { return (v << 24) | (v << 16) | (v << 8) | v; };

  g_pSpritesShader->Select();
  device->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
  QMatrix identity;
  MatrixIdentity(&identity);
  SetTransformMatrix(&identity);
  SetZBufferState(false, false);
  device->SetTextureStageState(0, PLAT_TSS_COLOROP, PLAT_TOP_MODULATE);
  device->SetTextureStageState(0, PLAT_TSS_COLORARG1, PLAT_TA_TEXTURE);
  device->SetTextureStageState(0, PLAT_TSS_COLORARG2, PLAT_TA_DIFFUSE);
  device->SetTextureStageState(0, PLAT_TSS_ALPHAOP, PLAT_TOP_MODULATE);
  device->SetTextureStageState(0, PLAT_TSS_ALPHAARG1, PLAT_TA_TEXTURE);
  device->SetTextureStageState(0, PLAT_TSS_ALPHAARG2, PLAT_TA_DIFFUSE);
  device->SetSamplerState(0, PLAT_SAMP_ADDRESSU, PLAT_TADDRESS_CLAMP);
  device->SetSamplerState(0, PLAT_SAMP_ADDRESSV, PLAT_TADDRESS_CLAMP);
  device->SetTexture(0, texture);
  const int v = 255 - 2 * darkening;
  device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_ZERO);
  device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_BLENDFACTOR);
  device->SetRenderState(PLAT_RS_BLENDFACTOR, gray(v > 0 ? static_cast<uint32_t>(v) : 0));
  device->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, dark, sizeof(SReferenceVertex));
  const int w = std::min(255, 2 * blur);
  device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_BLENDFACTOR);
  device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_ONE);
  device->SetRenderState(PLAT_RS_BLENDFACTOR, gray(static_cast<uint32_t>(w)));
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_CW);
  for (int quad = 0; quad < 8; ++quad)
    device->DrawPrimitiveUP(PLAT_PT_TRIANGLESTRIP, 2, copies + 4 * quad, sizeof(SReferenceVertex));
  device->SetTexture(0, nullptr);
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
}

TEST_F(ScreenCaptureDraw, SummedCopiesGiveThePictureOfCopiesDrawnOneByOne) {
  // A busy frame: a ramp of bands, blocks of saturated colours with hard edges,
  // thin lines and small dots, so the filtering of the copies shows everywhere.
  auto scene = [&] {
    Fill(0xFF101820u);
    for (int i = 0; i < 16; ++i) {
      const PLAT_RECT band{i * 50, 0, i * 50 + 50, 200};
      const uint32_t g = static_cast<uint32_t>(i * 17);
      Fill(0xFF000000u | (g << 16) | ((255 - g) << 8) | (g / 2), &band);
    }
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFF00u};
    for (int i = 0; i < 5; ++i) {
      const PLAT_RECT block{40 + i * 150, 250, 140 + i * 150, 350};
      Fill(colours[i], &block);
      const PLAT_RECT line{0, 380 + i * 20, 800, 382 + i * 20};
      Fill(colours[i], &line);
      const PLAT_RECT dot{100 + i * 120, 520, 106 + i * 120, 526};
      Fill(colours[4 - i], &dot);
    }
  };
  // The game main filters stage 0 linearly for the whole run.
  g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_MINFILTER, PLAT_TEXF_LINEAR);
  g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_MAGFILTER, PLAT_TEXF_LINEAR);
  // The settings the game's modes draw with, and darkening alone. (Copies strong
  // enough to saturate the sum are no setting of the game: the sum saturates
  // before it is stretched, the copies one by one after.)
  const std::pair<uint8_t, uint8_t> settings[] = {{4, 20}, {4, 30}, {5, 25}, {6, 20}, {0, 0}, {0, 100}};
  for (auto [blur, darkening] : settings) {
    SCOPED_TRACE(testing::Message() << "blur " << int(blur) << ", darkening " << int(darkening));
    scene();
    m_capture->Capture();
    DrawGlowPassByPass(*m_capture, blur, darkening);
    const std::vector<uint32_t> expected = Pixels();
    scene();
    Glow(blur, darkening);
    const std::vector<uint32_t> actual = Pixels();
    ASSERT_EQ(actual.size(), expected.size());
    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < actual.size(); ++i)
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(static_cast<int>((actual[i] >> shift) & 0xFF) -
                               static_cast<int>((expected[i] >> shift) & 0xFF));
        worst = std::max(worst, d);
        total += d;
      }
    // The copies are summed at the capture's size and stretched once; at hard
    // edges that rounds a little differently from stretching each copy.
    const double mean = total / (3.0 * static_cast<double>(actual.size()));
    EXPECT_LE(worst, 8);
    EXPECT_LT(mean, 0.5);
    // Colours far from any edge come out alike, give or take the rounding of the
    // eight additions in 8 bits.
    for (auto [x, y] : {std::pair{425, 100}, std::pair{90, 300}, std::pair{400, 460}, std::pair{700, 580}})
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((At(actual, x, y) >> shift) & 0xFF),
                    static_cast<int>((At(expected, x, y) >> shift) & 0xFF), 4)
            << x << "," << y;
  }
}

}  // namespace
