/*
 * Turns one input per side into timed oar strokes, the strokes into force and torque, and these
 * into a new position and heading. Simulate runs the chain in that order, then tilts the model and
 * clears the sums, so a force added between two steps counts in the next one. The heading is kept
 * apart from the model's rotation, which also carries the rocking. Wakes are spawned separately
 * and read the strokes' progress and the model's place, so they belong after the step.
 */
#include "minigames/boat/CMovingBoat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/OstrelTimer.h"
#include "effects/CWakeArcs.h"
#include "game/CFrameTime.h"
#include "game/CKeySet.h"
#include "minigames/boat/CLily.h"
#include "resources/qwresource.h"
#include "scene/qwcamera.h"
#include "world/path.h"

namespace {

constexpr float kMovingBoatPi = 3.14159265f;
const SWakeColor kInner{140, 226, 243, 25};
const SWakeColor kOuter{89, 186, 231, 5};

bool PressedBoat(float input) { return std::fabs(input) >= 0.0001f; }
float Length(const QVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
QVec3 Scale(const QVec3& v, float k) { return QVec3(v.x * k, v.y * k, v.z * k); }
QVec3 Add(const QVec3& a, const QVec3& b) { return QVec3(a.x + b.x, a.y + b.y, a.z + b.z); }
QVec3 Cross(const QVec3& a, const QVec3& b) {
  return QVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace

// ---- COarStroke ----

COarStroke::COarStroke(float duration) : m_fDuration(duration) {}

void COarStroke::Init(const QVec3* position) {
  m_pPosition = position;
  for (int i = 0; i < 6; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "veslo%d", i);
    m_pSounds[i] = FindResource<CSoundRes>(CResManager::GROUP_SOUND, name);
  }
}

int COarStroke::Step(float dt, float input) { return (this->*m_pfnState)(dt, input); }

bool COarStroke::IsBusy() const { return !IsIdle() && !IsWaitingForRelease(); }

// The force is still 0 on the starting frame. Clearing the wake and key-change flags here gives
// each stroke one wake and a fresh record of whether the key was let go.
int COarStroke::StateIdle(float /*dt*/, float input) {
  if (!PressedBoat(input))
    return STEP_NONE;
  m_iDirection = input < 0 ? -1 : 1;
  m_fElapsed = 0;
  m_bWakeDone = false;
  m_bKeyChanged = false;
  m_bWasPressed = true;
  m_pfnState = &COarStroke::StateStroke;
  return STEP_STARTED;
}

int COarStroke::StateStroke(float dt, float input) {
  const bool pressed = PressedBoat(input);
  const bool sameSign = pressed && (input < 0 ? -1 : 1) == m_iDirection;
  // Uses the time before this frame's dt is added: with a 1 s stroke the force is 0 at first, 1 at
  // 0.5 s and near 0 at the end. Switching to the opposite key gives no force but keeps the stroke
  // running.
  m_fForce = sameSign ? m_iDirection * std::sin(kMovingBoatPi * m_fElapsed / m_fDuration) : 0.0f;
  if (pressed != m_bWasPressed)
    m_bKeyChanged = true;
  m_bWasPressed = pressed;
  m_fElapsed += dt;
  // A stroke let go before a fifth of its duration makes no splash and leaves the next sound's
  // turn unused.
  if (m_fElapsed > 0.2f * m_fDuration && !m_bSoundDone) {
    if (CSoundRes* splash = m_pSounds[m_iSound]; splash && splash->m_pSound && m_pPosition) {
      CQWCamera* camera = CQWCamera::GetCurrent();
      PlaySoundByDistance(splash->m_pSound, *m_pPosition, camera ? camera->GetPosition() : *m_pPosition);
    }
    m_iSound = (m_iSound + 1) % 6;
    m_bSoundDone = true;
  }
  if (m_fElapsed < m_fDuration && pressed)
    return STEP_NONE;
  // With a 1 s stroke and 0.5 s recovery, a release at 0.3 s goes through the pause, one at 0.6 s
  // skips it.
  m_pfnState = m_fElapsed >= m_fDuration - m_fRecovery ? &COarStroke::StateWaitRelease : &COarStroke::StateRecover;
  m_fElapsed = 0;
  m_bSoundDone = false;
  m_fForce = 0;
  return STEP_ENDED;
}

int COarStroke::StateRecover(float dt, float /*input*/) {
  m_fElapsed += dt;
  if (m_fElapsed >= m_fRecovery) {
    m_pfnState = &COarStroke::StateWaitRelease;
    m_fElapsed = 0;
  }
  return STEP_NONE;
}

int COarStroke::StateWaitRelease(float /*dt*/, float input) {
  // A key released during the stroke has already set the flag, so this state lasts one step; a key
  // held to the end blocks here until it is let go.
  if (!PressedBoat(input) || m_bKeyChanged)
    m_pfnState = &COarStroke::StateIdle;
  return STEP_NONE;
}

// ---- drag ----

QVec3 ComputeDrag(const QVec3& v, float k, float b) {
  const float length = Length(v);
  return length <= b ? Scale(v, -k) : Scale(v, -k * length);
}

// ---- CMovingBoat ----

CMovingBoat::CMovingBoat(const char* model, const char* oarsman, const char* oarModel, bool withGirl)
    : CAnimatedObj("boat", model, true), m_ComboOar(1.0f, oarsman, oarModel) {
  m_WakeEmitter.SetOffset(QVec3(0.5f, 40, 0));
  // The strokes keep a pointer to the model's position, so splashes follow the boat without
  // further calls.
  m_LeftStroke.Init(&m_pMainModel->m_vPosition);
  m_RightStroke.Init(&m_pMainModel->m_vPosition);
  if (withGirl)
    m_Girl.Load();
  MatrixIdentity(&m_mHeading);
  m_mHeading = m_pMainModel->m_mRotation;
  m_WakeEmitter.Anchor(m_pMainModel->m_vPosition, m_mHeading);
  m_pSndCollision = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "collision");
  m_bLoaded = m_ComboOar.IsLoaded() && (!withGirl || m_Girl.IsLoaded());
}

CMovingBoat::~CMovingBoat() { m_Girl.Unload(); }

void CMovingBoat::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  CAnimatedObj::SetViewProjection(viewProjection, lights);
  m_ComboOar.SetViewProjection(viewProjection, lights);
  m_Girl.SetViewProjection(viewProjection, lights);
}

