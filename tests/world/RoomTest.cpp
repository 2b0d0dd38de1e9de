// Luna's room as a scene layer: its files loaded onto its lists and given back, the
// named lights put into the owner's light
// pair, and on real pixels the house (only its triangles that face the camera)
// and a level object drawn from a camera above.
#include "world/CRoom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CShader_DirectionalLight.h"
#include "Ostrel_src/CTextureManager.h"
#include "scene/lightpair.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "support/EffectDrawWorld.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/LevelFiles.h"

namespace {

constexpr uint32_t kBackground = 0xFFFF00FFu;

class RoomTest : public CEffectDrawWorld {
 protected:
  void SetUp() override {
    CEffectDrawWorld::SetUp();
    Model("Props", "Crate.bmo");
    List(CRoom::RESOURCE_LIST, {{"Model", "crate", "Props\\Crate.bmo", {{"Static", "true"}}}});
    Data(CRoom::LIGHTS_FILE, "<Lights>\r\n  <Light Name=\"sun\" />\r\n</Lights>\r\n");
    g_vStaticLightDir = g_vStaticAmbient = g_vStaticDiffuse = QVec4(0, 0, 0, 0);
    // Down on the floor from above.
    m_camera.SetFov(90);
    m_camera.SetNearFar(1, 5000);
    m_camera.SetPosition(QVec3(0, 0, 400));
    m_camera.LookAt(QVec3(0, 0, 0), QVec3(0, 1, 0));
    m_camera.Update();
  }
  void TearDown() override {
    m_room.Unload();
    CSmartRenderer::GetInstance()->Reset();
    g_pTextureManager->SetPathPrefix("");
    g_pShaderManager->SetFolder("Materials\\");
    CEffectDrawWorld::TearDown();
  }

  static SBscVertex V(float x, float y) {
    SBscVertex v;
    v.x = x, v.y = y;
    return v;
  }
  // The house: two white squares on the floor, the left one wound one way and the
  // right one the other way. The level: a crate, and two named lights.
  void WriteRoom() {
    SBscScene scene;
    SBscChunk chunk;
    SBscBatch floor;
    floor.material = "Floor";
    BscAddQuad(floor, V(-300, -100), V(-100, -100), V(-100, 100), V(-300, 100));
    BscAddQuad(floor, V(300, -100), V(100, -100), V(100, 100), V(300, 100));
    chunk.batches = {floor};
    scene.chunks = {chunk};
    BscFrameFor(scene, -300, -300, -10, 300, 300, 10);
    Data(CRoom::SCENE_FILE, WriteBsc(scene, 261));
    Data(std::string(CRoom::SCENE_MATERIALS) + "Floor.mat", WriteMat(MatTextured("DirectionalLight", "floor.tga")));
    SArgbImage white{8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu)};
    Data(std::string(CRoom::SCENE_TEXTURES) + "floor.tga", WriteTga(white, true));

    SLevelScene level;
    level.clones = {{"crate", 1, "crate", true, true, LevelMatrix(-20, 150, 0, 0, 40), {}}};
    level.dummies = {{2, "lamp", LevelMatrix(50, 60, 70), {{"name", "lamp"}, {"weight", "0.25"}}},
                     {3, "window", LevelMatrix(-80, 90, 100), {{"name", "window"}, {"weight", "0.75"}}},
                     {4, "save", LevelMatrix(0, 0, 0), {{"action", "save"}}}};
    Data(CRoom::LEVEL_FILE, WriteLevelText(level));
  }
  static int ModelCount() { return g_pResManager->GetGroup(CResManager::GROUP_MODEL)->GetCount(); }

  CQWCamera m_camera;
  CLightPair m_lights;
  CRoom m_room;
};

