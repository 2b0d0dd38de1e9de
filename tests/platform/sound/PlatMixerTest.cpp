// The mixer on rendered buffers: volume and pan laws, resampling for the
// frequency, sample-exact loops, duplicates over one sample block, the formats it
// refuses, and the SDL stream with and without a device.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/sound/PlatMixer.h"

namespace {

// The derived fields agree with each other: 16-bit stereo at 44100 Hz gives a blockAlign of 4 and
// 176400 bytes per second. A test for a bad format can therefore spoil one field and know what is
// refused.
SPlatWaveFormat Pcm(int channels, int bits, uint32_t rate) {
  SPlatWaveFormat f;
  f.formatTag = PLAT_WAVE_FORMAT_PCM;
  f.channels = static_cast<uint16_t>(channels);
  f.bitsPerSample = static_cast<uint16_t>(bits);
  f.samplesPerSec = rate;
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

// A 16-bit buffer holding the given interleaved samples.
std::unique_ptr<CPlatSoundBuffer> MakeBuffer(CPlatMixer& mixer, const std::vector<int16_t>& samples, int channels,
                                             uint32_t rate) {
  // The size is in bytes, two per sample, and samples already counts each channel separately.
  auto buffer = mixer.CreateBuffer(Pcm(channels, 16, rate), static_cast<uint32_t>(samples.size() * 2));
  uint32_t size = 0;
  uint8_t* p = buffer->Lock(&size);
  for (size_t i = 0; i < samples.size(); ++i) {
    // PCM data is little-endian, low byte first. Writing single bytes keeps the result the same on
    // any host; -2 is stored as FE FF.
    p[2 * i] = static_cast<uint8_t>(samples[i] & 0xFF);
    p[2 * i + 1] = static_cast<uint8_t>((samples[i] >> 8) & 0xFF);
  }
  buffer->Unlock();
  return buffer;
}

// Renders in uneven chunks, as an audio callback would ask.
std::vector<float> Render(CPlatMixer& mixer, int frames, int chunk = 100) {
  // The mixer writes interleaved stereo floats, so frame k is at out[2 * k] on the left and out[2
  // * k + 1] on the right, even for mono buffers.
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  // The last chunk is shortened to what is left: 80 frames in chunks of 30 are asked for as 30, 30
  // and 20.
  for (int at = 0; at < frames; at += chunk)
    mixer.Render(out.data() + 2 * at, std::min(chunk, frames - at));
  return out;
}

// Distinct values so a misplaced frame shows.
std::vector<int16_t> Ramp(int frames) {
  // Steps of 37 that wrap at 20000 repeat only after 20000 frames, because 37 and 20000 share no
  // factor. The ramps in these tests are far shorter, so no two frames of one are equal.
  std::vector<int16_t> s(frames);
  for (int i = 0; i < frames; ++i)
    s[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
  return s;
}

// Dividing by a power of two is exact in float, which lets tests at full volume and unchanged
// speed compare with equality.
float F(int16_t s) { return s / 32768.0f; }

struct SLevelCase {
  // Both are in hundredths of a decibel. Volume lowers both sides; a negative pan lowers the right
  // side and a positive one the left.
  long volume, pan;
  double left, right;  // expected gains
};
// googletest finds this overload by argument type and uses it to name the case in failure
// messages, where it would otherwise dump the raw bytes.
void PrintTo(const SLevelCase& c, std::ostream* os) { *os << "volume " << c.volume << " pan " << c.pan; }

class PlatMixerLevels : public testing::TestWithParam<SLevelCase> {};

TEST_P(PlatMixerLevels, GainsPerChannel) {
  const SLevelCase& c = GetParam();
  CPlatMixer mixer;
  // A constant 16384 is 0.5, so the output is half the gain. The 64 frames loop several times
  // within the 300 rendered, and a constant signal makes the position irrelevant.
  auto buffer = MakeBuffer(mixer, std::vector<int16_t>(64, 16384), 1, 44100);
  ASSERT_TRUE(buffer->SetVolume(c.volume));
  ASSERT_TRUE(buffer->SetPan(c.pan));
  buffer->Play(true);
  std::vector<float> out = Render(mixer, 300);
  for (int k = 0; k < 300; ++k) {
    ASSERT_NEAR(out[2 * k], 0.5 * c.left, 1e-6) << "frame " << k;
    ASSERT_NEAR(out[2 * k + 1], 0.5 * c.right, 1e-6) << "frame " << k;
  }
}

const double kMinus6dB = std::pow(10.0, -0.3);  // 0.50119

// The gain is 10^(value / 2000): -2000 gives 0.1 and -600 gives 0.501. Volume and pan multiply, so
// with -600 and 600 the left side gets both cuts, about 0.251. At -10000 the result must be real
// silence: the formula alone would leave 0.00001, or 0.000005 after the 0.5 sample, which is more
// than the tolerance of 0.000001.
INSTANTIATE_TEST_SUITE_P(Laws, PlatMixerLevels,
                         testing::Values(SLevelCase{0, 0, 1.0, 1.0},                   //
                                         SLevelCase{-600, 0, kMinus6dB, kMinus6dB},    //
                                         SLevelCase{-2000, 0, 0.1, 0.1},               //
                                         SLevelCase{-10000, 0, 0.0, 0.0},              //
                                         SLevelCase{0, -10000, 1.0, 0.0},              //
                                         SLevelCase{0, 10000, 0.0, 1.0},               //
                                         SLevelCase{0, -600, 1.0, kMinus6dB},          //
                                         SLevelCase{-600, 600, kMinus6dB * kMinus6dB, kMinus6dB}));

TEST(PlatMixer, SettersRefuseValuesOutOfRange) {
  CPlatMixer mixer;
  auto b = MakeBuffer(mixer, Ramp(10), 1, 44100);
  // Valid values other than the defaults are set first, so the getters below can show that a
  // refused call left the old value alone.
  ASSERT_TRUE(b->SetVolume(-100));
  ASSERT_TRUE(b->SetPan(200));
  ASSERT_TRUE(b->SetFrequency(30000));
  EXPECT_FALSE(b->SetVolume(1));
  EXPECT_FALSE(b->SetVolume(-10001));
  EXPECT_FALSE(b->SetPan(10001));
  // Refused values sit one step outside the range: 99 and 200001 here, 1 and -10001 for volume,
  // 10001 for pan.
  EXPECT_FALSE(b->SetFrequency(99));
  EXPECT_FALSE(b->SetFrequency(200001));
  EXPECT_EQ(b->GetVolume(), -100);
  EXPECT_EQ(b->GetPan(), 200);
  EXPECT_EQ(b->GetFrequency(), 30000u);
  EXPECT_TRUE(b->SetFrequency(PLAT_FREQUENCY_ORIGINAL));
  // The marker for the original rate is resolved on reading: the getter returns the rate of the
  // block and not the marker.
  EXPECT_EQ(b->GetFrequency(), 44100u);
}

struct SRateCase {
  uint32_t blockRate, frequency;
  // In each row this is the playing frequency divided by 44100, the output rate. The rate of the
  // block matters only when the original frequency is asked for.
  double speed;  // input frames per output frame
};
void PrintTo(const SRateCase& c, std::ostream* os) { *os << c.blockRate << "Hz@" << c.frequency; }

class PlatMixerRates : public testing::TestWithParam<SRateCase> {};

TEST_P(PlatMixerRates, PlaysAtTheFrequency) {
  const SRateCase& c = GetParam();
  CPlatMixer mixer;
  const int n = 1000;
  std::vector<int16_t> ramp = Ramp(n);
  auto b = MakeBuffer(mixer, ramp, 1, c.blockRate);
  ASSERT_TRUE(b->SetFrequency(c.frequency));
  b->Play(false);
  // The number of output frames that use up the block: 1000 at speed 1, 4000 at 0.25 and 500 at
  // 2.0. One frame fewer is rendered first, to look at the buffer just before it ends.
  const int outFrames = static_cast<int>(n / c.speed);
  std::vector<float> out = Render(mixer, outFrames - 1);
  // Output frame k sounds input position k x speed (linear between frames).
  for (int k = 0; k < outFrames - 1; ++k) {
    // The speeds are powers of two, so this product is exact and the check itself adds no drift.
    double pos = k * c.speed;
    int i = static_cast<int>(pos);
    double t = pos - i;
    // Past the last input frame a one-shot blends towards silence, not back to the start. At speed
    // 0.25, output frame 3998 is position 999.5 and sounds half of ramp[999].
    double expected = F(ramp[i]) + (F(i + 1 < n ? ramp[i + 1] : 0) - F(ramp[i])) * t;
    ASSERT_NEAR(out[2 * k], expected, 1e-6) << "frame " << k;
  }
  // One frame before the end it still plays; the last frame ends it.
  EXPECT_EQ(b->GetStatus(), PLAT_STATUS_PLAYING);
  // Positions are in bytes and rounded down to a whole frame: at speed 0.25, 3999 * 0.25 = 999.75
  // becomes frame 999, byte 1998.
  EXPECT_EQ(b->GetCurrentPosition(), static_cast<uint32_t>((outFrames - 1) * c.speed) * 2);
  Render(mixer, 1);
  EXPECT_EQ(b->GetStatus(), 0u);
  // A one-shot that runs out also goes back to the start, unlike one halted with Stop().
  EXPECT_EQ(b->GetCurrentPosition(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, PlatMixerRates,
                         testing::Values(SRateCase{44100, PLAT_FREQUENCY_ORIGINAL, 1.0},  // as recorded
                                         SRateCase{44100, 22050, 0.5},                     // half speed
                                         SRateCase{22050, 44100, 1.0},  // twice as fast as recorded
                                         SRateCase{22050, PLAT_FREQUENCY_ORIGINAL, 0.5},   // own rate
                                         SRateCase{44100, 11025, 0.25},  //
                                         SRateCase{22050, 88200, 2.0}));

TEST(PlatMixer, HalfSpeedHalvesThePitch) {
  // A 441 Hz sine recorded at 44100 Hz, played at 22050: 220.5 Hz, i.e. twice
  // the samples between zero crossings.
  CPlatMixer mixer;
  // One second holds 441 whole periods of 100 samples, so the loop point would be seamless and add
  // no crossing of its own.
  std::vector<int16_t> tone(44100);
  for (int i = 0; i < 44100; ++i)
    tone[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 441.0 * i / 44100.0)));
  auto b = MakeBuffer(mixer, tone, 1, 44100);
  b->SetFrequency(22050);
  b->Play(true);
  std::vector<float> out = Render(mixer, 44100, 1024);
  int crossings = 0;
  // A crossing is a change of sign between neighbouring left samples. Zero counts as positive, so
  // a sample exactly on the axis is not counted twice.
  for (int k = 1; k < 44100; ++k)
    if ((out[2 * (k - 1)] < 0) != (out[2 * k] < 0))
      ++crossings;
  EXPECT_NEAR(crossings, 441, 2);  // 220.5 periods, two crossings each
}

TEST(PlatMixer, LoopWrapsSampleExactly) {
  CPlatMixer mixer;
  // 441 is not a multiple of the 128-frame chunks, so each wrap falls inside a chunk and at a
  // different offset: 57, 114 and 43 frames in.
  const int n = 441;
  std::vector<int16_t> ramp = Ramp(n);
  std::vector<int16_t> stereo;
  for (int16_t s : ramp) {
    stereo.push_back(s);
    // The right channel is the left one negated, so swapped channels or a slip by one sample show
    // at once.
    stereo.push_back(static_cast<int16_t>(-s));
  }
  auto b = MakeBuffer(mixer, stereo, 2, 44100);
  b->Play(true);
  // Three full passes and 17 frames more, which leaves the position at 17 frames of 4 bytes = 68.
  const int frames = 3 * n + 17;
  std::vector<float> out = Render(mixer, frames, 128);
  for (int k = 0; k < frames; ++k) {
    ASSERT_EQ(out[2 * k], F(ramp[k % n])) << "frame " << k;
    ASSERT_EQ(out[2 * k + 1], F(static_cast<int16_t>(-ramp[k % n]))) << "frame " << k;
  }
  EXPECT_EQ(b->GetStatus(), PLAT_STATUS_PLAYING | PLAT_STATUS_LOOPING);
  EXPECT_EQ(b->GetCurrentPosition(), static_cast<uint32_t>(17 * 4));
}

TEST(PlatMixer, OneShotEndsInSilenceAndPlaysAgainFromTheStart) {
  CPlatMixer mixer;
  std::vector<int16_t> ramp = Ramp(50);
  auto b = MakeBuffer(mixer, ramp, 1, 44100);
  b->Play(false);
  // Chunks of 30 make the sound end at frame 50, in the middle of the second chunk, whose
  // remainder must be filled with silence.
  std::vector<float> out = Render(mixer, 80, 30);
  for (int k = 0; k < 80; ++k)
    ASSERT_EQ(out[2 * k], k < 50 ? F(ramp[k]) : 0.0f) << "frame " << k;
  EXPECT_EQ(b->GetStatus(), 0u);
  b->Play(false);
  out = Render(mixer, 5);
  EXPECT_EQ(out[0], F(ramp[0]));
  // Stop keeps the position; play resumes there.
  b->Stop();
  // Five mono 16-bit frames were rendered, so the position is 10 bytes.
  EXPECT_EQ(b->GetCurrentPosition(), 10u);
  // Byte 40 is frame 20, which is heard after the next Play. Byte 100 is the size of the buffer,
  // so it is already one past the last valid position and is refused.
  EXPECT_TRUE(b->SetCurrentPosition(40));
  EXPECT_FALSE(b->SetCurrentPosition(100));
  b->Play(false);
  out = Render(mixer, 1);
  EXPECT_EQ(out[0], F(ramp[20]));
}

TEST(PlatMixer, DuplicatesPlayIndependentlyFromOneBlock) {
  CPlatMixer mixer;
  std::vector<int16_t> ramp = Ramp(400);
  auto original = MakeBuffer(mixer, ramp, 1, 44100);
  // Set before duplicating, to show that the copy takes over the volume of that moment. The later
  // SetVolume(0) on the original must not reach the copy.
  original->SetVolume(-600);
  auto copy = mixer.Duplicate(*original);
  ASSERT_TRUE(copy->SharesSamplesWith(*original));
  EXPECT_EQ(copy->GetVolume(), -600);
  EXPECT_EQ(copy->GetStatus(), 0u);

  // One write through the original is heard through the copy.
  uint32_t size = 0;
  uint8_t* p = original->Lock(&size);
  p[0] = 0x00;
  p[1] = 0x40;  // 16384
  original->Unlock();

  original->SetVolume(0);
  original->Play(false);
  // The original runs 100 frames ahead, so at output frame k it sounds ramp[k + 100] while the
  // copy sounds ramp[k].
  Render(mixer, 100);
  copy->SetPan(-10000);
  copy->Play(false);
  std::vector<float> out = Render(mixer, 200);
  for (int k = 0; k < 200; ++k) {
    // Frame 0 was overwritten with 16384 = 0.5. Only the copy plays it here, since the original is
    // already past it.
    float first = k == 0 ? 0.5f : F(ramp[k]);
    ASSERT_NEAR(out[2 * k], F(ramp[k + 100]) + first * kMinus6dB, 1e-6) << k;
    // The copy is panned fully left, so the right side carries the original alone.
    ASSERT_NEAR(out[2 * k + 1], F(ramp[k + 100]), 1e-6) << k;
  }
  original->Stop();
  EXPECT_EQ(copy->GetStatus(), PLAT_STATUS_PLAYING);
  // 200 frames of 2 bytes, counted for the copy alone.
  EXPECT_EQ(copy->GetCurrentPosition(), 400u);
  // Deleting the original leaves the copy its samples.
  original.reset();
  out = Render(mixer, 1);
  EXPECT_NEAR(out[0], F(ramp[200]) * kMinus6dB, 1e-6);
}

TEST(PlatMixer, RefusesFormatsItCannotPlay) {
  CPlatMixer mixer;
  // One fault each: 24 bits, three channels, a rate too low and a rate too high.
  SPlatWaveFormat bad[] = {Pcm(1, 24, 44100), Pcm(3, 16, 44100), Pcm(1, 16, 50), Pcm(1, 16, 400000)};
  for (const auto& f : bad)
    EXPECT_EQ(mixer.CreateBuffer(f, 64), nullptr) << f.channels << " " << f.bitsPerSample << " " << f.samplesPerSec;
  SPlatWaveFormat adpcm = Pcm(1, 16, 44100);
  // The other fields are those of a playable format, so only the tag can cause the refusal.
  adpcm.formatTag = 2;
  EXPECT_EQ(mixer.CreateBuffer(adpcm, 64), nullptr);
  SPlatWaveFormat misaligned = Pcm(2, 16, 44100);
  // A 16-bit stereo frame takes 4 bytes; 2 contradicts the channel count.
  misaligned.blockAlign = 2;
  EXPECT_EQ(mixer.CreateBuffer(misaligned, 64), nullptr);
  EXPECT_EQ(mixer.CreateBuffer(Pcm(2, 16, 44100), 3), nullptr);  // less than one frame
  auto eightBit = mixer.CreateBuffer(Pcm(1, 8, 22050), 10);
  ASSERT_NE(eightBit, nullptr);
  uint32_t size = 0;
  // 8-bit PCM is unsigned with its middle at 128, so a new buffer filled with zeros would sit at
  // -1 instead of silence.
  EXPECT_EQ(eightBit->Lock(&size)[0], 128);  // made silent
}

TEST(PlatMixer, EightBitSamplesAreCentredOn128) {
  CPlatMixer mixer;
  auto b = mixer.CreateBuffer(Pcm(2, 8, 44100), 4);
  uint32_t size = 0;
  uint8_t* p = b->Lock(&size);
  // The value is (byte - 128) / 128: 192 gives 0.5, 0 gives -1, and 255 gives 127/128, just short
  // of 1.
  p[0] = 192;  // +0.5 left
  p[1] = 0;    // -1 right
  p[2] = 128;
  p[3] = 255;
  b->Play(false);
  std::vector<float> out = Render(mixer, 2);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[1], -1.0f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(out[3], 127 / 128.0f);
}

TEST(PlatMixer, GameThreadCallsWhileTheMixerRenders) {
  CPlatMixer mixer;
  std::atomic<bool> done{false};
  // This thread renders without pause while the main thread creates, changes and destroys buffers.
  // No samples are compared; the test is that both threads get through, which a thread sanitizer
  // run makes stricter.
  std::thread renderer([&] {
    std::vector<float> out(2 * 256);
    while (!done)
      mixer.Render(out.data(), 256);
  });
  std::vector<int16_t> ramp = Ramp(300);
  // Both buffers go away at the end of each pass, often while still playing, so removal is
  // exercised against a running Render. All settings stay within the accepted ranges: volume down
  // to -299, pan up to 2990.
  for (int i = 0; i < 300; ++i) {
    auto b = MakeBuffer(mixer, ramp, 1, 22050 + 10 * i);
    auto d = mixer.Duplicate(*b);
    b->Play(i % 2 == 0);
    d->Play(true);
    b->SetVolume(-i);
    d->SetPan(i * 10);
    (void)b->GetStatus();
    (void)d->GetCurrentPosition();
  }
  // The flag must be set before join, or the renderer never leaves its loop. The join must come
  // before the mixer goes out of scope, because the thread holds a reference to it.
  done = true;
  renderer.join();
}

// The live path: the SDL stream pulls the mix on its own thread (the dummy driver
// of the tests plays in real time into nothing).
TEST(PlatMixer, DeviceStreamConsumesTheMix) {
  CPlatMixer mixer;
  ASSERT_TRUE(mixer.OpenDevice());
  EXPECT_TRUE(mixer.IsDeviceOpen());
  auto b = MakeBuffer(mixer, Ramp(2205), 1, 44100);  // 50 ms
  b->Play(false);
  // The deadline turns a stream that never pulls into a failed check instead of a test that hangs.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (b->GetStatus() != 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Nothing in this test calls Render, so the buffer can only have ended because the stream
  // consumed it.
  EXPECT_EQ(b->GetStatus(), 0u);
  mixer.CloseDevice();
  EXPECT_FALSE(mixer.IsDeviceOpen());
}

TEST(PlatMixer, NoDeviceMeansSilenceNotFailure) {
  // SDL reads this variable when audio is opened, so it has to be set before OpenDevice.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CPlatMixer mixer;
  EXPECT_FALSE(mixer.OpenDevice());
  EXPECT_FALSE(mixer.IsDeviceOpen());
  // The environment belongs to the whole process, so the dummy driver is put back for tests that
  // run later.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Buffers still work and render.
  auto b = MakeBuffer(mixer, std::vector<int16_t>(8, 8192), 1, 44100);
  b->Play(false);
  std::vector<float> out = Render(mixer, 8);
  // 8192 / 32768 = 0.25, the sample at full volume.
  EXPECT_EQ(out[0], 0.25f);
}

}  // namespace
