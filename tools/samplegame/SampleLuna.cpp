// Luna in the world as a jointed figure of boxes, every clip her world model plays,
// and Komi, the pet on her back, with his clips.
//
// Files, under the data folder:
//   World\Models\luna0\luna.bmo              the figure (bones "__BONE__Bip01 Spine1",
//                                             "__BONE__Bip01 Head", arms and thighs)
//   World\Models\luna0\Materials\*.mat       dress, skin and hair colours
//   World\Models\luna0\luna_*.ban            her clips, each its own motion
//   World\Models\komi\komi.bmo               the pet (body and eyes)
//   World\Models\komi\komi_*.ban             breathing, blinking and seven idle clips
//   World\Config\res_luna.xml                the list naming every clip and "komi"
//
// Luna faces minus y (her model's facing axis is +y and she walks against it).
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLunaFigure.h"

namespace {

constexpr float kPi = 3.14159265f;
const uint8_t kFirstBone[4] = {255, 0, 0, 0};
const char kLunaFolder[] = "World\\Models\\luna0\\";
const char kKomiFolder[] = "World\\Models\\komi\\";

// The joints of the figure, in file order; the spine is the root of the others.
enum { SPINE, HEAD, ARM_L, ARM_R, THIGH_L, THIGH_R, JOINTS };
const char* const kBones[JOINTS] = {"__BONE__Bip01 Spine1",    "__BONE__Bip01 Head",    "__BONE__Bip01 L UpperArm",
                                    "__BONE__Bip01 R UpperArm", "__BONE__Bip01 L Thigh", "__BONE__Bip01 R Thigh"};
const QVec3 kPivots[JOINTS] = {{0, 0, 34}, {0, 0, 56}, {-8, 0, 53}, {8, 0, 53}, {-3.5f, 0, 34}, {3.5f, 0, 34}};

// A pose: the body's lift, lean (about x, forward positive) and twist (about z);
// the head's nod and turn; each arm's swing (about x) and raise (sideways); each
// thigh's swing.
struct SPose {
  float lift = 0, lean = 0, twist = 0;
  float nod = 0, turn = 0;
  float armL = 0, armR = 0, raiseL = 0, raiseR = 0;
  float legL = 0, legR = 0;
  float side = 0, forward = 0;  // the whole figure carried along x and y
};

QQuat About(const QVec3& axis, float angle) {
  QQuat q;
  QuaternionRotationAxis(&q, &axis, angle);
  return q;
}

SBmoModel LunaModel() {
  SBmoModel m;
  m.name = "luna";
  for (int j = 0; j < JOINTS; ++j)
    m.bones.push_back(BmoBone(kBones[j], kPivots[j].x, kPivots[j].y, kPivots[j].z, j == SPINE ? JOINTS : 0));
  // The right hand, last of the spine's children: where a held arrow or bow string
  // sits. No clip moves it and nothing is drawn on it.
  m.bones.push_back(BmoBone("__BONE__Bip01 R Hand", 8.5f, -3, 37, 0));
  auto part = [&m](const char* material, int bone, float x0, float y0, float z0, float x1, float y1, float z1) {
    SBmoMesh mesh;
    mesh.material = material;
    mesh.palette = {bone};
    BmoAddBox(mesh, x0, y0, z0, x1, y1, z1, kFirstBone);
    m.meshes.push_back(mesh);
  };
  part("Dress", SPINE, -7, -4, 30, 7, 4, 54);      // trunk and skirt
  part("Skin", HEAD, -4, -4, 55, 4, 4, 63);        // head
  part("Hair", HEAD, -4.5f, 1, 56, 4.5f, 5, 64);   // hair at the back
  part("Hair", HEAD, -1, -5.5f, 58, 1, -4, 60);    // a fringe showing where she looks
  part("Skin", ARM_L, -10, -1.5f, 36, -7, 1.5f, 54);
  part("Skin", ARM_R, 7, -1.5f, 36, 10, 1.5f, 54);
  part("Legs", THIGH_L, -5.5f, -2, 0, -1.5f, 2, 34);
  part("Legs", THIGH_R, 1.5f, -2, 0, 5.5f, 2, 34);
  return m;
}

}  // namespace

