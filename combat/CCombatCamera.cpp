// The battle's camera controller: preset views, the intro's three moves, the
// battle's moves, the sway and the shake.
#include "combat/CCombatCamera.h"

#include "scene/qwcamera.h"

namespace {

const QVec3 kUp(0, 0, 1);
// The intro: the first spiral's start, the spiral round the monster's start, and
// the point both look at (view 5's target).
const QVec3 kIntroStart(6168.0f, -1564.5f, 1435.0f);
// World inches, like the preset views. The look-at point is shared by all three intro moves and is
// also view 5's target, so the intro ends on a preset.
const QVec3 kMonsterSpiralStart(-25.0f, -56.8f, 15.0f);
const QVec3 kIntroLookAt(126.200f, 7.969f, 57.614f);
// Used for each of the three intro moves, so the whole intro takes about 3 x 3 = 9 seconds.
constexpr float kIntroTime = 3.0f;
constexpr float kPi = 3.14159265f;

}  // namespace

// Views 2 and 4 get only an eye here; their targets must come through SetPresetTarget before a
// move uses them. The targets of views 1 and 3 lie about one unit from their eyes (299.939 to
// 298.956 in x), so they serve as a direction. Entry 0 is not filled, since GetView reads the live
// camera for it.
CCombatCamera::CCombatCamera() {
  m_aEye[1] = QVec3(299.939f, -19.665f, 48.570f);
  m_aTarget[1] = QVec3(298.956f, -19.707f, 48.538f);
  m_aEye[2] = QVec3(194.599f, -38.274f, 25.939f);
  m_aEye[3] = QVec3(296.674f, 47.365f, 48.510f);
  m_aTarget[3] = QVec3(295.692f, 47.322f, 48.498f);
  m_aEye[4] = QVec3(211.518f, 57.256f, 25.648f);
  m_aEye[5] = QVec3(298.444f, 15.491f, 68.570f);
  m_aTarget[5] = kIntroLookAt;
}

CCombatCamera::~CCombatCamera() { Release(); }

// The flag guards Update only. The intro, move and shake methods use the camera directly, so Init
// with a real camera must come first.
void CCombatCamera::Init(CQWCamera* camera, CCombatCameraListener* combat) {
  m_pCamera = camera;
  m_pCombat = combat;
  m_bInitialised = camera != nullptr && combat != nullptr;
}

void CCombatCamera::MakeWobbles() {
  m_pSway = std::make_unique<CSineWobble>(SWAY_AMPLITUDE);
  m_pShake = std::make_unique<CSineWobble>(SHAKE_AMPLITUDE);
  m_bWobblesMade = true;
}

// Forgets the offsets without moving the camera, so a displacement already applied stays in its
// position. The intro state and the script are left as they are.
void CCombatCamera::Reset() {
  m_vSwayOffset = QVec3(0, 0, 0);
  m_vShakeOffset = QVec3(0, 0, 0);
  m_bShaking = false;
  m_fShakeStrength = 1;
  m_bStrikePrepared = false;
  m_bMoving = false;
}

void CCombatCamera::Release() {
  m_pSway.reset();
  m_pShake.reset();
  m_bWobblesMade = false;
  m_Script.Stop();
  m_Script.Clear(true);
}

// The order is 1, 3, 2, 4, not ascending: index 1 sets view 3 and index 2 sets view 2.
void CCombatCamera::SetPresetTarget(int index, const QVec3& point) {
  static const int kViews[4] = {1, 3, 2, 4};
  if (index >= 0 && index < 4)
    m_aTarget[kViews[index]] = point;
}

// z is left alone, so the approach starts at the height of 68 given in the header.
void CCombatCamera::SetCentreXY(const QVec3& point) {
  m_vApproachStart.x = point.x;
  m_vApproachStart.y = point.y;
}

// A move replaced here never reports its end, because Update sees only the script that is now
// running. The entry is handed over to the script; no pointer to it is kept.
void CCombatCamera::Play(CCameraScriptEntry* entry) {
  m_Script.Stop();
  m_Script.Clear(true);
  m_Script.Add(entry);
  m_Script.Start();
}

// The live position includes the wobble offset of the last frame, so a move from view 0 starts
// exactly where the picture is.
void CCombatCamera::GetView(int view, QVec3* eye, QVec3* target) {
  if (view > 0 && view < VIEW_COUNT) {
    *eye = m_aEye[view];
    *target = m_aTarget[view];
    return;
  }
  *eye = m_pCamera->GetPosition();
  m_pCamera->GetTargetPoint(target);
}

void CCombatCamera::StartIntro() {
  m_iState = STATE_INTRO_SPIRAL;
  m_bInIntro = true;
  m_pCamera->SetPosition(kIntroStart);
  m_pCamera->LookAt(kIntroLookAt, kUp);
  Play(new CCameraScriptEntrySpiral2(kIntroTime, kIntroStart, QVec3(0, 0, 0), QVec3(0, 0, -400), 0.7853982f, 0.7f,
                                     true));
}