void CMovingBoat::ReadInput(float dt) {
  // Forward wins when both keys of a side are down, and a missing key counts as not pressed.
  auto value = [](CKeyAction* forward, CKeyAction* backward) {
    if (forward && forward->IsDown())
      return -1.0f;
    return backward && backward->IsDown() ? 1.0f : 0.0f;
  };
  FeedStrokes(dt, value(g_KeysBoat.LeftForward, g_KeysBoat.LeftBackward),
              value(g_KeysBoat.RightForward, g_KeysBoat.RightBackward));
}

void CMovingBoat::FeedStrokes(float dt, float left, float right) {
  struct {
    COarStroke& stroke;
    float input;
    int side;
  } const sides[] = {{m_LeftStroke, left, 1}, {m_RightStroke, right, 0}};
  for (const auto& s : sides) {
    const int step = s.stroke.Step(dt, s.input);
    if (step == COarStroke::STEP_STARTED)
      m_ComboOar.PlayStroke(s.side, s.stroke.GetDirection());
    else if (step == COarStroke::STEP_ENDED)
      m_ComboOar.EndStroke(s.side);
  }
}

QVec3 CMovingBoat::GetRight() const { return QVec3(m_mHeading._11, m_mHeading._12, m_mHeading._13); }

QVec3 CMovingBoat::GetFacing() const { return QVec3(m_mHeading._21, m_mHeading._22, m_mHeading._23); }

float CMovingBoat::GetLeverFactor() const { return 1.2f - std::min(Length(m_vVelocity), 5.0f) / 5; }

// The product is force x lever, the reverse of the usual order, so callers pass the lever negated.
// A zero lever pushes without turning.
void CMovingBoat::AddForce(const QVec3& force, const QVec3& lever) {
  m_vForce = Add(m_vForce, force);
  m_vTorque = Add(m_vTorque, Scale(Cross(force, lever), 0.025f));
}

