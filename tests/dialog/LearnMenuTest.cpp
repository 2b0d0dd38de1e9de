// The teachers' items in conversations: skills learned for moons through a Learn
// submenu, Isyla's curse rule, leaving the submenu, and pet perks chosen through
// Perk items with their follow-up chats.
#include <gtest/gtest.h>

#include <memory>

#include "dialog/CLearnMenuBlock.h"
#include "dialog/CLunaData.h"
#include "dialog/MenuFixture.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "game/CSkillTable.h"

namespace {

using namespace menu_test;

// Runs teacher conversations from scripted answers and checks what they leave in the skill table,
// moons, perk table, dialog variables and NPC records. A test writes its conversation and chats
// first, calls Load, sets levels and money, then moves on with Start, Step, Take and Close.
// Because the skill, money, pet and perk data live in singletons, the base fixture here restores
// or empties them after each test. The perk fixture builds on it with its own teacher and a perk
// grid, and the death tests cover wrong answers and incomplete items.
enum { FIRECLAWS = 0, STONESKIN = 1, WINDSTROKE = 2, TRIBALCURSE = 7 };

class LearnMenuTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    // The singletons outlive the test, so levels, moons and the pet record are copied here before
    // a test body changes them.
    for (int i = 0; i < CLunaData::SKILL_COUNT; ++i)
      m_skills[i] = CLunaData::GetInstance()->GetSkillLevel(i);
    m_iMoney = GetLunaInventory()->GetMoney();
    m_pet = CPetStats::GetInstance()->Record();
    Data("Dialogs\\Phrases\\phrases.xml", "<Phrases>\r\n"
                                          "  <Phrase Name=\"fireclaws\" Text=\"Fire claws\" />\r\n"
                                          "  <Phrase Name=\"stoneskin\" Text=\"Stone skin\" />\r\n"
                                          "  <Phrase Name=\"wind\" Text=\"Wind stroke\" />\r\n" +
                                              PerkPhrases() + "</Phrases>\r\n");
  }
  // Undoes SetUp in this class first and calls the base TearDown last, because Data and the perk
  // table's Load still need the fixture's data folder.
  void TearDown() override {
    for (int i = 0; i < CLunaData::SKILL_COUNT; ++i)
      CLunaData::GetInstance()->SetSkillLevel(i, m_skills[i]);
    GetLunaInventory()->SetMoney(m_iMoney);
    CPetStats::GetInstance()->Record() = m_pet;
    // The game's perk table goes back to an empty grid.
    Data("World\\Config\\noperks.xml", "<Perks Types=\"0\" Levels=\"0\">\r\n</Perks>\r\n");
    CPerkTable::GetInstance()->Load("World\\Config\\noperks.xml");
    MenuFixture::TearDown();
  }

  // Eleven perk types of one level each: ten of them can be learned.
  static std::string PerkName(int i) { return std::string("perk_") + static_cast<char>('a' + i); }
  // Gives each name from PerkName its shown text: i = 0 yields perk_a with "Perk A", i = 10 yields
  // perk_k with "Perk K". The count must match the grid in LoadPerkGrid.
  static std::string PerkPhrases() {
    std::string text;
    for (int i = 0; i < 11; ++i)
      text += "  <Phrase Name=\"" + PerkName(i) + "\" Text=\"Perk " + static_cast<char>('A' + i) + "\" />\r\n";
    return text;
  }
  // Types="11" has to agree with the number of Type elements added by the loop. A failed ASSERT
  // here leaves only this helper, not the calling test.
  void LoadPerkGrid() {
    std::string text = "<Perks Types=\"11\" Levels=\"1\">\r\n";
    for (int i = 0; i < 11; ++i)
      text += "  <Type><Perk Name=\"" + PerkName(i) + "\" Effect1=\"" + PerkName(i) + "\" /></Type>\r\n";
    Data("World\\Config\\perks.xml", text + "</Perks>\r\n");
    ASSERT_TRUE(CPerkTable::GetInstance()->Load("World\\Config\\perks.xml"));
  }

  // The teacher's menu: 0 Learn (fireclaws, stoneskin, windstroke as "wind"), 1 Return.
  static CXmlElement LearnItem() {
    CXmlElement learn = StdItem("Learn", "LearnHi");
    CXmlElement& menu = learn.Add("Menu");
    menu.Set("Dialog", "Skills").Set("Cost", "Cost").Set("Limit", "Limit").Set("NoMoney", "NoMoney");
    menu.Add("Skill").Set("Name", "fireclaws");
    // Since this element takes no place among the answers, Skills has fireclaws at 0, stoneskin at
    // 1, wind at 2 and the leaving answer at 3.
    menu.Add("Other").Set("Name", "healingskill");  // not a skill of the submenu
    menu.Add("Skill").Set("Name", "stoneskin");
    // Only this skill has a NiceName; for the others the Name itself serves as the phrase key, so
    // fireclaws shows as "Fire claws".
    menu.Add("Skill").Set("Name", "windstroke").Set("NiceName", "wind");
    return learn;
  }
  // Call before Load. The number given to AskChat is its count of answers, so Skills has 4: three
  // skills and one to leave. "Menu.After" counts up only once the whole menu has ended.
  void Teacher(const std::string& npc) {
    Conversation(npc, {Menu("Menu", {LearnItem(), Exit("Return")}), MakeLine("Execute", "Menu.After += 1")});
    Chats(npc, {AskChat("Menu", 2), LineChat("LearnHi"), AskChat("Skills", 4), AskChat("Cost", 2),
                LineChat("Limit"), LineChat("NoMoney"), LineChat("Grumpy")});
  }
  static void Level(int skill, int level) { CLunaData::GetInstance()->SetSkillLevel(skill, level); }
  static int MoonsSpent() {
    return CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_MOONS_SPENT);
  }
  // Turns a null result into "(none)", because building a std::string from null is undefined and a
  // failed comparison should print something readable.
  static std::string Text(const char* name) {
    const char* text = CDialogVars::GetInstance()->GetString(name);
    return text ? text : "(none)";
  }

  int m_skills[CLunaData::SKILL_COUNT] = {};
  int m_iMoney = 0;
  SPetRecord m_pet;
};
using LearnMenuDeathTest = LearnMenuTest;

