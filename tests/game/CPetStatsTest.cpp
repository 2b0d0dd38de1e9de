// The pet's statistics and experience, its record as the save slot stores it, the
// perk grid read from a perk file, and the skill table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "dialog/CDialogVars.h"
#include "dialog/CLunaData.h"
#include "game/CGameData.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "game/CSkillTable.h"
#include "game/SaveDataFolder.h"

namespace {

// Checks how the pet's numbers, perks and skills change and how they survive a trip through stored
// bytes. Record tests go from raw values through the accessors and back to bytes. Perk tests write
// a small grid file with matching phrases, load it, and compare the whole grid as a string of
// state digits. Some tests change process-wide instances, so they put values back at the end for
// the tests that follow.
TEST(PetStatsTest, ExperienceMakesSkillPointsUpToFive) {
  // One experience is a hundredth of a skill point, added to the points and fraction already
  // there. From 2 points and 0.5, 50 experience gives 3.0: 3 points, fraction 0. From 3 points,
  // 400 would give 7, so the result is 5 points and 0.99.
  const struct {
    int startPoints;
    float startFraction;
    int experience;
    int points;
    float fraction;
  } cases[] = {
      {0, 0.0f, 250, 2, 0.5f},   // 100 points make one skill point
      {2, 0.5f, 50, 3, 0.0f},    // the fraction carries
      {5, 0.0f, 100, 5, 0.99f},  // at the cap the fraction waits below the next point
      {5, 0.0f, 50, 5, 0.5f},    // below a whole point nothing is capped
      {4, 0.0f, 100, 5, 0.0f},   // reaching 5 exactly
      {3, 0.0f, 400, 5, 0.99f},  // past the cap: the points that fit are kept
      {0, 0.0f, 0, 0, 0.0f},
  };
  for (const auto& c : cases) {
    CPetStats pet;
    pet.SetSkillPoints(c.startPoints);
    pet.Record().experience = c.startFraction;
    pet.AddExperience(c.experience);
    EXPECT_EQ(pet.GetSkillPoints(), c.points) << c.startPoints << " + " << c.experience;
    EXPECT_FLOAT_EQ(pet.GetExperience(), c.fraction) << c.startPoints << " + " << c.experience;
  }
}

// The game's pet tells the scripts its new skill points as soon as it gains them.
TEST(PetStatsTest, ExperienceOfTheGamesPetReachesTheScripts) {
  CPetStats* pet = CPetStats::GetInstance();
  // A copy, not a reference, so it still holds the old values when the shared pet is restored
  // below.
  const SPetRecord saved = pet->Record();
  CDialogVars* vars = CDialogVars::GetInstance();
  pet->Record() = SPetRecord();
  vars->SetInt("Komi.SkillPoints", 0);
  pet->AddExperience(250);
  EXPECT_EQ(vars->GetInt("Komi.SkillPoints", -1), 2);
  pet->Record() = saved;
  vars->SetInt("Komi.SkillPoints", 0);
}

// Statistics from a save may be anything an int holds: the level's sum never wraps.
TEST(PetStatsTest, LevelOfHugeStatistics) {
  // The level is a third of the sum, computed wider than 32 bits. In the second row 2 x 2147483647
  // + 1 = 4294967295, and a third of that is 1431655765. In the last row the sum is -1, which
  // truncates to 0.
  const struct {
    int a, s, e, level;
  } cases[] = {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
               {INT32_MAX, INT32_MAX, 1, 1431655765},
               {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
               {INT32_MAX, INT32_MIN, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(CPetStats::ComputePetLevel(c.a, c.s, c.e), c.level) << c.a << " " << c.s << " " << c.e;
    CPetStats pet;
    pet.SetAgility(c.a);
    pet.SetStrength(c.s);
    pet.SetEndurance(c.e);
    EXPECT_EQ(pet.GetLevel(), c.level);
  }
}

// A raised-statistic index from a save outside 0..2 starts the turn over at agility.
TEST(PetStatsTest, ARotationFromASaveOutsideItsRangeStartsOver) {
  for (int saved : {-5, 3, INT32_MAX, INT32_MIN}) {
    CPetStats pet;
    // Written straight into the record, because that is how an out-of-range value would arrive
    // from a save.
    pet.Record().statRotation = saved;
    EXPECT_EQ(pet.TakeNextRaisedStat(), 0) << saved;
    EXPECT_EQ(pet.TakeNextRaisedStat(), 1) << saved;
  }
}

TEST(PetStatsTest, LevelSkillPointsAndRotation) {
  CPetStats pet;
  pet.SetAgility(6);
  pet.SetStrength(3);
  pet.SetEndurance(2);
  // (6 + 3 + 2) / 3 = 11 / 3, rounded down to 3.
  EXPECT_EQ(pet.GetLevel(), 3);
  EXPECT_EQ(CPetStats::ComputePetLevel(1, 1, 0), 0);
  pet.SetSkillPoints(4);
  // A value above five is dropped, not clamped: the points stay 4 and do not become 5.
  pet.SetSkillPoints(6);  // ignored
  EXPECT_EQ(pet.GetSkillPoints(), 4);
  for (int expected : {0, 1, 2, 0, 1})
    EXPECT_EQ(pet.NextStatRotation(), expected);
}

// The 280-byte record spelled out field by field.
TEST(PetStatsTest, ReadsAHandLaidRecord) {
  // Zero-filled so that the unused name bytes and the padding byte at 231 have a known value for
  // the final comparison.
  uint8_t bytes[280] = {};
  const uint8_t head[] = {
      6,  0, 0, 0,           // 0 agility 6
      3,  0, 0, 0,           // 4 strength 3
      2,  0, 0, 0,           // 8 endurance 2
      4,  0, 0, 0,           // 12 fast attack 4
      5,  0, 0, 0,           // 16 strong attack 5
      1,  0, 0, 0,           // 20 mega attack 1
      3,  0, 0, 0,           // 24 skill points 3
      0,  0, 0, 0x3F,        // 28 experience 0.5
      2,  0, 0, 0,           // 32 rotation 2
  };
  std::memcpy(bytes, head, sizeof head);
  // Each jewelry slot takes 65 bytes, a 64-byte name and a used flag, so the slots start at 36,
  // 101 and 166. They end at 231, and one padding byte aligns the perks to 232.
  std::memcpy(bytes + 36, "ring", 4);           // 36 jewelry 0 name
  bytes[100] = 1;                               // 100 jewelry 0 used
  // All 64 bytes are filled, leaving no terminator in the stored field; the reader has to supply
  // one.
  std::memset(bytes + 101, 'n', 64);            // 101 jewelry 1 name, the whole field
  bytes[165] = 1;                               // 165 jewelry 1 used
  std::memcpy(bytes + 166, "old", 3);           // 166 jewelry 2 name
  bytes[230] = 0;                               // 230 jewelry 2 unused
  const uint8_t tail[] = {
      7,    0,    0,    0,     // 232 learned perk 7
      0xFF, 0xFF, 0xFF, 0xFF,  // 236 -1
  };
  std::memcpy(bytes + 232, tail, sizeof tail);
  std::memset(bytes + 240, 0xFF, 32);          // 240 the other eight: -1
  const uint8_t moodFood[] = {0, 0, 0x40, 0x3F, 0, 0, 0x80, 0x3E};  // 272 mood 0.75, 276 food 0.25
  std::memcpy(bytes + 272, moodFood, sizeof moodFood);

  CPetStats pet;
  pet.Record().Read(bytes);
  const SPetRecord& r = pet.Record();
  EXPECT_EQ(r.agility, 6);
  EXPECT_EQ(r.strength, 3);
  EXPECT_EQ(r.endurance, 2);
  EXPECT_EQ(r.fast, 4);
  EXPECT_EQ(r.strong, 5);
  EXPECT_EQ(r.mega, 1);
  EXPECT_EQ(r.skillPoints, 3);
  EXPECT_FLOAT_EQ(r.experience, 0.5f);
  EXPECT_EQ(r.statRotation, 2);
  EXPECT_STREQ(pet.GetJewelryName(0), "ring");
  EXPECT_EQ(std::string(pet.GetJewelryName(1)), std::string(64, 'n'));  // terminated after its field
  // The name bytes "old" are present, but the used flag is 0, so the slot counts as empty.
  EXPECT_EQ(pet.GetJewelryName(2), nullptr);
  EXPECT_EQ(pet.GetJewelryName(3), nullptr);
  EXPECT_EQ(r.learnedPerks[0], 7);
  for (int i = 1; i < 10; ++i)
    EXPECT_EQ(r.learnedPerks[i], -1);
  EXPECT_FLOAT_EQ(r.mood, 0.75f);
  EXPECT_FLOAT_EQ(r.food, 0.25f);
  pet.ClearJewelrySlot(0);
  EXPECT_EQ(pet.GetJewelryName(0), nullptr);
  // Clearing a slot leaves its name bytes in the record. Setting the flag again is therefore
  // enough to make the record equal to the original bytes.
  pet.Record().jewelry[0].used = 1;
  uint8_t again[280];
  pet.Record().Write(again);
  // Also proves that the name in the unused slot and the padding byte are written back as they
  // were read.
  EXPECT_EQ(std::memcmp(again, bytes, 280), 0);
}

// A perk file of `types` x `levels`, every perk named "p<type><level>".
std::string PerkFile(int types, int levels, const std::string& learned = "") {
  std::string text = "<Perks Types=\"" + std::to_string(types) + "\" Levels=\"" + std::to_string(levels) + "\">\r\n";
  for (int t = 0; t < types; ++t) {
    text += "  <Type>\r\n";
    for (int l = 0; l < levels; ++l) {
      std::string id = std::to_string(t) + std::to_string(l);
      // A plain substring search, so ids in the list need blanks between them: "0010" would also
      // mark 01.
      bool isLearned = learned.find(id) != std::string::npos;
      text += "    <Perk Name=\"p" + id + "\" Effect1=\"e" + id + "\"" + (t == 0 ? " Effect2=\"second\"" : "") +
              (isLearned ? " Learned=\"true\"" : "") + " />\r\n";
    }
    text += "  </Type>\r\n";
  }
  return text + "</Perks>\r\n";
}

std::string PerkPhrases(int types, int levels) {
  // The doubled blanks and the SKIPME words in either case must vanish from the display text,
  // which becomes "Twice as strong".
  std::string text = "<Phrase Name=\"second\" Text=\"Twice SKIPME  as  skipme strong\" />\r\n";
  for (int t = 0; t < types; ++t)
    for (int l = 0; l < levels; ++l) {
      std::string id = std::to_string(t) + std::to_string(l);
      text += "<Phrase Name=\"p" + id + "\" Text=\"Perk " + id + "\" />\r\n";
      text += "<Phrase Name=\"e" + id + "\" Text=\"Effect " + id + "\" />\r\n";
    }
  return text;
}

class PerkTableTest : public testing::Test {
 protected:
  PerkTableTest() : folder(PerkPhrases(5, 5)) {}
  void LoadGrid(int types, int levels, const std::string& learned = "") {
    folder.Dir().Write("QW_BigFile\\World\\Config\\perks.xml", PerkFile(types, levels, learned));
    ASSERT_TRUE(table.Load("World\\Config\\perks.xml"));
  }
  // Cells run level by level within a type. With 3 levels, type 2 level 1 is 1 + 2 x 3 = 7. The
  // level count comes from the table, so a grid must be loaded first.
  int Cell(int type, int level) const { return level + type * table.GetLevels(); }
  // States of the grid, one digit per cell, types separated by blanks.
  std::string States() const {
    // In the digits 0 is learned, 1 can be learned now and 2 is locked.
    std::string text;
    for (int t = 0; t < table.GetTypes(); ++t) {
      if (t)
        text += ' ';
      for (int l = 0; l < table.GetLevels(); ++l)
        text += static_cast<char>('0' + table.GetState(Cell(t, l)));
    }
    return text;
  }

  CSaveDataFolder folder;
  CPerkTable table;
};

TEST_F(PerkTableTest, ReadsTheGridAndItsDisplayTexts) {
  LoadGrid(4, 3);
  EXPECT_EQ(table.GetCellCount(), 12);
  const CPerkTable::SPerk* perk = table.GetPerk(Cell(2, 1));
  ASSERT_NE(perk, nullptr);
  EXPECT_STREQ(perk->name, "Perk 21");
  EXPECT_STREQ(perk->effect1, "Effect 21");
  EXPECT_STREQ(perk->effect2, " ");  // no Effect2
  EXPECT_STREQ(table.GetPerk(Cell(0, 2))->effect2, "Twice as strong");
  // Twelve cells are numbered 0 to 11, so 12 is the first index past the end.
  EXPECT_EQ(table.GetPerk(12), nullptr);
  EXPECT_EQ(table.GetPerk(-1), nullptr);
  // The lookup goes by the display text from the phrases, in any letter case, not by the name
  // "p21" in the file.
  EXPECT_EQ(table.FindPerk("PERK 21"), Cell(2, 1));
  EXPECT_EQ(table.FindPerk("Perk 99"), -1);
  EXPECT_FALSE(table.Learn("Perk 99"));
  EXPECT_EQ(table.CountLearned(), 0);
  EXPECT_FALSE(CPerkTable().Load("World\\Config\\missing.xml"));
}

TEST_F(PerkTableTest, LevelsAdmitTypesMinusLevelMinusOneLearnedPerks) {
  LoadGrid(4, 3);
  EXPECT_EQ(States(), "122 122 122 122");
  EXPECT_FALSE(table.LearnByIndex(Cell(0, 1)));  // locked until level 0 of its type is learned
  EXPECT_TRUE(table.Learn("perk 00"));
  EXPECT_EQ(States(), "012 122 122 122");
  EXPECT_FALSE(table.Learn("Perk 00"));  // already learned
  EXPECT_TRUE(table.Learn("Perk 10"));
  EXPECT_TRUE(table.Learn("Perk 20"));
  // Level 0 holds 3 = 4 - 0 - 1: the fourth type's first cell locks.
  EXPECT_EQ(States(), "012 012 012 222");
  EXPECT_TRUE(table.Learn("Perk 01"));
  EXPECT_TRUE(table.Learn("Perk 11"));
  // Level 1 holds 2 = 4 - 1 - 1.
  EXPECT_EQ(States(), "001 001 022 222");
  EXPECT_EQ(table.CountLearned(), 5);
  EXPECT_EQ(table.CountLearnedAtLevel(1), 2);
  EXPECT_TRUE(table.IsPerkAvailable("Perk 02"));
  EXPECT_FALSE(table.IsPerkAvailable("Perk 22"));
  EXPECT_FALSE(table.IsPerkAvailable("nothing"));
  table.ResetAll();
  EXPECT_EQ(States(), "122 122 122 122");
}

TEST_F(PerkTableTest, LearnedMarksOfTheFile) {
  LoadGrid(4, 3, "00 01 30");
  EXPECT_EQ(States(), "001 122 122 012");
}

TEST_F(PerkTableTest, FreePerkPoints) {
  LoadGrid(4, 3, "00 10");
  // Free points are level / perLevel minus the two learned perks: 12 / 4 - 2 = 1. The earned
  // points stop at ten, so level 100 gives 10 - 2 = 8, not 23. A negative level or a zero divisor
  // earns nothing, which leaves -2.
  const struct {
    int level, perLevel, free;
  } cases[] = {{8, 4, 0}, {12, 4, 1}, {100, 4, -2 + 10}, {3, 4, -2}, {-4, 4, -2}, {8, 0, -2}};
  for (const auto& c : cases)
    EXPECT_EQ(table.GetFreePerkPoints(c.level, c.perLevel), c.free) << c.level << "/" << c.perLevel;
}

TEST_F(PerkTableTest, PetCollectsAndAppliesLearnedPerks) {
  LoadGrid(4, 3, "00 01 10");
  CPetStats pet(&table);
  const int32_t* learned = pet.GetLearnedPerks();
  EXPECT_EQ(learned[0], Cell(0, 0));
  EXPECT_EQ(learned[1], Cell(0, 1));
  EXPECT_EQ(learned[2], Cell(1, 0));
  EXPECT_EQ(learned[3], -1);
  // Indices from a save file: those outside the grid are skipped.
  const int32_t stored[10] = {Cell(2, 0), 12, -7, 1000000, Cell(2, 1), -1, -1, -1, -1, -1};
  std::memcpy(pet.Record().learnedPerks, stored, sizeof stored);
  // Applying replaces the grid's learned perks and does not add to them: types 0 and 1, learned in
  // the file, are back at 122.
  pet.ApplyLearnedPerks();
  EXPECT_EQ(States(), "122 122 001 122");
}

using PerkTableDeathTest = PerkTableTest;

TEST_F(PerkTableDeathTest, MorePerksThanAnnouncedIsMalformed) {
  folder.Dir().Write("QW_BigFile\\World\\Config\\types.xml",
                     "<Perks Types=\"2\" Levels=\"2\"><Type></Type><Type></Type><Type><Perk Name=\"p00\" Effect1=\"e00\" />"
                     "</Type></Perks>");
  folder.Dir().Write("QW_BigFile\\World\\Config\\levels.xml",
                     "<Perks Types=\"1\" Levels=\"1\"><Type><Perk Name=\"p00\" Effect1=\"e00\" /><Perk Name=\"p01\" /></Type>"
                     "</Perks>");
  // The announced cell count, 100000 x 100000, does not fit in 32 bits, so the size has to be
  // refused before it is used.
  folder.Dir().Write("QW_BigFile\\World\\Config\\huge.xml", "<Perks Types=\"100000\" Levels=\"100000\"></Perks>");
  // Each load ends the process, so EXPECT_EXIT runs it in a child. The dots in the pattern stand
  // for the backslashes of the path.
  for (const char* file : {"World\\Config\\types.xml", "World\\Config\\levels.xml", "World\\Config\\huge.xml"})
    EXPECT_EXIT(table.Load(file), testing::ExitedWithCode(1), "Malformed file World.Config.(types|levels|huge)")
        << file;
}

TEST(SkillTableTest, PricesAndLevels) {
  CSkillTable* skills = CSkillTable::GetInstance();
  const struct {
    int level, price;
  } prices[] = {{0, 666666}, {1, 1000}, {3, 3000}, {5, 5000}, {6, 666666}, {-1, 666666}};
  for (const auto& p : prices)
    EXPECT_EQ(skills->GetPrice(p.level), p.price) << p.level;
  EXPECT_EQ(skills->GetLevel("HealingSkill"), 1);
  EXPECT_EQ(skills->GetLevel("unknown"), 0);
  EXPECT_EQ(skills->GetMaxLevel("fireclaws"), 5);
}

TEST(SkillTableTest, IncreaseStopsAtFive) {
  CSkillTable* skills = CSkillTable::GetInstance();
  CLunaData* luna = CLunaData::GetInstance();
  CPetStats* pet = CPetStats::GetInstance();
  const SPetRecord savedPet = pet->Record();
  EXPECT_FALSE(skills->HasCurseAboveLevel1());
  // Seven raises overshoot the cap of five, so the last ones must have no effect.
  for (int i = 0; i < 7; ++i) {
    skills->Increase("TribalCurse");
    skills->Increase("mega");
  }
  // TribalCurse is kept at index 7 of Luna's skills, while "mega" goes to the pet's record.
  EXPECT_EQ(luna->GetSkillLevel(7), 5);
  EXPECT_EQ(skills->GetLevel("tribalcurse"), 5);
  EXPECT_EQ(pet->GetMega(), 5);
  EXPECT_TRUE(skills->HasCurseAboveLevel1());
  EXPECT_TRUE(skills->CanImproveCurse());
  // Mega is at its cap here, but fast and strong still have room.
  EXPECT_TRUE(skills->CanImprovePetAttack());
  for (int i = 0; i < 5; ++i)
    for (const char* name : {"fireclaws", "stoneskin", "windstroke", "heroicmotivation", "fast", "strong"})
      skills->Increase(name);
  EXPECT_FALSE(skills->CanImproveAttackSkill());
  EXPECT_FALSE(skills->CanImprovePetAttack());
  // Luna's skills are not saved beforehand as the pet's record is; they are set to fixed values, 1
  // at index 8 and 0 elsewhere.
  for (int i = 0; i < CLunaData::SKILL_COUNT; ++i)
    luna->SetSkillLevel(i, i == 8 ? 1 : 0);
  pet->Record() = savedPet;
}

}  // namespace
