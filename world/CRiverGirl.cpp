// The river crossing's scripted figure: its command queue, states and clips.
#include "world/CRiverGirl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CFrameTime.h"
#include "world/animtracks.h"
#include "world/path.h"

namespace {

// Runs a walking, turning, jumping figure from a linked list of commands. The Add methods append a
// command, and each UpdateQueue call either steps the head command or, once it reports done,
// starts its successor, switches the clip and deletes it. Commands write straight to the model
// instance, and SyncFromModel then copies position and rotation back into the figure. The state
// chooses which clip plays, while separate side and index fields choose among variants of the same
// state, so they must agree with the queued command.
const char kFile[] = "ctrl_rivergirl";
const char kFolder[] = "World\\Models\\luna0\\";

// The folder already ends in a separator, so "luna_walk" becomes
// "World\Models\luna0\luna_walk.ban".
std::string ClipPath(const char* name) { return std::string(kFolder) + name + ".ban"; }

// The second row of the rotation is the forward row; the figure walks along its negative.
QVec3 FacingOf(const QMatrix& r) { return QVec3(r._21, r._22, r._23); }

// Turns the instance about the vertical axis by `angle` (positive to the right).
void TurnModel(CModelInstance* model, float angle) {
  QMatrix turn;
  MatrixRotationZ(&turn, angle);
  // Multiplying on the right applies the turn after the present rotation, so it goes about the
  // world's vertical axis. The position is kept apart from the matrix and does not swing.
  model->m_mRotation = model->m_mRotation * turn;
}

}  // namespace

// ---- commands ----

void CRiverGirl::CMoveCommand::Step(CModelInstance* model, float dt) {
  // At 78.74 inches a second, a one-metre walk of 39.37 inches takes half a second.
  const float step = WALK_SPEED * dt;
  model->m_vPosition -= FacingOf(model->m_mRotation) * step;
  m_fLeft -= step;
}

void CRiverGirl::CTurnCommand::Step(CModelInstance* model, float dt) {
  // The rate has no sign, so the direction comes from the angle still left.
  const float sign = m_fLeft < 0 ? -1.0f : 1.0f;
  float turn = sign * m_fRate * dt;
  // The last step is cut to what remains, so the turn cannot overshoot and swing back. With -1.0
  // left, a rate of 1.57 and dt 0.5, the first step turns -0.785 and the second only -0.215. An
  // infinite rate lands here on its first positive dt and turns the whole angle.
  if (std::fabs(turn) > std::fabs(m_fLeft))
    turn = m_fLeft;
  TurnModel(model, turn);
  m_fLeft -= turn;
}

// Compared with a small tolerance because repeated subtraction rarely reaches exactly zero. A zero
// angle is done before any step.
bool CRiverGirl::CTurnCommand::IsDone(CModelInstance*) { return std::fabs(m_fLeft) < DONE_ANGLE; }

CRiverGirl::CJumpCommand::CJumpCommand(float duration, const QVec3& target, const QVec3& offsetA,
                                       const QVec3& offsetB, int curveCount, const float* curve)
    : CCommand(CMD_JUMP, duration),
      m_fDuration(duration),
      m_vTarget(target),
      m_vOffsetA(offsetA),
      m_vOffsetB(offsetB),
      m_iCurveCount(curveCount),
      m_pCurve(curve) {}

void CRiverGirl::CJumpCommand::Start(CModelInstance* model) {
  m_vStart = model->m_vPosition;
  const QVec3 d = m_vTarget - m_vStart;
  const QVec3 f = FacingOf(model->m_mRotation);
  // The vertical part of the cross product of forward row and path tells the side. With forward
  // (0,1,0), a target towards +x gives s = -1 and side 1; one towards -x, or straight along the
  // walking direction, gives side 0.
  const float s = -f.y * d.x + f.x * d.y;
  m_iSide = s < 0 ? 1 : 0;
  // The clip itself carries the head by the side's offset: the line covers the rest.
  const QVec3& offset = m_iSide == 1 ? m_vOffsetB : m_vOffsetA;
  QVec3 turned;
  // The offsets are in the model's own axes and must be rotated before they can be taken from a
  // world-space path.
  Vec3TransformNormal(&turned, &offset, &model->m_mRotation);
  m_vArc = d - turned;
}

