// One saved game as bytes, with its defaults.
#include "game/CSaveSlot.h"

#include "game/CDressingState.h"
#include "game/CPetStats.h"

int32_t ReadSaveInt(const uint8_t* at) {
  // Each byte is widened to 32 unsigned bits before its shift; left as a promoted signed int, a
  // top byte of 128 or more would be shifted into the sign bit.
  uint32_t v = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
               static_cast<uint32_t>(at[3]) << 24;
  return static_cast<int32_t>(v);
}

void WriteSaveInt(uint8_t* at, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

float ReadSaveFloat(const uint8_t* at) {
  uint32_t v = static_cast<uint32_t>(ReadSaveInt(at));
  float f;
  // Copying the bits keeps the exact pattern and avoids the aliasing and alignment trouble of a
  // pointer cast.
  std::memcpy(&f, &v, 4);
  return f;
}

void WriteSaveFloat(uint8_t* at, float value) {
  uint32_t v;
  std::memcpy(&v, &value, 4);
  WriteSaveInt(at, static_cast<int32_t>(v));
}

void WriteSaveText(uint8_t* at, int size, const char* text) {
  // Clearing the whole field first removes the tail of a longer earlier text and supplies the
  // terminator; a null text thus leaves the field empty.
  std::memset(at, 0, size);
  if (!text)
    return;
  size_t n = strnlen(text, size - 1);
  std::memcpy(at, text, n);
}

void ReadSaveText(const uint8_t* at, int size, char* out) {
  size_t n = strnlen(reinterpret_cast<const char*>(at), size);
  // A completely full field gives n == size, so the terminator lands in out[size], the extra byte
  // the caller must provide.
  std::memcpy(out, at, n);
  out[n] = 0;
}

int SectorOfSaveState(int32_t state) {
  // Unsigned, so the shift brings in zeros and the loop ends for negative states too. State 4
  // takes three passes and gives sector 3; a negative state gives 32.
  uint32_t v = static_cast<uint32_t>(state);
  int sector = 0;
  while (v) {
    ++sector;
    v >>= 1;
  }
  return sector;
}

QVec3 CSaveSlot::GetVec3(int offset) const {
  return QVec3(ReadSaveFloat(m_bytes + offset), ReadSaveFloat(m_bytes + offset + 4),
               ReadSaveFloat(m_bytes + offset + 8));
}

void CSaveSlot::SetVec3(int offset, const QVec3& value) {
  WriteSaveFloat(m_bytes + offset, value.x);
  WriteSaveFloat(m_bytes + offset + 4, value.y);
  WriteSaveFloat(m_bytes + offset + 8, value.z);
}

void CSaveSlot::SetModeSaveState(int32_t state) {
  SetInt(OFS_MODE_SAVE_STATE, state);
  // Every sector is locked before one is reopened, so no earlier lock survives. State 0 and states
  // whose highest bit lies above sector 6 leave all six locked.
  for (int sector = 1; sector <= 6; ++sector)
    SetSectorLocked(sector, true);
  int open = SectorOfSaveState(state);
  if (open >= 1 && open <= 6)
    SetSectorLocked(open, false);
}

void CSaveSlot::Reset() {
  // Must come first: fields not set below, such as the used flag and the money, rely on this zero
  // fill.
  std::memset(m_bytes, 0, SIZE);
  SetVec3(OFS_POSITION, QVec3(10, 200, 10));
  SetVec3(OFS_DIRECTION, QVec3(1, 0, 0));
  SetVec3(OFS_CAMERA_POSITION, QVec3(11, 199, 10));
  SetVec3(OFS_CAMERA_DIRECTION, QVec3(1, 0, 0));
  SetModeSaveState(1);

  // The pet's record as a fresh pet has it.
  SPetRecord pet;
  pet.Write(m_bytes + OFS_PET_RECORD);

  // Dressing state: 16 flags, four cloth groups, twelve NPC moods.
  CDressingState dressing(*this);
  for (int group = 0; group < CDressingState::GROUPS; ++group) {
    for (int style = 0; style < CDressingState::STYLES; ++style)
      dressing.SetAvailable(group, style, true);
    dressing.SetItem(group, SOutfitRecord{group, 0, 0, 1.0f, 1});
  }
  const float moods[4] = {0.2f, 0.29f, 1.0f, 0.5f};
  for (int npc = 0; npc < CDressingState::NPCS; ++npc)
    dressing.SetMood(npc, npc < 4 ? moods[npc] : 0.2f);

  SetInt(OFS_LABCLEAN_LEVEL, 1);
  SetInt(OFS_INVENT_LEVEL, 1);
  // Plasma balls: every entry off, the balls switched on.
  m_bytes[OFS_PLASMA_BALLS + 480] = 1;
  std::memset(m_bytes + OFS_GAME_LOCKS, 1, 6);
  SetInt(OFS_OUTFITS_LOCKED, 2);
  SetInt(OFS_ASSIGNED_QUEST, -1);
  for (int i = 0; i < STRATEGY_WEIGHT_COUNT; ++i)
    SetInt(OFS_STRATEGY_WEIGHTS + i * 4, 30);
  // Four bytes copy the name with its terminator, and the other four of each entry stay zero. The
  // 6 x 5 entries of 8 bytes end exactly at SIZE (53424 + 240 = 53664).
  for (int table = 0; table < 6; ++table)
    for (int entry = 0; entry < 5; ++entry)
      std::memcpy(m_bytes + OFS_HISCORES + table * 40 + entry * 8, "AAA", 4);
}
