// CSaveSlot: one saved game, 53,664 bytes kept exactly as the save file stores
// them (little-endian, fixed offsets). The live slot of the running game and the
// five slots of the save file all use this record. Regions whose contents belong
// to other parts of the game (script variables, traders' stocks, inventory,
// minimap marks, plasma balls, strategy weights, NPC records) are kept as bytes at
// their place; their owners read and write them through Region().
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/d3d/PlatMath.h"

// Little-endian field access on byte buffers (the save file's byte order on any host).
int32_t ReadSaveInt(const uint8_t* at);
void WriteSaveInt(uint8_t* at, int32_t value);
float ReadSaveFloat(const uint8_t* at);
void WriteSaveFloat(uint8_t* at, float value);
// Copies a zero-terminated text into a fixed field of `size` bytes: at most size - 1
// characters, the rest of the field zero.
void WriteSaveText(uint8_t* at, int size, const char* text);
// Reads a fixed text field into `out` (size + 1 bytes) with a terminator forced
// after at most `size` bytes, so a full field never runs into the next one.
void ReadSaveText(const uint8_t* at, int size, char* out);

class CSaveSlot {
 public:
  static constexpr int SIZE = 53664;

  // Byte offsets of the slot's fields.
  enum : int {
    OFS_POSITION = 0,
    OFS_DIRECTION = 12,
    OFS_CAMERA_POSITION = 24,
    OFS_CAMERA_DIRECTION = 36,
    OFS_MODE_NAME = 48,
    OFS_MODE_SAVE_STATE = 80,
    OFS_SCRIPT_VARIABLES = 84,  // 320 x {name[128], int}
    OFS_TRADER_STOCKS = 42324,  // 12 x 480
    OFS_PET_RECORD = 48084,     // 280
    OFS_PET_LEVEL = 48364,
    OFS_INVENTORY = 48368,  // 12 x {name[64], int}
    OFS_MONEY = 49184,
    OFS_MINUTES_PLAYED = 49188,
    OFS_MOONS_SPENT = 49192,
    OFS_BATTLES_PLAYED = 49196,
    OFS_BATTLES_WON = 49200,
    OFS_MINIGAMES_PLAYED = 49204,
    OFS_QUESTS_COMPLETED = 49208,
    OFS_DRESSING_STATE = 49212,  // 144
    OFS_LABCLEAN_LEVEL = 49356,
    OFS_INVENT_LEVEL = 49360,
    OFS_PLASMA_BALLS = 49364,  // 484
    OFS_SECTOR_LOCKS = 49848,  // 6
    OFS_PET_OWNED = 49854,
    OFS_EVIL_PARROTS = 49855,
    OFS_DESCRIPTION = 49856,  // 64
    OFS_GAME_LOCKS = 49920,   // 6
    OFS_OUTFITS_LOCKED = 49928,
    OFS_MINIMAP_MARKS = 49932,  // 25 x {name[128], int}
    OFS_DIFFICULTY = 53232,
    OFS_ASSIGNED_QUEST = 53236,
    OFS_ACTIVE_MISSION = 53240,
    OFS_NPC_RECORDS = 53244,     // 12 x 6
    OFS_SECTORS_VISITED = 53316,  // 6
    OFS_STRATEGY_WEIGHTS = 53324,  // 24 ints
    OFS_USED = 53420,
    OFS_HISCORES = 53424,  // 6 x 40
  };
  // Sizes of the regions filled by other parts of the game.
  enum : int {
    SCRIPT_VARIABLE_COUNT = 320,
    SCRIPT_VARIABLE_SIZE = 132,
    TRADER_STOCK_SIZE = 480,
    PET_RECORD_SIZE = 280,
    INVENTORY_SLOT_COUNT = 12,
    INVENTORY_SLOT_SIZE = 68,
    DRESSING_STATE_SIZE = 144,
    PLASMA_BALLS_SIZE = 484,
    MINIMAP_MARK_COUNT = 25,
    MINIMAP_MARK_SIZE = 132,
    NPC_RECORD_SIZE = 6,
    STRATEGY_WEIGHT_COUNT = 24,
    MODE_NAME_SIZE = 32,
    DESCRIPTION_SIZE = 64,
  };

  // A default slot.
  CSaveSlot() { Reset(); }
  // Overwrites every byte with the default slot.
  void Reset();

  uint8_t* Bytes() { return m_bytes; }
  const uint8_t* Bytes() const { return m_bytes; }
  // The bytes at `offset`, for the owners of the regions above.
  uint8_t* Region(int offset) { return m_bytes + offset; }
  const uint8_t* Region(int offset) const { return m_bytes + offset; }

  int32_t GetInt(int offset) const { return ReadSaveInt(m_bytes + offset); }
  void SetInt(int offset, int32_t value) { WriteSaveInt(m_bytes + offset, value); }
  QVec3 GetVec3(int offset) const;
  void SetVec3(int offset, const QVec3& value);
  uint8_t GetByte(int offset) const { return m_bytes[offset]; }
  void SetByte(int offset, uint8_t value) { m_bytes[offset] = value; }

  // Mode name (at most 31 characters); the copy returned is always terminated.
  void GetModeName(char out[MODE_NAME_SIZE + 1]) const { ReadSaveText(m_bytes + OFS_MODE_NAME, MODE_NAME_SIZE, out); }
  void SetModeName(const char* name) { WriteSaveText(m_bytes + OFS_MODE_NAME, MODE_NAME_SIZE, name); }
  // Sets the mode save state; the six sector locks become 1 except the sector of
  // the value's highest set bit (1 gives sector 1).
  void SetModeSaveState(int32_t state);

  bool IsUsed() const { return m_bytes[OFS_USED] != 0; }
  void SetUsed(bool used) { m_bytes[OFS_USED] = used ? 1 : 0; }
  bool IsPetOwned() const { return m_bytes[OFS_PET_OWNED] != 0; }
  // Sector lock of sector 1..6.
  bool IsSectorLocked(int sector) const { return m_bytes[OFS_SECTOR_LOCKS + sector - 1] != 0; }
  void SetSectorLocked(int sector, bool locked) { m_bytes[OFS_SECTOR_LOCKS + sector - 1] = locked ? 1 : 0; }

 private:
  uint8_t m_bytes[SIZE];
};

// Sector of a mode save state: the position (from 1) of its highest set bit, 0 for none.
int SectorOfSaveState(int32_t state);
