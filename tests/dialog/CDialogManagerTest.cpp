// The dialog manager: starting conversations, the update order with quest scripts,
// interrupts, the NPC records, the music levels and the manager's slot fields.
#include <gtest/gtest.h>

#include <cstring>

#include "Ostrel_src/CSoundManager.h"
#include "dialog/CDialogController.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/DialogTestSupport.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"

namespace {

// Runs the dialog manager on small conversation files written for each test. SetUp writes the
// files and then creates and loads the manager; a test starts a conversation by name and steps it
// with Update. The conversations leave their traces in dialog variables such as Joe.Talks, which
// show what ran and how often, while CTestController reports its calls and its deletion to a log
// that outlives it. Scripts pause at TestWait until the shared CTestWait flag is set. The script
// paths are global too, so SetUp and TearDown clear them.
struct SControllerLog {
  int normals = 0;
  int deleted = 0;
};

class CTestController : public CDialogController {
 public:
  CTestController(const char* name, SControllerLog* log) : CDialogController(name), m_pLog(log) {}
  // The manager deletes the controllers, so the count goes to the fixture's log, which can still
  // be read afterwards.
  ~CTestController() override { ++m_pLog->deleted; }
  void Talk() override {}
  void Greet() override {}
  void Listen() override {}
  void Normal() override { ++m_pLog->normals; }
  int GetState() override { return 3; }

 private:
  SControllerLog* m_pLog;
};

// A script that runs until told to stop: stands for a quest script.
class CTestQuestScript : public CDialogBlock {
 public:
  using CDialogBlock::CDialogBlock;
  // The test ends the script by clearing the flag; Update only counts, which shows whether the
  // manager gave the script its turn.
  bool IsActive() override { return m_bActive; }
  void Update(float) override { ++m_iUpdates; }
  bool m_bActive = true;
  int m_iUpdates = 0;
};

// Holds the folder, the logs and the helpers shared by all tests. TearDown destroys the manager
// while the logs still exist, because controllers it deletes write to them.
class DialogManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Has to come before Load, as the files written below use the TestWait statement.
    RegisterTestStatetments();
    // Joe's first block has a condition that is false and no Else, so the second one must run. It
    // counts a talk, waits, then sets Joe.Done; Joe.Wrong would betray the first block.
    CXmlElement talk("Else");
    talk.Add(MakeLine("Execute", "Joe.Talks += 1"));
    talk.Add("TestWait");
    talk.Add(MakeLine("Execute", "Joe.Done = 1"));
    CXmlElement never("Conditions");
    never.Add(MakeLine("Test", "false"));
    CXmlElement first("Actions");
    first.Add(MakeLine("Execute", "Joe.Wrong = 1"));
    Conversation("Joe", {MakeIf({{never, first}}, nullptr), MakeIf({}, &talk)});
    // Matt's only block never applies.
    Conversation("Matt", {MakeIf({{never, first}}, nullptr)});
    // The wait after Interrupt keeps the conversation open until the next Update, and Oli.Never
    // shows whether anything ran past it.
    CXmlElement interrupt("Else");
    interrupt.Add(MakeLine("Execute", "Oli.Talks += 1"));
    interrupt.Add("Interrupt");
    interrupt.Add("TestWait");
    interrupt.Add(MakeLine("Execute", "Oli.Never = 1"));
    Conversation("Oli", {MakeIf({}, &interrupt)}, true);
    // Artus's first block asks about quests before anything runs.
    CXmlElement askQuest("Conditions");
    askQuest.Add(MakeLine("Test", "StartQuest"));
    CXmlElement askContinue("Conditions");
    askContinue.Add(MakeLine("Test", "ContinueQuest"));
    CXmlElement offer("Actions");
    offer.Add(MakeLine("Execute", "Artus.Offer = 1"));
    CXmlElement chat("Else");
    chat.Add(MakeLine("Execute", "Artus.Talks += 1"));
    // Both quest tests fail without a quest, which leaves the Else block; Artus.Offer would show
    // that one of them passed.
    Conversation("Artus", {MakeIf({{askQuest, offer}, {askContinue, offer}}, &chat)});
    // The flag is static and may still be set by an earlier test, in which case the waits would
    // not pause.
    CTestWait::s_bDone = false;
    GetConversationPath().Clear();
    GetQuestPath().Clear();
    CDialogManager::Create();
    // Load reads the files, so all of them must be written by now; a test that adds one later has
    // to make a new manager.
    ASSERT_TRUE(Manager()->Load());
  }
  void TearDown() override {
    CDialogManager::Destroy();
    GetConversationPath().Clear();
    GetQuestPath().Clear();
  }
  void Conversation(const char* name, const std::vector<CXmlElement>& blocks, bool childForm = false) {
    m_folder.Dir().Write(std::string("QW_BigFile\\Dialogs\\NPCs\\") + name + ".xml",
                         WriteConversationFile(blocks, childForm));
  }
  static CDialogManager* Manager() { return CDialogManager::GetInstance(); }
  bool Start(const char* name) {
    // The manager takes over both controllers whether it accepts the start or not, so nothing is
    // deleted here.
    return Manager()->StartConversation(name, new CTestController("Luna", &m_luna), new CTestController(name, &m_npc));
  }
  // A variable that was never set reads as 0, which lets tests check that a line did not run.
  static int Var(const char* name) { return CDialogVars::GetInstance()->GetInt(name, 0); }

  CSaveDataFolder m_folder;
  SControllerLog m_luna, m_npc;
};
using DialogManagerDeathTest = DialogManagerTest;

