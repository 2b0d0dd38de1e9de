// The battle's arenas: each loads its own scene (a twentieth of the file's size)
// under its own texture and material folders and gives the folders back, lists
// its level's objects, hands the bird paths over on Activate; a missing scene
// leaves it unloaded and drawing nothing; and on real pixels the small arena seen
// from the centre view: the sky's top colour above, the horizon colour down to the
// far edge of the floor, the floor lit by the baked arena light.
#include "combat/CCombatCave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Ostrel/CScene.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "combat/CCombatCamera.h"
#include "effects/CBirdManager.h"
#include "effects/CCloudRing.h"
#include "scene/levelloader.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "support/EffectDrawWorld.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/LevelFiles.h"

namespace {

constexpr uint32_t kBackground = 0xFFFF00FFu;

struct SArena {
  bool small;
  const char* folder;  // under Combat\InWorld\Models\ (the scene file is named after it)
  const char* level;
};
const SArena kArenas[] = {{true, "Small_Arena", "small_arena_objects.blv"}, {false, "SkyArena", "objects.blv"}};

class CombatCaveTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    SArgbImage clear{8, 8, std::vector<uint32_t>(64, 0x00000000u)};
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data("Combat\\InWorld\\Textures\\clear.tga", WriteTga(clear, true));
    Data("Combat\\InWorld\\Textures\\white.tga", WriteTga(white, true));
    Model("Props", "Crate.bmo");
    // Clouds that cover nothing keep the sky's pixels plain.
    List("Combat\\InWorld\\Config\\res.xml", {{"Texture", "cloud", "Combat\\InWorld\\Textures\\clear.tga", {}},
                                              {"Texture", "birds", "Combat\\InWorld\\Textures\\white.tga", {}},
                                              {"Model", "crate", "Props\\Crate.bmo", {{"Static", "true"}}}});
    ASSERT_TRUE(g_pResManager->LoadList("Combat\\InWorld\\Config\\res.xml"));
    Data(CCombatCave::LIGHTS_FILE, "<Lights>\r\n  <Light Name=\"sun\" />\r\n</Lights>\r\n");
    g_pTextureManager->SetPathPrefix("Keep\\Textures\\");
    g_pShaderManager->SetFolder("Keep\\Materials\\");
    g_vStaticLightDir = g_vStaticAmbient = g_vStaticDiffuse = QVec4(0, 0, 0, 0);

