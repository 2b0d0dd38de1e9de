// The render-object tree: properties, distance fading and the two-model cross-fade.
#include "scene/obj.h"

#include <algorithm>
#include <cmath>

#include "scene/controller.h"
#include "scene/property.h"

// Applies a scene object's properties and turns its distance from the eye into alpha levels.
// SetPropertySet pushes colour, visibility table and fade distances into the object, and
// UpdateVisibility then measures from the bounding centre against them. CDoubleAlphaObj runs the
// base test first, since it splits the alpha that test leaves behind between its main and far
// models. The alpha also picks the draw band: below 128 an object sorts as translucent.
int ComputeSortKey(float distanceSq, float minimum, float maximum, uint8_t alpha) {
  const float range = maximum - minimum;
  const float fraction = range != 0 ? (distanceSq - minimum) / range : 0.0f;
  const float band = alpha >= 128 ? float(SORT_BAND_OPAQUE) : float(SORT_BAND_TRANSLUCENT);
  return static_cast<int>(fraction * 999999.0f + band);
}

CObj::CObj(const char* name, bool isStatic) : CBaseRenderObj(1), m_strName(name ? name : ""), m_bStatic(isStatic) {}

CObj::~CObj() { delete m_pPropertySet; }

void CObj::SetPropertySet(CPropertySet* set) {
  m_pPropertySet = set;
  ApplyProperties();
}

void CObj::ApplyProperties() {
  ApplyColorProperty();
  m_AdvancedVisibility.Load(m_pPropertySet);
  ApplyDistanceProperties();
}

void CObj::ApplyColorProperty() {
  if (!m_pPropertySet)
    return;
  const float white[3] = {255, 255, 255};
  float colour[3];
  m_pPropertySet->GetVector(colour, "ObjectColor", white);
  // Halving brings the property's 0 to 255 range to the neutral level: 255 becomes 127.5, close to
  // 128.
  for (int i = 0; i < 3; ++i)
    m_afColor[i] = colour[i] * 0.5f;
}

void CObj::ApplyDistanceProperties() {
  m_fVisibleDistance = m_pPropertySet->GetFloat("VisibleDistance", 2000);
  m_fStartFade = m_pPropertySet->GetFloat("StartFade", 1800);
  // The change defaults derive from the fade start just read, so that read must come first: a
  // StartFade of 1000 gives 900 and 800.
  m_fEndChange = m_pPropertySet->GetFloat("EndChange", m_fStartFade * 0.9f);
  m_fStartChange = m_pPropertySet->GetFloat("StartChange", m_fStartFade * 0.8f);
}

void CObj::Update(CFrameTime* frameTime) {
  if (m_pController)
    m_pController->Update(this, frameTime);
}

void CObj::SetColor(uint8_t red, uint8_t green, uint8_t blue) {
  m_afColor[0] = red;
  m_afColor[1] = green;
  m_afColor[2] = blue;
}

QVec3 CObj::GetBoundingCentre() {
  QVec3 position;
  GetPosition(&position);
  return position + m_vBoundingCentre;
}

bool CObj::UpdateVisibility(const QVec3& eye) {
  const QVec3 v = GetBoundingCentre() - eye;
  const float d = Vec3Length(&v);
  float visible = m_fVisibleDistance, fadeStart = m_fStartFade;
  if (m_AdvancedVisibility.IsEnabled()) {
    visible = m_AdvancedVisibility.GetDistance(v);
    fadeStart = visible * 0.9f;
  }
  const bool result = d < visible || visible < 0;
  // A negative distance switches fading off, so the alpha keeps whatever level it had.
  if (visible < 0 || fadeStart < 0)
    return result;
  float a;
  // Equal distances would make the divisor below zero.
  if (visible == fadeStart)  // no fade band: a hard step at the visible distance
    a = d < visible ? 128.0f : 0.0f;
  else
    a = std::clamp((1 - (d - fadeStart) / (visible - fadeStart)) * 128.0f, 0.0f, 128.0f);
  // A lock protects only the alpha; the visibility result is still computed and returned.
  if (!m_bAlphaLocked)
    SetAlpha(static_cast<uint8_t>(static_cast<int>(a)));
  return result;
}

bool CDoubleAlphaObj::UpdateVisibility(const QVec3& eye) {
  const bool visible = CObj::UpdateVisibility(eye);
  if (!visible || !m_bHasAlternative) {
    m_uMainAlpha = m_uAlpha;
    return visible;
  }
  const QVec3 v = GetBoundingCentre() - eye;
  const float s = Vec3LengthSq(&v);
  const float startSq = m_fStartChange * m_fStartChange;
  const float endSq = m_fEndChange * m_fEndChange;
  // When both change distances are equal, the first two branches cover each distance, so the
  // division below never sees a zero range.
  if (s <= startSq) {
    m_uMainAlpha = m_uAlpha;
    m_uFarAlpha = 0;
  } else if (s >= endSq) {
    m_uMainAlpha = 0;
    m_uFarAlpha = m_uAlpha;
  } else {
    m_uFarAlpha = m_uAlpha;
    // With the default 1440 and 1620, a distance of 1530 gives a fraction of about 0.485, so an
    // alpha of 128 leaves the main model 65.
    m_uMainAlpha = static_cast<uint8_t>(static_cast<int>((1 - (s - startSq) / (endSq - startSq)) * m_uAlpha));
  }
  return visible;
}
