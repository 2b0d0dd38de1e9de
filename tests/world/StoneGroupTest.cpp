// The river's stone groups over a recording river figure and injected arrow keys:
// the level dummies and their fatal errors, arrows that differ within a row, the
// trap draw (quota, never the starting row, both columns, lone stones, short
// groups), the show phases, jumps by matching key, the reaction time, the trap
// beside her, sinking in the last row, and the water jets.
#include "world/CStoneGroup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "effects/CWaterSputter.h"
#include "game/CMiniGame.h"
#include "support/RegexText.h"
#include "tests/world/RiverTestSupport.h"

namespace {

class StoneGroup : public CRiverWorld {
 protected:
  // Start with the walk, turn at the bank, then the three show phases: returns the
  // result of the frame that armed the arrows (3).
  int ToPlaying(CStoneGroup& g, CFakeRiverGirl& girl) {
    g.Start(&girl, true);
    girl.Finish();
    EXPECT_EQ(g.Update(Tick(0.01f), &girl), CStoneGroup::RESULT_TURNED);
    girl.Finish();
    int result = 0;
    for (int i = 0; i < 100 && result == 0; ++i)
      result = g.Update(Tick(0.1f), &girl);
    return result;
  }
  // Jumps onto the stone of the current row in `column` (girl back to idle after).
  int JumpTo(CStoneGroup& g, CFakeRiverGirl& girl, int column) {
    CStoneGroup::CStone* s = g.GetStone(g.GetCurrentRow(), column);
    Press(KeyFor(s->m_iArrow));
    const int result = g.Update(Tick(0.01f), &girl);
    Release();
    girl.Finish();
    return result;
  }
  static std::vector<CStoneGroup::CStone*> Traps(const CStoneGroup& g) {
    std::vector<CStoneGroup::CStone*> out;
    for (int r = 0; r < g.GetRowCount(); ++r)
      for (int c = 1; c <= 2; ++c)
        if (g.GetStone(r, c) && !g.GetStone(r, c)->m_bSolid)
          out.push_back(g.GetStone(r, c));
    return out;
  }
};

TEST_F(StoneGroup, TakesItsOwnDummiesAsEndsPointsAndStonesLoweredByTen) {
  CStoneGroup g("group0", 6);
  LayOut(g, 6, {3});
  auto other = Props({{"StoneGroupID", "Group0"}, {"StoneRow", "1"}, {"StoneColumn", "1"}});
  g.AddLevelObject(QVec3(1, 2, 3), other.get());  // case matters: another group
  auto none = Props({{"StoneRow", "1"}, {"StoneColumn", "1"}});
  g.AddLevelObject(QVec3(1, 2, 3), none.get());
  EXPECT_EQ(g.GetStoneCount(), 11);
  EXPECT_EQ(g.GetEnd(1), QVec3(350, 0, 0));
  EXPECT_EQ(g.GetSpawn(0), QVec3(-100, 0, 0));
  EXPECT_EQ(g.GetCancel(1), QVec3(350, 30, 0));
  EXPECT_EQ(g.GetStone(0, 1)->m_vBase, QVec3(50, -10, 0));
  EXPECT_EQ(g.GetStone(2, 2), nullptr);
  EXPECT_FLOAT_EQ(g.GetMinEndDistance(QVec3(340, 0, 0)), 10);
  EXPECT_EQ(g.GetNearerCancelPoint(QVec3(175, 30, 0)), g.GetCancel(1));  // a tie goes to end1
  EXPECT_EQ(g.GetNearerCancelPoint(QVec3(10, 0, 0)), g.GetCancel(0));
  // Any column other than 1 is column 2.
  CStoneGroup h("group1", 2);
  auto odd = Props({{"StoneGroupID", "group1"}, {"StoneRow", "2.7"}, {"StoneColumn", "-4"}});
  h.AddLevelObject(QVec3(0, 0, 0), odd.get());
  EXPECT_NE(h.GetStone(1, 2), nullptr);
}

using StoneGroupDeathTest = StoneGroup;

TEST_F(StoneGroupDeathTest, BadDummiesAreFatalWithTheirOwnText) {
  const struct {
    std::vector<std::pair<std::string, std::string>> props;
    const char* text;
  } cases[] = {
      {{{"GroupEnd", "End0"}}, "stonegroup:397> Invalid stone group end pos end id"},
      {{{"GroupSpawn", "end2"}}, "stonegroup:407> Invalid stone group spawn pos end id"},
      {{{"GroupCancel", ""}}, "stonegroup:417> Invalid stone group cancel pos end id"},
      {{{"StoneRow", "0"}, {"StoneColumn", "1"}}, "stonegroup:380> Invalid stone row or column value"},
      {{{"StoneRow", "1"}, {"StoneColumn", "0"}}, "stonegroup:380> Invalid stone row or column value"},
      {{{"StoneRow", "7"}, {"StoneColumn", "1"}}, "stonegroup:380> Invalid stone row or column value"},
      {{{"StoneRow", "-1"}, {"StoneColumn", "2"}}, "stonegroup:380> Invalid stone row or column value"},
  };
  for (const auto& c : cases) {
    CStoneGroup g("group0", 6);
    auto p = Props(c.props);
    p->Add("StoneGroupID", "group0");
    EXPECT_DEATH(g.AddLevelObject(QVec3(0, 0, 0), p.get()), ConsoleTextPattern(c.text)) << c.text;
  }
  CStoneGroup g("group0", 6);
  auto p = Props({{"StoneGroupID", "group0"}, {"StoneRow", "2"}, {"StoneColumn", "3"}});
  g.AddLevelObject(QVec3(0, 0, 0), p.get());
  auto q = Props({{"StoneGroupID", "group0"}, {"StoneRow", "2"}, {"StoneColumn", "2"}});
  EXPECT_DEATH(g.AddLevelObject(QVec3(5, 0, 0), q.get()),
               ConsoleTextPattern("stonegroup:384> Two stones with same properties"));
}

TEST_F(StoneGroupDeathTest, AStoneModelThatIsNotStaticIsFatal) {
  Model("River\\Models", "river_stone3.bmo");
  List("River\\Config\\animated.xml",
       {{"Model", "river_stone1", "River\\Models\\river_stone3", {{"Static", "false"}}},
        {"Model", "river_stone2", "River\\Models\\river_stone3", {{"Static", "false"}}}});
  g_pResManager->UnloadList("River\\Config\\stones.xml");
  ASSERT_TRUE(g_pResManager->LoadList("River\\Config\\animated.xml"));
  CStoneGroup g("group0", 6);
  auto p = Props({{"StoneGroupID", "group0"}, {"StoneRow", "1"}, {"StoneColumn", "1"}});
  EXPECT_DEATH(g.AddLevelObject(QVec3(0, 0, 0), p.get()),
               ConsoleTextPattern("stonegroup:245> Failed to create river stone"));
}

// Over many seeds and both directions: exactly K traps, none on the starting row,
// none on a lone stone, two traps never in one row, and with K = 2 one in each
// column; the two arrows of a row always differ.
TEST_F(StoneGroup, TrapsAndArrowsFollowTheirRules) {
  const struct {
    const char* name;
    int rows;
    std::vector<int> single;
    int traps;
  } cases[] = {{"group0", 6, {}, 2}, {"group1", 6, {2, 5}, 2}, {"group2", 10, {4}, 3}};
  for (const auto& c : cases) {
    CStoneGroup g(c.name, c.rows);
    LayOut(g, c.rows, c.single);
    std::set<int> columnsSeen;
    for (int seed = 1; seed <= 60; ++seed) {
      Plat_SRand(static_cast<unsigned>(seed));
      CFakeRiverGirl girl;
      girl.m_vPosition = seed % 2 ? QVec3(-20, 0, 0) : QVec3(50.0f * (c.rows + 1) + 20, 0, 0);
      g.Start(&girl, false);
      EXPECT_EQ(g.IsForward(), seed % 2 == 1);
      const auto traps = Traps(g);
      EXPECT_EQ(static_cast<int>(traps.size()), c.traps) << c.name << " seed " << seed;
      std::set<int> rows, columns;
      for (CStoneGroup::CStone* t : traps) {
        EXPECT_NE(t->m_iRow, g.GetStartingRow()) << c.name;
        EXPECT_NE(g.GetStone(t->m_iRow, 2), nullptr) << "lone stone trapped in " << c.name;
        rows.insert(t->m_iRow);
        columns.insert(g.GetStone(t->m_iRow, 1) == t ? 1 : 2);
      }
      EXPECT_EQ(rows.size(), traps.size()) << c.name;
      if (c.traps == 2) {
        EXPECT_EQ(columns.size(), 2u) << c.name << " seed " << seed;
      }
      columnsSeen.insert(columns.begin(), columns.end());
      for (int r = 0; r < c.rows; ++r) {
        if (g.GetStone(r, 2)) {
          EXPECT_NE(g.GetStone(r, 1)->m_iArrow, g.GetStone(r, 2)->m_iArrow);
        }
      }
    }
    EXPECT_EQ(columnsSeen.size(), 2u) << c.name;
  }
}

// Fewer eligible rows than the quota: every eligible row is trapped, and the quota
// left over draws no further trap.
TEST_F(StoneGroup, AShortGroupTrapsEveryEligibleRowAndNoMore) {
  for (int seed = 1; seed <= 30; ++seed) {
    Plat_SRand(static_cast<unsigned>(seed));
    CStoneGroup g("group2", 3);
    LayOut(g, 3);
    CFakeRiverGirl girl;
    girl.m_vPosition = QVec3(-20, 0, 0);
    g.Start(&girl, false);
    const auto traps = Traps(g);
    ASSERT_EQ(traps.size(), 2u) << seed;
    EXPECT_EQ(traps[0]->m_iRow, 1);
    EXPECT_EQ(traps[1]->m_iRow, 2);
  }
}

TEST_F(StoneGroup, StartWalksToTheEntryEndThenShowsTheTrapsAndArmsTheFirstRow) {
  CStoneGroup g("group0", 6);
  LayOut(g, 6);
  g.PrepareStones(nullptr);
  CFakeRiverGirl girl;
  girl.m_vPosition = QVec3(350 + 78.74f, 0, 0);  // two metres past end1
  g.Start(&girl, true);
  EXPECT_TRUE(g.IsActive());
  EXPECT_FALSE(g.IsForward());
  EXPECT_EQ(g.GetCurrentRow(), 5);
  ASSERT_EQ(girl.m_Log.size(), 2u);
  EXPECT_EQ(girl.m_Log[0].kind, "toward");
  EXPECT_LT(girl.m_Log[0].point.x, 0);
  EXPECT_EQ(girl.m_Log[1].kind, "move");
  EXPECT_NEAR(girl.m_Log[1].amount, 2.0f, 1e-5f);
  EXPECT_EQ(g.Update(Tick(0.1f), &girl), 0);  // still walking
  girl.Finish();
  EXPECT_EQ(g.Update(Tick(0.1f), &girl), CStoneGroup::RESULT_TURNED);
  EXPECT_LT(girl.Last("toward")->point.x, 0);  // facing the way across, end1 to end0
  EXPECT_EQ(g.GetState(), CStoneGroup::STATE_SHOW_TRAPS);
  girl.Finish();
  // 2.2 s of nothing, then the traps sink; 3 s later they rise; 1.5 s later arrows.
  const int soundsBefore = g.GetSoundCount();
  for (int i = 0; i < 21; ++i)
    EXPECT_EQ(g.Update(Tick(0.1f), &girl), 0);
  EXPECT_EQ(g.GetState(), CStoneGroup::STATE_SHOW_TRAPS);
  g.Update(Tick(0.11f), &girl);
  EXPECT_EQ(g.GetState(), CStoneGroup::STATE_HIDE_TRAPS);
  EXPECT_EQ(g.GetSoundCount(), soundsBefore + 1);
  for (int i = 0; i < 20; ++i)
    g.Update(Tick(0.1f), &girl);
  for (CStoneGroup::CStone* t : Traps(g)) {
    EXPECT_NEAR(t->m_vPosition.z, t->m_vBase.z - 20, 1e-4f);  // sunk by 20 units after 1.5 s
    EXPECT_EQ(g.GetSputter()->GetJet(t->m_iJet).fadeDirection, 0 - 1);
  }
  for (int i = 0; i < 11; ++i)
    g.Update(Tick(0.1f), &girl);
  EXPECT_EQ(g.GetState(), CStoneGroup::STATE_ARMING);
  EXPECT_EQ(g.GetSoundCount(), soundsBefore + 2);
  int result = 0, frames = 0;
  while (result == 0 && frames < 30) {
    result = g.Update(Tick(0.1f), &girl);
    ++frames;
  }
  EXPECT_EQ(result, CStoneGroup::RESULT_ARROWS_SHOWN);
  EXPECT_GE(frames, 14);
  EXPECT_LE(frames, 16);
  for (CStoneGroup::CStone* t : Traps(g))
    EXPECT_NEAR(t->m_vPosition.z, t->m_vBase.z, 1e-4f);  // risen again
  // The starting row's arrows fade in over 0.7 s, the others stay hidden.
  g.Update(Tick(0.35f), &girl);
  g.Update(Tick(0.35f), &girl);
  EXPECT_EQ(g.GetStone(5, 1)->GetArrowAlpha(), 128);
  EXPECT_EQ(g.GetStone(4, 1)->GetArrowAlpha(), 0);
}

// Keys match arrows 0 Right, 1 Left, 2 Down, 3 Up; the jump lands 8 units over the
// stone with a balance, the row's arrows hide and the next row's show after 0.9 s.
TEST_F(StoneGroup, AMatchingKeyJumpsAWrongOneNeitherJumpsNorCountsDown) {
  CStoneGroup g("group0", 6);
  LayOut(g, 6);
  CFakeRiverGirl girl;
  girl.m_vPosition = QVec3(-20, 0, 0);
  ASSERT_EQ(ToPlaying(g, girl), CStoneGroup::RESULT_ARROWS_SHOWN);
  // No key on the bank: nothing runs out.
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(g.Update(Tick(0.1f), &girl), 0);
  CStoneGroup::CStone* first = g.GetStone(0, 2);
  EXPECT_EQ(JumpTo(g, girl, 2), 0);
  const CFakeRiverGirl::SCommand* jump = girl.Last("jump");
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->point, first->m_vPosition + QVec3(0, 0, 8));
  EXPECT_EQ(girl.m_Log.back().kind, "balance");
  EXPECT_EQ(g.GetCurrentStone(), first);
  EXPECT_EQ(g.GetCurrentRow(), 1);
  EXPECT_FLOAT_EQ(g.GetReactionTimer(), 1.5f);
  EXPECT_EQ(first->m_iArrowDirection, -1);
  EXPECT_EQ(g.GetStone(1, 1)->m_iArrowDirection, 1);
  // On the starting row no reaction time runs out.
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(g.Update(Tick(0.1f), &girl), 0);
  EXPECT_EQ(JumpTo(g, girl, 1), 0);
  EXPECT_EQ(g.GetCurrentRow(), 2);
  // A key matching neither stone of row 2: no jump, and the reaction time stands.
  std::set<int> shown = {g.GetStone(2, 1)->m_iArrow, g.GetStone(2, 2)->m_iArrow};
  int wrong = 0;
  while (shown.count(wrong))
    ++wrong;
  const size_t commands = girl.m_Log.size();
  for (int i = 0; i < 20; ++i) {
    Release();
    Press(KeyFor(wrong));
    EXPECT_EQ(g.Update(Tick(0.1f), &girl), 0);
  }
  Release();
  EXPECT_EQ(girl.m_Log.size(), commands);
  EXPECT_FLOAT_EQ(g.GetReactionTimer(), 1.5f);
  // Without keys she falls 1.5 s after landing.
  int result = 0, frames = 0;
  while (result == 0 && frames < 40) {
    result = g.Update(Tick(0.1f), &girl);
    ++frames;
  }
  EXPECT_EQ(result, CStoneGroup::RESULT_TOO_SLOW);
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(g.GetState(), CStoneGroup::STATE_IDLE);
  EXPECT_EQ(g.GetStone(2, 1)->m_iArrowDirection, -1);
}

