// Small math helpers: in-place vector operations, clamping, wrapping, the quadratic
// solver and the shared sine table.
#include "scene/MathHelpers.h"

#include <array>
#include <cmath>
#include <numbers>

// Adapts the platform math's pointer-style vector and matrix calls to in-place reference forms,
// and adds scalar clamping, wrapping, root finding and a sine table. The functions work on their
// arguments alone and can be called in any order. The one thing kept between calls is the sine
// table, built on first use.
QVec3& Vec3Normalize(QVec3& v) { return *Vec3Normalize(&v, &v); }

QVec3& Vec3Cross(const QVec3& a, QVec3& out, const QVec3& b) { return *Vec3Cross(&out, &a, &b); }

void Vec3Negate(const QVec3& v, QVec3& out) { out = -v; }

void Vec3Transform(QVec3& v, const QMatrix& m) {
  QVec4 r;
  Vec3TransformVec4(&r, &v, &m);
  v = QVec3(r.x, r.y, r.z);
}

QMatrix& MatrixRotationAxis(QMatrix& out, float x, float y, float z, float angle) {
  QVec3 axis(x, y, z);
  return *MatrixRotationAxis(&out, &axis, -angle);
}

void MatrixPitchYaw(QMatrix& m, float pitch, float yaw) {
  QMatrix p, y;
  MatrixRotationX(&p, pitch);
  MatrixRotationZ(&y, yaw);
  // Vectors multiply from the left, so pitch acts before the existing rotation and yaw acts after
  // it.
  m = p * m * y;
}

int IntMax(int a, int b) { return a > b ? a : b; }
int IntMin(int a, int b) { return a < b ? a : b; }
float FloatAcos(float v) { return std::acos(v); }
float FloatFloor(float v) { return std::floor(v); }
float FloatSqrt(float v) { return std::sqrt(v); }
float FloatSin(float v) { return std::sin(v); }

float FloatClamp(float v, float low, float high) { return std::min(std::max(v, low), high); }

float Clamp(float v, float minimum, float maximum) {
  if (v < minimum) return minimum;
  if (v > maximum) return maximum;
  return v;
}

float WrapFloat(float v, float low, float high) {
  float range = high - low;
  if (range == 0.0f) return low;  // no period to wrap by
  // With the range 0 to 360, -10 has floor(-10 / 360) = -1 and becomes 350.
  return low + (v - low) - range * std::floor((v - low) / range);
}

int WrapInt(int v, int low, int high) {
  // In 64 bits so that distances between any two ints fit.
  long long range = (long long)high - low;
  if (range == 0) return low;
  long long d = (long long)v - low;
  long long periods = d / range;
  // Integer division truncates toward zero: wrapping -1 into 0..4 gives 0 periods and remainder
  // -1, so the step down to -1 periods yields 3.
  if (d % range != 0 && ((d < 0) != (range < 0))) --periods;  // round toward minus infinity
  return (int)(low + d - periods * range);
}

bool SolveQuadratic(float a, float b, float c, float& r1, float& r2) {
  if (a != 0.0f && b != 0.0f) {
    // For 1, -3, 2 this is 1, giving r1 = 1 and r2 = 2; a negative a swaps their order.
    float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return false;
    float q = std::sqrt(disc);
    r1 = -(b + q) / (2.0f * a);
    r2 = (q - b) / (2.0f * a);
    return true;
  }
  if (a != 0.0f) {
    float g = -c / a;
    r2 = g;
    if (g < 0.0f) return false;
    r2 = std::sqrt(g);
    r1 = -r2;
    return true;
  }
  if (b != 0.0f) {
    r1 = r2 = -c / b;
    return true;
  }
  return false;
}

float GetHeadingAngle(const QVec3& direction) {
  QVec3 n;
  Vec3Normalize(&n, &direction);
  // Rounding can push n.x slightly past 1, where acos would return NaN.
  float angle = std::acos(FloatClamp(n.x, -1.0f, 1.0f));
  if (n.y < 0.0f) angle = 2.0f * std::numbers::pi_v<float> - angle;
  return angle;
}

const float* GetSinTable() {
  static const std::array<float, SIN_TABLE_SIZE> table = [] {
    std::array<float, SIN_TABLE_SIZE> t{};
    for (int i = 0; i < SIN_TABLE_SIZE; ++i)
      t[i] = (float)std::sin(i * 2.0 * std::numbers::pi / SIN_TABLE_SIZE);
    return t;
  }();
  return table.data();
}
