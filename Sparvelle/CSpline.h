// Curves of the particle library: a table of points spread evenly over a parameter
// range, read by linear interpolation, Catmull-Rom, a Bezier curve through all the
// points or a cubic Bezier segment of exactly four points. Built with resampling,
// a curve keeps one child per smooth method holding ten times as many points, so
// later smooth reads cost a linear read. CSpline (3D points) also keeps the control
// points it was built from, reads them from a ".spl" file and can scale them;
// CFloatSpline is the same curve over floats (life and pulse curves).
//
// Main thread; a built curve may be read from any thread as long as nobody builds it.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/d3d/PlatMath.h"

// x multiplied by itself n times (1 for n = 0).
float PowerInt(float x, int n);
// 1 x 2 x ... x n, 1 for n below 1. Exact up to 20!; beyond that the product wraps
// modulo 2^64.
int64_t Factorial(int n);
// Binomial(n, i) t^i (1 - t)^(n - i); the coefficient is exact up to n = 20 through
// the factorials and computed directly in double precision above.
float BernsteinBasis(int n, int i, float t);

template <class TPoint>
class CCurve {
 public:
  CCurve() = default;
  CCurve(const CCurve&) = delete;
  CCurve& operator=(const CCurve&) = delete;
  virtual ~CCurve() = default;

  // Copies `count` points (at least 2, else fatal) as the samples spread over
  // start..end. `resample` builds the Catmull-Rom, Bezier and (4 points only) cubic
  // children of 10 x count samples; `equalise` first evens out the segment lengths.
  void Build(int count, const TPoint* points, float start, float end, bool resample, bool equalise);
  // No samples, no children.
  void Clear();

  // Reads at t. The first three give the first sample below the range and the last
  // one past its end (less 0.0001); the cubic read clamps to its segment instead.
  // A curve without samples reads as zero.
  TPoint EvalLinear(float t) const;
  TPoint EvalCatmullRom(float t) const;
  TPoint EvalBezier(float t) const;
  TPoint EvalCubic(float t) const;

  int GetSampleCount() const { return static_cast<int>(m_Samples.size()); }
  const TPoint& GetSample(int i) const { return m_Samples[static_cast<size_t>(i)]; }
  bool IsResampled() const { return m_bResampled; }
  float GetStart() const { return m_fStart; }
  float GetRange() const { return m_fRange; }
  // The resampled children, or null.
  const CCurve* GetCatmullRomChild() const { return m_pCatmullRom.get(); }
  const CCurve* GetBezierChild() const { return m_pBezier.get(); }
  const CCurve* GetCubicChild() const { return m_pCubic.get(); }

 protected:
  // The reads computed from the samples, whatever the children hold.
  TPoint DirectCatmullRom(float t) const;
  TPoint DirectBezier(float t) const;
  TPoint DirectCubic(float t) const;
  // Range tests shared by the linear, Catmull-Rom and Bezier reads: true with *out
  // set when t lies outside the range.
  bool OutsideRange(float t, TPoint* out) const;
  // Segment index and fraction at t, the index kept inside the table.
  void Locate(float t, int* index, float* fraction) const;
  void Equalise();

  std::vector<TPoint> m_Samples;
  float m_fStart = 0;
  float m_fEndGuard = 0;
  float m_fRange = 0;
  float m_fIndexScale = 0;
  // The segment of the last cubic read: P1, H1, H2, P2.
  mutable TPoint m_aCubic[4] = {};
  bool m_bResampled = false;
  std::unique_ptr<CCurve> m_pCatmullRom;
  std::unique_ptr<CCurve> m_pBezier;
  std::unique_ptr<CCurve> m_pCubic;
};

extern template class CCurve<QVec3>;
extern template class CCurve<float>;

class CFloatSpline : public CCurve<float> {};

class CSpline : public CCurve<QVec3> {
 public:
  CSpline() = default;
  ~CSpline() override;

  // Reads a ".spl" file (version 100 or 101) through the file opener and builds the
  // curve from its points over 0 to 1, unresampled. A file that cannot be opened, a
  // version other than 100 and 101, or a point count below 2, above the limit or
  // beyond the file's end is fatal. Returns true.
  bool Load(const char* fileName);
  // Each control point becomes (point - centre) x factor + centre, axis by axis; the
  // curve is rebuilt from them over 0 to 1, unresampled.
  void Scale(const QVec3& factor, const QVec3& centre);
  // The Catmull-Rom point at t.
  QVec3 GetPoint(float t) const { return EvalCatmullRom(t); }
  // GetPoint(t2) - GetPoint(t1).
  QVec3 GetDelta(float t1, float t2) const { return EvalCatmullRom(t2) - EvalCatmullRom(t1); }

  int GetControlPointCount() const { return static_cast<int>(m_ControlPoints.size()); }
  const QVec3& GetControlPoint(int i) const { return m_ControlPoints[static_cast<size_t>(i)]; }
  bool IsLooped() const { return m_bLoop; }

  // Most points a ".spl" file may hold.
  static constexpr int MAX_FILE_POINTS = 65536;

 private:
  std::vector<QVec3> m_ControlPoints;
  bool m_bLoop = false;
};
