// The lab cleaning game's content: the five laboratories (room, back and front
// scenes in the scale the game enlarges three times), one piece of equipment per
// name of every level standing on the level's blocked tiles, each with its clip
// (the two cloud pieces carry the puffing bones), the floor's dirt, bubble, shine
// and cloud pictures, the display's pictures and layout, the equipment's timing,
// the eight sounds, and the lists naming it all.
//
// Files, under the data folder:
//   LabClean\models\Level<n>\Terrain\lab<n>.bsc                  the room
//   LabClean\models\Level<n>\Terrain\lab<n>_transparent_back.bsc  a glass back panel
//   LabClean\models\Level<n>\Terrain\lab<n>_transparent_front.bsc a low glass rail
//   LabClean\models\Level<n>\Terrain\Textures\, Materials\        their pictures
//   LabClean\models\Equipment\level<n>-<name>.bmo                 the equipment
//   LabClean\Anims\level<n>-<name>_anim.ban                       its clips
//   LabClean\Textures\<name>.tga, LabClean\Sounds\<name>.wav
//   LabClean\Config\res.xml, res_m.xml, anim_params.xml, gui_params.xml
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "minigames/labclean/LabLayouts.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LabCleanFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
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

SArgbImage MoneyBox(float r, float g, float b) {
  return Paint(128, 64, [=](float u, float v) {
    const bool border = u < 0.04f || v < 0.08f || u > 0.96f || v > 0.92f;
    return border ? Pack(1, 1, 0.85f, 0.4f) : Pack(0.85f, r, g, b);
  });
}

SArgbImage Tiles(float r, float g, float b) {
  return Paint(64, [=](float u, float v) {
    const bool grout = std::fmod(u * 4, 1.0f) < 0.06f || std::fmod(v * 4, 1.0f) < 0.06f;
    return grout ? Pack(1, r * 0.6f, g * 0.6f, b * 0.6f) : Pack(1, r, g, b);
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
  const std::vector<SBscBatch> room = {Panel("Floor", f0, f1, f2, f3, 8, 10), Panel("Wall", w0, w1, f1, f0, 6, 3),
                                       Panel("Wall", l0, w0, f0, f3, 8, 3), Panel("Wall", w1, r0, f2, f1, 8, 3)};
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
         Write(game, folder + "Materials\\Glass.mat", WriteMat(MatTextured("Texture1", "glass.tga")));
}

// The equipment of a level, each piece on a blocked tile of its layout (in turn).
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
    const auto& spot = spots[static_cast<size_t>(i) % spots.size()];
    const float x = spot.first / 3, y = spot.second / 3;
    SSampleFigure figure{name, {{"__BONE__Root", "", {x, y, 3}}, {"__BONE__Top", "__BONE__Root", {x, y, 9}}}};
    if (i == equipment->cloudIndex) {
      if (level == 2)
        figure.bones = {{"__BONE__Root", "", {x, y, 3}},
                        {"__BONE__Bone17", "__BONE__Root", {x - 3, y, 10}},
                        {"__BONE__Bone14", "__BONE__Root", {x + 3, y, 10}}};
      else
        figure.bones = {{"__BONE__Root", "", {x, y, 3}}, {"__BONE__Bone30", "__BONE__Root", {x, y, 11}}};
    }
    if (!WriteSampleFigure(game, "LabClean\\models\\Equipment\\", figure, list) ||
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
          {"dirty_tiles", {520, 24, 0}, 72, 72},
          {"total_dirty_tiles_number", {620, 92, 0}, 30, 30},
          {"dirty_tiles_left_number", {620, 48, 0}, 44, 44}};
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
  // The shared widgets the display and the end of a level show.
  for (const char* name : {"clock", "clock_pizza", "gui-num", "shadow", "welldone", "excellent", "failed"})
    list.push_back({"Texture", name, std::string("Widgets\\Textures\\") + name + ".tga", {}});
  const double pitches[8] = {520, 540, 600, 620, 880, 900, 660, 700};
  for (int i = 0; i < 8; ++i)
    if (!WriteSampleTone(game, "LabClean\\Sounds\\", kLabSoundNames[i], pitches[i], 0.3f, &list))
      return false;
  return Write(game, "LabClean\\Config\\res.xml", WriteResList(list)) &&
         Write(game, "LabClean\\Config\\res_m.xml", WriteResList({})) &&
         Write(game, "LabClean\\Config\\anim_params.xml", WriteLabAnimParams(AnimParams())) &&
         Write(game, "LabClean\\Config\\gui_params.xml", WriteLabGuiParams(GuiParams()));
}
