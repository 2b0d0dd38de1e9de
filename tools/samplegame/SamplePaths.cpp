// Walk meshes of the sample game: one per world sector and one for Luna's home.
// Each is a ground (two counter-clockwise triangles per quad) walled all round,
// with a few walled blocks standing on it (houses, rocks, furniture). A sector's
// ground follows the terrain's heights; the home's floor is flat. Walls are cut
// into lengths no longer than a ground quad, and their ends stand at the height a
// walker has there (the triangulated ground plus the walker's 2 units): a step is
// tested only against walls within 3.937 of its height, and the triangulated
// ground lies up to about 2 units off the terrain it samples, so walls on the
// terrain itself were passed through wherever the mesh rose above it.
//
// Files, under the data folder:
//   World\Models\S1_path.bpa .. S6_path.bpa   the six world sectors
//   LunaHome\Models\patch.bpa                 the floor of Luna's home
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/formats/BpaWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLunaHome.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "tools/samplegame/SampleTerrain.h"

namespace {

// A block walled all round, from (x0, y0) to (x1, y1).
struct SBlock {
  float x0, y0, x1, y1;
};

struct SGround {
  const char* file;
  float originX, originY;  // the low corner of ground and grid
  float sizeX, sizeY;      // the ground fills the grid
  int cells;               // grid cells per side
  int quads;               // height-field quads per side
  std::vector<SBlock> blocks;
  bool terrain = false;    // the ground follows the world's terrain instead
  // The ground only inside the border walls and nowhere under a block: no point
  // with ground lies where a walker cannot walk to (a standing point chosen by
  // ground alone never puts her behind a wall or inside a block).
  bool groundInsideWalls = false;
};

float GroundHeight(const SGround& g, float x, float y) { return g.terrain ? SampleTerrainHeight(x, y) : 0.0f; }

// How high a walker stands over the ground triangles.
constexpr float kWalkerClearance = 2.0f;

// The height of the ground triangles at (x, y): the quad's two triangles split it
// along the diagonal from its low corner to its high one.
float MeshGroundHeight(const SGround& g, float x, float y) {
  const float qx = g.sizeX / g.quads, qy = g.sizeY / g.quads;
  const float cx = std::clamp((x - g.originX) / qx, 0.0f, static_cast<float>(g.quads));
  const float cy = std::clamp((y - g.originY) / qy, 0.0f, static_cast<float>(g.quads));
  const int i = std::min(static_cast<int>(cx), g.quads - 1), j = std::min(static_cast<int>(cy), g.quads - 1);
  const float fx = cx - static_cast<float>(i), fy = cy - static_cast<float>(j);
  auto corner = [&](int a, int b) { return GroundHeight(g, g.originX + (i + a) * qx, g.originY + (j + b) * qy); };
  const float h00 = corner(0, 0), h10 = corner(1, 0), h11 = corner(1, 1), h01 = corner(0, 1);
  if (fx >= fy)
    return h00 + fx * (h10 - h00) + fy * (h11 - h10);
  return h00 + fx * (h11 - h01) + fy * (h01 - h00);
}

// The wall from a to b in lengths of at most `stretch` units, at a walker's height.
void AddWall(SBpaMesh& mesh, const SGround& g, float ax, float ay, float bx, float by, float stretch) {
  const float length = std::hypot(bx - ax, by - ay);
  const int count = std::max(1, static_cast<int>(std::ceil(length / stretch)));
  auto at = [&](float x, float y) { return QVec3(x, y, MeshGroundHeight(g, x, y) + kWalkerClearance); };
  for (int i = 0; i < count; ++i) {
    const float t0 = float(i) / count, t1 = float(i + 1) / count;
    mesh.walls.push_back(
        {at(ax + (bx - ax) * t0, ay + (by - ay) * t0), at(ax + (bx - ax) * t1, ay + (by - ay) * t1), 0});
  }
}

void AddBox(SBpaMesh& mesh, const SGround& g, const SBlock& b, float stretch) {
  AddWall(mesh, g, b.x0, b.y0, b.x1, b.y0, stretch);
  AddWall(mesh, g, b.x1, b.y0, b.x1, b.y1, stretch);
  AddWall(mesh, g, b.x1, b.y1, b.x0, b.y1, stretch);
  AddWall(mesh, g, b.x0, b.y1, b.x0, b.y0, stretch);
}

// The ground of a flat floor from the border (`inset` inside the grid's edges) to
// the border, cut along the quads' lines and every block's sides, leaving out the
// pieces under a block.
void AddGroundInsideWalls(SBpaMesh& mesh, const SGround& g, float inset) {
  const float x0 = g.originX + inset, x1 = g.originX + g.sizeX - inset;
  const float y0 = g.originY + inset, y1 = g.originY + g.sizeY - inset;
  auto cuts = [&](float low, float high, float origin, float quad, bool alongX) {
    std::vector<float> c = {low, high};
    for (int i = 1; i < g.quads; ++i)
      c.push_back(origin + i * quad);
    for (const SBlock& b : g.blocks) {
      c.push_back(alongX ? b.x0 : b.y0);
      c.push_back(alongX ? b.x1 : b.y1);
    }
    for (float& v : c)
      v = std::clamp(v, low, high);
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    return c;
  };
  const std::vector<float> xs = cuts(x0, x1, g.originX, g.sizeX / g.quads, true);
  const std::vector<float> ys = cuts(y0, y1, g.originY, g.sizeY / g.quads, false);
  auto at = [&](float x, float y) { return QVec3(x, y, GroundHeight(g, x, y)); };
  for (size_t j = 0; j + 1 < ys.size(); ++j)
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      const float mx = 0.5f * (xs[i] + xs[i + 1]), my = 0.5f * (ys[j] + ys[j + 1]);
      const bool underBlock = std::any_of(g.blocks.begin(), g.blocks.end(), [&](const SBlock& b) {
        return mx > b.x0 && mx < b.x1 && my > b.y0 && my < b.y1;
      });
      if (underBlock)
        continue;
      BpaAddTriangle(mesh, at(xs[i], ys[j]), at(xs[i + 1], ys[j]), at(xs[i + 1], ys[j + 1]));
      BpaAddTriangle(mesh, at(xs[i], ys[j]), at(xs[i + 1], ys[j + 1]), at(xs[i], ys[j + 1]));
    }
}

