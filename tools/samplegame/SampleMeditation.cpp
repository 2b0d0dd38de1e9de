// The meditation spots' sample: the crow "varna" with its five clips, the floating
// suitcase "chimodanas" with its bobbing clip, the panel's pictures, the glow
// "teleport", and a sector with one "Meditation" dummy on the test scene's ground.
//
// Files, under the data folder:
//   World\Models\varna\varna.bmo, varna_*.ban        the crow: body, head, wings, tail
//   World\Models\chimodanas\chimodanas.bmo, .ban     a suitcase with a handle
//   World\Textures\boring_main.tga                   the panel's backdrop (two troughs)
//   World\Textures\boring_yellow.tga, boring_green.tga  the bars' fills
//   World\Textures\boring_buttons.tga                4 x 4 atlas; frames 12..14 an
//                                                    up arrow dim, lit and ticked
//   World\Textures\teleport.tga                      the glows' disc (SampleSectorContent.cpp)
//   World\Config\res_meditation.xml                  the list naming all of these
//   World\Levels\MeditationSector.txt, Meditation.txt  ground and one spot
//   General\Config\meditationview.xml             the viewer's extras: "ground"
//                                                    and the mote "magic2"
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSectorContent.h"

namespace {

constexpr float kPi = 3.1415927f;
const uint8_t kFirstBone[4] = {255, 0, 0, 0};

// The crow's joints; the body is the root of the others.
enum { BODY, HEAD, WING_L, WING_R, TAIL, CROW_JOINTS };
const char* const kCrowBones[CROW_JOINTS] = {"Body", "Head", "WingL", "WingR", "Tail"};
const QVec3 kCrowPivots[CROW_JOINTS] = {{0, 0, 6}, {0, -5, 10}, {-3, 0, 9}, {3, 0, 9}, {0, 5, 7}};

SBmoModel Crow() {
  SBmoModel m;
  m.name = "varna";
  for (int j = 0; j < CROW_JOINTS; ++j)
    m.bones.push_back(BmoBone(kCrowBones[j], kCrowPivots[j].x, kCrowPivots[j].y, kCrowPivots[j].z,
                              j == BODY ? CROW_JOINTS - 1 : 0));
  auto box = [&m](const char* material, int bone, float x0, float y0, float z0, float x1, float y1, float z1) {
    SBmoMesh mesh;
    mesh.material = material;
    mesh.palette = {bone};
    BmoAddBox(mesh, x0, y0, z0, x1, y1, z1, kFirstBone);
    m.meshes.push_back(mesh);
  };
  box("Feathers", BODY, -3, -4, 3, 3, 5, 10);
  box("Feathers", HEAD, -2, -8, 9, 2, -3, 13);
  box("Beak", HEAD, -0.7f, -11, 10, 0.7f, -8, 11.5f);
  box("Feathers", WING_L, -10, -2, 8.5f, -3, 4, 9.5f);
  box("Feathers", WING_R, 3, -2, 8.5f, 10, 4, 9.5f);
  box("Feathers", TAIL, -2, 5, 5, 2, 11, 6.5f);
  return m;
}

QQuat About(const QVec3& axis, float angle) {
  QQuat q;
  QuaternionRotationAxis(&q, &axis, angle);
  return q;
}

// A crow clip: per frame fraction t the body's lift, the head's nod and turn, the
// wings' flap (about y) and the tail's wag.
struct SCrowPose {
  float lift = 0, nod = 0, turn = 0, flap = 0, wag = 0;
};
template <class F>
SBanFile CrowClip(uint16_t frames, F pose) {
  SBanFile a;
  a.frameCount = frames;
  std::vector<SBanChannel> channels(CROW_JOINTS);
  for (int j = 0; j < CROW_JOINTS; ++j) {
    channels[j].bone = kCrowBones[j];
    channels[j].restPosition = kCrowPivots[j];
  }
  for (uint16_t f = 0; f <= frames; f = static_cast<uint16_t>(f + 2)) {
    const SCrowPose p = pose(static_cast<float>(f) / frames);
    const QQuat rotations[CROW_JOINTS] = {QQuat(0, 0, 0, 1),
                                          About(QVec3(1, 0, 0), p.nod) * About(QVec3(0, 0, 1), p.turn),
                                          About(QVec3(0, 1, 0), -p.flap), About(QVec3(0, 1, 0), p.flap),
                                          About(QVec3(0, 0, 1), p.wag)};
    for (int j = 0; j < CROW_JOINTS; ++j) {
      channels[j].positions.push_back({f, kCrowPivots[j] + QVec3(0, 0, p.lift)});
      channels[j].rotations.push_back({f, rotations[j]});
    }
  }
  a.channels = channels;
  return a;
}

SBmoModel Suitcase() {
  SBmoModel m;
  m.name = "chimodanas";
  m.bones = {BmoBone("Case", 0, 0, 0)};
  SBmoMesh body, handle;
  body.material = "Leather";
  body.palette = handle.palette = {0};
  BmoAddBox(body, -9, -4, -7, 9, 4, 5, kFirstBone);
  handle.material = "Brass";
  BmoAddBox(handle, -3, -1, 5, 3, 1, 7, kFirstBone);
  m.meshes = {body, handle};
  return m;
}

SBanFile SuitcaseClip() {
  SBanFile a;
  a.frameCount = 60;
  SBanChannel c;
  c.bone = "Case";
  for (uint16_t f = 0; f <= 60; f = static_cast<uint16_t>(f + 4)) {
    const float t = f / 60.0f;
    c.positions.push_back({f, QVec3(0, 0, 2.5f * std::sin(2 * kPi * t))});
    c.rotations.push_back({f, About(QVec3(0, 0, 1), 0.15f * std::sin(2 * kPi * t))});
  }
  a.channels = {c};
  return a;
}

// An arrow pointing up in a cell's window (u 0.05625..0.19375 of the atlas).
float Arrow(float u, float v) {
  const float x = (u - 0.5f) * 2, y = (v - 0.5f) * 2;
  const bool head = y < 0 && y > -0.8f && std::fabs(x) < (y + 0.8f) * 0.9f;
  const bool shaft = y >= 0 && y < 0.7f && std::fabs(x) < 0.25f;
  return head || shaft ? 1.0f : 0.0f;
}

SArgbImage Buttons() {
  return Paint(256, [](float u, float v) {
    const int column = static_cast<int>(u * 4), row = static_cast<int>(v * 4);
    const int frame = row * 4 + column;
    // The window is 0.1375 wide from 0.05625 into the cell.
    const float cu = (u * 4 - column) / 4, cv = v * 4 - row;
    const float wu = (cu - 0.05625f) / 0.1375f;
    if (wu < 0 || wu > 1)
      return 0u;
    const float a = Arrow(wu, cv);
    const int state = frame % 3;  // 0 dim, 1 lit, 2 done
    const float r = state == 2 ? 0.3f : 1.0f, g = state == 0 ? 0.5f : 1.0f, b = state == 2 ? 0.3f : 0.4f;
    return Pack(a, r * (state == 0 ? 0.6f : 1), g, b);
  });
}

SArgbImage Backdrop() {
  return Paint(128, [](float u, float v) {
    const bool trough = v > 0.08f && v < 0.92f && ((u > 0.18f && u < 0.42f) || (u > 0.58f && u < 0.82f));
    const float edge = std::fmin(std::fmin(u, 1 - u), std::fmin(v, 1 - v));
    return trough ? Pack(0.85f, 0.08f, 0.06f, 0.16f) : Pack(edge < 0.04f ? 1 : 0.8f, 0.35f, 0.25f, 0.5f);
  });
}

SArgbImage Fill(float r, float g, float b) {
  return Paint(32, 128, [=](float u, float v) {
    const float shine = 0.75f + 0.25f * std::cos((u - 0.4f) * kPi);
    const float ripple = 0.9f + 0.1f * std::sin(v * 40);
    return Pack(1, r * shine * ripple, g * shine * ripple, b * shine);
  });
}

}  // namespace

