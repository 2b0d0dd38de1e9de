// CDialogVars: the named script variables that carry the story's state: flags and
// counters of the scripts, quest progress, mini-game results and mirrors of the
// game state (money, moods, the pet's statistics, the mini-game locks). Integer and
// string variables live in two separate tables; names ignore letter case. The
// integer variables are saved in the save slot's variable block (320 records of
// {name[128], int32} at offset 84). One instance; main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSaveSlot;

class CDialogVars {
 public:
  static constexpr int INT_BUCKETS = 256;
  static constexpr int STRING_BUCKETS = 20;
  // Longest name the save block holds.
  static constexpr int MAX_SAVED_NAME = 127;

  class CVariable {
   public:
    explicit CVariable(std::string name) : m_name(std::move(name)) {}
    virtual ~CVariable() = default;
    const std::string& GetName() const { return m_name; }

   private:
    std::string m_name;
  };
  class CIntVariable : public CVariable {
   public:
    using CVariable::CVariable;
    int32_t m_iValue = 0;
  };
  class CStringVariable : public CVariable {
   public:
    using CVariable::CVariable;
    std::string m_text;
  };

  // The one store, created on first use.
  static CDialogVars* GetInstance();

  CDialogVars();
  ~CDialogVars();
  CDialogVars(const CDialogVars&) = delete;
  CDialogVars& operator=(const CDialogVars&) = delete;

  // The integer variable's value after name expansion, or the default when it does
  // not exist (nothing is created).
  int32_t GetInt(const char* name, int32_t defaultValue);
  // Sets the integer variable after name expansion, creating it when missing.
  CIntVariable* SetInt(const char* name, int32_t value);
  // Whether an integer variable of exactly this name exists (no expansion).
  bool HasInt(const char* name) const;
  // String variables; their names are not expanded. GetString: null when missing.
  const char* GetString(const char* name) const;
  void SetString(const char* name, const char* text);

  // "ThisQuest." stands for the name of the quest whose script runs: the first
  // occurrence becomes that name and ".". With no running quest (null) a name that
  // holds "ThisQuest." is fatal; other names come back unchanged.
  static std::string ExpandName(const char* name, const char* runningQuest);
  // Hash of a name (upper-cased bytes) into `buckets`.
  static unsigned HashName(const std::string& upperName, unsigned buckets);

  // Every integer variable whose name holds "Luna.Items." becomes 0.
  void ClearItemVars();
  // Luna's money into "Luna.Moons" and each item she holds into "Luna.Items.<item>".
  void ExportInventory();
  // Luna's inventory rebuilt from those variables (items above 0, named by the text
  // after the last ".").
  void ImportInventory();
  void RefreshInventory() { ImportInventory(); }
  // npc name + ".Mood" = the NPC's mood (from the live slot's dressing record) x 100.
  void ExportNPCMoods();
  // The pet's mood, food, skill points, statistics, level and perk counts into the
  // "Komi." variables.
  void ExportPetData();
  // Mood, food, skill points and statistics back from the "Komi." variables.
  void ImportPetData();
  // Inventory, moods, pet data and "Outfits.Locked" into variables.
  void ExportGameState();
  // Inventory, pet data, the six mini-game locks and the outfit lock back into the game.
  void ImportGameState();

  // The integer variables into the slot's variable block, in insertion order. At
  // most 320 are written (the rest are dropped with a console line); a name longer
  // than 127 characters is not saved. When fewer than 320 were written, the record
  // after the last is cleared.
  void SaveToGameData(CSaveSlot& slot);
  void SaveToGameData();
  // Every integer variable to 0, then the slot's non-empty records set, then the six
  // "<game>.Lock" variables from the slot's lock bytes.
  void LoadFromGameData(const CSaveSlot& slot);
  void LoadFromGameData();

  int GetIntCount() const { return static_cast<int>(m_ints.order.size()); }
  // The i-th integer variable in insertion order.
  const CIntVariable* GetIntAt(int index) const;

 private:
  struct SEntry {
    std::string key;  // upper-cased name
    std::unique_ptr<CVariable> variable;
    SEntry* nextInBucket = nullptr;
  };
  struct STable {
    explicit STable(unsigned bucketCount) : buckets(bucketCount, nullptr) {}
    SEntry* Find(const std::string& key) const;
    SEntry* Add(std::string key, std::unique_ptr<CVariable> variable);
    std::vector<SEntry*> buckets;                 // heads of the chains
    std::vector<std::unique_ptr<SEntry>> order;   // owner, insertion order
  };

  CIntVariable* FindInt(const std::string& name) const;

  STable m_ints{INT_BUCKETS};
  STable m_strings{STRING_BUCKETS};
};