SBmoModel LunaOutfitModel(const std::string& part, int style) {
  SBmoModel m;
  m.name = part + (part == "luna0" ? "" : std::to_string(style));
  for (int j = 0; j < JOINTS; ++j)
    m.bones.push_back(BmoBone(kBones[j], kPivots[j].x, kPivots[j].y, kPivots[j].z, j == SPINE ? JOINTS : 0));
  // The right hand, last of the spine's children: where a held arrow or bow string
  // sits. No clip moves it and nothing is drawn on it.
  m.bones.push_back(BmoBone("__BONE__Bip01 R Hand", 8.5f, -3, 37, 0));
  auto box = [&m](const std::string& material, int bone, float x0, float y0, float z0, float x1, float y1, float z1) {
    SBmoMesh mesh;
    mesh.material = material;
    mesh.palette = {bone};
    BmoAddBox(mesh, x0, y0, z0, x1, y1, z1, kFirstBone);
    m.meshes.push_back(mesh);
  };
  const std::string cloth = LunaOutfitMaterial(part, style);
  const float s = static_cast<float>(style);
  if (part == "luna0") {  // what no outfit covers: head, hair and arms
    box("Skin", HEAD, -4, -4, 55, 4, 4, 63);
    box("Hair", HEAD, -4.5f, 1, 56, 4.5f, 5, 64);
    box("Hair", HEAD, -1, -5.5f, 58, 1, -4, 60);
    box("Skin", ARM_L, -10, -1.5f, 36, -7, 1.5f, 54);
    box("Skin", ARM_R, 7, -1.5f, 36, 10, 1.5f, 54);
  } else if (part == "top") {  // the bodice, a little fuller in later styles
    box(cloth, SPINE, -6.5f - 0.25f * s, -3.5f - 0.2f * s, 40, 6.5f + 0.25f * s, 3.5f + 0.2f * s, 53);
  } else if (part == "top_body") {  // the neck the bodice leaves bare
    box("Skin", SPINE, -2, -2, 53, 2, 2, 55.5f);
  } else if (part == "bottom") {  // the skirt, longer in later styles
    box(cloth, SPINE, -8, -5, 38 - 4 * s, 8, 5, 40.5f);
  } else if (part == "shoes") {
    box(cloth, THIGH_L, -6, -3.5f, 0, -1, 2.5f, 2 + s);
    box(cloth, THIGH_R, 1, -3.5f, 0, 6, 2.5f, 2 + s);
  } else if (part == "shoes_body") {  // the legs above the shoes
    box("Legs", THIGH_L, -5.5f, -2, 2 + s, -1.5f, 2, 34);
    box("Legs", THIGH_R, 1.5f, -2, 2 + s, 5.5f, 2, 34);
  } else if (part == "access") {  // a bow on top of the head, seen from every side, placed by style
    box(cloth, HEAD, -7 + 2 * s, -2.5f, 63.5f, -2 + 2 * s, 2.5f, 67.5f - 0.5f * s);
  }
  return m;
}

std::string LunaOutfitMaterial(const std::string& part, int style) {
  if (part == "top" || part == "bottom" || part == "shoes" || part == "access") {
    std::string name = part + std::to_string(style);
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
  }
  return "";
}

