// 3D debug lines (frustum edges, coordinate axes) seen through a chosen camera. A
// line's end points are projected to the 2D virtual screen; nothing is drawn.
// Main thread only.
#pragma once
#include "platform/d3d/PlatMath.h"

class CQWCamera;

// A position, an orientation (with translation) and the axis length.
struct SDebugAxes {
  QVec3 position;
  QMatrix matrix;
  float length;
};

class CDebugLines {
 public:
  static CDebugLines* GetInstance();

  void SetCamera(CQWCamera* camera) { m_pCamera = camera; }
  CQWCamera* GetCamera() const { return m_pCamera; }

  // Skips a segment with an end behind the camera (or without a camera); otherwise
  // projects both ends into `projected` (two x, y, z, w quadruples on the virtual
  // screen) when given. The colour is not used. Returns whether it projected.
  bool DrawLine(const QVec3 segment[2], const float colour[4], float projected[2][4] = nullptr);
  // Red, green and blue segments from the position along the matrix's three axes.
  void DrawAxes(const SDebugAxes& axes);
  // DrawAxes at the origin with the identity.
  void DrawWorldAxes(float length);

 private:
  CQWCamera* m_pCamera = nullptr;  // not owned
};
