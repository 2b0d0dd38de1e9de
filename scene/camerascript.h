// Cut-scene camera motion: a CCameraScript plays timed CCameraScriptEntry objects
// one after the other; each entry gives an eye point, a look-at point and an up
// vector for any time within its duration and applies them to a camera. Seven
// kinds: linear, eased (sinusoidal), pause, sine-speed, two spirals and a circle.
// CScriptedCamera is a camera that plays a script. CSineWobble is a three-axis
// sine wobble; CCameraShake adds it to a camera's position for a while.
// World inches, seconds, radians. Main thread only.
#pragma once
#include <vector>

#include "scene/qwcamera.h"

class CCameraScriptEntry {
 public:
  explicit CCameraScriptEntry(float duration) : m_fDuration(duration) {}
  // Scripts delete their entries through this base.
  virtual ~CCameraScriptEntry() = default;

  virtual float GetDuration() const { return m_fDuration; }
  virtual void GetEye(QVec3* out, float t, CQWCamera* camera) = 0;
  virtual void GetTarget(QVec3* out, float t, CQWCamera* camera) = 0;
  virtual void GetUp(QVec3* out, float t, CQWCamera* camera) = 0;
  // Places the camera at the entry's pose for time t.
  virtual void Apply(float t, CQWCamera* camera) = 0;

  bool IsLooping() const { return m_bLoop; }

 protected:
  // SetPosition(eye), LookAt(target, up).
  void ApplyPose(float t, CQWCamera* camera);

  float m_fDuration;
  bool m_bLoop = false;
};

// Eye and target move at constant speed.
class CCameraScriptEntryLinear : public CCameraScriptEntry {
 public:
  CCameraScriptEntryLinear(float duration, const QVec3& eyeStart, const QVec3& eyeEnd, const QVec3& targetStart,
                           const QVec3& targetEnd);
  void GetEye(QVec3* out, float t, CQWCamera* camera) override;
  void GetTarget(QVec3* out, float t, CQWCamera* camera) override;
  void GetUp(QVec3* out, float t, CQWCamera* camera) override;
  void Apply(float t, CQWCamera* camera) override;

 protected:
  // The eased fraction for time t.
  virtual float Fraction(float t) const;
  QVec3 m_vEyeStart, m_vEyeEnd, m_vTargetStart, m_vTargetEnd;
};

// Eased in and out: s = (sin(u pi - pi / 2) + 1) / 2.
class CCameraScriptEntrySinusoidal : public CCameraScriptEntryLinear {
 public:
  CCameraScriptEntrySinusoidal(float duration, float unused1, float unused2, const QVec3& eyeStart,
                               const QVec3& eyeEnd, const QVec3& targetStart, const QVec3& targetEnd);

 protected:
  float Fraction(float t) const override;
  float m_fUnused1, m_fUnused2;
};

// A speed that follows the sine between the angles a0 and a1.
class CCameraScriptEntrySinSpeed : public CCameraScriptEntryLinear {
 public:
  CCameraScriptEntrySinSpeed(float duration, float a0, float a1, const QVec3& eyeStart, const QVec3& eyeEnd,
                             const QVec3& targetStart, const QVec3& targetEnd);
  void Apply(float t, CQWCamera* camera) override;

 protected:
  float Fraction(float t) const override;
  float m_fA0, m_fA1;
};

// Holds the stored points (with the flag) or wherever the camera is.
class CCameraScriptEntryPause : public CCameraScriptEntry {
 public:
  CCameraScriptEntryPause(float duration, bool usePoints, const QVec3& eye, const QVec3& target);
  void GetEye(QVec3* out, float t, CQWCamera* camera) override;
  void GetTarget(QVec3* out, float t, CQWCamera* camera) override;
  // The camera's current up row.
  void GetUp(QVec3* out, float t, CQWCamera* camera) override;
  void Apply(float t, CQWCamera* camera) override;

 private:
  QVec3 m_vEye, m_vTarget;
  int m_iUsePoints;
};

// The eye circles in to the end point in four phases, looking at a fixed target.
class CCameraScriptEntrySpiral : public CCameraScriptEntry {
 public:
  CCameraScriptEntrySpiral(float duration, const QVec3& start, const QVec3& end, const QVec3& target, float turns);
  void GetEye(QVec3* out, float t, CQWCamera* camera) override;
  void GetTarget(QVec3* out, float t, CQWCamera* camera) override;
  void GetUp(QVec3* out, float t, CQWCamera* camera) override;
  void Apply(float t, CQWCamera* camera) override;

 private:
  QVec3 m_vStart, m_vEnd, m_vTarget;
  float m_fTurns;
  QVec3 m_vStartOffset;
};

