// The Hit It robot played on the stage by scripted [HitIt] keys over the sample
// game: jump heights and lengths by crouch depth, the launch towards the marker,
// the drift and the steering, the slide to a final distance with its bounce
// sounds, and a marker point straight above the launch point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/MiniGameBench.h"
#include "tests/minigames/hitit/HitItStage.h"

namespace {

constexpr char kLand[] = "HitIt\\Sounds\\land";

class HitItRobot : public CHitItStageBench {
 protected:
  CHitItRobot& Robot() { return m_pStage->Robot(); }
  // Crouches for `frames` frames, jumps and launches the robot as soon as it is in
  // its hit zone; false when it never got there.
  bool LaunchAfterCrouch(int frames) {
    Script().Hold("HitIt", "Jump", FrameIndex(), FrameIndex() + frames);
    Run(frames + 1);
    if (!RunUntil([&] { return Robot().IsInHitZone(); }, 120))
      return false;
    Robot().Launch();
    return Robot().GetState() == CHitItRobot::STATE_FLYING;
  }
  float SteerLength() { return std::hypot(Robot().GetSteerX(), Robot().GetSteerY()); }
};

TEST_F(HitItRobot, AJumpLastsAndRisesByTheCrouch) {
  ASSERT_NE(EnterStage(), nullptr);
  struct {
    int crouchFrames;
    float seconds;
    float peak;
  } cases[] = {{1, 3.5f, 13}, {120, 4.0f, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crouchFrames);
    const float home = Robot().GetHome().z;
    Script().Hold("HitIt", "Jump", FrameIndex(), FrameIndex() + c.crouchFrames);
    Run(c.crouchFrames + 1);
    ASSERT_EQ(Robot().GetState(), CHitItRobot::STATE_JUMPING);
    if (c.crouchFrames > 90) {
      EXPECT_EQ(Robot().GetCharge(), 1.0f);  // crouched all the way, shaking
    }
    int frames = 0;
    float peak = 0;
    bool zone = false;
    while (Robot().GetState() == CHitItRobot::STATE_JUMPING && frames < 400) {
      Step();
      ++frames;
      peak = std::max(peak, Robot().GetPosition().z - home);
      zone = zone || Robot().IsInHitZone();
    }
    EXPECT_NEAR(frames / 60.0f, c.seconds, 0.05f);
    EXPECT_NEAR(peak, c.peak, 1.0f);
    EXPECT_EQ(zone, c.peak + 15 >= 40);  // the low jump never reaches the band
    // Unstruck: back home and idle, out of the zone.
    EXPECT_EQ(Robot().GetState(), CHitItRobot::STATE_IDLE);
    EXPECT_EQ(Robot().GetPosition(), Robot().GetHome());
    EXPECT_FALSE(Robot().IsInHitZone());
  }
  EXPECT_EQ(Sounds().Count("HitIt\\Sounds\\prepare"), 2);
  EXPECT_EQ(Sounds().CountLooping("HitIt\\Sounds\\prepare"), 0);
  EXPECT_EQ(Sounds().Count("HitIt\\Sounds\\jump"), 2);
  EXPECT_EQ(Sounds().CountLooping("HitIt\\Sounds\\jump"), 0);
}

TEST_F(HitItRobot, WithoutDriftALaunchLandsAtTheMarkerAndSlidesToAFinalDistance) {
  ASSERT_NE(EnterStage(), nullptr);
  Robot().SetSteerFactor(0);
  ASSERT_TRUE(LaunchAfterCrouch(120));
  EXPECT_FALSE(Robot().IsDistanceFinal());
  EXPECT_EQ(Robot().GetAcceleration(), QVec3(0, 0, -256));
  EXPECT_EQ(Sounds().Count("HitIt\\Sounds\\hit"), 1);
  EXPECT_EQ(Sounds().CountLooping("HitIt\\Sounds\\hit"), 0);
  ASSERT_TRUE(RunUntil([&] { return Robot().GetState() == CHitItRobot::STATE_LANDING; }, 400));
  EXPECT_NEAR(FrameIndex() / 60.0f, 2 + 5.0f, 1.0f);  // the arc takes about 5 s
  // Touchdown a little short of the marker, which measures 95.
  const float touchdown = Robot().GetDistance() + Robot().GetHundredths() / 100.0f;
  EXPECT_NEAR(touchdown, 95, 2.0f);
  EXPECT_EQ(Sounds().Count(kLand), 1);
  EXPECT_EQ(Sounds().CountLooping(kLand), 0);

  // The slide goes on until phase 27/85 of the landing clip (1 s at speed 2).
  float last = touchdown;
  bool grew = false;
  while (!Robot().IsDistanceFinal() && Robot().GetState() == CHitItRobot::STATE_LANDING) {
    const float before = 1.0f - Robot().GetLandingTimeLeft();
    EXPECT_LT(before, CHitItRobot::SLIDE_END_PHASE + 1e-3f);
    Step();
    const float now = Robot().GetDistance() + Robot().GetHundredths() / 100.0f;
    grew = grew || now > last;
    last = now;
  }
  EXPECT_TRUE(grew);
  ASSERT_TRUE(Robot().IsDistanceFinal());
  EXPECT_GE(1.0f - Robot().GetLandingTimeLeft(), CHitItRobot::SLIDE_END_PHASE - 1.0f / 60);
  EXPECT_EQ(Robot().GetSlideProgress(), 1.0f);
  const int distance = Robot().GetDistance(), hundredths = Robot().GetHundredths();
  // Touchdown, two bounces, and the stop.
  EXPECT_EQ(Sounds().Count(kLand), 4);
  EXPECT_EQ(Sounds().CountLooping(kLand), 0);
  ASSERT_TRUE(RunUntil([&] { return Robot().GetState() == CHitItRobot::STATE_IDLE; }, 120));
  EXPECT_EQ(Robot().GetDistance(), distance);
  EXPECT_EQ(Robot().GetHundredths(), hundredths);
  EXPECT_EQ(Robot().GetPosition(), Robot().GetHome());
  EXPECT_EQ(Sounds().Count(kLand), 4);
}

TEST_F(HitItRobot, TheDriftGrowsByRoundUntilTheSteeringIsAtLengthOne) {
  ASSERT_NE(EnterStage(), nullptr);
  for (float factor : {0.4f, 0.5f, 0.6f}) {
    SCOPED_TRACE(factor);
    Robot().SetSteerFactor(factor);
    ASSERT_TRUE(LaunchAfterCrouch(120));
    Step();
    // The first flight frame starts the offset at (0.01, 0.01) and drifts it on.
    EXPECT_NEAR(SteerLength(), std::sqrt(2.0f) * 0.01f + factor * 0.015f, 1e-5f);
    const float before = SteerLength();
    Step();
    EXPECT_NEAR(SteerLength() - before, factor * 0.015f, 1e-5f);
    ASSERT_TRUE(RunUntil([&] { return Robot().GetState() != CHitItRobot::STATE_FLYING; }, 600));
    ASSERT_TRUE(RunUntil([&] { return Robot().GetState() == CHitItRobot::STATE_IDLE; }, 120));
  }
}

TEST_F(HitItRobot, AnOffsetHeldAtLengthOneFliesTheAimPath) {
  CHitItStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  Robot().SetSteerFactor(0.6f);
  ASSERT_TRUE(LaunchAfterCrouch(120));
  const QVec3 launch = Robot().GetPosition();
  // Steering with the drift (right and up) holds the offset at length 1 soon.
  Script().Hold("HitIt", "Right", FrameIndex(), FrameIndex() + 400);
  Script().Hold("HitIt", "Up", FrameIndex(), FrameIndex() + 400);
  Run(60);
  ASSERT_EQ(Robot().GetState(), CHitItRobot::STATE_FLYING);
  EXPECT_NEAR(SteerLength(), 1.0f, 1e-5f);
  EXPECT_NEAR(Robot().GetSpeedFactor(), 0.0f, 1e-5f);
  EXPECT_NEAR(Robot().GetShakeAmplitude(), 1.0f, 1e-4f);
  const QVec3 aimVelocity = (stage->m_vAim - launch) * 0.2f;
  EXPECT_NEAR(Robot().GetVelocity().x, aimVelocity.x, 1e-3f);
  EXPECT_NEAR(Robot().GetVelocity().y, aimVelocity.y, 1e-3f);
  // The followed point now moves by the aim velocity.
  const QVec3 before = Robot().GetFollowPoint();
  Step();
  EXPECT_NEAR(Robot().GetFollowPoint().y - before.y, aimVelocity.y / 60, 1e-3f);
}

TEST_F(HitItRobot, SteeringOutsideTheFlightDoesNothing) {
  ASSERT_NE(EnterStage(), nullptr);
  Robot().SetSteerFactor(0);
  for (const char* key : {"Left", "Right", "Up", "Down"})
    Script().Hold("HitIt", key, 0, 30);
  Run(30);
  EXPECT_EQ(Robot().GetSteerX(), 0.0f);
  EXPECT_EQ(Robot().GetSteerY(), 0.0f);
  EXPECT_EQ(Robot().GetPosition(), Robot().GetHome());
  // Held through the crouch and the jump: the flight still starts from (0.01, 0.01).
  Script().Hold("HitIt", "Left", FrameIndex(), FrameIndex() + 200);
  Script().Hold("HitIt", "Down", FrameIndex(), FrameIndex() + 200);
  ASSERT_TRUE(LaunchAfterCrouch(100));
  EXPECT_EQ(Robot().GetSteerX(), 0.0f);
  ResetScript();  // the keys let go
  Step();
  EXPECT_NEAR(Robot().GetSteerX(), 0.01f, 1e-6f);
  EXPECT_NEAR(Robot().GetSteerY(), 0.01f, 1e-6f);
}

TEST_F(HitItRobot, AMarkerAboveTheLaunchPointMeasuresNothingAndKeepsTheFacing) {
  CHitItStage* stage = EnterStage();
  ASSERT_NE(stage, nullptr);
  // Turned a quarter to face +x.
  QMatrix turn;
  MatrixRotationZ(&turn, -1.5707963f);
  Robot().SetStartRotation(turn);
  Robot().SetSteerFactor(0);
  Script().Hold("HitIt", "Jump", 0, 120);
  Run(121);
  ASSERT_TRUE(RunUntil([&] { return Robot().IsInHitZone(); }, 120));
  const QVec3 p = Robot().GetPosition();
  Robot().SetMarkerPoint(QVec3(p.x, p.y, 0));
  Robot().Launch();
  ASSERT_EQ(Robot().GetState(), CHitItRobot::STATE_FLYING);
  const QVec3 facing(turn._21, turn._22, 0);
  EXPECT_NEAR(Robot().GetFlightDirection().x, facing.x, 1e-5f);
  EXPECT_NEAR(Robot().GetFlightDirection().y, facing.y, 1e-5f);
  ASSERT_TRUE(RunUntil([&] { return Robot().IsDistanceFinal(); }, 600));
  EXPECT_EQ(Robot().GetDistance(), 0);
  EXPECT_EQ(Robot().GetHundredths(), 0);
  EXPECT_FALSE(std::isnan(Robot().GetPosition().x));
}

}  // namespace
