/*
 * Drives Luna's outfit models and the joystick through one state machine over their clips. Load
 * fetches the resources and Place puts the models in the scene; after a failed Load, Place,
 * Update, Render, StartGoing, StartWorking and Win do nothing. StartGoing, StartWorking, Win and
 * EndFinishing set the state and its first clip, and Update moves on when a clip ends. PlayClip
 * and SwitchClip change the clip in both tables together, which keeps her and the stick in step.
 */
#include "minigames/invent/CInventLuna.h"

#include <string>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "minigames/common/OutfitParts.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "world/ClothReaders.h"
#include "world/modelobj.h"

namespace {

const char kInventLunaFile[] = "InventLuna";

// The animators of the named clips and their loop flags; false when one is missing.
bool TakeClips(const char* const* names, int count, CAnimator** animators, bool* loops) {
  // A missing clip does not end the loop, since the callers' loop flags start uninitialised and
  // every slot must be filled.
  bool all = true;
  for (int i = 0; i < count; ++i) {
    CAnimRes* clip = FindResource<CAnimRes>(CResManager::GROUP_ANIM, names[i]);
    animators[i] = clip ? clip->m_pAnimator : nullptr;
    loops[i] = clip && clip->m_bRepeat;
    all = all && clip;
  }
  return all;
}

}  // namespace

// The order is fixed by EClip and by the random picks: CLIP_WAIT + 0 to 2 and CLIP_MOVE + 0 to 3
// index straight into this table.
const char* const CInventLuna::CLIP_NAMES[CLIP_COUNT] = {
    "luna_breath",         "luna_go_and_sit",     "luna_wait",           "luna_wait2",
    "luna_wait3",          "luna_move_joystick",  "luna_move_joystick2", "luna_move_joystick3",
    "luna_move_joystick4", "luna_stand",          "luna_clap"};
const char* const CInventLuna::JOYSTICK_CLIP_NAMES[JOYSTICK_CLIP_COUNT] = {
    "joystick_still", "joystick_move", "joystick_move2", "joystick_move3", "joystick_move4"};

CInventLuna::CInventLuna() { Reset(); }

CInventLuna::~CInventLuna() { Unload(); }

void CInventLuna::NewWait() { m_fWait = m_fMinWait + (m_fMaxWait - m_fMinWait) * RandomFloat(0, 1); }

void CInventLuna::Reset() {
  m_iState = IL_StateIdle;
  m_iClip = CLIP_GO_AND_SIT;
  m_iJoystickClip = 0;
  m_iQueuedClip = 0;
  m_vPosition = QVec3(0, 0, 0);
  MatrixIdentity(&m_mRotation);
  NewWait();
  m_fWaitTimer = 0;
}

bool CInventLuna::Load() {
  Unload();
  m_bListLoaded = g_pResManager && g_pResManager->LoadList(RES_LIST);
  LoadOutfitParts("InventLuna", m_apParts, true, kInventLunaFile, 137);
  if (FindResource<CModelRes>(CResManager::GROUP_MODEL, "Joystick"))
    m_pJoystick = new CAnimatedObj("Joystick", "Joystick", true);

  bool lunaLoops[CLIP_COUNT], stickLoops[JOYSTICK_CLIP_COUNT];
  bool clips = TakeClips(CLIP_NAMES, CLIP_COUNT, m_apClips, lunaLoops);
  // TakeClips stands before the && so that it runs even when one of her clips is missing; the
  // other way round the stick's arrays would stay unfilled.
  clips = TakeClips(JOYSTICK_CLIP_NAMES, JOYSTICK_CLIP_COUNT, m_apJoystickClips, stickLoops) && clips;
  for (CAnimatedObj* part : m_apParts) {
    CClipTable::AddTracks(part->GetModel(), m_apClips, lunaLoops, CLIP_COUNT);
    m_Clips.AddModel(part->GetModel(), m_apClips);
  }
  if (m_pJoystick) {
    CClipTable::AddTracks(m_pJoystick->GetModel(), m_apJoystickClips, stickLoops, JOYSTICK_CLIP_COUNT);
    m_JoystickClips.AddModel(m_pJoystick->GetModel(), m_apJoystickClips);
  }
  CSoundRes* clap = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "clap");
  CSoundRes* win = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "win");
  m_pClapSound = clap;
  m_pWinSound = win;
  for (int i = 0; i < kClothParts; ++i) {
    const SClothChoice c = GetClothChoice(i);
    BuildClothTextures(i, c.style, c.blend, c.colour);
  }
  // The sounds do not count towards success, as each use checks its pointer. The joystick does,
  // which is why Place and Render can use it unchecked.
  m_bLoaded = m_bListLoaded && m_pJoystick && clips;
  return m_bLoaded;
}

void CInventLuna::Unload() {
  if (m_pClapSound)
    m_pClapSound->Stop();
  delete m_pJoystick;
  m_pJoystick = nullptr;
  for (CAnimatedObj*& part : m_apParts) {
    delete part;
    part = nullptr;
  }
  m_Clips.Clear();
  m_JoystickClips.Clear();
  for (CAnimator*& clip : m_apClips)
    clip = nullptr;
  for (CAnimator*& clip : m_apJoystickClips)
    clip = nullptr;
  m_pClapSound = m_pWinSound = nullptr;
  // Comes last, when nothing here points into the list's resources any more.
  if (m_bListLoaded && g_pResManager)
    g_pResManager->UnloadList(RES_LIST);
  m_bListLoaded = false;
  m_bLoaded = false;
}

