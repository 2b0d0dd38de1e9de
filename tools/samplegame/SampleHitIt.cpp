// Hit It's sample content: the robot (body and glass dome), Luna's bat and every
// clip they play, the sparkle, flash and shadow pictures and the sounds.
//
// Files, under the data folder:
//   HitIt\Models\robot.bmo, robot_glass.bmo, bita.bmo   figures of boxes (the bat a wooden
//                                                         bat of short pieces)
//   HitIt\Anims\robot_*.ban, luna_*.ban, bita_*.ban      the clips
//   HitIt\Textures\star, hit-flash, shadow .tga
//   HitIt\Sounds\prepare, jump, hit, land, whoosh .wav
//   HitIt\Config\res_robot.xml, res_luna.xml             the two lists
//   HitIt\Textures\speed_bg .. total_distance_bg, gui-num the panels' pictures (the
//                                                         distance panel with the decimal
//                                                         point, a robot icon per hit left),
//                                                         and the flight's aiming ring
//                                                         "center_circle"
//   HitIt\Textures\round1..3, magic2, cloud, birds        the round labels, sparkles, sky
//   HitIt\Sounds\round.wav                                the round's call
//   HitIt\Config\res.xml                                  their list
//   HitIt\Config\res_m.xml                                the pause's and the widget kit's
//   HitIt\Models\Terrain\Layer1..3                        terrain1.bsc, Terrain_Mask.bsc,
//                                                         terrain2.bsc: grass, the mask of the
//                                                         flight lane, sand in the lane
//   HitIt\Config\HitIt.blv, shader_light.xml, pause.xml   the level, lights, pause menu
//
// The level: Luna at (2, -20), just back along the lane ("LunaPos" 0), the
// robot at (20, 0) ("RobotPos" 0), its aim point ("RobotPos" 1) 240 and its
// marker ("RobotPos" 2) 1000 down the lane along +y; the marker measures 95.
//
// Clip lengths (seconds at speed 1), which the tests count on: the robot breathes
// 2 (loop), waits 1.5 and 1.5, jumps 3, shakes 0.5 (loop), squats 0.3 (played at
// 0.2: 1.5 s), flies 1 (loop) and lands 2 (played at 2: 1 s). Luna and the bat:
// breath 2 (loop), waits 1.5, raising 0.5, raised 1 (loop), raised waits 1, the
// swing 1, rejoicing 2. The "shadow" under both is in the robot's list only: a
// list unloaded takes its names with it.
#include <cmath>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/DigitAtlas.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/PauseFiles.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabels.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

const char kModels[] = "HitIt\\Models\\";
const char kAnims[] = "HitIt\\Anims\\";
const char kTextures[] = "HitIt\\Textures\\";
const char kSounds[] = "HitIt\\Sounds\\";

SSampleFigure Robot() { return {"robot", {{"__BONE__Body_Dummy", "", {0, 0, 10}}, {"__BONE__Head", "__BONE__Body_Dummy", {0, 0, 18}}}}; }
SSampleFigure RobotGlass() { return {"robot_glass", {{"__BONE__Glass", "", {0, 0, 24}}}}; }
// The bat in Luna's right hand: the handle at her hip, the tip up and leaning out
// towards the robot's side, so that the camera between hits sees it whole beside her
// rather than behind her; about as long as she is from hip to crown.
constexpr float kBatBase[3] = {10, 4, 36}, kBatTip[3] = {12, 22, 68};
SSampleFigure Bat() {
  return {"bita",
          {{"__BONE__Bone05", "", {kBatBase[0], kBatBase[1], kBatBase[2]}},
           {"__BONE__Bone06", "__BONE__Bone05", {kBatTip[0], kBatTip[1], kBatTip[2]}}}};
}

