// The sample game's dialog menus load with every conversation, Matt's menu is run
// through with scripted answers (a curse learned, a trade, the stories refused, the
// weather looping back, goodbye), Erla's Play items start the arena battle and the
// lost rabbits, Isyla's teaching closes while a curse is above level 1, her round of
// archery ends on its Won branch, her race starts the rowing race and counts the races, and the villagers' service
// requirements read from the sample's file.
#include <gtest/gtest.h>

#include <cstring>

#include "support/SourcePaths.h"
#include "Ostrel_src/CVFS.h"
#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CLunaData.h"
#include "dialog/CNPCRequirementsRepository.h"
#include "dialog/CStatetment.h"
#include "dialog/QuestTestSupport.h"
#include "game/CGameData.h"
#include "game/CPerkTable.h"
#include "game/CPhraseManager.h"
#include "game/CSkillTable.h"
#include "resources/xml.h"
#include "support/TempDir.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/SampleSaveData.h"

namespace {

class SampleMenusTest : public testing::Test {
 protected:
  void SetUp() override {
    SSampleGame game{m_dir.Path(), QW_SOURCE_DIR};
    ASSERT_TRUE(BuildDataFolder(game));
    ASSERT_TRUE(BuildSaveData(game));
    ASSERT_TRUE(BuildDialogs(game));
    ASSERT_TRUE(BuildChats(game));
    ASSERT_TRUE(BuildQuestLog(game));
    ASSERT_TRUE(BuildQuests(game));
    ASSERT_TRUE(BuildMenus(game));
    m_cwd = std::make_unique<CScopedWorkingDir>(m_dir.Path());
    g_pFileOpener = new CFileOpener("QW_BigFile\\");
    LoadXMLNameChars();
    CGameData::GetInstance()->SetLanguageIndex(0);
    CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
    m_saved.assign(live.Region(0), live.Region(0) + CSaveSlot::SIZE);
    std::memset(live.Region(CSaveSlot::OFS_SECTOR_LOCKS), 0, 6);
    for (int i = 0; i < 12; ++i)
      WriteSaveFloat(live.Region(CSaveSlot::OFS_DRESSING_STATE + 16 + 80 + 4 * i), 1.0f);
    for (int i = 0; i < CLunaData::SKILL_COUNT; ++i) {
      m_skills[i] = CLunaData::GetInstance()->GetSkillLevel(i);
      CLunaData::GetInstance()->SetSkillLevel(i, 0);
    }
    m_iMoney = GetLunaInventory()->GetMoney();
    CDialogVars::GetInstance()->LoadFromGameData(CSaveSlot());
    SetChatInputOverride(&m_input);
    SetChatClockOverride(&m_fClock);
    m_host.primary = &m_game;
    CDialogManager::Create();
    ASSERT_TRUE(Manager()->Load());
  }
  void TearDown() override {
    CDialogManager::Destroy();
    GetConversationPath().Clear();
    GetQuestPath().Clear();
    SetChatInputOverride(nullptr);
    SetChatClockOverride(nullptr);
    for (int i = 0; i < CLunaData::SKILL_COUNT; ++i)
      CLunaData::GetInstance()->SetSkillLevel(i, m_skills[i]);
    GetLunaInventory()->SetMoney(m_iMoney);
    std::memcpy(CGameData::GetInstance()->GetLiveSlot().Region(0), m_saved.data(), m_saved.size());
    CPhraseManager::GetInstance()->Clear();
    ForgetXMLNameChars();
    delete g_pFileOpener;
    g_pFileOpener = nullptr;
    m_cwd.reset();
  }

