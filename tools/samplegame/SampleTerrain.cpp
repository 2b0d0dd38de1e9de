// The sample game's height-field terrain (see SampleTerrain.h).
#include "tools/samplegame/SampleTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"

namespace {

// Derives the ground, path, water and height grids of six sectors from one height function of
// world coordinates, then writes them to the data folder with their materials and textures.
// BuildTerrain places each sector's square, lets MakeHeightFieldGround cut the ground into chunks
// of grass and rock, and lays the path and ponds itself. Mesh corners, normals, ground grids and
// wet tests all ask SampleTerrainHeight, so they agree wherever two squares share a point.
// SampleDryAround repeats the rule by which BuildTerrain draws water, so the two must change
// together.
constexpr float kSectorSize = 4000;
constexpr float kWaterLevel = kSampleWaterLevel;
constexpr float kRockSlope = 0.45f;  // steeper cells show rock

// The height grid of a square: one layer, a sample per cell corner.
void AddGrid(SBscScene& s, const SHeightField& f, float (*height)(float, float)) {
  s.grid.layers = 1;
  // Corners outnumber cells by one each way: 4 cells need 5 columns and 5 rows, 25 samples. The
  // count is stored in 16 bits, so cells + 1 must stay within 65535.
  s.grid.columns = static_cast<uint16_t>(f.cells + 1);
  s.grid.rows = static_cast<uint16_t>(f.cells + 1);
  s.grid.origin[0] = f.originX;
  s.grid.origin[1] = f.originY;
  s.grid.cell[0] = s.grid.cell[1] = f.cellSize;
  s.grid.samples.resize(size_t(f.cells + 1) * (f.cells + 1));
  for (int x = 0; x <= f.cells; ++x)
    for (int y = 0; y <= f.cells; ++y)
      s.grid.At(0, x, y) = height(f.originX + x * f.cellSize, f.originY + y * f.cellSize);
}

// A vertex of the ground with its normal and the sun's light in its colour bytes.
SBscVertex GroundVertex(float x, float y, float u, float v) {
  SBscVertex vertex;
  vertex.x = x;
  vertex.y = y;
  vertex.z = SampleTerrainHeight(x, y);
  const float e = 5;
  // The normal comes from height differences 5 units to either side in the height function, not
  // from the mesh's faces, so chunks that share a corner give it the same normal and light. With
  // nz fixed at 10 the length is never zero.
  float nx = SampleTerrainHeight(x - e, y) - SampleTerrainHeight(x + e, y);
  float ny = SampleTerrainHeight(x, y - e) - SampleTerrainHeight(x, y + e);
  float nz = 2 * e;
  const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
  vertex.nx = nx / length;
  vertex.ny = ny / length;
  vertex.nz = nz / length;
  const float sun = std::max(0.0f, vertex.nx * 0.42f + vertex.ny * -0.32f + vertex.nz * 0.85f);
  // Light runs from 0.45 in full shade (byte 114) up to a cap at 255. Level ground has the normal
  // (0, 0, 1), so sun is 0.85 and the byte is 255 * 0.96, cut to 244.
  const uint8_t lit = static_cast<uint8_t>(std::min(255.0f, 255.0f * (0.45f + 0.6f * sun)));
  vertex.bytes[0] = vertex.bytes[1] = vertex.bytes[2] = lit;
  vertex.u = u;
  vertex.v = v;
  return vertex;
}

// Ignores the position; it has two parameters only to fit the function pointer AddGrid takes.
float WaterHeight(float, float) { return kWaterLevel; }

// 32 x 32 texels from a function of the texel position.
template <class Texel>
SArgbImage Texture(Texel texel) {
  SArgbImage image{32, 32, std::vector<uint32_t>(32 * 32)};
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < 32; ++x)
      image.pixels[y * 32 + x] = texel(x, y);
  return image;
}

}  // namespace

