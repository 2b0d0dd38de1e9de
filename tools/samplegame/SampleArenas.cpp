// The battle's arenas in the sample game. The small arena is a sand ring walled
// in stone around the fighters' places; the sky arena a marble platform floating
// over the clouds. Both scenes are written twenty times larger than they are
// drawn, as the arenas expect. Each level puts stone pillars round the rim and
// lays out two bird paths over it.
//
// Files, under the data folder:
//   Combat\InWorld\Models\Small_Arena\Small_Arena.bsc, Materials\*.mat, Textures\*.tga
//   Combat\InWorld\Models\SkyArena\SkyArena.bsc, Materials\*.mat, Textures\*.tga
//   Combat\InWorld\Models\Props\Pillar.bmo, Materials\Pillar.mat, Textures\pillar.tga
//   Combat\InWorld\Config\small_arena_objects.blv, objects.blv    the arena levels
//   Combat\InWorld\Config\shader_light.xml                        the arena light
//   Combat\InWorld\Textures\cloud.tga, birds.tga
//   Combat\InWorld\Config\arena_res.xml     Texture "cloud", "birds"; Model "arena_pillar"
//   Combat\InArena\Textures\game_over.tga
//   Combat\InArena\Config\gameover_res.xml  Texture "game_over"
//   Combat\Common\Config\EnemyItems.xml     moons and loot of monster kinds 0..9
#include "tools/samplegame/SampleArenas.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/formats/BmoWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/CombatConfigFiles.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kFileScale = 20;  // the scenes are drawn at a twentieth
constexpr int kSegments = 32;
const uint8_t kFull[4] = {128, 128, 128, 128};  // full brightness under the baked light
const uint8_t kLit[4] = {255, 255, 255, 255};

