// The sample game's walk meshes: every sector's lies on the terrain of its
// square and Luna's home's on its floor, and the border wall holds a walker in,
// also over the hills.
#include <gtest/gtest.h>

#include <cmath>

#include "Ostrel_src/CVFS.h"
#include "tests/tools/samplegame/SamplePathMeshFixture.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleTerrain.h"
#include "world/path.h"

namespace {

struct SSampleMesh {
  const char* file;
  float low;     // the grid's low x corner
  float lowY;    // and its low y corner
  float wall;    // x of the border wall on the low side
  float startX;  // where the walk toward that wall starts
  float y;       // a line across the mesh that misses every block
};

using SamplePaths = CSamplePathMeshTest;

TEST_F(SamplePaths, GroundInsideWallsAround) {
  // Sectors: 32 quads over each terrain square of 4000 (three a row from the
  // origin), the border half a quad in; the walk runs north of the village's house
  // and south of the house near the middle, and in sector 6 west of the river; the
  // home: 18 quads over 700 units in y.
  const float quad = 4000.0f / 32, homeWall = -450 + 0.5f * 700 / 18;
  auto sector = [&](const char* file, float x, float y, float start = 1979.63f) {
    return SSampleMesh{file, x, y, x + 0.5f * quad, x + start, y + 1576.6f};
  };
  const SSampleMesh meshes[] = {sector("World\\Models\\S1_path.bpa", 0, 0),
                                sector("World\\Models\\S2_path.bpa", 4000, 0),
                                sector("World\\Models\\S3_path.bpa", 8000, 0),
                                sector("World\\Models\\S4_path.bpa", 0, 4000),
                                sector("World\\Models\\S5_path.bpa", 4000, 4000),
                                sector("World\\Models\\S6_path.bpa", 8000, 4000, 479.63f),
                                {"LunaHome\\Models\\patch.bpa", -450, -350, homeWall, -20.37f, -200.3f}};
  for (const SSampleMesh& s : meshes) {
    SCOPED_TRACE(s.file);
    auto mesh = Read(s.file);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetOriginX(), s.low);
    EXPECT_EQ(mesh->GetOriginY(), s.lowY);
    // Walk toward the low x border in steps of 10 from near the middle; the wall
    // stops the walker at most half a unit short. (The walk keeps off the triangles' shared
    // edges: on a slope, rounding can make both triangles of an edge miss it.)
    // The start on the ground: the terrain's height there, the home's floor at 0.
    const bool home = s.low == -450;
    QVec3 p(s.startX, s.y, home ? 0.0f : SampleTerrainHeight(s.startX, s.y));
    ASSERT_NE(mesh->GetHeight(p, &p.z), -1);
    for (int i = 0; i < 420; ++i) {
      QVec3 move(-10, 0, 0);
      mesh->SlideMove(p, &move);
      p += move;
    }
    EXPECT_GT(p.x, s.wall);
    EXPECT_LE(p.x, s.wall + 0.501f);
    float ground = 0;
    ASSERT_NE(mesh->GetHeight(p, &ground), -1);
    EXPECT_NEAR(p.z, ground, 0.01f);  // two above the ground all along
  }
}

}  // namespace
