// The creatures' common parts: loading a clip as a paused track (and a missing
// one), typed loop segments and the fatal segment, finding a creature's loop,
// speed and facing, the factory table and the creature list.
#include "world/creaturepath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Ostrel_src/CModelInstance.h"
#include "tests/world/CreatureTestSupport.h"
#include "world/creatures.h"

namespace {

// Fixture for the shared creature tests. The helpers called in LoadBee only write files and queue
// resource entries, and LoadAll registers them, so LoadBee has to run before a test asks Object
// for the bumblebee model.
class CreatureBase : public CCreatureWorld {
 protected:
  void LoadBee() {
    Figure("World\\Models\\bumblebee", "bumblebee");
    Clip("World\\Models\\bumblebee", "bee_idle");
    Sound("Buzzz");
    LoadAll();
  }
};

// A creature that only moves where its test puts it.
class CStillCreature : public CPathedCreature {
 public:
  using CPathedCreature::CPathedCreature;
  // Leaves the position alone, so a test decides the way itself: MoveTo sets the position and a
  // separate UpdateFacing call records it.
  void Update(float, const QVec3&) override {}
  void MoveTo(const QVec3& p) { m_pObject->SetPosition(p); }
};

TEST_F(CreatureBase, AddAnimationTrackAddsThePausedClipByItsFileName) {
  LoadBee();
  CAnimatedObj* obj = Object("bumblebee", QVec3(0, 0, 0));
  CModelInstance* model = obj->GetModel();
  CAnimator* anim = AddAnimationTrack(model, "World\\Models\\bumblebee\\bee_idle.ban", true);
  ASSERT_NE(anim, nullptr);
  CAnimationTrack* track = model->FindTrack(anim);
  ASSERT_NE(track, nullptr);
  EXPECT_TRUE(track->IsPaused());
  EXPECT_TRUE(track->IsLooping());
  EXPECT_EQ(track->GetWeight(), 1);
  EXPECT_EQ(track->GetFadeRate(), 1);
  EXPECT_EQ(track->GetPlayMode(), PLAY_FORWARD);

  // A missing clip adds nothing, says so, and its operations do nothing.
  GetDebugConsole()->Clear();
  const int tracks = model->m_tracks.GetCount();
  // The name is 39 characters long, and the console line below must carry it whole, without folder
  // or extension.
  EXPECT_EQ(AddAnimationTrack(model, "World\\Models\\bumblebee\\a_clip_whose_name_is_well_over_31_chars.ban", false),
            nullptr);
  EXPECT_EQ(model->m_tracks.GetCount(), tracks);
  EXPECT_STREQ(GetDebugConsole()->GetLine(0), "Missing animation a_clip_whose_name_is_well_over_31_chars");
  // A caller may pass on the null it got for a missing clip. Such a clip counts as finished, so
  // code waiting for its end is not held up.
  model->SetPaused(nullptr, false);
  model->SetTime(nullptr, 0);
  EXPECT_TRUE(IsTrackFinished(model, nullptr));
}

TEST_F(CreatureBase, LoopSegmentsAreTypedAndTheFirstIsAir) {
  // From the start (0, 0, 0): A, B, C, D in that order, 100 apart.
  std::vector<CSceneDummy*> dummies = {
      Dummy(QVec3(100, 0, 0), {{"type", "GrOuNd"}}), Dummy(QVec3(200, 0, 0), {{"type", "air"}}),
      Dummy(QVec3(200, 100, 0), {}), Dummy(QVec3(100, 100, 0), {{"type", "water"}})};
  CCreaturePath path;
  // The start point joins the four dummies and the loop closes on it, which makes five segments.
  ASSERT_TRUE(path.CreateLoop(dummies, QVec3(0, 0, 0)));
  ASSERT_EQ(path.GetSegments().size(), 5u);
  std::vector<int> types;
  for (CDummyPath::CSegment* s : path.GetSegments())
    types.push_back(dynamic_cast<CCreaturePath::CCreatureSegment*>(s)->m_iType);
  // A segment takes its type from the dummy it leaves: 1 is ground, 2 is air, 0 is no type or an
  // unknown word such as "water". The type is matched in any case. The first segment leaves the
  // start, which has no dummy, and is air.
  EXPECT_EQ(types, (std::vector<int>{2, 1, 2, 0, 0})) << "start -> A air, A -> B ground, B -> C air, C, D unknown";
  const float total = path.GetTotalLength();
  struct {
    // Distance along the loop, then the type of the segment there and of the next one. 150 lies on
    // A -> B, so {1, 2}; total - 1 lies on the closing segment, whose next is the first again, so
    // {0, 2}.
    float distance;
    std::pair<int, int> types;
  } const cases[] = {{50, {2, 1}}, {150, {1, 2}}, {250, {2, 0}}, {total - 1, {0, 2}}};
  for (const auto& c : cases)
    EXPECT_EQ(path.GetSegmentTypes(c.distance / total), c.types) << c.distance;
}

class CPlainSegmentPath : public CCreaturePath {
 public:
  // Returns the base segment, which carries no type; the loop must refuse it rather than read a
  // type that is not there.
  CSegment* CreateSegment(const QVec3& p0, const QVec3& p1, const QVec3& p2, const QVec3& p3) override {
    return new CDummyPath::CSegment(p0, p1, p2, p3);
  }
};

using CreatureBaseDeathTest = CreatureBase;

// EXPECT_DEATH runs the block in a child process, so the fatal error does not end the test
// program. The suite name ends in DeathTest so that googletest runs it ahead of the ordinary
// suites.
TEST_F(CreatureBaseDeathTest, PlainSegmentIsFatal) {
  std::vector<CSceneDummy*> dummies = {Dummy(QVec3(100, 0, 0), {}), Dummy(QVec3(200, 0, 0), {})};
  EXPECT_DEATH(
      {
        CPlainSegmentPath path;
        path.CreateLoop(dummies, QVec3(0, 0, 0));
      },
      "Creature path construction error");
}

TEST_F(CreatureBase, TheFirstGroupNamingTheCreatureIsItsLoop) {
  LoadBee();
  Group({Dummy(QVec3(0, 500, 0), {{"creature", "other"}}), Dummy(QVec3(0, 600, 0), {})});
  Group({Dummy(QVec3(30, 0, 0), {}), Dummy(QVec3(30, 40, 0), {{"creature", "BEE7"}})});
  Group({Dummy(QVec3(1000, 0, 0), {{"creature", "bee7"}}), Dummy(QVec3(2000, 0, 0), {})});
  // The second group wins: its name sits on its second dummy and in other case, yet it comes
  // before the third group, which matches as well.
  CStillCreature bee(Object("bumblebee", QVec3(0, 0, 0), "bee7"), m_groups);
  ASSERT_TRUE(bee.HasLoop());
  // (0,0,0) -> (30,0,0) -> (30,40,0) -> back: 30 + 40 + 50.
  EXPECT_FLOAT_EQ(bee.GetPath().GetTotalLength(), 120);
  // A speed in units per second becomes a share of the loop per second: 60 / 120 = 0.5.
  EXPECT_FLOAT_EQ(bee.SpeedFor(60), 0.5f);

  CStillCreature lost(Object("bumblebee", QVec3(0, 0, 0), "nobody"), m_groups);
  EXPECT_FALSE(lost.HasLoop());
  EXPECT_EQ(lost.SpeedFor(60), 0);
  // One dummy makes no loop: nothing to divide by.
  Group({Dummy(QVec3(10, 0, 0), {{"creature", "single"}})});
  CStillCreature single(Object("bumblebee", QVec3(0, 0, 0), "single"), m_groups);
  EXPECT_FALSE(single.HasLoop());
  EXPECT_EQ(single.SpeedFor(60), 0);
}

TEST_F(CreatureBase, FacingLooksBackAlongTheWayAndKeepsItStandingStill) {
  LoadBee();
  CStillCreature bee(Object("bumblebee", QVec3(0, 0, 0)), m_groups);
  // The history is filled on construction with two different points, so it has a direction before
  // the first move.
  EXPECT_EQ(bee.GetHistory(0), QVec3(1, 0, 0));
  EXPECT_EQ(bee.GetHistory(9), QVec3(0, 0, 0));
  // Ten moves replace all ten starting points. The y of 5 would show a leftover one: looking back
  // from (100, 5, 0) to a point with y 0 would tilt the forward row.
  for (int i = 1; i <= 10; ++i) {
    bee.MoveTo(QVec3(10.0f * i, 5, 0));
    bee.UpdateFacing();
  }
  QMatrix r;
  bee.GetObject()->GetRotation(&r);
  // The oldest kept point is (10, 5, 0), the newest (100, 5, 0): forward row -x.
  EXPECT_NEAR(r._21, -1, 1e-5);
  EXPECT_NEAR(r._22, 0, 1e-5);
  EXPECT_NEAR(r._11, 0, 1e-5);
  // Forward (-1, 0, 0) x up (0, 0, 1) = (0, 1, 0).
  EXPECT_NEAR(r._12, 1, 1e-5) << "side row = forward x up";
  EXPECT_NEAR(r._33, 1, 1e-5);
  // Ten frames on the spot: nothing to look back along, the facing stays.
  for (int i = 0; i < 10; ++i)
    bee.UpdateFacing();
  // By now every kept point is (100, 5, 0), and normalising their zero difference would put NaN
  // into the matrix.
  QMatrix still;
  bee.GetObject()->GetRotation(&still);
  EXPECT_EQ(still, r);
  EXPECT_FALSE(std::isnan(still._11));
}

TEST_F(CreatureBase, FactoriesByNameInAnyCase) {
  LoadBee();
  const char* names[] = {"bumblebee", "boz_korovka", "gumidog", "dragonfly", "cvetok1", "lion", "ulitka"};
  for (const char* name : names)
    EXPECT_NE(GetCreatureFactories()->FindValue(name), nullptr) << name;
  CAnimatedObj* loud = Object("bumblebee", QVec3(0, 0, 0));
  // The factory is chosen by m_strName, not by the "name" property, which this object does not
  // have.
  loud->m_strName = "BUMBLEBEE";
  std::unique_ptr<CCreature> bee(CreateCreature(loud, m_groups));
  EXPECT_NE(dynamic_cast<CCreatureBee*>(bee.get()), nullptr);
  CAnimatedObj* plain = Object("bumblebee", QVec3(0, 0, 0));
  // The whole name has to match; a known name with a digit added finds no factory and gives null.
  plain->m_strName = "bumblebee2";
  EXPECT_EQ(CreateCreature(plain, m_groups), nullptr);

  CCreatureList list;
  // The list makes its own creature from the same object and skips one that has no factory, so the
  // count stays at 1.
  list.AddFromObject(loud, m_groups);
  list.AddFromObject(plain, m_groups);
  EXPECT_EQ(list.GetCount(), 1);
  // No group was added in this test, so the bee has no loop, and Update has to cope with that.
  list.Update(0.1f, QVec3(0, 0, 0));
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
