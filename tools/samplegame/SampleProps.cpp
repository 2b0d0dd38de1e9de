// Static props of the sample game, boxes with textured and plain-coloured
// materials, standing on z = 0 with z up like the rest of the world.
//
// Files, under the data folder:
//   Props\Crate.bmo, Props\Tree.bmo, Props\House.bmo   the models (one bone "Root")
//   Props\Gate.bmo                                     a sector exit's gate: two posts
//                                                      and a beam with "EXIT" on it,
//                                                      a violet lamp on each end, a
//                                                      dark roof out over its way in
//   Props\MeditateSign.bmo, Props\PlaySign.bmo,        the signs over a meditation
//   Props\TalkSign.bmo                                 spot, a game's spot and a talk
//                                                      spot: two posts with lamps,
//                                                      "MEDITATE", "PLAY" or "TALK"
//                                                      on a board
//   Props\Materials\Crate.mat, Leaves.mat, Wall.mat,    textured ("Texture1")
//     ExitSign.mat, ExitLamp.mat, MeditateSign.mat, PlaySign.mat, TalkSign.mat,
//     Lamp.mat
//   Props\Materials\Bark.mat, Roof.mat, Door.mat,       plain colours ("Diffuse")
//     GatePost.mat, GateRoof.mat
//   Props\Textures\crate.bmp, leaves.bmp, wall.bmp      their 32 x 32 textures, and
//     lamp.bmp, exitlamp.bmp; exitsign.bmp, playsign.bmp, talksign.bmp 64 x 32,
//     meditatesign.bmp 128 x 32
#include <cstdio>
#include <cstdlib>

#include "tools/formats/BmoWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabels.h"
#include "tools/samplegame/SampleSectorContent.h"

namespace {

// Textured vertices at full brightness; plain-coloured ones on palette entry 0.
const uint8_t kLit[4] = {255, 255, 255, 255};
const uint8_t kFirstBone[4] = {255, 0, 0, 0};

struct SBox {
  float x0, y0, z0, x1, y1, z1;
};

SBmoMesh Mesh(const char* material, bool textured, std::initializer_list<SBox> boxes) {
  SBmoMesh mesh;
  mesh.material = material;
  if (!textured)
    mesh.palette = {0};
  for (const SBox& b : boxes)
    BmoAddBox(mesh, b.x0, b.y0, b.z0, b.x1, b.y1, b.z1, textured ? kLit : kFirstBone);
  return mesh;
}

SBmoModel Model(const char* name, std::initializer_list<SBmoMesh> meshes) {
  SBmoModel model;
  model.name = name;
  model.bones = {BmoBone("Root")};
  model.meshes = meshes;
  return model;
}

// 32 x 32 texels from a function of the texel position.
template <class Texel>
SArgbImage Texture(Texel texel) {
  SArgbImage image{32, 32, std::vector<uint32_t>(32 * 32)};
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < 32; ++x)
      image.pixels[y * 32 + x] = texel(x, y);
  return image;
}

// Planks with a dark frame.
SArgbImage CrateTexture() {
  return Texture([](unsigned x, unsigned y) -> uint32_t {
    if (x < 3 || y < 3 || x > 28 || y > 28)
      return 0xFF5A3A1Eu;
    return (y / 6) % 2 ? 0xFFB07A40u : 0xFFA06C36u;
  });
}

// Green leaves, lighter in a scattered pattern.
SArgbImage LeavesTexture() {
  return Texture([](unsigned x, unsigned y) -> uint32_t {
    return ((x * 7 + y * 13) % 11) < 3 ? 0xFF58A040u : 0xFF2E7A2Au;
  });
}

// Bricks in rows of eight texels, offset every other row, with grey mortar.
SArgbImage WallTexture() {
  return Texture([](unsigned x, unsigned y) -> uint32_t {
    unsigned row = y / 8;
    unsigned shifted = x + (row % 2) * 8;
    return (y % 8 == 0 || shifted % 16 == 0) ? 0xFFB8B0A8u : 0xFFA04830u;
  });
}

// "EXIT" in dark letters on a yellow sign with an orange rim, stored upside down
// so that both faces of the sign read "EXIT".
SArgbImage ExitSignTexture() {
  SArgbImage image{64, 32, std::vector<uint32_t>(64 * 32)};
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < 64; ++x)
      image.pixels[y * 64 + x] = (x < 3 || y < 3 || x > 60 || y > 28) ? 0xFFE06010u : 0xFFFFE040u;
  PaintSampleLabel(image, "EXIT", 32, 16, 2, 0xFF202020u);
  return UpsideDownForBoxFace(image);
}

