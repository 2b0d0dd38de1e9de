// The rowing race's sample content: the oars and the two oarsmen with every clip
// they play, the lily (a green pad with a pink flower) with its clip, the pick sound, the counters' back plate and
// the portraits, the lilies' effect pictures and the lake's walk mesh.
//
// Stroke clips last 1.5 s and rest clips 2 s (the game speeds them to a second);
// breathing and resting loop, the others play once.
//
// Files, under the data folder:
//   Boat\Models\<model>.bmo, Boat\Anims\<clip>.ban   figures and clips; the two hulls
//                                                    ("boat", "enemyboat") round the boat's position
//   Boat\Textures\<name>.tga                         "gui-back", "luna", "ailo", "turbulence", "magic2", "gui-num"
//   Boat\Sounds\sorval_cvetok.wav                    the pick
//   Boat\Models\path.bpa                             the lake: a disc of 110 m round the centre, walled
//   Boat\Config\res.xml                              the list of all but the digits
//   Boat\Config\res_m.xml                            the digit atlas "gui-num", the kit's stamps,
//                                                    hi-score pictures and choice sounds, the
//                                                    pause's pictures and sounds
//   Boat\Config\res_girl.xml                         the seated Luna's 18 clips ("bga_...")
//   Boat\Terrain\<scene>\<scene>.bsc                  the shore ("ground"), the far hills ("horizon")
//                                                    and the lake bed ("lakebottom"), each with its
//                                                    Materials and Textures folders
//   Boat\Levels\main.blv                             the level: one marker at the lake's centre
//   Boat\Config\pause.xml                            the race's pause screen: the oars' keys
//   the phrase "presstoleave", added to every phrase file
//   Boat\Textures\ "flower", "lakemap", "star", "cloud", the boats' map marks
//                                                    "boatmark" and "enemyboatmark"; Boat\Sounds\victory.wav; the
//                                                    world's "water" in the list
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/BpaWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/DigitAtlas.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleBoat.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

// How far the hull reaches below the water line.
constexpr float kHullDepth = 10.0f;

// A portrait: a face with eyes and a smile under a cap of hair, on a ground colour.
SArgbImage Portrait(uint32_t ground, uint32_t hair) {
  return Paint(64, [=](float u, float v) {
    const float x = u - 0.5f, y = v - 0.55f;
    const float face = std::hypot(x / 0.3f, y / 0.36f);
    if (face > 1)
      return std::hypot(x / 0.36f, (v - 0.45f) / 0.4f) < 1 && v < 0.5f ? hair : ground;
    if (y < -0.12f && std::hypot(x / 0.36f, (v - 0.45f) / 0.4f) < 1)
      return hair;
    const bool eye = std::hypot(std::fabs(x) - 0.11f, y + 0.04f) < 0.04f;
    const bool smile = std::fabs(std::hypot(x, y - 0.02f) - 0.16f) < 0.02f && y > 0.1f;
    return eye || smile ? 0xFF302020u : 0xFFF2D0B0u;
  });
}

// A map mark for a boat: a long narrow dart from its point at the top of the picture
// (the map turns it to the boat's way) back to a round hub at the picture's middle
// (where the boat is). Its point is by far its furthest end from its middle,
// so the way it points reads at a glance even on a small map; a broad arrowhead, its
// base nearly as wide as its length, read as its base corners and looked mirrored.
// Of the colour with a dark rim, `halfWidth` the half width of its base; clear around.
SArgbImage MapArrow(uint32_t argb, float halfWidth) {
  return Paint(32, [=](float u, float v) {
    auto inside = [=](float grow) {
      const float x = std::fabs(u - 0.5f);
      const bool dart = v >= 0.03f - grow && v < 0.56f + grow && x < (v - 0.03f) / 0.53f * halfWidth + grow;
      const bool hub = std::hypot(u - 0.5f, v - 0.5f) < 0.15f + grow;
      return dart || hub;
    };
    if (inside(0))
      return argb;
    return inside(0.06f) ? 0xFF101010u : 0x00000000u;
  });
}

