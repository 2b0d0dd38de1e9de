/*
 * Works out a camera-facing band and a level square as two quads and draws both at once with
 * additive blending. The constructor fixes the square, while Update rebuilds the band from the eye
 * position. AlphaAt turns the eye's distance into one alpha that both quads share, and a negative
 * value ends Update before it touches a render state. SetFadeDistances has to come first: with the
 * default limits of zero, any distance above zero counts as out of sight.
 */
#include "effects/CVolumeLight.h"

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "effects/DecorationSupport.h"
#include "effects/EffectSupport.h"
#include "scene/frustum.h"
#include "scene/qwcamera.h"

namespace {
const char kVolumeLightFile[] = "CVolumeLight";

QVec3 Xyz(const QVec4& v) { return QVec3(v.x, v.y, v.z); }

// The quad as the triangles (c0, c1, c2) and (c2, c3, c0) with the texture corners
// (0, 0), (0, 1), (1, 1), (1, 0).
void DrawQuad(CFrustumClipper& clipper, const QVec4 c[4], const QVec4& colour) {
  static const QVec2 kUv[4] = {QVec2(0, 0), QVec2(0, 1), QVec2(1, 1), QVec2(1, 0)};
  const QVec3 first[3] = {Xyz(c[0]), Xyz(c[1]), Xyz(c[2])}, second[3] = {Xyz(c[2]), Xyz(c[3]), Xyz(c[0])};
  const QVec2 firstUv[3] = {kUv[0], kUv[1], kUv[2]}, secondUv[3] = {kUv[2], kUv[3], kUv[0]};
  DrawClippedTriangle(clipper, first, firstUv, colour);
  DrawClippedTriangle(clipper, second, secondUv, colour);
}
}  // namespace

CVolumeLight::CVolumeLight(const QVec3& farEnd, float farRadius, const QVec3& spotEnd, float spotRadius,
                           const char* lightTexture, const char* spotTexture)
    : m_pLight(FindEffectTexture(lightTexture, kVolumeLightFile, 17)),
      m_pSpot(FindEffectTexture(spotTexture, kVolumeLightFile, 23)),
      m_vSpotEnd(spotEnd),
      m_fSpotRadius(spotRadius),
      m_vFarEnd(farEnd),
      m_fFarRadius(farRadius) {
  // The radius is used as the full side length: a spotRadius of 4 gives h = 2 and a square 4 units
  // wide.
  const float x = spotEnd.x, y = spotEnd.y, z = spotEnd.z, h = spotRadius / 2;
  m_aSpot[0] = QVec4(x - h, y - h, z, 1);
  m_aSpot[1] = QVec4(x - h, y + h, z, 1);
  m_aSpot[2] = QVec4(x + h, y + h, z, 1);
  m_aSpot[3] = QVec4(x + h, y - h, z, 1);
}

void CVolumeLight::SetFadeDistances(float minVisible, float minStartFade, float maxVisible, float maxStartFade) {
  m_fMinVisible = minVisible;
  m_fMinStartFade = minStartFade;
  m_fMaxVisible = maxVisible;
  m_fMaxStartFade = maxStartFade;
}

// With a far fade from 80 to 100, d = 90 gives (1 - 10 / 20) * 128 = 64, and d = 100 gives 0,
// which still counts as drawn. Equal start and end limits can't divide by zero, because the
// visible test has already returned.
float CVolumeLight::AlphaAt(float d) const {
  float alpha = 128;
  if (d > m_fMaxVisible)
    return -1;
  if (d > m_fMaxStartFade)
    alpha = (1 - (d - m_fMaxStartFade) / (m_fMaxVisible - m_fMaxStartFade)) * 128;
  if (d < m_fMinVisible)
    return -1;
  if (d < m_fMinStartFade)
    alpha = (1 - (m_fMinStartFade - d) / (m_fMinStartFade - m_fMinVisible)) * 128;
  return alpha;
}

void CVolumeLight::Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  m_fLastAlpha = -1;
  m_bDrewShaft = false;
  QVec3 v = m_vSpotEnd - eye;
  Vec3Normalize(&v, &v);
  QVec3 a = m_vFarEnd - m_vSpotEnd;
  const float length = Vec3Length(&a);
  Vec3Normalize(&a, &a);
  QVec3 s;
  // The cross product is at right angles to both the shaft and the line of sight, so widening the
  // band along it turns its flat side to the eye. It shrinks to zero when the eye looks straight
  // along the shaft, hence the length test before the band is drawn.
  Vec3Cross(&s, &a, &v);
  Vec3Normalize(&s, &s);
  const QVec3 middle = m_vSpotEnd + a * (length / 2);
  const QVec3 toEye = eye - middle;
  const float alpha = AlphaAt(Vec3Length(&toEye));
  if (alpha < 0)
    return;
  m_fLastAlpha = alpha;
  const QVec4 colour(128, 128, 128, alpha);
  const QVec3 nearHalf = s * (m_fSpotRadius / 2), farHalf = s * (m_fFarRadius / 2);
  m_aShaft[0] = QVec4(m_vSpotEnd - nearHalf, 1);
  m_aShaft[1] = QVec4(m_vFarEnd - farHalf, 1);
  m_aShaft[2] = QVec4(m_vFarEnd + farHalf, 1);
  m_aShaft[3] = QVec4(m_vSpotEnd + nearHalf, 1);

  CQWCamera* camera = CQWCamera::GetCurrent();
  if (!camera)
    return;
  CFrustumClipper clipper;
  clipper.SetFromCamera(*camera);
  SetSpriteDrawStates(m_pSpot, viewProjection, false);
  SetBlendAdditive();
  SetZBufferState(true, false);
  DrawQuad(clipper, m_aSpot, colour);
  // A shaft of no length has no direction: only the spot shows.
  if (length > 0 && Vec3LengthSq(&s) > 0) {
    SetStage0Texture(m_pLight);
    DrawQuad(clipper, m_aShaft, colour);
    m_bDrewShaft = true;
  }
  SetStage0Texture(nullptr);
}