SBpaMesh GroundMesh(const SGround& g) {
  SBpaMesh mesh;
  mesh.originX = g.originX;
  mesh.originY = g.originY;
  mesh.cells = g.cells;
  mesh.cellWidth = g.sizeX / g.cells;
  mesh.cellDepth = g.sizeY / g.cells;
  const float qx = g.sizeX / g.quads, qy = g.sizeY / g.quads;
  auto at = [&](int i, int j) {
    const float x = g.originX + i * qx, y = g.originY + j * qy;
    return QVec3(x, y, GroundHeight(g, x, y));
  };
  // The border stands a little inside the ground, so the ground goes on under it
  // (or, with the ground inside the walls, ends at it).
  const float stretch = std::min(qx, qy);
  const float inset = 0.5f * stretch;
  if (g.groundInsideWalls)
    AddGroundInsideWalls(mesh, g, inset);
  else
    for (int j = 0; j < g.quads; ++j)
      for (int i = 0; i < g.quads; ++i) {
        BpaAddTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
        BpaAddTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
      }
  AddBox(mesh, g, {g.originX + inset, g.originY + inset, g.originX + g.sizeX - inset, g.originY + g.sizeY - inset},
         stretch);
  for (const SBlock& b : g.blocks)
    AddBox(mesh, g, b, stretch);
  return mesh;
}

// How far a house's walled block reaches from its middle. The camera that follows
// Luna is pulled toward the walls only part of the way (with a wall right behind
// her it settles up to 63 past it), so the block reaches that far beyond the
// house's corners (100 from its middle, whatever its turn) and the camera never
// ends inside the house.
constexpr float kHouseBlock = 170;
// The village's house's block across y.
constexpr float kVillageHouseBlockY = 140;

