// The level decorations' own rules: the view cone, the draw order band, the
// distance fade and behind test, tree sway and facing, grass swing and sheet cells,
// static quad sizes, cells and order, the volume light's distance fades, the
// waterfall's fall curve and drop sizes, the water sputter's animation and fades,
// the butterflies' legs, bobs and flaps, and the fatal missing textures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "effects/CButterFly.h"
#include "effects/CNiceObject3.h"
#include "effects/CNiceObjectGrass.h"
#include "effects/CStaticQuadTexture.h"
#include "effects/CVolumeLight.h"
#include "effects/CWaterFall.h"
#include "effects/CWaterSputter.h"
#include "game/GameServices.h"
#include "scene/property.h"
#include "scene/smartrender.h"
#include "tests/effects/DecorationTestSupport.h"

namespace {

// Checks level decorations by the numbers they report after an update; no pixels are read. A test
// adds its sprites, quads, jets or points, sets the fade distances, calls Update with an eye, a
// look-at target, a matrix and a frame time, and then reads back the drawn count, corners, alpha
// or animation step. Sorting is a separate call that must follow Update, since it reorders the
// drawn list. The fixture loads the textures first, because a decoration built without its texture
// ends the process. The widescreen switch, the renderer singleton and the resource manager are
// shared between objects, so tests that change them must leave them usable.
constexpr float kDecorationsPi = 3.14159265f;

QVec3 Xyz(const QVec4& v) { return QVec3(v.x, v.y, v.z); }
float Length(const QVec3& v) { return Vec3Length(&v); }
float Dot(const QVec3& a, const QVec3& b) { return Vec3Dot(&a, &b); }

class Decorations : public CDecorationWorld {
 protected:
  // The textures must be listed before a test body constructs a decoration, as the constructors
  // look them up and exit when one is missing.
  void SetUp() override {
    CDecorationWorld::SetUp();
    LoadTextures();
    MatrixIdentity(&m_mIdentity);
  }
  // The first test leaves widescreen on. Without this reset, decorations built later would take
  // the wider cone and the culling results would shift.
  void TearDown() override {
    SetWidescreen(false);
    CDecorationWorld::TearDown();
  }
  QMatrix m_mIdentity;
};

TEST_F(Decorations, ViewConeFollowsTheAspectRatio) {
  SetWidescreen(false);
  EXPECT_NEAR(GetViewConeCos(), 0.7730f, 1e-3f);
  SetWidescreen(true);
  EXPECT_NEAR(GetViewConeCos(), 0.609f, 1e-3f);
  // A decoration made now takes the wider cone; butterflies keep their own.
  CNiceObject3 tree(1, "tree");
  EXPECT_NEAR(tree.m_fViewConeCos, 0.609f, 1e-3f);
}

// The translucent band lies below the opaque one: decorations come after every
// opaque object and, among themselves, far ones first.
class COpaqueStandIn : public CBaseRenderObj {
 public:
  COpaqueStandIn() : CBaseRenderObj(1) {}
  int GetSortKey(float d, float minimum, float maximum) override { return ComputeSortKey(d, minimum, maximum, 128); }
  float GetDistanceSq(const QVec3&) override { return 1; }
  void Render(CRenderer*) override {}
};

TEST_F(Decorations, SortKeysPutDecorationsAfterOpaqueObjectsFarOnesFirst) {
  CNiceObject3 near(1, "tree"), far(1, "tree");
  // Within the band the key grows with distance, from 1000000 at the minimum to 1999999 at the
  // maximum. The sort runs from high keys to low, which puts far decorations before near ones.
  EXPECT_EQ(near.GetSortKey(0, 0, 100), 1000000);
  EXPECT_EQ(near.GetSortKey(100, 0, 100), 1999999);
  near.SetPosition(QVec3(0, -800, 0));
  far.SetPosition(QVec3(0, 2000, 0));
  EXPECT_FLOAT_EQ(far.GetDistanceSq(QVec3(0, -1000, 0)), 3000.0f * 3000.0f);
  COpaqueStandIn opaque;
  CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
  // The renderer is a singleton, so it is emptied before use and again at the end: it holds plain
  // pointers to objects on this test's stack.
  renderer.Reset();
  renderer.Push(&near);
  renderer.Push(&opaque);
  renderer.Push(&far);
  // Keys depend on the eye, so they have to be computed for this frame before Sort can use them.
  // From here the near tree is 200 away and the far one 3000.
  renderer.ComputeKeys(QVec3(0, -1000, 0));
  renderer.Sort();
  ASSERT_EQ(renderer.GetCount(), 3);
  EXPECT_EQ(renderer.GetItem(0), &opaque);
  EXPECT_EQ(renderer.GetItem(1), &far);
  EXPECT_EQ(renderer.GetItem(2), &near);
  renderer.Reset();
}

TEST_F(Decorations, DistanceFadeAndTheVisibilityTable) {
  CNiceObject3 tree(1, "tree");
  tree.AddSprite(0, 0, 0, 10, 10, 0, 80, 80, 80, 128);
  tree.ComputeRadius();
  tree.SetFadeDistances(1000, 800);
  // Alpha is 128 up to the inner distance of 800 and falls in a line to 0 at 1000: at 900 it is
  // 128 * (1000 - 900) / 200 = 64, at 999 it is 0.64. The alpha of the last row is never compared,
  // because nothing is drawn there.
  struct Case {
    float y;
    int drawn;
    float alpha;
  } cases[] = {{-500, 1, 128}, {-800, 1, 128}, {-900, 1, 64}, {-999, 1, 0.64f}, {-1001, 0, 128}};
  for (const Case& c : cases) {
    // The target lies one unit further along +y than the eye, so the tree is straight ahead in
    // each case and only the distance can hide it.
    tree.Update(QVec3(0, c.y, 0), QVec3(0, c.y + 1, 0), m_mIdentity, 0);
    EXPECT_EQ(tree.GetDrawnCount(), c.drawn) << c.y;
    if (c.drawn) {
      EXPECT_NEAR(tree.GetFadeAlpha(), c.alpha, 0.01f) << c.y;
    }
  }
  // With a table the object's own distances no longer count: V from the table and
  // F = 0.8 V for trees.
  CPropertySet set;
  set.Add("Visibility", "0 2000");
  tree.ApplyVisibility(&set);
  // Zero distances would hide the tree if they still counted. The table gives V = 2000 and F =
  // 1600, so at 1800 the alpha is 128 * 200 / 400 = 64.
  tree.SetFadeDistances(0, 0);
  tree.Update(QVec3(0, -1800, 0), QVec3(0, -1799, 0), m_mIdentity, 0);
  EXPECT_EQ(tree.GetDrawnCount(), 1);
  EXPECT_NEAR(tree.GetFadeAlpha(), 64, 0.01f);
}

TEST_F(Decorations, BehindTestSparesACameraInsideTheRadius) {
  CNiceObject3 tree(1, "tree");
  tree.AddSprite(0, -100, 0, 100, 100, 0, 80, 80, 80, 128);
  tree.ComputeRadius();
  // The radius is the sprite's offset from the position plus the full diagonal of its 100 x 100
  // size: 100 + 141.4 = 241.4. The eye at 50 is inside it, the one at 500 outside.
  EXPECT_NEAR(tree.GetRadius(), 100 + std::sqrt(20000.0f), 1e-3f);
  tree.SetFadeDistances(5000, 4000);
  // Inside the radius, looking away from the position, at the sprite.
  tree.Update(QVec3(0, -50, 0), QVec3(0, -51, 0), m_mIdentity, 0);
  EXPECT_EQ(tree.GetDrawnCount(), 1);
  // Farther than the radius, looking away: nothing.
  tree.Update(QVec3(0, 500, 0), QVec3(0, 501, 0), m_mIdentity, 0);
  EXPECT_EQ(tree.GetDrawnCount(), 0);
}

TEST_F(Decorations, TreeSwayTableAndPhases) {
  CNiceObject3 tree(3, "tree");
  // Checked with ASSERT after a tree exists, since the lookups below read the table.
  ASSERT_TRUE(CNiceObject3::HasSwayTable());
  EXPECT_FLOAT_EQ(CNiceObject3::SwayAngle(0), 0);
  // Index 1250 is the peak and 2500 the return to zero, so half a swing takes 2500 entries. A
  // phase of 50 pi, about 157, covers the same half, which makes 314 nearly one full swing.
  EXPECT_NEAR(CNiceObject3::SwayAngle(1250), kDecorationsPi / 16, 1e-5f);
  EXPECT_NEAR(CNiceObject3::SwayAngle(2500), 0, 1e-4f);
  for (float phase : {0.0f, 30.0f, 78.5f, 150.0f, 250.0f, 314.0f})
    EXPECT_NEAR(CNiceObject3::SwayOfPhase(phase), kDecorationsPi / 16 * std::sin(phase / 50), 1e-3f) << phase;
  // Sprites beyond the room are ignored; still sprites start at phase 0, swaying
  // ones at a whole phase 0..312.
  for (int i = 0; i < 4; ++i)
    tree.AddSprite(i * 10.0f, 0, 0, 10, 10, i == 0 ? 0 : 1.5f, 80, 80, 80, 128);
  // The constructor's first argument fixes the room at three sprites; the fourth AddSprite leaves
  // the list as it was.
  EXPECT_EQ(tree.GetSpriteCount(), 3);
  EXPECT_EQ(tree.GetSprite(0).phase, 0);
  for (int i = 1; i < 3; ++i) {
    // The starting phase of a swaying sprite is not a fixed number, so the test holds only its
    // form and its upper bound.
    const float phase = tree.GetSprite(i).phase;
    EXPECT_EQ(phase, std::floor(phase));
    EXPECT_LE(phase, 312);
  }
}

TEST_F(Decorations, TreesFaceTheCameraAndStillOnesNeverSway) {
  CNiceObject3 tree(2, "tree");
  tree.AddSprite(0, 0, 0, 100, 200, 0, 80, 80, 80, 128);
  tree.AddSprite(30, 0, 0, 100, 200, 2, 80, 80, 80, 128);
  tree.ComputeRadius();
  tree.SetFadeDistances(5000, 4000);
  // Overrides the starting phase so that the value after the loop can be predicted.
  tree.GetSprite(1).phase = 0;
  const QVec3 eyes[] = {QVec3(0, -1000, 0), QVec3(700, -700, 300), QVec3(-900, 200, -100)};
  for (int frame = 0; frame < 30; ++frame) {
    const QVec3 eye = eyes[frame % 3];
    tree.Update(eye, QVec3(0, 0, 0), m_mIdentity, 0.05f);
    // Must stop the test on failure, because GetDrawn is indexed up to 1 right after.
    ASSERT_EQ(tree.GetDrawnCount(), 2);
    for (int i = 0; i < 2; ++i) {
      const CNiceObject3::SDrawn& d = tree.GetDrawn(i);
      // Corners 0 and 2 are diagonal opposites, so their midpoint is the centre even when the
      // sprite is tilted. Corner 0 to 3 runs along the width and 0 to 1 along the height.
      const QVec3 centre = (Xyz(d.corners[0]) + Xyz(d.corners[2])) * 0.5f;
      QVec3 e = centre - eye;
      Vec3Normalize(&e, &e);
      const QVec3 across = Xyz(d.corners[3]) - Xyz(d.corners[0]);
      const QVec3 up = Xyz(d.corners[1]) - Xyz(d.corners[0]);
      // Turned toward the eye: the width lies across the line of sight.
      EXPECT_NEAR(Dot(across, e), 0, 0.05f) << frame << " " << i;
      // The sway turns the whole sprite and does not shear it, so both sides keep their lengths at
      // any tilt.
      EXPECT_NEAR(Length(across), 100, 1e-3f);
      EXPECT_NEAR(Length(up), 200, 1e-3f);
    }
    // The still sprite (drawn first, nothing sorted) stands upright and keeps phase 0.
    const CNiceObject3::SDrawn& still = tree.GetDrawn(0);
    const QVec3 up = Xyz(still.corners[1]) - Xyz(still.corners[0]);
    EXPECT_NEAR(up.x, 0, 1e-3f);
    EXPECT_NEAR(up.y, 0, 1e-3f);
    EXPECT_EQ(tree.GetSprite(0).phase, 0);
  }
  // Speed 2 rad/s for 1.5 s: phase 150, tilted by (pi/16) sin 3.
  EXPECT_NEAR(tree.GetSprite(1).phase, 150, 1e-2f);
}

TEST_F(Decorations, FovLimitsTheSpritesDrawn) {
  CNiceObject3 tree(2, "tree");
  tree.SetViewConeCos(0.9f);  // about 25.8 degrees
  const float d = 1000;
  // Both sprites are placed 1000 units from the eye at (0, -1000, 0), so distance treats them
  // alike and only the angle to the view axis separates them.
  tree.AddSprite(d * std::sin(0.35f), -1000 + d * std::cos(0.35f), 0, 10, 10, 0, 80, 80, 80, 128);  // 20 deg
  tree.AddSprite(d * std::sin(0.52f), -1000 + d * std::cos(0.52f), 0, 10, 10, 0, 80, 80, 80, 128);  // 30 deg
  tree.ComputeRadius();
  tree.SetFadeDistances(5000, 4000);
  tree.Update(QVec3(0, -1000, 0), QVec3(0, 0, 0), m_mIdentity, 0);
  ASSERT_EQ(tree.GetDrawnCount(), 1);
  // Tells which sprite survived: the inner one stands at x = 343, the outer one at 497, far beyond
  // the tolerance of 10.
  EXPECT_NEAR(tree.GetDrawn(0).corners[0].x, d * std::sin(0.35f), 10);
}

TEST_F(Decorations, GrassSwingsItsTopsAndRepeatsEvery628Frames) {
  // A swing given as 0.5 becomes 0.5 * 100 / 2.54 = 19.685 units of sideways travel at the top.
  ASSERT_NEAR(0.5f * 100 / 2.54f, 19.685f, 1e-3f);
  CNiceObjectGrass grass(1, "grass");
  grass.SetSpriteSheet(1, 1);
  grass.AddSprite(0, 0, 0, 40, 80, 0, 0.5f, 80, 80, 80, 128);
  grass.ComputeRadius();
  grass.SetFadeDistances(5000, 4000);
  const QVec3 eye(0, -1000, 0), target(0, 0, 0);
  // Subtracting the root and the upright height of 80 from the top corner leaves only the swing.
  // Any y or z remainder would mean that the blade leans toward the eye or changes height.
  auto shift = [&]() {
    const CNiceObjectGrass::SDrawn& d = grass.GetDrawn(0);
    // The root stays; the top moves sideways.
    const QVec3 top = Xyz(d.corners[1]) - Xyz(d.corners[0]) - QVec3(0, 0, 80);
    EXPECT_NEAR(top.y, 0, 1e-3f);
    EXPECT_NEAR(top.z, 0, 1e-3f);
    return top.x;
  };
  grass.Update(eye, target, m_mIdentity, 0.02f);
  const float first = shift();
  float largest = 0;
  // These 627 updates and the one after the loop make 628 since the first reading, one whole
  // cycle. The loop passes close enough to the peak for the largest shift to match the full swing
  // within 0.01.
  for (int frame = 1; frame < 628; ++frame) {
    grass.Update(eye, target, m_mIdentity, 0.02f);
    largest = std::max(largest, std::fabs(shift()));
  }
  EXPECT_NEAR(largest, 19.685f, 0.01f);
  grass.Update(eye, target, m_mIdentity, 0.02f);
  EXPECT_NEAR(shift(), first, 1e-4f) << "after 628 frames";
  // Paused: the step stays.
  const int step = grass.GetSprite(0).swingStep;
  // A frame time of 0 must not advance the step, although the sprite is still rebuilt and drawn.
  grass.Update(eye, target, m_mIdentity, 0);
  EXPECT_EQ(grass.GetSprite(0).swingStep, step);
  EXPECT_NEAR(shift(), first, 1e-4f);
}

TEST_F(Decorations, GrassCellsAreRowMajorAndNumbersWrap) {
  CNiceObjectGrass grass(3, "grass");
  grass.SetSpriteSheet(2, 2);
  ASSERT_EQ(grass.GetCellCount(), 4);
  // Cell numbers wrap by the cell count: 7 on a sheet of 4 gives 3.
  grass.AddSprite(0, 0, 0, 10, 10, 7, 0, 80, 80, 80, 128);
  grass.AddSprite(0, 0, 0, 10, 10, 1, 0, 80, 80, 80, 128);
  // A plain C++ remainder of -1 by 4 would be -1 and index before the first cell; the wrap has to
  // bring it up to 3.
  grass.AddSprite(0, 0, 0, 10, 10, -1, 0, 80, 80, 80, 128);
  EXPECT_EQ(grass.GetSprite(0).cell, 3);
  EXPECT_EQ(grass.GetSprite(1).cell, 1);
  EXPECT_EQ(grass.GetSprite(2).cell, 3);
  // Cell 1: column 1 of row 0; cell 3: column 1 of row 1.
  const SSheetCell& c1 = grass.GetCell(1);
  EXPECT_FLOAT_EQ(c1.c[0].x, 0.5f);
  EXPECT_FLOAT_EQ(c1.c[0].y, 0);
  EXPECT_FLOAT_EQ(c1.c[2].x, 1);
  EXPECT_FLOAT_EQ(c1.c[2].y, 0.5f);
  const SSheetCell& c3 = grass.GetCell(3);
  EXPECT_FLOAT_EQ(c3.c[1].x, 0.5f);
  EXPECT_FLOAT_EQ(c3.c[1].y, 1);
  EXPECT_FLOAT_EQ(c3.c[3].x, 1);
  EXPECT_FLOAT_EQ(c3.c[3].y, 0.5f);
  for (int i = 0; i < 3; ++i) {
    // The starting step varies from sprite to sprite, so only its range is held.
    EXPECT_GE(grass.GetSprite(i).swingStep, 0);
    EXPECT_LE(grass.GetSprite(i).swingStep, 626);
  }
}

TEST_F(Decorations, GrassAndTreesDrawFarSpritesFirst) {
  CNiceObjectGrass grass(3, "grass");
  grass.SetSpriteSheet(1, 1);
  for (float y : {100.0f, 500.0f, 300.0f})
    grass.AddSprite(0, y, 0, 10, 10, 0, 0, 80, 80, 80, 128);
  grass.ComputeRadius();
  grass.SetFadeDistances(5000, 4000);
  grass.Update(QVec3(0, -1000, 0), QVec3(0, 0, 0), m_mIdentity, 0);
  // Update lists the sprites in the order they were added, here at distances 1100, 1500 and 1300.
  // The far-to-near order that blending needs comes from this call.
  grass.SortSprites();
  ASSERT_EQ(grass.GetDrawnCount(), 3);
  EXPECT_FLOAT_EQ(grass.GetDrawn(0).distance, 1500);
  EXPECT_FLOAT_EQ(grass.GetDrawn(1).distance, 1300);
  EXPECT_FLOAT_EQ(grass.GetDrawn(2).distance, 1100);
}

TEST_F(Decorations, StaticQuadSizesCellsAndOrder) {
  CStaticQuadTexture quads(4, "sign");
  quads.SetSpriteSheet(2, 2);
  quads.SetFadeDistances(5000, 4000);
  // The numbers are picked for the checks below: the odd width 101 shows the rounding, sprite
  // number 5 wraps to 1 on a sheet of 4, and the repeats 3 and 2 differ so that swapped axes would
  // show.
  quads.AddQuad(0, 0, 10, 101, 60, m_mIdentity, 5, 80, 80, 80, 128, 3, 2);
  QMatrix turn;
  MatrixRotationZ(&turn, kDecorationsPi / 2);
  quads.AddQuad(100, 0, 0.5f, 101, 60, turn, 0, 80, 80, 80, 128, 1, 1);
  quads.AddQuad(200, 0, 0, 40, 40, m_mIdentity, -1, 80, 80, 80, 128, 1, 1);
  ASSERT_EQ(quads.GetQuadCount(), 3);
  // 101 x 60 gives 50 x 30: 25 to each side, 30 up, standing on the position.
  const CStaticQuadTexture::SQuad& q = quads.GetQuad(0);
  // 101 / 2 loses its fraction and gives 50. Despite its name, halfWidth is the whole width of the
  // quad, as the corners at -25 and 25 show.
  EXPECT_EQ(q.halfWidth, 50);
  EXPECT_EQ(q.halfHeight, 30);
  // The corner order is bottom left, top left, top right, bottom right; the height runs from the
  // position's z of 10 up to 40.
  const float expected[4][3] = {{-25, 0, 10}, {-25, 0, 40}, {25, 0, 40}, {25, 0, 10}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(q.corners[k].x, expected[k][0]);
    EXPECT_FLOAT_EQ(q.corners[k].y, expected[k][1]);
    EXPECT_FLOAT_EQ(q.corners[k].z, expected[k][2]);
  }
  // Turned a quarter about z, the width runs along y.
  const CStaticQuadTexture::SQuad& t = quads.GetQuad(1);
  EXPECT_NEAR(t.corners[0].x, 100, 1e-4f);
  EXPECT_NEAR(std::fabs(t.corners[0].y), 25, 1e-4f);
  // Numbers past the sheet wrap instead of reading past it.
  EXPECT_EQ(q.spriteNumber, 1);
  EXPECT_EQ(quads.GetQuad(2).spriteNumber, 3);
  quads.ComputeRadius();
  // The third quad decides the radius: its distance of 200 plus the diagonal of its halved 20 x 20
  // size, 228.3 in all. The second reaches only 100 + 58.3.
  EXPECT_NEAR(quads.GetRadius(), 200 + std::sqrt(20.0f * 20 + 20 * 20), 1e-3f);

  quads.Update(QVec3(0, -1000, 0), QVec3(0, 0, 0), m_mIdentity, 0);
  ASSERT_EQ(quads.GetDrawnCount(), 3);
  quads.SortSprites();
  // By the height of the first corner, lowest first; 0.5 and 0 compare equal and
  // keep their order.
  EXPECT_FLOAT_EQ(quads.GetDrawn(0).corners[0].z, 0.5f);
  EXPECT_FLOAT_EQ(quads.GetDrawn(1).corners[0].z, 0);
  EXPECT_FLOAT_EQ(quads.GetDrawn(2).corners[0].z, 10);
  // Repeats scale the far corners of the cell: cell 1 of a 2 x 2 sheet.
  QVec2 uv[4];
  quads.GetTexCoords(quads.GetDrawn(2), uv);
  // Cell 1 covers u 0.5 to 1 and v 0 to 0.5. Only the far edges are multiplied, so u runs from 0.5
  // to 3 and v from 0 to 1, while the near edges stay put.
  const float cells[4][2] = {{0.5f, 0}, {0.5f, 0.5f * 2}, {1 * 3, 0.5f * 2}, {1 * 3, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(uv[k].x, cells[k][0]) << k;
    EXPECT_FLOAT_EQ(uv[k].y, cells[k][1]) << k;
  }
}

TEST_F(Decorations, VolumeLightFadesNearAndFar) {
  CVolumeLight light(QVec3(0, 0, 500), 100, QVec3(0, 0, 0), 60, "light", "spot");
  light.SetFadeDistances(200, 400, 4000, 3000);
  // An alpha of -1 means not drawn at all, which is kept apart from 0 at the exact limits 200 and
  // 4000. Between them it rises until 400 and falls from 3000: 128 * (300 - 200) / 200 = 64, and
  // 128 * (4000 - 3500) / 1000 = 64.
  struct Case {
    float d, alpha;
  } cases[] = {{100, -1}, {199, -1}, {200, 0},    {300, 64},  {400, 128},
               {1000, 128}, {3000, 128}, {3500, 64}, {4000, 0}, {4001, -1}};
  for (const Case& c : cases)
    EXPECT_NEAR(light.AlphaAt(c.d), c.alpha, 0.01f) << c.d;
  // The spot is a square of side 60 lying flat around the spot end.
  EXPECT_FLOAT_EQ(light.GetSpotCorner(0).x, -30);
  EXPECT_FLOAT_EQ(light.GetSpotCorner(1).y, 30);
  EXPECT_FLOAT_EQ(light.GetSpotCorner(2).x, 30);
  EXPECT_FLOAT_EQ(light.GetSpotCorner(3).z, 0);
  // Measured from the middle of the shaft (0, 0, 250); the band turns to the eye.
  const QVec3 eye(0, -1000, 250);
  light.Update(eye, QVec3(0, 0, 250), m_mIdentity, 0.02f);
  EXPECT_NEAR(light.GetLastAlpha(), 128, 1e-3f);
  EXPECT_TRUE(light.DrewShaft());
  // Corners 1 and 2 share one end of the band, so the vector between them is its width. With the
  // eye looking along y it must lie purely along x.
  const QVec3 across = Xyz(light.GetShaftCorner(2)) - Xyz(light.GetShaftCorner(1));
  EXPECT_NEAR(Length(across), 100, 1e-3f);
  EXPECT_NEAR(across.y, 0, 1e-3f);
  EXPECT_NEAR(across.z, 0, 1e-3f);
  // Now 100 from the middle of the shaft, inside the near limit of 200, so the alpha turns
  // negative.
  light.Update(QVec3(0, -100, 250), QVec3(0, 0, 250), m_mIdentity, 0.02f);
  EXPECT_LT(light.GetLastAlpha(), 0);
}

TEST_F(Decorations, VolumeLightWithoutAShaftDrawsOnlyTheSpot) {
  // Both ends coincide, so there is no shaft direction to turn a band around. The light must skip
  // the band and still fade and draw the spot.
  CVolumeLight light(QVec3(0, 0, 0), 100, QVec3(0, 0, 0), 60, "light", "spot");
  light.SetFadeDistances(0, 0, 4000, 3000);
  light.Update(QVec3(0, -1000, 0), QVec3(0, 0, 0), m_mIdentity, 0.02f);
  EXPECT_NEAR(light.GetLastAlpha(), 128, 1e-3f);
  EXPECT_FALSE(light.DrewShaft());
}

TEST_F(Decorations, WaterFallTablesAndStart) {
  CWaterFall fall(QVec3(0, 0, 0), 70, "water_spater", QVec3(0, 1, 0), QVec3(1, 0, 0), 300, 200, 200);
  EXPECT_EQ(fall.GetParticleCount(), 70);
  EXPECT_FLOAT_EQ(fall.GetDrop(0), 0);
  // The drop follows a quarter of a cosine over 600 steps: slow at first, 87.9 at entry 300, and
  // 299.2 of the 300 at entry 599. The outward table follows the matching sine, so a drop leaves
  // sideways and ends falling almost straight down.
  EXPECT_NEAR(fall.GetDrop(300), 300 * (1 - std::cos(300 * kDecorationsPi / 1200)), 1e-3f);
  EXPECT_NEAR(fall.GetDrop(599), 300 * (1 - std::cos(599 * kDecorationsPi / 1200)), 1e-2f);
  EXPECT_NEAR(fall.GetOutward(599).y, std::sin(599 * kDecorationsPi / 1200), 1e-5f);
  EXPECT_FLOAT_EQ(fall.GetOutward(599).x, 0);
  EXPECT_EQ(CWaterFall::TableIndex(0), 0);
  EXPECT_EQ(CWaterFall::TableIndex(1), 300);
  // Age 2 would scale to 600, one past the last entry, so the index is held at 599.
  EXPECT_EQ(CWaterFall::TableIndex(2), 599);
  for (int i = 0; i < fall.GetParticleCount(); ++i) {
    // Each drop gets its own start, age, throw and speed, so only the ranges are checked: up to
    // 100 to either side of the middle and a throw within 10 of the given 200.
    const CWaterFall::SParticle& p = fall.GetParticle(i);
    EXPECT_FLOAT_EQ(p.start.z, 300) << "on the top edge";
    EXPECT_LE(std::fabs(p.start.x), 100);
    EXPECT_GE(p.age, 0);
    EXPECT_LE(p.age, 2);
    EXPECT_GE(p.throwDistance, 190);
    EXPECT_LE(p.throwDistance, 210);
    EXPECT_GE(p.speed, 1);
    EXPECT_LE(p.speed, 1.3f);
  }
}

TEST_F(Decorations, ADropOfAgeTwoUsesTheLastEntryAndScaleTwoDrawsItBig) {
  CWaterFall fall(QVec3(0, 0, 0), 1, "water_spater", QVec3(0, 1, 0), QVec3(1, 0, 0), 300, 200, 200);
  fall.SetParticleScale(2);
  // A reference into the fall's own list: writing here fixes the varying values, and the restart
  // after the second update can be read through it.
  CWaterFall::SParticle& p = fall.GetParticle(0);
  p.start = QVec3(0, 0, 300);
  p.throwDistance = 200;
  p.speed = 1;
  p.age = 2;
  const QVec3 eye(2000, 100, 150), target(0, 100, 150);
  // With no time passing the age stays exactly 2, which still counts as alive; only going beyond
  // it restarts the drop.
  fall.Update(eye, target, m_mIdentity, 0);
  ASSERT_EQ(fall.GetDrawnCount(), 1);
  const QVec4* c = fall.GetDrawn(0);
  const QVec3 centre = (Xyz(c[0]) + Xyz(c[2])) * 0.5f;
  EXPECT_NEAR(centre.y, 200 * fall.GetOutward(599).y, 1e-3f);
  EXPECT_NEAR(centre.z, 300 - fall.GetDrop(599), 1e-3f);
  // 2 x 45 x 2 across and 2 x 150 x 2 x (age / 2) tall.
  EXPECT_NEAR(Length(Xyz(c[3]) - Xyz(c[0])), 180, 1e-3f);
  EXPECT_NEAR(Length(Xyz(c[1]) - Xyz(c[0])), 600, 1e-3f);
  // Past 2 the drop starts again on the top edge and waits.
  fall.Update(eye, target, m_mIdentity, 0.01f);
  EXPECT_EQ(fall.GetDrawnCount(), 0);
  EXPECT_LE(p.age, 0);
  EXPECT_FLOAT_EQ(p.start.z, 300);
  // Seen from behind, farther than the throw plus 10: nothing.
  p.age = 1;
  // The eye is 300 from the fall, more than 200 + 10, and looks away from it. The drop's age was
  // set to 1 so that a waiting drop cannot be the reason for the empty list.
  fall.Update(QVec3(0, 300, 150), QVec3(0, 400, 150), m_mIdentity, 0);
  EXPECT_EQ(fall.GetDrawnCount(), 0);
  // The sort distance is taken from the position passed in, not from the top edge at z = 300.
  EXPECT_FLOAT_EQ(fall.GetDistanceSq(QVec3(0, 0, 10)), 100);
}

TEST_F(Decorations, WaterSputterAnimatesInSevenths) {
  CWaterSputter sputter(0, 0, 0, "sputter", 2);
  sputter.SetSpriteSheet(4, 1);
  sputter.SetFadeDistances(5000, 4000);
  ASSERT_EQ(sputter.GetCellCount(), 4);
  // AddJet returns the index of the new jet, which the fade calls take, or -1 when there is no
  // room.
  EXPECT_EQ(sputter.AddJet(0, 100, 0, 40, 20), 0);
  EXPECT_EQ(sputter.AddJet(0, 200, 0, 40, 20), 1);
  EXPECT_EQ(sputter.AddJet(0, 300, 0, 40, 20), -1) << "past the maximum";
  EXPECT_EQ(sputter.GetJetCount(), 2);
  sputter.ComputeRadius();
  // The farther jet's distance of 200 plus its length of 40.
  EXPECT_FLOAT_EQ(sputter.GetRadius(), 240);
  // The patch lies flat: 40 along the outward direction (+y), 20 to the side.
  const CWaterSputter::SJet& j = sputter.GetJet(0);
  EXPECT_FLOAT_EQ(j.corners[0].y, 80);
  EXPECT_FLOAT_EQ(j.corners[1].y, 120);
  EXPECT_FLOAT_EQ(std::fabs(j.corners[2].x - j.corners[1].x), 20);
  EXPECT_FLOAT_EQ(j.corners[2].z, 0);
  // The first cell is not fixed, so the frames below are compared relative to it.
  const int start = j.frame;
  const QVec3 eye(0, -1000, 0), target(0, 0, 0);
  // 0.0715 s a frame: the timer passes 1/7 s every second update.
  int frames[8];
  for (int i = 0; i < 8; ++i) {
    // One step of 0.0715 s is short of 1/7 s = 0.14286, two make 0.143 and pass it, so the cell
    // changes on the second, fourth, sixth and eighth update.
    sputter.Update(eye, target, m_mIdentity, 0.0715f);
    frames[i] = sputter.GetJet(0).frame;
  }
  EXPECT_EQ(frames[0], start);
  EXPECT_EQ(frames[1], (start + 1) % 4);
  EXPECT_EQ(frames[3], (start + 2) % 4);
  EXPECT_EQ(frames[7], start) << "four cells in 8 x 0.0715 s, about 4/7 s";
}

TEST_F(Decorations, WaterSputterJetsFadeOnlyWhileSeen) {
  CWaterSputter sputter(0, 0, 0, "sputter", 2);
  sputter.SetSpriteSheet(1, 1);
  sputter.SetFadeDistances(5000, 4000);
  sputter.AddJet(0, 100, 0, 40, 20);
  // Seen from the eye it lies about 84 degrees off the view axis, well outside the cone.
  sputter.AddJet(900, -900, 0, 40, 20);  // far off the view axis
  sputter.ComputeRadius();
  sputter.FadeOutJet(0);
  sputter.FadeOutJet(1);
  sputter.FadeInJet(2);  // no such jet: nothing happens
  const QVec3 eye(0, -1000, 0), target(0, 0, 0);
  // Intensity changes by 1 per second, so ten steps of 0.1 s take the visible jet from 1 to 0.
  for (int i = 0; i < 10; ++i)
    sputter.Update(eye, target, m_mIdentity, 0.1f);
  EXPECT_NEAR(sputter.GetJet(0).intensity, 0, 1e-5f);
  EXPECT_FLOAT_EQ(sputter.GetJet(1).intensity, 1) << "outside the cone it keeps its intensity";
  ASSERT_EQ(sputter.GetDrawnCount(), 1);
  EXPECT_NEAR(sputter.GetDrawn(0).colour.w, 0, 1e-3f) << "a faded jet stays drawn with alpha 0";
  sputter.FadeInJet(0);
  for (int i = 0; i < 5; ++i)
    sputter.Update(eye, target, m_mIdentity, 0.1f);
  EXPECT_NEAR(sputter.GetJet(0).intensity, 0.5f, 1e-4f);
  // The drawn alpha is the intensity times the full 128: 0.5 * 128 = 64. At about 1100 units the
  // distance fade has not begun.
  EXPECT_NEAR(sputter.GetDrawn(0).colour.w, 64, 0.01f);
  // The pending fade-out is kept, not dropped, while the jet is out of view.
  EXPECT_EQ(sputter.GetJet(1).fadeDirection, -1);
}

TEST_F(Decorations, ColumnMajorSheetOfTheSputter) {
  // Cells are numbered down the columns first, and the corner order also differs from the
  // row-major sheet: corner 0 is left at high v and corner 3 left at low v. Swapping the two
  // builders would therefore turn the picture as well as pick other cells.
  const std::vector<SSheetCell> cells = ColumnMajorSheet(2, 2);
  ASSERT_EQ(cells.size(), 4u);
  // Cell 1: column 0, row 1.
  EXPECT_FLOAT_EQ(cells[1].c[0].x, 0);
  EXPECT_FLOAT_EQ(cells[1].c[0].y, 1);
  EXPECT_FLOAT_EQ(cells[1].c[2].x, 0.5f);
  EXPECT_FLOAT_EQ(cells[1].c[2].y, 0.5f);
  // Cell 2: column 1, row 0.
  EXPECT_FLOAT_EQ(cells[2].c[3].x, 0.5f);
  EXPECT_FLOAT_EQ(cells[2].c[3].y, 0);
  // A sheet without columns or without rows gives an empty list from either builder.
  EXPECT_TRUE(ColumnMajorSheet(0, 3).empty());
  EXPECT_TRUE(RowMajorSheet(3, 0).empty());
}

TEST_F(Decorations, ButterflyPointsSampleASphere) {
  CButterFly swarm("butterfly", 1);
  swarm.AddPoint(10, 20, 30, 50);
  const CButterFly::SPoint& p = swarm.GetPoint(0);
  ASSERT_EQ(p.samples.size(), 400u);
  int top = 0, bottom = 0;
  for (const QVec3& s : p.samples) {
    // The samples are offsets from the point's centre: their length is the radius of 50 without
    // taking away (10, 20, 30).
    EXPECT_NEAR(Length(s), 50, 1e-3f);
    top += s.z > 49.999f;
    bottom += s.z < -49.999f;
  }
  // Twenty of the 400 samples coincide at the upper pole and none reaches the lower one, so the
  // sampling is not symmetric.
  EXPECT_EQ(top, 20);
  EXPECT_EQ(bottom, 0);
  EXPECT_EQ(swarm.GetStripCapacity(), 6);
}

TEST_F(Decorations, AThousandUnitLegLasts20Point8SecondsUnwatched) {
  CButterFly swarm("butterfly", 1);
  // Points of radius 0: every leg runs between them, 1000 long (a leg of no length
  // is drawn again).
  swarm.AddPoint(0, 0, 0, 0);
  swarm.AddPoint(1000, 0, 0, 0);
  swarm.CreateButterflies(1);
  swarm.SetFadeDistances(5000, 0);
  CButterFly::SButterfly& b = swarm.GetButterfly(0);
  EXPECT_FLOAT_EQ(b.length, 1000);
  // Flight time is length over a speed of 48 units a second.
  EXPECT_NEAR(b.duration, 1000 / 48.0f, 1e-4f);
  EXPECT_NEAR(b.duration, 20.83f, 0.01f);
  // Copies, because b refers to the live butterfly, whose leg is replaced at the end of the
  // flight.
  const QVec3 start = b.start, end = b.end;
  const float angle = b.flapAngle;
  // The eye looks away from the swarm: nothing drawn, no flapping, yet it flies.
  const QVec3 eye(500, -1000, 0), away(500, -1001, 0);
  // 208 steps of 0.1 s make 20.8 s, just short of 20.83. The start stays unchanged meanwhile, as
  // it belongs to the leg and is not the current position.
  for (int i = 0; i < 208; ++i) {
    swarm.Update(eye, away, m_mIdentity, 0.1f);
    ASSERT_EQ(swarm.GetDrawnCount(), 0);
  }
  EXPECT_FLOAT_EQ(b.start.x, start.x);
  EXPECT_FLOAT_EQ(b.flapAngle, angle);
  swarm.Update(eye, away, m_mIdentity, 0.1f);  // 20.9 s
  EXPECT_FLOAT_EQ(b.start.x, end.x) << "the next leg starts where the last ended";
  // The time beyond the leg's end, about 0.07 s, is not carried into the next leg.
  EXPECT_FLOAT_EQ(b.time, 0);
}

// One point of radius 0: every leg has no length and lasts no time. The butterfly
// stays at the point, choosing a new leg every frame, and is still drawn.
TEST_F(Decorations, ALegOfNoLengthIsChosenAgainAtOnce) {
  CButterFly swarm("butterfly", 1);
  swarm.AddPoint(0, 0, 0, 0);
  swarm.CreateButterflies(1);
  swarm.SetFadeDistances(5000, 0);
  CButterFly::SButterfly& b = swarm.GetButterfly(0);
  EXPECT_FLOAT_EQ(b.length, 0);
  EXPECT_FLOAT_EQ(b.duration, 0);
  for (int i = 0; i < 5; ++i) {
    swarm.Update(QVec3(0, -1000, 0), QVec3(0, 0, 0), m_mIdentity, 0.02f);
    ASSERT_EQ(swarm.GetDrawnCount(), 1);
    const QVec4* v = swarm.GetDrawnVertices(0);
    const QVec3 body = (Xyz(v[2]) + Xyz(v[3])) * 0.5f;
    // With a length and a duration of 0, a careless division would give NaN, which then spreads to
    // the corners; this catches it.
    EXPECT_TRUE(std::isfinite(body.x) && std::isfinite(body.z));
    EXPECT_NEAR(Length(body), 0, 1e-4f);
    EXPECT_FLOAT_EQ(b.time, 0);
  }
}

TEST_F(Decorations, ButterfliesBobFiveTimesAndFlapWithinLimits) {
  // PositionOnLeg needs only a leg's start, direction and length, so a bare struct will do without
  // a swarm.
  CButterFly::SButterfly b{};
  b.start = QVec3(0, 0, 0);
  b.direction = QVec3(1, 0, 0);
  b.length = 1000;
  int crossings = 0;
  float last = 0;
  for (int i = 1; i < 1000; ++i) {
    const QVec3 p = CButterFly::PositionOnLeg(b, i / 1000.0f);
    EXPECT_NEAR(p.x, i, 1e-2f);
    // The bob is zero at each tenth of the leg. The nine inner zeros change the sign; the two at
    // the ends are not counted.
    if (i > 1 && (p.z > 0) != (last > 0))
      ++crossings;
    last = p.z;
  }
  EXPECT_EQ(crossings, 9) << "five bobs: up and down five times";
  // A twentieth of the leg is the top of the first bob, 7 units up.
  EXPECT_NEAR(CButterFly::PositionOnLeg(b, 0.05f).z, 7, 0.01f);

  CButterFly swarm("butterfly", 1);
  swarm.AddPoint(0, 0, 0, 0);
  swarm.AddPoint(1000, 0, 0, 0);
  swarm.CreateButterflies(1);
  swarm.SetFadeDistances(5000, 0);
  CButterFly::SButterfly& fly = swarm.GetButterfly(0);
  // Starts high and moving up, so a single step runs into the limit: the angle must be held at
  // MAX_FLAP and the speed must change sign.
  fly.flapAngle = 1.0f;
  fly.flapSpeed = CButterFly::FLAP_SPEED;
  const QVec3 eye(500, -1000, 0), target(500, 0, 0);
  swarm.Update(eye, target, m_mIdentity, 0.01f);
  ASSERT_EQ(swarm.GetDrawnCount(), 1);
  EXPECT_FLOAT_EQ(fly.flapAngle, CButterFly::MAX_FLAP);
  EXPECT_FLOAT_EQ(fly.flapSpeed, -CButterFly::FLAP_SPEED);
  // Both wings meet at the body and reach wing size / 2 out.
  const QVec4* v = swarm.GetDrawnVertices(0);
  // Vertices 2 and 3 lie on the body line, 0 and 1 on the left wing's outer edge, 6 and 7 on the
  // right one's. Midpoints of these pairs measure the wings whatever the flap angle.
  const QVec3 body = (Xyz(v[2]) + Xyz(v[3])) * 0.5f;
  const QVec3 left = (Xyz(v[0]) + Xyz(v[1])) * 0.5f - body, right = (Xyz(v[6]) + Xyz(v[7])) * 0.5f - body;
  EXPECT_NEAR(Length(left), fly.wingSize / 2, 1e-3f);
  EXPECT_NEAR(Length(right), fly.wingSize / 2, 1e-3f);
  for (int i = 0; i < 30; ++i) {
    swarm.Update(eye, target, m_mIdentity, 0.01f);
    EXPECT_LE(std::fabs(fly.flapAngle), CButterFly::MAX_FLAP);
  }
}

TEST_F(Decorations, MissingTexturesAreFatal) {
  // The volume light appears twice because it needs two textures, and each must be missed on its
  // own.
  struct Case {
    const char* texture;
    std::function<void()> make;
  } cases[] = {
      {"tree", [] { CNiceObject3(1, "tree"); }},
      {"grass", [] { CNiceObjectGrass(1, "grass"); }},
      {"sign", [] { CStaticQuadTexture(1, "sign"); }},
      {"light", [] { CVolumeLight(QVec3(0, 0, 1), 1, QVec3(0, 0, 0), 1, "light", "spot"); }},
      {"spot", [] { CVolumeLight(QVec3(0, 0, 1), 1, QVec3(0, 0, 0), 1, "light", "spot"); }},
      {"water_spater", [] { CWaterFall(QVec3(0, 0, 0), 70, "water_spater", QVec3(0, 1, 0), QVec3(1, 0, 0), 300, 200, 200); }},
      {"sputter", [] { CWaterSputter(0, 0, 0, "sputter", 1); }},
      {"butterfly", [] { CButterFly("butterfly", 1); }},
  };
  for (const Case& c : cases) {
    // A fresh texture group without that one texture.
    delete g_pResManager;
    // The manager filled by SetUp already lists the texture, so it has to be replaced before a
    // lookup can fail. The new one stays in the global for the next case or the teardown.
    g_pResManager = new CResManager;
    LoadTextures(c.texture);
    // The statement runs in a child process, so the exit ends only that child and the loop goes
    // on. Both the exit code 1 and the texture's name in the message must match.
    EXPECT_EXIT(c.make(), testing::ExitedWithCode(1),
                ConsoleTextPattern(std::string("Texture ") + c.texture + " not found"))
        << c.texture;
  }
}

}  // namespace
