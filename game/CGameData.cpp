// The save data: slots, settings, locks, tutorials and hi-scores in the save file.
#include "game/CGameData.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "combat/CEnemyStrategy.h"
#include "game/CGameLogic.h"
#include "game/CMiniGame.h"
#include "game/CMiniGameManager.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "game/GameServices.h"
#include "scene/qwcamera.h"
#include "world/plasmaball.h"
#include "platform/win/PlatIni.h"
#include "world/minimap.h"

namespace {
// Keeps a memory buffer that mirrors the save file and, beside it, a live slot for the game in
// progress. To save, CaptureState gathers state into the live slot, StoreLiveSlot copies that into
// the buffer and Save writes the buffer to disk; to load, the order is Load, LoadSlotIntoLive,
// RestoreState. The other setters edit buffer bytes at fixed offsets, and such a change reaches
// the disk only with a Save.
const char* const kLanguageSuffixes[6] = {"", "_FR", "_ES", "_IT", "_DE", "_RU"};
const char kConfigFile[] = ".\\GameConfig.ini";

// A name's position is the offset of its lock byte in the save file, so reordering the list would
// make existing saves answer for the wrong mode.
const char* const kGameLockNames[CGameData::GAME_LOCK_COUNT] = {"Invent",     "LabClean", "Rabbits",
                                                                  "HitIt", "ArrowWorld", "Kitten"};
// The order is part of the save format here too: each position selects one seen flag after
// OFS_TUTORIALS.
const char* const kTutorialNames[CGameData::TUTORIAL_COUNT] = {
    "LabClean", "ArrowWorld", "DressingLuna", "Invent", "Rabbits",   "Boat",
    "Kitten",   "HitIt",      "CombatInWorld", "River", "Meditation"};

// Default hi-scores, best first, of "Invent", "LabClean", "Kitten", "Rabbits",
// "Boat", "HitIt" and "ArrowWorld", with the names of the default entries.
const int kDefaultScores[CGameData::HISCORE_TABLE_COUNT][5] = {
    {1800, 1350, 1200, 800, 400}, {1600, 1400, 1000, 700, 200}, {1800, 1500, 1200, 850, 500},
    {1600, 1200, 1000, 500, 400}, {1700, 1400, 1100, 700, 300}, {1500, 1300, 1100, 700, 300},
    {1600, 1400, 1100, 700, 400}};
const char* const kDefaultNames[5] = {"LUN", "KOM", "MAT", "ORI", "TIA"};

// Mode names compare without regard to case, as the mode registry compares them.
int IndexOf(const char* const* names, int count, const char* name) {
  // strcasecmp must not be given a null pointer, so a null name counts as not found.
  if (!name)
    return -1;
  for (int i = 0; i < count; ++i)
    if (strcasecmp(names[i], name) == 0)
      return i;
  return -1;
}

// The mode the game runs now, with the name it was registered under; null
// without a game logic or before the first mode.
CMiniGame* CurrentMode(const char** name) {
  CMiniGameManager* manager = g_pGameLogic ? g_pGameLogic->GetMiniGameManager() : nullptr;
  CMiniGame* mode = manager ? manager->GetCurrentMode() : nullptr;
  // Without a mode the caller's name stays as it was, so callers set a default first.
  if (mode)
    *name = manager->GetCurrentModeName();
  return mode;
}
}  // namespace

CGameData* CGameData::GetInstance() {
  static CGameData instance;
  return &instance;
}

CGameData::CGameData() {
  // The card must exist before the reset, which writes through m_pBuffer and asks the card for its
  // length.
  m_pMemCard = std::make_unique<CQWMemCard>(DATA_SIZE, &m_pBuffer);
  ResetSaveFile();
}

void CGameData::SetLanguageIndex(int language) {
  // An index outside the six languages keeps the previous one, so GetLanguageSuffix can index its
  // table without a check.
  if (language >= 0 && language < 6)
    m_iLanguage = language;
}

const char* CGameData::GetLanguageSuffix() const { return kLanguageSuffixes[m_iLanguage]; }

