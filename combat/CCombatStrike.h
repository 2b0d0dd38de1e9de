// The arithmetic of one strike: the attack record built by the attacker when it
// chooses, the defence record built by the defender, the outcome roll, the
// critical bonus, the defender's endurance chain and the damage text. Products and
// quotients run in double precision from ints and single-precision floats; every
// conversion to int truncates toward zero.
#pragma once
#include <cstddef>
#include <cstdint>

// Attack and defence kinds.
enum { COMBAT_FAST = 0, COMBAT_STRONG = 1, COMBAT_MEGA = 2 };
// Strike outcomes.
enum {
  OUTCOME_HIT = 0,
  OUTCOME_DEFENDED_HIT = 1,
  OUTCOME_CRITICAL = 2,
  OUTCOME_DEFENDED_CRITICAL = 3,
  OUTCOME_MISS = 4,
};

struct CCombatAttackInput {
  int m_iKind = COMBAT_FAST;
  int m_iAttack = 0;          // the attack statistic
  int m_iLevel = 1;           // the attacker's level of this kind
  int m_iPotionBonus = 0;     // strength potion (+25)
  int m_iClawsBonus = 0;      // fire claws (+5)
  int m_iWeaknessBonus = 0;   // infernal weakness (-5)
  int m_iEnergy = 0;          // 0..10
  float m_fMood = 1.0f;       // 0..1
  uint8_t m_abyPerks[4] = {};  // the attacker's perk flags 0..3
};

class CCombatAttack {
 public:
  explicit CCombatAttack(const CCombatAttackInput& input);

  int GetKind() const { return m_iKind; }
  int GetTotal() const { return m_iTotal; }
  int GetBase() const { return m_iBase; }
  int GetWithPotion() const { return m_iWithPotion; }
  int GetWithClaws() const { return m_iWithClaws; }
  int GetWithAll() const { return m_iWithAll; }
  int GetCost() const { return m_iCost; }

 private:
  int m_iKind;
  int m_iTotal = 0;
  int m_iBase = 0;
  int m_iWithPotion = 0;
  int m_iWithClaws = 0;
  int m_iWithAll = 0;
  int m_iCost = 0;
};

class CCombatDefence {
 public:
  // Perk flags 4 (3 off fast and strong), 6 (5 off) and 7 (70 % left).
  CCombatDefence(int kind, bool flat3, bool flat5, bool seventy);

  int GetKind() const { return m_iKind; }
  // The damage left of `damage` after this defence against an attack of `attackKind`.
  int Reduce(int attackKind, int damage) const;

 private:
  int m_iKind;
  uint8_t m_byFlat3;
  uint8_t m_byFlat5;
  uint8_t m_bySeventy;
};

// The outcome of a strike: one random number against the attacker's miss chance
// and then miss + critical chance (both clamped to 0..1).
int RollStrikeOutcome(bool sameKind, float criticalChance, float missChance);

// The defender's endurance chain for a damage D with base W: the values of the
// last-hit panel. Every intermediate endurance is at least 1.
struct SDamageSplit {
  int m_iDamageIn = 0;
  int m_iBase = 0;
  int m_iCriticalExtra = 0;
  int m_iBeforeEndurance = 0;
  int m_iAfterPotion = 0;
  int m_iAfterSkin = 0;
  int m_iFinal = 0;
};
SDamageSplit ComputeDamageSplit(int endurance, int potionBonus, int skinBonus, int fogBonus, int damage, int base);

// The last-hit record of a strike, as the panel shows it.
struct SStrikeHit {
  bool m_bMissed = false;
  int m_iAttackKind = 0;
  int m_iDefenceKind = 0;
  int m_iBase = 0;
  int m_iPotionGain = 0;
  int m_iClawsGain = 0;
  int m_iWeaknessChange = 0;
  int m_iCriticalGain = 0;
  int m_iDefenceReduction = 0;
  int m_iPotionReduction = 0;
  int m_iSkinReduction = 0;
  int m_iFogChange = 0;
  int m_iFinal = 0;
};

// The damage D and base W that reach the defender, and the first half of the
// last-hit record. `criticalPerk` is the attacker's perk flag 14 (x 1.3).
struct SStrikeDamage {
  int m_iDamage = 0;
  int m_iBase = 0;
  SStrikeHit m_LastHit;
};
SStrikeDamage ComputeStrikeDamage(const CCombatAttack& attack, const CCombatDefence& defence, int outcome,
                                  bool criticalPerk);
// Completes the record from the defender's split of that damage.
void FinishLastHit(SStrikeHit* hit, const CCombatAttack& attack, const SDamageSplit& split);

// The floating damage text: the label alone for a miss, else the base and the
// final damage's difference from it. `label` is the phrase "miss2", "critical2" or "".
void FormatDamageText(char* buffer, size_t size, const char* label, bool missed, const SDamageSplit& split);
