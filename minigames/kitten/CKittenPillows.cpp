// The kitten game's pillows, Luna's hand signal and her seven parts.
#include "minigames/kitten/CKittenPillows.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "effects/CPillowExplosion.h"
#include "game/CKeySet.h"
#include "minigames/kitten/CKittenBobo.h"
#include "minigames/kitten/CKittenSounds.h"
#include "minigames/kitten/CKittenTrain.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "world/ClothReaders.h"
#include "world/modelobj.h"

namespace {

// Turns a key press into a pillow that lands on the moving van or bursts beside it. The composite
// Luna updates her parts, and a part whose hand comes down calls Throw, which compares the fall
// time with the train's time to the centre and fixes hit or miss there and then. Update then only
// runs the fall clock and calls Land or Miss at its end. The state goes from RESTOCK to WAITING by
// itself, but a caller must move it on to APPEARING and READY through SetState. Render reads what
// Update left behind, so Update comes first in a frame.
constexpr float kKittenPillowsPi = 3.14159265f;
// The speed a long fall approaches: it is 100 * (1 - 4 / (2 + t)^2), which gives 0 at t = 0 and 75
// at t = 2.
constexpr float kTerminalSpeed = 100;
// The two must stay equal for a fall to start from rest, and FallTime has their value 2 folded
// into its factor 8, so a change here needs one there.
constexpr float kDrag1 = 2, kDrag2 = 2;
// Seconds of mistiming a throw may have; Throw moves the tolerance between these bounds.
constexpr float kMinTolerance = 0.2f, kMaxTolerance = 0.6f;

CAnimatedObj* MakePillow() {
  CObj* object = CreateModelObj("pillow", "pillow", true);
  auto* pillow = dynamic_cast<CAnimatedObj*>(object);
  // The cast gives null for a missing object as well as for one of another type, so both end in
  // the fatal error; deleting null does nothing.
  if (!pillow) {
    delete object;
    OSTREL_FATAL_AT("kittenpillows", 52, "Could not find model %s", "pillow");
  }
  return pillow;
}

// min included, max excluded.
uint8_t RandomChannel(int min, int max) { return static_cast<uint8_t>(min + Plat_Rand() % (max - min)); }

QMatrix RotationZ(float angle) {
  QMatrix m;
  MatrixRotationZ(&m, angle);
  return m;
}

}  // namespace

// ---- Pillows ----

float CKittenPillows::FallDistance(float t) {
  if (t <= 0)
    return 0;
  return std::fmax(0.0f, kTerminalSpeed * (kDrag1 * kDrag2 / (kDrag1 + t) + t - kDrag2));
}

// The exact inverse of FallDistance: with y = height / 100 that formula becomes t^2 - y*t - 2y =
// 0, and this is its positive root. A height of 33.33 gives y = 1/3, a square root of 5/3 and t =
// 1, and FallDistance(1) is 33.33 again.
float CKittenPillows::FallTime(float height) {
  const float y = height / kTerminalSpeed;
  const float discriminant = y * y + 8 * y;
  // Written as a negation so that a NaN height also returns 0, like zero and negative ones.
  if (!(y > 0) || discriminant < 0)
    return 0;
  return (y + std::sqrt(discriminant)) / 2;
}

CKittenPillows::CKittenPillows(CKittenTrain* train, CKittenSounds* sounds) : m_pTrain(train), m_pSounds(sounds) {
  m_pPillow = MakePillow();
  m_pPillow->SetColor(10, 127, 127);
  m_pPillow->SetPosition(QVec3(0, 5, 120));
  MatrixIdentity(&m_mHeld);
  for (int i = 0; i < STACK_SIZE; ++i) {
    m_apStack[i] = MakePillow();
    m_abyColours[i][0] = 10;
    m_abyColours[i][1] = RandomChannel(64, 127);
    // The starting pillows have a fixed third channel and the later ones a random one from 64 to
    // 126, which sets thrown pillows apart from the first six.
    m_abyColours[i][2] = i < START_COUNT ? 10 : RandomChannel(64, 127);
    m_apStack[i]->SetColor(m_abyColours[i][0], m_abyColours[i][1], m_abyColours[i][2]);
    m_afAngles[i] = RandomFloat(0, 2 * kKittenPillowsPi);
  }
  m_pFeathers = new CPillowExplosion(100, "feather", 5, 5, 0, -50, 0, 20, 6.5f);
  m_pSndLand = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "PillowLand");
}

CKittenPillows::~CKittenPillows() {
  delete m_pFeathers;
  for (CAnimatedObj* pillow : m_apStack)
    delete pillow;
  delete m_pPillow;
}

