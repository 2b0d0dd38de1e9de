// The sound manager every game mode gets: the sound manager plus stereo pairs,
// two mono effects "<base>L" and "<base>R" played hard left and hard right.
// Main thread.
#pragma once
#include <string>

#include "Ostrel_src/CSoundManager.h"

class CStereoSound {
 public:
  CSoundHandle* m_pLeft = nullptr;   // references from the manager's cache
  CSoundHandle* m_pRight = nullptr;
  std::string m_strName;             // the base name
  int m_iLeftIndex = -1;
  int m_iRightIndex = -1;
  float m_fLevel = 1.0f;

  // Plays both halves (loop flag as CSoundHandle::Play takes it), the left wave on
  // the left speaker only and the right wave on the right only, at the pair's level.
  void Play(int loopFlag);
  void Stop();
  void SetLevel(float level);
  void SetFrequency(int frequency);

 private:
  void ApplyLevel();
};

class CExtSoundManager : public CSoundManager {
 public:
  explicit CExtSoundManager(const char* folderPrefix);
  ~CExtSoundManager() override;

  // A new pair on every call (also for a base name already filed).
  CStereoSound* GetStereoSound(const char* baseName);
  void ReleaseStereoSound(CStereoSound* pair);
  int GetStereoCount() const { return m_pStereoTable->GetCount(); }

 private:
  CNameHash<CStereoSound>* m_pStereoTable;
};
