// The river crossing of sector 6 and the plasma-ball teleports.
//
// Files, under the data folder:
//   River\Levels\sector6.blv            the three stone groups ("group0" and "group1"
//                                        one crossing, "group2" another) as dummies
//   River\Models\river_stone1.bmo, 2    two flat stones (static models)
//   River\Textures\stone_arrow.tga      the arrow a stone shows (pointing up in the
//                                        picture), "bruzgi" the jets' 4 x 1 sheet,
//                                        "water_splatter", "water_wave" and "drop"
//   (Luna's river clips, World\Models\luna0\luna_*.ban, come with her other clips)
//   World\Sounds\upala.wav               the splash of a fall (its stereo pair "upalaL",
//                                        "upalaR" is the stones' pair)
//   River\Config\res.xml                 the list naming all of the above and her
//                                        river clips
//   Dialogs\Phrases\phrases<sfx>.xml     gains the crossing's hint "crossriver"
//   World\Textures\balts_burbuls.tga ... the plasma balls' beam, ring and spark pictures
//   World\Levels\PlasmaBalls.txt, .blv   a sector with one teleport loop per MobID 0..8
//   World\Config\res_plasmaballs.xml     the list naming the ball pictures
//
// The stones cross the walled river of sector 6's walk mesh (SamplePaths.cpp) from
// its east bank to its west bank; "RiverGame" trigger spheres stand on the banks
// before each crossing's two ends. Each sector level gets one teleport loop
// (AddSampleTeleports), away from the places where Luna starts and the exits.
#include "tools/samplegame/SampleRiver.h"

#include <cmath>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/RiverFiles.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "tools/samplegame/SampleTerrain.h"

namespace {

constexpr float kPi = 3.14159265f;
const uint8_t kFirstBone[4] = {255, 0, 0, 0};

// A clip of the spine and head lifting together by `lift` (t 0..1), the head also
// leaning forward by `lean`.
SBmoModel Stone(float w, float d, float h) {
  SBmoModel m;
  m.name = "stone";
  m.bones = {BmoBone("Root")};
  SBmoMesh mesh;
  mesh.material = "Stone";
  mesh.palette = {0};
  BmoAddBox(mesh, -w / 2, -d / 2, -h, w / 2, d / 2, 0, kFirstBone);
  m.meshes = {mesh};
  return m;
}

// A white arrow pointing to the top of the picture, transparent around it.
SArgbImage Arrow() {
  return Paint(32, [](float u, float v) {
    const bool head = v < 0.5f && std::fabs(u - 0.5f) < (v - 0.05f) * 0.9f;
    const bool shaft = v >= 0.5f && v < 0.95f && std::fabs(u - 0.5f) < 0.12f;
    return head || shaft ? Pack(1, 1, 1, 0.85f) : Pack(0, 1, 1, 1);
  });
}

// A soft round blob of the colour (the balls' pictures are tinted by their vertices).
SArgbImage Blob(float sharpness) {
  return Paint(32, [sharpness](float u, float v) {
    const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
    const float a = std::pow(std::fmax(0.0f, 1 - r), sharpness);
    return Pack(a, 1, 1, 1);
  });
}

// Four zigzag sparks side by side, each from the bottom (the ball) to the top.
SArgbImage Sparks() {
  return Paint(64, 32, [](float u, float v) {
    const float cell = u * 4 - std::floor(u * 4);
    const float x = 0.5f + 0.25f * std::sin(v * 12 + std::floor(u * 4));
    return std::fabs(cell - x) < 0.08f ? Pack(1, 1, 1, 1) : Pack(0, 1, 1, 1);
  });
}

SLevelScene BallSector() {
  SLevelScene scene;
  int32_t id = 1;
  for (int mob = 0; mob < 9; ++mob) {
    SLevelGroup group;
    group.name = "teleport" + std::to_string(mob);
    const float cx = -1600 + 400.0f * mob, cy = 800;
    const float corners[4][2] = {{150, 0}, {0, 150}, {-150, 0}, {0, -150}};
    for (int i = 0; i < 4; ++i) {
      SLevelDummy d;
      d.id = id++;
      d.name = group.name + "_" + std::to_string(i);
      d.matrix = LevelMatrix(cx + corners[i][0], cy + corners[i][1], 40);
      if (i == 0)
        d.properties = {{"loader", "teleport"}, {"MobID", std::to_string(mob)}};
      group.members.push_back(d.id);
      scene.dummies.push_back(d);
    }
    scene.groups.push_back(group);
  }
  return scene;
}

}  // namespace

