// The mixer: buffer state, the per-format mixing loops and the SDL audio stream.
#include "platform/sound/PlatMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Hundredths of a decibel to an amplitude factor: -2000 gives 0.1 and -600 about 0.501. The lower
// limit returns a true zero, where the formula would still leave 0.00001.
float AttenuationGain(long hundredthsDb) {
  if (hundredthsDb <= PLAT_VOLUME_MIN)
    return 0.0f;
  if (hundredthsDb >= 0)
    return 1.0f;
  return static_cast<float>(std::pow(10.0, static_cast<double>(hundredthsDb) / 2000.0));
}

// Samples of a block as floats in -1..1.
template <int Bits>
inline float SampleAt(const uint8_t* bytes, uint32_t index);
// 8-bit samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes 0.992.
template <>
inline float SampleAt<8>(const uint8_t* bytes, uint32_t index) {
  return (static_cast<int>(bytes[index]) - 128) * (1.0f / 128.0f);
}
template <>
inline float SampleAt<16>(const uint8_t* bytes, uint32_t index) {
  // The index counts samples, not bytes. Putting the two bytes together low byte first works on
  // any host byte order and alignment.
  const uint8_t* p = bytes + 2 * static_cast<size_t>(index);
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))) * (1.0f / 32768.0f);
}

}  // namespace

void Plat_VolumePanToGains(long volume, long pan, float* left, float* right) {
  float v = AttenuationGain(std::clamp(volume, PLAT_VOLUME_MIN, PLAT_VOLUME_MAX));
  // Clamping first also makes the negation of pan below free of overflow. Volume -600 with pan 600
  // gives about 0.251 on the left and 0.501 on the right.
  pan = std::clamp(pan, PLAT_PAN_LEFT, PLAT_PAN_RIGHT);
  *left = v * (pan > 0 ? AttenuationGain(-pan) : 1.0f);
  *right = v * (pan < 0 ? AttenuationGain(pan) : 1.0f);
}

// ---------------------------------------------------------------------------
// Buffers

CPlatSoundBuffer::CPlatSoundBuffer(CPlatMixer* mixer, std::shared_ptr<SBlock> block)
    : m_pMixer(mixer), m_pBlock(std::move(block)) {
  // From here on the audio callback may call MixInto. The members already have their start values,
  // and m_bPlaying is false, so it returns at once.
  m_pMixer->Attach(this);
}

// Detach waits for the mixer's lock, so a mix in progress ends before the members go away. It has
// to happen in this destructor, as MixInto is pure virtual in the base class.
CPlatSoundBuffer::~CPlatSoundBuffer() { m_pMixer->Detach(this); }

// Takes no lock. The bytes belong to the shared block, so a write is heard through every
// duplicate.
uint8_t* CPlatSoundBuffer::Lock(uint32_t* size) {
  if (size)
    *size = static_cast<uint32_t>(m_pBlock->bytes.size());
  return m_pBlock->bytes.data();
}

// Call with the mixer's lock held, after any change to volume or pan; MixFrames reads just the two
// gains.
void CPlatSoundBuffer::UpdateGains() { Plat_VolumePanToGains(m_lVolume, m_lPan, &m_fGainLeft, &m_fGainRight); }

bool CPlatSoundBuffer::SetVolume(long volume) {
  if (volume < PLAT_VOLUME_MIN || volume > PLAT_VOLUME_MAX)
    return false;
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  m_lVolume = volume;
  UpdateGains();
  return true;
}

bool CPlatSoundBuffer::SetPan(long pan) {
  if (pan < PLAT_PAN_LEFT || pan > PLAT_PAN_RIGHT)
    return false;
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  m_lPan = pan;
  UpdateGains();
  return true;
}

bool CPlatSoundBuffer::SetFrequency(uint32_t frequency) {
  // PLAT_FREQUENCY_ORIGINAL is 0 and lies below the minimum, so it needs its own test.
  if (frequency != PLAT_FREQUENCY_ORIGINAL && (frequency < PLAT_FREQUENCY_MIN || frequency > PLAT_FREQUENCY_MAX))
    return false;
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  m_uFrequency = frequency;
  return true;
}

long CPlatSoundBuffer::GetVolume() const {
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  return m_lVolume;
}

long CPlatSoundBuffer::GetPan() const {
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  return m_lPan;
}

uint32_t CPlatSoundBuffer::GetFrequency() const {
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  return m_uFrequency ? m_uFrequency : m_pBlock->format.samplesPerSec;
}

// Leaves the position alone, so a stopped buffer resumes where it was, and on a playing one just
// the loop flag changes.
void CPlatSoundBuffer::Play(bool loop) {
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  m_bPlaying = true;
  m_bLooping = loop;
}

void CPlatSoundBuffer::Stop() {
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  m_bPlaying = false;
}