TEST_F(DialogManagerTest, LoadsTheVillagersAndTheSpecialConversations) {
  // The list of names is fixed: Komi has no file here but still keeps index 12, with no blocks, so
  // the indexes after it do not shift.
  ASSERT_EQ(Manager()->GetConversationCount(), 19);
  EXPECT_STREQ(Manager()->GetConversation(3)->GetName(), "Joe");
  EXPECT_EQ(Manager()->GetConversation(3)->GetBlockCount(), 2);
  EXPECT_STREQ(Manager()->GetConversation(12)->GetName(), "Komi");
  EXPECT_STREQ(Manager()->GetConversation(18)->GetName(), "KittenBobo");
  EXPECT_EQ(Manager()->GetConversation(12)->GetBlockCount(), 0);  // no file
  EXPECT_EQ(Var("Mission.Stage1"), 1);
  EXPECT_EQ(Manager()->GetMissions().GetActiveIndex(), 0);
  // Every update steps the screen fader, also with nothing running.
  CScreenFader& fader = Manager()->GetScreenFader();
  fader.SetDuration(1.0f);
  fader.StartFadeOut();
  // The step is compared with the value read just before it, so the check does not depend on how
  // the fade begins.
  float before = fader.GetRemaining();
  Manager()->Update(0.25f);
  EXPECT_FLOAT_EQ(fader.GetRemaining(), before - 0.25f);
}

TEST_F(DialogManagerTest, StartsAnApplicableConversationAndRefusesOtherwise) {
  EXPECT_FALSE(Start("Nobody"));
  EXPECT_FALSE(Start("Matt"));  // no block applies
  // Both failures delete their controllers: the unknown name and Matt, whose only block does not
  // apply.
  EXPECT_EQ(m_luna.deleted, 2);
  EXPECT_EQ(m_npc.deleted, 2);
  EXPECT_FALSE(Manager()->IsBusy());

  // The script adds to this variable, so it needs a known start for the later check on 1.
  CDialogVars::GetInstance()->SetInt("Joe.Talks", 0);
  // Names are matched without regard to case, but the manager reports the name as it stands in its
  // own list.
  ASSERT_TRUE(Start("JOE"));
  EXPECT_TRUE(Manager()->IsBusy());
  EXPECT_STREQ(Manager()->GetConversationName(), "Joe");
  EXPECT_TRUE(Manager()->IsTalkingTo("joe"));
  EXPECT_NE(Manager()->GetCurrentNPCRecord(), nullptr);
  EXPECT_FALSE(Start("Joe"));  // busy: refused, its controllers deleted
  EXPECT_EQ(m_npc.deleted, 3);

  Manager()->Update(0.1f);  // runs to the wait
  EXPECT_TRUE(Manager()->IsBusy());
  EXPECT_EQ(Var("Joe.Talks"), 1);
  EXPECT_EQ(Var("Joe.Wrong"), 0);
  // The conversation resumes at the wait. If it started its block again, Joe.Talks would be 2.
  Manager()->Update(0.1f);
  EXPECT_EQ(Var("Joe.Talks"), 1);
  CTestWait::s_bDone = true;
  Manager()->Update(0.1f);  // finishes and ends in the same update
  EXPECT_EQ(Var("Joe.Done"), 1);
  EXPECT_FALSE(Manager()->IsBusy());
  // Refused controllers get no call to Normal, so the 1 comes from the conversation that finished.
  EXPECT_EQ(m_luna.normals, 1);
  EXPECT_EQ(m_npc.normals, 1);
  // Two failed starts, one refusal while busy and the finished conversation make 4.
  EXPECT_EQ(m_npc.deleted, 4);
  EXPECT_EQ(Manager()->GetConversationName(), nullptr);
}

