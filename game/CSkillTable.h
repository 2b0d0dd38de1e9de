// CSkillTable: name-based queries over the heroine's nine skill levels (her own
// record) and the pet's three attack levels, for the dialog menus that show,
// price and raise skills. Names are compared without regard to letter case.
#pragma once

class CSkillTable {
 public:
  static constexpr int MAX_LEVEL = 5;

  static CSkillTable* GetInstance();

  // The level, or 0 for a name outside the table.
  int GetLevel(const char* name) const;
  // Adds 1 when the level is below 5.
  void Increase(const char* name);
  int GetMaxLevel(const char* name) const;
  // 1000 x level for levels 1..5, otherwise 666666.
  int GetPrice(int level) const;
  // Any buff / curse / pet attack below 5.
  bool CanImproveAttackSkill() const;
  bool CanImproveCurse() const;
  bool CanImprovePetAttack() const;
  // Any curse above 1.
  bool HasCurseAboveLevel1() const;
};
