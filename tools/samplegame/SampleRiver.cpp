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
//   World\Textures\balts_burbuls.tga ... the plasma balls' beam, ring and spark pictures
//   World\Levels\PlasmaBalls.txt, .blv   a sector with one teleport loop per MobID 0..8
//   World\Config\res_plasmaballs.xml     the list naming the ball pictures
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

// The river's three stretches near the river girl's start in sector 6.
std::vector<SRiverStretch> SampleRiverStretches() {
  SRiverStretch a = MakeRiverStretch("group0", 3380, 2070, -126, 1, 0, 6);
  SRiverStretch b = MakeRiverStretch("group1", 3780, 2070, -126, 1, 0, 6);
  SRiverStretch c = MakeRiverStretch("group2", 3380, 2600, -126, 1, 0, 10);
  c.lone = {4};
  return {a, b, c};
}

bool BuildRiver(const SSampleGame& game) {
  const std::string data = game.Data();
  bool ok = WriteGameFile(data, "River\\Levels\\sector6.blv", WriteBlv(MakeRiverLevel(SampleRiverStretches())));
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
