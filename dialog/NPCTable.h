// The twelve villagers, in the order that indexes their records, moods, portraits,
// conversations, labels and traders everywhere.
#pragma once

constexpr int NPC_COUNT = 12;
inline constexpr const char* kNPCTable[NPC_COUNT] = {"Matt", "Atli", "Artus", "Joe",  "Bobo", "Ailo",
                                                     "Isyla", "Oli", "Ket",   "Hoka", "Erla", "Nil"};

// 0..11 for a villager's name in any letter case, -1 otherwise (one of the game
// logic's services).
int GetNPCIndex(const char* name);
