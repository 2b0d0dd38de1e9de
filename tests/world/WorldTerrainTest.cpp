// The world terrain: which sectors load and unload, the folder prefixes kept
// around every load, and the three layers on pixels (the second layer where the
// mask's alpha is full, the base where it is zero).
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "platform/d3d/PlatDevice.h"
#include "support/SceneFilesDraw.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "world/CWorldTerrain.h"

namespace {

constexpr uint32_t kBase = 0xFFC03030u;
constexpr uint32_t kSecond = 0xFF3030C0u;

class WorldTerrain : public SceneFilesDrawTest {
 protected:
  WorldTerrain() : SceneFilesDrawTest("Textures\\", "Materials\\") {}
  void SetUp() override {
    SceneFilesDrawTest::SetUp();
    Texture("base.tga", kBase);
    Texture("second.tga", kSecond);
    Texture("opaque.tga", 0xFFFFFFFFu);
    Texture("clear.tga", 0x00FFFFFFu);
    for (const char* m : {"base", "second", "opaque", "clear"})
      Data(std::string("World\\Terrain\\Materials\\") + m + ".mat", WriteMat(MatTextured("Texture1", std::string(m) + ".tga")));
  }
  void Texture(const char* name, uint32_t argb) {
    SArgbImage image{4, 4, std::vector<uint32_t>(16, argb)};
    Data(std::string("World\\Terrain\\Textures\\") + name, WriteTga(image, true));
  }
  // Sector n's three layers: the base over everything, the mask opaque on the left
  // half and clear on the right, the second layer over everything.
  void WriteSector(int n) {
    const std::string base = "World\\Terrain\\sector" + std::to_string(n);
    Data(base + "l1.bsc", WriteBsc(Strips({{{0, 800}, "base"}}), 261));
    Data(base + "lm.bsc", WriteBsc(Strips({{{0, 400}, "opaque"}, {{400, 800}, "clear"}}), 261));
    Data(base + "l2.bsc", WriteBsc(Strips({{{0, 800}, "second"}}), 261));
  }
  static int Alpha(uint32_t argb) { return static_cast<int>(argb >> 24); }
  void ExpectPrefixes() {
    EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "Mine\\Textures\\");
    EXPECT_EQ(g_pShaderManager->GetFolder(), "Mine\\Materials\\");
  }
};

TEST_F(WorldTerrain, LoadsOnlyTheSixBitsAndKeepsThePrefixes) {
  WriteSector(1);
  WriteSector(6);
  g_pTextureManager->SetPathPrefix("Mine\\Textures\\");
  g_pShaderManager->SetFolder("Mine\\Materials\\");
  CWorldTerrain terrain;
  for (int bit : {0, 3, 64, -1}) {
    terrain.LoadSector(bit);
    EXPECT_EQ(terrain.GetCount(), 0) << bit;
    ExpectPrefixes();
  }
  terrain.LoadSector(32);
  ExpectPrefixes();
  terrain.LoadSector(1);
  ExpectPrefixes();
  terrain.LoadSector(32);
  ASSERT_EQ(terrain.GetCount(), 3);
  EXPECT_TRUE(terrain.IsSectorLoaded(1));
  EXPECT_TRUE(terrain.IsSectorLoaded(32));
  EXPECT_FALSE(terrain.IsSectorLoaded(2));
  const CWorldTerrain::SSector& first = terrain.GetSector(0);
  EXPECT_NE(first.layers[0], nullptr);
  EXPECT_NE(first.layers[2], nullptr);
  EXPECT_EQ(first.layers[3], nullptr);
  EXPECT_EQ(first.layers[4], nullptr);
  terrain.UnloadSector(32);
  ASSERT_EQ(terrain.GetCount(), 2);
  EXPECT_EQ(terrain.GetSector(0).key, 1) << "the first 32 went, the others kept their order";
  EXPECT_EQ(terrain.GetSector(1).key, 32);
  terrain.UnloadSector(4);
  EXPECT_EQ(terrain.GetCount(), 2);
  terrain.UnloadAll();
  EXPECT_EQ(terrain.GetCount(), 0);
}

TEST_F(WorldTerrain, SecondLayerWhereTheMaskIsOpaqueAndOnlyInPassOne) {
  WriteSector(2);
  CWorldTerrain terrain;
  terrain.LoadSector(2);
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0x00000000u, 0, 0);
  terrain.Draw(&m_viewProj, 0, QVec3(0, 0, 0));
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(At(p, 200, 300), 0u) << "pass 0 draws nothing";
  EXPECT_EQ(At(p, 600, 300), 0u);

  terrain.Draw(&m_viewProj, 1, QVec3(0, 0, 0));
  p = Pixels();
  EXPECT_EQ(At(p, 200, 300) & 0xFFFFFF, kSecond & 0xFFFFFF) << std::hex << At(p, 200, 300);
  EXPECT_EQ(Alpha(At(p, 200, 300)), 255);
  // Where the mask is clear the base shows, though the base left full alpha there.
  EXPECT_EQ(At(p, 600, 300) & 0xFFFFFF, kBase & 0xFFFFFF) << std::hex << At(p, 600, 300);

  // The mask pass on its own writes alpha only: the base's colours stay.
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0x00000000u, 0, 0);
  SetZFunc(5);
  SetBlendAlpha();
  terrain.GetSector(0).layers[0]->m_pOptMesh->Draw(&m_viewProj);
  g_Engine.pDevice->SetRenderState(PLAT_RS_COLORWRITEENABLE, 0x8);
  terrain.GetSector(0).layers[1]->m_pOptMesh->Draw(&m_viewProj);
  g_Engine.pDevice->SetRenderState(PLAT_RS_COLORWRITEENABLE, 0xF);
  p = Pixels();
  EXPECT_EQ(At(p, 200, 300) & 0xFFFFFF, kBase & 0xFFFFFF);
  EXPECT_EQ(At(p, 600, 300) & 0xFFFFFF, kBase & 0xFFFFFF);
}

}  // namespace
