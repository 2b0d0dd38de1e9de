// Skill levels by name: the heroine's buffs, curses and healing, the pet's attacks.
#include "game/CSkillTable.h"

#include <strings.h>

#include "dialog/CLunaData.h"
#include "game/CPetStats.h"

namespace {
// Heroine skills by their index in her record; then the pet's attacks.
const char* const kHeroineSkills[CLunaData::SKILL_COUNT] = {
    "fireclaws",        "stoneskin",   "windstroke",  "heroicmotivation", "infernalweakness",
    "blindingfog",      "stinkyswamp", "tribalcurse", "healingskill"};
enum EPetAttack { PET_FAST, PET_STRONG, PET_MEGA, PET_NONE };

// The position in the name table is the index into the heroine's record, so the two orders must
// agree. The -1 sends callers on to the pet's attacks.
int HeroineSkillIndex(const char* name) {
  for (int i = 0; i < CLunaData::SKILL_COUNT; ++i)
    if (strcasecmp(name, kHeroineSkills[i]) == 0)
      return i;
  return -1;
}

EPetAttack PetAttackOf(const char* name) {
  if (strcasecmp(name, "fast") == 0)
    return PET_FAST;
  if (strcasecmp(name, "strong") == 0)
    return PET_STRONG;
  if (strcasecmp(name, "mega") == 0)
    return PET_MEGA;
  return PET_NONE;
}

int PetAttackLevel(EPetAttack attack) {
  const CPetStats* pet = CPetStats::GetInstance();
  switch (attack) {
    case PET_FAST:
      return pet->GetFast();
    case PET_STRONG:
      return pet->GetStrong();
    case PET_MEGA:
      return pet->GetMega();
    default:
      return 0;
  }
}

// Both ends of the range are included. The tests passed in capture nothing, which lets them
// convert to a plain function pointer.
bool AnyHeroineSkill(int first, int last, bool (*test)(int)) {
  for (int i = first; i <= last; ++i)
    if (test(CLunaData::GetInstance()->GetSkillLevel(i)))
      return true;
  return false;
}
}  // namespace

CSkillTable* CSkillTable::GetInstance() {
  // Built on the first call. The table holds no levels itself; each query reads them from the
  // heroine's or the pet's data.
  static CSkillTable instance;
  return &instance;
}

int CSkillTable::GetLevel(const char* name) const {
  int index = HeroineSkillIndex(name);
  if (index >= 0)
    return CLunaData::GetInstance()->GetSkillLevel(index);
  // An unknown name becomes PET_NONE here and so gets level 0.
  return PetAttackLevel(PetAttackOf(name));
}

void CSkillTable::Increase(const char* name) {
  // An unknown name passes this check with level 0, then matches no case below, so nothing
  // changes.
  if (GetLevel(name) >= MAX_LEVEL)
    return;
  int index = HeroineSkillIndex(name);
  if (index >= 0) {
    CLunaData::GetInstance()->SetSkillLevel(index, CLunaData::GetInstance()->GetSkillLevel(index) + 1);
    return;
  }
  CPetStats* pet = CPetStats::GetInstance();
  switch (PetAttackOf(name)) {
    case PET_FAST:
      pet->IncFast();
      break;
    case PET_STRONG:
      pet->IncStrong();
      break;
    case PET_MEGA:
      pet->IncMega();
      break;
    default:
      break;
  }
}

int CSkillTable::GetMaxLevel(const char*) const { return MAX_LEVEL; }

// Level 3 costs 3000. Increase neither checks nor charges this price, so that is left to its
// caller.
int CSkillTable::GetPrice(int level) const { return level >= 1 && level <= 5 ? 1000 * level : 666666; }

bool CSkillTable::CanImproveAttackSkill() const {
  // Entries 0 to 3 run from "fireclaws" to "heroicmotivation"; reordering the name table would
  // change what is tested.
  return AnyHeroineSkill(0, 3, [](int level) { return level < MAX_LEVEL; });
}

bool CSkillTable::CanImproveCurse() const {
  // Entries 4 to 7 run from "infernalweakness" to "tribalcurse". "healingskill" at 8 belongs to
  // neither range.
  return AnyHeroineSkill(4, 7, [](int level) { return level < MAX_LEVEL; });
}

bool CSkillTable::CanImprovePetAttack() const {
  return PetAttackLevel(PET_FAST) < MAX_LEVEL || PetAttackLevel(PET_STRONG) < MAX_LEVEL ||
         PetAttackLevel(PET_MEGA) < MAX_LEVEL;
}

bool CSkillTable::HasCurseAboveLevel1() const {
  return AnyHeroineSkill(4, 7, [](int level) { return level > 1; });
}
