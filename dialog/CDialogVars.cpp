// The script-variable store, its copies of the game state and its save block.
#include "dialog/CDialogVars.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CInventoryData.h"
#include "dialog/NPCTable.h"
#include "game/CDressingState.h"
#include "game/CGameData.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "game/CSaveSlot.h"

namespace {

// Holds script variables by name in two chained hash tables and carries values between them, the
// live game objects and a save slot. SetInt and SetString create what is missing, and nothing here
// removes an entry, so insertion order is stable and serves as the save order. The export methods
// overwrite variables with game state; the import methods push them back, with a missing variable
// read as 0, so an import expects an export or a load before it. Loading fills the variables from
// a slot but does not touch the inventory or the pet: ImportGameState does that.
constexpr const char* kThisQuest = "ThisQuest.";
constexpr const char* kGameLockNames[CGameData::GAME_LOCK_COUNT] = {"Invent", "LabClean", "Rabbits",
                                                                    "HitIt",  "ArrowWorld", "Kitten"};
// The NPC moods: twelve floats after the 16 flag bytes and four 20-byte cloth records
// of the dressing record.

std::string Upper(const char* name) {
  // Changes a to z and leaves other bytes as they are, whatever the locale, so accented letters
  // keep their case and must match exactly.
  std::string key(name);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

CSaveSlot& LiveSlot() { return CGameData::GetInstance()->GetLiveSlot(); }

const char* RunningQuestName() {
  CDialogManager* manager = CDialogManager::GetInstance();
  return manager ? manager->GetRunningQuestName() : nullptr;
}

// x 100, truncated toward zero, in single precision; a value from a damaged save
// stays within an int32 (NaN gives 0).
int32_t Percent(float value) {
  const float scaled = value * 100.0f;
  if (std::isnan(scaled))
    return 0;
  // Both ends are tested before the cast, which is undefined outside the int32 range. The upper
  // test uses 2^31 because INT32_MAX has no exact float. An ordinary 0.756 passes both and gives
  // 75.
  if (scaled <= -2147483648.0f)
    return INT32_MIN;
  if (scaled >= 2147483648.0f)
    return INT32_MAX;
  return static_cast<int32_t>(scaled);
}

}  // namespace

CDialogVars* CDialogVars::GetInstance() {
  static CDialogVars instance;
  return &instance;
}

CDialogVars::CDialogVars() = default;
CDialogVars::~CDialogVars() = default;

unsigned CDialogVars::HashName(const std::string& upperName, unsigned buckets) {
  unsigned h = 0;
  for (unsigned char c : upperName) {
    h = c + 32u * h;
    // Reducing here keeps the next step below 2^32 (32 * 67108831 + 255) and does not change the
    // final remainder. "AB" with 256 buckets: 65, then 66 + 32 * 65 = 2146, bucket 98.
    if (h > 67108831u)
      h %= buckets;
  }
  return h % buckets;
}

CDialogVars::SEntry* CDialogVars::STable::Find(const std::string& key) const {
  // The key must already be upper-cased. Different keys can share a bucket, so the full text is
  // compared along the chain.
  for (SEntry* entry = buckets[HashName(key, static_cast<unsigned>(buckets.size()))]; entry;
       entry = entry->nextInBucket) {
    if (entry->key == key)
      return entry;
  }
  return nullptr;
}

CDialogVars::SEntry* CDialogVars::STable::Add(std::string key, std::unique_ptr<CVariable> variable) {
  auto entry = std::make_unique<SEntry>();
  // Hashed before the key is moved into the entry below. No duplicate test is made: callers run
  // Find first.
  SEntry** tail = &buckets[HashName(key, static_cast<unsigned>(buckets.size()))];
  while (*tail)
    tail = &(*tail)->nextInBucket;
  entry->key = std::move(key);
  entry->variable = std::move(variable);
  *tail = entry.get();
  // The vector owns the entry while the buckets hold plain pointers; these survive a growing
  // vector because the entry itself stays where it was allocated.
  order.push_back(std::move(entry));
  return order.back().get();
}

std::string CDialogVars::ExpandName(const char* name, const char* runningQuest) {
  std::string result(name);
  // This search respects case, unlike the table lookup: "thisquest.Stage" is not expanded, while
  // "ThisQuest.Stage" in quest "Fish" becomes "Fish.Stage".
  size_t at = result.find(kThisQuest);
  if (at == std::string::npos)
    return result;
  if (!runningQuest)
    OSTREL_FATAL_AT("dialogvars", 67, "No quest is currently active");
  return result.substr(0, at) + runningQuest + "." + result.substr(at + std::strlen(kThisQuest));
}

CDialogVars::CIntVariable* CDialogVars::FindInt(const std::string& name) const {
  // The upper-casing happens here, so callers pass a name in any case. The cast holds because
  // SetInt, the one place that adds to m_ints, creates CIntVariable objects.
  SEntry* entry = m_ints.Find(Upper(name.c_str()));
  return entry ? static_cast<CIntVariable*>(entry->variable.get()) : nullptr;
}

int32_t CDialogVars::GetInt(const char* name, int32_t defaultValue) {
  // Even a plain read of a "ThisQuest." name needs a running quest; the default does not cover
  // that case.
  CIntVariable* variable = FindInt(ExpandName(name, RunningQuestName()));
  return variable ? variable->m_iValue : defaultValue;
}

CDialogVars::CIntVariable* CDialogVars::SetInt(const char* name, int32_t value) {
  std::string expanded = ExpandName(name, RunningQuestName());
  CIntVariable* variable = FindInt(expanded);
  if (!variable) {
    // The upper-cased text is just the lookup key. The variable keeps the spelling of its first
    // use, and that spelling is what gets saved and what the "Luna.Items." searches see.
    std::string key = Upper(expanded.c_str());
    variable = static_cast<CIntVariable*>(
        m_ints.Add(std::move(key), std::make_unique<CIntVariable>(expanded))->variable.get());
  }
  variable->m_iValue = value;
  return variable;
}

bool CDialogVars::HasInt(const char* name) const { return FindInt(name) != nullptr; }

const char* CDialogVars::GetString(const char* name) const {
  SEntry* entry = m_strings.Find(Upper(name));
  // The pointer leads into the stored text, so a later SetString on the same name can invalidate
  // it.
  return entry ? static_cast<CStringVariable*>(entry->variable.get())->m_text.c_str() : nullptr;
}

void CDialogVars::SetString(const char* name, const char* text) {
  std::string key = Upper(name);
  SEntry* entry = m_strings.Find(key);
  if (!entry)
    entry = m_strings.Add(std::move(key), std::make_unique<CStringVariable>(name));
  // Null text is stored as an empty string, so GetString then returns "" and not null.
  static_cast<CStringVariable*>(entry->variable.get())->m_text = text ? text : "";
}

const CDialogVars::CIntVariable* CDialogVars::GetIntAt(int index) const {
  if (index < 0 || index >= GetIntCount())
    return nullptr;
  return static_cast<const CIntVariable*>(m_ints.order[index]->variable.get());
}

void CDialogVars::ClearItemVars() {
  // Values are zeroed and entries kept, which leaves pointers and insertion order intact;
  // ImportInventory passes over the zeros.
  for (auto& entry : m_ints.order) {
    auto* variable = static_cast<CIntVariable*>(entry->variable.get());
    if (variable->GetName().find("Luna.Items.") != std::string::npos)
      variable->m_iValue = 0;
  }
}

void CDialogVars::ExportInventory() {
  // Without this, an item Luna has given away would keep its old count, since the loop below
  // writes just the items she still holds.
  ClearItemVars();
  CGirlData* luna = GetLunaInventory();
  SetInt("Luna.Moons", luna->GetMoney());
  for (int i = 0; i < luna->GetSlotCount(); ++i) {
    const CInventoryData::SSlot& slot = luna->GetSlot(i);
    if (!slot.name.empty() && slot.count > 0)
      SetInt(("Luna.Items." + slot.name).c_str(), slot.count);
  }
}

void CDialogVars::ImportInventory() {
  CGirlData* luna = GetLunaInventory();
  // Emptied first, so whatever the variables do not list is lost from the inventory.
  luna->Clear();
  luna->SetMoney(GetInt("Luna.Moons", 0));
  // Walk by index: adding an item never creates a variable, but stay safe anyway.
  for (size_t i = 0; i < m_ints.order.size(); ++i) {
    const auto* variable = static_cast<const CIntVariable*>(m_ints.order[i]->variable.get());
    const std::string& name = variable->GetName();
    if (name.find("Luna.Items.") == std::string::npos || variable->m_iValue <= 0)
      continue;
    // The text after the last dot is the item: "Luna.Items.Rope" adds "Rope". An item name with a
    // dot of its own would lose its front part.
    luna->AddItem(name.substr(name.rfind('.') + 1).c_str(), variable->m_iValue);
  }
}

void CDialogVars::ExportNPCMoods() {
  const CDressingState dressing = GetDressingState();
  for (int i = 0; i < NPC_COUNT; ++i) {
    float mood = dressing.GetMood(i);
    // A mood of 0.5 is stored as 50. Moods travel one way: no import here writes them back.
    SetInt((std::string(kNPCTable[i]) + ".Mood").c_str(), Percent(mood));
  }
}

void CDialogVars::ExportPetData() {
  CPetStats* pet = CPetStats::GetInstance();
  const SPetRecord& record = pet->Record();
  SetInt("Komi.Mood", Percent(record.mood));
  SetInt("Komi.Food", Percent(record.food));
  SetInt("Komi.SkillPoints", pet->GetSkillPoints());
  SetInt("Komi.Agility", pet->GetTotalAgility());
  SetInt("Komi.Strength", pet->GetTotalStrength());
  SetInt("Komi.Endurance", pet->GetTotalEndurance());
  int level = pet->GetLevel();
  CPerkTable* perks = CPerkTable::GetInstance();
  int learned = perks->CountLearned();
  SetInt("Komi.Level", level);
  // With 3 perks learned, Komi.NextPerkLevel is 4 * 3 + 4 = 16; Komi.MaxPerks turns 1 at the tenth
  // perk. ImportPetData does not read these or the level back.
  SetInt("Komi.LearnPerks", perks->GetFreePerkPoints(level, 4));
  SetInt("Komi.MaxPerks", learned > 9 ? 1 : 0);
  SetInt("Komi.NextPerkLevel", 4 * learned + 4);
  if (g_pTextConsole)
    g_pTextConsole->Print("Read pokemon data\n");
}

void CDialogVars::ImportPetData() {
  CPetStats* pet = CPetStats::GetInstance();
  // Hundredths are all that survives a round trip: 0.756 is exported as 75 and returns as 0.75.
  pet->Record().mood = static_cast<float>(GetInt("Komi.Mood", 0)) / 100.0f;
  pet->Record().food = static_cast<float>(GetInt("Komi.Food", 0)) / 100.0f;
  pet->SetSkillPoints(GetInt("Komi.SkillPoints", 0));
  // The export wrote totals, so the jewelry share is taken off before the value is set; otherwise
  // it would be counted again. A total of 12 with 3 from jewelry sets 9.
  pet->SetAgility(GetInt("Komi.Agility", 0) - pet->GetJewelryAgility());
  pet->SetStrength(GetInt("Komi.Strength", 0) - pet->GetJewelryStrength());
  pet->SetEndurance(GetInt("Komi.Endurance", 0) - pet->GetJewelryEndurance());
}

void CDialogVars::ExportGameState() {
  ExportInventory();
  ExportNPCMoods();
  ExportPetData();
  SetInt("Outfits.Locked", LiveSlot().GetInt(CSaveSlot::OFS_OUTFITS_LOCKED));
}

void CDialogVars::ImportGameState() {
  ImportInventory();
  ImportPetData();
  CSaveSlot& slot = LiveSlot();
  // Any nonzero value is stored as 1. A lock variable that does not exist writes 0 over the slot's
  // byte.
  for (int i = 0; i < CGameData::GAME_LOCK_COUNT; ++i)
    slot.SetByte(CSaveSlot::OFS_GAME_LOCKS + i,
                 GetInt((std::string(kGameLockNames[i]) + ".Lock").c_str(), 0) != 0 ? 1 : 0);
  slot.SetInt(CSaveSlot::OFS_OUTFITS_LOCKED, GetInt("Outfits.Locked", 0));
}

void CDialogVars::SaveToGameData(CSaveSlot& slot) {
  int written = 0;
  for (const auto& entry : m_ints.order) {
    const auto* variable = static_cast<const CIntVariable*>(entry->variable.get());
    const std::string& name = variable->GetName();
    // Skipped before the record count is looked at, so an overlong name uses up no record and
    // later variables still follow without a gap.
    if (name.size() > MAX_SAVED_NAME) {
      if (g_pTextConsole)
        g_pTextConsole->Printf("Variable name too long to save: %.40s...\n", name.c_str());
      continue;
    }
    // Tested before the write, which keeps the record address inside the block; the names after
    // this one are not examined.
    if (written == CSaveSlot::SCRIPT_VARIABLE_COUNT) {
      if (g_pTextConsole)
        g_pTextConsole->Printf("Only %d variables saved, %s and later ones dropped\n",
                               CSaveSlot::SCRIPT_VARIABLE_COUNT, name.c_str());
      break;
    }
    // Record n starts n record sizes into the block: 128 bytes of name text, then the value at
    // offset 128.
    uint8_t* record = slot.Region(CSaveSlot::OFS_SCRIPT_VARIABLES + written * CSaveSlot::SCRIPT_VARIABLE_SIZE);
    WriteSaveText(record, MAX_SAVED_NAME + 1, name.c_str());
    WriteSaveInt(record + MAX_SAVED_NAME + 1, variable->m_iValue);
    ++written;
  }
  if (written < CSaveSlot::SCRIPT_VARIABLE_COUNT) {
    uint8_t* record = slot.Region(CSaveSlot::OFS_SCRIPT_VARIABLES + written * CSaveSlot::SCRIPT_VARIABLE_SIZE);
    std::memset(record, 0, CSaveSlot::SCRIPT_VARIABLE_SIZE);
  }
}

void CDialogVars::SaveToGameData() { SaveToGameData(LiveSlot()); }

void CDialogVars::LoadFromGameData(const CSaveSlot& slot) {
  // A variable that the slot does not mention must not carry its value over from the game played
  // before. String variables are left alone.
  for (auto& entry : m_ints.order)
    static_cast<CIntVariable*>(entry->variable.get())->m_iValue = 0;
  for (int i = 0; i < CSaveSlot::SCRIPT_VARIABLE_COUNT; ++i) {
    const uint8_t* record = slot.Region(CSaveSlot::OFS_SCRIPT_VARIABLES + i * CSaveSlot::SCRIPT_VARIABLE_SIZE);
    // 129 bytes: the record's 128 text bytes and one more for a terminator.
    char name[MAX_SAVED_NAME + 2];
    ReadSaveText(record, MAX_SAVED_NAME + 1, name);
    if (name[0])
      SetInt(name, ReadSaveInt(record + MAX_SAVED_NAME + 1));
  }
  // Done last, so the slot's lock bytes win over a ".Lock" variable that was also saved in the
  // block.
  for (int i = 0; i < CGameData::GAME_LOCK_COUNT; ++i)
    SetInt((std::string(kGameLockNames[i]) + ".Lock").c_str(),
           slot.GetByte(CSaveSlot::OFS_GAME_LOCKS + i) != 0 ? 1 : 0);
}

void CDialogVars::LoadFromGameData() { LoadFromGameData(LiveSlot()); }