TEST_F(StoneGroup, LandingSafelySinksTheTrapBesideHerAndATrapUnderHerGivesFive) {
  CStoneGroup g("group0", 6);
  LayOut(g, 6);
  g.PrepareStones(nullptr);
  CFakeRiverGirl girl;
  girl.m_vPosition = QVec3(-20, 0, 0);
  ASSERT_EQ(ToPlaying(g, girl), CStoneGroup::RESULT_ARROWS_SHOWN);
  EXPECT_EQ(JumpTo(g, girl, 1), 0);
  // Walk the solid stones up to the first trapped row, then land beside the trap.
  while (g.GetStone(g.GetCurrentRow(), 1)->m_bSolid && g.GetStone(g.GetCurrentRow(), 2)->m_bSolid)
    ASSERT_EQ(JumpTo(g, girl, 1), 0);
  const int row = g.GetCurrentRow();
  const int safe = g.GetStone(row, 1)->m_bSolid ? 1 : 2;
  CStoneGroup::CStone* trap = g.GetStone(row, 3 - safe);
  ASSERT_EQ(JumpTo(g, girl, safe), 0);
  const int sounds = g.GetSoundCount();
  g.Update(Tick(0.01f), &girl);
  EXPECT_EQ(g.GetSoundCount(), sounds + 1);
  EXPECT_EQ(trap->m_SinkFader.GetDirection(), 1);
  EXPECT_EQ(g.GetSputter()->GetJet(trap->m_iJet).fadeDirection, -1);
  g.Update(Tick(0.01f), &girl);
  EXPECT_EQ(g.GetSoundCount(), sounds + 1);  // once: it is already going down
  // A fresh run, jumping onto the first trap.
  Plat_SRand(11);
  g.Start(&girl, false);
  girl.m_vPosition = QVec3(-20, 0, 0);
  girl.Finish();
  ASSERT_EQ(ToPlaying(g, girl), CStoneGroup::RESULT_ARROWS_SHOWN);
  JumpTo(g, girl, 1);
  while (g.GetStone(g.GetCurrentRow(), 1)->m_bSolid)
    ASSERT_EQ(JumpTo(g, girl, 1), 0);
  CStoneGroup::CStone* under = g.GetStone(g.GetCurrentRow(), 1);
  EXPECT_EQ(JumpTo(g, girl, 1), CStoneGroup::RESULT_NONE);  // the jump itself
  EXPECT_EQ(g.Update(Tick(0.01f), &girl), CStoneGroup::RESULT_TRAP);
  EXPECT_EQ(under->m_SinkFader.GetDirection(), 1);
  EXPECT_EQ(g.GetState(), CStoneGroup::STATE_IDLE);
}

