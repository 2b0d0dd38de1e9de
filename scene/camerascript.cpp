// Camera-script entries, the script player, the scripted camera and the shake.
#include "scene/camerascript.h"

#include <cmath>

#include "Ostrel_src/Ostrel_Error.h"
#include "scene/MathHelpers.h"

namespace {
// Moves a camera along timed paths and can shake it. A script entry works out the eye, target and
// up vector for a time within its duration, and ApplyPose puts them on the camera; a pause sets
// its own pose or none. CCameraScript runs its entries one after another on a single clock, and
// CScriptedCamera drives the script from Update with itself as the camera. Start has to come
// before Advance and Apply, because it sets the index and the finished flag they rely on. The
// shake stands apart and changes just the position.
constexpr float kCameraScriptPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
const QVec3 kUp(0, 0, 1);

QVec3 Mix(const QVec3& a, const QVec3& b, float s) { return a * (1 - s) + b * s; }

// (x, y) of v turned about z by the angle.
QVec3 TurnXY(const QVec3& v, float angle) {
  // The height is dropped, so callers work out z themselves. A quarter turn takes (1, 0) to (0,
  // 1).
  const float c = std::cos(angle), s = std::sin(angle);
  return QVec3(v.x * c - v.y * s, v.x * s + v.y * c, 0);
}

// Points from `to` towards `from`; turning and scaling it and adding it back to `to` gives a point
// on the path.
QVec3 FlatOffset(const QVec3& from, const QVec3& to) { return QVec3(from.x - to.x, from.y - to.y, 0); }

void VerifyCamera(const CQWCamera* camera) { Ostrel_Verify(camera != nullptr, "%s", ""); }
}  // namespace

void CCameraScriptEntry::ApplyPose(float t, CQWCamera* camera) {
  // The whole pose is read before the camera moves, because an entry may take its values from the
  // camera, as a pause without points does.
  QVec3 eye, target, up;
  GetEye(&eye, t, camera);
  GetTarget(&target, t, camera);
  GetUp(&up, t, camera);
  camera->SetPosition(eye);
  camera->LookAt(target, up);
}

// ---- Linear, eased and sine-speed ------------------------------------------------------

CCameraScriptEntryLinear::CCameraScriptEntryLinear(float duration, const QVec3& eyeStart, const QVec3& eyeEnd,
                                                   const QVec3& targetStart, const QVec3& targetEnd)
    : CCameraScriptEntry(duration),
      m_vEyeStart(eyeStart),
      m_vEyeEnd(eyeEnd),
      m_vTargetStart(targetStart),
      m_vTargetEnd(targetEnd) {}

// The getters call this for times strictly between 0 and the duration, so a duration of 0 does not
// reach the division. The two entries built on this one bring their own Fraction.
float CCameraScriptEntryLinear::Fraction(float t) const { return t / m_fDuration; }

void CCameraScriptEntryLinear::GetEye(QVec3* out, float t, CQWCamera*) {
  // The ends return the stored points themselves, so the path finishes exactly on its end point
  // without rounding.
  if (t <= 0)
    *out = m_vEyeStart;
  else if (t >= m_fDuration)
    *out = m_vEyeEnd;
  else
    *out = Mix(m_vEyeStart, m_vEyeEnd, Fraction(t));
}

void CCameraScriptEntryLinear::GetTarget(QVec3* out, float t, CQWCamera*) {
  if (t <= 0)
    *out = m_vTargetStart;
  else if (t >= m_fDuration)
    *out = m_vTargetEnd;
  else
    *out = Mix(m_vTargetStart, m_vTargetEnd, Fraction(t));
}

void CCameraScriptEntryLinear::GetUp(QVec3* out, float, CQWCamera*) { *out = kUp; }

void CCameraScriptEntryLinear::Apply(float t, CQWCamera* camera) {
  VerifyCamera(camera);
  ApplyPose(t, camera);
}

CCameraScriptEntrySinusoidal::CCameraScriptEntrySinusoidal(float duration, float unused1, float unused2,
                                                           const QVec3& eyeStart, const QVec3& eyeEnd,
                                                           const QVec3& targetStart, const QVec3& targetEnd)
    : CCameraScriptEntryLinear(duration, eyeStart, eyeEnd, targetStart, targetEnd),
      m_fUnused1(unused1),
      m_fUnused2(unused2) {}