// Works in world coordinates and knows nothing of sectors. The rolling part stays between -55 and
// 115 (30 plus or minus 60 and 25); the green and the knoll replace it within their circles.
float SampleTerrainHeight(float x, float y) {
  const float rolling = 60 * std::sin(x / 700) * std::cos(y / 900) + 25 * std::sin((x + y) / 300) + 30;
  // The village green: level at its height within its inner radius, easing back into
  // the rolling land by its outer one (a squared cosine): open, dry ground where
  // a pond and a ridge would lie between Luna's first places and the villagers.
  // The same easing lifts sector 2's knoll out of its lake.
  auto level = [&](float cx, float cy, float inner, float outer, float height) {
    const float d = std::hypot(x - cx, y - cy);
    if (d >= outer)
      return rolling;
    float w = 1;
    if (d > inner) {
      // The angle goes from 0 at the inner radius to a quarter turn at the outer, so the weight
      // falls smoothly from 1 to 0; halfway, cos² of 45 degrees gives 0.5, the mean of both
      // heights. Reaching this line means inner < d < outer, so the divisor is positive.
      const float c = std::cos(1.5707964f * (d - inner) / (outer - inner));
      w = c * c;
    }
    return rolling + w * (height - rolling);
  };
  // The knoll is tested first and returns at once, so within its outer radius the green has no
  // effect. The two circles must stay apart, or the land would step at the knoll's rim.
  if (std::hypot(x - kSampleKnollX, y - kSampleKnollY) < kSampleKnollOuter)
    return level(kSampleKnollX, kSampleKnollY, kSampleKnollInner, kSampleKnollOuter, kSampleKnollHeight);
  return level(kSampleGreenX, kSampleGreenY, kSampleGreenInner, kSampleGreenOuter, kSampleGreenHeight);
}

bool SampleDryAround(float x, float y, float radius) {
  // Water is drawn flat over each whole cell (of the squares' 100-unit grid) with a
  // corner below its level, so a point is wet when its cell is.
  auto wet = [](float px, float py) {
    // A default field is made just for its cell size. Cells are counted from the world's origin,
    // which matches the drawn squares as long as their origins are whole multiples of that size;
    // floor keeps this right for negative positions too.
    const SHeightField f;
    const float x0 = std::floor(px / f.cellSize) * f.cellSize, y0 = std::floor(py / f.cellSize) * f.cellSize;
    const float x1 = x0 + f.cellSize, y1 = y0 + f.cellSize;
    return std::min({SampleTerrainHeight(x0, y0), SampleTerrainHeight(x1, y0), SampleTerrainHeight(x1, y1),
                     SampleTerrainHeight(x0, y1)}) < kSampleWaterLevel;
  };
  if (wet(x, y))
    return false;
  // Tests 16 points on each of two rings besides the middle, 33 in all. At radius 120 neighbours
  // on the outer ring are about 47 apart, less than a 100-unit cell; a much larger radius would
  // need more points.
  for (float r : {radius / 2, radius})
    for (int k = 0; k < 16; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 16;
      if (wet(x + r * std::cos(a), y + r * std::sin(a)))
        return false;
    }
  return true;
}

