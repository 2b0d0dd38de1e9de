// The circle gesture ring, the signed angle, the countdown and the jump timer.
#include "world/gesture.h"

#include <algorithm>
#include <cmath>

#include "scene/MathHelpers.h"

namespace {
// Holds the arithmetic of independent helpers that the caller feeds with movements or elapsed
// time. The gesture ring is filled by AddDelta and read by GetMeanTurn, which measures the turn
// between neighbouring entries with SignedAngle. The countdown and the jump run down a remaining
// time, and the jump's offset is computed from that time on request instead of being accumulated.
constexpr float kGesturePi = 3.14159265358979f;

QVec3 Normalised(const QVec3& v) {
  QVec3 n = v;
  return Vec3Normalize(n);
}
}  // namespace

float SignedAngle(const QVec3& a, const QVec3& b, const QVec3& ref) {
  // Rounding can push the product of two unit vectors just past 1, where acos yields NaN.
  const float d = std::clamp(Vec3Dot(&a, &b), -1.0f, 1.0f);
  const float angle = std::acos(d);
  return Vec3Dot(&a, &ref) >= 0 ? angle : 2 * kGesturePi - angle;
}

CCircleGesture::CCircleGesture(unsigned n) : m_uSize(n), m_pRing(new QVec2[n]) {}

CCircleGesture::~CCircleGesture() { delete[] m_pRing; }

void CCircleGesture::Clear() {
  // The write index is kept, so the next movement goes into the slot that was due anyway.
  for (unsigned i = 0; i < m_uSize; ++i)
    m_pRing[i] = QVec2(0, 0);
}

int CCircleGesture::AddDelta(float x, float y) {
  if (x == 0 && y == 0) {
    Clear();
    return static_cast<int>(m_uSize);
  }
  // Without a slot, the write and the modulo by the size below would both be invalid.
  if (m_uSize == 0)
    return 0;
  m_pRing[m_uWrite] = QVec2(x, y);
  m_uWrite = (m_uWrite + 1) % m_uSize;
  return m_uWrite == 0 ? 1 : 0;
}

float CCircleGesture::GetMeanTurn() const {
  if (m_uSize <= 2)
    return 0;
  float sum = 0;
  int count = 0;
  // In a full ring the write index marks the oldest entry. With 5 entries and the index at 2, the
  // pairs are slots 3-4, 4-0 and 0-1.
  for (unsigned j = 1; j + 1 < m_uSize; ++j) {
    const QVec2& current = m_pRing[(m_uWrite + j) % m_uSize];
    const QVec2& next = m_pRing[(m_uWrite + j + 1) % m_uSize];
    if ((current.x == 0 && current.y == 0) || (next.x == 0 && next.y == 0))
      continue;
    const QVec3 c = Normalised(QVec3(current.x, current.y, 0));
    const QVec3 m = Normalised(QVec3(next.x, next.y, 0));
    // The reference is the current direction turned by -90 degrees. From (1, 0) to (0, -1) the
    // result is +pi/2; to (0, 1) it is 3 pi/2, which the wrap below makes -pi/2.
    const QVec3 ref(c.y, -c.x, 0);
    float a = SignedAngle(m, c, ref);
    if (a >= kGesturePi)
      a -= 2 * kGesturePi;
    sum += a;
    ++count;
  }
  return count ? sum / static_cast<float>(count) : 0.0f;
}

bool CCountdown::Tick(float dt) {
  if (!m_bRunning)
    return false;
  m_fRemaining -= dt;
  if (m_fRemaining > 0)
    return false;
  m_fRemaining = 0;
  m_bRunning = false;
  return true;
}

void CJumpArc::Init(float duration, float height, float speed, const QVec3& direction) {
  m_fDuration = m_fRemaining = duration;
  m_fHeight = height;
  m_fSpeed = speed;
  m_vDirection = Normalised(direction);
  m_bActive = false;
  m_fDelay = 0;
  m_bPending = false;
}

void CJumpArc::SetDuration(float duration) {
  // A new duration in mid-flight would change the elapsed share and make the offset leap.
  if (!IsBusy())
    m_fDuration = duration;
}

void CJumpArc::SetHeight(float height) {
  if (!IsBusy())
    m_fHeight = height;
}

void CJumpArc::SetSpeed(float speed) {
  if (!IsBusy())
    m_fSpeed = speed;
}

void CJumpArc::SetDirection(const QVec3& direction) {
  if (!IsBusy())
    m_vDirection = Normalised(direction);
}

void CJumpArc::Start(float delay) {
  if (IsBusy())
    return;
  m_bPending = true;
  m_fDelay = delay;
}

void CJumpArc::Begin() {
  if (m_bActive)
    return;
  m_bActive = true;
  m_fRemaining = m_fDuration;
}

void CJumpArc::Advance(float dt) {
  if (m_bActive) {
    m_fRemaining -= dt;
    if (m_fRemaining < 0) {
      m_fRemaining = 0;
      m_bActive = false;
    }
  } else if (m_bPending) {
    m_fDelay -= dt;
    if (m_fDelay <= 0) {
      m_fDelay = 0;
      m_bPending = false;
      m_bActive = true;
      m_fRemaining = m_fDuration;
    }
  }
}

float CJumpArc::GetProgress() const {
  if (m_fDuration <= 0)
    return 0;
  return std::clamp(1 - m_fRemaining / m_fDuration, 0.0f, 1.0f);
}

QVec3 CJumpArc::GetOffset() const {
  if (!IsBusy() || m_fDuration <= 0)
    return QVec3(0, 0, 0);
  const float e = 1 - m_fRemaining / m_fDuration;
  // Halfway, e is 0.5 and the sine 1: half the distance at full height. At e = 1 the height is 0
  // again and the shift is speed x direction, so the speed acts as the total distance whatever the
  // duration.
  return m_vDirection * (m_fSpeed * e) + QVec3(0, 0, std::sin(kGesturePi * e) * m_fHeight);
}
