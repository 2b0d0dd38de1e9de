// The lilies of the rowing race: picking at 3 m, one boat per lily, the swirl's
// push, the pick animation's pose, the layout over the sample lake and over a lake
// too small for the rule, the nearest lily, the minimap icons, RandomSign.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Ostrel_src/CVFS.h"
#include "effects/CMagicPear.h"
#include "effects/CTurbulence.h"
#include "minigames/boat/CLily.h"
#include "scene/animatedobj.h"
#include "tests/minigames/boat/BoatTestSupport.h"
#include "tools/formats/BpaWriter.h"
#include "tools/formats/ByteWriter.h"
#include "world/minimap.h"
#include "world/path.h"

namespace {

class Lilies : public CBoatPiecesTest {
 protected:
  static std::unique_ptr<CPathMesh> Mesh(const char* file) {
    CBufferedFile* f = g_pFileOpener->Open(file);
    EXPECT_NE(f, nullptr) << file;
    if (!f)
      return nullptr;
    auto mesh = std::make_unique<CPathMesh>(f);
    g_pFileOpener->Close(f);
    return mesh;
  }
  static float Dist(const QVec3& a, const QVec3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
  static QVec3 Place(const CLily* lily) {
    QVec3 p;
    return *lily->GetModel()->GetPosition(&p);
  }
};

TEST_F(Lilies, ABoatPicksWithin118UnitsOnce) {
  CLily lily;
  lily.PlaceAt(QVec3(100, 50, 0));
  EXPECT_FALSE(lily.PickTest(QVec3(100, 50, 0)));  // not laid out yet
  lily.SetActive(true);
  EXPECT_FALSE(lily.PickTest(QVec3(100 + 119, 50, 0)));
  EXPECT_TRUE(lily.IsActive());
  EXPECT_TRUE(lily.PickTest(QVec3(100, 50 - 118, 0)));
  EXPECT_FALSE(lily.IsActive());
  EXPECT_TRUE(lily.IsFading());
  EXPECT_FLOAT_EQ(lily.GetFadeTimer(), 1.0f);
  EXPECT_FALSE(lily.PickTest(QVec3(100, 50, 0)));
  // A second and a bit later the pick animation is over.
  for (int i = 0; i < 11; ++i)
    lily.Update(0.1f);
  EXPECT_FALSE(lily.IsFading());
  EXPECT_FLOAT_EQ(lily.GetFadeTimer(), 0.0f);
}

// Swirl pointing along +x from the centre: strongest 1.5 m out on the far side.
TEST_F(Lilies, TheSwirlPushesAwayFromItsDirection) {
  CLily lily;
  lily.PlaceAt(QVec3(0, 0, 0));
  lily.SetSwirlDirection(QVec3(1, 0, 0));
  lily.SetActive(true);
  const float r15 = 0.15f * CLily::SWIRL_RADIUS;  // 59.055, 1.5 m
  const struct {
    QVec3 boat;
    QVec3 force;
  } cases[] = {
      {{-r15, 0, 0}, {-19.685f, 0, 0}},           // far side at 1.5 m: full push
      {{r15, 0, 0}, {0, 0, 0}},                   // the side it points to
      {{0, r15, 0}, {0, 9.8425f, 0}},             // across: half
      {{0, 0, 0}, {0, 0, 0}},                     // the centre
      {{-394, 0, 0}, {0, 0, 0}},                  // beyond 10 m
      {{-r15 / 2, 0, 0}, {-19.685f * 0.70710678f, 0, 0}},  // rising towards 1.5 m
      {{-(r15 + 393.7f) / 2, 0, 0}, {-19.685f * 0.5f, 0, 0}},  // half way down to 10 m
  };
  for (const auto& c : cases) {
    const QVec3 f = lily.GetSwirlForce(c.boat);
    EXPECT_NEAR(f.x, c.force.x, 1e-3f) << c.boat.x << "," << c.boat.y;
    EXPECT_NEAR(f.y, c.force.y, 1e-3f) << c.boat.x << "," << c.boat.y;
    EXPECT_FALSE(std::isnan(f.x));
  }
  // The swirl turns 15 degrees a second either way; a picked lily pushes nothing.
  const float before = std::atan2(lily.GetSwirlDirection().y, lily.GetSwirlDirection().x);
  lily.Update(1.0f);
  EXPECT_NEAR(std::atan2(lily.GetSwirlDirection().y, lily.GetSwirlDirection().x) - before, lily.GetSwirlSpeed(), 1e-5f);
  EXPECT_FLOAT_EQ(std::fabs(lily.GetSwirlSpeed()), CLily::SWIRL_RATE);
  lily.SetActive(false);
  const QVec3 none = lily.GetSwirlForce(QVec3(-r15, 0, 0));
  EXPECT_EQ(none, QVec3(0, 0, 0));
}

TEST_F(Lilies, ThePickAnimationHalfWayLiftsTurnsShrinksAndFades) {
  CLily lily;
  lily.PlaceAt(QVec3(200, 0, 10));
  CModelInstance* model = lily.GetModel()->GetModel();
  EXPECT_EQ(model->m_vScale, QVec3(7, 7, 7));
  EXPECT_FLOAT_EQ(lily.GetModel()->m_fVisibleDistance, 2000.0f);
  EXPECT_FLOAT_EQ(lily.GetModel()->m_fStartFade, 1500.0f);
  lily.SetActive(true);
  ASSERT_TRUE(lily.PickTest(QVec3(200, 0, 10)));
  lily.Update(0.5f);
  const CLily::SFadePose pose = lily.GetFadePose();
  EXPECT_FLOAT_EQ(pose.lift, 40.0f);
  EXPECT_EQ(pose.alpha, 63);
  EXPECT_FLOAT_EQ(pose.scale, 0.75f);
  EXPECT_NEAR(pose.spin, 3.14159265f, 1e-5f);
  // Drawn with that pose; the model keeps its own afterwards.
  QMatrix viewProjection;
  MatrixIdentity(&viewProjection);
  lily.SetViewProjection(&viewProjection, nullptr);
  lily.Draw();
  EXPECT_NEAR(model->m_mWorld._43, 50.0f, 1e-3f);
  EXPECT_NEAR(model->m_mWorld._41, 200.0f, 1e-3f);
  EXPECT_NEAR(std::hypot(model->m_mWorld._11, model->m_mWorld._12, model->m_mWorld._13), 5.25f, 1e-3f);
  EXPECT_NEAR(model->m_mWorld._11, -5.25f, 1e-3f);  // half a turn
  EXPECT_EQ(model->m_vPosition, QVec3(200, 0, 10));
  EXPECT_EQ(model->m_vScale, QVec3(7, 7, 7));
  EXPECT_EQ(lily.GetModel()->m_uAlpha, 127);
}

TEST_F(Lilies, ALayoutPutsThreeInEachQuarterOverWaterApartFromEachOtherAndTheStarts) {
  Seed(7);
  auto lake = Mesh(BOAT_PATH_FILE);
  ASSERT_NE(lake, nullptr);
  CLilyField field;
  field.CreateObjects();
  const QVec3 starts[] = {{1000, 1000, 0}, {-1000, -1000, 0}};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    field.ClearKeepClear();
    for (const QVec3& s : starts)
      field.AddKeepClear(s);
    field.Layout(*lake);
    EXPECT_EQ(field.GetKeepClear().size(), 2u);
    EXPECT_EQ(field.CountActive(), 12);
    EXPECT_EQ(field.GetPears()->GetCount(), 12);
    EXPECT_EQ(field.GetTurbulence()->GetCount(), 12);
    for (int i = 0; i < 12; ++i) {
      const QVec3 p = Place(field.GetLily(i));
      EXPECT_EQ(p, field.GetLily(i)->GetCentre());
      const float radius = std::hypot(p.x, p.y);
      float angle = std::atan2(p.y, p.x);
      if (angle < 0)
        angle += 2 * 3.14159265f;
      EXPECT_EQ(static_cast<int>(angle / (3.14159265f / 2)), i / 3) << i;
      EXPECT_GE(radius, CLilyField::MIN_RADIUS - 0.01f);
      EXPECT_LE(radius, CLilyField::MAX_RADIUS + 0.01f);
      float height = 0;
      EXPECT_GE(lake->GetHeight(p, &height), 0) << i;
      for (const QVec3& s : starts)
        EXPECT_GE(Dist(p, s), CLilyField::MIN_SPACING) << i;
      for (int j = 0; j < i; ++j)
        EXPECT_GE(Dist(p, Place(field.GetLily(j))), CLilyField::MIN_SPACING) << i << " " << j;
      EXPECT_NEAR(std::hypot(field.GetLily(i)->GetSwirlDirection().x, field.GetLily(i)->GetSwirlDirection().y), 1.0f,
                  1e-5f);
    }
    field.PickAt(Place(field.GetLily(4)), nullptr);
  }
  field.Clear();
  EXPECT_FALSE(field.IsCreated());
  EXPECT_TRUE(field.GetKeepClear().empty());
}

// Ground only in a 600-unit square of the first quarter: no place keeps the rule,
// yet the layout ends, its lilies over that ground; the other quarters' lilies
// keep their places.
TEST_F(Lilies, ALakeTooSmallForTheRuleStillEndsTheLayout) {
  SBpaMesh m;
  m.originX = m.originY = 0;
  m.cells = 4;
  m.cellWidth = m.cellDepth = 500;
  BpaAddTriangle(m, QVec3(1000, 1000, 0), QVec3(1600, 1000, 0), QVec3(1600, 1600, 0));
  BpaAddTriangle(m, QVec3(1000, 1000, 0), QVec3(1600, 1600, 0), QVec3(1000, 1600, 0));
  ASSERT_TRUE(WriteGameFile("QW_BigFile", "Boat\\Models\\pond.bpa", WriteBpa(m)));
  auto pond = Mesh("Boat\\Models\\pond.bpa");
  ASSERT_NE(pond, nullptr);
  CLilyField field;
  field.CreateObjects();
  field.Layout(*pond);
  for (int i = 0; i < 12; ++i) {
    const QVec3 p = Place(field.GetLily(i));
    float height = 0;
    if (i < 3)
      EXPECT_GE(pond->GetHeight(p, &height), 0) << i;
    else
      EXPECT_EQ(p, QVec3(0, 0, 0)) << i;
  }
  EXPECT_EQ(field.CountActive(), 12);
}

TEST_F(Lilies, TheFirstBoatTestedPicksAndTheMinimapLosesTheIcon) {
  Seed(3);
  auto lake = Mesh(BOAT_PATH_FILE);
  CLilyField field;
  field.CreateObjects();
  field.Layout(*lake);
  CCenteredMiniMap map("gui-back", 10000);
  field.AddMiniMapIcons(&map, nullptr);
  ASSERT_EQ(map.GetIconCount(), 12);
  const QVec3 at = Place(field.GetLily(5));
  const QVec3 player(at.x + 100, at.y, 0), rival(at.x - 100, at.y, 0);
  EXPECT_TRUE(field.PickAt(player, &map));
  EXPECT_FALSE(field.PickAt(rival, &map));
  EXPECT_FALSE(field.IsActive(5));
  EXPECT_FALSE(field.IsActive(12));
  EXPECT_EQ(field.CountActive(), 11);
  EXPECT_EQ(map.GetIconCount(), 11);
  for (int i = 0; i < map.GetIconCount(); ++i)
    EXPECT_STRNE(map.GetIcon(i)->m_szName, "5");
  EXPECT_FALSE(field.GetPears()->GetPear(field.GetLily(5)->m_iPear)->IsActive());
  EXPECT_FALSE(field.GetTurbulence()->Get(field.GetLily(5)->m_iTurbulence).IsActive());
  EXPECT_EQ(Sounds().Count("Boat\\Sounds\\sorval_cvetok"), 1);
  EXPECT_EQ(Sounds().CountLooping("Boat\\Sounds\\sorval_cvetok"), 0);
  // The swirls of the field add up; a picked lily adds nothing.
  EXPECT_EQ(field.SwirlForceAt(QVec3(at.x - 30, at.y, 0)), QVec3(0, 0, 0));
}

TEST_F(Lilies, TheNearestActiveLilyOtherThanTheExcludedOne) {
  CLilyField field;
  field.CreateObjects();
  for (int i = 0; i < 12; ++i) {
    field.GetLily(i)->PlaceAt(QVec3(1000.0f * (i + 1), 0, 0));
    field.GetLily(i)->SetActive(true);
  }
  EXPECT_EQ(field.FindNearest(QVec3(3100, 0, 0), nullptr), field.GetLily(2));
  EXPECT_EQ(field.FindNearest(QVec3(3100, 0, 0), field.GetLily(2)), field.GetLily(3));
  field.GetLily(3)->SetActive(false);
  EXPECT_EQ(field.FindNearest(QVec3(3400, 0, 0), field.GetLily(2)), field.GetLily(1));
  // A tie goes to the first; with none left, lily 0.
  EXPECT_EQ(field.FindNearest(QVec3(1500, 0, 0), nullptr), field.GetLily(0));
  for (int i = 0; i < 12; ++i)
    field.GetLily(i)->SetActive(false);
  EXPECT_EQ(field.FindNearest(QVec3(9000, 0, 0), nullptr), field.GetLily(0));
}

TEST_F(Lilies, RandomSignIsNeverZero) {
  const struct {
    int rand;
    float sign;
  } cases[] = {{0, -1}, {16383, -1}, {16384, 1}, {32767, 1}};
  for (const auto& c : cases) {
    Feed({c.rand});
    EXPECT_EQ(RandomSign(), c.sign) << c.rand;
  }
  Seed(11);
  for (int i = 0; i < 1000; ++i)
    ASSERT_NE(RandomSign(), 0.0f);
}

}  // namespace