namespace {

// Keys every `step` frames; each joint's key holds its model-space placement, the
// limbs carried along by the body's lean and twist.
SBanFile LunaClip(uint16_t frames, const std::function<SPose(float)>& pose) {
  SBanFile a;
  a.version = 0x0101;
  a.frameCount = frames;
  a.framesPerSecond = 30;
  std::vector<SBanChannel> channels(JOINTS);
  for (int j = 0; j < JOINTS; ++j) {
    channels[j].bone = kBones[j];
    channels[j].restPosition = kPivots[j];
  }
  const uint16_t step = frames > 40 ? 4 : 2;
  for (uint16_t f = 0;; f = static_cast<uint16_t>(f + step)) {
    if (f > frames)
      f = frames;
    const SPose p = pose(static_cast<float>(f) / frames);
    const QQuat body = About(QVec3(1, 0, 0), p.lean) * About(QVec3(0, 0, 1), p.twist);
    QMatrix bodyMatrix;
    MatrixRotationQuaternion(&bodyMatrix, &body);
    const QQuat own[JOINTS] = {
        QQuat(0, 0, 0, 1),
        About(QVec3(1, 0, 0), p.nod) * About(QVec3(0, 0, 1), p.turn),
        About(QVec3(1, 0, 0), p.armL) * About(QVec3(0, 1, 0), -p.raiseL),
        About(QVec3(1, 0, 0), p.armR) * About(QVec3(0, 1, 0), p.raiseR),
        About(QVec3(1, 0, 0), p.legL),
        About(QVec3(1, 0, 0), p.legR),
    };
    for (int j = 0; j < JOINTS; ++j) {
      // Thighs hang from the hips and do not lean with the body.
      const bool leans = j != THIGH_L && j != THIGH_R;
      QVec3 offset = kPivots[j] - kPivots[SPINE];
      QVec3 placed = offset;
      if (leans)
        Vec3TransformCoord(&placed, &offset, &bodyMatrix);
      const QVec3 position = kPivots[SPINE] + placed + QVec3(p.side, p.forward, p.lift);
      channels[j].positions.push_back({f, position});
      channels[j].rotations.push_back({f, leans ? own[j] * body : own[j]});
    }
    if (f == frames)
      break;
  }
  a.channels = channels;
  return a;
}

struct SLunaClip {
  const char* name;
  uint16_t frames;
  bool repeat;
  std::function<SPose(float)> pose;
};

float Wave(float phase, float cycles = 1) { return std::sin(2 * kPi * phase * cycles); }
// 0 at both ends, 1 in the middle.
float Hump(float phase) { return std::sin(kPi * phase); }

SPose Stride(float phase, float legs, float arms, float lift, float lean) {
  SPose p;
  p.legL = legs * Wave(phase);
  p.legR = -p.legL;
  p.armL = -arms * Wave(phase);
  p.armR = -p.armL;
  p.lift = lift * std::fabs(Wave(phase));
  p.lean = lean;
  return p;
}

std::vector<SLunaClip> LunaClips() {
  return {
      {"luna_breathe", 60, true, [](float t) { SPose p; p.lift = 0.4f * Wave(t); p.raiseL = p.raiseR = 0.08f; return p; }},
      {"luna_breathe2", 60, true, [](float t) { SPose p; p.lift = 0.6f * Wave(t); p.nod = 0.05f * Wave(t); return p; }},
      {"luna_lookup", 30, false, [](float t) { SPose p; p.nod = -0.6f * t; p.lean = -0.15f * t; return p; }},
      {"luna_lookdown", 30, false, [](float t) { SPose p; p.nod = -0.6f * (1 - t); p.lean = -0.15f * (1 - t); return p; }},
      {"luna_walk", 30, true, [](float t) { return Stride(t, 0.45f, 0.35f, 0.8f, 0.05f); }},
      {"luna_run", 20, true, [](float t) { return Stride(t, 0.8f, 0.7f, 2.0f, 0.2f); }},
      {"luna_fastrun", 16, true, [](float t) { return Stride(t, 1.1f, 0.9f, 3.0f, 0.35f); }},
      {"luna_bigjump", 30, false, [](float t) {
         SPose p;
         p.lift = 18 * Hump(t);
         p.legL = p.legR = -0.7f * Hump(t);
         p.raiseL = p.raiseR = 1.4f * Hump(t);
         return p;
       }},
      {"luna_wjump2", 24, false, [](float t) { SPose p; p.lift = 10 * Hump(t); p.legL = -0.9f * Hump(t); return p; }},
      {"luna_wjump3", 24, false, [](float t) { SPose p; p.lift = 10 * Hump(t); p.legR = -0.9f * Hump(t); return p; }},
      {"luna_wink", 12, false, [](float t) { SPose p; p.turn = 0.2f * Hump(t); p.nod = 0.1f * Hump(t); return p; }},
      {"luna_pose1", 45, false, [](float t) { SPose p; p.raiseL = 1.2f * Hump(t); p.twist = 0.3f * Hump(t); return p; }},
      {"luna_pose2", 45, false, [](float t) { SPose p; p.raiseR = 1.2f * Hump(t); p.twist = -0.3f * Hump(t); return p; }},
      {"luna_idlelookback", 45, false, [](float t) { SPose p; p.twist = 0.9f * Hump(t); p.turn = 0.6f * Hump(t); return p; }},
      {"luna_idlelookdown", 45, false, [](float t) { SPose p; p.nod = 0.7f * Hump(t); return p; }},
      {"luna_idlelookright", 45, false, [](float t) { SPose p; p.turn = -1.0f * Hump(t); return p; }},
      {"luna_idlelookup", 45, false, [](float t) { SPose p; p.nod = -0.7f * Hump(t); return p; }},
      {"luna_fixhair", 45, false, [](float t) {
         SPose p;
         p.armL = p.armR = -2.6f * Hump(t);
         p.raiseL = p.raiseR = 0.5f * Hump(t);
         p.nod = 0.2f * Hump(t);
         return p;
       }},
      {"luna_sit", 30, false, [](float t) { SPose p; p.lift = -14 * t; p.legL = p.legR = -1.4f * t; return p; }},
      {"luna_draw", 60, false, [](float t) {
         SPose p;
         p.lift = -14;
         p.legL = p.legR = -1.4f;
         p.lean = 0.5f;
         p.armR = -0.8f + 0.3f * Wave(t, 3);
         return p;
       }},
      {"luna_standup", 30, false, [](float t) { SPose p; p.lift = -14 * (1 - t); p.legL = p.legR = -1.4f * (1 - t); return p; }},
      {"luna_greet", 30, false, [](float t) { SPose p; p.raiseR = 2.6f * Hump(t); p.armR = 0.3f * Wave(t, 2); return p; }},
      {"luna_talk1", 30, false, [](float t) { SPose p; p.armL = -0.5f * Hump(t); p.nod = 0.1f * Wave(t, 2); return p; }},
      {"luna_talk2", 30, false, [](float t) { SPose p; p.armR = -0.5f * Hump(t); p.turn = 0.2f * Wave(t); return p; }},
      // The river: the jumps carry her 40 inches on (minus y) over a hump, the
      // second a little to her left, so their head motion paces the crossing.
      {"luna_rbreathe", 60, true, [](float t) { SPose p; p.lift = 0.5f * Wave(t); p.raiseL = p.raiseR = 0.3f; return p; }},
      {"luna_jump1", 24, false, [](float t) {
         SPose p;
         p.forward = -40 * t;
         p.lift = 16 * Hump(t);
         p.legL = p.legR = -0.8f * Hump(t);
         p.raiseL = p.raiseR = 0.9f * Hump(t);
         return p;
       }},
      {"luna_jump2", 24, false, [](float t) {
         SPose p;
         p.forward = -40 * t;
         p.side = -8 * t;
         p.lift = 16 * Hump(t);
         p.legL = p.legR = -0.8f * Hump(t);
         p.raiseL = p.raiseR = 0.9f * Hump(t);
         return p;
       }},
      {"luna_rightfall", 30, false, [](float t) { SPose p; p.side = 12 * t; p.lift = -30 * t * t; p.raiseL = p.raiseR = 2 * t; return p; }},
      {"luna_leftfall", 30, false, [](float t) { SPose p; p.side = -12 * t; p.lift = -30 * t * t; p.raiseL = p.raiseR = 2 * t; return p; }},
      {"luna_rightsink", 45, false, [](float t) { SPose p; p.side = 6 * t; p.lift = -60 * t; p.raiseL = p.raiseR = 2.6f * t; return p; }},
      {"luna_leftsink", 45, false, [](float t) { SPose p; p.side = -6 * t; p.lift = -60 * t; p.raiseL = p.raiseR = 2.6f * t; return p; }},
      {"luna_balance1", 30, false, [](float t) { SPose p; p.raiseL = p.raiseR = 1.3f * Hump(t); p.twist = 0.2f * Wave(t); return p; }},
      {"luna_balance2", 30, false, [](float t) { SPose p; p.raiseL = 1.6f * Hump(t); p.lean = 0.2f * Wave(t); return p; }},
      {"luna_balance3", 30, false, [](float t) { SPose p; p.raiseR = 1.6f * Hump(t); p.lean = -0.2f * Wave(t); return p; }},
      {"luna_talk3", 30, false, [](float t) {
         SPose p;
         p.raiseL = p.raiseR = 0.6f * Hump(t);
         p.lean = -0.1f * Hump(t);
         return p;
       }},
  };
}

// Komi: a round body with a pair of eyes; the eyes' bone closes them by scaling.
// The girl places his model origin 37.3 below her spine joint, so his geometry sits
// that much higher, on her right shoulder.
const QVec3 kKomiBody(10, 2, 58);
const QVec3 kKomiEyes(10, -1.5f, 60);

SBmoModel KomiModel() {
  SBmoModel m;
  m.name = "komi";
  m.bones = {BmoBone("Body", kKomiBody.x, kKomiBody.y, kKomiBody.z, 1),
             BmoBone("Eyes", kKomiEyes.x, kKomiEyes.y, kKomiEyes.z)};
  const QVec3 b = kKomiBody;
  SBmoMesh body;
  body.material = "Fur";
  body.palette = {0};
  BmoAddBox(body, b.x - 3.5f, b.y - 3.5f, b.z - 3.5f, b.x + 3.5f, b.y + 3.5f, b.z + 3.5f, kFirstBone);
  BmoAddBox(body, b.x - 3.5f, b.y - 1, b.z + 3.5f, b.x - 2, b.y + 1, b.z + 7, kFirstBone);  // ears
  BmoAddBox(body, b.x + 2, b.y - 1, b.z + 3.5f, b.x + 3.5f, b.y + 1, b.z + 7, kFirstBone);
  SBmoMesh eyes;
  eyes.material = "Eyes";
  eyes.palette = {1};
  BmoAddBox(eyes, b.x - 2.5f, b.y - 4.1f, b.z + 1, b.x - 0.8f, b.y - 3.5f, b.z + 3, kFirstBone);
  BmoAddBox(eyes, b.x + 0.8f, b.y - 4.1f, b.z + 1, b.x + 2.5f, b.y - 3.5f, b.z + 3, kFirstBone);
  m.meshes = {body, eyes};
  return m;
}

SBanFile KomiClip(uint16_t frames, float lift, float sway, float hop, bool blink) {
  SBanFile a;
  a.version = 0x0102;
  a.frameCount = frames;
  a.framesPerSecond = 30;
  SBanChannel body, eyes;
  body.bone = "Body";
  body.restPosition = kKomiBody;
  eyes.bone = "Eyes";
  eyes.restPosition = kKomiEyes;
  for (uint16_t f = 0;; f = static_cast<uint16_t>(f + 2)) {
    if (f > frames)
      f = frames;
    const float t = static_cast<float>(f) / frames;
    const float up = lift * Wave(t) + hop * Hump(t);
    const QQuat turn = About(QVec3(0, 0, 1), sway * Wave(t));
    QMatrix turnMatrix;
    MatrixRotationQuaternion(&turnMatrix, &turn);
    body.positions.push_back({f, kKomiBody + QVec3(0, 0, up)});
    body.rotations.push_back({f, turn});
    // The eyes turn with the body about its joint.
    const QVec3 offset = kKomiEyes - kKomiBody;
    QVec3 turned;
    Vec3TransformCoord(&turned, &offset, &turnMatrix);
    eyes.positions.push_back({f, kKomiBody + turned + QVec3(0, 0, up)});
    eyes.rotations.push_back({f, turn});
    const float open = blink ? 1 - 0.9f * Hump(t) : 1;
    eyes.scales.push_back({f, QVec3(1, 1, open)});
    if (f == frames)
      break;
  }
  a.channels = {body, eyes};
  return a;
}

}  // namespace

