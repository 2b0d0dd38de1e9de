// The sound mixer: secondary sound buffers as the game's sound code expects them
// (volume in hundredths of a decibel, pan that attenuates one side only, playback
// frequency with resampling, play once or looping, play position, status, and
// duplicates that share one sample block), plus streamed sources such as music.
// Everything is mixed into 44100 Hz stereo floats. Render() mixes into a caller's
// buffer with no device at all (tests, benchmarks); OpenDevice() hands the mix to
// one SDL2 audio stream instead. Without a sound device nothing is heard and every
// buffer call still works, so the game runs silent.
//
// Thread safety: every call may come from any thread; the mixer's one lock guards
// all buffer state against the audio callback. The callback holds it while it mixes.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/PlatWave.h"

constexpr int PLAT_MIX_RATE = 44100;
constexpr int PLAT_MIX_CHANNELS = 2;

constexpr long PLAT_VOLUME_MIN = -10000;  // silence
constexpr long PLAT_VOLUME_MAX = 0;       // full level
constexpr long PLAT_PAN_LEFT = -10000;    // right channel silent
constexpr long PLAT_PAN_RIGHT = 10000;    // left channel silent
constexpr uint32_t PLAT_FREQUENCY_ORIGINAL = 0;  // play at the sample block's own rate
constexpr uint32_t PLAT_FREQUENCY_MIN = 100;
constexpr uint32_t PLAT_FREQUENCY_MAX = 200000;

enum : uint32_t {
  PLAT_STATUS_PLAYING = 0x1,
  PLAT_STATUS_LOOPING = 0x4,
};

// Channel gains of a volume and pan: volume v gives 10^(v / 2000) on both sides
// (-10000 is silence); a pan p > 0 attenuates the left side by p hundredths of a
// decibel, p < 0 the right side by -p (+-10000 silences that side). Out-of-range
// values are clamped.
void Plat_VolumePanToGains(long volume, long pan, float* left, float* right);

class CPlatMixer;

// Anything the mixer mixes. MixInto adds `frames` stereo frames into `out`; the
// mixer calls it with its lock held.
class CPlatMixerSource {
 public:
  virtual ~CPlatMixerSource() = default;

 protected:
  friend class CPlatMixer;
  virtual void MixInto(float* out, int frames) = 0;
};

// One playing voice over a sample block. Made by CPlatMixer::CreateBuffer or
// Duplicate; the caller owns it and deletes it (from any thread) when done.
class CPlatSoundBuffer : public CPlatMixerSource {
 public:
  ~CPlatSoundBuffer() override;
  CPlatSoundBuffer(const CPlatSoundBuffer&) = delete;
  CPlatSoundBuffer& operator=(const CPlatSoundBuffer&) = delete;

  // The whole sample block for writing, and its size in bytes. Write only while no
  // buffer sharing the block plays: the mixer reads a block only while one does.
  uint8_t* Lock(uint32_t* size);
  void Unlock() {}

  // False (and no change) for a value out of range.
  bool SetVolume(long volume);
  bool SetPan(long pan);
  // Samples per second to play at (PLAT_FREQUENCY_ORIGINAL for the block's own rate).
  bool SetFrequency(uint32_t frequency);
  long GetVolume() const;
  long GetPan() const;
  // The frequency played at: the block's rate while it is PLAT_FREQUENCY_ORIGINAL.
  uint32_t GetFrequency() const;

  // Plays from the current position. A buffer played to its end without looping
  // stops and rewinds to 0; a looping one wraps to 0 sample-exactly.
  void Play(bool loop);
  // Stops where it is; the position stays.
  void Stop();
  // Play position in bytes (a whole sample frame); false past the end.
  bool SetCurrentPosition(uint32_t bytes);
  uint32_t GetCurrentPosition() const;
  uint32_t GetStatus() const;

  const SPlatWaveFormat& GetFormat() const;
  uint32_t GetSize() const;
  // True when both buffers read the same sample block.
  bool SharesSamplesWith(const CPlatSoundBuffer& other) const { return m_pBlock == other.m_pBlock; }

 private:
  friend class CPlatMixer;
  struct SBlock {
    SPlatWaveFormat format;
    std::vector<uint8_t> bytes;
    uint32_t frames = 0;
  };
  CPlatSoundBuffer(CPlatMixer* mixer, std::shared_ptr<SBlock> block);
  void MixInto(float* out, int frames) override;
  template <int Bits, int Channels>
  void MixFrames(float* out, int frames);
  void UpdateGains();

  CPlatMixer* m_pMixer;
  std::shared_ptr<SBlock> m_pBlock;
  long m_lVolume = 0;
  long m_lPan = 0;
  uint32_t m_uFrequency = PLAT_FREQUENCY_ORIGINAL;
  float m_fGainLeft = 1.0f;
  float m_fGainRight = 1.0f;
  bool m_bPlaying = false;
  bool m_bLooping = false;
  uint32_t m_uFrame = 0;     // current sample frame
  uint32_t m_uFraction = 0;  // position between frames, 32-bit fixed point
};

class CPlatMixer {
 public:
  CPlatMixer();
  // Closes the device. Every buffer and stream must be deleted before the mixer.
  ~CPlatMixer();
  CPlatMixer(const CPlatMixer&) = delete;
  CPlatMixer& operator=(const CPlatMixer&) = delete;

  // A stopped buffer of `bytes` bytes of silence in that format, volume 0, pan 0,
  // the format's own frequency. Null for a format the mixer cannot play (anything
  // but 8- or 16-bit PCM, mono or stereo, 100..200000 Hz, consistent block
  // alignment) or a size below one frame or above 0x0FFFFFFF bytes.
  std::unique_ptr<CPlatSoundBuffer> CreateBuffer(const SPlatWaveFormat& format, uint32_t bytes);
  // A new stopped buffer at position 0 sharing the original's samples, with its
  // volume, pan and frequency.
  std::unique_ptr<CPlatSoundBuffer> Duplicate(const CPlatSoundBuffer& original);

  // Mixes `frames` stereo frames (interleaved left, right) into `out`, overwriting
  // it, and advances every playing source. Not while a device is open.
  void Render(float* out, int frames);

  // Opens the default playback device through SDL (44100 Hz stereo) and starts
  // feeding it. False when there is no usable device; the mixer then stays silent.
  bool OpenDevice();
  void CloseDevice();
  bool IsDeviceOpen() const { return m_uDevice != 0; }

  // Sources register themselves; the lock is the one the audio callback holds.
  void Attach(CPlatMixerSource* source);
  void Detach(CPlatMixerSource* source);
  std::mutex& GetLock() { return m_mutex; }

 private:
  void MixLocked(float* out, int frames);
  static void AudioCallback(void* user, uint8_t* stream, int length);

  std::mutex m_mutex;
  std::vector<CPlatMixerSource*> m_sources;
  uint32_t m_uDevice = 0;
};

// The process's mixer, made on first use and kept until exit.
CPlatMixer& Plat_GetMixer();
