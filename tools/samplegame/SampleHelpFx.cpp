// The battle's support actions in the sample game: the eight buff and debuff
// models with their animations, the four potion bottles, the shine and explosion
// sheets, the level digits, the energy cells, the statistics and last-hit panels'
// pictures and the four action sounds.
//
// Files, under the data folder:
//   Combat\Common\Models\Fx\<name>.bmo, <name>.ban, Materials\<name>.mat
//   Combat\Common\Textures\helpfx_*.tga, Combat\Common\Sounds\Use*.wav
//   Combat\Common\Config\helpfx_res.xml      everything above by name
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/DigitAtlas.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"

namespace {

constexpr float kPi = 3.14159265f;
const uint8_t kFirstBone[4] = {255, 0, 0, 0};
const char kFolder[] = "Combat\\Common\\Models\\Fx\\";

// Empty bytes count as a failure and are not written, so a format writer that yields nothing stops
// the build instead of leaving an empty file. The message names the file in either case.
bool Write(const SSampleGame& game, const std::string& file, const std::string& bytes) {
  if (!bytes.empty() && WriteGameFile(game.Data(), file, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

// How an effect model is shaped: `blocks` boxes on a ring of `radius`, each
// `width` wide and `height` high, the ring lifted by `lift`.
struct SFxShape {
  const char* name;
  int blocks;
  float radius, width, height, lift;
  uint8_t r, g, b;
  bool spin;  // the animation turns the ring; otherwise it pulses up and down
};

// The name does four jobs: file name of model, material and clip, the model's own name, the mesh's
// material and the entry in the resource list. Renaming a row here changes them together.
const SFxShape kShapes[] = {
    {"buff_fire_clows", 3, 25, 12, 90, 0, 240, 90, 30, false},
    {"buff_stone_skin", 6, 45, 30, 30, -15, 140, 130, 120, true},
    {"buff_wind_stroke", 8, 55, 10, 20, 0, 150, 230, 240, true},
    {"buff_heroic_motivation", 5, 30, 14, 70, 10, 250, 210, 60, false},
    {"debuff_infernal_weakness", 4, 35, 16, 60, -20, 180, 30, 40, false},
    {"debuff_blinding_fog", 10, 50, 20, 20, 10, 200, 200, 210, true},
    {"debuff_stinky_swamp", 7, 40, 18, 14, -40, 90, 140, 40, true},
    {"debuff_tribal_curse", 4, 30, 10, 80, 0, 130, 50, 170, true},
};

SBmoModel FxModel(const SFxShape& s) {
  SBmoModel m;
  m.name = s.name;
  m.bones = {BmoBone("Root")};
  SBmoMesh mesh;
  mesh.material = s.name;
  mesh.palette = {0};
  for (int i = 0; i < s.blocks; ++i) {
    // The blocks are spread evenly round the circle: three blocks stand at 0, 120 and 240 degrees.
    // Only their places follow the ring; the boxes themselves stay parallel to the axes.
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(s.blocks);
    const float x = s.radius * std::cos(a), y = s.radius * std::sin(a), w = s.width / 2;
    // The box is centred on the lift in height. With a height of 14 and a lift of -40 it reaches
    // from -47 to -33.
    BmoAddBox(mesh, x - w, y - w, s.lift - s.height / 2, x + w, y + w, s.lift + s.height / 2, kFirstBone);
  }
  m.meshes = {mesh};
  return m;
}

// One second at 30 frames: a full turn about z, or a rise and fall of 20 units.
SBanFile FxClip(const SFxShape& s) {
  SBanFile a;
  a.frameCount = 30;
  SBanChannel c;
  c.bone = "Root";
  // The keys fall on frames 0, 5, ... 25. The loop does not reach frame 29, so the closing key is
  // added after it, which also keeps the keys in rising order.
  for (uint16_t f = 0; f < 30; f += 5) {
    // Dividing by 29, the last frame's number, makes t exactly 1 there.
    const float t = static_cast<float>(f) / 29;
    if (s.spin)
      c.rotations.push_back({f, QQuat(0, 0, std::sin(kPi * t), std::cos(kPi * t))});
    else
      c.positions.push_back({f, QVec3(0, 0, 20 * std::sin(kPi * t))});
  }
  // The closing key is written with exact values, so the repeated clip joins without a jump. The
  // -1 is the same orientation as the start's +1, but keeps the sign the keys have reached by then
  // (cos is about -0.91 at frame 25); with +1 the last stretch could be interpolated across the
  // sign change.
  if (s.spin)
    c.rotations.push_back({29, QQuat(0, 0, 0, -1)});
  else
    c.positions.push_back({29, QVec3(0, 0, 0)});
  a.channels = {c};
  return a;
}

// A bottle: a body and a neck, in the potion's colour.
SBmoModel Bottle(const char* name) {
  SBmoModel m;
  m.name = name;
  m.bones = {BmoBone("Root")};
  SBmoMesh glass;
  glass.material = name;
  glass.palette = {0};
  BmoAddBox(glass, -20, -20, -30, 20, 20, 20, kFirstBone);
  // The neck starts at height 20, where the body ends, and is 16 wide against the body's 40.
  BmoAddBox(glass, -8, -8, 20, 8, 8, 40, kFirstBone);
  m.meshes = {glass};
  return m;
}

uint32_t Glint(float u, float v, float size, float fade) {
  const float dx = std::fabs(u - 0.5f) * 2, dy = std::fabs(v - 0.5f) * 2;
  // The first factor keeps only points close to one of the two axes, the second shortens the arms.
  // At size 1 an arm is gone 1/12 away from its axis and ends at the cell's edge. The size is a
  // divisor and must be above zero.
  const float cross = std::fmax(0.0f, 1 - std::fmin(dx, dy) * 12 / size) * std::fmax(0.0f, 1 - std::fmax(dx, dy) / size);
  const float core = std::exp(-(dx * dx + dy * dy) / (0.05f * size));
  return Pack(std::fmin(1.0f, cross + core) * fade, 1, 1, 0.85f);
}

// A sheet of `columns` x `rows` cells of `cell` texels; `texel` gets the cell
// index, its count and the position inside the cell.
SArgbImage Sheet(unsigned columns, unsigned rows, unsigned cell,
                 const std::function<uint32_t(int, int, float, float)>& texel) {
  const int count = static_cast<int>(columns * rows);
  return Paint(columns * cell, rows * cell, [=](float u, float v) {
    const float cu = u * columns, cv = v * rows;
    // Cells are numbered row by row from the top left. In a 4 x 2 sheet, u = 0.6 and v = 0.7 give
    // cu = 2.4 and cv = 1.4, so index 1 * 4 + 2 = 6 and the position (0.4, 0.4) inside it.
    const int index = static_cast<int>(cv) * static_cast<int>(columns) + static_cast<int>(cu);
    return texel(index, count, cu - std::floor(cu), cv - std::floor(cv));
  });
}

SArgbImage Panel(float r, float g, float b, float a) {
  return Paint(64, [=](float u, float v) {
    // The distance to the nearest side; below 0.05, about 3 of 64 texels, the colour is raised by
    // 0.5 to form a rim.
    const float edge = std::fmin(std::fmin(u, 1 - u), std::fmin(v, 1 - v));
    const float rim = edge < 0.05f ? 1.0f : 0.0f;
    return Pack(a, r + rim * 0.5f, g + rim * 0.5f, b + rim * 0.5f);
  });
}

std::vector<int16_t> Chirp(double f0, double f1, double seconds) {
  const int n = static_cast<int>(44100 * seconds);
  std::vector<int16_t> out(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // The phase is summed step by step, because the frequency changes from sample to sample. Each
    // step adds the current frequency's share of a turn at 44100 samples a second, so the tone
    // glides from f0 to f1 without clicks.
    phase += 2 * 3.141592653589793 * (f0 + (f1 - f0) * t) / 44100;
    // The volume falls in a straight line from a peak of 12000, well within 16 bits, to nearly
    // zero, so the sound does not end abruptly.
    out[static_cast<size_t>(i)] = static_cast<int16_t>(std::sin(phase) * 12000 * (1 - t));
  }
  return out;
}

}  // namespace

// Stops at the first failed write and returns false, leaving the files already written in place.
// The resource list gathers entries along the way and is written last, so it is not written when
// something it names has failed.
bool BuildHelpFx(const SSampleGame& game) {
  const std::string folder = kFolder;
  std::vector<SResEntry> list;
  for (const SFxShape& s : kShapes) {
    if (!Write(game, folder + s.name + ".bmo", WriteBmo(FxModel(s), 0x0202)) ||
        !Write(game, folder + "Materials\\" + s.name + ".mat", WriteMat(MatDiffuse("DiffuseSkin", s.r, s.g, s.b))) ||
        !Write(game, folder + s.name + ".ban", WriteBan(FxClip(s))))
      return false;
    // The model is listed without its extension, while the clip below is listed with .ban.
    list.push_back({"Model", s.name, folder + s.name, {}});
    list.push_back({"Anim", s.name, folder + s.name + ".ban", {{"Repeat", "true"}}});
  }
  const struct {
    const char* name;
    uint8_t r, g, b;
  } bottles[] = {{"buff_speed", 80, 200, 240}, {"buff_healing", 230, 60, 80},
                 {"buff_toughness", 150, 150, 160}, {"buff_inc_damage", 240, 140, 30}};
  for (const auto& b : bottles) {
    if (!Write(game, folder + b.name + ".bmo", WriteBmo(Bottle(b.name), 0x0202)) ||
        !Write(game, folder + "Materials\\" + b.name + ".mat", WriteMat(MatDiffuse("DiffuseSkin", b.r, b.g, b.b))))
      return false;
    list.push_back({"Model", b.name, folder + b.name, {}});
  }

  const std::string textures = "Combat\\Common\\Textures\\helpfx_";
  const std::pair<const char*, SArgbImage> pictures[] = {
      // A glint that flares and fades over eight cells.
      {"buff_shine", Sheet(4, 2, 32, [](int i, int n, float u, float v) {
         // Taking the middle of the cell's time span keeps t off both 0 and 1: the eight cells run
         // from 0.0625 to 0.9375, so the first and last are faint but not empty.
         const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
         return Glint(u, v, 0.3f + 0.7f * std::sin(kPi * t), std::sin(kPi * t));
       })},
      // A ring that grows and fades over sixteen cells.
      {"debuff_explosion", Sheet(4, 4, 32, [](int i, int n, float u, float v) {
         const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
         const float r = std::hypot(u - 0.5f, v - 0.5f) * 2, ring = 0.2f + 0.75f * t;
         // The alpha is a soft band around the ring's current radius, which grows from about 0.22
         // to 0.93 while 1 - t fades it. At 0.1 off the ring about 55 percent is left.
         const float a = std::exp(-(r - ring) * (r - ring) * 60) * (1 - t);
         return Pack(a, 0.6f, 0.2f + 0.3f * (1 - t), 0.8f);
       })},
      {"whirling_particle", Paint(32, [](float u, float v) {
         const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
         // The alpha reaches zero at the circle that touches the picture's sides, and the maximum
         // holds the corners at zero, where 1 - r * r is negative.
         return Pack(std::fmax(0.0f, 1 - r * r), 0.8f, 1, 0.9f);
       })},
      {"gui-num", MakeDigitAtlas(32, 32, 0xFFFFF0C0u, 0x00000000u)},
      {"energy_cell", Paint(16, 32, [](float u, float v) {
         const float edge = std::fmin(std::fmin(u, 1 - u), std::fmin(v, 1 - v));
         return Pack(edge < 0.12f ? 0.6f : 1, 0.4f + v * 0.4f, 0.9f, 1);
       })},
      {"energy_cell_bg", Panel(0.08f, 0.1f, 0.2f, 0.8f)},
      {"animal_stats_bg", Panel(0.05f, 0.08f, 0.18f, 0.85f)},
      {"animal_stats_komi", Panel(0.2f, 0.5f, 0.2f, 1)},
      {"animal_stats_enemy", Panel(0.55f, 0.15f, 0.15f, 1)},
      {"last_hit_stats_bg_top", Panel(0.25f, 0.2f, 0.1f, 0.9f)},
      {"last_hit_stats_bg_middle", Panel(0.08f, 0.08f, 0.12f, 0.85f)},
      {"last_hit_stats_bg_bottom", Panel(0.25f, 0.2f, 0.1f, 0.9f)},
      // Sixteen icons: a disc in a colour of its own.
      {"last_hit_stats_icons", Sheet(4, 4, 32, [](int i, int, float u, float v) {
         const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
         const float hue = static_cast<float>(i) / 16 * 2 * kPi;
         // Three cosines about a third of a turn apart (2.1 radians) make red, green and blue peak
         // at different icons, so the index alone picks the colour. The alpha is 1 inside the disc
         // and 0 outside.
         return Pack(r < 0.8f ? 1.0f : 0.0f, 0.5f + 0.5f * std::cos(hue), 0.5f + 0.5f * std::cos(hue + 2.1f),
                     0.5f + 0.5f * std::cos(hue + 4.2f));
       })},
  };
  for (const auto& p : pictures) {
    const std::string file = textures + p.first + ".tga";
    if (!Write(game, file, WriteTga(p.second, true)))
      return false;
    // The resource name leaves out the helpfx_ prefix that the file name carries.
    list.push_back({"Texture", p.first, file, {}});
  }

  const struct {
    const char* name;
    double f0, f1, seconds;
  } sounds[] = {{"UseBuff", 400, 1200, 0.4},
                {"UseDebuff", 900, 200, 0.4},
                {"UsePotion", 700, 1000, 0.25},
                {"UseHeal", 500, 1500, 0.5}};
  for (const auto& s : sounds) {
    SWaveDesc d;
    d.samples = Chirp(s.f0, s.f1, s.seconds);
    // The path is kept without its extension, because the list entry uses it that way and only the
    // written file gets .wav.
    const std::string file = std::string("Combat\\Common\\Sounds\\") + s.name;
    if (!Write(game, file + ".wav", WriteWave(d)))
      return false;
    list.push_back({"Sound", s.name, file, {}});
  }
  return Write(game, "Combat\\Common\\Config\\helpfx_res.xml", WriteResList(list));
}
