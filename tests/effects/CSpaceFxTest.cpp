// Space motes and the star field: wrapping around the box, fading with distance and
// behind the camera, stars drifting toward the viewer, the star layers' turn, the
// vertical view, motes on pixels, and the fatal missing texture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "effects/CSpaceFx.h"
#include "effects/EffectSupport.h"
#include "support/FragmentCount.h"
#include "tests/effects/SkyTestSupport.h"

namespace {

class SpaceFx : public CSkyWorld {
 protected:
  // Particle i at `position` with all phases 0 and no drift.
  static void Place(CSpaceFx& fx, int i, const QVec3& position) {
    const float phases[4] = {0, 0, 0, 0};
    fx.GetParticle(i).Place(position, phases);
  }
  CSpaceParticleFactory m_Factory;
};

TEST_F(SpaceFx, ScatteredThroughTheBoxAndActive) {
  LoadTextures();
  CSpaceFx fx(m_Factory, 200, "magic2");
  EXPECT_TRUE(fx.IsActive());
  ASSERT_EQ(fx.GetCount(), 200);
  EXPECT_EQ(fx.GetVertices().size(), 1200u);
  for (int i = 0; i < fx.GetCount(); ++i) {
    const QVec3 p = fx.GetParticle(i).GetOffset();
    EXPECT_LE(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 200.0f);
    EXPECT_EQ(fx.GetParticle(i).GetDirection(), QVec3(1, 0, 0));
  }
}

// A mote drifting out of a face comes back through the opposite one (z wraps over
// half the box height).
TEST_F(SpaceFx, AMoteLeavingOneFaceComesBackOnTheOpposite) {
  LoadTextures();
  CSpaceFx fx(m_Factory, 1, "magic2");
  const QVec3 centre(1000, 2000, 300);
  const struct {
    QVec3 start, expected;
  } cases[] = {
      {QVec3(1000 + 210, 2000, 300), QVec3(1000 - 190, 2000, 300)},
      {QVec3(1000, 2000 - 230, 300), QVec3(1000, 2000 + 170, 300)},
      {QVec3(1000, 2000, 300 + 120), QVec3(1000, 2000, 300 - 80)},
      {QVec3(1000 - 150, 2000 + 20, 300 - 30), QVec3(1000 - 150, 2000 + 20, 300 - 30)},  // inside: left alone
  };
  for (const auto& c : cases) {
    Place(fx, 0, c.start);
    fx.Update(0, centre, QVec3(0, 1, 0));
    const QVec3 p = fx.GetParticle(0).GetPosition();
    EXPECT_NEAR(p.x, c.expected.x, 1e-2f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-2f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-2f);
  }
}

TEST_F(SpaceFx, AlphaByDistanceAndHiddenBehindTheCamera) {
  LoadTextures();
  CSpaceFx fx(m_Factory, 1, "magic2");
  CSpaceParticle& p = fx.GetParticle(0);
  const QVec3 right(1, 0, 0), up(0, 0, 1);
  const struct {
    float distance;
    int alpha;
  } cases[] = {{0, 25}, {400 / std::sqrt(2.0f), 0}, {300, 0}, {100, 22}};
  for (const auto& c : cases) {
    Place(fx, 0, QVec3(0, c.distance, 0));
    p.BuildQuad(QVec3(0, 0, 0), right, up, 400);
    EXPECT_EQ(p.GetCorner(0).a, c.alpha) << c.distance;
    EXPECT_EQ(p.GetCorner(1).a, c.alpha) << c.distance;
  }
  // Ahead of the camera the mote is animated and shown; behind it, hidden and still.
  Place(fx, 0, QVec3(0, 10, 0));
  fx.Update(0.5f, QVec3(0, 0, 0), QVec3(0, 1, 0));
  EXPECT_GT(p.GetCorner(0).a, 0);
  EXPECT_NEAR(p.GetPhase(0), 0.25f, 1e-5f);
  Place(fx, 0, QVec3(0, -10, 0));
  fx.Update(0.5f, QVec3(0, 0, 0), QVec3(0, 1, 0));
  EXPECT_EQ(p.GetCorner(0).a, 0);
  EXPECT_EQ(p.GetCorner(1).a, 0);
  EXPECT_EQ(p.GetPhase(0), 0);
}

TEST_F(SpaceFx, QuadCornersAndWobble) {
  LoadTextures();
  CSpaceFx fx(m_Factory, 1, "magic2");
  CSpaceParticle& p = fx.GetParticle(0);
  Place(fx, 0, QVec3(0, 50, 0));
  // Phases 0.5 (size pulse), 0.25 (x), 0 (y), 0 (z) after animating by 1 s from
  // phases 0, 0.22, -0.05, -0.01.
  const float phases[4] = {0, 0.22f, 0.95f, 0.99f};
  p.Place(QVec3(0, 50, 0), phases);
  p.Animate(1);
  EXPECT_NEAR(p.GetPhase(0), 0.5f, 1e-5f);
  EXPECT_NEAR(p.GetWobble().x, 20 * TableSin(6.2831855f * 0.25f), 1e-4f);
  EXPECT_NEAR(p.GetWobble().x, 20, 0.01f);
  EXPECT_NEAR(p.GetWobble().y, 0, 0.2f);
  EXPECT_NEAR(p.GetWobble().z, 0, 0.2f);
  // Half side (1.4 + 0.3 (s + 1)) / 2 with s = sin(pi) = 0: 0.85.
  p.BuildQuad(QVec3(0, 0, 0), QVec3(1, 0, 0), QVec3(0, 0, 1), 400);
  const QVec3 centre = p.GetPosition();
  EXPECT_NEAR(p.GetCorner(0).position.x, centre.x - 0.85f, 1e-2f);
  EXPECT_NEAR(p.GetCorner(0).position.z, centre.z + 0.85f, 1e-2f);
  EXPECT_NEAR(p.GetCorner(1).position.x, centre.x + 0.85f, 1e-2f);
  EXPECT_NEAR(p.GetCorner(1).position.z, centre.z - 0.85f, 1e-2f);
}

TEST_F(SpaceFx, StarsDriftTowardTheViewerAndLayersTurnEveryTenSeconds) {
  LoadTextures();
  CStarField field;
  ASSERT_EQ(field.GetCount(), 1200);
  field.Reset(QVec3(0, 30, 0));  // speed 30
  auto& star = static_cast<CStarParticle&>(field.GetParticle(0));
  EXPECT_FLOAT_EQ(star.GetSpeed(), 30);
  const float phases[4] = {0.3f, 0, 0, 0};
  star.Place(QVec3(0, 100, 0), phases);
  field.Update(1, QVec3(0, 0, 0), QVec3(0, 1, 0));
  const QVec3 p = star.GetPosition();
  EXPECT_NEAR(p.y, 70, 1e-3f);
  EXPECT_NEAR(p.x, 0, 1e-3f);
  EXPECT_NEAR(star.GetPhase(0), 0.3f, 1e-6f) << "a star keeps its size";
  EXPECT_EQ(star.GetWobble(), QVec3(0, 0, 0));
  // 1 s in: a tenth of a turn each way.
  EXPECT_NEAR(field.GetLayer(0).phase, 0.1f, 1e-5f);
  EXPECT_NEAR(field.GetLayer(1).phase, 0.9f, 1e-5f);
  for (int i = 0; i < 90; ++i)
    field.Update(0.1f, QVec3(0, 0, 0), QVec3(0, 1, 0));
  for (int l = 0; l < 2; ++l) {
    const float phase = field.GetLayer(l).phase;
    EXPECT_LT(std::min(phase, 1 - phase), 1e-3f) << l;
  }
  EXPECT_FALSE(field.GetLayer(0).mirrorU);
  EXPECT_TRUE(field.GetLayer(1).mirrorU);
}

// Straight up or down there is no axis across the view: the last one is kept and
// no NaN reaches the corners.
TEST_F(SpaceFx, AVerticalViewKeepsTheLastRightAxis) {
  LoadTextures();
  CSpaceFx fx(m_Factory, 50, "magic2");
  fx.Update(0.1f, QVec3(0, 0, 0), QVec3(1, 0, 0));
  const QVec3 right = fx.GetRight();
  EXPECT_NEAR(right.y, 1, 1e-5f);
  for (const QVec3& view : {QVec3(0, 0, 1), QVec3(0, 0, -1)}) {
    fx.Update(0.1f, QVec3(0, 0, 0), view);
    EXPECT_EQ(fx.GetRight(), right);
    for (int i = 0; i < fx.GetCount(); ++i)
      for (int k = 0; k < 2; ++k) {
        const QVec4& c = fx.GetParticle(i).GetCorner(k).position;
        EXPECT_FALSE(std::isnan(c.x) || std::isnan(c.y) || std::isnan(c.z)) << i;
      }
  }
}

TEST_F(SpaceFx, InactiveEffectsStandStillAndDrawNothing) {
  LoadTextures();
  CSpaceFx fx(m_Factory, 3, "magic2");
  fx.SetActive(false);
  const QVec3 before = fx.GetParticle(0).GetOffset();
  fx.GetParticle(0).SetDirection(QVec3(0, 0, 100));
  fx.Update(1, QVec3(0, 0, 0), QVec3(0, 1, 0));
  EXPECT_EQ(fx.GetParticle(0).GetOffset(), before);
  QMatrix m;
  g_Engine.pDevice->ResetCounters();
  fx.Render(&m);
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVEUP], 0u);
  fx.Reset(QVec3(1, 0, 0));
  EXPECT_TRUE(fx.IsActive());
}

