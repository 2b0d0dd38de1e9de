// Models built in memory instead of read from a file: a unit box, a unit sphere
// and a unit cylinder. Each part of the shape (face, octant, cap or quarter of the
// side) is one mesh with its own plain-coloured skinned material, owned by the
// model rather than the material manager; the model has one bone at the origin,
// so a model instance draws it like any other model.
#pragma once
#include "Ostrel_src/CModel.h"

// The cube with corners at +-0.5; meshes are the faces +z, -z, -x, +x, -y, +y.
class CBoxModel : public CModel {
 public:
  CBoxModel();
  ~CBoxModel() override;
};

// Radius 1, poles on the y axis, 16 segments by 8 rings; one mesh per octant.
class CSphereModel : public CModel {
 public:
  CSphereModel();
  ~CSphereModel() override;
};

// Radius 1 about the z axis from z = -0.5 to 0.5, 12 segments, 5 rows; meshes are
// the top cap, the four quarters of the side and the bottom cap.
class CCylinderModel : public CModel {
 public:
  CCylinderModel();
  ~CCylinderModel() override;
};
