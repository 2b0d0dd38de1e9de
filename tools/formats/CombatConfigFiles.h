// Writers of the battle's configuration files: the monsters' statistics
// ("Enemy_stats.xml", root "Stats"), their strategies ("Enemy_strategy.xml",
// root "Strategy") and the rewards ("EnemyItems.xml", root "EnemyItems"), one row
// element per monster kind.
#pragma once
#include <string>
#include <vector>

struct SEnemyStatsRow {
  int type = 1;
  int endurance = 10, speed = 10, attack = 10;
  float mood = 10, energy = 10;
  float criticalHit = 0.15f, miss = 0.1f;
  int quick = 1, strong = 1, mega = 1;
};

struct SEnemyStrategyRow {
  int type = 1;
  std::string attackStrategy;  // 'w' fast, 's' strong, 'm' mega
  float bluffPercent = 0;
  float defenceCheatPercent = 0;
};

struct SEnemyLoot {
  std::string name;
  float probability = 0;
};

struct SEnemyItemsRow {
  int type = 1;
  int minMoons = 1, maxMoons = 1;
  std::vector<SEnemyLoot> items;  // "Item" children in this order
};

// The file texts, lines CR LF terminated. A strategy text holding a double quote,
// '<' or '>' cannot be written and yields an empty string.
std::string WriteEnemyStats(const std::vector<SEnemyStatsRow>& rows);
std::string WriteEnemyStrategy(const std::vector<SEnemyStrategyRow>& rows);
// An item name holding '"', '&', '<' or '>' cannot be written and yields an empty string.
std::string WriteEnemyItems(const std::vector<SEnemyItemsRow>& rows);