void CRiverGirl::CJumpCommand::Step(CModelInstance* model, float dt) {
  m_fElapsed += dt;
  // Past the end the position is left for IsDone to set. Without curve samples the figure stays at
  // its start until then, but the time still counts.
  if (m_fElapsed > m_fDuration || m_iCurveCount <= 0)
    return;
  // Time is mapped to a sample without interpolation: halfway through with 30 samples gives index
  // 15. At exactly the full duration the index would equal the count, hence the limit to the last
  // sample.
  const int i = std::min(static_cast<int>(std::floor(m_fElapsed / m_fDuration * m_iCurveCount)), m_iCurveCount - 1);
  model->m_vPosition = m_vStart + m_vArc * m_pCurve[i];
}

bool CRiverGirl::CJumpCommand::IsDone(CModelInstance* model) {
  if (m_fElapsed < m_fDuration)
    return false;
  // This test also moves the model: the arc leaves out the clip's own offset, so the figure must
  // be put on the target when the clip gives way. UpdateQueue relies on this before it starts the
  // next command.
  model->m_vPosition = m_vTarget;
  return true;
}

void CRiverGirl::CSinkCommand::Step(CModelInstance* model, float dt) {
  m_fElapsed += dt;
  if (!m_pReference)
    OSTREL_FATAL_AT(kFile, 553, "Reference pos for proper sinking not found!");
  // The reference is read again on each step, so the figure follows it if it moves.
  model->m_vPosition = *m_pReference + QVec3(0, 0, SINK_DEPTH);
}

// ---- the figure ----

CRiverGirl::CRiverGirl(const char* modelName, const QVec3& offsetA, const QVec3& offsetB, int curveCount,
                       const float* curve)
    : CBaseWorldChar("RiverGirl", modelName, false),
      m_vOffsetA(offsetA),
      m_vOffsetB(offsetB),
      m_iCurveCount(curveCount),
      m_pCurve(curve) {
  CModelInstance* m = GetModel();
  m->m_bKeepTracks = 1;
  m_bNoMipFilter = true;
  auto clip = [m](const char* name) { return AddPausedAnimTrack(m, ClipPath(name).c_str(), ANIM_LOOP_FROM_RESOURCE); };
  m_pBreathe = clip("luna_rbreathe");
  // Only breathing starts unpaused, matching the initial STATE_IDLE; the other clips wait until
  // ChangeState enters their state.
  m->SetPaused(m_pBreathe, false);
  m_pWalk = clip("luna_walk");
  // The order matters: index 0 or 1 is the side chosen in CJumpCommand::Start, which pairs these
  // clips with offsets A and B.
  m_apJump[0] = clip("luna_jump1");
  m_apJump[1] = clip("luna_jump2");
  m_apFall[0] = clip("luna_rightfall");
  m_apFall[1] = clip("luna_leftfall");
  m_apSink[0] = clip("luna_rightsink");
  m_apSink[1] = clip("luna_leftsink");
  m_apBalance[0] = clip("luna_balance1");
  m_apBalance[1] = clip("luna_balance2");
  m_apBalance[2] = clip("luna_balance3");
  m_pController = &m_Ctrl;
}

CRiverGirl::~CRiverGirl() {
  // The queue owns its commands, so those that never ran are deleted here.
  while (m_pHead)
    PopHead();
}

QVec3 CRiverGirl::GetFacing() const { return FacingOf(GetModel()->m_mRotation); }

CAnimator* CRiverGirl::GetStateClip(int state) const {
  switch (state) {
    case STATE_WALK:
      return m_pWalk;
    case STATE_IDLE:
    case STATE_TURNING:
      return m_pBreathe;
    case STATE_JUMP:
      return m_apJump[m_iJumpSide];
    case STATE_FALL:
      return m_apFall[m_iFallIndex];
    case STATE_BALANCE:
      return m_apBalance[m_iBalanceIndex];
    case STATE_SINK:
      return m_apSink[m_iSinkIndex];
    default:
      return nullptr;
  }
}

