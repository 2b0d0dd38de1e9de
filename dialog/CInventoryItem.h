// Items: every thing Luna can own is known by its name. CInventoryItem is one item
// definition of "World\Config\items.xml" (CJewelry adds statistic bonuses for the
// pet); CItemDatabase answers every question about an item by name: type, price,
// icon, texts, whether it can be used, and what the twelve traders pay and ask for
// it ("World\Config\itemvalues.xml"). One database; main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialog/NPCTable.h"

class CXMLTag;

enum EItemType : int {
  ITEM_LUNAPOTIONS = 0,
  ITEM_BATTLEPOTIONS,
  ITEM_CLOTHES,
  ITEM_FOOD,
  ITEM_FUN,
  ITEM_VALUABLE,
  ITEM_QUEST,
  ITEM_MISSION,
  ITEM_SKILLS,
  ITEM_JEWELRY,
  ITEM_CRYSTAL,
  ITEM_TYPE_COUNT,
};

// Index of a type name in any letter case; any other name is fatal.
int GetItemTypeIndex(const char* typeName);

class CInventoryItem {
 public:
  // Reads "Name", "price", "type", "Caption", "Description", "Usable" and "Use";
  // the texts are looked up in the phrase table.
  explicit CInventoryItem(const CXMLTag* element);
  virtual ~CInventoryItem() = default;

  int m_iType = ITEM_VALUABLE;
  int m_iPrice = 0;
  std::string m_name;
  std::string m_caption;
  std::string m_description;
  bool m_bUsable = false;
  std::string m_useText;
};

class CJewelry : public CInventoryItem {
 public:
  // Also "Subtype" ("necklace" in any case, else a ring) and the three bonuses.
  explicit CJewelry(const CXMLTag* element);

  bool m_bNecklace = false;
  int m_iAgility = 0;
  int m_iStrength = 0;
  int m_iEndurance = 0;
};

class CItemDatabase {
 public:
  static constexpr int BUCKETS = 42;
  // Cells of the 8 x 8 icon atlas "invitems".
  static constexpr int ICON_COUNT = 64;

  static CItemDatabase* GetInstance();

  CItemDatabase();
  ~CItemDatabase();
  CItemDatabase(const CItemDatabase&) = delete;
  CItemDatabase& operator=(const CItemDatabase&) = delete;

  // Reads the items and then the trader values, once; true when both were read.
  // A failure leaves the database unloaded, so the next call reads again.
  bool Load();
  // The items of "World\Config\items.xml" by the factory of each element's tag;
  // elements without a factory are skipped; an "IconNr" outside 1..64 gives icon 0.
  // False when the file cannot be read.
  bool LoadItems(const char* fileName = "World\\Config\\items.xml");
  // The traders' percentages per type. False when the file cannot be read.
  bool LoadValues(const char* fileName = "World\\Config\\itemvalues.xml");
  bool IsLoaded() const { return m_bLoaded; }
  // Forgets every item and trader value; the next Load reads the files again.
  void Clear();

  // The first item of that name in any letter case, or null.
  const CInventoryItem* GetItem(const char* name) const;
  // Defaults for an unknown name: type 5, price 0, icon 0, null texts, not usable.
  int GetType(const char* name) const;
  int GetPrice(const char* name) const;
  int GetIcon(const char* name) const;
  const char* GetCaption(const char* name) const;
  const char* GetDescription(const char* name) const;
  const char* GetUseText(const char* name) const;
  // "food" is usable only while the pet is with Luna.
  bool IsUsable(const char* name) const;
  // Percentages of a trader (0 for another name) for an item type or an item.
  int GetBuyValue(const char* trader, int type) const;
  int GetSellValue(const char* trader, int type) const;
  int GetBuyValueOfItem(const char* trader, const char* item) const;
  int GetSellValueOfItem(const char* trader, const char* item) const;
  int GetCount() const { return static_cast<int>(m_order.size()); }

 private:
  struct SEntry {
    std::string key;
    int icon = 0;
    std::unique_ptr<CInventoryItem> item;
    SEntry* nextInBucket = nullptr;
  };
  const SEntry* Find(const char* name) const;
  void Insert(const char* name, int icon, std::unique_ptr<CInventoryItem> item);

  SEntry* m_aBuckets[BUCKETS] = {};
  std::vector<std::unique_ptr<SEntry>> m_order;
  bool m_bLoaded = false;
  int m_aSellValues[NPC_COUNT][ITEM_TYPE_COUNT] = {};
  int m_aBuyValues[NPC_COUNT][ITEM_TYPE_COUNT] = {};
};
