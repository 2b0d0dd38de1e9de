// Script variables: names in any letter case, the "ThisQuest." expansion, the
// copies of the game state and the save block of 320 records at slot offset 84.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "Ostrel_src/CTextConsole.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CLineStatetment.h"
#include "dialog/DialogTestSupport.h"
#include "game/CGameData.h"
#include "game/CPetStats.h"
#include "game/CSaveSlot.h"

namespace {

// Exercises the script variable table by direct calls, through the records of a save slot, and
// against the live slot and the pet. Most tests fill a CDialogVars of their own, so their values
// end with the test. The last one works on the shared instance, because executed script lines
// change that table, and it therefore puts the live slot and the pet record back by hand. A
// running quest comes from the dialog manager, which is torn down after every test.
class DialogVarsTest : public testing::Test {
 protected:
  // The manager holds the running quest, so one left over would decide what "ThisQuest." means in
  // the next test. This also runs after tests that did not call Create themselves.
  void TearDown() override { CDialogManager::Destroy(); }
  CSaveDataFolder m_folder;
};
using DialogVarsDeathTest = DialogVarsTest;

// Points into the slot itself, so writes through it change the save block. With 132-byte records
// from offset 84, record 3 starts at 84 + 3 * 132 = 480. The index is not checked; valid ones are
// 0 to 319.
uint8_t* Record(CSaveSlot& slot, int index) {
  return slot.Region(CSaveSlot::OFS_SCRIPT_VARIABLES + index * CSaveSlot::SCRIPT_VARIABLE_SIZE);
}

// The buffer is one byte longer than the 128-byte name field, which leaves room for an end zero
// when the field is full.
std::string RecordName(CSaveSlot& slot, int index) {
  char name[129];
  ReadSaveText(Record(slot, index), 128, name);
  return name;
}

// A script that stays active: stands for a running quest script.
class CRunningScript : public CDialogBlock {
 public:
  using CDialogBlock::CDialogBlock;
  // Fixed at true, so the block counts as active although the test neither starts it nor updates
  // the manager.
  bool IsActive() override { return true; }
};

TEST_F(DialogVarsTest, NamesIgnoreCaseAndReadingCreatesNothing) {
  CDialogVars vars;
  vars.SetInt("luna.moons", 40);
  EXPECT_EQ(vars.GetInt("LUNA.MOONS", 0), 40);
  EXPECT_TRUE(vars.HasInt("Luna.Moons"));
  EXPECT_EQ(vars.GetInt("Never.Written", 17), 17);
  EXPECT_FALSE(vars.HasInt("Never.Written"));
  // Two different names were read above without being stored; a read that inserted its default
  // would make this 2 or more.
  EXPECT_EQ(vars.GetIntCount(), 1);
  // The first spelling is the variable's name; strings are a table of their own.
  vars.SetInt("LUNA.moons", 41);
  // Index 0 is the oldest variable. Writing 41 under another spelling must find that entry and
  // keep its name.
  EXPECT_EQ(vars.GetIntAt(0)->GetName(), "luna.moons");
  EXPECT_EQ(vars.GetString("Luna.Moons"), nullptr);
  vars.SetString("Luna.Moons", "many");
  vars.SetString("LUNA.MOONS", "more");
  EXPECT_STREQ(vars.GetString("luna.moons"), "more");
  // Still 41, so the two string writes under the same name did not touch the integer.
  EXPECT_EQ(vars.GetInt("Luna.Moons", 0), 41);
  // Many names share the 256 chains without mixing up.
  for (int i = 0; i < 1000; ++i)
    vars.SetInt(("Chain." + std::to_string(i)).c_str(), i);
  // Every 37th index samples 28 of the names, 0 to 999. The default -1 is no stored value, so a
  // failed lookup cannot pass for a hit.
  for (int i = 0; i < 1000; i += 37)
    EXPECT_EQ(vars.GetInt(("CHAIN." + std::to_string(i)).c_str(), -1), i);
  EXPECT_EQ(CDialogVars::HashName("A", 256), 65u);
  // The second argument is the modulus: 65 * 32 + 66 = 2146, and 2146 % 20 = 6.
  EXPECT_EQ(CDialogVars::HashName("AB", 20), (65u * 32u + 66u) % 20u);
}

TEST_F(DialogVarsTest, ThisQuestStandsForTheRunningQuest) {
  EXPECT_EQ(CDialogVars::ExpandName("ThisQuest.Stage", "Flowers"), "Flowers.Stage");
  // The placeholder may stand anywhere in the name, but just the first one is replaced.
  EXPECT_EQ(CDialogVars::ExpandName("Done.ThisQuest.ThisQuest.x", "Q"), "Done.Q.ThisQuest.x");
  // A null quest name is accepted as long as the name holds no placeholder.
  EXPECT_EQ(CDialogVars::ExpandName("Plain.Name", nullptr), "Plain.Name");
  CDialogManager::Create();
  CQuestList& quests = CDialogManager::GetInstance()->GetQuests();
  quests.Add(std::make_unique<CRunningScript>("Flowers"));
  quests.SetRunningIndex(0);
  CDialogVars vars;
  vars.SetInt("ThisQuest.Stage", 2);
  EXPECT_TRUE(vars.HasInt("Flowers.Stage"));
  // HasInt looks up the name as given, without expansion; GetInt and SetInt do expand it, as the
  // last read of this group shows.
  EXPECT_FALSE(vars.HasInt("ThisQuest.Stage"));
  EXPECT_EQ(vars.GetInt("thisquest.stage", 0), 0);  // the prefix is matched with its case
  EXPECT_EQ(vars.GetInt("ThisQuest.Stage", 0), 2);
  // A running mission does not count.
  quests.SetRunningIndex(-1);
  CQuestList& missions = CDialogManager::GetInstance()->GetMissions();
  missions.Add(std::make_unique<CRunningScript>("Mission"));
  missions.SetRunningIndex(0);
  EXPECT_EQ(CDialogManager::GetInstance()->GetRunningQuestName(), nullptr);
}

TEST_F(DialogVarsDeathTest, ThisQuestWithoutARunningQuestIsFatal) {
  CDialogVars vars;
  // No quest can be put into the name, so the read ends the process with code 1 instead of
  // returning the default 0. The statement runs in a child process, whose error output must match
  // the text, including the number 67.
  EXPECT_EXIT(vars.GetInt("ThisQuest.Stage", 0), testing::ExitedWithCode(1),
              "dialogvars:67> No quest is currently active");
}

TEST_F(DialogVarsTest, SavesInInsertionOrderAndClearsTheRecordAfterTheLast) {
  CSaveSlot slot;
  // Filled with a visible pattern, so that clearing record 3 can be told from leaving it alone.
  // Record 4 gets a valid old variable, which saving must not touch.
  std::memset(Record(slot, 3), 'q', CSaveSlot::SCRIPT_VARIABLE_SIZE);
  std::memset(Record(slot, 4), 0, CSaveSlot::SCRIPT_VARIABLE_SIZE);
  // Copies five letters without an end zero; the memset before it supplies one.
  std::memcpy(Record(slot, 4), "Stale", 5);
  WriteSaveInt(Record(slot, 4) + 128, 6);
  CDialogVars vars;
  vars.SetInt("First", 1);
  // A name needs its end zero inside the 128 bytes, so 127 characters is the longest that is
  // saved. The skipped variable leaves no gap: "Second" goes to record 1.
  vars.SetInt(std::string(128, 'L').c_str(), 5);  // too long to save: left out, never cut
  vars.SetInt("Second", -2);
  vars.SetInt("Third", 3);
  vars.SaveToGameData(slot);
  EXPECT_EQ(RecordName(slot, 0), "First");
  EXPECT_EQ(RecordName(slot, 1), "Second");
  EXPECT_EQ(ReadSaveInt(Record(slot, 1) + 128), -2);
  EXPECT_EQ(RecordName(slot, 2), "Third");
  for (int i = 0; i < CSaveSlot::SCRIPT_VARIABLE_SIZE; ++i)
    ASSERT_EQ(Record(slot, 3)[i], 0) << i;
  EXPECT_EQ(RecordName(slot, 4), "Stale");

  CDialogVars loaded;
  loaded.SetInt("Old", 9);
  loaded.LoadFromGameData(slot);
  // The default -1 tells a variable kept at 0 from one that was removed.
  EXPECT_EQ(loaded.GetInt("Old", -1), 0);  // kept, at 0
  EXPECT_EQ(loaded.GetInt("Second", 0), -2);
  // Loading reads every non-empty record, also those behind the cleared one.
  EXPECT_EQ(loaded.GetInt("Stale", 0), 6);
  // The sum of 11 also needs records 5 to 319 to be empty in a new slot.
  EXPECT_EQ(loaded.GetIntCount(), 1 + 3 + 1 + 6);  // Old, the three, Stale, the locks
}

TEST_F(DialogVarsTest, ReadsRecordsSpelledOutByteByByte) {
  CSaveSlot slot;
  slot.SetByte(CSaveSlot::OFS_GAME_LOCKS + 0, 1);  // Invent locked
  slot.SetByte(CSaveSlot::OFS_GAME_LOCKS + 5, 0);  // Kitten open
  // The initializer zeroes the rest of the array, which ends the name and clears the bytes up to
  // the value.
  uint8_t record0[132] = {'J', 'o', 'e', '.', 'M', 'e', 't'};  // name[128], zero-terminated
  record0[128] = 0x04;                                            // value, int32 little-endian
  record0[129] = 0x03;
  record0[130] = 0x02;
  record0[131] = 0x01;
  uint8_t record1[132];
  std::memset(record1, 'x', 128);  // a full name field without terminator
  record1[128] = 0xFF;             // value -1
  record1[129] = 0xFF;
  record1[130] = 0xFF;
  record1[131] = 0xFF;
  uint8_t record2[132] = {};  // empty name: skipped
  // The value 7 shows that a record is skipped for its empty name, whatever value it holds.
  record2[128] = 7;
  std::memcpy(Record(slot, 0), record0, 132);
  std::memcpy(Record(slot, 1), record1, 132);
  std::memcpy(Record(slot, 2), record2, 132);
  // 317 records follow the three written by hand, 320 in all; zeroing them keeps the count at the
  // end exact.
  std::memset(Record(slot, 3), 0, 132 * 317);
  CDialogVars vars;
  vars.LoadFromGameData(slot);
  EXPECT_EQ(vars.GetInt("joe.met", 0), 0x01020304);
  // Loading accepts a name that fills all 128 bytes, although saving leaves such a name out.
  EXPECT_EQ(vars.GetInt(std::string(128, 'x').c_str(), 0), -1);
  EXPECT_EQ(vars.GetInt("Invent.Lock", -1), 1);
  EXPECT_EQ(vars.GetInt("Kitten.Lock", -1), 0);
  EXPECT_EQ(vars.GetIntCount(), 2 + 6);
}

TEST_F(DialogVarsTest, StopsAt320VariablesBeforeTheTraderStocks) {
  CSaveSlot slot;
  uint8_t* stocks = slot.Region(CSaveSlot::OFS_TRADER_STOCKS);
  // A known pattern at the start of the stocks makes a record written there visible.
  std::memset(stocks, 0x5A, 16);
  CDialogVars vars;
  // Ten more than fit: Var.320 to Var.329 have no record.
  for (int i = 0; i < 330; ++i)
    vars.SetInt(("Var." + std::to_string(i)).c_str(), i);
  // Emptied first, so that row 0 is the message of this save.
  g_pTextConsole->Clear();
  vars.SaveToGameData(slot);
  // Compares the first 43 characters, the length of the expected text; the rest of the row is
  // ignored.
  EXPECT_EQ(std::string(g_pTextConsole->GetRow(0), 43), "Only 320 variables saved, Var.320 and later");
  EXPECT_EQ(RecordName(slot, 319), "Var.319");
  EXPECT_EQ(ReadSaveInt(Record(slot, 319) + 128), 319);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(stocks[i], 0x5A) << i;
}

TEST_F(DialogVarsTest, CopiesMoodsPetAndLocks) {
  CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  // A full copy, taken before the first write, from which the live slot is restored at the end.
  CSaveSlot saved = live;
  CPetStats* pet = CPetStats::GetInstance();
  const SPetRecord petSaved = pet->Record();
  CDialogVars* vars = CDialogVars::GetInstance();

  // Joe has index 3 in a row of floats, so his mood lies 96 + 12 = 108 bytes into the dressing
  // state. 0.756 becomes 75 below: percentages are cut, not rounded.
  WriteSaveFloat(live.Region(CSaveSlot::OFS_DRESSING_STATE + 96 + 3 * 4), 0.756f);  // Joe
  live.SetInt(CSaveSlot::OFS_OUTFITS_LOCKED, 1);
  pet->Record().mood = 0.5f;
  pet->Record().food = 0.25f;
  pet->SetAgility(4);
  pet->SetStrength(5);
  pet->SetEndurance(6);
  vars->ExportGameState();
  EXPECT_EQ(vars->GetInt("Joe.Mood", 0), 75);
  EXPECT_EQ(vars->GetInt("Matt.Mood", 0), 20);
  EXPECT_EQ(vars->GetInt("Komi.Mood", 0), 50);
  EXPECT_EQ(vars->GetInt("Komi.Food", 0), 25);
  EXPECT_EQ(vars->GetInt("Komi.Strength", 0), 5);
  EXPECT_EQ(vars->GetInt("Komi.Level", 0), 5);
  EXPECT_EQ(vars->GetInt("Outfits.Locked", 0), 1);
  // Moods of a damaged save: NaN is 0, the rest kept within an int.
  const struct {
    float mood;
    int percent;
  } damaged[] = {{std::numeric_limits<float>::quiet_NaN(), 0}, {1e30f, INT32_MAX}, {-1e30f, INT32_MIN}, {-0.5f, -50}};
  for (const auto& c : damaged) {
    WriteSaveFloat(live.Region(CSaveSlot::OFS_DRESSING_STATE + 96 + 3 * 4), c.mood);
    // The variables are copies, so each changed mood needs a new export before it can be read.
    vars->ExportGameState();
    EXPECT_EQ(vars->GetInt("Joe.Mood", 0), c.percent) << c.mood;
  }

  // A line on "Komi.Strength" re-reads the pet; the same name in small letters
  // changes the same variable but leaves the pet alone.
  CScriptText exact(MakeLine("Execute", "Komi.Strength = 8"));
  CScriptText small(MakeLine("Execute", "komi.strength = 11"));
  CExecuteStatetment raise(exact.Root()), lower(small.Root());
  CStatetmentPath path;
  EXPECT_TRUE(raise.Execute(path, 0.0f));
  EXPECT_EQ(pet->GetStrength(), 8);
  EXPECT_FLOAT_EQ(pet->Record().mood, 0.5f);
  EXPECT_TRUE(lower.Execute(path, 0.0f));
  // The variable now says 11 while the pet keeps 8. They agree again after ImportGameState below.
  EXPECT_EQ(vars->GetInt("Komi.Strength", 0), 11);
  EXPECT_EQ(pet->GetStrength(), 8);

  vars->SetInt("Kitten.Lock", 5);
  vars->SetInt("Invent.Lock", 0);
  vars->SetInt("Outfits.Locked", 3);
  vars->ImportGameState();
  EXPECT_EQ(pet->GetStrength(), 11);
  // Locks are stored as 0 or 1, so 5 becomes 1, whereas the outfits value keeps its full 3.
  EXPECT_EQ(live.GetByte(CSaveSlot::OFS_GAME_LOCKS + 5), 1);
  EXPECT_EQ(live.GetByte(CSaveSlot::OFS_GAME_LOCKS + 0), 0);
  EXPECT_EQ(live.GetInt(CSaveSlot::OFS_OUTFITS_LOCKED), 3);

  vars->SetInt("Luna.Items.food", 2);
  vars->ClearItemVars();
  // Clearing sets item variables to 0 and keeps them; a removed one would return -1.
  EXPECT_EQ(vars->GetInt("Luna.Items.food", -1), 0);
  live = saved;
  pet->Record() = petSaved;
}

}  // namespace
