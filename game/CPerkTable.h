// CPerkTable: the pet's perk grid read from "World\Config\perks.xml": Types x
// Levels cells stored type by type (cell = level + type x Levels). A type's perks
// are learned in level order, and level L admits only Types - L - 1 learned perks
// before its other cells lock. One static instance; main thread only.
#pragma once
#include <memory>
#include <vector>

class CPerkTable {
 public:
  enum EState { STATE_LEARNED = 0, STATE_AVAILABLE = 1, STATE_LOCKED = 2 };
  static constexpr int NAME_SIZE = 64;
  static constexpr int EFFECT_SIZE = 128;
  // Largest grid a perk file may announce.
  static constexpr int MAX_CELLS = 4096;

  // Display texts, each terminated inside its field.
  struct SPerk {
    char name[NAME_SIZE] = {};
    char effect1[EFFECT_SIZE] = {};
    char effect2[EFFECT_SIZE] = {};
  };

  // The game's table: loads "World\Config\perks.xml" on the first call.
  static CPerkTable* GetInstance();

  CPerkTable() = default;
  // Builds the grid from a perk file read through the global file opener and
  // computes the cell states. False, without a message, when the file cannot be
  // read or has no "Perks". More types or perks than the file announces is a fatal
  // malformed-file error, and so is a grid larger than MAX_CELLS.
  bool Load(const char* fileName);

  int GetTypes() const { return m_iTypes; }
  int GetLevels() const { return m_iLevels; }
  int GetCellCount() const { return static_cast<int>(m_cells.size()); }
  // The cell's perk, null for a cell the file left empty or an index outside the grid.
  const SPerk* GetPerk(int cell) const;
  // State of a cell; cells outside the grid read as locked.
  int GetState(int cell) const;
  bool IsLearned(int cell) const { return GetState(cell) == STATE_LEARNED; }
  bool IsAvailable(int cell) const { return GetState(cell) == STATE_AVAILABLE; }

  // The first cell, type by type and level by level, whose perk name equals
  // `name` in any letter case; -1 when none does.
  int FindPerk(const char* name) const;
  bool IsPerkAvailable(const char* name) const;
  // An available cell becomes learned and the states are recomputed; false when
  // the cell was not available (or does not exist).
  bool Learn(const char* name);
  bool LearnByIndex(int cell);

  int CountLearned() const;
  int CountLearnedAtLevel(int level) const;
  // min(level / levelsPerPoint, 10) - CountLearned, or -CountLearned when the
  // quotient is negative (or levelsPerPoint is not positive).
  int GetFreePerkPoints(int level, int levelsPerPoint) const;

  // Every cell locked, then the states recomputed.
  void ResetAll();
  // Per level L: k = learned cells at L; a cell that is not learned locks when the
  // same type's cell at L - 1 is not learned (L > 0) or when k >= Types - L - 1,
  // and is available otherwise.
  void UpdateStates();

 private:
  struct SCell {
    int state = STATE_LOCKED;
    std::unique_ptr<SPerk> perk;
  };
  int m_iTypes = 0;
  int m_iLevels = 0;
  std::vector<SCell> m_cells;
};
