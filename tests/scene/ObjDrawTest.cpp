// Render objects on real pixels, drawn through the smart renderer with the camera's
// reverse-depth projection: translucent objects blend over opaque ones and over each
// other far first whatever the order they were queued in, distance fading reaches
// the blend factor, and the far model takes over as the main one fades.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "scene/animatedobj.h"
#include "scene/lightpair.h"
#include "scene/property.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "scene/staticobj.h"
#include "support/GameShaders.h"
#include "support/ResourceWorld.h"

namespace {

// A 20 x 20 quad in the x-z plane, centred on the origin, facing -y (the camera).
std::string QuadModel(const char* material) {
  SBmoModel m;
  m.bones = {BmoBone("Root")};
  SBmoMesh mesh;
  mesh.material = material;
  mesh.palette = {0};
  const float corners[6][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, -10}, {10, 10}, {-10, 10}};
  for (const auto& c : corners) {
    SBmoVertex v;
    v.x = c[0];
    v.z = c[1];
    v.nx = 0, v.ny = -1, v.nz = 0;
    v.bytes[0] = 255, v.bytes[1] = v.bytes[2] = v.bytes[3] = 0;
    mesh.vertices.push_back(v);
  }
  m.meshes = {mesh};
  return WriteBmo(m, 0x0202);
}

// A model name far longer than any fixed name buffer.
const char kLongName[] = "a_sign_whose_model_name_runs_on_well_past_fifty_characters_of_text";

struct SRgb {
  int r, g, b;
};

class SceneObjectDraw : public CResourceWorld {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    CResourceWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    const struct {
      const char* name;
      int r, g, b;
    } colours[] = {{"Red", 255, 0, 0}, {"Green", 0, 255, 0}, {"Blue", 0, 0, 255}};
    for (const auto& c : colours) {
      Data(std::string("Scene\\") + c.name + ".bmo", QuadModel(c.name));
      Data(std::string("Scene\\Materials\\") + c.name + ".mat", WriteMat(MatDiffuse("Diffuse", c.r, c.g, c.b)));
    }
    // "sign" is red near the eye and has the blue "sign_1" as its far model.
    List("Scene\\res.xml", {{"Model", "red", "Scene\\Red.bmo", {{"Static", "true"}}},
                            {"Model", "green", "Scene\\Green.bmo", {{"Static", "true"}}},
                            {"Model", "sign", "Scene\\Red.bmo", {{"Static", "true"}, {"UseAlternative", "true"}}},
                            {"Model", "sign_1", "Scene\\Blue.bmo", {{"Static", "true"}}},
                            {"Model", "figure", "Scene\\Red.bmo", {{"Static", "false"}}},
                            {"Model", kLongName, "Scene\\Red.bmo", {{"Static", "true"}, {"UseAlternative", "true"}}},
                            {"Model", std::string(kLongName) + "_1", "Scene\\Blue.bmo", {{"Static", "true"}}}});
    ASSERT_TRUE(g_pResManager->LoadList("Scene\\res.xml"));
    ASSERT_TRUE(Ostrel_FrameStart());
    // Lit by the ambient colour alone: each quad shows its material colour.
    m_lights.m_vFirstPosition = m_lights.m_vSecondPosition = QVec3(0, 100000, 0);  // behind the quads
    m_lights.m_vSecondColour = QVec3(128, 128, 128);
  }
  void TearDown() override {
    m_objects.clear();
    delete g_pResManager;
    g_pResManager = nullptr;
    DeleteModeManagers();
    delete g_pShaderManager;
    g_pShaderManager = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CResourceWorld::TearDown();
  }

  // A static object of that model straight ahead at `distance`.
  CStaticObj* Static(const char* model, float distance, CPropertySet* properties = nullptr) {
    auto* o = new CStaticObj(model, model);
    m_objects.emplace_back(o);
    QMatrix identity;
    MatrixIdentity(&identity);
    o->SetTransform(QVec3(0, distance, 0), QVec3(1, 1, 1), identity);
    const QVec3 none(0, 0, 0), full(128, 128, 128);
    o->SetLights(none, none, 1, none, none, 0, full);
    if (properties)
      o->SetPropertySet(properties);
    return o;
  }
  // Locks the object's alpha at `alpha` (a translucent quad).
  static CStaticObj* Translucent(CStaticObj* o, uint8_t alpha) {
    o->SetAlpha(alpha);
    o->m_bAlphaLocked = true;
    return o;
  }

  // Black frame, then the objects queued in the given order, as a game mode draws them.
  std::vector<uint32_t> DrawQueued(const std::vector<CObj*>& queue) {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    const QVec3& eye = m_camera.GetPosition();
    CSmartRenderer& renderer = *CSmartRenderer::GetInstance();
    for (CObj* o : queue) {
      o->UpdateVisibility(eye);
      if (auto* s = dynamic_cast<CStaticObj*>(o))
        s->SetViewProjection(&m_camera.GetViewProjection());
      else if (auto* a = dynamic_cast<CAnimatedObj*>(o))
        a->SetViewProjection(&m_camera.GetViewProjection(), &m_lights);
      renderer.Push(o);
    }
    renderer.ComputeKeys(eye, nullptr);
    renderer.Sort();
    renderer.Draw(nullptr);
    renderer.Reset();
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    return pixels;
  }

  // The centre of the view, where every quad lands.
  static SRgb Centre(const std::vector<uint32_t>& pixels) {
    uint32_t p = pixels[300 * 800 + 400];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
  }
  static void ExpectRgb(SRgb got, SRgb want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 3) << what;
    EXPECT_NEAR(got.g, want.g, 3) << what;
    EXPECT_NEAR(got.b, want.b, 3) << what;
  }

  CQWCamera m_camera;  // at the origin, looking along +y
  CLightPair m_lights;
  std::vector<std::unique_ptr<CObj>> m_objects;
};

