// The fighter model's state machine on one-second clips and a fake clock: which
// requests each state accepts, the reaction sequence, the fatal fall, clips that
// are missing, the fast attack's doubled rate and a missing bone.
#include <gtest/gtest.h>

#include <memory>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModelInstance.h"
#include "combat/CCombatAnimal.h"
#include "tests/combat/FighterTestSupport.h"

namespace {

// Walks one fighter through its states by setting the clock and updating it, then reads back its
// state and current clip. Load has to come first, because Make builds the fighter from the
// resource list that Load registers. Requests such as React or Attack act on the fighter directly,
// while clips end only in the updates that Run makes. Within a test the clock moves forward from
// one Run to the next, so each range starts after the last one.
class CombatAnimal : public CFighterWorld {
 protected:
  void Load(const std::vector<std::string>& missing = {}) {
    std::vector<SResEntry> entries;
    FighterSet("enemy1", "Body", "Hand", entries, missing);
    Textures({"shadow"}, entries);
    LoadList("Combat\\Common\\Config\\enemy1_res.xml", entries);
  }
  std::unique_ptr<CCombatAnimal> Make(const char* hand = "Hand") {
    return std::make_unique<CCombatAnimal>("enemy1", "enemy1", "Body", hand);
  }
  // Updates every 100 ms from `from` up to `to`.
  void Run(CCombatAnimal& a, int from, int to) {
    // Both ends are included: equal bounds give exactly one update, and 0 to 1100 gives twelve.
    for (int t = from; t <= to; t += 100) {
      At(t);
      a.UpdateAnimation();
    }
  }
};

TEST_F(CombatAnimal, StartsBreathingWithEveryClipAsAPausedTrack) {
  Load();
  auto a = Make();
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_BREATHING);
  EXPECT_EQ(a->GetCurrentClip(), CCombatAnimal::CLIP_BREATH);
  CModelInstance* m = a->GetModel();
  for (int i = 0; i < CCombatAnimal::CLIP_COUNT; ++i) {
    ASSERT_NE(a->GetClip(i), nullptr) << i;
    EXPECT_EQ(m->IsPaused(a->GetClip(i)), i != CCombatAnimal::CLIP_BREATH) << i;
  }
  EXPECT_GE(a->GetIdleWait(), 5.0f);
  EXPECT_LE(a->GetIdleWait(), 10.0f);
  EXPECT_FALSE(a->IsBusy());
}

TEST_F(CombatAnimal, IdleVariationAfterTheWaitThenBackToBreathing) {
  Load();
  auto a = Make();
  // The wait is random, so the times derive from it. For 7.25 s this gives 7350: the first run
  // makes its last update at 7100, before the wait is over, and the single update at 7350 falls
  // after it.
  const int wait = static_cast<int>(a->GetIdleWait() * 1000) + 100;
  Run(*a, 0, wait - 200);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_BREATHING);
  Run(*a, wait, wait);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_IDLE_VARIATION);
  const int clip = a->GetCurrentClip();
  EXPECT_TRUE(clip == CCombatAnimal::CLIP_BLINK || clip == CCombatAnimal::CLIP_LOOKS_AROUND ||
              clip == CCombatAnimal::CLIP_JUMPS);
  Run(*a, wait + 100, wait + 1100);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_BREATHING);
  EXPECT_EQ(a->GetCurrentClip(), CCombatAnimal::CLIP_BREATH);
}

TEST_F(CombatAnimal, ReactAndRejoiceOnlyFromIdleStates) {
  Load();
  auto a = Make();
  a->TakeAttackPose();
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_ATTACK_PREPARING);
  EXPECT_TRUE(a->IsBusy());
  // Both requests come while the attack pose is still being prepared and must be dropped without
  // changing the state.
  a->React(3, nullptr);
  a->Rejoice();
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_ATTACK_PREPARING);
  Run(*a, 0, 1100);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_ATTACK_BREATHING);
  a->BackToIdle();
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_BREATHING);
  EXPECT_FALSE(a->HasAttackPose());
  a->React(3, nullptr);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_DEFENCE_PREPARING);
  EXPECT_EQ(a->GetCurrentClip(), CCombatAnimal::CLIP_DEFENCE_PREPARES);
  // The defence preparation takes the first second; 2300 is late enough for it to be over and
  // early enough for the reaction clip to be still playing.
  Run(*a, 1200, 2300);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_REACTING);
  EXPECT_EQ(a->GetCurrentClip(), CCombatAnimal::CLIP_DEFENCE_FAILED);
  EXPECT_TRUE(a->IsReacting());
  Run(*a, 2400, 3400);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_BREATHING);
}

