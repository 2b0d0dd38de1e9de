// Sound zones on the mixer's output: ambient loops fading in at the music level,
// the background music fading out once, cancel zones fading the loops out, the
// effect level restored after every zone update.
#include <gtest/gtest.h>

#include <cmath>

#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/CSoundManager.h"
#include "dialog/CDialogManager.h"
#include "game/CGameData.h"
#include "resources/qwresource.h"
#include "support/ResourceWorld.h"
#include "tests/world/WorldDummySupport.h"
#include "world/CSoundZones.h"

namespace {

class SoundZones : public CResourceWorld {
 protected:
  SoundZones() : CResourceWorld(false) {}
  void SetUp() override {
    CResourceWorld::SetUp();
    CGameData::GetInstance()->SetSettings(10, 10, false);
    Wave("Sounds\\birds.wav", 1000, 256);
    Wave("Sounds\\wind.wav", 2000, 256);
    List("res.xml", {{"Sound", "birds", "Sounds\\birds.wav", {}}, {"Sound", "wind", "Sounds\\wind.wav", {}}});
    ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
    m_dummies.Add(QVec3(0, 0, 0), {{"loader", "sound"}, {"radius", "100"}, {"sound", "birds"}});
    m_dummies.Add(QVec3(10, 0, 0), {{"loader", "Sound"}, {"radius", "100"}, {"sound", "wind"}});
    m_dummies.Add(QVec3(0, 0, 0), {{"loader", "sound"}, {"radius", "100"}, {"sound", "nothing"}});
    m_dummies.Add(QVec3(1000, 0, 0), {{"loader", "sound_cancel"}, {"radius", "100"}});
    m_dummies.Add(QVec3(5000, 0, 0), {{"loader", "sound_source"}, {"radius", "100"}, {"sound", "birds"}});
    m_dummies.Add(QVec3(0, 0, 0), {{"loader", "other"}, {"radius", "100"}});
  }
  void TearDown() override {
    m_zones.Clear();
    CGameData::GetInstance()->SetSettings(10, 10, false);
    CResourceWorld::TearDown();
  }
  // What the loops sound like now, in sample values.
  static int Heard() { return static_cast<int>(std::lround(Render(1)[0] * 32768.0f)); }
  static float MusicLevel() { return g_pSoundManager->GetMusicLevelLeft(); }

