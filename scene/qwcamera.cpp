// The camera: lazy camera and view-projection matrices, the reverse-depth
// projection, corner rays and the current-camera pointer.
#include "scene/qwcamera.h"

#include <cmath>

#include "Ostrel_src/CFont.h"
#include "game/GameServices.h"

CQWCamera* CQWCamera::s_pCurrent = nullptr;

namespace {
constexpr float kQwcameraPi = 3.14159265f;

QVec3 RowQwcamera(const QMatrix& m, int r) { return QVec3(m.m[r][0], m.m[r][1], m.m[r][2]); }

QVec3 NormalisedQwcamera(QVec3 v) {
  Vec3Normalize(&v, &v);
  return v;
}

QVec3 CrossQwcamera(const QVec3& a, const QVec3& b) {
  QVec3 out;
  Vec3Cross(&out, &a, &b);
  return out;
}
}  // namespace

CQWCamera::CQWCamera() {
  MatrixIdentity(&m_mOrientation);
  MatrixIdentity(&m_mMatrix);
  MatrixIdentity(&m_mViewProjection);
  // The matrices above are placeholders: both dirty flags start true, so the first getter that
  // needs a matrix builds it. Only this constructor claims the current pointer by itself, and only
  // while it is null.
  if (!s_pCurrent)
    s_pCurrent = this;
}

CQWCamera::~CQWCamera() {
  if (s_pCurrent == this)
    s_pCurrent = nullptr;
}

// Goes through the assignment, which leaves s_pCurrent alone, so a copy stays non-current even
// when no camera is current.
CQWCamera::CQWCamera(const CQWCamera& other) { *this = other; }

CQWCamera& CQWCamera::operator=(const CQWCamera& other) {
  m_iSplitMode = other.m_iSplitMode;
  m_fFov = other.m_fFov;
  m_fNear = other.m_fNear;
  m_fFar = other.m_fFar;
  m_vPosition = other.m_vPosition;
  m_mOrientation = other.m_mOrientation;
  // The flags travel with the cached matrices below, so a stale cache stays marked stale in the
  // copy.
  m_bMatrixDirty = other.m_bMatrixDirty;
  m_bProjectionDirty = other.m_bProjectionDirty;
  m_mMatrix = other.m_mMatrix;
  m_mViewProjection = other.m_mViewProjection;
  m_fPictureHorizontal = other.m_fPictureHorizontal;
  m_fPictureVertical = other.m_fPictureVertical;
  return *this;
}

CQWCamera* CQWCamera::GetCurrent() { return s_pCurrent; }
void CQWCamera::MakeCurrent() { s_pCurrent = this; }

void CQWCamera::SetFov(float degrees) {
  m_fFov = degrees;
  m_bProjectionDirty = true;
}

void CQWCamera::SetNearFar(float nearDistance, float farDistance) {
  m_fNear = nearDistance;
  m_fFar = farDistance;
  m_bProjectionDirty = true;
}

void CQWCamera::SetSplitMode(int mode) {
  m_iSplitMode = mode;
  m_bProjectionDirty = true;
}

float CQWCamera::GetSplitFactor() const { return (m_iSplitMode == 1 || m_iSplitMode == 2) ? 1.5f : 0.75f; }

void CQWCamera::SetPosition(const QVec3& position) {
  m_vPosition = position;
  // Both caches hold the position: the camera matrix in its fourth row, the view-projection in its
  // translation terms.
  m_bMatrixDirty = m_bProjectionDirty = true;
}

void CQWCamera::SetOrientation(const QMatrix& orientation) {
  m_mOrientation = orientation;
  m_bMatrixDirty = m_bProjectionDirty = true;
}

// Works from the current position, so set that first. The target must differ from the position and
// `up` must not be parallel to the line of sight, or there is no right vector. Forward (0,1,0)
// with up (0,0,1) gives right (1,0,0) and upward (0,0,1).
void CQWCamera::LookAt(const QVec3& target, const QVec3& up) {
  const QVec3 forward = NormalisedQwcamera(target - m_vPosition);
  const QVec3 right = NormalisedQwcamera(CrossQwcamera(forward, up));
  // Needs no normalising: right and forward are perpendicular unit vectors already.
  const QVec3 upward = CrossQwcamera(right, forward);
  m_mOrientation = QMatrix(right.x, right.y, right.z, 0, forward.x, forward.y, forward.z, 0, upward.x, upward.y,
                           upward.z, 0, 0, 0, 0, 1);
  m_bMatrixDirty = m_bProjectionDirty = true;
}