// One mote straight ahead at the camera's distance 10: white at alpha 25 (byte 50)
// added onto black; one behind the camera adds nothing.
TEST_F(SpaceFx, MotesOnPixels) {
  LoadTextures();
  CSpaceFx fx(m_Factory, 2, "magic2");
  fx.GetParticle(0).SetDirection(QVec3(0, 0, 0));
  fx.GetParticle(1).SetDirection(QVec3(0, 0, 0));
  Place(fx, 0, QVec3(0, 10, 0));
  Place(fx, 1, QVec3(0, -10, 0));
  fx.Update(0, QVec3(0, 0, 0), QVec3(0, 1, 0));
  // Looking along +y: clip x = x / 5, clip y = z / 5, w = y / 10.
  QMatrix m;
  m._11 = 1.0f / 5;
  m._32 = 1.0f / 5;
  m._23 = 0.05f;
  m._24 = 0.1f;
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  fx.Render(&m);
  const std::vector<uint32_t> p = Pixels();
  const int alpha = fx.GetParticle(0).GetCorner(0).a;
  EXPECT_EQ(alpha, 25);
  // Texture white x colour 254 at alpha 50 / 255, added.
  const int expected = 254 * 50 / 255;
  ExpectColour(At(p, 400, 300), expected, expected, expected, "mote", 2);
  ExpectColour(At(p, 400 + 120, 300), 0, 0, 0, "beside the mote");
  uint32_t test = 1;
  g_Engine.pDevice->GetRenderState(PLAT_RS_ALPHATESTENABLE, &test);
  EXPECT_EQ(test, 0u);
}

