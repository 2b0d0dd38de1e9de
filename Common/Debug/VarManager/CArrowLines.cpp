// The arrow's head lines: a ring of points 73% along the shaft, 2.1% of its length
// away from it, each joined to the tip.
#include "Common/Debug/VarManager/CArrowLines.h"

#include <cmath>

// Fills a point list whose size is fixed here from the head-line count, so a later SetEnds
// rewrites the same points and their number stays constant.
CArrowLines::CArrowLines(const QVec3& start, const QVec3& end, int n, int r, int g, int b, int a)
    : m_abyColor{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                 static_cast<uint8_t>(a)} {
  if (n < 0)
    n = 0;
  m_Points.resize(2 * n + 2);
  SetEnds(start, end);
}

void CArrowLines::SetEnds(const QVec3& start, const QVec3& end) {
  m_Points[0] = start;
  m_Points[1] = end;
  const int n = (GetPointCount() - 2) / 2;
  if (n == 0)
    return;
  const QVec3 d = end - start;
  const float length = Vec3Length(&d);
  // A shaft this short has no usable direction, so the head points collapse onto start instead of
  // dividing by a length near zero.
  if (length < 0.0001f) {
    for (int i = 2; i < GetPointCount(); ++i)
      m_Points[i] = start;
    return;
  }
  const QVec3 u = d / length;
  QVec3 reference(0, 1, 0);
  // A reference close to parallel with the shaft would give a cross product too small to
  // normalise, so steep shafts use X instead of Y.
  if (std::fabs(Vec3Dot(&u, &reference)) > 0.5f)
    reference = QVec3(1, 0, 0);
  QVec3 a, b;
  Vec3Cross(&a, &reference, &u);
  Vec3Normalize(&a, &a);
  Vec3Cross(&b, &a, &u);
  Vec3Normalize(&b, &b);
  a *= length * 0.021f;
  b *= length * 0.021f;
  const QVec3 c = start + d * 0.73f;
  for (int k = 0; k < n; ++k) {
    const float theta = static_cast<float>(k) * 6.2831855f / static_cast<float>(n);
    m_Points[2 * k + 2] = c + b * std::sin(theta) + a * std::cos(theta);
    m_Points[2 * k + 3] = end;
  }
}
