// Sector and level loaders: level files of sector tags, the decoration builders'
// hand-over of groups, the per-frame decoration passes with their frustum tests,
// and the object hand-offs.
#include "scene/levelloader.h"

#include <gtest/gtest.h>

#include <memory>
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

// A decoration that records what the sector did to it.
class CTestDecoration : public CNiceObjectBase {
 public:
  // The default centre lies 500 ahead of a default camera. The bounding sphere uses this centre
  // and ignores SetPosition. The counter is borrowed, may be null, and must outlive the
  // decoration.
  explicit CTestDecoration(QVec3 centre = {0, 500, 0}, float radius = 10, int* deleted = nullptr)
      : m_vCentre(centre), m_fRadius(radius), m_pDeleted(deleted) {}
  // Counting deletions in a shared integer lets a test check ownership after the objects
  // themselves are gone.
  ~CTestDecoration() override {
    if (m_pDeleted)
      ++*m_pDeleted;
  }
  void Update(const QVec3& eye, const QVec3& target, const QMatrix&, float dt) override {
    ++m_iUpdates;
    m_fDt = dt;
    // Copies the inherited frame time as it stands during the call, which shows whether the sector
    // stored it before or after calling Update.
    m_fFrameTimeAtUpdate = m_fFrameTime;
    m_vEye = eye;
  }
  void Draw() override {}
  void SortSprites() override {}
  void GetBoundingSphere(QVec3* centre, float* radius) override {
    *centre = m_vCentre;
    *radius = m_fRadius;
  }
  QVec3 m_vCentre;
  float m_fRadius;
  int* m_pDeleted;
  int m_iUpdates = 0;
  // Starting at -1 keeps "never updated" apart from an update that was given a time of 0.
  float m_fDt = -1, m_fFrameTimeAtUpdate = -1;
  QVec3 m_vEye{};
};

// Accepts a group when one of its dummies has "loader" set to its key (any case),
// keeping a decoration at that dummy in the given array.
class CTestBuilder : public CSectorEffectBuilder {
 public:
  // The pointer to member picks which of the sector's arrays receives the decorations, so one
  // builder class can play both the tree and the light builder.
  CTestBuilder(const char* key, std::vector<CNiceObjectBase*> CLevelLoaderSector::*array)
      : m_key(key), m_array(array) {}
  // True means the group is taken, and the sector then drops it together with its dummies; false
  // leaves it for the next builder.
  bool Build(CLevelLoaderSector* sector, CDummyGroup* group) override {
    // Counted before the check, so refused groups are included and the order of the builders can
    // be tested.
    ++m_iOffers;
    // The first matching dummy ends the search, so a group yields at most one decoration, and an
    // empty group is refused.
    for (CSceneDummy* d : *group)
      if (!d->properties->FindAllWithValue("loader", m_key).empty()) {
        auto* o = new CTestDecoration;
        o->SetPosition(d->position);
        (sector->*m_array).push_back(o);
        return true;
      }
    return false;
  }
  const char* m_key;
  std::vector<CNiceObjectBase*> CLevelLoaderSector::*m_array;
  int m_iOffers = 0;
};

// A clone object without a model.
class CPlainObj : public CObj {
 public:
  explicit CPlainObj(const char* name) : CObj(name, true) {}
  int GetSortKey(float, float, float) override { return 0; }
  float GetDistanceSq(const QVec3&) override { return 0; }
  void Render(CRenderer*) override {}
  QVec3* GetPosition(QVec3* out) override { return &(*out = QVec3(0, 0, 0)); }
  QMatrix* GetRotation(QMatrix* out) override { return MatrixIdentity(out); }
};

class CTestSector : public CLevelLoaderSector {
 public:
  // Puts a clone straight into the sector's list without a level file. The returned pointer is for
  // comparing; the clone keeps pointing to the same object.
  CObj* AddClone(const char* name) {
    auto* c = new CSceneClone;
    c->object = new CPlainObj(name);
    m_clones.push_back(c);
    return c->object;
  }
};