  static CDialogManager* Manager() { return CDialogManager::GetInstance(); }
  void Step(bool select = false) {
    m_input = SChatInput{};
    m_input.select = select;
    Manager()->Update(0.02f);
    m_input = SChatInput{};
  }
  static CDialog* Chat() {
    CDialogBlock* block = Manager()->GetRunningBlock();
    return block && block->IsChatPlaying() ? block->GetChat()->GetCurrent() : nullptr;
  }
  static std::vector<bool> Offered() {
    std::vector<bool> flags;
    if (CDialog* chat = Chat())
      for (int i = 0; chat->GetChoices() && i < chat->GetChoices()->GetCount(); ++i)
        flags.push_back(chat->GetChoices()->GetChoice(i)->m_bEnabled);
    return flags;
  }
  // Answer `index` of the chat on screen, after its question; the script goes on.
  void Take(int index) {
    for (int i = 0; i < 10 && Chat() && !Chat()->IsChoosing(); ++i)
      Step(true);
    CDialog* chat = Chat();
    ASSERT_TRUE(chat && chat->GetChoices());
    chat->GetChoices()->Select(index);
    Step(true);
    Step();
  }
  // Reads the chat of lines on screen to its end; the script goes on.
  void Read() {
    CDialog* chat = Chat();
    for (int i = 0; i < 10 && chat && Chat() == chat; ++i)
      Step(true);
    Step();
  }

  CTempDir m_dir;
  std::unique_ptr<CScopedWorkingDir> m_cwd;
  std::vector<uint8_t> m_saved;
  int m_skills[CLunaData::SKILL_COUNT] = {};
  int m_iMoney = 0;
  SChatInput m_input;
  float m_fClock = 10.0f;
  CFakeScriptHost m_host;
  CFakePrimaryGame m_game;
};

TEST_F(SampleMenusTest, MattTradesTeachesAndSaysGoodbye) {
  GetLunaInventory()->SetMoney(5000);
  ASSERT_TRUE(Manager()->StartConversation("Matt", nullptr, nullptr));
  Step();
  ASSERT_TRUE(IsPlaying("MattMenu"));
  EXPECT_EQ(Offered(), std::vector<bool>(5, true));

  // A curse: the first lesson is greeted, then the curses; 1000 moons for level 1.
  Take(1);
  ASSERT_TRUE(IsPlaying("LearnFirst"));
  Read();
  ASSERT_TRUE(IsPlaying("MattCurses"));
  Take(0);
  ASSERT_TRUE(IsPlaying("LearnCost"));
  EXPECT_STREQ(CDialogVars::GetInstance()->GetString("CurrentSpell.NiceName"), "Infernal weakness");
  Take(0);
  EXPECT_EQ(CSkillTable::GetInstance()->GetLevel("infernalweakness"), 1);
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 4000);
  ASSERT_TRUE(IsPlaying("MattCurses"));
  Take(4);  // nothing today
  ASSERT_TRUE(IsPlaying("MattMenu"));

  // A trade: greeted the first time, the screen, the menu again.
  Take(0);
  ASSERT_TRUE(IsPlaying("TradeFirst"));
  Read();
  EXPECT_EQ(m_game.traders, std::vector<std::string>{"Matt"});
  Step();
  ASSERT_TRUE(IsPlaying("MattMenu"));

  // Stories only from the second talk on; the weather loops back.
  Take(2);
  ASSERT_TRUE(IsPlaying("StoriesNo"));
  Read();
  ASSERT_TRUE(IsPlaying("MattMenu"));
  Take(3);
  ASSERT_TRUE(IsPlaying("Weather"));
  Read();
  ASSERT_TRUE(IsPlaying("MattMenu"));
  Take(4);
  ASSERT_TRUE(IsPlaying("MattBye"));
  Read();
  EXPECT_FALSE(Manager()->IsBusy());
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("Matt.Talks", 0), 1);
}

TEST_F(SampleMenusTest, IsylaClosesHerLessonsWhileACurseIsAboveLevelOne) {
  for (int curse : {0, 2}) {
    CLunaData::GetInstance()->SetSkillLevel(7, curse);
    ASSERT_TRUE(Manager()->StartConversation("Isyla", nullptr, nullptr));
    Step();
    EXPECT_EQ(Offered(), (std::vector<bool>{curse <= 1, true, true, true, true, true})) << curse;
    Take(5);  // leave: the conversation ends
    Step();
    EXPECT_FALSE(Manager()->IsBusy());
  }
}

