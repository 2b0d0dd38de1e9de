// Device settings the 2D and 3D batches share: the stage-0 operation for colour and
// alpha together, stage 1 off, and the stage-0 texture.
#pragma once
#include <cstdint>

class CTexture;

// An argument not to set.
constexpr uint32_t kStageArgKeep = 0xFFFFFFFFu;

// Stage 0 colour and alpha: the same operation of the same arguments.
void SetStage0Operation(uint32_t operation, uint32_t arg1, uint32_t arg2 = kStageArgKeep);
// Stage 1 colour operation DISABLE.
void DisableStage1();
// The texture's device texture on stage 0, or none for null.
void SetStage0Texture(CTexture* texture);
// Sampler 0 addressing in u and v: WRAP when wrap is set, else CLAMP.
void SetStage0Addressing(bool wrap);
