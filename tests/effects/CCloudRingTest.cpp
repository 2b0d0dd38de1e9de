// The cloud ring: radius by height, the time of a full circle, clouds that stay put
// with dt 0 but face the camera, the ring following the camera, one draw on pixels,
// and the fatal missing texture.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/CCloudRing.h"
#include "tests/effects/SkyTestSupport.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

// Corners 0 and 2 are the ends of a diagonal, so their midpoint is the middle of the quad
// whichever way it is turned.
QVec3 Centre(const CCloudRing::SBuilt& b) {
  const QVec4& a = b.corners[0];
  const QVec4& c = b.corners[2];
  return QVec3((a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2);
}

class CloudRing : public CSkyWorld {
 protected:
  // The eye goes in twice, so the two positions Update takes are equal in all these tests.
  void Update(CCloudRing& ring, const QVec3& eye, const QVec3& target, float dt) {
    ring.Update(eye, target, &m_mViewProjection, eye, dt);
  }
  // Only the pixel test fills this in; the others check built corners, which are in world space.
  QMatrix m_mViewProjection;
};

TEST_F(CloudRing, CloudsCircleAtTheirHeightAndRadius) {
  LoadTextures();
  // The three values lie on one line, 5000 - 4800 x height / 1400: a height of 700 gives 5000 -
  // 2400 = 2600.
  EXPECT_FLOAT_EQ(CCloudRing::RadiusAt(700), 2600);
  EXPECT_FLOAT_EQ(CCloudRing::RadiusAt(0), 5000);
  EXPECT_FLOAT_EQ(CCloudRing::RadiusAt(1400), 200);
  CCloudRing ring(20, "cloud");
  ASSERT_EQ(ring.GetCount(), 20);
  // Height and radius change together, because the loop below expects each radius to match its
  // cloud's height.
  ring.GetCloud(0).height = 700;
  ring.GetCloud(0).radius = CCloudRing::RadiusAt(700);
  const QVec3 eye(1000, -500, 50);
  Update(ring, eye, eye + QVec3(0, 1, 0), 0.5f);
  EXPECT_EQ(ring.GetBuiltCount(), 20);
  for (int i = 0; i < ring.GetCount(); ++i) {
    const CCloudRing::SCloud& c = ring.GetCloud(i);
    EXPECT_GE(c.height, 0);
    EXPECT_LE(c.height, 1400);
    EXPECT_FLOAT_EQ(c.radius, CCloudRing::RadiusAt(c.height));
    EXPECT_GE(c.speed, 0.01f);
    EXPECT_LE(c.speed, 0.02f);
    EXPECT_GE(c.r, 127);
    const QVec3 p = Centre(ring.GetBuilt(i));
    EXPECT_NEAR(std::hypot(p.x - eye.x, p.y - eye.y), c.radius, 0.05f) << i;
    EXPECT_NEAR(p.z - eye.z, c.height, 0.05f) << i;
  }
  EXPECT_NEAR(std::hypot(Centre(ring.GetBuilt(0)).x - eye.x, Centre(ring.GetBuilt(0)).y - eye.y), 2600, 0.05f);
}

TEST_F(CloudRing, AFullCircleAtSpeed0015TakesAbout419Seconds) {
  LoadTextures();
  CCloudRing ring(1, "cloud");
  // A reference, so the loop below sees the angle that each update leaves behind.
  CCloudRing::SCloud& c = ring.GetCloud(0);
  c.angle = 0;
  c.speed = 0.015f;
  const QVec3 eye(0, 0, 0), target(0, 1, 0);
  int seconds = 0;
  float last = 0;
  // The limit ends the loop if the angle never wraps; the count then fails the check for 419.
  while (seconds < 1000) {
    Update(ring, eye, target, 1);
    ++seconds;
    // The speed is positive, so the angle can only drop by wrapping. After 418 steps of 0.015 it
    // is 6.27, still under 2 pi (6.2832); step 419 would make it 6.285.
    if (c.angle < last)
      break;  // wrapped past 2 pi
    last = c.angle;
  }
  EXPECT_EQ(seconds, 419);
  EXPECT_NEAR(kTwoPi / 0.015f, 418.9f, 0.1f);
}

TEST_F(CloudRing, DtZeroKeepsCloudsInPlaceFacingTheCamera) {
  LoadTextures();
  CCloudRing ring(20, "cloud");
  const QVec3 eye(0, 0, 0);
  Update(ring, eye, QVec3(0, 1, 0), 0);
  std::vector<QVec3> before;
  for (int i = 0; i < 20; ++i)
    before.push_back(Centre(ring.GetBuilt(i)));
  // The second target also looks upwards, so the quads have to tilt as well as turn.
  for (const QVec3& target : {QVec3(1, 0, 0), QVec3(1, 1, 0.5f)}) {
    Update(ring, eye, target, 0);
    QVec3 v = target - eye;
    // With a unit view vector, the dot products below are lengths in world units along the view,
    // so 1e-2 is a tight bound for edges of 1248 and 520.
    v /= Vec3Length(&v);
    for (int i = 0; i < 20; ++i) {
      const CCloudRing::SBuilt& b = ring.GetBuilt(i);
      const QVec3 p = Centre(b);
      EXPECT_NEAR(p.x, before[i].x, 1e-2f);
      EXPECT_NEAR(p.y, before[i].y, 1e-2f);
      EXPECT_NEAR(p.z, before[i].z, 1e-2f);
      // Both edges lie across the view: the quad faces the camera.
      const QVec3 across(b.corners[2].x - b.corners[1].x, b.corners[2].y - b.corners[1].y,
                         b.corners[2].z - b.corners[1].z);
      const QVec3 upward(b.corners[1].x - b.corners[0].x, b.corners[1].y - b.corners[0].y,
                         b.corners[1].z - b.corners[0].z);
      EXPECT_NEAR(Vec3Dot(&across, &v), 0, 1e-2f);
      EXPECT_NEAR(Vec3Dot(&upward, &v), 0, 1e-2f);
      EXPECT_NEAR(Vec3Length(&across), 2 * 624, 1e-2f);
      EXPECT_NEAR(Vec3Length(&upward), 2 * 260, 1e-2f);
    }
  }
}

TEST_F(CloudRing, TheRingFollowsTheCamera) {
  LoadTextures();
  CCloudRing ring(20, "cloud");
  Update(ring, QVec3(0, 0, 0), QVec3(0, 1, 0), 0);
  std::vector<QVec3> before;
  for (int i = 0; i < 20; ++i)
    before.push_back(Centre(ring.GetBuilt(i)));
  const QVec3 moved(3000, -2000, 400);
  // The target moves with the eye, which keeps the view direction and leaves the position as the
  // only change.
  Update(ring, moved, moved + QVec3(0, 1, 0), 0);
  for (int i = 0; i < 20; ++i) {
    const QVec3 p = Centre(ring.GetBuilt(i)) - moved;
    EXPECT_NEAR(p.x, before[i].x, 1e-2f);
    EXPECT_NEAR(p.y, before[i].y, 1e-2f);
    EXPECT_NEAR(p.z, before[i].z, 1e-2f);
  }
}

// One cloud straight ahead, drawn white over black in a single draw of 2 triangles
// per cloud; nothing before the first update.
TEST_F(CloudRing, OneDrawOnPixels) {
  LoadTextures();
  CCloudRing ring(20, "cloud");
  g_Engine.pDevice->ResetCounters();
  ring.Render();
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP], 0u);
  for (int i = 0; i < 20; ++i) {
    // Half a turn at radius 5000 puts a cloud near y = -5000, where w is about -1, so it cannot
    // reach the screen.
    ring.GetCloud(i).angle = 3.14159f;  // all behind the camera but the first
    ring.GetCloud(i).height = 0;
    ring.GetCloud(i).radius = 5000;
  }
  ring.GetCloud(0).angle = 0;  // straight ahead along +y
  // Looking along +y: clip x = x / 2000, clip y = z / 1000, w = y / 5000.
  m_mViewProjection = QMatrix();
  // The factor 5000 / 5000 is 1. Elements not set here, _22 and _44 among them, must be zero for
  // the formulas above to hold. At y = 5000, w is 1 and depth 0.5.
  m_mViewProjection._11 = 1.0f / 2000 * 5000 / 5000;
  m_mViewProjection._31 = 0;
  m_mViewProjection._32 = 1.0f / 1000;
  m_mViewProjection._23 = 0.5f / 5000;
  m_mViewProjection._24 = 1.0f / 5000;
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  // Render takes no matrix, so the matrix must be complete before this update.
  Update(ring, QVec3(0, 0, 0), QVec3(0, 1, 0), 0);
  // Resetting here limits the count to the draws of the one Render below.
  g_Engine.pDevice->ResetCounters();
  ring.Render();
  const SPlatDeviceCounters counters = g_Engine.pDevice->GetCounters();
  EXPECT_EQ(counters.calls[PLAT_OP_DRAWPRIMITIVEUP], 1u);
  const std::vector<uint32_t> p = Pixels();
  ExpectColour(At(p, 400, 300), 254, 254, 254, "the cloud ahead", 1);
  // Half width 624 of 2000: the cloud ends at pixel 400 + 0.312 x 400.
  ExpectColour(At(p, 400 + 135, 300), 0, 0, 0, "beside the cloud");
  // 260 of 1000 is 0.26 of the 300 pixels above the centre, so the cloud ends 78 pixels up and 180
  // is well clear.
  ExpectColour(At(p, 400, 300 - 180), 0, 0, 0, "above the cloud (half height 260 of 1000)");
}

TEST_F(CloudRing, MissingTextureIsFatal) {
  LoadTextures("cloud");
  // The constructor runs in a child process, so its exit with code 1 does not end the test run.
  EXPECT_EXIT(CCloudRing(20, "cloud"), testing::ExitedWithCode(1), ConsoleTextPattern("Texture cloud not found"));
}

}  // namespace