// A lily on the map: a pink flower of five petals round a white heart.
SArgbImage MapFlower() {
  return Paint(32, [](float u, float v) {
    const float x = u - 0.5f, y = v - 0.5f, r = std::hypot(x, y) * 2;
    const float petals = 0.75f + 0.25f * std::cos(5 * std::atan2(y, x));
    if (r < 0.3f)
      return 0xFFFFF4F8u;
    return r < petals ? 0xFFFF70B8u : 0x00000000u;
  });
}

// A grain of the lilies' pollen: a golden speck, bright at its head and clear at
// its rim, so the streams drifting off a pad read gold on the blue water, apart
// from the white of the wakes and the sparkles.
SArgbImage Pollen() {
  return Paint(64, [](float u, float v) {
    const float head = std::exp(-((u - 0.6f) * (u - 0.6f) + (v - 0.6f) * (v - 0.6f)) * 10);
    return Pack(std::fmin(1.0f, head * 1.8f), 1.0f, 0.78f, 0.12f);
  });
}

// The sparkles over the lake: a small soft glint in the middle of a clear picture,
// so the large sparkle quads read as specks of light and hide nothing.
SArgbImage Glint() {
  return Paint(32, [](float u, float v) {
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
    return Pack(0.6f * std::exp(-d * d * 60), 1, 1, 0.9f);
  });
}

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
  sets.push_back({"ailo",
                  {{"ailo_idle", 2.0f, true, {}},
                   {"ailo_turnleft", 1.0f, false, {}},
                   {"ailo_turnright", 1.0f, false, {}},
                   {"ailo_curse1", 1.5f, false, {}},
                   {"ailo_curse2", 1.5f, false, {}}}});
  return sets;
}

// Luna's seated clips drive every bone of her dressed figure: she sits low on the
// floor of the stern, kSeatY behind the boat's middle, her body carried down by
// kSeatDrop from where it stands in the world (her longest skirt and her legs,
// stretched out before her along the floor, stay inside the hull), so that only her
// head and shoulders show over the side and the orbiting shots of the start and the
// end show her below the map. She sits on the left of the stern (kSeatSide to her
// left, +x as she faces the bow) and moves over to the right to dip her hand in the
// water, so the race camera, 1.34 m up behind the stern, looks past her along the
// boat's middle at the water straight ahead.
constexpr float kSeatDrop = 35.0f, kSeatY = 22.0f, kSeatSide = 15.0f;
struct SSeatedBone {
  const char* bone;
  float pivot[3];
  bool leg;  // a thigh: swung forward along the floor
};
const SSeatedBone kSeatedBones[] = {{"__BONE__Bip01 Spine1", {0, 0, 34}, false},
                                    {"__BONE__Bip01 Head", {0, 0, 56}, false},
                                    {"__BONE__Bip01 L UpperArm", {-8, 0, 53}, false},
                                    {"__BONE__Bip01 R UpperArm", {8, 0, 53}, false},
                                    {"__BONE__Bip01 L Thigh", {-3.5f, 0, 34}, true},
                                    {"__BONE__Bip01 R Thigh", {3.5f, 0, 34}, true}};

// A clip of the seated Luna: every bone keyed (a bone a clip leaves out falls to the
// figure's origin), the body nodding a little while she slides across the stern from
// `fromSide` to `toSide` (x of her middle), with the clip's events.
SBanFile SeatedGirlClip(const SSampleClip& clip, float fromSide, float toSide) {
  SBanFile ban;
  ban.framesPerSecond = 30;
  ban.frameCount = static_cast<uint16_t>(std::lround(clip.seconds * 30.0f));
  const float frames = std::max<float>(1, ban.frameCount);
  QQuat legForward;  // the leg, hanging down from the hip, turned to point at the bow (-y)
  const QVec3 xAxis(1, 0, 0);
  QuaternionRotationAxis(&legForward, &xAxis, -1.5707964f);
  for (const SSeatedBone& bone : kSeatedBones) {
    SBanChannel channel;
    channel.bone = bone.bone;
    for (uint16_t frame = 0; frame <= ban.frameCount; frame = static_cast<uint16_t>(frame + 5)) {
      const float t = frame / frames;
      const float side = fromSide + (toSide - fromSide) * (0.5f - 0.5f * std::cos(3.14159265f * t));
      const QVec3 at(bone.pivot[0] + side, bone.pivot[1] + kSeatY, bone.pivot[2] - kSeatDrop);
      if (frame == 0)
        channel.restPosition = at;
      const float nod = 0.2f * std::sin(6.2831853f * t);
      channel.positions.push_back({frame, at});
      channel.rotations.push_back(
          {frame, bone.leg ? legForward : QQuat(std::sin(nod / 2), 0, 0, std::cos(nod / 2))});
    }
    ban.channels.push_back(channel);
  }
  for (const SSampleEvent& event : clip.events)
    ban.events.push_back({static_cast<uint32_t>(std::lround(event.seconds * 30.0f)), event.id});
  return ban;
}

