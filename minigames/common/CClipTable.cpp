/*
 * Switches several models between animation clips by one shared index, so that a change is applied
 * to all of them in the same call. AddTracks first puts the clips on an instance as paused tracks;
 * CrossFadeTo, CutTo and Restart then wake the one wanted. The queries read the first model alone
 * and let it stand for the rest.
 */
#include "minigames/common/CClipTable.h"

#include "Ostrel_src/CModelInstance.h"
#include "scene/animatedobj.h"

void CClipTable::AddTracks(CModelInstance* instance, CAnimator* const* clips, const bool* loops, int count) {
  instance->m_bKeepTracks = 1;
  for (int i = 0; i < count; ++i) {
    // An empty slot is skipped but keeps its index, so clip numbers still match between models.
    if (!clips[i])
      continue;
    instance->AddTrack(clips[i], 1, 1, loops[i], PLAY_FORWARD);
    instance->SetPaused(clips[i], true);
    instance->SetTime(clips[i], 0);
    instance->SetPhase(clips[i], 0);
  }
}

void CClipTable::CrossFadeTo(int from, int to, bool backwards) {
  const int mode = backwards ? PLAY_BACKWARD : PLAY_FORWARD;
  for (const SModel& m : m_Models) {
    CAnimator* next = m.clips[to];
    if (!next)
      continue;
    // Time and weight are left alone here, so a clip can turn round in mid-play without a jump.
    if (from == to) {
      m.instance->SetPlayMode(next, mode);
      continue;
    }
    m.instance->SetPaused(next, false);
    m.instance->SetPlayMode(next, mode);
    m.instance->SetTime(next, 0);
    m.instance->SetFade(next, 5, 0);
    // A negative index means there is no clip to leave. A model without the new clip never gets
    // here and goes on playing its old one.
    if (CAnimator* old = from >= 0 ? m.clips[from] : nullptr)
      m.instance->SetFade(old, -5, 1);
  }
}

void CClipTable::CutTo(int from, int to) {
  for (const SModel& m : m_Models) {
    // Pausing comes before the new clip is looked up, so a model that lacks it stops on its old
    // pose. It also comes before the unpausing below, so a cut from a clip to itself restarts it.
    if (CAnimator* old = from >= 0 ? m.clips[from] : nullptr)
      m.instance->SetPaused(old, true);
    CAnimator* next = m.clips[to];
    if (!next)
      continue;
    m.instance->SetPlayMode(next, PLAY_FORWARD);
    m.instance->SetPaused(next, false);
    m.instance->SetTime(next, 0);
    m.instance->SetFade(next, 0, 1);
  }
}

// The play direction stays as it was last set, unlike in CutTo.
void CClipTable::Restart(int clip) {
  for (const SModel& m : m_Models) {
    if (CAnimator* a = m.clips[clip]) {
      m.instance->SetPaused(a, false);
      m.instance->SetTime(a, 0);
      m.instance->SetFade(a, 0, 1);
    }
  }
}

void CClipTable::SetSpeed(int clip, float speed) {
  for (const SModel& m : m_Models)
    if (CAnimator* a = m.clips[clip])
      m.instance->SetSpeed(a, speed);
}

float CClipTable::GetPhase(int clip) const {
  return m_Models.empty() || !m_Models[0].clips[clip] ? -1 : m_Models[0].instance->GetPhase(m_Models[0].clips[clip]);
}

float CClipTable::GetElapsed(int clip) const {
  return m_Models.empty() || !m_Models[0].clips[clip] ? -1
                                                      : m_Models[0].instance->GetElapsedTime(m_Models[0].clips[clip]);
}

float CClipTable::GetTimeLeft(int clip) const {
  return m_Models.empty() || !m_Models[0].clips[clip] ? -1 : m_Models[0].instance->GetTimeLeft(m_Models[0].clips[clip]);
}

// A missing model or clip counts as finished, so code waiting for the end is not held up.
bool CClipTable::IsFinished(int clip) const {
  return m_Models.empty() || !m_Models[0].clips[clip] ||
         IsTrackFinished(m_Models[0].instance, m_Models[0].clips[clip]);
}

float CClipTable::GetLength(int clip) const {
  return m_Models.empty() || !m_Models[0].clips[clip] ? -1 : GetAnimLength(m_Models[0].clips[clip]);
}
