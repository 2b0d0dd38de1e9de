// The invention machine's sample content.
//
// Files, under the data folder:
//   Invent\Textures\in_wave.tga          the glowing swirl every cube face is drawn with
//   Invent\Textures\bubble.tga           a bubble rising in the glass cylinders
//   Invent\Sounds\changeface.wav, create.wav, destroy.wav   the cursor and building sounds
//   Invent\Models\Terrain\*.bsc         the machine room, the two glass cylinders,
//                                        their reflections and the other glass parts
//   Invent\Models\Terrain\Textures\, Materials\   their pictures and materials
//   Invent\Config\shader_light.xml       the room's light file
//   Invent\Textures\cubes_bg, bonus_bg, Time-Money, magic2   the counters' panels and
//                                        the sparkles (the digits are the widgets' "gui-num")
//   Invent\Models\Joystick.bmo, Invent\Anims\*.ban   the machine's joystick, its and
//                                        Luna's clips (in her outfit's models)
//   Invent\Sounds\clap.wav, win.wav      Luna's celebration
//   Bg\kubiki.wav                        the machine room's music
//   Invent\Config\res.xml, res_m.xml (the pause's pictures and the widgets), res_luna.xml, pause.xml
//   the phrase "takemoons" and the pause's choices "inventpause"
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/BscWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/MatWriter.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/Painting.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleMiniGameKit.h"

