#include "tools/samplegame/SampleDecorations.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"

namespace {

float Soft(float r) { return std::fmax(0.0f, std::fmin(1.0f, (1 - r) * 4)); }

// A round crown on a trunk, clear around them.
SArgbImage Tree() {
  return Paint(64, 128, [](float u, float v) {
    const float crown = std::hypot((u - 0.5f) / 0.46f, (v - 0.38f) / 0.36f);
    if (crown < 1) {
      const float shade = 0.75f + 0.25f * std::sin(u * 23) * std::sin(v * 31);
      return Pack(1, 0.12f * shade, 0.45f * shade, 0.1f * shade);
    }
    if (std::fabs(u - 0.5f) < 0.07f && v > 0.6f)
      return Pack(1, 0.38f, 0.24f, 0.12f);
    return Pack(0, 0, 0, 0);
  });
}

// Four tufts of blades, one per cell, each a different green.
SArgbImage GrassSheet() {
  return Paint(64, 64, [](float u, float v) {
    const int cell = (v < 0.5f ? 0 : 2) + (u < 0.5f ? 0 : 1);
    const float cu = std::fmod(u, 0.5f) * 2, cv = std::fmod(v, 0.5f) * 2;
    const float blade = std::fabs(std::sin(cu * 3.1415927f * (4 + cell)));
    const float alpha = blade > cv * 0.9f ? 1.0f : 0.0f;
    return Pack(alpha, 0.2f + 0.1f * cell, 0.55f + 0.1f * cell, 0.15f);
  });
}

// Four panels: red, yellow, blue and white, each with a dark border. Static quads
// take their texture's v upside down, so they count the sheet's rows from the
// bottom of the picture: cells 0 and 1 lie in the lower half.
SArgbImage SignSheet() {
  static const float kColours[4][3] = {{0.85f, 0.15f, 0.1f}, {0.9f, 0.8f, 0.15f}, {0.15f, 0.3f, 0.85f}, {1, 1, 1}};
  return Paint(64, 64, [](float u, float v) {
    const int cell = (v < 0.5f ? 2 : 0) + (u < 0.5f ? 0 : 1);
    const float cu = std::fmod(u, 0.5f) * 2, cv = std::fmod(v, 0.5f) * 2;
    if (cu < 0.08f || cu > 0.92f || cv < 0.08f || cv > 0.92f)
      return Pack(1, 0.2f, 0.15f, 0.1f);
    return Pack(1, kColours[cell][0], kColours[cell][1], kColours[cell][2]);
  });
}

// One fence section: two posts and three rails, clear between them.
SArgbImage Fence() {
  return Paint(64, 64, [](float u, float v) {
    const bool post = u < 0.12f || u > 0.88f;
    const bool rail = std::fabs(v - 0.25f) < 0.06f || std::fabs(v - 0.5f) < 0.06f || std::fabs(v - 0.75f) < 0.06f;
    return post || rail ? Pack(1, 0.55f, 0.4f, 0.25f) : Pack(0, 0, 0, 0);
  });
}

// Brightest along the middle of the band, fading to its edges.
SArgbImage LightShaft() {
  return Paint(32, 64, [](float u, float v) {
    const float across = 1 - std::fabs(u - 0.5f) * 2;
    return Pack(across * across * 0.8f, 1, 0.95f, 0.75f);
  });
}

SArgbImage LightSpot() {
  return Paint(64, 64, [](float u, float v) { return Pack(Soft(std::hypot(u - 0.5f, v - 0.5f) * 2), 1, 0.95f, 0.8f); });
}

SArgbImage WaterDrop() {
  return Paint(32, 32, [](float u, float v) {
    // A streak: long along u, which the drops stretch along the fall.
    return Pack(Soft(std::hypot((u - 0.5f) * 2, (v - 0.5f) * 5)) * 0.7f, 0.75f, 0.85f, 1);
  });
}

// Half a butterfly: the wing tip at u = 0, the body at u = 1.
SArgbImage Butterfly() {
  return Paint(64, 64, [](float u, float v) {
    if (u > 0.92f)
      return Pack(1, 0.15f, 0.1f, 0.05f);
    const float wing = std::hypot((u - 0.5f) / 0.45f, (v - 0.5f) / 0.48f);
    if (wing > 1)
      return Pack(0, 0, 0, 0);
    const float spot = std::hypot(u - 0.4f, v - 0.4f) < 0.12f ? 1.0f : 0.0f;
    return Pack(1, 1 - 0.8f * spot, 0.55f - 0.4f * spot, 0.1f + 0.3f * spot);
  });
}

// Four frames of a foam ring growing across the sheet.
SArgbImage SputterSheet() {
  return Paint(128, 32, [](float u, float v) {
    const int frame = std::min(3, static_cast<int>(u * 4));
    const float cu = u * 4 - frame;
    const float r = std::hypot(cu - 0.5f, v - 0.5f) * 2;
    const float ring = std::exp(-std::pow((r - 0.3f - 0.15f * frame) * 8, 2.0f));
    return Pack(ring, 0.9f, 0.95f, 1);
  });
}

SLevelScene DecorSector() {
  SLevelScene s;
  s.clones = {{"ground", 300, "decor_ground", true, true, LevelMatrix(0, 0, 0), {{"VisibleDistance", "-1"}}}};
  int id = 1;
  auto dummy = [&](float x, float y, float z, SLevelProperties p, float yaw = 0) {
    s.dummies.push_back({id, "decor" + std::to_string(id), LevelMatrix(x, y, z, yaw), std::move(p)});
    return id++;
  };
  // A copse of billboard trees in the north-west.
  std::vector<int32_t> trees = {dummy(-350, 250, 0, {{"Loader", "NiceObject3"}, {"VisibleDistance", "8000"},
                                                    {"StartFade", "7000"}, {"TextureName", "tree.tga"}})};
  const float treeSpots[6][2] = {{-500, 150}, {-420, 330}, {-300, 200}, {-250, 380}, {-180, 260}, {-480, 420}};
  for (int i = 0; i < 6; ++i)
    trees.push_back(dummy(treeSpots[i][0], treeSpots[i][1], 110,
                          {{"width", "130"}, {"height", "220"}, {"RotationSpeed", i % 2 ? "0.8" : "0.4"}}));
  s.groups.push_back({"trees", trees});
  // A patch of swinging grass in front, on a 2 x 2 sheet.
  std::vector<int32_t> grass = {dummy(-100, -100, 0, {{"Loader", "NiceObjectGrass"}, {"VisibleDistance", "6000"},
                                                     {"StartFade", "5000"}, {"TextureName", "grass_sheet"},
                                                     {"SpriteColumns", "2"}, {"SpriteRows", "2"}, {"Swing", "0.3"}})};
  for (int i = 0; i < 24; ++i)
    grass.push_back(dummy(-260 + (i % 6) * 60.0f, -220 + (i / 6) * 60.0f + (i % 2) * 20, 0,
                          {{"width", "50"}, {"height", "60"}, {"SpriteNumber", std::to_string(i)}}));
  s.groups.push_back({"grass", grass});
  // Three signs standing east, each a cell of the sheet.
  s.groups.push_back(
      {"signs",
       {dummy(300, -150, 0, {{"Loader", "StaticQuad"}, {"VisibleDistance", "8000"}, {"StartFade", "7000"},
                             {"TextureName", "sign_sheet.tga"}, {"SpriteColumns", "2"}, {"SpriteRows", "2"},
                             {"RGB", "255 255 255"}}),
        dummy(180, -200, 0, {{"width", "240"}, {"height", "240"}, {"SpriteNumber", "0"}}),
        dummy(320, -150, 0, {{"width", "240"}, {"height", "240"}, {"SpriteNumber", "1"}}),
        dummy(460, -100, 0, {{"width", "240"}, {"height", "240"}, {"SpriteNumber", "2"}}, 0.6f)}});
  // A fence along the south-west, one picture repeated four times across.
  s.groups.push_back({"fence",
                      {dummy(-300, -350, 0, {{"Loader", "StaticQuad"}, {"VisibleDistance", "8000"},
                                             {"StartFade", "7000"}, {"TextureName", "fence"}, {"SpriteColumns", "1"},
                                             {"SpriteRows", "1"}, {"RGB", "255 255 255"}}),
                       dummy(-300, -350, 0, {{"width", "1000"}, {"height", "160"}, {"SpriteNumber", "0"},
                                             {"RepeatU", "4"}})}});
  // A light shaft falling from high up onto a spot in the middle.
  s.groups.push_back({"light",
                      {dummy(50, 100, 2, {{"Loader", "VolumeLight"}, {"MaxVisibleDistance", "9000"},
                                          {"MinVisibleDistance", "50"}, {"MaxStartFade", "8000"},
                                          {"MinStartFade", "150"}, {"radius", "160"},
                                          {"TextureNameLight", "lightshaft.tga"}, {"TextureNameSpot", "lightspot"}}),
                       dummy(150, 200, 700, {{"radius", "260"}})}});
  // A waterfall over the north edge and its spray at the foot.
  s.groups.push_back({"fall",
                      {dummy(200, 600, 420, {{"WaterFall_Left", "1"}}), dummy(450, 600, 420, {{"WaterFall_Right", "1"}}),
                       dummy(325, 450, 0, {{"WaterFall_Bottom", "1"}, {"ParticleScale", "0.8"}})}});
  s.groups.push_back({"spray",
                      {dummy(325, 430, 2, {{"Loader", "WaterSputter"}, {"VisibleDistance", "6000"},
                                           {"StartFade", "5000"}, {"TextureName", "sputter_sheet"},
                                           {"SpriteColumns", "4"}, {"SpriteRows", "1"}}),
                       dummy(260, 420, 2, {{"width", "90"}, {"height", "70"}}),
                       dummy(330, 400, 2, {{"width", "90"}, {"height", "70"}}),
                       dummy(400, 420, 2, {{"width", "90"}, {"height", "70"}})}});
  // Butterflies between the grass and the trees.
  s.groups.push_back({"butterflies",
                      {dummy(-200, 0, 80, {{"Loader", "ButterFly"}, {"ButterFlyCount", "6"}}),
                       dummy(-250, -120, 70, {{"ButterFlyPoint", "1"}, {"radius", "60"}}),
                       dummy(-120, 60, 110, {{"ButterFlyPoint", "1"}, {"radius", "60"}}),
                       dummy(-320, 80, 90, {{"ButterFlyPoint", "1"}, {"radius", "40"}})}});
  return s;
}

}  // namespace

