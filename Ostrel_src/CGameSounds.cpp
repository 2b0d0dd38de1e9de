// Footsteps, sound lists, menu sounds and distance-faded sounds.
#include "Ostrel_src/CGameSounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Ostrel_src/CSoundManager.h"
#include "resources/qwresource.h"

namespace {

// Looks up sounds by name once, when an object is built, and keeps the pointers for later plays.
// Footsteps and rotating lists each hold an index that moves on with every play, so calls step
// through the samples in order. A positional sound instead keeps the buffer number that Play
// returned, since later updates need it to change the volume or stop the loop. A lookup may give
// null, so callers test the pointer before they store or play it.
CSoundRes* FindSound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

constexpr int kOnce = 1;  // loop flag: play once

}  // namespace

// ---------------------------------------------------------------------------
// Footsteps

CFootsteps::CFootsteps() : m_pCurrent(&m_surfaces[0]) {
  Build(&m_surfaces[0], "noga", 3);
  Build(&m_surfaces[1], "noga_p", 2);
  Build(&m_surfaces[2], "noga_k", 2);
}

// With base "noga" and i = 1 the names are "lnoga1" for foot 0 and "pnoga1" for foot 1. Names not
// found are skipped, so a list can be shorter than count.
void CFootsteps::Build(SSurface* surface, const char* base, int count) {
  static const char* const kFeet[2] = {"l", "p"};
  for (int foot = 0; foot < 2; ++foot)
    for (int i = 1; i <= count; ++i)
      if (CSoundRes* sound = FindSound((kFeet[foot] + std::string(base) + std::to_string(i)).c_str()))
        surface->sounds[foot].push_back(sound);
}

// The step indices are left alone, so a surface selected again goes on from where it stopped.
void CFootsteps::SetSurface(int type) { m_pCurrent = &m_surfaces[type == 1 ? 1 : type == 3 ? 2 : 0]; }

void CFootsteps::Play(int foot) {
  if (foot < 0 || foot > 1)
    return;
  std::vector<CSoundRes*>& sounds = m_pCurrent->sounds[foot];
  if (sounds.empty())
    return;
  // A reference, so the step is stored in the surface. The modulo uses the real list length: three
  // sounds give 0, 1, 2, 0. The empty check above keeps the divisor from being zero.
  int& next = m_pCurrent->next[foot];
  sounds[next]->Play(kOnce, 1.0f);
  next = (next + 1) % static_cast<int>(sounds.size());
}

// ---------------------------------------------------------------------------
// Sound lists and menu sounds

void CMiniGameSound::PlayNext() {
  if (m_iNext >= 0 && m_iNext < static_cast<int>(m_sounds.size()))
    m_sounds[m_iNext]->Play(kOnce, 1.0f);
  // The wrap follows the wrap count, not the list length: with a count of 3 and two sounds, every
  // third call is silent.
  m_iNext = m_iNext + 1 == m_iWrapCount ? 0 : m_iNext + 1;
}

void CMiniGameSound::Add(CSoundRes* sound) {
  if (!sound)
    return;
  if (m_sounds.size() == m_sounds.capacity())
    m_sounds.reserve(m_sounds.capacity() + 5);
  m_sounds.push_back(sound);
}

CMenuSound::CMenuSound()
    : CMiniGameSound(1), m_pSelect(FindSound("menuX")), m_pBack(FindSound("menuback")), m_pTest(FindSound("test")) {
  Add(FindSound("menumove"));
}

void CMenuSound::PlaySelect() {
  if (m_pSelect)
    m_pSelect->Play(kOnce, 1.0f);
}

void CMenuSound::PlayBack() {
  if (m_pBack)
    m_pBack->Play(kOnce, 1.0f);
}

void CMenuSound::PlayTest() {
  if (m_pTest)
    m_pTest->m_pSound->Play(kOnce, 1.0f, 1.0f, 44100);
}

// ---------------------------------------------------------------------------
// Distance

CPositionalSound::CPositionalSound(const char* name, const QVec3& position, float radius)
    : m_pSound(FindSound(name)), m_fRadius(radius), m_vPosition(position) {}

float CPositionalSound::GetLevel(const QVec3& listener) const {
  // A sound without an audible radius (a level dummy without "radius") is heard
  // nowhere.
  if (!(m_fRadius > 0))
    return -1.0f;
  QVec3 offset(listener.x - m_vPosition.x, listener.y - m_vPosition.y, listener.z - m_vPosition.z);
  // With radius 10, distance 5 gives 0.75, distance 10 gives 0 and distance 20 gives -3.
  float ratio = Vec3Length(&offset) / m_fRadius;
  return 1.0f - ratio * ratio;
}

void CPositionalSound::Update(const QVec3& listener) {
  if (!m_pSound)
    return;
  float level = GetLevel(listener);
  CSoundHandle* handle = m_pSound->m_pSound;
  if (m_bPlaying) {
    if (level < 0) {
      handle->Stop(m_iBuffer);
      m_iBuffer = 0;
      m_bPlaying = false;
    } else {
      handle->SetVolume(m_iBuffer, level, level);
    }
  } else if (level > 0) {
    // The loop starts at full volume, so the level must be set right after Play.
    m_iBuffer = handle->Play(0, 1.0f, 1.0f, 44100);
    handle->SetVolume(m_iBuffer, level, level);
    m_bPlaying = true;
  }
}

void CPositionalSound::Stop() {
  if (!m_bPlaying)
    return;
  if (m_pSound)
    m_pSound->m_pSound->Stop(m_iBuffer);
  m_iBuffer = 0;
  m_bPlaying = false;
}

// With the pointer null, Update returns at once and a later Stop only clears the state without
// touching the handle.
void CPositionalSound::Reset() {
  m_iBuffer = 0;
  m_pSound = nullptr;
}

void PlaySoundByDistance(CSoundHandle* sound, const QVec3& a, const QVec3& b) {
  if (!sound)
    return;
  QVec3 offset(a.x - b.x, a.y - b.y, a.z - b.z);
  float metres = Vec3Length(&offset) / 39.37f;
  // At 36 m this is 3 / 6 = 0.5. At distance 0 the quotient is infinite and min brings it down to
  // 1.
  float level = std::min(1.0f, 3.0f / std::sqrt(metres));
  int buffer = sound->Play(kOnce, 1.0f, 1.0f, 44100);
  sound->SetVolume(buffer, level, level);
}
