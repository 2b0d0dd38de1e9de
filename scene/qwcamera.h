// CQWCamera: the camera record of every game mode. Position, orientation (rows
// right, forward, up), field of view and the matrices derived from them, recomputed
// lazily. World: right-handed, z up, inches; the field of view is the full
// vertical angle in degrees.
//
// The projection stores 1 / view depth as the depth: nearer points get larger
// values, frames clear depth to 0.0 and draw with GREATEREQUAL. Nothing nearer than
// 1 inch is drawn and there is no far plane; the near and far fields serve the
// view frustum only.
//
// The current camera: the first camera constructed while none is current, then
// whichever MakeCurrent names. A camera that is destroyed while current clears
// the pointer. Main thread only.
#pragma once
#include "platform/d3d/PlatMath.h"

class CFont;

class CQWCamera {
 public:
  // Field of view 45, near 1, far 1000, at the origin looking along +y with +z up.
  CQWCamera();
  // Clears the current-camera pointer when it names this camera.
  ~CQWCamera();
  // Copies every field; the copy does not become current.
  CQWCamera(const CQWCamera& other);
  CQWCamera& operator=(const CQWCamera& other);

  // The current camera; null before any camera was constructed or after the current
  // one was destroyed.
  static CQWCamera* GetCurrent();
  void MakeCurrent();

  void SetFov(float degrees);
  float GetFov() const { return m_fFov; }
  float GetNear() const { return m_fNear; }
  float GetFar() const { return m_fFar; }
  // The picture fractions left open by the switch-off overlay (1 = open, 0 =
  // closed), horizontal and vertical; 1 for a new camera. Only that overlay uses them.
  float m_fPictureHorizontal = 1;
  float m_fPictureVertical = 1;
  void SetNearFar(float nearDistance, float farDistance);
  void SetSplitMode(int mode);
  float GetSplitFactor() const;

  void SetPosition(const QVec3& position);
  // All sixteen values; the fourth row should be (0, 0, 0, 1).
  void SetOrientation(const QMatrix& orientation);
  // Turns the camera toward `target`; the position stays.
  void LookAt(const QVec3& target, const QVec3& up);

  // The camera matrix (orientation x translation(position)), recomputed when dirty.
  const QMatrix& GetMatrix();
  const QVec3& GetPosition() const { return m_vPosition; }
  const QMatrix& GetOrientation() const { return m_mOrientation; }
  QVec3* GetDirection(QVec3* out);
  QVec3* GetUp(QVec3* out);
  QVec3* GetRight(QVec3* out);
  // The point one inch ahead of the eye.
  QVec3* GetTargetPoint(QVec3* out);
  // Unit rays through the corners of the view (wider than the projection); a null
  // output is skipped.
  void GetCornerRays(QVec3* topLeft, QVec3* topRight, QVec3* bottomLeft, QVec3* bottomRight);

  void RecalcMatrix();
  // Rebuilds the view-projection; leaves the flags alone.
  void UpdateViewProjection();
  void RecalcViewProjection();
  // Recomputes what is dirty; game modes call it once a frame after moving the camera.
  void Update();
  // Update, then the view-projection (row-vector convention: point x matrix).
  const QMatrix& GetViewProjection();
  const QMatrix& GetViewProjectionMatrix() { return GetViewProjection(); }

  // "cam pos: %.1f %.1f %.1f\n" and "cam at: %.2f %.2f %.2f\n".
  void PrintPosition(CFont* font);
  void PrintDirection(CFont* font);

  bool IsMatrixDirty() const { return m_bMatrixDirty; }
  bool IsProjectionDirty() const { return m_bProjectionDirty; }
  // Asks for the view-projection to be rebuilt at the next Update.
  void SetProjectionDirty() { m_bProjectionDirty = true; }

 private:
  int m_iSplitMode = 0;
  float m_fFov = 45;
  float m_fNear = 1;
  float m_fFar = 1000;
  QVec3 m_vPosition{0, 0, 0};
  QMatrix m_mOrientation;
  bool m_bMatrixDirty = true;
  bool m_bProjectionDirty = true;
  QMatrix m_mMatrix;
  QMatrix m_mViewProjection;

  static CQWCamera* s_pCurrent;
};