// Zeroing comes first, and everything whose default is not zero is written over it. Tutorial flags
// keep the zero and so start as unseen, while both groups of locks start at 1.
void CGameData::ResetSaveFile() {
  std::memset(m_pBuffer, 0, m_pMemCard->GetLength());
  for (int slot = 0; slot < SLOT_COUNT; ++slot)
    ResetSlot(slot);
  WriteSaveInt(m_pBuffer + OFS_SOUND, 5);
  WriteSaveInt(m_pBuffer + OFS_MUSIC, 5);
  std::memset(m_pBuffer + OFS_GAME_LOCKS, 1, GAME_LOCK_COUNT);
  std::memset(m_pBuffer + OFS_BONUS_LOCKS, 1, BONUS_LOCK_COUNT);
  WriteSaveInt(m_pBuffer + OFS_VERSION, VERSION);
  for (int table = 0; table < HISCORE_TABLE_COUNT; ++table) {
    for (int entry = 0; entry < 5; ++entry) {
      // An entry takes 8 bytes: three letters with their terminator, then the score. Entry 2 of
      // table 1, for instance, lies one table size plus 16 bytes after OFS_HISCORES and gets "MAT"
      // and 1000.
      uint8_t* at = m_pBuffer + OFS_HISCORES + table * HISCORE_TABLE_SIZE + entry * 8;
      std::memcpy(at, kDefaultNames[entry], 4);
      WriteSaveInt(at + 4, kDefaultScores[table][entry]);
    }
  }
  for (auto& description : m_aDescriptions)
    description[0] = 0;
}

int CGameData::Load(bool keepSettings) {
  const int length = m_pMemCard->GetLength();
  // Copied before the slots are reset and the file is read, so it holds the locks, scores and
  // other bytes as they were in memory.
  std::vector<uint8_t> kept(m_pBuffer, m_pBuffer + length);
  // Slots are blanked before the read, so one that the read does not fill shows as fresh instead
  // of keeping old content.
  for (int slot = 0; slot < SLOT_COUNT; ++slot)
    ResetSlot(slot);
  int result = m_pMemCard->Load();
  if (keepSettings) {
    // Only the slots are taken from the file: they are placed in the earlier copy, and that copy
    // then replaces the whole buffer. This relies on the slots being the first bytes of the
    // buffer.
    std::memcpy(kept.data(), m_pBuffer, SLOT_COUNT * CSaveSlot::SIZE);
    std::memcpy(m_pBuffer, kept.data(), length);
  }
  int version = ReadSaveInt(m_pBuffer + OFS_VERSION);
  if (version != VERSION)
    OSTREL_FATAL_AT("gamedata.cpp", 205, "Your game save data is obsolete.\n Your version: %d, current version: %d",
                    version, VERSION);
  // The texts are rebuilt from the slot numbers instead of being taken from the file, so they use
  // the phrases of the current phrase manager.
  UpdateSlotDescriptions();

  // The settings file has the last word on these three values, whatever the save file or the kept
  // copy held, also with keepSettings. A missing entry gives 0 for widescreen and 5 for each
  // volume.
  bool widescreen = Plat_GetPrivateProfileInt("Settings", "Widescreen", 0, kConfigFile) != 0;
  m_pBuffer[OFS_WIDESCREEN] = widescreen ? 1 : 0;
  SetWidescreen(widescreen);
  WriteSaveInt(m_pBuffer + OFS_SOUND, Plat_GetPrivateProfileInt("Settings", "Sound", 5, kConfigFile));
  WriteSaveInt(m_pBuffer + OFS_MUSIC, Plat_GetPrivateProfileInt("Settings", "Music", 5, kConfigFile));
  return result;
}

