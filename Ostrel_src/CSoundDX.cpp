// Buffer sets over the mixer, and wave files through the RIFF reader.
#include "Ostrel_src/CSoundDX.h"

#include <cstring>

#include "platform/win/PlatRand.h"

// Plays wave files through sets of mixer buffers. CreateSound opens the wave, makes the buffers
// and hands both to a CSoundDX, whose constructor copies the samples into the first buffer. Play
// then asks GetFreeBuffer for a buffer, sets the controls the creation flags allow and starts it.
// Initialize has to come before CreateSound, which needs the mixer it stores. Negative results
// mean failure, so SND_S_FALSE still counts as success.
int32_t CWaveFileDX::Open(const char* path, int mode) {
  if (!path)
    return SND_E_INVALIDARG;
  if (mode != READ)
    return SND_E_FAIL;
  m_iMode = mode;
  return m_reader.Open(path) ? SND_OK : SND_E_FAIL;
}

int32_t CWaveFileDX::ResetFile() { return m_reader.ResetFile() ? SND_OK : SND_E_FAIL; }

// A short or empty read is still SND_OK; callers must look at *bytesRead to notice the end of the
// data.
int32_t CWaveFileDX::Read(void* destination, uint32_t size, uint32_t* bytesRead) {
  if (!destination || !bytesRead)
    return SND_E_INVALIDARG;
  *bytesRead = m_reader.Read(destination, size);
  return SND_OK;
}

// ---------------------------------------------------------------------------

CSoundDX::CSoundDX(std::vector<std::unique_ptr<CPlatSoundBuffer>> buffers, uint32_t bufferSize,
                   std::unique_ptr<CWaveFileDX> wave, uint32_t creationFlags)
    : m_apBuffers(std::move(buffers)),
      m_uBufferSize(bufferSize),
      m_pWaveFile(std::move(wave)),
      m_uCreationFlags(creationFlags) {
  if (!m_apBuffers.empty())
    FillBufferWithSound(m_apBuffers[0].get(), false);
}

CSoundDX::~CSoundDX() = default;

CPlatSoundBuffer* CSoundDX::GetBuffer(unsigned index) const {
  return index < m_apBuffers.size() ? m_apBuffers[index].get() : nullptr;
}

CPlatSoundBuffer* CSoundDX::GetFreeBuffer() {
  if (m_apBuffers.empty())
    return nullptr;
  unsigned count = GetBufferCount();
  unsigned index = 0;
  while (index < count && (m_apBuffers[index]->GetStatus() & PLAT_STATUS_PLAYING))
    ++index;
  // The scan stops at the first buffer that is not playing: with 0 and 1 busy it gives 2. With all
  // ten busy it ends at 10, and the remainder gives 0..9; the unsigned cast keeps that from being
  // negative.
  if (index == count)
    index = static_cast<unsigned>(Plat_Rand()) % count;
  // CSoundHandle changes volume and frequency through this index, so it must name the buffer
  // handed out last.
  m_iLastIndex = static_cast<int>(index);
  return m_apBuffers[index].get();
}

int32_t CSoundDX::RestoreBuffer(CPlatSoundBuffer* buffer, bool* restored) {
  if (!buffer)
    return SND_CO_E_NOTINITIALIZED;
  if (restored)
    *restored = false;
  return SND_S_FALSE;
}

