// The scene objects of a game mode: the lists read real render objects (names,
// instance names, the "render" property), only objects in view reach the smart
// renderer, and the view-projection matrix and the lights reach the right objects.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "game/CMiniGame.h"
#include "scene/animatedobj.h"
#include "scene/frustum.h"
#include "scene/lightpair.h"
#include "scene/obj.h"
#include "scene/property.h"
#include "scene/qwcamera.h"
#include "scene/scenelights.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"

namespace {

// A render object standing at a fixed place, counting the view-projection hook.
class CMarkerObj : public CObj {
 public:
  // Every marker reports the same sort key and distance, so the tests tell markers apart only by
  // name, position, properties and bounding sphere.
  CMarkerObj(const char* name, const QVec3& position, bool isStatic = false)
      : CObj(name, isStatic), m_vAt(position) {}
  int GetSortKey(float, float, float) override { return 0; }
  float GetDistanceSq(const QVec3&) override { return 0; }
  void Render(CRenderer*) override {}
  QVec3* GetPosition(QVec3* out) override {
    *out = m_vAt;
    return out;
  }
  QMatrix* GetRotation(QMatrix* out) override { return MatrixIdentity(out); }
  void OnViewProjectionSet() override { ++hooks; }

  QVec3 m_vAt;
  int hooks = 0;
};

// The smallest concrete mode: the overrides only flip the loaded flag or do nothing, so whatever
// the tests observe about lists, views and lights comes from CMiniGame itself.
class CSceneMode : public CMiniGame {
 public:
  bool Load() override { return m_bLoaded = true; }
  void Unload() override { m_bLoaded = false; }
  bool Activate() override { return true; }
  void Deactivate() override {}
  void Update() override {}
  void Render() override {}
};

// Builds a property set from name and value pairs. The set is allocated here and not freed here;
// each caller passes it straight to SetPropertySet.
CPropertySet* Properties(std::initializer_list<std::pair<const char*, const char*>> entries) {
  auto* set = new CPropertySet;
  for (const auto& [name, value] : entries)
    set->Add(name, value);
  return set;
}

// What the smart renderer holds, in queue order; the queue is emptied.
std::vector<CBaseRenderObj*> TakeQueue() {
  // The renderer is one shared instance, so the pointers are copied out before Reset. Emptying it
  // here lets the next submission be compared on its own.
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  std::vector<CBaseRenderObj*> out;
  for (int i = 0; i < renderer->GetCount(); ++i)
    out.push_back(renderer->GetItem(i));
  renderer->Reset();
  return out;
}

// A camera at `eye` looking along +y: the second row is the forward axis, the fourth
// the position.
QMatrix CameraAt(const QVec3& eye) {
  QMatrix m;
  // The identity already gives (0, 1, 0) as the second row, so only the position has to be filled
  // in.
  MatrixIdentity(&m);
  m._41 = eye.x, m._42 = eye.y, m._43 = eye.z;
  return m;
}

TEST(MiniGameObjects, ListsReadNamesInstanceNamesAndTheRenderProperty) {
  CSceneMode mode;
  // "dummy" and "Dummy" differ only in case, which shows whether the dummy list compares names
  // exactly.
  CMarkerObj crate("crate", {0, 0, 0}), dummy("dummy", {0, 0, 0}), bigDummy("Dummy", {0, 0, 0}),
      hidden("wall", {0, 0, 0}), shown("gate", {0, 0, 0});
  crate.m_strInstanceName = "crate_07";
  hidden.SetPropertySet(Properties({{"render", "false"}}));
  shown.SetPropertySet(Properties({{"Render", "true"}}));
  // The order of adding matters: the queue comparisons below expect the objects back in this same
  // order.
  for (CObj* o : std::initializer_list<CObj*>{&crate, &dummy, &bigDummy, &hidden, &shown})
    mode.AddObject(o);
  mode.CommitObjects();

  EXPECT_EQ(mode.FindObjectByName("wall"), &hidden);  // found, though never drawn
  EXPECT_EQ(mode.FindObjectByInstanceName("crate_07"), &crate);
  // Lookup by name is case-sensitive: "crate" exists, "Crate" does not.
  EXPECT_EQ(mode.FindObjectByName("Crate"), nullptr);
  // Only the lower-case "dummy" counts; "Dummy" is treated as an ordinary object.
  EXPECT_EQ(mode.GetObjectLists().GetDummies().GetCount(), 1);
  EXPECT_EQ(mode.GetObjectLists().GetDummies().GetHead()->item, &dummy);

  // Drops whatever an earlier test may have left in the shared renderer.
  CSmartRenderer::GetInstance()->Reset();
  mode.SubmitVisibleObjects(nullptr, 0.5f, nullptr);  // no camera: the whole render list
  // Four of the five objects: the one with render set to false is missing, while both dummies are
  // still drawn.
  EXPECT_EQ(TakeQueue(), (std::vector<CBaseRenderObj*>{&crate, &dummy, &bigDummy, &shown}));
  // This path ignores the render property, so the hidden wall is queued too.
  mode.SubmitAllObjects();  // every object of the scene
  EXPECT_EQ(TakeQueue(), (std::vector<CBaseRenderObj*>{&crate, &dummy, &bigDummy, &hidden, &shown}));
}

// One object placed relative to the eye, with the verdict expected for a 90 degree view.
struct SViewCase {
  const char* name;
  QVec3 offset;  // from the camera
  bool visible;
};

// The angle passed in is the full opening, so 90 degrees allows 45 to each side of the forward
// axis: 44 passes and 46 fails. The upward case fails as well, so height counts like sideways
// offset. The far case is 30 aside and 30 down at 5000 ahead, about half a degree off axis, so it
// passes despite its distance.
TEST(MiniGameObjects, OnlyObjectsWithinHalfTheViewAngleAreSubmitted) {
  const float kDeg = 3.14159265f / 180;
  const SViewCase cases[] = {
      {"StraightAhead", {0, 100, 0}, true},
      {"FortyFourDegreesRight", {100 * std::sin(44 * kDeg), 100 * std::cos(44 * kDeg), 0}, true},
      {"FortySixDegreesLeft", {-100 * std::sin(46 * kDeg), 100 * std::cos(46 * kDeg), 0}, false},
      {"FortySixDegreesUp", {0, 100 * std::cos(46 * kDeg), 100 * std::sin(46 * kDeg)}, false},
      {"Behind", {0, -100, 0}, false},
      {"FarAheadAndAside", {30, 5000, -30}, true},
  };
  // The eye is away from the origin, so the verdicts hold only if the camera position is
  // subtracted from the object's.
  const QVec3 eye(500, -200, 40);
  const QMatrix camera = CameraAt(eye);
  CSceneMode mode;
  std::vector<std::unique_ptr<CMarkerObj>> objects;
  std::vector<CBaseRenderObj*> expected;
  for (const SViewCase& c : cases) {
    // The unique_ptr keeps each object at a fixed address while the vector grows, so the raw
    // pointer given to the mode stays valid.
    objects.push_back(std::make_unique<CMarkerObj>(c.name, eye + c.offset));
    mode.AddObject(objects.back().get());
    EXPECT_EQ(IsObjectInView(objects.back().get(), &camera, 90 * kDeg, nullptr), c.visible) << c.name;
  }
  mode.CommitObjects();
  // The expected queue is gathered by walking the render list, so the order compared is that of
  // the list and not that of the table.
  for (auto* n = mode.GetObjectLists().GetRenderList().GetNext(nullptr); n; n = n->next)
    if (IsObjectInView(n->item, &camera, 90 * kDeg, nullptr))
      expected.push_back(n->item);
  // Guards the comparison below: without it, an empty expectation would match an empty queue.
  ASSERT_EQ(expected.size(), 3u);

  CSmartRenderer::GetInstance()->Reset();
  mode.SubmitVisibleObjects(&camera, 90 * kDeg, nullptr);
  EXPECT_EQ(TakeQueue(), expected);
  // The same test over any list.
  SubmitVisibleObjectList(mode.GetObjectLists().GetAll(), &camera, 90 * kDeg, nullptr);
  EXPECT_EQ(TakeQueue(), expected);
}

TEST(MiniGameObjects, SetObjectListViewProjectionCallsTheHookOfEveryObject) {
  // One static and one non-static object: the hook must run for both, once per call, so two calls
  // give two.
  CMarkerObj a("a", {0, 0, 0}, true), b("b", {0, 0, 0}, false);
  CObjList list;
  list.PushFront(&a);
  list.PushFront(&b);
  QMatrix viewProjection;
  MatrixIdentity(&viewProjection);
  SetObjectListViewProjection(list, &viewProjection, nullptr);
  SetObjectListViewProjection(list, &viewProjection, nullptr);
  EXPECT_EQ(a.hooks, 2);
  EXPECT_EQ(b.hooks, 2);
}

// Real static and animated objects made from Model resources.
class MiniGameSceneObjects : public CResourceWorld {
 protected:
  // The same model file is listed twice, as "box" with Static true for the static objects and as
  // "figure" with Static false for the animated ones. A failed ASSERT here makes the test body be
  // skipped, but TearDown still runs.
  void SetUp() override {
    CopyGameShaders(m_dir);
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    Model("Scene", "Box.bmo");
    List("Scene\\res.xml", {{"Model", "box", "Scene\\Box.bmo", {{"Static", "true"}}},
                            {"Model", "figure", "Scene\\Box.bmo", {{"Static", "false"}}}});
    ASSERT_TRUE(g_pResManager->LoadList("Scene\\res.xml"));
  }
  // The objects go first, while the resource manager that holds their models still exists. The
  // globals are set to null after deletion so that no later test sees a dangling pointer. A mode
  // local to a test body is already gone by now, so the objects outlive it.
  void TearDown() override {
    m_objects.clear();
    delete g_pResManager;
    g_pResManager = nullptr;
    DeleteModeManagers();
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }
  // Creates an object owned by m_objects and returns a plain pointer for the test to use; callers
  // must not delete it. T has to derive from CObj.
  template <class T, class... Args>
  T* Make(Args... args) {
    auto* o = new T(args...);
    m_objects.emplace_back(o);
    return o;
  }
  // Unit scale and no rotation, so the light directions expected in the tests need no conversion
  // into the object's own axes.
  CStaticObj* Static(const char* name, const QVec3& position) {
    auto* o = Make<CStaticObj>(name, "box");
    QMatrix identity;
    MatrixIdentity(&identity);
    o->SetTransform(position, QVec3(1, 1, 1), identity);
    return o;
  }

