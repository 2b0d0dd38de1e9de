// The level effects' sample: a one-sector level whose dummies lay out every kind
// of level effect (a bird path, two magic clouds, a magic pear, a dandelion emitter
// and a leaf stream) over the test scene's ground, with the effects' textures.
//
// Files, under the data folder:
//   World\Textures\birds.tga          256 x 256: a 4 x 4 sheet, one flap cycle a
//                                     row, a different plumage each row
//   World\Textures\leaf.tga           64 x 64 autumn leaf
//   World\Textures\seed.tga           64 x 64 dandelion seed, its tuft at the top
//   World\Levels\EffectsSector.txt    ground, two trees and the effect dummies
//   World\Levels\EffectsLevel.txt     the level file naming the sector
//   General\Config\leveleffects.xml   Model "ground", "tree"; Texture "birds",
//                                     "leaf", "seed" and "magic2" (the sky's mote)
// The ground comes from BuildTestScene, the tree from BuildProps, "magic2" from
// BuildSkyTextures.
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
#include "tools/samplegame/SampleGame.h"

namespace {

constexpr float kPi = 3.1415927f;

float Coverage(float distance, float edge) { return std::fmax(0.0f, std::fmin(1.0f, 1 - distance / edge)); }

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::fmax(0.0f, std::fmin(1.0f, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Four frames of a flying bird seen from the side, facing left: a body, a head and
// two wings whose tips rise and fall over the row.
SArgbImage Birds() {
  const float plumage[4][3] = {{0.12f, 0.12f, 0.16f}, {0.45f, 0.3f, 0.2f}, {0.85f, 0.85f, 0.9f}, {0.2f, 0.3f, 0.55f}};
  return Paint(256, 256, [&](float u, float v) {
    const int column = std::min(3, static_cast<int>(u * 4)), row = std::min(3, static_cast<int>(v * 4));
    const float x = u * 4 - column, y = v * 4 - row;  // 0..1 in the cell, y down
    const float tip = 0.5f - 0.32f * std::cos(column * kPi / 2);  // wing tip height
    float d = std::hypot((x - 0.52f) / 0.26f, (y - 0.55f) / 0.09f) - 1;  // body
    d = std::fmin(d, std::hypot(x - 0.25f, y - 0.5f) / 0.07f - 1);        // head
    const float wing = std::fmin(SegmentDistance(x, y, 0.5f, 0.52f, 0.4f, tip),
                                 SegmentDistance(x, y, 0.58f, 0.52f, 0.72f, tip));
    d = std::fmin(d, wing / 0.045f - 1);
    const float* c = plumage[row];
    return Pack(d < 0 ? 1.0f : 0.0f, c[0], c[1], c[2]);
  });
}

// A pointed oval leaf with a darker midrib, red-orange.
SArgbImage Leaf() {
  return Paint(64, 64, [](float u, float v) {
    const float half = 0.38f * std::sin(v * kPi);
    const float d = std::fabs(u - 0.5f);
    const float inside = half > 0 ? Coverage(d, half) : 0.0f;
    const float rib = d < 0.025f ? 0.7f : 1.0f;
    return Pack(inside > 0.05f ? 1.0f : 0.0f, 0.9f * rib, (0.45f + 0.2f * v) * rib, 0.15f * rib);
  });
}

// A dandelion seed: a thin stalk and, at the top, a tuft of fine white rays.
SArgbImage Seed() {
  return Paint(64, 64, [](float u, float v) {
    const float stalk = std::fabs(u - 0.5f) < 0.02f && v > 0.35f && v < 0.95f ? 0.9f : 0.0f;
    const float dx = u - 0.5f, dy = v - 0.3f;
    const float r = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);
    const float rays = r < 0.28f && dy < 0.05f ? 0.5f + 0.5f * std::cos(angle * 14) : 0.0f;
    const float alpha = std::fmax(stalk, rays * Coverage(r, 0.28f) * 1.5f);
    return Pack(alpha, 0.97f, 0.97f, 0.92f);
  });
}

SLevelDummy Dummy(int32_t id, const char* name, float x, float y, float z, SLevelProperties p = {}) {
  return {id, name, LevelMatrix(x, y, z), std::move(p)};
}

SLevelScene EffectsSector() {
  SLevelScene s;
  s.clones = {
      {"ground", 1, "ground", true, true, LevelMatrix(0, 0, 0), {{"VisibleDistance", "-1"}}},
      {"tree", 2, "tree1", true, true, LevelMatrix(-350, 250, 0), {{"VisibleDistance", "6000"}, {"StartFade", "5000"}}},
      {"tree", 3, "tree2", true, true, LevelMatrix(420, 320, 0, 0.7f),
       {{"VisibleDistance", "6000"}, {"StartFade", "5000"}}},
  };
  s.dummies = {
      // Birds: a path over the whole ground, about three birds on it at a time.
      Dummy(1, "birdpath_a", -700, -300, 250, {{"Loader", "path"}, {"count", "3"}, {"size", "40"}}),
      Dummy(2, "birdpath_b", -250, 350, 380),
      Dummy(3, "birdpath_c", 300, 250, 320),
      Dummy(4, "birdpath_d", 700, -350, 260),
      // Two sparkle clouds.
      Dummy(5, "magic_a", -250, -80, 90,
            {{"Loader", "magic"}, {"texture", "magic2"}, {"count", "60"}, {"upradius", "45"}, {"rightradius", "70"},
             {"size", "12"}, {"visibledist", "3000"}}),
      Dummy(6, "magic_b", 200, 120, 110,
            {{"Loader", "MAGIC"}, {"texture", "magic2"}, {"count", "100"}, {"upradius", "30"},
             {"rightradius", "40"}, {"size", "9"}, {"visibledist", "3000"}}),
      // A magic pear: its top and a point of its rim on the ground.
      Dummy(7, "pear_top", 0, -250, 130, {{"Loader", "magicpear"}, {"count", "30"}, {"size", "24"}}),
      Dummy(8, "pear_rim", 40, -250, 0),
      // Dandelion seeds in the east: the ground marker and three release points.
      Dummy(9, "dandelion", 200, -150, 0,
            {{"Loader", "dandelion"}, {"count", "20"}, {"texture", "seed"}, {"size", "18"}}),
      Dummy(10, "release_a", 150, -200, 280),
      Dummy(11, "release_b", 230, -100, 300),
      Dummy(12, "release_c", 260, -220, 260),
      // Leaves from high in the west down to the ground.
      Dummy(13, "leaf_from", -250, -50, 200),
      Dummy(14, "leaf_to", -120, -150, 0,
            {{"loader", "leaf"}, {"texture", "leaf.bmp"}, {"frequency", "1.5"}, {"sizex", "12"}, {"sizey", "9"},
             {"color", "255 200 160"}}),
  };
  s.groups = {{"birds", {1, 2, 3, 4}}, {"pear", {7, 8}}, {"seeds", {9, 10, 11, 12}}, {"leaves", {13, 14}}};
  return s;
}

}  // namespace

bool BuildLevelEffects(const SSampleGame& game) {
  struct SFile {
    std::string path;
    std::string bytes;
  };
  const std::vector<SResEntry> list = {
      {"Model", "ground", "Props\\Ground.bmo", {{"Static", "true"}}},
      {"Model", "tree", "Props\\Tree.bmo", {{"Static", "true"}}},
      {"Texture", "birds", "World\\Textures\\birds.tga", {}},
      {"Texture", "leaf", "World\\Textures\\leaf.tga", {}},
      {"Texture", "seed", "World\\Textures\\seed.tga", {}},
      {"Texture", "magic2", "World\\Textures\\magic2.tga", {}},
  };
  const SFile files[] = {
      {"World\\Textures\\birds.tga", WriteTga(Birds(), true)},
      {"World\\Textures\\leaf.tga", WriteTga(Leaf(), true)},
      {"World\\Textures\\seed.tga", WriteTga(Seed(), true)},
      {"World\\Levels\\EffectsSector.txt", WriteLevelText(EffectsSector())},
      {"World\\Levels\\EffectsLevel.txt", WriteLevelFile({"World\\Levels\\EffectsSector.txt"})},
      {"General\\Config\\leveleffects.xml", WriteResList(list)},
  };
  for (const SFile& f : files)
    if (f.bytes.empty() || !WriteGameFile(game.Data(), f.path, f.bytes)) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", f.path.c_str());
      return false;
    }
  return true;
}
