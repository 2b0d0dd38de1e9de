// Luna's world model on injected axes and a fixed dt: the start hold, turning and
// speeding up relative to the camera, the stop fade, the run cross-fade, the step
// phase, jump landings and cooldown, idle clips, meditation, the dialog clips and
// the walk mesh.
#include "world/CWorldGirl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/world/GirlTestSupport.h"
#include "tools/formats/BpaWriter.h"
#include "world/path.h"

namespace {

constexpr float kPi = 3.14159265f;
// The camera 500 units behind the girl's back when her rotation is the identity:
// she faces the camera (she walks along minus her facing axis).
const QVec3 kWorldGirlCamera(0, -500, 0);

float Angle(const QVec3& a, const QVec3& b) {
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, Vec3Dot(&a, &b))));
}

QMatrix TurnedBy(float angle) {
  QMatrix m;
  MatrixRotationZ(&m, angle);
  return m;
}

class WorldGirl : public CGirlWorld {
 protected:
  // Holds the axes until she is in Move (the hold passes 0.12 s on the 7th frame).
  void StartMoving(CWorldGirl& girl, float side, float forward) {
    girl.SetAxisX(side);
    girl.SetAxisY(forward);
    Frames(girl, kWorldGirlCamera, 7);
    ASSERT_STREQ(girl.GetStateName(), "Move");
  }
};

TEST_F(WorldGirl, StartsIdleWithEveryClipAddedOnceAndOnlyBreathingPlays) {
  LoadGirl();
  auto girl = MakeGirl();
  EXPECT_STREQ(girl->GetStateName(), "Idle");
  EXPECT_EQ(girl->m_strName, "WorldGirl");
  EXPECT_TRUE(girl->GetModel()->m_bKeepTracks);
  EXPECT_EQ(girl->GetModel()->m_tracks.GetCount(), static_cast<int>(GirlClips().size()));
  for (CTrackList::Node* n = girl->GetModel()->m_tracks.GetHead(); n; n = n->next)
    EXPECT_EQ(n->item->IsPaused(), n->item->GetAnimator() != girl->m_pBreathe);
  EXPECT_FLOAT_EQ(girl->GetStepPhase(), -1);
  EXPECT_EQ(girl->GetDialogState(), 3);
}

using WorldGirlDeathTest = WorldGirl;

TEST_F(WorldGirlDeathTest, MissingClipIsFatalAndNamesIt) {
  LoadGirl({"luna_wink"});
  EXPECT_DEATH(MakeGirl(), "Could not find animation luna_wink");
}

TEST_F(WorldGirl, HoldUnderTheStartDelayStaysIdleAndReleaseResetsTheHold) {
  LoadGirl();
  auto girl = MakeGirl();
  girl->SetAxisY(-1);
  Frames(*girl, kWorldGirlCamera, 5);  // 0.1 s
  EXPECT_TRUE(girl->IsIdle());
  EXPECT_NEAR(girl->GetStartHold(), 0.1f, 1e-4f);
  girl->SetAxisY(0);
  Frame(*girl, kWorldGirlCamera);
  EXPECT_FLOAT_EQ(girl->GetStartHold(), 0);
  girl->SetAxisY(-1);
  Frames(*girl, kWorldGirlCamera, 6);  // 0.12 s: not above the delay yet
  EXPECT_TRUE(girl->IsIdle());
  Frame(*girl, kWorldGirlCamera);
  EXPECT_STREQ(girl->GetStateName(), "Move");
  // Entering Move fades breathing out and the run clip in from 0 at time 0.
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetFadeRate(), -3);
  EXPECT_FALSE(Track(*girl, girl->m_pRun)->IsPaused());
  EXPECT_TRUE(Track(*girl, girl->m_pFastRun)->IsPaused());
  EXPECT_NEAR(Track(*girl, girl->m_pRun)->GetWeight(), 5 * kDt, 1e-4f);
  EXPECT_EQ(girl->GetPos(), QVec3(0, 0, 0));
}

