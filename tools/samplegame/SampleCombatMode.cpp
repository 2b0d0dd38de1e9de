// The sample game's battle mode: the resource lists the battle loads, its music
// "Bg\bitvy", its sixteen sounds, its pause screen and the phrases of its hints
// and panels. It gathers what the earlier steps wrote for the fighters, the
// interface, the help effects and the arenas:
//
//   Combat\Common\Config\res_m.xml         fighters, pet, interface, help effects,
//                                          arena, "magic2" and the battle's sounds
//   Combat\InWorld\Config\res_1..3.xml     the world stages' lists (empty)
//   Combat\InArena\Config\res_m.xml        the game-over picture
//   Combat\InArena\Config\res.xml          (empty)
//   Combat\Common\Config\pause.xml         the pause screen with the "Battles" keys
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/PauseFiles.h"
#include "tools/formats/ResListWriter.h"
#include "tools/formats/WaveWriter.h"
#include "tools/samplegame/SampleGame.h"

namespace {

constexpr double kPi = 3.14159265358979;

// The "<Resource ...>" lines of a list.
std::vector<std::string> ResourceLines(const std::string& list) {
  std::vector<std::string> out;
  std::istringstream in(list);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.find("<Resource ") != std::string::npos)
      out.push_back(line);
  }
  return out;
}

// One list from the lines of others and more entries, each line once.
bool WriteMergedList(const SSampleGame& game, const char* target, const std::vector<const char*>& sources,
                     const std::vector<std::string>& extraLines, const std::vector<SResEntry>& extra) {
  std::set<std::string> seen;
  std::string text = "<Resources>\r\n";
  auto add = [&](const std::string& line) {
    if (seen.insert(line).second)
      text += line + "\r\n";
  };
  for (const char* source : sources) {
    const std::string list = ReadSampleData(game, source);
    if (list.empty()) {
      std::fprintf(stderr, "samplegame: %s is missing for %s\n", source, target);
      return false;
    }
    for (const std::string& line : ResourceLines(list))
      add(line);
  }
  for (const std::string& line : extraLines)
    add(line);
  for (const std::string& line : ResourceLines(WriteResList(extra)))
    add(line);
  text += "</Resources>\r\n";
  return WriteGameFile(game.Data(), target, text);
}

// A short tone sliding from one pitch to another.
SWaveDesc Tone(double from, double to, double seconds) {
  SWaveDesc d;
  d.sampleRate = 22050;
  const int n = static_cast<int>(seconds * d.sampleRate);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    phase += 2 * kPi * (from + (to - from) * t) / d.sampleRate;
    d.samples.push_back(static_cast<int16_t>(9000 * std::sin(phase) * (1 - t)));
  }
  return d;
}

// A loop of eight notes over a drone, the battle's music.
SWaveDesc BattleMusic() {
  SWaveDesc d;
  d.channels = 2;
  d.sampleRate = 22050;
  const int notes[8] = {0, 3, 5, 7, 5, 3, 7, 10};
  const int noteLength = d.sampleRate / 4;
  for (int note : notes) {
    const double f = 196.0 * std::pow(2.0, note / 12.0);
    for (int i = 0; i < noteLength; ++i) {
      const double t = static_cast<double>(i) / d.sampleRate;
      const double envelope = 1 - static_cast<double>(i) / noteLength;
      const double lead = std::sin(2 * kPi * f * t) * envelope;
      const double drone = std::sin(2 * kPi * 98.0 * t);
      d.samples.push_back(static_cast<int16_t>(7000 * lead + 3000 * drone));
      d.samples.push_back(static_cast<int16_t>(5000 * lead + 4000 * drone));
    }
  }
  return d;
}

}  // namespace

