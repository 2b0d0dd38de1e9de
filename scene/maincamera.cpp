// The keyboard-and-mouse main camera.
#include "scene/maincamera.h"

#include <cmath>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "platform/win/PlatKeyboard.h"
#include "scene/mouseinput.h"

namespace {
// Moves a free camera by mouse and keys and derives its axes and matrices from eye, at and up.
// Control runs once a frame: it turns or moves those points, then calls UpdateMatrices, as the
// setters do, so the matrices stay in step with them. GetScreenRay reads the axes left by the last
// UpdateMatrices.
QVec3 NormalisedMaincamera(QVec3 v) {
  Vec3Normalize(&v, &v);
  return v;
}

QVec3 CrossMaincamera(const QVec3& a, const QVec3& b) {
  QVec3 out;
  Vec3Cross(&out, &a, &b);
  return out;
}

float ClampMaincamera(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }
}  // namespace

// ---- CMainCamera ------------------------------------------------------------------------

CMainCamera::CMainCamera() {
  // With no screen height yet the aspect keeps its initial value instead of dividing by zero.
  if (g_iScreenHeight > 0)
    m_fAspect = static_cast<float>(g_iScreenWidth) / static_cast<float>(g_iScreenHeight);
  const PLAT_POINT p = GetCursorClientPos();
  // Starting from the present cursor keeps the first Control from seeing a jump.
  m_iAnchorX = m_iLastX = p.x;
  m_iAnchorY = m_iLastY = p.y;
  UpdateMatrices();
}

void CMainCamera::UpdateMatrices() {
  // Eye and at must differ and up must not be parallel to the view, or an axis has no direction.
  m_vForward = NormalisedMaincamera(m_vAt - m_vEye);
  m_vRight = NormalisedMaincamera(CrossMaincamera(m_vUp, m_vForward));
  const QVec3 u = CrossMaincamera(m_vRight, m_vForward);
  // The view matrix uses u as its y axis, the opposite of m_vUpAxis: forward (0, 1, 0) and up (0,
  // 0, 1) give u (0, 0, -1).
  m_vUpAxis = -u;
  const QVec3 &r = m_vRight, &f = m_vForward, &e = m_vEye;
  m_mView = QMatrix(r.x, u.x, f.x, 0, r.y, u.y, f.y, 0, r.z, u.z, f.z, 0, -Vec3Dot(&r, &e), -Vec3Dot(&u, &e),
                    -Vec3Dot(&f, &e), 1);
  // m_fFov is used as the half angle, in radians. Split modes 1 and 2 double the vertical scale.
  const float c = 1.0f / std::tan(m_fFov);
  const float cy = (m_iSplitMode == 1 || m_iSplitMode == 2) ? 2 * c : c;
  // Leaves w = z and depth 1 / z, so depth falls with distance: 1 at distance 1, 0.25 at 4. There
  // is no far plane.
  const QMatrix projection(c / m_fAspect, 0, 0, 0, 0, cy, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0);
  m_mViewProjection = m_mView * projection;
  m_Volume.SetTangents(std::tan(m_fFov) * m_fAspect, std::tan(m_fFov));
}