float CCameraScriptEntrySinusoidal::Fraction(float t) const {
  // Follows a sine from its lowest to its highest point, so the move starts and stops gently: a
  // quarter of the time covers about 0.146 of the way, half the time covers 0.5.
  const float u = t / m_fDuration;
  return (std::sin(u * kCameraScriptPi - kCameraScriptPi / 2) + 1) / 2;
}

CCameraScriptEntrySinSpeed::CCameraScriptEntrySinSpeed(float duration, float a0, float a1, const QVec3& eyeStart,
                                                       const QVec3& eyeEnd, const QVec3& targetStart,
                                                       const QVec3& targetEnd)
    : CCameraScriptEntryLinear(duration, eyeStart, eyeEnd, targetStart, targetEnd), m_fA0(a0), m_fA1(a1) {}

float CCameraScriptEntrySinSpeed::Fraction(float t) const {
  // The speed follows the sine of an angle running from m_fA0 to m_fA1, and the cosines are its
  // integral, scaled to end at 1. From pi/2 to pi the move slows down: half the time covers about
  // 0.707 of the way. The two angles need different cosines, or the divisor is 0.
  const float u = t / m_fDuration;
  return (std::cos(m_fA0) - std::cos(m_fA0 + u * (m_fA1 - m_fA0))) / (std::cos(m_fA0) - std::cos(m_fA1));
}

void CCameraScriptEntrySinSpeed::Apply(float t, CQWCamera* camera) { ApplyPose(t, camera); }

// ---- Pause ------------------------------------------------------------------------------

CCameraScriptEntryPause::CCameraScriptEntryPause(float duration, bool usePoints, const QVec3& eye,
                                                 const QVec3& target)
    : CCameraScriptEntry(duration), m_vEye(eye), m_vTarget(target), m_iUsePoints(usePoints ? 1 : 0) {}

void CCameraScriptEntryPause::GetEye(QVec3* out, float, CQWCamera* camera) {
  *out = m_iUsePoints ? m_vEye : camera->GetPosition();
}

void CCameraScriptEntryPause::GetTarget(QVec3* out, float, CQWCamera* camera) {
  if (m_iUsePoints)
    *out = m_vTarget;
  else
    camera->GetTargetPoint(out);
}

void CCameraScriptEntryPause::GetUp(QVec3* out, float, CQWCamera* camera) { camera->GetUp(out); }

void CCameraScriptEntryPause::Apply(float, CQWCamera* camera) {
  // Without points the camera keeps the pose it has, usually the end pose of the entry before,
  // while the script's clock runs on.
  if (!m_iUsePoints)
    return;
  camera->SetPosition(m_vEye);
  camera->LookAt(m_vTarget, kUp);
}

// ---- Spirals ----------------------------------------------------------------------------

CCameraScriptEntrySpiral::CCameraScriptEntrySpiral(float duration, const QVec3& start, const QVec3& end,
                                                   const QVec3& target, float turns)
    : CCameraScriptEntry(duration),
      m_vStart(start),
      m_vEnd(end),
      m_vTarget(target),
      m_fTurns(turns),
      m_vStartOffset(FlatOffset(start, end)) {}

