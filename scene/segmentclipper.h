// The collision query the cameras use to stay in front of walls: the first wall
// crossing of a segment, or its end. The world's walk mesh answers it (the world
// layer hands its adapter to the cameras); the scene layer knows only this.
#pragma once
#include "platform/d3d/PlatMath.h"

class CSegmentClipper {
 public:
  virtual ~CSegmentClipper() = default;
  // *out = the end point, or the first wall crossing of the segment from start to
  // end (its x and y, the end's z).
  virtual void ClipSegment(QVec3* out, const QVec3& end, const QVec3& start) const = 0;
};
