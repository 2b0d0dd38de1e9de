// The blob shadow on real pixels: a square on its plane under the followed bone,
// seen from above, nothing without a view-projection, and the bone position it
// reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "minigames/common/CBlobShadow.h"
#include "support/GameShaders.h"
#include "tests/combat/FighterTestSupport.h"

namespace {

constexpr uint32_t kGround = 0xFF646464u;

class BlobShadow : public CFighterWorld {
 protected:
  void SetUp() override {
    CopyGameShaders(m_dir);
    CFighterWorld::SetUp();
    g_pVertexShaderManager = new CVertexShaderManager;
    g_pSpriteView = new CSpriteView;
    ASSERT_TRUE(Ostrel_FrameStart());
    std::vector<SResEntry> entries;
    FighterSet("figure", "Body", "Hand", entries);
    Textures({"shadow"}, entries);
    LoadList("res.xml", entries);
    // Seen from above: clip x = x / 100, clip y = y / 100.
    m_mTop._11 = 1.0f / 100;
    m_mTop._22 = 1.0f / 100;
    m_mTop._43 = 0.5f;
    m_mTop._44 = 1;
  }
  void TearDown() override {
    delete g_pSpriteView;
    g_pSpriteView = nullptr;
    delete g_pVertexShaderManager;
    g_pVertexShaderManager = nullptr;
    CFighterWorld::TearDown();
  }
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> pixels;
    unsigned w = 0, h = 0;
    EXPECT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &w, &h), PLAT_OK);
    return pixels;
  }
  // The pixel of world point (x, y) from above.
  static uint32_t At(const std::vector<uint32_t>& p, float x, float y) {
    return p[static_cast<size_t>(300 - y / 100 * 300) * 800 + static_cast<size_t>(400 + x / 100 * 400)];
  }
  QMatrix m_mTop;
};

TEST_F(BlobShadow, SquareOnItsPlaneUnderTheBone) {
  CModelInstance instance(FindResource<CModelRes>(CResManager::GROUP_MODEL, "figure")->m_pModel);
  instance.m_vPosition = QVec3(40, 0, 30);
  // The base clip poses the body bone at 10 above the model.
  instance.Play(FindResource<CAnimRes>(CResManager::GROUP_ANIM, "figure")->m_pAnimator, 1, 1, false, PLAY_FORWARD);
  instance.Update();
  g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kGround, 0, 0);
  instance.Draw(&m_mTop, nullptr, false);  // builds the world matrix
  CBlobShadow shadow(FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow")->m_pTexture, &instance,
                     instance.m_pModel->FindBone("Body"));
  shadow.SetSize(20);
  shadow.SetPlane(0, 1.5f);
  EXPECT_EQ(shadow.GetPosition(), QVec3(0, 0, 0));  // before the first draw
  shadow.Render();  // no view-projection: nothing
  std::vector<uint32_t> p = Pixels();
  EXPECT_EQ(At(p, 55, 15), kGround);
  shadow.SetViewProj(&m_mTop);
  shadow.Render();
  p = Pixels();
  // Body bone at 10 above the model: the bone position is not projected.
  EXPECT_EQ(shadow.GetPosition(), QVec3(40, 0, 40));
  EXPECT_EQ(shadow.GetCenter(), QVec3(40, 0, 1.5f));
  EXPECT_EQ(At(p, 55, 15) & 0xFFFFFFu, 0xFFFFFFu) << std::hex << At(p, 55, 15);
  EXPECT_EQ(At(p, 25, -15) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(At(p, 65, 0), kGround);
  EXPECT_EQ(At(p, 40, 25), kGround);
}

// A jumping bone: the square stays on its plane and only slides with the bone's
// position across it; the reported position is the bone's own.
TEST_F(BlobShadow, AJumpingBoneOnlySlidesTheSquare) {
  CModelInstance instance(nullptr);
  MatrixTranslation(&instance.m_mWorld, 10, 0, 0);
  CBone bone;
  bone.m_vPivot = QVec3(0, 0, 5);
  CBlobShadow shadow(FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow")->m_pTexture, &instance, &bone);
  shadow.SetSize(10);
  shadow.SetPlane(0, 2);
  shadow.SetViewProj(&m_mTop);
  struct {
    QVec3 pose;  // the bone's translation
    QVec3 bone;  // its world position: pivot + pose + the instance's (10, 0, 0)
  } const frames[] = {{{0, 0, 0}, {10, 0, 5}}, {{0, 0, 60}, {10, 0, 65}}, {{-40, 30, 20}, {-30, 30, 25}}};
  for (const auto& f : frames) {
    MatrixTranslation(&bone.m_mMatrix, f.pose.x, f.pose.y, f.pose.z);
    g_Engine.pDevice->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, kGround, 0, 0);
    shadow.Render();
    const std::vector<uint32_t> p = Pixels();
    EXPECT_EQ(shadow.GetPosition(), f.bone);
    EXPECT_EQ(shadow.GetCenter(), QVec3(f.bone.x, f.bone.y, 2));
    EXPECT_NE(At(p, f.bone.x, f.bone.y), kGround) << f.bone.z;
    // The same size at every height: just inside and just outside its half side.
    EXPECT_NE(At(p, f.bone.x + 3, f.bone.y), kGround) << f.bone.z;
    EXPECT_EQ(At(p, f.bone.x + 13, f.bone.y), kGround) << f.bone.z;
    EXPECT_EQ(At(p, f.bone.x, f.bone.y - 13), kGround) << f.bone.z;
  }
}

}  // namespace