namespace {

const char kTextures[] = "Invent\\Textures\\";
const char kSounds[] = "Invent\\Sounds\\";

// Soft rings of light round the middle, brightest in a band. The 4 x 4 texels of
// each corner are what the fixed layer stretches over a whole face (its window is
// three texels wide): dark but for the second texel across and down, so that every
// face shows bright in its middle and dark along its edges, and a turned
// construction shows its cubes' edges and depth.
SArgbImage PaintWave() {
  return Paint(64, [](float u, float v) {
    const int x = static_cast<int>(u * 64), y = static_cast<int>(v * 64);
    // The fixed layer shows only the top-left corner on the whole face: a pale,
    // half-clear wash of the face's own tint over the swirl.
    if (x < 4 && y < 4)
      return Pack(0.5f, 1, 1, 1);
    // The swirling layers: near white in the middle, so a face shows its tint at
    // full strength (the cursor face the whitest of all), darkening toward the ring
    // the face's edges sweep, so that every cube's outline shows.
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float edge = std::fmin(1.0f, std::fmax(0.0f, (r - 0.5f) / 0.3f));
    const float b = (1 - 0.7f * edge * edge) * (0.93f + 0.07f * std::cos(r * 14.0f));
    return Pack(1, b, b, b);
  });
}

// A clear bubble with a bright rim and a glint.
SArgbImage PaintBubble() {
  return Paint(32, [](float u, float v) {
    const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
    const float rim = r < 1 ? std::pow(r, 6.0f) : 0;
    const float glint = std::fmax(0.0f, 1 - std::hypot(u - 0.35f, v - 0.3f) * 8);
    return Pack(std::fmin(1.0f, 0.15f * (r < 1) + rim + glint), 0.8f, 0.95f, 1);
  });
}

constexpr float kPi = 3.14159265f;
const char kTerrain[] = "Invent\\Models\\Terrain\\";

SBscVertex Vertex(float x, float y, float z, float u, float v) {
  SBscVertex p;
  p.x = x;
  p.y = y;
  p.z = z;
  p.u = u;
  p.v = v;
  return p;
}

// A quad seen from both sides.
void AddTwoSided(SBscBatch& batch, const SBscVertex& a, const SBscVertex& b, const SBscVertex& c,
                 const SBscVertex& d) {
  BscAddQuad(batch, a, b, c, d);
  BscAddQuad(batch, d, c, b, a);
}

// An upright cylinder (or a band of one) round (cx, cy) from z0 to z1, its faces
// seen from both sides, or (`twoSided` false) one quad a face for the scenes the
// mode draws without culling, where a second winding only draws every pixel twice.
void AddCylinder(SBscBatch& batch, float cx, float cy, float radius, float z0, float z1, float from = 0,
                 float to = 2 * kPi, int sides = 24, bool twoSided = true) {
  for (int i = 0; i < sides; ++i) {
    const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(sides);
    const float b = from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(sides);
    const float u0 = static_cast<float>(i) / static_cast<float>(sides), u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
    const SBscVertex corners[4] = {Vertex(cx + radius * std::cos(a), cy + radius * std::sin(a), z1, u0, 0),
                                   Vertex(cx + radius * std::cos(b), cy + radius * std::sin(b), z1, u1, 0),
                                   Vertex(cx + radius * std::cos(b), cy + radius * std::sin(b), z0, u1, 1),
                                   Vertex(cx + radius * std::cos(a), cy + radius * std::sin(a), z0, u0, 1)};
    if (twoSided)
      AddTwoSided(batch, corners[0], corners[1], corners[2], corners[3]);
    else
      BscAddQuad(batch, corners[0], corners[1], corners[2], corners[3]);
  }
}

bool WriteScene(const SSampleGame& game, const std::string& name, std::vector<SBscBatch> batches) {
  SBscScene scene;
  SBscChunk chunk;
  chunk.batches = std::move(batches);
  scene.chunks = {chunk};
  BscFrameFor(scene, -400, -400, -50, 400, 400, 300);
  return WriteGameFile(game.Data(), std::string(kTerrain) + name + ".bsc", WriteBsc(scene, 261));
}

// The glass round the grids: from a little below to a little above the largest
// shape (the grids turn about z 65, 35 units at their longest), so that the glass,
// drawn four times over, covers no more of the screen than the shapes need.
constexpr float kGlassBottom = 34, kGlassTop = 96;

// The room: a floor, a back wall and two side walls and the machine's two plinths; the glass
// cylinders round the two grids (x -20 and 20, kGlassBottom to kGlassTop), a thin light
// line down each one's outer rim, and a small glass dome on the machine.
bool WriteRoom(const SSampleGame& game) {
  SBscBatch floor{"Floor", {}}, wall{"Wall", {}};
  AddTwoSided(floor, Vertex(-300, -200, 0, 0, 0), Vertex(300, -200, 0, 4, 0), Vertex(300, 300, 0, 4, 4),
              Vertex(-300, 300, 0, 0, 4));
  AddTwoSided(wall, Vertex(-300, -120, 250, 0, 0), Vertex(300, -120, 250, 4, 0), Vertex(300, -120, 0, 4, 2),
              Vertex(-300, -120, 0, 0, 2));
  // The side walls, so that the intro's sweep never looks out of the room.
  for (float x : {-300.0f, 300.0f})
    AddTwoSided(wall, Vertex(x, -120, 250, 0, 0), Vertex(x, 300, 250, 3, 0), Vertex(x, 300, 0, 3, 2),
                Vertex(x, -120, 0, 0, 2));
  SBscBatch plinth{"Wall", {}};
  AddCylinder(plinth, -20, 0, 26, 0, 12);
  AddCylinder(plinth, 20, 0, 26, 0, 12);
  // The glass is drawn without culling: one winding shows both its sides.
  SBscBatch glass{"Glass", {}}, shine{"Shine", {}}, dome{"Glass", {}};
  AddCylinder(glass, -20, 0, 24, kGlassBottom, kGlassTop, 0, 2 * kPi, 24, false);
  AddCylinder(glass, 20, 0, 24, kGlassBottom, kGlassTop, 0, 2 * kPi, 24, false);
  // A thin light line down each cylinder's outer rim, clear of the shapes inside.
  AddCylinder(shine, -20, 0, 24.5f, kGlassBottom + 4, kGlassTop - 4, 0.86f * kPi, 0.9f * kPi, 1);
  AddCylinder(shine, 20, 0, 24.5f, kGlassBottom + 4, kGlassTop - 4, 0.1f * kPi, 0.14f * kPi, 1);
  AddCylinder(dome, 0, 40, 10, 0, 30, 0, 2 * kPi, 24, false);
  return WriteScene(game, "Invention_Terrain", {floor, wall, plinth}) &&
         WriteScene(game, "Cylinder_Glasses", {glass}) && WriteScene(game, "Cylinder_Blikai", {shine}) &&
         WriteScene(game, "Other_glasses", {dome});
}

// The room's pictures carry their own light: the mode sets no scene light for its
// scenes (its light file is only looked up), so materials lit by the scene light
// would draw with whatever light the mode before it left, black after the main
// menu. Its materials are the unlit "Texture1".
bool WriteRoomLooks(const SSampleGame& game) {
  const struct {
    const char* material;
    const char* texture;
    SArgbImage image;
  } looks[] = {
      {"Floor", "floor",
       Paint(32,
             [](float u, float v) {
               const bool dark = (static_cast<int>(u * 4) + static_cast<int>(v * 4)) % 2;
               return Pack(1, dark ? 0.25f : 0.35f, dark ? 0.22f : 0.3f, dark ? 0.3f : 0.4f);
             })},
      {"Wall", "wall", Paint(32, [](float, float v) { return Pack(1, 0.3f + 0.2f * v, 0.25f, 0.45f); })},
      {"Glass", "glass", Paint(16, [](float u, float) { return Pack(0.5f, 0.6f, 0.85f, 0.9f + 0.1f * u); })},
      {"Shine", "shine",
       Paint(16, [](float u, float) { return Pack(1, 0.12f * (1 - std::fabs(u * 2 - 1)), 0.12f, 0.12f); })},
  };
  for (const auto& look : looks) {
    const std::string texture = std::string(look.texture) + ".tga";
    if (!WriteGameFile(game.Data(), std::string(kTerrain) + "Textures\\" + texture, WriteTga(look.image, true)) ||
        !WriteGameFile(game.Data(), std::string(kTerrain) + "Materials\\" + look.material + ".mat",
                       WriteMat(MatTextured("Texture1", texture))))
      return false;
  }
  return WriteGameFile(game.Data(), "Invent\\Config\\shader_light.xml",
                       "<Lights>\n  <Light Name=\"Room\" Direction=\"-0.3 0.6 0.7\"/>\n</Lights>\n");
}

bool WritePicture(const SSampleGame& game, const std::string& name, const SArgbImage& image,
                  std::vector<SResEntry>* list) {
  const std::string file = std::string(kTextures) + name + ".tga";
  if (!WriteGameFile(game.Data(), file, WriteTga(image, true))) {
    std::fprintf(stderr, "samplegame: cannot write %s\n", file.c_str());
    return false;
  }
  list->push_back({"Texture", name, file, {}});
  return true;
}

// A dark rounded panel with a coloured rim.
SArgbImage PaintPanel(float r, float g, float b) {
  return Paint(64, 32, [=](float u, float v) {
    const float edge = std::fmin(std::fmin(u, 1 - u) * 2, std::fmin(v, 1 - v));
    const float rim = edge < 0.12f ? 1.0f : 0.3f;
    return Pack(0.85f, r * rim, g * rim, b * rim);
  });
}

// Luna at the machine: her eleven clips (on the outfit's bones) and the joystick
// with its five; the celebration's sounds.
bool WriteLuna(const SSampleGame& game) {
  std::vector<SResEntry> list;
  const SSampleFigure joystick{"Joystick", {{"__BONE__Joystick", "", {0, 45, 30}}}};
  bool ok = WriteSampleFigure(game, "Invent\\Models\\", joystick, &list);
  const SSampleFigure rig{"luna",
                          {{"__BONE__Bip01 Spine1", "", {0, 0, 34}},
                           {"__BONE__Bip01 Head", "__BONE__Bip01 Spine1", {0, 0, 56}},
                           {"__BONE__Bip01 L UpperArm", "__BONE__Bip01 Spine1", {-8, 0, 53}},
                           {"__BONE__Bip01 R UpperArm", "__BONE__Bip01 Spine1", {8, 0, 53}}}};
  // Lengths: going and sitting 1.5 s, standing 1 s, a clap 0.5 s, the waits 2 s.
  const struct {
    const char* name;
    float seconds;
    bool loop;
  } clips[] = {{"luna_breath", 2, true},         {"luna_go_and_sit", 1.5f, false},   {"luna_wait", 2, false},
               {"luna_wait2", 2, false},         {"luna_wait3", 2, false},           {"luna_move_joystick", 1, false},
               {"luna_move_joystick2", 1, false}, {"luna_move_joystick3", 1, false}, {"luna_move_joystick4", 1, false},
               {"luna_stand", 1, false},         {"luna_clap", 0.5f, false}};
  for (const auto& c : clips)
    ok = ok && WriteSampleClip(game, "Invent\\Anims\\", rig, {c.name, c.seconds, c.loop, {}}, &list);
  for (const char* name : {"joystick_still", "joystick_move", "joystick_move2", "joystick_move3", "joystick_move4"})
    ok = ok && WriteSampleClip(game, "Invent\\Anims\\", joystick, {name, 1, std::string(name) == "joystick_still", {}},
                               &list);
  ok = ok && WriteSampleTone(game, kSounds, "clap", 2400, 0.08f, &list) &&
       WriteSampleTone(game, kSounds, "win", 1046, 0.6f, &list);
  return ok && WriteGameFile(game.Data(), "Invent\\Config\\res_luna.xml", WriteResList(list));
}

// A slow two-note hum of 4 s, looped by the music player.
SWaveDesc Hum() {
  SWaveDesc d;
  d.sampleRate = 22050;
  for (int i = 0; i < d.sampleRate * 4; ++i) {
    const double t = static_cast<double>(i) / d.sampleRate;
    const double f = i < d.sampleRate * 2 ? 220.0 : 277.2;
    d.samples.push_back(static_cast<int16_t>(6000 * std::sin(2 * kPi * f * t)));
  }
  return d;
}

// The pause: the invention keys, the camera's keys and the mouse's tip (the tops
// show only on a tipped shape), and two choices; its pictures are the pause's own.
// Six rows, so that the list fits the pause's box (past seven it scrolls, and only
// a mouse drag scrolls it): the four cursor keys share one line.
bool WritePause(const SSampleGame& game) {
  SPauseFile pause;
  pause.choicesId = "inventpause";
  pause.gameSection = "Invention";
  pause.binds.push_back({"TextOnly", "bind_invent_cursor"});
  for (const char* action : {"Create", "Destroy"})
    pause.binds.push_back({action, std::string("bind_invent_") + action});
  pause.binds.push_back({"TextOnly", "bind_invent_orbit"});
  pause.binds.push_back({"TextOnly", "bind_invent_tip"});
  pause.binds.push_back({"TextOnly", "bind_esc"});
  std::string sets = WriteFinalChoices({{"inventpause", {"Resume", "Leave the machine"}}});
  const size_t open = sets.find('\n') + 1, close = sets.rfind("</FinalChoices>");
  sets = sets.substr(open, close - open);
  // The pause's pictures and the widgets of the game's end (reward stamps, hi-score
  // box, digits), without what the general list already holds.
  const std::string general = ReadSampleData(game, "General\\Config\\res.xml");
  std::string pictures;
  for (const char* shared : {"Pause\\Config\\res.xml", "Widgets\\Config\\res.xml"}) {
    std::istringstream in(ReadSampleData(game, shared));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      if (line.find("<Resource ") != std::string::npos && general.find(line) == std::string::npos)
        pictures += line + "\r\n";
    }
  }
  return WriteGameFile(game.Data(), "Invent\\Config\\pause.xml", WritePauseFile(pause)) &&
         AddSampleChoiceSets(game, sets) && WriteGameFile(game.Data(), "Invent\\Config\\res_m.xml", WriteResList({})) &&
         InsertIntoSampleData(game, "Invent\\Config\\res_m.xml", "</Resources>", pictures) &&
         AddSamplePhrases(game,
                          "  <Phrase Name=\"takemoons\" Text=\"Press [Enter] to take the moons\" />\r\n"
                          "  <Phrase Name=\"bind_invent_cursor\" Text=\"Arrow keys: walk the cursor\" />\r\n"
                          "  <Phrase Name=\"bind_invent_Create\" Text=\"Add a cube\" />\r\n"
                          "  <Phrase Name=\"bind_invent_Destroy\" Text=\"Remove the cube\" />\r\n"
                          "  <Phrase Name=\"bind_invent_orbit\" Text=\"Keypad 1/3 or End/PgDn: turn view\" />\r\n"
                          "  <Phrase Name=\"bind_invent_tip\" Text=\"Left button held: tip your shape\" />\r\n");
}

}  // namespace