bool Write(const SSampleGame& game, const std::string& relative, const std::string& bytes) {
  if (!bytes.empty() && WriteGameFile(game.Data(), relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", relative.c_str());
  return false;
}

float Noise(float u, float v) {
  const float n = std::sin(u * 91.7f + v * 47.3f) * 43758.5f;
  return n - std::floor(n);
}

SArgbImage Sand() {
  return Paint(64, [](float u, float v) {
    const float grain = 0.9f + 0.1f * Noise(u, v);
    return Pack(1, 0.86f * grain, 0.74f * grain, 0.52f * grain);
  });
}

// Blocks of grey stone with darker joints.
SArgbImage Stone(float r, float g, float b) {
  return Paint(64, [=](float u, float v) {
    const int row = static_cast<int>(v * 4);
    const float shifted = u * 4 + (row % 2) * 0.5f;
    const bool joint = std::fmod(v * 4, 1.0f) < 0.08f || std::fmod(shifted, 1.0f) < 0.05f;
    const float k = joint ? 0.55f : 0.85f + 0.15f * Noise(std::floor(shifted), static_cast<float>(row));
    return Pack(1, r * k, g * k, b * k);
  });
}

// White marble with soft veins.
SArgbImage Marble() {
  return Paint(64, [](float u, float v) {
    const float vein = 0.5f + 0.5f * std::sin((u * 3 + v * 5 + 0.3f * std::sin(v * 11)) * kPi);
    const float k = 0.82f + 0.16f * vein;
    return Pack(1, k, k, 0.97f * k);
  });
}

SArgbImage Cloud() {
  return Paint(128, 64, [](float u, float v) {
    const float a = std::hypot((u - 0.5f) * 2, (v - 0.55f) * 2.4f);
    const float puff = 1 - a + 0.15f * std::sin(u * 19) * std::sin(v * 13);
    return Pack(std::fmin(1.0f, std::fmax(0.0f, puff * 1.6f)), 1, 1, 1);
  });
}

// A 4 x 4 sheet: a dark "v" of wings, flapping across each row.
SArgbImage Birds() {
  return Paint(128, [](float u, float v) {
    const int column = static_cast<int>(u * 4);
    const float cu = u * 4 - column - 0.5f, cv = v * 4 - std::floor(v * 4) - 0.5f;
    const float lift = 0.25f * std::cos(column * kPi / 2);
    const bool wing = std::fabs(cv + lift * std::fabs(cu) * 2 - 0.0f) < 0.06f && std::fabs(cu) < 0.4f;
    return wing ? Pack(1, 0.15f, 0.15f, 0.2f) : 0u;
  });
}

// A dark red banner with a gold border and bright strokes standing for the words.
SArgbImage GameOver() {
  return Paint(512, 96, [](float u, float v) {
    if (u < 0.01f || u > 0.99f || v < 0.05f || v > 0.95f)
      return Pack(1, 0.95f, 0.78f, 0.25f);
    const int column = static_cast<int>(u * 24);
    const bool word = (column >= 3 && column <= 10) || (column >= 13 && column <= 20);
    const bool stroke = word && v > 0.25f && v < 0.75f && column % 2;
    return stroke ? Pack(1, 1, 0.92f, 0.8f) : Pack(0.9f, 0.45f, 0.05f, 0.08f);
  });
}

SBscVertex Vertex(float x, float y, float z, float u, float v, float nx, float ny, float nz) {
  SBscVertex p;
  p.x = x * kFileScale;
  p.y = y * kFileScale;
  p.z = z * kFileScale;
  p.nx = nx;
  p.ny = ny;
  p.nz = nz;
  p.u = u;
  p.v = v;
  for (int i = 0; i < 4; ++i)
    p.bytes[i] = kFull[i];
  return p;
}

// A disc at height z, one triangle per segment, its texture repeated every `tile` units.
SBscBatch Disc(const char* material, float cx, float cy, float radius, float z, float tile, bool up) {
  SBscBatch batch;
  batch.material = material;
  const float nz = up ? 1.0f : -1.0f;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
    const float x0 = cx + radius * std::cos(a0), y0 = cy + radius * std::sin(a0);
    const float x1 = cx + radius * std::cos(a1), y1 = cy + radius * std::sin(a1);
    const SBscVertex c = Vertex(cx, cy, z, cx / tile, cy / tile, 0, 0, nz);
    const SBscVertex p0 = Vertex(x0, y0, z, x0 / tile, y0 / tile, 0, 0, nz);
    const SBscVertex p1 = Vertex(x1, y1, z, x1 / tile, y1 / tile, 0, 0, nz);
    if (up)
      batch.vertices.insert(batch.vertices.end(), {c, p0, p1});
    else
      batch.vertices.insert(batch.vertices.end(), {c, p1, p0});
  }
  return batch;
}

// A ring band from (r0, z0) to (r1, z1) around the centre, facing the centre when
// `inwards`: a wall (r0 = r1) or a slope.
SBscBatch Band(const char* material, float cx, float cy, float r0, float z0, float r1, float z1, bool inwards) {
  SBscBatch batch;
  batch.material = material;
  const float length = std::hypot(r1 - r0, z1 - z0);
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * kPi * i / kSegments, a1 = 2 * kPi * (i + 1) / kSegments;
    const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    const float sign = inwards ? -1.0f : 1.0f;
    // The normal of the band at the middle of the segment.
    const float cm = std::cos((a0 + a1) / 2), sm = std::sin((a0 + a1) / 2);
    const float radial = (z1 - z0) / length * sign, up = -(r1 - r0) / length * sign;
    const float nx = cm * radial, ny = sm * radial;
    const float u0 = 8.0f * i / kSegments, u1 = 8.0f * (i + 1) / kSegments;
    const SBscVertex a = Vertex(cx + r0 * c0, cy + r0 * s0, z0, u0, 1, nx, ny, up);
    const SBscVertex b = Vertex(cx + r0 * c1, cy + r0 * s1, z0, u1, 1, nx, ny, up);
    const SBscVertex c = Vertex(cx + r1 * c1, cy + r1 * s1, z1, u1, 0, nx, ny, up);
    const SBscVertex d = Vertex(cx + r1 * c0, cy + r1 * s0, z1, u0, 0, nx, ny, up);
    if (inwards)
      BscAddQuad(batch, a, d, c, b);
    else
      BscAddQuad(batch, a, b, c, d);
  }
  return batch;
}

