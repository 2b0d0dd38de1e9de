// The battle's fighters in the sample game: a box figure per monster set
// ("enemy1".."enemy9") and the pet ("pet"), each with the body and hand bones the
// fighters look for, its base clip and the seventeen battle clips, the fighters'
// textures and sounds, and the monsters' statistics and strategies.
//
// Files, under the data folder:
//   Combat\Common\Models\<set>\<set>.bmo, Materials\*.mat, <set>_<clip>.ban
//   Combat\Common\Config\<set>_res.xml        the set's list (models of the stages
//                                             "_a", "_b", "_c" for the first six)
//   Combat\Common\Config\fighters_res.xml     "shadow", "selection_ring",
//                                             "curtains" and the fighters' sounds
//   Combat\Common\Textures\fighter_*.tga, Combat\Common\Sounds\*.wav
//   Combat\Common\Config\Enemy_stats.xml, Enemy_strategy.xml
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/CombatConfigFiles.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"

namespace {

constexpr float kPi = 3.14159265f;
const uint8_t kFirstBone[4] = {255, 0, 0, 0};

// The clip names, in the fighter model's order.
constexpr int kClipCount = 17;
const char* const kClipNames[kClipCount] = {
    "blink",         "breath",           "looks_around",       "jumps",          "attack_prepares",
    "attack_breath", "attack_waits",     "attack_fast",        "attack_strong",  "attack_mega",
    "defence_prepares", "defence_successful", "defence_failed", "defence_falls", "breath_lying",
    "rejoice_prepare", "rejoice",
};
enum { CLIP_BREATH = 1, CLIP_ATTACK_BREATH = 5, CLIP_BREATH_LYING = 14, CLIP_REJOICE = 16 };

// Model set, body bone and hand bone of monster kinds 0..8.
const char* const kKindModels[9][3] = {
    {"enemy1", "__BONE__CATRigSpine2", "__BONE__CATRigHub 3"},
    {"enemy6", "__BONE__CATRigHub", "__BONE__CATRigHub 3"},
    {"enemy2", "__BONE__CATRigSpine2", "__BONE__CATRigHub 3"},
    {"enemy4", "__BONE__CATRigHub 2", "__BONE__CATRigHub 3Head"},
    {"enemy3", "__BONE__CATRigHub 2", "__BONE__CATRigHub 3Head"},
    {"enemy5", "__BONE__CATRigHub 2", "__BONE__CATRigHub 3"},
    {"enemy7", "__BONE__AlienPelvis", "__BONE__AlienHead"},
    {"enemy9", "__BONE__CATRigHub 2", "__BONE__CATRigHub 3Head"},
    {"enemy8", "__BONE__B_Troso", "__BONE__B_Head"},
};

struct SFighterSet {
  std::string set;
  std::string body, hand;
  float size;          // the figure's height scale
  uint8_t r, g, b;     // body colour
  bool stages;         // models "_a", "_b", "_c"
};

std::vector<SFighterSet> Sets() {
  std::vector<SFighterSet> sets;
  const uint8_t colours[9][3] = {{200, 60, 60},  {60, 160, 60}, {60, 60, 200}, {200, 160, 40}, {160, 60, 200},
                                 {40, 180, 180}, {120, 120, 40}, {200, 100, 160}, {90, 90, 90}};
  for (int kind = 0; kind < 9; ++kind) {
    const char* const* k = kKindModels[kind];
    sets.push_back({k[0], k[1], k[2], kind >= 6 ? 1.6f : 1.0f, colours[kind][0], colours[kind][1],
                    colours[kind][2], kind <= 5});
  }
  sets.push_back({"pet", "__BONE__CATRigSpine2", "__BONE__CATRigRArmPalm", 0.7f, 240, 200, 120, false});
  return sets;
}

QQuat TurnAboutX(float angle) { return QQuat(std::sin(angle / 2), 0, 0, std::cos(angle / 2)); }

// A trunk on the body bone and a head-and-arm block on the hand bone.
SBmoModel FighterModel(const SFighterSet& s) {
  const float h = 10 * s.size;
  SBmoModel m;
  m.name = s.set;
  m.bones = {BmoBone(s.body, 0, 0, h, 1), BmoBone(s.hand, 0, 0, 2 * h)};
  SBmoMesh trunk;
  trunk.material = "Body";
  trunk.palette = {0};
  BmoAddBox(trunk, -0.6f * h, -0.4f * h, 0, 0.6f * h, 0.4f * h, 1.9f * h, kFirstBone);
  SBmoMesh head;
  head.material = "Head";
  head.palette = {1};
  BmoAddBox(head, -0.4f * h, -0.3f * h, 1.9f * h, 0.4f * h, 0.7f * h, 2.6f * h, kFirstBone);
  m.meshes = {trunk, head};
  return m;
}

// A clip of `frames` frames: the body's lift and lean and the head's lunge, from a
// function of the phase 0..1.
using Pose = std::function<void(float phase, float* lift, float* lean, float* lunge)>;

SBanFile Clip(const SFighterSet& s, int frames, const Pose& pose) {
  const float h = 10 * s.size;
  SBanFile a;
  a.frameCount = static_cast<uint16_t>(frames);
  a.framesPerSecond = 30;
  SBanChannel body, hand;
  body.bone = s.body;
  body.restPosition = {0, 0, h};
  hand.bone = s.hand;
  hand.restPosition = {0, 0, 2 * h};
  const int step = 3;
  for (int f = 0; f <= frames; f += step) {
    const uint16_t key = static_cast<uint16_t>(std::min(f, frames - 1));
    float lift = 0, lean = 0, lunge = 0;
    pose(static_cast<float>(key) / static_cast<float>(frames - 1), &lift, &lean, &lunge);
    body.positions.push_back({key, {0, 0, h + lift * h}});
    body.rotations.push_back({key, TurnAboutX(lean)});
    hand.positions.push_back({key, {0, lunge * h, 2 * h + lift * h}});
    hand.rotations.push_back({key, TurnAboutX(lean)});
    if (key == frames - 1)
      break;
  }
  a.channels = {body, hand};
  return a;
}

float Bump(float phase) { return std::sin(kPi * phase); }

// Length in frames and pose of each clip, indexed like the fighter's clips.
struct SClipDesc {
  int frames;
  Pose pose;
};

std::vector<SClipDesc> Clips() {
  auto still = [](float lift, float lean, float lunge) {
    return [=](float, float* l, float* n, float* u) {
      *l = lift;
      *n = lean;
      *u = lunge;
    };
  };
  return {
      {15, [](float p, float* l, float*, float*) { *l = -0.05f * Bump(p); }},                 // blink
      {60, [](float p, float* l, float*, float*) { *l = 0.05f * Bump(p); }},                  // breath
      {45, [](float p, float*, float* n, float*) { *n = 0.3f * std::sin(2 * kPi * p); }},     // looks_around
      {30, [](float p, float* l, float*, float*) { *l = 0.8f * Bump(p); }},                   // jumps
      {20, [](float p, float* l, float* n, float*) { *l = -0.2f * p; *n = -0.3f * p; }},      // attack_prepares
      {40, [](float p, float* l, float* n, float*) { *l = -0.2f + 0.05f * Bump(p); *n = -0.3f; }},  // attack_breath
      {40, [](float p, float* l, float* n, float*) { *l = -0.2f; *n = -0.3f + 0.1f * Bump(p); }},   // attack_waits
      {30, [](float p, float*, float* n, float* u) { *n = 0.4f * Bump(p); *u = 1.2f * Bump(p); }},  // attack_fast
      {30, [](float p, float* l, float* n, float* u) { *l = 0.3f * Bump(p); *n = 0.5f * Bump(p); *u = 1.5f * Bump(p); }},
      {45, [](float p, float* l, float* n, float* u) { *l = 0.6f * Bump(p); *n = 0.6f * Bump(p); *u = 2.0f * Bump(p); }},
      {15, [](float p, float*, float* n, float*) { *n = -0.2f * p; }},                        // defence_prepares
      {20, [](float p, float*, float* n, float*) { *n = -0.2f * (1 - p); }},                  // defence_successful
      {25, [](float p, float* l, float* n, float*) { *l = -0.2f * Bump(p); *n = -0.2f - 0.4f * Bump(p); }},
      {30, [](float p, float* l, float* n, float*) { *l = -0.9f * p; *n = -1.5f * p; }},      // defence_falls
      {60, still(-0.9f, -1.5f, 0)},                                                           // breath_lying
      {20, [](float p, float* l, float*, float*) { *l = -0.2f * p; }},                        // rejoice_prepare
      {30, [](float p, float* l, float*, float* u) { *l = 1.0f * Bump(p); *u = 0.3f * Bump(p); }},  // rejoice
  };
}

uint32_t Argb(float a, int r, int g, int b) {
  const uint32_t alpha = static_cast<uint32_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, a)) * 255));
  return alpha << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

