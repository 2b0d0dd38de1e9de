// The dressing record of the live save slot: which styles of each cloth group may
// be worn, the four worn items and the twelve villagers' moods. Main thread only.
#pragma once
#include "minigames/dressing/COpinionTable.h"

bool GetDressingAvailable(int group, int style);
void SetDressingAvailable(int group, int style, bool available);
void ReadDressingOutfit(SOutfitRecord (&outfit)[COpinionTable::OUTFIT_PARTS]);
void WriteDressingOutfit(const SOutfitRecord* outfit);
float ReadDressingMood(int npc);
void WriteDressingMood(int npc, float mood);
