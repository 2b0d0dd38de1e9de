// Key bindings from ".\buttons.ini".
#include "game/CKeySet.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "Ostrel_src/OstrelKeyboard.h"
#include "platform/win/PlatFile.h"
#include "platform/win/PlatIni.h"
#include "platform/win/PlatMessageBox.h"

// Reads key bindings from an ini file and turns them into actions that game code can poll.
// CreateKeySets walks a table of key sets, selects each set's section on the shared g_ButtonsIni,
// and builds one CKeyAction per name; the constructor reads its key codes from whatever section is
// selected at that moment. The finished actions are reached through the global key set structs or
// by index through the GetKeySet functions. They belong to this code, and DestroyKeySets deletes
// them and sets the pointers to null.
int CIniFile::GetString(const char* key, const char* defaultValue, char* buffer, int size) const {
  return Plat_GetPrivateProfileString(m_strSection.c_str(), key, defaultValue, buffer, size, m_strPath.c_str());
}

int CIniFile::GetInt(const char* key, int defaultValue) const {
  return Plat_GetPrivateProfileInt(m_strSection.c_str(), key, defaultValue, m_strPath.c_str());
}

bool CIniFile::WriteString(const char* key, const char* text) const {
  return Plat_WritePrivateProfileString(m_strSection.c_str(), key, text, m_strPath.c_str());
}

bool CIniFile::WriteInt(const char* key, int value) const {
  // The longest int, -2147483648, takes 11 characters and the terminator.
  char number[16];
  std::snprintf(number, sizeof number, "%d", value);
  return WriteString(key, number);
}

// Stores the bytes as hex digits followed by one checksum byte, the low eight bits of their sum.
// The bytes 01 FF add up to 0x100, so the text is "01FF00". GetStruct reads this form back.
bool CIniFile::WriteStruct(const char* key, const void* data, int size) const {
  if (size < 0)
    return false;
  std::string text;
  unsigned sum = 0;
  char hex[3];
  for (int i = 0; i < size; ++i) {
    // Read as unsigned char, since a negative char would be widened and print as FFFFFFxx instead
    // of two digits.
    unsigned byte = static_cast<const unsigned char*>(data)[i];
    sum += byte;
    std::snprintf(hex, sizeof hex, "%02X", byte);
    text += hex;
  }
  std::snprintf(hex, sizeof hex, "%02X", sum & 0xFFu);
  text += hex;
  return WriteString(key, text.c_str());
}

// Succeeds only when the length, each digit and the checksum are right. On failure data is left
// untouched, so a caller can fill in defaults beforehand.
bool CIniFile::GetStruct(const char* key, void* data, int size) const {
  if (size < 0)
    return false;
  // Longer than the expected text on purpose: for size 2 the text has 6 characters and the buffer
  // 12. A value that is too long then returns a length other than 6 and is refused, instead of
  // being cut to a length that looks right.
  std::string text(static_cast<size_t>(size) * 2 + 8, '\0');
  int length = GetString(key, "", text.data(), static_cast<int>(text.size()));
  if (length != size * 2 + 2)
    return false;
  // Lower-case digits are accepted too, although WriteStruct writes upper case.
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    return -1;
  };
  std::string bytes(static_cast<size_t>(size) + 1, '\0');
  unsigned sum = 0;
  // Runs one step past the data, because the last pair of digits is the checksum. That byte is
  // decoded like the others but not added to the sum.
  for (int i = 0; i <= size; ++i) {
    int high = nibble(text[2 * i]), low = nibble(text[2 * i + 1]);
    if (high < 0 || low < 0)
      return false;
    bytes[i] = static_cast<char>(high * 16 + low);
    if (i < size)
      sum += static_cast<unsigned char>(bytes[i]);
  }
  // The stored byte is compared as unsigned char; as a signed char, a checksum of 0x80 or more
  // would be negative and never match.
  if ((sum & 0xFFu) != static_cast<unsigned char>(bytes[size]))
    return false;
  std::memcpy(data, bytes.data(), static_cast<size_t>(size));
  return true;
}

// One object shared by all actions. Its section is state that lasts from one read to the next.
CIniFile g_ButtonsIni(".\\buttons.ini");

namespace {
// The key state has one entry per code 0..255: a key bound above it is never down.
bool InKeyTable(int code) { return code >= 0 && code <= 255; }
}  // namespace

