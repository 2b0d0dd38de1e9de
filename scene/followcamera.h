// CFollowCamera computes, frame by frame, a camera matrix (rows right, forward, up,
// position) that chases a model instance: from behind, at offsets fixed to the
// model's own rotation, eased toward the ideal place and direction and pulled in
// front of walls; or toward a fixed point near the model. It owns no camera and
// keeps no state of its own: the caller keeps the matrix between frames, lets the
// follow camera update it, then applies it to its CQWCamera.
#pragma once
#include "platform/d3d/PlatMath.h"
#include "scene/segmentclipper.h"

class CModelInstance;
class CQWCamera;

class CFollowCamera {
 public:
  // Offsets in metres in the target's own frame: the point looked at and where the
  // camera wants to be. Behind mode, no collision mesh.
  CFollowCamera(const QVec3& lookOffset, const QVec3& eyeOffset, CModelInstance* target);
  CFollowCamera(const QVec3& lookOffset, const QVec3& eyeOffset);

  // Behind mode when set; otherwise the fixed-point mode toward `point` (kept as an
  // offset from the target's position).
  void SetMode(bool behind, const QVec3& point);
  // Runs the selected routine; smoothing R = a x b x 50 (a speed and the frame time).
  void Update(QMatrix* matrix, float a, float b);
  // The unsmoothed matrix behind the target.
  void GetIdealMatrix(QMatrix* out) const;
  // Puts the camera at once where GetIdealMatrix says.
  void SnapCamera(CQWCamera* camera) const;

  // The walls to stay in front of (not owned; null: none).
  void SetCollisionMesh(const CSegmentClipper* mesh) { m_pCollisionMesh = mesh; }

  QVec3 m_vLookOffset;
  QVec3 m_vEyeOffset;
  QVec3 m_vFixedOffset{0, 0, 0};
  CModelInstance* m_pTarget = nullptr;  // not owned
  bool m_bBehind = true;

 private:
  void UpdateBehind(QMatrix* matrix, float r);
  void UpdateFixedPoint(QMatrix* matrix, float r);

  const CSegmentClipper* m_pCollisionMesh = nullptr;
};

// a = a (1 - t) + b t.
void Vec3Lerp(QVec3& a, const QVec3& b, float t);
