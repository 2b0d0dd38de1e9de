// Key bindings: every keyboard command is a named action bound to up to four keys
// in ".\buttons.ini", one section per key set. CIniFile is the ini reader that
// also serves ".\GameConfig.ini". The fifteen key sets are built once (CreateKeySets)
// before the game main runs and live until exit. Main thread only.
#pragma once
#include <string>

class CIniFile {
 public:
  explicit CIniFile(const char* path) : m_strPath(path ? path : "") {}

  void SetSection(const char* name) { m_strSection = name ? name : ""; }
  const char* GetSection() const { return m_strSection.c_str(); }
  const char* GetPath() const { return m_strPath.c_str(); }

  // The value (or the default) truncated to size - 1 characters.
  int GetString(const char* key, const char* defaultValue, char* buffer, int size) const;
  int GetInt(const char* key, int defaultValue) const;
  bool WriteString(const char* key, const char* text) const;
  bool WriteInt(const char* key, int value) const;
  // A block of bytes as hexadecimal digits followed by their byte sum.
  bool WriteStruct(const char* key, const void* data, int size) const;
  // False when the key is missing, has another length or a wrong sum.
  bool GetStruct(const char* key, void* data, int size) const;

 private:
  std::string m_strPath;
  std::string m_strSection;
};

// The reader over ".\buttons.ini" that the key sets are read through.
extern CIniFile g_ButtonsIni;
void SelectKeySection(const char* name);

class CKeyAction {
 public:
  static constexpr int MAX_KEYS = 4;

  // Reads the action's keys from the current section of g_ButtonsIni: the entries
  // name0..name9 in digit order, up to four codes above 0. A code above 255 is
  // bound (its picture is its low byte) but never reads as down. None at all ends
  // the program with "[section]/action undefined".
  explicit CKeyAction(const char* name);

  bool IsDown() const;
  bool IsPressed() const;
  bool IsReleased() const;
  bool IsToggled() const;
  // Locks every key so that the press is not seen again by the next screen.
  void Lock() const;
  // For each key the byte 4 and the code, separated by ", ", then one space.
  const char* GetText() const { return m_szText; }
  // Key codes up to the end mark -1.
  const int* GetKeys() const { return m_aiKeys; }

 private:
  int m_aiKeys[MAX_KEYS + 1];
  char m_szText[16];
};

struct SKeySetHiScore {
  CKeyAction *Left, *Right, *Up, *Down, *Select, *Backspace;
};
struct SKeySetMenu {
  CKeyAction *Left, *Right, *Up, *Down, *Select, *Escape;
};
struct SKeySetWorld {
  CKeyAction *Forward, *Back, *Left, *Right, *Run, *ToggleRun, *Action, *Inventory, *Quest, *Mission, *QuestMission,
      *Drink;
};
struct SKeySetDressing {
  CKeyAction *PrevClothes, *NextClothes, *PrevGroup, *NextGroup, *DressUp, *NPCUp, *NPCDown, *RotClothesLeft,
      *RotClothesRight;
};
struct SKeySetInventory {
  CKeyAction *Up, *Down, *Left, *Right, *Use, *Escape, *Tab, *TogglePokemon;
};
struct SKeySetRiver {
  CKeyAction *Up, *Down, *Left, *Right, *Escape;
};
struct SKeySetBoat {
  CKeyAction *LeftForward, *LeftBackward, *RightForward, *RightBackward;
};
struct SKeySetBoring {
  CKeyAction *Mash1, *Mash2, *Mash3, *Up, *Down, *Left, *Right;
};
struct SKeySetLabClean {
  CKeyAction *Up, *Down, *Left, *Right, *Clean;
};
struct SKeySetHitIt {
  CKeyAction *Left, *Right, *Up, *Down, *Jump, *Hit;
};
struct SKeySetCommon {
  CKeyAction *Zoom, *Pause, *Start, *Return;
};
struct SKeySetInvention {
  CKeyAction *Up, *Down, *Left, *Right, *Create, *Destroy;
};
struct SKeySetKitten {
  CKeyAction *RaiseHand, *RotateLeft, *RotateRight, *Recharge1, *Recharge2, *Recharge3, *Up, *Down, *Left, *Right;
};
struct SKeySetBattles {
  CKeyAction *Left, *Right, *Select, *Escape, *Recharge1, *Recharge2, *Recharge3, *YourStats, *EnemyStats,
      *LastStats;
};
struct SKeySetArrow {
  CKeyAction* AimFire;
};

extern SKeySetHiScore g_KeysHiScore;
extern SKeySetMenu g_KeysMenu;
extern SKeySetWorld g_KeysWorld;
extern SKeySetDressing g_KeysDressing;
extern SKeySetInventory g_KeysInventory;
extern SKeySetRiver g_KeysRiver;
extern SKeySetBoat g_KeysBoat;
extern SKeySetBoring g_KeysBoring;
extern SKeySetLabClean g_KeysLabClean;
extern SKeySetHitIt g_KeysHitIt;
extern SKeySetCommon g_KeysCommon;
extern SKeySetInvention g_KeysInvention;
extern SKeySetKitten g_KeysKitten;
extern SKeySetBattles g_KeysBattles;
extern SKeySetArrow g_KeysArrow;

constexpr int KEY_SET_COUNT = 15;
// The fifteen key sets in the order they are read: section, actions in member
// order and the action objects (null before CreateKeySets).
const char* GetKeySetSection(int set);
int GetKeySetActionCount(int set);
const char* GetKeySetActionName(int set, int action);
CKeyAction* GetKeySetAction(int set, int action);

// Reads all fifteen sets from ".\buttons.ini" (relative to the working directory)
// the first time; later calls do nothing.
void CreateKeySets();
// Deletes every action; the next CreateKeySets reads the file again.
void DestroyKeySets();
bool AreKeySetsCreated();
