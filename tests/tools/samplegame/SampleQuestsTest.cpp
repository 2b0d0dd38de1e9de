// The sample game's quests and missions load into the dialog manager, and Joe's
// greeting leads to his flowers quest, accepted with a scripted answer.
#include <gtest/gtest.h>

#include <cstring>

#include "support/SourcePaths.h"
#include "Ostrel_src/CVFS.h"
#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CQuest.h"
#include "dialog/CQuestLog.h"
#include "dialog/CStatetment.h"
#include "game/CGameData.h"
#include "game/CPhraseManager.h"
#include "resources/xml.h"
#include "support/TempDir.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

// Runs the dialog manager on a freshly built game folder. It borrows process-wide state (the live
// save slot, the dialog input and clock, the file opener), so the end of the test puts each of
// these back or clears it.
TEST(SampleQuestsTest, ListsLoadAndJoeOffersHisFlowersQuest) {
  CTempDir dir;
  SSampleGame game{dir.Path(), QW_SOURCE_DIR};
  ASSERT_TRUE(BuildDataFolder(game));
  ASSERT_TRUE(BuildSaveData(game));
  ASSERT_TRUE(BuildDialogs(game));
  ASSERT_TRUE(BuildChats(game));
  ASSERT_TRUE(BuildQuestLog(game));
  ASSERT_TRUE(BuildQuests(game));
  CScopedWorkingDir cwd(dir.Path());
  g_pFileOpener = new CFileOpener("QW_BigFile\\");
  LoadXMLNameChars();
  CGameData::GetInstance()->SetLanguageIndex(0);
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  // The live slot belongs to a singleton that outlives this test, so all its bytes are copied
  // before the edits below and copied back at the end.
  std::vector<uint8_t> saved(live.Region(0), live.Region(0) + CSaveSlot::SIZE);
  std::memset(live.Region(CSaveSlot::OFS_SECTOR_LOCKS), 0, 6);
  // Twelve consecutive floats become 1: the first at byte 96 of the dressing state, the last at 96
  // + 4 * 11 = 140.
  for (int i = 0; i < 12; ++i)
    WriteSaveFloat(live.Region(CSaveSlot::OFS_DRESSING_STATE + 16 + 80 + 4 * i), 1.0f);
  CDialogVars::GetInstance()->LoadFromGameData(CSaveSlot());
  SChatInput input;
  float clock = 10.0f;
  // Both overrides take the address of a local, so they must be reset before the test returns. The
  // test leaves the clock at 10; only the 0.02 passed to Update stands for passing time.
  SetChatInputOverride(&input);
  SetChatClockOverride(&clock);

  CDialogManager::Create();
  CDialogManager* manager = CDialogManager::GetInstance();
  ASSERT_TRUE(manager->Load());
  CQuestList& missions = manager->GetMissions();
  CQuestList& quests = manager->GetQuests();
  ASSERT_EQ(missions.GetCount(), 1);
  ASSERT_EQ(quests.GetCount(), 2);
  EXPECT_EQ(missions.GetQuest(0)->GetEntryCount(), 2);
  EXPECT_EQ(quests.GetQuest(0)->GetDifficulty("Joe"), QUEST_EASY);
  EXPECT_EQ(quests.GetQuest(1)->GetEntryCount(), 4);
  EXPECT_GT(quests.GetLog(0)->GetCount(), 0);
  EXPECT_GT(quests.GetLog(1)->GetCount(), 0);
  ASSERT_NE(manager->GetGlobalLog()->FindObjective("Quest.Completed"), nullptr);
  EXPECT_TRUE(manager->CanStartQuest("Hoka", "Herbs"));

  // Joe: the Intro, then the flowers offer; the first answer accepts it.
  auto update = [&](bool select) {
    // Starting from a blank input makes a select last for one update only.
    input = SChatInput{};
    input.select = select;
    manager->Update(0.02f);
  };
  ASSERT_TRUE(manager->StartConversation("Joe", nullptr, nullptr));
  // Select is pressed on odd passes only, so each press is followed by a released update. The
  // limit of 40 passes, 20 of them presses, ends the loop even if the quest never starts.
  for (int i = 0; i < 40 && !manager->HasActiveQuest() && manager->IsBusy(); ++i)
    update(i % 2 == 1);
  EXPECT_TRUE(manager->IsActiveQuest("Flowers"));
  // The fallback of -5 tells a missing variable from one that holds 0.
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("Flowers.Pick", -5), 0);
  for (int i = 0; i < 10 && manager->IsBusy(); ++i)
    update(false);
  EXPECT_FALSE(manager->IsBusy());
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("Joe.Talks", 0), 1);

  CDialogManager::Destroy();
  GetConversationPath().Clear();
  GetQuestPath().Clear();
  SetChatInputOverride(nullptr);
  SetChatClockOverride(nullptr);
  std::memcpy(live.Region(0), saved.data(), saved.size());
  CPhraseManager::GetInstance()->Clear();
  delete g_pFileOpener;
  g_pFileOpener = nullptr;
}

}  // namespace
