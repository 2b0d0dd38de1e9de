// The follow camera's behind and fixed-point routines.
#include "scene/followcamera.h"

#include <cmath>

#include "Ostrel_src/CModelInstance.h"
#include "scene/qwcamera.h"

namespace {
constexpr float kInchesPerMetre = 39.37f;

QVec3 Normalised(QVec3 v) {
  Vec3Normalize(&v, &v);
  return v;
}

QVec3 Cross(const QVec3& a, const QVec3& b) {
  QVec3 out;
  Vec3Cross(&out, &a, &b);
  return out;
}

QVec3 Row(const QMatrix& m, int r) { return QVec3(m.m[r][0], m.m[r][1], m.m[r][2]); }

// Writes three columns only; the fourth keeps whatever the caller's matrix already holds.
void SetRow(QMatrix* m, int r, const QVec3& v) {
  m->m[r][0] = v.x;
  m->m[r][1] = v.y;
  m->m[r][2] = v.z;
}

// The offset (metres) turned by the target's rotation (w = 1), in inches.
QVec3 Rotated(const CModelInstance& target, const QVec3& offsetMetres) {
  // Positions are in inches, so the metres are converted before turning: an offset of 2 becomes
  // 78.74.
  const QVec3 inches = offsetMetres * kInchesPerMetre;
  QVec3 out;
  Vec3TransformCoord(&out, &inches, &target.m_mRotation);
  return out;
}
}  // namespace

void Vec3Lerp(QVec3& a, const QVec3& b, float t) { a = a * (1 - t) + b * t; }

CFollowCamera::CFollowCamera(const QVec3& lookOffset, const QVec3& eyeOffset, CModelInstance* target)
    : m_vLookOffset(lookOffset), m_vEyeOffset(eyeOffset), m_pTarget(target) {}

CFollowCamera::CFollowCamera(const QVec3& lookOffset, const QVec3& eyeOffset)
    : m_vLookOffset(lookOffset), m_vEyeOffset(eyeOffset) {}

// The point is kept relative to where the target stands now, so it later moves with the target but
// does not turn with it. Without a target it stays a world position, because UpdateFixedPoint
// falls back to the origin too.
void CFollowCamera::SetMode(bool behind, const QVec3& point) {
  m_bBehind = behind;
  m_vFixedOffset = point - (m_pTarget ? m_pTarget->m_vPosition : QVec3());
}

void CFollowCamera::Update(QMatrix* matrix, float a, float b) {
  // The share of the remaining gap closed by this call: a = 1 and b = 0.01 give 0.5. It is not
  // clamped, so the result stays between old and ideal only while a x b is within 0 to 0.02.
  const float r = a * b * 50.0f;
  if (m_bBehind)
    UpdateBehind(matrix, r);
  else
    UpdateFixedPoint(matrix, r);
}

void CFollowCamera::UpdateBehind(QMatrix* matrix, float r) {
  if (!m_pTarget)
    return;
  const QVec3& t = m_pTarget->m_vPosition;
  const QVec3 a = t + Rotated(*m_pTarget, m_vLookOffset);
  const QVec3 b = t + Rotated(*m_pTarget, m_vEyeOffset);
  const QVec3 d = Normalised(a - b);

  QVec3 p = Row(*matrix, 3);
  QVec3 f = Row(*matrix, 1);
  const QVec3 toCamera = t - p;
  float s2 = Vec3LengthSq(&toCamera);
  const QVec3 eyeInches = m_vEyeOffset * kInchesPerMetre;
  // The squared distance is eased and the root taken afterwards: going from 20 toward 10 with r =
  // 0.5, 400 becomes 250 and s about 15.8.
  s2 += (Vec3LengthSq(&eyeInches) - s2) * r;
  const float s = std::sqrt(s2);

  p += (b - p) * r;
  // The straight step toward b cuts across the arc around the target, so the camera is put back at
  // distance s along its new direction.
  p = t + Normalised(p - t) * s;
  if (m_pCollisionMesh) {
    QVec3 hit;
    m_pCollisionMesh->ClipSegment(&hit, p, t);
    p += (hit - p) * r;
  }
  Vec3Lerp(f, d, r);
  f = Normalised(f);
  const QVec3 right = Cross(f, QVec3(0, 0, 1));
  const QVec3 up = Cross(f, right);
  SetRow(matrix, 0, right);
  SetRow(matrix, 1, f);
  SetRow(matrix, 2, up);
  SetRow(matrix, 3, p);
}

void CFollowCamera::UpdateFixedPoint(QMatrix* matrix, float r) {
  const QVec3 q = (m_pTarget ? m_pTarget->m_vPosition : QVec3()) + m_vFixedOffset;
  QVec3 p = Row(*matrix, 3);
  p = p * (1 - r) + q * r;
  SetRow(matrix, 3, p);
  // Only the position is eased in this mode; the view direction stays as the caller's matrix had
  // it.
  const QVec3 f = Row(*matrix, 1);
  const QVec3 right = Cross(f, QVec3(0, 0, 1));
  SetRow(matrix, 0, right);
  SetRow(matrix, 1, f);
  SetRow(matrix, 2, Cross(f, right));
}

void CFollowCamera::GetIdealMatrix(QMatrix* out) const {
  const QVec3 l = m_pTarget->m_vPosition + Rotated(*m_pTarget, m_vLookOffset);
  const QVec3 e = l + Rotated(*m_pTarget, m_vEyeOffset);
  const QVec3 f = Normalised(l - e);
  const QVec3 k = Normalised(Cross(f, QVec3(0, 0, 1)));
  const QVec3 up = Cross(f, k);
  SetRow(out, 0, k);
  SetRow(out, 1, f);
  SetRow(out, 2, up);
  SetRow(out, 3, e);
}

void CFollowCamera::SnapCamera(CQWCamera* camera) const {
  QMatrix m;
  // GetIdealMatrix leaves the fourth column alone, so the identity has to supply it.
  MatrixIdentity(&m);
  GetIdealMatrix(&m);
  camera->SetPosition(Row(m, 3));
  m._41 = m._42 = m._43 = 0;
  camera->SetOrientation(m);
}
