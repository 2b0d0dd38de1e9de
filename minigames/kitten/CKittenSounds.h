// The kitten game's seven sound events, each a pair of a left-channel and a
// right-channel sound played together. Main thread only.
#pragma once

class CSoundRes;

class CKittenSounds {
 public:
  enum { HAPPY, CAT, PISSED_OFF, TRAIN, PILLOW1, PILLOW2, HAND, PAIR_COUNT };
  struct SPairInfo {
    const char* left;
    const char* right;
    bool loop;
    float volume;
  };
  static const SPairInfo PAIRS[PAIR_COUNT];

  // Looks the fourteen Sound resources up; a missing one plays nothing.
  CKittenSounds();
  // Starts both sounds of the pair; an index outside 0..6 plays nothing.
  void Play(int index);
  // Pauses or resumes every sound, once per change.
  void Pause();
  void Resume();
  bool IsPaused() const { return m_bPaused; }

 private:
  CSoundRes* m_apPairs[PAIR_COUNT][2] = {};
  bool m_bPaused = false;
};
