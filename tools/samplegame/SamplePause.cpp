// The pause screens' content: the world's three pause files (its key bindings of
// the "World", "Boring" and "River" sections), their choice sets added to every
// language's finalchoices file, the key pictures, title, scroll bar and knob, the
// pause sounds and pointer, the statistics screen's pictures and entries, and the phrases
// they show (also "grats" of the pickups and "returntomain").
//
// Files, under the data folder:
//   World\Config\pause.xml, boringpause.xml, riverpause.xml
//   Pause\Textures\<name>.tga                one picture per texture name
//   Pause\Config\res.xml                     the list (textures and sounds)
//   Dialogs\Phrases\statistics<sfx>.xml      the statistics lines
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/ButtonsIni.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/ImageFiles.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/XmlWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleLabels.h"

namespace {

const char kFolder[] = "Pause\\Textures\\";

SArgbImage Paint(unsigned w, unsigned h, const std::function<uint32_t(float, float)>& texel) {
  SArgbImage image{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x)
      image.pixels[static_cast<size_t>(y) * w + x] = texel((x + 0.5f) / w, (y + 0.5f) / h);
  return image;
}

uint32_t Rgb(int r, int g, int b, int a = 255) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}

// The picture name the pause screen looks a key code up by, and the caption the
// sample game paints on it; an empty name for codes without a picture.
struct SKeyPicture {
  std::string name, caption;
};

SKeyPicture KeyPicture(int code) {
  static const struct {
    int code;
    const char* name;
    const char* caption;
  } kNamed[] = {{1, "Mouse_2", "LMB"},  {2, "Mouse_3", "RMB"},   {8, "BackSpace", "Bksp"}, {9, "Tab", "Tab"},
                {13, "Enter", "Enter"}, {16, "Shift", "Shift"},  {17, "Ctrl", "Ctrl"},     {18, "Alt", "Alt"},
                {20, "CapsLock", "Caps"}, {27, "Esc", "Esc"},    {32, "Space", "Space"},   {33, "PgUp", "PgUp"},
                {34, "PgDwn", "PgDn"},  {35, "End", "End"},      {36, "Home", "Home"},     {37, "Left", "<"},
                {38, "Up", "^"},        {39, "Right", ">"},      {40, "Down", "v"},        {45, "Insert", "Ins"},
                {46, "Delete", "Del"},  {47, "Slash_Back", "\\"}, {92, "Slash", "/"}};
  for (const auto& k : kNamed)
    if (k.code == code)
      return {k.name, k.caption};
  if (code >= 96 && code <= 105)
    return {"KeyNum" + std::to_string(code - 96), std::to_string(code - 96)};
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
    return {std::string("Key") + static_cast<char>(code), std::string(1, static_cast<char>(code))};
  return {};
}

// A key cap tinted per key so that rows differ, wider for longer captions.
SArgbImage KeyCap(const std::string& caption, int tint) {
  const int r = 150 + (tint * 37) % 100, g = 150 + (tint * 53) % 100, b = 150 + (tint * 71) % 100;
  return SampleKeyCap(caption, caption.size() > 3 ? 96 : 64, 32, Rgb(r, g, b));
}

// The title: the word "PAUSED" in warm yellow letters with a dark shadow, on a
// clear ground.
SArgbImage Title() {
  SArgbImage image = Paint(256, 64, [](float, float) { return Rgb(0, 0, 0, 0); });
  PaintSampleLabel(image, "PAUSED", 130, 34, 3, Rgb(40, 20, 0));
  PaintSampleLabel(image, "PAUSED", 128, 32, 3, Rgb(255, 230, 140));
  return image;
}

SArgbImage Congratulations(bool wide) {
  return Paint(wide ? 512 : 256, 256, [](float u, float v) {
    const float glow = std::fmax(0.0f, 1 - std::hypot(u - 0.5f, v - 0.4f) * 1.6f);
    return Rgb(static_cast<int>(60 + 150 * glow), static_cast<int>(30 + 90 * glow), static_cast<int>(90 + 120 * glow));
  });
}

}  // namespace

