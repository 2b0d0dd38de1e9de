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

// The darkening quad and the eight shifted copies, filled on first use.
SGlowVertex g_aDarkQuad[4];
SGlowVertex g_aBlurStrip[32];
bool g_bTablesFilled = false;

void FillTables() {
  if (g_bTablesFilled)
    return;
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int i = 0; i < 4; ++i)
    g_aDarkQuad[i] = {corners[i][0], corners[i][1], 0, 0, 0, 0};
  const float positions[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  const float uvs[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  const float shifts[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  int n = 0;
  for (float e : {0.5f / SCREEN_CAPTURE_SIZE, 1.0f / SCREEN_CAPTURE_SIZE})
    for (const auto& s : shifts)
      for (int i = 0; i < 4; ++i)
        g_aBlurStrip[n++] = {positions[i][0], positions[i][1], 0, 0xFFFFFFFFu, uvs[i][0] + s[0] * e,
                             uvs[i][1] + s[1] * e};
  g_bTablesFilled = true;
}

uint32_t Gray(uint32_t v) { return (v << 24) | (v << 16) | (v << 8) | v; }
}  // namespace

void EmptyScreenHook(int) {}
void EmptyScreenHook2(int) {}

CScreenCapture::CScreenCapture() {
  if (g_pDeviceResources)
    m_pTarget = g_pDeviceResources->CreateRenderTarget(SCREEN_CAPTURE_SIZE, SCREEN_CAPTURE_SIZE);
}

CScreenCapture::~CScreenCapture() {
  if (m_pTarget && g_pDeviceResources)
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
  if (!device || !texture)
    return;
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
  device->SetTexture(0, texture);

  // Pass 1: the frame times v / 255.
  const int v = 255 - 2 * darkening;
  device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_ZERO);
  device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_BLENDFACTOR);
  device->SetRenderState(PLAT_RS_BLENDFACTOR, Gray(v > 0 ? static_cast<uint32_t>(v) : 0));
  device->DrawPrimitiveUP(PLAT_PT_TRIANGLEFAN, 2, g_aDarkQuad, sizeof(SGlowVertex));

  // Pass 2: eight shifted copies at w / 255 each. The strip's joining triangles
  // face the other way and fall to the clockwise culling.
  const int w = 2 * blur >= 255 ? 255 : 2 * blur;
  device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_BLENDFACTOR);
  device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_ONE);
  device->SetRenderState(PLAT_RS_BLENDFACTOR, Gray(static_cast<uint32_t>(w)));
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_CW);
  device->SetTexture(0, texture);
  device->DrawPrimitiveUP(PLAT_PT_TRIANGLESTRIP, 30, g_aBlurStrip, sizeof(SGlowVertex));

  device->SetTexture(0, nullptr);
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  device->SetSamplerState(0, PLAT_SAMP_ADDRESSU, PLAT_TADDRESS_WRAP);
  device->SetSamplerState(0, PLAT_SAMP_ADDRESSV, PLAT_TADDRESS_WRAP);
}
