/*
 * Looks up textures by name, with a fatal and a null-returning form built on the same search, and
 * reads sines from a shared table.
 */
#include "effects/EffectSupport.h"

#include <cmath>

#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"
#include "scene/MathHelpers.h"

CTexture* FindEffectTextureOrNull(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

CTexture* FindEffectTexture(const char* name, const char* file, int line) {
  CTexture* texture = FindEffectTextureOrNull(name);
  if (!texture)
    OSTREL_FATAL_AT(file, line, "Texture %s not found", name);
  return texture;
}

float TableSin(float angle) {
  constexpr float kTwoPi = 6.2831855f;
  // fmod keeps the angle's sign, hence the added turn below for negative angles.
  float a = std::fmod(angle, kTwoPi);
  if (a < 0)
    a += kTwoPi;
  // Truncates rather than interpolates: pi / 2 falls at 180.25 and reads entry 180.
  int i = static_cast<int>(a / (kTwoPi / SIN_TABLE_SIZE));
  // A remainder that rounds up to 2 pi lands one past the table.
  if (i >= SIN_TABLE_SIZE)
    i = SIN_TABLE_SIZE - 1;
  if (i < 0)
    i = 0;
  return GetSinTable()[i];
}
