// Drawing model instances on real pixels: the bone palette moves the vertices by
// the weights in their four bytes, the instance's world matrix goes under the
// parent matrix, meshes with more than four palette bones are skipped, and static
// instances light their meshes from the constants they send.
#include "Ostrel_src/CModelInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Ostrel_src/CShader_DiffuseSkin.h"
#include "support/DrawSession.h"

namespace {

constexpr float kQuarter = std::numbers::pi_v<float> / 2;

// A model built in memory: `bones` bones at the origin and one mesh whose palette
// holds all of them. The mesh is a bar along +x from 0.2 to 0.8 (y -0.1..0.1, z 0.5,
// facing -z) whose vertices carry the weight 255 for palette entry `entry` alone.
class CBarModel : public CModel {
 public:
  CBarModel(int bones, int entry, const QVec4& colour = {1, 0, 0, 1}) {
    m_bones.resize(bones);
    for (int i = 0; i < bones; ++i)
      m_bones[i].m_name = "Bone" + std::to_string(i);
    m_meshes.resize(1);
    CModelMesh& mesh = m_meshes[0];
    mesh.m_pShader = new CShader_DiffuseSkin("Bar", colour.x, colour.y, colour.z, colour.w);
    mesh.m_pData = mesh.m_pShader->DataInit(6, 2);
    for (CBone& bone : m_bones)
      mesh.m_palette.push_back(&bone);
    uint8_t w[4] = {0, 0, 0, 0};
    w[entry] = 255;
    const float corners[6][2] = {{0.2f, -0.1f}, {0.8f, -0.1f}, {0.8f, 0.1f}, {0.2f, -0.1f}, {0.8f, 0.1f}, {0.2f, 0.1f}};
    for (const auto& c : corners)
      mesh.m_pShader->AddVertex(mesh.m_pData, c[0], c[1], 0.5f, 0, 0, -1, w[0], w[1], w[2], w[3], 0, 0);
    mesh.m_pShader->CreateBuffer(mesh.m_pData);
  }
  ~CBarModel() override {
    for (CModelMesh& mesh : m_meshes) {
      mesh.m_pShader->FreeData(mesh.m_pData);
      delete mesh.m_pShader;
    }
    m_meshes.clear();
  }
};

class ModelInstanceDraw : public DrawSessionTest {
 protected:
  void SetUp() override {
    DrawSessionTest::SetUp();
    CPlatDevice* device = g_Engine.pDevice;
    device->SetRenderState(PLAT_RS_ZENABLE, 0);
    device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
    device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 0);
    // No directional light, full white ambient at level 1: the material colour.
    const float lights[5][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    device->SetVertexShaderConstantF(36, &lights[0][0], 5);
    MatrixIdentity(&m_mIdentity);
  }

  // Every bone at rest except `turned`, which turns a quarter about z around the origin.
  static void Pose(CModel* model, int turned) {
    for (int i = 0; i < model->GetBoneCount(); ++i) {
      CBone* bone = model->GetBone(i);
      bone->m_vPosition = QVec3(0, 0, 0);
      bone->m_qRotation = i == turned ? QQuat(0, 0, std::sin(kQuarter / 2), std::cos(kQuarter / 2)) : QQuat(0, 0, 0, 1);
      bone->BuildMatrix();
    }
  }

  static bool IsRed(uint32_t argb) { return ((argb >> 16) & 0xFF) > 200 && ((argb >> 8) & 0xFF) < 40 && (argb & 0xFF) < 40; }
  static bool IsBlack(uint32_t argb) { return (argb & 0xFFFFFF) == 0; }

  // Clip (0.5, 0) is the bar at rest, clip (0, 0.5) the bar turned a quarter.
  static constexpr int kRestX = 600, kRestY = 300, kTurnedX = 400, kTurnedY = 150;

  QMatrix m_mIdentity;
};

// The weight byte of palette entry i moves the vertex by palette bone i only; the
// bar lands where that bone puts it, whichever other bone turns.
TEST_F(ModelInstanceDraw, PaletteEntryWeightsFollowTheirBone) {
  for (int entry = 0; entry < 4; ++entry) {
    for (int turned : {entry, (entry + 1) % 4}) {
      CBarModel model(4, entry);
      CModelInstance instance(&model);
      Pose(&model, turned);
      g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0, 0);
      instance.Draw(&m_mIdentity, nullptr, false);
      auto px = Pixels();
      bool rotated = turned == entry;
      EXPECT_EQ(IsRed(At(px, kTurnedX, kTurnedY)), rotated) << "entry " << entry << " turned " << turned;
      EXPECT_EQ(IsRed(At(px, kRestX, kRestY)), !rotated) << "entry " << entry << " turned " << turned;
    }
  }
}

