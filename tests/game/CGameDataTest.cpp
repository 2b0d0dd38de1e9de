// The save data: the save file read and written through the checksummed buffer,
// its defaults, slots and descriptions, the settings in ".\GameConfig.ini", and
// saves that fail part-way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include "dialog/CInventoryData.h"
#include "game/CGameData.h"
#include "game/CPetStats.h"
#include "game/GameServices.h"
#include "game/SaveDataFolder.h"
#include "platform/win/PlatIni.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/SaveFileWriter.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SaveBuffer(CGameData& data) {
  return std::string(reinterpret_cast<const char*>(data.GetSaveBuffer()), data.GetMemCard().GetLength());
}

class GameDataTest : public testing::Test {
 protected:
  void WriteSave(const std::string& bytes) { folder.Dir().Write("Halvereen.sav", bytes); }
  std::string SavedFile() const { return ReadFile(folder.File("Halvereen.sav")); }

  CSaveDataFolder folder;
  std::unique_ptr<CGameData> data = std::make_unique<CGameData>();
};

TEST(QWMemCardTest, ChecksumOfTheElevenByteExample) {
  const uint8_t buffer[11] = {'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(CQWMemCard::ComputeChecksum(buffer, 11), 0x194CFu);
}

TEST(QWMemCardTest, LengthIsRoundedUpWithTheChecksumArea) {
  for (auto [dataSize, length] : {std::pair{3, 16}, {8, 16}, {9, 24}, {CGameData::DATA_SIZE, 268648}}) {
    uint8_t* buffer = nullptr;
    CQWMemCard card(dataSize, &buffer);
    EXPECT_EQ(card.GetLength(), length);
    EXPECT_EQ(buffer, card.GetBuffer());
  }
}

// The default file laid out by the writer equals the game's default buffer, byte
// for byte, and both carry the same checksum once it is stored.
TEST_F(GameDataTest, DefaultBufferMatchesTheWrittenDefaultFile) {
  CSaveFileBuilder builder;
  data->GetMemCard().UpdateChecksum();
  EXPECT_EQ(SaveBuffer(*data), builder.Bytes());
  CSaveSlot slot;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot.Bytes()), CSaveSlot::SIZE), MakeDefaultSaveSlot());
}

TEST_F(GameDataTest, WithoutAFileTheDefaultsStay) {
  EXPECT_EQ(data->Load(false), 1);
  for (int slot = 0; slot < 5; ++slot)
    EXPECT_EQ(data->GetSlotDescription(slot), nullptr);
  for (const char* game : {"Invent", "LabClean", "Rabbits", "HitIt", "ArrowWorld", "Kitten"})
    EXPECT_EQ(data->GetGameLock(game), 1) << game;
  for (const char* mode : {"LabClean", "ArrowWorld", "DressingLuna", "Invent", "Rabbits", "Boat", "Kitten", "HitIt",
                           "CombatInWorld", "River", "Meditation"})
    EXPECT_FALSE(data->IsTutorialSeen(mode)) << mode;
  EXPECT_TRUE(data->IsTutorialSeen("CombatInArena"));
  EXPECT_EQ(data->GetGameLock("Labyrinth"), 0);
  for (int bonus = 0; bonus < 5; ++bonus)
    EXPECT_EQ(data->GetBonusLock(bonus), 1);
  EXPECT_EQ(data->GetBonusLock(5), 1);
  int sound = 0, music = 0;
  data->GetVolumeSettings(&sound, &music);
  EXPECT_EQ(sound, 5);
  EXPECT_EQ(music, 5);
  EXPECT_FALSE(fs::exists(folder.File("Halvereen.sav")));
}