struct SArenaDesc {
  const char* folder;   // under Combat\InWorld\Models\, also the scene's name
  const char* level;    // the level file in Combat\InWorld\Config
  std::vector<SBscBatch> batches;
  std::vector<std::pair<std::string, SArgbImage>> textures;  // material name = capitalised texture name
  float rimRadius;
  float pillarHeight;
};

// The fighters stand near (180, -40) and (190, 60); every preset view looks at
// them from the east.
constexpr float kCentreX = 140, kCentreY = 10;

SArenaDesc SmallArena() {
  SArenaDesc d{"Small_Arena", "small_arena_objects.blv", {}, {}, 200, 0};
  d.batches.push_back(Disc("Sand", kCentreX, kCentreY, 200, 0, 40, true));
  d.batches.push_back(Band("Wall", kCentreX, kCentreY, 200, 0, 200, 28, true));
  d.batches.push_back(Band("Wall", kCentreX, kCentreY, 200, 28, 420, 110, true));
  d.textures = {{"sand", Sand()}, {"wall", Stone(0.75f, 0.72f, 0.68f)}};
  d.pillarHeight = 60;
  return d;
}

SArenaDesc SkyArena() {
  SArenaDesc d{"SkyArena", "objects.blv", {}, {}, 210, 0};
  d.batches.push_back(Disc("Marble", kCentreX, kCentreY, 210, 0, 60, true));
  d.batches.push_back(Band("Rim", kCentreX, kCentreY, 210, 0, 210, -12, false));
  d.batches.push_back(Band("Rim", kCentreX, kCentreY, 210, -12, 30, -180, false));
  d.textures = {{"marble", Marble()}, {"rim", Stone(0.55f, 0.6f, 0.75f)}};
  d.pillarHeight = 90;
  return d;
}