TEST_F(WorldGirl, ForwardWhileFacingTheCameraTurnsOnTheSpotThenSpeedsUpOverTheRunUp) {
  LoadGirl();
  auto girl = MakeGirl();
  StartMoving(*girl, 0, -1);
  const QVec3 wanted(0, -1, 0);  // away from the camera: facing axis toward minus that
  QVec3 facing = girl->GetFacing();
  int turnFrames = 0;
  float previousSpeed = 0;
  bool moved = false;
  for (int i = 0; i < 60; ++i) {
    const QVec3 before = girl->GetPos();
    const float c = Vec3Dot(&facing, &wanted);
    const float movingTime = girl->GetMovingTime();
    Frame(*girl, kWorldGirlCamera);
    const QVec3 now = girl->GetFacing();
    const float turned = Angle(facing, now);
    QVec3 step = girl->GetPos() - before;
    const float speed = Vec3Length(&step) / kDt;
    SCOPED_TRACE(i);
    if (c <= 0.75f) {
      // On the spot, one full turn per second while c <= 0.8.
      EXPECT_EQ(girl->GetPos(), before);
      EXPECT_FLOAT_EQ(girl->GetMovingTime(), 0);
      EXPECT_NEAR(turned, 2 * kPi * kDt, 1e-3f);
      ++turnFrames;
    } else {
      moved = true;
      // Speed follows the run-up of the moving time before this frame.
      EXPECT_NEAR(speed, 157.48f * std::fmin(1.0f, movingTime / 0.3f), 0.05f);
      EXPECT_GE(speed, previousSpeed - 0.05f);
      previousSpeed = speed;
      if (c > 0.98f) {
        EXPECT_LT(turned, 1e-5f);
      } else if (c > 0.8f) {
        EXPECT_NEAR(turned, 2 * kPi * kDt * (1 - (c - 0.8f) / 0.2f), 1e-3f);
      }
    }
    facing = now;
  }
  // 180 degrees down to about 41: 0.385 s of turning at one turn per second.
  EXPECT_EQ(turnFrames, 20);
  EXPECT_TRUE(moved);
  EXPECT_NEAR(previousSpeed, 157.48f, 0.05f);
  // She walked away from the camera.
  EXPECT_GT(girl->GetPos().y, 80);
  EXPECT_NEAR(girl->GetPos().x, 0, 30);
}

TEST_F(WorldGirl, TurnRateAndMotionFollowTheFacingThresholds) {
  LoadGirl();
  struct SCase {
    float degrees;  // facing off the wanted direction
    float k;        // share of the full turn rate
    bool moves;
  };
  // Between 0.8 and 0.98 the rate is 1 - (c - 0.8) / 0.2 of a turn per second.
  const float k30 = 1 - (std::cos(kPi / 6) - 0.8f) / 0.2f;
  const float k15 = 1 - (std::cos(kPi / 12) - 0.8f) / 0.2f;
  const SCase cases[] = {{60, 1, false}, {40, 1, true}, {30, k30, true}, {15, k15, true}, {10, 0, true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.degrees);
    auto girl = MakeGirl();
    StartMoving(*girl, 0, -1);
    // Wanted facing: (0, -1, 0) (the identity turned by 180 degrees); put her off it.
    girl->SetRotation(TurnedBy(kPi + c.degrees * kPi / 180));
    const QVec3 before = girl->GetFacing();
    const float movingTime = girl->GetMovingTime();
    Frame(*girl, kWorldGirlCamera);
    EXPECT_NEAR(Angle(before, girl->GetFacing()), 2 * kPi * kDt * c.k, 2e-3f);
    EXPECT_EQ(girl->GetMovingTime() > movingTime, c.moves);
  }
}

TEST_F(WorldGirl, SidewaysAndBackAreSeenFromTheCamera) {
  LoadGirl();
  struct SCase {
    float side, forward;
    QVec3 walk;  // the direction she ends up walking
  };
  // The camera looks along +y: right is +x, back is toward it.
  const SCase cases[] = {{1, 0, QVec3(1, 0, 0)}, {-1, 0, QVec3(-1, 0, 0)}, {0, 1, QVec3(0, -1, 0)}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.side * 10 + c.forward);
    auto girl = MakeGirl();
    StartMoving(*girl, c.side, c.forward);
    Frames(*girl, kWorldGirlCamera, 50);
    QVec3 facing = girl->GetFacing();
    const QVec3 walk = -facing;
    // Within the dead band of about 11 degrees, plus the drift of the camera's angle.
    EXPECT_GT(Vec3Dot(&walk, &c.walk), 0.95f);
  }
}

