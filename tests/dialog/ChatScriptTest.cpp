// Scripts that show chats through the dialog manager with scripted keys: a Show's
// answers, and the options chat with its enabled answers, the answers' actions and
// the options shown again after answer 1.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog/CChatOptionsBlock.h"
#include "dialog/QuestFixture.h"

namespace {

// Runs whole conversations through the dialog manager and answers their chats with scripted keys.
// A test writes chat and conversation files, loads them, starts a conversation and steps the
// manager until a chat waits for an answer. Press sets one key for an update, and the chosen
// answer's actions run on a later Step. What ran is read from script variables, which the
// statements in the test scripts count up.
class ChatScriptTest : public QuestFixture {
 protected:
  // One poll with only this key down, then one without.
  void Press(bool SChatInput::*key) {
    m_input = SChatInput{};
    m_input.*key = true;
    Manager()->Update(0.01f);
    // All keys are released again, so a following Step does not repeat the key.
    m_input = SChatInput{};
  }
  // Needs a running block, as there is no null check; IsPlayingOptions is the one to ask when the
  // conversation may have ended.
  static CChatFile* RunningChats() { return Manager()->GetRunningBlock()->GetChat(); }
  static bool IsPlayingOptions() {
    CDialogBlock* block = Manager()->GetRunningBlock();
    // The options chat is recognised by identity: the current chat must be the very object the
    // file returns as its options.
    return block && block->IsChatPlaying() && block->GetChat()->GetCurrent() == block->GetChat()->GetOptions();
  }
  static std::vector<int> EnabledOptions() {
    std::vector<int> enabled;
    CChatChoiceList* list = RunningChats()->GetOptions()->GetChoices();
    for (int i = 0; i < list->GetCount(); ++i)
      enabled.push_back(list->GetChoice(i)->m_bEnabled ? 1 : 0);
    return enabled;
  }
  // Down until the options list stands on `index`, then Select.
  void TakeOption(int index) {
    // Gives the block an update without keys, so that the list is up before it is read.
    Step();
    CChatChoiceList* list = RunningChats()->GetOptions()->GetChoices();
    // At most ten presses, so a list that cannot reach the answer fails the check below instead of
    // looping for ever.
    for (int guard = 0; list->GetCurrent() != index && guard < 10; ++guard)
      Press(&SChatInput::down);
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(list->GetCurrent(), index);
    Press(&SChatInput::select);
  }
  // "ShowChatOptions" with these Conditions (each a list of Test lines) and one
  // Actions per entry of `actions`.
  static CXmlElement Options(const std::vector<std::vector<std::string>>& conditions,
                             const std::vector<std::vector<CXmlElement>>& actions) {
    CXmlElement block("ShowChatOptions");
    // The position decides the answer: the first Conditions belongs to answer 0. An empty list of
    // tests still adds its element, which keeps the later ones in place.
    for (const auto& tests : conditions) {
      CXmlElement& element = block.Add("Conditions");
      for (const std::string& test : tests)
        element.Add(MakeLine("Test", test));
    }
    for (const auto& statements : actions)
      block.Add(Element("Actions", statements));
    return block;
  }
  // Adding 1 instead of setting a flag also reveals actions that run twice.
  static CXmlElement Count(const std::string& name) { return MakeLine("Execute", name + " += 1"); }
};
using ChatScriptDeathTest = ChatScriptTest;

TEST_F(ChatScriptTest, ShowWithThreeChoicesAnsweredDownDownSelectRunsOnlyTheThird) {
  Chats("Bobo", {AskChat("Ask", 3)});
  CXmlElement show("Show");
  show.Set("Dialog", "Ask");
  for (int i = 0; i < 3; ++i)
    show.Add(Element("Choice", {Count("Ran.Choice" + std::to_string(i))}));
  Conversation("Bobo", {show, Count("Ran.After")});
  Load();
  ASSERT_TRUE(Start("Bobo"));
  Step();
  ASSERT_TRUE(IsPlaying("Ask"));
  Press(&SChatInput::down);
  Press(&SChatInput::down);
  // The list starts at answer 0, so two presses lead to the third, index 2.
  EXPECT_EQ(RunningChats()->GetCurrent()->GetChoices()->GetCurrent(), 2);
  Press(&SChatInput::select);
  EXPECT_FALSE(RunningChats()->IsPlaying());
  EXPECT_EQ(Var("Ran.Choice2"), 0) << "the answer runs on the update after the chat";
  // One update runs both the answer and the statement behind the Show, which ends the
  // conversation.
  Step();
  EXPECT_EQ(Var("Ran.Choice0"), 0);
  EXPECT_EQ(Var("Ran.Choice1"), 0);
  EXPECT_EQ(Var("Ran.Choice2"), 1);
  EXPECT_EQ(Var("Ran.After"), 1);
  EXPECT_FALSE(Manager()->IsBusy());
}

TEST_F(ChatScriptTest, OptionsFollowTheirConditionsAnswerTwoAndTheAssignedQuest) {
  Chats("ChatOptions", {AskChat("", 5)});
  Conversation("Ailo", {Options({{}, {"false"}, {"Opt.Two eq 1"}, {"Opt.Three eq 1"}, {}},
                                {{}, {}, {}, {}, {Count("Opt.Bye")}})});
  // One quest in the list, which the cases assign or not.
  QuestList({"Plain"});
  Quest("Plain", {});
  Load();
  // Each case gives the inputs and the expected state of the five answers. For two = false, three
  // = true and no quest, answer 1 fails on "false", answer 2 on its variable, and 0, 3 and 4 stay
  // open: 1, 0, 0, 1, 1.
  struct SCase {
    bool two, three, quest;
    std::vector<int> enabled;
  } cases[] = {
      {false, true, false, {1, 0, 0, 1, 1}},
      {true, true, false, {1, 0, 1, 0, 1}},   // answer 2 shuts answer 3 out
      {false, true, true, {1, 0, 0, 0, 1}},   // so does an assigned quest
      {true, false, true, {1, 0, 1, 0, 1}},
      {false, false, false, {1, 0, 0, 0, 1}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "two " << c.two << " three " << c.three << " quest " << c.quest);
    SetVar("Opt.Two", c.two);
    SetVar("Opt.Three", c.three);
    // Reset for each case, since the variable keeps its count from the case before.
    SetVar("Opt.Bye", 0);
    // Index 0 assigns the only quest in the list, -1 none.
    Manager()->GetQuests().SetActiveIndex(c.quest ? 0 : -1);
    ASSERT_TRUE(Start("Ailo"));
    Step();
    ASSERT_TRUE(IsPlayingOptions());
    EXPECT_EQ(EnabledOptions(), c.enabled);
    EXPECT_EQ(RunningChats()->GetOptions()->GetChoices()->GetCurrent(), 0);
    TakeOption(4);
    Step();
    EXPECT_EQ(Var("Opt.Bye"), 1);
    // The conversation must have ended here, or the next case could not start it afresh.
    EXPECT_FALSE(Manager()->IsBusy());
  }
}

TEST_F(ChatScriptTest, AnswersRunTheirActionsAndAnswerOneShowsTheOptionsAgain) {
  Chats("ChatOptions", {AskChat("", 3)});
  Chats("Erla", {LineChat("Story")});
  Conversation("Erla", {Options({{}, {}, {}}, {{CXmlElement("Show").Set("Dialog", "Story"), Count("Opt.Told")},
                                               {Count("Opt.News")},
                                               {Count("Opt.Never")}}),
                        Count("Opt.After")});
  Load();
  ASSERT_TRUE(Start("Erla"));
  Step();
  ASSERT_TRUE(IsPlayingOptions());
  TakeOption(1);
  Step();  // answer 1's actions, then the options again
  EXPECT_EQ(Var("Opt.News"), 1);
  EXPECT_TRUE(IsPlayingOptions());
  // The statement behind the options waits, because answer 1 does not finish the block.
  EXPECT_EQ(Var("Opt.After"), 0);
  TakeOption(1);
  Step();
  // A second round counts again, so the options can be asked for as often as wanted.
  EXPECT_EQ(Var("Opt.News"), 2);
  EXPECT_TRUE(IsPlayingOptions());
  // Answer 0 pauses in its own chat and goes on with its actions after it.
  TakeOption(0);
  Step();
  ASSERT_TRUE(IsPlaying("Story"));
  // The count stands behind the Show in the same Actions, so it waits until the story chat has
  // been answered.
  EXPECT_EQ(Var("Opt.Told"), 0);
  Answer(0);
  Step();
  EXPECT_EQ(Var("Opt.Told"), 1);
  EXPECT_EQ(Var("Opt.After"), 1);
  EXPECT_EQ(Var("Opt.Never"), 0);
  EXPECT_FALSE(Manager()->IsBusy());
  // No saved position is left, so a new start begins at the first statement.
  EXPECT_EQ(GetConversationPath().GetDepth(), 0);
}

TEST_F(ChatScriptTest, OptionsWithoutActionsFinishWithAnyAnswer) {
  Chats("ChatOptions", {AskChat("", 3)});
  Conversation("Nil", {CXmlElement("TestWait")});
  // Comes before Load, because the conversation uses the TestWait tag, which must be known when
  // the script is read.
  RegisterTestStatetments();
  CTestWait::s_bDone = false;
  Load();
  // Two Conditions for three answers and no Actions at all. Answer 2, which has no Conditions, can
  // still be taken.
  CScriptText text(Options({{}, {}}, {}));
  std::unique_ptr<CStatetment> made(CreateStatetmentFromXML(text.Root()));
  auto* block = dynamic_cast<CChatOptionsBlock*>(made.get());
  ASSERT_NE(block, nullptr) << "made by the factory of its tag";
  EXPECT_EQ(block->GetLastChoice(), CChatOptionsBlock::NO_CHOICE);
  ASSERT_TRUE(Start("Nil"));
  Step();  // the conversation waits; the block plays the options on its chats
  CStatetmentPath path;
  // False means not finished: the path now remembers that the block is to be resumed.
  EXPECT_FALSE(block->Execute(path, 0));
  EXPECT_TRUE(path.IsResuming());
  ASSERT_TRUE(IsPlayingOptions());
  TakeOption(2);
  // Called with the same path, Execute continues with the answer instead of showing the options
  // again.
  EXPECT_TRUE(block->Execute(path, 0));
  EXPECT_EQ(block->GetLastChoice(), 2);
  EXPECT_EQ(path.GetDepth(), 0);
  EXPECT_FALSE(path.IsResuming());
}

TEST_F(ChatScriptDeathTest, AnAnswerWithoutActionsIsFatalWhenOthersHaveSome) {
  Chats("ChatOptions", {AskChat("", 5)});
  Conversation("Oli", {Options({{}, {}}, {{Count("Opt.A")}, {Count("Opt.B")}})});
  Load();
  ASSERT_TRUE(Start("Oli"));
  Step();
  // Answer 3 is the fourth, but the block has just two Actions. With no Actions at all, any answer
  // would simply finish the block.
  TakeOption(3);
  // The step runs in a child process, so the parent's manager is still in its old state for
  // TearDown.
  EXPECT_DEATH(Step(), "chatoptionsblock:74> Invalid dialog call result");
}

}  // namespace
