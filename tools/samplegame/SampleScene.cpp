// The test scene of the sample game: what the viewer's "scene" mode shows through
// a camera (static props, a house with a far model, animated figures, translucent
// panes on a ground plane), declared in its own resource list.
//
// Files, under the data folder (beside the props and the figure):
//   Props\House_1.bmo                     the house's far model: one wall block, one roof
//   Props\Pane.bmo, Props\PaneGold.bmo    upright 80 x 80 quads facing -y
//   Props\Ground.bmo                      a 1600 x 1600 ground quad facing up
//   Props\Materials\PaneBlue.mat, PaneGold.mat, Grass.mat   plain colours
//   General\Config\testscene.xml          the scene's resource list:
//     Model "crate", "tree" (static), "house" (static, UseAlternative) with
//     "house_1", "pane", "panegold", "ground" (static), "scenefigure" (animated);
//     Anim "scenefigure_walk", "scenefigure_idle"
#include <cstdio>

#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

const uint8_t kFirstBone[4] = {255, 0, 0, 0};

// One quad of two triangles from four corners in order, with a face normal.
SBmoMesh Quad(const char* material, const float corners[4][3], const float normal[3]) {
  SBmoMesh mesh;
  mesh.material = material;
  mesh.palette = {0};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) {
    SBmoVertex v;
    v.x = corners[i][0], v.y = corners[i][1], v.z = corners[i][2];
    v.nx = normal[0], v.ny = normal[1], v.nz = normal[2];
    v.u = (i == 1 || i == 2) ? 1.0f : 0.0f;
    v.v = (i >= 2) ? 1.0f : 0.0f;
    for (int b = 0; b < 4; ++b)
      v.bytes[b] = kFirstBone[b];
    mesh.vertices.push_back(v);
  }
  return mesh;
}

SBmoModel Single(const char* name, SBmoMesh mesh) {
  SBmoModel model;
  model.name = name;
  model.bones = {BmoBone("Root")};
  model.meshes = {mesh};
  return model;
}

SBmoModel Pane(const char* name, const char* material) {
  const float corners[4][3] = {{-40, 0, 0}, {40, 0, 0}, {40, 0, 80}, {-40, 0, 80}};
  const float normal[3] = {0, -1, 0};
  return Single(name, Quad(material, corners, normal));
}

SBmoModel Ground() {
  const float corners[4][3] = {{-800, -800, 0}, {800, -800, 0}, {800, 800, 0}, {-800, 800, 0}};
  const float normal[3] = {0, 0, 1};
  return Single("Ground", Quad("Grass", corners, normal));
}

// The house at a distance: the wall's block in a plain colour and one flat roof.
SBmoModel FarHouse() {
  SBmoModel model;
  model.name = "House_1";
  model.bones = {BmoBone("Root")};
  SBmoMesh wall, roof;
  wall.material = "Bark";
  wall.palette = {0};
  BmoAddBox(wall, -80, -60, 0, 80, 60, 100, kFirstBone);
  roof.material = "Roof";
  roof.palette = {0};
  BmoAddBox(roof, -90, -70, 100, 90, 70, 130, kFirstBone);
  model.meshes = {wall, roof};
  return model;
}

std::vector<SResEntry> SceneResources() {
  const std::pair<std::string, std::string> isStatic{"Static", "true"};
  return {
      {"Model", "crate", "Props\\Crate.bmo", {isStatic}},
      {"Model", "tree", "Props\\Tree.bmo", {isStatic}},
      {"Model", "house", "Props\\House.bmo", {isStatic, {"UseAlternative", "true"}}},
      {"Model", "house_1", "Props\\House_1.bmo", {isStatic}},
      {"Model", "pane", "Props\\Pane.bmo", {isStatic}},
      {"Model", "panegold", "Props\\PaneGold.bmo", {isStatic}},
      {"Model", "ground", "Props\\Ground.bmo", {isStatic}},
      {"Model", "scenefigure", "Characters\\Figure\\Figure.bmo", {{"Static", "false"}}},
      {"Anim", "scenefigure_walk", "Characters\\Figure\\Figure_Walk.ban", {}},
      {"Anim", "scenefigure_idle", "Characters\\Figure\\Figure_Idle.ban", {}},
  };
}

}  // namespace

bool BuildTestScene(const SSampleGame& game) {
  const std::string list = WriteResList(SceneResources());
  struct SFile {
    const char* path;
    std::string bytes;
  };
  const SFile files[] = {
      {"Props\\House_1.bmo", WriteBmo(FarHouse(), 0x0202)},
      {"Props\\Pane.bmo", WriteBmo(Pane("Pane", "PaneBlue"), 0x0202)},
      {"Props\\PaneGold.bmo", WriteBmo(Pane("PaneGold", "PaneGold"), 0x0202)},
      {"Props\\Ground.bmo", WriteBmo(Ground(), 0x0202)},
      {"Props\\Materials\\PaneBlue.mat", WriteMat(MatDiffuse("Diffuse", 60, 140, 255))},
      {"Props\\Materials\\PaneGold.mat", WriteMat(MatDiffuse("Diffuse", 255, 200, 40))},
      {"Props\\Materials\\Grass.mat", WriteMat(MatDiffuse("Diffuse", 70, 130, 60))},
      {"General\\Config\\testscene.xml", list},
  };
  for (const SFile& f : files)
    if (f.bytes.empty() || !WriteGameFile(game.Data(), f.path, f.bytes)) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", f.path);
      return false;
    }
  return true;
}
