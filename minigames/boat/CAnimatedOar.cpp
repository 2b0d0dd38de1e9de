/*
 * Plays the rowing animations of the oars and of the oarsman, who are separate models kept in
 * step. Init finds the clips and creates one track per table entry, and from then on playing means
 * not paused. PlayStroke and EndStroke start and fade the strokes, while Update carries the rest
 * and idle moves forward. CComboOar owns the oarsman, passes strokes, rest and placement on to
 * him, and starts the rest after a spell without strokes. Before a successful Init the stroke,
 * rest and update calls do nothing.
 */
#include "minigames/boat/CAnimatedOar.h"

#include <strings.h>

#include <unordered_set>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CFrameTime.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "world/modelobj.h"

namespace {

const char kComboFile[] = "combooar";

// Clip names in the order of the table: strokes 0..3, rest 4..6, breathe 7.
const char* const kOarNames[CAnimatedOar::ANIM_COUNT] = {
    "oarleftb", "oarrightb", "oarleft", "oarright", "oarstartrest", "oarrest", "oarendrest", "oarbreathe"};
const char* const kArtusNames[CAnimatedOar::ANIM_COUNT] = {
    "artus_oarleftb",     "artus_oarrightb", "artus_oarleft",      "artus_oarright",
    "artus_oarstartrest", "artus_oarrest",   "artus_oarendrest",   "artus_oarbreathe"};
const char* const kOliNames[CAnimatedOar::ANIM_COUNT] = {"oli_oarleftb", "oli_oarrightb", "oli_oarleft",
                                                         "oli_oarright", "oli_breathe",   "oli_breathe",
                                                         "oli_breathe",  "oli_breathe"};
const char* const kArtusLegs[4] = {"artus_oarmovelegs1", "artus_oarmovelegs2", "artus_oarunmovelegs1",
                                   "artus_oarunmovelegs2"};

}  // namespace

// ---- CAnimatedOar ----

CAnimatedOar::CAnimatedOar(float /*strokeTime*/, const char* name) : CCameraLitAnimatedObj(name, name, true) {
  if (m_pMainModel)
    m_pMainModel->m_bKeepTracks = 1;
}

CAnimatedOar::~CAnimatedOar() = default;

// A resource without an animator counts as missing too, so callers may use m_pAnimator of any
// result that is not null.
CAnimRes* CAnimatedOar::FindAnim(const char* name) {
  auto* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name);
  return res && res->m_pAnimator ? res : nullptr;
}

bool CAnimatedOar::LoadNames(const char* const names[ANIM_COUNT]) {
  if (!(m_pAnims[BREATHE] = FindAnim(names[BREATHE])))
    return false;
  for (int i = 0; i < BREATHE; ++i)
    if (!(m_pAnims[i] = FindAnim(names[i])))
      return false;
  return true;
}

bool CAnimatedOar::LoadAnimations() { return LoadNames(kOarNames); }

CAnimationTrack* CAnimatedOar::AddTrack(CAnimRes* anim, bool paused, bool loop) {
  CModelInstance* model = m_pMainModel;
  // Several table entries may share one clip (Oli's rest is his breathing): each
  // entry gets a track of its own, the one that was not there before.
  std::unordered_set<CAnimationTrack*> before;
  // Remembers the tracks present before the call, so that the new one can be told apart even if
  // its clip is already in use.
  for (CTrackList::Node* n = model->m_tracks.GetHead(); n; n = n->next)
    before.insert(n->item);
  // A clip marked as repeating loops even when the caller did not ask for it.
  model->AddTrack(anim->m_pAnimator, 1, 1, loop || anim->m_bRepeat, PLAY_FORWARD);
  CAnimationTrack* added = nullptr;
  for (CTrackList::Node* n = model->m_tracks.GetHead(); n && !added; n = n->next)
    if (!before.count(n->item))
      added = n->item;
  if (added && paused)
    added->SetPaused(true);
  return added;
}

