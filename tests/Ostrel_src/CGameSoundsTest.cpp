// Footsteps, menu sounds and distance-faded sounds, heard by rendering the mixer:
// every sample is a constant level of its own, so the first rendered frame tells
// which sound played and how loud.
#include "Ostrel_src/CGameSounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ostrel_src/CSoundDX.h"
#include "Ostrel_src/SoundLevels.h"
#include "support/ResourceWorld.h"

namespace {

class GameSounds : public CResourceWorld {
 protected:
  GameSounds() : CResourceWorld(false) {}

  // Sound resources of the given names, each a constant sample value; the names
  // absent from `skip` go into "res.xml", which is loaded.
  void Declare(const std::vector<std::pair<std::string, int16_t>>& sounds, const std::vector<std::string>& skip = {}) {
    std::vector<SResEntry> entries;
    for (const auto& [name, value] : sounds) {
      Wave("Sounds\\" + name + ".wav", value, 64);
      if (std::find(skip.begin(), skip.end(), name) == skip.end())
        entries.push_back({"Sound", name, "Sounds\\" + name + ".wav", {}});
    }
    List("res.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("res.xml"));
  }
  void DeclareFootsteps(const std::vector<std::string>& skip = {}) {
    Declare({{"lnoga1", 1001}, {"lnoga2", 1002}, {"lnoga3", 1003}, {"pnoga1", 2001}, {"pnoga2", 2002},
             {"pnoga3", 2003}, {"lnoga_p1", 3001}, {"lnoga_p2", 3002}, {"pnoga_p1", 4001}, {"pnoga_p2", 4002},
             {"lnoga_k1", 5001}, {"lnoga_k2", 5002}, {"pnoga_k1", 6001}, {"pnoga_k2", 6002}},
            skip);
  }
  // The sample value of what sounds now (0 for silence), after which the rest of
  // every short sound is played out.
  static int Heard() {
    int value = static_cast<int>(std::lround(Render(1)[0] * 32768.0f));
    Render(200);
    return value;
  }
  // Channel levels of a constant sample value at a level set through SetVolume.
  static float Expected(int16_t value, float level) {
    long volume, pan;
    ComputeVolumeAndPan(1, 1, level, level, &volume, &pan);
    return value / 32768.0f * static_cast<float>(std::pow(10.0, volume / 2000.0));
  }
};

TEST_F(GameSounds, FootstepsCycleTheirSamplesPerFootAndSurface) {
  DeclareFootsteps();
  CFootsteps steps;
  std::vector<int> left, right;
  for (int i = 0; i < 6; ++i) {
    steps.Play(0);
    left.push_back(Heard());
    if (i % 2 == 0) {  // the other foot in between does not disturb this one's order
      steps.Play(1);
      right.push_back(Heard());
    }
  }
  EXPECT_EQ(left, (std::vector<int>{1001, 1002, 1003, 1001, 1002, 1003}));
  EXPECT_EQ(right, (std::vector<int>{2001, 2002, 2003}));

  // Each surface keeps its own place; 2 is no surface of its own.
  struct SStep {
    int surface, foot, heard;
  };
  const SStep sequence[] = {{1, 0, 3001}, {1, 0, 3002}, {1, 0, 3001}, {3, 1, 6001}, {3, 1, 6002},
                            {2, 0, 1001}, {0, 0, 1002}, {1, 0, 3002}, {3, 1, 6001}, {7, 1, 2001}};
  for (const SStep& s : sequence) {
    steps.SetSurface(s.surface);
    steps.Play(s.foot);
    EXPECT_EQ(Heard(), s.heard) << "surface " << s.surface << " foot " << s.foot;
  }
}

TEST_F(GameSounds, FootstepsSkipSoundsNoListDeclares) {
  DeclareFootsteps({"lnoga2", "pnoga_p1", "pnoga_p2"});
  CFootsteps steps;
  std::vector<int> heard;
  for (int i = 0; i < 4; ++i) {
    steps.Play(0);
    heard.push_back(Heard());
  }
  EXPECT_EQ(heard, (std::vector<int>{1001, 1003, 1001, 1003}));
  steps.SetSurface(1);
  steps.Play(1);  // no sound at all for this foot: nothing plays
  EXPECT_EQ(Heard(), 0);
  steps.Play(0);
  EXPECT_EQ(Heard(), 3001);
}

TEST_F(GameSounds, MenuSounds) {
  Declare({{"menumove", 100}, {"menuX", 200}, {"menuback", 300}, {"test", 400}});
  CMenuSound menu;
  for (int i = 0; i < 3; ++i) {  // a wrap count of 1 always plays the first sound
    menu.PlayNext();
    EXPECT_EQ(Heard(), 100);
  }
  menu.PlaySelect();
  EXPECT_EQ(Heard(), 200);
  menu.PlayBack();
  EXPECT_EQ(Heard(), 300);
  menu.PlayTest();
  EXPECT_EQ(Heard(), 400);
}

// A list whose wrap count is larger than the list plays nothing past its end.
TEST_F(GameSounds, SoundListPlaysInTurnUpToItsWrapCount) {
  Declare({{"a", 10}, {"b", 20}});
  CMiniGameSound list(3);
  list.Add(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "a"));
  list.Add(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "b"));
  list.Add(nullptr);
  std::vector<int> heard;
  for (int i = 0; i < 6; ++i) {
    list.PlayNext();
    heard.push_back(Heard());
  }
  EXPECT_EQ(heard, (std::vector<int>{10, 20, 0, 10, 20, 0}));
}