TEST_F(RoomTest, LoadsItsFilesOntoItsListsAndGivesThemBack) {
  // A room that never loaded unloads to nothing.
  m_room.Unload();
  EXPECT_FALSE(m_room.IsLoaded());

  WriteRoom();
  ASSERT_TRUE(m_room.Load());
  EXPECT_TRUE(m_room.IsLoaded());
  ASSERT_NE(m_room.GetScene(), nullptr);
  EXPECT_EQ(m_room.GetScene()->m_pMesh->GetChunkCount(), 1);
  EXPECT_NE(m_room.FindObjectByName("crate"), nullptr);
  EXPECT_EQ(ModelCount(), 1);
  EXPECT_EQ(m_room.GetLevel().GetDummies().size(), 3u);
  EXPECT_EQ(g_vStaticLightDir, QVec4(0, 0, 1, 0));
  EXPECT_EQ(g_vStaticAmbient, QVec4(0.6f, 0.6f, 0.6f, 1));
  EXPECT_EQ(g_vStaticDiffuse, QVec4(0.4f, 0.4f, 0.4f, 1));

  m_room.Unload();
  EXPECT_FALSE(m_room.IsLoaded());
  EXPECT_EQ(m_room.GetScene(), nullptr);
  EXPECT_EQ(m_room.FindObjectByName("crate"), nullptr);
  EXPECT_TRUE(m_room.GetLevel().GetDummies().empty());
  EXPECT_EQ(ModelCount(), 0);
  m_room.Unload();  // a second time changes nothing
  EXPECT_EQ(ModelCount(), 0);
}

TEST_F(RoomTest, WithoutItsLevelTheRoomIsNotLoadedAndHoldsNothing) {
  WriteRoom();
  std::remove(m_dir.File("QW_BigFile/LunaHome/Levels/komnata.xml").c_str());
  EXPECT_FALSE(m_room.Load());
  EXPECT_FALSE(m_room.IsLoaded());
  EXPECT_EQ(m_room.GetScene(), nullptr);
  EXPECT_EQ(m_room.GetObjectLists().GetAll().GetNext(nullptr), nullptr);
  EXPECT_EQ(ModelCount(), 0);
  // Nothing is drawn.
  m_room.SetCamera(&m_camera);
  g_Engine.pDevice->ResetCounters();
  m_room.Render();
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_DRAWPRIMITIVE], 0u);
}

TEST_F(RoomTest, ActivateTakesTheFirstTwoNamedLightsIntoThePair) {
  WriteRoom();
  ASSERT_TRUE(m_room.Load());
  m_lights.Set(QVec3(1000, 1000, 1000), QVec3(40, 40, 40), QVec3(70, 70, 70));
  m_room.SetCamera(&m_camera);
  m_room.SetLights(&m_lights);
  EXPECT_TRUE(m_room.Activate());
  EXPECT_EQ(m_lights.m_vFirstPosition, QVec3(50, 60, 70));
  EXPECT_EQ(m_lights.m_vSecondPosition, QVec3(-80, 90, 100));
  EXPECT_FLOAT_EQ(m_lights.GetWeight(0), 0.25f);
  EXPECT_FLOAT_EQ(m_lights.GetWeight(1), 0.75f);
  // The owner's colours stay.
  EXPECT_EQ(m_lights.m_vFirstColour, QVec3(40, 40, 40));
  EXPECT_EQ(m_lights.m_vSecondColour, QVec3(70, 70, 70));
}

TEST_F(RoomTest, HouseShowsOnlyItsTrianglesFacingTheCameraAndTheLevelObjectsOverIt) {
  WriteRoom();
  ASSERT_TRUE(m_room.Load());
  m_room.SetCamera(&m_camera);
  m_room.SetLights(&m_lights);
  ASSERT_TRUE(m_room.Activate());
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kBackground, 0.0f, 0);
  m_room.Render();
  const std::vector<uint32_t> p = Pixels();
  auto at = [&p](int x, int y) { return p[static_cast<size_t>(y) * 800 + x]; };
  // The left square faces the camera and shows white under the room's light from
  // above (ambient 0.6 and light 0.4 straight down); the
  // right one is wound the other way and is culled. The crate stands between them
  // on the far side, in its material's colour.
  int leftWhite = 0, rightWhite = 0, other = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint32_t c = at(x, y);
      if (c == 0xFFFFFFFFu)
        ++(x < 400 ? leftWhite : rightWhite);
      else if (c != kBackground)
        ++other;
    }
  EXPECT_GT(leftWhite, 10000);
  EXPECT_EQ(rightWhite, 0);
  EXPECT_GT(other, 200);
  // Culling is off again for whatever draws next.
  uint32_t cull = 0;
  g_Engine.pDevice->GetRenderState(PLAT_RS_CULLMODE, &cull);
  EXPECT_EQ(cull, static_cast<uint32_t>(PLAT_CULL_NONE));
}

}  // namespace