TEST_F(WorldGirl, CameraRightAboveSkipsTheTurnInsteadOfSpoilingTheFacing) {
  LoadGirl();
  auto girl = MakeGirl();
  StartMoving(*girl, 0, -1);
  const QVec3 before = girl->GetFacing();
  Frames(*girl, QVec3(0, 0, 500), 3);
  const QVec3 after = girl->GetFacing();
  EXPECT_EQ(after, before);
  EXPECT_EQ(girl->GetPos(), QVec3(0, 0, 0));
  // Steering works again once the camera stands off.
  Frames(*girl, kWorldGirlCamera, 30);
  EXPECT_TRUE(std::isfinite(girl->GetFacing().x));
  EXPECT_GT(girl->GetPos().y, 0);
}

TEST_F(WorldGirl, ReleaseAfterATenthOfMoveFadesTheRunFromHalfWeight) {
  LoadGirl();
  auto girl = MakeGirl();
  StartMoving(*girl, 0, -1);
  Frames(*girl, kWorldGirlCamera, 5);  // state time 0.1
  girl->SetAxisY(0);
  g_fGameTime = g_fGameTime + kDt;
  girl->Update(kWorldGirlCamera, kDt);
  EXPECT_TRUE(girl->IsIdle());
  for (CAnimator* run : {girl->m_pRun, girl->m_pFastRun}) {
    EXPECT_NEAR(Track(*girl, run)->GetWeight(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Track(*girl, run)->GetFadeRate(), -5);
  }
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetWeight(), 0);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetFadeRate(), 5);
  EXPECT_FALSE(Track(*girl, girl->m_pBreathe)->IsPaused());
  EXPECT_FLOAT_EQ(girl->GetMovingTime(), 0);
}

TEST_F(WorldGirl, RunToggleCrossFadesAtTheSamePhaseAndOnlySwitchesTheSpeedWhileIdle) {
  LoadGirl();
  auto girl = MakeGirl();
  girl->StartRunning();
  Frame(*girl, kWorldGirlCamera);
  EXPECT_FLOAT_EQ(girl->GetSpeedFactor(), 1.7f);
  EXPECT_TRUE(girl->IsIdle());
  EXPECT_FALSE(girl->IsRunning());
  EXPECT_TRUE(Track(*girl, girl->m_pFastRun)->IsPaused());
  girl->StopRunning();
  Frame(*girl, kWorldGirlCamera);
  StartMoving(*girl, 0, -1);
  Frames(*girl, kWorldGirlCamera, 10);
  girl->GetModel()->SetTime(girl->m_pRun, 0.3f);
  girl->StartRunning();
  g_fGameTime = g_fGameTime + kDt;
  girl->Update(kWorldGirlCamera, kDt);
  EXPECT_TRUE(girl->IsRunning());
  CAnimationTrack* run = Track(*girl, girl->m_pRun);
  CAnimationTrack* fast = Track(*girl, girl->m_pFastRun);
  EXPECT_FLOAT_EQ(run->GetFadeRate(), -10);
  EXPECT_FLOAT_EQ(run->GetWeight(), 1);
  EXPECT_FLOAT_EQ(fast->GetFadeRate(), 10);
  EXPECT_FLOAT_EQ(fast->GetWeight(), 0);
  EXPECT_FALSE(fast->IsPaused());
  EXPECT_NEAR(fast->GetPhase(), 0.32f, 1e-3f);
  // The cross-fade takes 0.1 s.
  g_fFrameTime = kDt;
  for (int i = 0; i < 6; ++i)
    Frame(*girl, kWorldGirlCamera);
  EXPECT_FLOAT_EQ(fast->GetWeight(), 1);
  EXPECT_TRUE(run->IsPaused());  // faded out and kept, stopped
  EXPECT_NE(girl->GetModel()->FindTrack(girl->m_pRun), nullptr);
}

