// The world's keyed level loader: sectors filed under a key only when they load,
// lookups by key (first match), the water passes over every sector of a key, the
// refused text sectors and Clear.
#include "world/CWorldLevelLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/frustum.h"
#include "scene/niceobjectbase.h"
#include "scene/property.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "support/ResourceWorld.h"
#include "tools/formats/LevelFiles.h"

namespace {

// A decoration that counts its updates.
class CCountedDecoration : public CNiceObjectBase {
 public:
  void Update(const QVec3&, const QVec3&, const QMatrix&, float) override { ++m_iUpdates; }
  void Draw() override {}
  void SortSprites() override {}
  void GetBoundingSphere(QVec3* centre, float* radius) override {
    *centre = QVec3(0, 500, 0);
    *radius = 10;
  }
  int m_iUpdates = 0;
};

// Makes a decoration of every group whose first dummy has "loader" = the key, in
// the sector array given.
class CKeyBuilder : public CSectorEffectBuilder {
 public:
  CKeyBuilder(const char* key, std::vector<CNiceObjectBase*> CLevelLoaderSector::*array)
      : m_key(key), m_array(array) {}
  bool Build(CLevelLoaderSector* sector, CDummyGroup* group) override {
    for (CSceneDummy* d : *group)
      if (!d->properties->FindAllWithValue("loader", m_key).empty()) {
        (sector->*m_array).push_back(new CCountedDecoration);
        return true;
      }
    return false;
  }
  const char* m_key;
  std::vector<CNiceObjectBase*> CLevelLoaderSector::*m_array;
};

class WorldLevelLoader : public CResourceWorld {
 protected:
  WorldLevelLoader() : CResourceWorld(false) {}
  void TearDown() override {
    for (int k = 0; k < CLevelLoaderSector::EFFECT_KIND_COUNT; ++k)
      CLevelLoaderSector::SetEffectBuilder(k, nullptr);
    CResourceWorld::TearDown();
  }
  // A binary sector of two dummies named after the tag, and a water fall, a water
  // sputter and a tree group each of one dummy.
  void Sector(const std::string& file, const std::string& tag) const {
    SLevelScene s;
    s.dummies = {{1, tag + "_a", LevelMatrixIdentity(), {}},
                 {2, tag + "_b", LevelMatrixIdentity(), {}},
                 {3, tag + "_fall", LevelMatrixIdentity(), {{"loader", "fall"}}},
                 {4, tag + "_sputter", LevelMatrixIdentity(), {{"loader", "sputter"}}},
                 {5, tag + "_tree", LevelMatrixIdentity(), {{"loader", "tree"}}}};
    s.groups = {{"fall", {3}}, {"sputter", {4}}, {"tree", {5}}};
    Data(file, WriteBlv(s));
    Data(file + ".txt", WriteLevelText(s));
  }
  static int Updates(const std::vector<CNiceObjectBase*>& array) {
    int sum = 0;
    for (CNiceObjectBase* o : array)
      sum += static_cast<CCountedDecoration*>(o)->m_iUpdates;
    return sum;
  }
};

std::string FirstDummyName(CDummyList* list) { return list && !list->empty() ? list->front()->name : "(none)"; }

TEST_F(WorldLevelLoader, KeyedSectorsAreFoundByTheirFirstKey) {
  Sector("Levels\\one.blv", "one");
  Sector("Levels\\two.blv", "two");
  Sector("Levels\\three.blv", "three");
  CWorldLevelLoader level;
  EXPECT_TRUE(level.LoadSectorBlvKeyed("Levels\\one.blv", 4));
  // A sector that does not load files nothing under its key.
  EXPECT_FALSE(level.LoadSectorBlvKeyed("Levels\\absent.blv", 8));
  EXPECT_TRUE(level.LoadSectorBlvKeyed("Levels\\two.blv", 1));
  EXPECT_TRUE(level.LoadSectorBlvKeyed("Levels\\three.blv", 4));  // the same key again
  ASSERT_EQ(level.GetSectorCount(), 3);
  ASSERT_EQ(level.GetKeyCount(), 3);
  EXPECT_EQ(level.GetKey(1), 1);
  EXPECT_EQ(FirstDummyName(level.GetDummies(4)), "one_a");
  EXPECT_EQ(FirstDummyName(level.GetDummies(1)), "two_a");
  EXPECT_EQ(level.GetDummies(8), nullptr);
  EXPECT_EQ(level.FindSector(4), level.GetSector(0));
  EXPECT_EQ(level.FindSector(32), nullptr);
  // No objects for a key nobody has.
  CObjectList<CObj> objects;
  level.CollectObjects(&objects, 8);
  EXPECT_EQ(objects.GetNext(nullptr), nullptr);
  level.Clear();
  EXPECT_EQ(level.GetSectorCount(), 0);
  EXPECT_EQ(level.GetKeyCount(), 0);
  EXPECT_EQ(level.GetDummies(4), nullptr);
  EXPECT_EQ(level.GetDummies(1), nullptr);
}

TEST_F(WorldLevelLoader, TextSectorsAreRefused) {
  Sector("Levels\\one.blv", "one");
  Data("Levels\\level.txt", WriteLevelFile({"Levels\\one.blv.txt"}));
  CWorldLevelLoader level;
  EXPECT_FALSE(level.LoadSectorText("Levels\\one.blv.txt"));
  EXPECT_FALSE(level.LoadSectorTextKeyed("Levels\\one.blv.txt", 1));
  EXPECT_FALSE(level.LoadLevel("Levels\\level.txt") && level.GetSectorCount() > 0);
  EXPECT_EQ(level.GetSectorCount(), 0);
  EXPECT_EQ(level.GetKeyCount(), 0);
  EXPECT_EQ(level.GetDummies(1), nullptr);
}

// The decor pass draws the first sector of the key; the water passes every sector
// of the key; other keys are left alone.
TEST_F(WorldLevelLoader, WaterPassesCoverEverySectorOfTheKey) {
  CKeyBuilder falls("fall", &CLevelLoaderSector::m_waterFalls);
  CKeyBuilder sputters("sputter", &CLevelLoaderSector::m_waterSputters);
  CKeyBuilder trees("tree", &CLevelLoaderSector::m_niceObjects);
  CLevelLoaderSector::SetEffectBuilder(CLevelLoaderSector::EFFECT_WATERFALL, &falls);
  CLevelLoaderSector::SetEffectBuilder(CLevelLoaderSector::EFFECT_WATERSPUTTER, &sputters);
  CLevelLoaderSector::SetEffectBuilder(CLevelLoaderSector::EFFECT_NICEOBJECT3, &trees);
  Sector("Levels\\one.blv", "one");
  Sector("Levels\\two.blv", "two");
  Sector("Levels\\three.blv", "three");
  CWorldLevelLoader level;
  ASSERT_TRUE(level.LoadSectorBlvKeyed("Levels\\one.blv", 2));
  ASSERT_TRUE(level.LoadSectorBlvKeyed("Levels\\two.blv", 16));
  ASSERT_TRUE(level.LoadSectorBlvKeyed("Levels\\three.blv", 2));
  CQWCamera camera;
  camera.SetPosition(QVec3(0, 0, 0));
  camera.LookAt(QVec3(0, 1, 0), QVec3(0, 0, 1));
  const CFrustum frustum(camera);
  CSmartRenderer renderer;
  const QVec3 eye(0, 0, 0), direction(0, 1, 0);
  const QMatrix& vp = camera.GetViewProjection();
  level.RenderWaterFalls(&renderer, eye, direction, vp, 0.02f, 2);
  level.RenderWaterSputters(&renderer, eye, direction, vp, 0.02f, &frustum, 2);
  level.RenderDecor(&renderer, eye, direction, vp, 0.02f, &frustum, 2);
  level.RenderDecor(&renderer, eye, direction, vp, 0.02f, &frustum, 64);
  for (int i : {0, 2}) {
    EXPECT_EQ(Updates(level.GetSector(i)->m_waterFalls), 1) << i;
    EXPECT_EQ(Updates(level.GetSector(i)->m_waterSputters), 1) << i;
  }
  EXPECT_EQ(Updates(level.GetSector(0)->m_niceObjects), 1);
  EXPECT_EQ(Updates(level.GetSector(2)->m_niceObjects), 0);
  EXPECT_EQ(Updates(level.GetSector(1)->m_waterFalls), 0);
  EXPECT_EQ(Updates(level.GetSector(1)->m_waterSputters), 0);
  EXPECT_EQ(Updates(level.GetSector(1)->m_niceObjects), 0);
  renderer.Reset();
  level.Clear();
}

}  // namespace