// The last row: a solid stone completes the stretch, a trap waits for the jump to
// end and then gives 5, never 1. A completed group stays in play until the river
// stops it: any key then finds no row to jump to.
TEST_F(StoneGroup, TheLastRowCompletesOnASolidStoneAndSinksOnATrap) {
  for (bool trapLast : {false, true}) {
    CStoneGroup g("group0", 3);
    LayOut(g, 3);
    CFakeRiverGirl girl;
    girl.m_vPosition = QVec3(-20, 0, 0);
    ASSERT_EQ(ToPlaying(g, girl), CStoneGroup::RESULT_ARROWS_SHOWN);
    // Rows 2 and 3 (both trapped in a three-row group): pick the last row's stone.
    JumpTo(g, girl, 1);
    const int second = g.GetStone(1, 1)->m_bSolid ? 1 : 2;
    JumpTo(g, girl, second);
    const int solidLast = g.GetStone(2, 1)->m_bSolid ? 1 : 2;
    CStoneGroup::CStone* target = g.GetStone(2, trapLast ? 3 - solidLast : solidLast);
    Press(KeyFor(target->m_iArrow));
    const int result = g.Update(Tick(0.01f), &girl);
    Release();
    if (!trapLast) {
      EXPECT_EQ(result, CStoneGroup::RESULT_COMPLETED);
      EXPECT_EQ(g.GetState(), CStoneGroup::STATE_PLAYING);
      girl.Finish();
      const size_t commands = girl.m_Log.size();
      for (int arrow = 0; arrow < 4; ++arrow) {
        Press(KeyFor(arrow));
        EXPECT_EQ(g.Update(Tick(0.01f), &girl), CStoneGroup::RESULT_NONE) << arrow;
        Release();
      }
      EXPECT_EQ(girl.m_Log.size(), commands) << "no jump past the last row";
      EXPECT_EQ(g.GetCurrentStone(), target);
      continue;
    }
    EXPECT_EQ(result, CStoneGroup::RESULT_NONE);
    EXPECT_EQ(g.GetState(), CStoneGroup::STATE_WAIT_SINK);
    EXPECT_EQ(g.Update(Tick(0.01f), &girl), 0);  // still in the air
    girl.Finish();
    EXPECT_EQ(g.Update(Tick(0.01f), &girl), CStoneGroup::RESULT_TRAP);
    EXPECT_EQ(target->m_SinkFader.GetDirection(), 1);
  }
}

