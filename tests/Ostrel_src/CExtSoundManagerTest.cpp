// Stereo pairs: "<base>L" on the left speaker only and "<base>R" on the right
// only, several pairs under one base name, and their release.
#include <gtest/gtest.h>

#include <cmath>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/SoundLevels.h"
#include "SoundTestSupport.h"

namespace {

// Two waves of constant but different value are written as the halves of one base name, so each
// speaker's output shows which half reached it and how loud. Pairs come from CExtSoundManager, are
// played, and are checked in the samples that RenderMixer returns. Every pair is separate, while
// the sounds beneath are shared and counted.
class StereoPair : public testing::Test {
 protected:
  void SetUp() override {
    SetSoundLevels(1, 1);
    // 16-bit samples are scaled by 32768: 8192 gives 0.25 and -16384 gives -0.5.
    m_data.Wave("World\\Sounds\\dx_soundL", MonoWave(std::vector<int16_t>(2000, 8192)));     // +0.25
    m_data.Wave("World\\Sounds\\dx_soundR", MonoWave(std::vector<int16_t>(2000, -16384)));  // -0.5
  }
  CSoundDataFolder m_data;
};

TEST_F(StereoPair, PlaysHardPanned) {
  CExtSoundManager manager("");
  CStereoSound* pair = manager.GetStereoSound("World\\Sounds\\dx_sound");
  ASSERT_NE(pair->m_pLeft, nullptr);
  ASSERT_NE(pair->m_pRight, nullptr);
  EXPECT_EQ(pair->m_fLevel, 1.0f);
  pair->Play(1);
  std::vector<float> out = RenderMixer(100);
  // Left and right samples alternate, left at even places.
  for (int k = 0; k < 100; ++k) {
    ASSERT_EQ(out[2 * k], 0.25f) << k;
    ASSERT_EQ(out[2 * k + 1], -0.5f) << k;
  }
  // The level lowers both sides and keeps them apart.
  pair->SetLevel(0.5f);
  out = RenderMixer(1);
  // About 0.16, so a level of 0.5 does not halve the samples: left falls to about 0.04, right to
  // -0.08.
  const float g = static_cast<float>(std::pow(10.0, -1592 / 2000.0));
  EXPECT_NEAR(out[0], 0.25f * g, 1e-6);
  EXPECT_NEAR(out[1], -0.5f * g, 1e-6);
  pair->Stop();
  out = RenderMixer(1);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
}

TEST_F(StereoPair, SameBaseNameGivesSeparatePairs) {
  // Created with new so that the manager can be deleted while the test still renders.
  auto* manager = new CExtSoundManager("");
  CStereoSound* first = manager->GetStereoSound("World\\Sounds\\dx_sound");
  CStereoSound* second = manager->GetStereoSound("WORLD\\SOUNDS\\DX_SOUND");
  ASSERT_NE(first, second);
  EXPECT_EQ(first->m_pLeft, second->m_pLeft);  // the halves are shared handles
  EXPECT_EQ(first->m_pLeft->m_iRefCount, 2);
  EXPECT_EQ(manager->GetStereoCount(), 2);

  manager->ReleaseStereoSound(second);
  EXPECT_EQ(manager->GetStereoCount(), 1);
  // Releasing one pair gives back only its own reference, so the first can still play.
  EXPECT_EQ(first->m_pLeft->m_iRefCount, 1);
  first->Play(1);
  EXPECT_EQ(RenderMixer(1)[0], 0.25f);
  delete manager;  // releases the pair still filed
  EXPECT_EQ(RenderMixer(1)[0], 0.0f);
}

TEST_F(StereoPair, MissingHalfIsFatalNamingIt) {
  // Only the left half is written, so the message must name the right one.
  m_data.Raw("Sounds\\onlyL.wav", WriteWave(MonoWave(std::vector<int16_t>(10, 1))));
  CExtSoundManager manager("");
  EXPECT_EXIT(manager.GetStereoSound("Sounds\\only"), testing::ExitedWithCode(1),
              "File \"Sounds.onlyR\\.wav\" not found");
}

}  // namespace