TEST_F(DialogManagerTest, AnInterruptEndsTheConversationInTheNextUpdate) {
  ASSERT_TRUE(Start("Oli"));  // read from the child form of the file
  // A step of 0 seconds is enough, since neither the script nor the interrupt depends on time
  // passing.
  Manager()->Update(0.0f);    // the Interrupt runs, then the wait pauses
  EXPECT_TRUE(Manager()->IsInterruptRequested());
  EXPECT_TRUE(Manager()->IsBusy());
  // The path still points at the wait. Ending the conversation must clear it, or the next one
  // would try to resume at a place it does not have.
  EXPECT_TRUE(GetConversationPath().IsResuming());
  Manager()->Update(0.0f);
  EXPECT_FALSE(Manager()->IsBusy());
  EXPECT_FALSE(Manager()->IsInterruptRequested());
  EXPECT_EQ(GetConversationPath().GetDepth(), 0);
  EXPECT_FALSE(GetConversationPath().IsResuming());
  EXPECT_EQ(m_luna.normals, 1);
  EXPECT_EQ(m_npc.normals, 1);
  EXPECT_EQ(m_npc.deleted, 1);
  EXPECT_EQ(Var("Oli.Talks"), 1);
  EXPECT_EQ(Var("Oli.Never"), 0);
}

TEST_F(DialogManagerTest, AQuestScriptGoesBeforeTheConversation) {
  CQuestList& quests = Manager()->GetQuests();
  quests.Add(std::make_unique<CTestQuestScript>("Flowers"));
  // The list owns the script; this pointer is only for reading its counter and clearing its flag.
  auto* script = static_cast<CTestQuestScript*>(quests.Get(0));
  quests.SetRunningIndex(0);
  // A running quest script alone makes the manager busy, so a start is refused even without a
  // conversation.
  EXPECT_TRUE(Manager()->IsBusy());
  EXPECT_FALSE(Start("Joe"));
  EXPECT_EQ(m_luna.deleted, 1);
  EXPECT_EQ(m_npc.deleted, 1);

  quests.SetRunningIndex(-1);
  CDialogVars::GetInstance()->SetInt("Joe.Talks", 0);
  ASSERT_TRUE(Start("Joe"));
  quests.SetRunningIndex(0);  // as if the conversation started the quest's script
  Manager()->Update(0.1f);
  EXPECT_EQ(script->m_iUpdates, 1);
  EXPECT_EQ(Var("Joe.Talks"), 0);  // the conversation waits
  // The Update that finds the script inactive sets the running index back to -1; the conversation
  // is checked one Update later.
  script->m_bActive = false;
  Manager()->Update(0.1f);  // the script ends
  EXPECT_EQ(quests.GetRunningIndex(), -1);
  Manager()->Update(0.1f);
  EXPECT_EQ(Var("Joe.Talks"), 1);
  // Clears the path at once, but the conversation itself only ends in the Update that follows.
  Manager()->StopScripts();
  EXPECT_EQ(GetConversationPath().GetDepth(), 0);
  Manager()->Update(0.0f);
  EXPECT_FALSE(Manager()->IsBusy());
}

