// The lost rabbits' sample content: a flat square meadow in three terrain layers
// at height -20, below the game's fixed start camera (at -1.811, looking out level):
// short grass where Luna walks, tall dark grass round it out to a low fence, and the
// rabbit house's round sandy floor; two ponds (their masks) and a waterfall pouring
// into the upper one, the rabbit house north of Luna's start, in the start view, with
// a fence, a gabled hutch wall, a tall pole with a board over it and a grate, the
// walk meshes of Luna and of the camera, the level
// with the house, its safety points, the cage places, the start places, Luna's
// start, the ponds and the waterfall, the rabbit and its eight clips, the
// counter's, clock's and drops' pictures, the pause
// menu's rows, and the sounds.
//
// Files, under the data folder:
//   LostRabbits\Models\Terrain\Layer1..3       terrain1.bsc, Terrain_Mask.bsc, terrain2.bsc
//   LostRabbits\Models\UpperWaterMask\         upper_water_mask.bsc
//   LostRabbits\Models\LowerWaterMask\         lower_water_mask.bsc
//   LostRabbits\Models\FenceDecoration\        Terrain_Decoration.bsc
//   LostRabbits\Models\Grate\                  Terrain_transparent.bsc
//   LostRabbits\Models\Path\                   lost-rabbits-luna-path.bpa, lost-rabbits-camera-path.bpa
//   LostRabbits\Models\rabbit.bmo              bone "__BONE__CATRigHub 2"
//   LostRabbits\Anims\rabbit_*.ban             the eight clips
//   LostRabbits\Textures\*.tga, Sounds\*.wav
//   LostRabbits\Config\LostRabbits.blv, shader_light.xml, pause.xml
//   LostRabbits\Config\res.xml, res_m.xml, res_rabbit.xml, res_luna.xml
//
// Clip lengths (seconds at speed 1), which the tests count on: idle 1.5, the crouch
// 0.6, the hops 1, sitting down 0.5; the crouch and hops play at speed 2.
#include "tools/samplegame/SampleRabbits.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/BpaWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/DigitAtlas.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabels.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

const char kModels[] = "LostRabbits\\Models\\";
const char kAnims[] = "LostRabbits\\Anims\\";
const char kTextures[] = "LostRabbits\\Textures\\";
const char kSounds[] = "LostRabbits\\Sounds\\";
const char kConfig[] = "LostRabbits\\Config\\";
constexpr float kHalf = kRabbitMeadowHalf;
constexpr float kGround = kRabbitMeadowHeight;
const float kPond[2][4] = {{-450, 250, -250, 450}, {-450, -450, -250, -250}};
// The rabbit house round its centre: the fence's half width, the hutch's front
// (north of the centre), depth and wall height, the opening's half width.
constexpr float kHouseHalf = 70, kHutchFront = 70, kHutchDepth = 30, kHutchHeight = 60, kGable = 25;
constexpr float kOpeningHalf = 45, kFenceHeight = 40;

