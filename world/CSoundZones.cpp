/*
 * Balances a sector's ambient loops against the background music for the position passed in each
 * frame. Update runs the ambient zones, then the cancel zones, then the positional sources, and
 * sets the music level last. A starting loop sends the shared music fader down, while entering a
 * cancel zone sends it up again and fades the loops out. Each loop has a fader of its own and is
 * stopped by its zone once that has run out.
 */
#include "world/CSoundZones.h"

#include <strings.h>

#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CSoundManager.h"
#include "dialog/CDialogManager.h"
#include "game/CGameData.h"
#include "resources/qwresource.h"
#include "scene/property.h"

namespace {
// The comparison is strict, so a radius of 0 contains nothing.
bool Inside(const QVec3& p, const QVec3& centre, float radius) {
  const float x = p.x - centre.x, y = p.y - centre.y, z = p.z - centre.z;
  return x * x + y * y + z * z < radius * radius;
}

// Both settings are on a scale where 10 is full, hence the divisions by 10 in the callers.
void Volumes(int* sound, int* music) {
  *sound = 10;
  *music = 10;
  CGameData::GetInstance()->GetVolumeSettings(sound, music);
}
}  // namespace

// Without a sound or a sound manager the handle is null, and Update then never starts a loop.
CSoundZone::CSoundZone(const QVec3& position, float radius, CSoundRes* sound)
    : m_vPosition(position),
      m_fRadius(radius),
      m_pSound(sound),
      m_pHandle(sound && g_pSoundManager ? g_pSoundManager->KeepSound(sound->m_pSound) : nullptr) {
  m_Fader.HideNow();
}

// Leaving the zone does not end the loop; that takes FadeOut. m_bInside is set only when a loop
// starts, so a loop cancelled while the position stays inside waits for a new entry, whereas one
// re-entered during its fade starts again once it has stopped.
bool CSoundZone::Update(const QVec3& p, float dt) {
  const bool now = Inside(p, m_vPosition, m_fRadius);
  if (!now) {
    m_bInside = false;
  } else if (!m_bInside && !m_bPlaying && m_pHandle) {
    m_bPlaying = m_bInside = true;
    CSoundHandle* handle = m_pHandle;
    m_iChannel = handle->Play(0, 1, 1, 44100);
    if (CDialogManager* dialogs = CDialogManager::GetInstance())
      dialogs->SetMusicChannel(m_iChannel, handle);
    // Silences the loop at once, because this branch returns before the fader's level is applied
    // below.
    handle->SetVolume(m_iChannel, 0, 0);
    m_Fader.SetFadeTime(kFadeTime);
    m_Fader.FadeIn();
    return true;
  }
  m_Fader.Update(dt);
  if (!m_bPlaying)
    return false;
  const float c = m_Fader.GetValue();
  int sound = 10, music = 10;
  Volumes(&sound, &music);
  // The loop follows the music setting, so the sound volume stands at 1 while its level is set and
  // then returns to the sound setting. Music 5 with the fader at 0.5 gives 0.25.
  if (g_pSoundManager)
    g_pSoundManager->SetSoundVolume(1, 1);
  m_pHandle->SetVolume(m_iChannel, music / 10.0f * c, music / 10.0f * c);
  if (g_pSoundManager)
    g_pSoundManager->SetSoundVolume(sound / 10.0f, sound / 10.0f);
  // A loop that has just begun to fade in is near zero too; without the state test it would be
  // stopped straight away.
  const int state = m_Fader.GetState();
  if (c < 0.0001f && (state == CFader::STATE_FADING_OUT || state == CFader::STATE_HIDDEN))
    StopLoop();
  return false;
}

CSoundZone::~CSoundZone() {
  // The loop must stop before the handle it plays on is released.
  StopLoop();
  if (g_pSoundManager)
    g_pSoundManager->ReleaseSound(m_pHandle);
}

void CSoundZone::StopLoop() {
  if (!m_bPlaying)
    return;
  m_bPlaying = false;
  CSoundHandle* handle = m_pHandle;
  handle->Stop(m_iChannel);
  // The music channel may by now be another loop's.
  CDialogManager* dialogs = CDialogManager::GetInstance();
  if (dialogs && dialogs->GetMusicBuffer() == m_iChannel && dialogs->GetMusicSound() == handle)
    dialogs->SetMusicChannel(-1, nullptr);
}

// Only begins the fade. Update has to keep running for the loop to reach silence and stop.
void CSoundZone::FadeOut() {
  if (!m_bPlaying)
    return;
  m_Fader.SetFadeTime(kFadeTime);
  m_Fader.FadeOut();
}

bool CSoundCancelZone::Test(const QVec3& p) {
  if (!Inside(p, m_vPosition, m_fRadius)) {
    m_bInside = false;
    return false;
  }
  if (m_bInside)
    return false;
  m_bInside = true;
  return true;
}

CSoundZones::CSoundZones() = default;

CSoundZones::~CSoundZones() { Clear(); }

void CSoundZones::Load(const CDummyList& dummies) {
  for (const CSceneDummy* dummy : dummies) {
    const CPropertySet* props = dummy->properties;
    const char* loader = props->GetString("loader", "Unknown");
    const float radius = props->GetFloat("radius", 0);
    if (strcasecmp(loader, "sound") == 0) {
      CSoundRes* sound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, props->GetString("sound", "Unknown"));
      // A zone without its sound would play nothing it could stop or fade.
      if (sound && sound->m_pSound)
        m_zones.push_back(std::make_unique<CSoundZone>(dummy->position, radius, sound));
    } else if (strcasecmp(loader, "sound_cancel") == 0) {
      m_cancels.push_back(std::make_unique<CSoundCancelZone>(dummy->position, radius));
    } else if (strcasecmp(loader, "sound_source") == 0) {
      m_sources.push_back(
          std::make_unique<CPositionalSound>(props->GetString("sound", "Unknown"), dummy->position, radius));
    }
  }
  m_MusicFader.ShowNow();
}

void CSoundZones::Update(const QVec3& p, float dt) {
  bool started = false;
  // The zone's Update stands before the flag in the condition, so every zone advances even after
  // one has started.
  for (const auto& zone : m_zones)
    if (zone->Update(p, dt) && !started) {
      started = true;
      m_MusicFader.SetFadeTime(CSoundZone::kFadeTime);
      m_MusicFader.FadeOut();
    }
  bool cancelled = false;
  // Coming after the zones, this also fades out a loop started in the same frame, and the music
  // ends up returning.
  for (const auto& cancel : m_cancels)
    if (cancel->Test(p) && !cancelled) {
      cancelled = true;
      m_MusicFader.SetFadeTime(CSoundZone::kFadeTime);
      m_MusicFader.FadeIn();
      FadeOutAll();
    }
  for (const auto& source : m_sources)
    source->Update(p);
  m_MusicFader.Update(dt);
  int sound = 10, music = 10;
  Volumes(&sound, &music);
  // A fader at 0.5 with music setting 8 gives 0.4.
  const float level = m_MusicFader.GetValue() * music / 10.0f;
  if (g_pSoundManager)
    g_pSoundManager->SetMusicVolume(level, level);
}

void CSoundZones::FadeOutAll() {
  for (const auto& zone : m_zones)
    zone->FadeOut();
}

// Sources are reset before they are destroyed, while the zones stop their loops in their
// destructors. The music fader keeps its level until the next Load shows it.
void CSoundZones::Clear() {
  for (const auto& source : m_sources)
    source->Reset();
  m_zones.clear();
  m_cancels.clear();
  m_sources.clear();
}