// The bat drawn as a bat: a thin wooden handle with a knob at her hand, widening
// into a long barrel towards the tip, all on the handle's bone so that it swings
// whole. The two bones are the figure's; the sparkles run between them.
bool WriteBat(const SSampleGame& game, std::vector<SResEntry>* list) {
  const SSampleFigure bat = Bat();
  SBmoModel model;
  model.name = bat.name;
  model.bones.push_back(BmoBone(bat.bones[0].name, kBatBase[0], kBatBase[1], kBatBase[2], 1));
  model.bones.push_back(BmoBone(bat.bones[1].name, kBatTip[0], kBatTip[1], kBatTip[2]));
  SBmoMesh mesh;
  mesh.material = bat.name;
  mesh.palette = {0};
  const uint8_t handleBone[4] = {255, 0, 0, 0};
  // Short pieces stacked along the line from the handle to the tip, each a box round
  // its stretch of the line: a knob at her hand, a thin handle, then a barrel that
  // widens to the tip.
  auto along = [](float f, int axis) { return kBatBase[axis] + (kBatTip[axis] - kBatBase[axis]) * f; };
  auto halfWidth = [](float f) { return f < 0.02f ? 1.6f : f < 0.3f ? 0.8f : 0.8f + 1.4f * (f - 0.3f) / 0.7f; };
  constexpr int kPieces = 24;
  for (int i = -1; i < kPieces; ++i) {
    const float f0 = i < 0 ? -0.06f : static_cast<float>(i) / kPieces, f1 = static_cast<float>(i + 1) / kPieces;
    const float w = halfWidth(i < 0 ? 0 : f1);
    const float lo[3] = {along(f0, 0), along(f0, 1), along(f0, 2)};
    const float hi[3] = {along(f1, 0), along(f1, 1), along(f1, 2)};
    BmoAddBox(mesh, std::fmin(lo[0], hi[0]) - w, std::fmin(lo[1], hi[1]) - w, lo[2], std::fmax(lo[0], hi[0]) + w,
              std::fmax(lo[1], hi[1]) + w, hi[2], handleBone);
  }
  model.meshes.push_back(mesh);
  const std::string file = std::string(kModels) + bat.name + ".bmo";
  if (!WriteGameFile(game.Data(), file, WriteBmo(model, 0x0202)) ||
      !WriteGameFile(game.Data(), std::string(kModels) + "Materials\\" + bat.name + ".mat",
                     WriteMat(MatDiffuse("DiffuseSkin", 150, 92, 40))))
    return false;
  list->push_back({"Model", bat.name, file, {}});
  return true;
}
// Luna's skeleton as her outfit parts carry it (the clips name these bones).
SSampleFigure LunaRig() {
  return {"luna",
          {{"__BONE__Bip01 Spine1", "", {0, 0, 34}},
           {"__BONE__Bip01 Head", "__BONE__Bip01 Spine1", {0, 0, 56}},
           {"__BONE__Bip01 L UpperArm", "__BONE__Bip01 Spine1", {-8, 0, 53}},
           {"__BONE__Bip01 R UpperArm", "__BONE__Bip01 Spine1", {8, 0, 53}},
           {"__BONE__Bip01 L Thigh", "__BONE__Bip01 Spine1", {-3.5f, 0, 34}},
           {"__BONE__Bip01 R Thigh", "__BONE__Bip01 Spine1", {3.5f, 0, 34}}}};
}

// The bat's tilt about her side-to-side axis through the handle over a clip:
// positive leans it back over her shoulder, away from the robot; negative sweeps
// it down towards the robot.
using BatTilt = float (*)(float t, float seconds);
float BatRest(float t, float seconds) { return 0.12f * std::sin(6.2831853f * t / seconds); }
float BatRaising(float t, float seconds) { return 1.2f * std::sin(1.5707963f * std::fmin(1.0f, t / seconds)); }
float BatRaised(float t, float seconds) { return 1.2f + 0.08f * std::sin(6.2831853f * t / seconds); }
// Held back, through the robot's place at a fifth of the clip (the striking moment),
// on to the follow-through, then back to rest.
float BatSwing(float t, float seconds) {
  const float keys[][2] = {{0, 1.2f}, {0.2f, -0.7f}, {0.35f, -1.5f}, {0.6f, -1.2f}, {1.0f, 0}};
  const float f = t / seconds;
  for (int i = 1; i < 5; ++i)
    if (f <= keys[i][0]) {
      const float u = (f - keys[i - 1][0]) / (keys[i][0] - keys[i - 1][0]);
      return keys[i - 1][1] + (keys[i][1] - keys[i - 1][1]) * u;
    }
  return 0;
}