// The settings, lock, tutorial, version and hi-score bytes laid out by hand over a
// default file: every value is read back.
TEST_F(GameDataTest, ReadsAHandLaidSettingsRegion) {
  const uint8_t region[] = {
      7,    0,    0,    0,     // 268320 Sound 7
      3,    0,    0,    0,     // 268324 Music 3
      1,                       // 268328 Widescreen on
      0x5A,                    // 268329 reserved byte, carried along
      0,    0,                 // 268330 padding
      0,    1,    0,    1,    1, 0,  // 268332 game locks: Invent, LabClean .. Kitten
      1,    0,    1,    1,    1,     // 268338 bonus locks 0..4
      1,    0,    0,    0,    0, 1, 0, 0, 0, 0, 1,  // 268343 tutorials: LabClean, Boat, Meditation seen
      0,    0,                 // 268354 padding
      105,  0,    0,    0,     // 268356 version 105
      'Z',  'O',  'E',  0,     // 268360 table 0 entry 0 name
      0x10, 0x27, 0,    0,     // 268364 score 10000
  };
  std::string bytes = CSaveFileBuilder().Bytes();
  bytes.replace(268320, sizeof region, reinterpret_cast<const char*>(region), sizeof region);
  bytes.replace(268640, 4, CByteWriter().U32(SaveChecksum(bytes)).Data());
  WriteSave(bytes);
  // The card reads the settings as stored; the game data's Load then lets the ini file win.
  ASSERT_EQ(data->GetMemCard().Load(), 0);
  const uint8_t* buffer = data->GetSaveBuffer();
  EXPECT_EQ(ReadSaveInt(buffer + CGameData::OFS_SOUND), 7);
  EXPECT_EQ(ReadSaveInt(buffer + CGameData::OFS_MUSIC), 3);
  EXPECT_EQ(buffer[CGameData::OFS_WIDESCREEN], 1);
  EXPECT_EQ(ReadSaveInt(buffer + CGameData::OFS_VERSION), 105);
  EXPECT_EQ(data->Load(false), 0);
  EXPECT_EQ(ReadSaveInt(buffer + CGameData::OFS_SOUND), 5);
  EXPECT_EQ(buffer[CGameData::OFS_WIDESCREEN], 0);
  EXPECT_EQ(buffer[CGameData::OFS_RESERVED], 0x5A);
  const struct {
    const char* game;
    uint8_t locked;
  } locks[] = {{"Invent", 0}, {"LabClean", 1}, {"Rabbits", 0}, {"HitIt", 1}, {"ArrowWorld", 1}, {"Kitten", 0}};
  for (const auto& lock : locks)
    EXPECT_EQ(data->GetGameLock(lock.game), lock.locked) << lock.game;
  const uint8_t bonuses[5] = {1, 0, 1, 1, 1};
  for (int bonus = 0; bonus < 5; ++bonus)
    EXPECT_EQ(data->GetBonusLock(bonus), bonuses[bonus]);
  EXPECT_TRUE(data->IsTutorialSeen("LabClean"));
  EXPECT_TRUE(data->IsTutorialSeen("Boat"));
  EXPECT_TRUE(data->IsTutorialSeen("Meditation"));
  EXPECT_FALSE(data->IsTutorialSeen("ArrowWorld"));
  EXPECT_FALSE(data->IsTutorialSeen("River"));
  const uint8_t* table = data->GetHiScoreTable(0);
  EXPECT_STREQ(reinterpret_cast<const char*>(table), "ZOE");
  EXPECT_EQ(ReadSaveInt(table + 4), 10000);
  EXPECT_EQ(ReadSaveInt(table + 12), 1350);  // the next entry keeps its default
  EXPECT_EQ(data->GetHiScoreTable(7), nullptr);
}

