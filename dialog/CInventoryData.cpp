// Inventories of Luna and their save block.
#include "dialog/CInventoryData.h"

#include <strings.h>

#include <algorithm>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CLunaData.h"
#include "dialog/NPCTable.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "resources/xml.h"

namespace {

// One saved slot takes 68 bytes: the name field of 64, then the count as a 4-byte integer.
// SaveSlots and LoadSlots walk the block in these steps, so slot 3 starts at byte 204. Changing a
// size moves every later record and makes existing saves unreadable.
constexpr int kNameSize = 64;
constexpr int kRecordSize = kNameSize + 4;
constexpr size_t kMaxSavedName = kNameSize - 1;

bool SameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

bool CInventoryData::AddItem(const char* name, int count) { return AddInRange(name, count, 0, GetSlotCount() - 1); }

void CInventoryData::Clear() {
  for (SSlot& slot : m_slots)
    slot.count = 0;
}

// The whole range is searched for the item before a free slot is considered, so an item in slot 5
// grows there even when slot 2 is free. Taking away works through a negative count: 3 with -5
// added gives 0, which frees the slot and still returns true.
bool CInventoryData::AddInRange(const char* name, int count, int first, int last) {
  // Both ends are inclusive and are cut to the real slots: with seven slots, 0..20 becomes 0..6. A
  // range that ends up reversed runs neither loop and gives false.
  first = std::max(first, 0);
  last = std::min(last, GetSlotCount() - 1);
  for (int i = first; i <= last; ++i) {
    SSlot& slot = m_slots[i];
    if (!slot.IsEmpty() && SameName(slot.name, name)) {
      slot.count = std::max(slot.count + count, 0);
      return true;
    }
  }
  for (int i = first; i <= last; ++i) {
    SSlot& slot = m_slots[i];
    // Removal leaves the old name in the slot, so a count of 0 alone makes it free for another
    // item.
    if (slot.count != 0 && !slot.name.empty())
      continue;
    slot.count = count;
    slot.name = name;
    return true;
  }
  return false;
}

int CInventoryData::GetCount(const char* name) const {
  for (const SSlot& slot : m_slots) {
    if (!slot.IsEmpty() && SameName(slot.name, name))
      return slot.count;
  }
  return 0;
}

void CInventoryData::RemoveOne(const char* name) {
  for (SSlot& slot : m_slots) {
    // The test lets only counts of 1 or more through, so the decrement stops at 0.
    if (!slot.IsEmpty() && SameName(slot.name, name))
      --slot.count;
  }
}

void CInventoryData::RemoveAll(const char* name) {
  for (SSlot& slot : m_slots) {
    if (!slot.IsEmpty() && SameName(slot.name, name))
      slot.count = 0;
  }
}

void CInventoryData::RemoveItemsOfType(int type) {
  for (SSlot& slot : m_slots) {
    // The type is looked up by name on each call and is not kept in the slot, so the item database
    // has to be loaded first. A name it doesn't know counts as ITEM_VALUABLE and is removed along
    // with that type.
    if (!slot.IsEmpty() && CItemDatabase::GetInstance()->GetType(slot.name.c_str()) == type)
      slot.count = 0;
  }
}

void CInventoryData::SaveSlots(unsigned char* at) const {
  for (const SSlot& slot : m_slots) {
    if (slot.count > 0 && slot.name.size() > kMaxSavedName) {
      // Cut short it would name another item: the slot is saved empty instead.
      GetDebugConsole()->Printf("Item %.32s... too long to save", slot.name.c_str());
      WriteSaveInt(at + kNameSize, 0);
    } else if (slot.count > 0) {
      WriteSaveText(at, kNameSize, slot.name.c_str());
      WriteSaveInt(at + kNameSize, slot.count);
    } else {
      // Only the count is written here, so the name bytes of an earlier save may remain in the
      // field. LoadSlots tests the count first and never reads them.
      WriteSaveInt(at + kNameSize, 0);
    }
    at += kRecordSize;
  }
}

void CInventoryData::LoadSlots(const unsigned char* at) {
  // The qualified call bypasses CGirlData::Clear, which would also zero the money that
  // LoadFromGameData has just read.
  CInventoryData::Clear();
  for (SSlot& slot : m_slots) {
    int count = ReadSaveInt(at + kNameSize);
    if (count > 0) {
      // The last byte of the field always ends the name.
      char name[kNameSize];
      ReadSaveText(at, kMaxSavedName, name);
      slot.name = name;
      slot.count = count;
    } else {
      slot.count = 0;
    }
    at += kRecordSize;
  }
}

bool CGirlData::AddItem(const char* name, int count) {
  // An unknown name comes back as ITEM_VALUABLE and so goes to the common slots.
  int type = CItemDatabase::GetInstance()->GetType(name);
  if (type == ITEM_MISSION || type == ITEM_QUEST) {
    SSlot& slot = GetSlot(type == ITEM_MISSION ? MISSION_SLOT : QUEST_SLOT);
    slot.count = count;
    slot.name = name;
    return true;
  }
  return AddInRange(name, count, 2, SLOT_COUNT - 1);
}

void CGirlData::Clear() {
  CInventoryData::Clear();
  m_iMoney = 0;
}

void CGirlData::AddMoney(int delta) {
  m_iMoney = std::max(m_iMoney + delta, 0);
  if (delta < 0) {
    CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
    // The delta is negative here, so subtracting it raises the counter: paying 30 adds 30 to the
    // moons spent. Income leaves the counter alone.
    live.SetInt(CSaveSlot::OFS_MOONS_SPENT, live.GetInt(CSaveSlot::OFS_MOONS_SPENT) - delta);
  }
}

void CGirlData::AddMoneyDebugVar() { g_DebugVarManager.AddInt("Moons", &m_iMoney, 10, 0, 10000); }

void CGirlData::SaveToGameData(CSaveSlot& slot) const {
  slot.SetInt(CSaveSlot::OFS_MONEY, m_iMoney);
  SaveSlots(slot.Region(CSaveSlot::OFS_INVENTORY));
}

void CGirlData::SaveToGameData() const { SaveToGameData(CGameData::GetInstance()->GetLiveSlot()); }

void CGirlData::LoadFromGameData(const CSaveSlot& slot) {
  Clear();
  m_iMoney = slot.GetInt(CSaveSlot::OFS_MONEY);
  LoadSlots(slot.Region(CSaveSlot::OFS_INVENTORY));
}

void CGirlData::LoadFromGameData() { LoadFromGameData(CGameData::GetInstance()->GetLiveSlot()); }

CNPCInventoryData::CNPCInventoryData(const char* trader) : CInventoryData(SLOT_COUNT), m_trader(trader) {}

bool CNPCInventoryData::Load(const char* fileName) {
  CXMLDocument document;
  if (!document.LoadFile(fileName, true))
    return false;
  const CXMLTag* root = document.GetTag("NPCs");
  const CXMLTag* rows = root ? root->GetChild(m_trader.c_str()) : nullptr;
  if (!rows)
    return false;
  int index = 0;
  for (auto* node = rows->GetChildren().GetHead(); node && index < SLOT_COUNT; node = node->next, ++index) {
    SSlot& slot = GetSlot(index);
    slot.name = node->item->GetString("Name", "Unknown");
    // The fraction is dropped, so 2.9 becomes 2. A row without "Count" gives 0, which leaves its
    // slot named but empty.
    slot.count = static_cast<int>(node->item->GetFloat("Count", 0.0f));
  }
  return true;
}

void CNPCInventoryData::SaveToGameData(CSaveSlot& slot, int index) const {
  // Blocks lie side by side in trader order. Within one, the seven records fill bytes 0 to 475 and
  // the money follows at 476, so TRADER_STOCK_SIZE must be at least 480.
  uint8_t* block = slot.Region(CSaveSlot::OFS_TRADER_STOCKS + index * CSaveSlot::TRADER_STOCK_SIZE);
  SaveSlots(block);
  WriteSaveInt(block + SLOT_COUNT * kRecordSize, m_iMoney);
}

void CNPCInventoryData::LoadFromGameData(const CSaveSlot& slot, int index) {
  const uint8_t* block = slot.Region(CSaveSlot::OFS_TRADER_STOCKS + index * CSaveSlot::TRADER_STOCK_SIZE);
  LoadSlots(block);
  m_iMoney = ReadSaveInt(block + SLOT_COUNT * kRecordSize);
}

CNPCInventoryTable* CNPCInventoryTable::GetInstance() {
  static CNPCInventoryTable table;
  return &table;
}

CNPCInventoryTable::CNPCInventoryTable() {
  m_stocks.reserve(NPC_COUNT);
  // The stocks follow the table order because Find uses the villager's index directly and save
  // block i belongs to stock i. Reordering the table would give traders each other's saved goods.
  for (const char* name : kNPCTable)
    m_stocks.emplace_back(name);
}

CNPCInventoryData* CNPCInventoryTable::Find(const char* trader) {
  int index = GetNPCIndex(trader);
  return index < 0 ? nullptr : &m_stocks[index];
}

// Each stock opens the file for itself and its result is ignored, so a trader absent from the file
// keeps what he had while the others still load.
void CNPCInventoryTable::Load(const char* fileName) {
  for (CNPCInventoryData& stock : m_stocks)
    stock.Load(fileName);
}

void CNPCInventoryTable::SaveToGameData(CSaveSlot& slot) const {
  for (int i = 0; i < NPC_COUNT; ++i)
    m_stocks[i].SaveToGameData(slot, i);
}

void CNPCInventoryTable::LoadFromGameData(const CSaveSlot& slot) {
  for (int i = 0; i < NPC_COUNT; ++i)
    m_stocks[i].LoadFromGameData(slot, i);
}

CGirlData* GetLunaInventory() { return CLunaData::GetInstance()->GetInventory(); }
