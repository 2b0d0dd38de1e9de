// The vertex-shader registry, shader selection, the matrix constants and the
// sprite view's projection, through the engine's device.
#include "Ostrel_src/CVertexShaderManager.h"

#include <gtest/gtest.h>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CSpriteView.h"
#include "support/DrawSession.h"

namespace {

using VertexShaders = DrawSessionTest;

// GetShader adds a reference that the caller must give back with ReleaseShader. The lookup ignores
// letter case and hands out the one registered object, which is why the oddly spelled name below
// gives the same pointer as g_pSpritesShader.
TEST_F(VertexShaders, SixShadersByNameInAnyLetterCase) {
  for (const char* name : {"TextureSkin.vsh", "DiffuseSkin.vsh", "TextureStatic.vsh", "TextureSpecularSkin.vsh",
                           "Sprites.vsh", "WaterFS.vsh"}) {
    CVertexShader* shader = g_pVertexShaderManager->GetShader(name);
    ASSERT_NE(shader, nullptr) << name;
    EXPECT_NE(shader->m_pResource->Get(), nullptr) << name;
    g_pVertexShaderManager->ReleaseShader(shader);
  }
  CVertexShader* sprites = g_pVertexShaderManager->GetShader("sPRITES.VSH");
  EXPECT_EQ(sprites, g_pSpritesShader);
  // One reference of its own, one of the sprite view, this one.
  EXPECT_EQ(sprites->m_iRefCount, 3);
  g_pVertexShaderManager->ReleaseShader(sprites);
  EXPECT_EQ(sprites->m_iRefCount, 2);
}

TEST_F(VertexShaders, SelectingTheCurrentShaderAgainMakesNoDeviceCall) {
  CVertexShader* water = g_pVertexShaderManager->GetShader("WaterFS.vsh");
  // Reset after the lookup, so that the counts below come from the selections alone. They add up
  // over the whole test: one for water, one for sprites and one more after the restore.
  g_Engine.pDevice->ResetCounters();
  water->Select();
  // g_pCurrentVertexShader is already this shader, so the call returns without reaching the
  // device.
  water->Select();
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_SETVERTEXSHADER], 1u);
  EXPECT_EQ(g_pCurrentVertexShader, water);
  g_pSpritesShader->Select();
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_SETVERTEXSHADER], 2u);
  // A device restore forgets the current shader, so the next selection sets it again.
  g_pDeviceResources->RestoreAll();
  EXPECT_EQ(g_pCurrentVertexShader, nullptr);
  g_pSpritesShader->Select();
  EXPECT_EQ(g_Engine.pDevice->GetCounters().calls[PLAT_OP_SETVERTEXSHADER], 3u);
  g_pVertexShaderManager->ReleaseShader(water);
}

TEST_F(VertexShaders, MatricesGoToTheirRegistersAsStored) {
  QMatrix m;
  // Distinct values in memory order, so that a swapped row or column shows.
  for (int i = 0; i < 16; ++i)
    (&m.m[0][0])[i] = static_cast<float>(i + 1);
  SetTransformMatrix(&m);
  SetBoneMatrix(2, &m);
  float got[16];
  ASSERT_EQ(g_Engine.pDevice->GetVertexShaderConstantF(32, got, 4), PLAT_OK);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(got[i], static_cast<float>(i + 1));  // row by row, not transposed
  ASSERT_EQ(g_Engine.pDevice->GetVertexShaderConstantF(8, got, 4), PLAT_OK);
  // The first value of the second row. A transposed matrix would have 2 here. Bone 2 starts at
  // register 8, with four registers to a matrix.
  EXPECT_EQ(got[4], 5.0f);
  uint32_t clip = 0;
  g_Engine.pDevice->GetRenderState(PLAT_RS_CLIPPLANEENABLE, &clip);
  EXPECT_EQ(clip, 1u);
}

// x of a virtual-screen point after the sprite view's projection.
float ProjectedX(float x) {
  float c[16];
  g_Engine.pDevice->GetVertexShaderConstantF(32, c, 4);
  // The x part of a row vector times the matrix, with y held at 2048. The rows are stored
  // untransposed, so the x terms are elements 0, 4 and 12; the z term is left out.
  return x * c[0] + 2048 * c[4] + c[12];
}

TEST_F(VertexShaders, SpriteViewSizeSetsTheVirtualSpan) {
  g_pSpriteView->Begin();
  EXPECT_FLOAT_EQ(ProjectedX(1792), -1);
  EXPECT_FLOAT_EQ(ProjectedX(2304), 1);
  // The span stays centred on 2048: 256 to either side for the first view, 512 to either side for
  // a width of 1024.
  g_pSpriteView->SetSize(1024, 512);
  g_pSpriteView->Begin();
  EXPECT_FLOAT_EQ(ProjectedX(1536), -1);
  EXPECT_FLOAT_EQ(ProjectedX(2560), 1);
}

TEST_F(VertexShaders, DrawQuadColourScaleAndPlace) {
  // Without blending the target holds the quad's own colour and alpha, not a mix with what was
  // there.
  DisableAlphaBlend();
  g_pSpriteView->Begin();
  // A quarter of the screen from the top-left corner; colour (64, 128, 200, 127).
  g_pSpriteView->DrawQuad(nullptr, 1792, 1920, 256, 128, 64, 128, 200, 127);
  std::vector<uint32_t> p = Pixels();
  // Each component is doubled and held at 255: 64 gives 128, 128 and 200 give 255, and alpha 127
  // gives 254.
  EXPECT_EQ(At(p, 0, 0), 0xFE80FFFFu);  // A 254, R 128, G 255, B 255
  EXPECT_EQ(At(p, 399, 299), 0xFE80FFFFu);
  EXPECT_EQ(At(p, 400, 299), 0u);
  EXPECT_EQ(At(p, 399, 300), 0u);
}

TEST(VertexShaderFiles, AFaultyFileIsFatalWithFileLineAndReason) {
  CTempDir dir;
  CopyGameShaders(dir);
  // Overwrites the good copy, so it must follow CopyGameShaders. The third line reads v1 where
  // only v0 is declared, hence the (3) in the message.
  dir.Write("VFS/Shaders/Sprites.vsh", "vs.1.1\ndcl_position v0\nmov oPos, v1\n");
  EXPECT_EXIT(
      {
        CScopedWorkingDir cwd(dir.Path());
        CEngineSession session;
        g_pVertexShaderManager = new CVertexShaderManager;
      },
      testing::ExitedWithCode(1),
      "VFS.Shaders.Sprites.vsh\\(3\\): v1 is read but not declared.*CD3DDeviceResources:337>");
}

TEST(VertexShaderFiles, AnUnregisteredNameIsFatal) {
  CTempDir dir;
  CopyGameShaders(dir);
  // The block runs in a child process, so the working directory and the global manager of this
  // process stay as they were.
  EXPECT_EXIT(
      {
        CScopedWorkingDir cwd(dir.Path());
        CEngineSession session;
        g_pVertexShaderManager = new CVertexShaderManager;
        g_pVertexShaderManager->GetShader("Missing.vsh");
      },
      testing::ExitedWithCode(1), "CVertexShaderManager:84>");
}

}  // namespace