// The river's three stretches over sector 6's river (x 8550..9250), westward from
// the east bank: "group0" and "group1" one crossing with an islet between them,
// "group2" a crossing of its own further north, its ten rows spread over the same
// width. Each stretch lies at the ground's height in its middle; its banks lie 25
// outside the walls.
std::vector<SRiverStretch> SampleRiverStretches() {
  auto stretch = [](const char* group, float x, float y, int rows, float spacing) {
    const float middle = x - spacing * static_cast<float>(rows + 1) / 2;
    SRiverStretch s = MakeRiverStretch(group, x, y, SampleTerrainHeight(middle, y), -1, 0, rows);
    s.spacing = spacing;
    return s;
  };
  SRiverStretch a = stretch("group0", kSampleRiverEast, kSampleRiverY0, 6, 50);
  SRiverStretch b = stretch("group1", kSampleRiverEast - 400, kSampleRiverY0, 6, 50);
  SRiverStretch c = stretch("group2", kSampleRiverEast, kSampleRiverY2, 10, 750.0f / 11);
  c.lone = {4};
  return {a, b, c};
}

namespace {

// The river level: the stretches and a "RiverGame" sphere of 1.5 m on the ground
// 60 units outside each crossing's two ends.
SLevelScene RiverLevel() {
  SLevelScene scene = MakeRiverLevel(SampleRiverStretches());
  int32_t id = static_cast<int32_t>(scene.dummies.size()) + 1;
  for (float y : {kSampleRiverY0, kSampleRiverY2})
    for (float x : {kSampleRiverEast + 60, kSampleRiverWest - 60}) {
      SLevelDummy d;
      d.id = id;
      d.name = "rivergame" + std::to_string(id++);
      d.matrix = LevelMatrix(x, y, SampleTerrainHeight(x, y));
      d.properties = {{"TrigType", "RiverGame"}, {"Radius", "1.5"}};
      scene.dummies.push_back(d);
    }
  return scene;
}

}  // namespace

void AddSampleTeleports(int sector, SLevelScene* scene, int32_t* id) {
  // A loop of four dummies 150 around a point 900 north and 900 east of the square's
  // middle (in sector 1 1000 west of it, far from Luna's first places, the villagers
  // and the exits), the first one the teleport of MobID sector - 1.
  float x = 0, y = 0;
  SampleSectorOrigin(sector, &x, &y);
  x += kSampleSectorSize / 2 + (sector == 1 ? -1000 : 900);
  y += kSampleSectorSize / 2 + 900;
  SLevelGroup group;
  group.name = "teleport" + std::to_string(sector);
  const float corners[4][2] = {{150, 0}, {0, 150}, {-150, 0}, {0, -150}};
  for (int i = 0; i < 4; ++i) {
    SLevelDummy d;
    d.id = (*id)++;
    d.name = group.name + "_" + std::to_string(i);
    const float px = x + corners[i][0], py = y + corners[i][1];
    d.matrix = LevelMatrix(px, py, SampleTerrainHeight(px, py));
    if (i == 0)
      d.properties = {{"loader", "teleport"}, {"MobID", std::to_string(sector - 1)}};
    group.members.push_back(d.id);
    scene->dummies.push_back(d);
  }
  scene->groups.push_back(group);
}

