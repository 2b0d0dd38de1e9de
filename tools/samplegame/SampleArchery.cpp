// Archery's sample content: a flat meadow in three terrain layers, four targets
// (three round ones and an apple) with their centre and border marks, Luna's
// shooting mark, the bow, the arrow on the bow and every clip they play, the
// arrow, the scope and panel pictures, and the sounds.
//
// Files, under the data folder:
//   ArrowWorld\Models\Terrain\Layer1..3   terrain1.bsc, Terrain_Mask.bsc, terrain2.bsc
//                                         with their Materials and Textures folders
//   ArrowWorld\Models\*.bmo               Target, Apple, animated_apple, arrow, Bow, BowArrow
//   ArrowWorld\Anims\*.ban                the targets', apple's, arrow's and bow clips
//   ArrowWorld\Textures\*.tga             cloud, birds, scope, scope_mask, arrow, arrow_bg,
//                                         points_bg, gui-num, shadow, magic2, round1..3,
//                                         bonus_round
//   ArrowWorld\Sounds\*.wav               DrawTheBow, fire1..6, hit, hit10, hitapple, miss, round
//   ArrowWorld\Config\ArrowWorld.blv      the level; shader_light.xml
//   ArrowWorld\Config\res.xml, res_luna.xml
//   ArrowWorld\Config\res_m.xml         the shared widgets' and the pause screen's lists
//   ArrowWorld\Config\pause.xml         the pause screen with the "Arrow" keys; its
//                                         choice set "arrowpause" and its phrases
//
// Clip lengths (seconds), which the tests count on: the lift 1, the loose 0.5, the
// lowering 0.5, breathing 2 (loop), the variations 1.5.
#include "tools/samplegame/SampleArchery.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/DigitAtlas.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabels.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

constexpr float kPi = 3.14159265f;
const char kModels[] = "ArrowWorld\\Models\\";
const char kAnims[] = "ArrowWorld\\Anims\\";
const char kTextures[] = "ArrowWorld\\Textures\\";
const char kSounds[] = "ArrowWorld\\Sounds\\";
const char kConfig[] = "ArrowWorld\\Config\\";
const uint8_t kOwnBone[4] = {255, 0, 0, 0};
constexpr float kGround = -100;
// The target's rings: the outer scoring ring's radius across the face, its height
// over its width (the scope's picture scores a little less high than wide), and the
// straw round it. Each round target stands as far from the scope camera as makes
// its outer ring the round's scoring radius across the picture; the apple 60.
constexpr float kRingRadius = 8, kRingHeight = 0.82f, kStrawRadius = 9.5f;
constexpr float kAppleDistance = 60;
// Per round: the ring's centre in target units and radius, and the y scale.
const float kRings[4][4] = {{-0.09f, -0.01f, 0.45f, 0.45f},
                            {-0.02f, 0.20f, 0.22f, 0.3760684f},
                            {-0.05f, 0.13f, 0.185f, 0.4683544f},
                            {-0.09f, 0.33f, 0.15f, 0.5f}};