TEST_F(GameDataTest, IniSettingsReplaceTheSavedOnesAndSaveWritesThemBack) {
  WriteSave(CSaveFileBuilder().Settings(9, 8, false).Bytes());
  Plat_WritePrivateProfileString("Settings", "Sound", "2", ".\\GameConfig.ini");
  Plat_WritePrivateProfileString("Settings", "Widescreen", "1", ".\\GameConfig.ini");
  EXPECT_EQ(data->Load(false), 0);
  int sound = 0, music = 0;
  data->GetVolumeSettings(&sound, &music);
  EXPECT_EQ(sound, 2);  // from the ini file
  EXPECT_EQ(music, 5);  // the ini default, although the file said 8
  EXPECT_TRUE(data->GetWidescreenSetting());
  EXPECT_TRUE(IsWidescreen());

  data->SetSettings(4, 6, false);
  EXPECT_EQ(data->Save(), 0);
  SetWidescreen(false);
  EXPECT_EQ(Plat_GetPrivateProfileInt("Settings", "Sound", -1, ".\\GameConfig.ini"), 4);
  EXPECT_EQ(Plat_GetPrivateProfileInt("Settings", "Music", -1, ".\\GameConfig.ini"), 6);
  EXPECT_EQ(Plat_GetPrivateProfileInt("Settings", "Widescreen", -1, ".\\GameConfig.ini"), 0);
  std::string saved = SavedFile();
  ASSERT_EQ(saved.size(), CSaveFileBuilder::FILE_SIZE);
  EXPECT_EQ(saved, CSaveFileBuilder().Settings(4, 6, false).Bytes());
}

// The options page's "apply" saves: the settings file, however many of its keys
// change, is written once (each write of it is a whole new file).
TEST_F(GameDataTest, SaveWritesTheSettingsFileOnce) {
  folder.Dir().Write("GameConfig.ini", "[Settings]\r\nAdapter=\r\nSound=1\r\n");
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.Dir().Path().c_str(), IN_CLOSE_WRITE), 0);
  data->SetSettings(4, 6, true);
  EXPECT_EQ(data->Save(), 0);
  SetWidescreen(false);
  int settingsWrites = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && std::string(event->name).rfind("GameConfig.ini", 0) == 0)
        ++settingsWrites;
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  EXPECT_EQ(settingsWrites, 1);
  EXPECT_EQ(ReadFile(folder.File("GameConfig.ini")), "[Settings]\r\nAdapter=\r\nSound=4\r\nWidescreen=1\r\nMusic=6\r\n");
}

TEST_F(GameDataTest, KeepSettingsTakesOnlyTheSlotsFromTheFile) {
  WriteSave(CSaveFileBuilder().UsedSlot(1, 40, 125, 0, false).GameLock(0, false).TutorialSeen(5, true).Bytes());
  data->SetGameLock("Kitten", 0);
  EXPECT_EQ(data->Load(true), 0);
  EXPECT_NE(data->GetSlotDescription(1), nullptr);
  EXPECT_EQ(data->GetGameLock("Invent"), 1);  // the memory's, not the file's
  EXPECT_EQ(data->GetGameLock("Kitten"), 0);
  EXPECT_FALSE(data->IsTutorialSeen("Boat"));
  EXPECT_EQ(data->Load(false), 0);
  EXPECT_EQ(data->GetGameLock("Invent"), 0);
  EXPECT_TRUE(data->IsTutorialSeen("Boat"));
}

TEST_F(GameDataTest, SlotDescriptions) {
  WriteSave(CSaveFileBuilder()
                .UsedSlot(0, 40, 125, 0, false)
                .UsedSlot(2, 1234, 61, 7, true)
                .UsedSlot(3, 5, 9, 7, false)  // a level without the pet shows no pet
                .Bytes());
  EXPECT_EQ(data->Load(false), 0);
  EXPECT_STREQ(data->GetSlotDescription(0), "Time 2:05 Moons 40  ");
  EXPECT_EQ(data->GetSlotDescription(1), nullptr);
  EXPECT_STREQ(data->GetSlotDescription(2), "Time 1:01 Moons 1234 Komi 7");
  EXPECT_STREQ(data->GetSlotDescription(3), "Time 0:09 Moons 5  ");
  EXPECT_EQ(data->GetSlotDescription(5), nullptr);
}

