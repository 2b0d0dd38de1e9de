/*
 * Derives a fighter's level and full health. The three base setters refresh the level at once, but
 * health is not recomputed until ComputeHealth is called.
 */
#include "combat/CCombatStats.h"

#include "game/CGameData.h"
#include "game/CPetStats.h"

void CCombatStats::UpdateLevel() { m_iLevel = CPetStats::ComputePetLevel(m_iEndurance, m_iSpeed, m_iAttack); }

void CCombatStats::SetEndurance(int value) {
  m_iEndurance = value;
  UpdateLevel();
}

void CCombatStats::SetSpeed(int value) {
  m_iSpeed = value;
  UpdateLevel();
}

void CCombatStats::SetAttack(int value) {
  m_iAttack = value;
  UpdateLevel();
}

float CCombatStats::DifficultyFactor(int difficulty) {
  switch (difficulty) {
    case 1:
      return 1.2f;
    case 2:
      return 1.4f;
    default:
      return 1.0f;
  }
}

int CCombatStats::ComputeHealth() {
  return ComputeHealth(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_DIFFICULTY));
}

int CCombatStats::ComputeHealth(int difficulty) {
  const float d = DifficultyFactor(difficulty);
  // Endurance 9 gives (9 + 15) * 5 = 120 at full mood and energy on difficulty 0. With both at
  // zero, 0.8 * 0.4 leaves 38.
  const float health = static_cast<float>((m_iEndurance + 15) * 5) * (m_fMood * 0.2f + 0.8f) *
                       (m_fEnergy * 0.6f + 0.4f) * d;
  m_iHealth = static_cast<int>(health);
  return m_iHealth;
}
