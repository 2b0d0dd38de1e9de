/*
 * Works out one strike as a chain of steps that share no state. The attack record holds the damage
 * at four stages of bonuses, the defence record reduces it, the rolled outcome cancels it or adds
 * the critical bonus, and the split weighs it against the defender's endurance.
 * ComputeStrikeDamage starts the hit record, and FinishLastHit needs both that start and the split
 * to complete it. Each stage is truncated on its own, so the record can hold plain integer
 * differences.
 */
#include "combat/CCombatStrike.h"

#include <algorithm>
#include <cstdio>

#include "platform/win/PlatRand.h"

namespace {

int Trunc(double value) { return static_cast<int>(value); }

}  // namespace

CCombatAttack::CCombatAttack(const CCombatAttackInput& in) : m_iKind(in.m_iKind) {
  // Each level above 1 adds a quarter: level 3 gives 1.5.
  const double e = 1.0 + 0.25 * (in.m_iLevel - 1);
  // Mood 0 leaves 70 % of the statistic. The constants are floats widened to double; plain double
  // literals could change a later truncation.
  const double f = static_cast<double>(0.3f) * in.m_fMood + static_cast<double>(0.7f);
  int b = in.m_abyPerks[0] ? 2 : (in.m_abyPerks[1] ? 4 : 0);
  if (in.m_iKind == COMBAT_STRONG && in.m_abyPerks[2])
    b += 8;
  if (in.m_iKind == COMBAT_MEGA && in.m_abyPerks[3])
    b += 20;
  // Truncates twice, before and after the level factor. Statistic 20, full mood, level 3 and no
  // perks give (20 + 15) * 1.5 = 52.5, so 52.
  auto value = [&](int s) { return Trunc(e * (Trunc(f * s) + b + 15)); };

  // The bonuses accumulate, and each sum is held at 1 or more before the next is added.
  const int a1 = std::max(1, in.m_iAttack + in.m_iPotionBonus);
  const int a2 = std::max(1, a1 + in.m_iClawsBonus);
  const int a3 = std::max(1, a2 + in.m_iWeaknessBonus);
  int values[4] = {value(in.m_iAttack), value(a1), value(a2), value(a3)};

  double factor = 0;
  int cost = 0;
  if (in.m_iKind == COMBAT_FAST && in.m_iEnergy >= 1) {
    factor = static_cast<double>(0.8f);
    cost = 1;
  } else if (in.m_iKind == COMBAT_STRONG && in.m_iEnergy >= 2) {
    factor = static_cast<double>(0.9f);
    cost = 2;
  } else if (in.m_iKind == COMBAT_MEGA && in.m_iEnergy >= 4) {
    // A mega attack spends all the energy and grows with it: 4 points give factor 1, 10 give 2.5.
    factor = 0.25 * in.m_iEnergy;
    cost = in.m_iEnergy;
  } else {
    return;  // unaffordable: all zero
  }
  for (int& v : values)
    v = Trunc(v * factor);
  m_iBase = values[0];
  m_iWithPotion = values[1];
  m_iWithClaws = values[2];
  m_iWithAll = values[3];
  m_iTotal = values[3];
  m_iCost = cost;
}

CCombatDefence::CCombatDefence(int kind, bool flat3, bool flat5, bool seventy)
    : m_iKind(kind), m_byFlat3(flat3), m_byFlat5(flat5), m_bySeventy(seventy) {}

int CCombatDefence::Reduce(int attackKind, int damage) const {
  // Rows: defence kind; columns: attack kind.
  static const float kFactor[3][3] = {
      {0.0f, 0.7f, 0.9f},
      {0.55f, 1.0f - 0.9f, 1.0f},
      {0.8f, 0.9f, 1.0f - 0.8f},
  };
  // Clamping keeps unknown kinds inside the table.
  const int row = std::clamp(m_iKind, 0, 2), column = std::clamp(attackKind, 0, 2);
  // The rounding to float before truncation matters: 100 * 0.7f is just under 70 in double and
  // would truncate to 69, but rounds to 70 as a float.
  const float d = static_cast<float>(static_cast<double>(static_cast<float>(damage)) * kFactor[row][column]);
  int r = Trunc(d);
  if (attackKind != COMBAT_MEGA && m_byFlat3)
    r -= 3;
  if (m_byFlat5)
    r -= 5;
  // Held at zero before the percentage. With all three perks, 20 left from a fast attack becomes
  // 20 - 3 - 5 = 12, then 8.
  r = std::max(r, 0);
  if (m_bySeventy)
    r = Trunc(static_cast<double>(0.7f) * r);
  return r;
}

