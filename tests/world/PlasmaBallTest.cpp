// Plasma balls: the saved table (its bytes spelled out, the save slot round trip,
// the new-game reset), the manager's switch, roaming, approaching and retreating,
// the approach speed by difficulty, swallowing with growing beams and the flash,
// taking the ball once, waits after use, and the guards on MobIDs and ball counts.
#include "world/plasmaball.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <vector>

#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/CSubMenuPages.h"
#include "scene/property.h"
#include "support/ResourceWorld.h"

namespace {

class PlasmaBall : public CResourceWorld {
 protected:
  void SetUp() override {
    CResourceWorld::SetUp();
    std::vector<SResEntry> entries;
    for (const char* t : {"balts_burbuls", "balts_blyns", "4_zhaibukai"}) {
      Texture(std::string("World\\Textures\\") + t + ".bmp");
      entries.push_back({"Texture", t, std::string("World\\Textures\\") + t + ".bmp", {}});
    }
    List("World\\Config\\balls.xml", entries);
    ASSERT_TRUE(g_pResManager->LoadList("World\\Config\\balls.xml"));
    GetPlasmaBallStates()->Reset();
    m_savedDifficulty = CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_DIFFICULTY);
  }
  void TearDown() override {
    for (CDummyGroup& g : m_groups)
      for (CSceneDummy* d : g)
        delete d;
    GetPlasmaBallStates()->Reset();
    CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_DIFFICULTY, m_savedDifficulty);
    CResourceWorld::TearDown();
  }
  // A square loop of four dummies 400 units wide around `centre`; the first is the
  // teleport dummy (unless `teleport` is false) with the MobID.
  CDummyGroup* Group(const QVec3& centre, int mobId = 3, bool teleport = true) {
    m_groups.emplace_back();
    CDummyGroup& g = m_groups.back();
    const QVec3 corners[4] = {{200, 0, 0}, {0, 200, 0}, {-200, 0, 0}, {0, -200, 0}};
    for (int i = 0; i < 4; ++i) {
      auto* d = new CSceneDummy;
      d->position = centre + corners[i];
      if (i == 0 && teleport) {
        d->properties->Add("LOADER", "Teleport");
        d->properties->Add("MobID", std::to_string(mobId).c_str());
      }
      g.push_back(d);
    }
    return &g;
  }
  static void SetDifficulty(int d) { CGameData::GetInstance()->GetLiveSlot().SetInt(CSaveSlot::OFS_DIFFICULTY, d); }

  std::list<CDummyGroup> m_groups;
  int m_savedDifficulty = 0;
};

TEST_F(PlasmaBall, StatesReadAndWriteTheirBytesLittleEndian) {
  uint8_t bytes[CPlasmaBallStates::kBytes] = {};
  const uint8_t entry0[8] = {2, 0, 0, 0,   // sector 0 ball 0: use count 2
                             1, 0, 0, 0};  //                   wait count 1
  const uint8_t entry57[8] = {0x04, 0x01, 0, 0,   // sector 5 ball 7: use count 260
                              0x03, 0x01, 0, 0};  //                   wait count 259
  std::memcpy(bytes + 0, entry0, 8);
  std::memcpy(bytes + 57 * 8, entry57, 8);
  bytes[480] = 7;  // switch: any nonzero is on
  CPlasmaBallStates s;
  s.Read(bytes);
  EXPECT_EQ(s.GetUseCount(0, 0), 2);
  EXPECT_EQ(s.GetWaitCount(0, 0), 1);
  EXPECT_EQ(s.GetUseCount(5, 7), 260);
  EXPECT_EQ(s.GetWaitCount(5, 7), 259);
  EXPECT_EQ(s.GetUseCount(3, 3), 0);
  EXPECT_TRUE(s.IsEnabled());
  uint8_t out[CPlasmaBallStates::kBytes];
  std::memset(out, 0xAA, sizeof out);
  s.Write(out);
  bytes[480] = 1;
  EXPECT_EQ(std::memcmp(out, bytes, sizeof out), 0);
  // Out-of-table sectors and balls read 0 and change nothing.
  s.CountDown(6);
  s.CountDown(-1);
  s.Use(0, 10);
  EXPECT_EQ(s.GetUseCount(6, 0), 0);
  EXPECT_EQ(s.GetWaitCount(0, 10), 0);
  s.Write(out);
  EXPECT_EQ(std::memcmp(out, bytes, sizeof out), 0);
  s.Clear();
  EXPECT_TRUE(s.IsEnabled());
  EXPECT_EQ(s.GetUseCount(5, 7), 0);
  s.SetEnabled(false);
  s.Reset();
  EXPECT_TRUE(s.IsEnabled());
}

