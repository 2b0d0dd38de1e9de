// Magic sparkle clouds: which dummies make a cloud and with what settings, the
// spawn rhythm (at once, then every 2 / count to 2.6 / count s, one per update,
// never into a full array), the half-sine size, the ellipse facing the eye, the
// spawn along +x with the eye at the centre, the visible distance and the fatal
// missing texture.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CMagicCloud.h"
#include "effects/EffectSupport.h"
#include "tests/effects/LevelEffectsTestSupport.h"

namespace {

// Tests CMagicCloud from two sides. The settings tests feed dummies to CMagicCloudManager and read
// back the cloud it makes, so they load textures first, because a name that can't be found ends
// the process. The behaviour tests call Init directly with a null texture, then step Update with a
// chosen frame time and eye position and read the live records. Lives, intervals and spawn places
// vary, so those tests check ranges, with slack for the frame length.
constexpr float kMagicCloudPi = 3.1415927f;

class MagicCloud : public CLevelFxWorld {};
class MagicCloudLogic : public CLevelFxLogic {};

TEST_F(MagicCloud, OnlyMagicDummiesWithRecordsMakeClouds) {
  LoadLevelTextures();
  struct SCase {
    const char* name;
    SDummyProps properties;
    bool taken;
  };
  // The loader name matches in any case but must match whole: "magicpear" begins with "magic" and
  // is still refused. A count of 0 or below is refused although loader and texture are good.
  const SCase cases[] = {
      {"capitals", {{"Loader", "MAGIC"}, {"texture", "sparkle"}}, true},
      {"another loader", {{"Loader", "magicpear"}, {"texture", "sparkle"}}, false},
      {"no loader", {{"texture", "sparkle"}}, false},
      {"count 0", {{"Loader", "magic"}, {"texture", "sparkle"}, {"count", "0"}}, false},
      {"negative count", {{"Loader", "magic"}, {"texture", "sparkle"}, {"count", "-3"}}, false},
  };
  for (const SCase& c : cases) {
    CMagicCloudManager clouds;
    EXPECT_EQ(clouds.AddFromObject(Dummy({{10, 20, 30}, c.properties})), c.taken) << c.name;
    EXPECT_EQ(clouds.GetCount(), c.taken ? 1 : 0) << c.name;
  }
}

TEST_F(MagicCloud, SettingsAndDefaults) {
  LoadLevelTextures();
  CMagicCloudManager clouds;
  ASSERT_TRUE(clouds.AddFromObject(Dummy({{10, 20, 30}, {{"Loader", "magic"}, {"texture", "sparkle"}}})));
  // Each setting here differs from its default, and the two radii differ from each other, so a
  // swapped or ignored key shows up.
  ASSERT_TRUE(clouds.AddFromObject(
      Dummy({{1, 2, 3},
             {{"Loader", "magic"}, {"texture", "magic2"}, {"upradius", "50"}, {"rightradius", "70"}, {"size", "12"},
              {"visibledist", "900"}, {"movetocamera", "5"}, {"count", "10.7"}}})));
  const CMagicCloud* d = clouds.GetCloud(0);
  EXPECT_EQ(d->GetCentre(), QVec3(10, 20, 30));
  EXPECT_FLOAT_EQ(d->GetUpRadius(), 100);
  EXPECT_FLOAT_EQ(d->GetRightRadius(), 100);
  EXPECT_FLOAT_EQ(d->GetSize(), 8.5f);
  EXPECT_FLOAT_EQ(d->GetVisibleDistance(), 1500);
  EXPECT_FLOAT_EQ(d->GetMoveToCamera(), 20);
  EXPECT_EQ(d->GetCapacity(), 100);
  // The interval limits come from the count: 2 / 100 = 0.02 s and 2.6 / 100 = 0.026 s.
  EXPECT_FLOAT_EQ(d->GetSpawnIntervalMin(), 0.02f);
  EXPECT_FLOAT_EQ(d->GetSpawnIntervalMax(), 0.026f);
  EXPECT_EQ(d->GetTexture(), FindEffectTextureOrNull("sparkle"));
  const CMagicCloud* e = clouds.GetCloud(1);
  EXPECT_FLOAT_EQ(e->GetUpRadius(), 50);
  EXPECT_FLOAT_EQ(e->GetRightRadius(), 70);
  EXPECT_FLOAT_EQ(e->GetSize(), 12);
  EXPECT_FLOAT_EQ(e->GetVisibleDistance(), 900);
  EXPECT_FLOAT_EQ(e->GetMoveToCamera(), 5);
  EXPECT_EQ(e->GetCapacity(), 10) << "count truncated";
  EXPECT_EQ(e->GetTexture(), FindEffectTextureOrNull("magic2"));
}

TEST_F(MagicCloudLogic, SpawnsAtOnceThenEveryTwoToTwoPointSixOverCountSeconds) {
  CMagicCloud cloud;
  // The arguments after the texture are up radius, right radius, push toward the eye, count, size
  // and visible distance. A count of 10 gives intervals of 0.2 to 0.26 s.
  cloud.Init(QVec3(0, 0, 0), nullptr, 100, 100, 20, 10, 8.5f, 1500);
  const QVec3 eye(0, -500, 0);
  const float dt = 0.005f;
  std::vector<float> spawns;
  float t = 0;
  for (int i = 0; i < 400; ++i, t += dt) {
    const int before = cloud.GetLiveCount();
    cloud.Update(dt, eye);
    ASSERT_LE(cloud.GetLiveCount() - before, 1);
    if (cloud.GetLiveCount() > before)
      spawns.push_back(t);
  }
  ASSERT_GE(spawns.size(), 6u);
  EXPECT_FLOAT_EQ(spawns[0], 0);
  for (size_t i = 1; i < spawns.size(); ++i) {
    EXPECT_GE(spawns[i] - spawns[i - 1], 0.2f - 1e-4f) << i;
    // An interval that runs out inside a frame is acted on only at the next update, so a gap may
    // be up to one dt longer than 0.26 s. The 1e-4 absorbs the rounding of the summed times.
    EXPECT_LE(spawns[i] - spawns[i - 1], 0.26f + dt + 1e-4f) << i;
  }
  // Long frames: still one sparkle per update.
  CMagicCloud slow;
  // With a count of 100, a 0.5 s frame spans at least 19 intervals, yet the backlog is not made
  // up. The three updates end before the first sparkle's shortest life of 1.5 s, so no death hides
  // a spawn.
  slow.Init(QVec3(0, 0, 0), nullptr, 100, 100, 20, 100, 8.5f, 1500);
  for (int i = 1; i <= 3; ++i) {
    slow.Update(0.5f, eye);
    EXPECT_EQ(slow.GetLiveCount(), i);
  }
}

// A cloud set up directly with no record never writes one, however long it runs.
TEST_F(MagicCloudLogic, ACloudWithoutRecordsSpawnsNothing) {
  for (int count : {0, -4}) {
    CMagicCloud cloud;
    // The eye used below is 500 units away, inside the visible distance of 1500, so only the lack
    // of records can stop the spawning.
    cloud.Init(QVec3(0, 0, 0), nullptr, 100, 100, 20, count, 8.5f, 1500);
    EXPECT_EQ(cloud.GetCapacity(), 0);
    for (int i = 0; i < 5; ++i)
      cloud.Update(0.5f, QVec3(0, -500, 0));
    EXPECT_EQ(cloud.GetLiveCount(), 0) << count;
  }
}

// The edge of the quad is the current size: 0 at birth, full at mid-life, 0 at the end.
TEST_F(MagicCloudLogic, SizeFollowsAHalfSineOverTheLife) {
  CMagicCloud cloud;
  // A count of 1 leaves a single record, and the next spawn is at least 2 s off, no sooner than
  // the longest life. Record 0 is therefore the same sparkle throughout the loop.
  cloud.Init(QVec3(0, 0, 0), nullptr, 100, 100, 20, 1, 10, 1500);
  const QVec3 eye(0, -500, 0);
  cloud.Update(0.01f, eye);
  ASSERT_EQ(cloud.GetLiveCount(), 1);
  const float life = cloud.GetSparkle(0).life;
  EXPECT_GE(life, 1.5f);
  EXPECT_LE(life, 2.0f);
  float biggest = 0;
  for (float t = 0.01f; cloud.GetLiveCount() == 1 && t < 3; t += 0.01f) {
    cloud.Update(0.01f, eye);
    // The update may have ended the sparkle, so the count is checked again before record 0 is
    // read.
    if (cloud.GetLiveCount() == 0)
      break;
    const CMagicCloud::SSparkle& s = cloud.GetSparkle(0);
    // For example, 1 s left of a 2 s life gives sin(pi / 2) * 10 = 10, and 0.5 s left gives about
    // 7.07.
    const float expected = TableSin(s.remaining / s.life * kMagicCloudPi) * 10;
    ASSERT_FLOAT_EQ(s.size, expected);
    const float fraction = 1 - s.remaining / s.life;
    // At 2% from either end the sine gives about 0.63, well under the limit of 1.5.
    if (fraction < 0.02f || fraction > 0.98f) {
      EXPECT_LT(s.size, 1.5f) << "small at birth and at the end";
    }
    const QVec3 edge(s.vertices[1].position[0] - s.vertices[0].position[0],
                     s.vertices[1].position[1] - s.vertices[0].position[1],
                     s.vertices[1].position[2] - s.vertices[0].position[2]);
    ASSERT_NEAR(Vec3Length(&edge), s.size, 1e-2f);
    biggest = std::max(biggest, s.size);
  }
  EXPECT_NEAR(biggest, 10, 0.05f) << "the full size at mid-life";
}

// Sparkles fill an upright ellipse across the view, pushed toward the eye.
TEST_F(MagicCloudLogic, SparklesFillAnEllipseFacingTheEye) {
  const QVec3 centre(100, 200, 50);
  const QVec3 eye(100 + 600, 200 + 800, 50);  // along (0.6, 0.8, 0)
  CMagicCloud cloud;
  // A count of 1000 makes every interval at most 0.0026 s, shorter than the 0.01 s frame, so a
  // spawn is due on each update.
  cloud.Init(centre, nullptr, 30, 80, 20, 1000, 8.5f, 1500);
  // Two unit vectors at right angles in the horizontal plane. They split an offset into the push
  // toward the eye and the sideways part.
  const QVec3 toward(0.6f, 0.8f, 0), across(-0.8f, 0.6f, 0);
  for (int i = 0; i < 200; ++i) {
    cloud.Update(0.01f, eye);
    const CMagicCloud::SSparkle& s = cloud.GetSparkle(cloud.GetLiveCount() - 1);
    const QVec3 offset = s.position - centre;
    EXPECT_NEAR(Vec3Dot(&offset, &toward), 20, 1e-2f) << "pushed 20 toward the eye";
    // Each part is divided by its own radius, which turns the ellipse into a unit circle. An
    // offset of 40 across and 15 up gives 0.25 + 0.25 = 0.5, inside.
    const float a = Vec3Dot(&offset, &across) / 80, b = offset.z / 30;
    EXPECT_LE(a * a + b * b, 1.0001f);
  }
  // Every built quad flickers in 84..127 on every byte.
  for (int i = 0; i + 1 < cloud.GetLiveCount(); ++i)
    for (const CMagicCloud::SVertex& v : cloud.GetSparkle(i).vertices)
      for (int c : {v.r, v.g, v.b, v.a}) {
        EXPECT_GE(c, 84);
        EXPECT_LE(c, 127);
      }
}

TEST_F(MagicCloudLogic, EyeAtTheCentreSpawnsAlongX) {
  CMagicCloud cloud;
  cloud.Init(QVec3(5, 6, 7), nullptr, 30, 40, 20, 10, 8.5f, 1500);
  // The eye on the centre gives a zero-length direction that can't be normalised, so +x stands in:
  // x is 5 + 20 = 25, and the sideways spread falls on y.
  cloud.Update(0.01f, QVec3(5, 6, 7));
  ASSERT_EQ(cloud.GetLiveCount(), 1);
  const QVec3 p = cloud.GetSparkle(0).position;
  EXPECT_FLOAT_EQ(p.x, 25);
  EXPECT_LE(std::fabs(p.y - 6), 40.001f);
  EXPECT_LE(std::fabs(p.z - 7), 30.001f);
}

TEST_F(MagicCloudLogic, FarEyeSpawnsNothingAndLiveSparklesRunOut) {
  CMagicCloud cloud;
  cloud.Init(QVec3(0, 0, 0), nullptr, 100, 100, 20, 100, 8.5f, 1000);
  for (int i = 0; i < 10; ++i)
    cloud.Update(0.05f, QVec3(0, -999, 0));
  EXPECT_EQ(cloud.GetLiveCount(), 10);
  // 40 updates of 0.05 s make 2 s, the longest life, so even the newest sparkle has time to run
  // out.
  for (int i = 0; i < 40; ++i)
    cloud.Update(0.05f, QVec3(0, -1000, 0));  // at the visible distance: too far
  EXPECT_EQ(cloud.GetLiveCount(), 0) << "gone within 2 s";
}

TEST_F(MagicCloud, MissingTextureIsFatal) {
  LoadLevelTextures();
  CMagicCloudManager clouds;
  // The dummy names no texture, so the lookup uses "Unknown". EXPECT_EXIT runs the call in a child
  // process, which lets the test program survive the exit.
  EXPECT_EXIT(clouds.AddFromObject(Dummy({{0, 0, 0}, {{"Loader", "magic"}}})), testing::ExitedWithCode(1),
              ConsoleTextPattern("Texture Unknown not found"));
}

}  // namespace