TEST_F(GameSounds, MissingNamesAreNeverPlayed) {
  Declare({{"other", 5}});
  CMenuSound menu;
  menu.PlayNext();
  menu.PlaySelect();
  menu.PlayBack();
  menu.PlayTest();
  CFootsteps steps;
  steps.Play(0);
  steps.Play(1);
  CPositionalSound bee("bee", QVec3(0, 0, 0), 10);
  bee.Update(QVec3(1, 0, 0));
  EXPECT_FALSE(bee.IsPlaying());
  bee.Stop();
  EXPECT_EQ(Heard(), 0);
}

TEST_F(GameSounds, PositionalSoundFadesWithDistance) {
  Declare({{"bee", 16384}});
  CSoundHandle* handle = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "bee")->m_pSound;
  CPositionalSound bee("BEE", QVec3(100, 0, 0), 10);
  EXPECT_FLOAT_EQ(bee.GetLevel(QVec3(105, 0, 0)), 0.75f);
  EXPECT_LT(bee.GetLevel(QVec3(100, 0, 11)), 0.0f);

  // Outside the radius nothing starts.
  bee.Update(QVec3(100, 20, 0));
  EXPECT_FALSE(bee.IsPlaying());
  EXPECT_EQ(Render(1)[0], 0.0f);

  // Half the radius away: level 0.75 on both channels, looping.
  bee.Update(QVec3(100, 5, 0));
  ASSERT_TRUE(bee.IsPlaying());
  CPlatSoundBuffer* buffer = handle->m_pSound->GetBuffer(static_cast<unsigned>(handle->m_pSound->GetLastIndex()));
  EXPECT_EQ(buffer->GetVolume(), -694);  // 10000 x 0.75^(1/4) - 10000
  EXPECT_EQ(buffer->GetPan(), 0);
  std::vector<float> out = Render(200);  // past the wave's end: it loops
  EXPECT_FLOAT_EQ(out[0], Expected(16384, 0.75f));
  EXPECT_FLOAT_EQ(out[1], Expected(16384, 0.75f));
  EXPECT_FLOAT_EQ(out[2 * 150], Expected(16384, 0.75f));

  // At the radius it keeps running at the lowest volume; beyond it it stops.
  bee.Update(QVec3(90, 0, 0));
  EXPECT_TRUE(bee.IsPlaying());
  EXPECT_TRUE(handle->IsPlaying());
  EXPECT_EQ(buffer->GetVolume(), -10000);
  bee.Update(QVec3(89, 0, 0));
  EXPECT_FALSE(bee.IsPlaying());
  EXPECT_FALSE(handle->IsPlaying());
  EXPECT_EQ(Render(1)[0], 0.0f);

  // Moved next to the listener it starts again at full level, until stopped.
  bee.SetPosition(QVec3(89, 0, 0));
  bee.Update(QVec3(89, 0, 0));
  EXPECT_FLOAT_EQ(Render(1)[0], 0.5f);
  bee.Stop();
  EXPECT_FALSE(bee.IsPlaying());
  EXPECT_EQ(Render(1)[0], 0.0f);
  // After Reset the sound is forgotten: updates do nothing.
  bee.Reset();
  bee.Update(QVec3(89, 0, 0));
  EXPECT_FALSE(bee.IsPlaying());
}

TEST_F(GameSounds, OneShotLevelFallsWithDistance) {
  Declare({{"splash", 16384}});
  CSoundHandle* handle = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "splash")->m_pSound;
  struct SCase {
    float metres;
    float level;
  };
  for (const SCase& c : {SCase{0, 1.0f}, SCase{9, 1.0f}, SCase{36, 0.5f}}) {
    PlaySoundByDistance(handle, QVec3(0, 0, 0), QVec3(0, c.metres * 39.37f, 0));
    EXPECT_NEAR(Render(1)[0], Expected(16384, c.level), 1e-6) << c.metres;
    Render(200);
  }
}

}  // namespace