// Counts from a damaged save: a negative wait is no wait (the ball is free again),
// a negative use count counts as none, and a use count at the largest int stays there.
TEST_F(PlasmaBall, DamagedCountsNeitherLockABallNorWrap) {
  uint8_t bytes[CPlasmaBallStates::kBytes] = {};
  const uint8_t entry0[8] = {0xFB, 0xFF, 0xFF, 0xFF,   // sector 0 ball 0: use count -5
                             0xFF, 0xFF, 0xFF, 0xFF};  //                   wait count -1
  const uint8_t entry1[8] = {0xFF, 0xFF, 0xFF, 0x7F,   // sector 0 ball 1: use count 2^31 - 1
                             0, 0, 0, 0};              //                   wait count 0
  std::memcpy(bytes, entry0, 8);
  std::memcpy(bytes + 8, entry1, 8);
  CPlasmaBallStates s;
  s.Read(bytes);
  EXPECT_EQ(s.GetWaitCount(0, 0), 0);
  s.Use(0, 0);
  EXPECT_EQ(s.GetUseCount(0, 0), 1);
  EXPECT_EQ(s.GetWaitCount(0, 0), 1);
  s.Use(0, 1);
  EXPECT_EQ(s.GetUseCount(0, 1), INT32_MAX);
  EXPECT_EQ(s.GetWaitCount(0, 1), INT32_MAX);
}

// Capture copies the table into the live slot at 49364, restore copies it back, and
// a new game clears it and switches the balls off, in the slot too.
TEST_F(PlasmaBall, TheLiveSlotCarriesTheTableAndANewGameClearsItAndSwitchesOff) {
  CGameData* data = CGameData::GetInstance();
  CPlasmaBallStates* s = GetPlasmaBallStates();
  s->Use(2, 4);
  s->Use(2, 4);  // still waiting: not counted
  data->CaptureState(0);
  const uint8_t* region = data->GetLiveSlot().Region(CSaveSlot::OFS_PLASMA_BALLS);
  EXPECT_EQ(ReadSaveInt(region + (2 * 10 + 4) * 8), 1);
  EXPECT_EQ(ReadSaveInt(region + (2 * 10 + 4) * 8 + 4), 1);
  EXPECT_EQ(region[480], 1);
  s->Reset();
  data->RestoreState();
  EXPECT_EQ(s->GetUseCount(2, 4), 1);
  ResetGameProgress();
  EXPECT_EQ(s->GetUseCount(2, 4), 0);
  EXPECT_FALSE(s->IsEnabled());
  EXPECT_EQ(data->GetLiveSlot().GetByte(CSaveSlot::OFS_PLASMA_BALLS + 480), 0);
  data->RestoreState();  // the world's reload keeps them off
  EXPECT_FALSE(s->IsEnabled());
  CGameData::ResetSaveSlot(data->GetLiveSlot());
  data->RestoreState();
  EXPECT_TRUE(s->IsEnabled());  // a fresh slot has them on
}

TEST_F(PlasmaBall, ManagerTakesTeleportGroupsAndGuardsTheTable) {
  CPlasmaBallManager m(1);
  EXPECT_FALSE(m.AddFromLevelObject(Group(QVec3(0, 0, 0), 3, false)));
  EXPECT_TRUE(m.AddFromLevelObject(Group(QVec3(0, 0, 0), 9)));
  EXPECT_TRUE(m.AddFromLevelObject(Group(QVec3(0, 0, 0), 10)));  // taken, no ball
  EXPECT_TRUE(m.AddFromLevelObject(Group(QVec3(0, 0, 0), -1)));
  ASSERT_EQ(m.GetBallCount(), 1);
  const uint8_t* kind0 = CPlasmaBall::BallColor(0);
  EXPECT_EQ(std::memcmp(m.GetBall(0)->GetBeam(0).m_aColor, kind0, 3), 0);
  EXPECT_EQ(m.GetBall(0)->GetMobID(), 9);
  for (int i = 1; i < 12; ++i)
    EXPECT_TRUE(m.AddFromLevelObject(Group(QVec3(0, 0, 0), i % 9)));
  EXPECT_EQ(m.GetBallCount(), 10);  // the 11th and 12th are ignored
  // The loop runs a metre a second around the diamond of four 283-unit chords.
  CPlasmaBall* b = m.GetBall(1);
  EXPECT_NEAR(39.37f / b->GetLoopSpeed(), 4 * std::sqrt(2.0f) * 200, 0.5f);
  EXPECT_EQ(b->GetBeam(1).m_fSpin, 2.7f);
  EXPECT_FLOAT_EQ(b->GetRing(1).m_fWidth, 157.48f);
  EXPECT_EQ(b->GetRing(0).m_aVertices[0].a, 20);
}

