// The sample world's villagers and ambient creatures: a box figure for each of the
// seven creature kinds with every clip it plays, the twelve villagers as tinted
// figures whose every clip is a motion of its own, the names texture of the labels
// with its glow, the creatures' sounds, and a sector scene with creature loops and
// villagers.
//
// Files, under the data folder:
//   World\Models\<kind>\<kind>.bmo, <clip>.ban   bumblebee, dragonfly, boz_korovka,
//                                                gumidog, ulitka, cvetok1, lion
//   World\Models\npc\<Name>\<Name>.bmo            the villagers (bones "Body", "Head")
//   World\Models\npc\<Name>\<Name>_<clip>.ban     breathe, wink, idle1..3 (Oli 1..5),
//                                                greet, talk1..3
//   World\Textures\names.tga, glow.tga           twelve rows of 17 texels; a soft spot
//   World\Sounds\Buzzz, Zizizi, Zuuuu, FlowerClose.wav
//   World\Levels\Creatures.txt, .blv             ground, every creature with its loop
//                                                (the ladybug's with an air stretch),
//                                                the twelve villagers in a ring
//   World\Config\res_creatures.xml                the models, clips, textures, sounds
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tools/fontgen/TrueTypeFont.h"
#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/SampleCreatures.h"

namespace {

constexpr float kPi = 3.14159265f;
const uint8_t kFirstBone[4] = {255, 0, 0, 0};
const char* const kVillagers[12] = {"Matt", "Atli", "Artus", "Joe", "Bobo", "Ailo",
                                    "Isyla", "Oli", "Ket", "Hoka", "Erla", "Nil"};
// The label rows' order.
const char* const kNameRows[12] = {"Artus", "Matt", "Atli", "Joe", "Bobo", "Ailo",
                                   "Isyla", "Oli", "Ket", "Hoka", "Erla", "Nil"};

QQuat Turn(const QVec3& axis, float angle) {
  const float s = std::sin(angle / 2);
  return QQuat(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

// One clip: the pose of every bone (offset from its rest position, turn about an
// axis) from the phase 0..1, keyed every 3 frames and at the last frame.
struct SBonePose {
  QVec3 offset{0, 0, 0};
  QVec3 axis{0, 0, 1};
  float angle = 0;
};
using PoseFn = std::function<void(float phase, SBonePose* poses)>;

SBanFile Motion(const std::vector<std::pair<std::string, QVec3>>& bones, int frames, const PoseFn& pose) {
  SBanFile a;
  a.version = 0x0101;
  a.frameCount = static_cast<uint16_t>(frames);
  std::vector<SBanChannel> channels(bones.size());
  for (size_t b = 0; b < bones.size(); ++b) {
    channels[b].bone = bones[b].first;
    channels[b].restPosition = bones[b].second;
  }
  std::vector<SBonePose> poses(bones.size());
  for (int f = 0;; f = f + 3 < frames - 1 ? f + 3 : frames - 1) {
    for (SBonePose& p : poses)
      p = SBonePose();
    pose(static_cast<float>(f) / static_cast<float>(frames - 1), poses.data());
    for (size_t b = 0; b < bones.size(); ++b) {
      const auto k = static_cast<uint16_t>(f);
      channels[b].positions.push_back({k, bones[b].second + poses[b].offset});
      channels[b].rotations.push_back({k, Turn(poses[b].axis, poses[b].angle)});
    }
    if (f == frames - 1)
      break;
  }
  a.channels = channels;
  return a;
}

// ---------------------------------------------------------------- creatures

struct SKind {
  const char* kind;
  float size;          // body width
  float height;        // body height above the ground
  uint8_t r, g, b;     // colour
  std::vector<std::pair<const char*, int>> clips;  // name, frames
};

const std::vector<SKind>& Kinds() {
  static const std::vector<SKind> kinds = {
      {"bumblebee", 10, 60, 230, 200, 40, {{"bee_idle", 12}}},
      {"dragonfly", 8, 80, 60, 140, 230, {{"dragonfly_idle", 9}}},
      {"boz_korovka", 10, 0, 220, 30, 30, {{"bug_walk", 15}, {"bug_startfly", 20}, {"bug_fly", 9}, {"bug_endfly", 20}}},
      {"gumidog", 24, 0, 150, 100, 60,
       {{"dog_run1", 15}, {"dog_run2", 18}, {"dog_stop", 15}, {"dog_lookaround", 60}, {"dog_dig", 45},
        {"dog_stretch", 45}, {"dog_sit", 20}, {"dog_lookaroundsitting", 60}, {"dog_lay", 20},
        {"dog_lookaroundlaying", 60}, {"dog_wash", 45}, {"dog_lay2sit", 20}, {"dog_sit2stand", 20}}},
      {"ulitka", 14, 0, 120, 160, 80,
       {{"snail_walk", 30}, {"snail_lookleft", 45}, {"snail_lookright", 45}, {"snail_raisehead", 45},
        {"snail_shakehead", 45}}},
      {"cvetok1", 16, 0, 240, 110, 200,
       {{"flower_idle", 60}, {"flower_open", 30}, {"flower_close", 30}, {"flower_idleclosed", 60}}},
      {"lion", 40, 0, 220, 150, 50, {{"lion_roar", 60}}},
  };
  return kinds;
}

SBmoModel CreatureModel(const SKind& k) {
  SBmoModel m;
  m.name = k.kind;
  m.bones = {BmoBone("Body", 0, 0, k.height + k.size / 2)};
  SBmoMesh mesh;
  mesh.material = "Skin";
  mesh.palette = {0};
  const float h = k.size / 2;
  BmoAddBox(mesh, -h, -h, k.height, h, h, k.height + k.size, kFirstBone);
  // A head toward -y, where creatures face.
  BmoAddBox(mesh, -h / 2, -h * 1.8f, k.height + h / 2, h / 2, -h, k.height + k.size, kFirstBone);
  m.meshes = {mesh};
  return m;
}

// Each clip its own motion: the index picks the axis, the amount and the rhythm.
SBanFile CreatureClip(const SKind& k, int index, int frames) {
  const QVec3 rest(0, 0, k.height + k.size / 2);
  const QVec3 axes[3] = {QVec3(0, 0, 1), QVec3(1, 0, 0), QVec3(0, 1, 0)};
  return Motion({{"Body", rest}}, frames, [&](float phase, SBonePose* p) {
    const float wave = std::sin(2 * kPi * phase * (1 + index % 3));
    p[0].offset = QVec3(0, 0, k.size * 0.2f * wave * (index % 2 ? 1.0f : 0.5f));
    p[0].axis = axes[index % 3];
    p[0].angle = 0.35f * wave * (1 + index % 4) / 2;
  });
}

// ---------------------------------------------------------------- villagers

// A villager stands 55 high, below the eye of the camera that follows Luna (60
// above her feet), so the camera passing over one never sees it from inside.
constexpr float kHip = 26, kNeck = kHip + 20;

SBmoModel VillagerModel(const char* name) {
  SBmoModel m;
  m.name = name;
  m.bones = {BmoBone("Body", 0, 0, kHip, 1), BmoBone("Head", 0, 0, kNeck)};
  SBmoMesh body;
  body.material = "Skin";
  body.palette = {0};
  BmoAddBox(body, -7, -4, 0, 7, 4, kNeck - 2, kFirstBone);
  m.meshes.push_back(body);
  SBmoMesh head;
  head.material = "Head";
  head.palette = {1};
  BmoAddBox(head, -5, -5, kNeck - 1, 5, 5, kNeck + 9, kFirstBone);
  BmoAddBox(head, -1.5f, -8, kNeck + 3, 1.5f, -5, kNeck + 5, kFirstBone);  // the nose shows the facing
  m.meshes.push_back(head);
  return m;
}

// The clips, each a distinct motion of body and head.
SBanFile VillagerClip(const std::string& clip, int* frames) {
  const std::vector<std::pair<std::string, QVec3>> bones = {{"Body", QVec3(0, 0, kHip)},
                                                            {"Head", QVec3(0, 0, kNeck)}};
  const QVec3 x(1, 0, 0), z(0, 0, 1), y(0, 1, 0);
  PoseFn pose;
  *frames = 30;
  if (clip == "breathe") {
    *frames = 60;
    pose = [](float t, SBonePose* p) {
      p[0].offset = QVec3(0, 0, 0.6f * std::sin(2 * kPi * t));
      p[1].offset = p[0].offset;
    };
  } else if (clip == "wink") {
    *frames = 9;
    pose = [=](float t, SBonePose* p) {
      p[1].axis = x;
      p[1].angle = 0.15f * std::sin(kPi * t);
    };
  } else if (clip == "greet") {
    *frames = 40;
    pose = [=](float t, SBonePose* p) {
      p[0].axis = x;
      p[0].angle = 0.5f * std::sin(kPi * t);  // a bow
      p[1].offset = QVec3(0, -15 * std::sin(kPi * t), -4 * std::sin(kPi * t));
      p[1].axis = x;
      p[1].angle = 0.3f * std::sin(kPi * t);
    };
  } else if (clip.rfind("talk", 0) == 0) {
    const int n = clip[4] - '0';
    *frames = 24 + 6 * n;
    pose = [=](float t, SBonePose* p) {
      p[1].axis = n == 2 ? z : x;
      p[1].angle = 0.12f * std::sin(2 * kPi * t * (n + 1));
    };
  } else {  // idle1..5
    const int n = clip[4] - '0';
    *frames = 45;
    pose = [=](float t, SBonePose* p) {
      const float s = std::sin(kPi * t);
      switch (n) {
        case 1:  // look around
          p[1].axis = z;
          p[1].angle = 0.8f * std::sin(2 * kPi * t);
          break;
        case 2:  // a hop
          p[0].offset = QVec3(0, 0, 8 * s);
          p[1].offset = p[0].offset;
          break;
        case 3:  // sway
          p[0].axis = y;
          p[0].angle = 0.2f * std::sin(2 * kPi * t);
          p[1].offset = QVec3(-6 * std::sin(2 * kPi * t), 0, 0);
          break;
        case 4:  // a turn on the spot
          p[0].axis = z;
          p[0].angle = 2 * kPi * t;
          p[1].axis = z;
          p[1].angle = 2 * kPi * t;
          break;
        default:  // stretch up
          p[0].offset = QVec3(0, 0, 4 * s);
          p[1].offset = QVec3(0, 0, 10 * s);
          break;
      }
    };
  }
  return Motion(bones, *frames, pose);
}

std::vector<std::string> VillagerClips(int index) {
  std::vector<std::string> clips = {"breathe", "wink"};
  for (int i = 1; i <= (index == 7 ? 5 : 3); ++i)
    clips.push_back("idle" + std::to_string(i));
  for (const char* c : {"greet", "talk1", "talk2", "talk3"})
    clips.push_back(c);
  return clips;
}

// ---------------------------------------------------------------- textures

struct SGlyphs {
  bool ok = false;
  SMonoGlyphs glyphs;
};

const SGlyphs& Glyphs() {
  static const SGlyphs font = [] {
    SGlyphs f;
    std::string error;
    f.ok = RenderMonoGlyphs("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 12, 32, 95, &f.glyphs, &error);
    return f;
  }();
  return font;
}

}  // namespace

// Row i of the names: the name in white, `stretch` texels per font pixel across,
// centred, on a row of `backing`.
SArgbImage NameLabelAtlas(int stretch, uint32_t backing) {
  SArgbImage image{256, 256, std::vector<uint32_t>(256 * 256, backing)};
  const SGlyphs& font = Glyphs();
  if (!font.ok)
    return image;
  const SMonoGlyphs& g = font.glyphs;
  for (int row = 0; row < 12; ++row) {
    const std::string name = kNameRows[row];
    const int width = static_cast<int>(name.size()) * g.cellWidth * stretch;
    const int x0 = (256 - width) / 2, y0 = row * 17 + (17 - g.cellHeight) / 2;
    for (size_t c = 0; c < name.size(); ++c) {
      const int glyph = static_cast<unsigned char>(name[c]) - g.first;
      for (int y = 0; y < g.cellHeight; ++y) {
        const uint8_t bits = g.rows[static_cast<size_t>(glyph * g.cellHeight + y)];
        for (int x = 0; x < g.cellWidth; ++x)
          if (bits & (0x80 >> x))
            for (int d = 0; d < stretch; ++d) {
              const int px = x0 + (static_cast<int>(c) * g.cellWidth + x) * stretch + d, py = y0 + y;
              if (px >= 0 && px < 256 && py >= row * 17 && py < row * 17 + 17)
                image.pixels[static_cast<size_t>(py) * 256 + px] = 0xFFFFFFFFu;
            }
      }
    }
  }
  return image;
}

namespace {

// The soft glow behind a name. The label stretches it over 127.5 x 30.6 units, 1.3
// times the name's quad and far wider than the letters of a name (a fifth to a
// quarter of the quad): the glow is a narrow oval in the picture's middle, behind
// the letters only, so that the labels of villagers standing close together on the
// screen do not run into one bright band.
SArgbImage GlowTexture() {
  SArgbImage image{64, 64, std::vector<uint32_t>(64 * 64)};
  for (unsigned y = 0; y < 64; ++y)
    for (unsigned x = 0; x < 64; ++x) {
      const float u = ((x + 0.5f) / 32 - 1) / kSampleGlowWidth, v = ((y + 0.5f) / 32 - 1) / kSampleGlowHeight;
      const float a = std::fmax(0.0f, 1 - (u * u + v * v));
      image.pixels[y * 64 + x] = (static_cast<uint32_t>(a * a * 150) << 24) | 0xFFF0C0u;
    }
  return image;
}

// ---------------------------------------------------------------- sounds

std::string Sound(double frequency, double buzz, double seconds) {
  SWaveDesc d;
  const int n = static_cast<int>(44100 * seconds);
  d.samples.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = i / 44100.0;
    const double fade = std::fmin(1.0, std::fmin(t, seconds - t) * 20);
    d.samples[static_cast<size_t>(i)] = static_cast<int16_t>(
        6000 * fade * std::sin(2 * kPi * frequency * t) * (0.7 + 0.3 * std::sin(2 * kPi * buzz * t)));
  }
  return WriteWave(d);
}

// ---------------------------------------------------------------- level

SLevelClone Clone(const char* model, const std::string& name, float x, float y, float yaw = 0,
                  SLevelProperties p = {}) {
  p.push_back({"VisibleDistance", "8000"});
  p.push_back({"StartFade", "7000"});
  return {model, 0, name, true, true, LevelMatrix(x, y, 0, yaw), std::move(p)};
}

SLevelScene CreatureScene() {
  SLevelScene s;
  s.clones.push_back({"ground", 0, "ground", true, true, LevelMatrix(0, 0, -1, 0, 2), {{"VisibleDistance", "-1"}}});
  // Each creature in the corner of its loop, named so the loop's dummies find it.
  struct {
    const char* kind;
    const char* name;
    float x, y;
  } const creatures[] = {{"bumblebee", "bee1", -300, -300}, {"dragonfly", "fly1", 100, -300},
                         {"boz_korovka", "bug1", -300, 100}, {"gumidog", "dog1", 100, 100},
                         {"ulitka", "snail1", -100, 300},    {"cvetok1", "flower1", 350, 0},
                         {"lion", "lion1", -450, 0}};
  for (const auto& c : creatures)
    s.clones.push_back(Clone(c.kind, c.kind, c.x, c.y, 0, {{"name", c.name}}));
  for (int i = 0; i < 12; ++i) {
    const float a = 2 * kPi * i / 12;
    // In a ring round the middle, facing inward.
    s.clones.push_back(Clone(kVillagers[i], kVillagers[i], 480 * std::cos(a), 480 * std::sin(a), a - kPi / 2));
  }
  int32_t id = 1;
  auto loop = [&](const char* name, std::vector<std::tuple<float, float, float, const char*>> points) {
    SLevelGroup g;
    g.name = name;
    bool first = true;
    for (const auto& [x, y, z, type] : points) {
      SLevelProperties p = {{"type", type}};
      if (first)
        p.push_back({"creature", name});
      first = false;
      s.dummies.push_back({id, "", LevelMatrix(x, y, z), p});
      g.members.push_back(id++);
    }
    s.groups.push_back(g);
  };
  loop("bee1", {{-150, -300, 90, "air"}, {-150, -150, 40, "air"}, {-300, -150, 70, "air"}});
  loop("fly1", {{300, -300, 120, "air"}, {300, -100, 60, "air"}, {100, -100, 100, "air"}});
  loop("bug1", {{-200, 100, 0, "ground"}, {-100, 100, 0, "ground"}, {-100, 200, 60, "air"},
                {-200, 200, 0, "ground"}, {-300, 200, 0, "ground"}});
  loop("dog1", {{300, 100, 0, "ground"}, {300, 300, 0, "ground"}, {100, 300, 0, "ground"}});
  loop("snail1", {{-40, 300, 0, "ground"}, {-40, 360, 0, "ground"}, {-100, 360, 0, "ground"}});
  return s;
}

std::vector<SResEntry> CreatureResources() {
  std::vector<SResEntry> e;
  for (const SKind& k : Kinds()) {
    const std::string folder = std::string("World\\Models\\") + k.kind + "\\";
    e.push_back({"Model", k.kind, folder + k.kind + ".bmo", {{"Static", "false"}}});
    for (const auto& c : k.clips)
      e.push_back({"Anim", c.first, folder + c.first + ".ban", {}});
  }
  for (int i = 0; i < 12; ++i) {
    const std::string folder = std::string("World\\Models\\npc\\") + kVillagers[i] + "\\";
    e.push_back({"Model", kVillagers[i], folder + kVillagers[i] + ".bmo", {{"Static", "false"}}});
    for (const std::string& c : VillagerClips(i)) {
      const std::string clip = std::string(kVillagers[i]) + "_" + c;
      e.push_back({"Anim", clip, folder + clip + ".ban", {}});
    }
  }
  e.push_back({"Model", "ground", "Props\\Ground.bmo", {{"Static", "true"}}});
  e.push_back({"Texture", "names", "World\\Textures\\names.tga", {}});
  e.push_back({"Texture", "glow", "World\\Textures\\glow.tga", {}});
  for (const char* sound : {"Buzzz", "Zizizi", "Zuuuu", "FlowerClose"})
    e.push_back({"Sound", sound, std::string("World\\Sounds\\") + sound, {}});
  return e;
}

}  // namespace

bool BuildCreatures(const SSampleGame& game) {
  const std::string data = game.Data();
  for (const SKind& k : Kinds()) {
    const std::string folder = std::string("World\\Models\\") + k.kind + "\\";
    if (!WriteGameFile(data, folder + k.kind + ".bmo", WriteBmo(CreatureModel(k), 0x0202)) ||
        !WriteGameFile(data, folder + "Materials\\Skin.mat", WriteMat(MatDiffuse("DiffuseSkin", k.r, k.g, k.b))))
      return false;
    for (size_t i = 0; i < k.clips.size(); ++i)
      if (!WriteGameFile(data, folder + k.clips[i].first + ".ban",
                         WriteBan(CreatureClip(k, static_cast<int>(i), k.clips[i].second))))
        return false;
  }
  for (int i = 0; i < 12; ++i) {
    const std::string folder = std::string("World\\Models\\npc\\") + kVillagers[i] + "\\";
    // Each villager its own tint.
    const float hue = 2 * kPi * i / 12;
    const auto channel = [&](float shift) { return static_cast<uint8_t>(140 + 90 * std::sin(hue + shift)); };
    if (!WriteGameFile(data, folder + kVillagers[i] + ".bmo", WriteBmo(VillagerModel(kVillagers[i]), 0x0202)) ||
        !WriteGameFile(data, folder + "Materials\\Skin.mat",
                       WriteMat(MatDiffuse("DiffuseSkin", channel(0), channel(2.1f), channel(4.2f)))) ||
        !WriteGameFile(data, folder + "Materials\\Head.mat", WriteMat(MatDiffuse("DiffuseSkin", 230, 200, 170))))
      return false;
    for (const std::string& c : VillagerClips(i)) {
      int frames = 0;
      const SBanFile clip = VillagerClip(c, &frames);
      if (!WriteGameFile(data, folder + kVillagers[i] + "_" + c + ".ban", WriteBan(clip)))
        return false;
    }
  }
  const SLevelScene scene = CreatureScene();
  return WriteGameFile(data, "World\\Textures\\names.tga", WriteTga(NameLabelAtlas(2, 0x00FFFFFFu), true)) &&
         WriteGameFile(data, "World\\Textures\\glow.tga", WriteTga(GlowTexture(), true)) &&
         WriteGameFile(data, "World\\Sounds\\Buzzz.wav", Sound(220, 35, 1.0)) &&
         WriteGameFile(data, "World\\Sounds\\Zizizi.wav", Sound(660, 50, 1.0)) &&
         WriteGameFile(data, "World\\Sounds\\Zuuuu.wav", Sound(330, 8, 1.0)) &&
         WriteGameFile(data, "World\\Sounds\\FlowerClose.wav", Sound(520, 4, 0.4)) &&
         WriteGameFile(data, "World\\Levels\\Creatures.txt", WriteLevelText(scene)) &&
         WriteGameFile(data, "World\\Levels\\Creatures.blv", WriteBlv(scene)) &&
         WriteGameFile(data, "World\\Config\\res_creatures.xml", WriteResList(CreatureResources()));
}