// Where a clip of the girl has her: on the left of the stern, moving over to the
// right, on the right, or back.
void GirlSides(const std::string& clip, float* from, float* to) {
  const bool right = clip == "bga_lookatwaterright" || clip == "bga_touchwater" || clip == "bga_untouchwater" ||
                     clip == "bga_sitright";
  *from = right || clip == "bga_moveleft" ? -kSeatSide : kSeatSide;
  *to = right || clip == "bga_moveright" ? -kSeatSide : kSeatSide;
}

// The girl's clips: the applause clips clap (events of kind 1), two or three times.
std::vector<SSampleClip> GirlClips() {
  std::vector<SSampleClip> clips;
  for (const char* name : {"bga_breathe", "bga_leanforward", "bga_turnleft", "bga_turnright1", "bga_turnright2",
                           "bga_turnright3", "bga_lookatwater", "bga_fixhair", "bga_wow", "bga_moveright",
                           "bga_lookatwaterright", "bga_touchwater", "bga_untouchwater", "bga_sitright",
                           "bga_moveleft"})
    clips.push_back({name, 2.0f, false, {}});
  clips.push_back({"bga_applause", 1.5f, false, {{0.3f, 1}, {0.7f, 1}, {1.1f, 1}}});
  clips.push_back({"bga_startapplause", 1.0f, false, {{0.5f, 1}}});
  clips.push_back({"bga_cycleapplause", 1.0f, false, {{0.25f, 1}, {0.75f, 1}}});
  return clips;
}

SSampleFigure Figure(const std::string& name) {
  if (name == "boat" || name == "enemyboat")
    return {name, {{"Hull", "", {0, 0, 5}}, {"Bow", "Hull", {0, -BOAT_HULL_HALF_LENGTH, 8}},
                   {"Stern", "Hull", {0, BOAT_HULL_HALF_LENGTH, 8}}}};
  if (name == "lily")
    return {name, {{"Stem", "", {0, 0, 2}}, {"Petal", "Stem", {6, 0, 5}}}};
  if (name == "oar" || name == "enemyoar")
    return {name, {{"Grip", "", {0, 0, 30}}, {"BladeL", "Grip", {-60, 0, 10}}, {"BladeR", "Grip", {60, 0, 10}}}};
  // Ailo sits in the stern of the rival's boat, behind Oli who rows amidships.
  if (name == "ailo")
    return {name, {{"Body", "", {0, 34, 16}}, {"Head", "Body", {0, 34, 27}}, {"Legs", "Body", {0, 20, 8}}}};
  // The oarsmen sit low on the boat's floor, hunched over the oars: Artus's head
  // stays below the race camera's line to the water more than 4 m ahead of the boat.
  return {name, {{"Body", "", {0, 0, 12}}, {"Head", "Body", {0, -3, 19}}, {"Legs", "Body", {0, 15, 6}}}};
}

// How a seated figure looks: the colours of its shirt, its skin and hair, and its
// trousers.
struct SSeatedLook {
  const char* figure;
  uint32_t shirt, skin, hair, legs;
};

