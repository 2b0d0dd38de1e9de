// Ambient birds: the random birds' spawn rhythm, chords and pool limit, the bird
// paths' settings, launch rhythm and flight time, the frames of the animation,
// mirroring by the direction of flight, and the fatal missing textures.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CBirdManager.h"
#include "scene/smartrender.h"
#include "tests/effects/LevelEffectsTestSupport.h"

namespace {

class BirdManager : public CLevelFxWorld {
 protected:
  // A straight path of two dummies `length` apart along x.
  bool AddLine(CBirdManager* m, float length, const SDummyProps& settings) {
    SDummyProps header = settings;
    header.insert(header.begin(), {"Loader", "path"});
    CDummyGroup g = Group({{{0, 0, 300}, header}, {{length, 0, 300}, {}}});
    return m->AddPath(&g);
  }
};

TEST_F(BirdManager, RandomBirdAtOnceThenEveryThreeSeconds) {
  LoadLevelTextures();
  CBirdManager birds;
  const QVec3 camera(500, -200, 100);
  const float dt = 0.125f;  // exact in binary: 24 steps are 3 s
  struct SAt {
    float time;
    int flying;
  };
  // Spawns at 0, 3, 6 and 9 s (each crossing lasts 11 s or more).
  const SAt expected[] = {{0.05f, 1}, {2.95f, 1}, {3.05f, 2}, {5.95f, 2}, {6.05f, 3}, {9.05f, 4}};
  float t = 0;
  for (const SAt& e : expected) {
    while (t < e.time) {
      birds.Update(dt, camera);
      t += dt;
    }
    EXPECT_EQ(birds.GetRandomCount(), e.flying) << "at " << e.time << " s";
  }
  for (int i = 0; i < birds.GetRandomCount(); ++i) {
    const CRandomBird* b = birds.GetRandomBird(i);
    const QVec3 s = b->GetStart() - camera, e = b->GetEnd() - camera;
    const float d = std::hypot(s.x, s.y);
    EXPECT_GE(d, 3000 - 0.5f);
    EXPECT_LE(d, 4000 + 0.5f);
    EXPECT_NEAR(std::hypot(e.x, e.y), d, 0.5f) << "the end lies on the same circle";
    EXPECT_GE(s.z, 400 - 0.01f);
    EXPECT_LE(s.z, 500 + 0.01f);
    EXPECT_FLOAT_EQ(e.z, s.z);
    const float cosine = (s.x * e.x + s.y * e.y) / (d * d);
    EXPECT_NEAR(cosine, std::cos(150 * 3.1415927f / 180), 1e-3f) << "150 degrees around the camera";
    EXPECT_NEAR(b->GetDuration(), 2 * d * std::sin(75 * 3.1415927f / 180) / 472.44f, 1e-2f);
    EXPECT_FLOAT_EQ(b->GetSize(), 32);
  }
}

TEST_F(BirdManager, ThirtyRandomBirdsAtMostAndTheSpawnWaitsForAFreeSlot) {
  LoadLevelTextures();
  CBirdManager birds;
  for (int i = 0; i < 40; ++i)
    birds.SpawnRandomBird(3, QVec3(0, 0, 0));
  EXPECT_EQ(birds.GetRandomCount(), 30);
  EXPECT_LE(birds.GetSpawnTimer(), 0) << "a full pool leaves the timer run out";
}

TEST_F(BirdManager, PathSettingsFromTheLastPathMember) {
  LoadLevelTextures();
  struct SCase {
    const char* name;
    std::vector<SDummySpec> group;
    bool taken;
    int row, rows, columns, count;
    float size;
  };
  const SCase cases[] = {
      {"defaults", {{{0, 0, 0}, {{"Loader", "PATH"}}}, {{100, 0, 0}, {}}}, true, 0, 4, 4, 3, 40},
      {"values truncated",
       {{{0, 0, 0}, {{"Loader", "path"}, {"row", "2.9"}, {"rows", "8"}, {"columns", "6.5"}, {"count", "5"},
                     {"size", "12.5"}, {"texture", "leaf"}}},
        {{100, 0, 0}, {}}},
       true, 2, 8, 6, 5, 12.5f},
      // The later member's absent keys give the defaults, but an absent "size"
      // keeps the size the earlier member set.
      {"last member wins",
       {{{0, 0, 0}, {{"Loader", "path"}, {"count", "7"}, {"size", "10"}}},
        {{100, 0, 0}, {{"Loader", "path"}, {"row", "1"}}},
        {{50, 50, 0}, {{"Loader", "other"}, {"count", "9"}}}},
       true, 1, 4, 4, 3, 10},
      {"one dummy", {{{0, 0, 0}, {{"Loader", "path"}}}}, false, 0, 0, 0, 0, 0},
      {"no path loader", {{{0, 0, 0}, {{"Loader", "magic"}}}, {{100, 0, 0}, {}}}, false, 0, 0, 0, 0, 0},
  };
  for (const SCase& c : cases) {
    CBirdManager birds;
    CDummyGroup g = Group(c.group);
    ASSERT_EQ(birds.AddPath(&g), c.taken) << c.name;
    if (!c.taken) {
      EXPECT_TRUE(birds.GetPaths().empty()) << c.name;
      continue;
    }
    const CBirdPath* p = birds.GetPaths()[0];
    EXPECT_EQ(p->GetRow(), c.row) << c.name;
    EXPECT_EQ(p->GetRows(), c.rows) << c.name;
    EXPECT_EQ(p->GetColumns(), c.columns) << c.name;
    EXPECT_EQ(p->GetCount(), c.count) << c.name;
    EXPECT_FLOAT_EQ(p->GetSize(), c.size) << c.name;
    EXPECT_NEAR(p->GetLaunchInterval(), p->GetTotalLength() / (c.count + 1) / 196.85f, 1e-4f) << c.name;
  }
}

// 1968.5 units with "count" 3: a launch every 2.5 to 3.5 s, each flight 10 s.
TEST_F(BirdManager, PathLaunchesEveryTwoAndAHalfToThreeAndAHalfSeconds) {
  LoadLevelTextures();
  CBirdManager birds;
  ASSERT_TRUE(AddLine(&birds, 1968.5f, {{"count", "3"}}));
  const CBirdPath* path = birds.GetPaths()[0];
  EXPECT_NEAR(path->GetTotalLength(), 1968.5f, 0.01f);
  EXPECT_NEAR(path->GetLaunchInterval(), 2.5f, 1e-4f);
  const float dt = 0.01f;
  std::vector<float> launches;
  float t = 0;
  for (int i = 0; i < 4000; ++i, t += dt) {
    const float timer = path->GetLaunchTimer();
    birds.Update(dt, QVec3(0, -1000, 0));
    if (path->GetLaunchTimer() > timer)  // a launch sets the timer anew
      launches.push_back(t);
  }
  ASSERT_GE(launches.size(), 10u);
  EXPECT_FLOAT_EQ(launches[0], 0) << "the first bird leaves at the first update";
  for (size_t i = 1; i < launches.size(); ++i) {
    EXPECT_GE(launches[i] - launches[i - 1], 2.5f - dt) << i;
    EXPECT_LE(launches[i] - launches[i - 1], 3.5f + 2 * dt) << i;
  }
  EXPECT_LE(birds.GetPathBirdCount(), 4) << "about count birds on the path";
  CTrolleyBird bird;
  bird.Start(path->GetTexture(), SBirdSheet{4, 4, 0, 4}, path, 40);
  EXPECT_NEAR(bird.GetDuration(), 10, 1e-4f);
  QVec3 start, end;
  path->GetPointByFraction(&start, 0);
  bird.Update(5, QVec3(0, -1000, 0));
  EXPECT_NEAR(std::fabs(bird.GetPosition().x - start.x), 984.25f, 1) << "half way after 5 s";
  EXPECT_TRUE(bird.IsFlying());
  bird.Update(5, QVec3(0, -1000, 0));
  EXPECT_FALSE(bird.IsFlying());
}

TEST_F(BirdManager, APathWaitsWhileThirtyPathBirdsFly) {
  LoadLevelTextures();
  CBirdManager birds;
  for (int i = 0; i < 31; ++i)
    ASSERT_TRUE(AddLine(&birds, 5000, {}));
  birds.SpawnPathBirds(0.5f);
  EXPECT_EQ(birds.GetPathBirdCount(), 30);
  EXPECT_FLOAT_EQ(birds.GetPaths()[30]->GetLaunchTimer(), 0) << "its timer did not run";
  EXPECT_GT(birds.GetPaths()[29]->GetLaunchTimer(), 0);
}

TEST_F(BirdManager, FinishedBirdsLeaveThePoolAndTheirSlotsAreReused) {
  LoadLevelTextures();
  CBirdManager birds;
  ASSERT_TRUE(AddLine(&birds, 196.85f, {{"count", "0"}}));  // 1 s per flight, a launch every 1..2 s
  CSmartRenderer renderer;
  birds.Update(0.5f, QVec3(0, 0, 0));
  EXPECT_EQ(birds.GetPathBirdCount(), 1);
  EXPECT_EQ(birds.GetRandomCount(), 1);
  birds.AddToRenderer(&renderer);
  EXPECT_EQ(renderer.GetCount(), 2) << "every flying bird is queued";
  EXPECT_EQ(renderer.GetItem(0), birds.GetRandomBird(0));
  EXPECT_EQ(renderer.GetItem(1), birds.GetPathBird(0));
  birds.Update(0.6f, QVec3(0, 0, 0));
  EXPECT_EQ(birds.GetPathBirdCount(), 0) << "1.1 s after its start the bird is free again";
}

TEST(BirdFx, FramesAdvanceEverySixHundredthsOfASecond) {
  CRandomBird bird;
  bird.Start(nullptr, SBirdSheet{4, 4, 1, 4}, QVec3(0, 1000, 0), QVec3(10000, 1000, 0));
  EXPECT_EQ(bird.GetFrame(), 0);
  std::vector<int> frames;
  for (int i = 0; i < 5; ++i) {
    bird.Update(0.06f, QVec3(0, 0, 0));
    frames.push_back(bird.GetFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1}));
  // The timer restarts at 0.06 s: steps of 0.04 s change the frame every other step.
  CRandomBird slow;
  slow.Start(nullptr, SBirdSheet{4, 4, 1, 4}, QVec3(0, 1000, 0), QVec3(10000, 1000, 0));
  frames.clear();
  for (int i = 0; i < 5; ++i) {
    slow.Update(0.04f, QVec3(0, 0, 0));
    frames.push_back(slow.GetFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3}));
  // Row 1 of 4, frame 1: u 0.25..0.5, v 0.75 down to 0.5.
  const float us[2] = {bird.GetVertex(0).u, bird.GetVertex(1).u};
  EXPECT_FLOAT_EQ(std::min(us[0], us[1]), 0.25f);
  EXPECT_FLOAT_EQ(std::max(us[0], us[1]), 0.5f);
  EXPECT_FLOAT_EQ(bird.GetVertex(0).v, 0.75f);
  EXPECT_FLOAT_EQ(bird.GetVertex(2).v, 0.5f);
}

