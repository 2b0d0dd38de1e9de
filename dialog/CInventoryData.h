// Inventories: a fixed number of slots of {item name, count}. CGirlData is Luna's
// twelve slots (slot 0 the mission item, slot 1 the quest item) with her money;
// CNPCInventoryData is one trader's seven-slot stock. These records are the truth of
// what everybody owns; the save slot stores all thirteen. Main thread only.
#pragma once
#include <string>
#include <vector>

class CSaveSlot;

class CInventoryData {
 public:
  struct SSlot {
    std::string name;
    int count = 0;
    bool IsEmpty() const { return count <= 0 || name.empty(); }
  };

  explicit CInventoryData(int slotCount) : m_slots(static_cast<size_t>(slotCount)) {}
  // Adds over all slots (see AddInRange).
  virtual bool AddItem(const char* name, int count);
  virtual ~CInventoryData() = default;
  // Every count 0; names stay.
  virtual void Clear();

  // Adds to the non-empty slot of the range holding the item (any letter case; the
  // count never drops below 0), else puts it into the first empty slot of the
  // range; false when there is none.
  bool AddInRange(const char* name, int count, int first, int last);
  // The count of the first non-empty slot holding the item, or 0.
  int GetCount(const char* name) const;
  void RemoveOne(const char* name);
  void RemoveAll(const char* name);
  void RemoveItemsOfType(int type);

  int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
  SSlot& GetSlot(int index) { return m_slots[index]; }
  const SSlot& GetSlot(int index) const { return m_slots[index]; }

 protected:
  // Slots into / from {name[64], int32} records at `at`. Saving writes a slot with a
  // count above 0 whole and only the count 0 of any other (also of a slot whose
  // name has more than 63 characters); loading clears first and reads at most 63.
  void SaveSlots(unsigned char* at) const;
  void LoadSlots(const unsigned char* at);

 private:
  std::vector<SSlot> m_slots;
};

class CGirlData : public CInventoryData {
 public:
  static constexpr int SLOT_COUNT = 12;
  static constexpr int MISSION_SLOT = 0;
  static constexpr int QUEST_SLOT = 1;

  CGirlData() : CInventoryData(SLOT_COUNT) {}
  // A mission item replaces slot 0 and a quest item slot 1 (count set, not added);
  // any other item goes to slots 2..11.
  bool AddItem(const char* name, int count) override;
  // Counts and money 0.
  void Clear() override;

  int GetMoney() const { return m_iMoney; }
  // Money never below 0; money paid counts into the live slot's moons spent.
  void AddMoney(int delta);
  void SetMoney(int value) { m_iMoney = value; }
  // The money as the debug variable "Moons" (step 10, 0..10000).
  void AddMoneyDebugVar();

  // Money and slots into / from the heroine's block of the slot (or the live slot).
  void SaveToGameData(CSaveSlot& slot) const;
  void SaveToGameData() const;
  void LoadFromGameData(const CSaveSlot& slot);
  void LoadFromGameData();

 private:
  int m_iMoney = 1000;
};

class CNPCInventoryData : public CInventoryData {
 public:
  static constexpr int SLOT_COUNT = 7;
  static constexpr int NAME_SIZE = 32;

  explicit CNPCInventoryData(const char* trader = "");
  ~CNPCInventoryData() override = default;

  // The rows under "NPCs" / <trader> (any letter case) fill slots 0, 1, ... in file
  // order ("Name", "Count"; at most seven); later slots and the money stay. False
  // when the file, "NPCs" or the trader's element is missing (nothing changes).
  bool Load(const char* fileName);
  // The stock block of trader `index` (0..11) of the slot: 7 records and the money.
  void SaveToGameData(CSaveSlot& slot, int index) const;
  void LoadFromGameData(const CSaveSlot& slot, int index);

  const char* GetTraderName() const { return m_trader.c_str(); }
  int GetMoney() const { return m_iMoney; }
  void SetMoney(int money) { m_iMoney = money; }

 private:
  std::string m_trader;
  int m_iMoney = 0;
};

// The twelve traders' stocks, named after the villagers in table order.
class CNPCInventoryTable {
 public:
  static CNPCInventoryTable* GetInstance();
  CNPCInventoryTable();

  // The stock of that trader (any letter case); another name gives null.
  CNPCInventoryData* Find(const char* trader);
  CNPCInventoryData* Get(int index) { return &m_stocks[index]; }
  // Every stock from "World\Config\npcinventories.xml".
  void Load(const char* fileName = "World\\Config\\npcinventories.xml");
  void SaveToGameData(CSaveSlot& slot) const;
  void LoadFromGameData(const CSaveSlot& slot);

 private:
  std::vector<CNPCInventoryData> m_stocks;
};

// Luna's inventory and money, kept in her record.
CGirlData* GetLunaInventory();