  CTestDummies m_dummies;
  CSoundZones m_zones;
};

TEST_F(SoundZones, LoadsEachKindAndSkipsAZoneWithoutItsSound) {
  m_zones.Load(m_dummies.List());
  EXPECT_EQ(m_zones.GetZoneCount(), 2);
  EXPECT_EQ(m_zones.GetCancelCount(), 1);
  EXPECT_EQ(m_zones.GetSourceCount(), 1);
  EXPECT_EQ(m_zones.GetMusicFader().GetState(), CFader::STATE_SHOWN);
}

TEST_F(SoundZones, TwoZonesFadeInTheirLoopsAndTheMusicOutOnce) {
  CGameData::GetInstance()->SetSettings(5, 10, false);
  m_zones.Load(m_dummies.List());
  m_zones.Update(QVec3(5, 0, 0), 0);
  ASSERT_TRUE(m_zones.GetZone(0)->IsPlaying());
  ASSERT_TRUE(m_zones.GetZone(1)->IsPlaying());
  EXPECT_EQ(m_zones.GetMusicFader().GetState(), CFader::STATE_FADING_OUT);
  EXPECT_EQ(Heard(), 0) << "the loops start silent";
  m_zones.Update(QVec3(5, 0, 0), 0.75f);
  EXPECT_NEAR(MusicLevel(), 0.5f, 0.01f);
  const int half = Heard();  // the mixer's level curve is not linear
  EXPECT_GT(half, 100) << "both loops on their way up";
  EXPECT_LT(half, 2900);
  EXPECT_FLOAT_EQ(g_pSoundManager->GetSoundLevelLeft(), 0.5f) << "the effect level is restored";
  m_zones.Update(QVec3(5, 0, 0), 1.0f);
  EXPECT_NEAR(Heard(), 3000, 30);
  EXPECT_NEAR(MusicLevel(), 0.0f, 0.01f);
  // Leaving and coming back does not restart anything.
  m_zones.Update(QVec3(500, 0, 0), 0.1f);
  m_zones.Update(QVec3(5, 0, 0), 0.1f);
  EXPECT_EQ(m_zones.GetMusicFader().GetState(), CFader::STATE_HIDDEN);
  EXPECT_NEAR(Heard(), 3000, 30);
}

TEST_F(SoundZones, ACancelZoneFadesTheLoopsOutOver1Point5Seconds) {
  m_zones.Load(m_dummies.List());
  m_zones.Update(QVec3(0, 0, 0), 0);
  m_zones.Update(QVec3(0, 0, 0), 2.0f);
  EXPECT_NEAR(Heard(), 3000, 30);
  m_zones.Update(QVec3(1000, 0, 0), 0);
  EXPECT_EQ(m_zones.GetMusicFader().GetState(), CFader::STATE_FADING_IN);
  m_zones.Update(QVec3(1000, 0, 0), 0.75f);
  const int half = Heard();
  EXPECT_GT(half, 100);
  EXPECT_LT(half, 2900);
  EXPECT_NEAR(MusicLevel(), 0.5f, 0.01f);
  EXPECT_TRUE(m_zones.GetZone(0)->IsPlaying());
  m_zones.Update(QVec3(1000, 0, 0), 0.8f);
  EXPECT_FALSE(m_zones.GetZone(0)->IsPlaying());
  EXPECT_FALSE(m_zones.GetZone(1)->IsPlaying());
  EXPECT_EQ(Heard(), 0);
  EXPECT_NEAR(MusicLevel(), 1.0f, 0.01f);
  // The zone plays again on the next entry.
  m_zones.Update(QVec3(0, 0, 0), 0);
  EXPECT_TRUE(m_zones.GetZone(0)->IsPlaying());
}

TEST_F(SoundZones, MusicSettingZeroKeepsTheLoopsSilent) {
  CGameData::GetInstance()->SetSettings(7, 0, false);
  m_zones.Load(m_dummies.List());
  m_zones.Update(QVec3(0, 0, 0), 0);
  m_zones.Update(QVec3(0, 0, 0), 2.0f);
  EXPECT_TRUE(m_zones.GetZone(0)->IsPlaying());
  EXPECT_EQ(Heard(), 0);
  EXPECT_EQ(MusicLevel(), 0.0f);
  EXPECT_FLOAT_EQ(g_pSoundManager->GetSoundLevelLeft(), 0.7f);
}

// The loops play as the conversations' music channel: a zone whose loop ends
// gives the channel up only when it is still its own, and the zones cleared with
// the sector stop their loops and leave no channel behind.
// A positional source is heard at 1 - (d / radius)^2 within its radius; one whose
// level dummy gives no radius is heard nowhere, its own spot included.
TEST_F(SoundZones, ASourceWithoutARadiusIsHeardNowhere) {
  CTestDummies sources;
  sources.Add(QVec3(5000, 0, 0), {{"loader", "sound_source"}, {"radius", "100"}, {"sound", "birds"}});
  sources.Add(QVec3(7000, 0, 0), {{"loader", "sound_source"}, {"sound", "wind"}});
  m_zones.Load(sources.List());
  ASSERT_EQ(m_zones.GetSourceCount(), 2);
  const struct {
    int source;
    float offset;
    bool heard;
    float level;
  } cases[] = {{0, 0, true, 1}, {0, 50, true, 0.75f}, {0, 150, false, -1.25f}, {1, 0, false, -1}, {1, 50, false, -1}};
  for (const auto& c : cases) {
    const QVec3 at(c.source == 0 ? 5000 + c.offset : 7000 + c.offset, 0, 0);
    SCOPED_TRACE(testing::Message() << "source " << c.source << " at " << c.offset);
    const float level = m_zones.GetSource(c.source)->GetLevel(at);
    EXPECT_FLOAT_EQ(level, c.level);
    m_zones.Update(at, 0.1f);
    EXPECT_EQ(m_zones.GetSource(c.source)->IsPlaying(), c.heard);
    EXPECT_EQ(Heard() != 0, c.heard && c.level > 0.5f);
  }
}

TEST_F(SoundZones, AZoneThatGoesStopsItsLoopAndGivesUpOnlyItsOwnChannel) {
  CDialogManager::Create();
  CDialogManager* dialogs = CDialogManager::GetInstance();
  CSoundHandle* wind = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "wind")->m_pSound;
  m_zones.Load(m_dummies.List());
  m_zones.Update(QVec3(5, 0, 0), 0);
  m_zones.Update(QVec3(5, 0, 0), 2.0f);
  ASSERT_EQ(dialogs->GetMusicSound(), wind) << "the later loop registered last";
  const int channel = dialogs->GetMusicBuffer();
  m_zones.GetZone(0)->FadeOut();
  m_zones.Update(QVec3(500, 0, 0), 2.0f);
  EXPECT_FALSE(m_zones.GetZone(0)->IsPlaying());
  EXPECT_EQ(dialogs->GetMusicSound(), wind);
  EXPECT_EQ(dialogs->GetMusicBuffer(), channel);
  EXPECT_NEAR(Heard(), 2000, 30) << "the wind plays on";
  m_zones.Clear();
  EXPECT_EQ(Heard(), 0);
  EXPECT_EQ(dialogs->GetMusicSound(), nullptr);
  EXPECT_EQ(dialogs->GetMusicBuffer(), -1);
  CDialogManager::Destroy();
}

// A mode switch unloads the general lists before the mode, so the sound of a
// playing zone may be gone from its group when the sector's zones are cleared:
// the zones still stop their loops and give the channel up, and the last of them
// lets the sound go from the manager.
TEST_F(SoundZones, ZonesWhoseSoundsWentBeforeThemStillStopTheirLoops) {
  CDialogManager::Create();
  CDialogManager* dialogs = CDialogManager::GetInstance();
  m_zones.Load(m_dummies.List());
  m_zones.Update(QVec3(5, 0, 0), 0);
  m_zones.Update(QVec3(5, 0, 0), 2.0f);
  ASSERT_TRUE(m_zones.GetZone(0)->IsPlaying());
  ASSERT_NE(dialogs->GetMusicSound(), nullptr);
  ASSERT_TRUE(g_pResManager->UnloadList("res.xml"));
  ASSERT_EQ(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "wind"), nullptr);
  EXPECT_NEAR(Heard(), 3000, 30) << "the loops play on without their resources";
  m_zones.Clear();
  EXPECT_EQ(Heard(), 0);
  EXPECT_EQ(dialogs->GetMusicSound(), nullptr);
  EXPECT_EQ(dialogs->GetMusicBuffer(), -1);
  EXPECT_EQ(g_pSoundManager->FindSound("Sounds\\birds"), nullptr);
  EXPECT_EQ(g_pSoundManager->FindSound("Sounds\\wind"), nullptr);
  CDialogManager::Destroy();
}

}  // namespace