TEST_F(GameDataTest, AFullDescriptionFieldIsReadTerminated) {
  data->GetLiveSlot().Reset();
  data->StoreLiveSlot(4);
  uint8_t* slot = data->GetSaveBuffer() + 4 * CSaveSlot::SIZE;
  std::memset(slot + CSaveSlot::OFS_DESCRIPTION, 'x', CSaveSlot::DESCRIPTION_SIZE);
  const char* description = data->GetSlotDescription(4);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(std::strlen(description), 64u);
}

TEST_F(GameDataTest, CaptureStoreSaveLoadAndRestoreRoundTrip) {
  CGameData* game = CGameData::GetInstance();
  game->ResetSaveFile();
  game->GetLiveSlot().Reset();
  CPetStats* pet = CPetStats::GetInstance();
  pet->Record() = SPetRecord();
  pet->SetAgility(6);
  pet->SetStrength(3);
  pet->SetEndurance(2);
  pet->AddExperience(250);
  CSaveSlot& live = game->GetLiveSlot();
  live.SetVec3(CSaveSlot::OFS_POSITION, QVec3(1.5f, -2.0f, 300.25f));
  live.SetModeName("World");
  live.SetModeSaveState(8);
  GetLunaInventory()->SetMoney(77);  // captured into the slot with the inventory
  live.SetInt(CSaveSlot::OFS_MINUTES_PLAYED, 90);
  live.SetByte(CSaveSlot::OFS_PET_OWNED, 1);
  std::memcpy(live.Region(CSaveSlot::OFS_SCRIPT_VARIABLES), "Quest.Done\0\0", 12);
  game->CaptureState(CGameData::CAPTURE_ALL);
  EXPECT_EQ(live.GetInt(CSaveSlot::OFS_PET_LEVEL), 3);
  game->StoreLiveSlot(2);
  ASSERT_EQ(game->Save(), 0);
  const std::string captured(reinterpret_cast<const char*>(live.Bytes()), CSaveSlot::SIZE);

  // Another run: everything back to defaults, then the file and the slot.
  game->ResetSaveFile();
  live.Reset();
  pet->Record() = SPetRecord();
  EXPECT_EQ(game->Load(false), 0);
  EXPECT_STREQ(game->GetSlotDescription(2), "Time 1:30 Moons 77 Komi 3");
  game->LoadSlotIntoLive(2);
  game->RestoreState();
  std::string restored(reinterpret_cast<const char*>(live.Bytes()), CSaveSlot::SIZE);
  restored[CSaveSlot::OFS_USED] = 0;
  std::memset(restored.data() + CSaveSlot::OFS_DESCRIPTION, 0, CSaveSlot::DESCRIPTION_SIZE);
  EXPECT_EQ(restored, captured);
  EXPECT_EQ(GetLunaInventory()->GetMoney(), 77);
  EXPECT_EQ(pet->GetAgility(), 6);
  EXPECT_EQ(pet->GetSkillPoints(), 2);
  EXPECT_FLOAT_EQ(pet->GetExperience(), 0.5f);
  char mode[33];
  live.GetModeName(mode);
  EXPECT_STREQ(mode, "World");
  for (int sector = 1; sector <= 6; ++sector)
    EXPECT_EQ(live.IsSectorLocked(sector), sector != 4) << sector;
  game->ResetSaveFile();
  live.Reset();
  pet->Record() = SPetRecord();
}

using GameDataDeathTest = GameDataTest;

TEST_F(GameDataDeathTest, AValidFileOfAnotherVersionIsObsolete) {
  for (int version : {104, 106}) {
    WriteSave(CSaveFileBuilder().Version(version).Bytes());
    EXPECT_EXIT(data->Load(false), testing::ExitedWithCode(1),
                "gamedata.cpp:205> Your game save data is obsolete\\. *\n Your version: " + std::to_string(version) +
                    ", current version: 105");
  }
}

