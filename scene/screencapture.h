// CScreenCapture: the full-screen soft-glow pass. Capture copies the frame drawn so
// far into a 128 x 128 render target; DrawBlurred then darkens the frame and adds
// eight slightly shifted copies of the captured picture over it. The eight copies
// are summed inside a second 128 x 128 target, so the full-size frame is touched
// by one pass only. Modes capture right after their 3D scene and draw the glow at
// once, before their 2D interface. Both targets are device resources: they survive
// a device reset, their contents do not (the next capture fills them again). Main
// thread.
#pragma once
#include <cstdint>

class CResource_RenderTargetTexture;

constexpr int SCREEN_CAPTURE_SIZE = 128;

class CScreenCapture {
 public:
  // Creates the render target through the device-resource registry.
  CScreenCapture();
  ~CScreenCapture();
  CScreenCapture(const CScreenCapture&) = delete;
  CScreenCapture& operator=(const CScreenCapture&) = delete;

  // The whole back buffer onto the render target, linear filtering.
  void Capture();
  // Multiplies the frame by (255 - 2 darkening) / 255 and adds the shifted copies
  // at 2 blur / 255 each. Nothing without the render targets.
  void DrawBlurred(uint8_t blur, uint8_t darkening);

  CResource_RenderTargetTexture* GetRenderTarget() const { return m_pTarget; }
  CResource_RenderTargetTexture* GetBlurTarget() const { return m_pBlur; }

 private:
  CResource_RenderTargetTexture* m_pTarget = nullptr;
  CResource_RenderTargetTexture* m_pBlur = nullptr;  // the eight copies, summed
};

// Called by modes at the end of their render step; they do nothing.
void EmptyScreenHook(int value);
void EmptyScreenHook2(int value);
