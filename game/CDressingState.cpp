/*
 * Reads and writes the dressing data in place inside a save slot's bytes. The view keeps no copy:
 * each accessor checks its index, turns it into an offset and goes through At, so a write changes
 * the slot at once. The slot must outlive the view.
 */
#include "game/CDressingState.h"

#include "game/CGameData.h"
#include "game/CSaveSlot.h"

// The flags start at 0, the items at 16 and the moods at 96, for 144 bytes in all; a changed count
// that breaks this fit stops the build.
static_assert(CDressingState::SIZE == CSaveSlot::DRESSING_STATE_SIZE);

CDressingState::CDressingState(CSaveSlot& slot) : m_Slot(slot) {}

uint8_t* CDressingState::At(int offset) const { return m_Slot.Region(CSaveSlot::OFS_DRESSING_STATE + offset); }

bool CDressingState::IsAvailable(int group, int style) const {
  // Both indices are checked separately, since group 0 with style 5 would otherwise read the flag
  // of group 1, style 1.
  if (group < 0 || group >= GROUPS || style < 0 || style >= STYLES)
    return false;
  return *At(OFS_FLAGS + group * STYLES + style) != 0;
}

void CDressingState::SetAvailable(int group, int style, bool available) {
  if (group >= 0 && group < GROUPS && style >= 0 && style < STYLES)
    *At(OFS_FLAGS + group * STYLES + style) = available ? 1 : 0;
}

SOutfitRecord CDressingState::GetItem(int i) const {
  SOutfitRecord item;
  if (i < 0 || i >= ITEMS)
    return item;
  const uint8_t* record = At(OFS_ITEMS + i * ITEM_SIZE);
  item.group = ReadSaveInt(record);
  item.style = ReadSaveInt(record + 4);
  item.sector = ReadSaveInt(record + 8);
  item.blend = ReadSaveFloat(record + 12);
  item.available = record[16];
  return item;
}

void CDressingState::SetItem(int i, const SOutfitRecord& item) {
  if (i < 0 || i >= ITEMS)
    return;
  // Item 2 starts at 16 + 2 * 20 = 56. The fields fill 17 of the 20 bytes, and the last three are
  // left untouched.
  uint8_t* record = At(OFS_ITEMS + i * ITEM_SIZE);
  WriteSaveInt(record, item.group);
  WriteSaveInt(record + 4, item.style);
  WriteSaveInt(record + 8, item.sector);
  WriteSaveFloat(record + 12, item.blend);
  record[16] = item.available;
}

void CDressingState::ReadOutfit(SOutfitRecord (&outfit)[ITEMS]) const {
  for (int i = 0; i < ITEMS; ++i)
    outfit[i] = GetItem(i);
}

void CDressingState::WriteOutfit(const SOutfitRecord* outfit) {
  for (int i = 0; i < ITEMS; ++i)
    SetItem(i, outfit[i]);
}

float CDressingState::GetMood(int npc) const {
  if (npc < 0 || npc >= NPCS)
    return 0;
  return ReadSaveFloat(At(OFS_MOODS + npc * 4));
}

void CDressingState::SetMood(int npc, float mood) {
  if (npc >= 0 && npc < NPCS)
    WriteSaveFloat(At(OFS_MOODS + npc * 4), mood);
}

CDressingState GetDressingState() { return CDressingState(CGameData::GetInstance()->GetLiveSlot()); }
