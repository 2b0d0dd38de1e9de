// The battle's camera controller, run with a fixed frame time and a listener that
// records every call: the intro's three moves with one call each, the battle's
// moves ending at their views with one call each, a move replacing another, the
// shake going back to where it started, the preset targets and the circle.
#include "combat/CCombatCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/qwcamera.h"

namespace {

// The fixed step turns seconds into frame counts: a one-second move takes 50 updates, which is
// what the frame numbers expected below are built on.
constexpr float kDt = 0.02f;

// The argument is a copy, so normalising it in place leaves the caller's vector as it was.
QVec3 Unit(QVec3 v) {
  Vec3Normalize(&v, &v);
  return v;
}

float Distance(const QVec3& a, const QVec3& b) {
  QVec3 d = a - b;
  return Vec3Length(&d);
}

// Compares by straight-line distance, not per axis. Between unit directions a tolerance of 0.01 is
// an angle of about 0.6 degrees.
void ExpectNear(const QVec3& got, const QVec3& want, float tolerance, const char* what) {
  EXPECT_LT(Distance(got, want), tolerance) << what << ": got (" << got.x << ", " << got.y << ", " << got.z
                                            << ") want (" << want.x << ", " << want.y << ", " << want.z << ")";
}

// A snapshot taken inside the callback. The tests check it only after further frames have run,
// when the controller and camera have already moved on.
struct SCall {
  std::string name;
  int frame;
  int state;
  QVec3 eye;
  QVec3 direction;
};

// Stands in for the battle on the controller's side: it answers where the monster is and logs each
// notification. The three pointers must be set before the first notification, because Record
// follows them without a check.
class CRecordingListener : public CCombatCameraListener {
 public:
  QVec3 GetMonsterPosition() override { return monster; }
  void OnIntroSpiralDone() override { Record("intro"); }
  void OnMonsterSpiralDone() override { Record("monster"); }
  void ShowStartHint() override { Record("hint"); }
  void OnCameraMoveDone() override { Record("move"); }

  void Record(const char* name) {
    SCall call{name, *frame, controller->GetState(), camera->GetPosition(), QVec3()};
    camera->GetDirection(&call.direction);
    calls.push_back(call);
  }

  QVec3 monster{211.0f, 60.0f, 0.0f};
  CQWCamera* camera = nullptr;
  CCombatCamera* controller = nullptr;
  // Points at the fixture's counter rather than holding a copy, so each record gets the frame
  // current at the time of the call.
  const int* frame = nullptr;
  std::vector<SCall> calls;
};

// Wires one camera, controller and listener together for each test. Time passes only through Run,
// or through a direct Update, which the frame counter does not see.
class CombatCameraTest : public testing::Test {
 protected:
  void SetUp() override {
    m_listener.camera = &m_camera;
    m_listener.controller = &m_controller;
    m_listener.frame = &m_iFrame;
    m_controller.Init(&m_camera, &m_listener);
    m_controller.MakeWobbles();
    m_controller.Reset();
  }

  void Run(float seconds) {
    // Rounded because neither 0.02 nor most of the durations are exact in binary; truncating could
    // drop a frame. 9.5 s gives 475 frames.
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) {
      // Counted before the update, so a call made during the first update is recorded as frame 1.
      ++m_iFrame;
      m_controller.Update(kDt);
    }
  }
  // The whole intro; the battle state follows, with no call left over.
  void RunIntro() {
    m_controller.StartIntro();
    // The third move ends near frame 453 of these 475, which leaves some 20 frames in which a
    // surplus call would show up.
    Run(9.5f);
    ASSERT_EQ(m_controller.GetState(), CCombatCamera::STATE_BATTLE);
    ASSERT_EQ(m_listener.calls.size(), 3u);
    m_listener.calls.clear();
  }
  QVec3 Direction() {
    QVec3 d;
    m_camera.GetDirection(&d);
    return d;
  }
  // The ideal direction from the view's own points, without the sway that the real camera carries.
  QVec3 ViewDirection(int view) {
    return Unit(m_controller.GetViewTarget(view) - m_controller.GetViewEye(view));
  }

  CQWCamera m_camera;
  CCombatCamera m_controller;
  CRecordingListener m_listener;
  int m_iFrame = 0;
};

