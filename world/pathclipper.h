// The walk mesh as the cameras' wall query: hands CPathMesh::ClipSegment to the
// follow and helicopter cameras of the scene layer, which do not know the world.
#pragma once
#include "scene/segmentclipper.h"
#include "world/path.h"

class CPathMeshClipper : public CSegmentClipper {
 public:
  explicit CPathMeshClipper(const CPathMesh* mesh) : m_pMesh(mesh) {}
  void ClipSegment(QVec3* out, const QVec3& end, const QVec3& start) const override {
    m_pMesh->ClipSegment(out, end, start);
  }

 private:
  const CPathMesh* m_pMesh;  // not owned
};
