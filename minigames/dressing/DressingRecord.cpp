/*
 * Maps the dressing data onto fixed byte offsets in the live save slot; readers and writers share
 * these offsets and must change together. Callers keep group * 4 + style within 0..15 and npc
 * within 0..11, since an index beyond that would land in a neighbouring field.
 */
#include "minigames/dressing/DressingRecord.h"

#include "game/CGameData.h"
#include "game/CSaveSlot.h"

namespace {

// The dressing record: 16 availability flags (group x 4 + style), four worn
// records of 20 bytes, twelve moods.
constexpr int kFlags = CSaveSlot::OFS_DRESSING_STATE;
constexpr int kRecords = kFlags + 16;
constexpr int kRecordSize = 20;
// The moods begin 16 + 4 * 20 = 96 bytes after the first flag and take four bytes each.
constexpr int kMoods = kRecords + 4 * kRecordSize;

CSaveSlot& Live() { return CGameData::GetInstance()->GetLiveSlot(); }


}  // namespace

// Group 2, style 3 reads flag 2 * 4 + 3 = 11; any nonzero byte counts as available.
bool GetDressingAvailable(int group, int style) { return Live().GetByte(kFlags + group * 4 + style) != 0; }

void SetDressingAvailable(int group, int style, bool available) {
  *Live().Region(kFlags + group * 4 + style) = available ? 1 : 0;
}

void ReadDressingOutfit(SOutfitRecord (&outfit)[4]) {
  CSaveSlot& slot = Live();
  for (int i = 0; i < 4; ++i) {
    const int offset = kRecords + i * kRecordSize;
    outfit[i].group = slot.GetInt(offset);
    outfit[i].style = slot.GetInt(offset + 4);
    outfit[i].sector = slot.GetInt(offset + 8);
    outfit[i].blend = ReadSaveFloat(slot.Region(offset + 12));
    outfit[i].available = slot.GetByte(offset + 16);
  }
}

// `outfit` must point to four records.
void WriteDressingOutfit(const SOutfitRecord* outfit) {
  CSaveSlot& slot = Live();
  for (int i = 0; i < 4; ++i) {
    uint8_t* record = slot.Region(kRecords + i * kRecordSize);
    WriteSaveInt(record, outfit[i].group);
    WriteSaveInt(record + 4, outfit[i].style);
    WriteSaveInt(record + 8, outfit[i].sector);
    WriteSaveFloat(record + 12, outfit[i].blend);
    // The fields end at byte 16 of the 20; the last three bytes of the record are left as they
    // were.
    record[16] = outfit[i].available;
  }
}

float ReadDressingMood(int npc) { return ReadSaveFloat(Live().Region(kMoods + npc * 4)); }

void WriteDressingMood(int npc, float mood) { WriteSaveFloat(Live().Region(kMoods + npc * 4), mood); }