// Follows one purchase from refusal to success. Both prices checked fit 1000 moons times the next
// level: 3000 for fireclaws from 2 to 3, 1000 for windstroke from 0 to 1.
TEST_F(LearnMenuTest, SkillsAreBoughtLevelByLevel) {
  Teacher("Matt");
  Load();
  Level(FIRECLAWS, 2);
  Level(STONESKIN, 5);
  Level(WINDSTROKE, 0);
  GetLunaInventory()->SetMoney(2999);
  ASSERT_TRUE(Start("Matt"));
  Step();
  ASSERT_TRUE(IsPlaying("Menu"));
  EXPECT_EQ(Offered(), (std::vector<bool>{true, true}));

  // The first lesson is greeted; the next grades are set before the submenu.
  Take(0);
  EXPECT_TRUE(IsPlaying("LearnHi"));
  EXPECT_EQ(Var("fireclaws.NextGrade"), 3);
  // The next grade is simply the level plus one, so it reads 6 at level 5 even though the skill
  // can no longer be chosen.
  EXPECT_EQ(Var("stoneskin.NextGrade"), 6);
  EXPECT_EQ(Var("windstroke.NextGrade"), 1);
  Close();
  ASSERT_TRUE(IsPlaying("Skills"));
  EXPECT_EQ(Offered(), (std::vector<bool>{true, false, true, true}));  // stone skin is at 5

  // 2999 moons do not pay for level 3.
  Take(0);
  EXPECT_TRUE(IsPlaying("NoMoney"));
  EXPECT_EQ(Var("CurrentSpell.Price"), 3000);
  EXPECT_EQ(Text("CurrentSpell.Name"), "fireclaws");
  EXPECT_EQ(Text("CurrentSpell.NiceName"), "Fire claws");
  Close();
  ASSERT_TRUE(IsPlaying("Skills"));

  // 3000 do; "no" keeps them, "yes" buys.
  GetLunaInventory()->SetMoney(3000);
  // Kept as a starting value so that the later check measures only this purchase, whatever the
  // live slot held before.
  const int spent = MoonsSpent();
  Take(0);
  ASSERT_TRUE(IsPlaying("Cost"));
  Take(1);
  EXPECT_TRUE(IsPlaying("Skills"));
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 3000);
  EXPECT_EQ(CSkillTable::GetInstance()->GetLevel("fireclaws"), 2);
  // The first answer picks fireclaws in Skills, the second says yes in Cost.
  Take(0);
  Take(0);
  EXPECT_TRUE(IsPlaying("Skills"));
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 0);
  EXPECT_EQ(Var("Luna.Moons"), 0);
  EXPECT_EQ(CSkillTable::GetInstance()->GetLevel("fireclaws"), 3);
  EXPECT_EQ(Var("fireclaws.NextGrade"), 4);
  EXPECT_EQ(MoonsSpent(), spent + 3000);

  // The NiceName is a phrase.
  Take(2);
  // The purchase left 0 moons, so this choice is refused too, yet the name and price variables are
  // still filled for the chat.
  EXPECT_EQ(Text("CurrentSpell.NiceName"), "Wind stroke");
  EXPECT_EQ(Var("CurrentSpell.Price"), 1000);
  Close();

  // The last answer leaves the submenu; later lessons skip the greeting.
  Take(3);
  ASSERT_TRUE(IsPlaying("Menu"));
  EXPECT_EQ(Record("Matt", CDialogManager::NPC_LEARN_SHOWN), 1);
  Take(0);
  EXPECT_TRUE(IsPlaying("Skills"));
  Take(3);
  // The answer before this one left the submenu; this one is Return in the outer menu, which lets
  // the script run on to "Menu.After".
  Take(1);
  EXPECT_EQ(Var("Menu.After"), 1);
  EXPECT_FALSE(Manager()->IsBusy());
}