bool BuildPauseScreens(const SSampleGame& game) {
  // A picture for every key of every key set, by the name the pause screen looks
  // it up by, the mouse's own picture, the fallback "Undefined" and the screen's
  // own pictures.
  std::vector<std::pair<std::string, SArgbImage>> pictures;
  std::set<std::string> named;
  int tint = 0;
  for (const SButtonSection& section : DefaultButtonSections())
    for (const auto& action : section.actions)
      for (int code : action.codes) {
        const SKeyPicture key = KeyPicture(code);
        if (!key.name.empty() && named.insert(key.name).second)
          pictures.push_back({key.name, KeyCap(key.caption, tint++)});
      }
  pictures.push_back({"Coded_Mouse", KeyCap("Mouse", tint++)});
  pictures.push_back({"Undefined", Paint(64, 32, [](float u, float v) {
                        return (static_cast<int>(u * 8) + static_cast<int>(v * 4)) % 2 ? Rgb(200, 0, 200)
                                                                                        : Rgb(30, 30, 30);
                      })});
  pictures.push_back({"paused", Title()});
  // The pause's choice list draws this beside the chosen answer (and as its scroll
  // arrows, which no pause set of two or three answers needs): a yellow mark pointing
  // right at the answer, like the end screens' mark, not an arrow pointing up.
  pictures.push_back({"pause_arrow", Paint(32, 32, [](float u, float v) {
                        return std::fabs(v - 0.5f) < 0.5f * (1.0f - u) ? Rgb(255, 220, 80) : Rgb(0, 0, 0, 0);
                      })});
  pictures.push_back({"Dot", Paint(16, 16, [](float u, float v) {
                        return std::hypot(u - 0.5f, v - 0.5f) < 0.45f ? Rgb(255, 240, 160) : Rgb(0, 0, 0, 0);
                      })});
  pictures.push_back({"Bar", Paint(16, 64, [](float u, float) {
                        return std::fabs(u - 0.5f) < 0.2f ? Rgb(120, 120, 160, 200) : Rgb(0, 0, 0, 0);
                      })});
  pictures.push_back({"Congratulations", Congratulations(false)});
  pictures.push_back({"Congratulations_W", Congratulations(true)});
  std::vector<SResEntry> entries;
  for (const auto& [name, image] : pictures) {
    const std::string file = std::string(kFolder) + name + ".tga";
    if (!WriteGameFile(game.Data(), file, WriteTga(image, true)))
      return false;
    entries.push_back({"Texture", name, file, {}});
  }
  // The mouse pointer every pause menu draws where the mouse rests: the world's
  // arrow (its quest log's picture), so that the mini-games' pauses show it too.
  entries.push_back({"Texture", "Cursor", "World\\Textures\\Cursor.tga", {}});
  entries.push_back({"Sound", "PauseOpen", "General\\Sounds\\menuX.wav", {}});
  entries.push_back({"Sound", "PauseClose", "General\\Sounds\\menuback.wav", {}});
  entries.push_back({"Sound", "PauseExitMinigame", "General\\Sounds\\menuback.wav", {}});
  if (!WriteGameFile(game.Data(), "Pause\\Config\\res.xml", WriteResList(entries)))
    return false;

  // The three pause files of the world.
  SPauseFile world;
  world.choicesId = "worldpause";
  world.gameSection = "World";
  // The arrows walk Luna relative to the camera; they do not turn her.
  for (const char* action : {"Forward", "Back", "Left", "Right", "Run", "ToggleRun", "Action", "Inventory", "Quest",
                             "Mission", "Drink"})
    world.binds.push_back({action, std::string("bind_") + action});
  world.binds[2].description = "bind_WalkLeft";
  world.binds[3].description = "bind_WalkRight";
  world.binds.push_back({"TextOnly", "bind_esc"});
  SPauseFile boring;
  boring.choicesId = "boringpause";
  boring.gameSection = "Boring";
  for (const char* action : {"Mash1", "Mash2", "Mash3", "Up", "Down", "Left", "Right"})
    boring.binds.push_back({action, std::string("bind_") + action});
  SPauseFile river;
  river.choicesId = "riverpause";
  river.gameSection = "River";
  for (const char* action : {"Up", "Down", "Left", "Right"})
    river.binds.push_back({action, std::string("bind_") + action});
  river.binds.push_back({"Coded_Mouse", "bind_mouse"});
  river.binds.push_back({"TextOnly", "bind_esc"});
  if (!WriteGameFile(game.Data(), "World\\Config\\pause.xml", WritePauseFile(world)) ||
      !WriteGameFile(game.Data(), "World\\Config\\boringpause.xml", WritePauseFile(boring)) ||
      !WriteGameFile(game.Data(), "World\\Config\\riverpause.xml", WritePauseFile(river)))
    return false;

  // Their choice sets, in every language's finalchoices file.
  std::string sets;
  // A meditation is left through the middle choice; the last one leaves the game.
  const std::vector<SChoiceSet> choiceSets = {{"worldpause", {"Resume", "Quit to the main menu"}},
                                              {"boringpause", {"Resume", "Leave the meditation",
                                                               "Quit to the main menu"}},
                                              {"riverpause", {"Resume", "Start again", "Leave the river"}}};
  {
    const std::string text = WriteFinalChoices(choiceSets);
    const size_t open = text.find('\n') + 1, close = text.rfind("</FinalChoices>");
    sets = text.substr(open, close - open);
  }
  if (!AddSampleChoiceSets(game, sets))
    return false;

  // The phrases of the rows, the pickups and the statistics screen.
  const char* const phrases[][2] = {
      {"bind_Forward", "Walk forward"}, {"bind_Back", "Walk back"},       {"bind_Left", "Left"},
      {"bind_Right", "Right"},     {"bind_Run", "Run while held"},   {"bind_ToggleRun", "Run or walk"},
      {"bind_Action", "Talk, open, take"}, {"bind_Inventory", "Inventory"}, {"bind_Quest", "Quest log"},
      {"bind_Mission", "Missions"},     {"bind_Drink", "Drink a potion"}, {"bind_esc", "Esc: pause"},
      {"bind_Mash1", "First crystal"},  {"bind_Mash2", "Second crystal"}, {"bind_Mash3", "Third crystal"},
      {"bind_Up", "Up"},                {"bind_Down", "Down"},            {"bind_mouse", "Steer with the mouse"},
      {"bind_WalkLeft", "Walk left"}, {"bind_WalkRight", "Walk right"},
      {"grats", "Congratulations, you found:"}, {"returntomain", "Press [Enter] to return"},
      {"stat_time", "Time played"},     {"stat_moons", "Moons spent"},    {"stat_battles", "Battles won"},
      {"stat_games", "Mini-games played"}, {"stat_quests", "Quests completed"}};
  std::string phraseText;
  for (const auto& p : phrases)
    phraseText += std::string("  <Phrase Name=\"") + p[0] + "\" Text=\"" + p[1] + "\" />\r\n";
  if (!AddSamplePhrases(game, phraseText))
    return false;

  // Six statistics lines; the screen shows the first five.
  const std::string statistics = WriteStatisticsEntries({{"Time played", "var:Statistics.TimePlayed"},
                                                         {"Moons spent", "var:Statistics.MoonsSpent"},
                                                         {"Battles won", "var:Statistics.BattlesWon"},
                                                         {"Mini-games", "var:Statistics.GamesPlayed"},
                                                         {"Quests", "var:Statistics.QuestsCompleted"},
                                                         {"Battles", "var:Statistics.BattlesPlayed"}});
  for (const char* suffix : kSampleLanguageSuffixes)
    if (!WriteGameFile(game.Data(), std::string("Dialogs\\Phrases\\statistics") + suffix + ".xml", statistics))
      return false;
  return true;
}