std::string Capitalised(std::string name) {
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

bool WriteArena(const SSampleGame& game, const SArenaDesc& d) {
  const std::string models = std::string("Combat\\InWorld\\Models\\") + d.folder + "\\";
  SBscScene scene;
  SBscChunk chunk;
  chunk.batches = d.batches;
  scene.chunks = {chunk};
  BscFrameFor(scene, (kCentreX - 450) * kFileScale, (kCentreY - 450) * kFileScale, -200 * kFileScale,
              (kCentreX + 450) * kFileScale, (kCentreY + 450) * kFileScale, 150 * kFileScale);
  if (!Write(game, models + d.folder + ".bsc", WriteBsc(scene, 261)))
    return false;
  for (const auto& [name, image] : d.textures)
    if (!Write(game, models + "Textures\\" + name + ".tga", WriteTga(image, false)) ||
        !Write(game, models + "Materials\\" + Capitalised(name) + ".mat",
               WriteMat(MatTextured("DirectionalLight", name + ".tga"))))
      return false;

  // Six pillars round the rim (none behind the monster's side views), two bird paths.
  SLevelScene level;
  int id = 1;
  for (int i = 0; i < 6; ++i) {
    const float a = 2 * kPi * (i + 0.5f) / 6;
    const float r = d.rimRadius + 12;
    level.clones.push_back({"arena_pillar", id, "pillar" + std::to_string(i), true, true,
                            LevelMatrix(kCentreX + r * std::cos(a), kCentreY + r * std::sin(a), 0, a,
                                        d.pillarHeight / 60),
                            {}});
    ++id;
  }
  const float paths[2][3][3] = {{{-400, -500, 260}, {140, -80, 320}, {700, 300, 280}},
                                {{600, -450, 340}, {80, 150, 380}, {-500, 420, 300}}};
  for (int p = 0; p < 2; ++p) {
    SLevelGroup group{"birdpath" + std::to_string(p), {}};
    for (int k = 0; k < 3; ++k) {
      SLevelDummy dummy{id, "bird" + std::to_string(p) + std::to_string(k),
                        LevelMatrix(paths[p][k][0], paths[p][k][1], paths[p][k][2]), {}};
      if (k == 0)
        dummy.properties = {{"Loader", "path"}, {"texture", "birds"}, {"count", "2"}, {"size", "24"}};
      group.members.push_back(id++);
      level.dummies.push_back(dummy);
    }
    level.groups.push_back(group);
  }
  return Write(game, std::string("Combat\\InWorld\\Config\\") + d.level, WriteBlv(level));
}

// A square stone pillar 60 high with a wider cap, standing on z = 0.
bool WritePillar(const SSampleGame& game) {
  SBmoMesh mesh;
  mesh.material = "Pillar";
  BmoAddBox(mesh, -6, -6, 0, 6, 6, 52, kLit);
  BmoAddBox(mesh, -8, -8, 52, 8, 8, 60, kLit);
  SBmoModel model;
  model.name = "Pillar";
  model.bones = {BmoBone("Root")};
  model.meshes = {mesh};
  const std::string folder = "Combat\\InWorld\\Models\\Props\\";
  return Write(game, folder + "Pillar.bmo", WriteBmo(model, 0x0202)) &&
         Write(game, folder + "Materials\\Pillar.mat", WriteMat(MatTextured("Texture1", "pillar.tga"))) &&
         Write(game, folder + "Textures\\pillar.tga", WriteTga(Stone(0.8f, 0.76f, 0.7f), false));
}

// Kinds 0..8 pay more the stronger they are; row 9 stands for the kind-0 sparring fight.
std::vector<SEnemyItemsRow> Rewards() {
  std::vector<SEnemyItemsRow> rows;
  for (int kind = 0; kind <= 9; ++kind) {
    SEnemyItemsRow row;
    row.type = kind;
    if (kind == 9) {
      row.minMoons = 5;
      row.maxMoons = 15;
      row.items = {{"food", 0.5f}};
    } else {
      row.minMoons = 10 + 10 * kind;
      row.maxMoons = 30 + 20 * kind;
      row.items = {{"battlepotion", 0.3f}, {"food", 0.2f}};
      if (kind >= 3)
        row.items.push_back({"goldcoin", 0.1f});
      if (kind >= 6)
        row.items.push_back({"crystal", 0.1f});
      if (kind == 8)
        row.items.push_back({"moonnecklace", 0.05f});
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

bool BuildArenas(const SSampleGame& game) {
  if (!WriteArena(game, SmallArena()) || !WriteArena(game, SkyArena()) || !WritePillar(game))
    return false;
  if (!Write(game, "Combat\\InWorld\\Config\\shader_light.xml",
             "<Lights>\r\n  <Light Name=\"arena\" Direction=\"1 1 1\" />\r\n</Lights>\r\n"))
    return false;
  if (!Write(game, "Combat\\InWorld\\Textures\\cloud.tga", WriteTga(Cloud(), true)) ||
      !Write(game, "Combat\\InWorld\\Textures\\birds.tga", WriteTga(Birds(), true)) ||
      !Write(game, "Combat\\InArena\\Textures\\game_over.tga", WriteTga(GameOver(), true)))
    return false;
  const std::vector<SResEntry> arena = {
      {"Texture", "cloud", "Combat\\InWorld\\Textures\\cloud.tga", {}},
      {"Texture", "birds", "Combat\\InWorld\\Textures\\birds.tga", {}},
      {"Model", "arena_pillar", "Combat\\InWorld\\Models\\Props\\Pillar.bmo", {{"Static", "true"}}},
  };
  const std::vector<SResEntry> gameOver = {{"Texture", "game_over", "Combat\\InArena\\Textures\\game_over.tga", {}}};
  return Write(game, "Combat\\InWorld\\Config\\arena_res.xml", WriteResList(arena)) &&
         Write(game, "Combat\\InArena\\Config\\gameover_res.xml", WriteResList(gameOver)) &&
         Write(game, "Combat\\Common\\Config\\EnemyItems.xml", WriteEnemyItems(Rewards()));
}
