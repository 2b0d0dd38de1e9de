// Small value types of the world and the mini-games: a ring of stick or mouse
// movements that tells whether the player stirs in circles, the signed angle
// between two directions, a one-shot countdown and the timer of Luna's jump.
// Main thread only.
#pragma once

#include "platform/d3d/PlatMath.h"

// The angle in 0..2 pi from a to b (unit vectors): acos(a . b) when a . ref >= 0,
// else 2 pi minus it; `ref` tells on which side of a the vector b lies.
float SignedAngle(const QVec3& a, const QVec3& b, const QVec3& ref);

// The last n movements, oldest overwritten first.
class CCircleGesture {
 public:
  explicit CCircleGesture(unsigned n);
  ~CCircleGesture();
  CCircleGesture(const CCircleGesture&) = delete;
  CCircleGesture& operator=(const CCircleGesture&) = delete;

  // Every entry (0, 0).
  void Clear();
  // Exactly (0, 0) clears the ring and returns n. Otherwise stores the movement and
  // returns 1 when the write index wrapped to 0, else 0.
  int AddDelta(float x, float y);
  // The mean turn in radians between successive movements, from the second-oldest
  // to the newest; steady circles give a mean of constant sign, straight or
  // jittering motion about 0. Pairs with a (0, 0) entry are skipped; 0 when no
  // pair counts or the ring holds fewer than three entries.
  float GetMeanTurn() const;

  unsigned GetSize() const { return m_uSize; }
  unsigned GetWriteIndex() const { return m_uWrite; }

 private:
  unsigned m_uSize;
  unsigned m_uWrite = 0;
  QVec2* m_pRing;  // owned, m_uSize entries
};

class CCountdown {
 public:
  void Start(float seconds) {
    m_fRemaining = seconds;
    m_bRunning = true;
  }
  // While running: counts down and returns true once, when it reaches 0.
  bool Tick(float dt);

  float GetRemaining() const { return m_fRemaining; }
  bool IsRunning() const { return m_bRunning; }

 private:
  float m_fRemaining = 0;
  bool m_bRunning = false;
};

// A timed jump: an optional start delay, then `duration` seconds of flight along
// a direction with a sine-shaped height.
class CJumpArc {
 public:
  void Init(float duration, float height, float speed, const QVec3& direction);
  // The setters are ignored while the jump is pending or active.
  void SetDuration(float duration);
  void SetHeight(float height);
  void SetSpeed(float speed);
  void SetDirection(const QVec3& direction);
  // Arms the jump to begin after `delay` seconds (only when idle).
  void Start(float delay);
  // Begins at once (only when not active).
  void Begin();
  // Counts the flight down while active; otherwise runs the start delay down.
  void Advance(float dt);
  // speed x direction x e + (0, 0, sin(pi e) x height), e = 1 - remaining / duration,
  // while pending or active; else 0.
  QVec3 GetOffset() const;
  QVec3 GetVelocity() const { return m_vDirection * m_fSpeed; }
  bool IsBusy() const { return m_bActive || m_bPending; }
  bool IsActive() const { return m_bActive; }
  bool IsPending() const { return m_bPending; }
  // 1 - remaining / duration clamped to 0..1 (0 without a duration).
  float GetProgress() const;
  void Stop() {
    m_bActive = false;
    m_fRemaining = 0;
  }
  void Reset() { *this = CJumpArc(); }

  float GetDuration() const { return m_fDuration; }
  float GetRemaining() const { return m_fRemaining; }
  float GetDelay() const { return m_fDelay; }

 private:
  float m_fDuration = 0;
  float m_fRemaining = 0;
  float m_fHeight = 0;
  float m_fSpeed = 0;
  QVec3 m_vDirection{0, 0, 0};
  bool m_bActive = false;
  float m_fDelay = 0;
  bool m_bPending = false;
};
