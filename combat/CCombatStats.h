// CCombatStats: a fighter's statistics record (base statistics, energy and mood,
// health, the levels of the three attack kinds and the fighter's level). The
// level follows the three base statistics; the full health follows endurance,
// mood, energy and the game's difficulty. Plain data, owned by its fighter.
#pragma once

class CCombatStats {
 public:
  CCombatStats() = default;
  virtual ~CCombatStats() = default;

  int GetEndurance() const { return m_iEndurance; }
  int GetSpeed() const { return m_iSpeed; }
  int GetAttack() const { return m_iAttack; }
  float GetMood() const { return m_fMood; }
  int GetHealth() const { return m_iHealth; }
  int GetQuickLevel() const { return m_iQuickLevel; }
  int GetStrongLevel() const { return m_iStrongLevel; }
  int GetMegaLevel() const { return m_iMegaLevel; }
  // Not among the record's own getters; the fighter reads them directly.
  float GetEnergyField() const { return m_fEnergy; }
  int GetLevelField() const { return m_iLevel; }

  // Store the value; the level becomes (endurance + speed + attack) / 3.
  void SetEndurance(int value);
  void SetSpeed(int value);
  void SetAttack(int value);
  void SetEnergy(float value) { m_fEnergy = value; }
  void SetMood(float value) { m_fMood = value; }
  void SetHealth(int value) { m_iHealth = value; }
  void SetQuickLevel(int value) { m_iQuickLevel = value; }
  void SetStrongLevel(int value) { m_iStrongLevel = value; }
  void SetMegaLevel(int value) { m_iMegaLevel = value; }
  void SetLevel(int value) { m_iLevel = value; }

  // Full health from the live save slot's difficulty; stored as the health.
  int ComputeHealth();
  // The same for a given difficulty setting (0 easy, 1 normal, 2 hard).
  int ComputeHealth(int difficulty);
  // 1.0, 1.2 or 1.4 for 0, 1, 2; 1.0 for anything else.
  static float DifficultyFactor(int difficulty);

 private:
  void UpdateLevel();

  int m_iEndurance = 9;
  int m_iSpeed = 9;
  int m_iAttack = 9;
  float m_fEnergy = 1.0f;
  float m_fMood = 1.0f;
  int m_iHealth = 1;
  int m_iQuickLevel = 1;
  int m_iStrongLevel = 1;
  int m_iMegaLevel = 1;
  int m_iLevel = 0;
};
