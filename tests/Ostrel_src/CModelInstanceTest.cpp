// Model instances: track clocks, fades and cross-fades, blending and additive
// tracks, pauses, events, and the bone matrices, with exact pose numbers.
#include "Ostrel_src/CModelInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Ostrel_src/CAnimEventQueue.h"
#include "Ostrel_src/CCollisionManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "MaterialTestSupport.h"
#include "PoseExpect.h"
#include "tools/formats/BanWriter.h"

namespace {

constexpr float kEps = kPoseEps;

// A model built in memory: bones with names and pivots, no meshes.
class CBonesOnlyModel : public CModel {
 public:
  CBonesOnlyModel(std::initializer_list<std::pair<const char*, QVec3>> bones) {
    m_bones.resize(bones.size());
    int i = 0;
    for (const auto& [name, pivot] : bones) {
      m_bones[i].m_name = name;
      m_bones[i].m_vPivot = pivot;
      ++i;
    }
  }
};

// One second: ten frames at 10 fps, a root channel and an arm channel.
SBanFile OneSecond(SBanChannel root, SBanChannel arm) {
  SBanFile a;
  a.frameCount = 10;
  a.framesPerSecond = 10;
  a.channels = {std::move(root), std::move(arm)};
  return a;
}

SBanChannel Channel(const char* bone, std::vector<SBanVectorKey> positions, std::vector<SBanRotationKey> rotations,
                    std::vector<SBanVectorKey> scales = {}) {
  SBanChannel c;
  c.bone = bone;
  c.positions = std::move(positions);
  c.rotations = std::move(rotations);
  c.scales = std::move(scales);
  return c;
}

// "Walk" moves the root from x 0 to 10 by frame 5 and back, and turns the arm a
// quarter about z by frame 5 and back; an event on frame 5.
SBanFile Walk() {
  SBanFile a = OneSecond(Channel("root", {{0, {0, 0, 0}}, {5, {10, 0, 0}}}, {}),
                         Channel("ARM", {{0, {0, 0, 10}}}, {{0, {0, 0, 0, 1}}, {5, RotZ(90)}}));
  a.events = {{5, 42}};
  return a;
}

// "Idle" holds the root at y 4 and the arm at a quarter turn the other way, at scale 3.
SBanFile Idle() {
  return OneSecond(Channel("Root", {{0, {0, 4, 0}}}, {}),
                   Channel("Arm", {{0, {0, 0, 10}}}, {{0, RotZ(-90)}}, {{0, {3, 3, 3}}}));
}

// An offset animation (reference: first keys): lifts the root by 2 and turns the arm
// a further half-quarter over frames 0..5, tripling its scale.
SBanFile Lean() {
  return OneSecond(Channel("Root", {{0, {7, 7, 7}}, {5, {7, 7, 9}}}, {}),
                   Channel("Arm", {}, {{0, RotZ(10)}, {5, RotZ(55)}}, {{0, {1, 1, 1}}, {5, {3, 3, 3}}}));
}

struct SEvent {
  CAnimationTrack* track;
  int id;
  float time;
};

class CRecordingHandler : public CAnimationEventHandler {
 public:
  void OnAnimationEvent(CAnimationTrack* track, int id) override { events.push_back({track, id, g_fGameTime}); }
  std::vector<SEvent> events;
};

class ModelInstanceTest : public CMaterialWorld {
 protected:
  ModelInstanceTest()
      : m_model({{"Root", {0, 0, 0}}, {"Arm", {0, 0, 10}}, {"Tail", {0, -5, 0}}}), m_instance(&m_model) {}
  void SetUp() override {
    CMaterialWorld::SetUp();
    g_fGameTime = 10;
    g_fFrameTime = 0;
    Data("Anims\\Walk.ban", WriteBan(Walk()));
    Data("Anims\\Idle.ban", WriteBan(Idle()));
    Data("Anims\\Lean.ban", WriteBan(Lean()));
    m_walk = std::make_unique<CAnimator_Keyframed>("Anims\\Walk.ban");
    m_idle = std::make_unique<CAnimator_Keyframed>("Anims\\Idle.ban");
    m_lean = std::make_unique<CAnimator_KeyframedOffset>("Anims\\Lean.ban", ANIM_REFERENCE_FIRST);
  }
  ~ModelInstanceTest() override {
    g_fGameTime = 0;
    g_fFrameTime = 0;
  }
  // Advances the game clock by dt and updates the instance.
  void Step(float dt) {
    g_fFrameTime = dt;
    g_fGameTime += dt;
    m_instance.Update();
  }
  CBone& Root() { return m_model.m_bones[0]; }
  CBone& Arm() { return m_model.m_bones[1]; }
  CBone& Tail() { return m_model.m_bones[2]; }

