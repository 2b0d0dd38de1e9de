// The viewer's "scene" and "terrain" modes over the sample game's height-field
// terrain: the ground with its companion is grass green where the camera looks at
// it, the path scene is sandy, and a missing file is refused.
#include <gtest/gtest.h>

#include "ViewerTestSupport.h"
#include "tools/samplegame/SampleTerrain.h"
#include "tools/viewer/ViewerScene.h"

namespace {

uint8_t Red(uint32_t c) { return uint8_t(c >> 16); }
uint8_t Green(uint32_t c) { return uint8_t(c >> 8); }
uint8_t Blue(uint32_t c) { return uint8_t(c); }

class ViewerTerrain : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildTerrain); }
};

TEST_F(ViewerTerrain, GroundAndCompanionDrawGreenFromEdgeToEdge) {
  std::vector<uint32_t> p = RenderMode("terrain", "World\\Terrain\\sector1l1.bsc", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  // Looking at the sector's centre: the near half (main file) below the middle,
  // the far half (companion) above it; both grass or rock, never the background.
  for (int y : {270, 315, 360}) {
    uint32_t c = p[y * 800 + 400];
    EXPECT_NE(c, kViewerBackground) << y;
    EXPECT_GE(Green(c), Blue(c)) << std::hex << c << " row " << std::dec << y;
  }
  uint32_t near = p[360 * 800 + 400];
  EXPECT_GT(Green(near), Red(near)) << std::hex << near;
}

TEST_F(ViewerTerrain, PathSceneIsSandyAndMissingFilesAreRefused) {
  std::vector<uint32_t> p = RenderMode("scene", "World\\Terrain\\sector2lm.bsc", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  uint32_t middle = p[300 * 800 + 400];
  EXPECT_GT(Red(middle), Blue(middle)) << std::hex << middle;
  EXPECT_GT(Green(middle), Blue(middle)) << std::hex << middle;
  EXPECT_EQ(p[5 * 800 + 5], kViewerBackground);
  EXPECT_EQ(FindViewerMode("scene")->open("World\\Terrain\\nothing.bsc"), nullptr);
  EXPECT_EQ(g_pLoadScreen, nullptr);
}

TEST(SampleTerrain, GroundGridFollowsTheHeightField) {
  SHeightField f;
  f.originX = 4000;
  SBscScene s = MakeHeightFieldGround(f);
  EXPECT_EQ(s.chunks.size(), 16u);
  EXPECT_EQ(s.grid.columns, 41);
  EXPECT_FLOAT_EQ(s.grid.At(0, 3, 5), SampleTerrainHeight(4300, 500));
  size_t vertices = 0;
  for (const SBscChunk& c : s.chunks)
    for (const SBscBatch& b : c.batches)
      vertices += b.vertices.size();
  EXPECT_EQ(vertices, 40u * 40u * 6u);
}

}  // namespace