void CKittenPillows::Reset() {
  m_fFallElapsed = 0;
  // RESTOCK is only a request: the next Update fills the stack to START_COUNT, and until then the
  // count reads 1.
  m_iState = RESTOCK;
  m_bCheat = false;
  m_fTolerance = kMinTolerance;
  m_iCount = 1;
  m_vThrownPos = QVec3(0, 0, 0);
}

// READY copies the start height of the fall from the held position, so SetHeldTransform has to be
// called before it.
void CKittenPillows::SetState(int state) {
  m_iState = state;
  if (state == APPEARING)
    m_fTimer = 1;
  else if (state == READY)
    m_fStartZ = m_vHeldPos.z;
}

void CKittenPillows::SetHeldTransform(const QVec3& position, const QMatrix& orientation) {
  m_vHeldPos = position;
  m_mHeld = orientation;
}

// Shows the held pillow in the colour of the stack slot it would land in, so it does not change
// colour on landing. The index is clamped because the count can reach the array's size.
void CKittenPillows::TakeNextColour() {
  const uint8_t* c = m_abyColours[std::min(m_iCount, STACK_SIZE - 1)];
  m_pPillow->SetColor(c[0], c[1], c[2]);
}

// The fall ends at the top of the present stack, so each landed pillow shortens the lead. From z =
// 100 with six pillows the drop is 100 - 12 - 39 = 49, which takes about 1.26 seconds.
float CKittenPillows::GetDropLead() const {
  return FallTime(m_fStartZ - VAN_HEIGHT - PILLOW_HEIGHT * static_cast<float>(m_iCount));
}

// Positive means too early, negative too late. With a lead of 1.26 and the van 1.5 seconds away it
// is 0.24, a miss at the first tolerance of 0.2 but a hit at 0.3, after one miss.
float CKittenPillows::GetThrowEarliness() const {
  return (m_pTrain ? m_pTrain->GetTimeToCentre() : 0) - GetDropLead();
}

void CKittenPillows::Throw() {
  if (m_pBobo)
    m_pBobo->SetState(CKittenBobo::DROPPING);
  m_fFallElapsed = 0;
  m_iState = DROPPING;
  m_bHit = false;
  const float d = GetDropLead();
  const float e = m_pTrain ? m_pTrain->GetTimeToCentre() : 0;
  const float energy = m_pTrain ? m_pTrain->GetEnergy() : 0;
  // A van already past the centre (no time left) cannot be met.
  m_bHit = (e > 0 && std::fabs(e - d) < m_fTolerance && energy > 0.9f) || (m_bCheat && e > 0);
  if (m_bHit) {
    m_fFallTime = d;
    // Stretches or squeezes the fall so that it ends just as the van arrives: for d = 1.26 and e =
    // 1.4 the fall clock runs at 0.9 speed and reaches 1.26 after 1.4 real seconds.
    m_fTimeScale = d / e;
    m_vThrownPos = QVec3(m_vHeldPos.x, m_vHeldPos.y, m_fStartZ);
  } else {
    // A miss ignores the stack and falls at its natural speed until it is one pillow height above
    // z = 0.
    m_fFallTime = FallTime(m_fStartZ - PILLOW_HEIGHT);
    m_fTimeScale = 1;
    // Each miss makes the next throw easier.
    m_fTolerance = std::clamp(m_fTolerance + 0.1f, kMinTolerance, kMaxTolerance);
  }
}

void CKittenPillows::Update(const CFrameTime& time) {
  m_fTime = time.time;
  m_fDelta = time.dt;
  if (m_fTimer >= 0)
    m_fTimer -= time.dt;
  if (m_fWobble >= 0)
    m_fWobble -= time.dt;
  switch (m_iState) {
    case RESTOCK:
      m_iCount = START_COUNT;
      TakeNextColour();
      m_fTimer = -1;
      m_iState = WAITING;
      m_fFallElapsed = 0;
      break;
    case DROPPING:
      // This is scaled fall time, not real time; FallDistance and m_fFallTime use the same clock.
      m_fFallElapsed += m_fTimeScale * time.dt;
      if (m_fFallElapsed > m_fFallTime) {
        if (m_bHit) {
          Land();
        } else {
          Miss();
          m_pFeathers->Explode();
        }
        // Set after Land or Miss, so a state set from inside Bobo's React would be overwritten
        // here. The colour is taken last because Land has raised the count by then.
        m_iState = WAITING;
        TakeNextColour();
      }
      break;
    default:
      break;
  }
}