  CBonesOnlyModel m_model;
  CModelInstance m_instance;
  std::unique_ptr<CAnimator_Keyframed> m_walk, m_idle, m_lean;
};

TEST_F(ModelInstanceTest, TrackSamplesBetweenKeysAndLoopsPastTheEnd) {
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  struct Case {
    float time;  // seconds after the start
    float rootX, armTurn;
  } cases[] = {
      {0.25f, 5, 45},  // frame 2.5: halfway to the keys at frame 5
      {0.7f, 6, 54},   // frame 7: back toward the first keys across the wrap (t = 0.4)
      {1.2f, 4, 36},   // one loop on: frame 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    g_fGameTime = 10 + c.time;
    m_instance.Update();
    EXPECT_VEC3(Root().m_vPosition, c.rootX, 0, 0);
    EXPECT_TURN(Arm().m_qRotation, c.armTurn);
    EXPECT_VEC3(Arm().m_vPosition, 0, 0, 10);
  }
  // A bone without a channel keeps the reset pose.
  EXPECT_VEC3(Tail().m_vPosition, 0, 0, 0);
  EXPECT_TURN(Tail().m_qRotation, 0);
}

TEST_F(ModelInstanceTest, PlayModesAndClockOperations) {
  struct Case {
    const char* name;
    bool loop;
    int mode;
    float elapsed;
    float time;
  } cases[] = {
      {"forward loop", true, PLAY_FORWARD, 2.3f, 0.3f},
      {"forward held", false, PLAY_FORWARD, 2.3f, 1.0f},
      {"backward loop at a quarter", true, PLAY_BACKWARD, 0.25f, 0.75f},
      {"backward held", false, PLAY_BACKWARD, 1.5f, 0.0f},
      {"frozen", true, PLAY_FROZEN, 0.6f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_fGameTime = 10;
    CModelInstance inst(&m_model);
    inst.AddTrack(m_walk.get(), 0, 1, c.loop, c.mode);
    g_fGameTime = 10 + c.elapsed;
    inst.Update();
    CAnimationTrack* t = inst.FindTrack(m_walk.get());
    EXPECT_NEAR(t->m_fTime, c.time, kEps);
    EXPECT_NEAR(inst.GetTimeLeft(m_walk.get()), 1.0f - c.elapsed, kEps);  // negative once past the end
  }

  CModelInstance inst(&m_model);
  g_fGameTime = 10;
  inst.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  CAnimationTrack* t = inst.FindTrack(m_walk.get());
  inst.SetTime(m_walk.get(), 0.4f);
  EXPECT_NEAR(t->m_fTime, 0.4f, kEps);
  inst.SetSpeed(m_walk.get(), 2);  // keeps the position, then runs twice as fast
  EXPECT_NEAR(inst.GetDuration(m_walk.get()), 0.5f, kEps);
  g_fGameTime = 10.1f;
  EXPECT_NEAR(inst.GetPhase(m_walk.get()), 0.6f, kEps);
  inst.SetPhase(m_walk.get(), 0.25f);
  EXPECT_NEAR(t->m_fTime, 0.25f, kEps);
  inst.SetPlayMode(m_walk.get(), PLAY_BACKWARD);  // keeps the position, then runs back
  g_fGameTime = 10.2f;
  EXPECT_NEAR(inst.GetPhase(m_walk.get()), 0.05f, kEps);
  inst.SetTimeFromEnd(m_walk.get(), 0.1f);  // backward: 0.1 s of clock from the start
  EXPECT_NEAR(t->m_fTime, 0.8f, kEps);
  inst.SetLooping(m_walk.get(), false);
  EXPECT_FALSE(inst.IsLooping(m_walk.get()));
  EXPECT_NEAR(t->m_fTime, 0.8f, kEps);
}

TEST_F(ModelInstanceTest, AnswersWithoutATrack) {
  CAnimator* none = m_idle.get();
  EXPECT_EQ(m_instance.FindTrack(none), nullptr);
  EXPECT_FALSE(m_instance.RemoveTrack(none));
  EXPECT_TRUE(m_instance.IsPaused(none));
  EXPECT_EQ(m_instance.GetPlayMode(none), PLAY_FROZEN);
  EXPECT_EQ(m_instance.GetSpeed(none), -1);
  EXPECT_EQ(m_instance.GetPhase(none), -1);
  EXPECT_EQ(m_instance.GetElapsedTime(none), -1);
  EXPECT_EQ(m_instance.GetDuration(none), -1);
  EXPECT_EQ(m_instance.GetTimeLeft(none), -1);
  EXPECT_FALSE(m_instance.IsLooping(none));
  m_instance.SetFade(none, 1, 1);  // nothing happens
  m_instance.SetPaused(none, false);
  EXPECT_EQ(m_instance.m_tracks.GetCount(), 0);
}

TEST_F(ModelInstanceTest, OneTrackPosesTheSameAtAnyWeight) {
  m_instance.AddTrack(m_walk.get(), 0, 0.3f, true, PLAY_FORWARD);
  Step(0.25f);
  EXPECT_VEC3(Root().m_vPosition, 5, 0, 0);
  EXPECT_TURN(Arm().m_qRotation, 45);
  EXPECT_FLOAT_EQ(Root().m_fBlendWeightSum, 0.3f);
}

TEST_F(ModelInstanceTest, CrossFadeBlendsTheWeightedMeanUntilTheOldTrackIsGone) {
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  g_fGameTime = 10.25f;  // walk at frame 2.5
  m_instance.Play(m_idle.get(), 4, 0.5f, true, PLAY_FORWARD);
  // Fading by 4 per second: after 1/16 s both tracks weigh 0.75.
  Step(0.0625f);
  EXPECT_NEAR(m_instance.FindTrack(m_walk.get())->m_fWeight, 0.75f, kEps);
  EXPECT_NEAR(m_instance.FindTrack(m_idle.get())->m_fWeight, 0.75f, kEps);
  // Walk at frame 3.125: root x 6.25, arm 56.25 degrees; idle: root y 4, arm -90, scale 3.
  EXPECT_VEC3(Root().m_vPosition, 3.125f, 2, 0);
  EXPECT_TURN(Arm().m_qRotation, (56.25f - 90) / 2);
  EXPECT_VEC3(Arm().m_vScale, 3, 3, 3);  // walk drives no scale, so idle's stands

  // After 1/8 s the old track weighs 0.5 and the new one 1.
  Step(0.0625f);
  EXPECT_NEAR(m_instance.FindTrack(m_walk.get())->m_fWeight, 0.5f, kEps);
  EXPECT_NEAR(m_instance.FindTrack(m_idle.get())->m_fWeight, 1.0f, kEps);
  // After 1/4 s the old track is gone and the new one stands at full weight.
  Step(0.0625f);
  Step(0.0625f);
  EXPECT_EQ(m_instance.FindTrack(m_walk.get()), nullptr);
  EXPECT_EQ(m_instance.m_tracks.GetCount(), 1);
  EXPECT_FLOAT_EQ(m_instance.FindTrack(m_idle.get())->m_fWeight, 1.0f);
  EXPECT_FLOAT_EQ(m_instance.FindTrack(m_idle.get())->m_fFadeRate, 0.0f);
  EXPECT_VEC3(Root().m_vPosition, 0, 4, 0);
}

TEST_F(ModelInstanceTest, KeptTracksStopInsteadOfGoing) {
  m_instance.m_bKeepTracks = 1;
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  m_instance.Play(m_idle.get(), 4, 0.5f, true, PLAY_FORWARD);
  for (int i = 0; i < 4; ++i)
    Step(0.0625f);
  ASSERT_NE(m_instance.FindTrack(m_walk.get()), nullptr);
  EXPECT_TRUE(m_instance.IsPaused(m_walk.get()));
  EXPECT_FALSE(m_instance.IsPaused(m_idle.get()));
  // Full start weight stops every kept track and starts the new one alone.
  m_instance.Play(m_lean.get(), 0, 1, true, PLAY_FORWARD);
  EXPECT_EQ(m_instance.m_tracks.GetCount(), 3);
  EXPECT_TRUE(m_instance.IsPaused(m_idle.get()));
  EXPECT_FALSE(m_instance.IsPaused(m_lean.get()));
}

TEST_F(ModelInstanceTest, PlayAtFullWeightReplacesEveryTrack) {
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  m_instance.AddTrack(m_lean.get(), 0, 1, true, PLAY_FORWARD);
  m_instance.Play(m_idle.get(), 0, 1, false, PLAY_FORWARD);
  ASSERT_EQ(m_instance.m_tracks.GetCount(), 1);
  CAnimationTrack* t = m_instance.FindTrack(m_idle.get());
  EXPECT_EQ(t->m_fWeight, 1);
  EXPECT_EQ(t->m_fFadeRate, 1);
  // Fading everything out: a null animator adds nothing.
  m_instance.Play(nullptr, 2, 0, true, PLAY_FORWARD);
  EXPECT_EQ(t->m_fFadeRate, -2);
  EXPECT_EQ(m_instance.m_tracks.GetCount(), 1);
}

TEST_F(ModelInstanceTest, AdditiveTrackAppliesAfterTheBlendingTracks) {
  // Added first, applied last.
  m_instance.AddTrack(m_lean.get(), 0, 0.5f, true, PLAY_FORWARD);
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  m_instance.AddTrack(m_idle.get(), 0, 1, true, PLAY_FORWARD);
  EXPECT_EQ(m_instance.m_tracks.GetHead()->item->m_pAnimator, m_idle.get());
  Step(0.25f);  // frame 2.5
  // Blend: mean of walk (5, 0, 0) and idle (0, 4, 0); then half the lean offset (0, 0, 1).
  EXPECT_VEC3(Root().m_vPosition, 2.5f, 2, 0.5f);
  // Arm: mean of 45 and -90 degrees is -22.5; the offset 22.5 at half weight adds 11.25.
  EXPECT_TURN(Arm().m_qRotation, -11.25f);
  // Scale: only idle blends one (3); the offset 2 at half weight multiplies by 1.5.
  EXPECT_VEC3(Arm().m_vScale, 4.5f, 4.5f, 4.5f);
  EXPECT_FALSE(Root().m_bBlend);
}

TEST_F(ModelInstanceTest, PausedTrackAddsNothingAndResumesWhereItStopped) {
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  Step(0.25f);
  m_instance.SetPaused(m_walk.get(), true);
  EXPECT_TRUE(m_instance.IsPaused(m_walk.get()));
  Step(0.35f);
  EXPECT_VEC3(Root().m_vPosition, 0, 0, 0);  // the reset pose
  EXPECT_NEAR(m_instance.FindTrack(m_walk.get())->m_fTime, 0.25f, kEps);
  m_instance.SetPaused(m_walk.get(), false);
  Step(0.1f);  // 0.35 s of track time
  EXPECT_VEC3(Root().m_vPosition, 7, 0, 0);
  EXPECT_TURN(Arm().m_qRotation, 63);
}

TEST_F(ModelInstanceTest, FadesSettleAtFullWeightOrRemoveTheTrack) {
  m_instance.AddTrack(m_walk.get(), 0, 0, true, PLAY_FORWARD);  // no fade and no weight
  m_instance.AddTrack(m_idle.get(), 2, 0.5f, true, PLAY_FORWARD);
  m_instance.SetFade(m_idle.get(), 3, -1);  // a negative weight changes only the rate
  EXPECT_EQ(m_instance.FindTrack(m_idle.get())->m_fWeight, 0.5f);
  EXPECT_EQ(m_instance.FindTrack(m_idle.get())->m_fFadeRate, 3.0f);
  Step(0.2f);
  EXPECT_EQ(m_instance.FindTrack(m_walk.get()), nullptr);
  EXPECT_EQ(m_instance.FindTrack(m_idle.get())->m_fWeight, 1.0f);
  EXPECT_EQ(m_instance.FindTrack(m_idle.get())->m_fFadeRate, 0.0f);
  EXPECT_TRUE(m_instance.RemoveTrack(m_idle.get()));
  EXPECT_EQ(m_instance.m_tracks.GetCount(), 0);
}

TEST_F(ModelInstanceTest, EventsReachTheHandlerOncePerPass) {
  CRecordingHandler handler;
  m_instance.m_pEventHandler = &handler;
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  // Steps of half a frame: the event on frame 5 (0.5 s into each loop) is reached
  // on a whole frame and then stays within half a frame of it on the next step.
  for (int i = 1; i <= 54; ++i) {
    g_fGameTime = 10 + i * 0.05f;
    g_fFrameTime = 0.05f;
    m_instance.Update();
  }
  ASSERT_EQ(handler.events.size(), 3u);
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(handler.events[pass].id, 42);
    EXPECT_EQ(handler.events[pass].track, m_instance.FindTrack(m_walk.get()));
    EXPECT_NEAR(handler.events[pass].time, 10.5f + pass, 0.051f);
  }
  // Without a handler the queue is emptied all the same.
  m_instance.m_pEventHandler = nullptr;
  g_fGameTime = 13.5f;
  m_instance.Update();
  EXPECT_TRUE(AnimEventIsEmpty(g_pAnimEventQueue));
}

// Handlers may change the tracks while the instance walks them.
TEST_F(ModelInstanceTest, HandlerMayRemoveOrReplaceTracksDuringAnEvent) {
  class CChangingHandler : public CAnimationEventHandler {
   public:
    void OnAnimationEvent(CAnimationTrack* track, int id) override {
      ++m_iEvents;
      if (m_bReplace)
        m_pInstance->Play(m_pNext, 0, 1, true, PLAY_FORWARD);  // every track goes
      else
        m_pInstance->RemoveTrack(track->m_pAnimator);
    }
    CModelInstance* m_pInstance;
    CAnimator* m_pNext;
    bool m_bReplace;
    int m_iEvents = 0;
  };
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "remove");
    g_fGameTime = 10;
    CModelInstance inst(&m_model);
    CChangingHandler handler;
    handler.m_pInstance = &inst;
    handler.m_pNext = m_idle.get();
    handler.m_bReplace = replace;
    inst.m_pEventHandler = &handler;
    inst.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
    inst.AddTrack(m_lean.get(), 0, 1, true, PLAY_FORWARD);  // additive: walked after Walk
    g_fGameTime = 10.5f;  // frame 5, where Walk's event is
    inst.Update();
    EXPECT_EQ(handler.m_iEvents, 1);
    EXPECT_EQ(inst.FindTrack(m_walk.get()), nullptr);
    EXPECT_EQ(inst.m_tracks.GetCount(), 1);
    EXPECT_NE(inst.FindTrack(replace ? static_cast<CAnimator*>(m_idle.get()) : m_lean.get()), nullptr);
    g_fGameTime = 10.6f;
    inst.Update();
    if (replace)
      EXPECT_VEC3(Root().m_vPosition, 0, 4, 0);  // Idle alone
  }
}

