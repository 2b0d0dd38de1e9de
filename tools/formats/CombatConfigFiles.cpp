// Battle configuration texts.
#include "tools/formats/CombatConfigFiles.h"

#include <cstdio>

namespace {

// Builds three battle configuration texts, one "Enemy" element per row, from Attribute for the key
// and value pairs and Number for the floats. The strategy and item writers return an empty string
// when a text value holds a refused character. Since a finished text has at least its root
// element, an empty result means refusal, not an empty list.
std::string Number(float value) {
  char buffer[32];
  // Nine significant digits are enough to read back the same float: 0.1f is written as
  // 0.100000001.
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
  return buffer;
}

std::string Attribute(const char* key, const std::string& value) { return std::string(" ") + key + "=\"" + value + "\""; }

}  // namespace

std::string WriteEnemyStats(const std::vector<SEnemyStatsRow>& rows) {
  std::string text = "<Stats>\r\n";
  for (const SEnemyStatsRow& r : rows) {
    text += "  <Enemy" + Attribute("Type", std::to_string(r.type)) + Attribute("Endurance", std::to_string(r.endurance)) +
            Attribute("Speed", std::to_string(r.speed)) + Attribute("Attack", std::to_string(r.attack)) +
            Attribute("Mood", Number(r.mood)) + Attribute("Energy", Number(r.energy)) +
            Attribute("CriticalHit", Number(r.criticalHit)) + Attribute("Miss", Number(r.miss)) +
            Attribute("Quick", std::to_string(r.quick)) + Attribute("Strong", std::to_string(r.strong)) +
            Attribute("Mega", std::to_string(r.mega)) + " />\r\n";
  }
  return text + "</Stats>\r\n";
}

std::string WriteEnemyStrategy(const std::vector<SEnemyStrategyRow>& rows) {
  std::string text = "<Strategy>\r\n";
  for (const SEnemyStrategyRow& r : rows) {
    // These characters would break the attribute or the markup, so one bad row drops the whole
    // text. '&' is not refused here, unlike in WriteEnemyItems, and goes out as given.
    if (r.attackStrategy.find_first_of("\"<>") != std::string::npos)
      return "";
    text += "  <Enemy" + Attribute("Type", std::to_string(r.type)) + Attribute("AttackStrategy", r.attackStrategy) +
            Attribute("BluffPercent", Number(r.bluffPercent)) +
            Attribute("DefenceCheatPercent", Number(r.defenceCheatPercent)) + " />\r\n";
  }
  return text + "</Strategy>\r\n";
}

std::string WriteEnemyItems(const std::vector<SEnemyItemsRow>& rows) {
  std::string text = "<EnemyItems>\r\n";
  for (const SEnemyItemsRow& r : rows) {
    // Left open, because the loot follows as child elements; an enemy without items still gets its
    // closing tag.
    text += "  <Enemy" + Attribute("Type", std::to_string(r.type)) + Attribute("MinMoons", std::to_string(r.minMoons)) +
            Attribute("MaxMoons", std::to_string(r.maxMoons)) + ">\r\n";
    for (const SEnemyLoot& item : r.items) {
      if (item.name.find_first_of("\"&<>") != std::string::npos)
        return "";
      text += "    <Item" + Attribute("Name", item.name) + Attribute("Probability", Number(item.probability)) + " />\r\n";
    }
    text += "  </Enemy>\r\n";
  }
  return text + "</EnemyItems>\r\n";
}