// A word in `ink` on a board of colour `face` with a light rim, stored upside down
// for the box faces like the exit sign.
SArgbImage SpotSignTexture(const char* word, unsigned width, uint32_t face, uint32_t ink) {
  SArgbImage image{width, 32, std::vector<uint32_t>(width * 32)};
  for (unsigned y = 0; y < 32; ++y)
    for (unsigned x = 0; x < width; ++x)
      image.pixels[y * width + x] = (x < 3 || y < 3 || x + 4 > width || y > 28) ? 0xFFF0E8C0u : face;
  PaintSampleLabel(image, word, static_cast<int>(width / 2), 16, 2, ink);
  return UpsideDownForBoxFace(image);
}

// A lamp's glass of colour `glass`, near white toward the middle.
SArgbImage LampTexture(uint32_t glass, uint32_t middle) {
  return Texture([glass, middle](unsigned x, unsigned y) -> uint32_t {
    const int d = std::abs(static_cast<int>(x) - 16) + std::abs(static_cast<int>(y) - 16);
    return d < 10 ? middle : glass;
  });
}

// A sign over a spot where Luna does something: a board floating 165 to 203 above
// the ground with a lamp on each end, so that she walks under the board onto the
// spot and the sign shows over the land from afar. It stands on no posts: the
// camera that follows her (60 to 78 over her feet) would pass through or right
// against a post on the ground round the spot and see it over the whole frame; the
// board and its lamps float over the camera's way.
SBmoModel SpotSign(const char* name, const char* board, float boardWidth) {
  return Model(name, {Mesh("Lamp", true, {{-67, -7, 200, -53, 7, 214}, {53, -7, 200, 67, 7, 214}}),
                      Mesh(board, true, {{-boardWidth / 2, -6, 165, boardWidth / 2, 6, 203}})});
}

}  // namespace