TEST_F(CombatCameraTest, IntroPassesStatesZeroToThreeWithOneCallEach) {
  // The height of 999 is there to be ignored: the approach is later expected to start from (250,
  // 10, 68).
  m_controller.SetCentreXY(QVec3(250, 10, 999));
  m_controller.StartIntro();
  EXPECT_EQ(m_controller.GetState(), CCombatCamera::STATE_INTRO_SPIRAL);
  EXPECT_TRUE(m_controller.IsInIntro());
  EXPECT_FALSE(m_controller.IsMoving());
  // Checked before any update, since StartIntro itself places the camera.
  EXPECT_EQ(m_camera.GetPosition(), QVec3(6168.0f, -1564.5f, 1435.0f));

  // Half-way through the first spiral the camera looks at (0, 0, -400), coming down.
  Run(1.5f);
  ExpectNear(Direction(), Unit(QVec3(0, 0, -400) - m_camera.GetPosition()), 1e-3f, "first spiral looks down");
  EXPECT_LT(m_camera.GetPosition().z, 1435.0f);

  // Together with the first 1.5 s this makes 9.5 s, enough for all three moves.
  Run(8.0f);
  const std::vector<SCall>& calls = m_listener.calls;
  ASSERT_EQ(calls.size(), 3u);
  // Each call comes as its three-second move ends, the next move already started.
  EXPECT_EQ(calls[0].name, "intro");
  // Three seconds are 150 frames, and the end is noticed one update later: 151, then 302 and 453.
  // The tolerance widens because each move starts from the end of the one before.
  EXPECT_NEAR(calls[0].frame, 151, 2);
  EXPECT_EQ(calls[0].state, CCombatCamera::STATE_MONSTER_SPIRAL);
  // An exact comparison, because this is the next move's starting point, set before the listener
  // is called.
  EXPECT_EQ(calls[0].eye, QVec3(-25.0f, -56.8f, 15.0f));
  EXPECT_EQ(calls[1].name, "monster");
  EXPECT_NEAR(calls[1].frame, 302, 3);
  EXPECT_EQ(calls[1].state, CCombatCamera::STATE_APPROACH);
  EXPECT_EQ(calls[1].eye, QVec3(250, 10, 68));
  EXPECT_EQ(calls[2].name, "hint");
  EXPECT_NEAR(calls[2].frame, 453, 4);
  // The approach ends at the centre point, looking at the arena (within the sway).
  ExpectNear(calls[2].eye, m_controller.GetCentre(), 0.5f, "approach end");
  ExpectNear(calls[2].direction, ViewDirection(5), 0.01f, "approach looks at view 5's target");
  EXPECT_EQ(m_controller.GetState(), CCombatCamera::STATE_BATTLE);
  EXPECT_FALSE(m_controller.IsInIntro());
  EXPECT_FALSE(m_controller.IsMoving());
}

TEST_F(CombatCameraTest, SpiralRoundTheMonsterLooksAtIt) {
  m_controller.StartIntro();
  // 155 frames, just past the first call near frame 151; the next 1.5 s lead to about the middle
  // of the second spiral.
  Run(3.1f);
  ASSERT_EQ(m_controller.GetState(), CCombatCamera::STATE_MONSTER_SPIRAL);
  Run(1.5f);
  // The aim is 25 above the position the listener reports, here (211, 60, 25).
  const QVec3 head = m_listener.monster + QVec3(0, 0, 25);
  ExpectNear(Direction(), Unit(head - m_camera.GetPosition()), 1e-3f, "looks at the monster");
  // It circles the monster at the height it started, as far as it started.
  const QVec3 eye = m_camera.GetPosition();
  EXPECT_NEAR(eye.z, 15.0f, 4.0f);
  // The horizontal distance from the spiral's first point to the monster: hypot(-236, -116.8),
  // about 263.3.
  const float start = std::hypot(-25.0f - m_listener.monster.x, -56.8f - m_listener.monster.y);
  EXPECT_NEAR(std::hypot(eye.x - m_listener.monster.x, eye.y - m_listener.monster.y), start, 4.0f);
}

TEST_F(CombatCameraTest, EveryBattleMoveEndsAtItsViewWithOneCall) {
  RunIntro();
  // Preset indices are not view numbers: index 2 sets view 2 but index 3 sets view 4, the ends of
  // the third and fourth moves below.
  m_controller.SetPresetTarget(2, QVec3(190, -40, 30));
  m_controller.SetPresetTarget(3, QVec3(210, 60, 30));
  const struct {
    int from, to;
    float seconds;
  } moves[] = {{0, 1, 1.0f}, {1, 3, 1.0f}, {3, 2, 1.0f}, {2, 4, 0.35f}, {0, 5, 1.0f}};
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << m.from << " -> " << m.to);
    m_listener.calls.clear();
    const int start = m_iFrame;
    m_controller.MoveTo(m.seconds, m.from, m.to);
    EXPECT_TRUE(m_controller.IsMoving());
    // The extra second would reveal a second call for the same move.
    Run(m.seconds + 1.0f);
    ASSERT_EQ(m_listener.calls.size(), 1u);
    const SCall& call = m_listener.calls[0];
    EXPECT_EQ(call.name, "move");
    // One second gives 50 + 1 = 51 frames; 0.35 s is 17.5 frames, rounded to 18, so 19.
    EXPECT_NEAR(call.frame - start, std::lround(m.seconds / kDt) + 1, 2);
    EXPECT_EQ(call.state, CCombatCamera::STATE_BATTLE);
    ExpectNear(call.eye, m_controller.GetViewEye(m.to), 0.5f, "eye");
    ExpectNear(call.direction, ViewDirection(m.to), 0.01f, "direction");
    EXPECT_FALSE(m_controller.IsMoving());
  }
}

