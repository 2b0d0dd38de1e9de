// The Spirit's sound in Luna's home, fading against the music.
#include "world/fadingsound.h"

#include "Ostrel_src/CSoundManager.h"
#include "dialog/CDialogManager.h"
#include "game/CGameData.h"
#include "resources/qwresource.h"

// Runs a sound and a fader side by side. Start begins playback once and raises the fader, Stop
// merely lowers it, and Update turns the fade value into volumes and ends playback when the fader
// is hidden. Update must therefore keep running after Stop, or the sound goes on.
CFadingSound::CFadingSound(const char* soundName)
    : m_pSound(FindResource<CSoundRes>(CResManager::GROUP_SOUND, soundName)) {
  m_Fader.SetFadeTime(DEFAULT_FADE_TIME);
  m_Fader.HideNow();
}

CFadingSound::~CFadingSound() {
  if (m_bPlaying) {
    if (m_pSound)
      m_pSound->Stop();
    if (CDialogManager* dialogs = CDialogManager::GetInstance())
      dialogs->SetMusicChannel(-1, nullptr);
  }
}

void CFadingSound::Start(float fadeTime) {
  m_Fader.SetFadeTime(fadeTime);
  m_Fader.FadeIn();
  // A Start during a fade-out turns the fader round without playing the sound a second time.
  if (m_bPlaying)
    return;
  m_bPlaying = true;
  if (m_pSound) {
    m_pSound->Play(0, 0.0f);
    m_iBuffer = m_pSound->m_iBuffer;
  }
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->SetMusicChannel(m_iBuffer, m_pSound ? m_pSound->m_pSound : nullptr);
}

void CFadingSound::Stop(float fadeTime) {
  m_Fader.SetFadeTime(fadeTime);
  m_Fader.FadeOut();
}

void CFadingSound::Update(float dt) {
  m_Fader.Update(dt);
  if (!m_bPlaying)
    return;
  if (m_Fader.GetState() != CFader::STATE_HIDDEN) {
    int sound = 10, music = 10;
    CGameData::GetInstance()->GetVolumeSettings(&sound, &music);
    const float m = static_cast<float>(music) / 10.0f;
    const float v = m_Fader.GetValue();
    if (g_pSoundManager) {
      // The effect level is lifted so that the buffer plays at exactly v m.
      g_pSoundManager->SetSoundVolume(1, 1);
      if (m_pSound)
        m_pSound->SetVolume(v * m);
      // With a music setting of 8 and a fade value of 0.25, m is 0.8: the sound gets 0.2 and the
      // music 0.6, so the two add up to m.
      g_pSoundManager->SetMusicVolume(m - v * m, m - v * m);
      const float s = static_cast<float>(sound) / 10.0f;
      g_pSoundManager->SetSoundVolume(s, s);
    }
    return;
  }
  if (m_pSound)
    m_pSound->Stop();
  // Clearing the flag lets the next Start play the sound anew.
  m_bPlaying = false;
  m_iBuffer = -1;
  if (CDialogManager* dialogs = CDialogManager::GetInstance())
    dialogs->SetMusicChannel(-1, nullptr);
}
