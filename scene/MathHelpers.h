// Small math helpers shared by the engine, the scene code, the game modes and the
// effects: clamping and wrapping, in-place vector operations over the platform math,
// float forms of the standard functions, a quadratic solver and the sine table of the
// particle effects. Angles are radians. Pure functions; GetSinTable is safe from any thread.
//
// The vector functions here share names with the platform math (PlatMath.h) but take
// references and work in place; the platform forms take pointers with an explicit output.
#pragma once

#include <algorithm>
#include <type_traits>

#include "platform/d3d/PlatMath.h"

// Normalises v in place (a zero vector stays zero) and returns it.
QVec3& Vec3Normalize(QVec3& v);
// out = a x b; returns out.
QVec3& Vec3Cross(const QVec3& a, QVec3& out, const QVec3& b);
// out = -v.
void Vec3Negate(const QVec3& v, QVec3& out);
// v = (x, y, z, 1) * m with the fourth component dropped (no divide).
void Vec3Transform(QVec3& v, const QMatrix& m);
// Rotation about the axis (x, y, z) by MINUS the angle; returns out.
QMatrix& MatrixRotationAxis(QMatrix& out, float x, float y, float z, float angle);
// m = RotationX(pitch) * m * RotationZ(yaw).
void MatrixPitchYaw(QMatrix& m, float pitch, float yaw);

int IntMax(int a, int b);
int IntMin(int a, int b);
float FloatAcos(float v);
float FloatFloor(float v);
float FloatSqrt(float v);
float FloatSin(float v);

// min(max(v, low), high): high wins when low > high.
float FloatClamp(float v, float low, float high);
// minimum below it, maximum above it, else v: minimum wins for small v when minimum > maximum.
float Clamp(float v, float minimum, float maximum);
// v wrapped into [low, high) by whole periods; an empty range (low == high) gives low.
float WrapFloat(float v, float low, float high);
int WrapInt(int v, int low, int high);

// True when key equals the first value or one of the count values after it. Only the
// values actually passed are looked at, whatever count says.
template <typename... Values>
bool IsOneOf(int key, int count, Values... values) {
  static_assert((std::is_convertible_v<Values, int> && ...), "IsOneOf takes int values");
  if constexpr (sizeof...(Values) == 0) {
    return false;
  } else {
    const int list[] = {static_cast<int>(values)...};
    int n = std::min<int>(std::max(count, 0) + 1, static_cast<int>(sizeof...(Values)));
    return std::find(list, list + n, key) != list + n;
  }
}

namespace mathhelpers_detail {
template <typename Better, typename... Values>
double Extreme(int count, Better better, Values... values) {
  static_assert((std::is_convertible_v<Values, double> && ...), "MinOf/MaxOf take numbers");
  if constexpr (sizeof...(Values) == 0) {
    return 0.0;
  } else {
    const double list[] = {static_cast<double>(values)...};
    int n = std::min<int>(count, static_cast<int>(sizeof...(Values)));
    if (n <= 0) return 0.0;
    double r = list[0];
    for (int i = 1; i < n; ++i)
      if (better(list[i], r)) r = list[i];
    return r;
  }
}
}  // namespace mathhelpers_detail

// Smallest / largest of the first count values (as doubles); 0 when there are none.
template <typename... Values>
double MinOf(int count, Values... values) {
  return mathhelpers_detail::Extreme(count, [](double a, double b) { return a < b; }, values...);
}
template <typename... Values>
double MaxOf(int count, Values... values) {
  return mathhelpers_detail::Extreme(count, [](double a, double b) { return a > b; }, values...);
}

// Real roots of a x^2 + b x + c = 0 into r1 and r2; false when there are none.
// With b = 0 and -c / a negative, r2 receives -c / a before false is returned.
bool SolveQuadratic(float a, float b, float c, float& r1, float& r2);

// Angle about z from +x of the direction, 0 .. 2 pi.
float GetHeadingAngle(const QVec3& direction);

constexpr int SIN_TABLE_SIZE = 721;
// One period of sine in SIN_TABLE_SIZE steps: entry i = sin(i * 2 pi / 721). Built on the
// first call; every call returns the same table.
const float* GetSinTable();
