// CEnemyStrategy: how a monster picks its attack and defence kinds. Attacks follow
// the kind's pattern from "Combat\Common\Config\Enemy_strategy.xml", broken by
// random bluffs; defences copy the predicted kind (the cheat share) or are drawn
// from the adaptive weights shared by every monster (CStrategyWeights), which then
// shift toward the predicted kind. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

class CSaveSlot;

// 24 weights in three rows of eight, indexed by the attacker's energy 3..10: fast
// at e - 3, strong at e + 5, mega at e + 13. All 30 in a new game; the updates
// never take one below 10.
class CStrategyWeights {
 public:
  static constexpr int COUNT = 24;
  static constexpr int START = 30;
  static constexpr int FLOOR = 10;

  CStrategyWeights() { Reset(); }
  void Reset();

  int& Fast(int energy) { return m_aWeights[energy - 3]; }
  int& Strong(int energy) { return m_aWeights[energy + 5]; }
  int& Mega(int energy) { return m_aWeights[energy + 13]; }
  int Get(int index) const { return m_aWeights[index]; }
  void Set(int index, int value) { m_aWeights[index] = value; }

  // The table into / out of the save slot's strategy-weight field.
  void SaveToSlot(CSaveSlot& slot) const;
  void LoadFromSlot(const CSaveSlot& slot);

 private:
  int32_t m_aWeights[COUNT];
};

// The one table of the running game.
CStrategyWeights& GetStrategyWeights();

class CEnemyStrategy {
 public:
  static constexpr const char* FILE_NAME = "Combat\\Common\\Config\\Enemy_strategy.xml";

  // Loads the row of `kind` (the requested kind, 9 included).
  explicit CEnemyStrategy(int kind);

  // Every row whose Type equals the kind sets both shares and replaces the
  // pattern, so the last one wins. A missing file leaves the strategy empty.
  void Load();

  // The next attack kind. An empty pattern gives a random kind.
  int ChooseAttack(int energy);
  // The defence kind against a predicted attack kind; also teaches the weights.
  int ChooseDefence(int predictedKind, int attackerEnergy);

  float GetBluff() const { return m_fBluff; }
  float GetCheat() const { return m_fCheat; }
  int GetKind() const { return m_iKind; }
  const std::vector<int>& GetPattern() const { return m_Pattern; }
  int GetCurrentSlot() const { return m_iCurrentSlot; }

 private:
  float m_fBluff = 0;
  float m_fCheat = 0;
  int m_iKind;
  std::vector<int> m_Pattern;
  int m_iCurrentSlot = 0;
};
