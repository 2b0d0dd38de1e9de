// Curve building, the four reads, the Bernstein basis and the ".spl" reader.
#include "Sparvelle/CSpline.h"

#include <algorithm>
#include <cmath>

#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {

// Turns a table of points into a curve that can be read at any parameter in its range. Building
// copies the points and derives the range constants that the reads depend on, so a read makes
// sense only after a build. With resampling, the direct formulas are sampled into child curves,
// and later smooth reads become linear reads of those children. The 3D curve keeps its control
// points apart from the samples, so that loading and scaling can rebuild the table from them.
const char kSplineFile[] = ".\\Sparvelle\\CSpline";

// Distance between two points of a curve: Euclidean in 3D, absolute for floats.
float PointDistance(const QVec3& a, const QVec3& b) {
  QVec3 d = b - a;
  return Vec3Length(&d);
}
float PointDistance(float a, float b) { return std::fabs(b - a); }

// Passes of the equaliser before it gives up on a table that keeps changing.
constexpr int kMaxEqualisePasses = 10000;

}  // namespace

float PowerInt(float x, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i)
    r *= x;
  return r;
}

int64_t Factorial(int n) {
  // Unsigned, because overflow then wraps by definition, where signed overflow would be undefined.
  uint64_t r = 1;
  for (int i = 2; i <= n; ++i)
    r *= static_cast<uint64_t>(i);
  return static_cast<int64_t>(r);
}

float BernsteinBasis(int n, int i, float t) {
  double b;
  // 20! is the largest factorial that fits in 64 bits. The divisor divides n! exactly, so the
  // integer division loses nothing.
  if (n <= 20) {
    uint64_t divisor = static_cast<uint64_t>(Factorial(i)) * static_cast<uint64_t>(Factorial(n - i));
    b = static_cast<double>(static_cast<uint64_t>(Factorial(n)) / divisor);
  } else {
    b = 1;
    // Multiplies the coefficient up one factor at a time, so no huge factorial appears: n = 22, i
    // = 2 gives 21 / 1 x 22 / 2 = 231.
    for (int k = 1; k <= i; ++k)
      b = b * (n - i + k) / k;
  }
  return static_cast<float>(b) * PowerInt(t, i) * PowerInt(1 - t, n - i);
}

template <class TPoint>
void CCurve<TPoint>::Clear() {
  m_Samples.clear();
  m_Samples.shrink_to_fit();
  m_bResampled = false;
  m_pCatmullRom.reset();
  m_pBezier.reset();
  m_pCubic.reset();
}

// The points must not lie in this curve's own samples, which are released before the copy is made.
// The end must differ from the start, since the index scale divides by the range.
template <class TPoint>
void CCurve<TPoint>::Build(int count, const TPoint* points, float start, float end, bool resample, bool equalise) {
  if (count < 2)
    OSTREL_FATAL_AT(kSplineFile, __LINE__, "A curve needs at least 2 points, got %d", count);
  Clear();
  m_Samples.assign(points, points + count);
  if (equalise)
    Equalise();
  m_fStart = start;
  m_fEndGuard = end - 0.0001f;
  m_fRange = end - start;
  // Converts parameter distance to table position: 5 points over 0 to 2 give a scale of 2, so t =
  // 1.5 lands on sample 3.
  m_fIndexScale = static_cast<float>(count - 1) / m_fRange;
  if (resample) {
    const int m = 10 * count;
    // Dividing by m - 1 puts the first child sample on the start and the last on the end, up to
    // rounding: 4 points give 40 samples and 39 steps.
    const float step = m_fRange / static_cast<float>(m - 1);
    std::vector<TPoint> catmullRom(static_cast<size_t>(m)), bezier(static_cast<size_t>(m)), cubic;
    if (count == 4)
      cubic.resize(static_cast<size_t>(m));
    float t = start;
    for (int k = 0; k < m; ++k) {
      catmullRom[static_cast<size_t>(k)] = DirectCatmullRom(t);
      bezier[static_cast<size_t>(k)] = DirectBezier(t);
      if (count == 4)
        cubic[static_cast<size_t>(k)] = DirectCubic(t);
      t += step;
    }
    m_pCatmullRom = std::make_unique<CCurve>();
    // The children are built without resampling, which ends the recursion after one level.
    m_pCatmullRom->Build(m, catmullRom.data(), start, end, false, false);
    m_pBezier = std::make_unique<CCurve>();
    m_pBezier->Build(m, bezier.data(), start, end, false, false);
    if (count == 4) {
      m_pCubic = std::make_unique<CCurve>();
      m_pCubic->Build(m, cubic.data(), start, end, false, false);
    }
  }
  m_bResampled = resample;
}