    m_camera.SetFov(45);
    m_camera.SetNearFar(1, 50000);
    m_camera.SetPosition(m_views.GetViewEye(5));
    m_camera.LookAt(m_views.GetViewTarget(5), QVec3(0, 0, 1));
    m_camera.Update();
  }
  void TearDown() override {
    m_arena.Unload();
    CSmartRenderer::GetInstance()->Reset();
    g_pTextureManager->SetPathPrefix("");
    g_pShaderManager->SetFolder("Materials\\");
    CEffectDrawWorld::TearDown();
  }

  // The arena's scene: a floor from x -500 to 400 and y -400 to 400 at height 0,
  // written twenty times larger, white under the baked light. Its level: a crate
  // behind the centre view and one bird path.
  void WriteArena(const SArena& arena) {
    const std::string models = std::string("Combat\\InWorld\\Models\\") + arena.folder + "\\";
    SBscScene scene;
    SBscChunk chunk;
    SBscBatch floor;
    floor.material = "Floor";
    SBscVertex a, b, c, d;
    a.x = d.x = -500 * 20;
    b.x = c.x = 400 * 20;
    a.y = b.y = -400 * 20;
    c.y = d.y = 400 * 20;
    for (SBscVertex* v : {&a, &b, &c, &d})
      for (uint8_t& byte : v->bytes)
        byte = 128;
    BscAddQuad(floor, a, b, c, d);
    chunk.batches = {floor};
    scene.chunks = {chunk};
    BscFrameFor(scene, -500 * 20, -400 * 20, -20, 400 * 20, 400 * 20, 20);
    m_vFramePosition = QVec3(scene.position[0], scene.position[1], scene.position[2]);
    m_vFrameScale = QVec3(scene.scale[0], scene.scale[1], scene.scale[2]) * 16;
    Data(models + arena.folder + ".bsc", WriteBsc(scene, 261));
    Data(models + "Materials\\Floor.mat", WriteMat(MatTextured("DirectionalLight", "floor.tga")));
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data(models + "Textures\\floor.tga", WriteTga(white, true));

    SLevelScene level;
    level.clones = {{"crate", 1, "crate", true, true, LevelMatrix(400, 15, 0), {}}};
    level.dummies = {{2, "bird0", LevelMatrix(0, -300, 300), {{"Loader", "path"}}},
                     {3, "bird1", LevelMatrix(0, 300, 300), {}}};
    level.groups = {{"birdpath", {2, 3}}};
    Data(std::string("Combat\\InWorld\\Config\\") + arena.level, WriteBlv(level));
  }

  static uint64_t Draws() {
    const SPlatDeviceCounters counters = g_Engine.pDevice->GetCounters();
    return counters.calls[PLAT_OP_DRAWPRIMITIVE] + counters.calls[PLAT_OP_DRAWPRIMITIVEUP] +
           counters.calls[PLAT_OP_DRAWINDEXEDPRIMITIVE] + counters.calls[PLAT_OP_DRAWINDEXEDPRIMITIVEUP];
  }
  // Render, then the queue drawn the way the battle draws it.
  std::vector<uint32_t> DrawArena() {
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kBackground, 0.0f, 0);
    g_Engine.pDevice->ResetCounters();
    m_arena.Render();
    CSmartRenderer* renderer = CSmartRenderer::GetInstance();
    renderer->ComputeKeys(m_camera.GetPosition());
    renderer->Sort();
    renderer->Draw(nullptr);
    renderer->Reset();
    return Pixels();
  }
  void ExpectFoldersKept() {
    EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "Keep\\Textures\\");
    EXPECT_EQ(g_pShaderManager->GetFolder(), "Keep\\Materials\\");
  }
  static void ExpectColour(uint32_t argb, int r, int g, int b, const char* what) {
    const int cr = (argb >> 16) & 0xFF, cg = (argb >> 8) & 0xFF, cb = argb & 0xFF;
    EXPECT_TRUE(std::abs(cr - r) <= 2 && std::abs(cg - g) <= 2 && std::abs(cb - b) <= 2)
        << what << ": got " << cr << "," << cg << "," << cb << " expected " << r << "," << g << "," << b;
  }

  CCombatCamera m_views;  // the preset views' points
  CQWCamera m_camera;
  CLightPair m_lights;
  CCombatCave m_arena;
  QVec3 m_vFramePosition, m_vFrameScale;
};

TEST_F(CombatCaveTest, EachArenaLoadsItsOwnFilesAtATwentiethAndGivesTheFoldersBack) {
  for (const SArena& arena : kArenas) {
    SCOPED_TRACE(arena.folder);
    std::filesystem::remove_all(m_dir.File("QW_BigFile/Combat/InWorld/Models"));
    WriteArena(arena);
    // The other arena's files are missing.
    m_arena.SetSmallArena(!arena.small);
    EXPECT_FALSE(m_arena.Load());
    EXPECT_EQ(m_arena.GetScene(), nullptr);

    m_arena.SetSmallArena(arena.small);
    ASSERT_TRUE(m_arena.Load());
    EXPECT_TRUE(m_arena.IsLoaded());
    ExpectFoldersKept();
    ASSERT_NE(m_arena.GetScene(), nullptr);
    const CSceneMesh* mesh = m_arena.GetScene()->m_pMesh;
    EXPECT_EQ(mesh->GetChunkCount(), 1);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR((&mesh->m_vPosition.x)[axis], (&m_vFramePosition.x)[axis] / 20, 1e-3f);
      EXPECT_NEAR((&mesh->m_vScale.x)[axis], (&m_vFrameScale.x)[axis] / 20, 1e-6f);
    }
    const float k = 1 / std::sqrt(3.0f);
    EXPECT_EQ(g_vStaticLightDir, QVec4(k, k, k, 0));
    EXPECT_EQ(g_vStaticAmbient, QVec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(g_vStaticDiffuse, QVec4(0.3f, 0.3f, 0.3f, 1));
    EXPECT_NE(m_arena.FindObjectByName("crate"), nullptr);
    EXPECT_NE(m_arena.GetClouds(), nullptr);
    EXPECT_EQ(m_arena.GetClouds()->GetCount(), 20);

    m_arena.Unload();
    EXPECT_FALSE(m_arena.IsLoaded());
    EXPECT_EQ(m_arena.GetScene(), nullptr);
    EXPECT_EQ(m_arena.FindObjectByName("crate"), nullptr);
    EXPECT_EQ(m_arena.GetClouds(), nullptr);
  }
}

