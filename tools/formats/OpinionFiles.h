// "DressingLuna\Config\Opinions.xml": one child of "Opinions" per villager, in the
// order of the villager table, with the board's name, portrait, mini-game offer and
// the four taste strings (one character per style: "1".."9", "A", "B", else 0).
// The game's XML reader types a value of digits alone as a number, which the taste
// reader then ignores: a taste string needs a character other than a digit.
#pragma once
#include <string>
#include <vector>

struct SOpinionVillager {
  std::string name;
  std::string fileName;     // portrait texture
  std::string minigame;     // icon texture; empty: none
  float gameMood = 35;      // percent
  std::string realMiniGame;  // empty: no "RealMiniGame"
  std::string acc = "2222", top = "2222", bottom = "2222", shoes = "2222";
};

std::string WriteOpinionsFile(const std::vector<SOpinionVillager>& villagers);
