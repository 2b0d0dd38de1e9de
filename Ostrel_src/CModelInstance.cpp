// Model instances: tracks, their clocks and fades, pose blending into the bones,
// animation events and the bone matrices.
#include "Ostrel_src/CModelInstance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Ostrel_src/CAnimEventQueue.h"
#include "Ostrel_src/CCollisionManager.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"

namespace {

// Floating-point remainder with L added when it is negative.
float WrapTime(float a, float length) {
  // fmod keeps the sign of its first argument, so a backward clock gone below zero needs the
  // shift: with length 4, -1 stays -1 and becomes 3.
  float r = std::fmod(a, length);
  return r < 0 ? r + length : r;
}

// Neutral pose with no weight gathered yet. A bone that no track drives keeps it instead of the
// pose left by an earlier update.
void ResetPose(CBone* bone) {
  bone->m_fBlendWeightSum = 0;
  bone->m_bBlend = true;
  bone->m_vPosition = QVec3(0, 0, 0);
  bone->m_vScale = QVec3(1, 1, 1);
  bone->m_qRotation = QQuat(0, 0, 0, 1);
}

}  // namespace

// ---- Tracks ----

CAnimationTrack::CAnimationTrack(CAnimator* animator, float weight, float fadeRate, bool loop, int playMode)
    : m_iPlayMode(playMode),
      m_bLoop(loop),
      m_fStartTime(g_fGameTime),
      m_fWeight(weight),
      m_fFadeRate(fadeRate),
      m_pAnimator(animator) {}

CAnimationTrack::~CAnimationTrack() {
  for (SBoneBinding& b : m_bindings)
    delete b.attachment;
}

void CAnimationTrack::UpdateTime() {
  // A speed of 0 holds the track where it is.
  if (m_bStopped || m_iPlayMode == PLAY_FROZEN || m_fSpeed == 0)
    return;
  const float length = m_pAnimator->GetLength();
  // c runs upward in both directions and backward play mirrors it. With length 4 and c = 5, a
  // backward loop gets -1, wrapped to 3, while a backward single run stays at 0.
  const float c = (g_fGameTime - m_fStartTime) * m_fSpeed;
  if (m_bLoop)
    m_fTime = m_iPlayMode == PLAY_BACKWARD ? WrapTime(length - c, length) : WrapTime(c, length);
  else
    m_fTime = m_iPlayMode == PLAY_BACKWARD ? std::max(0.0f, length - c) : std::min(c, length);
}

void CAnimationTrack::Apply() {
  UpdateTime();
  // The step since the previous application lets the animator queue the event keys
  // passed; the first application (previous time -1) tests the current frame only.
  const float delta = m_fPreviousTime >= 0 ? m_fTime - m_fPreviousTime : -1;
  m_pAnimator->SetTime(m_fTime, delta, m_bLoop);
  m_fPreviousTime = m_fTime;
  // ApplyToBone gets no weight argument; the weight travels in this global, so it must be set for
  // this track before the loop.
  g_fBlendWeight = m_fWeight;
  for (SBoneBinding& b : m_bindings)
    m_pAnimator->ApplyToBone(b.bone, b.attachment);
}

void CAnimationTrack::SyncStartTime() {
  if (m_fSpeed == 0)
    return;  // the clock is not read while the track is held
  // Solves UpdateTime's formula for the start time. Backward, with length 4, time 1 and speed 2,
  // the start lies 1.5 s in the past: c = 3, and 4 - 3 = 1 again.
  if (m_iPlayMode == PLAY_BACKWARD)
    m_fStartTime = g_fGameTime + (m_fTime - m_pAnimator->GetLength()) / m_fSpeed;
  else
    m_fStartTime = g_fGameTime - m_fTime / m_fSpeed;
}

void CAnimationTrack::SetPhase(float fraction) {
  m_fTime = m_pAnimator->GetLength() * fraction;
  SyncStartTime();
}

float CAnimationTrack::GetPhase() {
  UpdateTime();
  return m_fTime / m_pAnimator->GetLength();
}

void CAnimationTrack::SetTime(float seconds) {
  if (m_iPlayMode == PLAY_BACKWARD)
    m_fStartTime = g_fGameTime + m_pAnimator->GetLength() / m_fSpeed - seconds;
  else
    m_fStartTime = g_fGameTime - seconds;
  UpdateTime();
}

