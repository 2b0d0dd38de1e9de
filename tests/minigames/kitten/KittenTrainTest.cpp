// The kitten game's train on the sample figure-eight (a 17 s lap): the loop it is
// on, the time to the centre and the lap position, stops that slow linearly and
// freeze, the energy rules (resume refused until full, running dry at least every
// second approach), recharging by mouse circles and its sounds, damage smokes.
#include "minigames/kitten/CKittenTrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Ostrel_src/CModelInstance.h"
#include "effects/CSmokeFx.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CSemaphores.h"
#include "scene/animatedobj.h"
#include "tests/minigames/kitten/KittenTestSupport.h"

namespace {

constexpr float kKittenTrainPi = 3.14159265f;

class KittenTrain : public CKittenTrackTest {
 protected:
  // Frames of mouse circles, `turns` whole turns in 30 steps each; positive turns
  // go the way that counts.
  void Circle(float turns) {
    const int steps = static_cast<int>(std::lround(std::fabs(turns) * 30));
    for (int i = 0; i < steps; ++i) {
      m_fMouseAngle += (turns > 0 ? 1.0f : -1.0f) * 2 * kKittenTrainPi / 30;
      PutMouse(m_fMouseAngle);
      Frames(1);
    }
  }
  // Recharged by circles until it runs again.
  void RechargeToRunning() {
    for (int i = 0; i < 40 && m_pTrain->GetState() != CKittenTrain::STATE_RUNNING; ++i)
      Circle(1);
    ASSERT_EQ(m_pTrain->GetState(), CKittenTrain::STATE_RUNNING);
  }

  float m_fMouseAngle = 0;
};

TEST_F(KittenTrain, StartsOnTheSeventeenSecondLapAtSpeedFactorPointTwo) {
  Frames(1);
  EXPECT_EQ(m_pTrain->GetState(), CKittenTrain::STATE_STARTING);
  EXPECT_NEAR(m_pTrain->GetLapLength(), LAP, 1e-3f);
  EXPECT_FLOAT_EQ(m_pTrain->GetPathSpeed(), 0.2f);
  Frames(1);
  EXPECT_EQ(m_pTrain->GetState(), CKittenTrain::STATE_RUNNING);
  Frames(60);
  EXPECT_NEAR(m_pTrain->GetLapTime(), 1.0f, 0.02f);
}

TEST_F(KittenTrain, SidesFollowThePathPhase) {
  const struct {
    float phase;
    int side;
  } kCases[] = {{0.03f, CKittenTrain::SIDE_CENTRE},
                {0.2f, CKittenTrain::SIDE_RIGHT},
                {0.5f, CKittenTrain::SIDE_CENTRE},
                {0.7f, CKittenTrain::SIDE_LEFT}};
  RunningAt(0);
  int previous = m_pTrain->GetPreviousSide();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.phase);
    const int before = m_pTrain->GetSide();
    m_pTrain->GetPath()->GetModel()->SetPhase(m_pPathAnim, c.phase);
    Frames(1);
    EXPECT_EQ(m_pTrain->GetSide(), c.side);
    // The side left behind at each change.
    if (c.side != before)
      previous = before;
    EXPECT_EQ(m_pTrain->GetPreviousSide(), previous);
  }
}

TEST_F(KittenTrain, TimeToCentreAndLapPosition) {
  const struct {
    float lap;
    float toCentre;
    float position;
  } kCases[] = {
      {0.0f, 8.666667f, 16.3f},  {5.0f, 3.666667f, 4.3f},     {8.0f, 0.666667f, 7.3f},
      {9.0f, 7.833334f, 8.3f},   {16.0f, 0.833334f, 15.3f},
  };
  RunningAt(0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lap);
    m_pTrain->GetPath()->GetModel()->SetPhase(m_pPathAnim, c.lap / LAP);
    EXPECT_NEAR(m_pTrain->GetTimeToCentre(), c.toCentre, 1e-3f);
    EXPECT_NEAR(m_pTrain->GetLapPosition(), c.position, 1e-3f);
  }
}

