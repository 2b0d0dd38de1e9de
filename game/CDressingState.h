// The dressing record of a save slot (144 bytes): the availability flags of the
// clothes (group x 4 + style), the four worn items of 20 bytes each {group, style,
// colour sector, blend, available} and the twelve villagers' moods. Every reader
// and writer of the record goes through this view. Main thread only.
#pragma once
#include <cstdint>

class CSaveSlot;

// One worn item: cloth group 0 accessories, 1 top, 2 bottom, 3 shoes (-1 none),
// style 0..3 (-1 none), colour-wheel sector 0..7 and the blend within it.
struct SOutfitRecord {
  int group = -1;
  int style = -1;
  int sector = 0;
  float blend = 1.0f;
  uint8_t available = 1;
};

class CDressingState {
 public:
  static constexpr int GROUPS = 4, STYLES = 4, ITEMS = 4, NPCS = 12;
  static constexpr int ITEM_SIZE = 20;
  // Offsets inside the record.
  static constexpr int OFS_FLAGS = 0, OFS_ITEMS = OFS_FLAGS + GROUPS * STYLES,
                       OFS_MOODS = OFS_ITEMS + ITEMS * ITEM_SIZE, SIZE = OFS_MOODS + NPCS * 4;

  explicit CDressingState(CSaveSlot& slot);

  bool IsAvailable(int group, int style) const;
  void SetAvailable(int group, int style, bool available);
  // Worn item i (0..3); a default record for another index, which a write ignores.
  SOutfitRecord GetItem(int i) const;
  void SetItem(int i, const SOutfitRecord& item);
  void ReadOutfit(SOutfitRecord (&outfit)[ITEMS]) const;
  void WriteOutfit(const SOutfitRecord* outfit);  // ITEMS records
  // Villager npc's mood (0 for an index outside 0..11, which a write ignores).
  float GetMood(int npc) const;
  void SetMood(int npc, float mood);

 private:
  uint8_t* At(int offset) const;

  CSaveSlot& m_Slot;
};

// The dressing record of the live slot.
CDressingState GetDressingState();
