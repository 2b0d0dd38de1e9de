// The sample game's save data as the game reads it: the perk grid with its
// phrases, and a save file with used slots written by the save-file tool.
#include <gtest/gtest.h>

#include <memory>

#include "Ostrel_src/CVFS.h"
#include "game/CGameData.h"
#include "game/CPerkTable.h"
#include "game/CSaveSlot.h"
#include "game/CPhraseManager.h"
#include "resources/xml.h"
#include "support/TempDir.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

TEST(SampleSaveDataTest, TheGameReadsThePerksPhrasesAndSaveFile) {
  CTempDir dir;
  SSampleGame game{dir.Path(), QW_SOURCE_DIR};
  ASSERT_TRUE(BuildDataFolder(game));
  ASSERT_TRUE(BuildSaveData(game));
  ASSERT_TRUE(WriteSampleSaveFile(dir.Path(), 3));
  CScopedWorkingDir cwd(dir.Path());
  g_pFileOpener = new CFileOpener("QW_BigFile\\");
  LoadXMLNameChars();
  CPhraseManager* phrases = CPhraseManager::GetInstance();
  phrases->Clear();
  ASSERT_TRUE(phrases->Load("Dialogs\\Phrases\\phrases.xml"));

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

  phrases->Clear();
  delete g_pFileOpener;
  g_pFileOpener = nullptr;
}

}  // namespace