// Checks the rule twice per case: through the answers on screen and by asking a separately built
// Learn block. The block is given an empty path, so it must be asked while the conversation with
// that teacher is running.
TEST_F(LearnMenuTest, IsylaTeachesNothingWhileACurseIsAboveLevelOne) {
  Teacher("Isyla");
  Teacher("Matt");
  Load();
  CXmlElement menuElement = Menu("Menu", {LearnItem()});
  CScriptText text(menuElement);
  std::unique_ptr<CStatetment> built(CreateStatetmentFromXML(text.Root()));
  auto* learn = dynamic_cast<CLearnMenuBlock*>(dynamic_cast<CMenuBlock*>(built.get())->GetItem(0));
  ASSERT_NE(learn, nullptr);
  struct SCase {
    const char* npc;
    int curse;
    int skills;  // level of the three skills
    bool offered;
  };
  // Matt with curse 2 still teaches, which shows that the curse rule belongs to Isyla alone; her
  // limit lies between 1 and 2. The last case closes the item by a different route, with all three
  // skills at 5.
  const SCase cases[] = {
      {"Isyla", 2, 0, false}, {"Isyla", 1, 0, true}, {"Matt", 2, 0, true},
      {"Matt", 0, 5, false},  // nothing left to learn
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.npc) + " curse " + std::to_string(c.curse));
    Level(TRIBALCURSE, c.curse);
    for (int skill : {FIRECLAWS, STONESKIN, WINDSTROKE})
      Level(skill, c.skills);
    ASSERT_TRUE(Start(c.npc));
    Step();
    EXPECT_EQ(Offered(), (std::vector<bool>{c.offered, true}));
    CStatetmentPath path;
    // The Learn item follows its submenu: it is available when its skills are, and unavailable
    // when all three are not.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(learn->GetSubMenu().GetItem(i)->IsAvailable(path), c.offered) << i;
    EXPECT_EQ(learn->IsAvailable(path), c.offered);
    // Return ends the conversation, so the next case can start from an idle manager.
    Take(1);
    ASSERT_FALSE(Manager()->IsBusy());
  }
}

// A refusal must not use up the greeting: the menu comes back and the record stays 0, so the first
// real lesson would still play LearnHi.
TEST_F(LearnMenuTest, BadMoodRefusesTheLesson) {
  Teacher("Joe");
  Load();
  ASSERT_TRUE(Start("Joe"));
  SetVar("Joe.Mood", -1);  // below the item's bad mood of 0
  Step();
  Take(0);
  EXPECT_TRUE(IsPlaying("Grumpy"));
  Close();
  EXPECT_TRUE(IsPlaying("Menu"));
  EXPECT_EQ(Record("Joe", CDialogManager::NPC_LEARN_SHOWN), 0);
}

class PerkMenuTest : public LearnMenuTest {
 protected:
  // The chat names must match those written in PerkTeacher. Dropping Name or RepeatDialog makes
  // the item fatal at load.
  static CXmlElement Perk(int i) {
    return CXmlElement("Perk")
        .Set("Name", PerkName(i))
        .Set("ConfirmDialog", "Confirm")
        .Set("RepeatDialog", "Repeat")
        .Set("NoLevelsDialog", "NoLevels")
        .Set("NoPerksDialog", "NoPerks");
  }
  // Items 0 perk A, 1 perk B, 2 perk J, 3 Return.
  void PerkTeacher() {
    Conversation("Ket", {Menu("Menu", {Perk(0), Perk(1), Perk(9), Exit("Return")})});
    // Confirm has three answers although only 0 (yes) and 1 (no) mean something; the third exists
    // for the death test.
    Chats("Ket", {AskChat("Menu", 4), AskChat("Confirm", 3), LineChat("Repeat"), LineChat("NoLevels"),
                  LineChat("NoPerks")});
    Load();
    LoadPerkGrid();
    SPetRecord& pet = CPetStats::GetInstance()->Record();
    pet.agility = pet.strength = pet.endurance = 8;  // level 8: two perk points
  }
};
using PerkMenuDeathTest = PerkMenuTest;