// Blend factor 64 on the engine scale is the byte 128: half of each.
TEST_F(SceneObjectDraw, TranslucentInFrontBlendsOverOpaqueInEitherOrder) {
  CStaticObj* wall = Static("red", 200);
  CStaticObj* glass = Translucent(Static("green", 100), 64);
  ExpectRgb(Centre(DrawQueued({glass, wall})), {127, 128, 0}, "translucent queued first");
  ExpectRgb(Centre(DrawQueued({wall, glass})), {127, 128, 0}, "opaque queued first");
}

TEST_F(SceneObjectDraw, TwoTranslucentObjectsBlendFarFirst) {
  CStaticObj* farGlass = Translucent(Static("red", 200), 64);
  CStaticObj* nearGlass = Translucent(Static("green", 100), 64);
  // Red over black (128, 0, 0), then green over that.
  ExpectRgb(Centre(DrawQueued({nearGlass, farGlass})), {64, 128, 0}, "near queued first");
  ExpectRgb(Centre(DrawQueued({farGlass, nearGlass})), {64, 128, 0}, "far queued first");
}

TEST_F(SceneObjectDraw, DistanceFadeReachesThePixels) {
  auto fading = [] {
    auto* p = new CPropertySet;
    p->Add("VisibleDistance", "300");
    p->Add("StartFade", "100");
    return p;
  };
  CStaticObj* beyond = Static("red", 400, fading());
  EXPECT_FALSE(beyond->UpdateVisibility(m_camera.GetPosition()));
  ExpectRgb(Centre(DrawQueued({beyond})), {0, 0, 0}, "beyond the visible distance");

  CStaticObj* halfway = Static("red", 200, fading());  // alpha (1 - 100 / 200) x 128 = 64
  EXPECT_TRUE(halfway->UpdateVisibility(m_camera.GetPosition()));
  ExpectRgb(Centre(DrawQueued({halfway})), {128, 0, 0}, "between StartFade and VisibleDistance");

  CStaticObj* nearer = Static("red", 90, fading());
  ExpectRgb(Centre(DrawQueued({nearer})), {255, 0, 0}, "before StartFade");
}

TEST_F(SceneObjectDraw, FarModelTakesOverAsTheMainOneFades) {
  auto band = [] {
    auto* p = new CPropertySet;
    p->Add("StartChange", "100");
    p->Add("EndChange", "200");
    return p;
  };
  ASSERT_TRUE(Static("sign", 80)->m_bHasAlternative);
  ExpectRgb(Centre(DrawQueued({Static("sign", 80, band())})), {255, 0, 0}, "main model only");
  // Main alpha (1 - (150^2 - 100^2) / (200^2 - 100^2)) x 128 = 74, the byte 148 over
  // the far model at full alpha.
  CStaticObj* between = Static("sign", 150, band());
  SRgb mixed = Centre(DrawQueued({between}));
  EXPECT_EQ(between->m_uMainAlpha, 74);
  EXPECT_EQ(between->m_uFarAlpha, 128);
  ExpectRgb(mixed, {148, 0, 107}, "cross-fade");
  ExpectRgb(Centre(DrawQueued({Static("sign", 250, band())})), {0, 0, 255}, "far model only");
  // A long model name finds its far model too.
  CStaticObj* longName = Static(kLongName, 250, band());
  ASSERT_NE(longName->GetAlternativeModel(), nullptr);
  ExpectRgb(Centre(DrawQueued({longName})), {0, 0, 255}, "far model of a long name");
}

