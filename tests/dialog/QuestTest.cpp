// Quests and missions: the list and quest files, the difficulty gate, the dialog
// manager's checks, assignment, completion and abandoning, and a whole road
// through Greet, a mission, a quest offer, its continuation and completion with
// scripted answers.
#include <gtest/gtest.h>

#include <cstdint>

#include "dialog/CInventoryData.h"
#include "dialog/CQuest.h"
#include "dialog/CQuestLog.h"
#include "dialog/ItemTestData.h"
#include "dialog/QuestFixture.h"
#include "tools/formats/LevelFiles.h"
#include "world/minimap.h"

namespace {


// A quest entry whose If block always applies and runs these statements.
SQuestEntryDesc Offer(const std::string& npc, const std::string& difficulty, const std::vector<CXmlElement>& run) {
  return QuestStart(npc, difficulty, {Element("Else", run)});
}
// The counterpart of Offer for a quest already assigned. A continue entry carries no difficulty,
// so the gate on new quests has nothing to read from it.
SQuestEntryDesc GoOn(const std::string& npc, const std::vector<CXmlElement>& run) {
  return QuestContinue(npc, {Element("Else", run)});
}
// An entry that applies only while the test line holds.
SQuestEntryDesc OfferWhen(const std::string& npc, const std::string& test, const std::vector<CXmlElement>& run) {
  return QuestStart(npc, "", {Element("Conditions", {MakeLine("Test", test)}), Element("Actions", run)});
}
SQuestEntryDesc GoOnWhen(const std::string& npc, const std::string& test, const std::vector<CXmlElement>& run) {
  return QuestContinue(npc, {Element("Conditions", {MakeLine("Test", test)}), Element("Actions", run)});
}
// The id is looked up in the chat file of the quest that shows it, so a quest using this also
// needs a Chats call under its own name.
CXmlElement Show(const std::string& chat) { return CXmlElement("Show").Set("Dialog", chat); }

class QuestTest : public QuestFixture {
 protected:
  // One quest, "Flowers", which Joe's entry assigns; his conversation waits.
  void LoadJoesFlowersQuest() {
    // The files have to be written, and the test statements registered, before Load, which reads
    // them all in one go.
    QuestList({"Flowers"});
    Log("Flowers", {"Flowers.Gather"});
    Quest("Flowers", {Offer("Joe", "none", {CXmlElement("AssignQuest")})});
    // CheckQuests is fatal without an NPC in conversation. A conversation that only waits keeps
    // Joe current while the test calls the manager's checks by itself.
    Conversation("Joe", {CXmlElement("TestWait")});
    RegisterTestStatetments();
    Load();
  }
};
using QuestDeathTest = QuestFixture;

TEST_F(QuestTest, ListsAndQuestFilesLoad) {
  // Only the Name attribute counts, not the tag: Nameless is dropped and Other is taken, so the
  // count is 2 and Herbs gets index 1.
  Data("Dialogs\\QuestList.xml", "<Quests><Quest Name=\"Flowers\" /><Nameless /><Other Name=\"Herbs\" /></Quests>");
  Quest("Flowers", {Offer("Joe", "EASY", {}), GoOn("oli", {}), Offer("Ket", "bogus", {}), Offer("Bobo", "hard", {})});
  // Set before Load to show that loading creates a missing play count at 0 but leaves an existing
  // one alone. Resetting it would lose the player's progress.
  SetVar("Herbs.PlayCount", 5);
  Load();
  CQuestList& quests = Manager()->GetQuests();
  ASSERT_EQ(quests.GetCount(), 2);
  EXPECT_EQ(quests.Find("HERBS"), 1);
  EXPECT_NE(quests.GetLog(1), nullptr);
  EXPECT_EQ(Var("Flowers.PlayCount"), 0);
  EXPECT_EQ(Var("Herbs.PlayCount"), 5);  // kept
  CQuest* flowers = quests.GetQuest(0);
  ASSERT_EQ(flowers->GetEntryCount(), 4);
  EXPECT_TRUE(flowers->GetEntry(0).start);
  EXPECT_FALSE(flowers->GetEntry(1).start);
  // The entry keeps the name as the file spells it; lookups ignore case instead, as "joe" finding
  // Joe's entry shows.
  EXPECT_EQ(flowers->GetEntry(1).npc, "oli");
  EXPECT_EQ(flowers->GetDifficulty("joe"), QUEST_EASY);
  EXPECT_EQ(flowers->GetDifficulty("Ket"), QUEST_NONE);  // unknown text
  EXPECT_EQ(flowers->GetDifficulty("Bobo"), QUEST_HARD);
  // Difficulty comes from start entries alone. Oli has just a continue entry, so he gets the same
  // easy default as a quest that is not in the list.
  EXPECT_EQ(flowers->GetDifficulty("Oli"), QUEST_EASY);  // no start entry
  EXPECT_EQ(quests.GetQuest(1)->GetEntryCount(), 0);     // no quest file
  EXPECT_EQ(Manager()->GetQuestDifficulty("Joe", "Unknown"), QUEST_EASY);
  EXPECT_TRUE(Manager()->CanStartQuest("Joe", "flowers"));
  EXPECT_FALSE(Manager()->CanStartQuest("Oli", "Flowers"));  // a continue entry only
  EXPECT_FALSE(Manager()->CanStartQuest("Joe", "Unknown"));
  EXPECT_EQ(quests.GetRunningIndex(), -1);
}

TEST_F(QuestTest, WithoutAMissionListTheManagerIsNotLoaded) {
  // The file exists but its root is not a mission list, which is enough to make Load return false.
  m_folder.Dir().Write("QW_BigFile\\Dialogs\\MissionList.xml", "<Other />");
  CDialogManager::Create();
  EXPECT_FALSE(Manager()->Load());
  EXPECT_EQ(Manager()->GetConversationCount(), 0);
  // The first stage variable and the global log are there even after the failed load, so code that
  // reads them does not depend on its success.
  EXPECT_EQ(Var("Mission.Stage1"), 1);
  ASSERT_NE(Manager()->GetGlobalLog(), nullptr);
}

// One row of the gate table: the state to set up, then the expected answer. Sectors count from 1,
// which leaves 0 free to mean no lock.
struct SGateCase {
  int difficulty;
  const char* npc;
  float mood;
  int lockedSector;  // 0: none
  bool passes;
};

// The rows sit on both sides of each limit. The mood limits are inclusive: 0.5 for easy, 0.7 for
// medium, 0.8 for hard. A locked sector 2 stops easy but 3 does not; 4 stops medium but 6 does
// not; 6 stops hard. Difficulty none passes whatever the mood or locks, and Komi passes nothing
// else, even at mood 1.0.
TEST_F(QuestTest, DifficultyGateByMoodAndSectors) {
  const SGateCase cases[] = {
      {QUEST_NONE, "Joe", 0.0f, 1, true},   {QUEST_EASY, "Joe", 0.49f, 0, false},
      {QUEST_EASY, "Joe", 0.5f, 0, true},   {QUEST_EASY, "Joe", 1.0f, 2, false},
      {QUEST_EASY, "Joe", 1.0f, 3, true},   {QUEST_MEDIUM, "Nil", 0.69f, 0, false},
      {QUEST_MEDIUM, "Nil", 0.7f, 0, true}, {QUEST_MEDIUM, "Nil", 1.0f, 4, false},
      {QUEST_MEDIUM, "Nil", 1.0f, 6, true}, {QUEST_HARD, "Matt", 0.79f, 0, false},
      {QUEST_HARD, "Matt", 0.8f, 0, true},  {QUEST_HARD, "Matt", 1.0f, 6, false},
      {QUEST_NONE, "Komi", 0.0f, 0, true},  {QUEST_EASY, "Komi", 1.0f, 0, false},
  };
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  for (const SGateCase& c : cases) {
    SCOPED_TRACE(std::string(c.npc) + " difficulty " + std::to_string(c.difficulty) + " mood " +
                 std::to_string(c.mood) + " sector " + std::to_string(c.lockedSector));
    const int index = GetNPCIndex(c.npc);
    // Moods are consecutive 4-byte floats, so index 2 lies 8 bytes past the first. A name without
    // an index has no mood, and writing at a negative index would hit bytes before the table.
    if (index >= 0)
      WriteSaveFloat(live.Region(kNPCMoods + 4 * index), c.mood);
    // Locks must not carry over between rows: the row that locks sector 2 is followed by one that
    // locks 3 and expects to pass, which it would not with 2 still locked.
    std::memset(live.Region(CSaveSlot::OFS_SECTOR_LOCKS), 0, 6);
    if (c.lockedSector)
      live.SetSectorLocked(c.lockedSector, true);
    EXPECT_EQ(PassesDifficultyGate(c.difficulty, c.npc), c.passes);
  }
  // Start entries are gated: an easy quest is not offered at mood 0.49.
  QuestList({"Easy"});
  Quest("Easy", {Offer("Joe", "easy", {})});
  Load();
  // With no sector locked, the mood alone decides the two checks below.
  std::memset(live.Region(CSaveSlot::OFS_SECTOR_LOCKS), 0, 6);
  WriteSaveFloat(live.Region(kNPCMoods + 4 * GetNPCIndex("Joe")), 0.49f);
  EXPECT_FALSE(Manager()->CanStartQuest("Joe", "Easy"));
  // The mood changes without another Load, so the gate has to read the live slot on each call and
  // not a result kept from loading.
  WriteSaveFloat(live.Region(kNPCMoods + 4 * GetNPCIndex("Joe")), 0.5f);
  EXPECT_TRUE(Manager()->CanStartQuest("Joe", "Easy"));
}

// Joe can start quests 0 to 4, but only Q3 also has an entry to go on with. Q5 starts with Atli,
// so for Joe the list ends at 4.
TEST_F(QuestTest, CheckQuestsContinuesTheAssignedQuestOrStartsTheNextOne) {
  QuestList({"Q0", "Q1", "Q2", "Q3", "Q4", "Q5"});
  for (const char* name : {"Q0", "Q1", "Q2", "Q4"}) {
    Chats(name, {LineChat("Hi")});
    Quest(name, {Offer("Joe", "none", {Show("Hi")})});
  }
  Chats("Q3", {LineChat("Hi")});
  Quest("Q3", {Offer("Joe", "none", {Show("Hi")}), GoOn("Joe", {Show("Hi")})});
  Quest("Q5", {Offer("Atli", "none", {})});
  Conversation("Joe", {CXmlElement("TestWait")});
  RegisterTestStatetments();
  Load();
  CQuestList& quests = Manager()->GetQuests();
  // "after" is the index behind which the search for a new quest begins, -1 meaning the whole
  // list. "started" is what CheckQuests returns and counts new quests only: in the first row it is
  // -1 although quest 3 is running.
  struct SCase {
    int assigned;
    int after;
    int started;
    int running;
  };
  const SCase cases[] = {
      {3, -1, -1, 3},  // the assigned quest goes on, nothing new is offered
      {1, -1, 0, 0},   // the assigned quest cannot go on here: the first that can start
      {3, 2, 4, 4},    // skips 0..2 and the assigned quest
      {-1, 4, -1, -1}, // nothing after 4 starts with Joe
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE("assigned " + std::to_string(c.assigned) + " after " + std::to_string(c.after));
    // Clears the offered mark left by the row before. Without it the third row could not start
    // quest 4, since the second has already made Joe offer something.
    Manager()->Reset();
    quests.SetActiveIndex(c.assigned);
    ASSERT_TRUE(Start("Joe"));
    EXPECT_EQ(Manager()->CheckQuests(c.after), c.started);
    EXPECT_EQ(quests.GetRunningIndex(), c.running);
    // Only a new offer sets the mark. Going on with quest 3 in the first row leaves it at 0, so
    // Joe may still offer something later.
    EXPECT_EQ(Manager()->GetNPCRecord("Joe")[CDialogManager::NPC_QUEST_OFFERED], c.started >= 0 ? 1 : 0);
    // The started or continued quest's entry is current; the others are idle.
    for (int i = 0; i < quests.GetCount(); ++i)
      EXPECT_EQ(quests.GetQuest(i)->GetCurrentEntry() >= 0, i == c.running) << i;
    // The scripts are stopped once with the quest still marked as running and once after the mark
    // is gone, so neither the quest's entry nor Joe's waiting conversation is left. The Step lets
    // the manager finish before the next Start.
    Manager()->StopScripts();
    quests.SetRunningIndex(-1);
    Manager()->StopScripts();
    Step();
    EXPECT_FALSE(Manager()->IsBusy());
  }
  // Once offered, Joe offers nothing more until the records are reset.
  quests.SetActiveIndex(-1);
  ASSERT_TRUE(Start("Joe"));
  // Written by hand, so the mark is the one thing that holds the offer back: no quest is assigned
  // and Q0 could start.
  Manager()->GetNPCRecord("Joe")[CDialogManager::NPC_QUEST_OFFERED] = 1;
  EXPECT_EQ(Manager()->CheckQuests(-1), -1);
  EXPECT_TRUE(Manager()->HasNewQuest());  // it could start, it just is not offered
}

TEST_F(QuestTest, SpecialConversationsReadAClearRecordAndPassOnlyDifficultyNone) {
  QuestList({"Hard", "Plain"});
  Chats("Plain", {LineChat("Hi")});
  // Komi fails the gate at easy, so the check passes over index 0 and starts Plain at index 1.
  Quest("Hard", {Offer("Komi", "easy", {})});
  Quest("Plain", {Offer("Komi", "none", {Show("Hi")})});
  Conversation("Komi", {CXmlElement("Greet").Set("Intro", "Intro"), CXmlElement("TestWait")});
  Chats("Komi", {LineChat("Intro")});
  RegisterTestStatetments();
  Load();
  ASSERT_TRUE(Start("Komi"));
  // Special conversations have no record at all, so whoever uses the current record must be ready
  // for null.
  EXPECT_EQ(Manager()->GetCurrentNPCRecord(), nullptr);
  EXPECT_TRUE(Manager()->HasNewQuest());
  EXPECT_EQ(Manager()->CheckQuests(-1), 1);
  Manager()->StopScripts();
  // A check made while a quest is running is fatal, so the running index is cleared before the
  // next one.
  Manager()->GetQuests().SetRunningIndex(-1);
  // A second check is not held back by a record: there is none to write.
  EXPECT_EQ(Manager()->CheckQuests(-1), 1);
  Manager()->GetQuests().SetRunningIndex(-1);
  // Greet in a special conversation: the Intro every time (no record to keep it).
  Step();
  EXPECT_TRUE(IsPlaying("Intro"));
}

TEST_F(QuestTest, TwoCompletionsCountTwoPlaysAndTwoCompletedQuests) {
  LoadJoesFlowersQuest();
  // The manager takes ownership through the unique_ptr. The raw pointer is kept just to read the
  // counter, is good only while the manager holds the sound, and must not be deleted here.
  CCountingSound* accepted = new CCountingSound;
  Manager()->SetQuestSounds(std::unique_ptr<CChatSound>(accepted), nullptr);
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  const int before = live.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED);
  for (int round = 1; round <= 2; ++round) {
    // Removes the offered mark of the round before; otherwise the second CheckQuests would return
    // -1 and the assertion below would stop the test.
    Manager()->ResetNPCRecords();
    ASSERT_TRUE(Start("Joe"));
    ASSERT_EQ(Manager()->CheckQuests(-1), 0);
    Step();  // the entry assigns the quest and ends
    EXPECT_TRUE(Manager()->IsActiveQuest("FLOWERS"));
    // The sound belongs to accepting. If completing played it too, the count in round two would be
    // 3 and not 2.
    EXPECT_EQ(accepted->m_iPlays, round);
    Manager()->CompleteQuest();
    EXPECT_FALSE(Manager()->HasActiveQuest());
    EXPECT_EQ(Var("Flowers.PlayCount"), round);
    EXPECT_EQ(live.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED), before + round);
    Manager()->StopScripts();
    Step();
  }
  // Completing with nothing assigned counts nothing.
  Manager()->CompleteQuest();
  EXPECT_EQ(Var("Flowers.PlayCount"), 2);
  EXPECT_EQ(live.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED), before + 2);
}

