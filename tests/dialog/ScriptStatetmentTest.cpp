// The world and effect statements, Exit and Show's loop, and the Play block, run
// on a path of their own or inside a conversation, with a fake script host for the
// world mode, the trade screen and the mode switch.
#include <gtest/gtest.h>

#include <memory>

#include "dialog/CInventoryData.h"
#include "dialog/QuestFixture.h"
#include "game/CGameLogic.h"
#include "game/CPetStats.h"
#include "tools/formats/LevelFiles.h"
#include "world/minimap.h"

namespace {

// Two paths are in play in these tests. A statement built with Make runs on m_path, while Start
// and Step drive the conversation path that the dialog manager owns. What a statement asks of the
// game shows up in m_host.
class ScriptStatetmentTest : public QuestFixture {
 protected:
  // The base set-up comes first; the registration then adds the tags that only tests use, such as
  // the TestWait in the trade conversation.
  void SetUp() override {
    QuestFixture::SetUp();
    RegisterTestStatetments();
  }
  // A statement built from the element by the registered factory; the test owns it.
  std::unique_ptr<CStatetment> Make(const CXmlElement& element) {
    // The parsed text dies when this function returns, so a statement must take what it needs from
    // the XML while it is being built.
    CScriptText text(element);
    return std::unique_ptr<CStatetment>(CreateStatetmentFromXML(text.Root()));
  }
  // Calls until the statement finishes; the number of calls.
  static int RunToEnd(CStatetment& statetment, CStatetmentPath& path, float dt, int limit = 100) {
    // The finishing call is counted too, so 1 means that the statement never paused.
    for (int calls = 1; calls <= limit; ++calls)
      if (statetment.Execute(path, dt))
        return calls;
    // No expected count is -1, so a statement that hangs fails its comparison instead of blocking
    // the test run.
    return -1;
  }

