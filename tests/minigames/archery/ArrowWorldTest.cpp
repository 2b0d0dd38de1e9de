// The archery game's arithmetic: the ring of an aim point and the world point the
// arrow lands on, round by round, and the money of a point total; the fatal ends.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/archery/CArrowWorld.h"
#include "platform/win/PlatRand.h"

namespace {

// A target standing upright: the border points 10 across and 8 up from the centre.
const SArrowTargetFrame kArrowFrame{{100, 200, 300}, {90, 200, 300}, {110, 200, 300}, {100, 200, 308}, {100, 200, 292}};

float DistanceArrowWorld(const QVec3& a, const QVec3& b) {
  const QVec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class ArrowHit : public testing::Test {
 protected:
  void TearDown() override {
    Plat_SetRandSource({});
    Plat_SRand(1);
  }
  // The aim point at distance d from the round's centre along x (sign) or, with
  // `vertical`, along y in the round's own y scale.
  static void Aim(int round, float d, bool vertical, float* x, float* y) {
    const CArrowWorld::SRoundRing& c = CArrowWorld::kRings[round];
    *x = c.cx + (vertical ? 0 : d);
    *y = c.cy + (vertical ? d / c.yScale : 0);
  }
};

TEST_F(ArrowHit, RingBandsAreAFifthOfTheRadiusWideAndLandInTheirMiddle) {
  for (int round = 0; round < 3; ++round) {
    const float r = CArrowWorld::kRings[round].radius;
    for (int band = 0; band < 5; ++band) {
      for (bool vertical : {false, true}) {
        SCOPED_TRACE(testing::Message() << "round " << round << ", band " << band << ", vertical " << vertical);
        float x, y;
        Aim(round, r * (static_cast<float>(band) + 0.5f) / 5, vertical, &x, &y);
        int ring = -1;
        const QVec3 plain = CArrowWorld::ComputeHit(round, x, y, false, kArrowFrame, &ring);
        EXPECT_EQ(ring, band);
        // An aim to the right lands on the left half, an aim up on the upper half.
        const QVec3 toward = vertical ? kArrowFrame.top : kArrowFrame.left;
        const float border = DistanceArrowWorld(toward, kArrowFrame.centre);
        EXPECT_NEAR(DistanceArrowWorld(plain, kArrowFrame.centre), border * static_cast<float>(band) / 5, 1e-3f);
        if (band == 0)
          continue;
        const QVec3 scattered = CArrowWorld::ComputeHit(round, x, y, true, kArrowFrame, &ring);
        EXPECT_NEAR(DistanceArrowWorld(scattered, kArrowFrame.centre), border * (static_cast<float>(band) + 0.5f) / 5, 1e-3f);
        EXPECT_NEAR(DistanceArrowWorld(scattered, toward), border * (1 - (static_cast<float>(band) + 0.5f) / 5), 1e-3f);
      }
    }
    // Just inside a band's outer edge still counts for it.
    float x, y;
    Aim(round, r * 0.999f, false, &x, &y);
    int ring = -1;
    CArrowWorld::ComputeHit(round, x, y, false, kArrowFrame, &ring);
    EXPECT_EQ(ring, 4);
  }
}

TEST_F(ArrowHit, AMissBeyondTheRadiusLandsAtOnePointOneRadiiAndOnTheBorderWithoutScatter) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const float r = CArrowWorld::kRings[round].radius;
    struct {
      float d;
      bool vertical;
      const QVec3* border;
    } cases[] = {{1.2f * r, false, &kArrowFrame.left},
                 {-1.5f * r, false, &kArrowFrame.right},
                 {1.01f * r, true, &kArrowFrame.top},
                 {-2.0f * r, true, &kArrowFrame.bottom}};
    for (const auto& c : cases) {
      float x, y;
      Aim(round, c.d, c.vertical, &x, &y);
      int ring = -1;
      const QVec3 plain = CArrowWorld::ComputeHit(round, x, y, false, kArrowFrame, &ring);
      EXPECT_EQ(ring, CArrowWorld::RING_MISS);
      // Five bands out: exactly the border dummy.
      EXPECT_NEAR(DistanceArrowWorld(plain, *c.border), 0, 1e-3f);
      const QVec3 scattered = CArrowWorld::ComputeHit(round, x, y, true, kArrowFrame, &ring);
      EXPECT_NEAR(DistanceArrowWorld(scattered, kArrowFrame.centre), 1.1f * DistanceArrowWorld(*c.border, kArrowFrame.centre), 1e-3f);
    }
  }
}