// The section stays selected until the next call, so this must come before the actions of a set
// are constructed. It is also the section named in the constructor's error message.
void SelectKeySection(const char* name) { g_ButtonsIni.SetSection(name); }

// Collects the keys bound under the name followed by a digit, and builds the text that shows them
// as pictures. With Left0=37 and Left2=65 the key list is 37, 65, -1 and the text is 04 25, a
// comma and a blank, 04 41 and a blank. The process ends here if no key is found, so a constructed
// action has at least one.
CKeyAction::CKeyAction(const char* name) {
  m_szText[0] = 0;
  size_t textLength = 0;
  auto append = [&](const char* bytes, size_t n) {
    // The text holds at most four keys of four bytes each; never past its end.
    for (size_t i = 0; i < n && textLength + 1 < sizeof m_szText; ++i)
      m_szText[textLength++] = bytes[i];
    m_szText[textLength] = 0;
  };
  int count = 0;
  char key[128];
  // Gaps in the numbering are allowed. The search ends at digit 9 or once MAX_KEYS keys are found,
  // so lower digits take precedence.
  for (int digit = 0; digit <= 9 && count < MAX_KEYS; ++digit) {
    std::snprintf(key, sizeof key, "%s%d", name, digit);
    int code = g_ButtonsIni.GetInt(key, -1);
    // Skips missing entries, which read as -1, and zero or negative codes. None of them may enter
    // the list, where -1 marks the end.
    if (code <= 0)
      continue;
    if (count > 0)
      append(", ", 2);
    // The key picture is named by the code's low byte.
    const char pair[2] = {4, static_cast<char>(code & 0xFF)};
    append(pair, 2);
    // The list keeps the whole code although the picture uses its low byte. A code of 300 shows
    // picture 44 and counts as a binding, but the queries below pass over it because it is outside
    // the key table.
    m_aiKeys[count++] = code;
  }
  // The queries walk the list up to this mark, so the array needs one element more than MAX_KEYS.
  m_aiKeys[count] = -1;
  if (count == 0) {
    // The first line is the binding that is missing; the second tells the player
    // which file to mend.
    const std::string path = Plat_ResolvePath(g_ButtonsIni.GetPath());
    // Opening the file tells a missing file from a missing binding, and the message is chosen
    // accordingly.
    const bool present = std::ifstream(path).good();
    char message[1024];
    std::snprintf(message, sizeof message, "[%s]/%s undefined\n%s \"%s\" (%s)", g_ButtonsIni.GetSection(), name,
                  present ? "No key is bound to it in the key bindings file" : "The key bindings file is missing:",
                  "buttons.ini", path.c_str());
    Plat_FatalMessageBox(message, "Error");
    std::exit(1);
  }
  // The blank separates the last key picture from whatever text follows it.
  append(" ", 1);
}

// True as soon as one of the bound keys is down, so alternative keys for an action are equivalent.
// The three queries below work the same way on other key states.
bool CKeyAction::IsDown() const {
  for (const int* key = m_aiKeys; *key != -1; ++key)
    if (InKeyTable(*key) && CKeyboard::IsDown(*key))
      return true;
  return false;
}

bool CKeyAction::IsPressed() const {
  for (const int* key = m_aiKeys; *key != -1; ++key)
    if (InKeyTable(*key) && CKeyboard::IsPressed(*key))
      return true;
  return false;
}

// One key is enough here as well: with two keys held, letting go of one reports a release while
// IsDown is still true.
bool CKeyAction::IsReleased() const {
  for (const int* key = m_aiKeys; *key != -1; ++key)
    if (InKeyTable(*key) && CKeyboard::IsReleased(*key))
      return true;
  return false;
}

bool CKeyAction::IsToggled() const {
  for (const int* key = m_aiKeys; *key != -1; ++key)
    if (InKeyTable(*key) && CKeyboard::IsToggled(*key))
      return true;
  return false;
}

// Unlike the queries, this does not stop at the first hit; each bound key inside the key table is
// locked.
void CKeyAction::Lock() const {
  for (const int* key = m_aiKeys; *key != -1; ++key)
    if (InKeyTable(*key))
      CKeyboard::Lock(*key);
}