void CRiverGirl::LeaveState() {
  CModelInstance* m = GetModel();
  if (m_iState == STATE_BALANCE) {
    // All three balance clips are faded, whichever index is current.
    for (CAnimator* clip : m_apBalance)
      m->SetFade(clip, -5, 1);
    return;
  }
  m->SetFade(GetStateClip(m_iState), -5, 1);
  if (m_iState == STATE_JUMP)
    m->SetPhase(m_apJump[m_iJumpSide], 0);
}

void CRiverGirl::SetState(int state) { ChangeState(state, -1); }

void CRiverGirl::ChangeState(int state, int index) {
  if (state < STATE_WALK || state > STATE_SINK)
    OSTREL_FATAL_AT(kFile, 205, "Unknown river girl state passed: %d", state);
  // Must come before the index is stored, because GetStateClip reads it: going from jump side 0 to
  // side 1 would otherwise fade the new clip and leave the old one playing.
  LeaveState();
  // An index of -1 keeps the variant used last.
  if (index >= 0) {
    if (state == STATE_JUMP)
      m_iJumpSide = index;
    else if (state == STATE_FALL)
      m_iFallIndex = index;
    else if (state == STATE_SINK)
      m_iSinkIndex = index;
    else if (state == STATE_BALANCE)
      m_iBalanceIndex = index;
  }
  CModelInstance* m = GetModel();
  m_iState = state;
  CAnimator* clip = GetStateClip(state);
  m->SetPaused(clip, false);
  float rate = 4;
  switch (state) {
    case STATE_WALK:
      break;
    case STATE_IDLE:
      rate = 5;
      break;
    case STATE_TURNING:
      rate = 0.1f;
      break;
    case STATE_JUMP:
    case STATE_BALANCE:
      m->SetTime(clip, 0);
      break;
    default:  // fall and sink
      m->SetPhase(clip, 0);
      break;
  }
  // Set after LeaveState, so when both states share a clip, as idle and turning do, the entering
  // fade is the later one.
  m->SetFade(clip, rate, 0);
}

// Takes ownership of the command. Callers check for a count of 1 afterwards to learn that the
// queue was empty and the state must be entered at once.
void CRiverGirl::Enqueue(CCommand* command) {
  if (m_pTail)
    m_pTail->m_pNext = command;
  else
    m_pHead = command;
  m_pTail = command;
  ++m_iCount;
}

void CRiverGirl::PopHead() {
  // The queue must not be empty here.
  CCommand* head = m_pHead;
  m_pHead = head->m_pNext;
  if (!m_pHead)
    m_pTail = nullptr;
  delete head;
  --m_iCount;
}

void CRiverGirl::SyncFromModel() {
  CModelInstance* m = GetModel();
  m_vPosition = m->m_vPosition;
  m_mRotation = m->m_mRotation;
}

void CRiverGirl::Update(CFrameTime* frameTime) { UpdateQueue(frameTime ? frameTime->dt : 0); }

void CRiverGirl::UpdateQueue(float dt) {
  if (!m_pHead)
    return;
  CModelInstance* m = GetModel();
  if (!m_pHead->IsDone(m)) {
    m_pHead->Step(m, dt);
    // Only walking follows the mesh height; a jump keeps the height of its own line. A negative
    // result from GetHeight leaves z unchanged.
    if (m_pPathMesh && m_pHead->GetType() == CMD_MOVE) {
      float height = 0;
      if (m_pPathMesh->GetHeight(m->m_vPosition, &height) >= 0)
        m->m_vPosition.z = height;
    }
    SyncFromModel();
    return;
  }
  SyncFromModel();  // a finished jump has just put the figure on its target
  CCommand* next = m_pHead->m_pNext;
  int state = STATE_IDLE;
  if (next) {
    // Starts before the state changes, since a jump picks its side here and ChangeState needs it
    // for the clip. It also measures from where the finished command left the figure.
    next->Start(m);
    switch (next->GetType()) {
      case CMD_MOVE:
        state = STATE_WALK;
        break;
      case CMD_JUMP:
        state = STATE_JUMP;
        break;
      case CMD_BALANCE:
        state = STATE_BALANCE;
        break;
      case CMD_TURN:
        state = STATE_TURNING;
        break;
      default:
        break;
    }
  }
  // A finished balance leaves its clip playing under the next command.
  if (m_pHead->GetType() != CMD_BALANCE) {
    int index = -1;
    if (state == STATE_JUMP)
      index = static_cast<CJumpCommand*>(next)->GetSide();
    else if (state == STATE_BALANCE)
      index = static_cast<CBalanceCommand*>(next)->GetIndex();
    ChangeState(state, index);
  }
  // Popped last, because the finished command's type and next pointer are still needed above.
  PopHead();
}