void CCombatCamera::StartMonsterSpiral(const QVec3& monster) {
  m_iState = STATE_MONSTER_SPIRAL;
  m_pCamera->SetPosition(kMonsterSpiralStart);
  m_pCamera->LookAt(kIntroLookAt, kUp);
  Play(new CCameraScriptEntrySpiral2(kIntroTime, kMonsterSpiralStart, monster, monster + QVec3(0, 0, 25),
                                     0.9424779f, 1.0f, false));
}

// Ends at view 5's eye looking at view 5's target, so the battle starts from a known preset.
void CCombatCamera::StartApproach() {
  m_iState = STATE_APPROACH;
  m_pCamera->SetPosition(m_vApproachStart);
  m_pCamera->LookAt(kIntroLookAt, kUp);
  Play(new CCameraScriptEntrySinSpeed(kIntroTime, 0, kPi, m_vApproachStart, GetCentre(), QVec3(-500, 7.969f, 0),
                                      kIntroLookAt));
}

// Both views are read before the script is replaced. The state is not changed, so the end of the
// move reaches OnCameraMoveDone only in STATE_BATTLE.
void CCombatCamera::MoveTo(float seconds, int from, int to) {
  QVec3 eyeFrom, targetFrom, eyeTo, targetTo;
  GetView(from, &eyeFrom, &targetFrom);
  GetView(to, &eyeTo, &targetTo);
  Play(new CCameraScriptEntrySinSpeed(seconds, 0, kPi, eyeFrom, eyeTo, targetFrom, targetTo));
  m_bMoving = true;
}

void CCombatCamera::CircleAround(float seconds, int from, const QVec3& point) {
  QVec3 eye, target;
  GetView(from, &eye, &target);
  Play(new CCameraScriptEntryCircular(seconds, eye, target, GetCentre(), point, point, -1));
  m_bMoving = true;
}

// Off must follow an on, since the kept position starts as the origin. That position includes the
// current sway offset; the sway stands still while shaking, so its stored offset still fits when
// the camera goes back.
void CCombatCamera::SetShake(bool on, float amplitude) {
  m_fShakeAmplitude = amplitude;
  m_bShaking = on;
  if (on)
    m_vShakeHome = m_pCamera->GetPosition();
  else
    m_pCamera->SetPosition(m_vShakeHome);
}

// With amplitude 0.5 and strength 2 the wobble gets 0.5 x 2 x 10 = 10. A new amplitude from
// SetShake reaches the wobble only through this call.
void CCombatCamera::SetShakeStrength(float strength) {
  m_fShakeStrength = strength;
  if (m_pShake)
    m_pShake->SetAmplitude(m_fShakeAmplitude * strength * 10);
}

// Taking the old offset out first keeps offsets from adding up: at x = 100 with a last offset of 2
// and a new one of -1, the camera goes to 97, which is the base of 98 plus -1.
void CCombatCamera::ApplyWobble(const CSineWobble& wobble, QVec3* lastOffset) {
  m_pCamera->SetPosition(m_pCamera->GetPosition() - *lastOffset + wobble.m_vOutput);
  *lastOffset = wobble.m_vOutput;
}

void CCombatCamera::Update(float dt) {
  if (!m_bInitialised || !m_bWobblesMade)
    return;
  m_Script.Advance(dt);
  m_Script.Apply(m_pCamera);
  if (m_bShaking) {
    // A whole second per frame: a new, unrelated offset every frame.
    m_pShake->Update(1.0f);
    ApplyWobble(*m_pShake, &m_vShakeOffset);
  } else {
    m_pSway->Update(dt);
    ApplyWobble(*m_pSway, &m_vSwayOffset);
  }
  if (!m_Script.IsFinished())
    return;
  switch (m_iState) {
    case STATE_INTRO_SPIRAL:
      m_Script.Clear(true);
      m_Script.Start();
      m_bMoving = false;
      // The next move starts before the battle is called, so the callback finds the new state and
      // can replace the move without being overwritten.
      StartMonsterSpiral(m_pCombat->GetMonsterPosition());
      m_pCombat->OnIntroSpiralDone();
      break;
    case STATE_MONSTER_SPIRAL:
      StartApproach();
      m_pCombat->OnMonsterSpiralDone();
      break;
    case STATE_APPROACH:
      m_bInIntro = false;
      // During this call GetState still gives STATE_APPROACH, though IsInIntro is already false. A
      // move started in the callback survives, as only the state is written afterwards.
      m_pCombat->ShowStartHint();
      m_iState = STATE_BATTLE;
      break;
    default:
      // The battle is told once per move: an idle camera's script is finished too.
      if (!m_bMoving)
        break;
      m_Script.Clear(true);
      m_Script.Start();
      // Cleared before the callback: the battle may start its next move from there, and clearing
      // later would wipe that move's flag and lose its end report.
      m_bMoving = false;
      m_pCombat->OnCameraMoveDone();
      break;
  }
}
