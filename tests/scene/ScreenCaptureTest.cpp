// The screen-capture glow drawn over test frames: the darkening pass, the blurred
// copies, the picture's orientation, and the render target across a device reset.
#include "scene/screencapture.h"

#include <gtest/gtest.h>

#include <memory>

#include "Ostrel_src/CD3DDeviceResources.h"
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

TEST_F(ScreenCaptureDraw, DeletingTheCaptureDeletesItsRenderTarget) {
  const int count = g_pDeviceResources->GetCount();
  m_capture.reset();
  EXPECT_EQ(g_pDeviceResources->GetCount(), count - 1);
}

}  // namespace