void CAnimatedOar::AddTracks() {
  // Breathing is the base state: it alone starts unpaused and is always looped. The other entries
  // wait paused until they are called for.
  m_pTracks[BREATHE] = AddTrack(m_pAnims[BREATHE], false, true);
  for (int i = 0; i < BREATHE; ++i)
    m_pTracks[i] = AddTrack(m_pAnims[i], true);
}

bool CAnimatedOar::Init(float strokeTime) {
  // A clip missing from the resource lists leaves the oar without tracks: the boat
  // that owns it reports the failure instead of driving tracks that do not exist.
  if (!m_pMainModel || !LoadAnimations())
    return false;
  AddTracks();
  // Scales each clip to last one stroke time: a clip of length 2 with a stroke time of 0.5 runs at
  // speed 4. Breathing keeps its own pace.
  for (int i = 0; i < BREATHE; ++i)
    m_pTracks[i]->SetSpeed(m_pAnims[i]->m_pAnimator->GetLength() / strokeTime);
  m_bInitialised = true;
  return true;
}

void CAnimatedOar::Restart(CAnimationTrack* track) {
  track->SetPaused(false);
  track->SetFadeRate(1);
  track->SetWeight(1);
  track->SetTime(0);
}

bool CAnimatedOar::IsPlaying(const CAnimationTrack* track) { return track && !track->IsPaused(); }

// Takes no null track; callers test IsPlaying first.
bool CAnimatedOar::IsFinished(CAnimationTrack* track) { return track->GetTimeLeft() < 0.0001f; }

// Direction 1 means backward and -1 forward. Other combinations fall back to LEFT_FORWARD, so the
// result is always a valid table index.
int CAnimatedOar::StrokeIndex(int side, int direction) {
  if (side == 0)
    return direction == 1 ? LEFT_BACKWARD : LEFT_FORWARD;
  if (side == 1) {
    if (direction == -1)
      return RIGHT_FORWARD;
    if (direction == 1)
      return RIGHT_BACKWARD;
  }
  return LEFT_FORWARD;
}

void CAnimatedOar::PlayStroke(int side, int direction) {
  if (!m_bInitialised)
    return;
  // Must come first so that a rest clip does not keep its full weight beside the stroke.
  StopRest();
  CAnimationTrack* track = m_pTracks[StrokeIndex(side, direction)];
  track->SetPaused(false);
  track->SetFadeRate(1);
  track->SetWeight(1);
  if (direction == 1)
    s_fStartOffset = START_OFFSET - s_fStartOffset;
  track->SetTime(s_fStartOffset);
}

void CAnimatedOar::EndStroke(int side) {
  if (!m_bInitialised || (side != 0 && side != 1))
    return;
  // The caller names only the side, so both directions are checked and whichever is playing is
  // faded out from full weight.
  for (int index : {side == 0 ? LEFT_BACKWARD : RIGHT_BACKWARD, side == 0 ? LEFT_FORWARD : RIGHT_FORWARD}) {
    CAnimationTrack* track = m_pTracks[index];
    if (IsPlaying(track)) {
      track->SetFadeRate(-2);
      track->SetWeight(1);
    }
  }
}

bool CAnimatedOar::IsResting() {
  return IsPlaying(m_pTracks[START_REST]) || IsPlaying(m_pTracks[REST]) || IsPlaying(m_pTracks[END_REST]);
}

void CAnimatedOar::StartRest() {
  // Repeated calls during a rest are ignored; otherwise each one would throw the rest back to its
  // first clip.
  if (!m_bInitialised || IsResting())
    return;
  m_pTracks[BREATHE]->SetPaused(true);
  Restart(m_pTracks[START_REST]);
}

void CAnimatedOar::StopRest() {
  if (!m_bInitialised)
    return;
  CAnimationTrack* resting = IsPlaying(m_pTracks[START_REST]) ? m_pTracks[START_REST]
                             : IsPlaying(m_pTracks[REST])     ? m_pTracks[REST]
                                                              : nullptr;
  if (!resting)
    return;
  // Rest and breathing cross-fade: one starts at weight 1 with rate -4, the other at 0 with rate
  // 4, so neither pose snaps in.
  resting->SetFadeRate(-4);
  resting->SetWeight(1);
  CAnimationTrack* breathe = m_pTracks[BREATHE];
  breathe->SetPaused(false);
  breathe->SetTime(0);
  breathe->SetFadeRate(4);
  breathe->SetWeight(0);
}

