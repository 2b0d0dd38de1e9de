// Camera scripts: where each entry kind puts the camera, how the script steps
// through its entries, the scripted camera, and the sine wobble and shake.
#include "scene/camerascript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kTwoPi = 6.2831855f;

// The tolerance is absolute and applied to each axis on its own, so a failure shows which
// component is off.
void ExpectVec(const QVec3& got, const QVec3& want, float tolerance = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// The vector comes in by value, so normalizing it in place leaves the caller's vector alone.
QVec3 Unit(QVec3 v) {
  Vec3Normalize(&v, &v);
  return v;
}

QVec3 Direction(CQWCamera& camera) {
  QVec3 d;
  camera.GetDirection(&d);
  return d;
}

// Plays the script to its end in frames of dt, applying every frame as the game does.
int PlayToEnd(CCameraScript& script, CQWCamera& camera, float dt) {
  // Starting again here lets the helper play a script whatever its state was before.
  script.Start();
  int frames = 0;
  // The frame cap stops a script that never finishes, such as one with a looping entry, from
  // hanging the test.
  while (!script.IsFinished() && frames < 1000) {
    script.Advance(dt);
    // On the last pass Advance has just finished the script, so this Apply does nothing and the
    // camera keeps the end pose of the frame before.
    script.Apply(&camera);
    ++frames;
  }
  return frames;
}

// Records every Apply as "name@time".
class CRecordingEntry : public CCameraScriptEntry {
 public:
  // The log and the counter are borrowed: both must outlive the entry, since Apply writes to one
  // and the destructor to the other. The counter may be null.
  CRecordingEntry(float duration, std::string name, std::vector<std::string>* log, int* destroyed = nullptr)
      : CCameraScriptEntry(duration), m_name(std::move(name)), m_pLog(log), m_pDestroyed(destroyed) {}
  ~CRecordingEntry() override {
    if (m_pDestroyed)
      ++*m_pDestroyed;
  }
  // Apply is overridden below and does not use these three points, so their fixed values have no
  // effect on the log.
  void GetEye(QVec3* out, float, CQWCamera*) override { *out = QVec3(); }
  void GetTarget(QVec3* out, float, CQWCamera*) override { *out = QVec3(0, 1, 0); }
  void GetUp(QVec3* out, float, CQWCamera*) override { *out = QVec3(0, 0, 1); }
  void Apply(float t, CQWCamera*) override {
    char text[64];
    // One decimal hides float error: a time left over from 1.2 - 1.0 still prints as 0.2 and the
    // strings compare exactly.
    std::snprintf(text, sizeof(text), "%s@%.1f", m_name.c_str(), t);
    m_pLog->push_back(text);
  }

 private:
  std::string m_name;
  std::vector<std::string>* m_pLog;
  int* m_pDestroyed;
};

// Each kind is played as the second entry, so it also has to cope with starting part way in. With
// 0.3 s frames the 0.5 s lead entry is passed at 0.6, which puts the tested entry at 0.1 in its
// first frame.
TEST(CameraScript, EveryEntryKindEndsWhereItsScriptSays) {
  // Start and centre differ in height as well as in the plane: with a scale of 0.5, spiral2 goes
  // half way from 50 to 20 and ends at 35.
  const QVec3 start(100, 0, 50), end(0, 200, 80), centre(0, 0, 20);
  const QVec3 targetA(10, 10, 0), targetB(-10, 30, 5);
  // Spiral2 turns the start offset (100, 0) by pi/2 and scales it by 0.5.
  const QVec3 spiral2End(0, 50, 50 + (20 - 50) * 0.5f);
  struct Case {
    const char* name;
    // A factory rather than a finished entry, so that an entry is created only when its case runs
    // and its script can take ownership of it.
    std::function<CCameraScriptEntry*()> make;
    QVec3 eye, target;
  } cases[] = {
      {"linear", [&] { return new CCameraScriptEntryLinear(1.0f, start, end, targetA, targetB); }, end, targetB},
      {"sinusoidal", [&] { return new CCameraScriptEntrySinusoidal(1.0f, 7, 8, start, end, targetA, targetB); },
       end, targetB},
      {"sine speed", [&] { return new CCameraScriptEntrySinSpeed(1.0f, 0.2f, 1.4f, start, end, targetA, targetB); },
       end, targetB},
      {"pause", [&] { return new CCameraScriptEntryPause(1.0f, true, end, targetB); }, end, targetB},
      {"spiral", [&] { return new CCameraScriptEntrySpiral(1.0f, start, end, targetB, 1.5f); }, end, targetB},
      {"spiral2", [&] { return new CCameraScriptEntrySpiral2(1.0f, start, centre, targetB, kTwoPi / 4, 0.5f, true); },
       spiral2End, targetB},
      {"circular",
       [&] { return new CCameraScriptEntryCircular(1.0f, start, targetA, end, centre, targetB, 2.0f); }, end,
       targetB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQWCamera camera;
    // A place far from every expected eye, so a kind that failed to move the camera could not pass
    // by luck.
    camera.SetPosition(QVec3(-500, -500, -500));
    CCameraScript script;
    script.Add(new CCameraScriptEntryLinear(0.5f, QVec3(1, 1, 1), QVec3(2, 2, 2), QVec3(), QVec3(0, 5, 0)));
    script.Add(c.make());
    PlayToEnd(script, camera, 0.3f);
    EXPECT_TRUE(script.IsFinished());
    ExpectVec(camera.GetPosition(), c.eye);
    // A camera holds a direction, not a target point, so the target can only be checked through
    // the unit vector from eye to target.
    ExpectVec(Direction(camera), Unit(c.target - c.eye));
    // Passing true deletes the entries made with new above.
    script.Clear(true);
  }
}

// The entries live on the stack and are asked directly for their eye, with no script around them.
// That isolates the curve from the stepping of time.
TEST(CameraScript, EntriesInterpolateAlongTheirCurves) {
  const QVec3 a(0, 0, 0), b(100, 200, 40), t0(0, 10, 0), t1(50, 10, 0);
  // With a duration of 2, a time of 1.0 is half way and 0.5 a quarter. Times outside 0 to 2 are
  // expected to clamp to the end points.
  CCameraScriptEntryLinear linear(2.0f, a, b, t0, t1);
  CCameraScriptEntrySinusoidal eased(2.0f, 0, 0, a, b, t0, t1);
  // Over the range 0 to pi the sine-speed curve equals the eased one: at a quarter both give (1 -
  // cos(pi/4)) / 2, about 0.146, so the eye is near (14.6, 29.3, 5.9).
  CCameraScriptEntrySinSpeed sinSpeed(2.0f, 0.0f, 3.14159265f, a, b, t0, t1);
  // Spiral: start offset (100, 0) from the end point at the origin, one turn.
  CCameraScriptEntrySpiral spiral(1.0f, QVec3(100, 0, 0), QVec3(0, 0, 10), QVec3(), 1.0f);
  // In the two spiral cases the radius is 100 times k, while the height follows time in a straight
  // line from 0 to 10: 5 at u = 0.5 and 2 at u = 0.2.
  struct Case {
    const char* name;
    CCameraScriptEntry* entry;
    float t;
    QVec3 eye;
  } cases[] = {
      {"linear half way", &linear, 1.0f, b * 0.5f},
      {"linear before start", &linear, -1.0f, a},
      {"linear after end", &linear, 5.0f, b},
      {"eased quarter", &eased, 0.5f, b * ((std::sin(0.25f * 3.14159265f - 3.14159265f / 2) + 1) / 2)},
      {"eased half way", &eased, 1.0f, b * 0.5f},
      // (cos 0 - cos(pi/2)) / (cos 0 - cos pi) = 0.5
      {"sine speed half way", &sinSpeed, 1.0f, b * 0.5f},
      {"sine speed quarter", &sinSpeed, 0.5f, b * ((1 - std::cos(3.14159265f / 4)) / 2)},
      // u = 0.5: k = 0.48, angle = 0.19 x 2 pi
      {"spiral half way", &spiral, 0.5f,
       QVec3(48 * std::cos(0.19f * kTwoPi), 48 * std::sin(0.19f * kTwoPi), 5)},
      // u = 0.2: k = 0.8, angle = 0.04 x 2 pi
      {"spiral first phase", &spiral, 0.2f,
       QVec3(80 * std::cos(0.04f * kTwoPi), 80 * std::sin(0.04f * kTwoPi), 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVec3 eye;
    // The camera may be null here because these kinds work out the eye from their own points and
    // the time.
    c.entry->GetEye(&eye, c.t, nullptr);
    ExpectVec(eye, c.eye);
  }
  QVec3 target;
  linear.GetTarget(&target, 1.0f, nullptr);
  ExpectVec(target, QVec3(25, 10, 0));
}

TEST(CameraScript, PauseWithoutPointsKeepsTheCameraWhereItIs) {
  CQWCamera camera;
  camera.SetPosition(QVec3(5, 6, 7));
  camera.LookAt(QVec3(5, 100, 7), QVec3(0, 0, 1));
  const QMatrix before = camera.GetMatrix();
  // The false flag makes the entry ignore the two points given here; they differ from the camera's
  // pose so that using them would show.
  CCameraScriptEntryPause pause(1.0f, false, QVec3(1, 1, 1), QVec3(2, 2, 2));
  QVec3 eye, target;
  pause.GetEye(&eye, 0.5f, &camera);
  pause.GetTarget(&target, 0.5f, &camera);
  ExpectVec(eye, QVec3(5, 6, 7));
  // The target is made up from the view direction: one unit along +y from the eye (5, 6, 7).
  ExpectVec(target, QVec3(5, 7, 7));
  pause.Apply(0.5f, &camera);
  // Compared exactly, without a tolerance: Apply must leave the matrix as it was, not rebuild a
  // nearly equal one.
  EXPECT_EQ(camera.GetMatrix(), before);
}

TEST(CameraScript, AdvanceAndApplyStepThroughEntriesAsTheFramesPass) {
  std::vector<std::string> log;
  CCameraScript script;
  script.Add(new CRecordingEntry(1.0f, "one", &log));
  script.Add(new CRecordingEntry(1.0f, "two", &log));
  CQWCamera camera;
  script.Start();

  script.Advance(0.6f);
  script.Apply(&camera);
  EXPECT_EQ(log, (std::vector<std::string>{"one@0.6"}));
  log.clear();

  // Time 1.2 in the first entry: its end, the second's start, then the second at 0.2.
  script.Advance(0.6f);
  script.Apply(&camera);
  EXPECT_EQ(log, (std::vector<std::string>{"one@1.0", "two@0.0", "two@0.2"}));
  log.clear();

  // No Apply follows this step, so index and time can be read between frames: 0.2 + 0.6 gives 0.8
  // in the second entry.
  script.Advance(0.6f);
  EXPECT_EQ(script.GetIndex(), 1);
  EXPECT_NEAR(script.GetTime(), 0.8f, 1e-5f);

  // Past the end of the last entry: applied at its end this frame, finished on the next.
  script.Advance(0.6f);
  script.Apply(&camera);
  EXPECT_EQ(log, (std::vector<std::string>{"two@1.0"}));
  log.clear();
  script.Advance(0.6f);
  EXPECT_TRUE(script.IsFinished());
  // A finished script goes back to index -1 and time 0, the same index as one that was never
  // started.
  EXPECT_EQ(script.GetIndex(), -1);
  EXPECT_EQ(script.GetTime(), 0.0f);
  // Applying a finished script reaches no entry, so the camera is left to whoever moves it next.
  script.Apply(&camera);
  EXPECT_TRUE(log.empty());
  script.Clear(true);
}

TEST(CameraScript, StartStopAndClear) {
  CCameraScript script;
  EXPECT_TRUE(script.IsFinished());
  script.Start();
  EXPECT_TRUE(script.IsFinished()) << "an empty script finishes at once";
  EXPECT_EQ(script.GetIndex(), -1);

  std::vector<std::string> log;
  int destroyed = 0;
  script.Add(new CRecordingEntry(1.0f, "a", &log, &destroyed));
  script.Add(new CRecordingEntry(1.0f, "b", &log, &destroyed));
  script.Start();
  EXPECT_FALSE(script.IsFinished());
  EXPECT_EQ(script.GetIndex(), 0);
  // Stop ends the playing but keeps both entries; they are deleted only by the Clear below.
  script.Stop();
  EXPECT_TRUE(script.IsFinished());
  EXPECT_EQ(script.GetIndex(), -1);

  // Entries are deleted through their base: the kinds' own destructors run.
  script.Clear(true);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(script.GetCount(), 0);
}

TEST(CameraScript, LoopingCircleKeepsItsEndRadiusAfterTheFirstPass) {
  // The radius about the centre shrinks from 300 to 100 and the height from 100 to 10, but only
  // during the first pass. Later passes stay on the end circle.
  const QVec3 start(300, 0, 100), end(100, 0, 10), centre(0, 0, 10);
  const QVec3 startTarget(0, 0, 50), endTarget(0, 0, 0);
  // The script owns the circle after Add; this pointer is kept to query it and is valid until
  // Clear(true).
  auto* circle = new CCameraScriptEntryCircular(2.0f, start, startTarget, end, centre, endTarget, 0.0f);
  EXPECT_TRUE(circle->IsLooping()) << "turns 0 makes the circle loop";
  CCameraScript script;
  script.Add(circle);
  CQWCamera camera;
  script.Start();
  for (int frame = 0; frame < 30; ++frame) {  // 0.25 s frames: three and a half passes
    script.Advance(0.25f);
    script.Apply(&camera);
    // A pass takes 2 s, or eight frames. Frame 8 is the ninth, at 2.25 s, and so the first one
    // past the shrinking pass.
    if (frame >= 8) {
      const QVec3 p = camera.GetPosition();
      EXPECT_NEAR(std::hypot(p.x, p.y), 100.0f, 1e-2f) << frame;
      EXPECT_NEAR(p.z, 10.0f, 1e-4f) << frame;
      ExpectVec(Direction(camera), Unit(endTarget - p));
    }
  }
  EXPECT_FALSE(script.IsFinished());
  EXPECT_FALSE(circle->IsFirstPass());
  // Started again, it begins at the end point.
  script.Start();
  // A step of zero shows the entry at its very beginning. Start does not bring the first pass
  // back, so that is the end point and not the 300 radius.
  script.Advance(0);
  script.Apply(&camera);
  ExpectVec(camera.GetPosition(), end);
  script.Clear(true);
}

// The camera only borrows the script: it lets go of it when it finishes, the same script is then
// played again, and the test deletes the entries itself.
TEST(CameraScript, ScriptedCameraPlaysAndDetachesItsScript) {
  CCameraScript script;
  script.Add(new CCameraScriptEntryLinear(1.0f, QVec3(0, 0, 0), QVec3(10, 0, 0), QVec3(0, 10, 0), QVec3(10, 10, 0)));
  CScriptedCamera camera;
  EXPECT_FALSE(camera.IsPlaying());
  camera.PlayScript(&script);
  EXPECT_TRUE(camera.IsPlaying());
  camera.Update(0.5f);
  // This update adds no time, so the position checked next is the one for 0.5 s, half way along
  // the line.
  camera.Update(0.0f);
  ExpectVec(camera.GetPosition(), QVec3(5, 0, 0));
  // Two more seconds for a script with half a second left, enough to reach the end, finish and
  // detach.
  for (int i = 0; i < 4; ++i)
    camera.Update(0.5f);
  EXPECT_FALSE(camera.IsPlaying());
  ExpectVec(camera.GetPosition(), QVec3(10, 0, 0));

  camera.PlayScript(&script);
  camera.StopScript();
  // Stopping the script does not detach it at once, so the camera still counts as playing until
  // Update notices.
  EXPECT_TRUE(camera.IsPlaying());
  camera.Update(0.5f);
  EXPECT_FALSE(camera.IsPlaying()) << "a stopped script is detached at the next update";
  script.Clear(true);
}

TEST(CameraShake, WobblesForItsDurationThenLeavesTheCameraAlone) {
  CSineWobble wobble(2);
  EXPECT_EQ(wobble.m_afAmplitude[0], 2);
  // The constructor raises the amplitude by one for each further axis, while SetAmplitude below
  // puts the plain value into the third axis.
  EXPECT_EQ(wobble.m_afAmplitude[1], 3);
  EXPECT_EQ(wobble.m_afAmplitude[2], 4);
  wobble.SetAmplitude(1.5f);
  EXPECT_EQ(wobble.m_afAmplitude[2], 1.5f);

  CCameraShake shake(2);
  EXPECT_FALSE(shake.IsActive()) << "a new shake is idle";
  CQWCamera camera;
  const QVec3 home(100, 200, 300);
  camera.SetPosition(home);
  shake.Apply(&camera, 0.125f);
  ExpectVec(camera.GetPosition(), home);

  // Four frames of 0.125 s fill this duration: three wobble and the fourth ends the shake.
  shake.SetDuration(0.5f);
  shake.Start();
  // Frames of 0.125 s: the wobble runs 6.25 time units per frame.
  float phase[3] = {0, 0, 0};
  const float period[3] = {5, 5.5f, 6}, amplitude[3] = {2, 3, 4};
  for (int frame = 1; frame <= 3; ++frame) {
    camera.SetPosition(home);  // the owner places the camera anew every frame
    shake.Apply(&camera, 0.125f);
    float want[3];
    for (int i = 0; i < 3; ++i) {
      // The phase carries over between frames and wraps at the axis's own period. First frame on
      // x: 6.25 wraps to 1.25, a quarter of 5, where the sine is 1 and the offset 2.
      phase[i] = std::fmod(phase[i] + 6.25f, period[i]);
      want[i] = std::sin(phase[i] / period[i] * kTwoPi) * amplitude[i];
    }
    // The previous offset is taken off before this frame's is added.
    ExpectVec(shake.m_vLastOffset, QVec3(want[0], want[1], want[2]));
  }
  // Fourth frame: elapsed 0.5, the shake is over and the camera keeps its place.
  const QVec3 before = camera.GetPosition();
  shake.Apply(&camera, 0.125f);
  ExpectVec(camera.GetPosition(), before);
  EXPECT_FALSE(shake.IsActive());
}

// Here nobody puts the camera back between frames, so the shake must remove its own last offset.
// Otherwise the second position would hold both offsets.
TEST(CameraShake, ConsecutiveFramesReplaceTheOffsetInsteadOfAddingIt) {
  CCameraShake shake(3);
  shake.Start();
  CQWCamera camera;
  camera.SetPosition(QVec3(10, 10, 10));
  shake.Apply(&camera, 0.01f);
  const QVec3 first = shake.m_vLastOffset;
  ExpectVec(camera.GetPosition(), QVec3(10, 10, 10) + first);
  shake.Apply(&camera, 0.01f);
  ExpectVec(camera.GetPosition(), QVec3(10, 10, 10) + shake.m_vLastOffset);
}

// EXPECT_EXIT runs its statement in a child process, so the script and entries in this process
// stay as they were.
TEST(CameraScriptDeathTest, NullEntryAndNullCameraAreFatal) {
  CCameraScript script;
  EXPECT_EXIT(script.Add(nullptr), testing::ExitedWithCode(1), "");
  // A looping (circular, turns 0) entry that takes no time or less.
  for (float duration : {0.0f, -1.0f}) {
    auto* still = new CCameraScriptEntryCircular(duration, QVec3(1, 0, 0), QVec3(), QVec3(2, 0, 0), QVec3(), QVec3(), 0);
    EXPECT_EXIT(script.Add(still), testing::ExitedWithCode(1), "Looping camera-script entry of duration");
    // The refused Add happened only in the child process, so the entry still belongs to the test.
    delete still;
  }
  CCameraScriptEntryLinear linear(1, QVec3(), QVec3(1, 0, 0), QVec3(0, 1, 0), QVec3(1, 1, 0));
  EXPECT_EXIT(linear.Apply(0.5f, nullptr), testing::ExitedWithCode(1), "");
  CCameraScriptEntryCircular circle(1, QVec3(1, 0, 0), QVec3(), QVec3(2, 0, 0), QVec3(), QVec3(), 1);
  EXPECT_EXIT(circle.Apply(0.5f, nullptr), testing::ExitedWithCode(1), "");
}

}  // namespace
