// The river crossing over a recording river figure: loading the level's three
// groups, choosing the group by the nearer end, group0 handing over to group1 (and
// a one-stretch crossing from group1's end0 bank), IsFinished only after the last
// jump and the 1.5 m walk, falls and sinks with their fades, the delayed splash and
// the droplets, the respawn at the spawn point, cancel points and the fatal respawn
// without an active group.
#include "world/CRiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Ostrel_src/OstrelTimer.h"
#include "support/RegexText.h"
#include "tests/world/RiverTestSupport.h"
#include "tools/formats/RiverFiles.h"

namespace {

class CTestRiver : public CRiver {
 public:
  CTestRiver() : CRiver(false) {}
  CFakeRiverGirl* m_pFake = nullptr;

 protected:
  std::unique_ptr<CRiverGirlCommands> CreateGirl() override {
    auto girl = std::make_unique<CFakeRiverGirl>();
    m_pFake = girl.get();
    return girl;
  }
};

class River : public CRiverWorld {
 protected:
  void SetUp() override {
    for (const char* texture : {"water_splatter", "water_wave", "drop"}) {
      m_extra.push_back({"Texture", texture, std::string("River\\Textures\\") + texture + ".bmp", {}});
    }
    m_listFile = "River\\Config\\res.xml";
    m_bLoadList = false;  // the river loads its own list
    CRiverWorld::SetUp();
    // group0 and group1 one crossing along +x (group0's end1 50 units before
    // group1's end0), group2 a crossing of its own far away.
    const SRiverStretch a = MakeRiverStretch("group0", 0, 0, 0, 1, 0, 6);
    const SRiverStretch b = MakeRiverStretch("group1", 400, 0, 0, 1, 0, 6);
    const SRiverStretch c = MakeRiverStretch("group2", 0, 3000, 0, 0, 1, 10);
    Data("River\\Levels\\sector6.blv", WriteBlv(MakeRiverLevel({a, b, c})));
    g_fDeltaTime = 0.1f;
  }
  void TearDown() override {
    g_fDeltaTime = 0;
    CRiverWorld::TearDown();
  }

  void LoadAt(CTestRiver& river, const QVec3& at) {
    ASSERT_TRUE(river.Load());
    QMatrix o;
    MatrixIdentity(&o);
    river.PlaceGirl(at, o);
    ASSERT_TRUE(river.Activate());
  }
  // Frames until the active group is playing (arrows armed) or `limit` frames.
  static void ToPlaying(CTestRiver& river, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      river.m_pFake->Finish();
      CStoneGroup* g = river.GetActiveGroup();
      if (g && g->GetState() == CStoneGroup::STATE_PLAYING)
        return;
      river.Update();
    }
  }
  // One frame pressing the key of the solid stone (or, with `trap`, the trap) of the
  // active group's current row; the jump then runs out.
  void Step(CTestRiver& river, bool trap = false) {
    CStoneGroup* g = river.GetActiveGroup();
    ASSERT_NE(g, nullptr);
    CStoneGroup::CStone* pick = nullptr;
    for (int c = 1; c <= 2; ++c) {
      CStoneGroup::CStone* s = g->GetStone(g->GetCurrentRow(), c);
      if (s && (s->m_bSolid != trap) && !pick)
        pick = s;
    }
    ASSERT_NE(pick, nullptr);
    Press(KeyFor(pick->m_iArrow));
    river.Update();
    Release();
  }
  // Plays stretch after stretch on solid stones; returns the groups in the order
  // they were active.
  std::vector<int> Cross(CTestRiver& river) {
    std::vector<int> order;
    for (int guard = 0; guard < 40 && river.GetState() == CRiver::STATE_PLAYING; ++guard) {
      ToPlaying(river);
      CStoneGroup* g = river.GetActiveGroup();
      if (!g)
        break;
      for (int i = 0; i < 3; ++i)
        if (river.GetGroup(i) == g)
          order.push_back(i);
      while (river.GetActiveGroup() == g && river.GetState() == CRiver::STATE_PLAYING) {
        river.m_pFake->Finish();
        Step(river);
      }
    }
    return order;
  }
};

