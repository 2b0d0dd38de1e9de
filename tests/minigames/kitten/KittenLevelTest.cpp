// The rail centre of the kitten game over the sample level: the signals it sets
// from its angle, the sound of a fixed centre, the player's turns and when they are
// refused, the turns it makes by itself, and the level's tops and smokes.
#include "minigames/kitten/CKittenLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/CSmokeFx.h"
#include "minigames/kitten/CSemaphores.h"
#include "scene/animatedobj.h"
#include "tests/minigames/kitten/KittenTestSupport.h"

namespace {

constexpr const char* kCenterFixed = "Kitten\\Sounds\\CenterFixed";
constexpr float kRotated = CKittenLevel::CENTER_ROTATED;
constexpr float kTolerance = 0.2f * kRotated;

class KittenLevel : public CKittenPiecesTest {
 protected:
  void SetUp() override {
    CKittenPiecesTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(m_Semaphores.Load());
    // The mode's start: left red, right green.
    m_Semaphores.SetLeftGreen(0);
    m_Semaphores.SetRightGreen(1);
    m_pLevel = std::make_unique<CKittenLevel>(&m_Layer, &m_Camera, &m_Semaphores);
    m_pLevel->Reset();
  }
  void TearDown() override {
    m_pLevel.reset();
    m_Semaphores.Unload();
    CKittenPiecesTest::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i)
      m_pLevel->Update(Tick());
  }
  // Manual play from the rotated rest position, the first update done.
  void HandOver() {
    Frames(1);
    m_pLevel->SetSmoke(0.3f);
    ASSERT_TRUE(m_pLevel->IsManual());
    ClearSounds();
  }

  CSemaphores m_Semaphores;
  std::unique_ptr<CKittenLevel> m_pLevel;
};

TEST_F(KittenLevel, TheFirstUpdateGreensTheLeftSignalWithOneSound) {
  EXPECT_EQ(m_pLevel->GetRailState(), CKittenLevel::CRS_ROTATED);
  EXPECT_FLOAT_EQ(m_pLevel->GetRailAngle(), kRotated);
  Frames(1);
  EXPECT_TRUE(m_pLevel->IsLeftGreen());
  EXPECT_FALSE(m_pLevel->IsRightGreen());
  EXPECT_EQ(CountSound(kCenterFixed), 1);
  EXPECT_EQ(CountLoopingSound(kCenterFixed), 0);
  Frames(30);
  EXPECT_EQ(CountSound(kCenterFixed), 1);
  EXPECT_FLOAT_EQ(m_pLevel->GetRotation(), 1.0f);
}

// A turn away from the rest keeps the drawn rail and the light until the angle
// leaves the tolerance (0.2 of the span, about 0.29 rad).
TEST_F(KittenLevel, ASmallManualTurnSnapsTheDrawnRailAndKeepsTheLight) {
  HandOver();
  HoldKeys({"RotateLeft"});
  while (m_pLevel->GetRailAngle() - kRotated < 0.2f)
    Frames(1);
  EXPECT_GT(m_pLevel->GetRailAngle(), kRotated + 0.19f);
  EXPECT_FLOAT_EQ(m_pLevel->GetRailShownAngle(), kRotated);
  EXPECT_TRUE(m_pLevel->IsLeftGreen());
  while (m_pLevel->GetRailAngle() - kRotated <= kTolerance)
    Frames(1);
  EXPECT_NEAR(m_pLevel->GetRailAngle() - kRotated, 0.29f, 0.02f);
  EXPECT_FALSE(m_pLevel->IsLeftGreen());
  EXPECT_FALSE(m_pLevel->IsRightGreen());
  EXPECT_FLOAT_EQ(m_pLevel->GetRailShownAngle(), m_pLevel->GetRailAngle());
  // Turning back: green again, and the sound of a fixed centre once.
  HoldKeys({"RotateRight"});
  Frames(30);
  EXPECT_TRUE(m_pLevel->IsLeftGreen());
  EXPECT_EQ(CountSound(kCenterFixed), 1);
  EXPECT_EQ(CountLoopingSound(kCenterFixed), 0);
}

TEST_F(KittenLevel, ManualTurnsRunAtOneRadianASecondAndRightWins) {
  HandOver();
  HoldKeys({"RotateRight"});
  Frames(60);
  EXPECT_NEAR(m_pLevel->GetRailAngle(), kRotated - 1.0f, 0.01f);
  HoldKeys({"RotateLeft", "RotateRight"});
  Frames(6);
  EXPECT_NEAR(m_pLevel->GetRailAngle(), kRotated - 1.1f, 0.01f);
  EXPECT_FALSE(m_pLevel->IsRightGreen() || m_pLevel->IsLeftGreen());
  // Down to the normal rest angle: the right signal turns green.
  Frames(6);
  EXPECT_TRUE(m_pLevel->IsRightGreen());
  EXPECT_FALSE(m_pLevel->IsLeftGreen());
  EXPECT_FLOAT_EQ(m_pLevel->GetRailShownAngle(), CKittenLevel::CENTER_NORMAL);
  EXPECT_EQ(CountSound(kCenterFixed), 1);
  EXPECT_EQ(CountLoopingSound(kCenterFixed), 0);
}

