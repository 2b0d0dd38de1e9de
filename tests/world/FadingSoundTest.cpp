// The Spirit's sound of Luna's home on the mixer's output: it comes in at v m while
// the music goes down to m - v m (m the music setting / 10, v the fade), the
// effect level is given back, the sound is the dialog manager's music channel while
// it plays, and once faded fully out it stops and the channel is cleared.
#include "world/fadingsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/SoundLevels.h"
#include "dialog/CDialogManager.h"
#include "game/CGameData.h"
#include "platform/sound/PlatMixer.h"
#include "resources/qwresource.h"
#include "support/ResourceWorld.h"
#include "tools/formats/WaveWriter.h"

namespace {

constexpr int16_t kSample = 16384;  // 0.5 of full scale

class FadingSoundTest : public CResourceWorld {
 protected:
  void SetUp() override {
    CResourceWorld::SetUp();
    SWaveDesc wave;
    wave.sampleRate = 44100;
    wave.samples.assign(44100, kSample);
    Data("LunaHome\\Sounds\\spirit.wav", WriteWave(wave));
    List("LunaHome\\Config\\res.xml", {{"Sound", "spirit", "LunaHome\\Sounds\\spirit", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("LunaHome\\Config\\res.xml"));
    CGameData::GetInstance()->GetVolumeSettings(&m_iSound, &m_iMusic);
    m_bWide = CGameData::GetInstance()->GetWidescreenSetting();
    CGameData::GetInstance()->SetSettings(5, 8, false);
    g_pSoundManager->SetSoundVolume(0.5f, 0.5f);
    CDialogManager::Create();
  }
  void TearDown() override {
    CDialogManager::Destroy();
    CGameData::GetInstance()->SetSettings(m_iSound, m_iMusic, m_bWide);
    CResourceWorld::TearDown();
  }

  // The loudest sample of a few rendered frames.
  static float Peak() {
    std::vector<float> out(2 * 64);
    Plat_GetMixer().Render(out.data(), 64);
    float peak = 0;
    for (float v : out)
      peak = std::max(peak, std::fabs(v));
    return peak;
  }
  // The sample as the mixer plays it at a buffer level `level`.
  static float Expected(float level) {
    long volume = 0, pan = 0;
    ComputeVolumeAndPan(1, 1, level, level, &volume, &pan);
    return kSample / 32768.0f * std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
  }

  int m_iSound = 10, m_iMusic = 10;
  bool m_bWide = false;
};

TEST_F(FadingSoundTest, TakesTheMusicsPlaceWhileItFadesAndClearsTheChannelWhenOut) {
  CFadingSound sound("spirit");
  ASSERT_NE(sound.GetSound(), nullptr);
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(sound.GetFader().GetState(), CFader::STATE_HIDDEN);
  sound.Update(0.1f);
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(Peak(), 0.0f);

  sound.Start(0.5f);
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_EQ(CDialogManager::GetInstance()->GetMusicBuffer(), sound.GetBuffer());
  EXPECT_NE(sound.GetBuffer(), -1);
  // Half way in: v = 0.5, m = 0.8.
  sound.Update(0.25f);
  EXPECT_NEAR(sound.GetFader().GetValue(), 0.5f, 1e-4f);
  EXPECT_NEAR(Peak(), Expected(0.4f), 2e-3f);
  EXPECT_NEAR(g_pSoundManager->GetMusicLevelLeft(), 0.8f - 0.4f, 1e-5f);
  EXPECT_NEAR(g_pSoundManager->GetMusicLevelRight(), 0.8f - 0.4f, 1e-5f);
  EXPECT_FLOAT_EQ(g_pSoundManager->GetSoundLevelLeft(), 0.5f);
  // Fully in: the sound at m, the music silent.
  sound.Update(0.3f);
  EXPECT_NEAR(Peak(), Expected(0.8f), 2e-3f);
  EXPECT_NEAR(g_pSoundManager->GetMusicLevelLeft(), 0.0f, 1e-5f);
  // A second start keeps the one buffer.
  const int buffer = sound.GetBuffer();
  sound.Start(0.5f);
  EXPECT_EQ(sound.GetBuffer(), buffer);

  // Out over 0.5 s: still playing until the fader is fully out, then silent.
  sound.Stop(0.5f);
  sound.Update(0.25f);
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_NEAR(Peak(), Expected(0.4f), 2e-3f);
  EXPECT_NEAR(g_pSoundManager->GetMusicLevelLeft(), 0.4f, 1e-5f);
  sound.Update(0.3f);
  EXPECT_FALSE(sound.IsPlaying());
  EXPECT_EQ(Peak(), 0.0f);
  EXPECT_EQ(CDialogManager::GetInstance()->GetMusicBuffer(), -1);
}

}  // namespace