bool CPlatSoundBuffer::SetCurrentPosition(uint32_t bytes) {
  // Rounds down to a whole frame: with a block alignment of 4, byte 10 selects frame 2, and
  // GetCurrentPosition then reports 8.
  uint32_t frame = bytes / m_pBlock->format.blockAlign;
  if (frame >= m_pBlock->frames)
    return false;
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  m_uFrame = frame;
  // Clears what is left of the old position between frames, so playback starts exactly on the
  // chosen frame.
  m_uFraction = 0;
  return true;
}

uint32_t CPlatSoundBuffer::GetCurrentPosition() const {
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  return m_uFrame * m_pBlock->format.blockAlign;
}

uint32_t CPlatSoundBuffer::GetStatus() const {
  std::lock_guard<std::mutex> lock(m_pMixer->GetLock());
  if (!m_bPlaying)
    return 0;
  return PLAT_STATUS_PLAYING | (m_bLooping ? PLAT_STATUS_LOOPING : 0u);
}

const SPlatWaveFormat& CPlatSoundBuffer::GetFormat() const { return m_pBlock->format; }

uint32_t CPlatSoundBuffer::GetSize() const { return static_cast<uint32_t>(m_pBlock->bytes.size()); }

// Runs under the mixer's lock. CreateBuffer admits just 8 or 16 bits and one or two channels, so
// the else branches cover 16 bits and stereo. Choosing the loop here keeps format tests out of the
// per-sample work.
void CPlatSoundBuffer::MixInto(float* out, int frames) {
  if (!m_bPlaying)
    return;
  const SPlatWaveFormat& f = m_pBlock->format;
  if (f.bitsPerSample == 8)
    f.channels == 1 ? MixFrames<8, 1>(out, frames) : MixFrames<8, 2>(out, frames);
  else
    f.channels == 1 ? MixFrames<16, 1>(out, frames) : MixFrames<16, 2>(out, frames);
}

// Linear interpolation between the current frame and the next one; the frame
// after the last is frame 0 when looping and silence otherwise. At the block's
// own rate the fraction stays 0 and every output frame is an input frame exactly.
template <int Bits, int Channels>
void CPlatSoundBuffer::MixFrames(float* out, int frames) {
  const uint8_t* bytes = m_pBlock->bytes.data();
  const uint32_t count = m_pBlock->frames;
  const uint32_t rate = m_uFrequency ? m_uFrequency : m_pBlock->format.samplesPerSec;
  // Input frames per output frame as 32.32 fixed point. A rate of 22050 gives whole part 0 and
  // fraction 0x80000000, one half; 88200 gives 2 and 0. The shift needs 64 bits.
  const uint64_t step = (static_cast<uint64_t>(rate) << 32) / PLAT_MIX_RATE;
  const uint32_t stepWhole = static_cast<uint32_t>(step >> 32);
  const uint32_t stepFraction = static_cast<uint32_t>(step);
  const float gl = m_fGainLeft, gr = m_fGainRight;
  uint32_t frame = m_uFrame, fraction = m_uFraction;

  for (int k = 0; k < frames; ++k) {
    // The previous step may have passed the end. Without looping, the rest of the output stays as
    // the other sources left it.
    if (frame >= count) {
      if (!m_bLooping) {
        m_bPlaying = false;
        frame = 0;
        fraction = 0;
        break;
      }
      // A remainder, not a subtraction, because one step can pass a short block more than once:
      // frame 7 of a 3-frame block becomes 1.
      frame %= count;
    }
    uint32_t next = frame + 1;
    bool haveNext = true;
    if (next >= count) {
      next = 0;
      haveNext = m_bLooping;
    }
    // Scales the 32-bit fraction to a blend weight; 0x80000000 becomes 0.5, halfway to the next
    // frame.
    const float t = fraction * (1.0f / 4294967296.0f);
    float l, r;
    if constexpr (Channels == 1) {
      float a = SampleAt<Bits>(bytes, frame);
      float b = haveNext ? SampleAt<Bits>(bytes, next) : 0.0f;
      l = r = a + (b - a) * t;
    } else {
      float al = SampleAt<Bits>(bytes, 2 * frame), ar = SampleAt<Bits>(bytes, 2 * frame + 1);
      float bl = haveNext ? SampleAt<Bits>(bytes, 2 * next) : 0.0f;
      float br = haveNext ? SampleAt<Bits>(bytes, 2 * next + 1) : 0.0f;
      l = al + (bl - al) * t;
      r = ar + (br - ar) * t;
    }
    // Adds to the output, since the buffer already holds the sources mixed earlier in this pass.
    out[2 * k] += l * gl;
    out[2 * k + 1] += r * gr;
    // An unsigned sum smaller than before has wrapped, which means a carry into the whole frame:
    // 0x80000000 twice gives 0 and moves one frame on.
    uint32_t before = fraction;
    fraction += stepFraction;
    frame += stepWhole + (fraction < before ? 1u : 0u);
  }
  // A buffer that reached its end exactly on the last frame rendered stops now.
  if (m_bPlaying && frame >= count) {
    // Keeps the stored frame inside the block between calls, so GetCurrentPosition reports a
    // position within it.
    if (m_bLooping) {
      frame %= count;
    } else {
      m_bPlaying = false;
      frame = 0;
      fraction = 0;
    }
  }
  m_uFrame = frame;
  m_uFraction = fraction;
}