std::vector<int16_t> Chirp(double f0, double f1, double seconds) {
  const int n = static_cast<int>(44100 * seconds);
  std::vector<int16_t> out(static_cast<size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    phase += 2 * 3.141592653589793 * (f0 + (f1 - f0) * t) / 44100;
    out[static_cast<size_t>(i)] = static_cast<int16_t>(std::sin(phase) * 12000 * (1 - t));
  }
  return out;
}

bool Write(const SSampleGame& game, const std::string& file, const std::string& bytes) {
  if (!bytes.empty() && WriteGameFile(game.Data(), file, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

}  // namespace

bool BuildFighters(const SSampleGame& game) {
  const std::vector<SClipDesc> clips = Clips();
  for (const SFighterSet& s : Sets()) {
    const std::string folder = "Combat\\Common\\Models\\" + s.set + "\\";
    std::vector<SResEntry> list;
    if (!Write(game, folder + s.set + ".bmo", WriteBmo(FighterModel(s), 0x0202)) ||
        !Write(game, folder + "Materials\\Body.mat", WriteMat(MatDiffuse("DiffuseSkin", s.r, s.g, s.b))) ||
        !Write(game, folder + "Materials\\Head.mat", WriteMat(MatDiffuse("DiffuseSkin", s.r / 2, s.g / 2, s.b / 2))))
      return false;
    if (s.stages) {
      for (const char* stage : {"_a", "_b", "_c"})
        list.push_back({"Model", s.set + stage, folder + s.set, {}});
    } else {
      list.push_back({"Model", s.set, folder + s.set, {}});
    }
    // The base clip, then the seventeen battle clips.
    if (!Write(game, folder + s.set + ".ban", WriteBan(Clip(s, clips[1].frames, clips[1].pose))))
      return false;
    list.push_back({"Anim", s.set, folder + s.set + ".ban", {}});
    for (int i = 0; i < kClipCount; ++i) {
      const std::string name = s.set + "_" + kClipNames[i];
      if (!Write(game, folder + name + ".ban", WriteBan(Clip(s, clips[static_cast<size_t>(i)].frames,
                                                                clips[static_cast<size_t>(i)].pose))))
        return false;
      const bool loops = i == CLIP_BREATH || i == CLIP_ATTACK_BREATH ||
                         i == CLIP_BREATH_LYING || i == CLIP_REJOICE;
      list.push_back({"Anim", name, folder + name + ".ban", {{"Repeat", loops ? "true" : "false"}}});
    }
    if (!Write(game, "Combat\\Common\\Config\\" + s.set + "_res.xml", WriteResList(list)))
      return false;
  }

  // Textures: a soft dark blob, a golden ring, the curtains' stripes.
  const SArgbImage shadow = Paint(64, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return Argb(0.6f * std::fmax(0.0f, 1 - r * r), 0, 0, 0);
  });
  const SArgbImage ring = Paint(64, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return Argb(std::exp(-(r - 0.85f) * (r - 0.85f) * 200), 255, 255, 255);
  });
  const SArgbImage curtains = Paint(64, [](float u, float) {
    const bool fold = static_cast<int>(u * 8) % 2 == 0;
    return Argb(1, fold ? 150 : 110, 20, 40);
  });
  std::vector<SResEntry> shared = {
      {"Texture", "shadow", "Combat\\Common\\Textures\\fighter_shadow.tga", {}},
      {"Texture", "selection_ring", "Combat\\Common\\Textures\\fighter_ring.tga", {}},
      {"Texture", "curtains", "Combat\\Common\\Textures\\fighter_curtains.tga", {}},
  };
  if (!Write(game, "Combat\\Common\\Textures\\fighter_shadow.tga", WriteTga(shadow, true)) ||
      !Write(game, "Combat\\Common\\Textures\\fighter_ring.tga", WriteTga(ring, true)) ||
      !Write(game, "Combat\\Common\\Textures\\fighter_curtains.tga", WriteTga(curtains, true)))
    return false;
  const struct {
    const char* name;
    double f0, f1, seconds;
  } sounds[] = {
      {"Critical", 1200, 300, 0.4},       {"AttackFast", 600, 900, 0.2},    {"AttackStrong", 300, 700, 0.35},
      {"AttackMega", 150, 800, 0.6},      {"CombatMove", 900, 900, 0.05},   {"AttackSelected", 500, 1000, 0.15},
      {"DefenceSelected", 1000, 500, 0.15},
  };
  for (const auto& s : sounds) {
    SWaveDesc d;
    d.samples = Chirp(s.f0, s.f1, s.seconds);
    const std::string file = std::string("Combat\\Common\\Sounds\\") + s.name;
    if (!Write(game, file + ".wav", WriteWave(d)))
      return false;
    shared.push_back({"Sound", s.name, file, {}});
  }
  if (!Write(game, "Combat\\Common\\Config\\fighters_res.xml", WriteResList(shared)))
    return false;

  // Statistics and strategies of kinds 0..8 (and a row 9 for the pet's kind).
  std::vector<SEnemyStatsRow> stats;
  std::vector<SEnemyStrategyRow> strategies;
  const char* const patterns[10] = {"wws", "wsw", "swm", "wwm", "smw", "wsmw", "ssm", "smm", "mwsm", "wsm"};
  for (int kind = 0; kind <= 9; ++kind) {
    SEnemyStatsRow r;
    r.type = kind;
    r.endurance = 8 + 2 * kind;
    r.speed = 9 + kind;
    r.attack = 8 + 2 * kind;
    r.mood = 1;
    r.energy = 1;
    r.criticalHit = 0.1f + 0.01f * kind;
    r.miss = 0.1f;
    r.quick = 1 + kind / 3;
    r.strong = 1 + kind / 4;
    r.mega = 1 + kind / 5;
    if (kind == 0) {
      // The world's first monster is one the first saved game's Komi beats in a few
      // turns on keys alone: little health, a slow bar.
      r.endurance = 0;
      r.speed = 6;
      r.attack = 1;
      r.mood = 0;
      r.energy = 0;
    }
    stats.push_back(r);
    // The first monster does not copy the last strike's kind in its defence (its
    // weights still learn): a new player's quick strikes get through often enough
    // to win Erla's arena fight, Matt at the monster's side, in a few minutes.
    strategies.push_back({kind, patterns[kind], 0.1f + 0.02f * kind, kind == 0 ? 0.0f : 0.2f + 0.03f * kind});
  }
  return Write(game, "Combat\\Common\\Config\\Enemy_stats.xml", WriteEnemyStats(stats)) &&
         Write(game, "Combat\\Common\\Config\\Enemy_strategy.xml", WriteEnemyStrategy(strategies));
}

std::string CombatPhrases() {
  const char* const phrases[][2] = {{"health2", "Health"}, {"agility", "Agility"}, {"endurance", "Endurance"},
                                    {"strength", "Strength"}, {"heroic", "Heroic"}, {"cursed", "Cursed"},
                                    {"miss2", "Miss!"},      {"critical2", "Critical!"}};
  std::string text;
  for (const auto& p : phrases)
    text += std::string("  <Phrase Name=\"") + p[0] + "\" Text=\"" + p[1] + "\" />\r\n";
  return text;
}