bool WriteBatClip(const SSampleGame& game, const std::string& name, float seconds, bool loop, BatTilt tilt,
                  std::vector<SResEntry>* list) {
  SBanFile ban;
  ban.framesPerSecond = 30;
  ban.frameCount = static_cast<uint16_t>(std::lround(seconds * 30.0f));
  for (const SSampleBone& bone : Bat().bones) {
    SBanChannel channel;
    channel.bone = bone.name;
    channel.restPosition = {bone.pivot[0], bone.pivot[1], bone.pivot[2]};
    const bool handle = bone.parent.empty();
    for (uint16_t frame = 0; frame <= ban.frameCount; frame = static_cast<uint16_t>(frame + 3)) {
      const float angle = handle ? tilt(static_cast<float>(frame) / 30.0f, seconds) : 0;
      channel.positions.push_back({frame, channel.restPosition});
      channel.rotations.push_back({frame, QQuat(std::sin(angle / 2), 0, 0, std::cos(angle / 2))});
    }
    ban.channels.push_back(channel);
  }
  const std::string file = std::string(kAnims) + name + ".ban";
  if (!WriteGameFile(game.Data(), file, WriteBan(ban)))
    return false;
  list->push_back({"Anim", name, file, {{"Repeat", loop ? "true" : "false"}}});
  return true;
}

// The robot's clips move both of its models' bones.
SSampleFigure RobotRig() {
  SSampleFigure rig = Robot();
  rig.bones.push_back(RobotGlass().bones[0]);
  return rig;
}

// The entries of a resource list, without its opening and closing lines.
std::string ListBody(const std::string& list) {
  const size_t open = list.find('\n');
  const size_t close = list.rfind("</Resources>");
  if (open == std::string::npos || close == std::string::npos || close < open)
    return {};
  return list.substr(open + 1, close - open - 1);
}

}  // namespace