// The quest tests of a conversation's first blocks run as it starts: they ask
// about the conversation that is starting.
TEST_F(DialogManagerTest, QuestTestsOfTheFirstBlocksSeeTheStartingConversation) {
  ASSERT_TRUE(Start("Artus"));
  // Asking about quests without a conversation is fatal, so the name must be set before the first
  // blocks are tested. A refused start then has to take it back, as the check on Matt shows.
  EXPECT_STREQ(Manager()->GetConversationName(), "Artus");
  Manager()->Update(0.1f);
  EXPECT_EQ(Var("Artus.Talks"), 1) << "no quest here: the Else block";
  EXPECT_EQ(Var("Artus.Offer"), 0);
  EXPECT_FALSE(Manager()->IsBusy());
  EXPECT_FALSE(Start("Matt"));
  EXPECT_EQ(Manager()->GetConversationName(), nullptr) << "a refused start leaves none current";
}

// An Execute line with a comparison would assign nothing and restart its script
// every frame: it is refused as its file is read.
TEST_F(DialogManagerDeathTest, AnExecuteThatComparesIsFatalNamingItsFile) {
  CXmlElement compare("Else");
  compare.Add(MakeLine("Execute", "Bobo.Talks eq 1"));
  Conversation("Bobo", {MakeIf({}, &compare)});
  // SetUp has already loaded a manager, and that one never saw this file; a new one reads it in
  // Load.
  CDialogManager::Destroy();
  CDialogManager::Create();
  // The exit happens in the death test's child process, so this process carries on to TearDown.
  // The message is matched as a pattern, where each dot also fits a path separator.
  EXPECT_EXIT(Manager()->Load(), testing::ExitedWithCode(1),
              "Execute Bobo.Talks compares instead of assigning in Dialogs.NPCs.Bobo.xml");
}

TEST_F(DialogManagerDeathTest, QuestChecksOutsideAConversationAreFatal) {
  EXPECT_EXIT(Manager()->CanContinueQuest(), testing::ExitedWithCode(1),
              "dialogmanager:491> Checking quest for none NPC not in conversation");
  Manager()->GetQuests().Add(std::make_unique<CTestQuestScript>("Flowers"));
  // The running index makes a script count as active, which HasNewQuest must report even though no
  // conversation is open either.
  Manager()->GetQuests().SetRunningIndex(0);
  EXPECT_EXIT(Manager()->HasNewQuest(), testing::ExitedWithCode(1),
              "dialogmanager:537> Starting new quest check while quest still active");
}

TEST_F(DialogManagerTest, NPCRecordsSaveAt53236AndResetKeepsTheIntroduction) {
  ASSERT_EQ(Manager()->GetNPCRecord("Isyla"), Manager()->GetNPCRecord("ISYLA"));
  EXPECT_EQ(Manager()->GetNPCRecord("Luna"), nullptr);
  uint8_t* nil = Manager()->GetNPCRecord("Nil");
  // Six different values 1 to 6 make a shifted or swapped flag visible in the saved bytes.
  for (int flag = 0; flag < CDialogManager::NPC_FLAG_COUNT; ++flag)
    nil[flag] = static_cast<uint8_t>(flag + 1);
  Manager()->GetNPCRecord("Matt")[0] = 9;
  Manager()->GetQuests().SetActiveIndex(2);
  // The two low bytes differ, so the saved 04 03 00 00 proves that the lowest byte comes first.
  Manager()->GetMissions().SetActiveIndex(0x0304);

  CSaveSlot slot;
  // These two fields do not belong to the dialog manager. They are filled beforehand to show that
  // SaveState leaves them alone.
  slot.SetInt(CSaveSlot::OFS_DIFFICULTY, 0x11111111);
  slot.SetByte(CSaveSlot::OFS_SECTORS_VISITED, 0x22);
  Manager()->SaveState(slot);
  const uint8_t expectedStart[] = {
      0x02, 0x00, 0x00, 0x00,  // 53236 assigned quest 2
      0x04, 0x03, 0x00, 0x00,  // 53240 active mission 0x304
      0x09, 0, 0, 0, 0, 0,     // 53244 Matt's record
  };
  EXPECT_EQ(std::memcmp(slot.Region(53236), expectedStart, sizeof expectedStart), 0);
  const uint8_t expectedNil[] = {1, 2, 3, 4, 5, 6};  // 53244 + 11 x 6
  // Nil is record 11 and a record takes 6 bytes: 53244 + 66 = 53310.
  EXPECT_EQ(std::memcmp(slot.Region(53310), expectedNil, 6), 0);
  EXPECT_EQ(slot.GetInt(CSaveSlot::OFS_DIFFICULTY), 0x11111111);
  EXPECT_EQ(slot.GetByte(CSaveSlot::OFS_SECTORS_VISITED), 0x22);

  // Reset works on the records in place, so nil stays valid. Flags 1 and 2 are cleared, flags 0
  // and 3 keep their values.
  Manager()->Reset();
  EXPECT_EQ(Manager()->GetQuests().GetActiveIndex(), -1);
  EXPECT_EQ(Manager()->GetMissions().GetActiveIndex(), 0);
  EXPECT_EQ(nil[0], 1);  // introduced stays
  EXPECT_EQ(nil[1], 0);
  EXPECT_EQ(nil[2], 0);
  EXPECT_EQ(nil[3], 4);

  Manager()->LoadState(slot);
  EXPECT_EQ(Manager()->GetQuests().GetActiveIndex(), 2);
  EXPECT_EQ(Manager()->GetMissions().GetActiveIndex(), 0x0304);
  // Reset had made this flag 0, so the 2 can only come from the slot.
  EXPECT_EQ(nil[1], 2);
}

