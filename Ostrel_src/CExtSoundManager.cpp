// Stereo pairs and the game's sound manager that keeps them.
#include "Ostrel_src/CExtSoundManager.h"

#include <cstdio>

// Plays two mono sounds as one stereo sound and keeps the pairs handed out by the manager. Play
// stores the index each half returns, and the other calls reach the halves through those indices,
// so they act on the latest Play. A pair with a null half ignores these calls. The manager files
// its pairs in a name table and releases the remaining ones on destruction.
void CStereoSound::ApplyLevel() {
  m_pLeft->SetVolume(m_iLeftIndex, m_fLevel, 0.0f);
  m_pRight->SetVolume(m_iRightIndex, 0.0f, m_fLevel);
}

void CStereoSound::Play(int loopFlag) {
  if (!m_pLeft || !m_pRight)
    return;
  m_iLeftIndex = m_pLeft->Play(loopFlag, 1.0f, 1.0f, 44100);
  m_iRightIndex = m_pRight->Play(loopFlag, 1.0f, 1.0f, 44100);
  // Must follow both Play calls, as it uses their new indices to silence the opposite speakers.
  ApplyLevel();
}

void CStereoSound::Stop() {
  if (!m_pLeft || !m_pRight)
    return;
  m_pLeft->Stop(m_iLeftIndex);
  m_pRight->Stop(m_iRightIndex);
}

void CStereoSound::SetLevel(float level) {
  if (!m_pLeft || !m_pRight)
    return;
  m_fLevel = level;
  ApplyLevel();
}

void CStereoSound::SetFrequency(int frequency) {
  if (!m_pLeft || !m_pRight)
    return;
  m_pLeft->SetFrequency(m_iLeftIndex, frequency);
  m_pRight->SetFrequency(m_iRightIndex, frequency);
}

CExtSoundManager::CExtSoundManager(const char* folderPrefix)
    : CSoundManager(folderPrefix), m_pStereoTable(new CNameHash<CStereoSound>(113)) {}

CExtSoundManager::~CExtSoundManager() {
  // Restarts from the first entry because ReleaseStereoSound removes the one just read.
  while (auto* entry = m_pStereoTable->GetNext(nullptr))
    ReleaseStereoSound(entry->value);
  delete m_pStereoTable;
}

CStereoSound* CExtSoundManager::GetStereoSound(const char* baseName) {
  auto* pair = new CStereoSound;
  pair->m_strName = baseName;
  char name[254];
  std::snprintf(name, sizeof name, "%sL", baseName);
  pair->m_pLeft = GetSound(name);
  std::snprintf(name, sizeof name, "%sR", baseName);
  pair->m_pRight = GetSound(name);
  m_pStereoTable->Add(baseName, pair);
  return pair;
}

void CExtSoundManager::ReleaseStereoSound(CStereoSound* pair) {
  if (!pair)
    return;
  ReleaseSound(pair->m_pLeft);
  ReleaseSound(pair->m_pRight);
  // Remove this pair's own entry: several pairs may share a base name.
  for (auto* e = m_pStereoTable->GetNext(nullptr); e; e = m_pStereoTable->GetNext(e))
    if (e->value == pair) {
      m_pStereoTable->RemoveEntry(e);
      break;
    }
  delete pair;
}
