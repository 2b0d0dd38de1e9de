// The layered terrain: what it needs before it loads anything, each layer read
// with its own folder's materials and textures, the top layer on pixels only where
// the mask's alpha is full, and unloading twice.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "Ostrel/CScene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "minigames/common/CLayeredTerrain.h"
#include "platform/d3d/PlatDevice.h"
#include "scene/qwcamera.h"
#include "support/SceneFilesDraw.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"

namespace {

constexpr uint32_t kBase = 0xFFC03030u;
constexpr uint32_t kTop = 0xFF3030C0u;
const char* const kFolders[] = {"Game\\Layer1\\", "Game\\Layer2\\", "Game\\Layer3\\"};

class LayeredTerrain : public SceneFilesDrawTest {
 protected:
  LayeredTerrain() : SceneFilesDrawTest("", "") {}
  void SetUp() override {
    SceneFilesDrawTest::SetUp();
    // Every layer names the material "ground"; each folder's own gives its colour
    // (textures go by name alone, so each has its own).
    Material(kFolders[0], "ground", "base.tga", kBase);
    Material(kFolders[2], "ground", "top.tga", kTop);
    Material(kFolders[1], "ground", "full.tga", 0xFFFFFFFFu);
    Material(kFolders[1], "clear", "clear.tga", 0x00FFFFFFu);
    // Base and top over everything; the mask full on the left half, clear on the right.
    Data(std::string(kFolders[0]) + "base.bsc", WriteBsc(Strips({{{0, 800}, "ground"}}), 261));
    Data(std::string(kFolders[1]) + "mask.bsc", WriteBsc(Strips({{{0, 400}, "ground"}, {{400, 800}, "clear"}}), 261));
    Data(std::string(kFolders[2]) + "top.bsc", WriteBsc(Strips({{{0, 800}, "ground"}}), 261));
  }
  void Material(const std::string& folder, const char* name, const char* texture, uint32_t argb) {
    SArgbImage image{4, 4, std::vector<uint32_t>(16, argb)};
    Data(folder + "Textures\\" + texture, WriteTga(image, true));
    Data(folder + "Materials\\" + name + ".mat", WriteMat(MatTextured("Texture1", texture)));
  }
  void SetLayers(CLayeredTerrain& terrain) {
    terrain.SetLayer1(kFolders[0], "base.bsc");
    terrain.SetLayer2(kFolders[1], "mask.bsc");
    terrain.SetLayer3(kFolders[2], "top.bsc");
  }
};

TEST_F(LayeredTerrain, LoadsNothingWithoutALightNameOrWithALayerUnset) {
  CLayeredTerrain terrain(&m_viewProj);
  SetLayers(terrain);
  EXPECT_FALSE(terrain.Load(nullptr));
  EXPECT_FALSE(terrain.Load(""));
  EXPECT_EQ(terrain.GetLayer(1), nullptr);
  CLayeredTerrain partial(&m_viewProj);
  partial.SetLayer1(kFolders[0], "base.bsc");
  partial.SetLayer3(kFolders[2], "top.bsc");
  EXPECT_FALSE(partial.Load("Game\\Config\\shader_light.xml"));
  EXPECT_EQ(partial.GetLayer(1), nullptr);
  EXPECT_EQ(partial.GetLayer(3), nullptr);
}

TEST_F(LayeredTerrain, TheTopShowsWhereTheMaskIsFullAndTheBaseWhereItIsClear) {
  ASSERT_EQ(CQWCamera::GetCurrent(), nullptr);  // drawn with the matrix given
  CLayeredTerrain terrain(&m_viewProj);
  SetLayers(terrain);
  // The light file is only named, never read.
  ASSERT_TRUE(terrain.Load("Game\\Config\\no_such_light.xml"));
  EXPECT_STREQ(g_pTextureManager->GetPathPrefix(), "Game\\Layer3\\Textures\\");
  EXPECT_EQ(g_pShaderManager->GetFolder(), "Game\\Layer3\\Materials\\");
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  terrain.Render();
  const std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(At(p, 200, 300) & 0xFFFFFF, kTop & 0xFFFFFF) << std::hex << At(p, 200, 300);
  EXPECT_EQ(At(p, 600, 300) & 0xFFFFFF, kBase & 0xFFFFFF) << std::hex << At(p, 600, 300);
}

TEST_F(LayeredTerrain, UnloadingTwiceIsHarmless) {
  CLayeredTerrain terrain(&m_viewProj);
  SetLayers(terrain);
  ASSERT_TRUE(terrain.Load("light.xml"));
  ASSERT_NE(terrain.GetLayer(2), nullptr);
  terrain.Unload();
  terrain.Unload();
  for (int layer = 1; layer <= 3; ++layer)
    EXPECT_EQ(terrain.GetLayer(layer), nullptr);
  EXPECT_FALSE(terrain.Load("light.xml"));  // the layers are forgotten too
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 0, 0);
  terrain.Render();
  EXPECT_EQ(At(Pixels(), 200, 300), 0xFF000000u);
}

}  // namespace
