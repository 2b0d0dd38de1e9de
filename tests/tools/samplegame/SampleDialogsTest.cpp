// The sample game's conversations load into the dialog manager and run: every
// villager and special conversation starts and finishes, and Ailo's later talks
// show the options chat with scripted answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/SourcePaths.h"
#include "Ostrel_src/CVFS.h"
#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CStatetment.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "resources/xml.h"
#include "support/TempDir.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/QuestFiles.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

class SampleDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    SSampleGame game{m_dir.Path(), QW_SOURCE_DIR};
    ASSERT_TRUE(BuildDataFolder(game));
    ASSERT_TRUE(BuildSaveData(game));
    ASSERT_TRUE(BuildDialogs(game));
    ASSERT_TRUE(BuildChats(game));
    // The manager loads only with a mission list; the quests' own test covers theirs.
    ASSERT_TRUE(WriteGameFile(game.Data(), "Dialogs\\MissionList.xml", WriteQuestList({})));
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    CGameData::GetInstance()->SetLanguageIndex(0);
    // Every variable back to 0: the store is the game's one instance.
    CDialogVars::GetInstance()->LoadFromGameData(CSaveSlot());
    SetChatInputOverride(&m_input);
    CDialogManager::Create();
    ASSERT_TRUE(Manager()->Load());
  }
  void TearDown() override {
    CDialogManager::Destroy();
    GetConversationPath().Clear();
    GetQuestPath().Clear();
    SetChatInputOverride(nullptr);
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    m_cwd.reset();
  }
  static CDialogManager* Manager() { return CDialogManager::GetInstance(); }
  // The options chat when it is the one on screen, else null.
  static CChatChoiceList* OptionsOnScreen() {
    CDialogBlock* block = Manager()->GetRunningBlock();
    CChatFile* chats = block ? block->GetChat() : nullptr;
    return chats && chats->GetOptions() && chats->GetCurrent() == chats->GetOptions()
               ? chats->GetOptions()->GetChoices()
               : nullptr;
  }
  // One update with these keys.
  void Update(bool down, bool select) {
    m_input = SChatInput{};
    m_input.down = down;
    m_input.select = select;
    Manager()->Update(0.02f);
  }
  // Updates until the options show, answering any other chat with Select.
  void UntilOptions() {
    for (int i = 0; i < 10 && !OptionsOnScreen() && Manager()->IsBusy(); ++i)
      Update(false, i % 2 == 1);
  }
  // Down until the options stand on `answer`, then Select.
  void TakeOption(int answer) {
    Update(false, false);
    CChatChoiceList* list = OptionsOnScreen();
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 10 && list->GetCurrent() != answer; ++i)
      Update(true, false);
    ASSERT_EQ(list->GetCurrent(), answer);
    Update(false, true);
  }
  static int Var(const std::string& name) { return CDialogVars::GetInstance()->GetInt(name.c_str(), 0); }

  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  SChatInput m_input;
};

TEST_F(SampleDialogsTest, EveryConversationStartsAndFinishes) {
  CDialogManager* manager = Manager();
  ASSERT_EQ(manager->GetConversationCount(), 19);
  for (int i = 0; i < manager->GetConversationCount(); ++i) {
    const char* name = manager->GetConversation(i)->GetName();
    EXPECT_EQ(manager->GetConversation(i)->GetBlockCount(), i < 12 ? 2 : 1) << name;
    for (int talk = 0; talk < 2; ++talk) {
      ASSERT_TRUE(manager->StartConversation(name, nullptr, nullptr)) << name;
      // An Interrupt ends a conversation on the next update; the options chat ends
      // with its last answer (goodbye); a chat's lines go on with Select.
      for (int step = 0; step < 10 && manager->IsBusy(); ++step) {
        CChatChoiceList* options = OptionsOnScreen();
        Update(options && options->GetCurrent() + 1 < options->GetCount(),
               options ? options->GetCurrent() + 1 == options->GetCount() : step % 2 == 1);
      }
      EXPECT_FALSE(manager->IsBusy()) << name;
    }
    std::string prefix(name);
    if (i < 12) {
      EXPECT_EQ(Var(prefix + ".Met"), 1) << name;
      EXPECT_EQ(Var(prefix + ".Talks"), 2) << name;
    } else {
      EXPECT_EQ(Var(prefix + ".Seen"), 2) << name;
    }
  }
  // Artus's mood is 1.0 in a new game: the friendly talk.
  EXPECT_EQ(Var("Artus.Friend"), 1);
  EXPECT_EQ(Var("Matt.Friend"), 0);
}

TEST_F(SampleDialogsTest, AiloOffersTheChatOptionsAfterTheFirstMeeting) {
  ASSERT_TRUE(Manager()->StartConversation("Ailo", nullptr, nullptr));
  // The first meeting: Ailo tells about himself, and no options follow.
  for (int i = 0; i < 10 && Manager()->IsBusy(); ++i) {
    EXPECT_EQ(OptionsOnScreen(), nullptr) << "the first meeting has no options";
    Update(false, i % 2 == 1);
  }
  EXPECT_FALSE(Manager()->IsBusy());
  EXPECT_EQ(Var("Ailo.Stories"), 0);
  ASSERT_TRUE(Manager()->StartConversation("Ailo", nullptr, nullptr));
  UntilOptions();
  CChatChoiceList* list = OptionsOnScreen();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 5);
  // No quest goes on or starts with Ailo: the two task answers are not offered.
  std::vector<bool> enabled;
  for (int i = 0; i < list->GetCount(); ++i)
    enabled.push_back(list->GetChoice(i)->m_bEnabled);
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, false, false, true}));
  TakeOption(1);  // the news, then the options again
  UntilOptions();
  EXPECT_EQ(Var("Ailo.News"), 1);
  ASSERT_NE(OptionsOnScreen(), nullptr);
  TakeOption(0);  // about Ailo, then the conversation goes on to its end
  for (int i = 0; i < 10 && Manager()->IsBusy(); ++i)
    Update(false, i % 2 == 1);
  EXPECT_EQ(Var("Ailo.Stories"), 1);
  EXPECT_EQ(Var("Ailo.Talks"), 2);
  EXPECT_FALSE(Manager()->IsBusy());
}

}  // namespace