// A damaged save may name an assigned quest or a mission past the lists: that is no
// quest at all. Completing it counts nothing and throws nothing, and quests are
// offered again.
TEST_F(QuestTest, AssignedIndicesPastTheListsFromASaveAreNone) {
  LoadJoesFlowersQuest();
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  const int before = live.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED);
  // The list holds one quest, so 0 is the only valid index. 1 is the first past the end, INT32_MAX
  // would overflow if anything were added to it, and -5 is negative without being the usual -1.
  for (int index : {1, 7, INT32_MAX, -5}) {
    SCOPED_TRACE(index);
    CSaveSlot slot;
    slot.SetInt(CSaveSlot::OFS_ASSIGNED_QUEST, index);
    slot.SetInt(CSaveSlot::OFS_ACTIVE_MISSION, index);
    Manager()->LoadState(slot);
    EXPECT_FALSE(Manager()->HasActiveQuest());
    ASSERT_TRUE(Start("Joe"));
    EXPECT_FALSE(Manager()->CanContinueMission());
    EXPECT_EQ(Manager()->CheckQuests(-1), 0);
    Manager()->StopScripts();
    Manager()->GetQuests().SetRunningIndex(-1);
    Manager()->StopScripts();
    Step();
    EXPECT_FALSE(Manager()->IsBusy());
    // Loaded again so that CompleteQuest meets the bad index itself, and not whatever the check
    // and the stopped scripts left behind.
    Manager()->LoadState(slot);
    EXPECT_NO_THROW(Manager()->CompleteQuest());
    EXPECT_EQ(live.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED), before);
    Manager()->ResetNPCRecords();
  }
}