// Has no base class: a game passed to AddObjectsToGame needs no more than an AddObject that takes
// a CObj pointer.
struct STestGame {
  void AddObject(CObj* o) { added.push_back(o); }
  std::vector<CObj*> added;
};

class LevelLoader : public CResourceWorld {
 protected:
  LevelLoader() : CResourceWorld(false) {}
  void TearDown() override {
    // The builder slots are shared by all sectors and hold plain pointers to a test's local
    // builders, so they are emptied before another test loads a sector.
    for (int k = 0; k < CLevelLoaderSector::EFFECT_KIND_COUNT; ++k)
      CLevelLoaderSector::SetEffectBuilder(k, nullptr);
    CResourceWorld::TearDown();
  }
  // A sector scene of dummies named after the sector, with the given groups.
  void Sector(const std::string& file, const std::string& tag, std::vector<SLevelDummy> dummies = {},
              std::vector<SLevelGroup> groups = {}) const {
    SLevelScene s;
    // With no dummies given, the scene gets two whose names carry the tag, so a test can tell from
    // the names which file a sector came from.
    s.dummies = dummies.empty() ? std::vector<SLevelDummy>{{1, tag + "_a", LevelMatrixIdentity(), {}},
                                                           {2, tag + "_b", LevelMatrixIdentity(), {}}}
                                : dummies;
    s.groups = groups;
    Data(file, WriteLevelText(s));
  }
};

std::vector<std::string> DummyNames(CLevelLoaderSector* s) {
  std::vector<std::string> out;
  for (CSceneDummy* d : s->GetDummies())
    out.push_back(d->name);
  return out;
}

