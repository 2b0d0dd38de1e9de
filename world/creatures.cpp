/*
 * Drives each kind of ambient creature as a small state machine over paused animation tracks, and
 * creates the creatures by object name. Constructors load every clip up front; updates then only
 * resume, rewind, pause or fade them, and most changes of state wait for a clip to finish. Pathed
 * kinds move along their loop and use the change from one segment to the next as the moment for
 * decisions. The flower and the lion stay in place and are lit from the camera at the end of each
 * update. Constructors use the object's model unchecked, so creation goes through the factories,
 * which test for it.
 */
#include "world/creatures.h"

#include <cmath>
#include <string>

#include "Ostrel_src/CModelInstance.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"

namespace {

// Keeps a sound far from the level until the first update gives it the creature's position.
const QVec3 kSoundStart(10000, 10000, 10000);

// The divisor is the largest value expected of Plat_Rand, so 1 itself can come out.
float RandomFraction() { return static_cast<float>(Plat_Rand()) / 32767.0f; }

// Only the file part matters to the lookup: AddAnimationTrack drops the folders and the extension,
// so `kind` does not keep apart two clips with the same file name.
std::string AnimPath(const char* kind, const char* file) {
  return std::string("World\\Models\\") + kind + "\\" + file;
}

// The track comes back paused; whoever needs it playing has to resume it.
CAnimator* Load(CAnimatedObj* object, const char* kind, const char* file, bool loop) {
  return AddAnimationTrack(object->GetModel(), AnimPath(kind, file).c_str(), loop);
}

float DistanceSq(const QVec3& a, const QVec3& b) {
  const QVec3 d = a - b;
  return Vec3LengthSq(&d);
}

}  // namespace

// ---------------------------------------------------------------- track helpers

void CCreatureAnims::Start(CAnimator* anim, float rate, float weight) {
  // Rewinding matters for clips that do not loop: one that has already played would otherwise
  // count as finished straight away. With rate 5 and weight 0 a clip fades in over about 0.2
  // seconds.
  m_pModel->SetPaused(anim, false);
  m_pModel->SetTime(anim, 0);
  m_pModel->SetFade(anim, rate, weight);
}

void CCreatureAnims::Resume(CAnimator* anim) { m_pModel->SetPaused(anim, false); }
void CCreatureAnims::Pause(CAnimator* anim) { m_pModel->SetPaused(anim, true); }
void CCreatureAnims::Fade(CAnimator* anim, float rate, float weight) { m_pModel->SetFade(anim, rate, weight); }
bool CCreatureAnims::Finished(CAnimator* anim) const { return IsTrackFinished(m_pModel, anim); }

// ---------------------------------------------------------------- bumblebee

CCreatureBee::CCreatureBee(CAnimatedObj* object, const CGroupList& groups)
    : CCreatureBee(object, groups, "bumblebee", "bee_idle.ban", "Buzzz") {}

CCreatureBee::CCreatureBee(CAnimatedObj* object, const CGroupList& groups, const char* kind, const char* anim,
                           const char* sound)
    : CPathedCreature(object, groups), m_Sound(sound, kSoundStart, CREATURE_SOUND_RADIUS) {
  m_pIdle = Load(object, kind, anim, true);
  // The bee has this one looping clip, so it is started here and never touched again.
  object->GetModel()->SetPaused(m_pIdle, false);
}

void CCreatureBee::Update(float dt, const QVec3& listener) {
  // GetSpeed is the part a subclass replaces. Without a loop SpeedFor gives 0, so the creature
  // hovers where it stands while its sound goes on.
  Advance(SpeedFor(GetSpeed()), dt);
  if (HasLoop()) {
    PlaceOnLoop(false);
    // A frame of almost no time would push the same point into the history again and shorten the
    // stretch the facing is read from.
    if (dt > 0.0001f)
      UpdateFacing();
  }
  // Set after the move, so the sound comes from this frame's position.
  m_Sound.SetPosition(GetObjectPosition());
  m_Sound.Update(listener);
}

// ---------------------------------------------------------------- dragonfly

CCreatureDragonfly::CCreatureDragonfly(CAnimatedObj* object, const CGroupList& groups)
    : CCreatureBee(object, groups, "dragonfly", "dragonfly_idle.ban", "Zizizi") {}

