// The kitten game's sample content: the ground, the rail centre, seven tops, the
// train on its figure-eight path, the signals, smokes, gauge textures and sounds.
//
// Files, under the data folder:
//   Kitten\Config\res.xml                 the game's list
//   Kitten\Config\res_semaphore.xml       the six signal parts
//   Kitten\Config\res_m.xml               the pause menu's pictures and sounds
//   Kitten\Config\pause.xml               the pause menu with the "Kitten" keys
//   Dialogs\Language\KittenBobo.xml       Bobo's two explanations
//   Kitten\models\ground\ground.bsc       the ground with the train's figure-eight and the
//                                         ring round the rail centre where the pillows land
//                                         drawn on it (Textures\, Materials\ beside it)
//   Kitten\level_sector.blv               the tops and the two smoke dummies "SmokePos"
//   Kitten\Models\, Kitten\Anims\, Kitten\Textures\ and Kitten\Sounds\ folders
#include "tools/samplegame/SampleKitten.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLunaFigure.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

const char kModels[] = "Kitten\\Models\\";
const char kAnims[] = "Kitten\\Anims\\";
const char kTextures[] = "Kitten\\Textures\\";
const char kSounds[] = "Kitten\\Sounds\\";
const char kGround[] = "Kitten\\models\\ground\\";
constexpr float kTwoPi = 6.2831853f;