TEST_F(WorldGirl, StepPhasePassesEachMarkOncePerStepAndIsMinusOneOutsideMove) {
  LoadGirl();
  auto girl = MakeGirl();
  StartMoving(*girl, 0, -1);
  float previous = girl->GetStepPhase();
  int early = 0, late = 0;
  for (int i = 0; i < 100; ++i) {  // 2 s: two run cycles, four steps
    Frame(*girl, kWorldGirlCamera);
    const float phase = girl->GetStepPhase();
    ASSERT_GE(phase, 0);
    ASSERT_LT(phase, 1);
    const bool wrapped = phase < previous;
    for (auto [mark, count] : {std::pair<float, int*>{0.29f, &early}, {0.79f, &late}})
      if ((!wrapped && previous < mark && phase >= mark) || (wrapped && (previous < mark || phase >= mark)))
        ++*count;
    previous = phase;
  }
  EXPECT_EQ(early, 4);
  EXPECT_EQ(late, 4);
  girl->SetAxisY(0);
  Frame(*girl, kWorldGirlCamera);
  EXPECT_FLOAT_EQ(girl->GetStepPhase(), -1);
}

TEST_F(WorldGirl, LandingsAlternateFeetAndTheCooldownRefusesAnEarlyJump) {
  LoadGirl();
  auto girl = MakeGirl();
  const float runLength = GetAnimLength(girl->m_pRun);
  for (float foot : {0.75f, 0.25f, 0.75f}) {
    SCOPED_TRACE(foot);
    girl->StartJump(50, 0);
    EXPECT_TRUE(girl->IsIdle());  // the next update changes the state
    Frame(*girl, kWorldGirlCamera);
    ASSERT_TRUE(girl->IsJumping());
    EXPECT_FALSE(Track(*girl, girl->m_pBigJump)->IsPaused());
    EXPECT_TRUE(Track(*girl, girl->m_pBreathe)->IsPaused());
    int frames = 1;
    while (girl->IsJumping() && frames < 100) {
      g_fGameTime = g_fGameTime + kDt;
      girl->Update(kWorldGirlCamera, kDt);
      ++frames;
    }
    // The clip is 1 s long; the timer starts a frame after the request (a delay of
    // 0 runs down in one update) and she lands once the progress passes 0.7.
    EXPECT_EQ(frames, 38);
    EXPECT_STREQ(girl->GetStateName(), "Move");
    EXPECT_NEAR(girl->GetModel()->GetElapsedTime(girl->m_pRun), runLength * foot, 1e-4f);
    EXPECT_FLOAT_EQ(Track(*girl, girl->m_pRun)->GetFadeRate(), 3);
    EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBigJump)->GetFadeRate(), -3);
    EXPECT_FALSE(girl->GetJumpTimer().IsBusy());
    EXPECT_FLOAT_EQ(girl->GetJumpCooldown(), 0.5f - kDt);
    Frame(*girl, kWorldGirlCamera);  // released axes: back to Idle
    EXPECT_TRUE(girl->IsIdle());
    // Within the cooldown a jump is refused.
    girl->StartJump(50, 0);
    Frame(*girl, kWorldGirlCamera);
    EXPECT_TRUE(girl->IsIdle());
    Frames(*girl, kWorldGirlCamera, 23);
    EXPECT_LE(girl->GetJumpCooldown(), 0);
  }
}

TEST_F(WorldGirl, DelayedJumpFliesOnlyOnceTheDelayIsOver) {
  LoadGirl();
  auto girl = MakeGirl();
  girl->StartJump(50, 0.3f);
  Frame(*girl, kWorldGirlCamera);
  ASSERT_TRUE(girl->IsJumping());
  Frames(*girl, kWorldGirlCamera, 10);
  EXPECT_TRUE(girl->IsJumping());
  EXPECT_TRUE(girl->GetJumpTimer().IsPending() || girl->GetJumpTimer().IsActive());
  int frames = 11;
  while (girl->IsJumping() && frames < 200) {
    Frame(*girl, kWorldGirlCamera);
    ++frames;
  }
  // 0.3 s of delay and 0.7 s of flight.
  EXPECT_NEAR(frames * kDt, 1.0f, 3 * kDt);
}

TEST_F(WorldGirl, AirControlMovesTheGroundPositionWhileJumping) {
  LoadGirl();
  auto girl = MakeGirl();
  StartMoving(*girl, 0, 1);  // back: toward the camera, which she already faces
  Frames(*girl, kWorldGirlCamera, 20);
  const QVec3 before = girl->GetPos();
  girl->StartJump(50, 0);
  Frame(*girl, kWorldGirlCamera);
  ASSERT_TRUE(girl->IsJumping());
  Frames(*girl, kWorldGirlCamera, 10);
  EXPECT_LT(girl->GetPos().y, before.y - 10);
  girl->SetAxisY(0);  // released in the air: no stop
  Frame(*girl, kWorldGirlCamera);
  EXPECT_TRUE(girl->IsJumping());
}