// Erla's Play item starts the arena battle, after her greeting the first time only.
TEST_F(SampleMenusTest, ErlasPlayItemStartsTheArenaBattle) {
  for (bool first : {true, false}) {
    SCOPED_TRACE(first);
    m_host.log.clear();
    ASSERT_TRUE(Manager()->StartConversation("Erla", nullptr, nullptr));
    Step();
    ASSERT_TRUE(IsPlaying("ErlaMenu"));
    EXPECT_EQ(Offered(), std::vector<bool>(5, true));
    Take(1);
    EXPECT_EQ(IsPlaying("PlayFirst"), first);
    if (first) {
      EXPECT_TRUE(m_host.log.empty());
      Read();
    }
    EXPECT_EQ(m_host.log, std::vector<std::string>{"Run CombatInArena 0"});
    Step();  // the battle is over: the menu has ended
    EXPECT_FALSE(IsPlaying("ErlaMenu"));
    Manager()->StopScripts();
    Step();
  }
}

// Erla's fourth answer starts the lost rabbits after her word on them.
TEST_F(SampleMenusTest, ErlasFourthItemStartsTheLostRabbits) {
  ASSERT_TRUE(Manager()->StartConversation("Erla", nullptr, nullptr));
  Step();
  ASSERT_TRUE(IsPlaying("ErlaMenu"));
  m_host.log.clear();
  Take(3);
  EXPECT_TRUE(IsPlaying("RabbitsFirst"));
  EXPECT_TRUE(m_host.log.empty());
  Read();
  EXPECT_EQ(m_host.log, std::vector<std::string>{"Run Rabbits 0"});
  Manager()->StopScripts();
  Step();
}

// Isyla's archery item plays the game; archery leaves no result, so the Play
// statement's Won branch (MinScore 0) thanks Luna after any game.
TEST_F(SampleMenusTest, IsylasArcheryItemPlaysTheGameAndThanksAfterIt) {
  ASSERT_TRUE(Manager()->StartConversation("Isyla", nullptr, nullptr));
  Step();
  ASSERT_TRUE(IsPlaying("IsylaMenu"));
  m_host.log.clear();
  Take(2);
  EXPECT_EQ(m_host.log, std::vector<std::string>{"Run ArrowWorld 0"});
  for (int i = 0; i < 5 && !IsPlaying("IsylaArcheryWon"); ++i)
    Step();
  EXPECT_TRUE(IsPlaying("IsylaArcheryWon"));
  Manager()->StopScripts();
  Step();
}

// Isyla's race starts the rowing race; each race, won or lost, raises its count.
TEST_F(SampleMenusTest, IsylasRaceStartsTheBoatAndCountsTheRaces) {
  for (int race : {1, 2}) {
    SCOPED_TRACE(race);
    m_host.log.clear();
    ASSERT_TRUE(Manager()->StartConversation("Isyla", nullptr, nullptr));
    Step();
    ASSERT_TRUE(IsPlaying("IsylaMenu"));
    Take(3);
    EXPECT_EQ(m_host.log, std::vector<std::string>{"Run Boat 0"});
    for (int i = 0; i < 5; ++i)
      Step();
    EXPECT_EQ(CDialogVars::GetInstance()->GetInt("SpeedBoatGP.PlayCount", 0), race);
    EXPECT_FALSE(IsPlaying("IsylaMenu"));
    Manager()->StopScripts();
    Step();
  }
}

TEST_F(SampleMenusTest, RequirementsOfTheTradersAndTeachers) {
  CNPCRequirementsRepository repository;
  repository.Load();
  EXPECT_FLOAT_EQ(repository.GetTradeMood("Matt"), 0.3f);
  EXPECT_FLOAT_EQ(repository.GetLearnMood("Matt"), 0.4f);
  EXPECT_FLOAT_EQ(repository.GetLearnMood("Isyla"), 0.5f);
  EXPECT_FLOAT_EQ(repository.GetTradeMood("Joe"), 0.2f);
  EXPECT_FLOAT_EQ(repository.GetQuestMood("Joe"), 0.5f);   // Flowers, easy
  EXPECT_FLOAT_EQ(repository.GetQuestMood("Hoka"), 0.0f);  // Herbs, no difficulty
  EXPECT_FLOAT_EQ(repository.GetTradeMood("Hoka"), CNPCRequirementsRepository::CLOSED);
  EXPECT_FLOAT_EQ(repository.GetTradeMood("Atli"), 0.0f);  // not in the file
}

}  // namespace
