// Cloth file text.
#include "tools/formats/ClothFiles.h"

// Builds the cloth XML texts by joining strings, with one "Item" line per entry. Names and files
// go in unescaped, so they must already be valid attribute text; an empty list still gives the
// enclosing element.
std::string WriteClothNameFiles(const std::string& element,
                                const std::vector<std::pair<std::string, std::string>>& items) {
  std::string text = "<" + element + ">\r\n";
  for (const auto& [name, file] : items)
    text += "  <Item Name=\"" + name + "\" File=\"" + file + "\" />\r\n";
  return text + "</" + element + ">\r\n";
}

std::string WriteTextureCounts(const std::vector<SClothCount>& counts) {
  std::string text = "<TextureCounts>\r\n";
  for (const SClothCount& c : counts) {
    text += "  <Item Name=\"" + c.name + "\" Type=\"" + c.type + "\"";
    // Style numbers start at 1: counts[0] becomes Style1Count.
    for (int i = 0; i < 4; ++i)
      text += " Style" + std::to_string(i + 1) + "Count=\"" + std::to_string(c.counts[i]) + "\"";
    text += " />\r\n";
  }
  return text + "</TextureCounts>\r\n";
}
