// The optimised terrain scene: the companion's name, the second chunk list read
// from it, its frame and grid replacing the main file's, a missing companion, a
// broken one, and the activation flags.
#include "Ostrel/optimizedscene.h"

#include <gtest/gtest.h>

#include "Ostrel_src/CShader.h"
#include "SceneTestSupport.h"

namespace {

TEST(OptimizedScene, CompanionNameCutsAtTheLastDot) {
  struct SCase {
    const char* path;
    const char* companion;
  };
  // Only what follows the last dot is dropped before "_1.bsc" is added, so a path without any dot
  // is kept whole.
  const SCase cases[] = {
      {"World\\Terrain\\sector3lm.bsc", "World\\Terrain\\sector3lm_1.bsc"},
      {"World\\Terrain\\scene", "World\\Terrain\\scene_1.bsc"},
      {"a.b\\scene", "a_1.bsc"},  // the last dot lies in the folder name
  };
  for (const SCase& c : cases)
    EXPECT_EQ(COptimizedScene::CompanionPath(c.path), c.companion);
}

// Builds a row of one-unit-wide chunks, chunk i spanning x0 + i to x0 + i + 1, over a flat 2 x 2
// grid. Different x0 and height values let a test tell which file's frame and grid are in force.
SBscScene Terrain(float x0, float x1, int chunks, float height) {
  SBscScene s;
  for (int i = 0; i < chunks; ++i) {
    SBscChunk chunk;
    chunk.batches = {BscQuad("Grass", x0 + i, 0, x0 + i + 1, 10, 0)};
    s.chunks.push_back(chunk);
  }
  BscFrameFor(s, x0, 0, -1, x1, 10, 1);
  s.grid.layers = 1;
  s.grid.columns = 2;
  s.grid.rows = 2;
  s.grid.samples.assign(4, height);
  return s;
}

TEST_F(CSceneWorld, CompanionAddsTheSecondChunkListAndReplacesFrameAndGrid) {
  Scene("World\\Terrain\\sector1l1.bsc", Terrain(0, 100, 3, 5), 261);
  // Version 258 already carries a frame and a grid, so the companion has both to put in place of
  // the main file's.
  Scene("World\\Terrain\\sector1l1_1.bsc", Terrain(500, 600, 2, 7), 258);
  COptimizedScene scene("World\\Terrain\\sector1l1.bsc");
  COptimizedSceneMesh* mesh = scene.m_pOptMesh;
  EXPECT_EQ(mesh->GetChunkCount(), 3);
  EXPECT_EQ(mesh->GetSecondChunkCount(), 2);
  // One frame and one grid, both the companion's.
  EXPECT_EQ(mesh->m_vPosition, QVec3(500, 0, -1));
  // The frame's 100 units in x are spread over 65535 stored steps, and a decoded unit is 16 steps.
  EXPECT_FLOAT_EQ(mesh->m_vScale.x, 16 * 100 / 65535.0f);
  EXPECT_EQ(mesh->GetSample(1, 1, 0), 7.0f);
  EXPECT_EQ(mesh->m_fLowestHeight, 7.0f);
  // Each list's boxes were computed with the frame in force while its file was read.
  EXPECT_NEAR(mesh->m_Chunks[1].m_fMinX, 1, 0.01f);
  // Chunk 1 starts one unit past its file's x0: 0 + 1 in the main list, 500 + 1 here. Applying the
  // companion's frame to both lists would move the first box to about 501 too.
  EXPECT_NEAR(mesh->m_SecondChunks[1].m_fMinX, 501, 0.01f);
  EXPECT_EQ(m_opener.GetOpenCount(), 0);
}

TEST_F(CSceneWorld, WithoutCompanionTheSecondListStaysEmpty) {
  Scene("World\\Terrain\\sector2lm.bsc", Terrain(0, 100, 4, 5), 261);
  COptimizedScene scene("World\\Terrain\\sector2lm.bsc");
  EXPECT_EQ(scene.m_pOptMesh->GetChunkCount(), 4);
  EXPECT_EQ(scene.m_pOptMesh->GetSecondChunkCount(), 0);
  EXPECT_EQ(scene.m_pOptMesh->m_vPosition, QVec3(0, 0, -1));
}

TEST_F(CSceneWorld, DestroyingReleasesTheMaterialsOfBothLists) {
  Scene("T.bsc", Terrain(0, 100, 2, 5), 261);
  Scene("T_1.bsc", Terrain(0, 100, 2, 5), 261);
  {
    COptimizedScene scene("T.bsc");
    // Each batch holds one reference: two files of two chunks with one batch each make 4.
    EXPECT_EQ(m_materials.Find("Materials\\Grass")->m_iRefCount, 4);
  }
  EXPECT_EQ(m_materials.GetCount(), 0);
}

TEST_F(CSceneWorld, MissingMainFileOrBrokenCompanionIsFatal) {
  EXPECT_EXIT(COptimizedScene("World\\Terrain\\none.bsc"), testing::ExitedWithCode(1),
              "optimizedscene:31> Failed init scene with file \"World.Terrain.none.bsc\"\\.");
  Scene("M.bsc", Terrain(0, 100, 1, 5), 261);
  Data("M_1.bsc", "BSCX");
  EXPECT_EXIT(COptimizedScene("M.bsc"), testing::ExitedWithCode(1),
              "optimizedscene:273> Wrong scene file format \"M_1.bsc\"\\.");
  // The broken companion is still on disk, but the main file's magic is checked first, so its
  // message appears.
  Data("M.bsc", "BSC?");
  EXPECT_EXIT(COptimizedScene("M.bsc"), testing::ExitedWithCode(1), "optimizedscene:37> Wrong scene file format");
  SBscScene cut = Terrain(0, 100, 1, 5);
  // Forty bytes keep the magic intact, so reading fails further on, with a different message.
  cut.cutTo = 40;
  Scene("M.bsc", Terrain(0, 100, 1, 5), 261);
  Scene("M_1.bsc", cut, 261);
  EXPECT_EXIT(COptimizedScene("M.bsc"), testing::ExitedWithCode(1), "M_1.bsc. malformed");
}

TEST(ActivationFlags, TestAndSetAnswersOneOnlyUntilBothAreSet) {
  CActivationFlags* flags = GetActivationFlags();
  // Clearing first makes the result independent of earlier use of the flags.
  flags->Clear();
  EXPECT_EQ(flags->TestAndSet(), 1);
  EXPECT_EQ(flags->TestAndSet(), 0);
  flags->Clear();
  flags->Set();
  EXPECT_EQ(flags->TestAndSet(), 0);
  EXPECT_EQ(flags->m_bFirst, 1);
  EXPECT_EQ(flags->m_bSecond, 1);
}

TEST(ActivationFlags, CellRoutines) {
  // Cells are 1000 wide and round downwards: 1234 falls in 1000..2000, -10 in -1000..0. The height
  // is dropped.
  EXPECT_EQ(GetGridCellCentre(QVec3(1234, -10, 77)), QVec3(1500, -500, 0));
  CSceneChunk chunk;
  chunk.m_fMinX = 0;
  chunk.m_fMaxX = 1000;
  chunk.m_fMinY = 0;
  chunk.m_fMaxY = 900;
  // The box's middle (500, 450) lies in the cell centred on (500, 500), and the distance is taken
  // from there: 3 and 4 units, squared and summed.
  EXPECT_FLOAT_EQ(GetChunkCellDistanceSq(QVec3(503, 504, 0), chunk), 9 + 16);
}

}  // namespace