void CMovingBoat::ApplyOarForces() {
  const QVec3 d = GetFacing();
  const QVec3 p = Scale(GetRight(), 0.5f * GetLeverFactor()), n = Scale(p, -1);
  // A forward stroke has a negative force, which drives the boat towards -D. At its peak it gives
  // 5, a backward one 0.45 x 5 = 2.25. Equal strokes on both sides cancel their torques; one alone
  // turns the boat.
  auto value = [this](const COarStroke& s) {
    const float f = s.GetForce();
    return f * (f < 0 ? m_fForwardStroke : m_fBackwardStroke);
  };
  AddForce(Scale(d, value(m_LeftStroke) * 5), n);
  AddForce(Scale(d, value(m_RightStroke) * 5), p);
}

QVec3 CMovingBoat::KeelDrag(const QVec3& drag) const {
  const float length = Length(drag);
  if (length < 0.0001f)
    return drag;
  const QVec3 u = Scale(drag, 1 / length), d = GetFacing();
  // The factor is 2 minus the cosine of the angle to the boat's axis: 1 along it, about 1.29 at 45
  // degrees, 2 across. The early return above avoids dividing by zero.
  return Scale(u, length * (2 - std::fabs(u.x * d.x + u.y * d.y + u.z * d.z)));
}

void CMovingBoat::Integrate(float dt) {
  // Only forces in the water plane and torque about z survive, so no push can lift or capsize the
  // boat.
  m_vForce.z = 0;
  m_vTorque.x = m_vTorque.y = 0;
  const QVec3 linear = KeelDrag(ComputeDrag(m_vVelocity, m_fLinearDrag, 8));
  const QVec3 angular = ComputeDrag(m_vAngularVelocity, m_fAngularDrag, 1);
  m_vForce = Add(m_vForce, linear);
  m_vTorque = Add(m_vTorque, angular);
  m_vVelocity = Add(m_vVelocity, Scale(m_vForce, dt * m_fInvMass));
  m_vAngularVelocity = Add(m_vAngularVelocity, Scale(m_vTorque, dt * m_fInvMass));
  // The move uses the velocity just updated. The turn is scaled by 39.37 as well: 0.1 over 0.02 s
  // turns the heading by about 0.079 radians.
  QVec3 move = Scale(m_vVelocity, dt * UNITS_PER_METRE);
  const float turn = m_vAngularVelocity.z * dt * UNITS_PER_METRE;
  if (m_pPathMesh && m_pPathMesh->SlideMove(m_pMainModel->m_vPosition, &move))
    OnCollision();
  SetPosition(Add(m_pMainModel->m_vPosition, move));
  QMatrix spin, heading;
  MatrixRotationZ(&spin, turn);
  MatrixMultiply(&heading, &m_mHeading, &spin);
  m_mHeading = heading;
}

void CMovingBoat::Rock(float dt) {
  // One degree at rest, falling with the larger of the two speeds: at 5 it is 1 / 2.27, about 0.44
  // degrees.
  const float a = (kMovingBoatPi / 180) / (std::max(Length(m_vVelocity), Length(m_vAngularVelocity)) * 0.254000514892096f + 1);
  float& phase = *m_pRockPhase;
  phase += dt;
  if (phase > 10)
    phase = 0;
  const float r = phase * 2 * kMovingBoatPi / 10;
  QMatrix ry, rx, rock, rotation;
  MatrixRotationY(&ry, -std::sin(r) * a);
  MatrixRotationX(&rx, std::sin(r + kMovingBoatPi / 2) * a);
  MatrixMultiply(&rock, &ry, &rx);
  // Tilts about the boat's own axes on top of the current rotation, so the plain heading must be
  // set first, or the tilt would build up from step to step.
  MatrixMultiply(&rotation, &rock, &m_pMainModel->m_mRotation);
  CAnimatedObj::SetRotation(rotation);
}

