// CArrowLines: the point list of a 3D arrow for debug drawing. Points 0 and 1 are
// the shaft (start, end); points 2k + 2 and 2k + 3 are head line k (a point on a
// ring around the shaft near the tip, and the tip). The owner draws the pairs as
// line segments in the stored colour.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3d/PlatMath.h"

class CArrowLines {
 public:
  // n head lines (below 0 counts as 0); colour on the engine's 0..128 scale.
  CArrowLines(const QVec3& start, const QVec3& end, int n, int r, int g, int b, int a);
  ~CArrowLines() = default;

  void SetEnds(const QVec3& start, const QVec3& end);

  int GetPointCount() const { return static_cast<int>(m_Points.size()); }
  const QVec3& GetPoint(int i) const { return m_Points[i]; }
  const uint8_t* GetColor() const { return m_abyColor; }

 private:
  std::vector<QVec3> m_Points;
  uint8_t m_abyColor[4];
};