// Luna's home (see SampleGrounds).
SGround HomeGround() {
  const float standY1 = kSampleSaveSpotY + kSampleSaveSpotBlock;
  SGround g{"LunaHome\\Models\\patch.bpa", -450, -350, 900, 700, 16, 18,
            {{kSampleCrateX - 30, kSampleCrateY - 30, kSampleCrateX + 30, kSampleCrateY + 30},
             {kSampleSaveSpotX - kSampleSaveSpotBlock, -350, kSampleSaveSpotX + kSampleSaveSpotBlock, standY1},
             {kSampleWardrobeFront - kSampleWardrobeBlockMargin,
              kSampleWardrobeMiddleY - kSampleWardrobeHalfWidth - kSampleWardrobeBlockMargin, 450,
              kSampleWardrobeMiddleY + kSampleWardrobeHalfWidth + kSampleWardrobeBlockMargin}}};
  g.groundInsideWalls = true;
  return g;
}

// The world sectors lie on the terrain's squares of 4000 units (sector 1 at the
// origin, three squares a row); each walk mesh follows the terrain's heights over
// its square and ends where the drawn terrain ends. Every house drawn stands in a
// walled block: the one near each square's middle, and the village's in sector 1.
std::vector<SGround> SampleGrounds() {
  auto sector = [](int number, std::vector<SBlock> blocks) {
    static const char* const kFiles[] = {"World\\Models\\S1_path.bpa", "World\\Models\\S2_path.bpa",
                                         "World\\Models\\S3_path.bpa", "World\\Models\\S4_path.bpa",
                                         "World\\Models\\S5_path.bpa", "World\\Models\\S6_path.bpa"};
    float x = 0, y = 0;
    SampleSectorOrigin(number, &x, &y);
    // The house near the middle (SampleWorld.cpp) stands 200 west and 250 north of it.
    const float hx = x + kSampleSectorSize / 2 - 200, hy = y + kSampleSectorSize / 2 + 250;
    blocks.push_back({hx - kHouseBlock, hy - kHouseBlock, hx + kHouseBlock, hy + kHouseBlock});
    SGround g{kFiles[number - 1], x, y, kSampleSectorSize, kSampleSectorSize, 16, 32, std::move(blocks)};
    g.terrain = true;
    return g;
  };
  float x6 = 0, y6 = 0;
  SampleSectorOrigin(6, &x6, &y6);
  // The village's house, 700 east and 420 north of the village's corner.
  const float vx = kSampleVillageX + 700, vy = kSampleVillageY + 420;
  return {
      // Its block reaches less far south and north (the house turned a little
      // reaches 75 from its middle there, and the camera 63 past that): south of it
      // runs the road to the exits, which the block must leave open.
      sector(1, {{vx - kHouseBlock, vy - kVillageHouseBlockY, vx + kHouseBlock, vy + kVillageHouseBlockY}}),
      sector(2, {}),
      sector(3, {}),
      sector(4, {}),
      sector(5, {}),
      // The river sector: the river, 700 wide, runs north to south through the west
      // of the square and is walled on both banks from edge to edge; only the
      // stepping stones cross it (SampleRiver.cpp).
      sector(6, {{x6 + 550, y6, x6 + 1250, y6 + kSampleSectorSize}}),
      // Luna's home: a flat floor of 900 x 700 with the crate, the save spot's
      // stand against the south wall and the wardrobe against the east wall.
      // Nothing else stands in the room: the floor round Komi's pillow is open on
      // every side, so Luna walks up to him from wherever she sees him. The floor
      // ends at the walls and has holes under the blocks: where Luna stands after
      // a talk with Komi (a point with floor, up to a metre from her) is always a
      // place she can walk from. The stand's block reaches to the wall behind it,
      // so no gap behind the stand takes her past it; the wardrobe's reaches out
      // as far as the camera trails past a wall Luna backs against (63), so that
      // camera never ends inside the wardrobe.
      HomeGround(),
  };
}

}  // namespace

std::vector<SSampleWalkBlock> SampleWalkBlocks() {
  std::vector<SSampleWalkBlock> blocks;
  for (const SGround& g : SampleGrounds())
    for (const SBlock& b : g.blocks)
      blocks.push_back({g.file, b.x0, b.y0, b.x1, b.y1});
  return blocks;
}

bool BuildPathMeshes(const SSampleGame& game) {
  for (const SGround& g : SampleGrounds()) {
    if (!WriteGameFile(game.Data(), g.file, WriteBpa(GroundMesh(g)))) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", g.file);
      return false;
    }
  }
  return true;
}
