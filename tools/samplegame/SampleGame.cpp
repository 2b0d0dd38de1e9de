// The sample game folder: ini files, the data folder, shaders and videos.
#include "tools/samplegame/SampleGame.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tools/formats/ByteWriter.h"
#include "tools/formats/XmlFiles.h"
#include "tools/samplegame/SampleArenas.h"
#include "tools/samplegame/SampleLabClean.h"
#include "tools/samplegame/SampleBoat.h"
#include "tools/samplegame/SampleLunaHome.h"
#include "tools/samplegame/SampleDecorations.h"
#include "tools/samplegame/SampleCreatures.h"
#include "tools/samplegame/SampleMenuGalleries.h"
#include "tools/samplegame/SampleMenuPages.h"
#include "tools/samplegame/SampleSaveData.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "tools/samplegame/SampleTerrain.h"

namespace fs = std::filesystem;

const char* const kSampleLanguageSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};

std::string ReadSampleData(const SSampleGame& game, const std::string& relative) {
  std::string path = game.Data() + "/" + relative;
  for (char& c : path)
    if (c == '\\')
      c = '/';
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool InsertIntoSampleData(const SSampleGame& game, const std::string& relative, const std::string& closing,
                          const std::string& text) {
  std::string file = ReadSampleData(game, relative);
  const size_t end = file.rfind(closing);
  if (end == std::string::npos) {
    std::fprintf(stderr, "samplegame: %s has no %s\n", relative.c_str(), closing.c_str());
    return false;
  }
  file.insert(end, text);
  return WriteGameFile(game.Data(), relative, file);
}

namespace {

// Lines into a file with one root element, the file made when no earlier step
// wrote it (a folder of some of the steps, as the viewer's tests build).
bool AddToRootFile(const SSampleGame& game, const std::string& relative, const char* root, const std::string& lines) {
  const std::string closing = std::string("</") + root + ">";
  if (ReadSampleData(game, relative).find(closing) == std::string::npos)
    return WriteGameFile(game.Data(), relative, std::string("<") + root + ">\r\n" + lines + closing + "\r\n");
  return InsertIntoSampleData(game, relative, closing, lines);
}

}  // namespace

bool AddSamplePhrases(const SSampleGame& game, const std::string& phraseLines) {
  for (const char* suffix : kSampleLanguageSuffixes)
    if (!AddToRootFile(game, std::string("Dialogs\\Phrases\\phrases") + suffix + ".xml", "Phrases", phraseLines))
      return false;
  return true;
}

bool AddSampleChoiceSets(const SSampleGame& game, const std::string& sets) {
  for (const char* suffix : kSampleLanguageSuffixes)
    if (!AddToRootFile(game, std::string("Dialogs\\Language") + suffix + "\\finalchoices.xml", "FinalChoices",
                       sets))
      return false;
  return true;
}

namespace {

bool Write(const std::string& root, const std::string& relative, const std::string& bytes) {
  if (WriteGameFile(root, relative, bytes))
    return true;
  std::fprintf(stderr, "samplegame: cannot write %s/%s\n", root.c_str(), relative.c_str());
  return false;
}

// Copies the repository's own shader files into VFS\Shaders\.
bool CopyShaders(const SSampleGame& game) {
  std::error_code ec;
  fs::create_directories(fs::path(game.root) / "VFS" / "Shaders", ec);
  fs::path src = fs::path(game.sourceDir) / "VFS" / "Shaders";
  if (!fs::exists(src))
    return true;
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.path().extension() != ".vsh")
      continue;
    fs::copy_file(entry.path(), fs::path(game.root) / "VFS" / "Shaders" / entry.path().filename(),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "samplegame: cannot copy %s\n", entry.path().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

bool BuildSettings(const SSampleGame& game) {
  // Settings the game reads at start; written fresh only when missing, since the
  // game writes its own choices back into the same file.
  if (!fs::exists(fs::path(game.root) / "GameConfig.ini") &&
      !Write(game.root, "GameConfig.ini",
             "[Settings]\r\nAdapter=\r\nResolution=800x 600, 32 bit\r\nWidescreen=0\r\nSound=5\r\nMusic=5\r\n"))
    return false;
  return true;
}

bool BuildSaveFile(const SSampleGame& game) {
  // Two games saved in the world, with tutorials seen and pictures free.
  if (fs::exists(fs::path(game.root) / "Halvereen.sav"))
    return true;
  return WriteSampleSaveFile(game.root, 2) && MarkSampleSaveFile(game.root);
}

bool BuildDataFolder(const SSampleGame& game) {
  return Write(game.Data(), "validchars.dat", MakeXmlNameChars());
}

namespace {

// The "Name" of a phrase line, empty for another line.
std::string PhraseName(const std::string& line) {
  const std::string key = "<Phrase Name=\"";
  const size_t at = line.find(key);
  if (at == std::string::npos)
    return "";
  const size_t end = line.find('"', at + key.size());
  return end == std::string::npos ? "" : line.substr(at + key.size(), end - at - key.size());
}

}  // namespace

bool BuildEveryLanguage(const SSampleGame& game) {
  // The sample's texts are English in every language: a phrase or a chat file
  // written for English only is given to the other languages as it is.
  const fs::path dialogs = fs::path(game.Data()) / "Dialogs";
  const std::string english = ReadSampleData(game, "Dialogs\\Phrases\\phrases.xml");
  for (const char* suffix : kSampleLanguageSuffixes) {
    if (!*suffix)
      continue;
    const std::string file = std::string("Dialogs\\Phrases\\phrases") + suffix + ".xml";
    const std::string own = ReadSampleData(game, file);
    std::set<std::string> names;
    std::istringstream ownLines(own);
    for (std::string line; std::getline(ownLines, line);)
      names.insert(PhraseName(line));
    std::string missing;
    std::istringstream lines(english);
    for (std::string line; std::getline(lines, line);) {
      const std::string name = PhraseName(line);
      if (!name.empty() && names.insert(name).second)
        missing += line + "\n";
    }
    if (!missing.empty() && !InsertIntoSampleData(game, file, "</Phrases>", missing))
      return false;
    std::error_code ec;
    const fs::path folder = dialogs / (std::string("Language") + suffix);
    fs::create_directories(folder, ec);
    for (const auto& entry : fs::directory_iterator(dialogs / "Language", ec)) {
      const fs::path target = folder / entry.path().filename();
      if (entry.is_regular_file() && !fs::exists(target) && !fs::copy_file(entry.path(), target, ec)) {
        std::fprintf(stderr, "samplegame: cannot copy %s\n", entry.path().string().c_str());
        return false;
      }
    }
  }
  return true;
}

bool BuildSampleGame(const SSampleGame& game) {
  std::error_code ec;
  fs::create_directories(fs::path(game.root) / "Videos", ec);
  // One step a line; the resource lists and the save file come last because the
  // steps before them add the resources the lists name.
  using Step = bool (*)(const SSampleGame&);
  static const Step kSteps[] = {
      BuildSettings,
      BuildSaveFile,
      BuildDataFolder,
      BuildFonts,
      BuildSkinnedFigure,
      BuildProps,
      CopyShaders,
      BuildSounds,
      BuildParticles,
      BuildPathMeshes,
      BuildTestScene,
      BuildStrikeTextures,
      BuildSkyTextures,
      BuildEffectTextures,
      BuildChargeTextures,
      BuildMeditation,
      BuildWidgets,
      BuildStartScreens,
      BuildFighters,
      BuildGameFlowFiles,
      BuildTerrain,
      BuildSectorContent,
      BuildSampleLevel,
      BuildSampleDecorations,
      BuildCreatures,
      BuildDialogs,
      BuildChats,
      BuildQuestLog,
      BuildResourceLists,
      BuildSaveData,
      BuildMainMenu,
      BuildLuna,
      BuildMenuPages,
      BuildLevelEffects,
      BuildItems,
      BuildTradeScreen,
      BuildLunaDressed,
      BuildDressingLuna,
      BuildPauseScreens,
      BuildBattleGui,
      BuildMenuGalleries,
      BuildArenas,
      BuildRiver,
      BuildHelpFx,
      BuildQuests,
      BuildMenus,
      BuildCombatMode,
      BuildLunaHome,
      BuildWardrobe,
      BuildMiniGameKit,
      BuildLabClean,
      BuildHitIt,
      BuildHitItMeadow,
      BuildBoat,
      BuildKitten,
      BuildArchery,
      BuildRabbits,
      BuildInvent,
      BuildLabyrinth,
      // Last: the world's lists gather entries from the lists written before.
      BuildWorld,
      // After every step that wrote texts: each language gets all of them.
      BuildEveryLanguage,
  };
  for (Step step : kSteps)
    if (!step(game))
      return false;
  return true;
}