void CAnimationTrack::SetTimeFromEnd(float seconds) {
  if (m_iPlayMode == PLAY_BACKWARD)
    m_fStartTime = g_fGameTime - seconds;
  else
    m_fStartTime = g_fGameTime + m_pAnimator->GetLength() / m_fSpeed - seconds;
  UpdateTime();
}

// The time is read under the old mode, then the start is recomputed for the new one, so the
// animation turns round at its current frame.
void CAnimationTrack::SetPlayMode(int mode) {
  UpdateTime();
  m_iPlayMode = mode;
  SyncStartTime();
}

// The order matters as in SetPlayMode. Going from speed 1 to 2 at time 3 puts the start 1.5 s ago,
// so the clock still reads 3.
void CAnimationTrack::SetSpeed(float speed) {
  UpdateTime();
  m_fSpeed = speed;
  SyncStartTime();
}

void CAnimationTrack::SetPaused(bool paused) {
  // Resuming a running track must do nothing: m_fTime dates from its last update, and syncing to
  // it would drop the time passed since.
  if (paused == m_bStopped)
    return;
  m_bStopped = paused;
  if (!paused)
    SyncStartTime();
}

// The phase is read while the old flag still holds. With length 3 and a loop clock at 7 the time
// is 1; clearing the flag alone would clamp 7 to 3, so SetPhase moves the start to make the clock
// read 1.
void CAnimationTrack::SetLooping(bool loop) {
  float phase = GetPhase();
  m_bLoop = loop;
  SetPhase(phase);
}

float CAnimationTrack::GetDuration() { return m_pAnimator->GetLength() / m_fSpeed; }

// Real seconds, not wrapped for a loop, so GetTimeLeft can go negative: with duration 3, 7 s after
// the start it gives -4.
float CAnimationTrack::GetElapsedTime() const { return g_fGameTime - m_fStartTime; }

float CAnimationTrack::GetTimeLeft() { return GetDuration() - (g_fGameTime - m_fStartTime); }

// ---- Instances ----

CModelInstance::CModelInstance(CModel* model, bool offsetBone) : m_pModel(model) {
  MatrixIdentity(&m_mRotation);
  MatrixIdentity(&m_mWorld);
  if (offsetBone) {
    m_pOffsetBone = new CBone();
    m_pOffsetBone->m_name = "$OFFSET$";
  }
}

CModelInstance::CModelInstance(const char* modelName, bool offsetBone)
    : CModelInstance(g_pModelManager->GetModel(modelName), offsetBone) {
  m_bOwnsModel = true;
}

CModelInstance::~CModelInstance() {
  while (CTrackList::Node* n = m_tracks.GetHead()) {
    delete n->item;
    m_tracks.PopFront();
  }
  delete m_pOffsetBone;
  // The global can be null when an instance outlives the manager; then there is nothing to release
  // the model to.
  if (m_bOwnsModel && g_pModelManager)
    g_pModelManager->ReleaseModel(m_pModel);
}

void CModelInstance::ForEachBone(void (*step)(CBone*)) {
  for (CBone& bone : m_pModel->m_bones)
    step(&bone);
  if (m_pOffsetBone)
    step(m_pOffsetBone);
}

void CModelInstance::DeleteTrack(CAnimationTrack* track) {
  m_tracks.Remove(track);
  delete track;
}

// Weights are stepped in a pass of their own. The settling pass restarts from the head after a
// deletion, and stepping inside it could move a weight twice in one frame.
void CModelInstance::Update() {
  for (CTrackList::Node* n = m_tracks.GetHead(); n; n = n->next)
    if (!n->item->m_bStopped)
      n->item->m_fWeight += n->item->m_fFadeRate * g_fFrameTime;

  // Settle the fades: full weight ends a fade-in, no weight ends the track.
  for (CTrackList::Node* n = m_tracks.GetHead(); n;) {
    CAnimationTrack* t = n->item;
    n = n->next;
    if (t->m_bStopped)
      continue;
    // A fade-in from 0.9 at rate 2 over 0.1 s reaches 1.1 and is set back to 1 with rate 0, so
    // later updates leave it alone.
    if (t->m_fFadeRate > 0 && t->m_fWeight > 1) {
      t->m_fWeight = 1;
      t->m_fFadeRate = 0;
    } else if (t->m_fFadeRate <= 0 && t->m_fWeight <= 0) {
      if (m_bKeepTracks) {
        t->m_bStopped = true;
      } else {
        DeleteTrack(t);
        n = m_tracks.GetHead();
      }
    }
  }
  Pose();
}

