// The pet's statistics, experience, jewelry slots and learned perks.
#include "game/CPetStats.h"

#include <cstdint>
#include <cstring>

#include "dialog/CDialogVars.h"
#include "dialog/CInventoryItem.h"
#include "game/CGameData.h"
#include "game/CPerkTable.h"
#include "game/CSaveSlot.h"

// Converts the pet's record to and from its saved bytes and runs the rules for experience, jewelry
// and learned perks. The perk table holds the live perk states, while the record's learnedPerks is
// a copy of them: SaveToSlot collects it before writing, and LoadFromSlot reads it before
// replaying it into the table. Read and Write must use the same offsets, and a change to them
// breaks records already stored. Jewelry is stored by item name, and its bonuses are looked up in
// the item database whenever they are asked for.
void SPetRecord::Read(const uint8_t* bytes) {
  agility = ReadSaveInt(bytes + 0);
  strength = ReadSaveInt(bytes + 4);
  endurance = ReadSaveInt(bytes + 8);
  fast = ReadSaveInt(bytes + 12);
  strong = ReadSaveInt(bytes + 16);
  mega = ReadSaveInt(bytes + 20);
  skillPoints = ReadSaveInt(bytes + 24);
  experience = ReadSaveFloat(bytes + 28);
  statRotation = ReadSaveInt(bytes + 32);
  for (int i = 0; i < JEWELRY_SLOTS; ++i) {
    // Each slot takes 65 bytes, 64 of name and one flag: the slots start at 36, 101 and 166 and
    // end at 231, where alignment follows. In memory an entry is one byte longer for the
    // terminator, so the array cannot be copied as one block.
    const uint8_t* at = bytes + 36 + i * (NAME_SIZE + 1);
    std::memcpy(jewelry[i].name, at, NAME_SIZE);
    jewelry[i].name[NAME_SIZE] = 0;
    jewelry[i].used = at[NAME_SIZE];
  }
  alignment = bytes[231];
  for (int i = 0; i < MAX_LEARNED; ++i)
    learnedPerks[i] = ReadSaveInt(bytes + 232 + i * 4);
  mood = ReadSaveFloat(bytes + 272);
  food = ReadSaveFloat(bytes + 276);
}

void SPetRecord::Write(uint8_t* bytes) const {
  WriteSaveInt(bytes + 0, agility);
  WriteSaveInt(bytes + 4, strength);
  WriteSaveInt(bytes + 8, endurance);
  WriteSaveInt(bytes + 12, fast);
  WriteSaveInt(bytes + 16, strong);
  WriteSaveInt(bytes + 20, mega);
  WriteSaveInt(bytes + 24, skillPoints);
  WriteSaveFloat(bytes + 28, experience);
  WriteSaveInt(bytes + 32, statRotation);
  for (int i = 0; i < JEWELRY_SLOTS; ++i) {
    uint8_t* at = bytes + 36 + i * (NAME_SIZE + 1);
    std::memcpy(at, jewelry[i].name, NAME_SIZE);
    at[NAME_SIZE] = jewelry[i].used;
  }
  bytes[231] = alignment;
  for (int i = 0; i < MAX_LEARNED; ++i)
    WriteSaveInt(bytes + 232 + i * 4, learnedPerks[i]);
  WriteSaveFloat(bytes + 272, mood);
  WriteSaveFloat(bytes + 276, food);
}

CPetStats* CPetStats::GetInstance() {
  static CPetStats instance;
  return &instance;
}

// The game's table is fetched at the time of use, so constructing a CPetStats does not load the
// perk file.
CPerkTable* CPetStats::Perks() const { return m_pPerks ? m_pPerks : CPerkTable::GetInstance(); }

void CPetStats::SetSkillPoints(int n) {
  if (n <= 5)
    m_record.skillPoints = n;
}

int CPetStats::ComputePetLevel(int agility, int strength, int endurance) {
  // Summed wide: statistics read from a save may be anything an int holds.
  const int64_t sum = static_cast<int64_t>(agility) + strength + endurance;
  // A third of the sum of three ints fits an int again, so the cast loses nothing. 2 + 2 + 3 gives
  // level 2.
  return static_cast<int>(sum / 3);
}

void CPetStats::AddExperience(int points) {
  float x = static_cast<float>(points) / 100.0f + m_record.experience;
  // The whole skill points in x. 250 points on an experience of 0.3 give about 2.8: two skill
  // points, and 0.8 stays as the new fraction.
  int n = static_cast<int>(x);
  m_record.experience = x - static_cast<float>(n);
  if (m_record.skillPoints + n < 6) {
    m_record.skillPoints += n;
  } else {
    // Capped: the points that fit are kept, the rest waits just below the next point.
    m_record.skillPoints = 5;
    m_record.experience = 0.99f;
  }
  // The scripts see the game's pet's new skill points at once.
  if (this == GetInstance())
    CDialogVars::GetInstance()->ExportPetData();
}

