// Stage settings of the batches.
#include "Common/Render/Primitives/PrimitiveStates.h"

#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"

// Thin setters that write stage and sampler states straight to the engine's device, where they
// stay until something sets them again. Colour and alpha always get the same operation and
// arguments, and kStageArgKeep leaves the second argument as it was.
void SetStage0Operation(uint32_t operation, uint32_t arg1, uint32_t arg2) {
  CPlatDevice* device = g_Engine.pDevice;
  device->SetTextureStageState(0, PLAT_TSS_COLOROP, operation);
  device->SetTextureStageState(0, PLAT_TSS_COLORARG1, arg1);
  if (arg2 != kStageArgKeep)
    device->SetTextureStageState(0, PLAT_TSS_COLORARG2, arg2);
  device->SetTextureStageState(0, PLAT_TSS_ALPHAOP, operation);
  device->SetTextureStageState(0, PLAT_TSS_ALPHAARG1, arg1);
  if (arg2 != kStageArgKeep)
    device->SetTextureStageState(0, PLAT_TSS_ALPHAARG2, arg2);
}

void DisableStage1() { g_Engine.pDevice->SetTextureStageState(1, PLAT_TSS_COLOROP, PLAT_TOP_DISABLE); }

void SetStage0Texture(CTexture* texture) {
  // A null texture unbinds the stage, which the batches do after drawing.
  g_Engine.pDevice->SetTexture(0, texture ? texture->GetD3DTexture() : nullptr);
}

void SetStage0Addressing(bool wrap) {
  uint32_t mode = wrap ? PLAT_TADDRESS_WRAP : PLAT_TADDRESS_CLAMP;
  g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_ADDRESSU, mode);
  g_Engine.pDevice->SetSamplerState(0, PLAT_SAMP_ADDRESSV, mode);
}