TEST_F(QuestTest, InterruptQuestAnswerDecidesWhichQuestIsAssigned) {
  QuestList({"Old", "New"});
  Chats("New", {AskChat("InterruptQuest", 2)});
  // The nested Execute runs only if the quest is really assigned, so New.Children tells whether
  // the statement's children were reached.
  Quest("New", {Offer("Joe", "none", {Element("AssignQuest", {MakeLine("Execute", "New.Children += 1")})})});
  Conversation("Joe", {CXmlElement("TestWait")});
  RegisterTestStatetments();
  Load();
  struct SCase {
    int answer;
    const char* assigned;
    int children;
  };
  // Answer 0 gives up Old for New; answer 1 keeps Old and skips the children.
  for (const SCase& c : {SCase{1, "Old", 0}, SCase{0, "New", 1}}) {
    SCOPED_TRACE(c.answer);
    SetVar("New.Children", 0);
    Manager()->Reset();
    // Old has no quest file and so cannot go on with Joe, which lets CheckQuests start New while
    // Old stays assigned. That is the state in which AssignQuest asks first.
    Manager()->GetQuests().SetActiveIndex(0);
    ASSERT_TRUE(Start("Joe"));
    ASSERT_EQ(Manager()->CheckQuests(-1), 1);
    Step();
    ASSERT_TRUE(IsPlaying("InterruptQuest"));
    Answer(c.answer);
    Step();  // the entry resumes with the answer
    EXPECT_FALSE(Manager()->GetQuests().IsRunning());
    EXPECT_STREQ(Manager()->GetQuests().GetActiveName(), c.assigned);
    EXPECT_EQ(Var("New.Children"), c.children);
    Manager()->StopScripts();
    Step();
  }
}

