// The cameras game modes own: CFreeFlightCamera, a CQWCamera that, while switched
// on, flies with the current pad's direction buttons and turns with the mouse while
// the left button is held (switched off, its mode moves it from other sources);
// and CHelicopterCamera, an orbiting view around a target that keeps a distance
// and height, turns by mouse or at a constant rate, eases after the target and can
// be pulled in front of walls. Main thread only.
#pragma once
#include "Common/Debug/VarManager/CActivator.h"
#include "scene/qwcamera.h"
#include "scene/segmentclipper.h"

class CFreeFlightCamera : public CQWCamera, public CActivator {
 public:
  // Speed 10, switched off; the first camera constructed becomes the current one.
  CFreeFlightCamera();
  ~CFreeFlightCamera() override = default;

  using CQWCamera::Update;
  // Nothing while switched off; else pad flight (speed x 50 inches per second) and
  // mouse look.
  void Update(float dt);
  // Turns the camera by the mouse travel while the left button is held (not while
  // the frame time is 0), else accumulates the travel.
  void UpdateMouseLook();

  float m_fSpeed = 10.0f;
  int m_iAnchorX = 0, m_iAnchorY = 0;
  int m_iLastX = 0, m_iLastY = 0;
  float m_fTravelX = 0, m_fTravelY = 0;
};

// Rows right (d.y, -d.x, 0), forward d, up (d.x d.z, d.y d.z, -(d.x^2 + d.y^2)) (it
// points down for a level direction), position; the fourth column is left alone.
void MatrixFromPosDir(const QVec3& position, const QVec3& direction, QMatrix* out);

class CHelicopterCamera : public CActivator {
 public:
  // Distance 220, height 0, mouse orbit, switched off.
  CHelicopterCamera();
  CHelicopterCamera(float distance, float height, const QVec3& offset);
  ~CHelicopterCamera() override = default;

  // Position and (normalised) direction.
  void Init(const QVec3& position, const QVec3& direction);
  void SetFromMatrix(const QMatrix& matrix);
  void GetMatrix(QMatrix* out) const;
  // Jumps to the place Update eases toward.
  void PlaceAt(const QVec3& target);
  void SetMouseControl() { m_bAutoRotate = false; }
  void SetAutoRotate(float speed);
  // Orbit, then ease toward the goal by 4 dt; nothing while switched off.
  void Update(const QVec3& target, float dt);
  // Update, then pulled toward the first wall between target and camera by dt x factor.
  void UpdateWithCollision(const QVec3& target, float dt, const CSegmentClipper* mesh, float factor);
  // "Camera min dist": the minimum distance, step 1, 1..1000.
  void RegisterDebugVars();

  const QVec3& GetPosition() const { return m_vPosition; }
  const QVec3& GetDirection() const { return m_vDirection; }

  QVec3 m_vPosition{0, 0, 0};
  QVec3 m_vDirection{0, 1, 0};
  QVec3 m_vOffset{0, 0, 0};
  QVec3 m_vLastTarget{0, 0, 0};
  float m_fDistance = 220.0f;
  float m_fHeight = 0;
  float m_fZoom = 0;
  float m_fExtraDistance = 0;
  float m_fUnused = 0;
  float m_fAutoRotateSpeed = 0.02f;
  float m_fMinDistance = 50.0f;

 private:
  QVec3 OrbitVector(const QVec3& target) const;
  void ZoomStep(const QVec3& target, float dt, float input);
  void Orbit(const QVec3& target, float dt, float rate);

  bool m_bAutoRotate = false;
};