void CMainCamera::Control() {
  const PLAT_POINT p = GetCursorClientPos();
  const bool down = CKeyboard::IsDown(PLAT_VK_LBUTTON);
  if (down && CKeyboard::IsToggled(PLAT_VK_LBUTTON)) {
    // Anchoring at the cursor makes dx and dy 0 for this frame, so the drag starts without a jerk.
    m_iAnchorX = p.x;
    m_iAnchorY = p.y;
  }
  if (down) {
    const int dx = p.x - m_iAnchorX, dy = p.y - m_iAnchorY;
    // Putting the cursor back each frame makes the next offset that frame's movement alone, and
    // the screen edge can't stop a drag.
    SetCursorClientPos(m_iAnchorX, m_iAnchorY);
    // The turn scales with 1 / frame time; a frame that took no time turns nothing.
    if (g_fDeltaTime != 0) {
      // At a frame time of 0.02 s k is 0.001, so 10 pixels turn the view 0.01 radians.
      const float k = 0.00002f / g_fDeltaTime;
      QMatrix yaw, pitch;
      MatrixRotationAxis(&yaw, &m_vUp, k * static_cast<float>(dx));
      MatrixRotationAxis(&pitch, &m_vRight, k * static_cast<float>(dy));
      const QMatrix turn = yaw * pitch;
      QVec3 view = m_vAt - m_vEye;
      Vec3TransformNormal(&view, &view, &turn);
      m_vAt = m_vEye + view;
    }
  } else {
    m_fTravelX = ClampMaincamera(m_fTravelX + static_cast<float>(p.x - m_iLastX), 0, 512);
    m_fTravelY = ClampMaincamera(m_fTravelY + static_cast<float>(p.y - m_iLastY), 0, 256);
  }
  m_iLastX = p.x;
  m_iLastY = p.y;

  const float step = g_fDeltaTime * 50.0f * (CKeyboard::IsDown(PLAT_VK_SHIFT) ? 10.0f : 1.0f);
  // Still the axis from the last UpdateMatrices, so a turn made above steers the movement from the
  // next call on.
  const QVec3 direction = m_vForward;
  if (CKeyboard::IsDown('W')) {
    // Eye and at move together, which keeps the view direction.
    m_vEye += direction * (m_fSpeed * step);
    m_vAt += direction * (m_fSpeed * step);
  }
  if (CKeyboard::IsDown('S')) {
    m_vEye -= direction * (m_fSpeed * step);
    m_vAt -= direction * (m_fSpeed * step);
  }
  const QVec3 side = NormalisedMaincamera(CrossMaincamera(m_vUp, direction));
  if (CKeyboard::IsDown('A')) {
    m_vEye += side * (-0.5f * m_fSpeed);
    m_vAt += side * (-0.5f * m_fSpeed);
  }
  if (CKeyboard::IsDown('D')) {
    m_vEye += side * (0.5f * m_fSpeed);
    m_vAt += side * (0.5f * m_fSpeed);
  }
  if (CKeyboard::IsPressed('Q'))
    SpeedDown();
  if (CKeyboard::IsPressed('E'))
    SpeedUp();
  if (CKeyboard::IsDown('C'))
    m_fFov -= 0.01f;
  if (CKeyboard::IsDown('V'))
    m_fFov += 0.01f;
  UpdateMatrices();
}

void CMainCamera::PrintCamera(int row, int column, bool show) {
  CTextConsole* console = g_pTextConsole;
  if (!console)
    return;
  if (show)
    console->Clear();
  console->SetCursor(column, row);
  console->Printf("Camera Eye(%.2f %.2f %.2f", m_vEye.x, m_vEye.y, m_vEye.z);
  console->SetCursor(column, row + 1);
  console->Printf("Camera At(%.2f %.2f %.2f", m_vAt.x, m_vAt.y, m_vAt.z);
  console->SetCursor(column, row + 2);
  console->Printf("Fov:%.2f Aspect:%.2f", m_fFov, m_fAspect);
  if (show)
    console->ShowMessageBox();
}

void CMainCamera::GetScreenRay(float x, float y, QVec3* origin, QVec3* direction) const {
  // Screen positions centre on 2048: x = 2304 lies one half-width to the side, and y = 2176 one
  // half-height along m_vUpAxis. The ray starts one unit ahead of the eye, where depth is 1.
  const float t = std::tan(m_fFov);
  *origin = m_vEye + m_vForward;
  *direction = NormalisedMaincamera(m_vForward + m_vRight * ((x - 2048.0f) / 256.0f * m_fAspect * t) +
                          m_vUpAxis * ((y - 2048.0f) / 256.0f * 2.0f * t));
}

void CMainCamera::Pitch(float amount) {
  QVec3 view = m_vAt - m_vEye;
  // Limits the height of at over the eye, not an angle: 0.8 plus 0.3 stops at 0.9.
  view.z = ClampMaincamera(view.z + amount, -0.9f, 0.9f);
  m_vAt = m_vEye + view;
  UpdateMatrices();
}

void CMainCamera::SetEye(const QVec3& eye) {
  // At stays put, so moving the eye alone also turns the view.
  m_vEye = eye;
  UpdateMatrices();
}

void CMainCamera::SetLookAt(const QVec3& at) {
  m_vAt = at;
  UpdateMatrices();
}

void CMainCamera::SetUp(const QVec3& up) {
  m_vUp = up;
  UpdateMatrices();
}

void CMainCamera::SetSplitMode(int mode) {
  m_iSplitMode = mode;
  UpdateMatrices();
}

void CMainCamera::SetFov(float fov) {
  m_fFov = fov;
  UpdateMatrices();
}