int CGameData::Save() {
  // The three settings go into the settings file with one write.
  const std::vector<std::pair<std::string, std::string>> settings = {
      {"Widescreen", std::to_string(m_pBuffer[OFS_WIDESCREEN])},
      {"Sound", std::to_string(ReadSaveInt(m_pBuffer + OFS_SOUND))},
      {"Music", std::to_string(ReadSaveInt(m_pBuffer + OFS_MUSIC))}};
  Plat_WritePrivateProfileStrings("Settings", settings, kConfigFile);
  // Stamped before the write, because Load stops with a fatal error on any other version.
  WriteSaveInt(m_pBuffer + OFS_VERSION, VERSION);
  // The result is the save file's: the settings are only its mirror, and the slot
  // stored since the last save is on the disk once the file was replaced.
  int result = m_pMemCard->Save() == 0 ? 0 : 1;
  if (result != 0 && m_pReplacedSlot) {
    // The save did not reach the disk: the slot holds again what it held before,
    // description included.
    std::memcpy(m_pBuffer + OFS_SLOTS + m_iReplacedSlot * CSaveSlot::SIZE, m_pReplacedSlot->Bytes(),
                CSaveSlot::SIZE);
  }
  // The undo copy is dropped after success and failure alike, so the next StoreLiveSlot takes a
  // new one.
  m_pReplacedSlot.reset();
  m_iReplacedSlot = -1;
  return result;
}

// The flags choose which groups are refreshed; a group left out keeps what the live slot already
// held. Nothing here touches the save buffer, so StoreLiveSlot has to follow for the capture to
// enter a slot.
void CGameData::CaptureState(int flags) {
  // The dressing state keeps the bytes its owners last wrote into the live slot;
  // the minimap marks are written while loaded (an empty list would clear a saved
  // state); the plasma balls and the monsters' strategy weights are copied every time.
  if (GetMiniMapMarks()->GetCount() > 0)
    GetMiniMapMarks()->Save(m_liveSlot);
  if (flags & CAPTURE_DIALOG) {
    // The export runs ahead of the write below, so that anything it changes in the dialog
    // variables is part of the same capture.
    if (flags & CAPTURE_INVENTORY)
      CDialogVars::GetInstance()->ExportInventory();
    CDialogVars::GetInstance()->SaveToGameData(m_liveSlot);
    if (CDialogManager* manager = CDialogManager::GetInstance())
      manager->SaveState(m_liveSlot);
  }
  if (flags & CAPTURE_INVENTORY) {
    CNPCInventoryTable::GetInstance()->SaveToGameData(m_liveSlot);
    GetLunaInventory()->SaveToGameData(m_liveSlot);
  }
  const char* modeName = "";
  CMiniGame* mode = CurrentMode(&modeName);
  if (flags & CAPTURE_POSITION) {
    // With no mode or no player model, the position and direction captured earlier stay in place.
    if (CModelInstance* player = mode ? mode->GetPlayerModel() : nullptr) {
      m_liveSlot.SetVec3(CSaveSlot::OFS_POSITION, player->m_vPosition);
      const QMatrix& r = player->m_mRotation;
      // The second row of the rotation matrix is stored as the player's direction.
      m_liveSlot.SetVec3(CSaveSlot::OFS_DIRECTION, QVec3(r._21, r._22, r._23));
    }
    if (CQWCamera* camera = CQWCamera::GetCurrent()) {
      QVec3 direction;
      m_liveSlot.SetVec3(CSaveSlot::OFS_CAMERA_POSITION, camera->GetPosition());
      m_liveSlot.SetVec3(CSaveSlot::OFS_CAMERA_DIRECTION, *camera->GetDirection(&direction));
    }
  }
  if ((flags & CAPTURE_MODE) && mode) {
    m_liveSlot.SetModeName(modeName);
    m_liveSlot.SetInt(CSaveSlot::OFS_MODE_SAVE_STATE, mode->GetSaveState());
  }
  if (flags & CAPTURE_PET)
    CPetStats::GetInstance()->SaveToSlot();
  GetPlasmaBallStates()->SaveToSlot(m_liveSlot);
  GetStrategyWeights().SaveToSlot(m_liveSlot);
}

// Reads the live slot only, so a stored game must first be brought in with LoadSlotIntoLive.
// Position, camera, mode name and minimap marks are not handed out here; they just stay in the
// live slot.
void CGameData::RestoreState() {
  CDialogVars::GetInstance()->LoadFromGameData(m_liveSlot);
  if (CDialogManager* manager = CDialogManager::GetInstance())
    manager->LoadState(m_liveSlot);
  GetLunaInventory()->LoadFromGameData(m_liveSlot);
  CPetStats::GetInstance()->LoadFromSlot();
  CNPCInventoryTable::GetInstance()->LoadFromGameData(m_liveSlot);
  GetPlasmaBallStates()->LoadFromSlot(m_liveSlot);
  GetStrategyWeights().LoadFromSlot(m_liveSlot);
}