// A damaged file is read all the same (Load answers 1), and a copy of it is kept
// beside it: one copy per damaged file, an earlier copy never overwritten. Each
// load of a damaged file says on standard error where its copy is; a good one
// says nothing.
TEST_F(GameDataTest, ADamagedFileIsUsedAndACopyIsKeptBesideIt) {
  auto loadSaying = [&](std::string* said) {
    testing::internal::CaptureStderr();
    const int result = data->Load(false);
    *said = testing::internal::GetCapturedStderr();
    return result;
  };
  const std::string damaged = "Halvereen.sav is damaged";
  std::string said;
  CSaveFileBuilder first;
  first.UsedSlot(0, 999, 10, 0, false);
  const std::string firstBytes = first.BytesWithChecksum(first.Checksum() ^ 1);
  WriteSave(firstBytes);
  EXPECT_EQ(loadSaying(&said), 1);
  EXPECT_NE(said.find(damaged), std::string::npos) << said;
  EXPECT_NE(said.find("kept as Halvereen.sav.damaged;"), std::string::npos) << said;
  EXPECT_STREQ(data->GetSlotDescription(0), "Time 0:10 Moons 999  ");
  EXPECT_EQ(SavedFile(), firstBytes);
  EXPECT_EQ(ReadFile(folder.File("Halvereen.sav.damaged")), firstBytes);
  EXPECT_EQ(loadSaying(&said), 1);  // the same file again: no second copy
  EXPECT_NE(said.find("kept as Halvereen.sav.damaged;"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(folder.File("Halvereen.sav.damaged1")));

  CSaveFileBuilder second;
  second.UsedSlot(1, 5, 5, 0, false);
  const std::string secondBytes = second.BytesWithChecksum(second.Checksum() ^ 2);
  WriteSave(secondBytes);
  EXPECT_EQ(loadSaying(&said), 1);
  EXPECT_NE(said.find("kept as Halvereen.sav.damaged1;"), std::string::npos) << said;
  EXPECT_STREQ(data->GetSlotDescription(1), "Time 0:05 Moons 5  ");
  EXPECT_EQ(ReadFile(folder.File("Halvereen.sav.damaged")), firstBytes);
  EXPECT_EQ(ReadFile(folder.File("Halvereen.sav.damaged1")), secondBytes);

  // Saving writes what was read, now with a checksum that agrees.
  EXPECT_EQ(data->Save(), 0);
  EXPECT_EQ(loadSaying(&said), 0);
  EXPECT_EQ(said, "");
  EXPECT_STREQ(data->GetSlotDescription(1), "Time 0:05 Moons 5  ");
}

// A damaged version field is as fatal as a file of another version.
TEST_F(GameDataDeathTest, ADamagedVersionFieldIsObsolete) {
  CSaveFileBuilder damaged;
  damaged.Version(0x69 ^ 0x40);
  WriteSave(damaged.BytesWithChecksum(damaged.Checksum() ^ 1));
  EXPECT_EXIT(data->Load(false), testing::ExitedWithCode(1),
              "gamedata.cpp:205> Your game save data is obsolete\\. *\n Your version: 41, current version: 105");
}

TEST_F(GameDataTest, AShortFileIsDamaged) {
  WriteSave(CSaveFileBuilder().UsedSlot(0, 1, 1, 0, false).Bytes().substr(0, 1000));
  EXPECT_EQ(data->Load(false), 1);
  EXPECT_EQ(data->GetSlotDescription(0), nullptr);
}

TEST_F(GameDataTest, MarkTutorialSeenSavesOnceForModesInTheTable) {
  data->MarkTutorialSeen("CombatInArena");
  EXPECT_FALSE(fs::exists(folder.File("Halvereen.sav")));
  data->MarkTutorialSeen("Boat");
  ASSERT_TRUE(fs::exists(folder.File("Halvereen.sav")));
  EXPECT_EQ(SavedFile(), CSaveFileBuilder().TutorialSeen(5, true).Bytes());
  fs::remove(folder.File("Halvereen.sav"));
  data->MarkTutorialSeen("Boat");
  EXPECT_FALSE(fs::exists(folder.File("Halvereen.sav")));
  EXPECT_TRUE(data->IsTutorialSeen("Boat"));
}

// Locks and tutorials are looked up by mode name in any letter case.
TEST_F(GameDataTest, LockAndTutorialNamesInAnyCase) {
  data->SetGameLock("kitten", 0);
  EXPECT_EQ(data->GetGameLock("KITTEN"), 0);
  EXPECT_EQ(data->GetGameLock("Kitten"), 0);
  EXPECT_EQ(data->GetGameLock("labclean"), 1);
  EXPECT_FALSE(data->IsTutorialSeen("boat"));
  data->MarkTutorialSeen("BOAT");
  EXPECT_TRUE(data->IsTutorialSeen("Boat"));
  EXPECT_EQ(SavedFile(), CSaveFileBuilder().GameLock(5, false).TutorialSeen(5, true).Bytes());
}

TEST_F(GameDataTest, WorldStageFollowsTheLiveSlotsSectorLocks) {
  const struct {
    const char* unlocked;  // sectors 1..6, '1' = unlocked
    int stage;
  } cases[] = {{"100000", 0}, {"111101", 0}, {"110110", 1}, {"111110", 1}, {"110111", 2}};
  for (const auto& c : cases) {
    for (int sector = 1; sector <= 6; ++sector)
      data->GetLiveSlot().SetSectorLocked(sector, c.unlocked[sector - 1] != '1');
    EXPECT_EQ(data->GetWorldStage(), c.stage) << c.unlocked;
  }
}

TEST(SaveSlotTest, ModeSaveStateOpensTheSectorOfItsHighestBit) {
  const struct {
    int32_t state;
    int open;  // 0: every sector locked
  } cases[] = {{1, 1}, {2, 2}, {3, 2}, {32, 6}, {0, 0}, {64, 0}, {-1, 0}};
  auto slot = std::make_unique<CSaveSlot>();
  for (const auto& c : cases) {
    slot->SetModeSaveState(c.state);
    for (int sector = 1; sector <= 6; ++sector)
      EXPECT_EQ(slot->IsSectorLocked(sector), sector != c.open) << c.state << " sector " << sector;
  }
}

TEST(SaveSlotTest, ModeNameIsCutToItsFieldAndReadTerminated) {
  auto slot = std::make_unique<CSaveSlot>();
  slot->SetModeName(std::string(40, 'm').c_str());
  char name[33];
  slot->GetModeName(name);
  EXPECT_EQ(std::string(name), std::string(31, 'm'));
  EXPECT_EQ(slot->GetInt(CSaveSlot::OFS_MODE_SAVE_STATE), 1);  // the next field is untouched
  std::memset(slot->Region(CSaveSlot::OFS_MODE_NAME), 'n', 32);
  slot->GetModeName(name);
  EXPECT_EQ(std::string(name), std::string(32, 'n'));
}

// Saves whose writes fail at a given byte of the file.
size_t g_failAt = 0;
size_t FailingWrite(const void* data, size_t size, size_t count, FILE* stream) {
  size_t total = size * count;
  size_t written = std::fwrite(data, 1, total < g_failAt ? total : g_failAt, stream);
  return written / size;
}

class SaveFailureTest : public GameDataTest {
 protected:
  ~SaveFailureTest() override { CQWMemCard::SetWriteFunction(nullptr); }
};

TEST_F(SaveFailureTest, AnInterruptedSaveLeavesThePreviousFileAndSlot) {
  WriteSave(CSaveFileBuilder().UsedSlot(3, 40, 125, 0, false).Bytes());
  ASSERT_EQ(data->Load(false), 0);
  const std::string previous = SavedFile();
  const std::string previousSlot(reinterpret_cast<const char*>(data->GetSlotBytes(3)), CSaveSlot::SIZE);
  data->GetLiveSlot().SetInt(CSaveSlot::OFS_MONEY, 5000);
  CQWMemCard::SetWriteFunction(&FailingWrite);
  // Every 8191st byte, the first, those of the slot's money, the checksum and the last.
  std::vector<size_t> failures = {1, 53664 * 3 + 49184, 53664 * 3 + 49186, 268640, CSaveFileBuilder::FILE_SIZE - 1};
  for (size_t at = 0; at < CSaveFileBuilder::FILE_SIZE; at += 8191)
    failures.push_back(at);
  for (size_t failAt : failures) {
    g_failAt = failAt;
    data->StoreLiveSlot(3);
    EXPECT_STREQ(data->GetSlotDescription(3), "Time 0:00 Moons 5000  ");
    EXPECT_EQ(data->Save(), 1) << failAt;
    EXPECT_EQ(SavedFile(), previous) << failAt;
    EXPECT_FALSE(fs::exists(folder.File("Halvereen.sav.tmp"))) << failAt;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->GetSlotBytes(3)), CSaveSlot::SIZE), previousSlot)
        << failAt;
    EXPECT_STREQ(data->GetSlotDescription(3), "Time 2:05 Moons 40  ");
  }
  // The previous file is still read whole.
  auto again = std::make_unique<CGameData>();
  EXPECT_EQ(again->Load(false), 0);
  EXPECT_STREQ(again->GetSlotDescription(3), "Time 2:05 Moons 40  ");

  CQWMemCard::SetWriteFunction(nullptr);
  data->StoreLiveSlot(3);
  EXPECT_EQ(data->Save(), 0);
  EXPECT_EQ(again->Load(false), 0);
  EXPECT_STREQ(again->GetSlotDescription(3), "Time 0:00 Moons 5000  ");
}

