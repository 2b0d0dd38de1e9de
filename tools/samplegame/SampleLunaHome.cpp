// Luna's home: the room, Komi on his pillow, the Spirit's sound and the home's
// conversations.
//
// Files, under the data folder:
//   LunaHome\Terrain\House.bsc              the room: a wooden floor 900 x 700, four
//                                           walls facing inward (clockwise from outside,
//                                           so the outer faces are culled), the
//                                           wardrobe against the east wall and the door
//                                           out on the south wall
//   LunaHome\Terrain\Materials\, Textures\  their materials and pictures
//   LunaHome\Levels\komnata.xml             a crate, two named lights, the save spot's
//                                           dummy with its stand, an exit dummy that
//                                           leaves for the world, the wardrobe's dummy
//                                           (the dressing game) and a banner on the far
//                                           wall ("StaticQuad")
//   LunaHome\Models\savespot\              the save spot's stand: a pedestal with "SAVE"
//                                           on every face
//   LunaHome\Decor\banner.tga               the banner's picture
//   LunaHome\Config\shader_light.xml        the room's baked light
//   LunaHome\Config\room_res.xml            the crate, the save spot's stand and the
//                                           banner's picture
//   LunaHome\Models\komi\komi.bmo, komi_*   Komi (a round body) and his eleven clips
//   LunaHome\Models\padushka\padushka.bmo   the pillow and its "padushka_levelup" clip
//   LunaHome\Sounds\spirit.wav, LevelUp.wav the Spirit's hum and the level-up chime
//   LunaHome\Config\pause.xml               the home's pause menu (the world's)
//   LunaHome\Config\res.xml, res_m.xml      the home's lists: Luna, the pause, the
//                                           shadow, the stars and the above
//   Dialogs\NPCs\GameStart.xml, Komi.xml, Spirit.xml and their chats in
//   Dialogs\Language\: a welcome with two answers on the first arrival only (it
//   gives Luna her pet), Komi's purr and the Spirit's words
// The walk mesh "LunaHome\Models\patch.bpa" comes with the other walk meshes, the
// music "bg\luna_dom" with the other music.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/BanWriter.h"
#include "tools/formats/BmoWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabels.h"
#include "tools/samplegame/SampleLunaHome.h"

