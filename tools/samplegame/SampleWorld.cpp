// The sample world mode's own files: its resource lists and the six sector levels
// standing on the sample terrain. The lists gather what the earlier steps wrote
// into lists of their own, so every resource keeps one definition.
//
// Files, under the data folder:
//   World\Config\res_common.xml       the entries of the sky, sector-content, Luna,
//                                     dressed Luna, quest log, creatures, charge,
//                                     effects, pause, meditation and plasma-ball lists
//   World\Config\res_chat.xml         the portraits and the widget kit
//   World\Config\res_common_m.xml, res_chat_m.xml, res_sector<N>_m.xml   empty
//   World\Config\res_sector<N>.xml    the props, the decorations' textures and the
//                                     level effects' textures
//   World\Levels\sector<N>.blv        props on the sector's square, decorations
//                                     (billboard trees, grass) and in sector 1 a
//                                     copse in front of Luna's first place, every
//                                     kind of level effect, trigger dummies of a
//                                     game and a conversation and a meditation spot,
//                                     signs over the game's and the meditation spot
//   Dialogs\Phrases\phrases<sfx>.xml   gains the trigger dummies' hints and the
//                                     sector sensors' hints "sectorload1"
//                                     (open) and "sectorload2" (locked)
// Entries named in "General\Config\res.xml" are left out: that list stays loaded
// across modes, and the world's lists must not unload its resources.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/LevelFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleRiver.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "tools/samplegame/SampleTerrain.h"

