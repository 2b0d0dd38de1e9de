// The sample game's save data as the game reads it: the perk grid with its
// phrases, and a save file with used slots written by the save-file tool; the
// player's save and settings kept when the folder is built again.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "support/SourcePaths.h"
#include "Ostrel_src/CVFS.h"
#include "game/CGameData.h"
#include "game/CPerkTable.h"
#include "game/CSaveSlot.h"
#include "game/CPhraseManager.h"
#include "resources/xml.h"
#include "support/TempDir.h"
#include "tools/formats/SaveFileWriter.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A sample game folder with a save of the given used slots, made the working
// folder and opened as the game opens it (files, names, phrases); closed when it goes.
class CSampleSaveFolder {
 public:
  // Call through ASSERT_NO_FATAL_FAILURE.
  void Open(int slots, bool open = false) {
    SSampleGame game{m_dir.Path(), QW_SOURCE_DIR};
    ASSERT_TRUE(BuildDataFolder(game));
    ASSERT_TRUE(BuildSaveData(game));
    ASSERT_TRUE(WriteSampleSaveFile(m_dir.Path(), slots, open));
    m_cwd.emplace(m_dir.Path());
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
  }
  ~CSampleSaveFolder() {
    CPhraseManager::GetInstance()->Clear();
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
  }

 private:
  CTempDir m_dir;
  std::optional<CScopedWorkingDir> m_cwd;
};

TEST(SampleSaveDataTest, TheGameReadsThePerksPhrasesAndSaveFile) {
  CSampleSaveFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.Open(3));

  CPerkTable perks;
  ASSERT_TRUE(perks.Load("World\\Config\\perks.xml"));
  EXPECT_EQ(perks.GetCellCount(), 12);
  EXPECT_TRUE(perks.IsLearned(0));
  EXPECT_TRUE(perks.IsAvailable(1));
  EXPECT_STREQ(perks.GetPerk(2)->name, "Claws 3");
  EXPECT_STREQ(perks.GetPerk(2)->effect2, "Master of Claws");
  EXPECT_EQ(perks.FindPerk("heart 1"), 9);

  auto data = std::make_unique<CGameData>();
  EXPECT_EQ(data->Load(false), 0);
  EXPECT_STREQ(data->GetSlotDescription(0), "Time played 0:35 Moons 150  ");
  EXPECT_STREQ(data->GetSlotDescription(2), "Time played 2:55 Moons 650 Komi level 2");
  EXPECT_EQ(data->GetSlotDescription(3), nullptr);
  data->LoadSlotIntoLive(1);
  char mode[33];
  data->GetLiveSlot().GetModeName(mode);
  EXPECT_STREQ(mode, "World");
  const uint8_t* variable = data->GetLiveSlot().Region(CSaveSlot::OFS_SCRIPT_VARIABLES);
  EXPECT_STREQ(reinterpret_cast<const char*>(variable), "Other.WorldStart");
  EXPECT_EQ(ReadSaveInt(variable + 128), 1);
  EXPECT_EQ(variable[132], 0);  // the list ends after it
}

// The save the frame-rate tool plays from: with every chapter open the game reads
// no chapter lock and every tutorial seen (so no slide show stands before a
// chapter), and the file still passes its checksum; the plain save keeps the
// chapters a new story has not reached locked.
TEST(SampleSaveDataTest, AnOpenSaveHasEveryChapterOpenAndEveryTutorialSeen) {
  const char* const chapters[] = {"Invent", "LabClean", "Rabbits", "HitIt", "ArrowWorld", "Kitten"};
  const char* const tutorials[] = {"LabClean", "ArrowWorld", "DressingLuna", "Invent", "Rabbits", "Boat",
                                   "Kitten",   "HitIt",      "CombatInWorld", "River", "Meditation"};
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "plain");
    CSampleSaveFolder folder;
    ASSERT_NO_FATAL_FAILURE(folder.Open(2, open));
    auto data = std::make_unique<CGameData>();
    EXPECT_EQ(data->Load(false), 0);
    for (const char* chapter : chapters)
      EXPECT_EQ(data->GetGameLock(chapter), open || std::string(chapter) == "ArrowWorld" ? 0 : 1) << chapter;
    for (const char* tutorial : tutorials)
      EXPECT_EQ(data->IsTutorialSeen(tutorial), open) << tutorial;
  }
}

// Building the folder again keeps what the player made of it: the save file and
// the settings are written only where none exists.
TEST(SampleSaveDataTest, TheSaveAndSettingsAreWrittenOnlyWhereNoneExists) {
  CTempDir dir;
  SSampleGame game{dir.Path(), QW_SOURCE_DIR};
  ASSERT_TRUE(BuildSettings(game));
  ASSERT_TRUE(BuildSaveFile(game));
  const std::string sample = ReadFileBytes(dir.File("Halvereen.sav"));
  ASSERT_EQ(sample.size(), CSaveFileBuilder::FILE_SIZE);
  EXPECT_EQ(sample[CSaveFileBuilder::TUTORIALS + 5], 1);  // the sample save has tutorials seen
  EXPECT_EQ(sample[CSaveFileBuilder::BONUS_LOCKS + 3], 1);
  EXPECT_NE(ReadFileBytes(dir.File("GameConfig.ini")).find("Sound=5"), std::string::npos);

  const std::string played = CSaveFileBuilder().Settings(2, 3, true).Bytes();
  dir.Write("Halvereen.sav", played);
  dir.Write("GameConfig.ini", "[Settings]\r\nSound=1\r\n");
  ASSERT_TRUE(BuildSettings(game));
  ASSERT_TRUE(BuildSaveFile(game));
  EXPECT_EQ(ReadFileBytes(dir.File("Halvereen.sav")), played);
  EXPECT_EQ(ReadFileBytes(dir.File("GameConfig.ini")), "[Settings]\r\nSound=1\r\n");
}

}  // namespace
