// The villagers' trade, learn and quest thresholds read from the requirements file
// (written with its format writer) and the game state: skill levels, the assigned
// quest and the quests that could start.
#include <gtest/gtest.h>

#include "dialog/CLunaData.h"
#include "dialog/CNPCRequirementsRepository.h"
#include "dialog/QuestFixture.h"
#include "game/CPetStats.h"
#include "tools/formats/RequirementsFiles.h"
#include "world/worldnpc.h"

namespace {

// Each test puts skills, pet, quests and moods into a known state, writes a requirements file into
// the fixture's data folder, loads a fresh repository from it and compares the moods it answers
// with. A mood is a fraction from the file's percent text or from a quest's difficulty, 0 means
// open to anyone, and this constant marks a service that is not on offer. The order matters: game
// state and file come first, the load after them, the queries last.
constexpr float kClosed = CNPCRequirementsRepository::CLOSED;
const char kFile[] = "World\\Config\\npctradelearnquestrequirementsrepository.xml";

class NPCRequirementsTest : public QuestFixture {
 protected:
  // Skill levels and the pet record live in singletons that outlast a test, so they are copied
  // before anything changes. With the skills lowered to 1, a teacher's group counts as unfinished
  // unless a test raises it.
  void SetUp() override {
    QuestFixture::SetUp();
    for (int i = 0; i < CLunaData::SKILL_COUNT; ++i) {
      m_skills[i] = CLunaData::GetInstance()->GetSkillLevel(i);
      CLunaData::GetInstance()->SetSkillLevel(i, 1);
    }
    m_pet = CPetStats::GetInstance()->Record();
  }
  void TearDown() override {
    for (int i = 0; i < CLunaData::SKILL_COUNT; ++i)
      CLunaData::GetInstance()->SetSkillLevel(i, m_skills[i]);
    CPetStats::GetInstance()->Record() = m_pet;
    QuestFixture::TearDown();
  }
  // Writes over the file of an earlier call, so a test can go through several contents. It has no
  // effect on a repository that is already loaded.
  void Requirements(const std::vector<SNPCRequirementsDesc>& npcs, bool childForm = false) {
    Data(kFile, WriteNPCRequirementsFile(npcs, childForm));
  }
  // Returns a new repository by value, so nothing read from an earlier file can leak into the next
  // check.
  static CNPCRequirementsRepository Loaded() {
    CNPCRequirementsRepository repository;
    repository.Load();
    return repository;
  }

  int m_skills[CLunaData::SKILL_COUNT] = {};
  SPetRecord m_pet;
};

TEST_F(NPCRequirementsTest, TradeAndLearnNeedTheirMoodWhenEnabled) {
  struct SCase {
    const char* npc;
    std::optional<SServiceDesc> learn, trade;
    float learnMood, tradeMood;
  };
  // The text is a percentage: "12.5" gives 0.125 and an empty text gives 0. A disabled service is
  // closed whatever its number, and so is one whose entry is absent.
  const SCase cases[] = {
      {"Atli", SServiceDesc{true, "20"}, SServiceDesc{true, "35"}, 0.2f, 0.35f},
      {"ARTUS", SServiceDesc{false, "20"}, SServiceDesc{false, "35"}, kClosed, kClosed},
      {"bobo", std::nullopt, std::nullopt, kClosed, kClosed},
      {"Ailo", SServiceDesc{true, ""}, SServiceDesc{true, "12.5"}, 0.0f, 0.125f},
      {"Matt", SServiceDesc{true, "60"}, std::nullopt, 0.6f, kClosed},  // the curses can still improve
  };
  // The same table runs through both layouts of the file, which must read alike.
  for (bool childForm : {false, true}) {
    SCOPED_TRACE(childForm ? "child form" : "attribute form");
    std::vector<SNPCRequirementsDesc> npcs;
    for (const SCase& c : cases)
      npcs.push_back({c.npc, c.learn, c.trade, std::nullopt});
    Requirements(npcs, childForm);
    const CNPCRequirementsRepository repository = Loaded();
    for (const SCase& c : cases) {
      EXPECT_FLOAT_EQ(repository.GetLearnMood(c.npc), c.learnMood) << c.npc;
      EXPECT_FLOAT_EQ(repository.GetTradeMood(c.npc), c.tradeMood) << c.npc;
      EXPECT_FLOAT_EQ(repository.GetQuestMood(c.npc), kClosed) << c.npc;  // no Quests
    }
  }
}

// Matt closes with skills 4 to 7, Isyla with 0 to 3 and Joe with the pet's attacks. Each near miss
// raises nearly everything else but leaves the teacher's own group incomplete, so a mixed-up group
// would show as a wrong mood.
TEST_F(NPCRequirementsTest, TeachersCloseOnceTheirGroupIsAtLevelFive) {
  struct SCase {
    const char* teacher;
    std::vector<int> skills;  // heroine skills raised to 5
    bool petAttacks;          // the pet's three attacks at 5
    float learnMood;
  };
  const SCase cases[] = {
      {"Matt", {4, 5, 6, 7}, false, kClosed},  // all four curses
      {"Matt", {4, 5, 6}, true, 0.5f},
      {"Isyla", {0, 1, 2, 3}, false, kClosed},  // the attack skills
      {"Isyla", {0, 1, 2, 4, 5, 6, 7}, true, 0.5f},
      {"Joe", {}, true, kClosed},
      {"Joe", {0, 1, 2, 3, 4, 5, 6, 7, 8}, false, 0.5f},
      {"Nil", {0, 1, 2, 3, 4, 5, 6, 7, 8}, true, 0.5f},  // not a teacher
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.teacher) + " " + std::to_string(c.skills.size()));
    // Back to 1 first, or the levels raised for the previous case would count in this one.
    for (int i = 0; i < CLunaData::SKILL_COUNT; ++i)
      CLunaData::GetInstance()->SetSkillLevel(i, 1);
    for (int skill : c.skills)
      CLunaData::GetInstance()->SetSkillLevel(skill, 5);
    // A reference to the shared record, so these writes change the game's pet. The three attacks
    // are set in both cases, which also undoes the previous row.
    SPetRecord& pet = CPetStats::GetInstance()->Record();
    pet.fast = pet.strong = pet.mega = c.petAttacks ? 5 : 1;
    Requirements({{c.teacher, SServiceDesc{true, "50"}, std::nullopt, std::nullopt}});
    EXPECT_FLOAT_EQ(Loaded().GetLearnMood(c.teacher), c.learnMood);
  }
}

