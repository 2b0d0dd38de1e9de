// CLunaData: the heroine's own record. Its first part is her nine skill levels,
// in the order fireclaws, stoneskin, windstroke, heroicmotivation (attack skills),
// infernalweakness, blindingfog, stinkyswamp, tribalcurse (curses) and
// healingskill; the skill table, the perk menus and combat read and raise them.
// Then her inventory and money (GetLunaInventory).
#pragma once
#include "dialog/CInventoryData.h"

class CLunaData {
 public:
  static constexpr int SKILL_COUNT = 9;

  // The one object, created on first use.
  static CLunaData* GetInstance();

  // Skill levels start at 0, the healing skill at 1.
  CLunaData();

  // Level of skill 0..8; other indices read 0 and write nothing.
  int GetSkillLevel(int index) const;
  void SetSkillLevel(int index, int level);

  CGirlData* GetInventory() { return &m_inventory; }

 private:
  int m_aSkillLevels[SKILL_COUNT];
  CGirlData m_inventory;
};