void CKittenPillows::Land() {
  const int landing = std::min(m_iCount, STACK_SIZE - 1);
  // A pillow from the other loop arrives turned.
  if (m_pTrain && m_pTrain->GetLapPosition() > 12)
    m_afAngles[landing] += m_fRotateCorrection * kKittenPillowsPi / 2;
  // The falling pillow was drawn with this slot's angle, so the landed one keeps it apart from
  // these small corrections.
  m_afAngles[landing] += m_fRotateTweak;
  ++m_iCount;
  m_afAngles[std::min(m_iCount, STACK_SIZE - 1)] = RandomFloat(0, 2 * kKittenPillowsPi);
  m_fFallElapsed = 0;
  // The wobble starts at pi because sin(10 * pi) is 0: the stack begins to shake without a jump.
  m_fWobble = kKittenPillowsPi;
  if (m_pSndLand)
    m_pSndLand->Play(1, 1.0f);
  if (m_pBobo)
    m_pBobo->React(true);
}

void CKittenPillows::Miss() {
  m_fFallElapsed = 0;
  if (m_pSounds)
    m_pSounds->Play(m_bSoundFirst ? CKittenSounds::PILLOW1 : CKittenSounds::PILLOW2);
  if (m_pBobo)
    m_pBobo->React(false);
}

// The height always comes from the fall curve, while the sideways path depends on the outcome. A
// hit glides evenly from the throw point to x = y = 0, so halfway through the fall time half of
// both is left. A miss keeps its x and drifts in y by 0.3 of the distance fallen, 27 units after a
// fall of 90.
QVec3 CKittenPillows::GetPillowPosition() const {
  if (m_iState == APPEARING)
    return m_vHeldPos;
  const float fallen = FallDistance(m_fFallElapsed);
  QVec3 p = m_vHeldPos;
  if (m_bHit) {
    if (m_iState == DROPPING && m_fFallTime > 0) {
      const float g = 1 - m_fFallElapsed / m_fFallTime;
      p.x = g * m_vThrownPos.x;
      p.y = g * m_vThrownPos.y;
    }
  } else {
    p.y = m_vHeldPos.y - fallen * m_fDropOnGroundOffset;
  }
  p.z = m_fStartZ - fallen;
  return p;
}

int CKittenPillows::GetPillowAlpha() const {
  switch (m_iState) {
    case READY:
    case DROPPING:
      return 128;
    case APPEARING:
      if (m_fTimer > 0.5f)
        return 0;
      if (m_fTimer < 0)
        return 128;
      // Nothing shows for the first half second, then the pillow fades in over the second half: a
      // timer of 0.25 gives 0.5 * 128 = 64.
      return static_cast<int>((1 - 2 * m_fTimer) * 128);
    default:
      return 0;
  }
}

// The shake grows with the index, so the bottom pillow stays still and the top ones move most, and
// it dies out as the timer runs to 0. At rest pillow 5 is at 12 + 32.5 + 1 = 45.5.
QVec3 CKittenPillows::GetStackPosition(int i) const {
  const float w = m_fWobble > 0 ? m_fWobble * std::sin(10 * m_fWobble) : 0;
  const QVec3 van = m_pTrain ? m_pTrain->GetVanPosition() : QVec3(0, 0, 0);
  const float fi = static_cast<float>(i);
  return QVec3(van.x, van.y, VAN_HEIGHT + PILLOW_HEIGHT * fi + (1 + 0.1f * fi * w));
}

void CKittenPillows::Render(CQWCamera* camera, CLightPair* lights) {
  if (!camera)
    return;
  const QMatrix& viewProjection = camera->GetViewProjection();
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  m_pPillow->SetPosition(GetPillowPosition());
  // Uses the angle of the slot the pillow will land in, the one Land picked after the last hit.
  m_pPillow->SetRotation(RotationZ(m_afAngles[std::min(m_iCount, STACK_SIZE - 1)]));
  m_pPillow->m_uAlpha = static_cast<uint8_t>(GetPillowAlpha());
  m_pPillow->SetViewProjection(&viewProjection, lights);
  renderer->Push(m_pPillow);
  const QMatrix van = m_pTrain ? m_pTrain->GetVanMatrix() : RotationZ(0);
  for (int i = 0; i < std::min(m_iCount, STACK_SIZE); ++i) {
    CAnimatedObj* pillow = m_apStack[i];
    pillow->SetPosition(GetStackPosition(i));
    const QMatrix turn = RotationZ(m_afAngles[i]);
    QMatrix orientation;
    MatrixMultiply(&orientation, &van, &turn);
    pillow->SetRotation(orientation);
    pillow->m_uAlpha = 128;
    pillow->SetViewProjection(&viewProjection, lights);
    renderer->Push(pillow);
  }
  QVec3 target;
  camera->GetTargetPoint(&target);
  // The feathers advance here and not in Update, by the time step Update stored.
  m_pFeathers->Update(camera->GetPosition(), target, viewProjection, m_fDelta);
  renderer->Push(m_pFeathers);
}