bool BuildMeditation(const SSampleGame& game) {
  const std::string data = game.Data();
  const std::string crow = "World\\Models\\varna\\", suitcase = "World\\Models\\chimodanas\\";
  std::vector<SResEntry> list = {{"Model", "varna", crow + "varna", {{"Static", "false"}}},
                                 {"Model", "chimodanas", suitcase + "chimodanas", {{"Static", "false"}}}};
  bool ok = WriteGameFile(data, crow + "varna.bmo", WriteBmo(Crow(), 0x0202)) &&
            WriteGameFile(data, crow + "Materials\\Feathers.mat", WriteMat(MatDiffuse("DiffuseSkin", 40, 40, 55))) &&
            WriteGameFile(data, crow + "Materials\\Beak.mat", WriteMat(MatDiffuse("DiffuseSkin", 230, 170, 40))) &&
            WriteGameFile(data, suitcase + "chimodanas.bmo", WriteBmo(Suitcase(), 0x0202)) &&
            WriteGameFile(data, suitcase + "Materials\\Leather.mat",
                          WriteMat(MatDiffuse("DiffuseSkin", 130, 70, 30))) &&
            WriteGameFile(data, suitcase + "Materials\\Brass.mat", WriteMat(MatDiffuse("DiffuseSkin", 220, 190, 90))) &&
            WriteGameFile(data, suitcase + "chimodanas.ban", WriteBan(SuitcaseClip()));
  list.push_back({"Anim", "chimodanas", suitcase + "chimodanas.ban", {{"Repeat", "true"}}});
  const struct {
    const char* name;
    uint16_t frames;
    SCrowPose (*pose)(float);
  } clips[] = {
      {"varna_idle", 40, [](float t) { SCrowPose p; p.lift = 0.3f * std::sin(2 * kPi * t); return p; }},
      {"varna_lookaround", 50, [](float t) { SCrowPose p; p.turn = 0.9f * std::sin(2 * kPi * t); return p; }},
      {"varna_tail", 30, [](float t) { SCrowPose p; p.wag = 0.5f * std::sin(4 * kPi * t); return p; }},
      {"varna_voice", 30, [](float t) { SCrowPose p; p.nod = -0.5f * std::sin(kPi * t); return p; }},
      {"varna_scared", 20, [](float t) { SCrowPose p; p.flap = 0.9f * std::sin(6 * kPi * t); p.lift = 3 * t; return p; }},
  };
  for (const auto& c : clips) {
    const std::string file = crow + c.name + ".ban";
    ok = ok && WriteGameFile(data, file, WriteBan(CrowClip(c.frames, c.pose)));
    list.push_back({"Anim", c.name, file, {{"Repeat", "false"}}});
  }
  const struct {
    const char* name;
    SArgbImage image;
  } pictures[] = {{"boring_main", Backdrop()},
                  {"boring_yellow", Fill(1, 0.85f, 0.2f)},
                  {"boring_green", Fill(0.3f, 0.9f, 0.35f)},
                  {"boring_buttons", Buttons()},
                  {"teleport", SampleGlowTexture()}};
  for (const auto& p : pictures) {
    const std::string file = std::string("World\\Textures\\") + p.name + ".tga";
    ok = ok && WriteGameFile(data, file, WriteTga(p.image, true));
    list.push_back({"Texture", p.name, file, {}});
  }
  SLevelScene sector;
  sector.clones = {{"ground", 1, "ground", true, true, LevelMatrix(0, 0, 0), {{"VisibleDistance", "-1"}}}};
  sector.dummies = {{1, "spot", LevelMatrix(0, 0, 0), {{"Loader", "Meditation"}}}};
  // Every file's text is made before the writes: GCC 12 loses track of
  // temporaries made inside a chain of && and warns they may be destroyed
  // uninitialised.
  const std::string text = WriteResList(list);
  const std::string sectorText = WriteLevelText(sector);
  const std::string levelText = WriteLevelFile({"World\\Levels\\MeditationSector.txt"});
  const std::string viewText = WriteResList({{"Model", "ground", "Props\\Ground.bmo", {{"Static", "true"}}},
                                             {"Texture", "magic2", "World\\Textures\\magic2.tga", {}}});
  ok = ok && !text.empty() && WriteGameFile(data, "World\\Config\\res_meditation.xml", text) &&
       WriteGameFile(data, "World\\Levels\\MeditationSector.txt", sectorText) &&
       WriteGameFile(data, "World\\Levels\\Meditation.txt", levelText) &&
       WriteGameFile(data, "General\\Config\\meditationview.xml", viewText);
  if (!ok)
    std::fprintf(stderr, "samplegame: the meditation spot's files could not be written\n");
  return ok;
}