// A seated figure of the boats (an oarsman, Ailo) as a person: a shirt on the Body
// bone from the thwart up, a head with a cap of hair on the Head bone, thighs along
// the Legs bone, arms reaching forward to the oars' grips. Each part moves with its
// bone, as the figure's clips turn them.
bool WriteSeated(const SSampleGame& game, const SSampleFigure& figure, const SSeatedLook& look,
                 std::vector<SResEntry>* list) {
  const uint8_t ownBone[4] = {255, 0, 0, 0};
  SBmoModel model;
  model.name = figure.name;
  for (size_t i = 0; i < figure.bones.size(); ++i) {
    const SSampleBone& bone = figure.bones[i];
    model.bones.push_back(BmoBone(bone.name, bone.pivot[0], bone.pivot[1], bone.pivot[2], i == 0 ? 2 : 0));
  }
  const float* body = figure.bones[0].pivot;
  const float* head = figure.bones[1].pivot;
  const float* legs = figure.bones[2].pivot;
  struct SPart {
    const char* material;
    int bone;
    float box[6];
  } const parts[] = {
      // The shirt from the seat to the shoulders, the arms forward from them.
      {"shirt", 0, {body[0] - 7, body[1] - 4, body[2] - 6, body[0] + 7, body[1] + 4, head[2] - 4}},
      {"shirt", 0, {body[0] - 9, body[1] - 12, head[2] - 8, body[0] - 6, body[1] + 2, head[2] - 5}},
      {"shirt", 0, {body[0] + 6, body[1] - 12, head[2] - 8, body[0] + 9, body[1] + 2, head[2] - 5}},
      {"skin", 1, {head[0] - 4, head[1] - 4, head[2] - 4, head[0] + 4, head[1] + 4, head[2] + 4}},
      {"hair", 1, {head[0] - 4.5f, head[1] - 2, head[2] + 1, head[0] + 4.5f, head[1] + 4.5f, head[2] + 5}},
      {"legs", 2, {legs[0] - 6, std::min(body[1], legs[1]) - 2, legs[2] - 3, legs[0] + 6, std::max(body[1], legs[1]) + 2,
                   legs[2] + 3}},
  };
  const std::string folder = std::string(kModels) + "Materials\\";
  for (const SPart& part : parts) {
    SBmoMesh mesh;
    mesh.material = figure.name + "_" + part.material;
    mesh.palette = {part.bone};
    BmoAddBox(mesh, part.box[0], part.box[1], part.box[2], part.box[3], part.box[4], part.box[5], ownBone);
    model.meshes.push_back(mesh);
  }
  const struct {
    const char* part;
    uint32_t argb;
  } colours[] = {{"shirt", look.shirt}, {"skin", look.skin}, {"hair", look.hair}, {"legs", look.legs}};
  for (const auto& c : colours)
    if (!WriteGameFile(game.Data(), folder + figure.name + "_" + c.part + ".mat",
                       WriteMat(MatDiffuse("DiffuseSkin", (c.argb >> 16) & 0xFF, (c.argb >> 8) & 0xFF, c.argb & 0xFF))))
      return false;
  const std::string file = std::string(kModels) + figure.name + ".bmo";
  if (!WriteGameFile(game.Data(), file, WriteBmo(model, 0x0202)))
    return false;
  list->push_back({"Model", figure.name, file, {}});
  return true;
}

// Artus in a blue shirt; Oli, who rows the rival's boat, in the rival's red; Ailo
// fair-haired in green, as on his counter.
const SSeatedLook kSeatedLooks[] = {{"artus_oar", 0xFF3050B0u, 0xFFE8C0A0u, 0xFF503020u, 0xFF404048u},
                                    {"oli", 0xFFD03028u, 0xFFE8C0A0u, 0xFF302018u, 0xFF383840u},
                                    {"ailo", 0xFF40A040u, 0xFFF0D0B0u, 0xFFE0C060u, 0xFF5A4030u}};

