// Writer of the save file "Halvereen.sav": 268,648 bytes, little-endian, no
// header. Five slots of 53,664 bytes, the settings, game, bonus and tutorial
// bytes, the version, seven hi-score tables and the checksum. The builder starts
// from a default file laid out from the format's table; setters change fields.
#pragma once
#include <cstdint>
#include <string>

class CSaveFileBuilder {
 public:
  static constexpr size_t FILE_SIZE = 268648;
  static constexpr size_t SLOT_SIZE = 53664;

  // Offsets in the file.
  static constexpr size_t SOUND = 268320, MUSIC = 268324, WIDESCREEN = 268328, GAME_LOCKS = 268332,
                          BONUS_LOCKS = 268338, TUTORIALS = 268343, VERSION = 268356, HISCORES = 268360,
                          CHECKSUM = 268640;
  // Offsets in a slot.
  static constexpr size_t SLOT_POSITION = 0, SLOT_MODE_NAME = 48, SLOT_MODE_STATE = 80, SLOT_SCRIPT_VARIABLES = 84,
                          SLOT_PET_RECORD = 48084, SLOT_PET_LEVEL = 48364, SLOT_INVENTORY = 48368,
                          SLOT_INVENTORY_ENTRY = 68, SLOT_MONEY = 49184,
                          SLOT_MINUTES = 49188, SLOT_SECTOR_LOCKS = 49848, SLOT_PET_OWNED = 49854,
                          SLOT_MEDITATION_SPOTS = 49855,
                          SLOT_DESCRIPTION = 49856, SLOT_USED = 53420;

  // A default save file.
  CSaveFileBuilder();

  // Raw field access anywhere in the file.
  CSaveFileBuilder& Int(size_t offset, int32_t value);
  CSaveFileBuilder& Float(size_t offset, float value);
  CSaveFileBuilder& Byte(size_t offset, uint8_t value);
  // Text into a fixed field, the rest of the field zero.
  CSaveFileBuilder& Text(size_t offset, size_t size, const std::string& text);

  // Settings, version and locks.
  CSaveFileBuilder& Settings(int sound, int music, bool widescreen);
  CSaveFileBuilder& Version(int version) { return Int(VERSION, version); }
  // Game lock 0..5 in the order "Invent", "LabClean", "Rabbits", "HitIt",
  // "ArrowWorld", "Kitten"; tutorial 0..10 in the file's order.
  CSaveFileBuilder& GameLock(int index, bool locked) { return Byte(GAME_LOCKS + index, locked ? 1 : 0); }
  CSaveFileBuilder& TutorialSeen(int index, bool seen) { return Byte(TUTORIALS + index, seen ? 1 : 0); }
  CSaveFileBuilder& HiScore(int table, int entry, const std::string& name, int score);

  // A used slot with the statistics its description shows.
  CSaveFileBuilder& UsedSlot(int slot, int money, int minutesPlayed, int petLevel, bool petOwned);
  // Offset of a slot field in the file.
  static size_t SlotOffset(int slot, size_t field) { return slot * SLOT_SIZE + field; }

  // The checksum of the file's bytes as they stand.
  uint32_t Checksum() const;
  // The file with its checksum; with a wrong one for a damaged file.
  std::string Bytes() const;
  std::string BytesWithChecksum(uint32_t checksum) const;

 private:
  std::string m_data;
};

// One default slot (53,664 bytes).
std::string MakeDefaultSaveSlot();
// The checksum of a buffer of `length` bytes over its first length - 8 bytes.
uint32_t SaveChecksum(const std::string& bytes);