TEST_F(ArrowHit, TheAppleIsRingZeroAnywhereInsideTheRadius) {
  const float r = CArrowWorld::kRings[CArrowWorld::BONUS_ROUND].radius;
  for (float d : {0.05f * r, 0.5f * r, 0.95f * r, -0.7f * r}) {
    for (bool vertical : {false, true}) {
      float x, y;
      Aim(CArrowWorld::BONUS_ROUND, d, vertical, &x, &y);
      int ring = -1;
      CArrowWorld::ComputeHit(CArrowWorld::BONUS_ROUND, x, y, true, kArrowFrame, &ring);
      EXPECT_EQ(ring, 0) << d << " " << vertical;
    }
  }
}

TEST_F(ArrowHit, ABullsEyeLandsAlongTheAimWithinATenthOfTheRadius) {
  const float border = DistanceArrowWorld(kArrowFrame.left, kArrowFrame.centre);
  float x, y;
  Aim(1, 0.1f * CArrowWorld::kRings[1].radius, false, &x, &y);
  int ring = -1;
  // rand() at its top gives the farthest landing: a tenth of the radius.
  Plat_SetRandSource([] { return 32767; });
  QVec3 far = CArrowWorld::ComputeHit(1, x, y, true, kArrowFrame, &ring);
  EXPECT_EQ(ring, 0);
  EXPECT_NEAR(DistanceArrowWorld(far, kArrowFrame.centre), border / 10, 1e-3f);
  EXPECT_LT(far.x, kArrowFrame.centre.x);  // toward the left border point
  Plat_SetRandSource([] { return 0; });
  EXPECT_NEAR(DistanceArrowWorld(CArrowWorld::ComputeHit(1, x, y, true, kArrowFrame, &ring), kArrowFrame.centre), 0, 1e-4f);
  Plat_SetRandSource({});
  Plat_SRand(5);
  for (int i = 0; i < 50; ++i)
    EXPECT_LE(DistanceArrowWorld(CArrowWorld::ComputeHit(1, x, y, true, kArrowFrame, &ring), kArrowFrame.centre), border / 10 + 1e-4f);
}

// The aim right on the centre has no direction: the arrow lands on the centre.
TEST_F(ArrowHit, AnAimOnTheCentreLandsOnTheCentre) {
  for (int round = 0; round < 4; ++round) {
    const CArrowWorld::SRoundRing& c = CArrowWorld::kRings[round];
    int ring = -1;
    const QVec3 hit = CArrowWorld::ComputeHit(round, c.cx, c.cy, true, kArrowFrame, &ring);
    EXPECT_EQ(ring, 0);
    EXPECT_TRUE(std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z));
    EXPECT_NEAR(DistanceArrowWorld(hit, kArrowFrame.centre), 0, 1e-5f) << round;
  }
}

TEST(ArrowMoney, IsTheProductOfPointsLessFiveAndLessTwoOverFive) {
  const struct {
    int points, money;
  } cases[] = {{0, 2}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 2},
               {20, 54}, {45, 344}, {70, 884}, {110, 2268}};
  for (const auto& c : cases)
    EXPECT_EQ(CArrowWorld::ComputeMoney(c.points), c.money) << c.points;
}

TEST(ArrowWorldDeathTest, AChoiceOutsideTheSetAndTheActionButtonAreFatal) {
  CArrowWorld mode;
  EXPECT_EXIT(mode.GetEnd().Choose(3), testing::ExitedWithCode(1), "ArrowWorld:1273> too many choices");
  EXPECT_EXIT(mode.InitActionButton(), testing::ExitedWithCode(1),
              "ArrowWorld:200> Action button inicialization not implemented");
}

}  // namespace