// Black screen (a clear), then both layers of the white background at blend factor 60 (byte
// 120) over it: 120, then 120 + 120 x 135 / 255. The turned squares cover the
// whole screen; the stars here all project off screen.
TEST_F(SpaceFx, StarFieldLayersCoverTheScreen) {
  LoadTextures();
  CStarField field;
  QMatrix offScreen;
  offScreen._41 = 10;
  offScreen._44 = 1;
  for (float seconds : {0.0f, 1.25f}) {
    field.Update(seconds, QVec3(0, 0, 0), QVec3(0, 1, 0));
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFFFF0000u, 0, 0);
    const int64_t fragments = CountFragments([&] { field.Render(&offScreen); });
    // The black underneath is cleared, not shaded: the two layers' pixels alone (and
    // the 2 x 2 blocks along their edges), not a third screen.
    ASSERT_GE(fragments, 0) << "the driver counts no fragments";
    EXPECT_LT(fragments, 5 * 800 * 600 / 2) << seconds;
    const std::vector<uint32_t> p = Pixels();
    for (auto [x, y] : {std::pair{400, 300}, std::pair{1, 1}, std::pair{798, 598}, std::pair{1, 598}})
      ExpectColour(At(p, x, y), 184, 184, 184, "two layers at " + std::to_string(seconds), 2);
  }
}

TEST_F(SpaceFx, MissingTextureIsFatal) {
  LoadTextures("magic2");
  EXPECT_EXIT(CSpaceFx(m_Factory, 10, "magic2"), testing::ExitedWithCode(1),
              ConsoleTextPattern("Texture magic2 not found"));
  EXPECT_EXIT(CStarField(), testing::ExitedWithCode(1), ConsoleTextPattern("Texture magic2 not found"));
}

}  // namespace
