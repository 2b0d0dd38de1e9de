// Free-flight and helicopter cameras.
#include "scene/freeflightcamera.h"

#include <cmath>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/MainWindowProc.h"
#include "scene/mouseinput.h"

namespace {
constexpr float kFreeflightcameraPi = 3.14159265f;
constexpr int kLeftButton = 1;

QVec3 NormalisedFreeflightcamera(QVec3 v) {
  Vec3Normalize(&v, &v);
  return v;
}

float ClampRange(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }
}  // namespace

// ---- CFreeFlightCamera --------------------------------------------------------------

CFreeFlightCamera::CFreeFlightCamera() = default;

void CFreeFlightCamera::Update(float dt) {
  if (!IsActive())
    return;
  RecalcMatrix();
  // With dt = 0.02 the step is 1, so at speed 10 a held button moves the camera 10 inches in this
  // call. When opposite buttons are held together, 3 wins over 1 and 0 over 2.
  const float step = dt * 50.0f;
  const CGamePad* pad = g_pPad;
  const float forward = pad->IsDown(3) ? -step : (pad->IsDown(1) ? step : 0.0f);
  const float side = pad->IsDown(0) ? -step : (pad->IsDown(2) ? step : 0.0f);
  // The mouse turn comes before the offset is worked out, so the flight follows the orientation of
  // this same frame.
  UpdateMouseLook();
  const QVec3 local(m_fSpeed * side, m_fSpeed * -forward, 0);
  QVec3 offset;
  Vec3TransformCoord(&offset, &local, &GetOrientation());
  SetPosition(GetPosition() + offset);
  SetProjectionDirty();
}

void CFreeFlightCamera::UpdateMouseLook() {
  const PLAT_POINT p = GetCursorClientPos();
  g_MousePos = p;
  const bool down = CKeyboard::IsDown(kLeftButton);
  // The anchor is taken when the button is both down and toggled; the drag is then measured from
  // that spot. Because the cursor is put back there below, dx and dy hold only the travel since
  // the previous call.
  if (down && CKeyboard::IsToggled(kLeftButton)) {
    m_iAnchorX = p.x;
    m_iAnchorY = p.y;
  }
  if (down) {
    const int dx = p.x - m_iAnchorX, dy = p.y - m_iAnchorY;
    if (g_bGamePaused != 1)
      SetCursorClientPos(m_iAnchorX, m_iAnchorY);
    // The turn scales with 1 / frame time; a frame that took no time (paused) turns nothing.
    if (g_fDeltaTime != 0) {
      // Radians per pixel: a frame time of 0.02 gives -0.01, so 10 pixels turn the camera by 0.1.
      const float k = -0.0002f / g_fDeltaTime;
      QMatrix pitch, yaw;
      MatrixRotationX(&pitch, k * static_cast<float>(dy));
      MatrixRotationZ(&yaw, k * static_cast<float>(dx));
      // With row vectors the left factor acts first: pitch turns about the camera's own x axis,
      // yaw about the world's z axis. Swapping them would make the horizon tilt as the two mix.
      SetOrientation(pitch * GetOrientation() * yaw);
    }
  } else {
    // The last position advances only in this branch, so the first call after a release measures
    // from where the cursor was before the press.
    m_fTravelX = ClampRange(m_fTravelX + static_cast<float>(p.x - m_iLastX), 0, 512);
    m_fTravelY = ClampRange(m_fTravelY + static_cast<float>(p.y - m_iLastY), 0, 256);
    m_iLastX = p.x;
    m_iLastY = p.y;
  }
  SetProjectionDirty();
}

// ---- CHelicopterCamera ---------------------------------------------------------------

void MatrixFromPosDir(const QVec3& p, const QVec3& d, QMatrix* out) {
  out->_11 = d.y, out->_12 = -d.x, out->_13 = 0;
  out->_21 = d.x, out->_22 = d.y, out->_23 = d.z;
  out->_31 = d.x * d.z, out->_32 = d.y * d.z, out->_33 = -(d.x * d.x + d.y * d.y);
  out->_41 = p.x, out->_42 = p.y, out->_43 = p.z;
}

CHelicopterCamera::CHelicopterCamera() = default;

CHelicopterCamera::CHelicopterCamera(float distance, float height, const QVec3& offset)
    : m_vOffset(offset), m_fDistance(distance), m_fHeight(height) {}