  // Tests steer the host through its fields (world, primary, statistics, inventoryOpen) and read
  // the requests back, in order, from log. Each test gets a new fixture and so an empty log.
  CFakeScriptHost m_host;
  CStatetmentPath m_path;
};
using ScriptStatetmentDeathTest = ScriptStatetmentTest;

TEST_F(ScriptStatetmentTest, TimedEffectsWaitTheirDelayAtLeastOneCall) {
  Load();
  struct SCase {
    const char* delay;
    float dt;
    int calls;  // including the call that starts the effect
  };
  // The starting call adds no time. With Delay 1 and dt 0.25 it takes that call plus four steps of
  // 0.25, so 5; with dt 0.5 it takes 1 + 2 = 3. Delay 0 still needs a second call, and so does a
  // dt longer than the delay.
  for (const SCase& c : {SCase{"1", 0.25f, 5}, SCase{"1", 0.5f, 3}, SCase{"0", 0.0f, 2}, SCase{"0.5", 1.0f, 2}}) {
    SCOPED_TRACE(std::string("delay ") + c.delay + " dt " + std::to_string(c.dt));
    auto fade = Make(CXmlElement("Fade").Set("Delay", c.delay).Set("Duration", "0.5"));
    EXPECT_EQ(RunToEnd(*fade, m_path, c.dt), c.calls);
    // A finished effect has taken its own entries off the path and left resume mode, so the same
    // path can serve the next run.
    EXPECT_EQ(m_path.GetDepth(), 0);
    EXPECT_FALSE(m_path.IsResuming());
    EXPECT_EQ(RunToEnd(*fade, m_path, c.dt), c.calls);  // the elapsed time starts again
  }
  CScreenFader& fader = Manager()->GetScreenFader();
  EXPECT_FLOAT_EQ(fader.GetDuration(), 0.5f);
  struct SDirection {
    const char* direction;
    CScreenFader::EState state;
  };
  // The direction is matched as a word: OUT covers the screen, and an unknown word falls back to
  // uncovering it.
  for (const SDirection& d : {SDirection{"OUT", CScreenFader::STATE_COVERING},
                              SDirection{"sideways", CScreenFader::STATE_UNCOVERING}}) {
    auto fade = Make(CXmlElement("Fade").Set("Direction", d.direction));  // Duration 0 keeps 0.5
    fade->Execute(m_path, 0);
    EXPECT_EQ(fader.GetState(), d.state) << d.direction;
    EXPECT_FLOAT_EQ(fader.GetDuration(), 0.5f);
    // One call leaves the fade waiting on the path. Without the clear, the next turn would start
    // in resume mode with an entry for a fade that has already been destroyed.
    m_path.Clear();
  }
  // The camera shake goes to the primary game when there is one; TVOff to the world.
  CFakePrimaryGame game;
  m_host.primary = &game;
  auto shake = Make(CXmlElement("CameraShake").Set("Duration", "2.5"));
  EXPECT_EQ(RunToEnd(*shake, m_path, 0), 2);
  EXPECT_EQ(game.shakes, std::vector<float>{2.5f});
  // Losing the primary game changes only who is told about the shake; the script still pauses for
  // the same two calls.
  m_host.primary = nullptr;
  EXPECT_EQ(RunToEnd(*shake, m_path, 0), 2);
  auto tv = Make(CXmlElement("TVOff").Set("Delay", "0"));
  EXPECT_EQ(RunToEnd(*tv, m_path, 0), 2);
  // Without a world the second run keeps its timing but adds nothing, which is why the log below
  // holds a single TVOff.
  m_host.world = false;
  EXPECT_EQ(RunToEnd(*tv, m_path, 0), 2);
  EXPECT_EQ(m_host.log, std::vector<std::string>{"TVOff"});
}

TEST_F(ScriptStatetmentTest, SectorLocksOnlyNameSectorsOneToSix) {
  struct SCase {
    const char* id;
    const char* lock;
    bool world;
    std::vector<std::string> log;
  };
  // Scripts count sectors from 1 and the host from 0, so ID 1 becomes sector 0 and ID 6 becomes
  // sector 5. IDs 7, 0 and -3 fall outside the range and must leave the log empty.
  const SCase cases[] = {
      {"1", "false", true, {"Sector 0 unlocked"}},
      {"6", "TRUE", true, {"Sector 5 locked"}},
      {"2.9", "yes", true, {"Sector 1 unlocked"}},  // truncated; only "true" locks
      {"7", "true", true, {}},
      {"0", "true", true, {}},
      {"-3", "true", true, {}},
      {"3", "true", false, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string("ID ") + c.id);
    m_host.log.clear();
    m_host.world = c.world;
    // The statement finishes in one call in all cases, so a bad ID or an absent world cannot hold
    // up the script.
    EXPECT_TRUE(Make(CXmlElement("Sector").Set("ID", c.id).Set("Lock", c.lock))->Execute(m_path, 0));
    EXPECT_EQ(m_host.log, c.log);
  }
  m_host.log.clear();
  m_host.world = true;
  Make(CXmlElement("Sector"))->Execute(m_path, 0);  // ID 0: no sector
  Make(CXmlElement("MonsterSwitch").Set("On", "false"))->Execute(m_path, 0);
  // An absent On counts as true, hence the second entry, "Balls on".
  Make(CXmlElement("MonsterSwitch"))->Execute(m_path, 0);
  EXPECT_EQ(m_host.log, (std::vector<std::string>{"Balls off", "Balls on"}));
}

TEST_F(ScriptStatetmentTest, UnlockBonusUnlocksOnlyBonusesZeroToFour) {
  Load();
  CGameData* data = CGameData::GetInstance();
  // The save buffer belongs to a singleton that outlives this test, so its bytes are copied here
  // and put back at the end.
  std::vector<uint8_t> saved(data->GetSaveBuffer(), data->GetSaveBuffer() + CGameData::DATA_SIZE);
  // 5 and -1 lie just outside the valid range on either side; 2 is a valid bonus in the middle.
  for (int id : {5, -1, 2}) {
    SCOPED_TRACE(id);
    // 1 means locked. Locking the whole row before each ID makes an unlock at a wrong index
    // visible.
    for (int i = 0; i < CGameData::BONUS_LOCK_COUNT; ++i)
      data->GetSaveBuffer()[CGameData::OFS_BONUS_LOCKS + i] = 1;
    EXPECT_TRUE(Make(CXmlElement("UnlockBonus").Set("ID", id))->Execute(m_path, 0));
    for (int i = 0; i < CGameData::BONUS_LOCK_COUNT; ++i)
      EXPECT_EQ(data->GetBonusLock(i), i == id ? 0 : 1) << i;
  }
  // The EXPECT checks above do not leave the function when they fail, so this restore is reached
  // even then.
  std::copy(saved.begin(), saved.end(), data->GetSaveBuffer());
}

TEST_F(ScriptStatetmentTest, SkillIncreaseFollowsTheDifficulty) {
  Load();
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  // This is a copy, not a reference; it has to keep the old values while the statement changes the
  // live record.
  const SPetRecord saved = CPetStats::GetInstance()->Record();
  // Difficulties 0, 1 and 2 raise the skill by 3, 2 and 1. The value 9 is no listed difficulty and
  // gets the smallest raise.
  for (const auto& [difficulty, raise] : {std::pair{0, 3}, std::pair{1, 2}, std::pair{2, 1}, std::pair{9, 1}}) {
    SCOPED_TRACE(difficulty);
    live.SetInt(CSaveSlot::OFS_DIFFICULTY, difficulty);
    // The variables must be filled again from the restored record in each turn, or strength and
    // points would still hold the result of the previous difficulty.
    CDialogVars::GetInstance()->ExportPetData();
    const int strength = Var("Komi.Strength");
    const int points = Var("Komi.SkillPoints");
    EXPECT_TRUE(Make(CXmlElement("PokemonSkillIncrease").Set("Skill", "Strength"))->Execute(m_path, 0));
    EXPECT_EQ(Var("Komi.Strength"), strength + raise);
    EXPECT_EQ(CPetStats::GetInstance()->GetStrength(), strength + raise);  // the pet follows
    // The price is one skill point however large the raise is.
    EXPECT_EQ(Var("Komi.SkillPoints"), points - 1);
    // Each difficulty starts from the same pet, and the last turn leaves the singleton as the test
    // found it.
    CPetStats::GetInstance()->Record() = saved;
  }
}

TEST_F(ScriptStatetmentDeathTest, RequiredAttributesAreFatalAtLoad) {
  // Building the statement is enough to end the process; Execute is not called. The death runs in
  // a child process, so the test itself goes on.
  EXPECT_DEATH(Make(CXmlElement("PokemonSkillIncrease")), "Statetment PokemonSkillIncrease needs its Skill");
  // An attribute under another name does not satisfy the check for Name.
  EXPECT_DEATH(Make(CXmlElement("Sound").Set("Other", "x")), "Statetment Sound needs its Name");
}

TEST_F(ScriptStatetmentTest, MapMarksSetAndClearTheirBits) {
  SLevelScene scene;
  SLevelDummy well;
  well.id = 1;
  well.properties = {{"Loader", "mark"}, {"ID", "Well"}};
  scene.dummies.push_back(well);
  Data("World\\Levels\\Marks.blv", WriteBlv(scene));
  // The loop below dereferences the mark it finds, so the test must stop here if the level did not
  // load.
  ASSERT_TRUE(GetMiniMapMarks()->Load("World\\Levels\\Marks.blv"));
  struct SCase {
    const char* option;
    int state;
  };
  // The cases build on each other and must keep their order. Quest sets bit 1 and mission adds bit
  // 2, giving 3; ClearQuest takes bit 1 away, leaving 2; Empty and Other change nothing;
  // CLEARMISSION clears the last bit. The letter case of the option does not matter.
  for (const SCase& c : {SCase{"Quest", 1}, SCase{"mission", 3}, SCase{"ClearQuest", 2}, SCase{"Empty", 2},
                         SCase{"Other", 2}, SCase{"CLEARMISSION", 0}}) {
    // The ID is written in lower case on purpose: it must still reach the mark named Well.
    EXPECT_TRUE(Make(CXmlElement("Map").Set("ID", "well").Set("Option", c.option))->Execute(m_path, 0));
    EXPECT_EQ(GetMiniMapMarks()->Find("Well")->m_iState, c.state) << c.option;
  }
  // The marks are shared by the whole process, so they are dropped before another test can see
  // them.
  GetMiniMapMarks()->Unload();
}

TEST_F(ScriptStatetmentTest, FlagsVendorsAndTheStatisticsScreen) {
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  // Visible false stores 0, and the same tag without the attribute stores 1 further down, so an
  // absent Visible counts as true.
  Make(CXmlElement("BoringGame").Set("Visible", "false"))->Execute(m_path, 0);
  Make(CXmlElement("Pokemon"))->Execute(m_path, 0);
  EXPECT_EQ(live.GetByte(CSaveSlot::OFS_EVIL_PARROTS), 0);
  EXPECT_EQ(live.GetByte(CSaveSlot::OFS_PET_OWNED), 1);
  Make(CXmlElement("BoringGame"))->Execute(m_path, 0);
  EXPECT_EQ(live.GetByte(CSaveSlot::OFS_EVIL_PARROTS), 1);

  // Vendor marks: only traders holding the item change their variable.
  CNPCInventoryData* ket = CNPCInventoryTable::GetInstance()->Find("Ket");
  // The trader table is a singleton too; clearing it makes the gem below the only item Ket holds.
  ket->Clear();
  ket->AddItem("gem", 2);
  // ShowVendors writes 0 or 1, so a 7 that survives proves that Joe's variable was not written at
  // all.
  SetVar("MiniMap.Joe", 7);
  // GEM finds the item added as gem, so item names are compared without regard to letter case.
  Make(CXmlElement("ShowVendors").Set("Show", "true").Set("Item", "GEM"))->Execute(m_path, 0);
  EXPECT_EQ(Var("MiniMap.Ket"), 1);
  EXPECT_EQ(Var("MiniMap.Joe"), 7);
  // Unlike Visible and On, an absent Show counts as false, so this call takes the mark away.
  Make(CXmlElement("ShowVendors").Set("Item", "gem"))->Execute(m_path, 0);
  EXPECT_EQ(Var("MiniMap.Ket"), 0);
  // Nobody holds this item, so Ket stays at 0 even though Show is true.
  Make(CXmlElement("ShowVendors").Set("Show", "true").Set("Item", "nothing"))->Execute(m_path, 0);
  EXPECT_EQ(Var("MiniMap.Ket"), 0);
  ket->Clear();

  // The statistics screen holds the script until it closes; no world, no screen.
  auto stats = Make(CXmlElement("ShowStats"));
  // The first call opens the screen and pauses; the following ones only ask whether it is still
  // open.
  EXPECT_FALSE(stats->Execute(m_path, 0));
  EXPECT_EQ(m_host.log, std::vector<std::string>{"ShowStatistics"});
  EXPECT_FALSE(stats->Execute(m_path, 0));
  m_host.statistics = false;
  EXPECT_TRUE(stats->Execute(m_path, 0));
  EXPECT_EQ(m_path.GetDepth(), 0);
  // The last run had finished, so this is a fresh start. Without a world it is done in one call.
  m_host.world = false;
  EXPECT_TRUE(stats->Execute(m_path, 0));
}

TEST_F(ScriptStatetmentDeathTest, StatisticsResumedWithoutAWorldIsFatal) {
  auto stats = Make(CXmlElement("ShowStats"));
  EXPECT_FALSE(stats->Execute(m_path, 0));
  // The world disappears while the statement is paused. A fresh start would simply finish, but a
  // resume relies on the screen it opened and treats the missing world as fatal.
  m_host.world = false;
  EXPECT_DEATH(stats->Execute(m_path, 0), "showstatsstatetment:32> World not found");
}

TEST_F(ScriptStatetmentTest, TradeWaitsForTheScreenAndExportsTheInventory) {
  // The wait keeps the conversation with Hoka open. The Trade element names no trader, so the name
  // expected below comes from that running conversation.
  Conversation("Hoka", {CXmlElement("TestWait")});
  Load();
  ASSERT_TRUE(Start("Hoka"));
  CFakePrimaryGame game;
  m_host.primary = &game;
  GetLunaInventory()->Clear();
  SetVar("Luna.Items.food", 3);  // the script's change reaches the inventory first
  auto trade = Make(CXmlElement("Trade"));
  // The opening call hands the script variables to the inventory before the screen appears, so
  // food is 3 there already.
  EXPECT_FALSE(trade->Execute(m_path, 0));
  EXPECT_EQ(game.traders, std::vector<std::string>{"Hoka"});
  EXPECT_EQ(GetLunaInventory()->GetCount("food"), 3);
  m_host.inventoryOpen = true;
  // While the inventory is open the statement stays on the path and leaves it in resume mode for
  // the next call.
  EXPECT_FALSE(trade->Execute(m_path, 0));
  EXPECT_TRUE(m_path.IsResuming());
  GetLunaInventory()->AddItem("food", 2);  // traded
  m_host.inventoryOpen = false;
  // Closing the screen finishes the trade and copies the inventory back into the variables: 3 + 2
  // = 5 food.
  EXPECT_TRUE(trade->Execute(m_path, 0));
  EXPECT_EQ(m_path.GetDepth(), 0);
  EXPECT_EQ(Var("Luna.Items.food"), 5);
  // The waiting calls must not open the screen a second time.
  EXPECT_EQ(game.traders.size(), 1u);
  GetLunaInventory()->Clear();
  // Outside a primary game the script pauses once without a screen.
  m_host.primary = nullptr;
  EXPECT_EQ(RunToEnd(*trade, m_path, 0), 2);
}

TEST_F(ScriptStatetmentTest, ExitGameSwitchesToTheMainMenu) {
  auto exit = Make(CXmlElement("ExitGame"));
  // The capture has to begin before Execute, or the printed line would be lost to the comparison.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(exit->Execute(m_path, 0));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "exit to main menu prepare\n");
  // The log keeps the order: the switch to the menu mode is requested first, then the exit.
  EXPECT_EQ(m_host.log, (std::vector<std::string>{"Run MainMenu 0", "ExitToMainMenu"}));
}

TEST_F(ScriptStatetmentTest, ExitOptionsAndShowLoop) {
  Chats("Joe", {AskChat("Ask", 2)});
  CXmlElement show("Show");
  show.Set("Dialog", "Ask");
  // Choices go by position, so Answer(0) runs this one and Answer(1) the one added after it.
  show.Add(Element("Choice", {MakeLine("Execute", "Joe.Looped += 1"), CXmlElement("Exit").Set("Option", "Loop")}));
  show.Add(Element("Choice", {CXmlElement("Exit").Set("Option", "Return")}));
  // Joe.After shows whether the script got past the Show.
  Conversation("Joe", {show, MakeLine("Execute", "Joe.After = 1"), CXmlElement("Exit").Set("Option", "bye")});
  Load();
  ASSERT_TRUE(Start("Joe"));
  Step();
  ASSERT_TRUE(IsPlaying("Ask"));
  Answer(0);
  Step();  // the answer's statements, then the same chat again
  EXPECT_EQ(Var("Joe.Looped"), 1);
  EXPECT_TRUE(IsPlaying("Ask"));
  EXPECT_EQ(Var("Joe.After"), 0);
  Answer(1);
  Step();  // Return ends the Show; an unknown option exits
  EXPECT_EQ(Var("Joe.Looped"), 1);
  EXPECT_EQ(Var("Joe.After"), 1);
  EXPECT_FALSE(Manager()->IsBusy());
}

// ---- Play ----

class PlayBlockTest : public ScriptStatetmentTest {
 protected:
  // A conversation that plays the game and records the branch it took.
  void PlayConversation(const std::string& minScore, bool interrupt, bool withLost = true,
                        std::vector<CXmlElement> lost = {}) {
    CXmlElement play("Play");
    play.Set("MiniGame", "HitIt").Set("Level", "3").Set("MinScore", minScore);
    if (interrupt)
      play.Set("Interrupt", "true");
    play.Add(Element("Won", {MakeLine("Execute", "Branch.Won += 1")}));
    // The counter goes in front of the caller's statements, so the branch is counted even if one
    // of them pauses.
    lost.insert(lost.begin(), MakeLine("Execute", "Branch.Lost += 1"));
    if (withLost)
      play.Add(Element("Lost", lost));
    // Branch.After rises only once the script has moved past the Play block.
    Conversation("Bobo", {play, MakeLine("Execute", "Branch.After += 1")});
  }
  // The game ends with that score: the world comes back and updates the manager.
  void FinishGame(int score) {
    // The score must be stored before the step, because the resumed block chooses its branch from
    // it.
    CGameResults::GetInstance()->SetResult("HitIt", score);
    Step();
  }
  // Compares whole log lines, so a start with another game or level would not be counted.
  int Runs() const {
    int runs = 0;
    for (const std::string& line : m_host.log)
      runs += line == "Run HitIt 3";
    return runs;
  }
};
using PlayBlockDeathTest = PlayBlockTest;

TEST_F(PlayBlockTest, ScoreChoosesTheBranch) {
  struct SCase {
    const char* minScore;
    int score;
    bool withLost;
    int won, lost;
  };
  // A score equal to MinScore wins: 5 against 5 takes Won, while -3 against -2 takes Lost. In the
  // last case the score loses but there is no Lost branch, so both counters stay 0 and the script
  // still goes on.
  const SCase cases[] = {
      {"0", 0, true, 1, 0},   // no result reads 0
      {"1", 0, true, 0, 1},   {"5", 5, true, 1, 0}, {"-2", -3, true, 0, 1},
      {"1", 0, false, 0, 0},  // a missing branch is empty
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string("MinScore ") + c.minScore + " score " + std::to_string(c.score));
    // The branches add to their counters, so the counts of the previous case have to be wiped.
    for (const char* name : {"Branch.Won", "Branch.Lost", "Branch.After"})
      SetVar(name, 0);
    m_host.log.clear();
    // Each case writes a new script for Bobo, so the manager of the previous case is dropped
    // before the next Load.
    CDialogManager::Destroy();
    PlayConversation(c.minScore, false, c.withLost);
    Load();
    // Set after loading and before the game starts, so the value can reach the live slot only
    // through the capture.
    SetVar("Capture.Mark", 41);
    ASSERT_TRUE(Start("Bobo"));
    Step();
    EXPECT_EQ(Runs(), 1);
    // The running game was captured before the switch.
    CDialogVars::GetInstance()->LoadFromGameData(CGameData::GetInstance()->GetLiveSlot());
    EXPECT_EQ(Var("Capture.Mark"), 41);
    EXPECT_EQ(Var("Branch.After"), 0);  // the script waits for the game
    FinishGame(c.score);
    EXPECT_EQ(Var("Branch.Won"), c.won);
    EXPECT_EQ(Var("Branch.Lost"), c.lost);
    EXPECT_EQ(Var("Branch.After"), 1);
    EXPECT_FALSE(Manager()->IsBusy());
  }
}