TEST_F(CombatAnimal, ReactionClipsByCode) {
  Load();
  const struct {
    int code, clip;
  } cases[] = {
      {0, CCombatAnimal::CLIP_BREATH},          {1, CCombatAnimal::CLIP_DEFENCE_SUCCESSFUL},
      {2, CCombatAnimal::CLIP_DEFENCE_SUCCESSFUL}, {3, CCombatAnimal::CLIP_DEFENCE_FAILED},
      {4, CCombatAnimal::CLIP_DEFENCE_FAILED},  {5, CCombatAnimal::CLIP_DEFENCE_FALLS},
  };
  for (const auto& c : cases) {
    // The previous case left the clock at 1100, so it is set back before the next fighter is made.
    At(0);
    auto a = Make();
    a->React(c.code, nullptr);
    Run(*a, 0, 1100);
    EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_REACTING) << c.code;
    EXPECT_EQ(a->GetCurrentClip(), c.clip) << c.code;
  }
}

TEST_F(CombatAnimal, AFatalHitEndsLyingAndNotBusy) {
  Load();
  auto a = Make();
  a->React(5, nullptr);
  Run(*a, 0, 2300);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_LYING);
  EXPECT_EQ(a->GetCurrentClip(), CCombatAnimal::CLIP_BREATH_LYING);
  EXPECT_FALSE(a->IsBusy());
  // Over 17 seconds pass here, more than the longest idle wait of 10, so a variation would have
  // had time to start.
  Run(*a, 2400, 20000);  // no idle variations while lying
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_LYING);
  a->React(1, nullptr);
  a->Rejoice();
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_LYING);
}

TEST_F(CombatAnimal, AttackOnlyFromThePoseAndUnknownKindsKeepTheClip) {
  Load();
  auto a = Make();
  a->Attack(0);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_BREATHING);
  a->TakeAttackPose();
  // No update has run since the pose was requested, so the attack is accepted while the pose is
  // still being prepared. Kind 3 has no clip of its own and the preparing clip stays current.
  a->Attack(3);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_ATTACKING);
  EXPECT_EQ(a->GetCurrentClip(), CCombatAnimal::CLIP_ATTACK_PREPARES);
  Run(*a, 0, 1100);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_BREATHING);
  EXPECT_FALSE(a->HasAttackPose());
  a->TakeAttackPose();
  a->Attack(2);
  EXPECT_EQ(a->GetCurrentClip(), CCombatAnimal::CLIP_ATTACK_MEGA);
}

TEST_F(CombatAnimal, FastAttackRateIsDoubledOncePerLoadedAnimation) {
  Load();
  auto first = Make();
  auto* fast = static_cast<CAnimator_Keyframed*>(first->GetClip(CCombatAnimal::CLIP_ATTACK_FAST));
  EXPECT_EQ(fast->m_fFramesPerSecond, 60);
  // A second fighter on the same loaded animation must not double the rate again to 120; the check
  // reads it through the first fighter's clip.
  auto second = Make();
  EXPECT_EQ(fast->m_fFramesPerSecond, 60);
  // Half a second: the fast attack is over after 0.5 s.
  second->TakeAttackPose();
  second->Attack(0);
  Run(*second, 0, 400);
  EXPECT_EQ(second->GetState(), CCombatAnimal::STATE_ATTACKING);
  Run(*second, 600, 600);
  EXPECT_EQ(second->GetState(), CCombatAnimal::STATE_BREATHING);
  first.reset();
  second.reset();
  // A fresh load of the list starts from the file's rate again.
  ASSERT_TRUE(g_pResManager->UnloadList("Combat\\Common\\Config\\enemy1_res.xml"));
  ASSERT_TRUE(g_pResManager->LoadList("Combat\\Common\\Config\\enemy1_res.xml"));
  // The reloaded animation must be doubled anew, so the doubling cannot be remembered by name
  // across loads.
  auto third = Make();
  EXPECT_EQ(static_cast<CAnimator_Keyframed*>(third->GetClip(CCombatAnimal::CLIP_ATTACK_FAST))->m_fFramesPerSecond,
            60);
}

TEST_F(CombatAnimal, MissingClipsCountAsFinished) {
  Load({"defence_prepares", "defence_failed"});
  auto a = Make();
  EXPECT_EQ(a->GetClip(CCombatAnimal::CLIP_DEFENCE_PREPARES), nullptr);
  a->React(3, nullptr);
  // One update ends the missing preparation, and the next ends the missing reaction: each update
  // moves on by one state.
  Run(*a, 0, 0);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_REACTING);
  Run(*a, 100, 100);
  EXPECT_EQ(a->GetState(), CCombatAnimal::STATE_BREATHING);
}

using CombatAnimalDeathTest = CombatAnimal;

TEST_F(CombatAnimalDeathTest, MissingBoneIsFatalNamingBoneAndModel) {
  Load();
  // GoogleTest runs the statement in a child process, so the exit does not end the test run, and
  // matches the message against its error output.
  EXPECT_EXIT(Make("__BONE__Nowhere"), testing::ExitedWithCode(1), "Bone __BONE__Nowhere not found in model");
}

}  // namespace
