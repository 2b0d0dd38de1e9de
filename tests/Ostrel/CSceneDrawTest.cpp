// Scenes on the device: the quads of a scene file land where the frame and the
// camera put them (also three times larger after the caller scales the mesh, and
// displaced by 2048 for a file without a frame), under the fixed scene light; the
// terrain scene draws both chunk lists with the companion's frame and leaves the
// light constants alone.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "Ostrel/CScene.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "platform/d3d/PlatDevice.h"
#include "support/DrawSession.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"

namespace {

constexpr uint32_t kTexel = 0xFF3060C0u;
constexpr uint32_t kClear = 0x00000000u;  // what a frame clears to

class SceneDraw : public DrawSessionTest {
 protected:
  void SetUp() override {
    DrawSessionTest::SetUp();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");
    g_pFileOpener = m_opener.get();
    g_pTextureManager = new CTextureManager("Textures\\");
    m_materials = std::make_unique<CShaderManager>("Materials\\");
    m_materials->SetFolderInKey(true);
    g_pShaderManager = m_materials.get();
    SArgbImage texture{4, 4, std::vector<uint32_t>(16, kTexel)};
    Data("Textures\\ground.bmp", WriteBmp(texture, BMP_RGB24, false));
    Data("Materials\\Ground.mat", WriteMat(MatTextured("Texture1", "ground.bmp")));
    // Screen pixels as world units: x 0..800 to the right, y 0..600 upwards.
    MatrixOrthoOffCenterLH(&m_viewProj, 0, 800, 0, 600, -10, 10);
  }
  void TearDown() override {
    m_materials.reset();
    g_pShaderManager = nullptr;
    delete g_pTextureManager;
    g_pTextureManager = nullptr;
    g_pFileOpener = nullptr;
    m_opener.reset();
    DrawSessionTest::TearDown();
  }
  void Data(const std::string& relative, const std::string& bytes) { m_dir.Write("QW_BigFile/" + relative, bytes); }

  // A scene of one quad per rectangle (x0, y0, x1, y1) at height z, in the frame given.
  static SBscScene Quads(std::initializer_list<std::array<float, 4>> rects, float z, float frameX = 0) {
    SBscScene s;
    for (const auto& r : rects) {
      SBscChunk chunk;
      SBscBatch quad;
      quad.material = "Ground";
      SBscVertex a, b, c, d;
      a.x = d.x = r[0];
      b.x = c.x = r[2];
      a.y = b.y = r[1];
      c.y = d.y = r[3];
      a.z = b.z = c.z = d.z = z;
      BscAddQuad(quad, a, b, c, d);
      chunk.batches = {quad};
      s.chunks.push_back(chunk);
    }
    BscFrameFor(s, frameX, 0, -1, frameX + 800, 600, 1);
    return s;
  }
  void Write(const char* name, const SBscScene& s, uint16_t version) { Data(name, WriteBsc(s, version)); }
  // The pixel at world (x, y).
  uint32_t WorldPixel(const std::vector<uint32_t>& p, float x, float y) { return At(p, int(x), 599 - int(y)); }
  std::vector<float> Constants(int first, int count) {
    std::vector<float> c(size_t(count) * 4);
    g_Engine.pDevice->GetVertexShaderConstantF(first, c.data(), count);
    return c;
  }

  std::unique_ptr<CFileOpener> m_opener;
  std::unique_ptr<CShaderManager> m_materials;
  QMatrix m_viewProj;
};

TEST_F(SceneDraw, QuadsLandThroughTheFrameAndTheConstantsAreLeftAsSpecified) {
  Write("S.bsc", Quads({{100, 100, 200, 150}}, 0), 261);
  CScene scene("S.bsc");
  scene.m_pMesh->Draw(&m_viewProj);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(WorldPixel(p, 150, 125), kTexel);
  EXPECT_EQ(WorldPixel(p, 90, 125), kClear);
  EXPECT_EQ(WorldPixel(p, 210, 125), kClear);
  EXPECT_EQ(WorldPixel(p, 150, 160), kClear);

  // Object-to-clip back at viewProj; bones 0..3 identity; the fixed light.
  std::vector<float> clip = Constants(32, 4);
  EXPECT_EQ(std::vector<float>(m_viewProj.m[0], m_viewProj.m[0] + 16), clip);
  std::vector<float> bone3 = Constants(12, 4);
  EXPECT_EQ(bone3, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Constants(36, 5), (std::vector<float>{0, 0, 1, 1, 0, 0, -1, 1, 1, 1, 1, 0, 0.3f, 0.3f, 0.3f, 0, 0.1f,
                                                  0.1f, 0.1f, 1}));

  // Three times the scale draws it three times larger; its box keeps the load-time values.
  const float maxX = scene.m_pMesh->m_Chunks[0].m_fMaxX;
  scene.m_pMesh->m_vScale *= 3;
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0, 0.0f, 0);
  scene.m_pMesh->Draw(&m_viewProj);
  p = Pixels();
  EXPECT_EQ(WorldPixel(p, 150, 125), kClear);
  EXPECT_EQ(WorldPixel(p, 450, 375), kTexel);
  EXPECT_EQ(WorldPixel(p, 310, 310), kTexel);
  EXPECT_EQ(WorldPixel(p, 610, 375), kClear);
  EXPECT_EQ(scene.m_pMesh->m_Chunks[0].m_fMaxX, maxX);
}

TEST_F(SceneDraw, AFileWithoutFrameIsDrawnDisplacedBy2048) {
  Write("Old.bsc", Quads({{-2000, -2000, -1900, -1950}}, -2048), 256);
  CScene scene("Old.bsc");
  EXPECT_EQ(scene.m_pMesh->m_Chunks[0].m_fMinX, -2000.0f);  // the box is not displaced
  scene.m_pMesh->Draw(&m_viewProj);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(WorldPixel(p, 98, 73), kTexel);
  EXPECT_EQ(WorldPixel(p, 40, 73), kClear);
}

TEST_F(SceneDraw, TerrainDrawsBothListsWithTheCompanionsFrameAndKeepsTheLights) {
  // The main file's quad lies at x 50..150 in its frame; the companion's frame
  // starts 400 further right and is the one in force for both lists.
  Write("T.bsc", Quads({{50, 50, 150, 100}}, 0), 261);
  Write("T_1.bsc", Quads({{700, 300, 780, 400}}, 0, 400), 258);
  COptimizedScene scene("T.bsc");
  const float marker[4] = {9, 8, 7, 6};
  g_Engine.pDevice->SetVertexShaderConstantF(36, marker, 1);
  scene.m_pOptMesh->Draw(&m_viewProj);
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(WorldPixel(p, 100, 75), kClear);
  EXPECT_EQ(WorldPixel(p, 500, 75), kTexel);
  EXPECT_EQ(WorldPixel(p, 740, 350), kTexel);
  EXPECT_EQ(Constants(36, 1), (std::vector<float>{9, 8, 7, 6}));
  EXPECT_EQ(Constants(32, 4), std::vector<float>(m_viewProj.m[0], m_viewProj.m[0] + 16));
}

}  // namespace
