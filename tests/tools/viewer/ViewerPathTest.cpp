// The viewer's "path" mode: ground, triangles that are not ground, and walls land
// where the top view puts them; the sample game's meshes open.
#include <gtest/gtest.h>

#include "ViewerTestSupport.h"
#include "tools/formats/BpaWriter.h"
#include "tools/formats/ByteWriter.h"

namespace {

// A 100 x 100 grid: ground (counter-clockwise) over the lower right half, a
// clockwise triangle over the upper left half, one wall along x = 50 for y 10..40.
bool BuildPathGame(const SSampleGame& game) {
  SBpaMesh m;
  m.cells = 2;
  m.cellWidth = 50;
  m.cellDepth = 50;
  BpaAddTriangle(m, QVec3(0, 0, 0), QVec3(100, 0, 0), QVec3(100, 100, 0));
  BpaAddTriangle(m, QVec3(0, 0, 10), QVec3(0, 100, 10), QVec3(100, 100, 10));
  m.walls = {{QVec3(50, 10, 0), QVec3(50, 40, 0), 0}};
  return BuildPathMeshes(game) && WriteGameFile(game.Data(), "Test\\Models\\half.bpa", WriteBpa(m));
}

class ViewerPath : public CViewerWorld {
 protected:
  void SetUp() override { Start(BuildPathGame); }
};

// The grid fills 560 x 560 pixels around the centre, +y up: world (x, y) is pixel
// (400 + (x - 50) * 5.6, 300 - (y - 50) * 5.6).
uint32_t At(const std::vector<uint32_t>& p, float x, float y) {
  return p[size_t(300 - (y - 50) * 5.6f) * 800 + size_t(400 + (x - 50) * 5.6f)];
}
int RedViewerPath(uint32_t c) { return (c >> 16) & 0xFF; }
int Green(uint32_t c) { return (c >> 8) & 0xFF; }
int BlueViewerPath(uint32_t c) { return c & 0xFF; }

TEST_F(ViewerPath, GroundOtherTrianglesAndWallsFromAbove) {
  const std::vector<uint32_t> p = RenderMode("path", "Test\\Models\\half.bpa", 0);
  ASSERT_EQ(p.size(), 800u * 600u);
  const uint32_t ground = At(p, 80, 20), other = At(p, 20, 80), wall = At(p, 50, 25);
  EXPECT_GT(Green(ground), RedViewerPath(ground) + 60) << std::hex << ground;  // flat ground: the middle green
  EXPECT_GT(RedViewerPath(other), Green(other) + 60) << std::hex << other;
  EXPECT_GT(RedViewerPath(wall), 200) << std::hex << wall;
  EXPECT_GT(Green(wall), 200) << std::hex << wall;
  EXPECT_LT(BlueViewerPath(wall), 60) << std::hex << wall;
  EXPECT_NE(At(p, 50, 45), wall);  // the wall ends at y 40
  EXPECT_EQ(p[300 * 800 + 60], kViewerBackground);  // left of the grid
}

TEST_F(ViewerPath, SampleMeshesOpen) {
  for (const char* file : {"World\\Models\\S1_path.bpa", "World\\Models\\S6_path.bpa", "LunaHome\\Models\\patch.bpa"}) {
    const std::vector<uint32_t> p = RenderMode("path", file, 0);
    ASSERT_EQ(p.size(), 800u * 600u) << file;
    EXPECT_GT(Green(p[300 * 800 + 400]), RedViewerPath(p[300 * 800 + 400])) << file;  // ground in the middle
  }
  EXPECT_EQ(FindViewerMode("path")->open("World\\Models\\S9_path.bpa"), nullptr);
}

}  // namespace
