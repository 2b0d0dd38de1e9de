// Streamed music decoded with FFmpeg from wave files made by our writer: exact
// samples, positions and the end of the stream, seeking, pause, volume and
// balance, resampled and mono files, and files that cannot be played.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/sound/PlatMusic.h"
#include "support/TempDir.h"
#include "tools/formats/WaveWriter.h"

namespace {

// Plays generated wave files through a mixer and compares the rendered floats with the source
// samples. Pattern builds samples, WriteMusic saves them in a temporary directory, a stream opened
// on a CPlatMixer supplies the sound, and RenderMusic pulls it out as interleaved stereo. Sound
// comes only from a stream that has been opened and set running, so the tests go through Open, Run
// and render, with position checks between renders. Each render goes on where the last one
// stopped. Positions are counted in units of 100 ns, 10000000 to the second.
constexpr int64_t kSecond = 10000000;

// Values run from -15000 to 14999 and step by 53 from frame to frame, so a slip of a single frame
// changes the expected value. The 7919 offset keeps the channels apart: frame 0 is -15000 on the
// left and -7081 on the right.
std::vector<int16_t> Pattern(int frames, int channels) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<int16_t>(((i * 53 + c * 7919) % 30000) - 15000));
  return s;
}

std::string WriteMusic(const CTempDir& dir, const std::vector<int16_t>& samples, int channels, int rate) {
  SWaveDesc desc;
  desc.channels = channels;
  desc.sampleRate = rate;
  desc.samples = samples;
  // A chunk behind the samples makes sure that playback ends with the data chunk and does not turn
  // the trailing bytes into sound.
  desc.chunksAfterData.push_back({"LIST", "INFOtrack"});
  dir.Write("music.wav", WriteWave(desc));
  return dir.File("music.wav");
}

// Renders in blocks of 1000 frames with a shorter last one: 30500 frames take 30 full blocks and
// one of 500. The offset is doubled because each frame holds two floats. With 0 frames the mixer
// is not called at all.
std::vector<float> RenderMusic(CPlatMixer& mixer, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  for (int at = 0; at < frames; at += 1000)
    mixer.Render(out.data() + 2 * at, std::min(1000, frames - at));
  return out;
}

// Dividing by 32768, a power of two, is exact in a float, which is why the tests can compare with
// EXPECT_EQ. For example, 16384 becomes 0.5.
float SampleToFloat(int16_t s) { return s / 32768.0f; }

TEST(PlatMusic, PlaysTheFileExactlyToItsEnd) {
  CTempDir dir;
  const int n = 30000;
  std::vector<int16_t> samples = Pattern(n, 2);
  std::string path = WriteMusic(dir, samples, 2, 44100);
  CPlatMixer mixer;
  CPlatMusicStream music(mixer);
  ASSERT_TRUE(music.Open(path));
  int64_t duration = 0, stop = 0, current = -1;
  ASSERT_TRUE(music.GetDuration(&duration));
  EXPECT_NEAR(static_cast<double>(duration), n * 1e7 / 44100, 1.0);
  ASSERT_TRUE(music.GetStopPosition(&stop));
  EXPECT_EQ(stop, duration);

  // Nothing plays before Run.
  std::vector<float> out = RenderMusic(mixer, 100);
  EXPECT_EQ(out[0], 0.0f);
  ASSERT_TRUE(music.Run());
  EXPECT_EQ(music.GetState(), CPlatMusicStream::EState::Running);
  out = RenderMusic(mixer, n + 500);
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(out[2 * k], SampleToFloat(samples[2 * k])) << "frame " << k;
    ASSERT_EQ(out[2 * k + 1], SampleToFloat(samples[2 * k + 1])) << "frame " << k;
  }
  for (int k = n; k < n + 500; ++k)
    ASSERT_EQ(out[2 * k], 0.0f);
  ASSERT_TRUE(music.GetCurrentPosition(&current));
  // The render asked for 500 frames more than the file has, yet the position must rest at the stop
  // and not count the silence.
  EXPECT_EQ(current, stop);
}