void CGameData::StoreLiveSlot(int index) {
  if (index < 0 || index >= SLOT_COUNT)
    return;
  uint8_t* slot = m_pBuffer + OFS_SLOTS + index * CSaveSlot::SIZE;
  // Only the first store since the last Save takes the undo copy. Storing the same slot twice
  // therefore still rolls back to the bytes from before the first store.
  if (!m_pReplacedSlot) {
    m_pReplacedSlot = std::make_unique<CSaveSlot>();
    std::memcpy(m_pReplacedSlot->Bytes(), slot, CSaveSlot::SIZE);
    m_iReplacedSlot = index;
  }
  std::memcpy(slot, m_liveSlot.Bytes(), CSaveSlot::SIZE);
  // Set in the buffer's copy, not in the live slot, and before the description is built, which
  // would be left empty for an unused slot.
  slot[CSaveSlot::OFS_USED] = 1;
  BuildSlotDescription(index);
}

void CGameData::LoadSlotIntoLive(int index) {
  // An index out of range leaves the live slot unchanged.
  if (const uint8_t* slot = GetSlotBytes(index))
    std::memcpy(m_liveSlot.Bytes(), slot, CSaveSlot::SIZE);
}

void CGameData::ResetSlot(int index) {
  if (index < 0 || index >= SLOT_COUNT)
    return;
  // A default-constructed slot supplies the starting bytes, so its defaults are defined in
  // CSaveSlot alone.
  CSaveSlot fresh;
  std::memcpy(m_pBuffer + OFS_SLOTS + index * CSaveSlot::SIZE, fresh.Bytes(), CSaveSlot::SIZE);
  m_aDescriptions[index][0] = 0;
}

const uint8_t* CGameData::GetSlotBytes(int index) const {
  return index >= 0 && index < SLOT_COUNT ? m_pBuffer + OFS_SLOTS + index * CSaveSlot::SIZE : nullptr;
}

// The result points into a member array, so a later call for the same slot or a ResetSlot
// overwrites it. Null means a bad index or an empty description, as an unused slot has.
const char* CGameData::GetSlotDescription(int index) {
  const uint8_t* slot = GetSlotBytes(index);
  if (!slot)
    return nullptr;
  ReadSaveText(slot + CSaveSlot::OFS_DESCRIPTION, CSaveSlot::DESCRIPTION_SIZE, m_aDescriptions[index]);
  return m_aDescriptions[index][0] ? m_aDescriptions[index] : nullptr;
}

// The index is not checked here, so callers must pass a valid one.
void CGameData::BuildSlotDescription(int index) {
  uint8_t* slot = m_pBuffer + OFS_SLOTS + index * CSaveSlot::SIZE;
  char description[CSaveSlot::DESCRIPTION_SIZE] = {};
  if (slot[CSaveSlot::OFS_USED]) {
    // The stored level counts only for an owned pet; 0 makes the formatter leave the pet out.
    int petLevel = slot[CSaveSlot::OFS_PET_OWNED] ? ReadSaveInt(slot + CSaveSlot::OFS_PET_LEVEL) : 0;
    FormatSlotDescription(description, sizeof description, ReadSaveInt(slot + CSaveSlot::OFS_MONEY), petLevel,
                          ReadSaveInt(slot + CSaveSlot::OFS_MINUTES_PLAYED));
  }
  WriteSaveText(slot + CSaveSlot::OFS_DESCRIPTION, CSaveSlot::DESCRIPTION_SIZE, description);
}

void CGameData::UpdateSlotDescriptions() {
  for (int index = 0; index < SLOT_COUNT; ++index)
    BuildSlotDescription(index);
}

void CGameData::FormatSlotDescription(char* buffer, int size, int money, int petLevel, int minutesPlayed) {
  CPhraseManager* phrases = CPhraseManager::GetInstance();
  char time[32];
  // 125 minutes become 125 / 60 = 2 and 125 % 60 = 5, shown as "2:05".
  std::snprintf(time, sizeof time, "%d:%02d", minutesPlayed / 60, minutesPlayed % 60);
  char pet[128] = " ";
  if (petLevel > 0)
    std::snprintf(pet, sizeof pet, "%s %d", phrases->GetPhrase("komilevel"), petLevel);
  std::snprintf(buffer, static_cast<size_t>(size), "%s %s %s %d %s", phrases->GetPhrase("timeplayed"), time,
                phrases->GetPhrase("moons"), money, pet);
}

