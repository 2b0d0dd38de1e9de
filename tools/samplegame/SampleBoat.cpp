// The rowing race's sample content: the oars and the two oarsmen with every clip
// they play, the lily with its clip, the pick sound, the counters' back plate and
// the portraits, the lilies' effect pictures and the lake's walk mesh.
//
// Stroke clips last 1.5 s and rest clips 2 s (the game speeds them to a second);
// breathing and resting loop, the others play once.
//
// Files, under the data folder:
//   Boat\Models\<model>.bmo, Boat\Anims\<clip>.ban   figures and clips
//   Boat\Textures\<name>.tga                         "gui-back", "luna", "ailo", "turbulence", "magic2", "gui-num"
//   Boat\Sounds\sorval_cvetok.wav                    the pick
//   Boat\Models\path.bpa                             the lake: a disc of 110 m round the centre
//   Boat\Config\res.xml                              the list of all but the digits
//   Boat\Config\res_m.xml                            the digit atlas "gui-num"
#include <cmath>
#include <string>
#include <vector>

#include "tools/formats/BpaWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/DigitAtlas.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleBoat.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

const char kModels[] = "Boat\\Models\\";
const char kAnims[] = "Boat\\Anims\\";
const char kTextures[] = "Boat\\Textures\\";

struct SClipSet {
  const char* figure;
  std::vector<SSampleClip> clips;
};

std::vector<SSampleClip> OarClips(const std::string& p, const std::string& breathe, bool ownRest) {
  std::vector<SSampleClip> clips = {{p + "leftb", 1.5f, false, {}},
                                    {p + "rightb", 1.5f, false, {}},
                                    {p + "left", 1.5f, false, {}},
                                    {p + "right", 1.5f, false, {}},
                                    {breathe, 3.0f, true, {}}};
  if (ownRest) {
    clips.push_back({p + "startrest", 2.0f, false, {}});
    clips.push_back({p + "rest", 2.0f, true, {}});
    clips.push_back({p + "endrest", 2.0f, false, {}});
  }
  return clips;
}

std::vector<SClipSet> ClipSets() {
  std::vector<SClipSet> sets;
  sets.push_back({"oar", OarClips("oar", "oarbreathe", true)});
  SClipSet artus{"artus_oar", OarClips("artus_oar", "artus_oarbreathe", true)};
  for (const char* c : {"artus_oarturnleft", "artus_oarturnright", "artus_oarwink"})
    artus.clips.push_back({c, 1.0f, false, {}});
  for (const char* c : {"artus_oarmovelegs1", "artus_oarmovelegs2", "artus_oarunmovelegs1", "artus_oarunmovelegs2"})
    artus.clips.push_back({c, 0.8f, false, {}});
  sets.push_back(artus);
  SClipSet oli{"oli", OarClips("oli_oar", "oli_breathe", false)};
  for (const char* c : {"oli_turnleft", "oli_turnright", "oli_wink"})
    oli.clips.push_back({c, 1.0f, false, {}});
  sets.push_back(oli);
  sets.push_back({"lily", {{"lily", 2.0f, true, {}}}});
  return sets;
}

SSampleFigure Figure(const std::string& name) {
  if (name == "lily")
    return {name, {{"Stem", "", {0, 0, 2}}, {"Petal", "Stem", {6, 0, 5}}}};
  if (name == "oar" || name == "enemyoar")
    return {name, {{"Grip", "", {0, 0, 30}}, {"BladeL", "Grip", {-60, 0, 10}}, {"BladeR", "Grip", {60, 0, 10}}}};
  return {name, {{"Body", "", {0, 0, 30}}, {"Head", "Body", {0, 0, 50}}, {"Legs", "Body", {0, 15, 20}}}};
}

// A flat disc of water, 32 triangles round the centre.
std::string LakeMesh() {
  SBpaMesh mesh;
  mesh.originX = mesh.originY = -BOAT_LAKE_GRID / 2;
  mesh.cells = 16;
  mesh.cellWidth = mesh.cellDepth = BOAT_LAKE_GRID / 16;
  constexpr int kSides = 32;
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 6.2831853f * i / kSides, a1 = 6.2831853f * (i + 1) / kSides;
    BpaAddTriangle(mesh, QVec3(0, 0, 0), QVec3(BOAT_LAKE_RADIUS * std::cos(a0), BOAT_LAKE_RADIUS * std::sin(a0), 0),
                   QVec3(BOAT_LAKE_RADIUS * std::cos(a1), BOAT_LAKE_RADIUS * std::sin(a1), 0));
  }
  return WriteBpa(mesh);
}

}  // namespace

bool BuildBoat(const SSampleGame& game) {
  std::vector<SResEntry> list;
  for (const SClipSet& set : ClipSets()) {
    const SSampleFigure figure = Figure(set.figure);
    bool ok = WriteSampleFigure(game, kModels, figure, &list);
    for (const SSampleClip& clip : set.clips)
      ok = ok && WriteSampleClip(game, kAnims, figure, clip, &list);
    if (!ok)
      return false;
  }
  // The rival's oars: the oar's figure under its own name, playing the oar's clips.
  if (!WriteSampleFigure(game, kModels, Figure("enemyoar"), &list))
    return false;
  const struct {
    const char* name;
    uint32_t argb;
  } textures[] = {{"gui-back", 0xFF3060A0u}, {"luna", 0xFFF0A0C0u},       {"ailo", 0xFF60C060u},
                  {"turbulence", 0x80FFFFC0u}, {"magic2", 0xC0FFE080u}};
  for (const auto& t : textures)
    if (!WriteSampleTexture(game, kTextures, t.name, t.argb, &list))
      return false;
  if (!WriteSampleTone(game, "Boat\\Sounds\\", "sorval_cvetok", 1320, 0.3f, &list))
    return false;
  std::vector<SResEntry> digits = {{"Texture", "gui-num", std::string(kTextures) + "gui-num.tga", {}}};
  return WriteGameFile(game.Data(), std::string(kTextures) + "gui-num.tga",
                       WriteTga(MakeDigitAtlas(32, 32, 0xFFFFF0C0u, 0x00000000u), true)) &&
         WriteGameFile(game.Data(), BOAT_PATH_FILE, LakeMesh()) &&
         WriteGameFile(game.Data(), BOAT_RES_LIST, WriteResList(list)) &&
         WriteGameFile(game.Data(), BOAT_DIGITS_LIST, WriteResList(digits));
}