TEST_F(QuestDeathTest, InterruptQuestAnswerOtherThanYesOrNoIsFatal) {
  QuestList({"Old", "New"});
  // Three answers, so that index 2 is a real choice of the chat and the failure comes from the
  // statement that reads it.
  Chats("New", {AskChat("InterruptQuest", 3)});
  Quest("New", {Offer("Joe", "none", {CXmlElement("AssignQuest")})});
  Conversation("Joe", {CXmlElement("TestWait")});
  RegisterTestStatetments();
  Load();
  Manager()->GetQuests().SetActiveIndex(0);
  ASSERT_TRUE(Start("Joe"));
  ASSERT_EQ(Manager()->CheckQuests(-1), 1);
  Step();
  // The statement runs in a child process, so the death leaves this process's manager as it was.
  // The answer is judged only when the entry resumes, hence the Step inside. The text is matched
  // as a pattern, so its spelling must follow the message.
  EXPECT_DEATH(
      {
        Answer(2);
        Step();
      },
      "startqueststatetment:49> Invalid dialog result when asking to interrupt quest");
}

TEST_F(QuestDeathTest, QuestCallsInTheWrongStateAreFatal) {
  QuestList({"Q"});
  Chats("Q", {LineChat("Hi")});
  Quest("Q", {Offer("Joe", "none", {Show("Hi")})});
  Conversation("Joe", {CXmlElement("TestWait")});
  RegisterTestStatetments();
  // Leaves out Quest.Completed on purpose: the last check needs a completion that cannot find its
  // objective.
  GlobalLog({"Bonus.Image"});
  Load();
  // Nobody is in conversation yet and no quest is running, which is what these four calls trip
  // over. Each dies in its own child process, so they can share one state.
  EXPECT_DEATH(Manager()->CheckQuests(-1), "dialogmanager:604> Checking quest for none NPC not in conversation");
  EXPECT_DEATH(Manager()->CheckMissions(), "dialogmanager:584> Checking quest for none NPC not in conversation");
  EXPECT_DEATH(Manager()->CanContinueMission(), "dialogmanager:472> Checking quest for none NPC not in conversation");
  EXPECT_DEATH(Manager()->AssignQuest(), "dialogmanager:851> No active quest to assign");
  ASSERT_TRUE(Start("Joe"));
  ASSERT_EQ(Manager()->CheckQuests(-1), 0);
  EXPECT_DEATH(Manager()->CheckQuests(-1), "dialogmanager:647> Starting new quest check while quest still active");
  EXPECT_DEATH(Manager()->CanContinueQuest(), "dialogmanager:498> Starting quest continue check while quest still active");
  // Called for real, outside a death check, so that CompleteQuest has an assigned quest and gets
  // as far as looking for the objective.
  Manager()->AssignQuest();
  EXPECT_DEATH(Manager()->CompleteQuest(), "dialogmanager:696> Completed quest objective not found");
  GlobalLog({"Quest.Completed"});
}

