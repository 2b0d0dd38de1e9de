// The mini-games' shared sample content and the helpers their own content is
// written with.
//
// Files, under the data folder:
//   Dialogs\Phrases\phrases*.xml    the phrases "presstostart" and "moneyearned"
#include "tools/samplegame/SampleMiniGameKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/Painting.h"

namespace {

// Turns small descriptions of figures, clips, pictures, levels and tones into game files, so that
// a mini-game's content can be written in a few calls. Each public helper fills a format
// structure, has it serialised to bytes and passes them to Write, which reports a failure by path.
// Helpers that take a resource list append their entry only after their files are written, and
// accept a null list. The terrain helpers share WriteGroundQuad, which writes a mesh together with
// its picture and material.
const uint8_t kOwnBone[4] = {255, 0, 0, 0};

// Empty bytes count as a failure too, so a serialiser that returns nothing is reported here and
// leaves no empty file behind.
bool Write(const SSampleGame& game, const std::string& file, const std::string& bytes) {
  if (!bytes.empty() && WriteGameFile(game.Data(), file, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
  return false;
}

// The first match wins, so bone names must be unique within a figure: a child naming a duplicated
// parent attaches to the earlier one.
int BoneIndex(const SSampleFigure& figure, const std::string& name) {
  for (size_t i = 0; i < figure.bones.size(); ++i)
    if (figure.bones[i].name == name)
      return static_cast<int>(i);
  return -1;
}

}  // namespace

bool WriteSampleFigure(const SSampleGame& game, const std::string& folder, const SSampleFigure& figure,
                       std::vector<SResEntry>* list) {
  SBmoModel model;
  model.name = figure.name;
  for (size_t i = 0; i < figure.bones.size(); ++i) {
    const SSampleBone& bone = figure.bones[i];
    // A root and an unknown parent both give -1; the test below tells them apart by whether a
    // parent was named.
    const int parent = bone.parent.empty() ? -1 : BoneIndex(figure, bone.parent);
    // An index equal to i would be a bone naming itself, and a larger one a parent still to come.
    // Either would make the childCount update below index past the bones added so far.
    if (!bone.parent.empty() && (parent < 0 || parent >= static_cast<int>(i))) {
      std::fprintf(stderr, "samplegame: bone %s has no parent %s before it\n", bone.name.c_str(), bone.parent.c_str());
      return false;
    }
    model.bones.push_back(BmoBone(bone.name, bone.pivot[0], bone.pivot[1], bone.pivot[2]));
    // The hierarchy is passed on as child counts, not parent indices. With "Body" then "Head"
    // under it, Head finds parent 0 and Body's count becomes 1.
    if (parent >= 0)
      ++model.bones[static_cast<size_t>(parent)].childCount;
    SBmoMesh mesh;
    mesh.material = figure.name;
    // The palette holds this one bone, and i is also its index in model.bones because each pass
    // adds exactly one bone.
    mesh.palette = {static_cast<int>(i)};
    const float* p = bone.pivot;
    // A cube six units wide centred on the pivot: a bone at height 40 gets a box from 37 to 43.
    BmoAddBox(mesh, p[0] - 3, p[1] - 3, p[2] - 3, p[0] + 3, p[1] + 3, p[2] + 3, kOwnBone);
    model.meshes.push_back(mesh);
  }
  const std::string file = folder + figure.name + ".bmo";
  // The material's file name must equal mesh.material, which is why both come from figure.name.
  if (!Write(game, file, WriteBmo(model, 0x0202)) ||
      !Write(game, folder + "Materials\\" + figure.name + ".mat", WriteMat(MatDiffuse("DiffuseSkin", 200, 160, 120))))
    return false;
  if (list)
    list->push_back({"Model", figure.name, file, {}});
  return true;
}

bool WriteSampleClip(const SSampleGame& game, const std::string& folder, const SSampleFigure& figure,
                     const SSampleClip& clip, std::vector<SResEntry>* list) {
  SBanFile ban;
  ban.framesPerSecond = 30;
  // The rate of 30 is repeated here and in the event times, so all three places must change
  // together. A clip of 1.5 seconds has 45 frames.
  ban.frameCount = static_cast<uint16_t>(std::lround(clip.seconds * 30.0f));
  for (const SSampleBone& bone : figure.bones) {
    SBanChannel channel;
    channel.bone = bone.name;
    channel.restPosition = {bone.pivot[0], bone.pivot[1], bone.pivot[2]};
    // A key every fifth frame, frame 0 included: 45 frames give ten keys, the last on frame 45.
    // When the length is no multiple of five, the last key falls short of the end, as frame 30
    // does of 33.
    for (uint16_t frame = 0; frame <= ban.frameCount; frame = static_cast<uint16_t>(frame + 5)) {
      // One whole sine wave over the clip, so it starts and ends at rest and a loop joins
      // smoothly. In 60 frames the angle peaks at 0.2 radians on frame 15 and at -0.2 on frame 45.
      // The max keeps a clip of zero frames from dividing by zero.
      const float angle = 0.2f * std::sin(6.2831853f * frame / std::max<float>(1, ban.frameCount));
      channel.positions.push_back({frame, channel.restPosition});
      // A rotation about the x axis; a quaternion takes the sine and cosine of half the angle.
      channel.rotations.push_back({frame, QQuat(std::sin(angle / 2), 0, 0, std::cos(angle / 2))});
    }
    ban.channels.push_back(channel);
  }
  // Event times are rounded to frames like the clip's length: 0.5 seconds becomes frame 15.
  for (const SSampleEvent& event : clip.events)
    ban.events.push_back({static_cast<uint32_t>(std::lround(event.seconds * 30.0f)), event.id});
  const std::string file = folder + clip.name + ".ban";
  if (!Write(game, file, WriteBan(ban)))
    return false;
  if (list)
    list->push_back({"Anim", clip.name, file, {{"Repeat", clip.loop ? "true" : "false"}}});
  return true;
}

bool WriteSamplePicture(const SSampleGame& game, const std::string& folder, const std::string& name,
                        const SArgbImage& image, std::vector<SResEntry>* list) {
  const std::string file = folder + name + ".tga";
  if (!Write(game, file, WriteTga(image, true)))
    return false;
  if (list)
    list->push_back({"Texture", name, file, {}});
  return true;
}

bool WriteSampleTexture(const SSampleGame& game, const std::string& folder, const std::string& name, uint32_t argb,
                        std::vector<SResEntry>* list) {
  // The 256 pixels are 16 times 16; the count must follow if the size changes.
  return WriteSamplePicture(game, folder, name, SArgbImage{16, 16, std::vector<uint32_t>(256, argb)}, list);
}

// The name is fixed, so a folder holds one mote and a second call rewrites it.
bool WriteSampleMote(const SSampleGame& game, const std::string& folder, std::vector<SResEntry>* list) {
  return WriteSamplePicture(game, folder, "magic2", PaintMote(1, 1, 0.75f), list);
}

bool WriteSampleLevel(const SSampleGame& game, const std::string& file, const std::vector<SSampleDummy>& dummies) {
  SLevelScene scene;
  int32_t id = 1;
  for (const SSampleDummy& d : dummies) {
    SLevelDummy dummy;
    // Ids follow the order of the list from 1, so inserting a dummy renumbers those after it.
    dummy.id = id++;
    dummy.name = d.name;
    dummy.matrix = LevelMatrix(d.position[0], d.position[1], d.position[2], d.yaw);
    dummy.properties = {{d.property, d.value}};
    scene.dummies.push_back(dummy);
  }
  return Write(game, file, WriteLevelText(scene));
}

bool WriteSampleTone(const SSampleGame& game, const std::string& folder, const std::string& name, double frequency,
                     float seconds, std::vector<SResEntry>* list) {
  SWaveDesc wave;
  // The sample count is cut to a whole number: 0.2 seconds gives 8820. Only the samples are set on
  // the wave, so the rate used here has to agree with the default of SWaveDesc.
  wave.samples = MakeSineTone(frequency, static_cast<int>(seconds * 44100.0f), 44100, 1, 0.5);
  const std::string file = folder + name + ".wav";
  if (!Write(game, file, WriteWave(wave)))
    return false;
  if (list)
    list->push_back({"Sound", name, file, {}});
  return true;
}

namespace {

// One flat rectangle at height z in the material "Ground", its texture repeated
// `repeat` times across, and that material's picture.
// The rectangle as one quad, or, with a cut inside it, as the cells that the cut's
// edges make of it (the cut itself one of them), the picture repeated over the
// whole rectangle alike.
bool WriteGroundQuad(const SSampleGame& game, const std::string& folder, const std::string& file,
                     const SSampleRect& r, float z, float repeat, const std::string& texture, const SArgbImage& image,
                     const SSampleRect* cut = nullptr) {
  SBscScene scene;
  SBscChunk chunk;
  SBscBatch quad;
  quad.material = "Ground";
  // Texture coordinates are measured from the whole rectangle, not the cell, so the picture runs
  // on unbroken across cells. The rectangle needs a width and height other than zero, as both are
  // divisors.
  auto corner = [&](float x, float y) {
    SBscVertex p;
    p.x = x;
    p.y = y;
    p.z = z;
    p.u = repeat * (x - r.x0) / (r.x1 - r.x0);
    p.v = repeat * (y - r.y0) / (r.y1 - r.y0);
    return p;
  };
  std::vector<float> xs = {r.x0, r.x1}, ys = {r.y0, r.y1};
  if (cut) {
    // Inserting before the last element keeps the far edge last and the list ascending, provided
    // the cut gives its lower edge first. Edges on or outside the border are skipped, as they
    // would make empty cells. A ground from 0 to 10 cut from 4 to 6 gives 0, 4, 6, 10; cut so on
    // both axes it becomes nine cells.
    for (float x : {cut->x0, cut->x1})
      if (x > r.x0 && x < r.x1)
        xs.insert(xs.end() - 1, x);
    for (float y : {cut->y0, cut->y1})
      if (y > r.y0 && y < r.y1)
        ys.insert(ys.end() - 1, y);
  }
  for (size_t j = 0; j + 1 < ys.size(); ++j)
    for (size_t i = 0; i + 1 < xs.size(); ++i)
      BscAddQuad(quad, corner(xs[i], ys[j]), corner(xs[i + 1], ys[j]), corner(xs[i + 1], ys[j + 1]),
                 corner(xs[i], ys[j + 1]));
  chunk.batches = {quad};
  scene.chunks = {chunk};
  // The box handed over spans at least -3000 to 1000 on x and y and grows with a larger ground: an
  // x1 of 2000 is kept as it is.
  BscFrameFor(scene, std::min(r.x0, -3000.0f), std::min(r.y0, -3000.0f), z - 10, std::max(r.x1, 1000.0f),
              std::max(r.y1, 1000.0f), z + 10);
  // Ground.mat has the same name for every layer, so each layer needs a folder of its own or it
  // overwrites the other's material.
  return Write(game, folder + file, WriteBsc(scene, 261)) &&
         Write(game, folder + "Textures\\" + texture + ".tga", WriteTga(image, true)) &&
         Write(game, folder + "Materials\\Ground.mat", WriteMat(MatTextured("Texture1", texture + ".tga")));
}

}  // namespace

bool WriteSampleGroundLayer(const SSampleGame& game, const std::string& folder, const std::string& file, float x0,
                            float y0, float x1, float y1, float z, const std::string& texture, uint32_t argb,
                            const SSampleRect* cut) {
  SArgbImage image = Paint(16, [argb](float u, float v) {
    // The factor stays between 0.8 and 1, so mottling only darkens: a channel of 200 varies from
    // 160 to 200. Alpha is left out of it.
    const float k = 0.9f + 0.1f * std::sin(u * 40) * std::sin(v * 37);
    const auto channel = [&](int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255 * k; };
    return Pack(static_cast<float>(argb >> 24) / 255, channel(16), channel(8), channel(0));
  });
  return WriteGroundQuad(game, folder, file, {x0, y0, x1, y1}, z, 8, texture, image, cut);
}

bool WriteSampleMaskLayer(const SSampleGame& game, const std::string& folder, const std::string& file,
                          const SSampleRect& ground, float z, const std::string& texture,
                          const std::vector<SSampleRect>& open) {
  // The quad's v runs along y from y0; scene files count v up from the picture's
  // bottom row, and Paint's v runs down from its top.
  SArgbImage image = Paint(256, [&](float u, float v) {
    // Flips v so that the picture's top row lands on y1: with y from 0 to 100, a v of 0.25 is y
    // 75.
    const float x = ground.x0 + u * (ground.x1 - ground.x0), y = ground.y1 - v * (ground.y1 - ground.y0);
    // Open rectangles may give their corners in either order, and their edges count as open.
    for (const SSampleRect& r : open)
      if (x >= std::min(r.x0, r.x1) && x <= std::max(r.x0, r.x1) && y >= std::min(r.y0, r.y1) &&
          y <= std::max(r.y0, r.y1))
        return 0xFFFFFFFFu;
    // Clear pixels stay white and differ in alpha alone, so blending between neighbouring pixels
    // at an edge brings in no dark colour.
    return 0x00FFFFFFu;
  });
  return WriteGroundQuad(game, folder, file, ground, z, 1, texture, image);
}

bool WriteSampleSandPath(const SSampleGame& game, const std::string& terrain, const SSampleRect& path, float z,
                         const std::string& maskTexture) {
  // The path is both the mask's ground and its one open rectangle, so the mask comes out opaque
  // throughout.
  return WriteSampleMaskLayer(game, terrain + "Layer2\\", "Terrain_Mask.bsc", path, z, maskTexture, {path}) &&
         WriteSampleGroundLayer(game, terrain + "Layer3\\", "terrain2.bsc", path.x0, path.y0, path.x1, path.y1, z,
                                "sand", 0xFFC8B478u);
}

bool BuildMiniGameKit(const SSampleGame& game) {
  // The text goes in as finished phrase lines, so it carries its own indent and line ends.
  return AddSamplePhrases(game,
                          "  <Phrase Name=\"presstostart\" Text=\"Press [Enter] to start\" />\r\n"
                          "  <Phrase Name=\"moneyearned\" Text=\"Moons earned: \" />\r\n");
}
