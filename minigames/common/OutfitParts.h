// Luna of a mini-game wears the outfit of the dressing record: one animated model
// a part of it, the files named by "DressingLuna\Config\cloth_models.xml".
#pragma once
#include "scene/animatedobj.h"
#include "world/ClothReaders.h"

class CLightPair;

// Makes the outfit's parts (owned by the caller from then on) as objects named
// `name`, drawn without mip filtering when `noMipFilter` is set. An outfit part
// without a model file is fatal: "Could not load girl models", at `file`:`line`.
void LoadOutfitParts(const char* name, CAnimatedObj* (&parts)[kClothModelParts], bool noMipFilter,
                     const char* file, int line);

// Puts one of Luna's objects where she stands, turned as she is, with the camera's
// matrix (none without a camera) and the lights.
void PlaceLunaObject(CAnimatedObj* object, const QVec3& position, const QMatrix& rotation, const QMatrix* viewProj,
                     CLightPair* lights);