// The sample path puts the van on the centre when the time to the centre runs out.
TEST_F(KittenTrain, TheVanIsOnTheCentreWhenTheTimeRunsOut) {
  for (float lap : {8.666667f, 16.833334f}) {
    RunningAt(lap);
    m_pTrain->PlaceCars();
    const QVec3 van = m_pTrain->GetVanPosition();
    EXPECT_NEAR(van.x, 0, 1.0f) << lap;
    EXPECT_NEAR(van.y, 0, 1.0f) << lap;
  }
  RunningAt(4.0f);
  m_pTrain->PlaceCars();
  EXPECT_GT(m_pTrain->GetVanPosition().x, 100);  // out on the right loop
}

TEST_F(KittenTrain, AStopSlowsLinearlyThenFreezesExactly) {
  RunningAt(2.0f);
  m_pTrain->Stop(1.0f);
  float lastSpeed = 0.2f;
  for (int i = 1; i <= 59; ++i) {
    Frames(1);
    const float expected = 0.2f * std::max(1 - i / 60.0f, 0.01f);
    ASSERT_NEAR(m_pTrain->GetPathSpeed(), expected, 1e-4f) << i;
    ASSERT_NEAR(m_pTrain->GetWheelSpeed(), expected / 0.2f, 1e-3f) << i;
    ASSERT_LT(m_pTrain->GetPathSpeed(), lastSpeed);
    lastSpeed = m_pTrain->GetPathSpeed();
  }
  // The last frame of the second (two when the clock's sum falls short of it).
  for (int i = 0; i < 2 && !m_pTrain->IsStopped(); ++i)
    Frames(1);
  EXPECT_TRUE(m_pTrain->IsStopped());
  EXPECT_FLOAT_EQ(m_pTrain->GetPathSpeed(), 0.2f * 0.01f);
  CModelInstance* path = m_pTrain->GetPath()->GetModel();
  const float phase = path->GetPhase(m_pPathAnim);
  const float toCentre = m_pTrain->GetTimeToCentre();
  Frames(120);
  EXPECT_EQ(path->GetPhase(m_pPathAnim), phase);
  EXPECT_EQ(m_pTrain->GetTimeToCentre(), toCentre);
  // Free energy: resuming always works.
  m_pTrain->Resume(0.5f);
  EXPECT_EQ(m_pTrain->GetState(), CKittenTrain::STATE_RUNNING);
  EXPECT_FLOAT_EQ(m_pTrain->GetPathSpeed(), 0.2f);
  Frames(60);
  EXPECT_NEAR(path->GetPhase(m_pPathAnim) * LAP - phase * LAP, 1.0f, 0.02f);
}

TEST_F(KittenTrain, BeforeTheRunDryRulesTheTrainNeverRunsDry) {
  FeedRand(32767);
  RunningAt(0);
  Frames(60 * 20);
  EXPECT_EQ(m_pTrain->GetState(), CKittenTrain::STATE_RUNNING);
  EXPECT_FLOAT_EQ(m_pTrain->GetEnergy(), 1.0f);
  EXPECT_TRUE(m_pTrain->IsEnergyFree());
}

TEST_F(KittenTrain, RunningDryDrainsAndOnlyAFullRechargeResumes) {
  RunningAt(2.0f);
  m_pTrain->RunDry();
  EXPECT_EQ(CountSound("Kitten\\Sounds\\EnergyOut"), 1);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\EnergyOut"), 0);
  Frames(30);
  EXPECT_NEAR(m_pTrain->GetEnergy(), 0.5f, 0.02f);
  Frames(31);
  EXPECT_TRUE(m_pTrain->IsStopped());
  EXPECT_FLOAT_EQ(m_pTrain->GetEnergy(), 0.0f);
  m_pTrain->Resume(0.5f);
  EXPECT_TRUE(m_pTrain->IsStopped());

  // The other way round: nothing.
  Circle(-3);
  EXPECT_FLOAT_EQ(m_pTrain->GetEnergy(), 0.0f);
  // The counting way: 0.06 a turn, once the hand is in its stride.
  Circle(1);
  const float afterOne = m_pTrain->GetEnergy();
  EXPECT_GT(afterOne, 0.04f);
  Circle(4);
  EXPECT_NEAR(m_pTrain->GetEnergy() - afterOne, 0.24f, 0.01f);
  EXPECT_EQ(CountSound("Kitten\\Sounds\\EnergyGain"), 1);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\EnergyGain"), 0);
  m_pTrain->Resume(0.5f);
  EXPECT_TRUE(m_pTrain->IsStopped());
  RechargeToRunning();
  EXPECT_FLOAT_EQ(m_pTrain->GetEnergy(), 1.0f);
  EXPECT_EQ(CountSound("Kitten\\Sounds\\EnergyGain"), 4);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\EnergyGain"), 0);
  EXPECT_EQ(CountSound("Kitten\\Sounds\\EnergyFull"), 1);
  EXPECT_EQ(CountLoopingSound("Kitten\\Sounds\\EnergyFull"), 0);
  EXPECT_FLOAT_EQ(m_pTrain->GetPathSpeed(), 0.2f);
}