void CInventLuna::Place(CQWCamera* camera, CLightPair* lights) {
  if (!m_bLoaded)
    return;
  Reset();
  const QMatrix* viewProj = camera ? &camera->GetViewProjection() : nullptr;
  auto place = [&](CAnimatedObj* object) { PlaceLunaObject(object, m_vPosition, m_mRotation, viewProj, lights); };
  for (CAnimatedObj* part : m_apParts)
    place(part);
  place(m_pJoystick);
  m_Clips.Restart(m_iClip);
  m_JoystickClips.Restart(m_iJoystickClip);
}

// The members still hold the clips being left, which both fades need, so they are updated last.
// Clip 6, for example, pairs with stick clip 2.
void CInventLuna::PlayClip(int index) {
  const int stick = JoystickClipOf(index);
  // The same clip only keeps playing forward.
  m_Clips.CrossFadeTo(m_iClip, index, false);
  m_JoystickClips.CrossFadeTo(m_iJoystickClip, stick, false);
  m_iClip = index;
  m_iJoystickClip = stick;
}

void CInventLuna::SwitchClip(int index) {
  const int stick = JoystickClipOf(index);
  m_Clips.CutTo(m_iClip, index);
  m_JoystickClips.CutTo(m_iJoystickClip, stick);
  m_iClip = index;
  m_iJoystickClip = stick;
}

bool CInventLuna::HasClipEnded() const { return m_Clips.GetTimeLeft(m_iClip) < 0.0001f; }

void CInventLuna::Update(float delta) {
  if (!m_bLoaded)
    return;
  switch (m_iState) {
    case IL_StateIdle:
      if (m_iClip >= CLIP_WAIT && m_iClip <= CLIP_WAIT + 2 && HasClipEnded())
        SwitchClip(CLIP_BREATH);
      // The timer also runs during a fidget, so while she stays idle the next one is due 5 to 10 s
      // after the last began.
      if (m_fWaitTimer >= m_fWait) {
        NewWait();
        PlayClip(CLIP_WAIT + Plat_Rand() % 3);
        m_fWaitTimer = 0;
      }
      m_fWaitTimer += delta;
      break;
    case IL_StateGoing:
      if (HasClipEnded()) {
        SwitchClip(CLIP_BREATH);
        m_iState = IL_StateIdle;
      }
      break;
    case IL_StateWorking:
      if (HasClipEnded()) {
        // 0 means both nothing queued and CLIP_BREATH, so an empty queue sends her back to
        // breathing and idle. With move 7 queued she cuts to 7, stays at work, and returns to idle
        // when that ends with nothing new queued.
        const int next = m_iQueuedClip;
        SwitchClip(next);
        if (next == 0)
          m_iState = IL_StateIdle;
        m_iQueuedClip = 0;
      }
      break;
    case IL_StateFinishing:
      if (HasClipEnded())
        SwitchClip(CLIP_CLAP);
      break;
    default:
      break;
  }
}

void CInventLuna::Render() {
  if (!m_bLoaded)
    return;
  for (CAnimatedObj* part : m_apParts)
    part->Draw(false, false, 128);
  m_pJoystick->Draw(false, false, 128);
}

void CInventLuna::StartGoing() {
  if (!m_bLoaded)
    return;
  SwitchClip(CLIP_GO_AND_SIT);
  m_iState = IL_StateGoing;
  if (m_pClapSound)
    m_pClapSound->Stop();
}

void CInventLuna::StartWorking() {
  if (!m_bLoaded)
    return;
  // Going and finishing ignore the call. While she works, a later call replaces the queued move,
  // so at most one is waiting.
  const int move = CLIP_MOVE + Plat_Rand() % 4;
  if (m_iState == IL_StateIdle) {
    PlayClip(move);
    m_iState = IL_StateWorking;
  } else if (m_iState == IL_StateWorking) {
    m_iQueuedClip = move;
  }
}

void CInventLuna::Win() {
  if (!m_bLoaded)
    return;
  PlayClip(CLIP_STAND);
  m_iState = IL_StateFinishing;
  if (m_pClapSound)
    m_pClapSound->Play(0, 1.0f);
  if (m_pWinSound)
    m_pWinSound->Play(1, 1.0f);
}

// The state test lets this be called at any time without cutting off a move or the walk to the
// machine.
void CInventLuna::EndFinishing() {
  if (m_iState != IL_StateFinishing)
    return;
  m_iState = IL_StateIdle;
  PlayClip(CLIP_BREATH);
  if (m_pClapSound)
    m_pClapSound->Stop();
}

// The move already playing runs to its end, after which the empty queue takes her to idle.
void CInventLuna::ClearQueuedMove() {
  if (m_iState == IL_StateWorking)
    m_iQueuedClip = 0;
}