// A flat disc of radius r round the z axis from height z0 to z1: its top, its
// bottom and its rim, 16 sides.
void AddDisc(SBmoMesh& mesh, float r, float z0, float z1, const uint8_t bytes[4]) {
  constexpr int kSides = 16;
  auto vertex = [&](float x, float y, float z, float nx, float ny, float nz) {
    SBmoVertex v;
    v.x = x, v.y = y, v.z = z, v.nx = nx, v.ny = ny, v.nz = nz;
    v.u = 0.5f + x / (2 * r), v.v = 0.5f + y / (2 * r);
    std::copy(bytes, bytes + 4, v.bytes);
    mesh.vertices.push_back(v);
  };
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 6.2831853f * i / kSides, a1 = 6.2831853f * (i + 1) / kSides;
    const float x0 = r * std::cos(a0), y0 = r * std::sin(a0), x1 = r * std::cos(a1), y1 = r * std::sin(a1);
    vertex(0, 0, z1, 0, 0, 1), vertex(x0, y0, z1, 0, 0, 1), vertex(x1, y1, z1, 0, 0, 1);
    vertex(0, 0, z0, 0, 0, -1), vertex(x1, y1, z0, 0, 0, -1), vertex(x0, y0, z0, 0, 0, -1);
    const float nx = std::cos((a0 + a1) / 2), ny = std::sin((a0 + a1) / 2);
    vertex(x0, y0, z0, nx, ny, 0), vertex(x1, y1, z0, nx, ny, 0), vertex(x1, y1, z1, nx, ny, 0);
    vertex(x0, y0, z0, nx, ny, 0), vertex(x1, y1, z1, nx, ny, 0), vertex(x0, y0, z1, nx, ny, 0);
  }
}

// The lily as a player knows one: a round green pad flat on the water with a pink
// flower on it, on the bones its clip moves. At the game's scale of 7 the pad is
// small enough that a hull drawn over any part of it has the boat within the 3 m
// of a pick. The flower is a deep pink with little blue in it: lit and under the
// race's glow a paler pink was drawn lavender (more blue than red), and 33 m out on
// the wide screen, a few pixels across, nothing of it read pink any more.
bool WriteLily(const SSampleGame& game, const SSampleFigure& figure, std::vector<SResEntry>* list) {
  const uint8_t ownBone[4] = {255, 0, 0, 0};
  SBmoModel model;
  model.name = figure.name;
  model.bones.push_back(BmoBone("Stem", 0, 0, 2, 1));
  model.bones.push_back(BmoBone("Petal", 6, 0, 5));
  SBmoMesh pad;
  pad.material = "lilypad";
  pad.palette = {0};
  AddDisc(pad, BOAT_LILY_PAD_RADIUS, 0, 1.5f, ownBone);
  SBmoMesh flower;
  flower.material = "lily";
  flower.palette = {1};
  BmoAddBox(flower, -3, -3, 1.5f, 3, 3, 4.5f, ownBone);
  model.meshes = {pad, flower};
  const std::string file = std::string(kModels) + figure.name + ".bmo";
  const std::string materials = std::string(kModels) + "Materials\\";
  if (!WriteGameFile(game.Data(), file, WriteBmo(model, 0x0202)) ||
      !WriteGameFile(game.Data(), materials + "lilypad.mat", WriteMat(MatDiffuse("DiffuseSkin", 40, 190, 50))) ||
      !WriteGameFile(game.Data(), materials + "lily.mat", WriteMat(MatDiffuse("DiffuseSkin", 255, 40, 120))))
    return false;
  list->push_back({"Model", figure.name, file, {}});
  return true;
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
    const QVec3 p0(BOAT_LAKE_RADIUS * std::cos(a0), BOAT_LAKE_RADIUS * std::sin(a0), 0);
    const QVec3 p1(BOAT_LAKE_RADIUS * std::cos(a1), BOAT_LAKE_RADIUS * std::sin(a1), 0);
    BpaAddTriangle(mesh, QVec3(0, 0, 0), p0, p1);
    // The shore: a wall along the rim.
    mesh.walls.push_back({p0, p1, 0});
  }
  return WriteBpa(mesh);
}