// Rows here are rows of chunks, not of cells: firstRow is included, lastRow is not, and a negative
// lastRow means up to the end.
SBscScene MakeHeightFieldGround(const SHeightField& f, int firstRow, int lastRow) {
  SBscScene s;
  // Rounds up, so cells left over get a shorter last chunk: 10 cells in chunks of 4 make 3. The
  // std::min limits below stop that chunk at the square's edge.
  const int chunks = (f.cells + f.chunkCells - 1) / f.chunkCells;
  if (lastRow < 0)
    lastRow = chunks;
  for (int cy = firstRow; cy < lastRow; ++cy)
    for (int cx = 0; cx < chunks; ++cx) {
      SBscChunk chunk;
      // Indices count from the square's corner, not from firstRow, so chunks split over two files
      // keep distinct places.
      chunk.values[0] = static_cast<uint16_t>(cx);
      chunk.values[1] = static_cast<uint16_t>(cy);
      SBscBatch grass, rock;
      grass.material = "Grass";
      rock.material = "Rock";
      for (int y = cy * f.chunkCells; y < std::min(f.cells, (cy + 1) * f.chunkCells); ++y)
        for (int x = cx * f.chunkCells; x < std::min(f.cells, (cx + 1) * f.chunkCells); ++x) {
          const float x0 = f.originX + x * f.cellSize, y0 = f.originY + y * f.cellSize;
          const float x1 = x0 + f.cellSize, y1 = y0 + f.cellSize;
          SBscVertex a = GroundVertex(x0, y0, 0, 0), b = GroundVertex(x1, y0, 1, 0);
          SBscVertex c = GroundVertex(x1, y1, 1, 1), d = GroundVertex(x0, y1, 0, 1);
          // Averages the rise along both diagonals; on a plane this equals the steeper of the x
          // and y slopes. A rise of 50 across a 100-unit cell gives (50 + 50) / 200 = 0.5, above
          // 0.45, so the whole cell turns to rock.
          const float slope = (std::fabs(c.z - a.z) + std::fabs(b.z - d.z)) / (2 * f.cellSize);
          BscAddQuad(slope > kRockSlope ? rock : grass, a, b, c, d);
        }
      for (SBscBatch* batch : {&grass, &rock})
        if (!batch->vertices.empty())
          chunk.batches.push_back(*batch);
      s.chunks.push_back(chunk);
    }
  const float size = f.cells * f.cellSize;
  BscFrameFor(s, f.originX, f.originY, -100, f.originX + size, f.originY + size, 200);
  // The grid covers the whole square even when only some chunk rows were asked for.
  AddGrid(s, f, SampleTerrainHeight);
  return s;
}