void CRiverGirl::AddMove(float metres) {
  // Written as a negation so that NaN is refused too.
  if (!(metres > 0))
    return;
  Enqueue(new CMoveCommand(metres * INCHES_PER_METRE));
  if (m_iCount == 1)
    SetState(STATE_WALK);
}

void CRiverGirl::AddTurn(float angle) { Enqueue(new CTurnCommand(angle, TURN_RATE)); }

void CRiverGirl::AddTurnTimed(float angle, float seconds) {
  // The rate is a speed: a left turn has a negative angle but the same positive
  // rate. No time at all turns at once.
  const float rate = seconds > 0 ? std::fabs(angle) / seconds : std::numeric_limits<float>::infinity();
  Enqueue(new CTurnCommand(angle, rate));
}

float CRiverGirl::TurnToward(const QVec3& direction) {
  const QMatrix& r = GetModel()->m_mRotation;
  QVec3 dir;
  Vec3Normalize(&dir, &direction);
  const QVec3 walk = -FacingOf(r);
  // Rounding can push the product of two unit vectors just past 1, where acos would give NaN.
  const float dot = std::clamp(Vec3Dot(&walk, &dir), -1.0f, 1.0f);
  float angle = std::acos(dot);
  const QVec3 right(r._11, r._12, r._13);
  // acos gives no side, so the right row supplies the sign. With an identity rotation the figure
  // walks towards -y; direction (1,0,0) gives +1.5708, a one-second turn. The angle is measured
  // from the present rotation, not from where turns still queued will end.
  if (Vec3Dot(&right, &direction) < 0)
    angle = -angle;
  AddTurn(angle);
  return angle;
}

float CRiverGirl::AddJump(const QVec3& target) {
  CModelInstance* m = GetModel();
  const float duration = m->GetDuration(m_apJump[0]);
  auto* jump = new CJumpCommand(duration, target, m_vOffsetA, m_vOffsetB, m_iCurveCount, m_pCurve);
  // Started at once so that the side is known for ChangeState below. If the jump has to wait,
  // UpdateQueue starts it again and replaces start, side and arc.
  jump->Start(m);
  Enqueue(jump);
  if (m_iCount == 1)
    ChangeState(STATE_JUMP, jump->GetSide());
  return duration;
}

// The index must be 0 or 1, as it subscripts the clip array directly. The command outlasts its
// clip by AFTER_CLIP: a 2-second clip holds the queue for 3.5 seconds.
void CRiverGirl::AddFall(int index) {
  CModelInstance* m = GetModel();
  Enqueue(new CFallCommand(m->GetDuration(m_apFall[index]), index));
  if (m_iCount == 1)
    ChangeState(STATE_FALL, index);
}

void CRiverGirl::AddSink(int index, const QVec3* reference) {
  CModelInstance* m = GetModel();
  Enqueue(new CSinkCommand(m->GetDuration(m_apSink[index]), index, reference));
  if (m_iCount == 1)
    ChangeState(STATE_SINK, index);
}

void CRiverGirl::AddBalance(int index) {
  Enqueue(new CBalanceCommand(index));
  if (m_iCount == 1)
    ChangeState(STATE_BALANCE, index);
}

void CRiverGirl::ClearQueue() {
  // Commands are dropped without asking IsDone, so a jump cut short leaves the figure where it is
  // instead of moving it to its target.
  while (m_pHead)
    PopHead();
  SetState(STATE_IDLE);
}