bool WriteKittenLunaClips(const SSampleGame& game, const std::string& folder, std::vector<SResEntry>* list) {
  const std::vector<SLunaClip> clips = {
      {"luna_idle", 60, true, [](float t) { SPose p; p.lift = 0.4f * Wave(t); return p; }},
      {"luna_rise_hand", 15, false, [](float t) { SPose p; p.raiseR = 2.8f * t; return p; }},
      {"luna_lower_hand", 12, false, [](float t) { SPose p; p.raiseR = 2.8f * (1 - t); p.armR = -0.6f * Hump(t); return p; }},
      {"luna_lower_hand_slow", 45, false, [](float t) { SPose p; p.raiseR = 2.8f * (1 - t); return p; }},
  };
  bool ok = true;
  for (const SLunaClip& clip : clips) {
    const std::string file = folder + clip.name + ".ban";
    ok = ok && WriteGameFile(game.Data(), file, WriteBan(LunaClip(clip.frames, clip.pose)));
    list->push_back({"Anim", clip.name, file, {{"Repeat", clip.repeat ? "true" : "false"}}});
  }
  return ok;
}

bool LunaClipByName(const std::string& name, SBanFile* out, bool* repeat) {
  for (const SLunaClip& clip : LunaClips())
    if (name == clip.name) {
      *out = LunaClip(clip.frames, clip.pose);
      *repeat = clip.repeat;
      return true;
    }
  return false;
}