int CPetStats::NextStatRotation() {
  // The index may come from a save: anything outside 0..2 starts the turn over.
  int current = m_record.statRotation;
  if (current < 0 || current > 2)
    current = 0;
  m_record.statRotation = (current + 1) % 3;
  return current;
}

bool CPetStats::EquipJewelry(const char* name) {
  const CItemDatabase* items = CItemDatabase::GetInstance();
  if (!name || items->GetType(name) != ITEM_JEWELRY)
    return false;
  const auto* jewelry = dynamic_cast<const CJewelry*>(items->GetItem(name));
  if (!jewelry)
    return false;
  int slot = -1;
  if (jewelry->m_bNecklace) {
    if (!m_record.jewelry[1].used)
      slot = 1;
  } else if (!m_record.jewelry[0].used) {
    slot = 0;
  } else if (!m_record.jewelry[2].used) {
    slot = 2;
  }
  if (slot < 0)
    return false;
  SPetRecord::SJewelry& entry = m_record.jewelry[slot];
  // ClearJewelrySlot leaves the old name behind, so the field is wiped first; the zeros also
  // terminate a name cut at 63 characters.
  std::memset(entry.name, 0, sizeof(entry.name));
  std::strncpy(entry.name, name, SPetRecord::NAME_SIZE - 1);
  entry.used = 1;
  return true;
}

void CPetStats::ClearJewelrySlot(int slot) {
  if (slot >= 0 && slot < SPetRecord::JEWELRY_SLOTS)
    m_record.jewelry[slot].used = 0;
}

namespace {

// The sum of one bonus over the used jewellery slots.
int SumJewelry(const SPetRecord& record, int CJewelry::*bonus) {
  int sum = 0;
  for (const SPetRecord::SJewelry& slot : record.jewelry) {
    if (!slot.used)
      continue;
    // The cast gives null for an item of another class and for a null pointer, and the slot then
    // adds 0.
    const auto* jewelry = dynamic_cast<const CJewelry*>(CItemDatabase::GetInstance()->GetItem(slot.name));
    if (jewelry)
      sum += jewelry->*bonus;
  }
  return sum;
}

}  // namespace

int CPetStats::GetJewelryAgility() const { return SumJewelry(m_record, &CJewelry::m_iAgility); }
int CPetStats::GetJewelryStrength() const { return SumJewelry(m_record, &CJewelry::m_iStrength); }
int CPetStats::GetJewelryEndurance() const { return SumJewelry(m_record, &CJewelry::m_iEndurance); }

const char* CPetStats::GetJewelryName(int slot) const {
  if (slot < 0 || slot >= SPetRecord::JEWELRY_SLOTS || !m_record.jewelry[slot].used)
    return nullptr;
  return m_record.jewelry[slot].name;
}

const int32_t* CPetStats::GetLearnedPerks() {
  CollectLearnedPerks();
  return m_record.learnedPerks;
}

void CPetStats::CollectLearnedPerks() {
  CPerkTable* perks = Perks();
  int count = 0;
  for (int cell = 0; cell < perks->GetCellCount() && count < SPetRecord::MAX_LEARNED; ++cell)
    if (perks->IsLearned(cell))
      m_record.learnedPerks[count++] = cell;
  // The filler overwrites what an earlier, longer list left behind; ApplyLearnedPerks skips it as
  // an index outside the grid.
  for (int i = count; i < SPetRecord::MAX_LEARNED; ++i)
    m_record.learnedPerks[i] = -1;
}

void CPetStats::ApplyLearnedPerks() {
  CPerkTable* perks = Perks();
  perks->ResetAll();
  // LearnByIndex refuses a cell whose lower level is not learned, so the ascending order from
  // CollectLearnedPerks matters: with 5 levels per type, cell 1 succeeds only after cell 0. A
  // refused cell stays unlearned without a message.
  for (int32_t cell : m_record.learnedPerks)
    if (cell >= 0 && cell < perks->GetCellCount())
      perks->LearnByIndex(cell);
}

void CPetStats::SaveToSlot() {
  CollectLearnedPerks();
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  m_record.Write(slot.Region(CSaveSlot::OFS_PET_RECORD));
  // The level follows from the base statistics, so LoadFromSlot has no need to read it back.
  slot.SetInt(CSaveSlot::OFS_PET_LEVEL, GetLevel());
}

void CPetStats::LoadFromSlot() {
  m_record.Read(CGameData::GetInstance()->GetLiveSlot().Region(CSaveSlot::OFS_PET_RECORD));
  ApplyLearnedPerks();
}