bool BuildInvent(const SSampleGame& game) {
  std::vector<SResEntry> list;
  const std::string wave = std::string(kTextures) + "in_wave.tga";
  if (!WriteGameFile(game.Data(), wave, WriteTga(PaintWave(), true))) {
    std::fprintf(stderr, "samplegame: cannot write %s\n", wave.c_str());
    return false;
  }
  list.push_back({"Texture", "in_wave", wave, {}});
  const std::string bubble = std::string(kTextures) + "bubble.tga";
  if (!WriteGameFile(game.Data(), bubble, WriteTga(PaintBubble(), true))) {
    std::fprintf(stderr, "samplegame: cannot write %s\n", bubble.c_str());
    return false;
  }
  list.push_back({"Texture", "bubble", bubble, {}});
  if (!WriteSampleTone(game, kSounds, "changeface", 660, 0.08f, &list) ||
      !WriteSampleTone(game, kSounds, "create", 880, 0.15f, &list) ||
      !WriteSampleTone(game, kSounds, "destroy", 330, 0.2f, &list))
    return false;
  if (!WritePicture(game, "cubes_bg", PaintPanel(0.3f, 0.7f, 1), &list) ||
      !WritePicture(game, "bonus_bg", PaintPanel(1, 0.8f, 0.3f), &list) ||
      !WritePicture(game, "Time-Money", PaintPanel(0.9f, 0.9f, 0.5f), &list) ||
      !WriteSampleMote(game, kTextures, &list))
    return false;
  return WriteRoom(game) && WriteRoomLooks(game) && WriteLuna(game) &&
         WriteGameFile(game.Data(), "Bg\\kubiki.wav", WriteWave(Hum())) && WritePause(game) &&
         WriteGameFile(game.Data(), "Invent\\Config\\res.xml", WriteResList(list));
}
