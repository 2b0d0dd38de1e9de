// The heroine's record: skill levels.
#include "dialog/CLunaData.h"

// The function-local static is built on the first call and lives until the program exits, so
// callers share this pointer and must not delete it.
CLunaData* CLunaData::GetInstance() {
  static CLunaData instance;
  return &instance;
}

CLunaData::CLunaData() {
  for (int& level : m_aSkillLevels)
    level = 0;
  m_aSkillLevels[8] = 1;
}

int CLunaData::GetSkillLevel(int index) const {
  return index >= 0 && index < SKILL_COUNT ? m_aSkillLevels[index] : 0;
}

void CLunaData::SetSkillLevel(int index, int level) {
  if (index >= 0 && index < SKILL_COUNT)
    m_aSkillLevels[index] = level;
}
