// The moving boat of the rowing race: strokes from the "Boat" keys through the
// game's frames, the drag, the oars' lever, the keel, the push between boats, the
// pause, the shore; the seated Luna's reactions; Ailo's curses; the rival's ring
// paths, steering and its first lily on the sample lake against the swirl.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <memory>

#include "Ostrel_src/CVFS.h"
#include "effects/CWakeArcs.h"
#include "minigames/boat/CAIMovingBoat.h"
#include "minigames/boat/CLily.h"
#include "minigames/boat/CMovingBoat.h"
#include "tests/minigames/boat/BoatTestSupport.h"
#include "world/path.h"

namespace {

float Len(const QVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

class Boat : public CBoatPiecesTest {
 protected:
  // Game frames with the script's keys (dt 0.01), the boat stepped after each.
  void Row(CMovingBoat& boat, int frames, bool input = true) {
    for (int i = 0; i < frames; ++i) {
      Step();
      m_Frame.dt = GetFrameTime();
      boat.Simulate(&m_Frame, input);
    }
  }
  std::unique_ptr<CMovingBoat> Player() {
    auto boat = std::make_unique<CMovingBoat>("boat", "artus_oar", "oar", true);
    EXPECT_TRUE(boat->IsLoaded());
    return boat;
  }
  static std::unique_ptr<CPathMesh> Lake() {
    CBufferedFile* f = g_pFileOpener->Open(BOAT_PATH_FILE);
    auto mesh = std::make_unique<CPathMesh>(f);
    g_pFileOpener->Close(f);
    return mesh;
  }
};

TEST_F(Boat, AStrokeReleasedEarlyCostsHalfASecond) {
  auto boat = Player();
  COarStroke& left = boat->GetLeftStroke();
  Script().Hold("Boat", "LeftForward", 0, 30);   // released at 0.3 s
  Script().Hold("Boat", "LeftForward", 40, 90);  // pressed again during the pause
  Row(*boat, 1);
  EXPECT_TRUE(left.IsBusy());
  EXPECT_EQ(left.GetDirection(), -1);
  EXPECT_TRUE(boat->GetComboOar().GetTrack(CAnimatedOar::RIGHT_FORWARD)->IsPaused() == false);
  Row(*boat, 30);
  EXPECT_TRUE(left.IsRecovering());
  EXPECT_FLOAT_EQ(left.GetForce(), 0.0f);
  Row(*boat, 48);  // frame 78: still recovering
  EXPECT_TRUE(left.IsRecovering());
  Row(*boat, 3);  // half a second after the release: waiting, and the key changed: idle
  EXPECT_FALSE(left.IsBusy());
  Row(*boat, 2);
  EXPECT_TRUE(left.IsBusy());  // the held key starts the next stroke
}

TEST_F(Boat, AStrokeReleasedAfterHalfASecondAllowsANewOneTwoFramesLater) {
  auto boat = Player();
  COarStroke& right = boat->GetRightStroke();
  Script().Hold("Boat", "RightForward", 0, 60);
  Script().Hold("Boat", "RightForward", 61, 120);
  Row(*boat, 61);  // frame 60: released, the stroke ended waiting for release
  EXPECT_TRUE(right.IsWaitingForRelease());
  Row(*boat, 1);  // frame 61: pressed again, but the stroke only goes idle
  EXPECT_TRUE(right.IsIdle());
  Row(*boat, 1);  // frame 62: a new stroke
  EXPECT_TRUE(right.IsBusy());
  EXPECT_FLOAT_EQ(right.GetElapsed(), 0.0f);
}

// Held through the whole second: both sides stroke once, then wait for a release.
TEST_F(Boat, BothForwardKeysHeldGiveTwoFullStrokesThenNothing) {
  auto boat = Player();
  Script().Hold("Boat", "LeftForward", 0, 250);
  Script().Hold("Boat", "RightForward", 0, 250);
  Script().Hold("Boat", "LeftForward", 260, 270);
  float peak = 0;
  for (int i = 0; i < 99; ++i) {
    Row(*boat, 1);
    peak = std::fmin(peak, boat->GetLeftStroke().GetForce());
  }
  EXPECT_NEAR(peak, -1.0f, 0.01f);  // half a sine
  EXPECT_TRUE(boat->GetLeftStroke().IsBusy());
  Row(*boat, 4);
  for (COarStroke* s : {&boat->GetLeftStroke(), &boat->GetRightStroke()}) {
    EXPECT_TRUE(s->IsWaitingForRelease());
    EXPECT_FLOAT_EQ(s->GetForce(), 0.0f);
  }
  EXPECT_LT(Len(boat->GetAngularVelocity()), 1e-4f);  // both sides alike: no turn
  EXPECT_LT(boat->GetVelocity().y, -0.5f);            // forward strokes travel towards -D
  Row(*boat, 145);
  EXPECT_TRUE(boat->GetLeftStroke().IsWaitingForRelease());
  Row(*boat, 15);  // released at 250, pressed at 260
  EXPECT_TRUE(boat->GetLeftStroke().IsBusy());
  EXPECT_FALSE(boat->GetRightStroke().IsBusy());
}

TEST_F(Boat, ABackwardStrokePushesWith045OfAForwardOne) {
  float speed[2] = {};
  const char* keys[2][2] = {{"LeftForward", "RightForward"}, {"LeftBackward", "RightBackward"}};
  for (int k = 0; k < 2; ++k) {
    auto boat = Player();
    ResetScript();
    Script().Hold("Boat", keys[k][0], 0, 50);
    Script().Hold("Boat", keys[k][1], 0, 50);
    Row(*boat, 50);
    speed[k] = boat->GetVelocity().y;
  }
  EXPECT_LT(speed[0], 0);
  EXPECT_GT(speed[1], 0);
  EXPECT_NEAR(-speed[1] / speed[0], 0.45f, 1e-3f);
}

TEST_F(Boat, DragLeverAndKeel) {
  const struct {
    QVec3 v;
    float k, limit;
    QVec3 drag;
  } drags[] = {
      {{3, 4, 0}, 0.8f, 8, {-2.4f, -3.2f, 0}},      // 5 m/s: -0.8 v
      {{6, 8, 0}, 0.8f, 8, {-48, -64, 0}},          // 10 m/s: -0.8 |v| v
      {{0, 0, 0.5f}, 1.6f, 1, {0, 0, -0.8f}},       // angular, slow
      {{0, 0, 2}, 1.6f, 1, {0, 0, -6.4f}},          // angular, fast
  };
  for (const auto& d : drags) {
    const QVec3 got = ComputeDrag(d.v, d.k, d.limit);
    EXPECT_NEAR(got.x, d.drag.x, 1e-4f);
    EXPECT_NEAR(got.y, d.drag.y, 1e-4f);
    EXPECT_NEAR(got.z, d.drag.z, 1e-4f);
  }
  auto boat = Player();
  const struct {
    float speed, lever;
  } levers[] = {{0, 1.2f}, {2.5f, 0.7f}, {5, 0.2f}, {9, 0.2f}};
  for (const auto& l : levers) {
    boat->SetVelocity(QVec3(l.speed, 0, 0));
    EXPECT_FLOAT_EQ(boat->GetLeverFactor(), l.lever) << l.speed;
  }
  // Facing +y: drag along the boat stays, sideways drag doubles.
  EXPECT_EQ(boat->KeelDrag(QVec3(0, -3, 0)), QVec3(0, -3, 0));
  EXPECT_EQ(boat->KeelDrag(QVec3(-3, 0, 0)), QVec3(-6, 0, 0));
  // One oar alone halfway through its stroke: the same push, six times the turn at
  // rest as at 5 m/s.
  float torque[2] = {}, push[2] = {};
  const float speeds[2] = {0, 5};
  for (int i = 0; i < 2; ++i) {
    CMovingBoat one("boat", "artus_oar", "oar", true);
    one.SetVelocity(QVec3(0, -speeds[i], 0));
    for (int k = 0; k < 3; ++k)
      one.FeedStrokes(0.25f, -1, 0);
    one.FeedStrokes(0.01f, -1, 0);
    EXPECT_FLOAT_EQ(one.GetLeftStroke().GetForce(), -1.0f);
    one.ApplyOarForces();
    torque[i] = one.GetTorque().z;
    push[i] = one.GetForce().y;
  }
  EXPECT_FLOAT_EQ(push[0], -5.0f);
  EXPECT_FLOAT_EQ(push[1], -5.0f);
  EXPECT_NEAR(torque[0], -0.025f * 5 * 0.6f, 1e-6f);
  EXPECT_NEAR(torque[0] / torque[1], 6.0f, 1e-4f);
}

TEST_F(Boat, TwoBoatsCloseTogetherPushApartAndThePauseFreezesThem) {
  auto a = Player();
  auto b = std::make_unique<CMovingBoat>("enemyboat", "oli", "enemyoar", true);
  a->SetPosition(QVec3(0, 0, 0));
  b->SetPosition(QVec3(200, 0, 0));
  const QVec3 push = b->GetPushFrom(a->GetBoatPosition());
  EXPECT_NEAR(push.x, -196.85f * std::cos(200 / 236.22f * 3.14159265f / 2), 1e-3f);
  EXPECT_EQ(a->GetPushFrom(QVec3(237, 0, 0)), QVec3(0, 0, 0));
  for (int i = 0; i < 30; ++i) {
    a->AddForce(b->GetPushFrom(a->GetBoatPosition()), QVec3(0, 0, 0));
    b->AddForce(a->GetPushFrom(b->GetBoatPosition()), QVec3(0, 0, 0));
    Clock().Step();
    m_Frame.dt = GetFrameTime();
    a->Simulate(&m_Frame, false);
    b->Simulate(&m_Frame, false);
  }
  EXPECT_LT(a->GetBoatPosition().x, -1);
  EXPECT_GT(b->GetBoatPosition().x, 201);
  // Paused: no time passes, keys are not read, nothing moves.
  const QVec3 at = a->GetBoatPosition();
  g_bGamePaused = 1;
  Script().Hold("Boat", "LeftForward", 0, 20);
  Row(*a, 20);
  EXPECT_TRUE(a->GetLeftStroke().IsIdle());
  EXPECT_EQ(a->GetBoatPosition(), at);
  CWakeArcs arcs;
  a->SpawnWakes(arcs, 0);  // a frame without time spawns nothing
  EXPECT_EQ(arcs.GetCount(), 0);
  g_bGamePaused = 0;
}

TEST_F(Boat, TheShoreStopsTheBoatAndKnocksAtMostEveryThirdOfASecond) {
  auto lake = Lake();
  auto boat = Player();
  boat->SetPathMesh(lake.get());
  boat->SetPosition(QVec3(0, -BOAT_LAKE_RADIUS + 100, 0));
  boat->SetVelocity(QVec3(0, -4, 0));
  for (int i = 0; i < 100; ++i) {
    Clock().Step();
    m_Frame.dt = GetFrameTime();
    boat->AddForce(QVec3(0, -8, 0), QVec3(0, 0, 0));
    boat->Simulate(&m_Frame, false);
  }
  float height = 0;
  EXPECT_GE(lake->GetHeight(boat->GetBoatPosition(), &height), 0);
  const int knocks = Sounds().Count("Boat\\Sounds\\collision");
  EXPECT_GE(knocks, 1);
  EXPECT_LE(knocks, 4);  // a second against the shore
  EXPECT_EQ(Sounds().CountLooping("Boat\\Sounds\\collision"), 0);
}

class BoatGirl : public CBoatPiecesTest {
 protected:
  void SetUp() override {
    CBoatPiecesTest::SetUp();
    Clock().SetDelta(0.05);
  }
  // Her frames; part 0 plays its tracks (and their events) as drawing would.
  void Live(CCompositeBoatGirl& girl, int frames, int lilies) {
    for (int i = 0; i < frames; ++i) {
      CFrameTime frame = Tick();
      girl.StepState(&frame, lilies);
      girl.UpdateAnimation(&frame);
      if (girl.IsLoaded())
        girl.GetPart(0)->GetModel()->Update();
    }
  }
  static bool Is(const CCompositeBoatGirl& girl, int anim) { return girl.GetCurrent() == girl.GetAnim(anim); }
};

TEST_F(BoatGirl, APickWhileBreathingApplaudsAtOnceAndHoldsIdleMoves) {
  Feed({0});  // idle timer 4.1 s, then always breathe
  CCompositeBoatGirl girl;
  girl.Load();
  ASSERT_TRUE(girl.IsLoaded());
  Live(girl, 20, 0);
  ASSERT_TRUE(Is(girl, CCompositeBoatGirl::BREATHE));
  const float timer = girl.GetIdleTimer();
  Live(girl, 1, 1);
  EXPECT_TRUE(Is(girl, CCompositeBoatGirl::APPLAUSE));
  EXPECT_NEAR(girl.GetIdleTimer(), timer + 2.4f - 0.05f, 1e-4f);
  // The claps of the clip sound.
  Live(girl, 30, 1);
  EXPECT_GE(Sounds().Count("Boat\\Sounds\\clap"), 2);
  EXPECT_EQ(Sounds().CountLooping("Boat\\Sounds\\clap"), 0);
}

TEST_F(BoatGirl, NoApplauseWhileFixingHairOrSittingRight) {
  const struct {
    int rand;  // above 67 mod 101 (an idle move), and mod 69 the move
    int anim;
  } cases[] = {{193, CCompositeBoatGirl::FIX_HAIR}, {272, CCompositeBoatGirl::MOVE_RIGHT}};
  for (const auto& c : cases) {
    Feed({c.rand});
    CCompositeBoatGirl girl;
    girl.Load();
    for (int i = 0; i < 1200 && !Is(girl, c.anim); ++i)
      Live(girl, 1, 0);
    ASSERT_TRUE(Is(girl, c.anim)) << c.rand;
    const int seen = Sounds().Count("Boat\\Sounds\\clap");
    for (int i = 0; i < 80; ++i) {
      Live(girl, 1, 1);
      EXPECT_FALSE(Is(girl, CCompositeBoatGirl::APPLAUSE)) << c.rand;
    }
    EXPECT_EQ(Sounds().Count("Boat\\Sounds\\clap"), seen);
    EXPECT_EQ(Sounds().CountLooping("Boat\\Sounds\\clap"), 0);
  }
}

TEST_F(BoatGirl, AWinStartsTheApplauseOnceThenCyclesIt) {
  Feed({0});
  CCompositeBoatGirl girl;
  girl.Load();
  Live(girl, 5, 0);
  girl.StartApplause();
  EXPECT_TRUE(girl.IsApplauding());
  int starts = 0;
  CAnimRes* last = girl.GetCurrent();
  for (int i = 0; i < 200; ++i) {
    Live(girl, 1, 0);
    if (girl.GetCurrent() != last && Is(girl, CCompositeBoatGirl::START_APPLAUSE))
      ++starts;
    last = girl.GetCurrent();
  }
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(Is(girl, CCompositeBoatGirl::CYCLE_APPLAUSE));
}

TEST_F(BoatGirl, WithoutTheClothFileSheStaysUnloadedAndTheBoatFails) {
  ASSERT_EQ(std::rename("QW_BigFile/DressingLuna/Config/cloth_models.xml", "QW_BigFile/cloth_models.xml"), 0);
  {
    CCompositeBoatGirl girl;
    girl.Load();
    EXPECT_FALSE(girl.IsLoaded());
    Live(girl, 3, 1);
    CWakeArcs arcs;
    girl.UpdateHandWake(arcs, 0.05f);
    CMovingBoat boat("boat", "artus_oar", "oar", true);
    EXPECT_FALSE(boat.IsLoaded());
  }
  ASSERT_EQ(std::rename("QW_BigFile/cloth_models.xml", "QW_BigFile/DressingLuna/Config/cloth_models.xml"), 0);
}

TEST_F(BoatGirl, AiloCursesMoreOftenWhileRowingStraight) {
  const struct {
    bool moving;
    float first;  // seconds to the first curse with rand() 0
    int curse;
  } cases[] = {{true, 7.0f, 0}, {false, 20.0f, 1}};
  for (const auto& c : cases) {
    Feed({0});
    CBoatAilo ailo;
    float t = 0;
    while (!ailo.IsCursing() && t < 30) {
      ailo.Update(0.05f, c.moving);
      t += 0.05f;
    }
    EXPECT_NEAR(t, c.first, 0.06f) << c.moving;
    EXPECT_EQ(ailo.GetCurse(), c.curse);
    EXPECT_NEAR(c.moving ? ailo.GetMoveCurseTimer() : ailo.GetIdleCurseTimer(), c.first, 0.01f);
    EXPECT_FALSE(ailo.GetModel()->IsPaused(ailo.GetCurseClip(c.curse)));
  }
}

class RivalBoat : public CBoatPiecesTest {};

TEST_F(RivalBoat, RingPathsRunTheShorterWay) {
  CAIMovingBoat rival("enemyboat", "enemyoar");
  const struct {
    int from, to;
    std::list<int> path;
  } cases[] = {{0, 2, {0, 1, 2}},       {0, 4, {0, 1, 2, 3, 4}}, {4, 0, {4, 3, 2, 1, 0}},
               {0, 6, {0, 7, 6}},       {6, 1, {6, 7, 0, 1}},    {3, 3, {3}},
               {1, 7, {1, 0, 7}},       {3, 7, {3, 4, 5, 6, 7}}, {7, 3, {7, 6, 5, 4, 3}}};
  for (const auto& c : cases) {
    rival.SetPosition(rival.GetRingPoint(c.from));
    rival.PlanRingPath(rival.GetRingPoint(c.to));
    EXPECT_EQ(rival.GetPath(), c.path) << c.from << " to " << c.to;
  }
}

// Facing +y, the boat travels towards -y.
TEST_F(RivalBoat, FarAndAheadItRowsWithBothOarsNearItOnlyTurns) {
  CAIMovingBoat rival("enemyboat", "enemyoar");
  rival.SetPosition(QVec3(0, 0, 0));
  const struct {
    QVec3 target;
    int side;
  } cases[] = {
      {{0, -2000, 0}, 0},
      {{2000 * std::sin(0.26f), -2000 * std::cos(0.26f), 0}, 0},   // 15 degrees off
      {{2000 * std::sin(0.35f), -2000 * std::cos(0.35f), 0}, -1},  // 20 degrees off: the right oar
      {{-2000 * std::sin(0.35f), -2000 * std::cos(0.35f), 0}, 1},  // the left oar
      {{0, -470, 0}, 1},                                          // within 472.44: turn
      {{0, 2000, 0}, 1},                                          // behind
  };
  for (const auto& c : cases) {
    rival.SetTargetPoint(c.target);
    EXPECT_EQ(rival.ChooseSide(), c.side) << c.target.x << "," << c.target.y;
  }
  rival.SetTargetPoint(QVec3(0, -2000, 0));
  CFrameTime frame = Tick();
  rival.Update(&frame);
  EXPECT_TRUE(rival.IsMoving());
  EXPECT_TRUE(rival.GetLeftStroke().IsBusy());
  EXPECT_TRUE(rival.GetRightStroke().IsBusy());
  EXPECT_FLOAT_EQ(rival.GetLeftStroke().GetForce(), 0.0f);  // sin(0) on its first frame
  // The same lily straight ahead but within 472.44: one oar only.
  CAIMovingBoat near("enemyboat", "enemyoar");
  near.SetPosition(QVec3(0, 0, 0));
  near.SetTargetPoint(QVec3(0, -470, 0));
  frame = Tick();
  near.Update(&frame);
  EXPECT_TRUE(near.IsTurning());
  EXPECT_TRUE(near.GetLeftStroke().IsBusy());
  EXPECT_TRUE(near.GetRightStroke().IsIdle());
  // A point counts as reached at 177.165, a lily at 118.11.
  rival.SetTargetPoint(QVec3(0, -170, 0));
  EXPECT_FALSE(rival.HasTarget());
}

// Alone on the sample lake from its start: it makes for the nearest lily, rows in
// and picks it, then re-plans over the ring for the nearest one left. A boat feels
// a lily's swirl as it is (up to 19.685, nearly four oars), so it closes in only
// where the turning swirl leaves it alone. Update-only frames of 1/30 s on the test
// clock.
TEST_F(RivalBoat, AloneOnTheLakeItPicksTheNearestLilyAndPlansTheNext) {
  Seed(5);
  CBufferedFile* f = g_pFileOpener->Open(BOAT_PATH_FILE);
  CPathMesh lake(f);
  g_pFileOpener->Close(f);
  CLilyField field;
  field.CreateObjects();
  field.AddKeepClear(QVec3(1000, 1000, 0));
  field.AddKeepClear(QVec3(-1000, -1000, 0));
  field.Layout(lake);
  CAIMovingBoat rival("enemyboat", "enemyoar");
  ASSERT_TRUE(rival.IsLoaded());
  rival.SetPathMesh(&lake);
  // Beside a lily on the far side from its swirl, just out of reach: the boat
  // takes the whole push.
  const CLily* beside = field.GetLily(4);
  const QVec3 far = beside->GetCentre() - beside->GetSwirlDirection() * 150.0f;
  rival.SetPosition(far);
  const QVec3 swirl = field.SwirlForceAt(far);
  EXPECT_GT(Len(swirl), 16);
  EXPECT_FALSE(rival.CMovingBoat::CollectLilies(field, nullptr));
  EXPECT_NEAR(rival.GetForce().x, swirl.x, 1e-4f);
  EXPECT_NEAR(rival.GetForce().y, swirl.y, 1e-4f);
  CFrameTime still;
  rival.Simulate(&still, false);  // a step without time clears the force
  rival.SetPosition(QVec3(-1000, -1000, 0));
  rival.Reset();
  Clock().SetDelta(1.0 / 30);
  rival.CollectLilies(field, nullptr);  // the first call plans
  CLily* first = rival.GetTargetLily();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, field.FindNearest(QVec3(-1000, -1000, 0), nullptr));
  float seconds = 0;
  while (first->IsActive() && seconds < 60) {
    CFrameTime frame = Tick();
    rival.Update(&frame);
    rival.CollectLilies(field, nullptr);
    seconds += frame.dt;
  }
  EXPECT_FALSE(first->IsActive()) << seconds;
  EXPECT_EQ(rival.GetLilies(), 1);
  EXPECT_EQ(field.CountActive(), 11);
  EXPECT_EQ(rival.GetTargetLily(), field.FindNearest(rival.GetBoatPosition(), nullptr));
  EXPECT_TRUE(rival.GetTargetLily()->IsActive());
  EXPECT_TRUE(rival.HasTarget());
}

}  // namespace