// A ring of flat ground from radius r0 to r1 at height z in one textured material,
// as a scene file with its folders under Boat\Terrain\<name>\.
bool WriteRingScene(const SSampleGame& game, const std::string& name, float r0, float r1, float z, uint32_t argb) {
  SBscScene scene;
  SBscChunk chunk;
  SBscBatch ring;
  ring.material = "Ground";
  auto point = [z](float r, float a) {
    SBscVertex p;
    p.x = r * std::cos(a);
    p.y = r * std::sin(a);
    p.z = z;
    p.u = p.x / 500;
    p.v = p.y / 500;
    return p;
  };
  constexpr int kSides = 32;
  for (int i = 0; i < kSides; ++i) {
    const float a0 = 6.2831853f * i / kSides, a1 = 6.2831853f * (i + 1) / kSides;
    BscAddQuad(ring, point(r0, a0), point(r1, a0), point(r1, a1), point(r0, a1));
  }
  chunk.batches = {ring};
  scene.chunks = {chunk};
  BscFrameFor(scene, -r1, -r1, z - 10, r1, r1, z + 10);
  const std::string folder = "Boat\\Terrain\\" + name + "\\";
  return WriteGameFile(game.Data(), folder + name + ".bsc", WriteBsc(scene, 261)) &&
         WriteGameFile(game.Data(), folder + "Textures\\" + name + ".tga", WriteTga(PaintSolid(argb), true)) &&
         WriteGameFile(game.Data(), folder + "Materials\\Ground.mat", WriteMat(MatTextured("Texture1", name + ".tga")));
}

// The level: one marker at the lake's centre.
std::string LakeLevel() {
  SLevelScene level;
  level.dummies.push_back({1, "Centre", LevelMatrix(0, 0, 0), {{"Centre", "0"}}});
  return WriteBlv(level);
}

// The minimap's picture: the lake's disc in blue with a rim of grass, clear beyond
// it, so the map draws nothing round the lake (the end's stamp shows just below it).
SArgbImage LakeMap() {
  return Paint(128, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * BOAT_LAKE_GRID;
    if (r < BOAT_LAKE_RADIUS)
      return 0xFF3070C0u;
    return r < BOAT_LAKE_RADIUS + BOAT_MAP_RIM ? 0xFF408040u : 0x00000000u;
  });
}

// A rowing boat: a hull round the boat's position, its bow toward -y, the way the
// boat rows, with a raised stem at each end on the figure's bones. Its floor lies
// below the water line, deep enough to hold Luna seated low in the stern.
bool WriteHull(const SSampleGame& game, const SSampleFigure& figure, std::vector<SResEntry>* list) {
  const uint8_t ownBone[4] = {255, 0, 0, 0};
  SBmoModel model;
  model.name = figure.name;
  model.bones.push_back(BmoBone("Hull", 0, 0, 5, 2));
  model.bones.push_back(BmoBone("Bow", 0, -BOAT_HULL_HALF_LENGTH, 8));
  model.bones.push_back(BmoBone("Stern", 0, BOAT_HULL_HALF_LENGTH, 8));
  const float l = BOAT_HULL_HALF_LENGTH, w = BOAT_HULL_HALF_WIDTH;
  SBmoMesh hull;
  hull.material = figure.name;
  hull.palette = {0};
  BmoAddBox(hull, -w, -(l - 10), -kHullDepth, w, l - 10, 10, ownBone);
  SBmoMesh bow = hull, stern = hull;
  bow.vertices.clear(), stern.vertices.clear();
  bow.palette = {1}, stern.palette = {2};
  BmoAddBox(bow, -w / 2, -l, 2, w / 2, -(l - 10), 12, ownBone);
  BmoAddBox(stern, -w * 0.75f, l - 10, 2, w * 0.75f, l, 12, ownBone);
  model.meshes = {hull, bow, stern};
  const std::string file = std::string(kModels) + figure.name + ".bmo";
  const std::string material = std::string(kModels) + "Materials\\" + figure.name + ".mat";
  const bool rival = figure.name == "enemyboat";
  if (!WriteGameFile(game.Data(), file, WriteBmo(model, 0x0202)) ||
      !WriteGameFile(game.Data(), material,
                     WriteMat(rival ? MatDiffuse("DiffuseSkin", 170, 60, 50) : MatDiffuse("DiffuseSkin", 150, 100, 55))))
    return false;
  list->push_back({"Model", figure.name, file, {}});
  return true;
}

}  // namespace