// The structs hold pointers that CreateKeySets fills in. Code that may run before that or after
// DestroyKeySets must allow for null, as the hi-score screen does.
SKeySetHiScore g_KeysHiScore;
SKeySetMenu g_KeysMenu;
SKeySetWorld g_KeysWorld;
SKeySetDressing g_KeysDressing;
SKeySetInventory g_KeysInventory;
SKeySetRiver g_KeysRiver;
SKeySetBoat g_KeysBoat;
SKeySetBoring g_KeysBoring;
SKeySetLabClean g_KeysLabClean;
SKeySetHitIt g_KeysHitIt;
SKeySetCommon g_KeysCommon;
SKeySetInvention g_KeysInvention;
SKeySetKitten g_KeysKitten;
SKeySetBattles g_KeysBattles;
SKeySetArrow g_KeysArrow;

namespace {
bool g_bKeySetsCreated = false;

// Takes the address of the pointer member itself, so the tables can be used to assign, read and
// clear the action later.
#define QW_K(set, member) &set.member
// Each set has two parallel arrays: the name at an index is the ini key prefix for the member at
// the same index. Swapping entries in one array alone would bind the wrong keys without any
// compile error.
const char* const kHiScoreNames[] = {"Left", "Right", "Up", "Down", "Select", "Backspace"};
CKeyAction** const kHiScore[] = {QW_K(g_KeysHiScore, Left),   QW_K(g_KeysHiScore, Right),
                                 QW_K(g_KeysHiScore, Up),     QW_K(g_KeysHiScore, Down),
                                 QW_K(g_KeysHiScore, Select), QW_K(g_KeysHiScore, Backspace)};
const char* const kMenuNames[] = {"Left", "Right", "Up", "Down", "Select", "Escape"};
CKeyAction** const kMenu[] = {QW_K(g_KeysMenu, Left), QW_K(g_KeysMenu, Right),  QW_K(g_KeysMenu, Up),
                              QW_K(g_KeysMenu, Down), QW_K(g_KeysMenu, Select), QW_K(g_KeysMenu, Escape)};
const char* const kWorldNames[] = {"Forward",   "Back",  "Left",    "Right",        "Run",  "ToggleRun",
                                   "Action",    "Inventory", "Quest", "Mission", "QuestMission", "Drink"};
CKeyAction** const kWorld[] = {
    QW_K(g_KeysWorld, Forward), QW_K(g_KeysWorld, Back),      QW_K(g_KeysWorld, Left),
    QW_K(g_KeysWorld, Right),   QW_K(g_KeysWorld, Run),       QW_K(g_KeysWorld, ToggleRun),
    QW_K(g_KeysWorld, Action),  QW_K(g_KeysWorld, Inventory), QW_K(g_KeysWorld, Quest),
    QW_K(g_KeysWorld, Mission), QW_K(g_KeysWorld, QuestMission), QW_K(g_KeysWorld, Drink)};
const char* const kDressingNames[] = {"PrevClothes", "NextClothes", "PrevGroup",      "NextGroup",      "DressUp",
                                      "NPCUp",       "NPCDown",     "RotClothesLeft", "RotClothesRight"};
CKeyAction** const kDressing[] = {
    QW_K(g_KeysDressing, PrevClothes), QW_K(g_KeysDressing, NextClothes),    QW_K(g_KeysDressing, PrevGroup),
    QW_K(g_KeysDressing, NextGroup),   QW_K(g_KeysDressing, DressUp),        QW_K(g_KeysDressing, NPCUp),
    QW_K(g_KeysDressing, NPCDown),     QW_K(g_KeysDressing, RotClothesLeft), QW_K(g_KeysDressing, RotClothesRight)};
const char* const kInventoryNames[] = {"Up", "Down", "Left", "Right", "Use", "Escape", "Tab", "TogglePokemon"};
CKeyAction** const kInventory[] = {QW_K(g_KeysInventory, Up),     QW_K(g_KeysInventory, Down),
                                   QW_K(g_KeysInventory, Left),   QW_K(g_KeysInventory, Right),
                                   QW_K(g_KeysInventory, Use),    QW_K(g_KeysInventory, Escape),
                                   QW_K(g_KeysInventory, Tab),    QW_K(g_KeysInventory, TogglePokemon)};
const char* const kRiverNames[] = {"Up", "Down", "Left", "Right", "Escape"};
CKeyAction** const kRiver[] = {QW_K(g_KeysRiver, Up), QW_K(g_KeysRiver, Down), QW_K(g_KeysRiver, Left),
                               QW_K(g_KeysRiver, Right), QW_K(g_KeysRiver, Escape)};
const char* const kBoatNames[] = {"LeftForward", "LeftBackward", "RightForward", "RightBackward"};
CKeyAction** const kBoat[] = {QW_K(g_KeysBoat, LeftForward), QW_K(g_KeysBoat, LeftBackward),
                              QW_K(g_KeysBoat, RightForward), QW_K(g_KeysBoat, RightBackward)};
const char* const kBoringNames[] = {"Mash1", "Mash2", "Mash3", "Up", "Down", "Left", "Right"};
CKeyAction** const kBoring[] = {QW_K(g_KeysBoring, Mash1), QW_K(g_KeysBoring, Mash2), QW_K(g_KeysBoring, Mash3),
                                QW_K(g_KeysBoring, Up),    QW_K(g_KeysBoring, Down),  QW_K(g_KeysBoring, Left),
                                QW_K(g_KeysBoring, Right)};
const char* const kLabCleanNames[] = {"Up", "Down", "Left", "Right", "Clean"};
CKeyAction** const kLabClean[] = {QW_K(g_KeysLabClean, Up), QW_K(g_KeysLabClean, Down), QW_K(g_KeysLabClean, Left),
                                  QW_K(g_KeysLabClean, Right), QW_K(g_KeysLabClean, Clean)};
const char* const kHitItNames[] = {"Left", "Right", "Up", "Down", "Jump", "Hit"};
CKeyAction** const kHitIt[] = {QW_K(g_KeysHitIt, Left), QW_K(g_KeysHitIt, Right), QW_K(g_KeysHitIt, Up),
                               QW_K(g_KeysHitIt, Down), QW_K(g_KeysHitIt, Jump),  QW_K(g_KeysHitIt, Hit)};
const char* const kCommonNames[] = {"Zoom", "Pause", "Start", "Return"};
CKeyAction** const kCommon[] = {QW_K(g_KeysCommon, Zoom), QW_K(g_KeysCommon, Pause), QW_K(g_KeysCommon, Start),
                                QW_K(g_KeysCommon, Return)};
const char* const kInventionNames[] = {"Up", "Down", "Left", "Right", "Create", "Destroy"};
CKeyAction** const kInvention[] = {QW_K(g_KeysInvention, Up),    QW_K(g_KeysInvention, Down),
                                   QW_K(g_KeysInvention, Left),  QW_K(g_KeysInvention, Right),
                                   QW_K(g_KeysInvention, Create), QW_K(g_KeysInvention, Destroy)};
const char* const kKittenNames[] = {"RaiseHand", "RotateLeft", "RotateRight", "Recharge1", "Recharge2",
                                    "Recharge3", "Up",         "Down",        "Left",      "Right"};
CKeyAction** const kKitten[] = {QW_K(g_KeysKitten, RaiseHand), QW_K(g_KeysKitten, RotateLeft),
                                QW_K(g_KeysKitten, RotateRight), QW_K(g_KeysKitten, Recharge1),
                                QW_K(g_KeysKitten, Recharge2), QW_K(g_KeysKitten, Recharge3),
                                QW_K(g_KeysKitten, Up),        QW_K(g_KeysKitten, Down),
                                QW_K(g_KeysKitten, Left),      QW_K(g_KeysKitten, Right)};
const char* const kBattlesNames[] = {"Left",      "Right",     "Select",    "Escape",     "Recharge1",
                                     "Recharge2", "Recharge3", "YourStats", "EnemyStats", "LastStats"};
CKeyAction** const kBattles[] = {QW_K(g_KeysBattles, Left),      QW_K(g_KeysBattles, Right),
                                 QW_K(g_KeysBattles, Select),    QW_K(g_KeysBattles, Escape),
                                 QW_K(g_KeysBattles, Recharge1), QW_K(g_KeysBattles, Recharge2),
                                 QW_K(g_KeysBattles, Recharge3), QW_K(g_KeysBattles, YourStats),
                                 QW_K(g_KeysBattles, EnemyStats), QW_K(g_KeysBattles, LastStats)};
const char* const kArrowNames[] = {"AimFire"};
CKeyAction** const kArrow[] = {QW_K(g_KeysArrow, AimFire)};
#undef QW_K

// One row per key set. members points to an array of addresses of action pointers, hence the
// double indirection where an action is read or replaced.
struct SKeySetEntry {
  const char* section;
  CKeyAction** const* members;
  const char* const* names;
  int count;
};
// The count comes from the names array and is used for the members too, so both must have the same
// length. sizeof works here because the macro is given the arrays themselves, not pointers to
// them.
#define QW_ENTRY(name, members, names) {name, members, names, static_cast<int>(sizeof names / sizeof names[0])}
// A row's position is the set number taken by the GetKeySet functions: HiScore is 0 and Arrow is
// 14. Inserting a row in the middle renumbers the sets after it.
const SKeySetEntry kKeySets[KEY_SET_COUNT] = {
    QW_ENTRY("HiScore", kHiScore, kHiScoreNames),       QW_ENTRY("Menu", kMenu, kMenuNames),
    QW_ENTRY("World", kWorld, kWorldNames),             QW_ENTRY("Dressing", kDressing, kDressingNames),
    QW_ENTRY("Inventory", kInventory, kInventoryNames), QW_ENTRY("River", kRiver, kRiverNames),
    QW_ENTRY("Boat", kBoat, kBoatNames),                QW_ENTRY("Boring", kBoring, kBoringNames),
    QW_ENTRY("LabClean", kLabClean, kLabCleanNames),    QW_ENTRY("HitIt", kHitIt, kHitItNames),
    QW_ENTRY("Common", kCommon, kCommonNames),          QW_ENTRY("Invention", kInvention, kInventionNames),
    QW_ENTRY("Kitten", kKitten, kKittenNames),          QW_ENTRY("Battles", kBattles, kBattlesNames),
    QW_ENTRY("Arrow", kArrow, kArrowNames)};
#undef QW_ENTRY
// These checks compare lengths, not order. For a set without a check, an action must be added to
// both of its arrays by hand.
static_assert(sizeof kWorldNames / sizeof kWorldNames[0] == sizeof kWorld / sizeof kWorld[0]);
static_assert(sizeof kKittenNames / sizeof kKittenNames[0] == sizeof kKitten / sizeof kKitten[0]);
static_assert(sizeof kBattlesNames / sizeof kBattlesNames[0] == sizeof kBattles / sizeof kBattles[0]);
static_assert(sizeof kDressingNames / sizeof kDressingNames[0] == sizeof kDressing / sizeof kDressing[0]);
}  // namespace