// A full disk under ".\GameConfig.ini": the settings file keeps what it held, no
// temporary file stays, and a save whose settings meet it still succeeds with its
// slot, since the save file was replaced.
TEST_F(GameDataTest, SettingsThatCannotBeWrittenLeaveTheIniAndTheSaveStands) {
  if (!fs::exists("/dev/full"))
    GTEST_SKIP() << "no /dev/full";
  Plat_WritePrivateProfileString("Settings", "Sound", "3", ".\\GameConfig.ini");
  const std::string ini = ReadFile(folder.File("GameConfig.ini"));
  fs::create_symlink("/dev/full", folder.File("GameConfig.ini.tmp"));
  EXPECT_FALSE(Plat_WritePrivateProfileString("Settings", "Sound", "4", ".\\GameConfig.ini"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder.File("GameConfig.ini.tmp"))));
  EXPECT_EQ(ReadFile(folder.File("GameConfig.ini")), ini);

  fs::create_symlink("/dev/full", folder.File("GameConfig.ini.tmp"));
  data->GetLiveSlot().SetInt(CSaveSlot::OFS_MONEY, 40);
  data->StoreLiveSlot(2);
  data->SetSettings(9, 9, false);
  EXPECT_EQ(data->Save(), 0);
  EXPECT_STREQ(data->GetSlotDescription(2), "Time 0:00 Moons 40  ");
  // The settings' one write met the full disk: the file keeps what it held and is
  // never emptied.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.File("GameConfig.ini"))));
  EXPECT_EQ(ReadFile(folder.File("GameConfig.ini")), ini);
  auto again = std::make_unique<CGameData>();
  fs::remove(folder.File("GameConfig.ini.tmp"));
  EXPECT_EQ(again->Load(false), 0);
  EXPECT_STREQ(again->GetSlotDescription(2), "Time 0:00 Moons 40  ");
}

TEST_F(GameDataTest, ASaveThatCannotCreateItsFileFails) {
  WriteSave(CSaveFileBuilder().Bytes());
  fs::create_directory(folder.File("Halvereen.sav.tmp"));  // the temporary file cannot be opened
  data->StoreLiveSlot(0);
  EXPECT_EQ(data->Save(), 1);
  EXPECT_EQ(data->GetSlotDescription(0), nullptr);
  EXPECT_EQ(SavedFile(), CSaveFileBuilder().Bytes());
}

}  // namespace
