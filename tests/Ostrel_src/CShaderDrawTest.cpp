// Materials on the device: the per-frame batch makes one stream binding and one
// draw per queued record with each material's state set once, and a model read
// from a ".bmo" file with a textured and a diffuse material lands at the pixels
// its camera matrix projects it to, before and after a device reset.
#include <gtest/gtest.h>

#include <memory>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CShader.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/CVFS.h"
#include "platform/d3d/PlatDevice.h"
#include "support/DrawSession.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"

namespace {

constexpr uint32_t kTexel = 0xFF3060C0u;  // the crate texture's one colour
constexpr uint32_t kPaint = 0xFFC8280Au;  // the diffuse material: 200, 40, 10
const uint8_t kWhite[4] = {255, 255, 255, 255};
const uint8_t kBone0[4] = {255, 0, 0, 0};  // full weight on palette entry 0

// The engine with a game folder: materials under "Materials\", textures under
// "Textures\", as the game main sets up the managers.
class MaterialDraw : public DrawSessionTest {
 protected:
  void SetUp() override {
    DrawSessionTest::SetUp();
    m_opener = std::make_unique<CFileOpener>("QW_BigFile\\");  // inside the test folder
    g_pFileOpener = m_opener.get();
    g_pTextureManager = new CTextureManager("Textures\\");
    m_materials = std::make_unique<CShaderManager>("Materials\\");
    m_materials->SetFolderInKey(true);
    g_pShaderManager = m_materials.get();

    SArgbImage texture{4, 4, std::vector<uint32_t>(16, kTexel)};
    Data("Textures\\crate.bmp", WriteBmp(texture, BMP_RGB24, false));
    Data("Materials\\Crate.mat", WriteMat(MatTextured("Texture1", "crate.bmp")));
    Data("Materials\\Paint.mat", WriteMat(MatDiffuse("Diffuse", 200, 40, 10)));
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

  std::unique_ptr<CFileOpener> m_opener;
  std::unique_ptr<CShaderManager> m_materials;
};

TEST_F(MaterialDraw, BatchBindsAndDrawsEachRecordOnceWithStateSetPerMaterial) {
  CShader* crate = m_materials->GetShader("Crate");
  CShader* paint = m_materials->GetShader("Paint");
  std::vector<CShaderVertexData*> records;
  for (CShader* shader : {crate, crate, paint}) {
    CShaderVertexData* data = shader->DataInit(6, 0);
    for (int i = 0; i < 6; ++i)
      shader->AddVertex(data, float(i), 0, 0, 0, 0, 1, 255, 255, 255, 255, 0, 0);
    shader->CreateBuffer(data);
    // The device buffer holds the vertices now; the system copy is gone.
    EXPECT_NE(data->m_pVertexBuffer, nullptr);
    EXPECT_EQ(data->m_pVertices, nullptr);
    EXPECT_EQ(data->m_iCount, 2);
    records.push_back(data);
  }

  CPlatDevice* device = g_Engine.pDevice;
  m_materials->BeginBatch();
  m_materials->QueueBuffer(crate, records[0]);
  m_materials->QueueBuffer(crate, records[1]);
  m_materials->QueueBuffer(paint, records[2]);
  device->ResetCounters();
  m_materials->FlushBatch();
  SPlatDeviceCounters counters = device->GetCounters();
  EXPECT_EQ(counters.calls[PLAT_OP_SETSTREAMSOURCE], 3u);
  EXPECT_EQ(counters.calls[PLAT_OP_DRAWPRIMITIVE], 3u);
  EXPECT_EQ(counters.calls[PLAT_OP_SETVERTEXSHADER], 2u);  // one per material
  EXPECT_EQ(counters.calls[PLAT_OP_SETVERTEXSHADERCONSTANT], 1u);  // the diffuse colour
  EXPECT_EQ(counters.calls[PLAT_OP_SETTEXTURE], 2u);  // the crate texture, then none
  float c41[4] = {};
  device->GetVertexShaderConstantF(41, c41, 1);
  EXPECT_FLOAT_EQ(c41[0], 200 / 255.0f);
  EXPECT_FLOAT_EQ(c41[3], 1.0f);

  // A new frame's batch starts empty: nothing is drawn.
  m_materials->BeginBatch();
  device->ResetCounters();
  m_materials->FlushBatch();
  EXPECT_EQ(device->GetCounters().calls[PLAT_OP_DRAWPRIMITIVE], 0u);

  for (size_t i = 0; i < records.size(); ++i)
    (i < 2 ? crate : paint)->FreeData(records[i]);
  m_materials->ReleaseShader(crate);
  m_materials->ReleaseShader(paint);
}

// Two boxes side by side: the textured crate on the left, the painted one on the right.
SBmoModel TwoBoxes() {
  SBmoModel model;
  model.bones.push_back(BmoBone("root"));
  SBmoMesh crate, paint;
  crate.material = "Crate";
  paint.material = "Paint";
  paint.palette = {0};
  BmoAddBox(crate, -2, -1, -1, -0.2f, 1, 1, kWhite);
  BmoAddBox(paint, 0.2f, -1, -1, 2, 1, 1, kBone0);
  model.meshes = {crate, paint};
  return model;
}

class ModelPixels : public MaterialDraw {
 protected:
  void SetUp() override {
    MaterialDraw::SetUp();
    Data("Models\\Boxes.bmo", WriteBmo(TwoBoxes(), 0x0202));
    m_pModel = std::make_unique<CModel>("Models\\Boxes.bmo");
    // A camera in front of the boxes, looking along +z.
    QMatrix view, projection;
    QVec3 eye(0, 0, -6), at(0, 0, 0), up(0, 1, 0);
    MatrixLookAtLH(&view, &eye, &at, &up);
    MatrixPerspectiveFovLH(&projection, 0.9f, 800.0f / 600.0f, 0.5f, 50.0f);
    MatrixMultiply(&m_camera, &view, &projection);
  }
  void TearDown() override {
    m_pModel.reset();
    MaterialDraw::TearDown();
  }

