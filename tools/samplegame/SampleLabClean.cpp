// The lab cleaning game's content: the five laboratories (room, back and front
// scenes in the scale the game enlarges three times), one piece of equipment per
// name of every level standing on the level's blocked tiles, each with its clip
// (the two cloud pieces carry the puffing bones), the floor's dirt, bubble, shine
// and cloud pictures, the display's pictures and layout, the equipment's timing,
// the eight sounds, Luna with the pump and her twelve clips, the pause file, the
// phrases, Artus's offer of a visit, and the lists naming it all (the lab's own list
// also names the widget and pause pictures the mode's screens draw).
//
// Files, under the data folder:
//   LabClean\models\Level<n>\Terrain\lab<n>.bsc                  the room
//   LabClean\models\Level<n>\Terrain\lab<n>_transparent_back.bsc  a glass back panel
//   LabClean\models\Level<n>\Terrain\lab<n>_transparent_front.bsc a low glass rail
//   LabClean\models\Level<n>\Terrain\Textures\, Materials\        their pictures
//   LabClean\models\Equipment\level<n>-<name>.bmo                 the equipment
//   LabClean\Anims\level<n>-<name>_anim.ban                       its clips
//   LabClean\Textures\<name>.tga, LabClean\Sounds\<name>.wav
//   LabClean\Config\res.xml, res_m.xml, anim_params.xml, gui_params.xml, pause.xml
//   LabClean\models\Luna\luna.bmo, apparatus.bmo             Luna and the pump
//   LabClean\Anims\luna_<clip>.ban                              her twelve clips
//   Dialogs\NPCs\Artus.xml                                     a lab visit to play
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "minigames/labclean/LabLayouts.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LabCleanFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabClean.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

constexpr float kSceneScale = 3;  // the game draws the scenes three times larger
const uint8_t kFull[4] = {128, 128, 128, 128};