// Shortens segments longer than the average, which is measured once before anything moves; short
// ones grow as their neighbours' shared points shift. Floats 0, 1, 4 have target 2: the second
// segment, length 3, is the marker, so its first point moves to 2 and the next pass finds nothing
// to change.
template <class TPoint>
void CCurve<TPoint>::Equalise() {
  const int count = GetSampleCount();
  float total = 0;
  for (int j = 0; j + 1 < count; ++j)
    total += PointDistance(m_Samples[j], m_Samples[j + 1]);
  const float target = total / static_cast<float>(count - 1);
  int marker = count - 2;
  bool changed = true;
  for (int pass = 0; changed && pass < kMaxEqualisePasses; ++pass) {
    changed = false;
    for (int j = 0; j + 1 < count; ++j) {
      TPoint& a = m_Samples[j];
      TPoint& b = m_Samples[j + 1];
      float d = PointDistance(a, b);
      if (d - target <= 0.0001f)
        continue;
      if (j == marker) {
        a = b + (a - b) * (target / d);
        --marker;
      } else {
        b = a + (b - a) * (target / d);
      }
      changed = true;
    }
  }
}

// Needs at least one sample. A NaN fails both comparisons and counts as inside, which leaves it to
// the index lookup.
template <class TPoint>
bool CCurve<TPoint>::OutsideRange(float t, TPoint* out) const {
  if (t < m_fStart) {
    *out = m_Samples.front();
    return true;
  }
  if (t > m_fEndGuard) {
    *out = m_Samples.back();
    return true;
  }
  return false;
}

template <class TPoint>
void CCurve<TPoint>::Locate(float t, int* index, float* fraction) const {
  const int last = GetSampleCount() - 2;
  float u = (t - m_fStart) * m_fIndexScale;
  // Rounding on a wide range (or a NaN) must not step past the table.
  if (!(u >= 0))
    u = 0;
  // Compared before the cast, since converting a float too large for an int is undefined. With 5
  // samples over 0 to 1, t = 0.6 gives u = 2.4, so index 2 and fraction 0.4.
  int i = u < static_cast<float>(last) ? static_cast<int>(u) : last;
  *index = i;
  *fraction = std::min(u - static_cast<float>(i), 1.0f);
}

template <class TPoint>
TPoint CCurve<TPoint>::EvalLinear(float t) const {
  if (m_Samples.size() < 2)
    return TPoint{};
  TPoint out;
  if (OutsideRange(t, &out))
    return out;
  int i;
  float f;
  Locate(t, &i, &f);
  return m_Samples[i] + (m_Samples[i + 1] - m_Samples[i]) * f;
}

template <class TPoint>
TPoint CCurve<TPoint>::EvalCatmullRom(float t) const {
  if (m_Samples.size() < 2)
    return TPoint{};
  if (m_bResampled && m_pCatmullRom)
    return m_pCatmullRom->EvalLinear(t);
  return DirectCatmullRom(t);
}

template <class TPoint>
TPoint CCurve<TPoint>::DirectCatmullRom(float t) const {
  TPoint out;
  if (OutsideRange(t, &out))
    return out;
  int i;
  float f;
  Locate(t, &i, &f);
  const TPoint& p1 = m_Samples[i];
  const TPoint& p2 = m_Samples[i + 1];
  // The end segments lack an outer neighbour, so one is mirrored through the end point: samples 1
  // and 3 give -1.
  const TPoint p0 = i == 0 ? p1 * 2.0f - p2 : m_Samples[i - 1];
  const TPoint p3 = i + 2 == GetSampleCount() ? p2 * 2.0f - p1 : m_Samples[i + 2];
  const float f2 = f * f, f3 = f2 * f;
  // The weights give exactly p1 at fraction 0 and p2 at fraction 1, so the curve passes through
  // the samples. Halfway they are -1/16, 9/16, 9/16 and -1/16.
  return (p0 * (-f3 + 2 * f2 - f) + p1 * (3 * f3 - 5 * f2 + 2) + p2 * (-3 * f3 + 4 * f2 + f) + p3 * (f3 - f2)) * 0.5f;
}

template <class TPoint>
TPoint CCurve<TPoint>::EvalBezier(float t) const {
  if (m_Samples.size() < 2)
    return TPoint{};
  if (m_bResampled && m_pBezier)
    return m_pBezier->EvalLinear(t);
  return DirectBezier(t);
}

// Uses all samples for each read, so the cost grows with the table. The inner samples pull the
// curve without generally lying on it: 0, 1, 0 reads 0.5 in the middle.
template <class TPoint>
TPoint CCurve<TPoint>::DirectBezier(float t) const {
  TPoint out;
  if (OutsideRange(t, &out))
    return out;
  const float v = (t - m_fStart) / m_fRange;
  const int n = GetSampleCount() - 1;
  TPoint sum{};
  for (int i = 0; i <= n; ++i)
    sum += m_Samples[i] * BernsteinBasis(n, i, v);
  return sum;
}