TEST_F(StoneGroup, StopHidesTheArrowsAndRiseTrapsBringsTheJetsBack) {
  CStoneGroup g("group1", 6);
  LayOut(g, 6);
  CMiniGameProbe river;
  g.PrepareStones(&river);
  EXPECT_EQ(river.GetObjectLists().GetAll().GetCount(), 12);
  ASSERT_NE(g.GetSputter(), nullptr);
  EXPECT_EQ(g.GetSputter()->GetJetCount(), 12);
  // Jets sit 4 units up, 12 units to the side (group1: -n) and 2 toward end0.
  const CWaterSputter::SJet& jet = g.GetSputter()->GetJet(g.GetStone(0, 1)->m_iJet);
  EXPECT_NEAR(jet.point.x, 50 - 2, 1e-4f);
  EXPECT_NEAR(jet.point.y, -10 + 12, 1e-4f);
  EXPECT_NEAR(jet.point.z, 4, 1e-4f);
  EXPECT_FLOAT_EQ(jet.width, 23.5f);
  EXPECT_GE(jet.length, 25);
  EXPECT_LE(jet.length, 35);
  CFakeRiverGirl girl;
  girl.m_vPosition = QVec3(-20, 0, 0);
  ASSERT_EQ(ToPlaying(g, girl), CStoneGroup::RESULT_ARROWS_SHOWN);
  g.Update(Tick(0.8f), &girl);
  g.Stop();
  EXPECT_FALSE(g.IsActive());
  EXPECT_EQ(g.GetState(), CStoneGroup::STATE_IDLE);
  EXPECT_EQ(g.GetStone(0, 1)->m_iArrowDirection, -1);
  for (CStoneGroup::CStone* t : Traps(g)) {
    t->Sink();
    g.GetSputter()->FadeOutJet(t->m_iJet);
  }
  const int sounds = g.GetSoundCount();
  g.RiseTraps();
  EXPECT_EQ(g.GetSoundCount(), sounds);  // inactive: no sound
  for (CStoneGroup::CStone* t : Traps(g)) {
    EXPECT_EQ(t->m_SinkFader.GetDirection(), -1);
    EXPECT_EQ(g.GetSputter()->GetJet(t->m_iJet).fadeDirection, 1);
  }
  river.RemoveAllObjects();
  river.CommitObjects();
}

}  // namespace
