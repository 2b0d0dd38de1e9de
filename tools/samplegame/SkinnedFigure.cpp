// The skinned figure of the sample game: a jointed figure of boxes with a body and
// two legs (three bones) and its idle and walk animations.
//
// Files, under the data folder:
//   Characters\Figure\Figure.bmo              the model (bones "Body", "LegL", "LegR")
//   Characters\Figure\Materials\Body.mat      the body's colour
//   Characters\Figure\Materials\Legs.mat      the legs' colour
//   Characters\Figure\Figure_Idle.ban         two seconds of breathing
//   Characters\Figure\Figure_Walk.ban         one second of striding, looped
#include <cmath>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/MatWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHipHeight = 30;

// Every vertex follows palette entry 0 alone.
const uint8_t kFirstBone[4] = {255, 0, 0, 0};

QQuat TurnAboutX(float angle) { return QQuat(std::sin(angle / 2), 0, 0, std::cos(angle / 2)); }

SBmoModel FigureModel() {
  SBmoModel m;
  m.name = "Figure";
  m.bones = {BmoBone("Body", 0, 0, kHipHeight, 2), BmoBone("LegL", -4, 0, kHipHeight), BmoBone("LegR", 4, 0, kHipHeight)};
  SBmoMesh body;
  body.material = "Body";
  body.palette = {0};
  BmoAddBox(body, -6, -3, kHipHeight, 6, 3, kHipHeight + 26, kFirstBone);  // trunk
  BmoAddBox(body, -4, -4, kHipHeight + 27, 4, 4, kHipHeight + 35, kFirstBone);  // head
  m.meshes.push_back(body);
  for (int side = 0; side < 2; ++side) {
    SBmoMesh leg;
    leg.material = "Legs";
    leg.palette = {1 + side};
    float x = side == 0 ? -4.0f : 4.0f;
    BmoAddBox(leg, x - 2.5f, -2.5f, 0, x + 2.5f, 2.5f, kHipHeight, kFirstBone);
    m.meshes.push_back(leg);
  }
  return m;
}

// Keys every `step` frames over the whole length; the pose at each key comes from
// `pose` (phase 0..1, the two legs' swing angles about x and the body's lift).
template <class Pose>
SBanFile FigureAnimation(uint16_t frames, uint16_t step, Pose pose) {
  SBanFile a;
  a.version = 0x0101;
  a.frameCount = frames;
  a.framesPerSecond = 30;
  SBanChannel body, legs[2];
  body.bone = "Body";
  body.restPosition = {0, 0, kHipHeight};
  legs[0].bone = "LegL";
  legs[1].bone = "LegR";
  for (int side = 0; side < 2; ++side)
    legs[side].restPosition = {side == 0 ? -4.0f : 4.0f, 0, kHipHeight};
  for (uint16_t f = 0; f < frames; f += step) {
    float swingL, swingR, lift;
    pose(static_cast<float>(f) / frames, &swingL, &swingR, &lift);
    // Keys hold the full model-space placement of each joint.
    body.positions.push_back({f, {0, 0, kHipHeight + lift}});
    body.rotations.push_back({f, TurnAboutX(0)});
    legs[0].positions.push_back({f, {-4, 0, kHipHeight + lift}});
    legs[0].rotations.push_back({f, TurnAboutX(swingL)});
    legs[1].positions.push_back({f, {4, 0, kHipHeight + lift}});
    legs[1].rotations.push_back({f, TurnAboutX(swingR)});
  }
  a.channels = {body, legs[0], legs[1]};
  return a;
}

SBanFile FigureIdle() {
  return FigureAnimation(60, 6, [](float phase, float* swingL, float* swingR, float* lift) {
    *swingL = *swingR = 0;
    *lift = 0.5f * std::sin(2 * kPi * phase);
  });
}

SBanFile FigureWalk() {
  return FigureAnimation(30, 3, [](float phase, float* swingL, float* swingR, float* lift) {
    *swingL = 0.5f * std::sin(2 * kPi * phase);
    *swingR = -*swingL;
    *lift = std::fabs(std::sin(2 * kPi * phase));
  });
}

}  // namespace

bool BuildSkinnedFigure(const SSampleGame& game) {
  const std::string data = game.Data();
  return WriteGameFile(data, "Characters\\Figure\\Figure.bmo", WriteBmo(FigureModel(), 0x0202)) &&
         WriteGameFile(data, "Characters\\Figure\\Materials\\Body.mat", WriteMat(MatDiffuse("DiffuseSkin", 70, 110, 200))) &&
         WriteGameFile(data, "Characters\\Figure\\Materials\\Legs.mat", WriteMat(MatDiffuse("DiffuseSkin", 60, 60, 70))) &&
         WriteGameFile(data, "Characters\\Figure\\Figure_Idle.ban", WriteBan(FigureIdle())) &&
         WriteGameFile(data, "Characters\\Figure\\Figure_Walk.ban", WriteBan(FigureWalk()));
}
