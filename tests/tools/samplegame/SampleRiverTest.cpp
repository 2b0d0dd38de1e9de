// The sample river and plasma balls against the sample walk meshes: each crossing
// joins two banks that the river's walls keep apart, and each sector's teleport
// loop stands on ground that Luna reaches from the square's middle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Ostrel_src/CVFS.h"
#include "tests/tools/samplegame/SamplePathMeshFixture.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleRiver.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "tools/samplegame/SampleTerrain.h"
#include "world/path.h"

namespace {

class SampleRiver : public CSamplePathMeshTest {
 protected:
  std::unique_ptr<CPathMesh> Read(int sector) {
    const std::string name = "World\\Models\\S" + std::to_string(sector) + "_path.bpa";
    return CSamplePathMeshTest::Read(name.c_str());
  }
  // Where a walker from `from` stops on the way to `to`, in steps of at most 10. It
  // starts a little off the point, off the grid lines where both triangles may miss.
  static QVec3 WalkToward(CPathMesh* mesh, QVec3 from, const QVec3& to) {
    from += QVec3(0.37f, 3.1f, 0);
    EXPECT_NE(mesh->GetHeight(from, &from.z), -1) << "no ground at " << from.x << "," << from.y;
    for (int i = 0; i < 1000; ++i) {
      QVec3 step(to.x - from.x, to.y - from.y, 0);
      const float length = std::hypot(step.x, step.y);
      if (length < 0.01f)
        break;
      step = step * (std::fmin(10.0f, length) / length);
      mesh->SlideMove(from, &step);
      from += step;
    }
    return from;
  }
};

// The two crossings, group0 then group1 and group2 alone: from 1.5 m outside
// either end (where its trigger sphere stands) a walker reaches the end's bank but
// is stopped at the wall long before the other end; the spawn points outside the
// ends stand on ground. Group0's far end lies on the islet before group1's near end.
TEST_F(SampleRiver, CrossingsJoinBanksTheWallsKeepApart) {
  auto mesh = Read(6);
  ASSERT_NE(mesh, nullptr);
  const std::vector<SRiverStretch> s = SampleRiverStretches();
  ASSERT_EQ(s.size(), 3u);
  auto end = [](const SRiverStretch& r, int which) {
    const float length = which ? r.spacing * static_cast<float>(r.rows + 1) : 0;
    return QVec3(r.x + r.dx * length, r.y + r.dy * length, r.z);
  };
  EXPECT_NEAR(end(s[0], 1).x - end(s[1], 0).x, 50, 0.01f);
  EXPECT_EQ(end(s[0], 1).y, end(s[1], 0).y);
  struct SCrossing {
    const char* what;
    QVec3 a, b;
    float spacingA, spacingB;
  };
  const SCrossing crossings[] = {{"group0 and group1", end(s[0], 0), end(s[1], 1), s[0].spacing, s[1].spacing},
                                 {"group2", end(s[2], 0), end(s[2], 1), s[2].spacing, s[2].spacing}};
  for (const SCrossing& c : crossings) {
    SCOPED_TRACE(c.what);
    for (int side = 0; side < 2; ++side) {
      const QVec3 from = side ? c.b : c.a, to = side ? c.a : c.b;
      QVec3 inward(to.x - from.x, to.y - from.y, 0);
      Vec3Normalize(&inward, &inward);
      const QVec3 stop = WalkToward(mesh.get(), from - inward * 60, to);
      const float reached = (stop.x - from.x) * inward.x + (stop.y - from.y) * inward.y;
      EXPECT_GT(reached, 20.0f) << "the bank before end " << side;
      EXPECT_LT(reached, 26.0f) << "the wall after end " << side;
      QVec3 spawn = from - inward * (2 * (side ? c.spacingB : c.spacingA)) + QVec3(0.37f, 3.1f, 0);
      EXPECT_NE(mesh->GetHeight(spawn, &spawn.z), -1) << "spawn " << side;
    }
  }
}

// Every sector's teleport: the first of four dummies, "loader" "teleport" and the
// MobID sector - 1, on ground that a walker from the square's middle reaches.
TEST_F(SampleRiver, EverySectorHasATeleportLoopWithinReach) {
  for (int sector = 1; sector <= 6; ++sector) {
    SCOPED_TRACE(sector);
    SLevelScene scene;
    int32_t id = 100;
    AddSampleTeleports(sector, &scene, &id);
    ASSERT_EQ(scene.groups.size(), 1u);
    ASSERT_EQ(scene.dummies.size(), 4u);
    EXPECT_EQ(id, 104);
    EXPECT_EQ(scene.groups[0].members, (std::vector<int32_t>{100, 101, 102, 103}));
    const SLevelProperties expected = {{"loader", "teleport"}, {"MobID", std::to_string(sector - 1)}};
    EXPECT_EQ(scene.dummies[0].properties, expected);
    auto mesh = Read(sector);
    ASSERT_NE(mesh, nullptr);
    float ox = 0, oy = 0;
    SampleSectorOrigin(sector, &ox, &oy);
    const float mx = ox + kSampleSectorSize / 2, my = oy + kSampleSectorSize / 2;
    const QVec3 middle(mx, my, SampleTerrainHeight(mx, my));
    for (const SLevelDummy& d : scene.dummies) {
      // The file matrix holds the position in its last row, y and z swapped.
      // (Queried a little off the point: on a grid line both triangles may miss it.)
      const QVec3 at(d.matrix.m[12], d.matrix.m[14], d.matrix.m[13]);
      float ground = 0;
      ASSERT_NE(mesh->GetHeight(at + QVec3(0.37f, 3.1f, 0), &ground), -1);
      EXPECT_NEAR(at.z, ground, 6.0f);
      const QVec3 stop = WalkToward(mesh.get(), middle, at);
      EXPECT_LT(std::hypot(stop.x - at.x, stop.y - at.y), 15.0f) << d.name;  // within a step or two
    }
  }
}

}  // namespace