void CHelicopterCamera::Init(const QVec3& position, const QVec3& direction) {
  m_vPosition = position;
  m_vDirection = NormalisedFreeflightcamera(direction);
}

// The direction is taken as it stands, without the normalising Init does, so the matrix's second
// row must already have unit length.
void CHelicopterCamera::SetFromMatrix(const QMatrix& m) {
  m_vPosition = QVec3(m._41, m._42, m._43);
  m_vDirection = QVec3(m._21, m._22, m._23);
}

void CHelicopterCamera::GetMatrix(QMatrix* out) const {
  MatrixIdentity(out);
  MatrixFromPosDir(m_vPosition, m_vDirection, out);
}

void CHelicopterCamera::SetAutoRotate(float speed) {
  m_bAutoRotate = true;
  m_fAutoRotateSpeed = speed;
}

// The vector from target to camera at the full orbit distance, height difference included. Callers
// place the camera with x and y only: 30 across and 40 up at distance 220 give 132 across.
QVec3 CHelicopterCamera::OrbitVector(const QVec3& target) const {
  return NormalisedFreeflightcamera(m_vPosition + m_vOffset - target) * (m_fDistance + m_fExtraDistance);
}

void CHelicopterCamera::ZoomStep(const QVec3& target, float dt, float input) {
  const float hx = m_vPosition.x - target.x, hy = m_vPosition.y - target.y;
  float r = (hx * hx + hy * hy) / (m_fDistance * m_fDistance);
  if (r > 1)
    r = 1;
  // Eases toward a goal that shrinks as the camera nears the target horizontally. At half of
  // m_fDistance r is 0.25, so input 1 aims at 10, and dt = 0.02 moves m_fZoom from 0 to 1. Input 0
  // lets it fade back to 0.
  m_fZoom += dt * (input * 40.0f * r - m_fZoom) * 5.0f;
}

void CHelicopterCamera::Orbit(const QVec3& target, float dt, float rate) {
  QMatrix rotation;
  // Rate 1 is a quarter turn per unit of dt. Turning the arm about z keeps both its length and its
  // height.
  MatrixRotationZ(&rotation, kFreeflightcameraPi / 2.0f * dt * rate);
  const QVec3 arm = m_vPosition - target;
  QVec3 turned;
  Vec3TransformNormal(&turned, &arm, &rotation);
  m_vPosition = target + turned;
}

// Uses the same goal as Update but without easing, and also works while the camera is switched
// off.
void CHelicopterCamera::PlaceAt(const QVec3& target) {
  const QVec3 v = OrbitVector(target);
  m_vPosition = QVec3(target.x + v.x, target.y + v.y, target.z + m_fHeight + m_fZoom);
  m_vDirection = -NormalisedFreeflightcamera(v);
}

void CHelicopterCamera::Update(const QVec3& target, float dt) {
  if (!IsActive())
    return;
  if (m_bAutoRotate) {
    ZoomStep(target, dt, 0);
    Orbit(target, dt, -m_fAutoRotateSpeed);
  } else {
    const CMouseDelta* mouse = CMouseDelta::GetInstance();
    ZoomStep(target, dt, mouse->GetY() * 10.0f);
    Orbit(target, dt, mouse->GetX() * 10.0f);
  }
  // Taken after Orbit, so the goal lies on the side the camera has just turned to. With dt = 0.02
  // the position then closes 8% of the gap, while the direction is set at once.
  const QVec3 v = OrbitVector(target);
  const QVec3 goal(target.x + v.x, target.y + v.y, target.z + m_fHeight + m_fZoom);
  m_vPosition += (goal - m_vPosition) * (4.0f * dt);
  m_vDirection = -NormalisedFreeflightcamera(v);
  m_vLastTarget = target;
}

void CHelicopterCamera::UpdateWithCollision(const QVec3& target, float dt, const CSegmentClipper* mesh,
                                            float factor) {
  // Update makes this check itself, but without it here the pull toward the wall would still move
  // a camera that is switched off. The mesh must not be null.
  if (!IsActive())
    return;
  Update(target, dt);
  QVec3 hit;
  mesh->ClipSegment(&hit, m_vPosition, target);
  m_vPosition += (hit - m_vPosition) * (dt * factor);
}

void CHelicopterCamera::RegisterDebugVars() {
  g_DebugVarManager.AddFloat("Camera min dist", &m_fMinDistance, 1, 1, 1000);
}