// ---- Luna's parts ----

const char* const CKittenLuna::ANIM_NAMES[ANIM_COUNT] = {"luna_idle", "luna_rise_hand", "luna_lower_hand",
                                                         "luna_lower_hand_slow"};

CKittenLuna::CKittenLuna(const char* modelFile, CKittenPillows* pillows, CKittenSounds* sounds)
    : m_pPillows(pillows), m_pSounds(sounds) {
  const std::string file = std::string(modelFile ? modelFile : "") + ".bmo";
  // Opened only to learn whether the file exists, so that a missing model stops with its own
  // message.
  CBufferedFile* probe = modelFile && g_pFileOpener ? g_pFileOpener->Open(file.c_str()) : nullptr;
  if (!probe)
    OSTREL_FATAL_AT("kittenluna", 61, "Can't load luna model %s", modelFile ? modelFile : "");
  g_pFileOpener->Close(probe);
  m_pModel = new CAnimatedObj("luna", modelFile, false);
  m_pModel->m_bNoMipFilter = true;
  CModelInstance* m = m_pModel->GetModel();
  m->m_bKeepTracks = 1;  // the hand's clips are played again and again
  for (int i = 0; i < ANIM_COUNT; ++i) {
    CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, ANIM_NAMES[i]);
    m_apAnims[i] = res ? res->m_pAnimator : nullptr;
    // A missing clip stays null; its duration counts as 0 and PlayAnim skips it, so the hand's
    // states still work without it.
    if (!m_apAnims[i])
      continue;
    m->AddTrack(m_apAnims[i], 1, 1, res->m_bRepeat, PLAY_FORWARD);
    // All clips are attached once and wait paused; PlayAnim only rewinds and releases them.
    m->SetPaused(m_apAnims[i], true);
  }
  if (m_apAnims[IDLE]) {
    m->SetPaused(m_apAnims[IDLE], false);
    m->SetFade(m_apAnims[IDLE], 5, 0);
  }
  m_fRiseTime = GetAnimDuration(RISE_HAND);
}

CKittenLuna::~CKittenLuna() { delete m_pModel; }

float CKittenLuna::GetAnimDuration(int index) const {
  return m_apAnims[index] ? m_pModel->GetModel()->GetDuration(m_apAnims[index]) : 0;
}

// A missing clip counts as done, so that nothing waits for it forever.
bool CKittenLuna::IsAnimDone(int index) const {
  if (!m_apAnims[index])
    return true;
  CModelInstance* m = m_pModel->GetModel();
  const float elapsed = m->GetElapsedTime(m_apAnims[index]);
  return elapsed < 0 || elapsed > m->GetDuration(m_apAnims[index]);
}

void CKittenLuna::PlayAnim(int index) {
  CModelInstance* m = m_pModel->GetModel();
  // The idle animation stays underneath all the time.
  if (m_iAnim != IDLE && m_apAnims[m_iAnim])
    m->SetFade(m_apAnims[m_iAnim], -5, -1);
  if (index != IDLE && m_apAnims[index]) {
    m->SetTime(m_apAnims[index], 0);
    m->SetPlayMode(m_apAnims[index], PLAY_FORWARD);
    m->SetPaused(m_apAnims[index], false);
    m->SetFade(m_apAnims[index], 5, 0);
  }
  m_iAnim = index;
}

bool CKittenLuna::Update(const CFrameTime& time) {
  if (m_fTimer >= 0)
    m_fTimer -= time.dt;
  const bool pressed = g_KeysKitten.RaiseHand && g_KeysKitten.RaiseHand->IsPressed();
  bool lowered = false;
  switch (m_iState) {
    case HAND_DOWN:
      if (m_bEnabled && m_bInputFree && m_fTimer < 0 && pressed) {
        PlayAnim(RISE_HAND);
        // Blocks the key until the movement is over; the hand cannot come down before it is fully
        // up.
        m_fTimer = m_fRiseTime;
        m_iState = HAND_UP;
        m_fHoldTime = 5;
      }
      break;
    case HAND_UP:
      if (m_bEnabled && m_bInputFree && m_fTimer < 0) {
        if (m_fHoldTime < 0) {
          PlayAnim(LOWER_HAND_SLOW);
          m_fTimer = m_fRiseTime;
          m_iState = HAND_DOWN;
        } else if (pressed) {
          if (m_pSounds)
            m_pSounds->Play(CKittenSounds::HAND);
          PlayAnim(LOWER_HAND);
          m_iState = HAND_DOWN;
          m_fTimer = GetAnimDuration(LOWER_HAND);
          lowered = true;
          // Each of Luna's parts gets here in the same frame, but the first Throw leaves READY, so
          // the others find no pillow ready and one press drops one pillow.
          if (m_pPillows && m_pPillows->IsReady())
            m_pPillows->Throw();
        }
      }
      break;
    // Finish leads here when the hand is up: the movement under way ends first, then the hand
    // comes down. FINISHED takes no more input until Reset.
    case LOWERING:
      if (m_fTimer < 0) {
        PlayAnim(LOWER_HAND);
        m_iState = FINISHED;
      }
      break;
    default:
      break;
  }
  return lowered;
}

