// The render object of a model name: a static or an animated object, whichever the
// model's resource asks for. The level loaders, the world and many game modes make
// their objects through it. Also the random helpers used across the game. Main
// thread only.
#pragma once

class CObj;

// With `fromResources` false: always a new CAnimatedObj(name, model, false) whose
// model is read from the model folders. Otherwise the Model resource of that name
// decides: none gives null; one with its Static option a CStaticObj(name, model);
// any other a CAnimatedObj(name, model, true). The caller owns the object; its
// instance name is empty and its static flag tells its class.
CObj* CreateModelObj(const char* name, const char* model, bool fromResources);

// Uniform floats from the game's generator (Plat_Rand): min + rand() x (max - min) / 32767,
// or min when min >= max.
float RandomFloat(float min, float max);
// max x rand() / 32767, or 0 when max <= 0.
float RandomFloatMax(float max);
// min + rand() mod (max - min + 1), or min when min >= max.
int RandomInt(int min, int max);