int32_t CSoundDX::FillBufferWithSound(CPlatSoundBuffer* buffer, bool repeatWhenShort) {
  if (!buffer)
    return SND_CO_E_NOTINITIALIZED;
  bool restored = false;
  RestoreBuffer(buffer, &restored);
  uint32_t size = 0;
  uint8_t* data = buffer->Lock(&size);
  // 8-bit PCM is unsigned with its midpoint at 128; wider PCM is signed and rests at 0.
  const uint8_t silence = buffer->GetFormat().bitsPerSample == 8 ? 128 : 0;
  int32_t result = m_pWaveFile->ResetFile();
  uint32_t got = 0;
  if (!SndFailed(result))
    m_pWaveFile->Read(data, size, &got);
  // A failed rewind also ends here with got at 0, so the buffer is silenced while the failure code
  // is still returned.
  if (got == 0) {
    std::memset(data, silence, size);
  } else if (got < size) {
    if (repeatWhenShort) {
      // For a 1000-byte buffer and a 400-byte wave, got goes 400, 800, 1000. A rewind that fails
      // or a read of nothing ends the loop, which would otherwise never finish; the rest becomes
      // silence.
      while (got < size) {
        uint32_t more = 0;
        if (SndFailed(m_pWaveFile->ResetFile()) || (m_pWaveFile->Read(data + got, size - got, &more), more == 0))
          break;
        got += more;
      }
    }
    if (got < size)
      std::memset(data + got, silence, size - got);
  }
  buffer->Unlock();
  return result;
}

int32_t CSoundDX::Play(uint32_t priority, uint32_t flags, long volume, long frequency, long pan) {
  CPlatSoundBuffer* buffer = GetFreeBuffer();
  if (!buffer)
    return SND_CO_E_NOTINITIALIZED;
  bool restored = false;
  RestoreBuffer(buffer, &restored);
  if (restored)
    FillBufferWithSound(buffer, false);
  if (m_uCreationFlags & SND_CTRL_VOLUME)
    buffer->SetVolume(volume);
  if (frequency != -1 && (m_uCreationFlags & SND_CTRL_FREQUENCY))
    buffer->SetFrequency(static_cast<uint32_t>(frequency));
  if (m_uCreationFlags & SND_CTRL_PAN)
    buffer->SetPan(pan);
  buffer->Play((flags & SND_PLAY_LOOPING) != 0);
  return SND_OK;
}

int32_t CSoundDX::Stop() {
  for (auto& b : m_apBuffers)
    b->Stop();
  return SND_OK;
}

int32_t CSoundDX::Reset() {
  for (auto& b : m_apBuffers)
    b->SetCurrentPosition(0);
  return SND_OK;
}

bool CSoundDX::IsSoundPlaying() const {
  for (const auto& b : m_apBuffers)
    if (b->GetStatus() & PLAT_STATUS_PLAYING)
      return true;
  return false;
}

// ---------------------------------------------------------------------------

int32_t CSoundDeviceDX::Initialize(void* window, int cooperativeLevel) {
  m_pMixer = &Plat_GetMixer();
  return SND_OK;
}

int32_t CSoundDeviceDX::CreateSound(CSoundDX** out, const char* wavePath, uint32_t flags, int algorithm3D,
                                    unsigned count) {
  if (!m_pMixer)
    return SND_CO_E_NOTINITIALIZED;
  if (!wavePath || !out || count == 0)
    return SND_E_INVALIDARG;
  auto wave = std::make_unique<CWaveFileDX>();
  int32_t result = wave->Open(wavePath, CWaveFileDX::READ);
  if (SndFailed(result))
    return result;
  // Refused here, before a buffer of zero bytes is requested.
  if (wave->GetSize() == 0)
    return SND_E_FAIL;
  std::vector<std::unique_ptr<CPlatSoundBuffer>> buffers;
  buffers.push_back(m_pMixer->CreateBuffer(wave->GetFormat(), wave->GetSize()));
  if (!buffers[0])
    return SND_E_FAIL;
  // If a later buffer fails, the vector and the wave pointer free what was made so far, and *out
  // has not been touched.
  for (unsigned i = 1; i < count; ++i) {
    buffers.push_back((flags & SND_CTRL_FX) ? m_pMixer->CreateBuffer(wave->GetFormat(), wave->GetSize())
                                            : m_pMixer->Duplicate(*buffers[0]));
    if (!buffers.back())
      return SND_E_FAIL;
  }
  // Read before the call, because the order of argument evaluation is unspecified and wave may
  // already have been moved from.
  uint32_t size = wave->GetSize();
  *out = new CSoundDX(std::move(buffers), size, std::move(wave), flags);
  return SND_OK;
}
