// Video playback on FFmpeg: a file (MPEG-1 video with MP2 sound, or anything else
// FFmpeg reads) demuxed and decoded picture by picture on the caller's thread. The
// pictures come as 0xAARRGGBB pixels with their time in seconds from the start of
// the stream (the stream's own start time subtracted); the sound met on the way is
// converted to the mixer's 44100 Hz stereo floats and queued on a mixer source that
// plays it in step with the stream time: sound that arrives late is skipped, a gap
// is silence. At the end of the file both decoders are drained, so the last
// pictures and sound are not lost.
//
// Thread safety: Open, ReadFrame and the controls belong to one thread; the mixer
// reads the sound queue under its own lock.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/PlatMixer.h"

struct SPlatVideoFrame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // width x height, top row first
  double time = 0.0;             // seconds from the start of the stream
};

class CPlatVideo {
 public:
  explicit CPlatVideo(CPlatMixer& mixer);
  // Leaves the mixer and frees the decoders.
  ~CPlatVideo();
  CPlatVideo(const CPlatVideo&) = delete;
  CPlatVideo& operator=(const CPlatVideo&) = delete;

  // False when the file cannot be opened or holds no picture stream FFmpeg can decode.
  bool Open(const std::string& path);
  bool IsOpen() const;
  int GetWidth() const;
  int GetHeight() const;
  // Pictures per second as the stream declares it; 0 when unknown.
  double GetFrameRate() const;
  // Seconds; 0 when unknown.
  double GetDuration() const;
  bool HasSound() const;

  // The next picture in display order; false once the file is read to its end and
  // the decoder is drained.
  bool ReadFrame(SPlatVideoFrame* frame);

  // The sound plays from stream time 0 once started; stopping falls silent.
  void StartSound();
  void StopSound();
  // Sound frames (at 44100 Hz) mixed since the start, silence of gaps included.
  int64_t GetSoundPosition() const;

 private:
  struct SDecoder;
  class CSound;
  // Reads one packet: sound is decoded and queued at once, pictures are held.
  void ReadPacket();
  CPlatMixer& m_mixer;
  std::unique_ptr<SDecoder> m_pDecoder;
  std::unique_ptr<CSound> m_pSound;
};
