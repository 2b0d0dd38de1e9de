// The three cloth files of Luna's dressing data: "cloth_models.xml" (element
// "Clothes": Name and File per outfit-part model), "texture_counts.xml" (element
// "TextureCounts": Name, Type and Style1Count..Style4Count per cloth part) and
// "cloth_textures.xml" (element "Textures": Name and File per cloth texture).
#pragma once
#include <string>
#include <utility>
#include <vector>

struct SClothCount {
  std::string name;  // cloth part: "access", "top", "bottom", "shoes"
  std::string type = "Normal";
  int counts[4] = {0, 0, 0, 0};
};

// (Name, File) pairs under the given top-level element, one "Item" child each.
std::string WriteClothNameFiles(const std::string& element, const std::vector<std::pair<std::string, std::string>>& items);
inline std::string WriteClothModels(const std::vector<std::pair<std::string, std::string>>& items) {
  return WriteClothNameFiles("Clothes", items);
}
inline std::string WriteClothTextures(const std::vector<std::pair<std::string, std::string>>& items) {
  return WriteClothNameFiles("Textures", items);
}
std::string WriteTextureCounts(const std::vector<SClothCount>& counts);