// ---------------------------------------------------------------------------
// Mixer

CPlatMixer::CPlatMixer() = default;

// The device must be closed while the mutex and the source list still exist, because the callback
// uses both.
CPlatMixer::~CPlatMixer() { CloseDevice(); }

std::unique_ptr<CPlatSoundBuffer> CPlatMixer::CreateBuffer(const SPlatWaveFormat& format, uint32_t bytes) {
  // Later code relies on these checks: blockAlign is a divisor, and MixInto picks its loop from
  // bits and channels.
  if (format.formatTag != PLAT_WAVE_FORMAT_PCM || (format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
      (format.channels != 1 && format.channels != 2) || format.samplesPerSec < PLAT_FREQUENCY_MIN ||
      format.samplesPerSec > PLAT_FREQUENCY_MAX || format.blockAlign != format.channels * format.bitsPerSample / 8)
    return nullptr;
  if (bytes < format.blockAlign || bytes > 0x0FFFFFFFu)
    return nullptr;
  auto block = std::make_shared<CPlatSoundBuffer::SBlock>();
  block->format = format;
  block->format.extra.clear();
  // A trailing partial frame is never played: 10 bytes at alignment 4 make 2 frames, though
  // GetSize still reports 10.
  block->frames = bytes / format.blockAlign;
  // Silence is the middle value 128 for unsigned 8-bit samples and 0 for signed 16-bit ones.
  block->bytes.assign(bytes, format.bitsPerSample == 8 ? 128 : 0);
  return std::unique_ptr<CPlatSoundBuffer>(new CPlatSoundBuffer(this, std::move(block)));
}

std::unique_ptr<CPlatSoundBuffer> CPlatMixer::Duplicate(const CPlatSoundBuffer& original) {
  // Built before the lock is taken, because the constructor calls Attach, which locks the same
  // non-recursive mutex. Play state and position are not copied.
  std::unique_ptr<CPlatSoundBuffer> copy(new CPlatSoundBuffer(this, original.m_pBlock));
  std::lock_guard<std::mutex> lock(m_mutex);
  copy->m_lVolume = original.m_lVolume;
  copy->m_lPan = original.m_lPan;
  copy->m_uFrequency = original.m_uFrequency;
  copy->UpdateGains();
  return copy;
}

// The list holds plain pointers and owns nothing, so a source must detach before it is destroyed.
void CPlatMixer::Attach(CPlatMixerSource* source) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sources.push_back(source);
}

void CPlatMixer::Detach(CPlatMixerSource* source) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

// The caller holds the lock, so a source's MixInto must not call Attach or Detach. Clamping waits
// until all sources are summed: 0.8 + 0.7 - 0.6 ends at 0.9 unharmed, although the sum passed 1 on
// the way.
void CPlatMixer::MixLocked(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * PLAT_MIX_CHANNELS * static_cast<size_t>(frames));
  for (CPlatMixerSource* source : m_sources)
    source->MixInto(out, frames);
  for (int i = 0; i < frames * PLAT_MIX_CHANNELS; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void CPlatMixer::Render(float* out, int frames) {
  std::lock_guard<std::mutex> lock(m_mutex);
  MixLocked(out, frames);
}

void CPlatMixer::AudioCallback(void* user, uint8_t* stream, int length) {
  auto* mixer = static_cast<CPlatMixer*>(user);
  std::lock_guard<std::mutex> lock(mixer->m_mutex);
  // SDL gives the length in bytes; a stereo float frame takes 8, so 8192 bytes are 1024 frames.
  mixer->MixLocked(reinterpret_cast<float*>(stream),
                   length / static_cast<int>(sizeof(float) * PLAT_MIX_CHANNELS));
}

bool CPlatMixer::OpenDevice() {
  // Returning early keeps one SDL_InitSubSystem for each SDL_QuitSubSystem, which SDL counts.
  if (m_uDevice)
    return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return false;
  SDL_AudioSpec want{};
  want.freq = PLAT_MIX_RATE;
  want.format = AUDIO_F32SYS;
  want.channels = PLAT_MIX_CHANNELS;
  want.samples = 1024;
  want.callback = &CPlatMixer::AudioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our float stereo to whatever the device takes.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_uDevice = device;
  }
  // SDL opens a device paused; the callbacks start with this call.
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void CPlatMixer::CloseDevice() {
  if (!m_uDevice)
    return;
  // The lock is not held across the close: a running callback may be waiting for it, and the close
  // waits for that callback, so both would hang.
  SDL_AudioDeviceID device = m_uDevice;
  SDL_CloseAudioDevice(device);  // waits for a running callback
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_uDevice = 0;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The static local is built once even when several threads make the first call. Its destructor
// closes the device at exit.
CPlatMixer& Plat_GetMixer() {
  static CPlatMixer mixer;
  return mixer;
}