void CMovingBoat::Simulate(CFrameTime* frame, bool withInput) {
  const float dt = frame->dt;
  if (!g_bGamePaused) {
    if (withInput)
      ReadInput(dt);
    m_ComboOar.Update(frame);
    m_Girl.StepState(frame, m_iLilies);
    m_Girl.UpdateAnimation(frame);
  }
  if (withInput)
    ApplyOarForces();
  Integrate(dt);
  CAnimatedObj::SetRotation(m_mHeading);
  Rock(dt);
  m_vForce = m_vTorque = QVec3(0, 0, 0);
  const QVec3 position = m_pMainModel->m_vPosition;
  const QMatrix rotation = m_pMainModel->m_mRotation;
  // The oars and the girl are placed after the rocking so that they tilt with the hull.
  m_ComboOar.SetPosition(position);
  m_ComboOar.SetRotation(rotation);
  m_Girl.SetPosition(position);
  m_Girl.SetRotation(rotation);
  m_fCollisionTimer += dt;
}

bool CMovingBoat::CollectLilies(CLilyField& field, CMiniMap* minimap) {
  const QVec3 position = m_pMainModel->m_vPosition;
  // Picking comes first, so a lily taken now no longer pushes in the same call.
  const bool picked = field.PickAt(position, minimap);
  if (picked)
    ++m_iLilies;
  AddForce(field.SwirlForceAt(position), QVec3(0, 0, 0));
  return picked;
}

// Place the boat before calling this: the wake is anchored at its current spot, so the jump to the
// start isn't read as speed. Velocity and strokes are left as they are.
void CMovingBoat::Reset() {
  m_iLilies = 0;
  m_WakeEmitter.Anchor(m_pMainModel->m_vPosition, m_pMainModel->m_mRotation);
  m_Girl.Reset();
}

void CMovingBoat::DrawBoat() { Draw(false, false, 128); }

void CMovingBoat::OnCollision() {
  if (m_fCollisionTimer > m_fCollisionInterval && m_pSndCollision)
    m_pSndCollision->Play(1, 1.0f);
  // Silent contacts restart the timer too, so a boat scraping along the shore knocks again only
  // after more than 0.3 s without contact.
  m_fCollisionTimer = 0;
}

QVec3 CMovingBoat::GetPushFrom(const QVec3& other) const {
  const QVec3& self = m_pMainModel->m_vPosition;
  const QVec3 v(other.x - self.x, other.y - self.y, other.z - self.z);
  const float d = Length(v);
  if (d > m_fCollisionRadius || d == 0)
    return QVec3(0, 0, 0);
  // Points from this boat to the other and fades with a quarter cosine: about 139 at half the
  // radius, 0 at its edge. Coinciding boats have no direction and get no push.
  return Scale(v, MAX_PUSH * std::cos(d / m_fCollisionRadius * kMovingBoatPi / 2) / d);
}

void CMovingBoat::RestOars() { m_ComboOar.StartRest(); }

void CMovingBoat::SpawnWakes(CWakeArcs& arcs, float dt) {
  // A frame without time (paused, or the first) has no speed to read.
  if (dt <= 0)
    return;
  m_WakeEmitter.Update(arcs, m_pMainModel->m_vPosition, m_pMainModel->m_mRotation, dt);
  SpawnOarWakes(arcs);
  m_Girl.UpdateHandWake(arcs, dt);
}

void CMovingBoat::SpawnOarWakes(CWakeArcs& arcs) {
  struct {
    COarStroke& stroke;
    float side;
  } sides[] = {{m_LeftStroke, 60}, {m_RightStroke, -60}};
  const QVec3 r = GetRight(), d = GetFacing(), position = m_pMainModel->m_vPosition;
  for (auto& s : sides) {
    // Recovery counts as busy and restarts the elapsed time, so a stroke released early can still
    // leave its wake during the pause.
    if (s.stroke.m_bWakeDone || !s.stroke.IsBusy())
      continue;
    const float phase = s.stroke.GetElapsed() / s.stroke.GetDuration();
    // For a 1 s stroke the window is 0.25 to 0.3 s; a longer frame can step over it, leaving no
    // wake.
    if (phase <= 0.25f || phase >= 0.3f)
      continue;
    s.stroke.m_bWakeDone = true;
    arcs.SetParams(1.0f, 20, 20, 5, 30, 10, 15, 2 * kMovingBoatPi / 3, kInner, kOuter);
    arcs.Spawn(Add(position, Scale(r, s.side)), Scale(d, s.stroke.GetDirection() == -1 ? 1.0f : -1.0f));
  }
}