namespace {

constexpr float kPi = 3.14159265f;
const uint8_t kFirstBone[4] = {255, 0, 0, 0};
const char kKomiFolder[] = "LunaHome\\Models\\komi\\";
const char kPillowFolder[] = "LunaHome\\Models\\padushka\\";
const char kTerrain[] = "LunaHome\\Terrain\\";
const char kSaveSpotFolder[] = "LunaHome\\Models\\savespot\\";

bool Write(const SSampleGame& game, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(game.Data(), relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s\n", relative.c_str());
  return false;
}

std::string ReadData(const SSampleGame& game, std::string relative) {
  for (char& c : relative)
    if (c == '\\')
      c = '/';
  std::ifstream in(game.Data() + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::vector<std::string> ResourceLines(const SSampleGame& game, const std::vector<const char*>& lists,
                                       std::set<std::string> skip) {
  std::vector<std::string> out;
  for (const char* list : lists) {
    std::istringstream in(ReadData(game, list));
    for (std::string line; std::getline(in, line);) {
      if (line.find("<Resource ") == std::string::npos)
        continue;
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (skip.insert(line).second)
        out.push_back(line);
    }
  }
  return out;
}

namespace {

// A material of the room lit like the walls, and its picture.
bool WriteRoomPicture(const SSampleGame& game, const char* material, const char* file, const SArgbImage& image) {
  return Write(game, std::string(kTerrain) + "Materials\\" + material + ".mat",
               WriteMat(MatTextured("DirectionalLight", file))) &&
         Write(game, std::string(kTerrain) + "Textures\\" + file, WriteTga(image, false));
}

// The room: floor and walls, every face white-lit through its texture.
SBscVertex V(float x, float y, float z, float u, float v) {
  SBscVertex p;
  p.x = x, p.y = y, p.z = z, p.u = u, p.v = v;
  return p;
}

// Faces of the room's furniture and fittings, each wound so that it faces into the
// room like the walls: the room is drawn with the faces turned away culled, so a
// camera pulled behind one of them (into the wardrobe or past a wall) sees through
// it instead of a face filling the screen.
//
// The wardrobe: its front facing west (the "Wardrobe" picture), its sides and top
// ("WardrobeSide"); its back lies on the east wall.
void AddWardrobe(SBscBatch& front, SBscBatch& sides) {
  const float x0 = kSampleWardrobeFront, x1 = 450, h = kSampleWardrobeHeight;
  const float y0 = kSampleWardrobeMiddleY - kSampleWardrobeHalfWidth;
  const float y1 = kSampleWardrobeMiddleY + kSampleWardrobeHalfWidth;
  // Seen from the west the north end is on the left. The room's textures show
  // v = 0 at the picture's last row: the top edge takes v = 1 so that the
  // picture's first row (its top as painted) is at the top.
  BscAddQuad(front, V(x0, y1, 0, 0, 0), V(x0, y0, 0, 1, 0), V(x0, y0, h, 1, 1), V(x0, y1, h, 0, 1));
  BscAddQuad(sides, V(x1, y1, 0, 0, 1), V(x0, y1, 0, 1, 1), V(x0, y1, h, 1, 0), V(x1, y1, h, 0, 0));
  BscAddQuad(sides, V(x0, y0, 0, 0, 1), V(x1, y0, 0, 1, 1), V(x1, y0, h, 1, 0), V(x0, y0, h, 0, 0));
  BscAddQuad(sides, V(x0, y0, h, 0, 0), V(x1, y0, h, 1, 0), V(x1, y1, h, 1, 1), V(x0, y1, h, 0, 1));
}

// The door on the south wall and the board above it, a hair in front of the wall.
void AddDoor(SBscBatch& door, SBscBatch& board) {
  const float y = -349.5f, x0 = kSampleHomeDoorX - kSampleHomeDoorHalfWidth;
  const float x1 = kSampleHomeDoorX + kSampleHomeDoorHalfWidth, h = kSampleHomeDoorHeight;
  // Seen from the north the east end is on the left; the top edge takes v = 1, as
  // on the wardrobe.
  BscAddQuad(door, V(x1, y, 0, 0, 0), V(x0, y, 0, 1, 0), V(x0, y, h, 1, 1), V(x1, y, h, 0, 1));
  const float b0 = kSampleHomeDoorX - 90, b1 = kSampleHomeDoorX + 90, z0 = h + 8, z1 = h + 38;
  BscAddQuad(board, V(b1, y, z0, 0, 0), V(b0, y, z0, 1, 0), V(b0, y, z1, 1, 1), V(b1, y, z1, 0, 1));
}

SBscScene House() {
  const float x0 = -450, x1 = 450, y0 = -350, y1 = 350, h = 220;
  SBscBatch floor;
  floor.material = "Floor";
  BscAddQuad(floor, V(x0, y0, 0, 0, 0), V(x1, y0, 0, 4, 0), V(x1, y1, 0, 4, 3), V(x0, y1, 0, 0, 3));
  SBscBatch walls;
  walls.material = "Wall";
  // Each wall wound so that it faces into the room.
  BscAddQuad(walls, V(x0, y1, 0, 0, 1), V(x1, y1, 0, 4, 1), V(x1, y1, h, 4, 0), V(x0, y1, h, 0, 0));
  BscAddQuad(walls, V(x1, y0, 0, 0, 1), V(x0, y0, 0, 4, 1), V(x0, y0, h, 4, 0), V(x1, y0, h, 0, 0));
  BscAddQuad(walls, V(x0, y0, 0, 0, 1), V(x0, y1, 0, 3, 1), V(x0, y1, h, 3, 0), V(x0, y0, h, 0, 0));
  BscAddQuad(walls, V(x1, y1, 0, 0, 1), V(x1, y0, 0, 3, 1), V(x1, y0, h, 3, 0), V(x1, y1, h, 0, 0));
  // The ceiling over the whole room, facing down: the camera behind Luna looks
  // up past the walls' tops and sees it, not the void over an open box. Seen from
  // above it is culled, so a camera lifted over the walls still sees in.
  SBscBatch ceiling;
  ceiling.material = "Ceiling";
  BscAddQuad(ceiling, V(x0, y0, h, 0, 0), V(x0, y1, h, 0, 3), V(x1, y1, h, 4, 3), V(x1, y0, h, 4, 0));
  SBscBatch wardrobe, wardrobeSides, door, board;
  wardrobe.material = "Wardrobe";
  wardrobeSides.material = "WardrobeSide";
  door.material = "Door";
  board.material = "DoorBoard";
  AddWardrobe(wardrobe, wardrobeSides);
  AddDoor(door, board);
  SBscChunk chunk;
  chunk.batches = {floor, walls, ceiling, wardrobe, wardrobeSides, door, board};
  SBscScene scene;
  scene.chunks = {chunk};
  BscFrameFor(scene, x0, y0, -10, x1, y1, h + 10);
  return scene;
}

// The ceiling: light plaster between dark beams running across the room.
SArgbImage CeilingBeams() {
  return Paint(64, [](float u, float v) {
    const float across = u * 2 - std::floor(u * 2);
    const bool beam = across < 0.18f;
    const float k = beam ? 0.42f : 0.9f - 0.05f * std::sin(v * 30);
    return beam ? Pack(1, 0.55f * k, 0.36f * k, 0.2f * k) : Pack(1, k, 0.95f * k, 0.86f * k);
  });
}

SArgbImage Planks() {
  return Paint(64, [](float u, float v) {
    const float board = std::floor(v * 4);
    const float grain = 0.06f * std::sin(u * 40 + board * 3);
    const bool seam = v * 4 - board < 0.05f;
    const float k = seam ? 0.45f : 0.8f + grain;
    return Pack(1, 0.72f * k, 0.5f * k, 0.3f * k);
  });
}

SArgbImage Wallpaper() {
  return Paint(64, [](float u, float v) {
    const bool flower = std::hypot(u * 4 - std::floor(u * 4) - 0.5f, v * 4 - std::floor(v * 4) - 0.5f) < 0.15f;
    return flower ? Pack(1, 0.95f, 0.8f, 0.85f) : Pack(1, 0.75f, 0.8f, 0.9f);
  });
}

// Wood of colour (r, g, b) in vertical boards `boards` across, with grain.
uint32_t Wood(float u, float v, float boards, float r, float g, float b) {
  const float board = std::floor(u * boards);
  const float k = u * boards - board < 0.04f ? 0.55f : 0.85f + 0.07f * std::sin(v * 50 + board * 2.3f);
  return Pack(1, r * k, g * k, b * k);
}

// A plate of colour `face` over the part, in a rim of colour `rim` two texels wide.
void PaintPlate(SArgbImage& image, const SSamplePicturePart& part, uint32_t rim, uint32_t face) {
  for (unsigned y = part.y0 - 2; y < part.y1 + 2; ++y)
    for (unsigned x = part.x0 - 2; x < part.x1 + 2; ++x)
      image.pixels[y * image.width + x] = y < part.y0 || y >= part.y1 || x < part.x0 || x >= part.x1 ? rim : face;
}

}  // namespace

// The wardrobe's front: two doors of reddish wood in a dark frame, a knob on each
// at the middle seam, and "WARDROBE" in dark letters on a cream plate across both
// doors at eye height.
SArgbImage SampleWardrobeFront() {
  SArgbImage image = Paint(128, 192, [](float u, float v) {
    const bool frame = u < 0.05f || u > 0.95f || v < 0.04f || v > 0.96f || std::fabs(u - 0.5f) < 0.012f;
    if (frame)
      return Pack(1, 0.3f, 0.16f, 0.08f);
    if (std::hypot((std::fabs(u - 0.5f) - 0.06f) * 128, (v - 0.6f) * 192) < 3.5f)
      return Pack(1, 0.95f, 0.8f, 0.3f);
    return Wood(u, v, 6, 0.75f, 0.42f, 0.25f);
  });
  PaintPlate(image, kSampleWardrobePlate, 0xFF4A2810u, 0xFFF6E8B8u);
  PaintSampleLabel(image, "WARDROBE", 64, 68, 2, 0xFF2A1408u);
  return image;
}

namespace {

SArgbImage WardrobeSide() {
  return Paint(64, [](float u, float v) { return Wood(u, v, 3, 0.62f, 0.35f, 0.2f); });
}

}  // namespace

// The door out: a dark frame round a panel of boards, a brass knob, and "OUT" in
// white on a green plate.
SArgbImage SampleHomeDoorPicture() {
  SArgbImage image = Paint(64, 128, [](float u, float v) {
    if (u < 0.08f || u > 0.92f || v < 0.05f)
      return Pack(1, 0.28f, 0.17f, 0.1f);
    if (std::hypot((u - 0.8f) * 64, (v - 0.55f) * 128) < 3)
      return Pack(1, 0.95f, 0.8f, 0.3f);
    return Wood(u, v, 4, 0.6f, 0.4f, 0.22f);
  });
  PaintPlate(image, kSampleHomeDoorPlate, 0xFFF0F0F0u, 0xFF1E8A40u);
  PaintSampleLabel(image, "OUT", 32, 50, 2, 0xFFFFFFFFu);
  return image;
}

namespace {

// The board over the door: "TO THE VILLAGE" in white on green.
SArgbImage DoorBoard() {
  SArgbImage image = Paint(128, 16, [](float u, float v) {
    const bool rim = u < 0.015f || u > 0.985f || v < 0.1f || v > 0.9f;
    return rim ? Pack(1, 0.94f, 0.94f, 0.94f) : Pack(1, 0.12f, 0.54f, 0.25f);
  });
  PaintSampleLabel(image, "TO THE VILLAGE", 64, 8, 1, 0xFFFFFFFFu);
  return image;
}

// A cyan banner with a white border, hung on the far wall as a decoration.
SArgbImage Banner() {
  return Paint(32, [](float u, float v) {
    const bool border = u < 0.08f || u > 0.92f || v < 0.08f || v > 0.92f;
    return border ? Pack(1, 1, 1, 1) : Pack(1, 0, 0.85f, 0.85f);
  });
}

}  // namespace

// The save spot's stand: a gold-rimmed blue face with "SAVE" in white along its
// top, above the hint line where Luna stands against the stand.
SArgbImage SampleSaveSpotSign() {
  SArgbImage image = Paint(64, [](float u, float v) {
    const bool rim = u < 0.08f || u > 0.92f || v < 0.08f || v > 0.92f;
    return rim ? Pack(1, 0.95f, 0.78f, 0.2f) : Pack(1, 0.1f, 0.2f, 0.6f);
  });
  PaintSampleLabel(image, "SAVE", 32, kSampleSaveSpotLetters, 2, 0xFFFFFFFFu);
  return image;
}

namespace {

// The sign as the stand's faces take it: stored upside down so that every face of
// the stand reads "SAVE".
SArgbImage SaveSpotSign() { return UpsideDownForBoxFace(SampleSaveSpotSign()); }

// A pedestal 30 wide and 50 high, the sign on each face, standing on the floor.
SBmoModel SaveSpotModel() {
  const uint8_t lit[4] = {255, 255, 255, 255};
  SBmoModel m;
  m.name = "savespot";
  m.bones = {BmoBone("Root")};
  SBmoMesh mesh;
  mesh.material = "Sign";
  const float half = kSampleSaveSpotWidth / 2;
  BmoAddBox(mesh, -half, -half, 0, half, half, kSampleSaveSpotHeight, lit);
  m.meshes = {mesh};
  return m;
}

SLevelScene Room() {
  SLevelScene level;
  // The crate (a box of 40, made 30 across and 30 high) stands on the walk mesh's
  // crate block (60 across), well inside the room. It stays well below the eye of
  // the camera that follows Luna (60 above her feet), which the walls pull back
  // only part of the way: that camera passes high over the crate, whose top then
  // keeps to the lower edge of the frame, instead of into it or just over it.
  level.clones = {{"crate", 0, "crate", true, true, LevelMatrix(kSampleCrateX, kSampleCrateY, 0, 0, 0.75f), {}},
                  {"savespot", 0, "savespot", true, true, LevelMatrix(kSampleSaveSpotX, kSampleSaveSpotY, 0), {}}};
  // The banner: a static quad (its header and one quad 400 wide and 150 high, facing
  // into the room) against the far wall.
  level.dummies = {
      {1, "banner", LevelMatrix(-200, 340, 40),
       {{"Loader", "StaticQuad"}, {"VisibleDistance", "5000"}, {"StartFade", "4000"}, {"TextureName", "banner"},
        {"SpriteColumns", "1"}, {"SpriteRows", "1"}, {"RGB", "255 255 255"}}},
      {2, "banner_quad", LevelMatrix(-200, 340, 40), {{"width", "800"}, {"height", "300"}, {"SpriteNumber", "0"}}},
  };
  level.groups = {{"banner", {1, 2}}};
  level.dummies.insert(level.dummies.end(), {
      {0, "lamp", LevelMatrix(0, 0, 200), {{"name", "lamp"}, {"weight", "1"}}},
      {0, "window", LevelMatrix(-400, 0, 150), {{"name", "window"}, {"weight", "0.5"}}},
      // The save spot: its hint shows as Luna walks up to the stand.
      {0, "save", LevelMatrix(kSampleSaveSpotX, kSampleSaveSpotY, 0),
       {{"Loader", "game"},
        {"radius", std::to_string(static_cast<int>(kSampleSaveSpotRadius))},
        {"action", "act_save"},
        {"executor", "save"}}},
      // The door out and the wardrobe: their hints show as Luna walks up to them.
      {0, "door", LevelMatrix(kSampleHomeDoorX, kSampleHomeDoorDummyY, 0),
       {{"Loader", "game"},
        {"radius", std::to_string(static_cast<int>(kSampleHomeDoorRadius))},
        {"action", "act_leave"},
        {"executor", "game"},
        {"game", "World"}}},
      {0, "wardrobe", LevelMatrix(kSampleWardrobeX, kSampleWardrobeY, 0),
       {{"Loader", "game"},
        {"radius", std::to_string(static_cast<int>(kSampleWardrobeRadius))},
        {"action", "act_dress"},
        {"executor", "game"},
        {"game", "DressingLuna"}}},
  });
  return level;
}

// Komi: a round body on the pillow, "Body" the only bone.
SBmoModel KomiModel() {
  SBmoModel m;
  m.name = "komi";
  m.bones = {BmoBone("Body", 0, 0, 8)};
  SBmoMesh body;
  body.material = "Fur";
  body.palette = {0};
  BmoAddBox(body, -9, -8, 0, 9, 8, 16, kFirstBone);
  SBmoMesh ears;
  ears.material = "Fur";
  ears.palette = {0};
  BmoAddBox(ears, -8, -2, 16, -4, 2, 22, kFirstBone);
  BmoAddBox(ears, 4, -2, 16, 8, 2, 22, kFirstBone);
  m.meshes = {body, ears};
  return m;
}

SBmoModel PillowModel() {
  SBmoModel m;
  m.name = "padushka";
  m.bones = {BmoBone("Root")};
  SBmoMesh mesh;
  mesh.material = "Cloth";
  mesh.palette = {0};
  BmoAddBox(mesh, -20, -20, -10, 20, 20, -2, kFirstBone);
  m.meshes = {mesh};
  return m;
}

// A clip of the bone from height `from` to `to` with a sway of `sway` units.
SBanFile Clip(const char* bone, uint16_t frames, float from, float to, float sway) {
  SBanFile a;
  a.frameCount = frames;
  SBanChannel c;
  c.bone = bone;
  for (uint16_t f = 0; f < frames; f = static_cast<uint16_t>(f + 5)) {
    const float t = static_cast<float>(f) / (frames - 1);
    c.positions.push_back({f, QVec3(sway * std::sin(t * 2 * kPi), 0, from + (to - from) * t)});
  }
  c.positions.push_back({static_cast<uint16_t>(frames - 1), QVec3(0, 0, to)});
  a.channels = {c};
  return a;
}

SWaveDesc Hum(float hz, float seconds, float slide) {
  SWaveDesc d;
  const int n = static_cast<int>(44100 * seconds);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / 44100;
    const float env = std::fmin(1.0f, std::fmin(t * 20, (seconds - t) * 20));
    d.samples.push_back(static_cast<int16_t>(6000 * env * std::sin(2 * kPi * hz * (1 + slide * t) * t)));
  }
  return d;
}

CXmlElement Block(const char* tag, std::initializer_list<CXmlElement> children) {
  CXmlElement block(tag);
  for (const CXmlElement& child : children)
    block.Add(child);
  return block;
}

CXmlElement Show(const std::string& chat) { return CXmlElement("Show").Set("Dialog", chat); }

bool BuildConversations(const SSampleGame& game) {
  // "GameStart" only on the first arrival, so later arrivals go straight to play.
  // It gives Luna her pet: from then on Komi talks when she comes near him.
  CXmlElement welcome = MakeIf({{Block("Conditions", {MakeLine("Test", "GameStart.Seen eq 0")}),
                                 Block("Actions", {MakeLine("Execute", "GameStart.Seen = 1"),
                                                   CXmlElement("Pokemon").Set("Visible", "true"), Show("Welcome")})}},
                               nullptr);
  CXmlElement purr = Block("Else", {MakeLine("Execute", "Komi.Seen += 1"), Show("Purr")});
  CXmlElement words = Block("Else", {MakeLine("Execute", "Spirit.Seen += 1"), Show("Words")});

  CXmlElement hello = MakeChat("Welcome");
  hello.Add(MakeSay("Luna", "Home at last. Komi is asleep on his pillow.", "Happy"));
  CXmlElement answers = MakeChoices("Luna");
  answers.Add(MakeChoice("Time to look around."));
  answers.Add(MakeChoice("Let me rest a little."));
  hello.Add(answers);
  CXmlElement komi = MakeChat("Purr");
  komi.Add(MakeSay("Luna", "Komi purrs and rubs against my hand.", "Happy"));
  CXmlElement spirit = MakeChat("Words");
  spirit.Add(MakeSay("Empty", "A voice among the stars: the lake remembers you, Luna."));
  return Write(game, "Dialogs\\NPCs\\GameStart.xml", WriteConversationFile({welcome})) &&
         Write(game, "Dialogs\\NPCs\\Komi.xml", WriteConversationFile({MakeIf({}, &purr)})) &&
         Write(game, "Dialogs\\NPCs\\Spirit.xml", WriteConversationFile({MakeIf({}, &words)})) &&
         Write(game, "Dialogs\\Language\\GameStart.xml", WriteChatFile({hello})) &&
         Write(game, "Dialogs\\Language\\Komi.xml", WriteChatFile({komi})) &&
         Write(game, "Dialogs\\Language\\Spirit.xml", WriteChatFile({spirit}));
}

// The dummies' hint for the door, in every language's phrase file there is.
bool AddPhrases(const SSampleGame& game) {
  const std::string phrases = "  <Phrase Name=\"act_leave\" Text=\"Select: go out\" />\r\n"
                              "  <Phrase Name=\"level\" Text=\"Level\" />\r\n";
  for (const char* suffix : {"", "_FR", "_ES", "_IT", "_DE", "_RU"}) {
    const std::string file = std::string("Dialogs\\Phrases\\phrases") + suffix + ".xml";
    std::string text = ReadData(game, file);
    const size_t close = text.rfind("</Phrases>");
    if (close == std::string::npos)
      continue;
    for (const char* name : {"act_leave", "level"}) {
      const std::string line = std::string("Name=\"") + name + "\"";
      if (text.find(line) != std::string::npos)
        continue;
      const size_t at = phrases.find(line);
      const size_t start = phrases.rfind("  <Phrase", at), end = phrases.find('\n', at) + 1;
      text.insert(text.rfind("</Phrases>"), phrases.substr(start, end - start));
    }
    if (!Write(game, file, text))
      return false;
  }
  return true;
}

}  // namespace

bool BuildLunaHome(const SSampleGame& game) {
  // The room.
  bool ok = Write(game, std::string(kTerrain) + "House.bsc", WriteBsc(House(), 261)) &&
            Write(game, std::string(kTerrain) + "Materials\\Floor.mat",
                  WriteMat(MatTextured("DirectionalLight", "planks.tga"))) &&
            Write(game, std::string(kTerrain) + "Materials\\Wall.mat",
                  WriteMat(MatTextured("DirectionalLight", "wallpaper.tga"))) &&
            Write(game, std::string(kTerrain) + "Textures\\planks.tga", WriteTga(Planks(), false)) &&
            Write(game, std::string(kTerrain) + "Textures\\wallpaper.tga", WriteTga(Wallpaper(), false)) &&
            WriteRoomPicture(game, "Ceiling", "ceiling.tga", CeilingBeams()) &&
            WriteRoomPicture(game, "Wardrobe", "wardrobe.tga", SampleWardrobeFront()) &&
            WriteRoomPicture(game, "WardrobeSide", "wardrobeside.tga", WardrobeSide()) &&
            WriteRoomPicture(game, "Door", "door.tga", SampleHomeDoorPicture()) &&
            WriteRoomPicture(game, "DoorBoard", "doorboard.tga", DoorBoard()) &&
            Write(game, "LunaHome\\Levels\\komnata.xml", WriteLevelText(Room())) &&
            Write(game, "LunaHome\\Config\\shader_light.xml",
                  "<Lights>\r\n  <Light Name=\"lamp\" />\r\n</Lights>\r\n") &&
            Write(game, "LunaHome\\Decor\\banner.tga", WriteTga(Banner(), false)) &&
            Write(game, std::string(kSaveSpotFolder) + "savespot.bmo", WriteBmo(SaveSpotModel(), 0x0202)) &&
            Write(game, std::string(kSaveSpotFolder) + "Materials\\Sign.mat",
                  WriteMat(MatTextured("Texture1", "savespot.bmp"))) &&
            Write(game, std::string(kSaveSpotFolder) + "Textures\\savespot.bmp",
                  WriteBmp(SaveSpotSign(), BMP_RGB24, false)) &&
            Write(game, "LunaHome\\Config\\room_res.xml",
                  WriteResList({{"Model", "crate", "Props\\Crate.bmo", {{"Static", "true"}}},
                                {"Model", "savespot", std::string(kSaveSpotFolder) + "savespot.bmo", {{"Static", "true"}}},
                                {"Texture", "banner", "LunaHome\\Decor\\banner.tga", {}}}));
  // Komi and his pillow.
  const std::string komi = kKomiFolder, pillow = kPillowFolder;
  ok = ok && Write(game, komi + "komi.bmo", WriteBmo(KomiModel(), 0x0202)) &&
       Write(game, komi + "Materials\\Fur.mat", WriteMat(MatDiffuse("DiffuseSkin", 250, 220, 90))) &&
       Write(game, pillow + "padushka.bmo", WriteBmo(PillowModel(), 0x0202)) &&
       Write(game, pillow + "Materials\\Cloth.mat", WriteMat(MatDiffuse("DiffuseSkin", 200, 60, 90))) &&
       Write(game, pillow + "padushka_levelup.ban", WriteBan(Clip("Root", 30, 6, 0, 0)));
  std::vector<SResEntry> own = {{"Model", "komi", komi + "komi", {{"Static", "false"}}},
                                {"Model", "padushka", pillow + "padushka", {{"Static", "false"}}},
                                {"Anim", "padushka_levelup", pillow + "padushka_levelup.ban", {{"Repeat", "false"}}}};
  const struct {
    const char* name;
    uint16_t frames;
    float from, to, sway;
  } clips[] = {
      {"komi_sitbreathe", 40, 8, 8.6f, 0},   {"komi_sitlookaround", 50, 8, 8, 3}, {"komi_sitscratch", 30, 8, 7, 1.5f},
      {"komi_sitscratchear", 30, 8, 8.5f, 1}, {"komi_laybreathe", 40, 2, 2.4f, 0}, {"komi_laylookaround", 50, 2, 2, 2},
      {"komi_layscratch", 30, 2, 1.5f, 1},    {"komi_laystretch", 40, 2, 2, 4},   {"komi_sit", 20, 2, 8, 0},
      {"komi_lay", 20, 8, 2, 0},              {"komi_levelup", 45, 8, 8, 0},
  };
  for (const auto& c : clips) {
    SBanFile clip = Clip("Body", c.frames, c.from, c.to, c.sway);
    if (std::string(c.name) == "komi_levelup") {
      clip.channels[0].positions.clear();
      for (uint16_t f = 0; f < c.frames; f = static_cast<uint16_t>(f + 3))
        clip.channels[0].positions.push_back({f, QVec3(0, 0, 8 + 20 * std::fabs(std::sin(f * kPi / 15)))});
      clip.channels[0].positions.push_back({static_cast<uint16_t>(c.frames - 1), QVec3(0, 0, 8)});
    }
    const std::string file = komi + c.name + ".ban";
    ok = ok && Write(game, file, WriteBan(clip));
    own.push_back({"Anim", c.name, file, {{"Repeat", "false"}}});
  }
  // Sounds.
  ok = ok && Write(game, "LunaHome\\Sounds\\spirit.wav", WriteWave(Hum(110, 3, 0))) &&
       Write(game, "LunaHome\\Sounds\\LevelUp.wav", WriteWave(Hum(660, 0.5f, 0.8f)));
  // The glow the trigger dummies mark their spots with.
  own.push_back({"Texture", "teleport", "World\\Textures\\teleport.tga", {}});
  own.push_back({"Sound", "spirit", "LunaHome\\Sounds\\spirit", {}});
  own.push_back({"Sound", "LevelUp", "LunaHome\\Sounds\\LevelUp", {}});
  // The pause menu is the world's.
  ok = ok && Write(game, "LunaHome\\Config\\pause.xml", ReadData(game, "World\\Config\\pause.xml"));
  // The lists: Luna (without the world's Komi on her back), the pause, the effects
  // and the sky's motes and stars, then the home's own; nothing of the general list.
  std::set<std::string> skip;
  for (const std::string& line : ResourceLines(game, {"General\\Config\\res.xml"}, {}))
    skip.insert(line);
  std::vector<std::string> lines = ResourceLines(
      game, {"World\\Config\\res_luna.xml", "World\\Config\\res_luna_dressed.xml", "Pause\\Config\\res.xml",
             "Effects\\Config\\res.xml", "World\\Config\\res_sky.xml"},
      skip);
  // The save menu's page draws the main menu's pictures: the clouds, the background,
  // the header, the message boxes and their buttons.
  const char* const savePage[] = {"Cloud1", "Cloud2", "Cloud3", "Cloud4", "Cloud5", "loadback", "loadback_w",
                                  "Header_Save", "Box_SaveSuccesful", "Box_SaveFailed", "Box_Overwritesave",
                                  "Msg_Buttons", "Exit_Buttons"};
  for (const std::string& line :
       ResourceLines(game, {"MainMenu\\Config\\res_m.xml", "MainMenu\\Config\\res.xml"}, skip))
    for (const char* name : savePage)
      if (line.find(std::string("Name=\"") + name + "\"") != std::string::npos)
        lines.push_back(line);
  std::string list = WriteResList(own);
  std::string shared;
  for (const std::string& line : lines)
    if (line.find("Name=\"komi\"") == std::string::npos)
      shared += line + "\r\n";
  const size_t end = list.rfind("</Resources>");
  if (end == std::string::npos)
    return false;
  list.insert(end, shared);
  ok = ok && Write(game, "LunaHome\\Config\\res.xml", list) &&
       Write(game, "LunaHome\\Config\\res_m.xml", WriteResList({}));
  return ok && BuildConversations(game) && AddPhrases(game);
}