TEST_F(PlayBlockTest, InterruptEndsTheConversationAsTheGameStarts) {
  PlayConversation("0", true);
  Load();
  SetVar("Branch.After", 0);
  ASSERT_TRUE(Start("Bobo"));
  Step();
  EXPECT_EQ(Runs(), 1);
  EXPECT_FALSE(Manager()->IsBusy());
  // The interrupt leaves no entry on the conversation path, so there is nothing for the finished
  // game to resume.
  EXPECT_EQ(GetConversationPath().GetDepth(), 0);
  // The block finished (true), so what follows it in the same Actions ran in that
  // call; the branches never run.
  EXPECT_EQ(Var("Branch.After"), 1);
  // A score of 1 would win against MinScore 0, yet no branch may run now.
  FinishGame(1);
  EXPECT_EQ(Var("Branch.Won"), 0);
  EXPECT_EQ(Var("Branch.After"), 1);
}

TEST_F(PlayBlockTest, RestartGameReplaysOnce) {
  Chats("Bobo", {LineChat("Again")});
  CXmlElement show("Show");
  show.Set("Dialog", "Again");
  // The Lost branch counts itself, shows a chat and then asks for the game again, so the restart
  // comes after a pause inside the branch.
  PlayConversation("1", false, true, {show, CXmlElement("RestartGame")});
  Load();
  for (const char* name : {"Branch.Won", "Branch.Lost", "Branch.After"})
    SetVar(name, 0);
  ASSERT_TRUE(Start("Bobo"));
  Step();
  FinishGame(0);  // lost: a chat, then the game again
  EXPECT_TRUE(IsPlaying("Again"));
  Answer();
  // Resumes after the chat and reaches RestartGame, which starts the game for the second time.
  Step();
  EXPECT_EQ(Runs(), 2);
  // The request is used up by the replay; if it stayed set, the block would start the game again
  // after the next result.
  EXPECT_FALSE(Manager()->IsReplayRequested());
  EXPECT_EQ(Var("Branch.After"), 0);
  FinishGame(4);  // chosen anew from the new score
  // Still 1: the second result of 4 beats MinScore 1, so the Lost branch is not entered again.
  EXPECT_EQ(Var("Branch.Lost"), 1);
  EXPECT_EQ(Var("Branch.Won"), 1);
  EXPECT_EQ(Var("Branch.After"), 1);
  EXPECT_EQ(Runs(), 2);
  EXPECT_FALSE(Manager()->IsBusy());
}

TEST_F(PlayBlockDeathTest, AResumeOffThePlayAndItsBranchesIsFatal) {
  Load();
  auto play = Make(CXmlElement("Play").Set("MiniGame", "HitIt"));
  CTestChat other;
  // Builds a paused path by hand. In resume mode the two Leave calls keep both entries and only
  // walk back to the first, so play is asked to continue below itself with a chat that is neither
  // the play nor one of its branches.
  m_path.Enter(play.get());
  m_path.Enter(&other);
  m_path.SetResume(true);
  m_path.Leave();
  m_path.Leave();
  EXPECT_DEATH(play->Execute(m_path, 0), "Could not continue play block execution");
}

}  // namespace
