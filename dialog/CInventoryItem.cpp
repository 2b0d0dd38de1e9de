// Item definitions and the item database.
#include "dialog/CInventoryItem.h"

#include <strings.h>

#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogVars.h"
#include "dialog/CXMLFactory.h"
#include "game/CGameData.h"
#include "game/CPhraseManager.h"
#include "resources/xml.h"

namespace {

// A name's position is its type number, so the order must match the ITEM_ constants: "food" is 3.
// The same number picks the column in the buy and sell tables, so a new type needs its constant
// and its name at the same place.
constexpr const char* kTypeNames[ITEM_TYPE_COUNT] = {"lunapotions", "battlepotions", "clothes", "food",
                                                     "fun",         "valuable",      "quest",   "mission",
                                                     "skills",      "jewelry",       "crystal"};

// Only a to z are changed; digits and bytes outside ASCII stay as they are. Insert and Find both
// build their keys here, which makes lookups ignore letter case.
std::string Upper(const char* name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

}  // namespace

int GetItemTypeIndex(const char* typeName) {
  for (int i = 0; i < ITEM_TYPE_COUNT; ++i) {
    if (strcasecmp(kTypeNames[i], typeName) == 0)
      return i;
  }
  // An element without a type ends here too, since its default "Unknown" is not in the table.
  // Callers use the result as an index without checking it.
  OSTREL_FATAL_AT("inventoryitem", 41, "Item type %s undefined", typeName);
}

CInventoryItem::CInventoryItem(const CXMLTag* element) {
  CPhraseManager* phrases = CPhraseManager::GetInstance();
  m_iType = GetItemTypeIndex(element->GetString("type", "Unknown"));
  m_iPrice = static_cast<int>(element->GetFloat("price", 0.0f));
  m_name = element->GetString("Name", "Unknown");
  // The XML holds phrase keys, and the text is fetched once, while the item is built. The phrases
  // must therefore be loaded before the items, and later changes to them do not reach items
  // already made.
  m_caption = phrases->GetPhrase(element->GetString("Caption", "Unknown"));
  m_description = phrases->GetPhrase(element->GetString("Description", "Unknown"));
  m_bUsable = element->GetBool("Usable", false);
  if (m_bUsable)
    m_useText = phrases->GetPhrase(element->GetString("Use", "Use"));
}

CJewelry::CJewelry(const CXMLTag* element) : CInventoryItem(element) {
  // The base constructor has already read the "type" attribute and stops on an unknown one, so a
  // jewelry element still needs a valid type even though it is replaced here.
  m_iType = ITEM_JEWELRY;
  // Any subtype other than "necklace", in any letter case, counts as a ring.
  m_bNecklace = strcasecmp(element->GetString("Subtype", "ring"), "necklace") == 0;
  m_iAgility = static_cast<int>(element->GetFloat("Agility", 0.0f));
  m_iStrength = static_cast<int>(element->GetFloat("Strength", 0.0f));
  m_iEndurance = static_cast<int>(element->GetFloat("Endurance", 0.0f));
}

CItemDatabase* CItemDatabase::GetInstance() {
  static CItemDatabase database;
  return &database;
}

CItemDatabase::CItemDatabase() = default;
CItemDatabase::~CItemDatabase() = default;

bool CItemDatabase::Load() {
  if (m_bLoaded)
    return true;
  // The values are read only after the items have loaded, and the flag is set only when both
  // succeed. From then on further calls return at once, until Clear.
  m_bLoaded = LoadItems() && LoadValues();
  return m_bLoaded;
}

void CItemDatabase::Clear() {
  // The buckets hold plain pointers to entries that m_order owns, so they are emptied along with
  // it. Items and texts handed out by the getters are no longer valid after this.
  for (SEntry*& bucket : m_aBuckets)
    bucket = nullptr;
  m_order.clear();
  m_bLoaded = false;
  for (int trader = 0; trader < NPC_COUNT; ++trader)
    for (int type = 0; type < ITEM_TYPE_COUNT; ++type)
      m_aSellValues[trader][type] = m_aBuyValues[trader][type] = 0;
}

bool CItemDatabase::LoadItems(const char* fileName) {
  CXMLDocument document;
  if (!document.LoadFile(fileName, true))
    return false;
  const CXMLTag* root = document.GetTag("Items");
  // A file that parses but has no "Items" element counts as a successful load of nothing.
  if (!root)
    return true;
  // The factories must be registered before the loop, which picks one by each element's tag name
  // and skips elements that have none.
  RegisterXMLFactories();
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
    int index = FindInventoryItemFactoryIndex(node->item->GetName());
    if (index < 0)
      continue;
    CInventoryItem* item = GetInventoryItemFactoryRegistry()[index].factory->Create(node->item);
    if (!item)
      continue;
    // The atlas holds 8 x 8 icons; a number outside 1..64 would read past it.
    int icon = static_cast<int>(node->item->GetFloat("IconNr", 1.0f)) - 1;
    // Numbers in the file start at 1: 64 gives icon 63, while 0 and 65 both fall back to icon 0.
    if (icon < 0 || icon >= ICON_COUNT)
      icon = 0;
    Insert(node->item->GetString("Name", "Unknown"), icon, std::unique_ptr<CInventoryItem>(item));
  }
  return true;
}

