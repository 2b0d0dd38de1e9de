// Writers of the item files of "World\Config\": the item definitions ("items.xml",
// root "Items", one "Item" or "jewelry" element per item), the traders' buy and
// sell percentages per item type ("itemvalues.xml", root "NPCs", one element per
// trader holding "Value" rows) and the traders' starting stocks
// ("npcinventories.xml", root "NPCs", one element per trader holding "Item" rows).
// Values are written as given; none may contain a double quote.
#pragma once
#include <string>
#include <vector>

struct SItemDef {
  bool jewelry = false;  // the "jewelry" tag instead of "Item"
  std::string name;
  int iconNr = 1;  // counted from 1; 0 leaves "IconNr" out
  int price = 0;
  std::string type;  // empty leaves "type" out
  std::string caption, description;  // phrase names
  bool usable = false;
  std::string use;  // phrase name of the use hint; empty leaves "Use" out
  // Jewelry only; an empty subtype leaves "Subtype" out.
  std::string subtype;
  int agility = 0, strength = 0, endurance = 0;
};

struct SItemValueRow {
  std::string type;
  int buyValue = 0, sellValue = 0;
};
struct STraderValues {
  std::string trader;
  std::vector<SItemValueRow> rows;
};

struct SStockRow {
  std::string name;
  int count = 0;
};
struct STraderStock {
  std::string trader;
  std::vector<SStockRow> rows;
};

std::string WriteItemsXml(const std::vector<SItemDef>& items);
std::string WriteItemValuesXml(const std::vector<STraderValues>& traders);
std::string WriteNpcInventoriesXml(const std::vector<STraderStock>& stocks);
