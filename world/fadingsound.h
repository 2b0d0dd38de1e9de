// CFadingSound: a looping sound of Luna's home (the Spirit's) that fades in and out
// and, while it plays, takes the music's place: the louder it is, the quieter the
// music. While playing it is the dialog manager's music channel, so conversations
// lower it like music. Main thread only.
#pragma once
#include "game/CFader.h"

class CSoundRes;

class CFadingSound {
 public:
  static constexpr float FADER_TIME = 1.5f;
  static constexpr float DEFAULT_FADE_TIME = 0.5f;

  // The sound resource of that name (none: the fader runs and nothing plays);
  // hidden, fade time 0.5 s, not playing.
  explicit CFadingSound(const char* soundName);
  ~CFadingSound();
  CFadingSound(const CFadingSound&) = delete;
  CFadingSound& operator=(const CFadingSound&) = delete;

  // Fades in over `fadeTime`; a sound not yet playing starts looping at level 0 and
  // becomes the dialog manager's music channel.
  void Start(float fadeTime);
  // Fades out over `fadeTime`.
  void Stop(float fadeTime);
  // Advances the fader. While playing and not fully out: with m = the music setting
  // / 10 and v the fade value, the sound plays at v m and the music at m - v m. Once
  // fully out: the sound stops and the music channel is cleared.
  void Update(float dt);

  bool IsPlaying() const { return m_bPlaying; }
  const CFader& GetFader() const { return m_Fader; }
  CSoundRes* GetSound() const { return m_pSound; }
  int GetBuffer() const { return m_iBuffer; }

 private:
  CSoundRes* m_pSound;
  CFader m_Fader{FADER_TIME};
  bool m_bPlaying = false;
  int m_iBuffer = -1;
};