bool Write(const SSampleGame& game, const std::string& file, const std::string& bytes) {
  if (!bytes.empty() && WriteGameFile(game.Data(), file, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

QVec3 Normalised(const QVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return v * (1 / length);
}

QVec3 Cross(const QVec3& a, const QVec3& b) {
  return QVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// A model of one bone whose boxes are drawn in one colour.
bool WriteBoxModel(const SSampleGame& game, const std::string& name, const std::vector<std::array<float, 6>>& boxes,
                   int r, int g, int b, std::vector<SResEntry>* list) {
  SBmoModel model;
  model.name = name;
  model.bones = {BmoBone("__BONE__" + name)};
  SBmoMesh mesh;
  mesh.material = name;
  mesh.palette = {0};
  for (const auto& x : boxes)
    BmoAddBox(mesh, x[0], x[1], x[2], x[3], x[4], x[5], kOwnBone);
  model.meshes = {mesh};
  const std::string file = std::string(kModels) + name + ".bmo";
  if (!Write(game, file, WriteBmo(model, 0x0202)) ||
      !Write(game, std::string(kModels) + "Materials\\" + name + ".mat", WriteMat(MatDiffuse("DiffuseSkin", r, g, b))))
    return false;
  list->push_back({"Model", name, file, {}});
  return true;
}

// The scoring target: from the middle out the bull's-eye (10 points) and the rings
// of 5, 3, 2 and 1 point, each a fifth of the outer radius wide and in its own
// colour, on the straw round them. Flat ellipses on the face towards the shooter
// (-y), seen from both sides.
bool WriteRingTarget(const SSampleGame& game, std::vector<SResEntry>* list) {
  const struct {
    const char* material;
    float inner, outer;
    int r, g, b;
  } bands[] = {{"Target", 0, 0.2f, 255, 40, 40},          {"TargetRing1", 0.2f, 0.4f, 250, 210, 40},
               {"TargetRing2", 0.4f, 0.6f, 60, 110, 230},   {"TargetRing3", 0.6f, 0.8f, 30, 30, 30},
               {"TargetRing4", 0.8f, 1.0f, 240, 240, 240},  {"TargetStraw", 1.0f, kStrawRadius / kRingRadius, 200, 170, 90}};
  SBmoModel model;
  model.name = "Target";
  model.bones = {BmoBone("__BONE__Target")};
  const int steps = 48;
  for (const auto& band : bands) {
    SBmoMesh mesh;
    mesh.material = band.material;
    mesh.palette = {0};
    auto corner = [&](float radius, int step) {
      const float a = 2 * kPi * static_cast<float>(step) / steps;
      SBmoVertex v;
      v.x = kRingRadius * radius * std::cos(a);
      v.y = -1;
      v.z = kRingRadius * kRingHeight * radius * std::sin(a);
      v.nx = 0;
      v.ny = -1;
      v.nz = 0;
      return v;
    };
    for (int i = 0; i < steps; ++i) {
      const SBmoVertex a = corner(band.inner, i), b = corner(band.outer, i), c = corner(band.outer, i + 1),
                       d = corner(band.inner, i + 1);
      for (const SBmoVertex& v : {a, b, c, a, c, d, a, c, b, a, d, c})
        mesh.vertices.push_back(v);
    }
    model.meshes.push_back(mesh);
    if (!Write(game, std::string(kModels) + "Materials\\" + band.material + ".mat",
               WriteMat(MatDiffuse("DiffuseSkin", band.r, band.g, band.b))))
      return false;
  }
  const std::string file = std::string(kModels) + "Target.bmo";
  if (!Write(game, file, WriteBmo(model, 0x0202)))
    return false;
  list->push_back({"Model", "Target", file, {}});
  return true;
}

bool WriteClip(const SSampleGame& game, const std::string& bone, const std::string& name, float seconds, bool loop,
               std::vector<SResEntry>* list) {
  SSampleFigure figure{name, {{bone, "", {0, 0, 0}}}};
  return WriteSampleClip(game, kAnims, figure, {name, seconds, loop, {}}, list);
}

bool WritePicture(const SSampleGame& game, const std::string& name, const SArgbImage& image,
                  std::vector<SResEntry>* list) {
  return WriteSamplePicture(game, kTextures, name, image, list);
}

// The entries of a resource list, without its enclosing element.
std::string ListBody(const SSampleGame& game, const char* file) {
  const std::string text = ReadSampleData(game, file);
  const size_t open = text.find('\n'), close = text.rfind("</Resources>");
  if (open == std::string::npos || close == std::string::npos || close < open)
    return {};
  return text.substr(open + 1, close - open - 1);
}

// The reward panel's, screens' and pause screen's resources come with the game's
// first list; the pause screen shows the aiming keys.
bool WritePause(const SSampleGame& game) {
  const std::string widgets = ListBody(game, "Widgets\\Config\\res.xml");
  const std::string pause = ListBody(game, "Pause\\Config\\res.xml");
  if (widgets.empty() || pause.empty()) {
    std::fprintf(stderr, "samplegame: the widget or pause list is missing for archery\n");
    return false;
  }
  SPauseFile file;
  file.choicesId = "arrowpause";
  file.gameSection = "Arrow";
  file.binds.push_back({"AimFire", "bind_arrow_AimFire"});
  file.binds.push_back({"Coded_Mouse", "bind_arrow_mouse"});
  file.binds.push_back({"TextOnly", "bind_esc"});
  const std::string choices = WriteFinalChoices({{"arrowpause", {"Resume", "Leave the meadow"}}});
  const size_t open = choices.find('\n') + 1, close = choices.rfind("</FinalChoices>");
  return Write(game, std::string(kConfig) + "res_m.xml", "<Resources>\r\n" + widgets + pause + "</Resources>\r\n") &&
         Write(game, std::string(kConfig) + "pause.xml", WritePauseFile(file)) &&
         AddSampleChoiceSets(game, choices.substr(open, close - open)) &&
         AddSamplePhrases(game,
                          "  <Phrase Name=\"bind_arrow_AimFire\" Text=\"Hold to aim, let go to shoot\" />\r\n"
                          "  <Phrase Name=\"bind_arrow_mouse\" Text=\"Steer the scope\" />\r\n");
}

}  // namespace

QVec3 ArcheryScopeCamera() { return QVec3(-1007.427002f, 165.973999f, -52.736f); }

QVec3 ArcheryScopeLookAt(int round) {
  static const QVec3 kLookAt[4] = {{-1007.833008f, 166.878998f, -52.867001f},
                                   {-1007.817017f, 166.889999f, -52.827999f},
                                   {-1007.814026f, 166.893997f, -52.800999f},
                                   {-1007.804016f, 166.899002f, -52.780998f}};
  return kLookAt[round < 0 ? 0 : round > 3 ? 3 : round];
}

SArcheryTargetPlace ArcheryTargetPlace(int round) {
  const QVec3 eye = ArcheryScopeCamera();
  const QVec3 forward = Normalised(ArcheryScopeLookAt(round) - eye);
  // The picture's right and up as the scope camera sees them.
  const QVec3 right = Normalised(Cross(forward, QVec3(0, 0, 1)));
  const QVec3 up = Cross(right, forward);
  const float* ring = kRings[round < 0 ? 0 : round > 3 ? 3 : round];
  // World units per aim unit across and down the 4:3 picture (45 degrees high, its
  // width 1.25 times its height through the camera's projection), per unit of
  // distance. (On a 16:9 screen the picture is wider: the rings show narrower than
  // they score across, never wider.)
  const float highPerUnit = 2 * std::tan(kPi / 8);
  const float distance = round >= 3 ? kAppleDistance : kRingRadius / (ring[2] * 100 * highPerUnit * 1.25f / 512);
  const float high = distance * highPerUnit;
  const float kx = high * 1.25f / 512, ky = high / 256;
  const float acrossR = ring[2] * 100 * kx, upR = ring[2] / ring[3] * 25 * ky;
  SArcheryTargetPlace place;
  place.centre = eye + forward * distance - right * (ring[0] * 100 * kx) + up * (ring[1] * 25 * ky);
  // An aim to the right moves the picture so that the arrow lands on the left.
  place.left = place.centre - right * acrossR;
  place.right = place.centre + right * acrossR;
  place.top = place.centre + up * upR;
  place.bottom = place.centre - up * upR;
  return place;
}

// The shooting mark: right of the aiming camera's line of sight to the targets, so
// that the opening view looks past Luna's shoulder at the target.
QVec3 ArcheryArrowStart() { return QVec3(-696, -384, kGround); }

bool BuildArchery(const SSampleGame& game) {
  // The meadow: grass, with sand along the path the mask opens.
  const std::string terrain = std::string(kModels) + "Terrain\\";
  const SSampleRect path = {-900, -700, -600, 600};
  bool ok = WriteSampleGroundLayer(game, terrain + "Layer1\\", "terrain1.bsc", -2500, -1500, 500, 900, kGround, "meadow",
                                   0xFF4C9A3Cu, &path) &&
            WriteSampleSandPath(game, terrain, path, kGround, "path");
  ok = ok && Write(game, std::string(kConfig) + "shader_light.xml", "<Lights>\r\n</Lights>\r\n");

  std::vector<SResEntry> res;
  // A round target: five rings on a straw boss facing the shooter; the apple a small
  // green box.
  ok = ok && WriteRingTarget(game, &res) &&
       WriteBoxModel(game, "Apple", {{-2, -2, -2, 2, 2, 2}}, 60, 220, 60, &res) &&
       WriteBoxModel(game, "animated_apple", {{-2, -2, -2, 2, 2, 2}, {-3, -1, 2, 3, 1, 3}}, 60, 220, 60, &res) &&
       // The arrow's point at its origin, the shaft along +x and the fletching at
       // its end: the game turns every arrow as the target stands, a quarter turn
       // further about the vertical, which takes +x back toward the shooter, so a
       // stuck arrow stands out of the face where it hit, its fletching a light dot
       // on the spot seen from the shooting mark.
       WriteBoxModel(game, "arrow", {{0, -0.3f, -0.3f, 12, 0.3f, 0.3f}, {10, -1, -1, 12, 1, 1}}, 240, 230, 200, &res);
  ok = ok && WriteClip(game, "__BONE__Target", "Target", 2, true, &res) &&
       WriteClip(game, "__BONE__Apple", "Apple", 2, true, &res) &&
       WriteClip(game, "__BONE__animated_apple", "animated_apple", 1, false, &res) &&
       WriteClip(game, "__BONE__arrow", "Arrow", 1, true, &res);
  ok = ok && WritePicture(game, "cloud", Paint(32, [](float u, float v) {
                            return Pack(std::fmax(0.0f, 1 - std::hypot(u - 0.5f, v - 0.5f) * 2), 1, 1, 1);
                          }), &res) &&
       WritePicture(game, "birds", PaintSolid(0x00000000u), &res) &&
       // The window: the mask opaque inside its circle; the frame a dark ring round it.
       WritePicture(game, "scope_mask", Paint(64, [](float u, float v) {
                      return std::hypot(u - 0.5f, v - 0.5f) < 0.45f ? 0xFFFFFFFFu : 0x00FFFFFFu;
                    }), &res) &&
       // The frame: a dark ring round the window and the cross hairs, whose open
       // middle is where the arrow goes.
       WritePicture(game, "scope", Paint(256, [](float u, float v) {
                      const float r = std::hypot(u - 0.5f, v - 0.5f);
                      if (r >= 0.45f && r < 0.5f)
                        return 0xFF202020u;
                      const bool hair = std::fabs(u - 0.5f) < 0.004f || std::fabs(v - 0.5f) < 0.004f;
                      return hair && r < 0.45f && r > 0.03f ? 0xFF101010u : 0x00000000u;
                    }), &res) &&
       // The top left's strip of arrows left: each icon an upright arrow, a silver
       // head, a pale shaft and red feathers, clear round it, so that the icons (whose
       // places overlap) stand apart on the dark strip.
       WritePicture(game, "arrow", Paint(64, [](float u, float v) {
                      const float x = std::fabs(u - 0.5f);
                      if (v > 0.08f && v < 0.3f && x < (v - 0.08f) * 0.5f)
                        return 0xFFC8C8D8u;  // the head
                      if (v >= 0.3f && v < 0.92f && x < 0.035f)
                        return 0xFFF0E0B0u;  // the shaft
                      if (v >= 0.72f && v < 0.92f && x < 0.035f + (v - 0.72f) * 0.6f)
                        return 0xFFD04040u;  // the feathers
                      return 0x00000000u;
                    }), &res) &&
       WritePicture(game, "arrow_bg", PaintSolid(0xC0403020u), &res) &&
       // The top right's points: a thin frame round a see-through panel, darker only
       // behind the numbers (its right part), so that Luna's head shows through the
       // rest of it when she stands under it.
       WritePicture(game, "points_bg", Paint(128, [](float u, float v) {
                      if (u < 0.02f || u > 0.98f || v < 0.03f || v > 0.97f)
                        return 0xE0A0B0D0u;
                      return u > 0.4f && v > 0.3f && v < 0.76f ? 0xB0203040u : 0x00203040u;
                    }), &res) &&
       WritePicture(game, "gui-num", MakeDigitAtlas(32, 32, 0xFFFFF0C0u, 0x00000000u), &res) &&
       WriteSampleMote(game, kTextures, &res) &&
       WritePicture(game, "round1", SampleWordBand("ROUND 1", 256, 64, 0xFFFFD040u, 0xFFFFFFFFu), &res) &&
       WritePicture(game, "round2", SampleWordBand("ROUND 2", 256, 64, 0xFFFFB040u, 0xFFFFFFFFu), &res) &&
       WritePicture(game, "round3", SampleWordBand("ROUND 3", 256, 64, 0xFFFF9040u, 0xFFFFFFFFu), &res) &&
       WritePicture(game, "bonus_round", SampleWordBand("BONUS ROUND", 256, 64, 0xFF40C040u, 0xFFFFFFFFu), &res);
  const struct {
    const char* name;
    double frequency;
  } sounds[] = {{"fire1", 500}, {"fire2", 520}, {"fire3", 540}, {"fire4", 560}, {"fire5", 580}, {"fire6", 600},
                {"hit", 660},   {"hit10", 880}, {"hitapple", 990}, {"miss", 220}, {"round", 440}};
  for (const auto& s : sounds)
    ok = ok && WriteSampleTone(game, kSounds, s.name, s.frequency, 0.1f, &res);
  ok = ok && Write(game, std::string(kConfig) + "res.xml", WriteResList(res)) && WritePause(game);

  // The level: the four targets, their marks and the shooting mark.
  SLevelScene level;
  int32_t id = 1;
  for (int i = 0; i < 4; ++i) {
    const SArcheryTargetPlace place = ArcheryTargetPlace(i);
    const QVec3 forward = Normalised(ArcheryScopeLookAt(i) - ArcheryScopeCamera());
    const float yaw = std::atan2(-forward.x, forward.y);
    const std::string index = std::to_string(i);
    level.clones.push_back({i == 3 ? "Apple" : "Target", id, "target" + index, true, true,
                            LevelMatrix(place.centre.x, place.centre.y, place.centre.z, yaw), {{"Target", index}}});
    ++id;
    auto mark = [&](const QVec3& p, SLevelProperties properties) {
      level.dummies.push_back({id++, "", LevelMatrix(p.x, p.y, p.z), std::move(properties)});
    };
    mark(place.centre, {{"TargetCenter", "0"}, {"Target", index}});
    mark(place.left, {{"TargetBorder", "Left"}, {"Target", index}});
    mark(place.right, {{"TargetBorder", "Right"}, {"Target", index}});
    mark(place.top, {{"TargetBorder", "Top"}, {"Target", index}});
    mark(place.bottom, {{"TargetBorder", "Bottom"}, {"Target", index}});
  }
  const QVec3 start = ArcheryArrowStart();
  // Luna faces along minus y of her model: turned half round from the targets' way.
  const QVec3 toTargets = Normalised(ArcheryScopeCamera() - start);
  const float facing = std::atan2(-toTargets.x, toTargets.y) + kPi;
  level.dummies.push_back({id++, "ArrowStart", LevelMatrix(start.x, start.y, start.z, facing), {{"ArrowStart", "0"}}});
  ok = ok && Write(game, std::string(kConfig) + "ArrowWorld.blv", WriteBlv(level));

  // Luna's bow, the arrow lying on it and their clips; her clips of the same names.
  std::vector<SResEntry> luna;
  ok = ok && WriteBoxModel(game, "Bow", {{6, -6, 30, 8, -4, 60}}, 120, 70, 30, &luna) &&
       WriteBoxModel(game, "BowArrow", {{8, -20, 44, 9, 0, 45}}, 240, 230, 200, &luna);
  const struct {
    const char* name;
    float seconds;
    bool loop;
  } clips[] = {{"breath", 2, true},        {"breath_ready", 2, true}, {"lift_bow", 1, false},
               {"loose", 0.5f, false},     {"lower_bow", 0.5f, false}, {"wait", 1.5f, false},
               {"wait_ready", 1.5f, false}, {"wait2", 1.5f, false},    {"wait2_ready", 1.5f, false}};
  const SSampleFigure rig{"luna",
                          {{"__BONE__Bip01 Spine1", "", {0, 0, 34}},
                           {"__BONE__Bip01 Head", "__BONE__Bip01 Spine1", {0, 0, 56}},
                           {"__BONE__Bip01 L UpperArm", "__BONE__Bip01 Spine1", {-8, 0, 53}},
                           {"__BONE__Bip01 R UpperArm", "__BONE__Bip01 Spine1", {8, 0, 53}},
                           {"__BONE__Bip01 R Hand", "__BONE__Bip01 Spine1", {8.5f, -3, 37}}}};
  for (const auto& c : clips) {
    ok = ok && WriteSampleClip(game, kAnims, rig, {std::string("luna_") + c.name, c.seconds, c.loop, {}}, &luna) &&
         WriteClip(game, "__BONE__Bow", std::string("bow_") + c.name, c.seconds, c.loop, &luna) &&
         WriteClip(game, "__BONE__BowArrow", std::string("bowarrow_") + c.name, c.seconds, c.loop, &luna);
  }
  ok = ok && WritePicture(game, "shadow", PaintBlobShadow(), &luna) &&
       WriteSampleTone(game, kSounds, "DrawTheBow", 300, 0.2f, &luna);
  ok = ok && Write(game, std::string(kConfig) + "res_luna.xml", WriteResList(luna));
  return ok;
}