// Darts between the dummies and slows down near them. From 40 units away the speed is 5 times the
// base; at 20 units the squared distance is 400 and the factor 0.1 + 4.9 x 0.25 = 1.325. The
// factor never falls below 0.1, so the dragonfly cannot get stuck at a segment's end.
float CCreatureDragonfly::GetSpeed() const {
  if (!HasLoop())
    return m_fSpeed;
  const QVec3* end = m_Path.GetNearestSegmentEndByFraction(m_fPosition);
  if (!end)
    return m_fSpeed;
  const float dSq = DistanceSq(GetObjectPosition(), *end);
  if (dSq >= 40.0f * 40.0f)
    return 5 * m_fSpeed;
  return m_fSpeed * (0.1f + 4.9f * dSq / 1600.0f);
}

// ---------------------------------------------------------------- ladybug

CCreatureBug::CCreatureBug(CAnimatedObj* object, const CGroupList& groups)
    : CPathedCreature(object, groups),
      m_Anims(object->GetModel()),
      m_pWalk(Load(object, "boz_korovka", "bug_walk.ban", true)),
      m_pStartFly(Load(object, "boz_korovka", "bug_startfly.ban", false)),
      m_pFly(Load(object, "boz_korovka", "bug_fly.ban", true)),
      m_pEndFly(Load(object, "boz_korovka", "bug_endfly.ban", false)),
      m_Sound("Zuuuu", kSoundStart, CREATURE_SOUND_RADIUS) {
  // The other three clips stay paused until the state that plays them begins.
  m_Anims.Resume(m_pWalk);
}

void CCreatureBug::Update(float dt, const QVec3& listener) {
  if (!HasLoop())
    return;
  CModelInstance* model = m_pObject->GetModel();
  // Read before this frame's move, so a change of state already sets the speed and the kind of
  // path used below.
  const auto types = m_Path.GetSegmentTypes(m_fPosition);
  // Both this segment and the next must be ground. The bug therefore takes off while still on the
  // last ground segment and lands only when more ground follows. An unknown type counts as air.
  const bool onGround = types.first == CCreaturePath::TYPE_GROUND && types.second == CCreaturePath::TYPE_GROUND;
  switch (m_iState) {
    case STATE_WALKING:
      if (!onGround) {
        m_Anims.Pause(m_pWalk);
        m_Anims.Resume(m_pStartFly);
        // The take-off clip does not loop and still stands at its end from an earlier flight;
        // without the rewind it would be finished at once.
        model->SetTime(m_pStartFly, 0);
        m_iState = STATE_TAKING_OFF;
      }
      break;
    case STATE_TAKING_OFF: {
      const float duration = model->GetDuration(m_pStartFly);
      // A clip without a duration counts as complete, which avoids a division by zero and gives
      // full flying speed.
      const float t = duration > 0 ? model->GetElapsedTime(m_pStartFly) / duration : 1.0f;
      // Speeds up in step with the clip: halfway through, the bug moves at the mean of its walking
      // and flying speeds.
      m_fCurrentSpeed = WALK_SPEED + t * (FLY_SPEED - WALK_SPEED);
      if (m_Anims.Finished(m_pStartFly)) {
        m_Anims.Pause(m_pStartFly);
        m_Anims.Resume(m_pFly);
        model->SetTime(m_pFly, 0);
        m_iState = STATE_FLYING;
      }
      break;
    }
    case STATE_FLYING:
      // The sound is updated in this state only, so it has to be stopped explicitly when landing
      // begins.
      m_Sound.SetPosition(GetObjectPosition());
      m_Sound.Update(listener);
      if (onGround) {
        m_Anims.Pause(m_pFly);
        m_Anims.Resume(m_pEndFly);
        model->SetTime(m_pEndFly, 0);
        m_Sound.Stop();
        m_iState = STATE_LANDING;
      }
      break;
    case STATE_LANDING: {
      const float duration = model->GetDuration(m_pEndFly);
      const float t = duration > 0 ? model->GetElapsedTime(m_pEndFly) / duration : 1.0f;
      // The take-off blend reversed, from flying speed down to walking speed as the landing clip
      // plays.
      m_fCurrentSpeed = WALK_SPEED + (1 - t) * (FLY_SPEED - WALK_SPEED);
      if (m_Anims.Finished(m_pEndFly)) {
        m_Anims.Pause(m_pEndFly);
        m_Anims.Resume(m_pWalk);
        model->SetTime(m_pWalk, 0);
        m_iState = STATE_WALKING;
      }
      break;
    }
    default:
      break;
  }
  Advance(SpeedFor(m_fCurrentSpeed), dt);
  // On the ground and while landing the bug keeps to the chord; in the other states it follows the
  // spline.
  PlaceOnLoop(m_iState == STATE_WALKING || m_iState == STATE_LANDING);
  if (dt > 0.0001f)
    UpdateFacing();
}

