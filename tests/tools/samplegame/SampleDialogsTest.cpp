// The sample game's conversations load into the dialog manager and run: every
// villager and special conversation starts and finishes.
#include <gtest/gtest.h>

#include "Ostrel_src/CVFS.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CStatetment.h"
#include "resources/xml.h"
#include "support/TempDir.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/QuestFiles.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

TEST(SampleDialogsTest, EveryConversationStartsAndFinishes) {
  CTempDir dir;
  SSampleGame game{dir.Path(), QW_SOURCE_DIR};
  ASSERT_TRUE(BuildDataFolder(game));
  ASSERT_TRUE(BuildSaveData(game));
  ASSERT_TRUE(BuildDialogs(game));
  // The manager loads only with a mission list; the quests' own test covers theirs.
  ASSERT_TRUE(WriteGameFile(game.Data(), "Dialogs\\MissionList.xml", WriteQuestList({})));
  CScopedWorkingDir cwd(dir.Path());
  g_pFileOpener = new CFileOpener("QW_BigFile\\");
  LoadXMLNameChars();

  CDialogManager::Create();
  CDialogManager* manager = CDialogManager::GetInstance();
  ASSERT_TRUE(manager->Load());
  ASSERT_EQ(manager->GetConversationCount(), 19);
  CDialogVars* vars = CDialogVars::GetInstance();
  for (int i = 0; i < manager->GetConversationCount(); ++i) {
    const char* name = manager->GetConversation(i)->GetName();
    EXPECT_EQ(manager->GetConversation(i)->GetBlockCount(), i < 12 ? 2 : 1) << name;
    for (int talk = 0; talk < 2; ++talk) {
      ASSERT_TRUE(manager->StartConversation(name, nullptr, nullptr)) << name;
      manager->Update(0.02f);
      if (manager->IsBusy())  // an Interrupt ends it on the next update
        manager->Update(0.02f);
      EXPECT_FALSE(manager->IsBusy()) << name;
    }
    std::string prefix(name);
    if (i < 12) {
      EXPECT_EQ(vars->GetInt((prefix + ".Met").c_str(), 0), 1) << name;
      EXPECT_EQ(vars->GetInt((prefix + ".Talks").c_str(), 0), 2) << name;
    } else {
      EXPECT_EQ(vars->GetInt((prefix + ".Seen").c_str(), 0), 2) << name;
    }
  }
  // Artus's mood is 1.0 in a new game: the friendly talk.
  EXPECT_EQ(vars->GetInt("Artus.Friend", 0), 1);
  EXPECT_EQ(vars->GetInt("Matt.Friend", 0), 0);
  CDialogManager::Destroy();
  GetConversationPath().Clear();
  delete g_pFileOpener;
  g_pFileOpener = nullptr;
}

}  // namespace
