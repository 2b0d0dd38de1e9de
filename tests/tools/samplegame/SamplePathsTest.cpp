// The sample game's walk meshes: every sector and Luna's home has ground in the
// middle, and its border wall holds a walker in, also over the hills.
#include <gtest/gtest.h>

#include <cmath>

#include "Ostrel_src/CVFS.h"
#include "support/TempDir.h"
#include "tools/samplegame/SampleGame.h"
#include "world/path.h"

namespace {

struct SSampleMesh {
  const char* file;
  float low;  // the grid's low x and y corner
  float wall;  // x of the border wall on the low side
  float y;     // a line across the mesh that misses every block
};

class SamplePaths : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BuildPathMeshes(SSampleGame{m_dir.Path(), QW_SOURCE_DIR}));
    g_pFileOpener = &m_opener;
  }
  void TearDown() override { g_pFileOpener = nullptr; }
  std::unique_ptr<CPathMesh> Read(const char* name) {
    CBufferedFile* file = m_opener.Open(name);
    EXPECT_NE(file, nullptr) << name;
    if (!file)
      return nullptr;
    auto mesh = std::make_unique<CPathMesh>(file);
    m_opener.Close(file);
    return mesh;
  }

  CTempDir m_dir;
  CScopedWorkingDir m_cwd{m_dir.Path()};
  CFileOpener m_opener{"QW_BigFile\\"};
};

TEST_F(SamplePaths, GroundInsideWallsAround) {
  // Sectors: 48 quads over 3200 units, the border half a quad in; the home: 18 quads
  // over 700 units in y.
  const float sectorWall = -1600 + 0.5f * 3200 / 48, homeWall = -450 + 0.5f * 700 / 18;
  const SSampleMesh meshes[] = {
      {"World\\Models\\S1_path.bpa", -1600, sectorWall, -423.4f},
      {"World\\Models\\S2_path.bpa", -1600, sectorWall, -423.4f},
      {"World\\Models\\S3_path.bpa", -1600, sectorWall, -423.4f},
      {"World\\Models\\S4_path.bpa", -1600, sectorWall, -423.4f},
      {"World\\Models\\S5_path.bpa", -1600, sectorWall, -423.4f},
      {"World\\Models\\S6_path.bpa", -1600, sectorWall, -423.4f},
      {"LunaHome\\Models\\patch.bpa", -450, homeWall, -200.3f}};
  for (const SSampleMesh& s : meshes) {
    SCOPED_TRACE(s.file);
    auto mesh = Read(s.file);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetOriginX(), s.low);
    float z = 0;
    ASSERT_NE(mesh->GetHeight(QVec3(0, 0, 0), &z), -1);
    // Walk toward the low x border in steps of 10 from near the middle; the wall
    // stops the walker at most half a unit short. (The walk keeps off the triangles' shared
    // edges: on a slope, rounding can make both triangles of an edge miss it.)
    QVec3 p(-20.37f, s.y, 0);
    ASSERT_NE(mesh->GetHeight(p, &p.z), -1);
    for (int i = 0; i < 400; ++i) {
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
