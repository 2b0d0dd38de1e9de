// CreateModelObj: the class of a model's render object from its resource.
#include "world/modelobj.h"

#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/staticobj.h"

CObj* CreateModelObj(const char* name, const char* model, bool fromResources) {
  if (!fromResources)
    return new CAnimatedObj(name, model, false);
  const CModelRes* resource = FindResource<CModelRes>(CResManager::GROUP_MODEL, model);
  if (!resource)
    return nullptr;
  if (resource->m_bStatic)
    return new CStaticObj(name, model);
  return new CAnimatedObj(name, model, true);
}

float RandomFloat(float min, float max) {
  if (min >= max)
    return min;
  // A draw of 0 gives min and a draw of 32767 gives max.
  return min + static_cast<float>(Plat_Rand()) * (max - min) / 32767.0f;
}

float RandomFloatMax(float max) {
  if (max <= 0)
    return 0;
  return max * static_cast<float>(Plat_Rand()) / 32767.0f;
}

// The + 1 makes max itself a possible result: for 2 and 5 a draw of 7 gives 2 + 7 % 4 = 5. Equal
// or reversed bounds return min without taking a draw from the generator.
int RandomInt(int min, int max) { return min >= max ? min : min + Plat_Rand() % (max - min + 1); }