void CAnimatedOar::Update(CFrameTime* /*frame*/) {
  if (!m_bInitialised)
    return;
  // The lead-in hands over to REST once. Pausing it makes IsPlaying false, so the hand-over does
  // not repeat on the next frame. REST then stays current until StopRest fades it.
  if (IsPlaying(m_pTracks[START_REST]) && IsFinished(m_pTracks[START_REST])) {
    m_pTracks[START_REST]->SetPaused(true);
    Restart(m_pTracks[REST]);
  }
  if (IsPlaying(m_pTracks[END_REST]) && IsFinished(m_pTracks[END_REST])) {
    m_pTracks[END_REST]->SetPaused(true);
    m_pTracks[BREATHE]->SetPaused(false);
    m_pTracks[BREATHE]->SetTime(0);
  }
}

// ---- COarsman ----

COarsman::~COarsman() = default;

// Element 0 is the left turn and 1 the right. All three clips are required.
bool COarsman::LoadIdleMoves(const char* turnLeft, const char* turnRight, const char* wink) {
  m_pTurnAnims[0] = FindAnim(turnLeft);
  m_pTurnAnims[1] = FindAnim(turnRight);
  m_pWinkAnim = FindAnim(wink);
  return m_pTurnAnims[0] && m_pTurnAnims[1] && m_pWinkAnim;
}

void COarsman::AddTracks() {
  CAnimatedOar::AddTracks();
  for (int i = 0; i < 2; ++i)
    m_pTurnTracks[i] = AddTrack(m_pTurnAnims[i], true);
  m_pWinkTrack = AddTrack(m_pWinkAnim, true);
}

void COarsman::PlayStroke(int side, int direction) { CAnimatedOar::PlayStroke(side, direction); }

float COarsman::DrawIdleWait() const {
  const float r = RandomFloat(-1, 1);
  // Spreads the wait by 30 percent either way: an interval of 10 gives waits from 7 to 13, so the
  // moves do not fall into a fixed rhythm.
  return m_fIdleInterval * (1 + 0.3f * r);
}

void COarsman::Update(CFrameTime* frame) {
  CAnimatedOar::Update(frame);
  if (!m_bInitialised)
    return;
  // Turning and winking run on separate timers, so they may overlap each other and the rowing.
  m_fTurnTimer -= frame->dt;
  if (m_fTurnTimer <= 0) {
    Restart(m_pTurnTracks[Plat_Rand() % 2]);
    m_fTurnTimer = DrawIdleWait();
  }
  m_fWinkTimer -= frame->dt;
  if (m_fWinkTimer <= 0) {
    Restart(m_pWinkTrack);
    m_fWinkTimer = DrawIdleWait();
  }
  // A finished turn is paused so that it no longer counts as playing; Restart rewinds it for its
  // next use.
  for (CAnimationTrack* turn : m_pTurnTracks)
    if (IsPlaying(turn) && IsFinished(turn))
      turn->SetPaused(true);
}

// ---- COarsmanArtus ----

COarsmanArtus::~COarsmanArtus() = default;

bool COarsmanArtus::LoadAnimations() {
  if (!LoadNames(kArtusNames) || !LoadIdleMoves("artus_oarturnleft", "artus_oarturnright", "artus_oarwink"))
    return false;
  // Entries 0 and 1 move the legs and 2 and 3 bring them back, so 2 + variant is the return of the
  // same variant.
  for (int i = 0; i < 4; ++i)
    if (!(m_pLegAnims[i] = FindAnim(kArtusLegs[i])))
      return false;
  return true;
}

void COarsmanArtus::AddTracks() {
  COarsman::AddTracks();
  for (int i = 0; i < 4; ++i)
    m_pLegTracks[i] = AddTrack(m_pLegAnims[i], true);
}