  std::vector<std::unique_ptr<CObj>> m_objects;
};

TEST_F(MiniGameSceneObjects, ViewProjectionReachesStaticAndAnimatedObjectsOfTheRenderList) {
  CSceneMode mode;
  CStaticObj* rock = Static("rock", {0, 0, 0});
  CStaticObj* hidden = Static("hidden", {0, 0, 0});
  hidden->SetPropertySet(Properties({{"render", "false"}}));
  auto* figure = Make<CAnimatedObj>("figure", "figure", true);
  for (CObj* o : std::initializer_list<CObj*>{rock, hidden, figure})
    mode.AddObject(o);
  mode.CommitObjects();
  QMatrix viewProjection;
  MatrixIdentity(&viewProjection);
  CLightPair lights;
  mode.SetViewProjection(&viewProjection, &lights);
  // The addresses are compared, not the contents: the objects keep the pointers they are given, so
  // the matrix and the light pair must live as long as the objects use them.
  EXPECT_EQ(rock->m_pViewProjection, &viewProjection);
  EXPECT_EQ(hidden->m_pViewProjection, nullptr);  // not drawn, not handed anything
  EXPECT_EQ(figure->m_pViewProjection, &viewProjection);
  EXPECT_EQ(figure->m_pLights, &lights);

  // Over any list, by the is-static flag.
  QMatrix other;
  CLightPair otherLights;
  // The full list includes the hidden object, so this call reaches it although the mode's own call
  // did not. Only addresses are checked, so the matrix needs no contents.
  SetObjectListViewProjection(mode.GetObjectLists().GetAll(), &other, &otherLights);
  EXPECT_EQ(rock->m_pViewProjection, &other);
  EXPECT_EQ(hidden->m_pViewProjection, &other);
  EXPECT_EQ(figure->m_pViewProjection, &other);
  EXPECT_EQ(figure->m_pLights, &otherLights);
}

TEST_F(MiniGameSceneObjects, LightsReachTheStaticObjectsScaledByTheirColour) {
  CSceneMode mode;
  CStaticObj* rock = Static("rock", {0, 0, 0});
  // Divided by 128, this colour scales the lights by 0.5, 1 and about 1.99.
  rock->SetColor(64, 128, 255);
  CStaticObj* hidden = Static("hidden", {0, 0, 0});
  hidden->SetPropertySet(Properties({{"render", "false"}}));
  auto* figure = Make<CAnimatedObj>("figure", "figure", true);
  for (CObj* o : std::initializer_list<CObj*>{rock, hidden, figure})
    mode.AddObject(o);
  mode.CommitObjects();

  CLightPair lights;
  // The rock stands at the origin, so each direction is the light's position brought to length
  // one: (100, 0, 0) gives (1, 0, 0) and (0, 0, -50) gives (0, 0, -1).
  lights.m_vFirstPosition = QVec3(100, 0, 0);   // to the right
  lights.m_vSecondPosition = QVec3(0, 0, -50);  // below
  lights.m_vFirstColour = QVec3(128, 64, 100);
  lights.m_vSecondColour = QVec3(32, 128, 128);
  mode.ApplyLights(lights, nullptr);

  // The model keeps the directions toward the lights and the colours / 128.
  const QVec4* got = rock->GetModel()->m_avLights;
  // Rows 0 and 1 are directions, rows 2 and 3 are colours times the object's colour, and row 4 is
  // all ones. For the first light, red is 128/128 x 64/128 = 0.5 and green is 64/128 x 128/128 =
  // 0.5; for the second, red is 32/128 x 64/128 = 0.125. Since row 4 is one on a lit model, a zero
  // there shows that the hidden object was never written.
  const float expected[5][4] = {{1, 0, 0, 1},
                                {0, 0, -1, 1},
                                {0.5f, 0.5f, (100 / 128.0f) * (255 / 128.0f), 0},
                                {0.125f, 1, 255 / 128.0f, 0},
                                {1, 1, 1, 1}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, expected[i][0], 1e-5f);
    EXPECT_NEAR(got[i].y, expected[i][1], 1e-5f);
    EXPECT_NEAR(got[i].z, expected[i][2], 1e-5f);
    EXPECT_NEAR(got[i].w, expected[i][3], 1e-5f);
  }
  // An object out of the render list is not lit.
  EXPECT_EQ(hidden->GetModel()->m_avLights[4].x, 0.0f);
}