// The main model of an animated object is blended at alpha / 128 x main alpha, so an
// alpha that the visibility update copied into the main alpha counts twice; an
// override level replaces it. The light pair's colours come back unscaled.
TEST_F(SceneObjectDraw, AnimatedObjectLevels) {
  auto* figure = new CAnimatedObj("figure", "figure", true);
  m_objects.emplace_back(figure);
  figure->SetPosition(QVec3(0, 100, 0));
  figure->SetAlpha(64);
  figure->SetViewProjection(&m_camera.GetViewProjection(), &m_lights);

  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  figure->Draw(false, false, 128);  // main alpha still 128: level 64
  std::vector<uint32_t> pixels;
  unsigned w, h;
  g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h);
  ExpectRgb(Centre(pixels), {128, 0, 0}, "level 64");

  figure->m_bAlphaLocked = true;
  ExpectRgb(Centre(DrawQueued({figure})), {64, 0, 0}, "alpha counted twice: level 32");

  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
  figure->SetAlpha(128);
  figure->m_uMainAlpha = 128;
  figure->SetColor(64, 128, 128);
  figure->Draw(false, true, 32);
  g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h);
  ExpectRgb(Centre(pixels), {32, 0, 0}, "override level 32, red halved by the object colour");
  float c40[4];
  g_Engine.pDevice->GetVertexShaderConstantF(40, c40, 1);
  EXPECT_FLOAT_EQ(c40[0], 0.5f);
  EXPECT_FLOAT_EQ(c40[1], 1);
  EXPECT_FLOAT_EQ(c40[3], 1);
  EXPECT_EQ(m_lights.m_vSecondColour, QVec3(128, 128, 128));
}

// The camera-lit variant lights from the current camera; the ambient variant sends
// its own level.
TEST_F(SceneObjectDraw, LightingVariants) {
  ASSERT_EQ(CQWCamera::GetCurrent(), &m_camera);
  CCameraLitAnimatedObj lit("lit", "figure", true);
  lit.SetPosition(QVec3(0, 100, 0));
  lit.SetViewProjection(&m_camera.GetViewProjection(), &m_lights);  // lights behind the object
  lit.ApplyLighting();
  float c[5][4];
  g_Engine.pDevice->GetVertexShaderConstantF(36, &c[0][0], 5);
  EXPECT_NEAR(c[0][1], -1, 1e-6f);  // toward the camera at the origin
  EXPECT_NEAR(c[1][1], -1, 1e-6f);
  EXPECT_FLOAT_EQ(c[4][3], 1);

  CAnimatedObjWithAmbient dim("dim", "figure");
  dim.m_uAmbientLevel = 64;
  dim.SetPosition(QVec3(0, 100, 0));
  dim.SetViewProjection(&m_camera.GetViewProjection(), &m_lights);
  dim.ApplyLighting();
  g_Engine.pDevice->GetVertexShaderConstantF(36, &c[0][0], 5);
  EXPECT_NEAR(c[0][1], 1, 1e-6f);  // toward the pair's lights behind it
  EXPECT_FLOAT_EQ(c[4][3], 0.5f);
  EXPECT_FLOAT_EQ(c[4][0], 1);
}

TEST_F(SceneObjectDraw, NothingIsDrawnWithoutAViewProjectionOrWhenHidden) {
  CStaticObj* wall = Static("red", 100);
  wall->SetVisible(false);
  ExpectRgb(Centre(DrawQueued({wall})), {0, 0, 0}, "hidden");
  wall->SetVisible(true);
  wall->SetViewProjection(nullptr);
  wall->Draw(false, true);
  std::vector<uint32_t> pixels;
  unsigned w, h;
  g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h);
  ExpectRgb(Centre(pixels), {0, 0, 0}, "no view-projection");
}

// Without such a resource (or any resource manager) the object cannot be made.
TEST(SceneObjectDeathTest, MissingModelIsFatal) {
  EXPECT_EXIT(CStaticObj("x", "nothing"), testing::ExitedWithCode(1), "staticobj:46> Could not find model nothing");
  EXPECT_EXIT(CAnimatedObj("x", "nothing", true), testing::ExitedWithCode(1),
              "animatedobj:78> Could not find model nothing");
}

// A resource that asks for a far model without an "_1" resource beside it.
TEST_F(SceneObjectDraw, MissingAlternativeModelIsFatal) {
  // The device has threads of its own by now.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  List("Scene\\alt.xml", {{"Model", "lonely", "Scene\\Red.bmo", {{"UseAlternative", "true"}}}});
  ASSERT_TRUE(g_pResManager->LoadList("Scene\\alt.xml"));
  EXPECT_EXIT(CStaticObj("x", "lonely"), testing::ExitedWithCode(1),
              "staticobj:41> Could not find alternative model lonely_1");
  EXPECT_FALSE(Static("red", 10)->m_bHasAlternative);
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