void CCameraScriptEntrySpiral::GetEye(QVec3* out, float t, CQWCamera*) {
  if (t <= 0) {
    *out = m_vStart;
    return;
  }
  if (t >= m_fDuration) {
    *out = m_vEnd;
    return;
  }
  // The offset from the end point shrinks by k while it turns by `angle`, in four stages that meet
  // at their borders. With `full` as the whole turn, the values are k 0.6 and 0.08 full at u 0.4,
  // k 0.48 and 0.19 full at 0.5, k 0.4 and 0.55 full at 0.9, and k 0 and full at 1. Changing one
  // stage's constants means changing its neighbours, or the camera jumps.
  const float u = t / m_fDuration;
  const float full = kTwoPi * m_fTurns;
  float k, angle;
  if (u < 0.4f) {
    k = 1 - u;
    angle = full * 0.2f * u;
  } else if (u < 0.5f) {
    // Blends the first stage into the third. At u 0.45, w is 0.5 and k is the mean of 0.49 and
    // 0.55, which is 0.52.
    const float w = (u - 0.4f) / 0.1f;
    k = w * (0.5f - 0.2f * (u - 0.4f)) + (1 - w) * (1 - u);
    angle = (1 - w) * full * 0.2f * u + w * full * (0.9f * (u - 0.4f) + 0.1f);
  } else if (u < 0.9f) {
    k = 0.5f - 0.2f * (u - 0.4f);
    angle = full * (0.9f * (u - 0.4f) + 0.1f);
  } else {
    const float g = (u - 0.9f) / 0.1f;
    k = 0.4f - 0.4f * g;
    angle = full * (0.45f * g + 0.55f);
  }
  const QVec3 xy = TurnXY(m_vStartOffset * k, angle);
  *out = QVec3(m_vEnd.x + xy.x, m_vEnd.y + xy.y, m_vStart.z + (m_vEnd.z - m_vStart.z) * u);
}

void CCameraScriptEntrySpiral::GetTarget(QVec3* out, float, CQWCamera*) { *out = m_vTarget; }
void CCameraScriptEntrySpiral::GetUp(QVec3* out, float, CQWCamera*) { *out = kUp; }
void CCameraScriptEntrySpiral::Apply(float t, CQWCamera* camera) { ApplyPose(t, camera); }

CCameraScriptEntrySpiral2::CCameraScriptEntrySpiral2(float duration, const QVec3& start, const QVec3& centre,
                                                     const QVec3& target, float totalAngle, float endScale,
                                                     bool height)
    : CCameraScriptEntry(duration),
      m_vStart(start),
      m_vCentre(centre),
      m_vTarget(target),
      m_fAngle(totalAngle),
      m_fEndScale(endScale),
      m_vStartOffset(FlatOffset(start, centre)),
      m_bHeight(height) {}

void CCameraScriptEntrySpiral2::GetEye(QVec3* out, float t, CQWCamera*) {
  if (t <= 0) {
    *out = m_vStart;
    return;
  }
  // Time past the end is held at 1, so the eye stays at its final angle and scale.
  float u = t / m_fDuration;
  if (u > 1)
    u = 1;
  // The radius goes evenly from its full size to m_fEndScale of it: with an end scale of 0.25, k
  // is 0.625 at half time.
  const float k = 1 + (m_fEndScale - 1) * u;
  const QVec3 xy = TurnXY(m_vStartOffset * k, m_fAngle * u);
  const float z = m_bHeight ? m_vStart.z + (m_vCentre.z - m_vStart.z) * m_fEndScale * u : m_vStart.z;
  *out = QVec3(m_vCentre.x + xy.x, m_vCentre.y + xy.y, z);
}

void CCameraScriptEntrySpiral2::GetTarget(QVec3* out, float, CQWCamera*) { *out = m_vTarget; }
void CCameraScriptEntrySpiral2::GetUp(QVec3* out, float, CQWCamera*) { *out = kUp; }
void CCameraScriptEntrySpiral2::Apply(float t, CQWCamera* camera) { ApplyPose(t, camera); }

// ---- Circle -----------------------------------------------------------------------------

CCameraScriptEntryCircular::CCameraScriptEntryCircular(float duration, const QVec3& start,
                                                       const QVec3& startTarget, const QVec3& end,
                                                       const QVec3& centre, const QVec3& endTarget, float turns)
    : CCameraScriptEntry(duration),
      m_vStart(start),
      m_vEnd(end),
      m_vCentre(centre),
      m_vStartTarget(startTarget),
      m_vEndTarget(endTarget),
      m_fTurns(turns),
      m_vEndOffset(FlatOffset(end, centre)),
      m_vStartOffset(FlatOffset(start, centre)) {
  // A turn count of 0 or less asks for a loop. It is stored as one whole turn per pass, which
  // brings the eye back to the end point, so that the next pass joins on without a jump.
  if (m_fTurns <= 0) {
    m_fTurns = 1;
    m_bLoop = true;
  }
}