TEST_F(KittenLevel, AHalfTurnIsARestPosition) {
  HandOver();
  HoldKeys({"RotateLeft"});
  // pi seconds at 1 rad/s, to the frame.
  Frames(static_cast<int>(std::lround(CKittenLevel::PI * 60)));
  HoldKeys({});
  Frames(1);
  EXPECT_NEAR(m_pLevel->GetRailAngle(), kRotated + CKittenLevel::PI, 0.02f);
  EXPECT_TRUE(m_pLevel->IsLeftGreen());
  EXPECT_FLOAT_EQ(m_pLevel->GetRailShownAngle(), kRotated);
  EXPECT_EQ(m_pLevel->GetRailState(), CKittenLevel::CRS_ROTATED);
}

TEST_F(KittenLevel, TurningIsRefused) {
  const struct {
    const char* why;
    bool manual, input, inCentre, stopped;
    bool turns;
  } kCases[] = {
      {"manual play", true, true, false, false, true},
      {"train moving in the centre", true, true, true, false, false},
      {"train stopped in the centre", true, true, true, true, true},
      {"input off", true, false, false, false, false},
      {"not manual", false, true, false, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    HoldKeys({});
    m_pLevel->Reset();
    Frames(1);
    m_pLevel->SetManual(c.manual);
    m_pLevel->SetInputEnabled(c.input);
    m_pLevel->SetTrainInCentre(c.inCentre);
    m_pLevel->SetTrainStopped(c.stopped);
    HoldKeys({"RotateRight"});
    Frames(10);
    EXPECT_EQ(m_pLevel->GetRailAngle() < kRotated - 0.1f, c.turns);
  }
}

// Asked by the train, the centre turns by itself at 1.5 rad/s to the other rest.
TEST_F(KittenLevel, ARequestTurnsToTheOtherRestByItself) {
  Frames(1);
  ClearSounds();
  m_pLevel->RequestRotate();
  Frames(1);
  EXPECT_EQ(m_pLevel->GetRailState(), CKittenLevel::CRS_ROTATING_TO_NORMAL);
  EXPECT_FALSE(m_pLevel->IsRotateRequested());
  // (1.4708 - 0.2942) / 1.5 = 0.78 s.
  Frames(46);
  EXPECT_EQ(m_pLevel->GetRailState(), CKittenLevel::CRS_ROTATING_TO_NORMAL);
  EXPECT_FALSE(m_pLevel->IsLeftGreen() || m_pLevel->IsRightGreen());
  Frames(2);
  EXPECT_EQ(m_pLevel->GetRailState(), CKittenLevel::CRS_NORMAL);
  EXPECT_TRUE(m_pLevel->IsRightGreen());
  EXPECT_FLOAT_EQ(m_pLevel->GetRotation(), 0.0f);
  EXPECT_EQ(CountSound(kCenterFixed), 1);
  EXPECT_EQ(CountLoopingSound(kCenterFixed), 0);
  // And back.
  m_pLevel->RequestRotate();
  Frames(60);
  EXPECT_EQ(m_pLevel->GetRailState(), CKittenLevel::CRS_ROTATED);
  EXPECT_TRUE(m_pLevel->IsLeftGreen());
}

TEST_F(KittenLevel, TopsSpinBothWaysAndSmokesFollowTheIntensity) {
  for (int i = 0; i < CKittenLevel::TOP_COUNT; ++i)
    ASSERT_NE(m_pLevel->GetTop(i), nullptr) << "top" << i + 1;
  const QVec3 left = m_pLevel->FindSmokePosition("SmokePos", "0");
  const QVec3 right = m_pLevel->FindSmokePosition("SmokePos", "1");
  EXPECT_FLOAT_EQ(left.x, -20);
  EXPECT_FLOAT_EQ(right.x, 20);
  const QVec3 none = m_pLevel->FindSmokePosition("SmokePos", "7");
  EXPECT_FLOAT_EQ(none.x, 0);
  EXPECT_FLOAT_EQ(m_pLevel->FindSmokePosition(nullptr, "0").x, 0);

  Frames(30);  // half a second: one radian each way
  const QMatrix& first = m_pLevel->GetTop(0)->m_mRotation;
  const QMatrix& second = m_pLevel->GetTop(1)->m_mRotation;
  EXPECT_NEAR(std::atan2(first._12, first._11), 1.0f, 0.02f);
  EXPECT_NEAR(std::atan2(second._12, second._11), -1.0f, 0.02f);

  EXPECT_EQ(m_pLevel->GetSmokeFx(0)->GetPuffCount(), 0u);
  m_pLevel->SetSmoke(0.3f);
  Frames(30);
  EXPECT_GT(m_pLevel->GetSmokeFx(0)->GetPuffCount(), 0u);
  EXPECT_GT(m_pLevel->GetSmokeFx(1)->GetPuffCount(), 0u);
  // Below 0.01 the smoke does not hand the centre over.
  m_pLevel->Reset();
  m_pLevel->SetSmoke(0.005f);
  EXPECT_FALSE(m_pLevel->IsManual());
}

}  // namespace