// The matrices are built last, from the finished blend of all tracks. Each applied track's
// previous time advances here too, so the next Update steps on from this pose.
void CModelInstance::Pose() {
  ForEachBone(ResetPose);

  // The event handler may add, remove or replace tracks, so walk a copy of the list
  // and skip the tracks it has taken away meanwhile.
  std::vector<CAnimationTrack*> tracks;
  tracks.reserve(static_cast<size_t>(m_tracks.GetCount()));
  for (CTrackList::Node* n = m_tracks.GetHead(); n; n = n->next)
    tracks.push_back(n->item);
  CreateAnimEventQueue();
  for (CAnimationTrack* t : tracks) {
    // Find compares pointers only, so it can be asked about a track already deleted; it must come
    // before m_bStopped is read. Tracks the handler adds are not in the copy and join at the next
    // pose.
    if (!m_tracks.Find(t) || t->m_bStopped)
      continue;
    t->Apply();
    if (m_pEventHandler)
      while (!AnimEventIsEmpty(g_pAnimEventQueue) && m_tracks.Find(t))
        m_pEventHandler->OnAnimationEvent(t, AnimEventPop(g_pAnimEventQueue));
    // Drops what is left when there is no handler or the handler removed the track, so the next
    // track is not credited with these events.
    AnimEventClear(g_pAnimEventQueue);
  }

  ForEachBone([](CBone* bone) { bone->BuildMatrix(); });
}

// Stopped tracks still in the list count as well. When several play the animator, a blending one
// added last is found first, since AddTrack puts those at the head.
CAnimationTrack* CModelInstance::FindTrack(CAnimator* animator) {
  for (CTrackList::Node* n = m_tracks.GetHead(); n; n = n->next)
    if (n->item->m_pAnimator == animator)
      return n->item;
  return nullptr;
}

// Adds a track even when the animator already has one. Bindings hold raw bone pointers, so the
// model's bones must not move in memory while the track lives.
void CModelInstance::AddTrack(CAnimator* animator, float fadeRate, float startWeight, bool loop, int playMode) {
  auto* track = new CAnimationTrack(animator, startWeight, fadeRate, loop, playMode);
  auto bind = [&](CBone* bone) {
    if (CAttachedInfo* a = animator->CreateAttachment(bone))
      track->m_bindings.push_back({bone, a});
  };
  for (CBone& bone : m_pModel->m_bones)
    bind(&bone);
  if (m_pOffsetBone)
    bind(m_pOffsetBone);
  // Blending tracks go first (the newest first), additive ones after them.
  if (animator->m_iBlend)
    m_tracks.PushFront(track);
  else
    m_tracks.PushBack(track);
}

bool CModelInstance::RemoveTrack(CAnimator* animator) {
  CAnimationTrack* t = FindTrack(animator);
  if (!t)
    return false;
  DeleteTrack(t);
  return true;
}

void CModelInstance::Play(CAnimator* animator, float fadeRate, float startWeight, bool loop, int playMode) {
  if (startWeight >= 1) {
    if (m_bKeepTracks) {
      for (CTrackList::Node* n = m_tracks.GetHead(); n; n = n->next)
        n->item->m_bStopped = true;
    } else {
      while (CTrackList::Node* n = m_tracks.GetHead()) {
        delete n->item;
        m_tracks.PopFront();
      }
    }
    // Weight 1 with rate 1 goes over 1 as soon as time passes, and Update then settles it at
    // weight 1, rate 0.
    AddTrack(animator, 1, 1, loop, playMode);
    return;
  }
  // Runs before AddTrack, or the new track would fade out with the rest. A rate of 4 takes a track
  // from 1 to 0 in 0.25 s. Additive tracks fade too, and a null animator only fades out what is
  // playing.
  for (CTrackList::Node* n = m_tracks.GetHead(); n; n = n->next)
    n->item->m_fFadeRate = -fadeRate;
  if (animator)
    AddTrack(animator, fadeRate, startWeight, loop, playMode);
}