TEST_F(PlasmaBall, SwitchedOffNothingMovesAndUpdateGivesZero) {
  CPlasmaBallManager m(0);
  ASSERT_TRUE(m.AddFromLevelObject(Group(QVec3(0, 0, 0))));
  const QVec3 start = m.GetBall(0)->GetPosition();
  GetPlasmaBallStates()->SetEnabled(false);
  EXPECT_EQ(m.Update(0.1f, QVec3(0, -1000, 300), start), 0);
  EXPECT_FALSE(m.IsActive());
  EXPECT_EQ(m.GetBall(0)->GetPosition(), start);
  EXPECT_EQ(m.GetBall(0)->GetState(), CPlasmaBall::STATE_ROAM);
  GetPlasmaBallStates()->SetEnabled(true);
  EXPECT_EQ(m.Update(0.1f, QVec3(0, -1000, 300), start), 0);  // Luna right there: it turns to approach
  EXPECT_EQ(m.GetBall(0)->GetState(), CPlasmaBall::STATE_APPROACH);
  EXPECT_EQ(m.Update(0.1f, QVec3(0, -1000, 300), start), 1);
}

// 199 units: approach; pushed beyond 190: roam from where it stopped, the offset
// shrinking by (1 - dt) a frame.
TEST_F(PlasmaBall, ApproachWithinTheRadiusRoamBeyondItWithADecayingOffset) {
  CPlasmaBallManager m(0);
  ASSERT_TRUE(m.AddFromLevelObject(Group(QVec3(0, 0, 0))));
  CPlasmaBall* b = m.GetBall(0);
  const QVec3 camera(0, -1000, 300);
  const QVec3 p = b->GetPosition();
  EXPECT_EQ(m.Update(0, camera, p + QVec3(0, 0, 201)), 0);
  EXPECT_EQ(b->GetState(), CPlasmaBall::STATE_ROAM);
  EXPECT_EQ(m.Update(0, camera, p + QVec3(0, 0, 199)), 0);
  EXPECT_EQ(b->GetState(), CPlasmaBall::STATE_APPROACH);
  const float loop = b->GetLoopPosition();
  EXPECT_EQ(m.Update(0.1f, camera, p + QVec3(0, 0, 150)), 1);
  EXPECT_FLOAT_EQ(b->GetLoopPosition(), loop);  // the loop stands while approaching
  const QVec3 offset = b->GetOffset();
  EXPECT_GT(offset.z, 0);
  EXPECT_EQ(m.Update(0.1f, camera, b->GetPosition() + QVec3(0, 0, 191)), 1);
  EXPECT_EQ(b->GetState(), CPlasmaBall::STATE_ROAM);
  EXPECT_EQ(m.Update(0.25f, camera, QVec3(5000, 0, 0)), 0);
  EXPECT_NEAR(b->GetOffset().z, offset.z * 0.75f, 1e-4f);
  EXPECT_GT(b->GetLoopPosition(), loop);
}

TEST_F(PlasmaBall, ApproachSpeedFollowsTheDifficulty) {
  const struct {
    int difficulty;
    float metresPerSecond;
  } cases[] = {{0, 3}, {1, 5}, {2, 7}};
  for (const auto& c : cases) {
    SetDifficulty(c.difficulty);
    CPlasmaBallManager m(0);
    ASSERT_TRUE(m.AddFromLevelObject(Group(QVec3(0, 0, 0))));
    CPlasmaBall* b = m.GetBall(0);
    const QVec3 p = b->GetPosition();
    m.Update(0, QVec3(0, 0, 1000), p + QVec3(100, 0, 0));
    ASSERT_EQ(b->GetState(), CPlasmaBall::STATE_APPROACH);
    m.Update(0.01f, QVec3(0, 0, 1000), p + QVec3(100, 0, 0));
    // At 100 units: (1 - 100 / 200) x speed x 39.37 units a second.
    EXPECT_NEAR(b->GetOffset().x, c.metresPerSecond * 39.37f * 0.5f * 0.01f, 1e-4f) << c.difficulty;
    EXPECT_NEAR(b->GetOffset().y, 0, 1e-5f);
  }
}

