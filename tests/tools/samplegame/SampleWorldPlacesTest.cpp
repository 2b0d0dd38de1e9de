// Everything the sample world places stands on drawn ground: each object of a
// sector's level, each sector exit and arrival point, the water switches and the
// river crossing's spheres lie inside that sector's terrain square, within its
// border wall, on its walk mesh at the terrain's height; and the walk meshes end
// where the terrain ends. No sector holds a save spot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/samplegame/SamplePathMeshFixture.h"
#include "tools/formats/LevelFiles.h"
#include "tools/samplegame/SampleRiver.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "tools/samplegame/SampleTerrain.h"
#include "world/path.h"

namespace {

struct SPlace {
  std::string what;
  int sector;  // 1..6
  float x, y;
  float lift;  // height above the ground it is placed at, when known; < 0 otherwise
};

const char* const kMeshes[] = {"World\\Models\\S1_path.bpa", "World\\Models\\S2_path.bpa",
                               "World\\Models\\S3_path.bpa", "World\\Models\\S4_path.bpa",
                               "World\\Models\\S5_path.bpa", "World\\Models\\S6_path.bpa"};

std::string Property(const SLevelProperties& properties, const char* key) {
  for (const auto& [k, v] : properties)
    if (k == key)
      return v;
  return "";
}

// The file matrix keeps the game's position in its last row, y and z swapped.
float X(const SLevelMatrix& m) { return m.m[12]; }
float Y(const SLevelMatrix& m) { return m.m[14]; }
float Z(const SLevelMatrix& m) { return m.m[13]; }

// Every place of the sample world's levels with the sector it belongs to.
std::vector<SPlace> WorldPlaces() {
  std::vector<SPlace> places;
  for (int n = 1; n <= 6; ++n) {
    const SLevelScene level = SampleSectorLevel(n);
    for (const SLevelClone& c : level.clones)
      places.push_back({"sector " + std::to_string(n) + " " + c.name, n, X(c.matrix), Y(c.matrix),
                        Z(c.matrix) - SampleTerrainHeight(X(c.matrix), Y(c.matrix))});
    for (const SLevelDummy& d : level.dummies)
      places.push_back({"sector " + std::to_string(n) + " dummy " + std::to_string(d.id), n, X(d.matrix),
                        Y(d.matrix), -1});
  }
  for (const SLevelDummy& d : SampleSensorLevel().dummies) {
    const std::string kind = Property(d.properties, "Name");
    int sector = 2;  // the water switches
    if (kind == "LoadSensor")
      sector = std::stoi(Property(d.properties, "Sector1"));
    else if (kind == "SpawnPos")
      sector = std::stoi(Property(d.properties, "Sector"));
    // A sensor's sphere and glow hang over the gate at its foot.
    const float over = kind == "LoadSensor" ? kSampleExitGlowHeight : 0;
    places.push_back({kind + " " + Property(d.properties, "ID"), sector, X(d.matrix), Y(d.matrix),
                      Z(d.matrix) - SampleTerrainHeight(X(d.matrix), Y(d.matrix)) - over});
  }
  for (float y : {kSampleRiverY0, kSampleRiverY2})
    for (float x : {kSampleRiverEast + 60, kSampleRiverWest - 60})
      places.push_back({"river sphere", 6, x, y, -1});
  return places;
}

using SampleWorldPlaces = CSamplePathMeshTest;

TEST_F(SampleWorldPlaces, EveryPlacedObjectStandsOnItsSectorsDrawnGroundAndWalkMesh) {
  std::unique_ptr<CPathMesh> meshes[6];
  for (int n = 0; n < 6; ++n) {
    meshes[n] = Read(kMeshes[n]);
    ASSERT_NE(meshes[n], nullptr);
  }
  const SHeightField terrain;  // the square each sector's terrain draws
  const float drawn = terrain.cells * terrain.cellSize;
  ASSERT_EQ(drawn, kSampleSectorSize);
  // Half a ground quad: where the border wall stands inside the mesh's edge.
  const float border = kSampleSectorSize / 32 / 2;
  int villagers = 0;
  const std::vector<SPlace> places = WorldPlaces();
  for (const SPlace& p : places) {
    SCOPED_TRACE(p.what + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
    float ox = 0, oy = 0;
    SampleSectorOrigin(p.sector, &ox, &oy);
    EXPECT_GT(p.x, ox + border);
    EXPECT_LT(p.x, ox + drawn - border);
    EXPECT_GT(p.y, oy + border);
    EXPECT_LT(p.y, oy + drawn - border);
    const float ground = SampleTerrainHeight(p.x, p.y);
    float meshHeight = 0;
    // Asked a little off the place: on a slope a point right on an edge between two
    // ground triangles can miss both by rounding.
    ASSERT_NE(meshes[p.sector - 1]->GetHeight(QVec3(p.x + 0.37f, p.y + 0.29f, ground), &meshHeight), -1);
    // The mesh follows the terrain (its heights +2) within its quads' straight lines.
    EXPECT_NEAR(meshHeight - 2, ground, 8.0f);
    if (p.lift >= 0) {
      EXPECT_NEAR(p.lift, 0.0f, 0.01f) << "standing on the ground";
    }
    // Luna arrives in a sector on dry ground, and no villager stands in a pond (some
    // stand on a shore).
    if (p.what.rfind("SpawnPos", 0) == 0) {
      EXPECT_TRUE(SampleDryAround(p.x, p.y, kSampleArrivalDry)) << "an arrival in the water";
    }
    std::vector<SSampleVillager> everyVillager = SampleVillagers();
    for (const SSampleVillager& v : SampleSectorTwoVillagers())
      everyVillager.push_back(v);
    for (const SSampleVillager& v : everyVillager) {
      if (p.what == "sector " + std::to_string(p.sector) + " " + v.name) {
        EXPECT_TRUE(SampleDryAround(p.x, p.y, 20)) << "a villager standing in the water";
      }
    }
  }
  for (const SSampleVillager& v : SampleVillagers())
    for (const SPlace& p : places)
      villagers += p.what == std::string("sector 1 ") + v.name && p.x == v.x && p.y == v.y;
  EXPECT_EQ(villagers, 10) << "every villager is placed in sector 1";
}

TEST_F(SampleWorldPlaces, EachWalkMeshEndsWithItsSectorsTerrain) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    auto mesh = Read(kMeshes[n - 1]);
    ASSERT_NE(mesh, nullptr);
    float ox = 0, oy = 0;
    SampleSectorOrigin(n, &ox, &oy);
    // Off the ground quads' edges (see above).
    const float mid = kSampleSectorSize / 2 + 10.3f;
    struct SProbe {
      float x, y;
      bool ground;
    };
    const SProbe probes[] = {{ox + 5.3f, oy + mid, true},    {ox - 5.3f, oy + mid, false},
                             {ox + mid, oy + 5.3f, true},    {ox + mid, oy - 5.3f, false},
                             {ox + 3994.7f, oy + mid, true}, {ox + 4005.3f, oy + mid, false},
                             {ox + mid, oy + 3994.7f, true}, {ox + mid, oy + 4005.3f, false},
                             {ox - 1500, oy - 1500, false}, {ox + 5500, oy + 5500, false}};
    for (const SProbe& probe : probes) {
      float height = 0;
      const QVec3 at(probe.x, probe.y, SampleTerrainHeight(probe.x, probe.y));
      EXPECT_EQ(mesh->GetHeight(at, &height) != -1, probe.ground) << probe.x << ", " << probe.y;
    }
  }
}

}  // namespace

// The world opens no save menu (its save executor does nothing), so no sector
// offers a save spot whose hint would promise one; the game saves in Luna's home.
TEST(SampleWorldTriggers, NoSectorHoldsASaveSpot) {
  for (int n = 1; n <= 6; ++n)
    for (const SLevelDummy& d : SampleSectorLevel(n).dummies)
      EXPECT_NE(Property(d.properties, "executor"), "save") << "sector " << n << " dummy " << d.id;
}