void CQWCamera::RecalcMatrix() {
  QMatrix translation;
  MatrixTranslation(&translation, m_vPosition.x, m_vPosition.y, m_vPosition.z);
  // With row vectors the rotation applies first and the move second, which puts the position in
  // the fourth row.
  m_mMatrix = m_mOrientation * translation;
  m_bMatrixDirty = false;
}

const QMatrix& CQWCamera::GetMatrix() {
  if (m_bMatrixDirty)
    RecalcMatrix();
  return m_mMatrix;
}

QVec3* CQWCamera::GetDirection(QVec3* out) {
  *out = RowQwcamera(GetMatrix(), 1);
  return out;
}

QVec3* CQWCamera::GetUp(QVec3* out) {
  *out = RowQwcamera(GetMatrix(), 2);
  return out;
}

QVec3* CQWCamera::GetRight(QVec3* out) {
  *out = RowQwcamera(GetMatrix(), 0);
  return out;
}

QVec3* CQWCamera::GetTargetPoint(QVec3* out) {
  *out = m_vPosition + RowQwcamera(GetMatrix(), 1);
  return out;
}

void CQWCamera::GetCornerRays(QVec3* topLeft, QVec3* topRight, QVec3* bottomLeft, QVec3* bottomRight) {
  const float aspect = GetAspectRatio() / 1.3333334f;
  // At aspect 1.3333334 the aspect factor is 1, so a 45 degree field gives h = tan(22.5) = 0.414
  // and w = 0.414 / 0.75 = 0.552; split modes 1 and 2 give w = 0.276.
  const float h = std::tan(m_fFov * kQwcameraPi / 180.0f / 2.0f) * aspect;
  const float w = (m_iSplitMode == 1 || m_iSplitMode == 2) ? h / 1.5f : h / 0.75f;
  const QMatrix& m = GetMatrix();
  const QVec3 right = RowQwcamera(m, 0), forward = RowQwcamera(m, 1), up = RowQwcamera(m, 2);
  if (topLeft)
    *topLeft = NormalisedQwcamera(forward - right * w + up * h);
  if (topRight)
    *topRight = NormalisedQwcamera(forward + right * w + up * h);
  if (bottomLeft)
    *bottomLeft = NormalisedQwcamera(forward - right * w - up * h);
  if (bottomRight)
    *bottomRight = NormalisedQwcamera(forward + right * w - up * h);
}

void CQWCamera::UpdateViewProjection() {
  QVec3 target, u;
  // Refreshes the camera matrix if it is dirty, so this method can be called without Update.
  GetTargetPoint(&target);
  const QVec3 f = NormalisedQwcamera(target - m_vPosition);
  GetUp(&u);
  // Rebuilding the side and up vectors by cross products keeps the view basis orthonormal even if
  // the orientation rows carry scale.
  const QVec3 s = NormalisedQwcamera(CrossQwcamera(f, u));
  const QVec3 up = CrossQwcamera(s, f);
  const QVec3& p = m_vPosition;
  // Inverse of a rigid transform: the basis vectors stand in the columns and the last row holds
  // the negated dot products with the eye, so the eye itself maps to the origin.
  const QMatrix view(s.x, up.x, f.x, 0, s.y, up.y, f.y, 0, s.z, up.z, f.z, 0, -Vec3Dot(&s, &p), -Vec3Dot(&up, &p),
                     -Vec3Dot(&f, &p), 1);
  const float c = 1.0f / std::tan(m_fFov * kQwcameraPi / 180.0f / 2.0f);
  // k narrows x only: at 45 degrees c is 2.414, so the x scale is 1.931 with k = 1.25. A point 10
  // inches ahead gets w = 10 and z = 1, hence depth 0.1.
  const float k = IsWidescreen() ? 1.6666666f : 1.25f;
  // Clip (x c / k, y c, 1, z): depth 1 / z after the divide.
  const QMatrix projection(c / k, 0, 0, 0, 0, c, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0);
  m_mViewProjection = view * projection;
}

void CQWCamera::RecalcViewProjection() {
  UpdateViewProjection();
  m_bProjectionDirty = false;
}

void CQWCamera::Update() {
  // The camera matrix comes first because the view-projection is built from its rows.
  if (m_bMatrixDirty)
    RecalcMatrix();
  if (m_bProjectionDirty)
    RecalcViewProjection();
}

const QMatrix& CQWCamera::GetViewProjection() {
  Update();
  return m_mViewProjection;
}

void CQWCamera::PrintPosition(CFont* font) {
  const QMatrix& m = GetMatrix();
  font->Printf("cam pos: %.1f %.1f %.1f\n", m._41, m._42, m._43);
}

void CQWCamera::PrintDirection(CFont* font) {
  const QMatrix& m = GetMatrix();
  font->Printf("cam at: %.2f %.2f %.2f\n", m._21, m._22, m._23);
}