void CKittenLuna::Draw(const QMatrix* viewProjection, CLightPair* lights) {
  m_pModel->SetPosition(m_vPos);
  m_pModel->SetRotation(RotationZ(m_fRot));
  m_pModel->SetViewProjection(viewProjection, lights);
  m_pModel->Draw(false, false, 128);
}

void CKittenLuna::Reset() {
  m_iState = HAND_DOWN;
  CModelInstance* m = m_pModel->GetModel();
  // The current clip is paused before the idle one is released; when both are the same clip the
  // other order would leave Luna frozen.
  if (m_apAnims[m_iAnim])
    m->SetPaused(m_apAnims[m_iAnim], true);
  if (m_apAnims[IDLE]) {
    m->SetPaused(m_apAnims[IDLE], false);
    m->SetFade(m_apAnims[IDLE], 5, -1);
  }
  m_iAnim = IDLE;
  // Only the enabled flag is restored; the one set by SetInputFree stays as it was.
  m_bEnabled = true;
}

// ---- Luna ----

CCompositeKittenLuna::CCompositeKittenLuna(CKittenPillows* pillows, CKittenSounds* sounds) : m_pSounds(sounds) {
  std::string files[kClothModelParts];
  std::string problem;
  if (!ReadClothModelFiles(files, &problem)) {
    // A cloth file without its "Clothes" makes a Luna of no parts.
    if (problem.rfind("no Clothes", 0) != 0)
      OSTREL_FATAL_AT("compositekittenluna", 40, "Could not load girl models");
    // The parts stay null, which is why the loops below test each one.
    return;
  }
  // Reads PART_COUNT entries of an array sized by kClothModelParts, so that constant must not be
  // smaller. The parts get no sounds; the composite plays them.
  for (int i = 0; i < PART_COUNT; ++i)
    m_apParts[i] = new CKittenLuna(files[i].c_str(), pillows, nullptr);
  for (int i = 0; i < kClothParts; ++i) {
    const SClothChoice c = GetClothChoice(i);
    BuildClothTextures(i, c.style, c.blend, c.colour);
  }
}

CCompositeKittenLuna::~CCompositeKittenLuna() {
  for (CKittenLuna* part : m_apParts)
    delete part;
}

void CCompositeKittenLuna::Update(const CFrameTime& time) {
  bool lowered = false;
  // Must not stop at the first part that reports a lowered hand, or the remaining parts would miss
  // this frame and fall out of step.
  for (CKittenLuna* part : m_apParts)
    if (part && part->Update(time))
      lowered = true;
  // One hand, one sound: the parts move together.
  if (lowered && m_pSounds)
    m_pSounds->Play(CKittenSounds::HAND);
}

void CCompositeKittenLuna::Draw(const QMatrix* viewProjection, CLightPair* lights) {
  for (CKittenLuna* part : m_apParts)
    if (part)
      part->Draw(viewProjection, lights);
}

void CCompositeKittenLuna::SetEnabled(bool on) {
  for (CKittenLuna* part : m_apParts)
    if (part)
      part->SetEnabled(on);
}

void CCompositeKittenLuna::SetInputFree(bool on) {
  for (CKittenLuna* part : m_apParts)
    if (part)
      part->SetInputFree(on);
}

void CCompositeKittenLuna::Finish() {
  for (CKittenLuna* part : m_apParts)
    if (part)
      part->Finish();
}

void CCompositeKittenLuna::Reset() {
  for (CKittenLuna* part : m_apParts)
    if (part)
      part->Reset();
}

// The first part stands for all; its model gets the position in Draw, so this is the place last
// drawn.
QVec3 CCompositeKittenLuna::GetPosition() const {
  return m_apParts[0] ? m_apParts[0]->GetModel()->m_vPosition : QVec3(0, 0, 0);
}