void CCameraScriptEntryCircular::GetEye(QVec3* out, float t, CQWCamera*) {
  if (t <= 0) {
    *out = m_bFirstPass ? m_vStart : m_vEnd;
    return;
  }
  if (t >= m_fDuration) {
    // Reaching the end marks the approach as done. From then on the entry starts at the end point
    // and circles with a constant offset, so GetEye changes state and is no plain query.
    m_bFirstPass = false;
    *out = m_vEnd;
    return;
  }
  const float u = t / m_fDuration;
  QVec3 offset;
  float angle, z;
  if (m_bFirstPass && u < 0.9f) {
    // The approach takes the first 0.9 of the pass, and v runs from 0 to 1 over it. The start
    // offset is weighted by (1 - v) squared: at v 0.5 it counts 0.25 and the end offset 0.75.
    const float v = u / 0.9f;
    offset = (m_vStartOffset + (m_vEndOffset - m_vStartOffset) * v) * (1 - v) + m_vEndOffset * v;
    // The extra factor v lets the turning build up slowly: with one turn, u 0.45 gives 0.225 of a
    // turn. At u 0.9 v is 1, so the angle meets that of the other branch.
    angle = v * kTwoPi * m_fTurns * u;
    z = m_vStart.z * (1 - v) + m_vEnd.z * v;
  } else {
    offset = m_vEndOffset;
    angle = kTwoPi * m_fTurns * u;
    z = m_vEnd.z;
  }
  const QVec3 xy = TurnXY(offset, angle);
  *out = QVec3(m_vCentre.x + xy.x, m_vCentre.y + xy.y, z);
}

void CCameraScriptEntryCircular::GetTarget(QVec3* out, float t, CQWCamera*) {
  if (t <= 0) {
    *out = m_bFirstPass ? m_vStartTarget : m_vEndTarget;
    return;
  }
  // The target moves over the same first 0.9 of the pass as the eye, so both arrive together.
  const float u = t / m_fDuration;
  if (t < m_fDuration && m_bFirstPass && u < 0.9f)
    *out = Mix(m_vStartTarget, m_vEndTarget, u / 0.9f);
  else
    *out = m_vEndTarget;
}

void CCameraScriptEntryCircular::GetUp(QVec3* out, float, CQWCamera*) { *out = kUp; }

void CCameraScriptEntryCircular::Apply(float t, CQWCamera* camera) {
  VerifyCamera(camera);
  ApplyPose(t, camera);
}

// ---- CCameraScript ----------------------------------------------------------------------

void CCameraScript::Add(CCameraScriptEntry* entry) {
  Ostrel_Verify(entry != nullptr, "%s", "");
  // A looping entry that takes no time would hold Advance in its loop for ever.
  Ostrel_Verify(!entry->IsLooping() || entry->GetDuration() > 0, "Looping camera-script entry of duration %g",
                static_cast<double>(entry->GetDuration()));
  m_Entries.push_back(entry);
}

// An index of -1 goes with the finished flag, which is what keeps Advance and Apply from indexing
// the list with it.
void CCameraScript::Start() {
  m_fTime = 0;
  if (m_Entries.empty()) {
    m_iIndex = -1;
    m_bFinished = true;
  } else {
    m_iIndex = 0;
    m_bFinished = false;
  }
}

void CCameraScript::Stop() {
  if (m_bFinished)
    return;
  m_bFinished = true;
  m_fTime = 0;
  m_iIndex = -1;
}

void CCameraScript::Advance(float dt) {
  if (m_bFinished)
    return;
  // Time used up by earlier frames is settled here, before dt is added. The clock may thus stand
  // past the current entry's end until the next call, and Apply allows for that.
  while (m_Entries[m_iIndex]->GetDuration() <= m_fTime) {
    m_fTime -= m_Entries[m_iIndex]->GetDuration();
    // A looping entry keeps its index and runs again with the time left over: 5.5 s on a 2 s loop
    // leaves 1.5 s.
    if (!m_Entries[m_iIndex]->IsLooping())
      ++m_iIndex;
    if (m_iIndex >= GetCount()) {
      m_bFinished = true;
      m_fTime = 0;
      m_iIndex = -1;
      return;
    }
  }
  m_fTime += dt;
}