bool BuildHitItMeadow(const SSampleGame& game) {
  std::vector<SResEntry> res;
  const std::string terrain = std::string(kModels) + "Terrain\\";
  const SSampleRect lane = {-40, -100, 80, 2600};
  bool ok = WriteSampleGroundLayer(game, terrain + "Layer1\\", "terrain1.bsc", -1500, -800, 1500, 2600, 0, "grass",
                                   0xFF4C9A3Cu, &lane) &&
            WriteSampleSandPath(game, terrain, lane, 0, "lane");
  ok = ok && WriteGameFile(game.Data(), "HitIt\\Config\\shader_light.xml", "<Lights>\r\n</Lights>\r\n");

  // Luna stands just back along the lane from the robot, within her bat's reach of
  // it: the camera between hits looks across the lane from its side and sees the
  // bat pass the robot's jump, so the bat's height against the robot can be judged.
  constexpr float kLunaSide = 2, kLunaBack = -20;
  SLevelScene level;
  level.dummies.push_back({1, "LunaPos", LevelMatrix(kLunaSide, kLunaBack, 0), {{"LunaPos", "0"}}});
  level.dummies.push_back({2, "RobotStart", LevelMatrix(20, 0, 0), {{"RobotPos", "0"}}});
  level.dummies.push_back({3, "RobotAim", LevelMatrix(20, 240, 0), {{"RobotPos", "1"}}});
  level.dummies.push_back({4, "RobotMarker", LevelMatrix(20, 1000, 0), {{"RobotPos", "2"}}});
  ok = ok && WriteGameFile(game.Data(), "HitIt\\Config\\HitIt.blv", WriteBlv(level));

  // The round labels: the round's words on an orange band, deeper each round.
  const uint32_t bands[3] = {0xFFFFD040u, 0xFFFFB040u, 0xFFFF9040u};
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    ok = ok && WriteSamplePicture(game, kTextures, "round" + n, SampleWordBand("ROUND " + n, 256, 64, bands[i], 0xFFFFFFFFu),
                                  &res);
  }
  // The sky's clouds, which circle the camera and cross the view as it climbs.
  ok = ok && WriteSamplePicture(game, kTextures, "cloud", PaintCloud(), &res) &&
       WriteSampleTexture(game, kTextures, "birds", 0x00000000u, &res);
  // The motes round the camera: soft dots, as the camera flies through them with
  // the robot.
  ok = ok && WriteSampleMote(game, kTextures, &res);
  ok = ok && WriteSampleTone(game, kSounds, "round", 520, 0.2f, &res);
  // The panels' list written with the characters, and these.
  const std::string panels = ListBody(ReadSampleData(game, "HitIt\\Config\\res.xml"));
  ok = ok && !panels.empty() &&
       WriteGameFile(game.Data(), "HitIt\\Config\\res.xml",
                     "<Resources>\r\n" + panels + ListBody(WriteResList(res)) + "</Resources>\r\n");
  // The pause screen's and the end screens' pictures and sounds.
  const std::string shared = ListBody(ReadSampleData(game, "Pause\\Config\\res.xml")) +
                             ListBody(ReadSampleData(game, "Widgets\\Config\\res.xml"));
  ok = ok && !shared.empty() &&
       WriteGameFile(game.Data(), "HitIt\\Config\\res_m.xml", "<Resources>\r\n" + shared + "</Resources>\r\n");

  // The pause menu lists the game's keys; each text fits between the key pictures
  // and the screen's right edge. The camera flies behind the robot, and each arrow
  // pushes the robot away from its own side of the screen: the texts say which way
  // it moves and which drift that mends.
  SPauseFile pause;
  pause.choicesId = "hititpause";
  pause.gameSection = "HitIt";
  std::string phrases;
  const char* const binds[][2] = {{"Jump", "Hold to crouch, let go to jump"},
                                  {"Hit", "Hold to raise the bat, let go to swing"},
                                  {"Left", "Push the robot right (mends a drift left)"},
                                  {"Right", "Push the robot left (mends a drift right)"},
                                  {"Up", "Push the robot down (mends a drift up)"},
                                  {"Down", "Push the robot up (mends a drift down)"}};
  for (const auto& bind : binds) {
    pause.binds.push_back({bind[0], std::string("bind_hitit_") + bind[0]});
    phrases += std::string("  <Phrase Name=\"bind_hitit_") + bind[0] + "\" Text=\"" + bind[1] + "\" />\r\n";
  }
  pause.binds.push_back({"TextOnly", "bind_esc"});
  ok = ok && WriteGameFile(game.Data(), "HitIt\\Config\\pause.xml", WritePauseFile(pause));
  const std::string choices = WriteFinalChoices({{"hititpause", {"Resume", "Leave the game"}}});
  const size_t open = choices.find('\n') + 1, close = choices.rfind("</FinalChoices>");
  return ok && AddSampleChoiceSets(game, choices.substr(open, close - open)) && AddSamplePhrases(game, phrases);
}

