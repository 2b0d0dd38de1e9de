// The screen capture and its darken-and-blur glow pass.
#include "scene/screencapture.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/d3d/VertexFormat.h"

namespace {
struct SGlowVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(SGlowVertex) == 24);

constexpr uint32_t kGlowFvf = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;

// The full-screen quad that lays the summed copies over the frame, and the eight
// shifted copies; filled on first use.
SGlowVertex g_aScreenQuad[4];
SGlowVertex g_aBlurStrip[32];
bool g_bTablesFilled = false;

void FillTables() {
  if (g_bTablesFilled)
    return;
  // The picture's top row (v 0) at the top of the screen (y +1).
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const float cornerUvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i)
    g_aScreenQuad[i] = {corners[i][0], corners[i][1], 0, 0xFFFFFFFFu, cornerUvs[i][0], cornerUvs[i][1]};
  const float positions[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  const float uvs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  const float shifts[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  // Pixel i of a target samples a full-target quad at i / size, half a pixel
  // before its centre. On the full-size frame that half pixel is what the copies
  // have always had; on the small target it would move the glow by half a texel,
  // so the copies drawn there look half a texel further on.
  const float half = 0.5f / SCREEN_CAPTURE_SIZE;
  int n = 0;
  for (float e : {0.5f / SCREEN_CAPTURE_SIZE, 1.0f / SCREEN_CAPTURE_SIZE})
    for (const auto& s : shifts)
      for (int i = 0; i < 4; ++i)
        g_aBlurStrip[n++] = {positions[i][0], positions[i][1], 0, 0xFFFFFFFFu, uvs[i][0] + s[0] * e + half,
                             uvs[i][1] + s[1] * e + half};
  g_bTablesFilled = true;
}

uint32_t Gray(uint32_t v) { return (v << 24) | (v << 16) | (v << 8) | v; }
}  // namespace

void EmptyScreenHook(int) {}
void EmptyScreenHook2(int) {}

CScreenCapture::CScreenCapture() {
  if (!g_pDeviceResources)
    return;
  m_pTarget = g_pDeviceResources->CreateRenderTarget(SCREEN_CAPTURE_SIZE, SCREEN_CAPTURE_SIZE);
  m_pBlur = g_pDeviceResources->CreateRenderTarget(SCREEN_CAPTURE_SIZE, SCREEN_CAPTURE_SIZE);
}

CScreenCapture::~CScreenCapture() {
  if (!g_pDeviceResources)
    return;
  if (m_pBlur)
    g_pDeviceResources->Delete(m_pBlur);
  if (m_pTarget)
    g_pDeviceResources->Delete(m_pTarget);
}

void CScreenCapture::Capture() {
  CPlatDevice* device = g_Engine.pDevice;
  CPlatTexture* texture = m_pTarget ? m_pTarget->Get() : nullptr;
  if (!device || !texture)
    return;
  CPlatSurface* level = nullptr;
  CPlatSurface* back = nullptr;
  if (PLAT_SUCCEEDED(texture->GetSurfaceLevel(0, &level)) && PLAT_SUCCEEDED(device->GetBackBuffer(0, 0, 0, &back)))
    device->StretchRect(back, nullptr, level, nullptr, PLAT_TEXF_LINEAR);
  if (level)
    level->Release();
  if (back)
    back->Release();
}

void CScreenCapture::DrawBlurred(uint8_t blur, uint8_t darkening) {
  CPlatDevice* device = g_Engine.pDevice;
  CPlatTexture* texture = m_pTarget ? m_pTarget->Get() : nullptr;
  CPlatTexture* sum = m_pBlur ? m_pBlur->Get() : nullptr;
  if (!device || !texture || !sum)
    return;
  CPlatSurface* sumSurface = nullptr;
  if (PLAT_FAILED(sum->GetSurfaceLevel(0, &sumSurface)))
    return;
  CPlatSurface* frameSurface = nullptr;
  device->GetRenderTarget(0, &frameSurface);
  PLAT_VIEWPORT viewport{};
  device->GetViewport(&viewport);
  FillTables();

  g_pSpritesShader->Select();
  device->SetFVF(kGlowFvf);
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
  device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);

  // The eight shifted copies at w / 255 each, summed in the small target. The
  // strip's joining triangles face the other way and fall to the clockwise culling.
  const int w = 2 * blur >= 255 ? 255 : 2 * blur;
  device->SetRenderTarget(0, sumSurface);
  device->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0.0f, 0);
  device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_BLENDFACTOR);
  device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_ONE);
  device->SetRenderState(PLAT_RS_BLENDFACTOR, Gray(static_cast<uint32_t>(w)));
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_CW);
  device->SetTexture(0, texture);
  device->DrawPrimitiveUP(PLAT_PT_TRIANGLESTRIP, 30, g_aBlurStrip, sizeof(SGlowVertex));
  sumSurface->Release();

  // One full-screen pass: the frame times v / 255, plus the summed copies.
  if (frameSurface) {
    device->SetRenderTarget(0, frameSurface);
    frameSurface->Release();
  }
  device->SetViewport(&viewport);
  const int v = 255 - 2 * darkening;
  device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_ONE);
  device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_BLENDFACTOR);
  device->SetRenderState(PLAT_RS_BLENDFACTOR, Gray(v > 0 ? static_cast<uint32_t>(v) : 0));
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  device->SetTexture(0, sum);
  device->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, g_aScreenQuad, sizeof(SGlowVertex));

  device->SetTexture(0, nullptr);
  device->SetSamplerState(0, PLAT_SAMP_ADDRESSU, PLAT_TADDRESS_WRAP);
  device->SetSamplerState(0, PLAT_SAMP_ADDRESSV, PLAT_TADDRESS_WRAP);
}