namespace {

std::string ReadData(const SSampleGame& game, std::string relative) {
  for (char& c : relative)
    if (c == '\\')
      c = '/';
  std::ifstream in(game.Data() + "/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The entry lines of a written list with their type and name.
struct SEntryLine {
  std::string key;  // lower-case "type/name"
  std::string line;
};

std::string Attribute(const std::string& line, const char* key) {
  const std::string open = std::string(" ") + key + "=\"";
  const size_t at = line.find(open);
  if (at == std::string::npos)
    return "";
  const size_t start = at + open.size(), end = line.find('"', start);
  return end == std::string::npos ? "" : line.substr(start, end - start);
}

std::vector<SEntryLine> EntryLines(const std::string& list) {
  std::vector<SEntryLine> out;
  std::istringstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (line.find("<Resource ") == std::string::npos)
      continue;
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    out.push_back({Lower(Attribute(line, "Type") + "/" + Attribute(line, "Name")), line});
  }
  return out;
}

// One list from the entries of others, each type and name once, without those of
// the general list.
bool MergeLists(const SSampleGame& game, const char* target, const std::vector<const char*>& sources,
                const std::vector<SResEntry>& extra = {}) {
  std::set<std::string> seen;
  for (const SEntryLine& e : EntryLines(ReadData(game, "General\\Config\\res.xml")))
    seen.insert(e.key);
  std::string text = "<Resources>\r\n";
  for (const char* source : sources) {
    const std::string list = ReadData(game, source);
    if (list.empty()) {
      std::fprintf(stderr, "samplegame: %s is missing for %s\n", source, target);
      return false;
    }
    for (const SEntryLine& e : EntryLines(list))
      if (seen.insert(e.key).second)
        text += e.line + "\r\n";
  }
  const std::string more = WriteResList(extra);
  for (const SEntryLine& e : EntryLines(more))
    if (seen.insert(e.key).second)
      text += e.line + "\r\n";
  text += "</Resources>\r\n";
  return WriteGameFile(game.Data(), target, text);
}

SLevelClone Prop(const char* model, const std::string& name, int32_t id, float x, float y, float yaw = 0) {
  return {model, id, name, true, true, LevelMatrix(x, y, SampleTerrainHeight(x, y), yaw),
          {{"VisibleDistance", "6000"}, {"StartFade", "5000"}}};
}

}  // namespace

// Sector n: a house, trees and crates around its middle, a copse of billboard
// trees and a patch of grass; sector 1 also has its village: props and a copse
// just east of Luna's first places, where the camera looks at the start, the level
// effects, the trigger dummies, a meditation spot and the villagers.
SLevelScene SampleSectorLevel(int n) {
  float ox, oy;
  SampleSectorOrigin(n, &ox, &oy);
  const float cx = ox + kSampleSectorSize / 2, cy = oy + kSampleSectorSize / 2;
  SLevelScene s;
  int32_t id = n * 1000;
  auto prop = [&](const char* model, float x, float y, float yaw = 0) {
    s.clones.push_back(Prop(model, std::string(model) + std::to_string(id), id, x, y, yaw));
    ++id;
  };
  prop("house", cx - 200, cy + 250, 0.3f * n);
  if (n == 1) {
    // Sector 1's two trees stand north-east, off the ways from the green to its
    // gates (a trunk beside a way stopped the camera behind it and hid Luna) and
    // out of the village pond.
    prop("tree", cx + 750, cy + 700);
    prop("tree", cx + 1350, cy + 550);
  } else {
    prop("tree", cx + 300, cy - 200);
    prop("tree", cx - 450, cy - 300);
  }
  prop("crate", cx + 120, cy + 60, 0.4f);
  prop("crate", cx + 170, cy + 90, 1.1f);
  // A gate over every exit of the sector, its opening toward the sector's middle
  // (and sector 1's toward the village green), so that its sign faces those coming
  // from there and it is seen over the land from afar.
  for (const SSampleExit& e : SampleExits(n)) {
    const float mx = n == 1 ? kSampleGreenX : cx, my = n == 1 ? kSampleGreenY : cy;
    const float yaw = std::atan2(-(mx - e.x), my - e.y);
    s.clones.push_back(Prop("gate", "gate_s" + std::to_string(e.from) + "to" + std::to_string(e.to), id, e.x, e.y,
                            yaw));
    ++id;
  }
  auto dummy = [&](float x, float y, float z, SLevelProperties p) {
    s.dummies.push_back({id, "decor" + std::to_string(id), LevelMatrix(x, y, z + SampleTerrainHeight(x, y)),
                         std::move(p)});
    return id++;
  };
  auto copse = [&](float x, float y) {
    std::vector<int32_t> trees = {dummy(x, y, 0, {{"Loader", "NiceObject3"}, {"VisibleDistance", "8000"},
                                                  {"StartFade", "7000"}, {"TextureName", "tree.tga"}})};
    const float spots[4][2] = {{0, 0}, {90, 140}, {-80, 220}, {60, -150}};
    for (int i = 0; i < 4; ++i)
      trees.push_back(dummy(x + spots[i][0], y + spots[i][1], 110,
                            {{"width", "130"}, {"height", "220"}, {"RotationSpeed", i % 2 ? "0.8" : "0.4"}}));
    s.groups.push_back({"trees" + std::to_string(id), trees});
  };
  copse(cx + 500, cy + 400);
  // Sector 1's patch of grass lies east of its village pond, not on its water.
  const float grassX = n == 1 ? cx + 1000 : cx, grassY = cy - 500;
  std::vector<int32_t> grass = {dummy(grassX, grassY, 0, {{"Loader", "NiceObjectGrass"}, {"VisibleDistance", "6000"},
                                                       {"StartFade", "5000"}, {"TextureName", "grass_sheet"},
                                                       {"SpriteColumns", "2"}, {"SpriteRows", "2"}, {"Swing", "0.3"}})};
  for (int i = 0; i < 12; ++i)
    grass.push_back(dummy(grassX - 150 + (i % 4) * 70.0f, grassY - 60 + (i / 4) * 60.0f, 0,
                          {{"width", "50"}, {"height", "60"}, {"SpriteNumber", std::to_string(i)}}));
  s.groups.push_back({"grass" + std::to_string(id), grass});
  if (n == 1) {
    // The village, around Luna's first places: every place below is given from the
    // village's corner (kSampleVillageX, kSampleVillageY) inside the square.
    const float ax = kSampleVillageX, ay = kSampleVillageY;
    prop("house", ax + 700, ay + 420, 0.2f);
    prop("crate", ax + 420, ay + 120, 0.5f);
    copse(ax + 560, ay + 230);
    // The level effects: a bird path over the sector, two sparkle clouds, a magic
    // pear, dandelion seeds and a leaf stream.
    const std::vector<int32_t> birds = {
        dummy(cx - 700, cy - 300, 250, {{"Loader", "path"}, {"count", "3"}, {"size", "40"}}),
        dummy(cx - 250, cy + 350, 380, {}), dummy(cx + 300, cy + 250, 320, {}), dummy(cx + 700, cy - 350, 260, {})};
    s.groups.push_back({"birds", birds});
    dummy(ax + 300, ay + 320, 90, {{"Loader", "magic"}, {"texture", "magic2"}, {"count", "60"}, {"upradius", "45"},
                                   {"rightradius", "70"}, {"size", "12"}, {"visibledist", "3000"}});
    dummy(ax - 150, ay + 420, 110, {{"Loader", "magic"}, {"texture", "magic2"}, {"count", "100"}, {"upradius", "30"},
                                    {"rightradius", "40"}, {"size", "9"}, {"visibledist", "3000"}});
    s.groups.push_back({"pear", {dummy(ax + 150, ay + 500, 130, {{"Loader", "magicpear"}, {"count", "30"}, {"size", "24"}}),
                                 dummy(ax + 190, ay + 500, 0, {})}});
    s.groups.push_back({"seeds", {dummy(ax - 300, ay + 150, 0, {{"Loader", "dandelion"}, {"count", "20"}, {"texture", "seed"},
                                                                 {"size", "18"}}),
                                  dummy(ax - 350, ay + 100, 280, {}), dummy(ax - 270, ay + 200, 300, {}),
                                  dummy(ax - 240, ay + 80, 260, {})}});
    s.groups.push_back({"leaves", {dummy(ax - 100, ay + 300, 200, {}),
                                   dummy(ax + 30, ay + 200, 0, {{"loader", "leaf"}, {"texture", "leaf.bmp"},
                                                                {"frequency", "1.5"}, {"sizex", "12"}, {"sizey", "9"},
                                                                {"color", "255 200 160"}})}});
    // Trigger dummies of a game and a conversation; the game saves only at the save
    // spot of Luna's home, as the world opens no save menu.
    dummy(ax + kSampleHitItDummyX, ay + kSampleHitItDummyY, 0,
          {{"Loader", "game"},
           {"radius", std::to_string(static_cast<int>(kSampleHitItDummyRadius))},
           {"action", "act_play"},
           {"executor", "game"},
           {"game", "HitIt"},
           {"level", "1"}});
    dummy(ax + kSampleTalkSpotX, ay + kSampleTalkSpotY, 0, {{"Loader", "game"}, {"radius", "60"}, {"action", "act_talk"}, {"executor", "dialog"},
                                 {"Dialog", "Joe"}});
    // A meditation spot.
    dummy(ax + kSampleMeditationX, ay + kSampleMeditationY, 0, {{"Loader", "Meditation"}});
    // An ambient sound zone east of Luna's first place.
    dummy(ax + 450, ay - 150, 0, {{"loader", "sound"}, {"radius", "80"}, {"sound", "test"}});
    // The villagers of the dialog menus, the quests, the mission and the chat
    // options, north and north-east of Luna's first places, before the camera
    // that looks at them at the start.
    for (const SSampleVillager& v : SampleVillagers()) {
      s.clones.push_back(Prop(v.name, v.name, id, v.x, v.y, 0));
      ++id;
    }
  }
  if (n == 2) {
    // Oli and Bobo, ahead of where Luna arrives from the village, turned toward her.
    float ax, ay, ux, uy;
    SampleArrival(1, 2, &ax, &ay, &ux, &uy);
    for (const SSampleVillager& v : SampleSectorTwoVillagers()) {
      s.clones.push_back(Prop(v.name, v.name, id, v.x, v.y, std::atan2(ax - v.x, -(ay - v.y))));
      ++id;
    }
  }
  AddSampleTeleports(n, &s, &id);
  if (n == 1) {
    // Signs over the game's spot, the talk spot and the meditation spot, their
    // boards toward the green, seen from afar: Luna walks under the board to stand
    // on the spot.
    auto toGreen = [](float x, float y) { return std::atan2(-(kSampleGreenX - x), kSampleGreenY - y); };
    const float gx = kSampleVillageX + kSampleHitItDummyX, gy = kSampleVillageY + kSampleHitItDummyY;
    const float mx = kSampleVillageX + kSampleMeditationX, my = kSampleVillageY + kSampleMeditationY;
    prop("playsign", gx, gy, toGreen(gx, gy));
    prop("meditatesign", mx, my, toGreen(mx, my));
    const float tx = kSampleVillageX + kSampleTalkSpotX, ty = kSampleVillageY + kSampleTalkSpotY;
    prop("talksign", tx, ty, toGreen(tx, ty));
  }
  return s;
}

namespace {

// Adds the sensors' hint phrases to every language's phrase file there is.
bool AddSensorPhrases(const SSampleGame& game) {
  const std::string phrases = "  <Phrase Name=\"sectorload1\" Text=\"Select: travel on\" />\r\n"
                              "  <Phrase Name=\"sectorload2\" Text=\"The way on is closed\" />\r\n"
                              "  <Phrase Name=\"act_play\" Text=\"Select: play a game\" />\r\n"
                              "  <Phrase Name=\"act_talk\" Text=\"Select: talk\" />\r\n"
                              "  <Phrase Name=\"act_save\" Text=\"Select: save the game\" />\r\n"
                              "  <Phrase Name=\"magicsplash\" Text=\"Enter: meditate\" />\r\n";
  for (const char* suffix : {"", "_FR", "_ES", "_IT", "_DE", "_RU"}) {
    const std::string file = std::string("Dialogs\\Phrases\\phrases") + suffix + ".xml";
    std::string text = ReadData(game, file);
    const size_t close = text.rfind("</Phrases>");
    if (close == std::string::npos)
      continue;
    text.insert(close, phrases);
    if (!WriteGameFile(game.Data(), file, text))
      return false;
  }
  return true;
}

}  // namespace

bool BuildWorld(const SSampleGame& game) {
  bool ok = MergeLists(game, "World\\Config\\res_common.xml",
                       {"World\\Config\\res_sky.xml", "World\\Config\\res_sectors.xml", "World\\Config\\res_luna.xml",
                        "World\\Config\\res_luna_dressed.xml", "World\\Config\\res_questlog.xml",
                        "World\\Config\\res_creatures.xml", "World\\Config\\res_charge.xml", "Effects\\Config\\res.xml",
                        "Pause\\Config\\res.xml", "World\\Config\\res_meditation.xml",
                        "World\\Config\\res_plasmaballs.xml"}) &&
            MergeLists(game, "World\\Config\\res_chat.xml",
                       {"Dialogs\\Config\\res_portraits.xml", "Widgets\\Config\\res.xml"});
  for (const char* empty : {"World\\Config\\res_common_m.xml", "World\\Config\\res_chat_m.xml"})
    ok = ok && WriteGameFile(game.Data(), empty, WriteResList({}));
  // The level's props without the flat test ground (the terrain is the ground).
  const std::vector<SResEntry> props = {
      {"Model", "crate", "Props\\Crate.bmo", {{"Static", "true"}}},
      {"Model", "tree", "Props\\Tree.bmo", {{"Static", "true"}}},
      {"Model", "house", "Props\\House.bmo", {{"Static", "true"}, {"UseAlternative", "true"}}},
      {"Model", "house_1", "Props\\House_1.bmo", {{"Static", "true"}}},
      {"Model", "gate", "Props\\Gate.bmo", {{"Static", "true"}}},
      {"Model", "meditatesign", "Props\\MeditateSign.bmo", {{"Static", "true"}}},
      {"Model", "playsign", "Props\\PlaySign.bmo", {{"Static", "true"}}},
      {"Model", "talksign", "Props\\TalkSign.bmo", {{"Static", "true"}}},
      {"Texture", "tree", "World\\Decor\\Textures\\tree.tga", {}},
      {"Texture", "grass_sheet", "World\\Decor\\Textures\\grass_sheet.tga", {}},
      {"Texture", "birds", "World\\Textures\\birds.tga", {}},
      {"Texture", "leaf", "World\\Textures\\leaf.tga", {}},
      {"Texture", "seed", "World\\Textures\\seed.tga", {}},
  };
  for (int n = 1; n <= 6 && ok; ++n) {
    const std::string number = std::to_string(n);
    ok = WriteGameFile(game.Data(), "World\\Config\\res_sector" + number + ".xml", WriteResList(props)) &&
         WriteGameFile(game.Data(), "World\\Config\\res_sector" + number + "_m.xml", WriteResList({})) &&
         WriteGameFile(game.Data(), "World\\Levels\\sector" + number + ".blv", WriteBlv(SampleSectorLevel(n)));
  }
  ok = ok && AddSensorPhrases(game);
  if (!ok)
    std::fprintf(stderr, "samplegame: cannot write the world's lists, levels and phrases\n");
  return ok;
}