bool BuildProps(const SSampleGame& game) {
  const SBmoModel crate = Model("Crate", {Mesh("Crate", true, {{-20, -20, 0, 20, 20, 40}})});
  // The crown starts well above the eye of the camera that follows Luna (60 above
  // her feet, on ground that may lie a little higher than the tree's), so that
  // camera passes under it, not through it.
  const SBmoModel tree = Model("Tree", {Mesh("Bark", false, {{-6, -6, 0, 6, 6, 125}}),
                                        Mesh("Leaves", true, {{-35, -35, 115, 35, 35, 165}, {-22, -22, 165, 22, 22, 195}})});
  const SBmoModel house =
      Model("House", {Mesh("Wall", true, {{-80, -60, 0, 80, 60, 100}}),
                      Mesh("Roof", false, {{-90, -70, 100, 90, 70, 115}, {-70, -50, 115, 70, 50, 130},
                                           {-45, -25, 130, 45, 25, 142}}),
                      Mesh("Door", false, {{-15, -62, 0, 15, -60, 60}})});
  // A gate 160 wide and 220 high, open along y: tall enough to be seen over the
  // rolling land from afar.
  // A violet lamp on each end of its sign marks it as the way on. A dark roof
  // reaches from the sign's top out over the way in (+y, toward where the gate is
  // turned), over the exit's glow (SampleSectorContent.h): the glow's faint added
  // light shows on the dark roof seen from below, where on the sky it did not.
  const float roofFront = kSampleExitGlowAhead + 70;
  const SBmoModel gate =
      Model("Gate", {Mesh("GatePost", false, {{-80, -8, 0, -64, 8, 190}, {64, -8, 0, 80, 8, 190}}),
                     Mesh("ExitSign", true, {{-90, -10, 170, 90, 10, 220}}),
                     Mesh("ExitLamp", true, {{-82, -8, 220, -62, 8, 240}, {62, -8, 220, 82, 8, 240}}),
                     Mesh("GateRoof", false,
                          {{-95, -12, kSampleExitGlowHeight + 6, 95, roofFront, kSampleExitGlowHeight + 12}})});
  const SBmoModel meditateSign = SpotSign("MeditateSign", "MeditateSign", 150);
  const SBmoModel playSign = SpotSign("PlaySign", "PlaySign", 110);
  const SBmoModel talkSign = SpotSign("TalkSign", "TalkSign", 110);
  struct SFile {
    const char* path;
    std::string bytes;
  };
  const SFile files[] = {
      {"Props\\Crate.bmo", WriteBmo(crate, 0x0202)},
      {"Props\\MeditateSign.bmo", WriteBmo(meditateSign, 0x0202)},
      {"Props\\PlaySign.bmo", WriteBmo(playSign, 0x0202)},
      {"Props\\TalkSign.bmo", WriteBmo(talkSign, 0x0202)},
      {"Props\\Materials\\MeditateSign.mat", WriteMat(MatTextured("Texture1", "meditatesign.bmp"))},
      {"Props\\Materials\\PlaySign.mat", WriteMat(MatTextured("Texture1", "playsign.bmp"))},
      {"Props\\Materials\\TalkSign.mat", WriteMat(MatTextured("Texture1", "talksign.bmp"))},
      {"Props\\Materials\\Lamp.mat", WriteMat(MatTextured("Texture1", "lamp.bmp"))},
      {"Props\\Textures\\meditatesign.bmp",
       WriteBmp(SpotSignTexture("MEDITATE", 128, 0xFF5A2A9Au, 0xFFFFFFFFu), BMP_RGB24, false)},
      {"Props\\Textures\\playsign.bmp", WriteBmp(SpotSignTexture("PLAY", 64, 0xFF1E7A3Cu, 0xFFFFFFFFu), BMP_RGB24, false)},
      {"Props\\Textures\\talksign.bmp", WriteBmp(SpotSignTexture("TALK", 64, 0xFF2A5AAAu, 0xFFFFFFFFu), BMP_RGB24, false)},
      {"Props\\Textures\\lamp.bmp", WriteBmp(LampTexture(0xFFFFD860u, 0xFFFFFFE0u), BMP_RGB24, false)},
      {"Props\\Materials\\ExitLamp.mat", WriteMat(MatTextured("Texture1", "exitlamp.bmp"))},
      {"Props\\Textures\\exitlamp.bmp", WriteBmp(LampTexture(0xFFB060FFu, 0xFFF0D8FFu), BMP_RGB24, false)},
      {"Props\\Gate.bmo", WriteBmo(gate, 0x0202)},
      {"Props\\Materials\\ExitSign.mat", WriteMat(MatTextured("Texture1", "exitsign.bmp"))},
      {"Props\\Materials\\GatePost.mat", WriteMat(MatDiffuse("Diffuse", 230, 110, 30))},
      {"Props\\Materials\\GateRoof.mat", WriteMat(MatDiffuse("Diffuse", 34, 20, 56))},
      {"Props\\Textures\\exitsign.bmp", WriteBmp(ExitSignTexture(), BMP_RGB24, false)},
      {"Props\\Tree.bmo", WriteBmo(tree, 0x0202)},
      {"Props\\House.bmo", WriteBmo(house, 0x0202)},
      {"Props\\Materials\\Crate.mat", WriteMat(MatTextured("Texture1", "crate.bmp"))},
      {"Props\\Materials\\Leaves.mat", WriteMat(MatTextured("Texture1", "leaves.bmp"))},
      {"Props\\Materials\\Wall.mat", WriteMat(MatTextured("Texture1", "wall.bmp"))},
      {"Props\\Materials\\Bark.mat", WriteMat(MatDiffuse("Diffuse", 96, 64, 36))},
      {"Props\\Materials\\Roof.mat", WriteMat(MatDiffuse("Diffuse", 150, 40, 30))},
      {"Props\\Materials\\Door.mat", WriteMat(MatDiffuse("Diffuse", 70, 45, 25))},
      {"Props\\Textures\\crate.bmp", WriteBmp(CrateTexture(), BMP_RGB24, false)},
      {"Props\\Textures\\leaves.bmp", WriteBmp(LeavesTexture(), BMP_RGB24, false)},
      {"Props\\Textures\\wall.bmp", WriteBmp(WallTexture(), BMP_RGB24, false)},
  };
  for (const SFile& f : files)
    if (!WriteGameFile(game.Data(), f.path, f.bytes)) {
      std::fprintf(stderr, "samplegame: cannot write %s\n", f.path);
      return false;
    }
  return true;
}
