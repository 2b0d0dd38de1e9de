// Music through the sound manager: a track loops by the per-frame poll, fades with
// the music level during a mode switch, restarts when played again, and stays
// silent (never fatal) when its file cannot be played.
#include <gtest/gtest.h>

#include <cmath>

#include "Ostrel_src/CMusicStream.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/SoundLevels.h"
#include "SoundTestSupport.h"

namespace {

constexpr int kFrame = 735;  // one frame of 1/60 s at 44100 Hz

class Music : public testing::Test {
 protected:
  void SetUp() override {
    SetMusicLevels(1, 1);
    SWaveDesc d;
    d.channels = 2;
    d.samples = m_samples;
    m_data.Wave("bg\\menu", d);
  }
  void TearDown() override { SetMusicLevels(1, 1); }

  // One game frame: render, then the manager's per-frame update.
  std::vector<float> Frame(CSoundManager& manager) {
    std::vector<float> out = RenderMixer(kFrame);
    manager.Update();
    return out;
  }
  float Left(int frame) const { return SampleValue(m_samples[2 * (frame % m_iFrames)]); }

  const int m_iFrames = 11000;  // a quarter second, not a whole number of frames
  const std::vector<int16_t> m_samples = SoundPattern(11000, 2);
  CSoundDataFolder m_data;
};

TEST_F(Music, LoopsWithinOneFrameOfItsEnd) {
  CSoundManager manager("");
  manager.PlayMusic("BG\\Menu", 1);
  std::vector<float> out;
  for (int f = 0; f < 40; ++f) {
    std::vector<float> chunk = Frame(manager);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  // The track, a gap shorter than one frame, the track from its start again...
  int at = 0;
  for (int loop = 0; loop < 2; ++loop) {
    for (int k = 0; k < m_iFrames; ++k)
      ASSERT_EQ(out[2 * (at + k)], Left(k)) << "loop " << loop << " frame " << k;
    at += m_iFrames;
    int gap = 0;
    while (out[2 * at] == 0.0f) {
      ++at;
      ++gap;
    }
    EXPECT_LT(gap, kFrame) << "loop " << loop;
  }
  EXPECT_TRUE(manager.FindMusic("bg\\menu")->IsPlaying());
}

TEST_F(Music, FadesWithTheMusicLevelDuringAModeSwitch) {
  // A steady track makes every sounding sample show the gain.
  SWaveDesc d;
  d.channels = 2;
  d.samples.assign(2 * 5000, 16384);
  m_data.Wave("bg\\steady", d);
  CSoundManager manager("");
  manager.PlayMusic("bg\\steady", 1);
  manager.SetMusicVolume(0.5f, 0.5f);  // the Music setting 5

  // The switch fade: f runs from 1 to 0 over 25 frames and the music level
  // follows, across the track's loop point.
  const int steps = 25;
  float previous = 1.0f;
  for (int i = 0; i <= steps; ++i) {
    float f = 1.0f - static_cast<float>(i) / steps;
    manager.SetMusicVolume(0.5f * f, 0.5f * f);
    long volume, pan;
    ComputeVolumeAndPan(1, 1, 0.5f * f, 0.5f * f, &volume, &pan);
    const float gain = volume <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
    std::vector<float> out = Frame(manager);
    int sounding = 0;
    for (float v : out) {
      if (v == 0.0f)
        continue;  // the gap at the loop point
      ASSERT_NEAR(v, 0.5f * gain, 1e-6) << "step " << i;
      ++sounding;
    }
    EXPECT_GT(sounding, i == steps ? -1 : kFrame) << "step " << i;
    EXPECT_LE(gain, previous);
    previous = gain;
  }
  EXPECT_EQ(manager.GetMusicLevelLeft(), 0.0f);
  EXPECT_EQ(g_lMusicVolume, -10000);
  for (float v : Frame(manager))
    ASSERT_EQ(v, 0.0f);
  EXPECT_TRUE(manager.FindMusic("bg\\steady")->IsPlaying());  // 26 frames: three loops
}

TEST_F(Music, PlayingTheSameNameRestartsIt) {
  CSoundManager manager("");
  manager.PlayMusic("bg\\menu", 1);
  Frame(manager);
  Frame(manager);
  manager.PlayMusic("bg\\menu", 1);
  EXPECT_NE(manager.FindMusic("bg\\menu"), nullptr);
  std::vector<float> out = Frame(manager);
  EXPECT_EQ(out[0], Left(0));
}

TEST_F(Music, PausedAtItsEndItWaitsForResume) {
  CSoundManager manager("");
  manager.PlayMusic("bg\\menu", 1);
  CMusicStream* music = manager.FindMusic("bg\\menu");
  // Play to the end without the update, then pause there.
  RenderMixer(m_iFrames + 10);
  music->Pause();
  music->Pause();
  EXPECT_TRUE(music->IsPaused());
  for (int f = 0; f < 3; ++f)
    for (float v : Frame(manager))
      ASSERT_EQ(v, 0.0f);
  music->Resume();
  EXPECT_FALSE(music->IsPaused());
  manager.Update();
  EXPECT_EQ(RenderMixer(1)[0], Left(0));
  manager.StopMusic();
  EXPECT_FALSE(music->IsPlaying());
  music->Stop();  // stopping a stopped stream does nothing
  EXPECT_EQ(RenderMixer(1)[0], 0.0f);
}

TEST_F(Music, LevelsApplyOnlyToAPlayingStream) {
  CMusicStream music("bg\\menu");
  SetMusicLevels(0.0f, 0.0f);
  music.ApplyVolume();  // not playing: nothing happens
  SetMusicLevels(1.0f, 0.0f);
  music.Play(true);  // takes the levels current now: left only
  std::vector<float> out = RenderMixer(4);
  EXPECT_EQ(out[0], Left(0));
  EXPECT_EQ(out[1], 0.0f);
}

TEST_F(Music, MissingTrackIsSilentNotFatal) {
  CSoundManager manager("");
  manager.PlayMusic("bg\\nothing", 1);
  CMusicStream* music = manager.FindMusic("bg\\nothing");
  ASSERT_NE(music, nullptr);
  for (int f = 0; f < 3; ++f)
    for (float v : Frame(manager))
      ASSERT_EQ(v, 0.0f);
  EXPECT_TRUE(music->IsPlaying());  // it never reaches an end
  manager.SetMusicVolume(0.3f, 0.3f);
  manager.StopMusic();
}

}  // namespace
