// The decoration base: draw order, distance and the per-frame protocol.
#include "scene/niceobjectbase.h"

#include <cmath>

#include "game/GameServices.h"

// Gives level decorations their place in the draw order and decides whether, and how strongly,
// they are drawn. The cone threshold is computed from the screen aspect at construction and stored
// in each object. TestVisibility judges the whole object and yields the fade alpha and a unit view
// direction, which is the form InViewCone expects for testing single points.
float GetViewConeCos() { return std::cos(0.6872234f * GetAspectRatio() / 1.3333334f); }

CNiceObjectBase::CNiceObjectBase() : CBaseRenderObj(1), m_fViewConeCos(GetViewConeCos()) {}

int CNiceObjectBase::GetSortKey(float distanceSq, float minimum, float maximum) {
  const float range = maximum - minimum;
  const float fraction = range != 0 ? (distanceSq - minimum) / range : 0.0f;
  // With distances from 100 to 500, an object at 300 has fraction 0.5 and gets key 1499999 after
  // truncation.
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

bool CNiceObjectBase::TestVisibility(const QVec3& eye, const QVec3& target, float visible, float fadeStart,
                                     float tableFactor, float radius, float* fadeAlpha, QVec3* view) const {
  const QVec3 toObject = m_vPosition - eye;
  const float d = Vec3Length(&toObject);
  if (m_Visibility.IsEnabled()) {
    visible = m_Visibility.GetDistance(toObject);
    fadeStart = tableFactor * visible;
  }
  if (d > visible)
    return false;
  // d lies in (F, V] here, so V > F.
  *fadeAlpha = d > fadeStart ? (1 - (d - fadeStart) / (visible - fadeStart)) * 128 : 128.0f;
  const QVec3 look = target - eye;
  Vec3Normalize(view, &look);
  QVec3 o;
  Vec3Normalize(&o, &toObject);
  // The radius keeps an object whose position is behind the eye but whose extent may still reach
  // into view.
  return !(Vec3Dot(view, &o) < 0 && d > radius);
}

bool CNiceObjectBase::InViewCone(const QVec3& eye, const QVec3& view, const QVec3& point, float coneCos,
                                 bool keepShort, QVec3* direction) {
  QVec3 e = point - eye;
  // A direction kept short has a dot product of at most about 0.0001 with the view, so it fails a
  // threshold such as 0.773.
  if (!keepShort || Vec3Length(&e) > 0.0001f)
    Vec3Normalize(&e, &e);
  if (direction)
    *direction = e;
  return Vec3Dot(&view, &e) >= coneCos;
}
