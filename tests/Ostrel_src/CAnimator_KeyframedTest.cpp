// Keyframed animators: reading the three file versions, sampling keys, loops,
// offsets, event keys, and the files that are refused.
#include "Ostrel_src/CAnimator_Keyframed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Ostrel_src/CAnimEventQueue.h"
#include "MaterialTestSupport.h"
#include "PoseExpect.h"
#include "support/HandBytes.h"
#include "tools/formats/BanWriter.h"

namespace {

// The tests build an SBanFile in memory, turn it into file bytes, store them with Data and let a
// CAnimator_Keyframed constructor read them back by name. The loaded channels and events are then
// checked directly, or through SetTime followed by Sample on an attachment. SetTime fixes the time
// that Sample reads and also pushes the ids of passed events, so it has to come first. Those ids
// land in the global g_pAnimEventQueue, which is shared by the tests and therefore emptied before
// ids are counted. Files that must be refused end the process and run under EXPECT_EXIT.
constexpr float kEps = kPoseEps;
// Sine and cosine of 45 degrees are equal, so this one value serves as both z and w of a quarter
// turn about z.
const float kSin45 = std::sqrt(0.5f);

// A 20-frame, 10 fps animation of one bone "Hip": positions at 0, 10 and 20 (the
// last lies on the frame count and is dropped), a quarter turn about z from 0 to 10,
// scale keys at 0 and 10, rest values, and events at frames 5 and 10.
SBanFile HipAnimation(uint16_t version) {
  SBanFile a;
  a.version = version;
  a.frameCount = 20;
  a.framesPerSecond = 10;
  SBanChannel c;
  c.bone = "Hip";
  c.restPosition = {1, 2, 3};
  c.restRotation = RotZ(90);
  // The zero in y must read back as 0, yet when the offset animator divides by this scale it
  // counts as 1.
  c.restScale = {2, 0, 4};
  // If the key on frame 20 were kept, its 99s would show in the looped samples past frame 10,
  // which must head back toward the key on frame 0 instead.
  c.positions = {{0, {0, 0, 0}}, {10, {10, 20, 40}}, {20, {99, 99, 99}}};
  c.rotations = {{0, {0, 0, 0, 1}}, {10, RotZ(90)}};
  c.scales = {{0, {1, 1, 1}}, {10, {3, 5, 1}}};
  a.channels.push_back(c);
  a.events = {{5, 7}, {10, 9}};
  return a;
}

class AnimatorTest : public CMaterialWorld {
 protected:
  AnimatorTest() {
    CreateAnimEventQueue();
    // The queue is reached through a global, so each test empties it instead of counting on the
    // state it finds.
    AnimEventClear(g_pAnimEventQueue);
  }
  // Stores the file under the very name the animator then opens; the two must agree. The caller
  // owns the result.
  std::unique_ptr<CAnimator_Keyframed> Load(const SBanFile& file, const char* name = "Anims\\Hip.ban") {
    Data(name, WriteBan(file));
    return std::make_unique<CAnimator_Keyframed>(name);
  }
  // Samples the bone "HIP" at a frame.
  SChannelSample At(CAnimator_Keyframed& anim, float frame, bool loop) {
    // The caller owns the attachment, hence the unique_ptr. A new one for each call means no key
    // index is carried over from an earlier sample; the cached index has its own test below.
    std::unique_ptr<CAttachment_Keyframed> a(anim.CreateAttachmentForName("hip"));
    // SetTime takes seconds: frame 5 at 10 fps is 0.5. The delta of -1 marks a first application,
    // with no previous frame.
    anim.SetTime(frame / anim.m_fFramesPerSecond, -1, loop);
    // SetTime may have queued events of the sampled frame; they are dropped so that they cannot
    // turn up in a later Drain.
    AnimEventClear(g_pAnimEventQueue);
    SChannelSample s;
    anim.Sample(a.get(), &s);
    return s;
  }
  // Returns the waiting ids oldest first and leaves the queue empty, so a second call gives only
  // what was pushed in between.
  std::vector<int> Drain() {
    std::vector<int> ids;
    while (!AnimEventIsEmpty(g_pAnimEventQueue))
      ids.push_back(AnimEventPop(g_pAnimEventQueue));
    return ids;
  }
};

class AnimatorVersionTest : public AnimatorTest, public testing::WithParamInterface<uint16_t> {};

TEST_P(AnimatorVersionTest, ReadsKeysRestValuesAndEventsOfItsVersion) {
  const uint16_t version = GetParam();
  auto anim = Load(HipAnimation(version));
  // A plain animator has 1 here, an offset animator 0.
  EXPECT_EQ(anim->m_iBlend, 1);
  EXPECT_EQ(anim->m_iFrameCount, 20);
  // 20 frames at 10 fps last 2 seconds.
  EXPECT_FLOAT_EQ(anim->GetLength(), 2.0f);
  ASSERT_EQ(anim->GetChannelCount(), 1);
  const CKeyframedAnimation& ch = *anim->m_channels[0];
  EXPECT_EQ(ch.m_name, "HIP");
  // The key on frame 20 lies on the frame count and is dropped.
  ASSERT_EQ(ch.m_positions.GetCount(), 2);
  // The inverse of the distance to the next key: 1 / (10 - 0).
  EXPECT_FLOAT_EQ(ch.m_positions.m_keys[0].m_fInvSpan, 0.1f);
  EXPECT_FLOAT_EQ(ch.m_positions.m_keys[1].m_fInvSpan, 0.1f);  // wraps from 10 to 0 + 20
  EXPECT_EQ(ch.m_rotations.GetCount(), 2);
  EXPECT_EQ(ch.m_scales.GetCount(), 2);
  // Rest values are read from 0x0101 on. An older file leaves the neutral pose: no shift, no turn,
  // scale 1.
  if (version >= 0x0101) {
    EXPECT_VEC3(ch.m_vRestPosition, 1, 2, 3);
    EXPECT_QUAT(ch.m_qRestRotation, 0, 0, kSin45, kSin45);
    EXPECT_VEC3(ch.m_vRestScale, 2, 0, 4);
  } else {
    EXPECT_VEC3(ch.m_vRestPosition, 0, 0, 0);
    EXPECT_QUAT(ch.m_qRestRotation, 0, 0, 0, 1);
    EXPECT_VEC3(ch.m_vRestScale, 1, 1, 1);
  }
  // Events are read from 0x0102 on; the older versions leave the list empty although HipAnimation
  // sets two.
  EXPECT_EQ(anim->m_events.size(), version >= 0x0102 ? 2u : 0u);
  // The keys themselves read the same in every version.
  SChannelSample s = At(*anim, 5, true);
  // Frame 5 is halfway between the keys on 0 and 10, so half of (10, 20, 40).
  EXPECT_VEC3(s.position, 5, 10, 20);
}

// The name uses the version in decimal: 0x0100 appears as v256, 0x0102 as v258.
INSTANTIATE_TEST_SUITE_P(Versions, AnimatorVersionTest, testing::Values(0x0100, 0x0101, 0x0102),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

// The bytes here do not pass through WriteBan, so an error made alike in writer and reader cannot
// cancel itself out.
class AnimatorHandLaidTest : public AnimatorTest, public testing::WithParamInterface<uint16_t> {};

// The animation laid out by hand (HandLaidBan), every field checked.
TEST_P(AnimatorHandLaidTest, ReadsEveryField) {
  const uint16_t version = GetParam();
  Data("Anims\\Hand.ban", HandLaidBan(version));
  CAnimator_Keyframed anim("Anims\\Hand.ban");
  EXPECT_EQ(anim.m_iFrameCount, 10);
  EXPECT_EQ(anim.m_fFramesPerSecond, 5.0f);
  ASSERT_EQ(anim.GetChannelCount(), 1);
  const CKeyframedAnimation& ch = *anim.m_channels[0];
  EXPECT_EQ(ch.m_name, "ARM");
  const bool rest = version >= 0x0101;
  EXPECT_EQ(ch.m_vRestPosition, rest ? QVec3(1, 2, 3) : QVec3(0, 0, 0));
  EXPECT_EQ(ch.m_qRestRotation.x, 0);
  // With rest values the rotation is (0, 1, 0, 0), a half turn about y; without them it is the
  // identity.
  EXPECT_EQ(ch.m_qRestRotation.y, rest ? 1 : 0);
  EXPECT_EQ(ch.m_qRestRotation.z, 0);
  EXPECT_EQ(ch.m_qRestRotation.w, rest ? 0 : 1);
  EXPECT_EQ(ch.m_vRestScale, rest ? QVec3(2, 2, 2) : QVec3(1, 1, 1));
  ASSERT_EQ(ch.m_positions.GetCount(), 2);
  EXPECT_EQ(ch.m_positions.m_keys[0].m_iFrame, 0);
  EXPECT_EQ(ch.m_positions.m_keys[0].m_value, QVec3(1, 0, 0));
  EXPECT_EQ(ch.m_positions.m_keys[1].m_iFrame, 4);
  EXPECT_EQ(ch.m_positions.m_keys[1].m_value, QVec3(0, 0, 2));
  ASSERT_EQ(ch.m_rotations.GetCount(), 1);
  EXPECT_EQ(ch.m_rotations.m_keys[0].m_iFrame, 3);
  // This rotation is not of unit length (0.25 + 1 = 1.25 squared), so the exact comparisons also
  // show that keys are kept as read and not normalised.
  const QQuat& q = ch.m_rotations.m_keys[0].m_value;
  EXPECT_EQ(q.x, 0.5f);
  EXPECT_EQ(q.y, 0);
  EXPECT_EQ(q.z, 0);
  EXPECT_EQ(q.w, -1);
  EXPECT_EQ(ch.m_scales.GetCount(), 0);
  if (version >= 0x0102) {
    ASSERT_EQ(anim.m_events.size(), 1u);
    EXPECT_EQ(anim.m_events[0].m_uFrame, 3u);
    EXPECT_EQ(anim.m_events[0].m_uId, 42u);
  } else {
    EXPECT_TRUE(anim.m_events.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, AnimatorHandLaidTest, testing::Values(0x0100, 0x0101, 0x0102));

// With the loop on, the last key at 10 is followed by the first key at 0 + 20. Frame 12 is thus
// two tenths of the way back: x is 10 - 2 = 8 and the turn 90 - 18 = 72 degrees. The turn grows
// evenly with time, as the positions do.
TEST_F(AnimatorTest, SamplesBetweenKeysAndAcrossTheLoop) {
  auto anim = Load(HipAnimation(0x0102));
  // Frame -2 wraps to 18, eight tenths of the way from 10 back to 20. That gives the same pose as
  // frame 2, because the way out and the way back are equally long.
  struct Case {
    float frame;
    bool loop;
    QVec3 position;
    float turnDegrees;
    QVec3 scale;
  } cases[] = {
      {0, true, {0, 0, 0}, 0, {1, 1, 1}},
      {2, true, {2, 4, 8}, 18, {1.4f, 1.8f, 1}},
      {5, false, {5, 10, 20}, 45, {2, 3, 1}},
      {10, true, {10, 20, 40}, 90, {3, 5, 1}},
      // Past the last key a loop runs back toward the first key across the wrap.
      {12, true, {8, 16, 32}, 72, {2.6f, 4.2f, 1}},
      {15, true, {5, 10, 20}, 45, {2, 3, 1}},
      // Past the end the loop starts over.
      {22, true, {2, 4, 8}, 18, {1.4f, 1.8f, 1}},
      {45, true, {5, 10, 20}, 45, {2, 3, 1}},
      {-2, true, {2, 4, 8}, 18, {1.4f, 1.8f, 1}},
      // Without the loop the ends hold their keys.
      {12, false, {10, 20, 40}, 90, {3, 5, 1}},
      {22, false, {10, 20, 40}, 90, {3, 5, 1}},
      {-3, false, {0, 0, 0}, 0, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " loop " << c.loop);
    SChannelSample s = At(*anim, c.frame, c.loop);
    // The values are compared only once all three parts are known to be present.
    ASSERT_TRUE(s.hasPosition && s.hasRotation && s.hasScale);
    EXPECT_VEC3(s.position, c.position.x, c.position.y, c.position.z);
    QQuat r = RotZ(c.turnDegrees);
    EXPECT_QUAT(s.rotation, r.x, r.y, r.z, r.w);
    EXPECT_VEC3(s.scale, c.scale.x, c.scale.y, c.scale.z);
  }
}

TEST_F(AnimatorTest, CachedKeyIndexFollowsTheTimeBothWays) {
  SBanFile f = HipAnimation(0x0100);
  f.channels[0].positions = {{0, {0, 0, 0}}, {4, {4, 0, 0}}, {8, {0, 0, 0}}, {12, {4, 0, 0}}};
  auto anim = Load(f);
  // One attachment serves all samples, so the key index it remembers from one time is the starting
  // point for the next. The times jump forward and back over several keys; an index that only
  // moved forward would fail at frame 3.
  std::unique_ptr<CAttachment_Keyframed> a(anim->CreateAttachmentForName("HIP"));
  SChannelSample s;
  for (float frame : {1.0f, 10.0f, 3.0f, 13.0f, 9.0f}) {
    anim->SetTime(frame / 10, -1, false);
    anim->Sample(a.get(), &s);
    // The keys form a zigzag with period 8, rising to 4 and falling to 0. Frame 10 leaves 2, so 2
    // is expected; frame 13 leaves 5, which would give 3, but no key follows 12 and the value
    // stays at 4.
    float expected = std::fmod(frame, 8.0f);
    expected = expected <= 4 ? expected : 8 - expected;
    if (frame > 12)
      expected = 4;  // held on the last key
    EXPECT_NEAR(s.position.x, expected, kEps) << frame;
  }
}

TEST_F(AnimatorTest, BindsBonesWithoutRegardToCase) {
  auto anim = Load(HipAnimation(0x0100));
  std::unique_ptr<CAttachment_Keyframed> a(anim->CreateAttachmentForName("hIp"));
  ASSERT_NE(a, nullptr);
  // The attachment refers to the animator's own channel and holds no copy.
  EXPECT_EQ(a->m_pChannel, anim->m_channels[0].get());
  EXPECT_EQ(a->m_iPositionKey, 0);
  // An unknown bone is no error but gives null, so callers have to check before they sample.
  EXPECT_EQ(anim->CreateAttachmentForName("Knee"), nullptr);
}

TEST_F(AnimatorTest, EmptyKeyListsAreAbsentParts) {
  SBanFile f = HipAnimation(0x0100);
  // Two ways to an empty list: no keys in the file, or keys that are all dropped on loading
  // because they lie at or past frame 20. Both must clear the flag in the sample.
  f.channels[0].rotations.clear();
  f.channels[0].scales = {{20, {5, 5, 5}}, {25, {6, 6, 6}}};  // all beyond the frame count
  auto anim = Load(f);
  SChannelSample s = At(*anim, 5, true);
  EXPECT_TRUE(s.hasPosition);
  EXPECT_FALSE(s.hasRotation);
  EXPECT_FALSE(s.hasScale);
}

// An event is queued by the step that carries the time over its frame. At 30 fps, time 0.18 with
// delta 0.02 runs from 0.16 * 30 = 4.8 to 5.4 and so passes frame 5. A delta of -1 has no earlier
// time; then the current frame is rounded and compared, 5.1 to 5 and 5.7 to 6.
TEST_F(AnimatorTest, QueuesEventsPassedSinceThePreviousFrame) {
  SBanFile f = HipAnimation(0x0102);
  f.framesPerSecond = 30;
  auto anim = Load(f);
  struct Case {
    float time, delta;
    std::vector<int> ids;
  } cases[] = {
      {0.18f, 0.02f, {7}},         // frames 4.8 .. 5.4
      {0.16f, 0.02f, {}},          // frames 4.2 .. 4.8: 5 is not yet reached
      {0.20f, 0.02f, {}},          // frames 5.4 .. 6: 5 was passed by the step before
      {0.2333333f, 0.0333333f, {}},  // frames 6 .. 7
      {0.34f, 0.30f, {7, 9}},      // frames 1.2 .. 10.2, in file order
      {0.17f, -1, {7}},            // first application: only the current frame (5.1)
      {0.19f, -1, {}},             // 5.7 rounds to 6 on the first application
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time " << c.time << " delta " << c.delta);
    AnimEventClear(g_pAnimEventQueue);
    anim->SetTime(c.time, c.delta, false);
    EXPECT_EQ(Drain(), c.ids);
  }
  // A frozen track on frame 5.1 passes no frame after its first application.
  AnimEventClear(g_pAnimEventQueue);
  anim->SetTime(0.17f, -1, false);
  anim->SetTime(0.17f, 0, false);
  anim->SetTime(0.17f, 0, false);
  EXPECT_EQ(Drain(), std::vector<int>{7});
}

// Positions are subtracted, turns taken relative to the reference and scales divided by it.
// ANIM_REFERENCE_LAST means the last key kept, on frame 10: the first position becomes -10 and not
// -99, and the first scale 1/3, 1/5, 1. For ANIM_REFERENCE_FILE the second position is (10, 20,
// 40) - (1, 2, 3) = (9, 18, 37).
TEST_F(AnimatorTest, OffsetAnimationsSubtractTheReferencePose) {
  // ANIM_REFERENCE_FILE needs rest values, so the file must be at least version 0x0101.
  Data("Anims\\Hip.ban", WriteBan(HipAnimation(0x0101)));
  struct Case {
    int reference;
    QVec3 firstPosition, secondPosition;
    float firstTurn, secondTurn;
    QVec3 firstScale, secondScale;
  } cases[] = {
      {ANIM_REFERENCE_FIRST, {0, 0, 0}, {10, 20, 40}, 0, 90, {1, 1, 1}, {3, 5, 1}},
      {ANIM_REFERENCE_LAST, {-10, -20, -40}, {0, 0, 0}, -90, 0, {1.0f / 3, 0.2f, 1}, {1, 1, 1}},
      // Rest values (1, 2, 3), a quarter turn, and scale (2, 0, 4) whose 0 counts as 1.
      {ANIM_REFERENCE_FILE, {-1, -2, -3}, {9, 18, 37}, -90, 0, {0.5f, 1, 0.25f}, {1.5f, 5, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    CAnimator_KeyframedOffset anim("Anims\\Hip.ban", c.reference);
    EXPECT_EQ(anim.m_iBlend, 0);
    const CKeyframedAnimation& ch = *anim.m_channels[0];
    EXPECT_VEC3(ch.m_positions.m_keys[0].m_value, c.firstPosition.x, c.firstPosition.y, c.firstPosition.z);
    EXPECT_VEC3(ch.m_positions.m_keys[1].m_value, c.secondPosition.x, c.secondPosition.y, c.secondPosition.z);
    QQuat r0 = RotZ(c.firstTurn), r1 = RotZ(c.secondTurn);
    EXPECT_QUAT(ch.m_rotations.m_keys[0].m_value, r0.x, r0.y, r0.z, r0.w);
    EXPECT_QUAT(ch.m_rotations.m_keys[1].m_value, r1.x, r1.y, r1.z, r1.w);
    EXPECT_VEC3(ch.m_scales.m_keys[0].m_value, c.firstScale.x, c.firstScale.y, c.firstScale.z);
    EXPECT_VEC3(ch.m_scales.m_keys[1].m_value, c.secondScale.x, c.secondScale.y, c.secondScale.z);
  }
}

using AnimatorDeathTest = AnimatorTest;

// EXPECT_EXIT runs each constructor in a child process, since a refusal ends the program. The
// expected text is a regular expression; its dots between folder and file stand for the backslash.
TEST_F(AnimatorDeathTest, RefusesMissingForeignAndMalformedFiles) {
  EXPECT_EXIT(CAnimator_Keyframed("Anims\\None.ban"), testing::ExitedWithCode(1),
              "CAnimator_Keyframed:16> Animation file \"Anims.None.ban\" not found!");
  Data("Anims\\Bmo.ban", "BMO \x02\x02");
  EXPECT_EXIT(CAnimator_Keyframed("Anims\\Bmo.ban"), testing::ExitedWithCode(1),
              "CAnimator_Keyframed:21> File \"Anims.Bmo.ban\" not an animation file!");
  // A file of only two bytes gets the same refusal as one with foreign contents.
  Data("A\\S.ban", "BA");
  EXPECT_EXIT(CAnimator_Keyframed("A\\S.ban"), testing::ExitedWithCode(1), "File \"A.S.ban\" not an animation file!");

  // Short names: the console wraps its lines at 80 characters.
  struct Case {
    const char* name;
    SBanFile file;
    const char* message;
  } cases[] = {
      {"F0", HipAnimation(0x0102), "Animation \"A.F0.ban\": 20 frames at 0 fps"},
      {"N0", HipAnimation(0x0102), "Animation \"A.N0.ban\": 0 frames at 10 fps"},
      {"K2", HipAnimation(0x0100), "Animation \"A.K2.ban\": HIP key 10 after 10"},
      {"K3", HipAnimation(0x0101), "Animation \"A.K3.ban\": HIP key 3 after 10"},
  };
  cases[0].file.framesPerSecond = 0;
  cases[1].file.frameCount = 0;
  // The rotations already end on frame 10. Key frames must strictly rise: an equal frame would
  // leave a span of zero, for which there is no inverse.
  cases[2].file.channels[0].rotations.push_back({10, {0, 0, 0, 1}});
  // Each key list is checked by itself; here the scale keys go back from 10 to 3.
  cases[3].file.channels[0].scales.push_back({3, {1, 1, 1}});
  for (const Case& c : cases) {
    std::string name = std::string("A\\") + c.name + ".ban";
    Data(name, WriteBan(c.file));
    EXPECT_EXIT(CAnimator_Keyframed(name.c_str()), testing::ExitedWithCode(1), c.message) << c.name;
  }
}

TEST(AnimEventQueue, KeepsTheNewestIdsWhenFull) {
  SAnimEventQueue q{};
  EXPECT_TRUE(AnimEventIsEmpty(&q));
  // Popping an empty queue gives 0 and leaves the count at 0. As 0 can also be a pushed id, only
  // AnimEventIsEmpty tells the two apart.
  EXPECT_EQ(AnimEventPop(&q), 0);
  EXPECT_EQ(q.iCount, 0);
  // 300 ids go into 256 places, so the oldest 44 (0 to 43) are lost and 44 is the next to come
  // out.
  for (int i = 0; i < 300; ++i)
    AnimEventPush(&q, i);
  EXPECT_EQ(q.iCount, 256);
  EXPECT_EQ(AnimEventPop(&q), 44);
  // Clearing a queue that has already wrapped must leave it usable, with ids again coming out in
  // the order they went in.
  AnimEventClear(&q);
  AnimEventPush(&q, 5);
  AnimEventPush(&q, 6);
  EXPECT_EQ(AnimEventPop(&q), 5);
  EXPECT_EQ(AnimEventPop(&q), 6);
  EXPECT_TRUE(AnimEventIsEmpty(&q));
}

}  // namespace
