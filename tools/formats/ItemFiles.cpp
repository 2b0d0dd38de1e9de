// Item, item-value and trader-stock files.
#include "tools/formats/ItemFiles.h"

#include "tools/formats/XmlWriter.h"

// Turns lists of items, trader values and trader stocks into XML text, all in the same way: a root
// element, one child per list entry in the given order, values set on it, and the root's Write
// result returned. The functions share no state and can be called in any order.
std::string WriteItemsXml(const std::vector<SItemDef>& items) {
  CXmlElement root("Items");
  for (const SItemDef& item : items) {
    CXmlElement& e = root.Add(item.jewelry ? "jewelry" : "Item");
    e.Set("Name", item.name);
    if (item.iconNr != 0)
      e.Set("IconNr", item.iconNr);
    e.Set("price", item.price);
    if (!item.type.empty())
      e.Set("type", item.type);
    e.Set("Caption", item.caption);
    e.Set("Description", item.description);
    if (item.usable)
      e.Set("Usable", "true");
    if (!item.use.empty())
      e.Set("Use", item.use);
    // The three bonuses are written even when zero, but for jewelry alone; on a plain item they
    // are ignored.
    if (item.jewelry) {
      if (!item.subtype.empty())
        e.Set("Subtype", item.subtype);
      e.Set("Agility", item.agility).Set("Strength", item.strength).Set("Endurance", item.endurance);
    }
  }
  return root.Write();
}

std::string WriteItemValuesXml(const std::vector<STraderValues>& traders) {
  CXmlElement root("NPCs");
  for (const STraderValues& trader : traders) {
    // The trader's name becomes the element's tag, so it has to be a valid XML name. A trader
    // without rows still gets an element.
    CXmlElement& e = root.Add(trader.trader);
    for (const SItemValueRow& row : trader.rows)
      e.Add("Value").Set("Type", row.type).Set("BuyValue", row.buyValue).Set("SellValue", row.sellValue);
  }
  return root.Write();
}

std::string WriteNpcInventoriesXml(const std::vector<STraderStock>& stocks) {
  CXmlElement root("NPCs");
  for (const STraderStock& stock : stocks) {
    // The tag is again the trader's name, under the same condition.
    CXmlElement& e = root.Add(stock.trader);
    for (const SStockRow& row : stock.rows)
      e.Add("Item").Set("Name", row.name).Set("Count", row.count);
  }
  return root.Write();
}