// A held track (speed 0) and clock readings far outside the animation give a pose
// of finite numbers.
TEST_F(ModelInstanceTest, SpeedZeroHoldsAndHugeTimesStayFinite) {
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  m_instance.SetTime(m_walk.get(), 0.3f);
  m_instance.SetSpeed(m_walk.get(), 0);
  Step(5);
  CAnimationTrack* t = m_instance.FindTrack(m_walk.get());
  EXPECT_NEAR(t->m_fTime, 0.3f, kEps);
  EXPECT_VEC3(Root().m_vPosition, 6, 0, 0);
  m_instance.SetSpeed(m_walk.get(), 1);  // runs on from where it was held
  Step(0.1f);
  EXPECT_NEAR(t->m_fTime, 0.4f, kEps);

  auto expectFinite = [&] {
    for (CBone* bone : {&Root(), &Arm()}) {
      EXPECT_TRUE(std::isfinite(bone->m_vPosition.x) && std::isfinite(bone->m_vPosition.y) &&
                  std::isfinite(bone->m_vPosition.z));
      EXPECT_TRUE(std::isfinite(bone->m_qRotation.x) && std::isfinite(bone->m_qRotation.w));
    }
  };
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    m_instance.SetLooping(m_walk.get(), loop);
    m_instance.SetTime(m_walk.get(), 1e30f);
    Step(0.1f);
    expectFinite();
    m_instance.SetTime(m_walk.get(), -1e30f);
    Step(0.1f);
    expectFinite();
  }
  // The animator on its own: far times, infinity and NaN.
  for (float time : {1e30f, -1e30f, INFINITY, NAN}) {
    SCOPED_TRACE(time);
    for (bool loop : {true, false}) {
      m_walk->SetTime(time, 0.1f, loop);
      m_walk->SetTime(time, -1, loop);
      CAnimationTrack* walk = m_instance.FindTrack(m_walk.get());
      for (auto& b : walk->m_bindings)
        m_walk->ApplyToBone(b.bone, b.attachment);
      expectFinite();
    }
  }
  AnimEventClear(g_pAnimEventQueue);
}

