// CScreenCapture: the full-screen soft-glow pass. Capture copies the frame drawn so
// far into a 128 x 128 render target; DrawBlurred then darkens the frame and adds
// eight slightly shifted copies of the captured picture over it. Modes capture
// right after their 3D scene and draw the glow at once, before their 2D interface.
// The render target is a device resource: it survives a device reset, its contents
// do not (the next capture fills it again). Main thread.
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
  // Multiplies the frame by (255 - 2 darkening) / 255, then adds the shifted copies
  // at 2 blur / 255 each. Nothing without a render target.
  void DrawBlurred(uint8_t blur, uint8_t darkening);

  CResource_RenderTargetTexture* GetRenderTarget() const { return m_pTarget; }

 private:
  CResource_RenderTargetTexture* m_pTarget = nullptr;
};

// Called by modes at the end of their render step; they do nothing.
void EmptyScreenHook(int value);
void EmptyScreenHook2(int value);