bool BuildTerrain(const SSampleGame& game) {
  struct SFile {
    std::string path;
    std::string bytes;
  };
  // All contents are built in memory before the first write.
  std::vector<SFile> files = {
      {"World\\Terrain\\Materials\\Grass.mat", WriteMat(MatTextured("Texture1", "grass.bmp"))},
      {"World\\Terrain\\Materials\\Rock.mat", WriteMat(MatTextured("Texture1", "rock.bmp"))},
      {"World\\Terrain\\Materials\\Path.mat", WriteMat(MatTextured("Texture1", "path.bmp"))},
      {"World\\Terrain\\Materials\\Water.mat", WriteMat(MatTextured("Texture1", "water.bmp"))},
      {"World\\Terrain\\Textures\\grass.bmp",
       WriteBmp(Texture([](unsigned x, unsigned y) -> uint32_t {
                  // Two of any seven neighbouring texels in a row come out light: at (3, 0), 15 %
                  // 7 = 1 is light; at (1, 0), 5 is dark.
                  return ((x * 5 + y * 11) % 7) < 2 ? 0xFF5C9A3Cu : 0xFF4A8A30u;
                }),
                BMP_RGB24, false)},
      {"World\\Terrain\\Textures\\rock.bmp",
       WriteBmp(Texture([](unsigned x, unsigned y) -> uint32_t { return ((x / 4 + y / 3) % 3) ? 0xFF8A8680u : 0xFF6E6A66u; }),
                BMP_RGB24, false)},
      {"World\\Terrain\\Textures\\path.bmp",
       WriteBmp(Texture([](unsigned x, unsigned y) -> uint32_t { return ((x + 3 * y) % 5) ? 0xFFC8B078u : 0xFFB89C64u; }),
                BMP_RGB24, false)},
      {"World\\Terrain\\Textures\\water.bmp",
       WriteBmp(Texture([](unsigned x, unsigned y) -> uint32_t { return (y % 8) < 2 ? 0xFF4878C0u : 0xFF3060A8u; }),
                BMP_RGB24, false)},
  };
  for (int sector = 1; sector <= 6; ++sector) {
    SHeightField f;
    // Three sectors to a row, as in SampleSectorOrigin, which must agree: sector 5 starts at
    // (4000, 4000). The division by 3 has to stay in integers to give a row number.
    f.originX = float((sector - 1) % 3) * kSectorSize;
    f.originY = float((sector - 1) / 3) * kSectorSize;
    const std::string base = "World\\Terrain\\sector" + std::to_string(sector);
    // The ground: the near half in the main file, the far half in its companion.
    files.push_back({base + "l1.bsc", WriteBsc(MakeHeightFieldGround(f, 0, 2), 261)});
    files.push_back({base + "l1_1.bsc", WriteBsc(MakeHeightFieldGround(f, 2), 261)});

    // A path across the sector's middle, just above the ground.
    SBscScene path;
    path.flags = 0;
    SBscChunk pathChunk;
    SBscBatch sand;
    sand.material = "Path";
    const float py = f.originY + kSectorSize / 2;
    for (int x = 0; x < f.cells; ++x) {
      const float x0 = f.originX + x * f.cellSize, x1 = x0 + f.cellSize;
      auto v = [](float vx, float vy, float u, float t) {
        SBscVertex vertex;
        vertex.x = vx;
        vertex.y = vy;
        // Raised by 2 so that the path does not lie in the same plane as the ground and flicker
        // against it; the path's height grid below keeps the bare ground height.
        vertex.z = SampleTerrainHeight(vx, vy) + 2;
        vertex.u = u;
        vertex.v = t;
        return vertex;
      };
      BscAddQuad(sand, v(x0, py - 75, 0, 0), v(x1, py - 75, 1, 0), v(x1, py + 75, 1, 1), v(x0, py + 75, 0, 1));
    }
    pathChunk.batches = {sand};
    path.chunks = {pathChunk};
    BscFrameFor(path, f.originX, f.originY, -100, f.originX + kSectorSize, f.originY + kSectorSize, 200);
    AddGrid(path, f, SampleTerrainHeight);
    files.push_back({base + "lm.bsc", WriteBsc(path, 260)});

    // Water over the cells whose ground dips below its level.
    SBscScene water;
    SBscChunk waterChunk;
    SBscBatch pond;
    pond.material = "Water";
    for (int y = 0; y < f.cells; ++y)
      for (int x = 0; x < f.cells; ++x) {
        const float x0 = f.originX + x * f.cellSize, y0 = f.originY + y * f.cellSize;
        const float x1 = x0 + f.cellSize, y1 = y0 + f.cellSize;
        const float lowest = std::min({SampleTerrainHeight(x0, y0), SampleTerrainHeight(x1, y0),
                                       SampleTerrainHeight(x1, y1), SampleTerrainHeight(x0, y1)});
        // One corner below the level is enough to draw the whole cell, so water runs on beneath
        // the higher ground and the shore forms where the surfaces cross.
        if (lowest >= kWaterLevel)
          continue;
        auto v = [](float vx, float vy, float u, float t) {
          SBscVertex vertex;
          vertex.x = vx;
          vertex.y = vy;
          vertex.z = kWaterLevel;
          vertex.u = u;
          vertex.v = t;
          return vertex;
        };
        BscAddQuad(pond, v(x0, y0, 0, 0), v(x1, y0, 1, 0), v(x1, y1, 1, 1), v(x0, y1, 0, 1));
      }
    // A sector without a wet cell still gets its water file, with a chunk that holds no batch.
    if (!pond.vertices.empty())
      waterChunk.batches = {pond};
    water.chunks = {waterChunk};
    BscFrameFor(water, f.originX, f.originY, -100, f.originX + kSectorSize, f.originY + kSectorSize, 200);
    // This grid gives the water level everywhere, over dry cells too, so it does not tell by
    // itself where a pond is.
    AddGrid(water, f, WaterHeight);
    files.push_back({base + "l2.bsc", WriteBsc(water, 258)});
  }
  // Empty bytes count as a failure like a failed write. The first failure ends the loop, and files
  // already written stay in place.
  for (const SFile& file : files)
    if (file.bytes.empty() || !WriteGameFile(game.Data(), file.path, file.bytes)) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", file.path.c_str());
      return false;
    }
  return true;
}