TEST_F(River, LoadsTheThreeGroupsAndHidesTheGirlAtHerStart) {
  CTestRiver river;
  ASSERT_TRUE(river.Load());
  EXPECT_TRUE(river.IsLoaded());
  EXPECT_EQ(river.GetState(), CRiver::STATE_INACTIVE);
  EXPECT_EQ(river.GetGroup(0)->GetStoneCount(), 12);
  EXPECT_EQ(river.GetGroup(1)->GetStoneCount(), 12);
  EXPECT_EQ(river.GetGroup(2)->GetStoneCount(), 20);
  EXPECT_EQ(river.GetObjectLists().GetAll().GetCount(), 44);
  EXPECT_FALSE(river.m_pFake->m_bVisible);
  EXPECT_EQ(river.m_pFake->m_vPosition, QVec3(3534.87f, 2069.9f, -126.26f));
  const QMatrix& o = river.m_pFake->m_mOrientation;
  EXPECT_NEAR(o._21 * o._21 + o._22 * o._22, 1, 1e-5f);
  EXPECT_FLOAT_EQ(o._11, o._22);
  EXPECT_FLOAT_EQ(o._12, -o._21);
  EXPECT_FLOAT_EQ(o._33, 1);
  QVec3 cancel;
  river.GetNearestCancelPoint(&cancel, QVec3(360, 40, 0));
  EXPECT_EQ(cancel, QVec3(350, 50, 0));
  river.Unload();
  EXPECT_FALSE(river.IsLoaded());
  EXPECT_EQ(river.GetObjectLists().GetAll().GetCount(), 0);
}

TEST_F(River, FromGroupZerosStartGroupZeroHandsOverToGroupOne) {
  CTestRiver river;
  LoadAt(river, QVec3(-20, 0, 0));
  EXPECT_TRUE(river.m_pFake->m_bVisible);
  EXPECT_EQ(river.GetActiveGroup(), river.GetGroup(0));
  EXPECT_TRUE(river.GetGroup(0)->IsForward());
  EXPECT_EQ(Cross(river), (std::vector<int>{0, 1}));
  ASSERT_EQ(river.GetState(), CRiver::STATE_FINISHING);
  EXPECT_EQ(river.GetActiveGroup(), nullptr);
  // The last jump to the far bank and the walk on are still queued.
  const CFakeRiverGirl& girl = *river.m_pFake;
  ASSERT_GE(girl.m_Log.size(), 3u);
  EXPECT_EQ(girl.m_Log[girl.m_Log.size() - 3].kind, "turn");
  EXPECT_FLOAT_EQ(girl.m_Log[girl.m_Log.size() - 3].amount, 0.087f);
  EXPECT_EQ(girl.m_Log[girl.m_Log.size() - 2].kind, "jump");
  EXPECT_EQ(girl.m_Log[girl.m_Log.size() - 2].point, QVec3(750, 0, 0));
  EXPECT_EQ(girl.m_Log.back().kind, "move");
  EXPECT_FLOAT_EQ(girl.m_Log.back().amount, 1.5f);
  int frames = 0;
  while (!river.IsFinished() && frames < 10) {
    river.Update();
    ++frames;
  }
  EXPECT_TRUE(river.IsFinished());
  EXPECT_EQ(frames, 5);  // landing on the last stone, balance, turn, jump, walk: one a frame
  EXPECT_TRUE(river.m_pFake->IsIdle());
}

TEST_F(River, FromGroupOnesEndZeroOneStretchEndsTheCrossing) {
  CTestRiver river;
  LoadAt(river, QVec3(380, 0, 0));  // 20 units from group1's end0, 30 from group0's end1
  EXPECT_EQ(river.GetActiveGroup(), river.GetGroup(1));
  EXPECT_EQ(Cross(river), (std::vector<int>{1}));
  EXPECT_EQ(river.GetState(), CRiver::STATE_FINISHING);
  EXPECT_FALSE(river.IsFinished());
  river.m_pFake->Finish();
  river.Update();
  EXPECT_TRUE(river.IsFinished());
  river.Deactivate();
  EXPECT_EQ(river.GetState(), CRiver::STATE_INACTIVE);
  EXPECT_FALSE(river.m_pFake->m_bVisible);
}

