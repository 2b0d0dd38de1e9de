// A music track streamed from "<name>.wav" in the data folder (any format the
// platform's decoder reads) and looped by polling: once per frame the sound
// manager calls Update, which restarts the track from its beginning when it has
// reached its stop position. Volume and balance come from the music levels.
// A file that cannot be played gives a silent stream that never reaches its end.
// Main thread.
#pragma once
#include <cstdint>

class CPlatMusicStream;

class CMusicStream {
 public:
  explicit CMusicStream(const char* name);
  // Stops when playing.
  ~CMusicStream();
  CMusicStream(const CMusicStream&) = delete;
  CMusicStream& operator=(const CMusicStream&) = delete;

  void Play(bool loop);
  void Update();
  void Stop();
  void Pause();
  void Resume();
  // When playing, applies the global music volume and balance.
  void ApplyVolume();

  bool IsPlaying() const { return m_bPlaying; }
  bool IsPaused() const { return m_bPaused; }
  CPlatMusicStream* GetStream() const { return m_pStream; }

 private:
  CPlatMusicStream* m_pStream;  // owned
  int64_t m_iStopPosition = 0;
  bool m_bLoop = false;
  bool m_bPaused = false;
  bool m_bPlaying = false;
};