// ---------------------------------------------------------------- dog

const char* const CCreatureDog::ANIM_FILES[ANIM_COUNT] = {
    "dog_run1.ban", "dog_run2.ban",          "dog_stop.ban", "dog_lookaround.ban",       "dog_dig.ban",
    "dog_stretch.ban", "dog_sit.ban",        "dog_lookaroundsitting.ban", "dog_lay.ban", "dog_lookaroundlaying.ban",
    "dog_wash.ban", "dog_lay2sit.ban",       "dog_sit2stand.ban"};

CCreatureDog::CCreatureDog(CAnimatedObj* object, const CGroupList& groups)
    : CPathedCreature(object, groups), m_Anims(object->GetModel()) {
  // Only the two run clips loop. The rest must come to an end, because Finished is what moves the
  // dog on.
  for (int i = 0; i < ANIM_COUNT; ++i)
    m_apAnims[i] = Load(object, "gumidog", ANIM_FILES[i], i == ANIM_RUN1 || i == ANIM_RUN2);
  m_Anims.Resume(m_apAnims[ANIM_RUN1]);
  // Recorded now so that the first update does not mistake the starting segment for a new one.
  m_fLastSegmentEnd = GetSegmentEnd();
}

void CCreatureDog::MakeChoice() {
  // The chance to keep running is 3 in (count + 3): certain at count 0, 3 in 4 at 1, 1 in 2 at 3.
  // A pause resets the count, so the draw made right after one always means running on. Choices 1,
  // 2 and 3 are to stand, sit or lie.
  if (Plat_Rand() % (m_iRunCount + 3) < 3) {
    m_iChoice = 0;
    ++m_iRunCount;
  } else {
    m_iRunCount = 0;
    m_iChoice = Plat_Rand() % 3 + 1;
  }
}

void CCreatureDog::Move(float fractionPerSecond, float dt) {
  Advance(fractionPerSecond, dt);
  PlaceOnLoop(false);
  if (dt > 0.0001f)
    UpdateFacing();
}

void CCreatureDog::StartAnim(int anim) { m_Anims.Start(m_apAnims[anim]); }

void CCreatureDog::BackToRunning(int finished) {
  // Cross-fade: the finished clip loses its weight at 5 per second while the run gains at the same
  // rate, so the pose does not jump.
  m_Anims.Fade(m_apAnims[finished], -5, 1);
  m_iRun = Plat_Rand() % 2 == 0 ? ANIM_RUN1 : ANIM_RUN2;
  m_Anims.Start(m_apAnims[m_iRun], 5, 0);
  // Settles what happens at the next segment end, not now.
  MakeChoice();
  m_iState = STATE_RUNNING;
}