TEST_F(ModelInstanceTest, BoneMatrixTurnsAboutThePivotAndMovesToThePosition) {
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  Step(0.5f);  // frame 5: arm a quarter turn about its pivot (0, 0, 10), placed at (0, 0, 10)
  QVec3 p(3, 0, 10), q;
  Vec3TransformCoord(&q, &p, &Arm().m_mMatrix);
  EXPECT_VEC3(q, 0, 3, 10);
  // The root is moved to x 10; the tail, undriven, is moved by minus its pivot.
  Vec3TransformCoord(&q, &p, &Root().m_mMatrix);
  EXPECT_VEC3(q, 13, 0, 10);
  Vec3TransformCoord(&q, &p, &Tail().m_mMatrix);
  EXPECT_VEC3(q, 3, 5, 10);
}

// Drawing hands every bone sphere, posed and placed in the world, to the collision
// manager for the owner given; without an owner none.
TEST_F(ModelInstanceTest, DrawHandsPosedBoneSpheresToTheCollisionManager) {
  CCollisionManager manager;
  g_pCollisionManager = &manager;
  CCollidable owner(1, 1);
  Arm().m_spheres = {{{3, 0, 10}, 2}};
  m_instance.AddTrack(m_walk.get(), 0, 1, true, PLAY_FORWARD);
  m_instance.m_vScale = QVec3(2, 2, 2);
  m_instance.m_vPosition = QVec3(1, 0, 0);
  QMatrix identity;
  MatrixIdentity(&identity);
  g_fGameTime += 0.5f;  // the arm a quarter turn: (3, 0, 10) -> (0, 3, 10)
  manager.BeginFrame();
  m_instance.Draw(&identity, nullptr, true);
  EXPECT_EQ(manager.GetSpheres().GetCount(), 0);
  m_instance.Draw(&identity, &owner, true);
  ASSERT_EQ(manager.GetSpheres().GetCount(), 1);
  const SCollisionSphere& s = manager.GetSpheres()[0];
  EXPECT_VEC3(s.centre, 1, 6, 20);
  EXPECT_FLOAT_EQ(s.radius, 4);
  EXPECT_EQ(s.owner, &owner);
  g_pCollisionManager = nullptr;
}

