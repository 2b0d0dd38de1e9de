// The sample game's height-field terrain: one rolling landscape over six sectors
// (3 x 2 squares of 4,000 units, sector 1 at the origin), each stored as the
// three terrain scenes the world loads per sector, with a height grid in each.
//
// Files, under the data folder:
//   World\Terrain\sector<N>l1.bsc     the ground, grass and rock (version 261, normals)
//   World\Terrain\sector<N>l1_1.bsc   its companion: the ground's far half
//   World\Terrain\sector<N>lm.bsc     a sandy path across the sector (version 260, no normals)
//   World\Terrain\sector<N>l2.bsc     water where the ground dips below it (version 258)
//   World\Terrain\Materials\Grass.mat, Rock.mat, Path.mat, Water.mat   textured ("Texture1")
//   World\Terrain\Textures\grass.bmp, rock.bmp, path.bmp, water.bmp
#pragma once
#include "tools/formats/BscWriter.h"
#include "tools/samplegame/SampleGame.h"

// A square of the landscape: `cells` x `cells` cells of `cellSize` units from
// (originX, originY), cut into chunks of `chunkCells` x `chunkCells` cells.
struct SHeightField {
  float originX = 0, originY = 0;
  int cells = 40;
  float cellSize = 100;
  int chunkCells = 10;
};

// The landscape's height at a world point: rolling hills with ponds in their dips,
// and in sector 1 the village green, level ground low enough that the camera of a
// new game (60 above the ground the way from Luna's home assumes, z 0) looks over it
// to the villagers standing there.
float SampleTerrainHeight(float x, float y);
constexpr float kSampleGreenX = 1050, kSampleGreenY = 2050;       // its middle
constexpr float kSampleGreenInner = 560, kSampleGreenOuter = 800;  // level within, rolling beyond
constexpr float kSampleGreenHeight = 8;                            // just above the ponds' water (5)
// A grassy rise in sector 2's shallow lake where Luna arrives from the village and,
// a few metres ahead of her (on the way the camera then looks), Oli and Bobo stand:
// level and dry within its inner radius, easing back into the lake's bed by its
// outer one.
constexpr float kSampleKnollX = 5080, kSampleKnollY = 2300;
constexpr float kSampleKnollInner = 400, kSampleKnollOuter = 650;
constexpr float kSampleKnollHeight = 14;
// The ponds' water level: water is drawn over every cell whose ground dips below it.
constexpr float kSampleWaterLevel = 5;
// Whether the ground stands clear of the water at (x, y) and all round it within
// `radius` (sampled on two rings): a place to put Luna or a villager, dry-shod.
bool SampleDryAround(float x, float y, float radius);

// The ground of a square as one scene: chunk rows [firstRow, lastRow) of the
// square (all of them by default), grass and rock batches per chunk, vertex
// colours lit by the sun, the frame around the square and its height grid.
SBscScene MakeHeightFieldGround(const SHeightField& field, int firstRow = 0, int lastRow = -1);
// Writes the terrain of the six sectors, its materials and textures.
bool BuildTerrain(const SSampleGame& game);