namespace {

// Runs `op` on the instance's track of the animator; nothing without one.
template <class Op>
void Tell(CModelInstance* inst, CAnimator* animator, Op op) {
  if (CAnimationTrack* t = inst->FindTrack(animator))
    op(t);
}

// The answer of `op` for the instance's track of the animator, `none` without one.
template <class R, class Op>
R Ask(CModelInstance* inst, CAnimator* animator, R none, Op op) {
  CAnimationTrack* t = inst->FindTrack(animator);
  return t ? op(t) : none;
}

}  // namespace

void CModelInstance::SetFade(CAnimator* animator, float fadeRate, float weight) {
  Tell(this, animator, [&](CAnimationTrack* t) {
    t->m_fFadeRate = fadeRate;
    if (weight >= 0)
      t->m_fWeight = weight;
  });
}

void CModelInstance::SetPaused(CAnimator* animator, bool paused) {
  Tell(this, animator, [&](CAnimationTrack* t) { t->SetPaused(paused); });
}

bool CModelInstance::IsPaused(CAnimator* animator) {
  return Ask(this, animator, true, [](CAnimationTrack* t) { return t->IsPaused(); });
}

void CModelInstance::SetPlayMode(CAnimator* animator, int mode) {
  Tell(this, animator, [&](CAnimationTrack* t) { t->SetPlayMode(mode); });
}

int CModelInstance::GetPlayMode(CAnimator* animator) {
  // The cast makes R int. The bare enumerator would make R its unnamed enum type, to which the int
  // result does not convert.
  return Ask(this, animator, static_cast<int>(PLAY_FROZEN), [](CAnimationTrack* t) { return t->GetPlayMode(); });
}

void CModelInstance::SetSpeed(CAnimator* animator, float speed) {
  Tell(this, animator, [&](CAnimationTrack* t) { t->SetSpeed(speed); });
}

float CModelInstance::GetSpeed(CAnimator* animator) {
  return Ask(this, animator, -1.0f, [](CAnimationTrack* t) { return t->GetSpeed(); });
}

void CModelInstance::SetPhase(CAnimator* animator, float fraction) {
  Tell(this, animator, [&](CAnimationTrack* t) { t->SetPhase(fraction); });
}

float CModelInstance::GetPhase(CAnimator* animator) {
  return Ask(this, animator, -1.0f, [](CAnimationTrack* t) { return t->GetPhase(); });
}

void CModelInstance::SetTime(CAnimator* animator, float seconds) {
  Tell(this, animator, [&](CAnimationTrack* t) { t->SetTime(seconds); });
}

void CModelInstance::SetTimeFromEnd(CAnimator* animator, float seconds) {
  Tell(this, animator, [&](CAnimationTrack* t) { t->SetTimeFromEnd(seconds); });
}

float CModelInstance::GetElapsedTime(CAnimator* animator) {
  return Ask(this, animator, -1.0f, [](CAnimationTrack* t) { return t->GetElapsedTime(); });
}

float CModelInstance::GetDuration(CAnimator* animator) {
  return Ask(this, animator, -1.0f, [](CAnimationTrack* t) { return t->GetDuration(); });
}

float CModelInstance::GetTimeLeft(CAnimator* animator) {
  return Ask(this, animator, -1.0f, [](CAnimationTrack* t) { return t->GetTimeLeft(); });
}

void CModelInstance::SetLooping(CAnimator* animator, bool loop) {
  Tell(this, animator, [&](CAnimationTrack* t) { t->SetLooping(loop); });
}

bool CModelInstance::IsLooping(CAnimator* animator) {
  return Ask(this, animator, false, [](CAnimationTrack* t) { return t->IsLooping(); });
}

// ---- Drawing ----