// Scale, rotation and position make the world matrix, applied before the parent.
TEST_F(ModelInstanceDraw, WorldMatrixGoesUnderTheParent) {
  CBarModel model(1, 0);
  CModelInstance instance(&model);
  Pose(&model, -1);
  instance.m_vScale = QVec3(0.5f, 0.5f, 1);
  MatrixRotationZ(&instance.m_mRotation, kQuarter);  // bar now x -0.05..0.05, y 0.1..0.4
  instance.m_vPosition = QVec3(-0.5f, 0, 0);
  QMatrix parent;
  MatrixTranslation(&parent, 0, -0.5f, 0);  // then down by half the screen
  instance.Draw(&parent, nullptr, false);
  auto px = Pixels();
  // Clip (-0.5, -0.25) is pixel (200, 375).
  EXPECT_TRUE(IsRed(At(px, 200, 375)));
  EXPECT_TRUE(IsBlack(At(px, 200, 300 - 75)));
  EXPECT_TRUE(IsBlack(At(px, kRestX, kRestY)));
  QMatrix expected;
  MatrixScaling(&expected, 0.5f, 0.5f, 1);
  QMatrix turn, move;
  MatrixRotationZ(&turn, kQuarter);
  MatrixTranslation(&move, -0.5f, 0, 0);
  expected = expected * turn * move;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(instance.m_mWorld.m[r][c], expected.m[r][c], 1e-6f);
}

// A mesh whose palette holds five bones is skipped by both kinds of instance.
TEST_F(ModelInstanceDraw, FivePaletteBonesDrawNothing) {
  CBarModel four(4, 0), five(5, 0);
  Pose(&four, -1);
  Pose(&five, -1);
  CModelInstance drawn(&four), skipped(&five);
  CStaticModelInstance skippedStatic(&five);
  drawn.Draw(&m_mIdentity, nullptr, false);
  EXPECT_TRUE(IsRed(At(Pixels(), kRestX, kRestY)));

  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0, 0);
  skipped.Draw(&m_mIdentity, nullptr, false);
  skippedStatic.Draw(&m_mIdentity);
  auto px = Pixels();
  int lit = 0;
  for (uint32_t p : px)
    lit += !IsBlack(p);
  EXPECT_EQ(lit, 0);
}

// Drawing updates first when asked: a track's pose reaches the pixels.
TEST_F(ModelInstanceDraw, UpdateFirstPosesBeforeDrawing) {
  CBarModel model(1, 0);
  Pose(&model, 0);  // a stale turned pose the update must replace
  CModelInstance instance(&model);
  instance.Draw(&m_mIdentity);  // no tracks: every bone back at rest
  auto px = Pixels();
  EXPECT_TRUE(IsRed(At(px, kRestX, kRestY)));
  EXPECT_FALSE(IsRed(At(px, kTurnedX, kTurnedY)));
}

// Static instances send their lights to c36..c40: light 1 straight in front of the
// bar lights it fully in its colour; behind it, only the ambient colour is left.
TEST_F(ModelInstanceDraw, StaticInstanceLightsFromItsConstants) {
  const struct {
    float lightZ;
    QVec3 ambient;
    uint32_t expected;  // R, G, B of the bar
  } cases[] = {
      {-10, {0, 0, 0}, 0xFF0000},   // facing the light: light colour 1 (128 = full red)
      {10, {0, 0, 64}, 0x000080},   // light behind: ambient only (64 = half blue)
  };
  for (const auto& c : cases) {
    CBarModel model(1, 0, {1, 1, 1, 1});
    Pose(&model, -1);
    CStaticModelInstance instance(&model);
    // Static instances send no bones; scene meshes leave identity there.
    for (int b = 0; b < 4; ++b)
      SetBoneMatrix(b, &m_mIdentity);
    instance.SetLights({0.5f, 0, c.lightZ}, {128, 0, 0}, 0, {0, 0, 0}, {0, 0, 0}, 0, c.ambient);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET, 0, 0, 0);
    instance.Draw(&m_mIdentity);
    uint32_t p = At(Pixels(), kRestX, kRestY) & 0xFFFFFF;
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(int((p >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 2) << std::hex << p;
  }
}

}  // namespace