TEST_F(QuestDeathTest, BonusObjectiveMissingIsFatal) {
  GlobalLog({"Quest.Completed"});
  Load();
  EXPECT_DEATH(Manager()->ShowBonusImageObjective(), "dialogmanager:667> Bonus image objective not found");
}

TEST_F(QuestTest, AbandonDropsQuestItemsAndQuestMarksOnly) {
  LoadTestItems(m_folder.Dir());
  QuestList({"Q"});
  Load();
  SLevelScene scene;
  SLevelDummy well;
  well.id = 1;
  well.properties = {{"Loader", "mark"}, {"ID", "Well"}};
  scene.dummies.push_back(well);
  Data("World\\Levels\\Marks.blv", WriteBlv(scene));
  ASSERT_TRUE(GetMiniMapMarks()->Load("World\\Levels\\Marks.blv"));
  // The state is made of bits: 3 is the quest bit 1 plus the mission bit 2. Abandoning clears the
  // quest bit, and 2 remains.
  GetMiniMapMarks()->SetMark("Well", 3);
  CGirlData* luna = GetLunaInventory();
  luna->Clear();
  luna->AddItem("flower", 1);
  luna->AddItem("map", 1);
  luna->AddItem("food", 2);
  Manager()->GetQuests().SetActiveIndex(0);
  Manager()->AbandonQuest();
  EXPECT_FALSE(Manager()->HasActiveQuest());
  EXPECT_EQ(luna->GetCount("flower"), 0);
  EXPECT_EQ(luna->GetCount("map"), 1);
  EXPECT_EQ(luna->GetCount("food"), 2);
  EXPECT_EQ(GetMiniMapMarks()->Find("Well")->m_iState, 2);  // the mission bit stays
  // The inventory and the marks are shared beyond this test, so they are emptied again for
  // whatever runs next.
  luna->Clear();
  GetMiniMapMarks()->Unload();
}

