// CGameData: the game's save data. It holds the live slot that the running game
// reads and writes, the buffer of the save file "Halvereen.sav" (five slots, the
// sound and display settings, game, bonus and tutorial bytes, the version and
// seven hi-score tables, checksummed by its CQWMemCard), and the language of this
// run. The settings are mirrored in ".\GameConfig.ini" [Settings], which wins over
// the save file when both exist. One static instance; main thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "game/CQWMemCard.h"
#include "game/CSaveSlot.h"

class CGameData {
 public:
  static constexpr int SLOT_COUNT = 5;
  static constexpr int VERSION = 105;
  // Data size of the save file; with the checksum area the file has 268,648 bytes.
  static constexpr int DATA_SIZE = 268640;
  static constexpr int HISCORE_TABLE_COUNT = 7;
  static constexpr int HISCORE_TABLE_SIZE = 40;
  static constexpr int GAME_LOCK_COUNT = 6;
  static constexpr int BONUS_LOCK_COUNT = 5;
  static constexpr int TUTORIAL_COUNT = 11;

  // Byte offsets in the save-file buffer.
  enum : int {
    OFS_SLOTS = 0,  // slot i at i x CSaveSlot::SIZE
    OFS_SOUND = 268320,
    OFS_MUSIC = 268324,
    OFS_WIDESCREEN = 268328,
    OFS_RESERVED = 268329,
    OFS_GAME_LOCKS = 268332,
    OFS_BONUS_LOCKS = 268338,
    OFS_TUTORIALS = 268343,
    OFS_VERSION = 268356,
    OFS_HISCORES = 268360,  // table i at + i x 40
    OFS_CHECKSUM = 268640,
  };

  // Parts of the running game that CaptureState copies into the live slot.
  enum ECapture : int {
    CAPTURE_DIALOG = 1,
    CAPTURE_INVENTORY = 2,
    CAPTURE_POSITION = 4,
    CAPTURE_MODE = 8,
    CAPTURE_PET = 16,
    CAPTURE_DRESSING = 32,
    CAPTURE_ALL = -1,
  };

  // The one object, constructed on the first call.
  static CGameData* GetInstance();

  // Live slot with defaults, language 0, the buffer holding a default save file.
  // The game uses GetInstance; separate objects serve tests.
  CGameData();
  CGameData(const CGameData&) = delete;
  CGameData& operator=(const CGameData&) = delete;

  // Language index 0..5: English, French, Spanish, Italian, German, Russian.
  int GetLanguageIndex() const { return m_iLanguage; }
  void SetLanguageIndex(int language);
  // "", "_FR", "_ES", "_IT", "_DE" or "_RU".
  const char* GetLanguageSuffix() const;

  CSaveSlot& GetLiveSlot() { return m_liveSlot; }
  uint8_t* GetSaveBuffer() { return m_pBuffer; }
  CQWMemCard& GetMemCard() { return *m_pMemCard; }

  // Fills the whole buffer with a default save file.
  void ResetSaveFile();

  // Reads the save file. With keepSettings only the five slots come from the file;
  // the settings, lock and tutorial bytes, version and hi-score tables stay as they
  // are in memory. A missing file leaves default slots; a file whose checksum does
  // not agree is read all the same (a copy of it is kept beside it). A file of
  // another version, or whose version field is damaged, is fatal ("obsolete").
  // Then the slot descriptions are rebuilt and the settings are read from
  // ".\GameConfig.ini" (they replace the saved ones).
  // Returns 0 for a valid file, 1 for none or a damaged one.
  int Load(bool keepSettings);
  // Writes the settings to ".\GameConfig.ini", sets the version and replaces the
  // save file. Returns 0 when the save file was replaced (whether or not the ini
  // file could be written) and 1 when it could not be; the save file on disk is
  // then the previous one, and a slot stored by StoreLiveSlot since the last Save
  // is restored in memory.
  int Save();

  // Copies the running game into the live slot (flags: ECapture bits). Position:
  // the current mode's player model (position, facing) and the current camera;
  // mode: the current mode's name and save state.
  void CaptureState(int flags);
  // Copies the live slot back into the running game.
  void RestoreState();

  // Live slot into buffer slot `index` (0..4), marked used, with its description.
  void StoreLiveSlot(int index);
  // Buffer slot `index` into the live slot.
  void LoadSlotIntoLive(int index);
  // Buffer slot `index` back to a default slot.
  void ResetSlot(int index);
  // Any slot record back to a default one.
  static void ResetSaveSlot(CSaveSlot& slot) { slot.Reset(); }
  // Buffer slot `index` as a slot record (null outside 0..4).
  const uint8_t* GetSlotBytes(int index) const;

  // The description of buffer slot `index`, or null when it is empty.
  const char* GetSlotDescription(int index);
  // Rebuilds the description of every used slot and empties the others.
  void UpdateSlotDescriptions();
  // "<timeplayed> h:mm <moons> money <pet>" from the phrase table, where <pet> is
  // "<komilevel> level" for a pet level above 0 and a single blank otherwise.
  static void FormatSlotDescription(char* buffer, int size, int money, int petLevel, int minutesPlayed);

  // Sound and Music of the buffer (0..10).
  void GetVolumeSettings(int* sound, int* music) const;
  bool GetWidescreenSetting() const { return m_pBuffer[OFS_WIDESCREEN] != 0; }
  // The options menu's choices into the buffer.
  void SetSettings(int sound, int music, bool widescreen);

  // Lock byte of "Invent", "LabClean", "Rabbits", "HitIt", "ArrowWorld" or "Kitten"
  // (any letter case); other names change nothing and read 0.
  void SetGameLock(const char* modeName, uint8_t value);
  uint8_t GetGameLock(const char* modeName) const;
  // Bonus picture 0..4: 1 = locked; an index outside reads as locked.
  uint8_t GetBonusLock(int index) const;
  void ClearBonusLock(int index);

  // Names compare in any letter case; a name outside the tutorial table counts as seen.
  bool IsTutorialSeen(const char* modeName) const;
  // Sets the mode's tutorial byte and saves, when it is in the table and unseen.
  void MarkTutorialSeen(const char* modeName);

  // Hi-score table 0..6 (five entries of {name[4], int score}); null outside.
  const uint8_t* GetHiScoreTable(int index) const;
  void SetHiScoreTable(int index, const uint8_t* table);

  // 0 unless sectors 1, 2, 4 and 5 of the live slot are unlocked; then 1 while
  // sector 6 is locked, else 2.
  int GetWorldStage() const;

 private:
  // The description of buffer slot `index` (0..4) from its statistics, or empty.
  void BuildSlotDescription(int index);

  CSaveSlot m_liveSlot;
  uint8_t* m_pBuffer = nullptr;
  std::unique_ptr<CQWMemCard> m_pMemCard;
  int m_iLanguage = 0;
  // The slot StoreLiveSlot overwrote, kept until the next Save.
  int m_iReplacedSlot = -1;
  std::unique_ptr<CSaveSlot> m_pReplacedSlot;
  char m_aDescriptions[SLOT_COUNT][CSaveSlot::DESCRIPTION_SIZE + 1] = {};
};

// The lock flag of a lockable game among six flags kept in the order "Invent",
// "LabClean", "Rabbits", "HitIt", "ArrowWorld", "Kitten", as the save file and
// every save slot keep them (1 = locked); names compare in any letter case, and
// other names read 0.
uint8_t GetGameLockFlag(const uint8_t* flags, const char* modeName);

