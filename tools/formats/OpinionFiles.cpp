// Opinions file text.
#include "tools/formats/OpinionFiles.h"

#include <cstdio>

// Builds the opinions text with one element per villager in the order given, formatting the mood
// into a local buffer first and leaving out the real mini-game attribute when its string is empty.
std::string WriteOpinionsFile(const std::vector<SOpinionVillager>& villagers) {
  std::string text = "<Opinions>\r\n";
  for (const SOpinionVillager& v : villagers) {
    char mood[32];
    std::snprintf(mood, sizeof mood, "%g", v.gameMood);
    text += "  <Villager Name=\"" + v.name + "\" FileName=\"" + v.fileName + "\" Minigame=\"" + v.minigame +
            "\" GameMood=\"" + mood + "\"";
    if (!v.realMiniGame.empty())
      text += " RealMiniGame=\"" + v.realMiniGame + "\"";
    text += " Acc=\"" + v.acc + "\" Top=\"" + v.top + "\" Bottom=\"" + v.bottom + "\" Shoes=\"" + v.shoes + "\" />\r\n";
  }
  return text + "</Opinions>\r\n";
}