// The road of a game: Joe greets, a mission goes on, a quest is offered, accepted,
// carried on and completed; later greetings are short until Luna changes sector.
TEST_F(QuestTest, GreetLeadsThroughAMissionAndAQuest) {
  Chats("Joe", {LineChat("Intro"), LineChat("LongHi"), LineChat("FastHi")});
  Conversation("Joe", {CXmlElement("Greet").Set("Intro", "Intro").Set("LongHi", "LongHi").Set("FastHi", "FastHi")});
  MissionList({"Main"});
  Chats("Main", {LineChat("MissionTalk")});
  // The entry applies while Main.Talked is 0 and sets it to 1 as its last statement, so the
  // mission has its say once and then makes way for the quest.
  Quest("Main", {GoOnWhen("Joe", "Main.Talked eq 0", {Show("MissionTalk"), MakeLine("Execute", "Main.Talked = 1")})});
  QuestList({"Flowers"});
  Log("Flowers", {"Flowers.Gather"});
  Chats("Flowers", {AskChat("Offer", 2), LineChat("Thanks")});
  CXmlElement offer("Show");
  offer.Set("Dialog", "Offer");
  // Choices match answers by position: answer 0 runs this one and assigns the quest, answer 1 runs
  // the empty one and declines.
  offer.Add(Element("Choice", {Element("AssignQuest", {MakeLine("Execute", "Flowers.Gather = 0")})}));
  offer.Add(Element("Choice", {}));
  // Completing raises the play count to 1, so this condition also keeps the quest from being
  // offered again in the greetings at the end.
  Quest("Flowers", {OfferWhen("Joe", "Flowers.PlayCount eq 0", {offer}),
                    GoOn("Joe", {MakeLine("Execute", "Flowers.Gather = 1"), Show("Thanks"),
                                 CXmlElement("QuestCompleted")})});
  SetVar("Main.Talked", 0);
  Load();
  CCountingSound* accepted = new CCountingSound;
  Manager()->SetQuestSounds(std::unique_ptr<CChatSound>(accepted), nullptr);
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  const int completed = live.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED);

  // First meeting: the Intro, then the mission that goes on with Joe.
  ASSERT_TRUE(Start("Joe"));
  Step();
  EXPECT_TRUE(IsPlaying("Intro"));
  Answer();
  // The answer ends the chat, and this Step lets Greet go on and start the mission. The mission's
  // own first statement runs one Step later, and the quest follows the same rhythm.
  Step();
  EXPECT_TRUE(Manager()->GetMissions().IsRunning());
  Step();
  EXPECT_TRUE(IsPlaying("MissionTalk"));
  Answer();
  Step();
  EXPECT_EQ(Var("Main.Talked"), 1);
  EXPECT_FALSE(Manager()->GetMissions().IsRunning());
  // Then the quest offer; the first answer accepts it.
  Step();
  EXPECT_TRUE(Manager()->GetQuests().IsRunning());
  Step();
  EXPECT_TRUE(IsPlaying("Offer"));
  Answer(0);
  Step();
  EXPECT_TRUE(Manager()->IsActiveQuest("Flowers"));
  EXPECT_EQ(accepted->m_iPlays, 1);
  EXPECT_EQ(Var("Flowers.Gather"), 0);
  // Bounded, so a script that hangs fails the check below instead of looping forever.
  for (int i = 0; i < 4 && Manager()->IsBusy(); ++i)
    Step();
  EXPECT_FALSE(Manager()->IsBusy());
  const uint8_t* record = Manager()->GetNPCRecord("Joe");
  EXPECT_EQ(record[CDialogManager::NPC_INTRODUCED], 1);
  EXPECT_EQ(record[CDialogManager::NPC_GREETED], 1);
  EXPECT_EQ(record[CDialogManager::NPC_QUEST_OFFERED], 1);

  // Next talk: the assigned quest goes on here and completes its objective.
  ASSERT_TRUE(Start("Joe"));
  Step();
  EXPECT_TRUE(Manager()->GetQuests().IsRunning());
  Step();
  // Execute stands before Show in the entry, so the variable is already 1 while Thanks is still
  // playing.
  EXPECT_EQ(Var("Flowers.Gather"), 1);
  CQuestObjective* gather = Manager()->GetQuests().GetLog(0)->FindObjective("Flowers.Gather");
  ASSERT_NE(gather, nullptr);
  // The objective does not follow its variable by itself; Refresh has it notice the step from 0,
  // set on accepting, to 1.
  gather->Refresh();
  EXPECT_TRUE(gather->IsJustDone());
  EXPECT_TRUE(IsPlaying("Thanks"));
  Answer();
  Step();
  EXPECT_FALSE(Manager()->HasActiveQuest());
  EXPECT_EQ(Var("Flowers.PlayCount"), 1);
  EXPECT_EQ(live.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED), completed + 1);
  for (int i = 0; i < 4 && Manager()->IsBusy(); ++i)
    Step();
  EXPECT_FALSE(Manager()->IsBusy());

  // Later in the same sector: FastHi; after a sector change: LongHi.
  for (const char* hello : {"FastHi", "LongHi"}) {
    SCOPED_TRACE(hello);
    ASSERT_TRUE(Start("Joe"));
    Step();
    EXPECT_TRUE(IsPlaying(hello));
    Answer();
    Step();
    EXPECT_FALSE(Manager()->IsBusy());
    Manager()->ResetNPCRecords();
  }
}

}  // namespace