bool BuildCombatMode(const SSampleGame& game) {
  if (!WriteGameFile(game.Data(), "Bg\\bitvy.wav", WriteWave(BattleMusic())))
    return false;

  // The sixteen sounds: turns rise, good defences ring, bad ones thud, wins sing.
  struct SSound {
    const char* name;
    double from, to, seconds;
  };
  const SSound sounds[] = {
      {"KomiTurn", 660, 990, 0.25},        {"MonsterTurn", 330, 220, 0.3},    {"LunaTurn", 880, 1320, 0.25},
      {"MattTurn", 440, 330, 0.25},        {"DefenceKomiGood", 1200, 1500, 0.2}, {"DefenceKomiBad", 300, 120, 0.3},
      {"DefenceWeakMonsterGood", 1000, 1300, 0.2}, {"DefenceWeakMonsterBad", 260, 110, 0.3},
      {"DefenceStrongMonsterGood", 800, 1100, 0.25}, {"DefenceStrongMonsterBad", 180, 80, 0.4},
      {"Miss", 1500, 700, 0.2},            {"KomiWins", 523, 1046, 0.8},      {"StrongMonsterWins", 200, 100, 0.9},
      {"WeakMonsterWins", 300, 150, 0.7},  {"GotOnlyMoney", 1318, 1568, 0.3}, {"GotItemAndMoney", 1046, 2093, 0.5},
  };
  std::vector<SResEntry> extra;
  for (const SSound& s : sounds) {
    const std::string file = std::string("Combat\\Common\\Sounds\\") + s.name;
    if (!WriteGameFile(game.Data(), file + ".wav", WriteWave(Tone(s.from, s.to, s.seconds))))
      return false;
    extra.push_back({"Sound", s.name, file, {}});
  }
  // The space effect's mote is the sky's.
  std::vector<std::string> magic;
  for (const std::string& line : ResourceLines(ReadSampleData(game, "World\\Config\\res_sky.xml")))
    if (line.find("Name=\"magic2\"") != std::string::npos)
      magic.push_back(line);

  const std::string empty = "<Resources>\r\n</Resources>\r\n";
  if (!WriteMergedList(game, "Combat\\Common\\Config\\res_m.xml",
                       {"Combat\\Common\\Config\\fighters_res.xml", "Combat\\Common\\Config\\pet_res.xml",
                        "Combat\\InWorld\\Config\\res_gui.xml", "Combat\\Common\\Config\\helpfx_res.xml",
                        "Combat\\InWorld\\Config\\arena_res.xml"},
                       magic, extra) ||
      !WriteMergedList(game, "Combat\\InArena\\Config\\res_m.xml", {"Combat\\InArena\\Config\\gameover_res.xml"}, {},
                       {}) ||
      !WriteGameFile(game.Data(), "Combat\\InArena\\Config\\res.xml", empty))
    return false;
  for (int stage = 1; stage <= 3; ++stage)
    if (!WriteGameFile(game.Data(), "Combat\\InWorld\\Config\\res_" + std::to_string(stage) + ".xml", empty))
      return false;

  // The pause screen lists the battle's keys.
  SPauseFile pause;
  pause.choicesId = "combatpause";
  pause.gameSection = "Battles";
  for (const char* action : {"Left", "Right", "Select", "YourStats", "EnemyStats", "LastStats"})
    pause.binds.push_back({action, std::string("bind_battle_") + action});
  pause.binds.push_back({"TextOnly", "bind_esc"});
  if (!WriteGameFile(game.Data(), "Combat\\Common\\Config\\pause.xml", WritePauseFile(pause)))
    return false;
  const std::string choices = WriteFinalChoices({{"combatpause", {"Resume", "Leave the battle"}}});
  const size_t open = choices.find('\n') + 1, close = choices.rfind("</FinalChoices>");
  if (!AddSampleChoiceSets(game, choices.substr(open, close - open)))
    return false;

  // The hints, the pause rows and the panels' labels.
  const char* const phrases[][2] = {
      {"presstostart2", "Press [Enter] to start the battle"}, {"presstocontinue", "Press [Enter] to continue"},
      {"inventoryfull", "No room left for the prize: it stays in your bag."},
      {"bind_battle_Left", "Previous choice"}, {"bind_battle_Right", "Next choice"},
      {"bind_battle_Select", "Choose"}, {"bind_battle_YourStats", "Komi's statistics"},
      {"bind_battle_EnemyStats", "The monster's statistics"}, {"bind_battle_LastStats", "The last strike"},
      {"health", "Health"}, {"agility2", "Agility"}, {"strength2", "Strength"}, {"endurance2", "Endurance"},
      {"fast", "Fast"}, {"strong", "Strong"}, {"mega", "Mega"}, {"critical", "Critical"}, {"miss", "Miss"},
      {"hunger", "Food"}, {"mood", "Mood"}, {"defence", "Defence"}, {"defence2", "Defence"}, {"fast2", "Fast"},
      {"strong2", "Strong"}, {"mega2", "Mega"}, {"attack", "Attack"}, {"blindingfog", "Blinding fog"},
      {"criticalhit", "Critical hit"}, {"endurancepotion", "Endurance potion"}, {"fireclaws", "Fire claws"},
      {"infernalweakness", "Infernal weakness"}, {"stoneskin", "Stone skin"}, {"strengthpotion", "Strength potion"}};
  std::string phraseText;
  for (const auto& p : phrases)
    phraseText += std::string("  <Phrase Name=\"") + p[0] + "\" Text=\"" + p[1] + "\" />\r\n";
  return AddSamplePhrases(game, phraseText);
}