TEST_F(WorldGirl, IdleClipsPlayOnlyWhenIdleAndNotTwiceAtOnce) {
  LoadGirl();
  auto girl = MakeGirl();
  // Paused clips count as unfinished for their length after construction.
  EXPECT_FALSE(girl->PlayIdleClip(0, false));
  Frames(*girl, kWorldGirlCamera, 51);
  EXPECT_FALSE(girl->PlayIdleClip(CWorldGirl::IDLE_CLIP_COUNT, false));
  ASSERT_TRUE(girl->PlayIdleClip(2, false));
  EXPECT_STREQ(girl->GetStateName(), "IdleAnim");
  EXPECT_TRUE(Track(*girl, girl->m_pBreathe)->IsPaused());
  EXPECT_FALSE(Track(*girl, girl->m_pBreathe2)->IsPaused());
  EXPECT_FALSE(girl->PlayIdleClip(3, false));
  Frames(*girl, kWorldGirlCamera, 51);
  EXPECT_TRUE(girl->IsIdle());
  EXPECT_FALSE(Track(*girl, girl->m_pBreathe)->IsPaused());
  EXPECT_TRUE(Track(*girl, girl->m_pBreathe2)->IsPaused());
  // The sit chain: sit, draw, stand up, then breathing again.
  ASSERT_TRUE(girl->PlayIdleClip(CWorldGirl::IDLE_SIT, false));
  Frames(*girl, kWorldGirlCamera, 51);
  EXPECT_FALSE(Track(*girl, girl->m_apIdle[CWorldGirl::IDLE_DRAW])->IsPaused());
  EXPECT_STREQ(girl->GetStateName(), "IdleAnim");
  Frames(*girl, kWorldGirlCamera, 51);
  EXPECT_FALSE(Track(*girl, girl->m_apIdle[CWorldGirl::IDLE_STANDUP])->IsPaused());
  Frames(*girl, kWorldGirlCamera, 51);
  EXPECT_TRUE(girl->IsIdle());
  // The stick still starts Move from an idle clip, which then fades out.
  ASSERT_TRUE(girl->PlayIdleClip(1, false));
  StartMoving(*girl, 0, -1);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_apIdle[1])->GetFadeRate(), -3);
  EXPECT_TRUE(Track(*girl, girl->m_pBreathe2)->IsPaused());
  // Forced, a busy girl starts the clip too.
  EXPECT_TRUE(girl->PlayIdleClip(4, true));
  EXPECT_STREQ(girl->GetStateName(), "IdleAnim");
}

TEST_F(WorldGirl, MeditationPosesRunFromIdleOrMoveOnly) {
  LoadGirl();
  auto girl = MakeGirl();
  girl->RequestEndBoringGame();  // not in BoringGame: nothing
  girl->RequestBoringGame();
  girl->StartJump(50, 0);  // refused while meditation is requested
  Frame(*girl, kWorldGirlCamera);
  EXPECT_STREQ(girl->GetStateName(), "BoringGame");
  EXPECT_FALSE(Track(*girl, girl->m_pLookUp)->IsPaused());
  girl->SetAxisY(-1);
  Frames(*girl, kWorldGirlCamera, 20);  // the axes are ignored
  EXPECT_STREQ(girl->GetStateName(), "BoringGame");
  EXPECT_EQ(girl->GetPos(), QVec3(0, 0, 0));
  girl->SetAxisY(0);
  girl->RequestEndBoringGame();
  Frame(*girl, kWorldGirlCamera);
  EXPECT_STREQ(girl->GetStateName(), "EndBoringGame");
  EXPECT_TRUE(Track(*girl, girl->m_pLookUp)->IsPaused());
  Frames(*girl, kWorldGirlCamera, 51);
  EXPECT_TRUE(girl->IsIdle());
  // From Move, the run fades out from the weight it reached.
  StartMoving(*girl, 0, -1);
  Frames(*girl, kWorldGirlCamera, 2);
  girl->RequestBoringGame();
  Frame(*girl, kWorldGirlCamera);
  EXPECT_STREQ(girl->GetStateName(), "BoringGame");
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pRun)->GetFadeRate(), -5);
}