QMatrix CModelInstance::BuildWorld(const QMatrix* parent) {
  QMatrix scale, translation;
  MatrixScaling(&scale, m_vScale.x, m_vScale.y, m_vScale.z);
  MatrixTranslation(&translation, m_vPosition.x, m_vPosition.y, m_vPosition.z);
  // Row-vector order: the model is scaled along its own axes, then turned, then moved. m_mWorld is
  // kept without the parent because Draw needs sphere centres in world space.
  m_mWorld = scale * m_mRotation * translation;
  return m_mWorld * *parent;
}

void CModelInstance::DrawMesh(CModelMesh* mesh) {
  if (!mesh->m_pShader || !mesh->m_pData)
    return;
  mesh->m_pShader->Begin();
  mesh->m_pShader->Draw(mesh->m_pData);
  mesh->m_pShader->End();
}

void CModelInstance::Draw(const QMatrix* parent, CCollidable* owner, bool updateFirst) {
  if (updateFirst)
    Update();
  // Comes after Update, because an event handler may move the instance, and before the spheres,
  // which read the m_mWorld set here.
  const QMatrix toClip = BuildWorld(parent);

  if (owner && g_pCollisionManager) {
    for (CBone& bone : m_pModel->m_bones) {
      for (const CBoneSphere& sphere : bone.m_spheres) {
        QVec3 posed, centre;
        Vec3TransformCoord(&posed, &sphere.m_vCentre, &bone.m_mMatrix);
        Vec3TransformCoord(&centre, &posed, &m_mWorld);
        // Only the x scale reaches the radius, so a uniform scale is assumed: radius 2 at scale
        // 1.5 gives 3.
        g_pCollisionManager->AddSphere(centre, sphere.m_fRadius * m_vScale.x, owner);
      }
    }
  }

  // Checked only now, so that posing, events and collision spheres work without a device.
  if (!g_Engine.pDevice)
    return;
  SetTransformMatrix(&toClip);
  for (CModelMesh& mesh : m_pModel->m_meshes) {
    if (mesh.GetPaletteSize() > MAX_PALETTE_BONES)
      continue;
    for (int i = 0; i < mesh.GetPaletteSize(); ++i)
      SetBoneMatrix(i, &mesh.m_palette[i]->m_mMatrix);
    DrawMesh(&mesh);
  }
}

// ---- Static instances ----

CStaticModelInstance::CStaticModelInstance(CModel* model) : CModelInstance(model, false) { MatrixIdentity(&m_mWorld); }

// Call this before SetLights, which takes its directions from this position; the world matrix
// follows at the next Draw.
void CStaticModelInstance::SetTransform(const QVec3& position, const QVec3& scale, const QMatrix& rotation) {
  m_vPosition = position;
  m_vScale = scale;
  m_mRotation = rotation;
}

void CStaticModelInstance::SetLights(const QVec3& light1, const QVec3& colour1, float, const QVec3& light2,
                                     const QVec3& colour2, float, const QVec3& ambient) {
  const QVec3* lights[2] = {&light1, &light2};
  const QVec3* colours[2] = {&colour1, &colour2};
  // Directions fill slots 0 and 1, colours slots 2 and 3. A colour value of 64 becomes 0.5.
  for (int k = 0; k < 2; ++k) {
    QVec3 d = *lights[k] - m_vPosition;
    Vec3Normalize(&d, &d);
    m_avLights[k] = QVec4(d, 1);
    m_avLights[2 + k] = QVec4(*colours[k] / 128, 0);
  }
  m_avLights[4] = QVec4(ambient / 128, 1);
}

void CStaticModelInstance::Draw(const QMatrix* parent) {
  if (!g_Engine.pDevice)
    return;
  // Sends the array as 20 consecutive floats, so the order of m_avLights is the register order,
  // with the ambient colour last in c40.
  g_Engine.pDevice->SetVertexShaderConstantF(36, &m_avLights[0].x, 5);
  const QMatrix toClip = BuildWorld(parent);
  SetTransformMatrix(&toClip);
  for (CModelMesh& mesh : m_pModel->m_meshes)
    if (mesh.GetPaletteSize() <= MAX_PALETTE_BONES)
      DrawMesh(&mesh);
}

QVec3* CopyVector3(QVec3* out, const float* source) {
  *out = QVec3(source[0], source[1], source[2]);
  return out;
}