int RollStrikeOutcome(bool sameKind, float criticalChance, float missChance) {
  const float c = std::clamp(criticalChance, 0.0f, 1.0f);
  const float m = std::clamp(missChance, 0.0f, 1.0f);
  const float r = static_cast<float>(Plat_Rand() / 32767.0);
  // One number decides everything, the miss first. With miss 0.1 and critical 0.2, r = 0.05
  // misses, 0.25 is critical and 0.5 is a normal hit; sameKind only selects the defended variant.
  if (r <= m)
    return OUTCOME_MISS;
  if (r <= m + c)
    return sameKind ? OUTCOME_DEFENDED_CRITICAL : OUTCOME_CRITICAL;
  return sameKind ? OUTCOME_DEFENDED_HIT : OUTCOME_HIT;
}

SDamageSplit ComputeDamageSplit(int endurance, int potionBonus, int skinBonus, int fogBonus, int damage, int base) {
  SDamageSplit s;
  const double x = static_cast<float>(damage);
  // Each stage divides this same product, so truncation errors do not add up. Endurance 10 and
  // damage 50 give 1250; a potion bonus of 25 then leaves 1250 / 50 = 25.
  const double top = static_cast<double>(endurance + 15) * x;
  const int e1 = std::max(1, endurance + potionBonus);
  const int e2 = std::max(1, e1 + skinBonus);
  const int e3 = std::max(1, e2 + fogBonus);
  s.m_iDamageIn = damage;
  s.m_iBeforeEndurance = Trunc(top / (endurance + 15));
  s.m_iAfterPotion = Trunc(top / (e1 + 15));
  s.m_iAfterSkin = Trunc(top / (e2 + 15));
  s.m_iFinal = Trunc(top / (e3 + 15));
  s.m_iCriticalExtra = damage - base;
  s.m_iBase = base;
  return s;
}

SStrikeDamage ComputeStrikeDamage(const CCombatAttack& attack, const CCombatDefence& defence, int outcome,
                                  bool criticalPerk) {
  SStrikeDamage out;
  SStrikeHit& hit = out.m_LastHit;
  hit.m_iAttackKind = attack.GetKind();
  hit.m_iDefenceKind = defence.GetKind();
  hit.m_iBase = attack.GetBase();
  hit.m_iPotionGain = attack.GetWithPotion() - attack.GetBase();
  hit.m_iClawsGain = attack.GetWithClaws() - attack.GetWithPotion();
  hit.m_iWeaknessChange = attack.GetWithAll() - attack.GetWithClaws();
  int d = defence.Reduce(attack.GetKind(), attack.GetTotal());
  // The base goes through the same defence but gets no critical bonus, so the damage text shows
  // that bonus as part of the difference.
  int w = defence.Reduce(attack.GetKind(), attack.GetBase());
  if (outcome == OUTCOME_MISS) {
    d = 0;
    w = 0;
    hit.m_bMissed = true;
  } else if (outcome == OUTCOME_CRITICAL || outcome == OUTCOME_DEFENDED_CRITICAL) {
    const double g = criticalPerk ? static_cast<double>(1.3f) : 1.0;
    const int before = d;
    // 40 becomes 70, or 90 with the perk, since 1.3f lies just below 1.3. The flat 10 counts even
    // when the defence left nothing.
    d = Trunc((d * 1.5 + 10) * g);
    hit.m_iCriticalGain = d - before;
  }
  out.m_iDamage = d;
  out.m_iBase = w;
  return out;
}

void FinishLastHit(SStrikeHit* hit, const CCombatAttack& attack, const SDamageSplit& split) {
  // Reductions are stored as negative numbers: total 50, cut to 40 and raised to 70 by a critical,
  // gives 70 - 30 - 50 = -10.
  hit->m_iDefenceReduction = split.m_iBeforeEndurance - hit->m_iCriticalGain - attack.GetTotal();
  hit->m_iPotionReduction = split.m_iAfterPotion - split.m_iBeforeEndurance;
  hit->m_iSkinReduction = split.m_iAfterSkin - split.m_iAfterPotion;
  hit->m_iFogChange = split.m_iFinal - split.m_iAfterSkin;
  hit->m_iFinal = split.m_iFinal;
}

void FormatDamageText(char* buffer, size_t size, const char* label, bool missed, const SDamageSplit& split) {
  // Passing null to %s is undefined, so a null label becomes an empty one.
  if (!label)
    label = "";
  if (missed) {
    std::snprintf(buffer, size, "%s", label);
    return;
  }
  // Base 30 and final 42 print "30 + 12"; final 25 prints "30 - 5". When they are equal, "+ 0"
  // shows that the incoming damage still differed from the base.
  const int d = split.m_iFinal - split.m_iBase;
  if (d > 0)
    std::snprintf(buffer, size, "%s %d + %d", label, split.m_iBase, d);
  else if (d < 0)
    std::snprintf(buffer, size, "%s %d - %d", label, split.m_iBase, -d);
  else if (split.m_iDamageIn == split.m_iBase)
    std::snprintf(buffer, size, "%s %d", label, split.m_iBase);
  else
    std::snprintf(buffer, size, "%s %d + 0", label, split.m_iBase);
}