bool Write(const SSampleGame& game, const std::string& file, const std::string& bytes) {
  if (!bytes.empty() && WriteGameFile(game.Data(), file, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

SBscVertex Corner(float x, float y, float z, float u, float v) {
  SBscVertex p;
  p.x = x;
  p.y = y;
  p.z = z;
  p.u = u;
  p.v = v;
  return p;
}

// A scene of quads (each four corners) in one textured material of one colour.
bool WriteQuads(const SSampleGame& game, const std::string& folder, const std::string& file,
                const std::vector<std::vector<SBscVertex>>& quads, const std::string& texture, uint32_t argb,
                bool textured = true, const SArgbImage* picture = nullptr) {
  SBscScene scene;
  SBscChunk chunk;
  SBscBatch batch;
  batch.material = texture;
  for (const auto& q : quads)
    BscAddQuad(batch, q[0], q[1], q[2], q[3]);
  chunk.batches = {batch};
  scene.chunks = {chunk};
  BscFrameFor(scene, -kHalf - 100, -kHalf - 100, -50, kHalf + 100, kHalf + 100, 400);
  SArgbImage image = picture    ? *picture
                     : textured ? Paint(16, [argb](float u, float v) {
    const float k = 0.9f + 0.1f * std::sin(u * 40) * std::sin(v * 37);
    const auto channel = [&](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255 * k; };
    return Pack(static_cast<float>(argb >> 24) / 255, channel(16), channel(8), channel(0));
  })
                                : PaintSolid(argb);
  return Write(game, folder + file, WriteBsc(scene, 261)) &&
         Write(game, folder + "Textures\\" + texture + ".tga", WriteTga(image, true)) &&
         Write(game, folder + "Materials\\" + texture + ".mat", WriteMat(MatTextured("Texture1", texture + ".tga")));
}

std::vector<SBscVertex> Flat(float x0, float y0, float x1, float y1, float z, float repeat = 1) {
  return {Corner(x0, y0, z, 0, 0), Corner(x1, y0, z, repeat, 0), Corner(x1, y1, z, repeat, repeat),
          Corner(x0, y1, z, 0, repeat)};
}

// A ground layer of several materials, each a picture over its quads, in the same
// frame as WriteQuads' scenes: layers whose quads share corners then share their
// depths exactly, so that one never shows through another.
struct SGroundPart {
  std::string texture;
  SArgbImage picture;
  std::vector<std::vector<SBscVertex>> quads;
};

bool WriteGround(const SSampleGame& game, const std::string& folder, const std::string& file,
                 const std::vector<SGroundPart>& parts) {
  SBscScene scene;
  SBscChunk chunk;
  bool ok = true;
  for (const SGroundPart& part : parts) {
    SBscBatch batch;
    batch.material = part.texture;
    for (const auto& q : part.quads)
      BscAddQuad(batch, q[0], q[1], q[2], q[3]);
    chunk.batches.push_back(batch);
    ok = ok && Write(game, folder + "Textures\\" + part.texture + ".tga", WriteTga(part.picture, true)) &&
         Write(game, folder + "Materials\\" + part.texture + ".mat",
               WriteMat(MatTextured("Texture1", part.texture + ".tga")));
  }
  scene.chunks = {chunk};
  BscFrameFor(scene, -kHalf - 100, -kHalf - 100, -50, kHalf + 100, kHalf + 100, 400);
  return ok && Write(game, folder + file, WriteBsc(scene, 261));
}

// A grass picture of the colour, faintly mottled; `blades` draws it in upright
// streaks, as tall grass.
SArgbImage GrassPicture(uint32_t argb, bool blades) {
  return Paint(16, [argb, blades](float u, float v) {
    const float k = blades ? 0.8f + 0.2f * std::sin(u * 60) * std::sin(u * 23 + v * 3)
                           : 0.9f + 0.1f * std::sin(u * 40) * std::sin(v * 37);
    const auto channel = [&](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255 * k; };
    return Pack(static_cast<float>(argb >> 24) / 255, channel(16), channel(8), channel(0));
  });
}

constexpr uint32_t kShortGrass = 0xFF4C9A3Cu, kTallGrass = 0xFF275A1Eu, kSand = 0xFFC8B478u;

std::vector<SBscVertex> Upright(float x0, float y0, float x1, float y1, float z0, float z1) {
  return {Corner(x0, y0, z0, 0, 1), Corner(x1, y1, z0, 1, 1), Corner(x1, y1, z1, 1, 0), Corner(x0, y0, z1, 0, 0)};
}

}  // namespace

// The house stands straight ahead of the game's fixed start camera (at 106.6,
// 144.2, looking north a little east of north), its opening towards the camera.
// Luna starts 130 out from that camera, 12 degrees left of its line to the house:
// in the start view she stands just left of the sign, and the follow camera, which
// takes over on the line from that camera through her, sees the house a few degrees
// right of her, ahead.
QVec3 RabbitHousePoint(int index) {
  static const QVec3 kPoints[4] = {{0, 0, 0}, {10, 20, 0}, {30, 35, 0}, {45, 45, 0}};
  return QVec3(150, 370, kGround) + kPoints[index < 0 ? 0 : index > 3 ? 3 : index];
}

QVec3 RabbitCagePlace(int i) { return RabbitHousePoint(0) + QVec3(35 + 8.0f * (i % 4), 50 + 8.0f * (i / 4), 0); }

QVec3 RabbitStartPlace(int i) { return QVec3(-300 + 80.0f * i, 0, kGround); }

QVec3 RabbitLunaStart() { return QVec3(104, 274, kGround); }

QVec3 RabbitWaterPos(int i) { return i == 0 ? QVec3(-350, 350, kGround - 3) : QVec3(-350, -350, kGround + 1); }

const float* RabbitPondSquare(int i) { return kPond[i == 0 ? 0 : 1]; }

QVec3 RabbitPoleFoot() { return RabbitHousePoint(0) + QVec3(0, kHutchFront + kHutchDepth / 2, 0); }

QVec3 RabbitPoleTop() { return RabbitPoleFoot() + QVec3(0, 0, 260); }

SArgbImage RabbitHouseSign() {
  SArgbImage sign = Paint(256, 64, [](float u, float v) {
    const float k = 0.9f + 0.1f * std::sin(v * 60) * std::sin(u * 7);
    return Pack(1, 0x8A / 255.0f * k, 0x5A / 255.0f * k, 0x2A / 255.0f * k);
  });
  PaintSampleLabel(sign, "RABBIT", 128, 20, 2, 0xFFFFF0C0u);
  PaintSampleLabel(sign, "HOUSE", 128, 44, 2, 0xFFFFF0C0u);
  return sign;
}

QVec3 RabbitSignCorner(int i) {
  const QVec3 h = RabbitHousePoint(0);
  const float y = h.y + kHutchFront;
  const QVec3 corners[4] = {{h.x - kHouseHalf, y, h.z},
                            {h.x + kHouseHalf, y, h.z},
                            {h.x + kHouseHalf, y, h.z + kHutchHeight},
                            {h.x - kHouseHalf, y, h.z + kHutchHeight}};
  return corners[i < 0 ? 0 : i > 3 ? 3 : i];
}

QVec3 RabbitFallMarker(int i) {
  static const QVec3 kMarkers[3] = {
      {-560, 460, kGround + 150}, {-460, 560, kGround + 150}, {-430, 430, kGround + 2}};
  return kMarkers[i < 0 ? 0 : i > 2 ? 2 : i];
}

SBpaMesh RabbitWalkMesh(float x0, float y0, float x1, float y1) {
  SBpaMesh mesh;
  const int cells = 12;
  mesh.originX = x0;
  mesh.originY = y0;
  mesh.cells = cells;
  mesh.cellWidth = (x1 - x0) / cells;
  mesh.cellDepth = (y1 - y0) / cells;
  auto at = [&](int i, int j) { return QVec3(x0 + i * mesh.cellWidth, y0 + j * mesh.cellDepth, kGround); };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      BpaAddTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
      BpaAddTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  const QVec3 c[4] = {{x0 + 10, y0 + 10, kGround},
                      {x1 - 10, y0 + 10, kGround},
                      {x1 - 10, y1 - 10, kGround},
                      {x0 + 10, y1 - 10, kGround}};
  for (int k = 0; k < 4; ++k)
    mesh.walls.push_back({c[k], c[(k + 1) % 4], 0});
  return mesh;
}

SBpaMesh RabbitMeadowWalkMesh() {
  // Cells of 50, whose lines fall on the ponds' edges: a cell is ground unless it
  // lies in a pond.
  constexpr float kCell = 50;
  const int cells = static_cast<int>(2 * kRabbitWalkHalf / kCell);
  SBpaMesh mesh;
  mesh.originX = mesh.originY = -kRabbitWalkHalf;
  mesh.cells = cells;
  mesh.cellWidth = mesh.cellDepth = kCell;
  auto at = [&](int i, int j) { return QVec3(-kRabbitWalkHalf + i * kCell, -kRabbitWalkHalf + j * kCell, kGround); };
  auto inPond = [](float x, float y) {
    for (const auto& q : kPond)
      if (x > q[0] && x < q[2] && y > q[1] && y < q[3])
        return true;
    return false;
  };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const QVec3 middle = (at(i, j) + at(i + 1, j + 1)) * 0.5f;
      if (inPond(middle.x, middle.y))
        continue;
      BpaAddTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
      BpaAddTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  auto square = [&](float x0, float y0, float x1, float y1) {
    const QVec3 c[4] = {{x0, y0, kGround}, {x1, y0, kGround}, {x1, y1, kGround}, {x0, y1, kGround}};
    for (int k = 0; k < 4; ++k)
      mesh.walls.push_back({c[k], c[(k + 1) % 4], 0});
  };
  square(-kRabbitWalkHalf + 10, -kRabbitWalkHalf + 10, kRabbitWalkHalf - 10, kRabbitWalkHalf - 10);
  for (const auto& q : kPond)
    square(q[0] - 10, q[1] - 10, q[2] + 10, q[3] + 10);
  return mesh;
}

std::string RabbitLevel(const QVec3& lunaStart, bool ponds) {
  SLevelScene level;
  int32_t id = 1;
  auto mark = [&](const QVec3& p, const char* property, const std::string& value, float yaw = 0) {
    level.dummies.push_back({id++, property + value, LevelMatrix(p.x, p.y, p.z, yaw), {{property, value}}});
  };
  for (int i = 0; i < 4; ++i)
    mark(RabbitHousePoint(i), "RabbitHouse", std::to_string(i));
  for (int i = 0; i < 8; ++i) {
    mark(RabbitCagePlace(i), "RabbitPos", std::to_string(i));
    mark(RabbitStartPlace(i), "RabbitStartPos", std::to_string(i));
  }
  // She faces the house: her facing axis (the matrix's forward row) points away
  // from the way she looks and walks.
  const QVec3 toHouse = RabbitHousePoint(0) - lunaStart;
  mark(lunaStart, "LunaPos", "0", std::atan2(toHouse.x, -toHouse.y));
  if (ponds) {
    mark(RabbitWaterPos(0), "WaterPos", "0");
    mark(RabbitWaterPos(1), "WaterPos", "1");
  }
  // The waterfall: a group of its three markers.
  SLevelGroup fall{"fall", {}};
  const char* markers[3] = {"WaterFall_Left", "WaterFall_Right", "WaterFall_Bottom"};
  for (int i = 0; i < 3; ++i) {
    const QVec3 p = RabbitFallMarker(i);
    level.dummies.push_back({id, markers[i], LevelMatrix(p.x, p.y, p.z), {{markers[i], "1"}, {"ParticleScale", "0.3"}}});
    fall.members.push_back(id++);
  }
  level.groups.push_back(fall);
  return WriteBlv(level);
}

bool BuildRabbits(const SSampleGame& game) {
  const std::string models = kModels;
  // The meadow: short grass where Luna walks and tall grass round it, on a grid
  // whose lines pass through the house floor's square, which the grass leaves out:
  // the mask opens that square and the third layer lays the round sandy floor in
  // it, on short grass, so that no grass is ever drawn under the sand.
  const QVec3 h = RabbitHousePoint(0);
  const float lines[] = {-kHalf, -kRabbitWalkHalf, 0, 0, kRabbitWalkHalf, kHalf};
  std::vector<float> xs(std::begin(lines), std::end(lines)), ys = xs;
  xs[2] = h.x - kHouseHalf;
  xs[3] = h.x + kHouseHalf;
  ys[2] = h.y - kHouseHalf;
  ys[3] = h.y + kHouseHalf;
  const float repeat = 375;  // world units a grass picture covers
  auto cell = [&](float x0, float y0, float x1, float y1) {
    return std::vector<SBscVertex>{Corner(x0, y0, kGround, x0 / repeat, y0 / repeat),
                                   Corner(x1, y0, kGround, x1 / repeat, y0 / repeat),
                                   Corner(x1, y1, kGround, x1 / repeat, y1 / repeat),
                                   Corner(x0, y1, kGround, x0 / repeat, y1 / repeat)};
  };
  SGroundPart shortGrass{"meadow", GrassPicture(kShortGrass, false), {}};
  SGroundPart tallGrass{"tallgrass", GrassPicture(kTallGrass, true), {}};
  for (size_t j = 0; j + 1 < ys.size(); ++j)
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      if (i == 2 && j == 2)
        continue;  // the house floor
      const bool walk = i >= 1 && i <= 3 && j >= 1 && j <= 3;
      (walk ? shortGrass : tallGrass).quads.push_back(cell(xs[i], ys[j], xs[i + 1], ys[j + 1]));
    }
  const std::vector<SBscVertex> floor = Flat(xs[2], ys[2], xs[3], ys[3], kGround);
  const float floorHalf = kHouseHalf;
  SArgbImage sand = Paint(256, [floorHalf](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2 * floorHalf;
    const float k = 0.9f + 0.1f * std::sin(u * 90) * std::sin(v * 83);
    const uint32_t c = r > kRabbitHouseFloorRadius ? kShortGrass : r > kRabbitHouseFloorRadius - 3 ? 0xFF8C7A48u : kSand;
    const auto channel = [&](int shift) { return static_cast<float>((c >> shift) & 0xFF) / 255 * k; };
    return Pack(1, channel(16), channel(8), channel(0));
  });
  bool ok = WriteGround(game, models + "Terrain\\Layer1\\", "terrain1.bsc", {shortGrass, tallGrass}) &&
            WriteQuads(game, models + "Terrain\\Layer2\\", "Terrain_Mask.bsc", {floor}, "floor", 0xFFFFFFFFu, false) &&
            WriteGround(game, models + "Terrain\\Layer3\\", "terrain2.bsc", {{"sand", sand, {floor}}});
  ok = ok && Write(game, std::string(kConfig) + "shader_light.xml", "<Lights>\r\n</Lights>\r\n");
  // The ponds' masks lie on the meadow; the water stands a little above it.
  ok = ok &&
       WriteQuads(game, models + "UpperWaterMask\\", "upper_water_mask.bsc",
                  {Flat(kPond[0][0], kPond[0][1], kPond[0][2], kPond[0][3], kGround + 0.5f)}, "mask", 0xFFFFFFFFu,
                  false) &&
       WriteQuads(game, models + "LowerWaterMask\\", "lower_water_mask.bsc",
                  {Flat(kPond[1][0], kPond[1][1], kPond[1][2], kPond[1][3], kGround + 0.5f)}, "mask", 0xFFFFFFFFu,
                  false);
  // The house: a fence round it, open to the south towards the start, a grate
  // over the cage and at its back a gabled hutch whose front says what it is. Only
  // that face carries the words, so that they read right wherever they are seen
  // from; every other board is plain on both sides.
  SArgbImage boards = RabbitHouseSign();
  for (unsigned y = 0; y < boards.height / 2; ++y)  // the quads' v runs up the boards
    for (unsigned x = 0; x < boards.width; ++x)
      std::swap(boards.pixels[y * boards.width + x], boards.pixels[(boards.height - 1 - y) * boards.width + x]);
  std::vector<std::vector<SBscVertex>> house;
  // A plain board from (x0, y0) to (x1, y1), bottom z0 and top z1 (a gable's apex
  // where both top corners meet), seen from either side.
  auto plain = [&](float x0, float y0, float x1, float y1, float z0, float z1a, float z1b) {
    const std::vector<SBscVertex> q = {Corner(x0, y0, z0, 0, 1), Corner(x1, y1, z0, 0.2f, 1),
                                       Corner(x1, y1, z1b, 0.2f, 0), Corner(x0, y0, z1a, 0, 0)};
    house.push_back(q);
    house.push_back({q[3], q[2], q[1], q[0]});
  };
  const float front = h.y + kHutchFront, back = front + kHutchDepth, top = h.z + kHutchHeight;
  const float west = h.x - kHouseHalf, east = h.x + kHouseHalf;
  plain(west, back, east, back, h.z, top, top);               // the hutch's back
  plain(west, front, west, back, h.z, top, top);              // its ends
  plain(east, front, east, back, h.z, top, top);
  for (float y : {front, back}) {                             // the gables
    house.push_back({Corner(west, y, top, 0, 1), Corner(east, y, top, 0.2f, 1), Corner(h.x, y, top + kGable, 0.1f, 0),
                     Corner(h.x, y, top + kGable, 0.1f, 0)});
    house.push_back({Corner(h.x, y, top + kGable, 0.1f, 0), Corner(h.x, y, top + kGable, 0.1f, 0),
                     Corner(east, y, top, 0.2f, 1), Corner(west, y, top, 0, 1)});
  }
  for (float x : {west, east}) {  // the roof's slopes
    const std::vector<SBscVertex> q = {Corner(x, front, top, 0, 1), Corner(x, back, top, 0.2f, 1),
                                       Corner(h.x, back, top + kGable, 0.2f, 0),
                                       Corner(h.x, front, top + kGable, 0, 0)};
    house.push_back(q);
    house.push_back({q[3], q[2], q[1], q[0]});
  }
  const float south = h.y - kHouseHalf, fenceTop = h.z + kFenceHeight;
  plain(west, south, west, front, h.z, fenceTop, fenceTop);  // the fence's sides
  plain(east, south, east, front, h.z, fenceTop, fenceTop);
  plain(west, south, h.x - kOpeningHalf, south, h.z, fenceTop, fenceTop);  // either side of the opening
  plain(h.x + kOpeningHalf, south, east, south, h.z, fenceTop, fenceTop);
  // The tall pole over the hutch and its board, seen from anywhere on the meadow.
  const QVec3 foot = RabbitPoleFoot(), pole = RabbitPoleTop();
  plain(foot.x - 3, foot.y, foot.x + 3, foot.y, foot.z, pole.z, pole.z);
  plain(foot.x, foot.y - 3, foot.x, foot.y + 3, foot.z, pole.z, pole.z);
  plain(pole.x - 35, pole.y, pole.x + 35, pole.y, pole.z - 35, pole.z, pole.z);
  // The low fence out in the tall grass.
  const float edge = kRabbitFenceHalf, low = kGround + 20;
  plain(-edge, -edge, edge, -edge, kGround, low, low);
  plain(edge, -edge, edge, edge, kGround, low, low);
  plain(edge, edge, -edge, edge, kGround, low, low);
  plain(-edge, edge, -edge, -edge, kGround, low, low);
  // Last, the sign, read from the south (west on the left).
  house.push_back(Upright(west, front, east, front, h.z, top));
  ok = ok &&
       WriteQuads(game, models + "FenceDecoration\\", "Terrain_Decoration.bsc", house, "fence", 0xFF8A5A2Au, true,
                  &boards) &&
       WriteQuads(game, models + "Grate\\", "Terrain_transparent.bsc",
                  {Flat(h.x + 20, h.y + 30, h.x + 60, h.y + 65, h.z + 25)}, "grate", 0x80303030u);
  // Luna's walk mesh is the short grass, less the ponds. The camera's reaches 125
  // past it (where she stops, at its wall 10 inside, the camera's wall keeps 125
  // from her, so that circling her there never pulls it in over her head) and ends
  // 45 inside the low fence: pulled back to its wall each frame, the camera stays on
  // the meadow's side of the fence.
  const float reach = kRabbitFenceHalf - 45;
  ok = ok && Write(game, models + "Path\\lost-rabbits-luna-path.bpa", WriteBpa(RabbitMeadowWalkMesh())) &&
       Write(game, models + "Path\\lost-rabbits-camera-path.bpa", WriteBpa(RabbitWalkMesh(-reach, -reach, reach, reach)));

  // The level: the dummies the game asks for.
  ok = ok && Write(game, std::string(kConfig) + "LostRabbits.blv", RabbitLevel(RabbitLunaStart()));

  // The mode's pictures.
  std::vector<SResEntry> res;
  auto picture = [&](const std::string& name, const SArgbImage& image) {
    const std::string file = std::string(kTextures) + name + ".tga";
    if (!Write(game, file, WriteTga(image, true)))
      return false;
    res.push_back({"Texture", name, file, {}});
    return true;
  };
  ok = ok && picture("cloud", Paint(32, [](float u, float v) {
         return Pack(std::fmax(0.0f, 1 - std::hypot(u - 0.5f, v - 0.5f) * 2), 1, 1, 1);
       })) &&
       picture("birds", PaintSolid(0x00000000u)) && picture("water", PaintSolid(0xFF2050C0u)) &&
       picture("gui_rabbit_bg", PaintSolid(0xE0604020u)) &&
       picture("gui-num", MakeDigitAtlas(32, 32, 0xFFFFF0C0u, 0x00000000u)) &&
       picture("clock", Paint(64, [](float u, float v) {
         return std::hypot(u - 0.5f, v - 0.5f) < 0.48f ? 0xFFF0F0F0u : 0x00000000u;
       })) &&
       // The elapsed sector is cut from this picture: the face's disc, clear round it.
       picture("clock_pizza", Paint(64, [](float u, float v) {
         return std::hypot(u - 0.5f, v - 0.5f) < 0.48f ? 0xFFFFFFFFu : 0x00000000u;
       })) &&
       picture("magic2", PaintMote(1, 1, 0.75f)) && picture("water_spater", Paint(32, [](float u, float v) {
         // A streak long along u, which the fall stretches its drops along: the
         // drop's colour inside, clear round it.
         return std::hypot((u - 0.5f) * 2.2f, (v - 0.5f) * 4.4f) < 1 ? kRabbitFallDrop : 0x00000000u;
       }));
  // With the shared widgets: the reward panel's, the hi-score and final screens'.
  std::string resList = WriteResList(res), widgets;
  for (const std::string& line : ResourceLines(game, {"Widgets\\Config\\res.xml"}, {}))
    widgets += line + "\r\n";
  const size_t resEnd = resList.rfind("</Resources>");
  ok = ok && resEnd != std::string::npos;
  if (ok)
    resList.insert(resEnd, widgets);
  ok = ok && Write(game, std::string(kConfig) + "res.xml", resList) &&
       Write(game, std::string(kConfig) + "res_m.xml", WriteResList({}));

  // The rabbit, its clips, its shadow and the two sounds.
  std::vector<SResEntry> rabbit;
  const SSampleFigure figure{"rabbit",
                             {{"__BONE__CATRigHub 2", "", {0, 0, 5}}, {"__BONE__Head", "__BONE__CATRigHub 2", {0, 5, 9}}}};
  ok = ok && WriteSampleFigure(game, kModels, figure, &rabbit);
  const SSampleClip clips[] = {{"rabbit_idle1", 1.5f, false, {}}, {"rabbit_idle2", 1.5f, false, {}},
                               {"rabbit_idle3", 1.5f, false, {}}, {"rabbit_jump_prepares", 0.6f, false, {}},
                               {"rabbit_jump1", 1, false, {}},    {"rabbit_jump2", 1, false, {}},
                               {"rabbit_jump3", 1, false, {}},    {"rabbit_sits", 0.5f, false, {}}};
  for (const SSampleClip& clip : clips)
    ok = ok && WriteSampleClip(game, kAnims, figure, clip, &rabbit);
  ok = ok && WriteSampleTexture(game, kTextures, "shadow", 0x80000000u, &rabbit) &&
       WriteSampleTone(game, kSounds, "Jump", 700, 0.1f, &rabbit) &&
       WriteSampleTone(game, kSounds, "EnterCage", 990, 0.2f, &rabbit) &&
       Write(game, std::string(kConfig) + "res_rabbit.xml", WriteResList(rabbit));
  // Luna's list: her shadow, then the world's Luna with her clips, the pause
  // screens and the effects, without what the general list holds.
  std::vector<SResEntry> luna;
  ok = ok && WriteSampleTexture(game, kTextures, "shadow", 0x80000000u, &luna);
  std::set<std::string> skip;
  for (const std::string& line : ResourceLines(game, {"General\\Config\\res.xml"}, {}))
    skip.insert(line);
  std::string list = WriteResList(luna), shared;
  for (const std::string& line :
       ResourceLines(game, {"World\\Config\\res_luna.xml", "World\\Config\\res_luna_dressed.xml",
                            "Pause\\Config\\res.xml", "Effects\\Config\\res.xml"},
                     skip))
    if (line.find("Name=\"komi\"") == std::string::npos)
      shared += line + "\r\n";
  const size_t end = list.rfind("</Resources>");
  ok = ok && end != std::string::npos;
  if (ok)
    list.insert(end, shared);
  ok = ok && Write(game, std::string(kConfig) + "res_luna.xml", list);
  // The pause menu shows the keys this game has (the world's walk keys, the mouse),
  // and its own choices: the same file serves a story visit, whose leave goes back to
  // the world, and a chapter run, whose leave goes back to the chapter list, so the
  // leave choice names neither and a row of its own says where it leads.
  SPauseFile pause;
  pause.choicesId = "rabbitspause";
  pause.gameSection = "World";
  // The leave row is the last of the seven in view before the list is scrolled,
  // right above the choices.
  pause.binds = {{"Forward", "bind_Forward"},     {"Back", "bind_Back"},           {"Left", "bind_WalkLeft"},
                 {"Right", "bind_WalkRight"},     {"Run", "bind_Run"},             {"Coded_Mouse", "rabbits_mouse"},
                 {"TextOnly", "rabbits_leave"},   {"ToggleRun", "bind_ToggleRun"}, {"TextOnly", "bind_esc"}};
  ok = ok && Write(game, std::string(kConfig) + "pause.xml", WritePauseFile(pause));
  ok = ok && AddSamplePhrases(game, std::string("  <Phrase Name=\"rabbits_mouse\" Text=\"") + kRabbitPauseMouse +
                                        "\" />\r\n  <Phrase Name=\"rabbits_leave\" Text=\"" + kRabbitPauseLeave +
                                        "\" />\r\n");
  const std::string choices = WriteFinalChoices({{"rabbitspause", {"Resume", "Leave the game"}}});
  const size_t open = choices.find('\n') + 1, close = choices.rfind("</FinalChoices>");
  return ok && AddSampleChoiceSets(game, choices.substr(open, close - open));
}