// The eye at the origin, the bird 1000 ahead along +y: moving toward -x it crosses
// the view leftwards and shows the picture as drawn.
TEST(BirdFx, DirectionOfFlightMirrorsThePicture) {
  struct SCase {
    const char* name;
    QVec3 end;
    bool leftwards;
  };
  const SCase cases[] = {
      {"leftwards", {-1000, 1000, 0}, true},
      {"rightwards", {1000, 1000, 0}, false},
      {"toward the camera", {0, 10, 0}, true},
      {"away from the camera", {0, 5000, 0}, true},
  };
  for (const SCase& c : cases) {
    CRandomBird bird;
    bird.Start(nullptr, SBirdSheet{4, 4, 0, 4}, QVec3(0, 1000, 0), c.end);
    bird.Update(0, QVec3(0, 0, 0));  // from the origin to the start
    bird.Update(0.5f, QVec3(0, 0, 0));
    EXPECT_EQ(bird.MovedLeftwards(), c.leftwards) << c.name;
    const float u0 = bird.GetFrame() * 0.25f, u1 = u0 + 0.25f;
    EXPECT_FLOAT_EQ(bird.GetVertex(0).u, c.leftwards ? u1 : u0) << c.name;
    EXPECT_FLOAT_EQ(bird.GetVertex(1).u, c.leftwards ? u0 : u1) << c.name;
    // The bottom corners keep the u of the top corners above them.
    EXPECT_FLOAT_EQ(bird.GetVertex(2).u, bird.GetVertex(0).u) << c.name;
    EXPECT_FLOAT_EQ(bird.GetVertex(3).u, bird.GetVertex(1).u) << c.name;
    // The quad faces the eye: 32 across, 32 high, centred on the bird.
    const CBirdFx::SVertex& v0 = bird.GetVertex(0);
    const CBirdFx::SVertex& v3 = bird.GetVertex(3);
    const QVec3 p = bird.GetPosition();
    EXPECT_NEAR((v0.position[0] + v3.position[0]) / 2, p.x, 1e-2f) << c.name;
    EXPECT_NEAR((v0.position[2] + v3.position[2]) / 2, p.z, 1e-2f) << c.name;
    EXPECT_NEAR(v0.position[2] - v3.position[2], 32, 1e-2f) << c.name;
  }
}

TEST_F(BirdManager, MissingTexturesAreFatal) {
  LoadLevelTextures("birds");
  CBirdManager birds;
  CDummyGroup named = Group({{{0, 0, 0}, {{"Loader", "path"}, {"texture", "crows"}}}, {{100, 0, 0}, {}}});
  EXPECT_EXIT(birds.AddPath(&named), testing::ExitedWithCode(1), ConsoleTextPattern("Texture crows not found"));
  EXPECT_EXIT(birds.Update(0.1f, QVec3(0, 0, 0)), testing::ExitedWithCode(1),
              ConsoleTextPattern("Texture birds not found"));
}

}  // namespace
