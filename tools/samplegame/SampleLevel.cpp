// The sample level: two sectors of props, a walking figure and dummies, listed in a
// level file, and the resource list that names their models. (The world's own
// binary sector levels come from BuildWorld.)
//
// Files, under the data folder:
//   World\Levels\SampleLevel.txt     the level file naming the two tag-text sectors
//   World\Levels\Sector1.txt         ground, crates, trees, a house, a figure, a box
//                                    marker, a start dummy, a three-dummy path group,
//                                    sound zones and a terrain border group
//   World\Levels\Sector2.txt         the neighbouring ground (1600 along +x) with houses,
//                                    trees, crates, two cloud dummies and a leaf group
//   General\Config\samplelevel.xml   Model "crate", "tree", "house" (with "house_1"),
//                                    "ground", "dummy" (static), "levelfigure" (animated)
//                                    with its Anim "levelfigure"
// The props come from BuildProps, the far house and ground from BuildTestScene, the
// figure from BuildSkinnedFigure.
#include <cstdio>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

std::vector<SResEntry> LevelResources() {
  const std::pair<std::string, std::string> isStatic{"Static", "true"};
  return {
      {"Model", "crate", "Props\\Crate.bmo", {isStatic}},
      {"Model", "tree", "Props\\Tree.bmo", {isStatic}},
      {"Model", "house", "Props\\House.bmo", {isStatic, {"UseAlternative", "true"}}},
      {"Model", "house_1", "Props\\House_1.bmo", {isStatic}},
      {"Model", "ground", "Props\\Ground.bmo", {isStatic}},
      {"Model", "dummy", "Props\\Crate.bmo", {isStatic}},
      {"Model", "levelfigure", "Characters\\Figure\\Figure.bmo", {{"Static", "false"}}},
      {"Anim", "levelfigure", "Characters\\Figure\\Figure_Walk.ban", {}},
  };
}

// Props are seen from across both sectors unless told otherwise.
SLevelClone Clone(const char* model, const char* name, float x, float y, float yaw = 0,
                  SLevelProperties p = {{"VisibleDistance", "6000"}, {"StartFade", "5000"}}) {
  return {model, 0, name, true, true, LevelMatrix(x, y, 0, yaw), std::move(p)};
}

SLevelScene FirstSector() {
  SLevelScene s;
  s.clones = {
      Clone("ground", "ground1", 0, 0, 0, {{"VisibleDistance", "-1"}}),
      Clone("crate", "crate1", -160, -40, 0.3f),
      Clone("crate", "crate2", -110, 60, 0.9f, {{"ObjectColor", "255 200 160"}, {"VisibleDistance", "6000"}}),
      Clone("crate", "crate3", 170, -90),
      Clone("tree", "tree1", 150, 120),
      Clone("tree", "tree2", -240, 170),
      Clone("house", "house1", -60, 280, 0, {{"VisibleDistance", "6000"}, {"StartFade", "5000"}}),
      Clone("levelfigure", "walker", 0, -100, 3.14159f),
      Clone("box1", "marker", 240, -200),
  };
  s.dummies = {
      {1, "start", LevelMatrix(0, -300, 0), {{"Loader", "start"}}},
      {2, "path_a", LevelMatrix(-300, -300, 0), {{"Loader", "path"}, {"speed", "40"}}},
      {3, "path_b", LevelMatrix(0, 400, 0), {}},
      {4, "path_c", LevelMatrix(300, -300, 0), {}},
      // Ambient loops west of the start, the music back to the east, a positional
      // sound by the house; a border with sand north of the line y = 600.
      {5, "birds", LevelMatrix(-400, 0, 0), {{"loader", "sound"}, {"radius", "250"}, {"sound", "birds"}}},
      {6, "wind", LevelMatrix(-500, 100, 0), {{"loader", "sound"}, {"radius", "250"}, {"sound", "wind"}}},
      {7, "quiet", LevelMatrix(600, 0, 0), {{"loader", "sound_cancel"}, {"radius", "200"}}},
      {8, "house_sound", LevelMatrix(-60, 280, 0), {{"loader", "sound_source"}, {"radius", "400"}, {"sound", "birds"}}},
      {9, "border_a", LevelMatrix(-1000, 600, 0),
       {{"Loader", "terraintype"}, {"RightTerrain", "stone"}, {"LeftTerrain", "sand"}}},
      {10, "border_b", LevelMatrix(1000, 600, 0), {}},
  };
  s.groups = {{"path", {2, 3, 4}}, {"border", {9, 10}}};
  for (size_t i = 0; i < s.clones.size(); ++i)
    s.clones[i].id = 100 + static_cast<int>(i);
  return s;
}

SLevelScene SecondSector() {
  SLevelScene s;
  s.clones = {
      Clone("ground", "ground2", 1600, 0, 0, {{"VisibleDistance", "-1"}}),
      Clone("house", "house2", 1500, 200, 0.5f, {{"VisibleDistance", "6000"}, {"StartFade", "5000"}}),
      Clone("house", "house3", 1800, -150, -0.7f, {{"VisibleDistance", "6000"}, {"StartFade", "5000"}}),
      Clone("tree", "tree3", 1350, -250),
      Clone("tree", "tree4", 1900, 300),
      Clone("crate", "crate4", 1450, -60),
      Clone("crate", "crate5", 1490, -40, 0.4f),
  };
  s.dummies = {
      {11, "cloud_a", LevelMatrix(1400, 0, 150), {{"Loader", "magic"}}},
      {12, "cloud_b", LevelMatrix(1750, 100, 180), {{"Loader", "magic"}, {"count", "60"}}},
      {13, "leaf_from", LevelMatrix(1300, 300, 50), {}},
      {14, "leaf_to", LevelMatrix(1700, 350, 0), {{"loader", "Leaf"}}},
  };
  s.groups = {{"leaves", {13, 14}}};
  for (size_t i = 0; i < s.clones.size(); ++i)
    s.clones[i].id = 200 + static_cast<int>(i);
  return s;
}

}  // namespace

bool BuildSampleLevel(const SSampleGame& game) {
  const SLevelScene first = FirstSector(), second = SecondSector();
  struct SFile {
    const char* path;
    std::string bytes;
  };
  const SFile files[] = {
      {"World\\Levels\\Sector1.txt", WriteLevelText(first)},
      {"World\\Levels\\Sector2.txt", WriteLevelText(second)},
      {"World\\Levels\\SampleLevel.txt", WriteLevelFile({"World\\Levels\\Sector1.txt", "World\\Levels\\Sector2.txt"})},
      {"General\\Config\\samplelevel.xml", WriteResList(LevelResources())},
  };
  for (const SFile& f : files)
    if (f.bytes.empty() || !WriteGameFile(game.Data(), f.path, f.bytes)) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", f.path);
      return false;
    }
  return true;
}
