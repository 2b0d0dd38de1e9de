// CMainCamera: a keyboard-and-mouse camera with its own view volume, kept beside
// the screen capture. The game's modes use CQWCamera instead; this one serves
// developers' experiments. Main thread only.
#pragma once
#include "platform/d3d/PlatMath.h"
#include "scene/frustum.h"

class CMainCamera {
 public:
  // Speed 20, eye (1, 1, 1), look-at (0, 0, 0), up (0, 0, -1), field of view
  // 0.31415927 (a half angle), anchors at the cursor, matrices built.
  CMainCamera();
  virtual ~CMainCamera() = default;

  void UpdateMatrices();
  // One frame of keyboard and mouse control.
  void Control();
  // Three lines of camera text on the text console at a row and column; with
  // `show` the console is cleared first and its text shown afterwards.
  void PrintCamera(int row, int column, bool show);
  // The ray through a point of the 2D virtual screen.
  void GetScreenRay(float x, float y, QVec3* origin, QVec3* direction) const;
  // Raises the view direction's z by the amount, within +/-0.9.
  void Pitch(float amount);
  void SpeedUp() { m_fSpeed += 1; }
  void SpeedDown() { m_fSpeed = m_fSpeed - 1 < 0 ? 0 : m_fSpeed - 1; }

  void SetEye(const QVec3& eye);
  void SetLookAt(const QVec3& at);
  void SetUp(const QVec3& up);
  void SetSplitMode(int mode);
  const QVec3& GetEye() const { return m_vEye; }
  const QVec3& GetLookAt() const { return m_vAt; }
  float GetFov() const { return m_fFov; }
  void SetFov(float fov);
  float GetSpeed() const { return m_fSpeed; }
  const QVec3& GetForward() const { return m_vForward; }
  const QVec3& GetRight() const { return m_vRight; }
  // The view's up axis, negated (it points down on screen).
  const QVec3& GetUpAxis() const { return m_vUpAxis; }
  const QMatrix& GetViewProjection() const { return m_mViewProjection; }
  const QMatrix& GetView() const { return m_mView; }
  CViewVolume& GetViewVolume() { return m_Volume; }

 private:
  int m_iAnchorX = 0, m_iAnchorY = 0;
  int m_iLastX = 0, m_iLastY = 0;
  float m_fTravelX = 0, m_fTravelY = 0;
  QVec3 m_vEye{1, 1, 1};
  QVec3 m_vAt{0, 0, 0};
  QVec3 m_vUp{0, 0, -1};
  float m_fAspect = 1;
  float m_fFov = 0.31415927f;
  QVec3 m_vRight, m_vUpAxis, m_vForward;
  int m_iSplitMode = 0;
  float m_fSpeed = 20;
  QMatrix m_mViewProjection;
  QMatrix m_mView;
  CViewVolume m_Volume;
};