TEST_F(River, AFallFadesOverOneAndAHalfSecondsWithASplashAfterSevenTenths) {
  CTestRiver river;
  LoadAt(river, QVec3(-20, 0, 0));
  ToPlaying(river);
  Step(river);  // the starting row
  river.m_pFake->Finish();
  Step(river);  // row 2: now the reaction time runs
  river.m_pFake->Finish();
  int frames = 0;
  while (river.GetState() == CRiver::STATE_PLAYING && frames < 30) {
    river.Update();
    ++frames;
  }
  ASSERT_EQ(river.GetState(), CRiver::STATE_RESPAWN);
  EXPECT_FLOAT_EQ(river.GetFadeDuration(), 1.5f);
  EXPECT_EQ(river.GetFader().GetDirection(), -1);
  ASSERT_NE(river.m_pFake->Last("fall"), nullptr);
  // The splash: 0.7 s later, 1.8 m to her side, with "upala".
  EXPECT_FALSE(river.IsSplashFired());
  const QVec3 at = river.m_pFake->m_vPosition;
  EXPECT_NEAR(std::fabs(river.GetSplashPosition().x - at.x), 1.8f * 39.37f, 1e-3f);
  for (int i = 0; i < 6; ++i)
    river.Update();
  EXPECT_FALSE(river.IsSplashFired());
  river.Update();
  EXPECT_TRUE(river.IsSplashFired());
  EXPECT_TRUE(river.AreWavesOn());
  EXPECT_EQ(river.GetSplashSoundCount(), 1);
  // Faded out (1.5 s and the 0.1 s hold): back at group0's end0 spawn point, walking
  // to the bank again, the screen fading in over 2.5 s.
  frames = 0;
  while (river.GetState() == CRiver::STATE_RESPAWN && frames < 40) {
    river.Update();
    ++frames;
  }
  EXPECT_EQ(river.GetState(), CRiver::STATE_PLAYING);
  EXPECT_GE(frames, 8);
  EXPECT_LE(frames, 10);
  EXPECT_FLOAT_EQ(river.GetFadeDuration(), 2.5f);
  EXPECT_EQ(river.GetFader().GetDirection(), 1);
  EXPECT_FALSE(river.AreWavesOn());
  EXPECT_EQ(river.m_pFake->m_vPosition, QVec3(-100, 0, 0));
  EXPECT_EQ(river.m_pFake->m_iSnaps, 1);
  EXPECT_EQ(river.GetActiveGroup(), river.GetGroup(0));
  EXPECT_EQ(river.GetActiveGroup()->GetState(), CStoneGroup::STATE_AT_BANK);
  EXPECT_EQ(river.m_pFake->m_Log.back().kind, "move");
  // Droplets rise 3 s after the fall began and die away over 6 s.
  int since = 7 + frames;
  while (river.GetDroplets().GetEmitRate() == 0 && since < 60) {
    river.Update();
    ++since;
  }
  EXPECT_GE(since, 31);
  EXPECT_LE(since, 32);
  EXPECT_GT(river.GetDroplets().GetEmitRate(), 0.99f);
  for (int i = 0; i < 30; ++i)
    river.Update();
  EXPECT_NEAR(river.GetDroplets().GetEmitRate(), std::cos(0.5f * 3.14159265f / 2), 0.03f);
  for (int i = 0; i < 40; ++i)
    river.Update();
  EXPECT_FLOAT_EQ(river.GetDroplets().GetEmitRate(), 0);
}

TEST_F(River, ASinkFadesOverThreeSecondsBesideTheStone) {
  CTestRiver river;
  LoadAt(river, QVec3(-20, 0, 0));
  ToPlaying(river);
  Step(river);
  river.m_pFake->Finish();
  while (river.GetActiveGroup()->GetStone(river.GetActiveGroup()->GetCurrentRow(), 1)->m_bSolid &&
         river.GetActiveGroup()->GetStone(river.GetActiveGroup()->GetCurrentRow(), 2)->m_bSolid) {
    Step(river);
    river.m_pFake->Finish();
  }
  Step(river, true);
  CStoneGroup::CStone* trap = river.GetActiveGroup()->GetCurrentStone();
  river.m_pFake->Finish();
  river.Update();
  ASSERT_EQ(river.GetState(), CRiver::STATE_RESPAWN);
  EXPECT_FLOAT_EQ(river.GetFadeDuration(), 3.0f);
  const CFakeRiverGirl::SCommand* sink = river.m_pFake->Last("sink");
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(sink->point, trap->m_vPosition);
  EXPECT_EQ(sink->left, trap == river.GetActiveGroup()->GetStone(trap->m_iRow, 2));  // column 2 is on the left
  for (int i = 0; i < 20; ++i)
    river.Update();
  EXPECT_FALSE(river.IsSplashFired() && river.GetSplashSoundCount() > 0);  // no splash for a sink
  int frames = 0;
  while (river.GetState() == CRiver::STATE_RESPAWN && frames < 40) {
    river.Update();
    ++frames;
  }
  EXPECT_EQ(river.GetState(), CRiver::STATE_PLAYING);
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 12);
}

using RiverDeathTest = River;

TEST_F(RiverDeathTest, RespawningWithoutAnActiveGroupIsFatal) {
  CTestRiver river;
  LoadAt(river, QVec3(-20, 0, 0));
  ToPlaying(river);
  Step(river);
  river.m_pFake->Finish();
  Step(river);
  river.m_pFake->Finish();
  while (river.GetState() == CRiver::STATE_PLAYING)
    river.Update();
  river.GetActiveGroup()->Stop();
  EXPECT_DEATH(
      {
        for (int i = 0; i < 40; ++i)
          river.Update();
      },
      ConsoleTextPattern("river:641> No active stone group"));
}

}  // namespace