// The eye turns about the centre by a total angle while its radius scales.
class CCameraScriptEntrySpiral2 : public CCameraScriptEntry {
 public:
  CCameraScriptEntrySpiral2(float duration, const QVec3& start, const QVec3& centre, const QVec3& target,
                            float totalAngle, float endScale, bool height);
  void GetEye(QVec3* out, float t, CQWCamera* camera) override;
  void GetTarget(QVec3* out, float t, CQWCamera* camera) override;
  void GetUp(QVec3* out, float t, CQWCamera* camera) override;
  void Apply(float t, CQWCamera* camera) override;

 private:
  QVec3 m_vStart, m_vCentre, m_vTarget;
  float m_fAngle, m_fEndScale;
  QVec3 m_vStartOffset;
  bool m_bHeight;
};

// Approaches a circle about the centre once, then circles at the end radius. Turns
// of 0 or less make it loop once round per duration.
class CCameraScriptEntryCircular : public CCameraScriptEntry {
 public:
  CCameraScriptEntryCircular(float duration, const QVec3& start, const QVec3& startTarget, const QVec3& end,
                             const QVec3& centre, const QVec3& endTarget, float turns);
  void GetEye(QVec3* out, float t, CQWCamera* camera) override;
  void GetTarget(QVec3* out, float t, CQWCamera* camera) override;
  void GetUp(QVec3* out, float t, CQWCamera* camera) override;
  void Apply(float t, CQWCamera* camera) override;
  bool IsFirstPass() const { return m_bFirstPass; }

 private:
  QVec3 m_vStart, m_vEnd, m_vCentre, m_vStartTarget, m_vEndTarget;
  float m_fTurns;
  QVec3 m_vEndOffset, m_vStartOffset;
  bool m_bFirstPass = true;
};

class CCameraScript {
 public:
  // Empty and finished.
  CCameraScript() = default;
  CCameraScript(const CCameraScript&) = delete;
  CCameraScript& operator=(const CCameraScript&) = delete;

  // Appends the entry (the script owns it only for Clear(true)); null, and a looping
  // entry of duration 0 or less, are fatal.
  void Add(CCameraScriptEntry* entry);
  void Start();
  void Stop();
  bool IsFinished() const { return m_bFinished; }
  // Moves to the next entries whose time has run out, then adds dt.
  void Advance(float dt);
  // Applies every entry passed this frame at its end, every entry started at its
  // start, and the current one at the time.
  void Apply(CQWCamera* camera);
  // Empties the list, deleting the entries when asked.
  void Clear(bool deleteEntries);

  float GetTime() const { return m_fTime; }
  int GetIndex() const { return m_iIndex; }
  int GetCount() const { return static_cast<int>(m_Entries.size()); }

 private:
  std::vector<CCameraScriptEntry*> m_Entries;
  float m_fTime = 0;
  int m_iIndex = -1;
  bool m_bFinished = true;
};

class CScriptedCamera : public CQWCamera {
 public:
  CScriptedCamera() = default;

  // Keeps the script (not owned) and starts it.
  void PlayScript(CCameraScript* script);
  bool IsPlaying() const { return m_pScript != nullptr; }
  using CQWCamera::Update;
  // Detaches a finished script; otherwise advances it and applies it to this camera.
  void Update(float dt);
  void StopScript();

 private:
  CCameraScript* m_pScript = nullptr;
};

class CSineWobble {
 public:
  // Amplitudes A, A + 1, A + 2; periods 5, 5.5, 6.
  explicit CSineWobble(float amplitude);
  void SetAmplitude(float amplitude);
  void Update(float step);

  QVec3 m_vOutput{0, 0, 0};
  float m_afPhase[3] = {0, 0, 0};
  float m_afPeriod[3] = {5.0f, 5.5f, 6.0f};
  float m_afAmplitude[3];
};

class CCameraShake {
 public:
  // Duration 1, idle, speed 50.
  explicit CCameraShake(float amplitude);
  void SetAmplitude(float amplitude) { m_Wobble.SetAmplitude(amplitude); }
  void SetDuration(float seconds) { m_fDuration = seconds; }
  void Start() { m_fElapsed = 0; }
  bool IsActive() const { return m_fElapsed < m_fDuration; }
  // While the shake runs, moves the camera by the wobble instead of last frame's.
  void Apply(CQWCamera* camera, float dt);

  CSineWobble m_Wobble;
  float m_fDuration = 1.0f;
  float m_fElapsed = 1.0f;
  float m_fSpeed = 50.0f;
  QVec3 m_vLastOffset{0, 0, 0};
};