TEST_F(KittenTrain, RechargingWaitsForTheMode) {
  RunningAt(2.0f);
  m_pTrain->RunDry();
  Frames(61);
  m_pTrain->SetRechargeEnabled(false);
  Circle(3);
  EXPECT_FLOAT_EQ(m_pTrain->GetEnergy(), 0.0f);
  m_pTrain->SetRechargeEnabled(true);
  Circle(3);
  EXPECT_GT(m_pTrain->GetEnergy(), 0.1f);
}

// With rand() never above one half the train runs dry exactly on every second
// approach; with it always above, on every approach.
TEST_F(KittenTrain, OnceTheRulesApplyItRunsDryAtLeastEverySecondApproach) {
  const struct {
    int rand;
    int dryOfFour;
  } kCases[] = {{0, 2}, {32767, 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rand);
    m_pTrain->Reset();
    RunningAt(0.5f);
    m_pTrain->RunDry();
    Frames(61);
    RechargeToRunning();
    FeedRand(c.rand);
    int dry = 0;
    for (int approach = 0; approach < 4; ++approach) {
      // On to the next approach (the time to the centre below 5 s) and past it.
      while (m_pTrain->GetTimeToCentre() < 5.5f)
        Frames(1);
      while (m_pTrain->GetTimeToCentre() >= 5.0f)
        Frames(1);
      Frames(2);
      if (m_pTrain->GetState() == CKittenTrain::STATE_STOPPING) {
        ++dry;
        Frames(61);
        RechargeToRunning();
      }
    }
    EXPECT_EQ(dry, c.dryOfFour);
  }
}

TEST_F(KittenTrain, ADamagedTrainStopsAndSmokesUntilRepaired) {
  RunningAt(2.0f);
  m_pTrain->Damage();
  Frames(30);
  EXPECT_TRUE(m_pTrain->IsStopped());
  EXPECT_TRUE(m_pTrain->IsDamaged());
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    m_pTrain->Render(&m_Camera, &m_Lights);
    CSmartRenderer::GetInstance()->Reset();
  }
  EXPECT_GT(m_pTrain->GetDamageSmoke(0)->GetPuffCount(), 0u);
  EXPECT_GT(m_pTrain->GetDamageSmoke(1)->GetPuffCount(), 0u);
  m_pTrain->Repaired();
  EXPECT_FALSE(m_pTrain->IsDamaged());
  m_pTrain->Resume(0.5f);
  EXPECT_EQ(m_pTrain->GetState(), CKittenTrain::STATE_RUNNING);
}

// Near the centre on a loop whose signal is red, the train asks the centre to turn.
TEST_F(KittenTrain, ARedSignalAheadTurnsTheCentre) {
  RunningAt(5.0f);  // right loop, 3.7 s to the centre; the right signal is red
  Frames(1);
  ASSERT_EQ(m_pTrain->GetSide(), CKittenTrain::SIDE_RIGHT);
  Frames(70);
  EXPECT_TRUE(m_pLevel->IsRightGreen());
  EXPECT_EQ(m_pLevel->GetRailState(), CKittenLevel::CRS_NORMAL);
}

}  // namespace