template <class TPoint>
TPoint CCurve<TPoint>::EvalCubic(float t) const {
  if (m_Samples.size() < 2)
    return TPoint{};
  if (m_bResampled && m_pCubic)
    return m_pCubic->EvalLinear(t);
  // The segment needs four samples; shorter tables read linearly.
  if (m_Samples.size() < 4)
    return EvalLinear(t);
  return DirectCubic(t);
}

// The range covers only the stretch from the second sample to the third; the outer two just shape
// the tangents. The start therefore reads sample 1, not sample 0.
template <class TPoint>
TPoint CCurve<TPoint>::DirectCubic(float t) const {
  const TPoint& p0 = m_Samples[0];
  const TPoint& p1 = m_Samples[1];
  const TPoint& p2 = m_Samples[2];
  const TPoint& p3 = m_Samples[3];
  // The floor keeps the divisions below finite when neighbouring points coincide.
  const float d01 = std::max(PointDistance(p0, p1), 0.0001f);
  const float d12 = std::max(PointDistance(p1, p2), 0.0001f);
  const float d23 = std::max(PointDistance(p2, p3), 0.0001f);
  // The slope at p1 of the parabola through p0, p1 and p2, with distance as the parameter. Floats
  // 0, 1, 3 give 0.5 + 0.5 - 0 = 1.
  const TPoint m1 =
      p1 * ((d12 - d01) / (d01 * d12)) + p2 * (d01 / (d12 * (d01 + d12))) - p0 * (d12 / (d01 * (d01 + d12)));
  const TPoint m2 =
      p2 * ((d23 - d12) / (d12 * d23)) + p3 * (d12 / (d23 * (d12 + d23))) - p1 * (d23 / (d12 * (d12 + d23)));
  m_aCubic[0] = p1;
  // A third of the segment length along the tangent turns a slope into a Bezier handle.
  m_aCubic[1] = p1 + m1 * (d12 / 3);
  m_aCubic[2] = p2 - m2 * (d12 / 3);
  m_aCubic[3] = p2;
  const float v = std::clamp((t - m_fStart) / m_fRange, 0.0f, 1.0f);
  const float w = 1 - v;
  return m_aCubic[0] * (w * w * w) + m_aCubic[1] * (3 * v * w * w) + m_aCubic[2] * (3 * v * v * w) +
         m_aCubic[3] * (v * v * v);
}

// The member bodies live in this source file, so a curve over another point type needs its own
// instantiation here to link.
template class CCurve<QVec3>;
template class CCurve<float>;

CSpline::~CSpline() { Clear(); }

bool CSpline::Load(const char* fileName) {
  CBufferedFile* file = g_pFileOpener->Open(fileName);
  if (!file)
    OSTREL_FATAL_AT(kSplineFile, __LINE__, "Couldnt open %s for reading", fileName);
  const int version = static_cast<int>(file->ReadDword());
  if (version != 100 && version != 101) {
    g_pFileOpener->Close(file);
    OSTREL_FATAL_AT(kSplineFile, __LINE__, "Unexpected spline version %d", version);
  }
  Clear();
  m_ControlPoints.clear();
  // Only version 101 stores the loop flag; reading it for version 100 would consume the point
  // count.
  m_bLoop = version == 101 ? file->ReadDword() != 0 : false;
  const int count = static_cast<int>(file->ReadDword());
  const int64_t left = int64_t(file->GetSize()) - file->GetPosition();
  // Checked before the resize, so a bad count allocates nothing. A count too large for an int
  // turns negative and fails the first test; the 64-bit product cannot overflow. Ten points need
  // 160 bytes.
  if (count < 2 || count > MAX_FILE_POINTS || int64_t(count) * 16 > left) {
    g_pFileOpener->Close(file);
    OSTREL_FATAL_AT(kSplineFile, __LINE__, "Spline file %s malformed: %d points with %lld bytes left", fileName, count,
                    static_cast<long long>(left));
  }
  m_ControlPoints.resize(static_cast<size_t>(count));
  for (QVec3& p : m_ControlPoints) {
    p.x = file->ReadFloat();
    p.y = file->ReadFloat();
    p.z = file->ReadFloat();
    file->ReadFloat();  // the fourth float is not used
  }
  Build(count, m_ControlPoints.data(), 0, 1, false, false);
  g_pFileOpener->Close(file);
  return true;
}

// Works on the stored control points, so successive calls accumulate. A coordinate of 5 with
// centre 1 and factor 2 becomes 9.
void CSpline::Scale(const QVec3& factor, const QVec3& centre) {
  for (QVec3& p : m_ControlPoints) {
    p.x = (p.x - centre.x) * factor.x + centre.x;
    p.y = (p.y - centre.y) * factor.y + centre.y;
    p.z = (p.z - centre.z) * factor.z + centre.z;
  }
  Clear();
  // Building with fewer than two points is fatal, so a spline that was never loaded just stays
  // empty.
  if (m_ControlPoints.size() >= 2)
    Build(GetControlPointCount(), m_ControlPoints.data(), 0, 1, false, false);
}
