// The villagers' tastes in clothes from "DressingLuna\Config\Opinions.xml" and the
// scoring of an outfit: each villager's liking of it, 0..1, is that villager's mood.
// The dressing game keeps a table while it runs; the world builds one on every load
// to recompute the moods from the stored outfit. Main thread only.
#pragma once
#include <cstdint>

#include "game/CDressingState.h"

// One villager's taste: how much each style of each cloth group is liked, and the
// colour position (0..1 around the wheel) preferred for it.
struct COpinionRecord {
  float base[4][4];
  float liked[4][4];
};

// Value of one taste character: "1".."9" the digit / 12, "A"/"a" 10/12,
// "B"/"b" 11/12, anything else 0.
float DecodeOpinionDigit(char c);

class COpinionTable {
 public:
  static constexpr int NPC_COUNT = 12;
  static constexpr int OUTFIT_PARTS = 4;

  // Every base value 0.5, every preferred colour 0.
  COpinionTable();

  // Reads the tastes; a missing file or one without "Opinions" leaves the defaults.
  // Villager elements beyond the twelfth are ignored.
  void Load();
  // The villager's liking of the outfit; 0.5 for an index outside 0..11.
  float GetOpinion(int npc, const SOutfitRecord (&outfit)[OUTFIT_PARTS]) const;
  // Mean of the four items' scores, each scored by its own group.
  static float ScoreOutfit(const COpinionRecord& record, const SOutfitRecord (&outfit)[OUTFIT_PARTS]);
  // Base + 0.1 cos(2 pi |liked - P|), P the colour's position, clamped to 0..1;
  // 0.5 for an item naming no part or style.
  static float ScorePart(const COpinionRecord& record, int part, int style, int sector, float blend);
  // Sets one entry of both tables; indices outside the tables are ignored.
  void SetPart(int npc, int part, int style, float base, float liked);
  const COpinionRecord& GetRecord(int npc) const { return m_aRecords[npc]; }

 private:
  COpinionRecord m_aRecords[NPC_COUNT];
};