bool BuildLuna(const SSampleGame& game) {
  const std::string data = game.Data();
  const std::string luna = kLunaFolder;
  const std::string komi = kKomiFolder;
  bool ok = WriteGameFile(data, luna + "luna.bmo", WriteBmo(LunaModel(), 0x0202)) &&
            WriteGameFile(data, luna + "Materials\\Dress.mat", WriteMat(MatDiffuse("DiffuseSkin", 150, 60, 170))) &&
            WriteGameFile(data, luna + "Materials\\Skin.mat", WriteMat(MatDiffuse("DiffuseSkin", 235, 190, 160))) &&
            WriteGameFile(data, luna + "Materials\\Hair.mat", WriteMat(MatDiffuse("DiffuseSkin", 200, 120, 40))) &&
            WriteGameFile(data, luna + "Materials\\Legs.mat", WriteMat(MatDiffuse("DiffuseSkin", 60, 50, 90))) &&
            WriteGameFile(data, komi + "komi.bmo", WriteBmo(KomiModel(), 0x0202)) &&
            WriteGameFile(data, komi + "Materials\\Fur.mat", WriteMat(MatDiffuse("DiffuseSkin", 250, 220, 90))) &&
            WriteGameFile(data, komi + "Materials\\Eyes.mat", WriteMat(MatDiffuse("DiffuseSkin", 20, 20, 30)));
  std::vector<SResEntry> list;
  for (const SLunaClip& clip : LunaClips()) {
    const std::string file = luna + clip.name + ".ban";
    ok = ok && WriteGameFile(data, file, WriteBan(LunaClip(clip.frames, clip.pose)));
    list.push_back({"Anim", clip.name, file, {{"Repeat", clip.repeat ? "true" : "false"}}});
  }
  list.push_back({"Model", "komi", komi + "komi", {{"Static", "false"}}});
  struct SKomiClip {
    std::string name;
    uint16_t frames;
    float lift, sway, hop;
    bool blink;
  };
  std::vector<SKomiClip> komiClips = {{"komi_breathe", 60, 0.4f, 0, 0, false}, {"komi_eyes", 8, 0, 0, 0, true}};
  for (int i = 1; i <= 7; ++i)
    komiClips.push_back({"komi_idle" + std::to_string(i), static_cast<uint16_t>(20 + 5 * i), 0, 0.15f * (i % 4),
                         i % 2 ? 3.0f * i / 7 : 0, i == 7});
  for (const SKomiClip& c : komiClips) {
    const std::string file = komi + c.name + ".ban";
    ok = ok && WriteGameFile(data, file, WriteBan(KomiClip(c.frames, c.lift, c.sway, c.hop, c.blink)));
    list.push_back({"Anim", c.name, file, {{"Repeat", c.name == "komi_breathe" ? "true" : "false"}}});
  }
  const std::string text = WriteResList(list);
  if (text.empty()) {
    std::fprintf(stderr, "samplegame: Luna's resource list cannot be written\n");
    return false;
  }
  return ok && WriteGameFile(data, "World\\Config\\res_luna.xml", text);
}