TEST_F(CombatCameraTest, AMoveStartedDuringAnotherReplacesIt) {
  RunIntro();
  m_controller.MoveTo(1.0f, 0, 1);
  Run(0.5f);
  const QVec3 midway = m_camera.GetPosition();
  m_controller.MoveTo(1.0f, 0, 3);
  const int start = m_iFrame;
  // Exactly one frame, so the camera can hardly have left its starting point yet.
  Run(0.02f);
  // The new move starts where the camera was.
  ExpectNear(m_camera.GetPosition(), midway, 0.5f, "second move starts mid-way");
  Run(2.0f);
  // The replaced move never reports. Its own end would have come about 26 frames after the second
  // MoveTo, well inside this run.
  ASSERT_EQ(m_listener.calls.size(), 1u);
  EXPECT_NEAR(m_listener.calls[0].frame - start, 51, 2);
  ExpectNear(m_listener.calls[0].eye, m_controller.GetViewEye(3), 0.5f, "ends at view 3");
}

TEST_F(CombatCameraTest, ShakeOffPutsTheCameraBackWhereTheShakeStarted) {
  RunIntro();
  Run(0.3f);
  // Taken right before the shake is switched on, with no update between, so it is the very
  // position the controller keeps.
  const QVec3 home = m_camera.GetPosition();
  m_controller.SetShake(true, 1.0f);
  EXPECT_TRUE(m_controller.IsShaking());
  m_controller.SetShakeStrength(0.5f);
  Run(0.1f);
  EXPECT_GT(Distance(m_camera.GetPosition(), home), 0.1f);
  // A whole move runs meanwhile; switching off still returns to the kept place.
  m_controller.MoveTo(1.0f, 0, 4);
  Run(1.5f);
  ASSERT_EQ(m_listener.calls.size(), 1u);
  // Shows that the camera really is far from home, so the return below cannot pass by chance.
  EXPECT_GT(Distance(m_camera.GetPosition(), home), 10.0f);
  m_controller.SetShake(false, 0);
  EXPECT_FALSE(m_controller.IsShaking());
  // Exact and without another update: SetShake(false) itself restores the position.
  EXPECT_EQ(m_camera.GetPosition(), home);
}

TEST_F(CombatCameraTest, ShakeJoltsAFullSecondEveryFrame) {
  RunIntro();
  m_controller.SetShake(true, 1.0f);
  m_controller.SetShakeStrength(1.0f);
  // The wobble's phases move on by one second per frame whatever dt is.
  const float before = m_controller.GetShakeWobble()->m_afPhase[0];
  const float sway = m_controller.GetSwayWobble()->m_afPhase[0];
  m_controller.Update(0.001f);
  // The phase wraps at 5: from 4.5 it would go to 0.5. Had dt been used, it would have moved by
  // only 0.001.
  EXPECT_NEAR(m_controller.GetShakeWobble()->m_afPhase[0], std::fmod(before + 1.0f, 5.0f), 1e-4f);
  // The sway stands still meanwhile.
  EXPECT_EQ(m_controller.GetSwayWobble()->m_afPhase[0], sway);
}