bool BuildBoat(const SSampleGame& game) {
  std::vector<SResEntry> list;
  for (const SClipSet& set : ClipSets()) {
    const SSampleFigure figure = Figure(set.figure);
    const SSeatedLook* seated = nullptr;
    for (const SSeatedLook& look : kSeatedLooks)
      seated = figure.name == look.figure ? &look : seated;
    bool ok = figure.name == "lily" ? WriteLily(game, figure, &list)
              : seated              ? WriteSeated(game, figure, *seated, &list)
                                    : WriteSampleFigure(game, kModels, figure, &list);
    for (const SSampleClip& clip : set.clips)
      ok = ok && WriteSampleClip(game, kAnims, figure, clip, &list);
    if (!ok)
      return false;
  }
  // The rival's oars: the oar's figure under its own name, playing the oar's clips;
  // the two hulls.
  if (!WriteSampleFigure(game, kModels, Figure("enemyoar"), &list))
    return false;
  for (const char* model : {"boat", "enemyboat"})
    if (!WriteHull(game, Figure(model), &list))
      return false;
  std::vector<SResEntry> girl;
  for (const SSampleClip& clip : GirlClips()) {
    float from = 0, to = 0;
    GirlSides(clip.name, &from, &to);
    const std::string file = std::string(kAnims) + clip.name + ".ban";
    if (!WriteGameFile(game.Data(), file, WriteBan(SeatedGirlClip(clip, from, to))))
      return false;
    girl.push_back({"Anim", clip.name, file, {{"Repeat", clip.loop ? "true" : "false"}}});
  }
  if (!WriteSampleTone(game, "Boat\\Sounds\\", "collision", 180, 0.25f, &list) ||
      !WriteSampleTone(game, "Boat\\Sounds\\", "clap", 2400, 0.08f, &list))
    return false;
  for (int i = 0; i < 6; ++i)
    if (!WriteSampleTone(game, "Boat\\Sounds\\", "veslo" + std::to_string(i), 300 + 40 * i, 0.2f, &list))
      return false;
  const struct {
    const char* name;
    uint32_t argb;
  } textures[] = {{"gui-back", 0xFF3060A0u}};
  for (const auto& t : textures)
    if (!WriteSampleTexture(game, kTextures, t.name, t.argb, &list))
      return false;
  // The map's marks: a lily is a pink flower; each boat a pointer along its way,
  // Luna's yellow and wider, the rival's slimmer and red like its hull and its oarsman.
  if (!WriteSamplePicture(game, kTextures, "flower", MapFlower(), &list) ||
      !WriteSamplePicture(game, kTextures, "boatmark", MapArrow(0xFFFFE040u, 0.2f), &list) ||
      !WriteSamplePicture(game, kTextures, "enemyboatmark", MapArrow(0xFFE03020u, 0.15f), &list))
    return false;
  // The counters' portraits: Luna with dark hair on pink, Ailo fair-haired on green.
  if (!WriteSamplePicture(game, kTextures, "luna", Portrait(0xFFF0A0C0u, 0xFF402818u), &list) ||
      !WriteSamplePicture(game, kTextures, "ailo", Portrait(0xFF60C060u, 0xFFE0C060u), &list))
    return false;
  // The effects' pictures: the lilies' golden pollen, the sparkles hanging over
  // the lake and the sky's clouds, each a soft shape clear at its rim.
  if (!WriteSamplePicture(game, kTextures, "turbulence", Pollen(), &list) ||
      !WriteSamplePicture(game, kTextures, "star", Glint(), &list) ||
      !WriteSamplePicture(game, kTextures, "cloud", PaintCloud(), &list))
    return false;
  if (!WriteSampleMote(game, kTextures, &list))
    return false;
  if (!WriteSampleTone(game, "Boat\\Sounds\\", "sorval_cvetok", 1320, 0.3f, &list) ||
      !WriteSampleTone(game, "Boat\\Sounds\\", "victory", 784, 0.5f, &list))
    return false;
  const std::string map = std::string(kTextures) + BOAT_MAP_TEXTURE + ".tga";
  if (!WriteGameFile(game.Data(), map, WriteTga(LakeMap(), true)))
    return false;
  list.push_back({"Texture", BOAT_MAP_TEXTURE, map, {}});
  // The lake's water is the world's.
  list.push_back({"Texture", "water", "World\\Textures\\water.tga", {}});
  // The lake: its bed under the water, the shore round it and hills far out.
  if (!WriteRingScene(game, "lakebottom", 0, BOAT_LAKE_RADIUS + 200, -60, 0xFF605030u) ||
      // The grass begins beyond the shore wall by more than a hull reaches from the
      // boat's position, so no boat is ever drawn on it.
      !WriteRingScene(game, "ground", BOAT_LAKE_RADIUS + BOAT_SHORE_MARGIN, BOAT_LAKE_RADIUS + 1500, 5,
                      0xFF4C9A3Cu) ||
      !WriteRingScene(game, "horizon", 4500, 4900, 300, 0xFF6080A0u) ||
      !WriteGameFile(game.Data(), BOAT_LEVEL_FILE, LakeLevel()))
    return false;
  // The pause lists the oars' keys, with the pause's own pictures.
  SPauseFile pause;
  pause.choicesId = "boatpause";
  pause.gameSection = "Boat";
  const char* const oars[][2] = {{"LeftForward", "Left oar: pull (alone: bow right)"},
                                 {"LeftBackward", "Left oar: push back"},
                                 {"RightForward", "Right oar: pull (alone: bow left)"},
                                 {"RightBackward", "Right oar: push back"}};
  std::string phrases;
  for (const auto& oar : oars) {
    pause.binds.push_back({oar[0], std::string("bind_boat_") + oar[0]});
    phrases += std::string("  <Phrase Name=\"bind_boat_") + oar[0] + "\" Text=\"" + oar[1] + "\" />\r\n";
  }
  pause.binds.push_back({"TextOnly", "bind_esc"});
  std::string sets = WriteFinalChoices({{"boatpause", {"Resume", "Leave the race"}}});
  const size_t open = sets.find('\n') + 1, close = sets.rfind("</FinalChoices>");
  if (!WriteGameFile(game.Data(), "Boat\\Config\\pause.xml", WritePauseFile(pause)) ||
      !AddSampleChoiceSets(game, sets.substr(open, close - open)) || !AddSamplePhrases(game, phrases))
    return false;
  // The digits, and the kit's pictures and sounds of the race's end: the reward
  // stamps, the hi-score box and header, the choices' sounds.
  std::vector<SResEntry> digits = {{"Texture", "gui-num", std::string(kTextures) + "gui-num.tga", {}}};
  // "arrow2" points at the end choices' selected one, "arrow3" scrolls them.
  for (const char* name : {"welldone", "excellent", "failed", "HiScores_TextBox", "arrow2", "arrow3"})
    digits.push_back({"Texture", name, std::string("Widgets\\Textures\\") + name + ".tga", {}});
  digits.push_back({"Texture", "Header_Chapters", "MainMenu\\Textures\\Header_Chapters.bmp", {}});
  digits.push_back({"Sound", "move", "General\\Sounds\\menumove.wav", {}});
  digits.push_back({"Sound", "select", "General\\Sounds\\menuX.wav", {}});
  std::string digitList = WriteResList(digits);
  {
    // The pause's pictures and sounds, as the pause list has them.
    const std::string shared = ReadSampleData(game, "Pause\\Config\\res.xml");
    const size_t from = shared.find("<Resources>"), to = shared.rfind("</Resources>");
    const size_t at = digitList.rfind("</Resources>");
    if (from == std::string::npos || to == std::string::npos || at == std::string::npos)
      return false;
    const size_t body = shared.find('\n', from) + 1;
    digitList.insert(at, shared.substr(body, to - body));
  }
  // The hint of a won story race's end.
  if (!AddSamplePhrases(game, "  <Phrase Name=\"presstoleave\" Text=\"Press [Enter] to leave\" />\r\n"))
    return false;
  return WriteGameFile(game.Data(), std::string(kTextures) + "gui-num.tga",
                       WriteTga(MakeDigitAtlas(32, 32, 0xFFFFF0C0u, 0x00000000u), true)) &&
         WriteGameFile(game.Data(), BOAT_PATH_FILE, LakeMesh()) &&
         WriteGameFile(game.Data(), BOAT_RES_LIST, WriteResList(list)) &&
         WriteGameFile(game.Data(), BOAT_GIRL_LIST, WriteResList(girl)) &&
         WriteGameFile(game.Data(), BOAT_DIGITS_LIST, digitList);
}