TEST_F(CombatCaveTest, ActivateHandsTheBirdPathsToTheBirds) {
  WriteArena(kArenas[0]);
  m_arena.SetSmallArena(true);
  m_arena.SetCamera(&m_camera);
  m_arena.SetLights(&m_lights);
  ASSERT_TRUE(m_arena.Load());
  EXPECT_TRUE(m_arena.GetBirds()->GetPaths().empty());
  EXPECT_TRUE(m_arena.Activate());
  EXPECT_EQ(m_arena.GetBirds()->GetPaths().size(), 1u);
  EXPECT_TRUE(m_arena.GetLevel()->GetGroups().empty());
}

TEST_F(CombatCaveTest, WithoutItsSceneTheArenaIsUnloadedAndDrawsNothing) {
  m_arena.SetSmallArena(true);
  m_arena.SetCamera(&m_camera);
  m_arena.SetLights(&m_lights);
  EXPECT_FALSE(m_arena.Load());
  EXPECT_FALSE(m_arena.IsLoaded());
  ExpectFoldersKept();
  EXPECT_TRUE(m_arena.Activate());
  m_arena.Update();
  std::vector<uint32_t> p = DrawArena();
  EXPECT_EQ(Draws(), 0u);
  EXPECT_EQ(p[300 * 800 + 400], kBackground);

  // A scene without its level still loads the scene, but the arena is not loaded.
  WriteArena(kArenas[0]);
  std::filesystem::remove(m_dir.File("QW_BigFile/Combat/InWorld/Config/small_arena_objects.blv"));
  EXPECT_FALSE(m_arena.Load());
  EXPECT_FALSE(m_arena.IsLoaded());
  EXPECT_NE(m_arena.GetScene(), nullptr);
  ExpectFoldersKept();
}

TEST_F(CombatCaveTest, SmallArenaFromTheCentreViewUnderItsSky) {
  WriteArena(kArenas[0]);
  m_arena.SetSmallArena(true);
  m_arena.SetCamera(&m_camera);
  m_arena.SetLights(&m_lights);
  ASSERT_TRUE(m_arena.Load());
  ASSERT_TRUE(m_arena.Activate());
  m_arena.Update();
  std::vector<uint32_t> p = DrawArena();
  EXPECT_GT(Draws(), 0u);
  auto at = [&p](int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; };
  // The view looks 3.6 degrees down: the horizon line stands near row 252 and the
  // floor's far edge (x -500) near row 316.
  ExpectColour(at(400, 5), 84, 105, 168, "sky above");
  ExpectColour(at(100, 20), 84, 105, 168, "sky above, left");
  ExpectColour(at(400, 290), 159, 172, 207, "horizon colour below the horizon line");
  // White under ambient 0.5 and light 0.3 from normalize(1, 1, 1) on a level floor.
  const int lit = static_cast<int>(255 * (0.5f + 0.3f * 0.5f / std::sqrt(3.0f)));
  ExpectColour(at(400, 500), lit, lit, lit, "floor");
  ExpectColour(at(20, 590), lit, lit, lit, "floor, lower left");
  // Between the top and the horizon line the band blends the two.
  const uint32_t band = at(400, 240);
  const int bandBlue = band & 0xFF;
  EXPECT_GT(bandBlue, 168);
  EXPECT_LT(bandBlue, 207);
}

}  // namespace
