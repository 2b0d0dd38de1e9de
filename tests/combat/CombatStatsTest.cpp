// The fighter statistics record (level rule, full health by difficulty) and the
// turn time bar on a fake clock.
#include <gtest/gtest.h>

#include "combat/CCombatStats.h"
#include "combat/CCombatTimeBar.h"
#include "game/CGameData.h"
#include "tests/combat/StrikeTestSupport.h"

namespace {

// One row of the health table: the values fed to the setters, the difficulty passed in and the
// full health expected from them.
struct SHealthCase {
  int endurance;
  float mood, energy;
  int difficulty;
  int health;
};

// At endurance 10 with full mood and energy each difficulty step adds 25. An unknown difficulty
// such as 7 gives the same 125 as 0. The computed value is also stored, which GetHealth confirms.
TEST(CombatStats, HealthFollowsEnduranceMoodEnergyAndDifficulty) {
  const SHealthCase cases[] = {
      {10, 1, 1, 0, 125}, {10, 1, 1, 1, 150}, {10, 1, 1, 2, 175}, {10, 0, 0, 0, 40}, {10, 1, 1, 7, 125},
  };
  for (const SHealthCase& c : cases) {
    CCombatStats s;
    s.SetEndurance(c.endurance);
    s.SetMood(c.mood);
    s.SetEnergy(c.energy);
    EXPECT_EQ(s.ComputeHealth(c.difficulty), c.health) << c.difficulty << " " << c.mood;
    EXPECT_EQ(s.GetHealth(), c.health);
  }
}

TEST(CombatStats, HealthReadsTheLiveSlotDifficulty) {
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  // The slot is shared, so its difficulty is put back at the end; EXPECT does not leave the test
  // early, so that line is reached even on a mismatch.
  const int saved = slot.GetInt(CSaveSlot::OFS_DIFFICULTY);
  slot.SetInt(CSaveSlot::OFS_DIFFICULTY, 2);
  CCombatStats s;
  s.SetEndurance(10);
  EXPECT_EQ(s.ComputeHealth(), 175);
  slot.SetInt(CSaveSlot::OFS_DIFFICULTY, saved);
}

TEST(CombatStats, LevelFollowsTheBaseSetters) {
  CCombatStats s;
  EXPECT_EQ(s.GetLevelField(), 0);  // until a base setter runs
  s.SetSpeed(11);
  EXPECT_EQ(s.GetLevelField(), 9);  // 29 / 3
  s.SetLevel(4);
  s.SetMood(0.5f);  // plain setters leave the level alone
  EXPECT_EQ(s.GetLevelField(), 4);
  // A base setter works the level out afresh and overwrites the 4 set by hand.
  s.SetAttack(12);
  EXPECT_EQ(s.GetLevelField(), 10);
}

class TimeBar : public testing::Test {
 protected:
  void At(int ms) {
    m_clock.SetMs(ms);
    m_bar.Update();
  }
  // Declared before the bar, so the clock is built first and destroyed last.
  CFakeStrikeClock m_clock;
  CCombatTimeBar m_bar;
};

TEST_F(TimeBar, ZeroDurationIsFullAtTheFirstUpdate) {
  m_bar.Start();
  EXPECT_FALSE(m_bar.IsFull());
  At(0);
  EXPECT_TRUE(m_bar.IsFull());
  EXPECT_EQ(m_bar.GetFraction(), 1.0f);
}

TEST_F(TimeBar, NewDurationKeepsTheFill) {
  m_bar.SetDuration(10);
  m_bar.Start();
  At(5000);
  EXPECT_FLOAT_EQ(m_bar.GetFraction(), 0.5f);
  // Half of 4 seconds is still to run, so the bar fills at 7000, not at 9000.
  m_bar.SetDuration(4);
  At(5000);
  EXPECT_FLOAT_EQ(m_bar.GetFraction(), 0.5f);
  At(6990);
  EXPECT_FALSE(m_bar.IsFull());
  At(7000);
  EXPECT_TRUE(m_bar.IsFull());
}

TEST_F(TimeBar, FractionOneIsFullOnlyAtTheNextUpdate) {
  m_bar.SetDuration(10);
  m_bar.Start();
  At(1000);
  m_bar.SetFraction(1);
  EXPECT_EQ(m_bar.GetFraction(), 1.0f);
  EXPECT_FALSE(m_bar.IsFull());
  EXPECT_TRUE(m_bar.IsRunning());
  At(1000);
  EXPECT_TRUE(m_bar.IsFull());
  // Setting 0 on a full bar restarts it.
  m_bar.SetFraction(0);
  EXPECT_TRUE(m_bar.IsRunning());
  // The refill counts from 1000, when the fraction was set to 0: 2500 of 10000 ms is 0.25.
  At(3500);
  EXPECT_NEAR(m_bar.GetFraction(), 0.25f, 1e-5f);
}

TEST_F(TimeBar, PauseKeepsTheFill) {
  m_bar.SetDuration(10);
  m_bar.Start();
  At(2000);
  m_bar.Pause();
  // These three seconds pass while paused and must not count, neither now nor after Resume.
  At(5000);
  EXPECT_NEAR(m_bar.GetFraction(), 0.2f, 1e-5f);
  m_bar.Resume();
  At(5000);
  EXPECT_NEAR(m_bar.GetFraction(), 0.2f, 1e-5f);
  At(6000);
  EXPECT_NEAR(m_bar.GetFraction(), 0.3f, 1e-5f);
  // A new duration while paused keeps the fill too.
  m_bar.Pause();
  // The fill of 0.3 is kept as a share, not as the 3 seconds behind it, which would be only 0.15
  // of 20.
  m_bar.SetDuration(20);
  m_bar.Resume();
  At(6000);
  EXPECT_NEAR(m_bar.GetFraction(), 0.3f, 1e-5f);
}

}  // namespace