bool BuildSampleDecorations(const SSampleGame& game) {
  struct STexture {
    const char* name;
    SArgbImage image;
  };
  const STexture textures[] = {{"tree", Tree()},           {"grass_sheet", GrassSheet()}, {"sign_sheet", SignSheet()},
                               {"lightshaft", LightShaft()}, {"lightspot", LightSpot()},   {"water_spater", WaterDrop()},
                               {"butterfly", Butterfly()}, {"sputter_sheet", SputterSheet()},
                               {"fence", Fence()}};
  std::vector<SResEntry> list = {{"Model", "ground", "Props\\Ground.bmo", {{"Static", "true"}}}};
  for (const STexture& t : textures) {
    const std::string file = std::string("World\\Decor\\Textures\\") + t.name + ".tga";
    if (!WriteGameFile(game.Data(), file, WriteTga(t.image, true))) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
      return false;
    }
    list.push_back({"Texture", t.name, file, {}});
  }
  const std::pair<const char*, std::string> files[] = {
      {"World\\Levels\\Decor.txt", WriteLevelText(DecorSector())},
      {"World\\Levels\\DecorLevel.txt", WriteLevelFile({"World\\Levels\\Decor.txt"})},
      {"General\\Config\\decorlevel.xml", WriteResList(list)},
  };
  for (const auto& [path, bytes] : files)
    if (bytes.empty() || !WriteGameFile(game.Data(), path, bytes)) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", path);
      return false;
    }
  return true;
}