TEST(PlatMusic, SeeksPausesAndStops) {
  CTempDir dir;
  const int n = 60000;
  std::vector<int16_t> samples = Pattern(n, 2);
  CPlatMixer mixer;
  CPlatMusicStream music(mixer);
  ASSERT_TRUE(music.Open(WriteMusic(dir, samples, 2, 44100)));
  music.Run();
  RenderMusic(mixer, 5000);
  int64_t current = 0, stop = 0;
  music.GetCurrentPosition(&current);
  // The position follows the frames rendered, here about 1133787 units, and not how far the
  // decoder has read ahead.
  EXPECT_NEAR(static_cast<double>(current), 5000 * 1e7 / 44100, 1.0);

  // Pause holds the position in silence; Run goes on from there.
  music.Pause();
  std::vector<float> out = RenderMusic(mixer, 300);
  EXPECT_EQ(out[0], 0.0f);
  music.Run();
  out = RenderMusic(mixer, 10);
  // The 300 frames rendered during the pause must not use up any music, so the next sample is that
  // of frame 5000.
  EXPECT_EQ(out[0], SampleToFloat(samples[2 * 5000]));

  // Seek to frame 40000, then back to the start with the stored stop.
  music.GetStopPosition(&stop);
  // Frame 40000 starts at 9070294.78 units, which the integer division cuts to 9070294, just
  // inside frame 39999. Adding 1 puts the time past the start of frame 40000.
  ASSERT_TRUE(music.SetPositions(40000LL * kSecond / 44100 + 1, stop));
  out = RenderMusic(mixer, 10);
  EXPECT_EQ(out[0], SampleToFloat(samples[2 * 40000]));
  EXPECT_EQ(out[19], SampleToFloat(samples[2 * 40009 + 1]));
  ASSERT_TRUE(music.SetPositions(0, stop));
  out = RenderMusic(mixer, 3);
  EXPECT_EQ(out[0], SampleToFloat(samples[0]));
  EXPECT_EQ(out[5], SampleToFloat(samples[5]));

  // An earlier stop position ends the sound there.
  ASSERT_TRUE(music.SetPositions(0, 1000LL * kSecond / 44100));
  out = RenderMusic(mixer, 1200);
  EXPECT_EQ(out[2 * 999], SampleToFloat(samples[2 * 999]));
  EXPECT_EQ(out[2 * 1000], 0.0f);
  EXPECT_FALSE(music.SetPositions(500, 100));

  music.Stop();
  EXPECT_EQ(music.GetState(), CPlatMusicStream::EState::Stopped);
}

TEST(PlatMusic, VolumeAndBalanceFollowTheBufferLaws) {
  CTempDir dir;
  // A constant half-scale signal lets any single output sample show the gain.
  std::vector<int16_t> samples(2 * 4000, 16384);
  CPlatMixer mixer;
  CPlatMusicStream music(mixer);
  ASSERT_TRUE(music.Open(WriteMusic(dir, samples, 2, 44100)));
  ASSERT_TRUE(music.SetVolume(-600));
  ASSERT_TRUE(music.SetBalance(-10000));
  // Values outside the range are refused and must leave the earlier settings in force, which the
  // levels checked below confirm.
  EXPECT_FALSE(music.SetVolume(10));
  EXPECT_FALSE(music.SetBalance(-10001));
  music.Run();
  std::vector<float> out = RenderMusic(mixer, 100);
  // Volume is in hundredths of a decibel: -600 is -6 dB, a factor of 10^(-6/20) = 10^-0.3, or
  // about 0.501, which brings 0.5 down to about 0.251.
  EXPECT_NEAR(out[0], 0.5 * std::pow(10.0, -0.3), 1e-6);
  EXPECT_EQ(out[1], 0.0f);
  music.SetVolume(-10000);
  out = RenderMusic(mixer, 100);
  // The lowest volume must give exact silence; -100 dB worked out as a factor would still leave
  // 0.000005.
  EXPECT_EQ(out[0], 0.0f);
}

