// The sample game's walk meshes: every sector's lies on the terrain of its
// square and Luna's home's on its floor, the border wall holds a walker in, also
// over the hills, and no walled block lets a walker in.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
  // and south of the house near the middle, in sector 1 from west of the village
  // pond, and in sector 6 west of the river; the
  // home: 18 quads over 700 units in y.
  const float quad = 4000.0f / 32, homeWall = -450 + 0.5f * 700 / 18;
  auto sector = [&](const char* file, float x, float y, float start = 1979.63f) {
    return SSampleMesh{file, x, y, x + 0.5f * quad, x + start, y + 1576.6f};
  };
  const SSampleMesh meshes[] = {sector("World\\Models\\S1_path.bpa", 0, 0, 1400.37f),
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

// Walkers come at every walled block (the houses, sector 6's river, the home's
// furniture) from all round it, head-on and at grazing angles, at a walking and a
// running pace, and slide along its walls as Luna does: none ends inside. (The
// walls once stood on the terrain, which the ground triangles over its hollows lie
// up to 2 units above: there the height test passed over them and a walker
// grazing a house's wall slipped through into the block.)
TEST_F(SamplePaths, NoWalledBlockLetsAWalkerIn) {
  for (const SSampleWalkBlock& b : SampleWalkBlocks()) {
    SCOPED_TRACE(b.file + " block " + std::to_string(b.x0) + "," + std::to_string(b.y0));
    auto mesh = Read(b.file.c_str());
    ASSERT_NE(mesh, nullptr);
    const float mx = 0.5f * (b.x0 + b.x1), my = 0.5f * (b.y0 + b.y1);
    // The starts lie on an ellipse round the block, clear of its corners.
    const float rx = 1.42f * (0.5f * (b.x1 - b.x0) + 30), ry = 1.42f * (0.5f * (b.y1 - b.y0) + 30);
    int walkers = 0, inside = 0;
    for (int k = 0; k < 72; ++k) {
      const float a = 0.0872665f * static_cast<float>(k);
      QVec3 start(mx + rx * std::cos(a), my + ry * std::sin(a), 0);
      if (mesh->GetHeight(start, &start.z) == -1)
        continue;
      for (float turn : {0.0f, 0.7f, -0.7f, 1.35f, -1.35f, 1.5f, -1.5f})
        for (float pace : {2.3f, 6.0f}) {
          const float heading = a + 3.14159265f + turn;
          QVec3 p = start;
          ++walkers;
          for (int i = 0; i < 200; ++i) {
            QVec3 move(pace * std::cos(heading), pace * std::sin(heading), 0);
            mesh->SlideMove(p, &move);
            p += move;
            if (p.x > b.x0 + 0.1f && p.x < b.x1 - 0.1f && p.y > b.y0 + 0.1f && p.y < b.y1 - 0.1f) {
              if (++inside <= 3)
                ADD_FAILURE() << "a walker from " << start.x << "," << start.y << " heading " << heading
                              << " got in at " << p.x << "," << p.y;
              break;
            }
          }
        }
    }
    EXPECT_GT(walkers, 100);
    EXPECT_EQ(inside, 0) << "of " << walkers << " walkers";
  }
}

}  // namespace
