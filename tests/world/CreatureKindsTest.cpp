// The seven creature kinds on half-second clips, a seeded generator and a fake
// track clock: hovering without a loop, the seamless wrap, the dragonfly's speed
// near the dummies, the ladybug's take-off and landing, the dog's and the snail's
// pauses, the flower closing at 100 units and the lion's roar.
#include "world/creatures.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

#include "Ostrel_src/CModelInstance.h"
#include "scene/qwcamera.h"
#include "tests/world/CreatureTestSupport.h"

namespace {

constexpr float kFrame = 1.0f / 30;
// A listener far beyond hearing and beyond the flower's reach, for tests where nobody should be
// near.
const QVec3 kFar(5000, 5000, 0);

class CreatureKinds : public CCreatureWorld {
 protected:
  // Figure and clips share the kind's folder. Tests call LoadAll after this and after Sound, since
  // creatures need the resources loaded before they are made.
  void Kind(const std::string& kind, std::initializer_list<const char*> clips) {
    const std::string folder = "World\\Models\\" + kind;
    Figure(folder, kind);
    for (const char* c : clips)
      Clip(folder, c);
  }
  // A square loop of side `side` from the origin, its first dummy naming `name`.
  void Square(const char* name, float side) {
    // The creature's own start at the origin is the fourth corner, so three dummies give a closed
    // loop of four sides: side 200 makes a length of 800.
    Group({Dummy(QVec3(side, 0, 0), {{"creature", name}}), Dummy(QVec3(side, side, 0), {}),
           Dummy(QVec3(0, side, 0), {})});
  }
  static QVec3 Where(const CCreature& c) { return c.GetObject()->GetModel()->m_vPosition; }
  static float Distance(const QVec3& a, const QVec3& b) {
    const QVec3 d = a - b;
    return Vec3Length(&d);
  }
  template <class TCreature>
  static void Run(TCreature& c, int frames, const QVec3& listener = kFar) {
    for (int i = 0; i < frames; ++i) {
      // The track clock moves before the update, so a clip that ends in this frame is seen as
      // ended by the same update.
      Tick(kFrame);
      c.Update(kFrame, listener);
    }
  }
};

TEST_F(CreatureKinds, BeeWithoutALoopHoversAndAnimates) {
  Kind("bumblebee", {"bee_idle"});
  Sound("Buzzz");
  LoadAll();
  CCreatureBee bee(Object("bumblebee", QVec3(5, 6, 7), "lonely"), m_groups);
  CModelInstance* model = bee.GetObject()->GetModel();
  // Two seconds are four lengths of the half-second clip, so a track still running afterwards
  // shows that it loops.
  Run(bee, 60, QVec3(5, 6, 100));
  EXPECT_EQ(Where(bee), QVec3(5, 6, 7));
  ASSERT_EQ(model->m_tracks.GetCount(), 1);
  EXPECT_FALSE(model->m_tracks.GetHead()->item->IsPaused());
  EXPECT_EQ(model->m_bKeepTracks, 1);
  EXPECT_TRUE(bee.GetSound().IsPlaying()) << "heard 93 units away";
}

TEST_F(CreatureKinds, BeeWrapsRoundTheLoopWithoutAJump) {
  Kind("bumblebee", {"bee_idle"});
  LoadAll();
  Square("bee1", 200);
  CCreatureBee bee(Object("bumblebee", QVec3(0, 0, 0), "bee1"), m_groups);
  ASSERT_TRUE(bee.HasLoop());
  // 0.99 of 800 is 792, so at 80 units a second the end comes within the first few frames, and one
  // second leaves the bee about 72 units into the next lap.
  bee.SetPathPosition(0.99f);
  // A zero step only places the bee at its new path position, so the first distance is not
  // measured from the old one.
  bee.Update(0, kFar);
  QVec3 last = Where(bee);
  const float step = 80 * kFrame;
  for (int i = 0; i < 30; ++i) {
    bee.Update(kFrame, kFar);
    EXPECT_LT(Distance(Where(bee), last), 1.5f * step) << i;
    last = Where(bee);
  }
  EXPECT_LT(bee.GetPathPosition(), 0.2f) << "wrapped";
}

TEST_F(CreatureKinds, DragonflySlowsToATenthAtTheDummies) {
  Kind("dragonfly", {"dragonfly_idle"});
  LoadAll();
  Square("fly1", 200);
  CCreatureDragonfly fly(Object("dragonfly", QVec3(0, 0, 0), "fly1"), m_groups);
  // Up to 40 units the factor is 0.1 + 4.9 * (d / 40) squared: at 20 units 0.1 + 4.9 * 0.25 =
  // 1.325. From 40 on it stays at 5. The origin is the dragonfly's start and no dummy, yet it
  // slows there as well.
  struct {
    QVec3 at;
    float factor;
  } const cases[] = {{QVec3(0, 0, 0), 0.1f}, {QVec3(20, 0, 0), 1.325f}, {QVec3(0, -39, 0), 0.1f + 4.9f * 39 * 39 / 1600},
                     {QVec3(0, 40, 0), 5}, {QVec3(0, -100, 0), 5}};
  for (const auto& c : cases) {
    // The speed follows from where the object stands, not from the path position, so moving the
    // object is enough.
    fly.GetObject()->SetPosition(c.at);
    EXPECT_NEAR(fly.GetSpeed(), 80 * c.factor, 1e-3) << c.at.x << "," << c.at.y;
  }
  // With no loop there are no points to slow down for, and the plain base speed remains.
  CCreatureDragonfly lonely(Object("dragonfly", QVec3(0, 0, 0), "nobody"), m_groups);
  EXPECT_EQ(lonely.GetSpeed(), 80);
}

TEST_F(CreatureKinds, LadybugTakesOffOneSegmentBeforeTheAirAndLandsOnTheGround) {
  Kind("boz_korovka", {"bug_walk", "bug_startfly", "bug_fly", "bug_endfly"});
  Sound("Zuuuu");
  LoadAll();
  // start -> A -> B -> C (air) -> D -> E -> start, 100 each.
  Group({Dummy(QVec3(100, 0, 0), {{"type", "ground"}, {"creature", "bug1"}}),
         Dummy(QVec3(200, 0, 0), {{"type", "ground"}}), Dummy(QVec3(200, 100, 0), {{"type", "air"}}),
         Dummy(QVec3(100, 100, 0), {{"type", "ground"}}), Dummy(QVec3(0, 100, 0), {{"type", "ground"}})});
  CCreatureBug bug(Object("boz_korovka", QVec3(0, 0, 0), "bug1"), m_groups);
  ASSERT_FLOAT_EQ(bug.GetPath().GetTotalLength(), 600);
  // Places the bug by segment number, 1.5 being the middle of A to B, and updates with a zero
  // step. The path does not advance by itself, so states change only through the position given
  // and the ticks of the track clock.
  auto at = [&](float segment) {
    bug.SetPathPosition(segment / 6);
    bug.Update(0, kFar);
    return bug.GetState();
  };
  EXPECT_EQ(at(1.5f), CCreatureBug::STATE_WALKING) << "A -> B, then B -> C: ground both";
  EXPECT_EQ(bug.GetCurrentSpeed(), 7);
  EXPECT_EQ(at(2.5f), CCreatureBug::STATE_TAKING_OFF) << "B -> C is ground, C -> D air";
  // Half of the half-second take-off: the speed rises from 7 to 120 with the clip, so it is 7 +
  // 56.5 = 63.5 here.
  Tick(0.25f);
  at(2.5f);
  EXPECT_NEAR(bug.GetCurrentSpeed(), 7 + 0.5f * 113, 0.5f) << "half the take-off";
  // Together 0.55 seconds, just past the end of the clip, so the next update finds the take-off
  // finished.
  Tick(0.3f);
  EXPECT_EQ(at(2.5f), CCreatureBug::STATE_FLYING);
  EXPECT_EQ(at(3.5f), CCreatureBug::STATE_FLYING) << "C -> D is air";
  EXPECT_EQ(at(4.5f), CCreatureBug::STATE_LANDING) << "D -> E and E -> start ground";
  // Landing runs the same range downwards, so halfway gives the same 63.5.
  Tick(0.25f);
  at(4.5f);
  EXPECT_NEAR(bug.GetCurrentSpeed(), 7 + 0.5f * 113, 0.5f);
  Tick(0.3f);
  EXPECT_EQ(at(4.5f), CCreatureBug::STATE_WALKING);
  // Walking takes the chord: on A -> B the bug stays on the straight line.
  bug.SetPathPosition(1.3f / 6);
  // Position 1.3 is 30 units past A, which is at x = 100, so the straight line gives x = 130 and y
  // = 0.
  bug.Update(0, kFar);
  EXPECT_NEAR(Where(bug).y, 0, 1e-3);
  EXPECT_NEAR(Where(bug).x, 130, 1e-2);
}

class DogRun : public CreatureKinds, public testing::WithParamInterface<unsigned> {};

TEST_P(DogRun, FirstChoiceRunsAndEveryPauseFollowsTheTable) {
  Kind("gumidog", {"dog_run1", "dog_run2", "dog_stop", "dog_lookaround", "dog_dig", "dog_stretch", "dog_sit",
                   "dog_lookaroundsitting", "dog_lay", "dog_lookaroundlaying", "dog_wash", "dog_lay2sit",
                   "dog_sit2stand"});
  LoadAll();
  // Seeded before the dog is made, so that every draw it makes depends on the parameter alone.
  Plat_SRand(GetParam());
  Square("dog1", 60);
  CCreatureDog dog(Object("gumidog", QVec3(0, 0, 0), "dog1"), m_groups);
  EXPECT_EQ(dog.GetPendingChoice(), 0);
  EXPECT_EQ(dog.GetRunCount(), 0);
  using D = CCreatureDog;
  // Every change of state that may happen. A pause stops the dog and then stands (1), sits (2) or
  // lies (3); the longest way runs through sitting down, lying down, lying, getting up and
  // standing up before running again.
  const std::set<std::pair<int, int>> allowed = {
      {D::STATE_RUNNING, D::STATE_STOPPING},          {D::STATE_STOPPING, D::STATE_STANDING_IDLE},
      {D::STATE_STOPPING, D::STATE_SITTING_DOWN},     {D::STATE_STANDING_IDLE, D::STATE_RUNNING},
      {D::STATE_SITTING_DOWN, D::STATE_SITTING_IDLE}, {D::STATE_SITTING_DOWN, D::STATE_LYING_DOWN},
      {D::STATE_SITTING_IDLE, D::STATE_STANDING_UP},  {D::STATE_LYING_DOWN, D::STATE_LYING_IDLE},
      {D::STATE_LYING_IDLE, D::STATE_GETTING_UP},     {D::STATE_GETTING_UP, D::STATE_STANDING_UP},
      {D::STATE_STANDING_UP, D::STATE_RUNNING}};
  const float total = dog.GetPath().GetTotalLength();
  // The end of the current segment serves as its identity: when it changes between two frames, the
  // dog has passed a segment end.
  float end = dog.GetPath().GetSegmentEnd(0);
  int endsSinceSetOff = 0, stops = 0, choice = 0;
  std::set<int> choices;
  for (int i = 0; i < 30 * 240; ++i) {
    const int before = dog.GetState();
    // Read before the update, because the same update may both act on the choice and replace it.
    choice = dog.GetPendingChoice();
    Tick(kFrame);
    dog.Update(kFrame, kFar);
    const int after = dog.GetState();
    const float nowEnd = dog.GetPath().GetSegmentEnd(dog.GetPathPosition() * total);
    // Only ends passed while running count, and the count starts again at each setting off.
    if (before == D::STATE_RUNNING && nowEnd != end)
      ++endsSinceSetOff;
    end = nowEnd;
    if (after == before)
      continue;
    ASSERT_TRUE(allowed.count({before, after})) << before << " -> " << after;
    if (after == D::STATE_RUNNING) {
      EXPECT_EQ(dog.GetPendingChoice(), 0) << "setting off keeps running";
      EXPECT_EQ(dog.GetRunCount(), 1);
      endsSinceSetOff = 0;
    }
    if (after == D::STATE_STOPPING) {
      ++stops;
      choices.insert(choice);
      EXPECT_GE(endsSinceSetOff, 2) << "stops at the second segment end at the earliest";
    }
    if (before == D::STATE_STOPPING) {
      EXPECT_EQ(after, choice == 1 ? D::STATE_STANDING_IDLE : D::STATE_SITTING_DOWN);
    }
    if (before == D::STATE_SITTING_DOWN) {
      EXPECT_EQ(after, choice == 2 ? D::STATE_SITTING_IDLE : D::STATE_LYING_DOWN);
    }
  }
  EXPECT_GE(stops, 5);
  // Four simulated minutes have to bring up all three kinds of pause for each seed.
  EXPECT_EQ(choices, (std::set<int>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Seeds, DogRun, testing::Values(1u, 77u));

TEST_F(CreatureKinds, SnailIdlesNeverRepeat) {
  Kind("ulitka", {"snail_walk", "snail_lookleft", "snail_lookright", "snail_raisehead", "snail_shakehead"});
  LoadAll();
  // Sides of only 10 units bring many segment ends, and so many chances to pause, within the 200
  // simulated seconds.
  Square("snail1", 10);
  CCreatureSnail snail(Object("ulitka", QVec3(0, 0, 0), "snail1"), m_groups);
  // The snail starts as if it had just shaken its head, so the first pause cannot pick that idle
  // either.
  EXPECT_EQ(snail.GetLastIdle(), CCreatureSnail::ANIM_SHAKEHEAD);
  int last = CCreatureSnail::ANIM_SHAKEHEAD, pauses = 0, ends = 0;
  const float total = snail.GetPath().GetTotalLength();
  float end = snail.GetPath().GetSegmentEnd(0);
  std::set<int> played;
  QVec3 resting = Where(snail);
  for (int i = 0; i < 30 * 200; ++i) {
    const int before = snail.GetState();
    Tick(kFrame);
    snail.Update(kFrame, kFar);
    const float nowEnd = snail.GetPath().GetSegmentEnd(snail.GetPathPosition() * total);
    if (before == CCreatureSnail::STATE_CRAWLING && nowEnd != end)
      ++ends;
    end = nowEnd;
    if (before == CCreatureSnail::STATE_CRAWLING && snail.GetState() == CCreatureSnail::STATE_PAUSING) {
      ++pauses;
      EXPECT_NE(snail.GetLastIdle(), last);
      last = snail.GetLastIdle();
      played.insert(last);
    }
    // Checked only when the frame both began and ended in a pause; the frame that enters the pause
    // may still have crawled.
    if (before == CCreatureSnail::STATE_PAUSING && snail.GetState() == CCreatureSnail::STATE_PAUSING) {
      EXPECT_EQ(Where(snail), resting) << "no crawling while it looks around";
    }
    resting = Where(snail);
  }
  EXPECT_EQ(played.size(), 4u);
  // Enough ends for the share below to mean something: with 50 of them the spread of a 0.8 chance
  // is about 0.06, and the tolerance is twice that.
  ASSERT_GE(ends, 50);
  EXPECT_NEAR(static_cast<float>(pauses) / ends, 0.8f, 0.12f);
}

TEST_F(CreatureKinds, FlowerClosesWithinExactlyOneHundredUnits) {
  Kind("cvetok1", {"flower_idle", "flower_open", "flower_close", "flower_idleclosed"});
  Sound("FlowerClose");
  LoadAll();
  CQWCamera camera;
  camera.SetPosition(QVec3(1, 2, 3));
  // The camera is made current before the flower exists, as the flower takes its first light
  // position from it.
  camera.MakeCurrent();
  CCreatureFlower flower(Object("cvetok1", QVec3(0, 0, 0), "f"));
  const float speed = flower.GetObject()->GetModel()->GetSpeed(flower.GetIdle());
  EXPECT_GE(speed, 0.25f);
  EXPECT_LE(speed, 0.75f);
  EXPECT_EQ(flower.GetState(), CCreatureFlower::STATE_OPENING);
  // 20 frames are two thirds of a second, longer than the half-second opening clip.
  Run(flower, 20);
  EXPECT_EQ(flower.GetState(), CCreatureFlower::STATE_OPEN);
  flower.Update(kFrame, QVec3(100.01f, 0, 0));
  EXPECT_EQ(flower.GetState(), CCreatureFlower::STATE_OPEN);
  // Exactly 100 already closes the flower while 100.01 above did not, so the limit itself belongs
  // to the closing range.
  flower.Update(kFrame, QVec3(0, 100, 0));
  EXPECT_EQ(flower.GetState(), CCreatureFlower::STATE_CLOSING);
  CSoundRes* close = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "FlowerClose");
  EXPECT_GE(close->m_iBuffer, 0) << "played once";
  // The listener is now straight above, so height counts in the distance like the other axes.
  Run(flower, 20, QVec3(0, 0, 100));
  EXPECT_EQ(flower.GetState(), CCreatureFlower::STATE_CLOSED);
  flower.Update(kFrame, QVec3(0, 0, 100.01f));
  EXPECT_EQ(flower.GetState(), CCreatureFlower::STATE_OPENING);
  // Lit from the camera.
  EXPECT_EQ(flower.GetLights().m_vFirstPosition, QVec3(1, 2, 3));
  EXPECT_EQ(flower.GetLights().m_vSecondColour, QVec3(76.8f, 76.8f, 76.8f));
  // The object points at lights held by the flower itself, so the flower must outlive any drawing
  // of the object.
  EXPECT_EQ(flower.GetObject()->m_pLights, &flower.GetLights());
}

TEST_F(CreatureKinds, LionRoarsAgainTenToTwentySecondsLater) {
  Kind("lion", {"lion_roar"});
  LoadAll();
  CCreatureLion lion(Object("lion", QVec3(0, 0, 0), "leo"));
  CModelInstance* model = lion.GetObject()->GetModel();
  // The first roar plays from the moment the lion is made, without waiting for the timer.
  EXPECT_FALSE(model->IsPaused(lion.GetRoar()));
  for (int roars = 0; roars < 3; ++roars) {
    const float wait = lion.GetRoarTimer();
    EXPECT_GE(wait, 10);
    EXPECT_LE(wait, 20);
    float waited = 0;
    float before = lion.GetRoarTimer();
    // The timer only falls until a roar draws the next wait, so the first rise marks the roar.
    while (lion.GetRoarTimer() <= before) {
      before = lion.GetRoarTimer();
      Tick(0.1f);
      lion.Update(0.1f, kFar);
      waited += 0.1f;
    }
    // The roar comes on the first step at or after the wait, so it may be late by up to one step
    // of 0.1, with a little room for rounding.
    EXPECT_NEAR(waited, wait, 0.11f);
    EXPECT_NEAR(model->GetElapsedTime(lion.GetRoar()), 0, 1e-4) << "restarted";
  }
}

}  // namespace