bool BuildRiver(const SSampleGame& game) {
  const std::string data = game.Data();
  bool ok = WriteGameFile(data, "River\\Levels\\sector6.blv", WriteBlv(RiverLevel()));
  ok = ok && WriteGameFile(data, "River\\Models\\river_stone1.bmo", WriteBmo(Stone(28, 22, 12), 0x0202)) &&
       WriteGameFile(data, "River\\Models\\river_stone2.bmo", WriteBmo(Stone(24, 26, 10), 0x0202)) &&
       WriteGameFile(data, "River\\Models\\Materials\\Stone.mat", WriteMat(MatDiffuse("DiffuseSkin", 120, 115, 105)));
  ok = ok && WriteGameFile(data, "River\\Textures\\stone_arrow.tga", WriteTga(Arrow(), true)) &&
       WriteGameFile(data, "River\\Textures\\bruzgi.tga", WriteTga(Paint(64, 16, [](float u, float v) {
                       const float cell = u * 4 - std::floor(u * 4);
                       const float a = std::fmax(0.0f, 1 - std::fabs(cell - 0.5f) * 2) * (1 - v);
                       return Pack(a, 0.85f, 0.92f, 1);
                     }), true)) &&
       WriteGameFile(data, "River\\Textures\\water_splatter.tga", WriteTga(Blob(2), true)) &&
       WriteGameFile(data, "River\\Textures\\water_wave.tga", WriteTga(Paint(32, [](float u, float v) {
                       const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
                       return Pack(std::fabs(r - 0.8f) < 0.1f ? 0.8f : 0, 0.8f, 0.9f, 1);
                     }), true)) &&
       WriteGameFile(data, "River\\Textures\\drop.tga", WriteTga(Blob(1), true));
  std::vector<SResEntry> list = {
      {"Model", "river_stone1", "River\\Models\\river_stone1", {{"Static", "true"}}},
      {"Model", "river_stone2", "River\\Models\\river_stone2", {{"Static", "true"}}},
      {"Stereo", "upala", "World\\Sounds\\dx_sound", {}},
  };
  for (const char* t : {"stone_arrow", "bruzgi", "water_splatter", "water_wave", "drop"})
    list.push_back({"Texture", t, std::string("River\\Textures\\") + t + ".tga", {}});
  // Luna's river clips are written with her other clips (BuildLuna); the river's
  // list names them too.
  for (const char* clip : {"luna_rbreathe", "luna_jump1", "luna_jump2", "luna_rightfall", "luna_leftfall",
                           "luna_rightsink", "luna_leftsink", "luna_balance1", "luna_balance2", "luna_balance3"})
    list.push_back({"Anim", clip, std::string("World\\Models\\luna0\\") + clip + ".ban",
                    {{"Repeat", std::string(clip) == "luna_rbreathe" ? "true" : "false"}}});
  ok = ok && WriteGameFile(data, "River\\Config\\res.xml", WriteResList(list));
  // The hint shown while Luna stands in a crossing's sphere, in every phrase file
  // written so far.
  for (const char* suffix : kSampleLanguageSuffixes) {
    const std::string file = std::string("Dialogs\\Phrases\\phrases") + suffix + ".xml";
    if (ok && !ReadSampleData(game, file).empty())
      ok = InsertIntoSampleData(game, file, "</Phrases>",
                                "  <Phrase Name=\"crossriver\" Text=\"Select: cross the river\" />\r\n");
  }

  // "balts_blyns", the flash, is the spell charge's picture (BuildChargeTextures).
  ok = ok && WriteGameFile(data, "World\\Textures\\balts_burbuls.tga", WriteTga(Blob(1.5f), true)) &&
       WriteGameFile(data, "World\\Textures\\4_zhaibukai.tga", WriteTga(Sparks(), true));
  std::vector<SResEntry> balls;
  for (const char* t : {"balts_burbuls", "balts_blyns", "4_zhaibukai"})
    balls.push_back({"Texture", t, std::string("World\\Textures\\") + t + ".tga", {}});
  const SLevelScene sector = BallSector();
  return ok && WriteGameFile(data, "World\\Config\\res_plasmaballs.xml", WriteResList(balls)) &&
         WriteGameFile(data, "World\\Levels\\PlasmaBalls.txt", WriteLevelText(sector)) &&
         WriteGameFile(data, "World\\Levels\\PlasmaBalls.blv", WriteBlv(sector));
}