// A positive beyondFar puts the object past the far plane, a negative one in front of it. The
// centre offset moves the bounding sphere away from the object's position.
struct SFrustumCase {
  const char* name;
  float beyondFar;  // y of the object past the far plane
  float centreOffsetY;
  float radius;
  bool visible;
};

TEST(MiniGameObjects, WithAFrustumTheEnlargedBoundingSphereDecides) {
  // The default camera looks along +y from the origin; the view angle and camera
  // matrix play no part once a frustum is given.
  CQWCamera camera;
  CFrustum frustum(camera);
  const CPlane& far = frustum.GetPlane(CFrustum::PLANE_FAR);
  // Distance to a plane changes linearly along y, so two samples give the crossing: with d0 = 1000
  // and d1 = 999, farY is -1000 / -1 = 1000. The sign of the plane's normal cancels out.
  const float d0 = far.Distance(QVec3(0, 0, 0)), d1 = far.Distance(QVec3(0, 1, 0));
  const float farY = -d0 / (d1 - d0);
  const SFrustumCase cases[] = {
      {"Inside", -500, 0, 0, true},
      {"BeyondFar", 10, 0, 8, false},          // 8 x 1.15 < 10
      {"BeyondFarEnlarged", 10, 0, 9, true},   // 9 x 1.15 > 10
      {"CentreOffsetBack", 10, -20, 0, true},  // the sphere's centre is inside
      {"CentreOffsetOut", -10, 20, 0, false},
  };
  const QMatrix behind = CameraAt(QVec3(0, 5000, 0));  // would fail the cone test
  for (const SFrustumCase& c : cases) {
    CMarkerObj object(c.name, QVec3(0, farY + c.beyondFar, 0));
    // The offset is added to the position: 10 past the plane with -20 puts the centre 10 inside,
    // and -10 with +20 puts it 10 outside. The radius is zero in both cases, so the centre alone
    // decides.
    object.m_vBoundingCentre = QVec3(0, c.centreOffsetY, 0);
    object.m_fBoundingRadius = c.radius;
    EXPECT_EQ(IsObjectInView(&object, &behind, 0.01f, &frustum), c.visible) << c.name;
  }
}