// This and the next three functions index the tables directly. The set must be below KEY_SET_COUNT
// and the action below the count of that set.
const char* GetKeySetSection(int set) { return kKeySets[set].section; }
int GetKeySetActionCount(int set) { return kKeySets[set].count; }
const char* GetKeySetActionName(int set, int action) { return kKeySets[set].names[action]; }
// Reads the pointer at the time of the call. A result kept by the caller dangles after
// DestroyKeySets, so it has to be fetched again once the sets are rebuilt.
CKeyAction* GetKeySetAction(int set, int action) { return *kKeySets[set].members[action]; }

void CreateKeySets() {
  // A second call changes nothing; otherwise the existing actions would be overwritten and leaked.
  if (g_bKeySetsCreated)
    return;
  for (const SKeySetEntry& set : kKeySets) {
    // Must come before the inner loop, whose constructors read from the selected section. After
    // the last set, "Arrow" remains selected.
    SelectKeySection(set.section);
    for (int i = 0; i < set.count; ++i)
      *set.members[i] = new CKeyAction(set.names[i]);
  }
  // Set after the last action is built, so AreKeySetsCreated reports true for a complete set of
  // bindings.
  g_bKeySetsCreated = true;
}

// Clears the flag as well as the pointers, so a later CreateKeySets builds the actions anew from
// the bindings.
void DestroyKeySets() {
  for (const SKeySetEntry& set : kKeySets) {
    for (int i = 0; i < set.count; ++i) {
      // Deleting a null pointer does nothing, so calling this twice in a row is harmless.
      delete *set.members[i];
      *set.members[i] = nullptr;
    }
  }
  g_bKeySetsCreated = false;
}

bool AreKeySetsCreated() { return g_bKeySetsCreated; }