// Amplitude x strength x 10: 0.1 x 0.25 x 10 = 0.25. The cases share one controller whose shake
// stays on, so each result must replace the last one and not build on it.
TEST_F(CombatCameraTest, ShakeStrengthScalesTheAmplitudeByTen) {
  const struct {
    float amplitude, strength, expected;
  } cases[] = {{1.0f, 0.5f, 5.0f}, {0.1f, 0.25f, 0.25f}, {1.0f, 0.0f, 0.0f}, {0.1f, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    m_controller.SetShake(true, c.amplitude);
    m_controller.SetShakeStrength(c.strength);
    for (float a : m_controller.GetShakeWobble()->m_afAmplitude)
      EXPECT_FLOAT_EQ(a, c.expected) << c.amplitude << " x " << c.strength;
  }
  // The sway keeps its own amplitudes 2, 3, 4.
  EXPECT_EQ(m_controller.GetSwayWobble()->m_afAmplitude[2], 4.0f);
}

TEST_F(CombatCameraTest, PresetTargetIndexesViewsOneThreeTwoFour) {
  const int views[4] = {1, 3, 2, 4};
  for (int index = 0; index < 4; ++index) {
    SCOPED_TRACE(index);
    // A new controller for each index, so a target set in an earlier round cannot hide a wrong
    // write. Targets need no Init.
    CCombatCamera controller;
    QVec3 before[CCombatCamera::VIEW_COUNT];
    for (int v = 0; v < CCombatCamera::VIEW_COUNT; ++v)
      before[v] = controller.GetViewTarget(v);
    const QVec3 point(100.0f + index, 200, 30);
    controller.SetPresetTarget(index, point);
    for (int v = 0; v < CCombatCamera::VIEW_COUNT; ++v)
      EXPECT_EQ(controller.GetViewTarget(v), v == views[index] ? point : before[v]) << "view " << v;
  }
  // Another index changes nothing.
  CCombatCamera controller;
  const QVec3 target4 = controller.GetViewTarget(4);
  // 4 and -1 lie just outside the valid range 0 to 3. View 4 belongs to index 3, so index 4 must
  // not reach it.
  controller.SetPresetTarget(4, QVec3(1, 2, 3));
  controller.SetPresetTarget(-1, QVec3(1, 2, 3));
  EXPECT_EQ(controller.GetViewTarget(4), target4);

  // A move to view 2 ends looking at the target given as index 2.
  RunIntro();
  const QVec3 komi(190, -45, 30);
  m_controller.SetPresetTarget(2, komi);
  m_controller.MoveTo(1.0f, 0, 2);
  Run(1.5f);
  ASSERT_EQ(m_listener.calls.size(), 1u);
  ExpectNear(m_listener.calls[0].direction, Unit(komi - m_controller.GetViewEye(2)), 0.01f, "looks at Komi");
}

TEST_F(CombatCameraTest, CircleGoesRoundThePointUntilTheNextMove) {
  RunIntro();
  const QVec3 point(250, 15, 30);
  m_controller.CircleAround(2.0f, 5, point);
  // Runs well past the 2.0 given to CircleAround: a circle neither ends by itself nor reports.
  Run(5.3f);
  EXPECT_TRUE(m_controller.IsMoving());
  EXPECT_TRUE(m_listener.calls.empty());
  // At the centre point's distance from the point and height, looking at it.
  const QVec3 centre = m_controller.GetCentre(), eye = m_camera.GetPosition();
  EXPECT_NEAR(std::hypot(eye.x - point.x, eye.y - point.y), std::hypot(centre.x - point.x, centre.y - point.y), 4.0f);
  EXPECT_NEAR(eye.z, centre.z, 4.0f);
  ExpectNear(Direction(), Unit(point - eye), 0.01f, "looks at the point");
  m_controller.MoveTo(1.0f, 0, 1);
  Run(1.5f);
  // The only call is the new move's; the circle it cut off stays silent.
  ASSERT_EQ(m_listener.calls.size(), 1u);
  EXPECT_EQ(m_listener.calls[0].name, "move");
}

TEST_F(CombatCameraTest, ResetAndReleaseStopEverything) {
  RunIntro();
  m_controller.SetShake(true, 1.0f);
  m_controller.SetShakeStrength(0.3f);
  m_controller.m_bStrikePrepared = true;
  // Left unfinished on purpose: Reset must drop it without a call, which the empty list further
  // down confirms.
  m_controller.MoveTo(1.0f, 0, 1);
  m_controller.Reset();
  EXPECT_FALSE(m_controller.IsShaking());
  EXPECT_FALSE(m_controller.IsMoving());
  EXPECT_FALSE(m_controller.m_bStrikePrepared);
  // Back from 0.3 to the full strength of 1, not to 0.
  EXPECT_EQ(m_controller.GetShakeStrength(), 1.0f);

  // Released, or never initialised, the controller leaves the camera alone.
  m_controller.Release();
  const QVec3 eye = m_camera.GetPosition();
  Run(2.0f);
  EXPECT_EQ(m_camera.GetPosition(), eye);
  EXPECT_TRUE(m_listener.calls.empty());
  // Never given a camera, so Update has to cope without one even though the wobbles exist.
  CCombatCamera idle;
  idle.MakeWobbles();
  idle.Update(kDt);
  CQWCamera untouched;
  // The opposite case: a camera but no listener, no wobbles and no move. The exact zero position
  // shows that not even sway is applied.
  idle.Init(&untouched, nullptr);
  idle.Update(kDt);
  EXPECT_EQ(untouched.GetPosition(), QVec3(0, 0, 0));
}

}  // namespace
