// Streamed music: a file decoded with FFmpeg (any format it reads: wave, MP3,
// Ogg...) on a decoder thread of its own and played through the mixer, with the
// controls the game's music streams use: run, pause, stop, current and stop
// positions with seeking, volume and balance. Positions are in units of 100 ns.
// The decoder keeps about a second of sound ready; when rendering with no device
// open the mixer waits for it, so offline renders are exact.
//
// Thread safety: the controls may be called from any thread (the game calls them
// from the main thread); the mixer reads the stream from its audio callback.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/PlatMixer.h"

class CPlatMusicStream : public CPlatMixerSource {
 public:
  enum class EState { Stopped, Paused, Running };

  explicit CPlatMusicStream(CPlatMixer& mixer);
  // Stops the decoder thread and leaves the mixer.
  ~CPlatMusicStream() override;
  CPlatMusicStream(const CPlatMusicStream&) = delete;
  CPlatMusicStream& operator=(const CPlatMusicStream&) = delete;

  // Opens the file and starts decoding from its beginning. False when it cannot
  // be opened or holds no sound FFmpeg can decode; the stream then stays silent
  // and every control below fails.
  bool Open(const std::string& path);
  bool IsOpen() const;

  // Run plays from the current position; Pause holds it; Stop also holds the
  // position (seek to play from elsewhere). When the current position reaches the
  // stop position the stream falls silent and stays there until it is moved.
  bool Run();
  bool Pause();
  bool Stop();
  EState GetState() const;

  bool GetCurrentPosition(int64_t* position) const;
  // The stop position is the duration until SetPositions moves it.
  bool GetStopPosition(int64_t* position) const;
  bool GetDuration(int64_t* duration) const;
  // Both positions absolute; the current one must lie before the stop one.
  bool SetPositions(int64_t current, int64_t stop);

  // Volume in hundredths of a decibel (-10000..0) and balance (-10000 left ..
  // +10000 right), with the laws of the mixer's buffers. False out of range.
  bool SetVolume(long volume);
  bool SetBalance(long balance);

 private:
  struct SDecoder;
  bool SetState(EState state);
  void MixInto(float* out, int frames) override;

  CPlatMixer& m_mixer;
  std::unique_ptr<SDecoder> m_pDecoder;
  EState m_eState = EState::Stopped;
  int64_t m_iPlayedFrames = 0;  // current position in output frames
  int64_t m_iStopFrames = 0;
  int64_t m_iStopPosition = 0;  // as last set, in 100 ns units
  long m_lVolume = 0;
  long m_lBalance = 0;
  float m_fGainLeft = 1.0f;
  float m_fGainRight = 1.0f;
};