TEST_F(LevelLoader, LevelFileLoadsItsSectorsInFileOrder) {
  Sector("Levels\\S1.txt", "one");
  Sector("Levels\\S2.txt", "two");
  Sector("Levels\\S3.txt", "three");
  // The text around the tags must be skipped, including the unfinished tag at the end, and one of
  // the four named files does not exist.
  Data("Levels\\level.txt", "header text\r\n" +
                                WriteLevelFile({"Levels\\S1.txt", "Levels\\S2.txt", "Levels\\missing.txt",
                                                "Levels\\S3.txt"}) +
                                "trailing <sector text\r\n");
  CEditorLevelLoader level;
  // One missing sector does not make the level fail, as the other three still load.
  EXPECT_TRUE(level.LoadLevel("Levels\\level.txt"));
  ASSERT_EQ(level.GetSectorCount(), 3);  // the missing sector is not kept
  EXPECT_EQ(DummyNames(level.GetSector(0)), (std::vector<std::string>{"one_a", "one_b"}));
  EXPECT_EQ(DummyNames(level.GetSector(1)), (std::vector<std::string>{"two_a", "two_b"}));
  EXPECT_EQ(DummyNames(level.GetSector(2)), (std::vector<std::string>{"three_a", "three_b"}));
  int count = -1;
  // The array is allocated for the caller, who frees it with delete[]. The lists it points to stay
  // with their sectors.
  CDummyList** lists = level.GetDummyLists(&count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(lists[1], &level.GetSector(1)->GetDummies());
  delete[] lists;
  // A base path is put before every sector name.
  CEditorLevelLoader prefixed;
  // The level file names just "S2.txt", so the sector is found only if the base path is joined on
  // to give "Levels\S2.txt".
  prefixed.SetBasePath("Levels\\");
  Data("Levels\\short.txt", WriteLevelFile({"S2.txt"}));
  EXPECT_TRUE(prefixed.LoadLevel("Levels\\short.txt"));
  ASSERT_EQ(prefixed.GetSectorCount(), 1);
  EXPECT_EQ(DummyNames(prefixed.GetSector(0)).front(), "two_a");
  prefixed.Clear();
  level.Clear();
  EXPECT_EQ(level.GetSectorCount(), 0);
}

TEST_F(LevelLoader, LevelFileWithoutSectorsOrMissingLoadsNothing) {
  Data("Levels\\none.txt", "<level>\r\n<sector name=\"S1.txt\"/>\r\n</level>\r\n");
  CEditorLevelLoader level;
  EXPECT_FALSE(level.LoadLevel("Levels\\none.txt"));
  EXPECT_FALSE(level.LoadLevel("Levels\\absent.txt"));
  EXPECT_EQ(level.GetSectorCount(), 0);
  // Starting at -1 shows that the call writes the count even when it returns null, so callers may
  // loop on it without a separate check.
  int count = -1;
  EXPECT_EQ(level.GetDummyLists(&count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(level.GetWaterFalls(&count), nullptr);
  EXPECT_EQ(count, 0);
  // A binary sector that fails to load must not leave an empty sector in the level.
  EXPECT_FALSE(level.LoadSectorBlv("Levels\\absent.blv"));
  EXPECT_EQ(level.GetSectorCount(), 0);
}

TEST_F(LevelLoader, GroupsNobodyBuildsStayForTheHandOffs) {
  // The property names and values differ in case from what the builders ask for. Dummy 5 carries
  // "loader" twice, so both values have to be found, not just the first.
  const std::vector<SLevelDummy> dummies = {
      {1, "tree", LevelMatrix(5, 6, 7), {{"loader", "NiceObject3"}}}, {2, "leaf", LevelMatrixIdentity(), {}},
      {3, "light", LevelMatrixIdentity(), {{"Loader", "volumelight"}}}, {4, "spot", LevelMatrixIdentity(), {}},
      {5, "both", LevelMatrixIdentity(), {{"loader", "NiceObject3"}, {"loader", "VolumeLight"}}},
      {6, "bird", LevelMatrixIdentity(), {{"Loader", "path"}}}};
  // Groups: a tree, a light, one both builders would take, a bird path, one empty.
  Sector("Levels\\fx.txt", "fx", dummies, {{"", {1, 2}}, {"", {3, 4}}, {"", {5}}, {"", {6}}, {"", {99}}});
  {
    // Loaded before any builder is set, which gives the plain result to compare with.
    CLevelLoaderSector plain;  // no builders: every group stays
    ASSERT_TRUE(plain.LoadText("Levels\\fx.txt"));
    // Id 99 matches no dummy, yet its group is kept without members, so the count is five and not
    // four.
    EXPECT_EQ(plain.GetGroups().size(), 5u);
    EXPECT_EQ(plain.GetDummies().size(), 6u);
    EXPECT_TRUE(plain.m_niceObjects.empty());
  }
  CTestBuilder trees("NiceObject3", &CLevelLoaderSector::m_niceObjects);
  CTestBuilder lights("VolumeLight", &CLevelLoaderSector::m_volumeLights);
  // Builders are used while a sector loads, so they must be set before LoadText; setting them
  // later would not build groups already read.
  CLevelLoaderSector::SetEffectBuilder(CLevelLoaderSector::EFFECT_NICEOBJECT3, &trees);
  CLevelLoaderSector::SetEffectBuilder(CLevelLoaderSector::EFFECT_VOLUMELIGHT, &lights);
  CLevelLoaderSector sector;
  ASSERT_TRUE(sector.LoadText("Levels\\fx.txt"));
  ASSERT_EQ(sector.m_niceObjects.size(), 2u);  // the tree and the group both builders take
  ASSERT_EQ(sector.m_volumeLights.size(), 1u);
  // The builder copied the dummy's position, which comes from the translation given to
  // LevelMatrix.
  EXPECT_EQ(sector.m_niceObjects[0]->GetPosition(), QVec3(5, 6, 7));
  // The built groups are gone with their dummies; the bird path and the empty group stay.
  EXPECT_EQ(DummyNames(&sector), (std::vector<std::string>{"bird"}));
  // Of the five groups, {1, 2} and {5} went to the trees and {3, 4} to the lights, leaving {6} and
  // the empty one.
  ASSERT_EQ(sector.GetGroups().size(), 2u);
  EXPECT_EQ(sector.GetGroups().front()->front()->name, "bird");
  EXPECT_TRUE(sector.GetGroups().back()->empty());
  // The tree builder saw every non-empty group; the light builder only those the
  // tree builder refused.
  EXPECT_EQ(trees.m_iOffers, 4);
  // The lights are offered {3, 4}, which they take, and {6}, which they refuse. Group {5} never
  // reaches them, although its dummy matches.
  EXPECT_EQ(lights.m_iOffers, 2);
  // A binary sector builds the same way.
  SLevelScene s;
  s.dummies = dummies;
  // Dummies 3 to 5 belong to no group here, so nothing is built from them: one tree results and
  // the bird group remains.
  s.groups = {{"t", {1, 2}}, {"b", {6}}};
  Data("Levels\\fx.blv", WriteBlv(s));
  CLevelLoaderSector binary;
  ASSERT_TRUE(binary.LoadBlv("Levels\\fx.blv"));
  EXPECT_EQ(binary.m_niceObjects.size(), 1u);
  EXPECT_EQ(binary.GetGroups().size(), 1u);
}

class SectorFrame : public testing::Test {
 protected:
  void SetUp() override {
    // The frustum is a snapshot of the default camera, which sits at the origin and looks along
    // +y. Moving the camera later does not change it.
    m_frustum.Build(m_camera);
    m_camera.GetTargetPoint(&m_target);
  }
  // One object of each kind: inside the default frustum or behind the camera.
  CTestDecoration* Add(std::vector<CNiceObjectBase*>* array, bool inside) {
    auto* o = new CTestDecoration(inside ? QVec3(0, 500, 0) : QVec3(0, -500, 0), 10, &m_iDeleted);
    // From here on the sector owns the decoration; the returned pointer is for inspection and is
    // invalid after Clear.
    array->push_back(o);
    return o;
  }
  void RenderAll() {
    m_sector.Render(&m_renderer, m_camera.GetPosition(), m_target, m_camera.GetViewProjection(), 0.05f, &m_frustum);
  }
  bool Queued(CNiceObjectBase* o) const {
    for (int i = 0; i < m_renderer.GetCount(); ++i)
      if (m_renderer.GetItem(i) == o)
        return true;
    return false;
  }

  CQWCamera m_camera;
  CFrustum m_frustum;
  QVec3 m_target;
  CSmartRenderer m_renderer;
  // Declared before m_sector so that it is destroyed after it, because decorations that the sector
  // deletes still write to this counter.
  int m_iDeleted = 0;
  CTestSector m_sector;
};

TEST_F(SectorFrame, OnlyTreesAreCulledByTheFrustumInRender) {
  CTestDecoration* treeIn = Add(&m_sector.m_niceObjects, true);
  CTestDecoration* treeOut = Add(&m_sector.m_niceObjects, false);
  CTestDecoration* grassOut = Add(&m_sector.m_grass, false);
  CTestDecoration* quadOut = Add(&m_sector.m_staticQuads, false);
  CTestDecoration* butterflyOut = Add(&m_sector.m_butterflies, false);
  CTestDecoration* fall = Add(&m_sector.m_waterFalls, true);
  CTestDecoration* sputter = Add(&m_sector.m_waterSputters, true);
  CTestDecoration* light = Add(&m_sector.m_volumeLights, true);
  RenderAll();
  EXPECT_EQ(treeIn->m_iUpdates, 1);
  EXPECT_TRUE(Queued(treeIn));
  EXPECT_EQ(treeOut->m_iUpdates, 0);  // neither updated nor queued
  EXPECT_FALSE(Queued(treeOut));
  for (CTestDecoration* o : {grassOut, quadOut, butterflyOut}) {
    EXPECT_EQ(o->m_iUpdates, 1);
    EXPECT_TRUE(Queued(o));
    EXPECT_FLOAT_EQ(o->m_fDt, 0.05f);
  }
  EXPECT_FLOAT_EQ(butterflyOut->m_fFrameTimeAtUpdate, 0.05f);  // stored before Update
  // Grass gets the frame time only as the Update argument; its stored frame time keeps the
  // starting value of 0.
  EXPECT_FLOAT_EQ(grassOut->m_fFrameTimeAtUpdate, 0);
  // Water falls, water sputters and volume lights have passes of their own.
  for (CTestDecoration* o : {fall, sputter, light}) {
    EXPECT_EQ(o->m_iUpdates, 0);
    EXPECT_FALSE(Queued(o));
  }
  // The four are the visible tree plus the grass, quad and butterfly, which are queued although
  // they lie behind the camera.
  EXPECT_EQ(m_renderer.GetCount(), 4);
}

TEST_F(SectorFrame, WaterAndLightPasses) {
  CTestDecoration* sputterIn = Add(&m_sector.m_waterSputters, true);
  CTestDecoration* sputterOut = Add(&m_sector.m_waterSputters, false);
  CTestDecoration* fallOut = Add(&m_sector.m_waterFalls, false);
  CTestDecoration* light = Add(&m_sector.m_volumeLights, true);
  const QVec3& eye = m_camera.GetPosition();
  const QMatrix& vp = m_camera.GetViewProjection();
  // Sputters are tested against the frustum, while water falls are not: fallOut lies behind the
  // camera and is still updated and queued.
  m_sector.RenderWaterSputters(&m_renderer, eye, m_target, vp, 0.04f, &m_frustum);
  m_sector.RenderWaterFalls(&m_renderer, eye, m_target, vp, 0.04f, &m_frustum);
  m_sector.UpdateVolumeLights(eye, m_target, vp);
  EXPECT_EQ(sputterIn->m_iUpdates, 1);
  EXPECT_FLOAT_EQ(sputterIn->m_fFrameTimeAtUpdate, 0.04f);
  EXPECT_EQ(sputterOut->m_iUpdates, 0);
  EXPECT_FLOAT_EQ(sputterOut->m_fFrameTime, 0);  // set only when visible
  EXPECT_EQ(fallOut->m_iUpdates, 1);
  EXPECT_EQ(light->m_iUpdates, 1);
  // UpdateVolumeLights takes no frame time, so the lights see a fixed step of 0.02 and not the
  // 0.04 given to the water passes.
  EXPECT_FLOAT_EQ(light->m_fDt, 0.02f);
  EXPECT_FALSE(Queued(light));
  // One visible sputter and the water fall; the light is updated without being queued.
  EXPECT_EQ(m_renderer.GetCount(), 2);
  int count = 0;
  CNiceObjectBase** falls = m_sector.GetWaterFalls(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(falls[0], fallOut);
  // Frees only the array handed out. The water fall itself still belongs to the sector and is
  // counted at the end.
  delete[] falls;
  // Reflections: the eye mirrored below the ground.
  m_camera.SetPosition(QVec3(0, 0, 100));
  CTestDecoration* mirrored = Add(&m_sector.m_reflected, true);
  // No renderer is passed in, so what this pass queues goes to the shared instance and not to
  // m_renderer.
  m_sector.RenderReflections(&m_camera, 0.01f);
  EXPECT_EQ(mirrored->m_vEye, QVec3(0, 0, -100));
  // The shared queue is emptied before Clear deletes the decorations, or it would keep pointers to
  // deleted objects for later tests.
  CSmartRenderer::GetInstance()->Reset();
  // Clear deletes every decoration.
  m_sector.Clear();
  // Two sputters, one water fall, one light and the reflected object, whether or not they were
  // visible.
  EXPECT_EQ(m_iDeleted, 5);
}

TEST_F(SectorFrame, ObjectHandOffs) {
  CObj* first = m_sector.AddClone("first");
  CObj* second = m_sector.AddClone("second");
  CObj* third = m_sector.AddClone("third");
  STestGame game;
  m_sector.AddObjectsToGame(&game);
  EXPECT_EQ(game.added, (std::vector<CObj*>{first, second, third}));
  CObjectList<CObj> list;
  m_sector.CollectObjects(&list);
  std::vector<CObj*> order;
  // GetNext(nullptr) gives the first node, and a null result ends the walk.
  for (auto* n = list.GetNext(nullptr); n; n = list.GetNext(n))
    order.push_back(n->item);
  // The collected list runs backwards compared with the game hand-off, so code that depends on
  // clone order must not swap one for the other.
  EXPECT_EQ(order, (std::vector<CObj*>{third, second, first}));
}

}  // namespace