bool Write(const SSampleGame& game, const std::string& file, const std::string& bytes) {
  if (!bytes.empty() && WriteGameFile(game.Data(), file, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

// A figure with its list entry marked animated (objects of the level get a track).
bool Figure(const SSampleGame& game, const SSampleFigure& figure, bool animated, std::vector<SResEntry>* list) {
  if (!WriteSampleFigure(game, kModels, figure, list))
    return false;
  list->back().options = {{"Static", animated ? "false" : "true"}};
  return true;
}

SSampleFigure OneBox(const std::string& name, float z = 3) { return {name, {{"Root", "", {0, 0, z}}}}; }

// The point of the figure-eight at u (0..1): through the centre at u = 0 and 0.5,
// the right loop (x > 0) first.
void TrackPoint(float u, float* x, float* y) {
  *x = kSampleKittenTrackWidth * std::sin(kTwoPi * u);
  *y = kSampleKittenTrackHeight * std::sin(2 * kTwoPi * u);
}

// Where the van is on the figure-eight at a phase of the path track: at the centre
// 8.666667 s and 16.833334 s into a 17 s lap.
float VanU(float phase) {
  const float first = 8.666667f / 17, second = 16.833334f / 17;
  if (phase < first)
    return 0.5f * (phase + 1 - second) / (first + 1 - second);
  if (phase < second)
    return 0.5f + 0.5f * (phase - first) / (second - first);
  return 1 + 0.5f * (phase - second) / (first + 1 - second);
}

}  // namespace

void SampleKittenSignalPosition(int side, float* x, float* y) {
  *x = side == 0 ? -185.0f : 140.0f;
  *y = 150.0f;
}

namespace {

// A model of coloured boxes on one bone, each box with a material of its own.
struct SColouredBox {
  const char* material;
  int r, g, b;
  float box[6];
};
bool WriteBoxes(const SSampleGame& game, const std::string& name, const std::vector<SColouredBox>& boxes, bool still,
                std::vector<SResEntry>* list) {
  const uint8_t ownBone[4] = {255, 0, 0, 0};
  SBmoModel model;
  model.name = name;
  model.bones.push_back(BmoBone("Root", 0, 0, 0));
  for (const SColouredBox& b : boxes) {
    SBmoMesh mesh;
    mesh.material = b.material;
    mesh.palette = {0};
    BmoAddBox(mesh, b.box[0], b.box[1], b.box[2], b.box[3], b.box[4], b.box[5], ownBone);
    model.meshes.push_back(mesh);
    if (!Write(game, std::string(kModels) + "Materials\\" + b.material + ".mat",
               WriteMat(MatDiffuse("DiffuseSkin", b.r, b.g, b.b))))
      return false;
  }
  const std::string file = std::string(kModels) + name + ".bmo";
  if (!Write(game, file, WriteBmo(model, 0x0202)))
    return false;
  list->push_back({"Model", name, file, {{"Static", still ? "true" : "false"}}});
  return true;
}

// The van: a red box as high as the game puts the stack's first pillow.
bool WriteVan(const SSampleGame& game, std::vector<SResEntry>* list) {
  return WriteBoxes(game, "van", {{"van", 200, 50, 40, {-12, -8, 0, 12, 8, 12}}}, false, list);
}

SBanFile PathClip() {
  SBanFile ban;
  ban.framesPerSecond = 30;
  ban.frameCount = static_cast<uint16_t>(std::lround(kSampleKittenPathSeconds * 30));
  for (int car = 0; car < 2; ++car) {
    SBanChannel channel;
    channel.bone = car == 0 ? "Box01" : "Box02";
    channel.restPosition = {0, 0, 0};
    for (uint16_t frame = 0; frame <= ban.frameCount; ++frame) {
      const float phase = static_cast<float>(frame) / ban.frameCount;
      // The locomotive runs a little ahead of the van.
      const float u = VanU(phase) + (car == 0 ? 0.02f : 0.0f);
      float x, y;
      TrackPoint(u, &x, &y);
      channel.positions.push_back({frame, QVec3(x, y, 0)});
      channel.rotations.push_back({frame, QQuat(0, 0, 0, 1)});
    }
    ban.channels.push_back(channel);
  }
  return ban;
}

SBscVertex V(float x, float y, float u, float v) {
  SBscVertex p;
  p.x = x, p.y = y, p.u = u, p.v = v;
  return p;
}

SBscScene Ground() {
  const float r = 600;
  SBscBatch grass;
  grass.material = "Grass";
  BscAddQuad(grass, V(-r, -r, 0, 0), V(r, -r, 6, 0), V(r, r, 6, 6), V(-r, r, 0, 6));
  // The figure-eight the train runs, a band a little above the grass: the right
  // loop blue, the left loop orange, the colours the rail centre's dial marks.
  SBscBatch tracks[2];
  tracks[0].material = "TrackRight";
  tracks[1].material = "TrackLeft";
  constexpr int kSegments = 128;
  constexpr float kHalfWidth = 9, kLift = 0.5f;
  for (int i = 0; i < kSegments; ++i) {
    float x0, y0, x1, y1, x2, y2;
    TrackPoint(static_cast<float>(i) / kSegments, &x0, &y0);
    TrackPoint(static_cast<float>(i + 1) / kSegments, &x1, &y1);
    TrackPoint(static_cast<float>(i + 2) / kSegments, &x2, &y2);
    auto side = [](float ax, float ay, float bx, float by, float* nx, float* ny) {
      const float length = std::hypot(bx - ax, by - ay);
      *nx = -(by - ay) / length * kHalfWidth;
      *ny = (bx - ax) / length * kHalfWidth;
    };
    float n0x, n0y, n1x, n1y;
    side(x0, y0, x1, y1, &n0x, &n0y);
    side(x1, y1, x2, y2, &n1x, &n1y);
    auto at = [](float x, float y, float u, float v) {
      SBscVertex p = V(x, y, u, v);
      p.z = kLift;
      return p;
    };
    // u below one half is the right loop (x > 0).
    BscAddQuad(tracks[i < kSegments / 2 ? 0 : 1], at(x0 - n0x, y0 - n0y, 0, 0), at(x1 - n1x, y1 - n1y, 0, 1),
               at(x1 + n1x, y1 + n1y, 1, 1), at(x0 + n0x, y0 + n0y, 1, 0));
  }
  // The ring round the crossing where the pillows land, a little above the bands.
  SBscBatch ring;
  ring.material = "LandingRing";
  constexpr int kRingSegments = 48;
  constexpr float kRingLift = 1.0f;
  const float inner = kSampleKittenRingRadius - kSampleKittenRingWidth / 2;
  const float outer = kSampleKittenRingRadius + kSampleKittenRingWidth / 2;
  for (int i = 0; i < kRingSegments; ++i) {
    const float a0 = kTwoPi * static_cast<float>(i) / kRingSegments;
    const float a1 = kTwoPi * static_cast<float>(i + 1) / kRingSegments;
    auto at = [&](float radius, float angle, float u) {
      SBscVertex p = V(radius * std::cos(angle), radius * std::sin(angle), u, 0);
      p.z = kRingLift;
      return p;
    };
    BscAddQuad(ring, at(inner, a0, 0), at(inner, a1, 1), at(outer, a1, 1), at(outer, a0, 0));
  }
  SBscChunk chunk;
  chunk.batches = {grass, tracks[0], tracks[1], ring};
  SBscScene scene;
  scene.chunks = {chunk};
  BscFrameFor(scene, -r, -r, -10, r, r, 10);
  return scene;
}

SArgbImage GrassPicture() {
  return Paint(32, [](float u, float v) {
    const float k = 0.8f + 0.1f * std::sin(u * 25) * std::sin(v * 19);
    return Pack(1, 0.3f * k, 0.65f * k, 0.25f * k);
  });
}

// The gauge: a round plate with the marks the bar must point at, a white rail bar
// pointing up at angle 0, a white rim. The bar stands upright when the right loop's
// signal is green and lies flat when the left loop's is: the marks at top and
// bottom are the right loop's blue, those at the sides the left loop's orange, each
// as wide as the turn within which the bar snaps onto its rest.
SArgbImage RailPicture(int kind) {
  return Paint(64, [kind](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    switch (kind) {
      case 0: {
        if (r >= 1)
          return 0u;
        // Degrees away from upright, folded onto 0..90.
        const float away = std::atan2(std::fabs(u - 0.5f), std::fabs(v - 0.5f)) * 57.29578f;
        if (r > 0.72f && r < 0.94f && away < kSampleKittenMarkDegrees)
          return kSampleKittenRightLoopColour;
        if (r > 0.72f && r < 0.94f && away > 90 - kSampleKittenMarkDegrees)
          return kSampleKittenLeftLoopColour;
        return Pack(1, 0.2f, 0.2f, 0.35f);
      }
      case 1:
        return std::fabs(u - 0.5f) < 0.08f && v < 0.87f && v > 0.13f ? Pack(1, 0.97f, 0.97f, 0.97f) : 0u;
      case 2:
        return r < 0.3f ? Pack(1, 0.5f, 0.5f, 0.5f) : 0u;
      default:
        return std::fabs(r - 0.95f) < 0.05f ? Pack(0.8f, 1, 1, 1) : 0u;
    }
  });
}

SLevelScene Level() {
  SLevelScene scene;
  int32_t id = 1;
  for (int i = 0; i < 7; ++i) {
    SLevelClone top;
    top.model = "top" + std::to_string(i + 1);
    top.id = id++;
    top.name = top.model;
    const float angle = kTwoPi * static_cast<float>(i) / 7;
    top.matrix = LevelMatrix(480 * std::cos(angle), 260 * std::sin(angle), 0);
    scene.clones.push_back(top);
  }
  for (int i = 0; i < 2; ++i) {
    SLevelDummy smoke;
    smoke.id = id++;
    smoke.name = "smoke" + std::to_string(i);
    smoke.matrix = LevelMatrix(i == 0 ? -20.0f : 20.0f, 0, 5);
    smoke.properties = {{"SmokePos", std::to_string(i)}};
    scene.dummies.push_back(smoke);
  }
  return scene;
}

// The pause menu (its pictures and sounds in the game's first list), Bobo's two
// explanations, and the texts they show.
bool BuildKittenTalk(const SSampleGame& game) {
  SPauseFile pause;
  pause.choicesId = "kittenpause";
  pause.gameSection = "Kitten";
  // The train is wound up by mouse circles alone: the Recharge keys wind nothing.
  for (const char* action : {"RaiseHand", "RotateLeft", "RotateRight"})
    pause.binds.push_back({action, std::string("bind_kitten_") + action});
  pause.binds.push_back({"Coded_Mouse", "bind_kitten_mouse"});
  pause.binds.push_back({"TextOnly", "bind_esc"});
  const std::string choices = WriteFinalChoices({{"kittenpause", {"Resume", "Leave the game"}}});
  const size_t open = choices.find('\n') + 1, close = choices.rfind("</FinalChoices>");
  CXmlElement explain1 = MakeChat("Explain1");
  explain1.Add(MakeSay("Bobo",
                       "Oh no, the rail centre is broken! Turn it yourself with Q and E: the dial's bar must point "
                       "at the colour of the loop the train is on, blue or orange, before it reaches the crossing.",
                       "Special"));
  CXmlElement explain2 = MakeChat("Explain2");
  explain2.Add(MakeSay("Bobo", "The train is tired. Circle the mouse clockwise to wind it up again!", "Special"));
  const std::string phrases =
      "  <Phrase Name=\"presstoexit\" Text=\"Press [Enter] to go back\" />\r\n"
      // The hint line during play.
      "  <Phrase Name=\"kittenstart\" Text=\"The van starts with 6 pillows: land 7 more to save the kitten\" />\r\n"
      "  <Phrase Name=\"kittenraise\" Text=\"Bobo holds a pillow: raise Luna's hand with [Space]\" />\r\n"
      "  <Phrase Name=\"kittenwait\" Text=\"Hand up: lower it with [Space] when NOW shows\" />\r\n"
      "  <Phrase Name=\"kittendrop\" Text=\"NOW! Lower the hand: [Space]\" />\r\n"
      "  <Phrase Name=\"kittenbroke\" Text=\"The rail centre broke! From now on you turn it: [Q] and [E]\" />\r\n"
      "  <Phrase Name=\"kittenrepair\" Text=\"Crashed at red! Steer the spark through the tunnel with the [Mouse]\" />\r\n"
      "  <Phrase Name=\"kittenwind\" Text=\"The train is tired: circle the [Mouse] clockwise to wind it up\" />\r\n"
      "  <Phrase Name=\"kittenturn\" Text=\"[Q]/[E] turn the dial's bar onto the colour of the train's loop\" />\r\n"
      "  <Phrase Name=\"kittenturnright\" Text=\"Blue loop: hold [Q] or [E] until the bar points at blue\" />\r\n"
      "  <Phrase Name=\"kittenturnleft\" Text=\"Orange loop: hold [Q] or [E] until the bar points at orange\" />\r\n"
      "  <Phrase Name=\"bind_kitten_RaiseHand\" Text=\"Raise and lower Luna's hand\" />\r\n"
      "  <Phrase Name=\"bind_kitten_RotateLeft\" Text=\"Turn the rail centre left\" />\r\n"
      "  <Phrase Name=\"bind_kitten_RotateRight\" Text=\"Turn the rail centre right\" />\r\n"
      "  <Phrase Name=\"bind_kitten_mouse\" Text=\"Circle to wind up, steer the repair\" />\r\n";
  return Write(game, "Kitten\\Config\\pause.xml", WritePauseFile(pause)) &&
         Write(game, "Kitten\\Config\\res_m.xml", ReadSampleData(game, "Pause\\Config\\res.xml")) &&
         AddSampleChoiceSets(game, choices.substr(open, close - open)) &&
         Write(game, "Dialogs\\Language\\KittenBobo.xml", WriteChatFile({explain1, explain2})) &&
         AddSamplePhrases(game, phrases);
}

}  // namespace

bool BuildKitten(const SSampleGame& game) {
  std::vector<SResEntry> list;
  // The rail centre: a white plank across the crossing, turning with the piece.
  bool ok = WriteBoxes(game, "rail_center", {{"rail_center", 250, 250, 250, {-4, -26, 0.5f, 4, 26, 4}}}, false, &list);
  for (int i = 1; i <= 7 && ok; ++i)
    ok = Figure(game, OneBox("top" + std::to_string(i)), true, &list);
  // The cars ride on the path's bones and are lowered onto the rails.
  const SSampleFigure train{"train", {{"Body", "", {0, 0, 12}}, {"Chimney", "Body", {-8, 0, 20}}}};
  const SSampleFigure path{"dummy_train", {{"Box01", "", {0, 0, 0}}, {"Box02", "", {0, 0, 0}}}};
  ok = ok && Figure(game, train, true, &list) &&
       Figure(game, path, true, &list) && WriteSampleClip(game, kAnims, train, {"train", 1.0f, true, {}}, &list) &&
       Write(game, std::string(kAnims) + "dummy_train.ban", WriteBan(PathClip()));
  list.push_back({"Anim", "dummy_train", std::string(kAnims) + "dummy_train.ban", {{"Repeat", "true"}}});

  // Bobo with the hand bones of both skeletons, the kitten, the pillow, and their clips.
  const SSampleFigure bobo{"bobo",
                           {{"Body", "", {0, 0, 20}},
                            {"__BONE__Bip01 R Hand", "Body", {10, 0, 36}},
                            {"__BONE__Bip02 R Hand", "Body", {10, 0, 36}},
                            {"Head", "Body", {0, 0, 44}}}};
  const SSampleFigure cat{"cat", {{"Body", "", {0, 0, 4}}, {"Head", "Body", {4, 0, 8}}}};
  ok = ok && WriteVan(game, &list) && Figure(game, bobo, true, &list) && Figure(game, cat, true, &list) &&
       Figure(game, OneBox("pillow"), true, &list);
  const SSampleClip kBoboClips[] = {{"bobo_drop_pillow", 0.5f, false, {}}, {"bobo_greetz", 1.5f, false, {}},
                                    {"bobo_happy", 1.2f, false, {}},       {"bobo_legs", 2.0f, true, {}},
                                    {"bobo_legs_delta", 2.0f, true, {}},   {"bobo_look_around", 1.6f, false, {}},
                                    {"bobo_look_around_delta", 1.6f, false, {}},
                                    {"bobo_pissed_off", 1.0f, false, {}},  {"bobo_take_pillow", 1.0f, false, {}},
                                    {"bobo_catch", 1.0f, false, {}}};
  for (const SSampleClip& clip : kBoboClips)
    ok = ok && WriteSampleClip(game, kAnims, bobo, clip, &list);
  const SSampleClip kCatClips[] = {{"cat_idle1", 1.0f, false, {}}, {"cat_idle2", 1.5f, false, {}},
                                   {"cat_idle3", 2.0f, false, {}}, {"cat_jump", 1.4f, false, {}}};
  for (const SSampleClip& clip : kCatClips)
    ok = ok && WriteSampleClip(game, kAnims, cat, clip, &list);
  ok = ok && WriteKittenLunaClips(game, kAnims, &list);

  const struct {
    const char* name;
    uint32_t argb;
  } kFlat[] = {{"score_bg", 0xFFF0D0A0u}, {"sky", 0xFF80C0F0u}};
  for (const auto& t : kFlat)
    ok = ok && WriteSampleTexture(game, kTextures, t.name, t.argb, &list);
  // The train's smoke, the pillows' feathers and the sky's clouds: soft shapes.
  ok = ok && WriteSamplePicture(game, kTextures, "smoke", PaintPuff(0.88f, 0.88f, 0.88f, 0.75f), &list) &&
       WriteSamplePicture(game, kTextures, "smoke_black", PaintPuff(0.12f, 0.12f, 0.12f, 0.75f), &list) &&
       WriteSamplePicture(game, kTextures, "feather", PaintFeather(), &list) &&
       WriteSamplePicture(game, kTextures, "cloud", PaintCloud(), &list);
  ok = ok && WriteSampleMote(game, kTextures, &list);
  const char* const kRail[4] = {"rail_back", "rail_rail", "rail_platform", "rail_shine"};
  for (int i = 0; i < 4 && ok; ++i) {
    const std::string file = std::string(kTextures) + kRail[i] + ".tga";
    ok = Write(game, file, WriteTga(RailPicture(i), true));
    list.push_back({"Texture", kRail[i], file, {}});
  }

  // The repair puzzle: a plate, tunnel pieces open left and right (a bend open left
  // and down at turn 0), the point.
  const struct {
    const char* name;
    std::function<uint32_t(float, float)> texel;
  } kRepair[] = {
      {"repair_bg", [](float, float) { return Pack(0.9f, 0.15f, 0.1f, 0.25f); }},
      {"repair_tunnel_straight", [](float, float v) { return std::fabs(v - 0.5f) < 0.3f ? Pack(1, 0.55f, 0.45f, 0.3f) : 0u; }},
      {"repair_tunnel_bent",
       [](float u, float v) {
         return (u < 0.8f && std::fabs(v - 0.5f) < 0.3f) || (v > 0.2f && std::fabs(u - 0.5f) < 0.3f)
                    ? Pack(1, 0.55f, 0.45f, 0.3f)
                    : 0u;
       }},
      {"repair_tunnel_start", [](float, float) { return Pack(1, 0.2f, 0.7f, 0.3f); }},
      {"repair_tunnel_finish", [](float, float) { return Pack(1, 0.9f, 0.8f, 0.2f); }},
      {"repair_point", [](float u, float v) { return std::hypot(u - 0.5f, v - 0.5f) < 0.5f ? Pack(1, 1, 1, 1) : 0u; }},
  };
  for (const auto& t : kRepair) {
    const std::string file = std::string(kTextures) + t.name + ".tga";
    ok = ok && Write(game, file, WriteTga(Paint(32, t.texel), true));
    list.push_back({"Texture", t.name, file, {}});
  }

  // The paired sounds: a left and a right tone each.
  const char* const kPairs[7] = {"happy", "cat", "pissed_off", "train", "pillow1", "pillow2", "hand"};
  for (int i = 0; i < 7 && ok; ++i)
    for (int side = 0; side < 2 && ok; ++side) {
      const std::string name = std::string(kPairs[i]) + (side ? "_r" : "_l");
      ok = WriteSampleTone(game, kSounds, name, 330.0 + 55.0 * i, 0.2f, &list);
      list.back().options = {{"SoundType", side ? "right" : "left"}};
    }
  const struct {
    const char* name;
    double frequency;
  } kTones[] = {{"CenterFixed", 660}, {"EnergyOut", 220},  {"EnergyGain", 880},
                {"EnergyFull", 990},  {"KittenJump", 740}, {"PillowLand", 260},
                {"RepairFailed", 180}, {"TrainRepaired", 1180}, {"RailDamage", 150},
                {"KittenSaved", 1320}, {"KittenLost", 196}, {"TrainDamaged", 120}};
  for (const auto& t : kTones)
    ok = ok && WriteSampleTone(game, kSounds, t.name, t.frequency, 0.15f, &list);

  ok = ok && Write(game, std::string(kGround) + "ground.bsc", WriteBsc(Ground(), 261)) &&
       Write(game, std::string(kGround) + "Materials\\Grass.mat", WriteMat(MatTextured("DirectionalLight", "grass.tga"))) &&
       Write(game, std::string(kGround) + "Textures\\grass.tga", WriteTga(GrassPicture(), false)) &&
       Write(game, std::string(kGround) + "Materials\\TrackRight.mat",
             WriteMat(MatTextured("DirectionalLight", "track_right.tga"))) &&
       Write(game, std::string(kGround) + "Textures\\track_right.tga",
             WriteTga(PaintSolid(kSampleKittenRightLoopColour), false)) &&
       Write(game, std::string(kGround) + "Materials\\TrackLeft.mat",
             WriteMat(MatTextured("DirectionalLight", "track_left.tga"))) &&
       Write(game, std::string(kGround) + "Textures\\track_left.tga",
             WriteTga(PaintSolid(kSampleKittenLeftLoopColour), false)) &&
       Write(game, std::string(kGround) + "Materials\\LandingRing.mat",
             WriteMat(MatTextured("DirectionalLight", "landing_ring.tga"))) &&
       Write(game, std::string(kGround) + "Textures\\landing_ring.tga", WriteTga(PaintSolid(kSampleKittenRingColour), false)) &&
       Write(game, "Kitten\\level_sector.blv", WriteBlv(Level())) &&
       Write(game, "Kitten\\Config\\res.xml", WriteResList(list));

  // The signals: behind each loop, where neither Luna nor a flag post hides it, a
  // tall post in the loop's colour under a lamp that is red or green.
  std::vector<SResEntry> signals;
  for (int side = 0; side < 2 && ok; ++side) {
    const std::string name = side == 0 ? "semaphore_left" : "semaphore_right";
    float x, y;
    SampleKittenSignalPosition(side, &x, &y);
    const uint32_t colour = side == 0 ? kSampleKittenLeftLoopColour : kSampleKittenRightLoopColour;
    ok = WriteBoxes(game, name,
                    {{name.c_str(), static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                      static_cast<int>(colour & 0xFF), {x - 3, y - 3, 0, x + 3, y + 3, 62}}},
                    true, &signals);
    const struct {
      const char* light;
      int r, g, b;
    } kLamps[2] = {{"_red", 235, 30, 25}, {"_green", 40, 230, 60}};
    for (const auto& lamp : kLamps) {
      const std::string part = name + lamp.light;
      ok = ok && WriteBoxes(game, part, {{part.c_str(), lamp.r, lamp.g, lamp.b, {x - 9, y - 4, 60, x + 9, y + 4, 78}}},
                            true, &signals);
    }
  }
  return ok && Write(game, "Kitten\\Config\\res_semaphore.xml", WriteResList(signals)) && BuildKittenTalk(game);
}