TEST(PlatMusic, MonoPlaysFullOnBothSides) {
  CTempDir dir;
  std::vector<int16_t> samples = Pattern(3000, 1);
  CPlatMixer mixer;
  CPlatMusicStream music(mixer);
  ASSERT_TRUE(music.Open(WriteMusic(dir, samples, 1, 44100)));
  music.Run();
  std::vector<float> out = RenderMusic(mixer, 3000);
  for (int k = 0; k < 3000; ++k) {
    ASSERT_EQ(out[2 * k], SampleToFloat(samples[k])) << k;
    ASSERT_EQ(out[2 * k + 1], SampleToFloat(samples[k])) << k;
  }
}

TEST(PlatMusic, OtherRatesAreResampled) {
  CTempDir dir;
  // One second of a 441 Hz sine at 22050 Hz plays one second at 44100.
  std::vector<int16_t> tone = MakeSineTone(441.0, 22050, 22050, 2, 16000.0);
  CPlatMixer mixer;
  CPlatMusicStream music(mixer);
  ASSERT_TRUE(music.Open(WriteMusic(dir, tone, 2, 22050)));
  int64_t duration = 0;
  ASSERT_TRUE(music.GetDuration(&duration));
  EXPECT_NEAR(static_cast<double>(duration), 1e7, 100.0);
  music.Run();
  std::vector<float> out = RenderMusic(mixer, 44100 + 1000);
  int crossings = 0;
  float peak = 0;
  // The first 1000 frames and the tail are left out so that the edges of the resampled sound do
  // not count. A sine crosses zero twice a period, so 42000 frames give 2 * 441 * 42000 / 44100 =
  // 840 crossings.
  for (int k = 1000; k < 43000; ++k) {
    peak = std::max(peak, std::fabs(out[2 * k]));
    if ((out[2 * (k - 1)] < 0) != (out[2 * k] < 0))
      ++crossings;
  }
  EXPECT_NEAR(crossings, 2 * 441 * 42000 / 44100, 3);
  EXPECT_NEAR(peak, 16000 / 32768.0, 0.01);
  int64_t current = 0, stop = 0;
  music.GetCurrentPosition(&current);
  music.GetStopPosition(&stop);
  EXPECT_EQ(current, stop);
}

TEST(PlatMusic, FilesThatCannotPlayStaySilent) {
  CTempDir dir;
  dir.Write("text.wav", "this is not a sound file at all, just some words");
  CPlatMixer mixer;
  // Both streams use the same mixer in turn, so a failed Open must also leave the mixer able to
  // render silence.
  for (const char* name : {"missing.wav", "text.wav"}) {
    CPlatMusicStream music(mixer);
    EXPECT_FALSE(music.Open(dir.File(name))) << name;
    EXPECT_FALSE(music.IsOpen());
    EXPECT_FALSE(music.Run());
    int64_t position = 0;
    EXPECT_FALSE(music.GetCurrentPosition(&position));
    EXPECT_FALSE(music.GetStopPosition(&position));
    std::vector<float> out = RenderMusic(mixer, 10);
    EXPECT_EQ(out[0], 0.0f);
  }
}

TEST(PlatMusic, DeletedWhileDecodingAhead) {
  CTempDir dir;
  std::vector<int16_t> samples = Pattern(200000, 2);
  std::string path = WriteMusic(dir, samples, 2, 44100);
  CPlatMixer mixer;
  for (int i = 0; i < 5; ++i) {
    CPlatMusicStream music(mixer);
    ASSERT_TRUE(music.Open(path));
    music.Run();
    // Renders 0 to 4000 of the 200000 frames, so each stream is destroyed at a different point
    // with most of its music unplayed. The mixer outlives them all and is rendered again in the
    // next round, so it must not still be using a destroyed stream.
    RenderMusic(mixer, 1000 * i);
  }
}

}  // namespace