bool CItemDatabase::LoadValues(const char* fileName) {
  CXMLDocument document;
  if (!document.LoadFile(fileName, true))
    return false;
  const CXMLTag* root = document.GetTag("NPCs");
  if (!root)
    return true;
  for (int trader = 0; trader < NPC_COUNT; ++trader) {
    const CXMLTag* rows = root->GetChild(kNPCTable[trader]);
    if (!rows)
      continue;
    for (auto* node = rows->GetChildren().GetHead(); node; node = node->next) {
      // An unknown type name is fatal here, but a type that is not listed simply keeps its value.
      // If a type is listed twice, the last row wins.
      int type = GetItemTypeIndex(node->item->GetString("Type", "Unknown"));
      m_aBuyValues[trader][type] = static_cast<int>(node->item->GetFloat("BuyValue", 0.0f));
      m_aSellValues[trader][type] = static_cast<int>(node->item->GetFloat("SellValue", 0.0f));
    }
  }
  return true;
}

void CItemDatabase::Insert(const char* name, int icon, std::unique_ptr<CInventoryItem> item) {
  auto entry = std::make_unique<SEntry>();
  entry->key = Upper(name);
  entry->icon = icon;
  entry->item = std::move(item);
  // The entry goes to the end of its chain, so of two items with the same name Find returns the
  // one inserted first. The plain pointer is stored before ownership moves to m_order, and it
  // stays good when that vector grows, because the entry itself does not move.
  SEntry** tail = &m_aBuckets[CDialogVars::HashName(entry->key, BUCKETS)];
  while (*tail)
    tail = &(*tail)->nextInBucket;
  *tail = entry.get();
  m_order.push_back(std::move(entry));
}

const CItemDatabase::SEntry* CItemDatabase::Find(const char* name) const {
  if (!name)
    return nullptr;
  std::string key = Upper(name);
  for (const SEntry* entry = m_aBuckets[CDialogVars::HashName(key, BUCKETS)]; entry; entry = entry->nextInBucket) {
    // Different names can share a bucket, so the full key decides.
    if (entry->key == key)
      return entry;
  }
  return nullptr;
}

const CInventoryItem* CItemDatabase::GetItem(const char* name) const {
  const SEntry* entry = Find(name);
  return entry ? entry->item.get() : nullptr;
}

int CItemDatabase::GetType(const char* name) const {
  const CInventoryItem* item = GetItem(name);
  // Unknown items pass as valuables, so a trader's rate for valuables applies to them, though
  // GetPrice gives 0.
  return item ? item->m_iType : ITEM_VALUABLE;
}

int CItemDatabase::GetPrice(const char* name) const {
  const CInventoryItem* item = GetItem(name);
  return item ? item->m_iPrice : 0;
}

int CItemDatabase::GetIcon(const char* name) const {
  const SEntry* entry = Find(name);
  return entry ? entry->icon : 0;
}

const char* CItemDatabase::GetCaption(const char* name) const {
  // The returned text belongs to the item and is not a copy. Callers must handle the null that an
  // unknown name gives.
  const CInventoryItem* item = GetItem(name);
  return item ? item->m_caption.c_str() : nullptr;
}

const char* CItemDatabase::GetDescription(const char* name) const {
  const CInventoryItem* item = GetItem(name);
  return item ? item->m_description.c_str() : nullptr;
}

const char* CItemDatabase::GetUseText(const char* name) const {
  const CInventoryItem* item = GetItem(name);
  return item ? item->m_useText.c_str() : nullptr;
}

bool CItemDatabase::IsUsable(const char* name) const {
  const CInventoryItem* item = GetItem(name);
  if (!item)
    return false;
  // This compares the item's name, not its type: only the item called "food" depends on owning the
  // pet, and other items of the food type do not.
  if (strcasecmp(name, "food") == 0 && !CGameData::GetInstance()->GetLiveSlot().IsPetOwned())
    return false;
  return item->m_bUsable;
}

int CItemDatabase::GetBuyValue(const char* trader, int type) const {
  int index = GetNPCIndex(trader);
  // An unknown trader has a negative index, so the tests must come before the table is read;
  // either failure gives 0.
  return index >= 0 && type >= 0 && type < ITEM_TYPE_COUNT ? m_aBuyValues[index][type] : 0;
}

int CItemDatabase::GetSellValue(const char* trader, int type) const {
  int index = GetNPCIndex(trader);
  return index >= 0 && type >= 0 && type < ITEM_TYPE_COUNT ? m_aSellValues[index][type] : 0;
}

int CItemDatabase::GetBuyValueOfItem(const char* trader, const char* item) const {
  // The value depends only on the trader and the item's type, so all items of one type share it,
  // whatever their price.
  return GetBuyValue(trader, GetType(item));
}

int CItemDatabase::GetSellValueOfItem(const char* trader, const char* item) const {
  return GetSellValue(trader, GetType(item));
}