void CCreatureDog::Update(float dt, const QVec3&) {
  CModelInstance* model = m_pObject->GetModel();
  switch (m_iState) {
    case STATE_RUNNING: {
      Move(SpeedFor(SPEED), dt);
      const float end = GetSegmentEnd();
      // The end changes only when the dog enters another segment. The tolerance keeps rounding
      // from counting as a change.
      if (std::fabs(end - m_fLastSegmentEnd) > 0.0001f) {
        m_fLastSegmentEnd = end;
        // The choice was drawn at an earlier segment end or on returning to the run. A 0 means run
        // on and draw again for the next one.
        if (m_iChoice != 0) {
          m_Anims.Fade(m_apAnims[m_iRun], -5, 1);
          m_Anims.Start(m_apAnims[ANIM_STOP], 5, 0);
          m_iState = STATE_STOPPING;
        } else {
          MakeChoice();
        }
      }
      break;
    }
    case STATE_STOPPING: {
      float phase = GetTrackPhase(model, m_apAnims[ANIM_STOP]);
      // A negative phase is taken as 1, so the dog stands still; used as it is, it would make the
      // dog faster than its run.
      phase = phase < 0 ? 1 : (phase > 1 ? 1 : phase);
      // Slows down with the stopping clip: at phase 0.25 the dog still has 75% of its speed, at 1
      // none.
      Move((1 - phase) * SpeedFor(SPEED), dt);
      if (m_Anims.Finished(m_apAnims[ANIM_STOP])) {
        m_Anims.Pause(m_apAnims[ANIM_STOP]);
        if (m_iChoice == 1) {
          // Needs the clips after ANIM_LOOKAROUND to stay standing idles; in ANIM_FILES digging
          // and stretching follow looking around.
          m_iIdle = ANIM_LOOKAROUND + Plat_Rand() % 3;
          StartAnim(m_iIdle);
          m_iState = STATE_STANDING_IDLE;
        } else {
          // Choices 2 and 3 both sit down first and part only when the sitting clip ends.
          StartAnim(ANIM_SIT);
          m_iState = STATE_SITTING_DOWN;
        }
      }
      break;
    }
    case STATE_STANDING_IDLE:
      if (m_Anims.Finished(m_apAnims[m_iIdle]))
        BackToRunning(m_iIdle);
      break;
    case STATE_SITTING_DOWN:
      if (m_Anims.Finished(m_apAnims[ANIM_SIT])) {
        m_Anims.Pause(m_apAnims[ANIM_SIT]);
        if (m_iChoice == 2) {
          m_iIdle = ANIM_LOOKAROUNDSITTING;
          StartAnim(m_iIdle);
          m_iState = STATE_SITTING_IDLE;
        } else {
          StartAnim(ANIM_LAY);
          m_iState = STATE_LYING_DOWN;
        }
      }
      break;
    case STATE_SITTING_IDLE:
      if (m_Anims.Finished(m_apAnims[ANIM_LOOKAROUNDSITTING])) {
        m_Anims.Pause(m_apAnims[ANIM_LOOKAROUNDSITTING]);
        // Sitting and lying pauses share this last step: both return to the run through the
        // standing-up state.
        StartAnim(ANIM_SIT2STAND);
        m_iState = STATE_STANDING_UP;
      }
      break;
    case STATE_LYING_DOWN:
      if (m_Anims.Finished(m_apAnims[ANIM_LAY])) {
        m_Anims.Pause(m_apAnims[ANIM_LAY]);
        m_iIdle = Plat_Rand() % 2 == 0 ? ANIM_LOOKAROUNDLAYING : ANIM_WASH;
        StartAnim(m_iIdle);
        m_iState = STATE_LYING_IDLE;
      }
      break;
    case STATE_LYING_IDLE:
      if (m_Anims.Finished(m_apAnims[m_iIdle])) {
        m_Anims.Pause(m_apAnims[m_iIdle]);
        // Getting up from lying takes two clips, lying to sitting and then sitting to standing.
        StartAnim(ANIM_LAY2SIT);
        m_iState = STATE_GETTING_UP;
      }
      break;
    case STATE_GETTING_UP:
      if (m_Anims.Finished(m_apAnims[ANIM_LAY2SIT])) {
        m_Anims.Pause(m_apAnims[ANIM_LAY2SIT]);
        StartAnim(ANIM_SIT2STAND);
        m_iState = STATE_STANDING_UP;
      }
      break;
    case STATE_STANDING_UP:
      if (m_Anims.Finished(m_apAnims[ANIM_SIT2STAND]))
        BackToRunning(ANIM_SIT2STAND);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- snail

CCreatureSnail::CCreatureSnail(CAnimatedObj* object, const CGroupList& groups)
    : CPathedCreature(object, groups), m_Anims(object->GetModel()) {
  static const char* const kFiles[ANIM_COUNT] = {"snail_walk.ban", "snail_lookleft.ban", "snail_lookright.ban",
                                                 "snail_raisehead.ban", "snail_shakehead.ban"};
  // The walk alone loops; the four idles end by themselves, which sends the snail crawling again.
  for (int i = 0; i < ANIM_COUNT; ++i)
    m_apAnims[i] = Load(object, "ulitka", kFiles[i], i == ANIM_WALK);
  m_Anims.Resume(m_apAnims[ANIM_WALK]);
  m_fLastSegmentEnd = GetSegmentEnd();
}

void CCreatureSnail::Update(float dt, const QVec3&) {
  if (m_iState == STATE_CRAWLING) {
    Advance(SpeedFor(SPEED), dt);
    PlaceOnLoop(false);
    if (dt > 0.0001f)
      UpdateFacing();
    const float end = GetSegmentEnd();
    if (std::fabs(end - m_fLastSegmentEnd) > 0.0001f) {
      m_fLastSegmentEnd = end;
      // At a new segment the snail pauses in about 4 of 5 cases, otherwise it crawls on to the
      // next one.
      if (RandomFraction() < 0.8f) {
        m_Anims.Fade(m_apAnims[ANIM_WALK], -3, 1);
        // The idle played goes out of the pool and the last one comes back, so no
        // idle plays twice in a row.
        const int pick = Plat_Rand() % 3;
        const int idle = m_aiPool[pick];
        // With 1, 2, 3 in the pool and 4 played last, pick 1 plays idle 2 and leaves 1, 4, 3.
        m_aiPool[pick] = m_iLast;
        m_iLast = idle;
        m_Anims.Start(m_apAnims[idle], 3, 0);
        m_iState = STATE_PAUSING;
      }
    }
    return;
  }
  // m_iLast is the idle now playing, set when the pause began. The snail does not move until it
  // ends.
  if (m_Anims.Finished(m_apAnims[m_iLast])) {
    m_Anims.Start(m_apAnims[ANIM_WALK], 3, 0);
    m_Anims.Fade(m_apAnims[m_iLast], -3, 1);
    m_iState = STATE_CRAWLING;
  }
}

// ---------------------------------------------------------------- flower

CCreatureFlower::CCreatureFlower(CAnimatedObj* object)
    : CCameraLitCreature(object),
      m_Anims(object->GetModel()),
      m_pIdle(Load(object, "cvetok1", "flower_idle.ban", true)),
      m_pOpen(Load(object, "cvetok1", "flower_open.ban", false)),
      m_pClose(Load(object, "cvetok1", "flower_close.ban", false)),
      m_pIdleClosed(Load(object, "cvetok1", "flower_idleclosed.ban", true)),
      m_pCloseSound(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "FlowerClose")) {
  // r lies between -1 and 1, so the idle runs at 0.25 to 0.75 of its normal speed and neighbouring
  // flowers do not sway in step.
  const float r = static_cast<float>(Plat_Rand()) * 2 / 32767.0f - 1;
  object->GetModel()->SetSpeed(m_pIdle, 0.5f + 0.25f * r);
  // A new flower begins with its opening clip and reaches the idle from there.
  m_Anims.Resume(m_pOpen);
}

void CCreatureFlower::Update(float, const QVec3& listener) {
  CModelInstance* model = m_pObject->GetModel();
  // Left squared, to be compared with CLOSE_RADIUS_SQ without a square root.
  const float d = DistanceSq(model->m_vPosition, listener);
  switch (m_iState) {
    case STATE_OPENING:
      if (m_Anims.Finished(m_pOpen)) {
        m_Anims.Pause(m_pOpen);
        model->SetPhase(m_pIdle, 0);
        // Puts the full weight back at once. An earlier closing faded this track out, and the
        // opening clip has just been paused, so nothing else would show the pose.
        m_Anims.Fade(m_pIdle, 1, 1);
        m_Anims.Resume(m_pIdle);
        m_iState = STATE_OPEN;
      }
      break;
    case STATE_OPEN:
      // The distance is tested only while fully open or fully closed. A listener who comes near
      // during the opening is noticed when that clip ends.
      if (d <= CLOSE_RADIUS_SQ) {
        m_Anims.Resume(m_pClose);
        model->SetPhase(m_pClose, 0);
        m_Anims.Fade(m_pClose, 3, 0);
        m_Anims.Fade(m_pIdle, -3, 1);
        // The sound resource may be missing; the flower then closes silently.
        if (m_pCloseSound)
          m_pCloseSound->Play(1, 1.0f);
        m_iState = STATE_CLOSING;
      }
      break;
    case STATE_CLOSING:
      if (m_Anims.Finished(m_pClose)) {
        m_Anims.Pause(m_pClose);
        model->SetPhase(m_pIdleClosed, 0);
        // As with the open idle, this undoes the fade-out of the last reopening.
        m_Anims.Fade(m_pIdleClosed, 1, 1);
        m_Anims.Resume(m_pIdleClosed);
        m_iState = STATE_CLOSED;
      }
      break;
    case STATE_CLOSED:
      // The exact complement of the closing test, so a listener standing right on the radius keeps
      // the flower closed.
      if (d > CLOSE_RADIUS_SQ) {
        m_Anims.Resume(m_pOpen);
        model->SetPhase(m_pOpen, 0);
        m_Anims.Fade(m_pOpen, 3, 0);
        m_Anims.Fade(m_pIdleClosed, -3, 1);
        m_iState = STATE_OPENING;
      }
      break;
    default:
      break;
  }
  LightFromCamera();
}

// ---------------------------------------------------------------- lion

CCreatureLion::CCreatureLion(CAnimatedObj* object)
    : CCameraLitCreature(object), m_pRoar(Load(object, "lion", "lion_roar.ban", false)) {
  // The lion roars as soon as it is created; the timer only spaces the later roars.
  object->GetModel()->SetPaused(m_pRoar, false);
  NewTimer();
}

// Gives 10 to 20 seconds; a random fraction of 0.5 means 15.
void CCreatureLion::NewTimer() { m_fRoarTimer = 10 + 10 * RandomFraction(); }

void CCreatureLion::Update(float dt, const QVec3&) {
  m_fRoarTimer -= dt;
  if (m_fRoarTimer <= 0) {
    CModelInstance* model = m_pObject->GetModel();
    model->SetPhase(m_pRoar, 0);
    model->SetPaused(m_pRoar, false);
    // The timer starts afresh and does not carry over the overshoot, so a very long frame causes
    // one roar, not several.
    NewTimer();
  }
  LightFromCamera();
}

// ---------------------------------------------------------------- factories

namespace {

// kPathed says which constructor the kind has. The branch is chosen at compile time, so a kind
// needs only the one it uses.
template <class TCreature, bool kPathed>
class CKindFactory : public CCreatureFactory {
 public:
  using CCreatureFactory::CCreatureFactory;
  CCreature* Create(CObj* object, const CGroupList& groups) override {
    // Creature objects are animated in every level; anything else stays a plain object.
    auto* animated = dynamic_cast<CAnimatedObj*>(object);
    // The creature constructors load clips into the model without a check and depend on this test.
    if (!animated || !animated->GetModel())
      return nullptr;
    if constexpr (kPathed)
      return new TCreature(animated, groups);
    else
      return new TCreature(animated);
  }
};

using CBeeFactory = CKindFactory<CCreatureBee, true>;
using CBugFactory = CKindFactory<CCreatureBug, true>;
using CDogFactory = CKindFactory<CCreatureDog, true>;
using CDragonflyFactory = CKindFactory<CCreatureDragonfly, true>;
using CFlowerFactory = CKindFactory<CCreatureFlower, false>;
using CLionFactory = CKindFactory<CCreatureLion, false>;
using CSnailFactory = CKindFactory<CCreatureSnail, true>;

// Registered before the program starts. They live in this file with CreateCreature,
// so every program that makes creatures links them in.
CBeeFactory g_BeeFactory("bumblebee");
// The name must equal the level object's m_strName, or no creature is made for it.
CBugFactory g_BugFactory("boz_korovka");
CDogFactory g_DogFactory("gumidog");
CDragonflyFactory g_DragonflyFactory("dragonfly");
CFlowerFactory g_FlowerFactory("cvetok1");
CLionFactory g_LionFactory("lion");
CSnailFactory g_SnailFactory("ulitka");

}  // namespace

CCreature* CreateCreature(CObj* object, const CGroupList& groups) {
  if (!object)
    return nullptr;
  // Goes by the object's own name, whereas the loop is found later through its "name" property;
  // the two may differ.
  CCreatureFactory* factory = GetCreatureFactories()->FindValue(object->m_strName.c_str());
  return factory ? factory->Create(object, groups) : nullptr;
}