// One object names a light in its "light" property and the other has no properties, so a single
// ApplyLights call shows both the override and the fallback.
TEST_F(MiniGameSceneObjects, SceneLightsPlaceTheLightsOfTheObjectsThatNameThem) {
  CSceneMode mode;
  CStaticObj* lit = Static("lit", {0, 0, 0});
  lit->SetPropertySet(Properties({{"light", "Lamp"}}));
  CStaticObj* plain = Static("plain", {0, 0, 0});
  for (CObj* o : std::initializer_list<CObj*>{lit, plain})
    mode.AddObject(o);
  mode.CommitObjects();

  CBaseLoader level;
  // Two lamps whose names differ only in case. "lamp" stands at the objects' own position, so
  // picking it by mistake could not give the direction -x expected below.
  for (const auto& [name, x] : {std::pair<const char*, float>{"lamp", 0}, {"Lamp", -100}}) {
    auto* d = new CSceneDummy;
    d->position = QVec3(x, 0, 0);
    d->properties->Add("name", name);
    d->properties->Add("weight", "0.5");
    level.GetDummies().push_back(d);
  }
  CSceneLights sceneLights;
  // The scene lights must be gathered before ApplyLights, which looks them up by the name an
  // object carries.
  sceneLights.AddFromDummies(level.GetDummies());

  CLightPair lights;
  lights.m_vFirstPosition = QVec3(0, 0, 100);
  lights.m_vSecondPosition = QVec3(0, 0, 100);
  lights.m_vFirstColour = lights.m_vSecondColour = QVec3(128, 128, 128);
  mode.ApplyLights(lights, &sceneLights);
  // "Lamp" (exact case) at -x lights both of the named object's lights; the other
  // keeps the mode's pair overhead.
  for (int i = 0; i < 2; ++i) {
    // Seen from the origin, the lamp at (-100, 0, 0) gives (-1, 0, 0), while the mode's pair at
    // (0, 0, 100) gives the plain object (0, 0, 1).
    EXPECT_NEAR(lit->GetModel()->m_avLights[i].x, -1, 1e-5f) << i;
    EXPECT_NEAR(plain->GetModel()->m_avLights[i].z, 1, 1e-5f) << i;
  }
}

}  // namespace