  // The pixel a model-space point projects to.
  std::pair<int, int> Project(float x, float y, float z) const {
    QVec3 p(x, y, z), clip;
    Vec3TransformCoord(&clip, &p, &m_camera);
    return {int((clip.x + 1) * 400), int((1 - clip.y) * 300)};
  }

  void DrawModel() {
    CPlatDevice* device = g_Engine.pDevice;
    device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // Depth in the usual sense for this camera: cleared to 1, nearer is smaller.
    device->SetRenderState(PLAT_RS_ZENABLE, 1);
    device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_LESSEQUAL);
    SetTransformMatrix(&m_camera);
    // Identity bone for the skinned material, full ambient light, no directional light.
    QMatrix identity;
    MatrixIdentity(&identity);
    SetBoneMatrix(0, &identity);
    const float lights[5][4] = {{0, 0, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    device->SetVertexShaderConstantF(36, &lights[0][0], 5);
    m_materials->BeginBatch();
    for (int i = 0; i < m_pModel->GetMeshCount(); ++i)
      m_materials->QueueBuffer(m_pModel->GetMesh(i)->m_pShader, m_pModel->GetMesh(i)->m_pData);
    m_materials->FlushBatch();
  }

  void ExpectPicture() {
    std::vector<uint32_t> p = Pixels();
    auto [cx, cy] = Project(-1.1f, 0, -1);
    auto [px, py] = Project(1.1f, 0, -1);
    EXPECT_EQ(At(p, cx, cy), kTexel);
    EXPECT_EQ(At(p, px, py), kPaint);
    EXPECT_EQ(At(p, 400, cy), 0xFF000000u);  // the gap between the boxes
    EXPECT_EQ(At(p, 5, 5), 0xFF000000u);
    auto [tx, ty] = Project(-1.1f, 1.3f, -1);  // just above the crate
    EXPECT_EQ(At(p, tx, ty), 0xFF000000u);
  }

  QMatrix m_camera;
  std::unique_ptr<CModel> m_pModel;
};

TEST_F(ModelPixels, TexturedAndDiffuseMeshesLandWhereTheCameraProjectsThem) {
  DrawModel();
  ExpectPicture();
}

TEST_F(ModelPixels, DrawsTheSameAfterADeviceReset) {
  g_Engine.pDevice->ForceDeviceLost();
  EXPECT_EQ(Ostrel_FrameFinish(), PLAT_ERR_DEVICELOST);
  ASSERT_TRUE(Ostrel_FrameStart());
  DrawModel();
  ExpectPicture();
}

}  // namespace
