// Strike arithmetic: attack records, defence reduction, the outcome roll, the
// defender's endurance chain and the damage text, at the truncation boundaries
// where single-precision constants matter.
#include <gtest/gtest.h>

#include <string>

#include "combat/CCombatStrike.h"
#include "platform/win/PlatRand.h"

namespace {

CCombatAttackInput Input(int kind, int attack, int energy, float mood = 1.0f, int level = 1) {
  CCombatAttackInput in;
  in.m_iKind = kind;
  in.m_iAttack = attack;
  in.m_iEnergy = energy;
  in.m_fMood = mood;
  in.m_iLevel = level;
  return in;
}

struct SAttackCase {
  const char* what;
  CCombatAttackInput in;
  int base, withPotion, withClaws, total, cost;
};

TEST(CombatAttack, RecordTable) {
  auto with = [](CCombatAttackInput in, int potion, int claws, int weakness) {
    in.m_iPotionBonus = potion;
    in.m_iClawsBonus = claws;
    in.m_iWeaknessBonus = weakness;
    return in;
  };
  auto perks = [](CCombatAttackInput in, int p0, int p1, int p2, int p3) {
    in.m_abyPerks[0] = static_cast<uint8_t>(p0);
    in.m_abyPerks[1] = static_cast<uint8_t>(p1);
    in.m_abyPerks[2] = static_cast<uint8_t>(p2);
    in.m_abyPerks[3] = static_cast<uint8_t>(p3);
    return in;
  };
  const SAttackCase cases[] = {
      // mood 0.5: f just below 0.85, trunc(f x 20) = 16; (16 + 15) x 0.8f = 24.8 -> 24
      {"mood half", Input(COMBAT_FAST, 20, 1, 0.5f), 24, 24, 24, 24, 1},
      // mood 1: (10 + 15) x 0.9f = 22.5 -> 22; level 3: e = 1.5
      {"strong level 3", Input(COMBAT_STRONG, 10, 2, 1.0f, 3), 33, 33, 33, 33, 2},
      // mega at energy 6: x 1.5
      {"mega energy 6", Input(COMBAT_MEGA, 10, 6), 37, 37, 37, 37, 6},
      {"fast unaffordable", Input(COMBAT_FAST, 10, 0), 0, 0, 0, 0, 0},
      {"strong unaffordable", Input(COMBAT_STRONG, 10, 1), 0, 0, 0, 0, 0},
      {"mega unaffordable", Input(COMBAT_MEGA, 10, 3), 0, 0, 0, 0, 0},
      // potion 25, claws 5, weakness -5: 35 + 15 = 50 x 0.8f = 40, 55 -> 44, 40
      {"bonus chain", with(Input(COMBAT_FAST, 10, 1), 25, 5, -5), 20, 40, 44, 40, 1},
      // weakness on a strength of 3: max(1, -2) = 1 -> 16 x 0.8f = 12.8 -> 12
      {"weakness floor", with(Input(COMBAT_FAST, 3, 1), 0, 0, -5), 14, 14, 14, 12, 1},
      // flags 0 and 1 together give 2: 27 x 0.8f -> 21
      {"perks 0 and 1", perks(Input(COMBAT_FAST, 10, 1), 1, 1, 0, 0), 21, 21, 21, 21, 1},
      {"perk 1 alone", perks(Input(COMBAT_FAST, 10, 1), 0, 1, 0, 0), 23, 23, 23, 23, 1},
      // flag 2 adds 8 to strong only, flag 3 20 to mega only
      {"perk 2 strong", perks(Input(COMBAT_STRONG, 10, 2), 0, 0, 1, 1), 29, 29, 29, 29, 2},
      {"perk 2 fast", perks(Input(COMBAT_FAST, 10, 1), 0, 0, 1, 1), 20, 20, 20, 20, 1},
      {"perk 3 mega", perks(Input(COMBAT_MEGA, 10, 4), 0, 0, 1, 1), 45, 45, 45, 45, 4},
  };
  for (const SAttackCase& c : cases) {
    CCombatAttack a(c.in);
    EXPECT_EQ(a.GetKind(), c.in.m_iKind) << c.what;
    EXPECT_EQ(a.GetBase(), c.base) << c.what;
    EXPECT_EQ(a.GetWithPotion(), c.withPotion) << c.what;
    EXPECT_EQ(a.GetWithClaws(), c.withClaws) << c.what;
    EXPECT_EQ(a.GetWithAll(), c.total) << c.what;
    EXPECT_EQ(a.GetTotal(), c.total) << c.what;
    EXPECT_EQ(a.GetCost(), c.cost) << c.what;
  }
}

TEST(CombatAttack, MoodHalfStrengthTwentyIsSixteenBeforeTheLevel) {
  // e = 1, b = 0: V(20) = trunc(16.9999) + 15 = 31; a mega at energy 4 keeps it.
  CCombatAttack a(Input(COMBAT_MEGA, 20, 4, 0.5f));
  EXPECT_EQ(a.GetBase(), 31);
}

struct SReduceCase {
  int defence, attack, damage;
  bool flat3, flat5, seventy;
  int result;
};

TEST(CombatDefence, ReduceTable) {
  const SReduceCase cases[] = {
      {0, 0, 50, false, false, false, 0},   // fast stops fast
      {0, 1, 10, false, false, false, 7},   // 0.7f
      {0, 2, 10, false, false, false, 9},   // 0.9f
      {1, 0, 20, false, false, false, 11},  // 0.55f
      {1, 1, 10, false, false, false, 1},   // 1 - 0.9f
      {1, 2, 10, false, false, false, 10},
      {2, 0, 10, false, false, false, 8},
      {2, 1, 10, false, false, false, 9},
      {2, 2, 10, false, false, false, 1},  // trunc(1.9999998)
      {2, 0, 10, true, false, false, 5},   // flag 4 on fast
      {2, 2, 10, true, false, false, 1},   // flag 4 not on mega
      {1, 2, 10, false, true, false, 5},   // flag 6
      {1, 2, 4, false, true, true, 0},     // floor before 70 %
      {1, 2, 20, true, true, true, 10},    // 20 - 5 = 15, trunc(0.7f x 15) = 10
      {1, 2, 10, false, false, true, 6},   // trunc(6.9999998)
  };
  for (const SReduceCase& c : cases) {
    CCombatDefence d(c.defence, c.flat3, c.flat5, c.seventy);
    EXPECT_EQ(d.Reduce(c.attack, c.damage), c.result)
        << c.defence << " vs " << c.attack << " of " << c.damage << " " << c.flat3 << c.flat5 << c.seventy;
  }
}

TEST(CombatStrike, FastAgainstFastOnlyHurtsOnACritical) {
  CCombatAttack attack(Input(COMBAT_FAST, 10, 5));
  CCombatDefence defence(COMBAT_FAST, false, false, false);
  EXPECT_EQ(ComputeStrikeDamage(attack, defence, OUTCOME_DEFENDED_HIT, false).m_iDamage, 0);
  const SStrikeDamage critical = ComputeStrikeDamage(attack, defence, OUTCOME_DEFENDED_CRITICAL, false);
  EXPECT_EQ(critical.m_iDamage, 10);
  EXPECT_EQ(critical.m_iBase, 0);
  EXPECT_EQ(critical.m_LastHit.m_iCriticalGain, 10);
  EXPECT_EQ(ComputeStrikeDamage(attack, defence, OUTCOME_DEFENDED_CRITICAL, true).m_iDamage, 12);
  const SStrikeDamage miss = ComputeStrikeDamage(attack, CCombatDefence(2, false, false, false), OUTCOME_MISS, false);
  EXPECT_EQ(miss.m_iDamage, 0);
  EXPECT_TRUE(miss.m_LastHit.m_bMissed);
}

TEST(CombatStrike, LastHitRecordsTheGains) {
  CCombatAttackInput in = Input(COMBAT_FAST, 10, 1);
  in.m_iPotionBonus = 25;
  in.m_iClawsBonus = 5;
  in.m_iWeaknessBonus = -5;
  CCombatAttack attack(in);
  CCombatDefence defence(COMBAT_STRONG, false, false, false);  // 0.55f
  SStrikeDamage s = ComputeStrikeDamage(attack, defence, OUTCOME_HIT, false);
  EXPECT_EQ(s.m_iDamage, 22);  // 40 x 0.55f
  EXPECT_EQ(s.m_iBase, 11);    // 20 x 0.55f
  EXPECT_EQ(s.m_LastHit.m_iPotionGain, 20);
  EXPECT_EQ(s.m_LastHit.m_iClawsGain, 4);
  EXPECT_EQ(s.m_LastHit.m_iWeaknessChange, -4);
  const SDamageSplit split = ComputeDamageSplit(10, 0, 0, 0, s.m_iDamage, s.m_iBase);
  FinishLastHit(&s.m_LastHit, attack, split);
  EXPECT_EQ(s.m_LastHit.m_iDefenceReduction, 22 - 40);
  EXPECT_EQ(s.m_LastHit.m_iFinal, 22);
}

TEST(CombatStrike, EnduranceChain) {
  // Endurance 10, potion 25, skin 5, fog -5 on 30 damage: 25 x 30 / 50, / 55, / 50.
  const SDamageSplit s = ComputeDamageSplit(10, 25, 5, -5, 30, 20);
  EXPECT_EQ(s.m_iBeforeEndurance, 30);
  EXPECT_EQ(s.m_iAfterPotion, 15);
  EXPECT_EQ(s.m_iAfterSkin, 13);
  EXPECT_EQ(s.m_iFinal, 15);
  EXPECT_EQ(s.m_iCriticalExtra, 10);
  // No intermediate endurance below 1: endurance 2 with fog -5 counts as 1.
  const SDamageSplit low = ComputeDamageSplit(2, 0, 0, -5, 16, 16);
  EXPECT_EQ(low.m_iFinal, 17);  // 17 x 16 / 16
}

TEST(CombatStrike, OutcomeRoll) {
  // A miss chance of 1 always misses; of 0 with a critical chance of 1 always crits.
  Plat_SRand(7);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(RollStrikeOutcome(false, 0.3f, 1.5f), OUTCOME_MISS);
    EXPECT_EQ(RollStrikeOutcome(true, 1.0f, -1.0f), OUTCOME_DEFENDED_CRITICAL);
    EXPECT_EQ(RollStrikeOutcome(false, 1.0f, 0.0f), OUTCOME_CRITICAL);
    EXPECT_EQ(RollStrikeOutcome(true, 0.0f, 0.0f), OUTCOME_DEFENDED_HIT);
  }
  // The roll follows one random number: replay the generator.
  Plat_SRand(11);
  int expected[20];
  for (int& e : expected) {
    const float r = static_cast<float>(Plat_Rand() / 32767.0);
    e = r <= 0.2f ? OUTCOME_MISS : (r <= 0.2f + 0.3f ? OUTCOME_CRITICAL : OUTCOME_HIT);
  }
  Plat_SRand(11);
  for (int e : expected)
    EXPECT_EQ(RollStrikeOutcome(false, 0.3f, 0.2f), e);
}

TEST(CombatStrike, DamageTextForms) {
  char text[64];
  SDamageSplit s;
  FormatDamageText(text, sizeof text, "Miss!", true, s);
  EXPECT_STREQ(text, "Miss!");
  s.m_iDamageIn = 30;
  s.m_iBase = 20;
  s.m_iFinal = 25;
  FormatDamageText(text, sizeof text, "Critical!", false, s);
  EXPECT_STREQ(text, "Critical! 20 + 5");
  s.m_iFinal = 17;
  FormatDamageText(text, sizeof text, "", false, s);
  EXPECT_STREQ(text, " 20 - 3");
  s.m_iFinal = 20;
  FormatDamageText(text, sizeof text, "", false, s);
  EXPECT_STREQ(text, " 20 + 0");  // same final but the damage in differed
  s.m_iDamageIn = 20;
  FormatDamageText(text, sizeof text, "", false, s);
  EXPECT_STREQ(text, " 20");
}

}  // namespace