void CCameraScript::Apply(CQWCamera* camera) {
  if (m_bFinished)
    return;
  // Works on copies, since moving the script on is left to Advance.
  float t = m_fTime;
  int i = m_iIndex;
  // Entries passed within this frame are still applied at their end, and the next one at 0, so
  // that state such as the circle's first pass is updated and a pause takes over the right pose.
  // With entries of 1 s and 2 s and a clock of 1.2, the first is applied at 1, then the second at
  // 0 and at 0.2.
  while (m_Entries[i]->GetDuration() <= t) {
    const float duration = m_Entries[i]->GetDuration();
    m_Entries[i]->Apply(duration, camera);
    t -= duration;
    ++i;
    if (i >= GetCount())
      return;
    m_Entries[i]->Apply(0, camera);
  }
  m_Entries[i]->Apply(t, camera);
}

// Pass false when the entries belong to someone else. The index and the finished flag are not
// touched, so call Start or Stop before the next Advance or Apply.
void CCameraScript::Clear(bool deleteEntries) {
  if (deleteEntries)
    for (CCameraScriptEntry* entry : m_Entries)
      delete entry;
  m_Entries.clear();
  m_Entries.shrink_to_fit();
}

// ---- CScriptedCamera --------------------------------------------------------------------

void CScriptedCamera::PlayScript(CCameraScript* script) {
  // Replaces a running script without stopping it. Just the pointer is kept, so the script must
  // outlive its use here.
  m_pScript = script;
  script->Start();
}

void CScriptedCamera::Update(float dt) {
  if (!m_pScript)
    return;
  // The script is dropped one update after it finishes, and the camera stays in the last pose
  // applied.
  if (m_pScript->IsFinished()) {
    m_pScript = nullptr;
    return;
  }
  m_pScript->Advance(dt);
  m_pScript->Apply(this);
}

void CScriptedCamera::StopScript() {
  if (!m_pScript)
    return;
  // Leaves the script finished, with its clock at 0. The pointer stays until the next Update drops
  // it.
  m_pScript->Start();
  m_pScript->Stop();
}

// ---- Wobble and shake -------------------------------------------------------------------

CSineWobble::CSineWobble(float amplitude) : m_afAmplitude{amplitude, amplitude + 1, amplitude + 2} {}

// Evens out the axes: built with 2 they hold 2, 3 and 4, and after SetAmplitude(2) each holds 2.
void CSineWobble::SetAmplitude(float amplitude) {
  for (float& a : m_afAmplitude)
    a = amplitude;
}

void CSineWobble::Update(float step) {
  float out[3];
  for (int i = 0; i < 3; ++i) {
    // Each axis has its own period, and wrapping by it keeps the phase small however long the
    // wobble runs. A phase of 1 in a period of 4 is a quarter wave, where the output equals the
    // amplitude.
    m_afPhase[i] = WrapFloat(m_afPhase[i] + step, 0, m_afPeriod[i]);
    out[i] = std::sin(m_afPhase[i] / m_afPeriod[i] * kTwoPi) * m_afAmplitude[i];
  }
  m_vOutput = QVec3(out[0], out[1], out[2]);
}

CCameraShake::CCameraShake(float amplitude) : m_Wobble(amplitude) {}

void CCameraShake::Apply(CQWCamera* camera, float dt) {
  // Time is added first, so a step that reaches the duration no longer moves the camera.
  m_fElapsed += dt;
  if (!(m_fElapsed < m_fDuration))
    return;
  m_Wobble.Update(dt * m_fSpeed);
  // The previous offset is taken out before the new one goes in, so offsets do not add up and
  // movement made between two calls is kept. This relies on the previous offset still being part
  // of the camera's position.
  camera->SetPosition(camera->GetPosition() - m_vLastOffset);
  m_vLastOffset = m_Wobble.m_vOutput;
  camera->SetPosition(camera->GetPosition() + m_vLastOffset);
}