void COarsmanArtus::Update(CFrameTime* frame) {
  COarsman::Update(frame);
  if (!m_bInitialised)
    return;
  m_fLegTimer -= frame->dt;
  if (m_fLegTimer > 0)
    return;
  // The legs alternate between moving and returning. A return is allowed during a rest, but a new
  // move is not: the timer then stays expired and the test repeats every frame until the rest
  // ends.
  if (m_bLegsMoved) {
    m_pLegTracks[m_iLegVariant]->SetPaused(true);
    Restart(m_pLegTracks[2 + m_iLegVariant]);
    m_bLegsMoved = false;
    // Waits for the clip itself plus a random pause of up to 10: a clip of length 2 with a draw of
    // 0.5 gives 7.
    m_fLegTimer = m_pLegAnims[2 + m_iLegVariant]->m_pAnimator->GetLength() + 10 * RandomFloat(0, 1);
  } else if (!IsResting()) {
    // Has to precede the new draw, because the index still refers to the variant that was last
    // returned.
    m_pLegTracks[2 + m_iLegVariant]->SetPaused(true);
    m_iLegVariant = Plat_Rand() % 2;
    Restart(m_pLegTracks[m_iLegVariant]);
    m_fLegTimer = 10 * RandomFloat(0, 1) + m_pLegAnims[m_iLegVariant]->m_pAnimator->GetLength();
    m_bLegsMoved = true;
  }
}

// ---- COarsmanOli ----

COarsmanOli::~COarsmanOli() = default;

bool COarsmanOli::LoadAnimations() {
  return LoadNames(kOliNames) && LoadIdleMoves("oli_turnleft", "oli_turnright", "oli_wink");
}

// ---- CComboOar ----

CComboOar::CComboOar(float strokeTime, const char* oarsman, const char* oarModel)
    : CAnimatedOar(strokeTime, oarModel) {
  Init(strokeTime);
  // The name is compared without regard to case, and an unknown one is a fatal error.
  if (strcasecmp(oarsman, COarsmanArtus::NAME) == 0)
    m_pOarsman = new COarsmanArtus(strokeTime);
  else if (strcasecmp(oarsman, COarsmanOli::NAME) == 0)
    m_pOarsman = new COarsmanOli(strokeTime);
  else
    OSTREL_FATAL_AT(kComboFile, 20, "Oarsman %s not found\n", oarsman);
  // The same stroke time as for the oars, so that his strokes last exactly as long as theirs.
  m_pOarsman->Init(strokeTime);
}

CComboOar::~CComboOar() { delete m_pOarsman; }

void CComboOar::PlayStroke(int side, int direction) {
  CAnimatedOar::PlayStroke(side, direction);
  m_pOarsman->PlayStroke(side, direction);
  // Idle time counts from the start of the latest stroke; EndStroke does not reset it.
  m_fIdleTime = 0;
}

void CComboOar::EndStroke(int side) {
  CAnimatedOar::EndStroke(side);
  m_pOarsman->EndStroke(side);
}

void CComboOar::StartRest() {
  CAnimatedOar::StartRest();
  m_pOarsman->StartRest();
}

void CComboOar::Update(CFrameTime* frame) {
  m_fIdleTime += frame->dt;
  if (m_fIdleTime > m_fRestDelay) {
    StartRest();
    // Starts the count afresh, so StartRest is tried again only after another full delay, and does
    // nothing if the rest is still on.
    m_fIdleTime = 0;
  }
  CAnimatedOar::Update(frame);
  m_pOarsman->Update(frame);
}

void CComboOar::SetPosition(const QVec3& position) {
  CAnimatedObj::SetPosition(position);
  // Both models get the same position and, below, the same rotation, so the hands stay on the oars
  // only if each call is passed on to both.
  m_pOarsman->CAnimatedObj::SetPosition(position);
}

void CComboOar::SetRotation(const QMatrix& rotation) {
  CAnimatedObj::SetRotation(rotation);
  m_pOarsman->CAnimatedObj::SetRotation(rotation);
}

void CComboOar::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  CAnimatedObj::SetViewProjection(viewProjection, lights);
  m_pOarsman->CAnimatedObj::SetViewProjection(viewProjection, lights);
}