// Within 10 units the ball swallows her: 0.7 s of code 2 with beams growing to three
// times their size, then 3 and the vanish; the flash whitens and clears.
TEST_F(PlasmaBall, SwallowingGrowsTheBeamsFlashesAndVanishes) {
  CPlasmaBallManager m(0);
  ASSERT_TRUE(m.AddFromLevelObject(Group(QVec3(0, 0, 0), 5)));
  CPlasmaBall* b = m.GetBall(0);
  const QVec3 camera(0, -1000, 300);
  const QVec3 p = b->GetPosition();
  m.Update(0, camera, p + QVec3(5, 0, 0));
  EXPECT_EQ(m.Update(0, camera, p + QVec3(5, 0, 0)), 1);
  ASSERT_EQ(b->GetState(), CPlasmaBall::STATE_ABSORB);
  EXPECT_EQ(b->GetFlashAlpha(), 0);
  EXPECT_EQ(m.TakeActiveBall(false), -1);  // not yet
  EXPECT_EQ(m.Update(0.35f, camera, p), 2);
  EXPECT_NEAR(b->GetBeam(0).m_fHalfSize, 19.685f * 2, 1e-3f);
  EXPECT_EQ(b->GetFlashAlpha(), 64);
  EXPECT_EQ(m.Update(0.34f, camera, p), 2);
  EXPECT_NEAR(b->GetBeam(3).m_fHalfSize / 13.7795f, 1 + 2 * (0.69f / 0.7f), 1e-3f);
  EXPECT_EQ(m.Update(0.02f, camera, p), 3);
  EXPECT_EQ(b->GetState(), CPlasmaBall::STATE_VANISH);
  EXPECT_EQ(b->GetFlashAlpha(), 128);
  EXPECT_EQ(m.TakeActiveBall(false), 5);
  EXPECT_EQ(m.Update(0.35f, camera, p), 3);
  EXPECT_EQ(b->GetFlashAlpha(), 64);
  EXPECT_EQ(m.Update(0.4f, camera, p), 3);
  EXPECT_FALSE(b->IsActive());
  EXPECT_EQ(b->GetState(), CPlasmaBall::STATE_ROAM);
  EXPECT_EQ(m.Update(0.1f, camera, p), 0);  // switched off: no longer updated
}

// Taking the ball twice counts the use once; a ball used once is back after one
// sector entry, used twice after two.
TEST_F(PlasmaBall, UsedBallsWaitOneSectorEntryPerUse) {
  CPlasmaBallStates* s = GetPlasmaBallStates();
  const QVec3 camera(0, -1000, 300);
  auto swallow = [&](CPlasmaBallManager& m) {
    CPlasmaBall* b = m.GetBall(1);
    const QVec3 p = b->GetPosition();
    m.Update(0, camera, p);
    m.Update(0, camera, p);
    m.Update(0.8f, camera, p);
    ASSERT_EQ(b->GetState(), CPlasmaBall::STATE_VANISH);
  };
  auto build = [&]() {
    auto m = std::make_unique<CPlasmaBallManager>(3);
    m->AddFromLevelObject(Group(QVec3(5000, 0, 0), 1));
    m->AddFromLevelObject(Group(QVec3(0, 0, 0), 2));
    return m;
  };
  auto m = build();
  ASSERT_TRUE(m->GetBall(1)->IsActive());
  swallow(*m);
  EXPECT_EQ(m->TakeActiveBall(true), 2);
  EXPECT_EQ(m->TakeActiveBall(true), 2);
  EXPECT_EQ(s->GetUseCount(3, 1), 1);
  EXPECT_EQ(s->GetWaitCount(3, 1), 1);
  m = build();  // back from the battle
  EXPECT_TRUE(m->GetBall(0)->IsActive());
  EXPECT_FALSE(m->GetBall(1)->IsActive());
  s->CountDown(2);  // another sector's entry changes nothing here
  s->CountDown(3);
  m = build();
  ASSERT_TRUE(m->GetBall(1)->IsActive());
  swallow(*m);
  EXPECT_EQ(m->TakeActiveBall(true), 2);
  EXPECT_EQ(s->GetWaitCount(3, 1), 2);
  s->CountDown(3);
  EXPECT_FALSE(build()->GetBall(1)->IsActive());
  s->CountDown(3);
  EXPECT_TRUE(build()->GetBall(1)->IsActive());
}

}  // namespace