TEST_F(NPCRequirementsTest, TheFirstQuestThatCouldStartDecides) {
  // Empty conditions always hold, so NPC and difficulty alone decide whether such a quest counts.
  auto offer = [](const char* npc, const char* difficulty) {
    return QuestStart(npc, difficulty, {Element("Conditions", {}), Element("Actions", {})});
  };
  QuestList({"Easy", "Medium", "Hard", "Plain", "Later"});
  Quest("Easy", {offer("Bobo", "easy")});
  Quest("Medium", {offer("Bobo", "medium"), offer("Ket", "medium")});
  Quest("Hard", {offer("Ket", "hard")});
  Quest("Plain", {offer("Oli", "none")});
  Quest("Later", {QuestStart("Erla", "easy", {Element("Conditions", {MakeLine("Test", "false")}),
                                              Element("Actions", {})})});
  // The quest files must be written by now, and the index below refers to the list this reads.
  Load();
  Manager()->GetQuests().SetActiveIndex(0);  // "Easy" is assigned
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  for (int i = 0; i < NPC_COUNT; ++i)
    WriteSaveFloat(live.Region(kNPCMoods + 4 * i), 0.3f);  // too low for any quest
  // Ket passes over the empty and the unknown name and stops at "Hard", giving 0.8, although
  // "Medium" would ask only 0.7: list order wins, not the lowest mood. Bobo gets 0.7 from
  // "Medium". Erla finds a failing condition and then a quest that others offer, so she stays
  // closed.
  Requirements({
      {"Bobo", std::nullopt, std::nullopt, std::vector<std::string>{"Easy", "Medium"}},  // the assigned one is skipped
      {"Ket", std::nullopt, std::nullopt, std::vector<std::string>{"", "Unknown", "Hard", "Medium"}},
      {"Oli", std::nullopt, std::nullopt, std::vector<std::string>{"Plain"}},
      {"Erla", std::nullopt, std::nullopt, std::vector<std::string>{"Later", "Medium"}},  // nothing for Erla
      {"Nil", std::nullopt, std::nullopt, std::vector<std::string>{}},
  });
  const CNPCRequirementsRepository repository = Loaded();
  EXPECT_FLOAT_EQ(repository.GetQuestMood("Bobo"), 0.7f);
  EXPECT_FLOAT_EQ(repository.GetQuestMood("Ket"), 0.8f);
  EXPECT_FLOAT_EQ(repository.GetQuestMood("Oli"), 0.0f);
  EXPECT_FLOAT_EQ(repository.GetQuestMood("Erla"), kClosed);
  EXPECT_FLOAT_EQ(repository.GetQuestMood("Nil"), kClosed);
  // The thresholds came out although 0.3 is below them, so the check must not depend on the
  // villagers' present moods, nor leave them changed.
  for (int i = 0; i < NPC_COUNT; ++i)
    EXPECT_FLOAT_EQ(GetNPCMood(i), 0.3f) << kNPCTable[i];  // put back
}

TEST_F(NPCRequirementsTest, NPCsMissingFromTheFileStayOpen) {
  // Without a file, and without an "NPCs" root, nothing is read.
  EXPECT_FLOAT_EQ(Loaded().GetTradeMood("Hoka"), 0.0f);
  // Written by hand to get another root element. If it were read, the disabled trade would close
  // Hoka instead of leaving 0.
  Data(kFile, "<Villagers>\r\n  <Hoka><Trade Enabled=\"false\" /></Hoka>\r\n</Villagers>\r\n");
  EXPECT_FLOAT_EQ(Loaded().GetTradeMood("Hoka"), 0.0f);

  Requirements({{"Stranger", SServiceDesc{}, SServiceDesc{}, std::nullopt},  // no villager: skipped
                {"Hoka", std::nullopt, SServiceDesc{true, "10"}, std::nullopt}});
  const CNPCRequirementsRepository repository = Loaded();
  EXPECT_FLOAT_EQ(repository.GetTradeMood("Hoka"), 0.1f);
  // Villagers without an entry keep 0 for the three services, unlike a villager whose entry lacks
  // a service, which is closed.
  for (const char* npc : kNPCTable) {
    if (std::string(npc) == "Hoka")
      continue;
    EXPECT_FLOAT_EQ(repository.GetTradeMood(npc), 0.0f) << npc;
    EXPECT_FLOAT_EQ(repository.GetLearnMood(npc), 0.0f) << npc;
    EXPECT_FLOAT_EQ(repository.GetQuestMood(npc), 0.0f) << npc;
  }
  // A name outside the villagers' table is closed even though the file has an entry for it, and a
  // null name is answered the same way.
  EXPECT_FLOAT_EQ(repository.GetTradeMood("Stranger"), kClosed);
  EXPECT_FLOAT_EQ(repository.GetLearnMood("Stranger"), kClosed);
  EXPECT_FLOAT_EQ(repository.GetQuestMood(nullptr), kClosed);
}

}  // namespace