bool BuildHitIt(const SSampleGame& game) {
  std::vector<SResEntry> robot;
  bool ok = WriteSampleFigure(game, kModels, Robot(), &robot) && WriteSampleFigure(game, kModels, RobotGlass(), &robot);
  const SSampleClip robotClips[] = {{"robot_breath", 2, true, {}}, {"robot_wait", 1.5f, false, {}},
                                    {"robot_wait2", 1.5f, false, {}}, {"robot_jump", 3, false, {}},
                                    {"robot_shake", 0.5f, true, {}}, {"robot_squat", 0.3f, false, {}},
                                    {"robot_fly", 1, true, {}},       {"robot_land", 2, false, {}}};
  for (const SSampleClip& clip : robotClips)
    ok = ok && WriteSampleClip(game, kAnims, RobotRig(), clip, &robot);
  ok = ok && WriteSampleTexture(game, kTextures, "shadow", 0x80000000u, &robot);
  const struct {
    const char* name;
    double frequency;
  } robotSounds[] = {{"prepare", 330}, {"jump", 440}, {"hit", 660}, {"land", 220}};
  for (const auto& s : robotSounds)
    ok = ok && WriteSampleTone(game, kSounds, s.name, s.frequency, 0.1f, &robot);
  ok = ok && WriteGameFile(game.Data(), "HitIt\\Config\\res_robot.xml", WriteResList(robot));

  std::vector<SResEntry> luna;
  ok = ok && WriteBat(game, &luna);
  // The bat rests upright, leans back over her shoulder as she raises it, stays
  // back while raised and sweeps through the robot's place in the swing.
  const struct {
    const char* set;
    float seconds;
    bool loop;
    BatTilt tilt;
  } sets[] = {{"breath", 2, true, BatRest},          {"wait", 1.5f, false, BatRest},
              {"wait2", 1.5f, false, BatRest},       {"hit_prepares", 0.5f, false, BatRaising},
              {"hit_breath", 1, true, BatRaised},    {"hit_wait", 1, false, BatRaised},
              {"hit_wait2", 1, false, BatRaised},    {"hit", 1, false, BatSwing},
              {"rejoice", 2, false, BatRest}};
  for (const auto& set : sets) {
    ok = ok && WriteSampleClip(game, kAnims, LunaRig(), {std::string("luna_") + set.set, set.seconds, set.loop, {}},
                               &luna);
    ok = ok && WriteBatClip(game, std::string("bita_") + set.set, set.seconds, set.loop, set.tilt, &luna);
  }
  // The wind-up's sparkles and the flash at the bat's tip: soft bright spots.
  ok = ok && WriteSamplePicture(game, kTextures, "star", PaintSparkle(1, 0.88f, 0.5f), &luna) &&
       WriteSamplePicture(game, kTextures, "hit-flash", PaintSparkle(1, 1, 1), &luna) &&
       WriteSampleTone(game, kSounds, "whoosh", 880, 0.2f, &luna);
  ok = ok && WriteGameFile(game.Data(), "HitIt\\Config\\res_luna.xml", WriteResList(luna));

  // The panels, each of its own colour.
  std::vector<SResEntry> panels;
  const struct {
    const char* name;
    uint32_t argb;
  } pictures[] = {{"speed_bar", 0xFF40C040u}, {"robot_bg", 0xC0203060u}, {"total_distance_bg", 0xC0602040u}};
  for (const auto& picture : pictures)
    ok = ok && WriteSampleTexture(game, kTextures, picture.name, picture.argb, &panels);
  // The flight's speed panel, whose bar stands on its right two thirds, shows in its
  // left third how to steer: a small aiming ring with the robot (its orange-red)
  // drifted to the right of the ring's middle, an arrow from it back to the middle,
  // and the Right key's cap beside it on that side: the arrow on the side the robot
  // drifts to brings it back. The panel stands 2.8 times as wide as high on every
  // screen; x and y below are in its heights.
  ok = ok && WriteSamplePicture(game, kTextures, "speed_bg", Paint(512, 128, [](float u, float v) {
                                  const float x = u * 2.8f, y = v;
                                  const float ring = std::hypot(x - 0.31f, y - 0.5f);
                                  if (std::hypot(x - 0.44f, y - 0.5f) < 0.07f)
                                    return Pack(1, 0.88f, 0.25f, 0.125f);
                                  // The arrow back: a shaft from the robot to the middle, its head at the middle.
                                  const float head = x - 0.21f;
                                  if ((x > 0.26f && x < 0.38f && std::fabs(y - 0.5f) < 0.018f) ||
                                      (head >= 0 && head < 0.08f && std::fabs(y - 0.5f) < head * 0.7f))
                                    return Pack(1, 1, 1, 0.85f);
                                  if (std::fabs(ring - 0.26f) < 0.02f)
                                    return Pack(0.9f, 0.85f, 0.9f, 1);
                                  // The key cap: a light face in a dark rim with a dark triangle pointing right.
                                  const float kx = x - 0.74f, ky = y - 0.5f;
                                  if (std::fabs(kx) < 0.14f && std::fabs(ky) < 0.14f) {
                                    if (std::fabs(kx) > 0.115f || std::fabs(ky) > 0.115f)
                                      return Pack(1, 0.16f, 0.16f, 0.19f);
                                    const bool triangle = kx > -0.06f && kx < 0.07f && std::fabs(ky) < (0.07f - kx) * 0.6f;
                                    return triangle ? Pack(1, 0.13f, 0.13f, 0.16f) : Pack(1, 0.78f, 0.82f, 0.92f);
                                  }
                                  return Pack(0.75f, 0.125f, 0.25f, 0.5f);
                                }),
                                &panels);
  // The flight's distance panel carries the decimal point: the GUI draws the whole
  // units right-aligned up to 71 layout units left of the screen's right edge and the
  // hundredths from 62 on, 24 high from 33 down, and the digit pictures have no
  // point, so the panel (181 x 64 units from 192 left of the edge, 10 down) shows one
  // in the digits' colour in that gap, at their foot: "26.93", not "26 93".
  ok = ok && WriteSamplePicture(game, kTextures, "distance_bg", Paint(256, 128, [](float u, float v) {
                                  const float x = -192 + u * 181, y = 10 + v * 64;
                                  if (std::hypot(x + 63.5f, y - 53.5f) < 2.2f)
                                    return Pack(1, 1, 0.94f, 0.75f);
                                  return Pack(0.75f, 0.25f, 0.125f, 0.5f);
                                }),
                                &panels);
  // A hit left is a small robot, as the player sees it on the meadow: antenna, a head
  // with two light eyes, a body with arms and two legs, clear around it.
  ok = ok && WriteSamplePicture(game, kTextures, "robot_tex", Paint(64, [](float u, float v) {
                                  auto in = [&](float u0, float v0, float u1, float v1) {
                                    return u >= u0 && u <= u1 && v >= v0 && v <= v1;
                                  };
                                  const bool eye = std::hypot(u - 0.38f, v - 0.31f) < 0.06f ||
                                                   std::hypot(u - 0.62f, v - 0.31f) < 0.06f;
                                  if (eye)
                                    return Pack(1, 1, 1, 0.85f);
                                  const bool robot = std::hypot(u - 0.5f, v - 0.08f) < 0.06f ||
                                                     in(0.47f, 0.08f, 0.53f, 0.2f) || in(0.25f, 0.18f, 0.75f, 0.45f) ||
                                                     in(0.44f, 0.45f, 0.56f, 0.5f) || in(0.22f, 0.5f, 0.78f, 0.8f) ||
                                                     in(0.1f, 0.52f, 0.2f, 0.72f) || in(0.8f, 0.52f, 0.9f, 0.72f) ||
                                                     in(0.3f, 0.8f, 0.42f, 0.95f) || in(0.58f, 0.8f, 0.7f, 0.95f);
                                  return robot ? Pack(1, 0.88f, 0.25f, 0.125f) : Pack(0, 0, 0, 0);
                                }),
                                &panels);
  // The flight's aiming circle, drawn over most of the screen's height: a thin soft
  // ring with short ticks at the quarters, clear inside and out, so the meadow and
  // the robot stay in view through it.
  ok = ok && WriteSamplePicture(game, kTextures, "center_circle", Paint(128, [](float u, float v) {
                                  const float x = u - 0.5f, y = v - 0.5f, r = std::hypot(x, y) * 2;
                                  const float ring = std::fmax(0.0f, 1 - std::fabs(r - 0.92f) * 40);
                                  const bool tick = r > 0.8f && r < 0.9f && (std::fabs(x) < 0.006f || std::fabs(y) < 0.006f);
                                  return Pack(std::fmax(ring, tick ? 1.0f : 0.0f) * 0.7f, 1, 1, 1);
                                }),
                                &panels);
  ok = ok && WriteGameFile(game.Data(), std::string(kTextures) + "gui-num.tga",
                           WriteTga(MakeDigitAtlas(32, 32, 0xFFFFF0C0u, 0x00000000u), true));
  panels.push_back({"Texture", "gui-num", std::string(kTextures) + "gui-num.tga", {}});
  ok = ok && WriteGameFile(game.Data(), "HitIt\\Config\\res.xml", WriteResList(panels));
  return ok;
}
