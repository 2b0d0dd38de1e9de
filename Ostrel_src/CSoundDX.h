// The engine's layer over the mixer's sound buffers: the device wrapper that
// makes buffer sets from wave files, the buffer set that picks a free buffer for
// each play (ten buffers sharing one wave let an effect sound ten times at once),
// and the wave-file reader. Operations return result codes; the sound manager
// decides which failures are fatal. Main thread.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/PlatMixer.h"
#include "platform/sound/PlatWave.h"

// Result codes (negative = failure).
constexpr int32_t SND_OK = 0;
constexpr int32_t SND_S_FALSE = 1;
constexpr int32_t SND_S_NO_VIRTUALIZATION = 0x0878000A;
constexpr int32_t SND_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t SND_E_INVALIDARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t SND_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t SND_CO_E_NOTINITIALIZED = static_cast<int32_t>(0x800401F0u);
inline bool SndFailed(int32_t result) { return result < 0; }

// Buffer creation flags.
enum : uint32_t {
  SND_CTRL_FREQUENCY = 0x20,
  SND_CTRL_PAN = 0x40,
  SND_CTRL_VOLUME = 0x80,
  SND_CTRL_FX = 0x200,
};
// Play flags.
enum : uint32_t { SND_PLAY_LOOPING = 0x1 };
// Cooperative level the sound manager asks for.
constexpr int SND_COOP_PRIORITY = 2;

class CWaveFileDX {
 public:
  enum { READ = 1, WRITE = 2 };
  CWaveFileDX() = default;
  ~CWaveFileDX() = default;
  CWaveFileDX(const CWaveFileDX&) = delete;
  CWaveFileDX& operator=(const CWaveFileDX&) = delete;

  // Opens a RIFF "WAVE" file for reading (the only mode the game uses) and
  // positions at its sample data. SND_E_FAIL for a missing or malformed file.
  int32_t Open(const char* path, int mode);
  int32_t ResetFile();
  int32_t Read(void* destination, uint32_t size, uint32_t* bytesRead);
  uint32_t GetSize() const { return m_reader.GetDataSize(); }
  const SPlatWaveFormat& GetFormat() const { return m_reader.GetFormat(); }

 private:
  CPlatWaveReader m_reader;
  int m_iMode = 0;
};

class CSoundDX {
 public:
  // Takes the buffers and the wave file; fills the first buffer from the wave.
  CSoundDX(std::vector<std::unique_ptr<CPlatSoundBuffer>> buffers, uint32_t bufferSize,
           std::unique_ptr<CWaveFileDX> wave, uint32_t creationFlags);
  virtual ~CSoundDX();
  CSoundDX(const CSoundDX&) = delete;
  CSoundDX& operator=(const CSoundDX&) = delete;

  // Plays on a free buffer (or, when all ten play, one taken at random, which plays
  // on from where it is) with the volume, frequency (-1 keeps it) and pan.
  int32_t Play(uint32_t priority, uint32_t flags, long volume, long frequency, long pan);
  int32_t Stop();
  int32_t Reset();
  bool IsSoundPlaying() const;
  CPlatSoundBuffer* GetBuffer(unsigned index) const;
  CPlatSoundBuffer* GetFreeBuffer();
  // Fills a buffer from the wave's start; the rest of the buffer is silence, or
  // with `repeatWhenShort` further copies of the wave.
  int32_t FillBufferWithSound(CPlatSoundBuffer* buffer, bool repeatWhenShort);
  // Our buffers keep their samples: never lost, so never restored.
  int32_t RestoreBuffer(CPlatSoundBuffer* buffer, bool* restored);

  unsigned GetBufferCount() const { return static_cast<unsigned>(m_apBuffers.size()); }
  int GetLastIndex() const { return m_iLastIndex; }

 private:
  std::vector<std::unique_ptr<CPlatSoundBuffer>> m_apBuffers;
  uint32_t m_uBufferSize;
  std::unique_ptr<CWaveFileDX> m_pWaveFile;
  uint32_t m_uCreationFlags;
  int m_iLastIndex = 0;
};

class CSoundDeviceDX {
 public:
  CSoundDeviceDX() = default;
  ~CSoundDeviceDX() = default;

  // Takes the process's mixer. The mixer works with or without a sound device
  // (without one nothing is heard), so this cannot fail.
  int32_t Initialize(void* window, int cooperativeLevel);
  // Makes a set of `count` buffers from a wave file: the first with the flags, the
  // others duplicates sharing its samples (or, with SND_CTRL_FX, each made alike).
  // SND_CO_E_NOTINITIALIZED before Initialize; SND_E_INVALIDARG without a path,
  // an out pointer or a count; SND_E_FAIL for a missing, malformed, empty or
  // unplayable wave. On failure *out is left as it was.
  int32_t CreateSound(CSoundDX** out, const char* wavePath, uint32_t flags, int algorithm3D, unsigned count);

 private:
  CPlatMixer* m_pMixer = nullptr;
};