TEST_F(DialogManagerTest, GameDataCapturesAndRestoresVariablesAndRecords) {
  CGameData data;
  CDialogVars* vars = CDialogVars::GetInstance();
  vars->SetInt("Capture.Marker", 77);
  Manager()->GetNPCRecord("Ket")[0] = 1;
  data.CaptureState(CGameData::CAPTURE_PET);  // without the dialog flag nothing moves
  // Ket is record 8, so his first flag lies 8 x 6 = 48 bytes into the records. It is still 0
  // although the manager's own record already holds 1.
  EXPECT_EQ(data.GetLiveSlot().GetByte(CSaveSlot::OFS_NPC_RECORDS + 8 * 6), 0);
  data.CaptureState(CGameData::CAPTURE_ALL);
  EXPECT_EQ(data.GetLiveSlot().GetByte(CSaveSlot::OFS_NPC_RECORDS + 8 * 6), 1);
  // Both values are changed after the capture; otherwise the checks below would pass even if
  // RestoreState did nothing.
  vars->SetInt("Capture.Marker", 1);
  Manager()->GetNPCRecord("Ket")[0] = 0;
  data.RestoreState();
  EXPECT_EQ(vars->GetInt("Capture.Marker", 0), 77);
  EXPECT_EQ(Manager()->GetNPCRecord("Ket")[0], 1);
}

TEST_F(DialogManagerTest, LowersTheMusicDuringAConversation) {
  CGameData* data = CGameData::GetInstance();
  int sound = 0, music = 0;
  data->GetVolumeSettings(&sound, &music);
  // The game data is shared with other tests, so the old volumes are kept and put back at the end.
  data->SetSettings(sound, 8, data->GetWidescreenSetting());
  g_pSoundManager = new CSoundManager("");
  ASSERT_TRUE(Start("Joe"));
  // Music setting 8 gives level 0.8, and a conversation halves it to 0.4 as soon as it starts.
  EXPECT_FLOAT_EQ(g_pSoundManager->GetMusicLevelLeft(), 0.4f);
  EXPECT_FLOAT_EQ(g_pSoundManager->GetMusicLevelRight(), 0.4f);
  Manager()->StopScripts();
  // The level rises again when the conversation really ends, which takes this Update after
  // StopScripts.
  Manager()->Update(0.0f);
  EXPECT_FALSE(Manager()->IsBusy());
  EXPECT_FLOAT_EQ(g_pSoundManager->GetMusicLevelLeft(), 0.8f);
  delete g_pSoundManager;
  // The pointer is global, so it must not keep pointing at the deleted manager when later tests
  // run.
  g_pSoundManager = nullptr;
  data->SetSettings(sound, music, data->GetWidescreenSetting());
}

}  // namespace