bool Write(const SSampleGame& game, const std::string& file, const std::string& bytes) {
  if (!bytes.empty() && WriteGameFile(game.Data(), file, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

float Clamp01(float v) { return std::fmin(1.0f, std::fmax(0.0f, v)); }

// Brown dirt in blotches: the alpha varies so the two swirling layers show.
SArgbImage Dirt() {
  return Paint(64, [](float u, float v) {
    const float n = 0.5f + 0.25f * std::sin(u * 19.0f) * std::cos(v * 23.0f) + 0.25f * std::sin((u + v) * 31.0f);
    return Pack(0.55f + 0.45f * n, 0.45f, 0.3f, 0.12f);
  });
}

// A 4 x 2 flip-book: a bubble rising (or a glint widening) cell by cell.
SArgbImage Sheet(bool shine) {
  return Paint(256, 128, [shine](float u, float v) {
    const int cell = static_cast<int>(u * 4) + 4 * static_cast<int>(v * 2);
    const float cu = u * 4 - std::floor(u * 4), cv = v * 2 - std::floor(v * 2);
    const float t = (static_cast<float>(cell) + 0.5f) / 8;
    if (shine) {
      const float d = std::fabs((cu + cv) - 2 * t) / 0.25f;
      return Pack(Clamp01(1 - d) * 0.8f, 1, 1, 0.9f);
    }
    const float cy = 0.8f - 0.6f * t, r = std::hypot(cu - 0.5f, cv - cy) / (0.1f + 0.15f * t);
    const float ring = Clamp01(1 - std::fabs(r - 0.85f) / 0.15f) + (r < 0.85f ? 0.2f : 0.0f);
    return Pack(Clamp01(ring), 0.85f, 0.95f, 1);
  });
}

SArgbImage Puff() {
  return Paint(64, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return Pack(Clamp01(1 - r), 0.95f, 0.95f, 1);
  });
}

// The dirty-tiles picture: a tile with a brown stain.
SArgbImage DirtyTile() {
  return Paint(64, [](float u, float v) {
    const bool edge = u < 0.06f || v < 0.06f || u > 0.94f || v > 0.94f;
    const float stain = std::hypot(u - 0.45f, v - 0.55f);
    if (edge)
      return Pack(1, 0.9f, 0.9f, 0.95f);
    return stain < 0.3f ? Pack(1, 0.5f, 0.33f, 0.1f) : Pack(1, 0.7f, 0.78f, 0.8f);
  });
}

// A number box: a band around the digits' half of the picture, clear above and below,
// so that the hi-score table and its header, drawn under the boxes, stay readable.
SArgbImage MoneyBox(float r, float g, float b) {
  return Paint(128, 64, [=](float u, float v) {
    if (v < 0.22f || v > 0.78f)
      return Pack(0, 0, 0, 0);
    const bool border = u < 0.04f || u > 0.96f || v < 0.27f || v > 0.73f;
    return border ? Pack(1, 1, 0.85f, 0.4f) : Pack(0.85f, r, g, b);
  });
}

SArgbImage Tiles(float r, float g, float b) {
  return Paint(64, [=](float u, float v) {
    const bool grout = std::fmod(u * 4, 1.0f) < 0.06f || std::fmod(v * 4, 1.0f) < 0.06f;
    return grout ? Pack(1, r * 0.6f, g * 0.6f, b * 0.6f) : Pack(1, r, g, b);
  });
}

// A tile nobody steps on: dark slate inside a yellow and black striped border.
SArgbImage BlockedPlate() {
  return Paint(64, [](float u, float v) {
    const float edge = std::fmin(std::fmin(u, 1 - u), std::fmin(v, 1 - v));
    if (edge < 0.16f)
      return std::fmod((u + v) * 6, 1.0f) < 0.5f ? Pack(1, 0.95f, 0.8f, 0.1f) : Pack(1, 0.1f, 0.1f, 0.1f);
    return Pack(1, 0.22f, 0.22f, 0.26f);
  });
}

// A dry tile that never needs cleaning: a green mat with a light rim.
SArgbImage SafeMat() {
  return Paint(64, [](float u, float v) {
    const float edge = std::fmin(std::fmin(u, 1 - u), std::fmin(v, 1 - v));
    return edge < 0.08f ? Pack(1, 0.75f, 0.95f, 0.7f) : Pack(1, 0.3f, 0.68f, 0.32f);
  });
}

SBscVertex Vertex(float x, float y, float z, float u, float v) {
  SBscVertex p;
  p.x = x / kSceneScale;
  p.y = y / kSceneScale;
  p.z = z / kSceneScale;
  p.u = u;
  p.v = v;
  for (int i = 0; i < 4; ++i)
    p.bytes[i] = kFull[i];
  return p;
}

// A rectangle from (x0, y0, z0) along two edges, its texture repeated every `tile` units.
SBscBatch Panel(const char* material, const float a[3], const float b[3], const float c[3], const float d[3],
                float uMax, float vMax) {
  SBscBatch batch;
  batch.material = material;
  BscAddQuad(batch, Vertex(a[0], a[1], a[2], 0, 0), Vertex(b[0], b[1], b[2], uMax, 0),
             Vertex(c[0], c[1], c[2], uMax, vMax), Vertex(d[0], d[1], d[2], 0, vMax));
  return batch;
}

bool WriteScene(const SSampleGame& game, const std::string& file, const std::vector<SBscBatch>& batches) {
  SBscScene scene;
  SBscChunk chunk;
  chunk.batches = batches;
  scene.chunks = {chunk};
  BscFrameFor(scene, -400 / kSceneScale, -700 / kSceneScale, -20 / kSceneScale, 400 / kSceneScale,
              400 / kSceneScale, 400 / kSceneScale);
  return Write(game, file, WriteBsc(scene, 261));
}

bool WriteLab(const SSampleGame& game, int level) {
  const std::string folder = "LabClean\\models\\Level" + std::to_string(level) + "\\Terrain\\";
  const std::string lab = folder + "lab" + std::to_string(level);
  // Floor below the board, three walls.
  const float x0 = -320, x1 = 320, y0 = -560, y1 = 300, floorZ = -5, top = 320;
  const float f0[3] = {x0, y1, floorZ}, f1[3] = {x1, y1, floorZ}, f2[3] = {x1, y0, floorZ}, f3[3] = {x0, y0, floorZ};
  const float w0[3] = {x0, y1, top}, w1[3] = {x1, y1, top};
  const float l0[3] = {x0, y0, top}, r0[3] = {x1, y0, top};
  // Plates on the floor under the board tell the tiles apart before a step: a dark
  // plate with a hazard border where nothing may be stepped on (equipment or a hole),
  // a green mat on the tiles that never need cleaning (the start and the free tiles).
  // The grey floor is left to the dirty tiles, so a grey tile without dirt is wet.
  std::vector<SBscBatch> room = {Panel("Floor", f0, f1, f2, f3, 8, 10), Panel("Wall", w0, w1, f1, f0, 6, 3),
                                 Panel("Wall", l0, w0, f0, f3, 8, 3), Panel("Wall", w1, r0, f2, f1, 8, 3)};
  SBscBatch blocked, safe;
  blocked.material = "Blocked";
  safe.material = "Safe";
  const SLabLayout* layout = GetLabLayout(level);
  const float plateZ = -4, inset = 1;
  for (unsigned row = 0; row < layout->height; ++row)
    for (unsigned column = 0; column < layout->width; ++column) {
      const uint8_t code = layout->codes[row * layout->width + column];
      SBscBatch* batch = code == 3 || code == 4 ? &blocked : code == 5 || code == 6 ? &safe : nullptr;
      if (!batch)
        continue;
      const float left = layout->originX + kLabCellSize * static_cast<float>(column) + inset;
      const float right = left + kLabCellSize - 2 * inset;
      const float far = -layout->originY - kLabCellSize * static_cast<float>(row) - inset;
      const float near = far - kLabCellSize + 2 * inset;
      BscAddQuad(*batch, Vertex(left, far, plateZ, 0, 0), Vertex(right, far, plateZ, 1, 0),
                 Vertex(right, near, plateZ, 1, 1), Vertex(left, near, plateZ, 0, 1));
    }
  for (const SBscBatch* batch : {&blocked, &safe})
    if (!batch->vertices.empty())
      room.push_back(*batch);
  // A glass panel before the back wall, a low glass rail at the near edge.
  const float b0[3] = {-200, 280, 200}, b1[3] = {200, 280, 200}, b2[3] = {200, 280, 40}, b3[3] = {-200, 280, 40};
  const float n0[3] = {-300, -330, 25}, n1[3] = {300, -330, 25}, n2[3] = {300, -330, -5}, n3[3] = {-300, -330, -5};
  // Each level's walls take their own tint.
  const float tint = 0.55f + 0.08f * static_cast<float>(level);
  return WriteScene(game, lab + ".bsc", room) &&
         WriteScene(game, lab + "_transparent_back.bsc", {Panel("Glass", b0, b1, b2, b3, 1, 1)}) &&
         WriteScene(game, lab + "_transparent_front.bsc", {Panel("Glass", n0, n1, n2, n3, 1, 1)}) &&
         Write(game, folder + "Textures\\floor.tga", WriteTga(Tiles(0.85f, 0.88f, 0.9f), false)) &&
         Write(game, folder + "Textures\\wall.tga", WriteTga(Tiles(tint, 0.75f, 0.8f), false)) &&
         Write(game, folder + "Textures\\glass.tga", WriteTga(PaintSolid(0x60A0D8F0u), false)) &&
         Write(game, folder + "Materials\\Floor.mat", WriteMat(MatTextured("Texture1", "floor.tga"))) &&
         Write(game, folder + "Materials\\Wall.mat", WriteMat(MatTextured("Texture1", "wall.tga"))) &&
         Write(game, folder + "Materials\\Glass.mat", WriteMat(MatTextured("Texture1", "glass.tga"))) &&
         Write(game, folder + "Textures\\blocked.tga", WriteTga(BlockedPlate(), false)) &&
         Write(game, folder + "Textures\\safe.tga", WriteTga(SafeMat(), false)) &&
         Write(game, folder + "Materials\\Blocked.mat", WriteMat(MatTextured("Texture1", "blocked.tga"))) &&
         Write(game, folder + "Materials\\Safe.mat", WriteMat(MatTextured("Texture1", "safe.tga")));
}

// The steam vent of a level with clouds: drawn faint by the game, so it is a small
// box hidden inside the piece of equipment that shares its tile, with the bones the
// clouds puff from on that piece's top (36 units up).
bool WriteSteamVent(const SSampleGame& game, const SSampleFigure& figure, std::vector<SResEntry>* list) {
  SBmoModel model;
  model.name = figure.name;
  for (const SSampleBone& bone : figure.bones)
    model.bones.push_back(BmoBone(bone.name, bone.pivot[0], bone.pivot[1], bone.pivot[2]));
  model.bones[0].childCount = static_cast<int>(figure.bones.size()) - 1;
  SBmoMesh mesh;
  mesh.material = figure.name;
  mesh.palette = {0};
  const uint8_t ownBone[4] = {255, 0, 0, 0};
  const float* p = figure.bones[0].pivot;
  BmoAddBox(mesh, p[0] - 2, p[1] - 2, p[2] - 2, p[0] + 2, p[1] + 2, p[2] + 2, ownBone);
  model.meshes.push_back(mesh);
  const std::string folder = "LabClean\\models\\Equipment\\", file = folder + figure.name + ".bmo";
  if (!Write(game, file, WriteBmo(model, 0x0202)) ||
      !Write(game, folder + "Materials\\" + figure.name + ".mat", WriteMat(MatDiffuse("DiffuseSkin", 200, 200, 210))))
    return false;
  list->push_back({"Model", figure.name, file, {}});
  return true;
}

// The equipment of a level, each piece on a blocked tile of its layout (in turn);
// the steam vent on the tile of the piece after it.
bool WriteEquipment(const SSampleGame& game, int level, std::vector<SResEntry>* list) {
  const SLabLayout* layout = GetLabLayout(level);
  const SLabEquipment* equipment = GetLabEquipment(level);
  std::vector<std::pair<float, float>> spots;
  for (unsigned row = 0; row < layout->height; ++row)
    for (unsigned column = 0; column < layout->width; ++column)
      if (layout->codes[row * layout->width + column] == 4)
        spots.emplace_back(layout->originX + kLabCellSize * (column + 0.5f),
                           -layout->originY - kLabCellSize * (row + 0.5f));
  for (int i = 0; i < equipment->count; ++i) {
    const std::string name = "level" + std::to_string(level) + "-" + equipment->names[i];
    const bool vent = i == equipment->cloudIndex;
    const auto& spot = spots[static_cast<size_t>(vent ? i + 1 : i) % spots.size()];
    const float x = spot.first / 3, y = spot.second / 3;
    SSampleFigure figure{name, {{"__BONE__Root", "", {x, y, 3}}, {"__BONE__Top", "__BONE__Root", {x, y, 9}}}};
    if (vent) {
      if (level == 2)
        figure.bones = {{"__BONE__Root", "", {x, y, 3}},
                        {"__BONE__Bone17", "__BONE__Root", {x - 1.5f, y, 12}},
                        {"__BONE__Bone14", "__BONE__Root", {x + 1.5f, y, 12}}};
      else
        figure.bones = {{"__BONE__Root", "", {x, y, 3}}, {"__BONE__Bone30", "__BONE__Root", {x, y, 12}}};
    }
    if (!(vent ? WriteSteamVent(game, figure, list)
               : WriteSampleFigure(game, "LabClean\\models\\Equipment\\", figure, list)) ||
        !WriteSampleClip(game, "LabClean\\Anims\\", figure, {name + "_anim", 2.0f, true, {}}, list))
      return false;
  }
  return true;
}

// Fans and monitors run back to back; the rest in plays of 2 s with pauses of 3 s.
std::vector<SLabAnimEntry> AnimParams() {
  std::vector<SLabAnimEntry> entries;
  for (int level = 1; level <= 5; ++level) {
    const SLabEquipment* equipment = GetLabEquipment(level);
    for (int i = 0; i < equipment->count; ++i) {
      const std::string name = equipment->names[i];
      SLabAnimEntry e;
      if (name.find("Fan") == 0 || name.find("Monitor") == 0 || i == equipment->cloudIndex) {
        e.type = "Continous";
        e.duration = 2;
      } else {
        e.type = "Interval";
        e.duration = 2;
        e.waitInterval = 3;
      }
      e.tag = name;
      entries.push_back(e);
    }
  }
  return entries;
}

std::vector<SLabGuiEntry> GuiParams() {
  return {{"clock", {20, 20, 0}, 127, 129},
          {"clock_pizza", {20, 20, 0}, 127, 129},
          {"clock_number", {85, 91, 0}, 35, 35},
          // the counter right of its picture, clear of the hi-score table and its
          // header at every screen shape, its two digits clear of the screen's edge
          {"dirty_tiles", {496, 24, 0}, 60, 60},
          {"total_dirty_tiles_number", {606, 84, 0}, 26, 26},
          {"dirty_tiles_left_number", {606, 44, 0}, 40, 40}};
}

// Luna: feet, hips, spine, head and hands; the pump: a tank on her back and its
// nozzle, on the same bones so that both play her clips.
bool WriteLuna(const SSampleGame& game, std::vector<SResEntry>* list) {
  const SSampleFigure luna{"luna",
                           {{"__BONE__Bip01", "", {0, 0, 12}},
                            {"__BONE__Bip01 L Foot", "__BONE__Bip01", {-4, 0, 3}},
                            {"__BONE__Bip01 R Foot", "__BONE__Bip01", {4, 0, 3}},
                            {"__BONE__Bip01 Spine1", "__BONE__Bip01", {0, 0, 21}},
                            {"__BONE__Bip01 L Hand", "__BONE__Bip01 Spine1", {-8, -2, 18}},
                            {"__BONE__Bip01 R Hand", "__BONE__Bip01 Spine1", {8, -2, 18}},
                            {"__BONE__Bip01 Head", "__BONE__Bip01 Spine1", {0, 0, 30}}}};
  const SSampleFigure pump{"apparatus",
                           {{"__BONE__Bip01", "", {0, 5, 14}},
                            {"__BONE__Bip01 Spine1", "__BONE__Bip01", {0, 6, 22}},
                            {"__BONE__Bip01 R Hand", "__BONE__Bip01 Spine1", {9, -6, 18}}}};
  const std::string folder = "LabClean\\models\\Luna\\";
  if (!WriteSampleFigure(game, folder, luna, nullptr) || !WriteSampleFigure(game, folder, pump, nullptr))
    return false;
  // Animated models: their clips pose them.
  list->push_back({"Model", "luna", folder + "luna.bmo", {{"Static", "false"}}});
  list->push_back({"Model", "apparatus", folder + "apparatus.bmo", {{"Static", "false"}}});
  // Clip lengths: the pumps a second, the fall and jump a second, the variations 1.5 s.
  const SSampleClip clips[12] = {{"luna_blink", 0.3f, false, {}},          {"luna_look_around", 1.5f, false, {}},
                                 {"luna_check_device", 1.5f, false, {}},   {"luna_shift_backpack", 1.5f, false, {}},
                                 {"luna_idle", 2.0f, true, {}},            {"luna_pump_front", 1.0f, false, {}},
                                 {"luna_pump_left", 1.0f, false, {}},      {"luna_pump_right", 1.0f, false, {}},
                                 {"luna_walk", 0.5f, true, {}},            {"luna_jump", 1.0f, false, {}},
                                 {"luna_fall", 1.0f, false, {}},           {"luna_breath_sitting", 2.0f, true, {}}};
  for (const SSampleClip& clip : clips)
    if (!WriteSampleClip(game, "LabClean\\Anims\\", luna, clip, list))
      return false;
  return true;
}

// The entries of another list, to be named in the lab's own.
std::string ListBody(const SSampleGame& game, const std::string& file) {
  const std::string text = ReadSampleData(game, file);
  const size_t open = text.find("<Resources");
  const size_t from = open == std::string::npos ? open : text.find('\n', open);
  const size_t to = text.rfind("</Resources>");
  if (from == std::string::npos || to == std::string::npos || to < from)
    return {};
  return text.substr(from + 1, to - from - 1);
}

bool WritePause(const SSampleGame& game) {
  SPauseFile pause;
  pause.choicesId = "labcleanpause";
  pause.gameSection = "LabClean";
  for (const char* action : {"Up", "Down", "Left", "Right", "Clean"})
    pause.binds.push_back({action, std::string("bind_lab_") + action});
  pause.binds.push_back({"TextOnly", "bind_esc"});
  const std::string sets = WriteFinalChoices({{"labcleanpause", {"Resume", "Leave the lab"}}});
  const size_t open = sets.find('\n') + 1, close = sets.rfind("</FinalChoices>");
  return Write(game, "LabClean\\Config\\pause.xml", WritePauseFile(pause)) &&
         AddSampleChoiceSets(game, sets.substr(open, close - open)) &&
         AddSamplePhrases(game,
                          "  <Phrase Name=\"bind_lab_Up\" Text=\"Step away\" />\r\n"
                          "  <Phrase Name=\"bind_lab_Down\" Text=\"Step nearer\" />\r\n"
                          "  <Phrase Name=\"bind_lab_Left\" Text=\"Step left\" />\r\n"
                          "  <Phrase Name=\"bind_lab_Right\" Text=\"Step right\" />\r\n"
                          "  <Phrase Name=\"bind_lab_Clean\" Text=\"Hold with a direction to pump\" />\r\n"
                          "  <Phrase Name=\"takemoons\" Text=\"Press [Enter] to take your moons\" />\r\n");
}

CXmlElement Say(const std::string& id, const std::string& text, const std::string& mood = "Normal") {
  CXmlElement chat = MakeChat(id);
  chat.Add(MakeSay("Artus", text, mood));
  return chat;
}

// Artus's menu: a visit to the lab (greeted the first time), or goodbye.
bool WriteArtus(const SSampleGame& game) {
  CXmlElement play("Play");
  play.Set("FirstTime", "LabFirst").Set("MiniGame", "LabClean");
  play.Add(CXmlElement("BadMood").Set("Dialog", "LabGrumpy").Set("Mood", 0));
  CXmlElement menu("Menu");
  menu.Set("Dialog", "ArtusMenu");
  menu.Add(play);
  menu.Add(CXmlElement("Exit").Set("Option", "exit"));
  CXmlElement run("Else");
  run.Add(menu);
  CXmlElement ask = MakeChat("ArtusMenu");
  ask.Add(MakeSay("Artus", "My lab needs a good clean. Will you help?"));
  CXmlElement answers = MakeChoices("Luna");
  answers.Add(MakeChoice("Clean the lab."));
  answers.Add(MakeChoice("Not now."));
  ask.Add(answers);
  const std::string chats = ask.Write(false, 1) +
                            Say("LabFirst", "Clean every dirty tile, and never step on a wet one!", "Happy")
                                .Write(false, 1) +
                            Say("LabGrumpy", "Not today.", "Angry").Write(false, 1);
  return Write(game, "Dialogs\\NPCs\\Artus.xml", WriteConversationFile({MakeIf({}, &run)})) &&
         InsertIntoSampleData(game, "Dialogs\\Language\\Artus.xml", "</Dialogs>", chats);
}

}  // namespace

bool BuildLabClean(const SSampleGame& game) {
  std::vector<SResEntry> list;
  for (int level = 1; level <= 5; ++level)
    if (!WriteLab(game, level) || !WriteEquipment(game, level, &list))
      return false;
  const std::string textures = "LabClean\\Textures\\";
  const std::vector<std::pair<std::string, SArgbImage>> pictures = {
      {"lab_fx", Dirt()},
      {"lab_sq_on", PaintSolid(0xFF80C080u)},
      {"lab_sq_off", PaintSolid(0xFF808080u)},
      {"bubbles", Sheet(false)},
      {"shine", Sheet(true)},
      {"cloud", Puff()},
      {"dirty_tiles", DirtyTile()},
      {"Time-Money", MoneyBox(0.1f, 0.25f, 0.45f)},
      {"bonus_bg", MoneyBox(0.35f, 0.15f, 0.4f)},
  };
  for (const auto& [name, image] : pictures) {
    if (!Write(game, textures + name + ".tga", WriteTga(image, true)))
      return false;
    list.push_back({"Texture", name, textures + name + ".tga", {}});
  }
  if (!WriteSampleMote(game, textures, &list))
    return false;
  const double pitches[8] = {520, 540, 600, 620, 880, 900, 660, 700};
  for (int i = 0; i < 8; ++i)
    if (!WriteSampleTone(game, "LabClean\\Sounds\\", kLabSoundNames[i], pitches[i], 0.3f, &list))
      return false;
  if (!WriteLuna(game, &list) || !WritePause(game) || !WriteArtus(game))
    return false;
  // The screens' pictures and sounds: the widgets' and the pause's lists.
  std::string text = WriteResList(list);
  const std::string shared = ListBody(game, "Widgets\\Config\\res.xml") + ListBody(game, "Pause\\Config\\res.xml");
  text.insert(text.rfind("</Resources>"), shared);
  return Write(game, "LabClean\\Config\\res.xml", text) &&
         Write(game, "LabClean\\Config\\res_m.xml", WriteResList({})) &&
         Write(game, "LabClean\\Config\\anim_params.xml", WriteLabAnimParams(AnimParams())) &&
         Write(game, "LabClean\\Config\\gui_params.xml", WriteLabGuiParams(GuiParams()));
}
