// The statement language: the path's pause-and-resume walk, the three resume
// idioms, the blocks, the line grammar and operators, and the fatal errors.
#include <gtest/gtest.h>

#include <climits>

#include "Ostrel_src/CTextConsole.h"
#include "dialog/CActionsBlock.h"
#include "dialog/CDialogVars.h"
#include "dialog/CLineStatetment.h"
#include "dialog/DialogTestSupport.h"

namespace {

// The path tests use this statement only for its address, as an entry that can be told from the
// others.
class CNamed : public CStatetment {
 public:
  bool Execute(CStatetmentPath&, float) override { return true; }
};

// Gives -999 for a variable that does not exist, so a test can tell a line that never ran from one
// that stored 0.
int Var(const char* name) { return CDialogVars::GetInstance()->GetInt(name, -999); }

// Every test reads scripts with the game's XML name characters.
class StatetmentPathTest : public testing::Test {
  CSaveDataFolder m_folder;
};
using StatetmentBlockTest = StatetmentPathTest;
using LineStatetmentTest = StatetmentPathTest;
using StatetmentDeathTest = StatetmentPathTest;

// Walks one path through both of its modes. In normal mode Enter adds an entry and Leave removes
// one; in resume mode the entries stay and only the position moves.
TEST_F(StatetmentPathTest, EntersAndLeavesInNormalAndResumeMode) {
  CNamed a, b, c;
  CStatetmentPath path;
  EXPECT_EQ(path.GetCurrent(), nullptr);
  path.Leave();  // an empty path stays empty
  path.Enter(&a);
  path.Enter(&b);
  path.Enter(&c);
  EXPECT_EQ(path.GetCurrent(), &c);
  // Set by a statement that pauses: from here on the entries are a record of where to continue,
  // and they must survive the way back up.
  path.SetResume(true);
  // Leaving in resume mode only walks back, and stops on the first entry.
  path.Leave();
  path.Leave();
  path.Leave();
  EXPECT_EQ(path.GetCurrent(), &a);
  // The depth counts the recorded entries, not the position, so it is still 3 with the path
  // standing on the first one.
  EXPECT_EQ(path.GetDepth(), 3);
  // Entering walks down again whatever is entered; past the end the flag clears.
  path.Enter(&c);
  EXPECT_EQ(path.GetCurrent(), &b);
  path.Enter(&a);
  EXPECT_EQ(path.GetCurrent(), &c);
  EXPECT_TRUE(path.IsResuming());
  // The path already stands on its last entry. This call ends the resume and adds nothing, so the
  // depth remains 3.
  path.Enter(&a);
  EXPECT_EQ(path.GetCurrent(), &c);
  EXPECT_FALSE(path.IsResuming());
  EXPECT_EQ(path.GetDepth(), 3);
  // With the flag cleared, Leave removes entries again, and b becomes the last one.
  path.Leave();
  EXPECT_EQ(path.GetCurrent(), &b);
  path.Clear();
  EXPECT_EQ(path.GetDepth(), 0);
  EXPECT_EQ(path.GetCurrent(), nullptr);
  // Resume mode on an empty path does nothing.
  path.SetResume(true);
  // There is no record to walk down, so the entry is not added and the flag is not cleared either.
  path.Enter(&a);
  EXPECT_EQ(path.GetDepth(), 0);
  EXPECT_TRUE(path.IsResuming());
}

// An If with one Actions: Execute, a Show whose chat pauses, Execute.
TEST_F(StatetmentPathTest, ResumesAfterTheChatWithoutRepeatingWhatRanBefore) {
  RegisterTestStatetments();
  CScriptText text(
      "<If><Conditions><Test Line=\"true\" /></Conditions>"
      "<Actions><Execute Line=\"Worked.First += 1\" /><TestShow /><Execute Line=\"Worked.Second += 1\" /></Actions>"
      "</If>");
  // The block is built directly rather than through the factory, so the test can reach its
  // branches and children.
  CIfBlock block(text.Root());
  // The cast relies on the order of the script: child 0 is the first Execute and child 1 the
  // TestShow.
  auto* show = static_cast<CTestShow*>(block.GetActions(0)->GetChild(1));
  CStatetmentPath path;

  EXPECT_FALSE(block.Execute(path, 0.0f));
  EXPECT_TRUE(path.IsResuming());
  EXPECT_EQ(path.GetDepth(), 4);  // If, Actions, Show, chat
  // Every level left the path on its way out, so it stands on the If again, ready for the next
  // call from the top.
  EXPECT_EQ(path.GetCurrent(), &block);
  EXPECT_EQ(Var("Worked.First"), 1);
  // The statement behind the chat has not been reached, so its variable does not exist yet.
  EXPECT_EQ(Var("Worked.Second"), -999);

  // The second call follows the recorded entries down to the Show and continues behind it.
  EXPECT_TRUE(block.Execute(path, 0.0f));
  EXPECT_EQ(Var("Worked.First"), 1);  // the first Execute did not run again
  EXPECT_EQ(Var("Worked.Second"), 1);
  // The chat ran once, in the first call. On the resume the Show took over instead of running it
  // again.
  EXPECT_EQ(show->m_chat.m_iRuns, 1);
  EXPECT_EQ(show->m_iTakeOvers, 1);
  EXPECT_EQ(path.GetDepth(), 0);
  EXPECT_FALSE(path.IsResuming());
}

TEST_F(StatetmentPathTest, DoubleEntryKnowsItIsResumedAndWaitsUntilDone) {
  RegisterTestStatetments();
  CScriptText text("<Actions><Execute Line=\"Wait.Before += 1\" /><TestWait /><Execute Line=\"Wait.After += 1\" /></Actions>");
  CActionsBlock block(text.Root());
  auto* wait = static_cast<CTestWait*>(block.GetChild(1));
  CStatetmentPath path;
  // The flag is static and keeps its value between tests, so it is set before the first call.
  CTestWait::s_bDone = false;
  EXPECT_FALSE(block.Execute(path, 0.0f));
  // The wait enters itself twice. On a resume it finds itself recorded below itself, which is how
  // it knows that it has already started.
  EXPECT_EQ(path.GetDepth(), 3);  // Actions, Wait, Wait
  // Waiting on must not add entries: the depth is 3 after this call as well.
  EXPECT_FALSE(block.Execute(path, 0.0f));
  EXPECT_TRUE(path.IsResuming());
  EXPECT_EQ(path.GetDepth(), 3);
  CTestWait::s_bDone = true;
  EXPECT_TRUE(block.Execute(path, 0.0f));
  // Three calls in all: the first starts the wait, the second resumes and still waits, the third
  // resumes and finishes.
  EXPECT_EQ(wait->m_iStarts, 1);
  EXPECT_EQ(wait->m_iResumes, 2);
  // Both neighbours ran exactly once, although the block was called three times.
  EXPECT_EQ(Var("Wait.Before"), 1);
  EXPECT_EQ(Var("Wait.After"), 1);
  EXPECT_EQ(path.GetDepth(), 0);
  EXPECT_FALSE(path.IsResuming());
}

TEST_F(StatetmentPathTest, AStopRestartsTheScriptFromTheTop) {
  RegisterTestStatetments();
  CScriptText text("<Actions><Execute Line=\"Stop.Count += 1\" /><TestStop />"
                   "<Execute Line=\"Stop.Never += 1\" /></Actions>");
  CActionsBlock block(text.Root());
  CStatetmentPath path;
  // A result of false normally means a pause. Here the flag is not set and the path is empty, so
  // the caller has nothing to continue from.
  EXPECT_FALSE(block.Execute(path, 0.0f));
  EXPECT_FALSE(path.IsResuming());
  EXPECT_EQ(path.GetDepth(), 0);
  EXPECT_FALSE(block.Execute(path, 0.0f));
  // The second call began at the top and ran the first line again, but stopped before the last
  // line as before.
  EXPECT_EQ(Var("Stop.Count"), 2);
  EXPECT_EQ(Var("Stop.Never"), -999);
}

TEST_F(StatetmentPathTest, AResumingBlockThatFindsNoChildReturnsFalseWithTheFlagSet) {
  CScriptText text("<Actions><Execute Line=\"Lost.Count += 1\" /></Actions>");
  CActionsBlock block(text.Root());
  CNamed outer, stranger;
  CStatetmentPath path;
  // The recorded entry below outer is a stranger to the block, so none of the block's children can
  // be the one to continue.
  path.Enter(&outer);
  path.Enter(&stranger);
  path.SetResume(true);
  path.Leave();
  // The block must not fall back to running from the top: that would repeat lines that had already
  // run, so Lost.Count has to stay unset.
  EXPECT_FALSE(block.Execute(path, 0.0f));
  EXPECT_TRUE(path.IsResuming());
  EXPECT_EQ(Var("Lost.Count"), -999);
}

TEST_F(StatetmentBlockTest, IfPicksTheFirstHoldingBranchAndTreatsAMissingBranchAsEmpty) {
  struct SCase {
    const char* script;
    bool applicable;
    int expected;  // value of If.Branch afterwards
  };
  // The empty second Conditions of the first case holds because nothing in it fails, so the Else
  // is not reached. In the last case the unknown Bogus tag inside Conditions is passed over, while
  // an unknown tag inside Actions is fatal.
  const SCase cases[] = {
      // Second Conditions holds.
      {"<If><Conditions><Test Line=\"false\" /></Conditions><Actions><Execute Line=\"If.Branch = 1\" /></Actions>"
       "<Conditions /><Actions><Execute Line=\"If.Branch = 2\" /></Actions>"
       "<Else><Execute Line=\"If.Branch = 3\" /></Else></If>",
       true, 2},
      // None holds: the Else; tags in any letter case.
      {"<if><CONDITIONS><Test Line=\"false\" /></CONDITIONS><actions><Execute Line=\"If.Branch = 1\" /></actions>"
       "<else><execute Line=\"If.Branch = 3\" /></else></if>",
       true, 3},
      // None holds, no Else: nothing runs.
      {"<If><Conditions><Test Line=\"false\" /></Conditions><Actions><Execute Line=\"If.Branch = 1\" /></Actions></If>",
       false, 0},
      // More Conditions than Actions: the extra branch is empty and finishes.
      {"<If><Conditions><Test Line=\"false\" /></Conditions><Actions><Execute Line=\"If.Branch = 1\" /></Actions>"
       "<Conditions><Test Line=\"true\" /><Bogus /></Conditions></If>",
       true, 0},
  };
  for (const SCase& c : cases) {
    // Starting from 0, which no branch assigns, an expected 0 means that nothing ran.
    CDialogVars::GetInstance()->SetInt("If.Branch", 0);
    CScriptText text(c.script);
    CStatetment* statetment = CreateStatetmentFromXML(text.Root());
    // The pointer is cast and used below, so the test stops here if the tag was not recognised.
    ASSERT_NE(statetment, nullptr) << c.script;
    std::unique_ptr<CIfBlock> block(static_cast<CIfBlock*>(statetment));
    CStatetmentPath path;
    // Applicable means that some branch would be taken, the Else included. An If that is not
    // applicable still finishes when it is executed.
    EXPECT_EQ(block->IsApplicable(path), c.applicable) << c.script;
    EXPECT_TRUE(block->Execute(path, 0.0f)) << c.script;
    EXPECT_EQ(Var("If.Branch"), c.expected) << c.script;
    EXPECT_EQ(path.GetDepth(), 0);
  }
  CScriptText empty("<Actions />");
  CActionsBlock block(empty.Root());
  CStatetmentPath path;
  // A block without children has nothing to wait for and finishes in its first call.
  EXPECT_TRUE(block.Execute(path, 0.0f));
}

TEST_F(StatetmentBlockTest, RegistryHoldsTheTagsOfThisLayerInTableOrder) {
  RegisterXMLFactories();
  // The look-ups use mixed letter case on purpose, since tags are found whatever their case.
  int execute = FindStatetmentFactoryIndex("execute");
  int ifIndex = FindStatetmentFactoryIndex("IF");
  int interrupt = FindStatetmentFactoryIndex("Interrupt");
  EXPECT_GE(execute, 0);
  EXPECT_LT(execute, ifIndex);
  EXPECT_LT(ifIndex, interrupt);
  // Conditions is read by its If and is not a statement of its own, so it has no factory.
  EXPECT_EQ(FindStatetmentFactoryIndex("Conditions"), -1);
  // Statements, menu items and inventory items have separate tables; a tag of one is unknown to
  // the others.
  EXPECT_EQ(FindMenuItemFactoryIndex("Execute"), -1);
  EXPECT_EQ(FindInventoryItemFactoryIndex("Execute"), -1);
}

TEST_F(LineStatetmentTest, ParsesUpToThreeTokens) {
  struct SCase {
    const char* line;
    const char* name;
    int op;
    int operand;
  };
  // A bare name reads as "+= 0", and a missing operand is 0. Reading a number stops at the first
  // character that does not fit, so +7abc gives 7 and abc gives 0. Tokens after the third are
  // ignored.
  const SCase cases[] = {
      {"Joe.Met += 1", "Joe.Met", LINE_ADD, 1},
      {"   Mixed.Case    EQ   -12  extra tokens", "Mixed.Case", LINE_EQ, -12},
      {"Bare.Name", "Bare.Name", LINE_ADD, 0},
      {"Komi.Level gt", "Komi.Level", LINE_GT, 0},
      {"x = +7abc", "x", LINE_SET, 7},
      {"x le abc", "x", LINE_LE, 0},
      {"x /= 2147483648", "x", LINE_DIV, INT_MIN},  // wraps in 32 bits
  };
  for (const SCase& c : cases) {
    CScriptText text(MakeLine("Test", c.line));
    CTestStatetment line(text.Root());
    EXPECT_EQ(line.GetName(), c.name) << c.line;
    EXPECT_EQ(line.GetOperator(), c.op) << c.line;
    EXPECT_EQ(line.GetOperand(), c.operand) << c.line;
  }
  // The line may equally be a child element.
  CScriptText child(MakeLine("Test", "Child.Form ne 3"), true);
  // The result must be the same as for the attribute form, so all three parts are checked again.
  CTestStatetment test(child.Root());
  EXPECT_EQ(test.GetName(), "Child.Form");
  EXPECT_EQ(test.GetOperator(), LINE_NE);
  EXPECT_EQ(test.GetOperand(), 3);
}

TEST_F(LineStatetmentTest, OperatorsWrapIn32BitsAndDivisionBy0KeepsTheValue) {
  struct SCase {
    int32_t v;
    int op;
    int32_t n;
    int32_t expected;
  };
  // 0x40000000 * 4 is 2^32 and wraps to 0; 65536 * 65537 is 2^32 + 65536 and keeps 65536. Division
  // cuts toward zero, so -7 / 2 is -3. INT_MIN / -1 does not fit in 32 bits and wraps to INT_MIN.
  // Comparisons give 1 or 0.
  const SCase cases[] = {
      {5, LINE_ADD, 3, 8},          {INT_MAX, LINE_ADD, 1, INT_MIN}, {INT_MIN, LINE_SUB, 1, INT_MAX},
      {0x40000000, LINE_MUL, 4, 0}, {65536, LINE_MUL, 65537, 65536}, {-7, LINE_DIV, 2, -3},
      {7, LINE_DIV, -2, -3},        {INT_MIN, LINE_DIV, -1, INT_MIN}, {9, LINE_DIV, 0, 9},
      {9, LINE_SET, -4, -4},        {3, LINE_EQ, 3, 1},               {3, LINE_NE, 3, 0},
      {-1, LINE_GT, 0, 0},          {-1, LINE_LT, 0, 1},              {2, LINE_GE, 2, 1},
      {3, LINE_LE, 2, 0},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(ApplyLineOperator(c.v, c.op, c.n), c.expected) << c.v << " op " << c.op << " " << c.n;
  // The table above has already divided by 0 once, so the console is emptied to make row 0 belong
  // to the call below.
  g_pTextConsole->Clear();
  ApplyLineOperator(9, LINE_DIV, 0);
  // The message is 43 characters long; the comparison takes just these, whatever follows in the
  // row.
  EXPECT_EQ(std::string(g_pTextConsole->GetRow(0), 43), "Division of 9 by 0 in a script line ignored");
  EXPECT_EQ(ParseLineOperator("Ge"), LINE_GE);
  // Equality is written eq, so the C form is no operator and gives -1.
  EXPECT_EQ(ParseLineOperator("=="), -1);
}

TEST_F(LineStatetmentTest, TestsCompareAndExecutesAssign) {
  CDialogVars* vars = CDialogVars::GetInstance();
  vars->SetInt("Line.Value", -7);
  struct SCase {
    const char* tag;
    const char* line;
    bool result;
    int after;
  };
  // The cases share Line.Value and run in order: the first turns -7 into -3 and the Tests must
  // leave it so. In the last, -3 * 2147483647 is -6442450941, which wraps to -2147483645. The
  // words true and false decide a Test by themselves, so "false eq 0" fails without comparing
  // anything.
  const SCase cases[] = {
      {"Execute", "line.value /= 2", true, -3},
      {"Test", "LINE.VALUE eq -3", true, -3},
      {"Test", "Line.Value = 5", false, -3},  // an assignment in a Test changes nothing
      {"Test", "Line.Value", false, -3},
      {"Test", "Line.Value lt", true, -3},  // compares with 0
      {"Test", "Line.Missing ge 0", true, -3},
      {"Test", "TRUE", true, -3},
      {"Test", "false eq 0", false, -3},
      {"Execute", "Line.Value", true, -3},  // "+=" 0
      {"Execute", "Line.Value *= 2147483647", true, -2147483645},
  };
  for (const SCase& c : cases) {
    CScriptText text(MakeLine(c.tag, c.line));
    // The result is null for a tag without a factory, which the next lines rely on for Test.
    std::unique_ptr<CStatetment> line(CreateStatetmentFromXML(text.Root()));
    if (!line)  // Test is read by its Conditions, not a registered tag
      line = std::make_unique<CTestStatetment>(text.Root());
    CStatetmentPath path;
    EXPECT_EQ(line->Execute(path, 0.0f), c.result) << c.line;
    EXPECT_FALSE(path.IsResuming());
    EXPECT_EQ(path.GetDepth(), 0);
    EXPECT_EQ(vars->GetInt("Line.Value", 0), c.after) << c.line;
  }
  // The Test read the missing variable as 0 but must not have created it.
  EXPECT_FALSE(vars->HasInt("Line.Missing"));
  CScriptText bare(MakeLine("Execute", "Line.Created"));
  CExecuteStatetment create(bare.Root());
  CStatetmentPath path;
  EXPECT_TRUE(create.Execute(path, 0.0f));
  EXPECT_TRUE(vars->HasInt("Line.Created"));
  // The default of 5 is there to differ from the stored value: a 0 can only come from the variable
  // that the Execute created.
  EXPECT_EQ(vars->GetInt("Line.Created", 5), 0);
}

TEST_F(StatetmentDeathTest, FatalScriptErrors) {
  // The whole block is built before anything runs, so the unknown tag ends the process even though
  // a valid line stands in front of it.
  CScriptText unknown("<Actions><Execute Line=\"a += 1\" /><Dance /></Actions>");
  EXPECT_EXIT(CActionsBlock block(unknown.Root()), testing::ExitedWithCode(1),
              "actionsblock:18> Could not produce statetment from tag");
  // A line under another attribute name counts as no line at all.
  CScriptText noLine("<Execute Text=\"a += 1\" />");
  EXPECT_EXIT(CExecuteStatetment line(noLine.Root()), testing::ExitedWithCode(1),
              "No line sub tag in statetment Execute");
  // The operator is checked when the statement is built, so a misspelt one is caught even in a
  // line that would never be executed.
  CScriptText badOperator("<Test Line=\"a %= 2\" />");
  EXPECT_EXIT(CTestStatetment line(badOperator.Root()), testing::ExitedWithCode(1),
              "linestatetment:105> Operation %= is not supported");
}

}  // namespace
