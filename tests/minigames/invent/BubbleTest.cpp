// The machine's bubbles over the sample game's "bubble" texture: an emitter needs
// a count, revives one bubble a frame until all 50 rise, replaces a dead one the
// next frame, and a bubble swells and brightens to its half life and rises 15..25
// units a second.
#include <gtest/gtest.h>

#include <cmath>

#include "minigames/invent/CBubbleEmitter.h"
#include "minigames/invent/InventKitBench.h"
#include "scene/qwcamera.h"

namespace {

class Bubbles : public CInventKitBench {
 protected:
  void SetUp() override {
    CInventKitBench::SetUp();
    m_Camera.SetPosition(QVec3(0, 130, 60));
    m_Camera.LookAt(QVec3(0, 0, 60), QVec3(0, 0, 1));
  }
  CQWCamera m_Camera;
};

TEST_F(Bubbles, AColumnFillsOneBubbleAFrame) {
  CBubbleEmitter none;
  none.Configure(&m_Camera, 0);
  EXPECT_FALSE(none.IsConfigured());
  EXPECT_FALSE(none.Load());

  CBubbleEmitter column;
  column.Configure(&m_Camera, 50);
  column.SetCentre(QVec3(18.84f, -0.032f, 0));
  column.SetRadius(22.546f);
  column.SetHeight(60);
  ASSERT_TRUE(column.Load());
  for (int frame = 1; frame <= 50; ++frame) {
    column.Update(1.0f / 60);
    ASSERT_EQ(column.CountAlive(), frame);
  }
  for (const CBubble& b : column.GetBubbles()) {
    EXPECT_GE(b.m_fLife, 2);
    EXPECT_LE(b.m_fLife, 4);
    EXPECT_GE(b.m_vVelocity.z, 15);
    EXPECT_LE(b.m_vVelocity.z, 25);
    // Born on the column's ring, up to its height above the foot, then risen.
    const float r = std::hypot(b.m_vPos.x - 18.84f, b.m_vPos.y + 0.032f);
    EXPECT_NEAR(r, 22.546f, 1e-3f);
    EXPECT_LE(b.m_vPos.z, 60 + 25 * 50 / 60.0f);
  }
  // Run until one dies: the next frame brings it back.
  for (int i = 0; i < 400 && column.CountAlive() == 50; ++i)
    column.Update(1.0f / 60);
  ASSERT_EQ(column.CountAlive(), 49);
  column.Update(1.0f / 60);
  EXPECT_EQ(column.CountAlive(), 50);
  column.Release();
  EXPECT_FALSE(column.IsReady());
}

TEST_F(Bubbles, LargestAndBrightestAtHalfLife) {
  CBubbleEmitter one;
  one.Configure(&m_Camera, 1);
  ASSERT_TRUE(one.Load());
  CBubble bubble = one.GetBubbles()[0];
  bubble.m_fLife = 2;
  bubble.m_vVelocity = QVec3(0, 0, 20);
  bubble.Revive(QVec3(0, 0, 10));
  bubble.Update(0.5f);
  EXPECT_FLOAT_EQ(bubble.m_fSize, 2.6f);
  bubble.Update(0.5f);
  EXPECT_FLOAT_EQ(bubble.m_fSize, 3.2f);
  EXPECT_EQ(bubble.m_byAlpha, 128);
  EXPECT_FLOAT_EQ(bubble.m_vPos.z, 30);
  // The quad faces the camera: as wide along its right vector as the size.
  const QVec3 edge = bubble.m_avQuad[1] - bubble.m_avQuad[0];
  EXPECT_NEAR(Vec3Length(&edge), 3.2f, 1e-4f);
  bubble.Update(1.5f);
  EXPECT_FALSE(bubble.IsAlive());
  EXPECT_FLOAT_EQ(bubble.m_fAge, 2);
  EXPECT_EQ(bubble.m_byAlpha, 0);
}

}  // namespace
