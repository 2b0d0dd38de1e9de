// The sound manager and its handles over the process's mixer: the shared effect
// cache, the fatal errors for missing and broken wave files, the silent game with
// no sound device, ten overlapping plays and the eleventh that takes one over,
// levels, and stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Ostrel_src/CSoundDX.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/SoundLevels.h"
#include "SoundTestSupport.h"
#include "platform/win/PlatRand.h"

namespace {

class SoundManager : public testing::Test {
 protected:
  void SetUp() override { SetSoundLevels(1, 1); }
  CSoundDataFolder m_data;
};

TEST_F(SoundManager, SharesOneHandlePerNameWhateverTheCase) {
  m_data.Wave("Sounds\\Beep", MonoWave(SoundPattern(100)));
  g_pTextConsole->Clear();
  CSoundManager manager("");
  CSoundHandle* a = manager.GetSound("Sounds\\Beep");
  CSoundHandle* b = manager.GetSound("SOUNDS\\beep");
  ASSERT_EQ(a, b);
  EXPECT_EQ(a->m_iRefCount, 2);
  EXPECT_EQ(a->m_iLoopFlag, -1);
  // Loaded once: one console line.
  EXPECT_EQ(std::string(g_pTextConsole->GetRow(0), 20), "SND:Sounds\\Beep.wav ");
  EXPECT_EQ(g_pTextConsole->GetCursorRow(), 1);
  manager.ReleaseSound(a);
  EXPECT_EQ(manager.FindSound("sounds\\beep"), a);
  manager.ReleaseSound(b);
  EXPECT_EQ(manager.FindSound("sounds\\beep"), nullptr);
}

TEST_F(SoundManager, DestructorReleasesEveryReference) {
  m_data.Wave("a", MonoWave(SoundPattern(10)));
  m_data.Wave("b", MonoWave(SoundPattern(10)));
  auto* manager = new CSoundManager("");
  manager->GetSound("a");
  manager->GetSound("a");
  manager->GetSound("b")->Play(0, 1, 1, 44100);
  delete manager;  // leak and use-after-free checks do the rest
  EXPECT_EQ(RenderMixer(4)[0], 0.0f);
}

TEST_F(SoundManager, MissingWaveIsFatalNamingIt) {
  CSoundManager manager("");
  EXPECT_EXIT(manager.GetSound("Sounds\\none"), testing::ExitedWithCode(1),
              "Ostrel_src.CSoundManager:117> File \"Sounds.none\\.wav\" not found");
  // A wave that exists but cannot be read says so.
  m_data.Raw("Sounds/folder.wav/inside.txt", "");
  EXPECT_EXIT(manager.GetSound("Sounds\\folder"), testing::ExitedWithCode(1),
              "File \"Sounds.folder\\.wav\" is a folder");
}

struct SBrokenWave {
  const char* name;
  std::string (*bytes)();
};
void PrintTo(const SBrokenWave& b, std::ostream* os) { *os << b.name; }

class SoundManagerBrokenWave : public testing::TestWithParam<SBrokenWave> {};

// A handle is never filed without its buffers: a wave the game cannot play stops
// the game with the file's name instead of failing at the first play.
TEST_P(SoundManagerBrokenWave, IsFatalNamingIt) {
  CSoundDataFolder data;
  data.Raw("Sounds\\bad.wav", GetParam().bytes());
  CSoundManager manager("");
  EXPECT_EXIT(manager.GetSound("Sounds\\bad"), testing::ExitedWithCode(1),
              "Sound file \"Sounds.bad\\.wav\" is malformed");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundManagerBrokenWave,
    testing::Values(SBrokenWave{"NotAWave", [] { return std::string("plain text, no RIFF here"); }},
                    SBrokenWave{"EmptyData", [] { return WriteWave(MonoWave({})); }},
                    SBrokenWave{"Truncated",
                                [] {
                                  std::string s = WriteWave(MonoWave(SoundPattern(100)));
                                  s.resize(s.size() / 2);
                                  return s;
                                }},
                    SBrokenWave{"TwentyFourBit",
                                [] {
                                  SWaveDesc d = MonoWave(SoundPattern(30));
                                  std::string s = WriteWave(d);
                                  s[34] = 24;  // bits per sample
                                  return s;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManager, WithoutASoundDeviceTheGameRunsSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ASSERT_FALSE(Plat_GetMixer().OpenDevice());
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  m_data.Wave("hit", MonoWave(SoundPattern(500)));
  CSoundManager manager("");
  CSoundHandle* h = manager.GetSound("hit");
  ASSERT_NE(h, nullptr);
  h->Play(1, 1, 1, 44100);
  EXPECT_TRUE(h->IsPlaying());
  EXPECT_TRUE(h->SetVolume(0, 0.5f, 0.5f));
  h->Stop(0);
  EXPECT_FALSE(h->IsPlaying());
}

TEST_F(SoundManager, TenPlaysOverlapAndTheEleventhTakesOneOver) {
  const std::vector<int16_t> samples(44100, 1000);
  m_data.Wave("ring", MonoWave(samples));
  CSoundManager manager("");
  CSoundHandle* h = manager.GetSound("ring");
  CSoundDX* set = h->m_pSound;
  ASSERT_EQ(set->GetBufferCount(), 10u);
  for (unsigned i = 0; i < 10; ++i) {
    EXPECT_EQ(h->Play(1, 1, 1, 44100), 0);
    EXPECT_EQ(set->GetLastIndex(), static_cast<int>(i));
    ASSERT_TRUE(set->GetBuffer(i)->SharesSamplesWith(*set->GetBuffer(0)));
  }
  // All ten sound at once.
  std::vector<float> out = RenderMixer(100);
  EXPECT_NEAR(out[0], 10 * SampleValue(1000), 1e-6);

  // The eleventh goes to a random buffer of the ten (the game's generator), which
  // takes the new levels and frequency and plays on from where it was.
  Plat_SRand(4242);
  const int expected = Plat_Rand() % 10;
  Plat_SRand(4242);
  h->Play(1, 0.5f, 0.0f, 22050);
  EXPECT_EQ(set->GetLastIndex(), expected);
  for (unsigned i = 0; i < 10; ++i) {
    CPlatSoundBuffer* b = set->GetBuffer(i);
    EXPECT_EQ(b->GetStatus(), PLAT_STATUS_PLAYING) << i;
    EXPECT_EQ(b->GetCurrentPosition(), 200u) << i;  // not rewound
    if (static_cast<int>(i) == expected) {
      EXPECT_EQ(b->GetVolume(), -1592);
      EXPECT_EQ(b->GetPan(), -10000);
      EXPECT_EQ(b->GetFrequency(), 22050u);
    } else {
      EXPECT_EQ(b->GetVolume(), 0) << i;
      EXPECT_EQ(b->GetPan(), 0) << i;
      EXPECT_EQ(b->GetFrequency(), 44100u) << i;
    }
  }

  // Stop stops and rewinds all ten.
  h->Stop(3);
  EXPECT_FALSE(h->IsPlaying());
  for (unsigned i = 0; i < 10; ++i)
    EXPECT_EQ(set->GetBuffer(i)->GetCurrentPosition(), 0u);
  manager.ReleaseSound(h);
}

TEST_F(SoundManager, EffectLevelsScaleEveryLaterPlay) {
  m_data.Wave("tick", MonoWave(SoundPattern(2000)));
  CSoundManager manager("");
  manager.SetSoundVolume(2.0f, -1.0f);
  EXPECT_EQ(manager.GetSoundLevelLeft(), 1.0f);
  EXPECT_EQ(manager.GetSoundLevelRight(), 0.0f);
  CSoundHandle* h = manager.GetSound("tick");
  h->Play(1, 1, 1, 44100);
  CPlatSoundBuffer* b = h->m_pSound->GetBuffer(0);
  EXPECT_EQ(b->GetVolume(), 0);
  EXPECT_EQ(b->GetPan(), -10000);

  manager.SetSoundVolume(0.5f, 0.5f);
  EXPECT_EQ(b->GetVolume(), 0);  // only later plays and changes take it
  EXPECT_TRUE(h->SetVolume(7, 1, 1));
  EXPECT_EQ(b->GetVolume(), -1592);
  EXPECT_EQ(b->GetPan(), 0);
  h->SetFrequency(0, 30000);
  EXPECT_EQ(b->GetFrequency(), 30000u);

  // While nothing plays, SetVolume changes nothing and still answers true.
  h->Stop(0);
  EXPECT_TRUE(h->SetVolume(0, 0, 0));
  EXPECT_EQ(b->GetVolume(), -1592);
  SetSoundLevels(1, 1);
}

TEST_F(SoundManager, HalfRateWaveIsPlayedAt44100) {
  // Every play sets 44100 Hz, so a wave recorded at 22050 plays twice as fast.
  std::vector<int16_t> samples = SoundPattern(1000);
  m_data.Wave("low", MonoWave(samples, 22050));
  CSoundManager manager("");
  CSoundHandle* h = manager.GetSound("low");
  h->Play(1, 1, 1, 44100);
  std::vector<float> out = RenderMixer(1001);
  EXPECT_EQ(out[2 * 999], SampleValue(samples[999]));
  EXPECT_EQ(out[2 * 1000], 0.0f);
  EXPECT_FALSE(h->IsPlaying());
}

TEST_F(SoundManager, LoopFlagZeroLoops) {
  std::vector<int16_t> samples = SoundPattern(300);
  m_data.Wave("loop", MonoWave(samples));
  CSoundManager manager("");
  CSoundHandle* h = manager.GetSound("loop");
  h->Play(0, 1, 1, 44100);
  std::vector<float> out = RenderMixer(700);
  EXPECT_EQ(out[2 * 650], SampleValue(samples[50]));
  EXPECT_TRUE(h->IsPlaying());
  EXPECT_EQ(h->m_iLoopFlag, 0);
  h->StopIfPlaying();
  EXPECT_FALSE(h->IsPlaying());
  h->StopIfPlaying();
  EXPECT_EQ(h->m_iLoopFlag, -1);
}

}  // namespace
