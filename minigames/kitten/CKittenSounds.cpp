// The kitten game's paired sounds.
#include "minigames/kitten/CKittenSounds.h"

#include "Ostrel_src/CSoundManager.h"
#include "resources/qwresource.h"

// Plays the game's sounds as left and right pairs found once by name, with the loop flag and
// volume taken from this table, whose rows must keep the order of the enum.
const CKittenSounds::SPairInfo CKittenSounds::PAIRS[PAIR_COUNT] = {
    {"happy_l", "happy_r", false, 1.0f},       {"cat_l", "cat_r", false, 0.5f},
    {"pissed_off_l", "pissed_off_r", false, 0.7f}, {"train_l", "train_r", true, 0.4f},
    {"pillow1_l", "pillow1_r", false, 1.0f},   {"pillow2_l", "pillow2_r", false, 1.0f},
    {"hand_l", "hand_r", false, 1.0f}};

CKittenSounds::CKittenSounds() {
  for (int i = 0; i < PAIR_COUNT; ++i) {
    m_apPairs[i][0] = FindResource<CSoundRes>(CResManager::GROUP_SOUND, PAIRS[i].left);
    m_apPairs[i][1] = FindResource<CSoundRes>(CResManager::GROUP_SOUND, PAIRS[i].right);
  }
}

void CKittenSounds::Play(int index) {
  if (index < 0 || index >= PAIR_COUNT)
    return;
  // A looping pair passes 0 as its play count and the others 1.
  for (CSoundRes* sound : m_apPairs[index])
    if (sound)
      sound->Play(PAIRS[index].loop ? 0 : 1, PAIRS[index].volume);
}

void CKittenSounds::Pause() {
  if (m_bPaused)
    return;
  m_bPaused = true;
  // Acts on the whole sound manager, not just these pairs; the flag only knows of pauses made
  // through this object.
  if (g_pSoundManager)
    g_pSoundManager->PauseAll();
}

void CKittenSounds::Resume() {
  if (!m_bPaused)
    return;
  m_bPaused = false;
  if (g_pSoundManager)
    g_pSoundManager->ResumeAll();
}