TEST_F(ModelInstanceTest, OffsetBoneBindsToItsOwnChannel) {
  SBanFile f = Idle();
  f.channels[0].bone = "$offset$";
  Data("Anims\\Offset.ban", WriteBan(f));
  CAnimator_Keyframed anim("Anims\\Offset.ban");
  CModelInstance inst(&m_model, true);
  ASSERT_NE(inst.m_pOffsetBone, nullptr);
  inst.AddTrack(&anim, 0, 1, true, PLAY_FORWARD);
  EXPECT_EQ(inst.FindTrack(&anim)->m_bindings.size(), 2u);  // "Arm" and the offset bone
  inst.Update();
  EXPECT_VEC3(inst.m_pOffsetBone->m_vPosition, 0, 4, 0);
}

TEST(StaticModelInstance, LightsPointFromTheInstanceWithColoursOnTheHalfScale) {
  CBonesOnlyModel model({});
  CStaticModelInstance inst(&model);
  QMatrix turn;
  MatrixRotationZ(&turn, 1);
  inst.SetTransform({10, 0, 0}, {2, 2, 2}, turn);
  inst.SetLights({10, 0, 5}, {128, 64, 0}, 9, {13, 4, 0}, {32, 32, 32}, 9, {16, 0, 128});
  const QVec4 expected[5] = {{0, 0, 1, 1}, {0.6f, 0.8f, 0, 1}, {1, 0.5f, 0, 0}, {0.25f, 0.25f, 0.25f, 0}, {0.125f, 0, 1, 1}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(inst.m_avLights[k].x, expected[k].x, kEps) << k;
    EXPECT_NEAR(inst.m_avLights[k].y, expected[k].y, kEps) << k;
    EXPECT_NEAR(inst.m_avLights[k].z, expected[k].z, kEps) << k;
    EXPECT_EQ(inst.m_avLights[k].w, expected[k].w) << k;
  }
}

}  // namespace