TEST_F(WorldGirl, DialogHooksGreetOnceTalkCyclesAndFallBackToIdle) {
  LoadGirl();
  auto girl = MakeGirl();
  girl->Greet();
  EXPECT_EQ(girl->GetDialogState(), 2);
  Frames(*girl, kWorldGirlCamera, 15);
  const float elapsed = girl->GetModel()->GetElapsedTime(girl->m_apDialog[0]);
  girl->Greet();  // a second Greet changes nothing
  EXPECT_FLOAT_EQ(girl->GetModel()->GetElapsedTime(girl->m_apDialog[0]), elapsed);
  Frames(*girl, kWorldGirlCamera, 40);
  EXPECT_EQ(girl->GetDialogState(), 3);  // the greeting ended
  girl->Talk(0);
  EXPECT_EQ(girl->GetDialogState(), 1);
  std::vector<int> clips = {girl->GetDialogClip()};
  for (int i = 0; i < 3; ++i) {
    Frames(*girl, kWorldGirlCamera, 51);
    clips.push_back(girl->GetDialogClip());
  }
  EXPECT_EQ(clips, (std::vector<int>{1, 2, 3, 1}));
  girl->Talk(2);  // already talking
  EXPECT_EQ(girl->GetDialogClip(), 1);
  girl->Listen();
  EXPECT_EQ(girl->GetDialogState(), 0);
  EXPECT_FALSE(Track(*girl, girl->m_pBreathe)->IsPaused());
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetFadeRate(), 4);
  girl->Idle();
  EXPECT_EQ(girl->GetDialogState(), 3);
}

TEST_F(WorldGirlDeathTest, DialogStateInMoveIsFatal) {
  LoadGirl();
  auto girl = MakeGirl();
  StartMoving(*girl, 0, -1);
  EXPECT_DEATH(girl->GetDialogState(), "Undefined NPC state");
}

TEST_F(WorldGirl, StartIdleStopsRunningAndClearsTheJump) {
  LoadGirl();
  auto girl = MakeGirl();
  girl->StartRunning();
  StartMoving(*girl, 1, -1);
  girl->StartJump(10, 0);
  girl->StartIdle();
  EXPECT_TRUE(girl->IsIdle());
  EXPECT_FALSE(girl->IsRunningFlag());
  EXPECT_FLOAT_EQ(girl->GetAxisX(), 0);
  EXPECT_FLOAT_EQ(girl->GetAxisY(), 0);
  EXPECT_FALSE(girl->GetJumpTimer().IsBusy());
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pFastRun)->GetFadeRate(), -4);
  EXPECT_FLOAT_EQ(Track(*girl, girl->m_pBreathe)->GetFadeRate(), 4);
  Frame(*girl, kWorldGirlCamera);
  EXPECT_TRUE(girl->IsIdle());  // the jump request went too
}

TEST_F(WorldGirl, WalkMeshCarriesHerOverTheGroundAndStopsWhereItEnds) {
  LoadGirl();
  // A flat square of ground at height 10 from -100 to 100.
  SBpaMesh mesh;
  mesh.originX = mesh.originY = -100;
  mesh.cells = 1;
  mesh.cellWidth = mesh.cellDepth = 200;
  BpaAddTriangle(mesh, QVec3(-100, -100, 10), QVec3(100, -100, 10), QVec3(100, 100, 10));
  BpaAddTriangle(mesh, QVec3(-100, -100, 10), QVec3(100, 100, 10), QVec3(-100, 100, 10));
  Data("World\\Models\\ground.bpa", WriteBpa(mesh));
  CBufferedFile* file = g_pFileOpener->Open("World\\Models\\ground.bpa");
  ASSERT_NE(file, nullptr);
  CPathMesh ground(file);
  g_pFileOpener->Close(file);
  auto girl = MakeGirl();
  girl->SetPathMesh(&ground);
  Frame(*girl, kWorldGirlCamera);
  EXPECT_FLOAT_EQ(girl->GetPos().z, 12);
  StartMoving(*girl, 0, 1);  // toward the camera, to the mesh's low edge
  Frames(*girl, kWorldGirlCamera, 100);
  EXPECT_GT(girl->GetPos().y, -100);
  EXPECT_LT(girl->GetPos().y, -80);
  EXPECT_FLOAT_EQ(girl->GetPos().z, 12);
}

}  // namespace
