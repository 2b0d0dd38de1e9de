// The decoration base: draw order, distance and the per-frame protocol.
#include "scene/niceobjectbase.h"

#include <cmath>

#include "game/GameServices.h"

float GetViewConeCos() { return std::cos(0.6872234f * GetAspectRatio() / 1.3333334f); }

CNiceObjectBase::CNiceObjectBase() : CBaseRenderObj(1), m_fViewConeCos(GetViewConeCos()) {}

int CNiceObjectBase::GetSortKey(float distanceSq, float minimum, float maximum) {
  const float range = maximum - minimum;
  const float fraction = range != 0 ? (distanceSq - minimum) / range : 0.0f;
  return static_cast<int>(fraction * 999999.0f + float(SORT_BAND_TRANSLUCENT));
}

float CNiceObjectBase::GetDistanceSq(const QVec3& eye) {
  const QVec3 d = eye - m_vPosition;
  return Vec3LengthSq(&d);
}

void CNiceObjectBase::Render(CRenderer*) {
  SortSprites();
  Draw();
}