// Spends two points through the menu, then learns the remaining perks directly, to reach each of
// the three follow-up chats: Repeat while a point is left, NoLevels without points, NoPerks when
// nothing is left to learn.
TEST_F(PerkMenuTest, FollowUpChatsTellWhatIsLeft) {
  PerkTeacher();
  ASSERT_TRUE(Start("Ket"));
  Step();
  EXPECT_EQ(Offered(), (std::vector<bool>{true, true, true, true}));
  Take(0);
  ASSERT_TRUE(IsPlaying("Confirm"));
  Take(1);  // no
  EXPECT_TRUE(IsPlaying("Menu"));
  EXPECT_EQ(CPerkTable::GetInstance()->CountLearned(), 0);

  Take(0);
  // Capturing starts after the perk is picked, so only the output of the confirming answer is
  // searched.
  testing::internal::CaptureStdout();
  Take(0);  // yes: one point is left
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Learn perk Perk A"), std::string::npos);
  EXPECT_TRUE(IsPlaying("Repeat"));
  EXPECT_EQ(Var("Komi.LearnPerks"), 1);  // the Komi variables follow
  Close();
  EXPECT_EQ(Offered(), (std::vector<bool>{false, true, true, true}));

  Take(1);
  Take(0);  // no point is left
  EXPECT_TRUE(IsPlaying("NoLevels"));
  EXPECT_EQ(Var("Komi.LearnPerks"), 0);
  Close();

  // The tenth perk: no perk is left to learn.
  for (int i = 2; i < 9; ++i)
    ASSERT_TRUE(CPerkTable::GetInstance()->Learn(("Perk " + std::string(1, static_cast<char>('A' + i))).c_str()));
  EXPECT_EQ(CPerkTable::GetInstance()->CountLearned(), 9);
  // Leaves through Return, so the new conversation builds its menu from the perks as they now
  // stand.
  Take(3);
  ASSERT_TRUE(Start("Ket"));
  Step();
  Take(2);
  Take(0);
  // NoPerks wins over NoLevels, as no point was left before this perk either.
  EXPECT_TRUE(IsPlaying("NoPerks"));
  EXPECT_EQ(Var("Komi.MaxPerks"), 1);
  Close();
  EXPECT_EQ(Offered(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(PerkMenuDeathTest, AnAnswerOtherThanYesOrNoIsFatal) {
  PerkTeacher();
  ASSERT_TRUE(Start("Ket"));
  Step();
  Take(0);
  // EXPECT_DEATH runs the answer in a child process, so the abort does not end the test program.
  EXPECT_DEATH(Take(2), "Invalid dialog call result");
}

TEST_F(LearnMenuDeathTest, ItemsWithoutTheirPartsAreFatalAtLoad) {
  Load();
  // Builds a menu around one item and frees it again; in the cases below the build is expected to
  // abort before the delete.
  auto build = [](const CXmlElement& item) {
    CScriptText text(Menu("Menu", {item}));
    delete CreateStatetmentFromXML(text.Root());
  };
  EXPECT_DEATH(build(StdItem("Learn", "Hi")), "Statetment Learn needs its Menu");
  // NoLevelsDialog and NoPerksDialog are missing as well, but RepeatDialog is the one reported. In
  // the next case the missing Name is reported ahead of it.
  EXPECT_DEATH(build(CXmlElement("Perk").Set("Name", "perk_a").Set("ConfirmDialog", "Confirm")),
               "Statetment Perk needs its RepeatDialog");
  EXPECT_DEATH(build(CXmlElement("Perk").Set("ConfirmDialog", "Confirm")), "Statetment Perk needs its Name");
  // Has the Menu that the first case lacks, so only the missing BadMood can stop it.
  CXmlElement noBadMood("Learn");
  noBadMood.Add("Menu");
  EXPECT_DEATH(build(noBadMood), "Bad mood tag for dialog menu item not found");
}

}  // namespace