void CGameData::GetVolumeSettings(int* sound, int* music) const {
  *sound = ReadSaveInt(m_pBuffer + OFS_SOUND);
  *music = ReadSaveInt(m_pBuffer + OFS_MUSIC);
}

// Changes the buffer only: Save copies the values to the settings file, and a Load before that
// would replace them with the file's old ones.
void CGameData::SetSettings(int sound, int music, bool widescreen) {
  WriteSaveInt(m_pBuffer + OFS_SOUND, sound);
  WriteSaveInt(m_pBuffer + OFS_MUSIC, music);
  m_pBuffer[OFS_WIDESCREEN] = widescreen ? 1 : 0;
}

void CGameData::SetGameLock(const char* modeName, uint8_t value) {
  int index = IndexOf(kGameLockNames, GAME_LOCK_COUNT, modeName);
  if (index >= 0)
    m_pBuffer[OFS_GAME_LOCKS + index] = value;
}

uint8_t CGameData::GetGameLock(const char* modeName) const {
  return GetGameLockFlag(m_pBuffer + OFS_GAME_LOCKS, modeName);
}

uint8_t GetGameLockFlag(const uint8_t* flags, const char* modeName) {
  const int index = IndexOf(kGameLockNames, CGameData::GAME_LOCK_COUNT, modeName);
  // An unlisted mode or missing flags read as 0, the opposite of the 1 that a reset writes.
  return index >= 0 && flags ? flags[index] : 0;
}

uint8_t CGameData::GetBonusLock(int index) const {
  // Out of range reads as 1, the value a reset gives, so an unknown bonus never appears cleared.
  return index >= 0 && index < BONUS_LOCK_COUNT ? m_pBuffer[OFS_BONUS_LOCKS + index] : 1;
}

void CGameData::ClearBonusLock(int index) {
  if (index >= 0 && index < BONUS_LOCK_COUNT)
    m_pBuffer[OFS_BONUS_LOCKS + index] = 0;
}

bool CGameData::IsTutorialSeen(const char* modeName) const {
  int index = IndexOf(kTutorialNames, TUTORIAL_COUNT, modeName);
  // A mode without a tutorial entry counts as seen.
  return index < 0 || m_pBuffer[OFS_TUTORIALS + index] != 0;
}

void CGameData::MarkTutorialSeen(const char* modeName) {
  int index = IndexOf(kTutorialNames, TUTORIAL_COUNT, modeName);
  // Returning early for a flag already set avoids writing the save file again.
  if (index < 0 || m_pBuffer[OFS_TUTORIALS + index])
    return;
  m_pBuffer[OFS_TUTORIALS + index] = 1;
  // This writes the whole buffer, so a slot stored but not yet saved goes to disk as well and its
  // undo copy is used up.
  Save();
}

// Returns a pointer into the buffer itself, not a copy, so later changes to the table show through
// it.
const uint8_t* CGameData::GetHiScoreTable(int index) const {
  return index >= 0 && index < HISCORE_TABLE_COUNT ? m_pBuffer + OFS_HISCORES + index * HISCORE_TABLE_SIZE
                                                   : nullptr;
}

void CGameData::SetHiScoreTable(int index, const uint8_t* table) {
  if (index >= 0 && index < HISCORE_TABLE_COUNT && table)
    std::memcpy(m_pBuffer + OFS_HISCORES + index * HISCORE_TABLE_SIZE, table, HISCORE_TABLE_SIZE);
}

int CGameData::GetWorldStage() const {
  // Sector 3 is not consulted. One locked sector of these four gives stage 0 even if sector 6 is
  // open; with all four open, sector 6 decides between 1 (locked) and 2.
  for (int sector : {1, 2, 4, 5})
    if (m_liveSlot.IsSectorLocked(sector))
      return 0;
  return m_liveSlot.IsSectorLocked(6) ? 1 : 2;
}
