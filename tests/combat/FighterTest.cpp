// The fighters: the pet from the pet statistics and the monster from the stats
// and strategy files, their health rules, buffs and texts, choosing, the damage
// drain and the reaction, on box-figure sets and a fake clock.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "combat/CCombatBuff.h"
#include "combat/CCombatant.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CPerkTable.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "tests/combat/FighterTestSupport.h"
#include "platform/win/PlatKeyboard.h"
#include "tools/formats/ButtonsIni.h"
#include "tests/dialog/ItemTestData.h"
#include "tools/formats/CombatConfigFiles.h"
#include "tools/formats/ParticleFiles.h"

namespace {

// The fighters run on a pet with endurance 10, agility 12 and strength 14 and on box figures for
// monster kinds 0 and 6. A test builds a fighter, resets it and drives it through Run, which moves
// the fake clock, or through Press, which polls one key. Keyboard state, key sets, phrases, debug
// variables and the live save slot are global, so they are set up or cleared around each test.
class Fighter : public CFighterWorld {
 protected:
  void SetUp() override {
    CFighterWorld::SetUp();
    Data("Dialogs\\Phrases\\phrases.xml",
         "<Phrases>\r\n"
         "<Phrase Name=\"health2\" Text=\"Health\" />\r\n<Phrase Name=\"agility\" Text=\"Agility\" />\r\n"
         "<Phrase Name=\"endurance\" Text=\"Endurance\" />\r\n<Phrase Name=\"strength\" Text=\"Strength\" />\r\n"
         "<Phrase Name=\"heroic\" Text=\"Heroic\" />\r\n<Phrase Name=\"cursed\" Text=\"Cursed\" />\r\n"
         "<Phrase Name=\"miss2\" Text=\"Miss\" />\r\n<Phrase Name=\"critical2\" Text=\"Critical\" />\r\n"
         "</Phrases>\r\n");
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    std::vector<SResEntry> common;
    PetWithEffects(common);
    Sounds({"AttackFast", "CombatMove"}, common);
    LoadList("Combat\\Common\\Config\\res.xml", common);
    for (int kind : {0, 6}) {
      const CCombatEnemy::SKindModel& k = CCombatEnemy::KIND_MODELS[kind];
      std::vector<SResEntry> entries;
      // Kinds 0 to 5 have named variants, so the first figure of kind 0 ends in "_a", while kind 6
      // goes by the plain set name.
      FighterSet(k.set, k.bodyBone, k.handBone, entries, {}, 30, kind < 6 ? std::string(k.set) + "_a" : k.set);
      // The later world stages' variants share the first one's figure.
      if (kind < 6)
        for (const char* suffix : {"_b", "_c"})
          entries.push_back({"Model", std::string(k.set) + suffix, "Combat\\Common\\Models\\" + std::string(k.set) + "\\" + k.set, {}});
      List(std::string("Combat\\Common\\Config\\") + k.set + "_res.xml", entries);
    }
    SEnemyStatsRow zero;
    zero.type = 0;
    zero.endurance = 20;
    zero.mood = 1;
    zero.energy = 1;
    SEnemyStatsRow six;
    six.type = 6;
    six.endurance = 10;
    six.mood = 1;
    six.energy = 1;
    Data("Combat\\Common\\Config\\Enemy_stats.xml", WriteEnemyStats({zero, six}));
    Data("Combat\\Common\\Config\\Enemy_strategy.xml", WriteEnemyStrategy({{0, "w", 0, 0}, {9, "s", 0, 0}}));
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    // The key sets are made anew once buttons.ini is written, so that they are built from it and
    // not left over.
    DestroyKeySets();
    CreateKeySets();
    m_pet.SetEndurance(10);
    m_pet.SetAgility(12);
    m_pet.SetStrength(14);
  }
  void TearDown() override {
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    DestroyKeySets();
    // The entries point into fighters, so none may outlive the test.
    g_DebugVarManager.Unload();
    CGameData::GetInstance()->GetLiveSlot().Reset();
    CPhraseManager::GetInstance()->Clear();
    CFighterWorld::TearDown();
  }
  std::unique_ptr<CCombatPet> Pet() {
    auto pet = std::make_unique<CCombatPet>(&m_pet, &m_perks, nullptr);
    pet->Reset(&m_mViewProjection, nullptr);
    return pet;
  }
  // One Choose with the key down at this poll (pressed), then released.
  static void Press(CCombatPet& pet, int key) {
    Plat_ClearKeyboardState();
    Plat_SetKeyState(key, true);
    CKeyboard::Update();
    pet.Choose();
    // The release is polled too, so that the next Press of the same key counts as a new press and
    // not as a held one.
    Plat_ClearKeyboardState();
    CKeyboard::Update();
  }
  // Runs the fighter every 50 ms from `from` to `to`.
  void Run(CCombatant& f, int from, int to) {
    // Both ends are included, so a run from 0 to 0 is one update. The clock is set before each
    // Update, which is given 0.05 s whatever the clock did: a run that starts where the last one
    // ended repeats that time.
    for (int t = from; t <= to; t += 50) {
      At(t);
      f.Update(0.05f, false);
    }
  }
  // Declared before m_pet, which takes its address, so that it is built first and destroyed last.
  CPerkTable m_perks;
  CPetStats m_pet{&m_perks};
  QMatrix m_mViewProjection;
};

TEST_F(Fighter, PetTakesThePetStatisticsAndItsHealth) {
  auto pet = Pet();
  CCombatStats& s = pet->GetStats();
  EXPECT_EQ(s.GetSpeed(), 12);
  EXPECT_EQ(s.GetAttack(), 14);
  EXPECT_EQ(s.GetEndurance(), 10);
  EXPECT_EQ(pet->GetLevel(), 12);
  // The tested cases follow 75 + 5 * endurance: 125 for 10, 140 for 13 and 175 for 20.
  EXPECT_EQ(pet->GetMaxHealth(), 125);
  EXPECT_EQ(pet->GetHealth(), 125);
  EXPECT_EQ(pet->GetMissPercent(), 3);
  EXPECT_EQ(pet->GetCriticalPercent(), 16);  // 0.15f x 100 lies just above 15 in single precision
  EXPECT_FLOAT_EQ(pet->GetEffectScale(), 25);
  // Perk flag 18: the maximum is 1.2 times the formula, the health the formula.
  pet->m_abyFlags[18] = 1;
  pet->Reset(&m_mViewProjection, nullptr);
  EXPECT_EQ(pet->GetMaxHealth(), 150);
  EXPECT_EQ(pet->GetHealth(), 125);
  // The health has room to rise because Reset filled only 125 of the 150; 125 + 100 is then cut to
  // the maximum.
  pet->Heal(100);
  EXPECT_EQ(pet->GetHealth(), 150);
}

TEST_F(Fighter, PetStatisticsIncludeTheJewelryBonuses) {
  LoadTestItems(m_dir);  // "ring1" strength +2, "chain" agility +1 and endurance +3
  std::strcpy(m_pet.Record().jewelry[0].name, "ring1");
  m_pet.Record().jewelry[0].used = 1;
  // Item names match whatever their case: CHAIN finds "chain".
  std::strcpy(m_pet.Record().jewelry[1].name, "CHAIN");
  m_pet.Record().jewelry[1].used = 1;
  std::strcpy(m_pet.Record().jewelry[2].name, "ring1");  // a slot not in use adds nothing
  m_pet.Record().jewelry[2].used = 0;
  auto pet = Pet();
  CCombatStats& s = pet->GetStats();
  // The sums are 12 + 1, 14 + 2 and 10 + 3. If the third ring counted, the attack would be 18.
  EXPECT_EQ(s.GetSpeed(), 13);
  EXPECT_EQ(s.GetAttack(), 16);
  EXPECT_EQ(s.GetEndurance(), 13);
  EXPECT_EQ(pet->GetLevel(), 12);  // from the base statistics
  EXPECT_EQ(pet->GetMaxHealth(), 140);
  EXPECT_EQ(pet->GetTotalEndurance(), 13);
}

TEST_F(Fighter, PerkNamesPickTheirFlags) {
  EXPECT_EQ(CCombatPet::PerkFlagOf("perk_name_01"), 0);
  EXPECT_EQ(CCombatPet::PerkFlagOf("xx perk_name_20 yy"), 19);
  // The search goes by perk number and not by place in the text, so 03 is found before 07 although
  // it stands later. The flag is the number less one.
  EXPECT_EQ(CCombatPet::PerkFlagOf("perk_name_07 perk_name_03"), 2);  // first phrase in order
  EXPECT_EQ(CCombatPet::PerkFlagOf("perk_name_21"), -1);
  EXPECT_EQ(CCombatPet::PerkFlagOf(nullptr), -1);
}

TEST_F(Fighter, EnergyStaysInRange) {
  auto pet = Pet();
  pet->SetEnergy(14);
  EXPECT_EQ(pet->GetEnergy(), 10);
  pet->SetEnergy(-3);
  EXPECT_EQ(pet->GetEnergy(), 0);
}

// The pet reads the "Battles" keys: Left, Right, and Select (Enter or Space).
TEST_F(Fighter, MegaIsRefusedBelowFourEnergy) {
  auto pet = Pet();
  pet->SetEnergy(5);
  pet->StartAttack();
  pet->Choose();  // no key down: nothing moves
  EXPECT_EQ(pet->GetMenuSelection(), 0);
  Press(*pet, PLAT_VK_RIGHT);  // without the turn mark the keys do not count
  EXPECT_EQ(pet->GetMenuSelection(), 0);
  pet->SetTurnMark(true);
  Press(*pet, PLAT_VK_RIGHT);
  pet->Choose();  // still held from the last poll: not pressed again
  Press(*pet, PLAT_VK_RIGHT);
  EXPECT_EQ(pet->GetMenuSelection(), 2);
  // The selection stays on mega when the energy falls, so the refusal has to come at the choice
  // itself: Enter leaves no record and the pet can still move to another kind.
  pet->SetEnergy(3);
  Press(*pet, PLAT_VK_RETURN);
  EXPECT_FALSE(pet->HasChosen());
  EXPECT_EQ(pet->GetAttackRecord(), nullptr);
  // With less than 4 energy the selection wraps at strong.
  Press(*pet, PLAT_VK_RIGHT);
  EXPECT_EQ(pet->GetMenuSelection(), 0);
  Press(*pet, PLAT_VK_LEFT);
  EXPECT_EQ(pet->GetMenuSelection(), 1);
  Press(*pet, PLAT_VK_SPACE);
  ASSERT_TRUE(pet->HasChosen());
  ASSERT_NE(pet->GetAttackRecord(), nullptr);
  EXPECT_EQ(pet->GetAttackRecord()->GetKind(), COMBAT_STRONG);
  EXPECT_FALSE(pet->HasTurnMark());
}

// The glow at the feet shows from the start of the defence until the choice.
TEST_F(Fighter, GlowShowsWhileTheDefenceIsChosen) {
  auto pet = Pet();
  Run(*pet, 0, 1000);
  EXPECT_EQ(pet->GetGlow().GetVertex(0).a, 0);  // faded out from the start
  pet->StartDefence();
  pet->SetTurnMark(true);
  Run(*pet, 1000, 1600);
  EXPECT_GT(pet->GetGlow().GetVertex(0).a, 0);
  // Enter takes the selected kind and makes the defence record, which ends the glow. The 0.6 s
  // that follow let it fade out.
  Press(*pet, PLAT_VK_RETURN);
  ASSERT_NE(pet->GetDefenceRecord(), nullptr);
  Run(*pet, 1600, 2200);
  EXPECT_EQ(pet->GetGlow().GetVertex(0).a, 0);
}

TEST_F(Fighter, DebugVariablesShowTheFlagsAndModifiers) {
  auto find = [](const char* name) -> const SDebugVar* {
    // An entry without a type is unused and is skipped before its name is compared.
    for (int i = 0; i < DEBUGVAR_COUNT; ++i)
      if (g_DebugVarManager.GetEntry(i).pType && std::strcmp(g_DebugVarManager.GetEntry(i).szName, name) == 0)
        return &g_DebugVarManager.GetEntry(i);
    return nullptr;
  };
  auto pet = Pet();
  auto enemy = std::make_unique<CCombatEnemy>(0, 0, nullptr);
  // Set after the variables are registered: reading 25 back through pVar shows that the entry
  // points at the field and holds no copy.
  pet->m_iSpeedModifier = 25;
  for (const char* name : {"pet m_bDefeated", "pet m_iEnduranceMod", "pet m_iSpeedMod", "pet m_iAttackMod",
                           "enemy m_bDefeated"})
    EXPECT_NE(find(name), nullptr) << name;
  ASSERT_NE(find("pet m_iSpeedMod"), nullptr);
  EXPECT_EQ(*static_cast<int*>(find("pet m_iSpeedMod")->pVar), 25);
}

// World stage 1 (sectors 1, 2, 4, 5 open) and 2 (sector 6 too) strengthen kinds 0
// to 5 and pick their "_b" and "_c" figures; kind 6 has no variants.
TEST_F(Fighter, WorldStagesPickTheMonsterVariant) {
  struct SCase {
    bool sixOpen;
    bool othersOpen;
    const char* model;
    int bonus, levelBonus;
  };
  const SCase cases[] = {{false, false, "enemy1_a", 0, 0}, {false, true, "enemy1_b", 5, 1}, {true, true, "enemy1_c", 10, 2}};
  // With all six sectors locked no bonus applies, and the cases build on the numbers taken here:
  // an endurance of 20 becomes 25 in stage 1 and 30 in stage 2.
  for (int sector = 1; sector <= 6; ++sector)
    CGameData::GetInstance()->GetLiveSlot().SetSectorLocked(sector, true);
  auto base = std::make_unique<CCombatEnemy>(0, 0, nullptr);
  // Held by value, since base is destroyed before the loop compares with it.
  const CCombatStats plain = base->GetStats();
  base.reset();
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.model);
    CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
    // The locks are set before the monster is built, because the stage already counts in its
    // constructor.
    for (int sector : {1, 2, 4, 5})
      slot.SetSectorLocked(sector, !c.othersOpen);
    slot.SetSectorLocked(6, !c.sixOpen);
    auto enemy = std::make_unique<CCombatEnemy>(0, 0, nullptr);
    const CCombatStats& s = enemy->GetStats();
    EXPECT_EQ(s.GetEndurance(), plain.GetEndurance() + c.bonus);
    EXPECT_EQ(s.GetSpeed(), plain.GetSpeed() + c.bonus);
    EXPECT_EQ(s.GetAttack(), plain.GetAttack() + c.bonus);
    EXPECT_EQ(s.GetQuickLevel(), plain.GetQuickLevel() + c.levelBonus);
    EXPECT_EQ(s.GetStrongLevel(), plain.GetStrongLevel() + c.levelBonus);
    EXPECT_EQ(s.GetMegaLevel(), plain.GetMegaLevel() + c.levelBonus);
    const CModelRes* model = FindResource<CModelRes>(CResManager::GROUP_MODEL, c.model);
    ASSERT_NE(model, nullptr);
    // The variants are loaded from the same figure file, so the model is told by its pointer and
    // not by its shape.
    EXPECT_EQ(enemy->GetModel()->GetModel()->m_pModel, model->m_pModel);
    auto six = std::make_unique<CCombatEnemy>(6, 0, nullptr);  // no suffix, no bonus, in every stage
    EXPECT_EQ(six->GetStats().GetEndurance(), 10);
  }
}

TEST_F(Fighter, BuffsSetTheirValuesAndShowTheirTexts) {
  auto pet = Pet();
  // The text is there as soon as AddBuff returns, while the values are checked after an update.
  // Nothing here deletes the buff: it belongs to the pet from AddBuff on.
  auto add = [&](int type) {
    auto* b = new CCombatBuff(type);
    b->Start();
    pet->AddBuff(b);
  };
  // The text gives the health really gained, which is none at 125 of 125.
  add(0);  // heal at full health
  EXPECT_STREQ(pet->GetText().GetText(), "Health +0");
  add(1);
  add(8);
  EXPECT_STREQ(pet->GetText().GetText(), "Agility +5");
  Run(*pet, 0, 0);
  EXPECT_EQ(pet->GetHealth(), 125);
  EXPECT_EQ(pet->GetSpeedModifier(), 5);  // set, not added: not 30
  EXPECT_EQ(pet->GetTotalSpeed(), 17);
  for (int slot = 0; slot < CCombatant::BUFF_SLOTS; ++slot)
    EXPECT_EQ(pet->GetBuff(slot), nullptr);
  pet->SetHealth(100);
  add(2);
  EXPECT_STREQ(pet->GetText().GetText(), "Health +25");
  add(9);
  EXPECT_STREQ(pet->GetText().GetText(), "Endurance -5");
  EXPECT_FALSE(pet->GetText().IsShowing());  // the texts come up after 1.6 s
  EXPECT_TRUE(pet->GetText().IsBusy());
  EXPECT_EQ(pet->GetText().GetColor()[0], 255);  // red for a curse
  Run(*pet, 50, 50);
  EXPECT_EQ(pet->GetHealth(), 125);
  // The curse takes the endurance from 10 to 5, while the health restored by type 2 stays at 125.
  EXPECT_EQ(pet->GetTotalEndurance(), 5);
  EXPECT_EQ(pet->GetDefenceBonusSign(), 2);
}

TEST_F(Fighter, AFourteenthBuffIsDiscarded) {
  auto pet = Pet();
  // No update runs, so the buffs stay in their slots and thirteen of them fill the table. The one
  // of type 12 is then dropped without setting its text, and the "+25" of type 4 stands.
  for (int i = 0; i < 13; ++i)
    pet->AddBuff(new CCombatBuff(4));
  pet->AddBuff(new CCombatBuff(12));
  EXPECT_STREQ(pet->GetText().GetText(), "Strength +25");
  for (int slot = 0; slot < CCombatant::BUFF_SLOTS; ++slot)
    EXPECT_EQ(pet->GetBuff(slot)->GetType(), 4);
}

TEST_F(Fighter, DamageDrainsOverOneSecondAfterTheReactionAndShowsItsText) {
  auto pet = Pet();
  pet->StartDefence();
  // 30 is the whole damage and 20 its first part, which the text later shows as " 20 + 10". The
  // health is not touched until the reaction.
  pet->TakeDamage(30, 20);  // endurance 10: 30 stays 30
  EXPECT_EQ(pet->GetDamageSplit().m_iFinal, 30);
  pet->React(3, nullptr);
  EXPECT_FALSE(pet->IsDefending());
  Run(*pet, 0, 950);  // preparation clip: one second
  EXPECT_EQ(pet->GetHealth(), 125);
  Run(*pet, 1000, 1000);  // reacting: the 0.2 s delay starts
  EXPECT_EQ(pet->GetModel()->GetState(), CCombatAnimal::STATE_REACTING);
  Run(*pet, 1050, 1250);  // delay over: text and drain start
  EXPECT_STREQ(pet->GetText().GetText(), " 20 + 10");
  EXPECT_TRUE(pet->GetText().IsShowing());
  // The drain starts at about 1250 and lasts one second, so at 1750 the health is about half-way,
  // near 110. By 2400 it has ended at 125 - 30 = 95.
  Run(*pet, 1300, 1750);
  EXPECT_GT(pet->GetHealth(), 95);
  EXPECT_LT(pet->GetHealth(), 125);
  Run(*pet, 1800, 2400);
  EXPECT_EQ(pet->GetHealth(), 95);
  EXPECT_FALSE(pet->IsDefeated());
}

TEST_F(Fighter, AFatalStrikeFallsAndDefeats) {
  auto pet = Pet();
  pet->SetHealth(20);
  pet->StartDefence();
  pet->TakeDamage(30, 30);
  pet->React(3, nullptr);
  // Four seconds cover the preparation, the delay, the drain and the fall. The health stops at 0
  // although 20 - 30 is below it.
  Run(*pet, 0, 4000);
  EXPECT_EQ(pet->GetModel()->GetState(), CCombatAnimal::STATE_LYING);
  EXPECT_EQ(pet->GetHealth(), 0);
  EXPECT_TRUE(pet->IsDefeated());
  EXPECT_TRUE(pet->IsModelIdle());
}

TEST_F(Fighter, PerkSpeed) {
  auto pet = Pet();
  pet->m_abyFlags[8] = 1;
  pet->m_abyFlags[11] = 1;
  // Of the maximum of 125, 110 is 88 percent and earns nothing, 90 is 72 percent and earns 5, and
  // 60 is 48 percent and earns 12. UpdatePerkSpeed is called after each change of health so that
  // the bonus follows it.
  pet->SetHealth(110);
  pet->UpdatePerkSpeed();
  EXPECT_EQ(pet->GetPerkSpeedBonus(), 0);
  pet->SetHealth(90);
  pet->UpdatePerkSpeed();
  EXPECT_EQ(pet->GetPerkSpeedBonus(), 5);
  pet->SetHealth(60);
  pet->UpdatePerkSpeed();
  EXPECT_EQ(pet->GetPerkSpeedBonus(), 12);
  auto enemy = std::make_unique<CCombatEnemy>(0, 0, nullptr);
  enemy->m_abyFlags[CCombatant::FLAG_SLOWED] = 1;
  enemy->UpdatePerkSpeed();
  EXPECT_EQ(enemy->GetPerkSpeedBonus(), -5);
  EXPECT_EQ(enemy->GetTotalSpeed(), 5);
}

TEST_F(Fighter, MonsterKindsRowsAndHealth) {
  // Kind 9 borrows the figure, the stats row and the resource list of kind 0 but keeps its own
  // number for the strategy: the pattern {1} comes from the "s" of row 9, where row 0 would give
  // {0}.
  auto nine = std::make_unique<CCombatEnemy>(9, 0, nullptr);
  EXPECT_EQ(nine->GetKind(), 0);
  EXPECT_EQ(nine->GetStats().GetEndurance(), 20);  // row 0
  EXPECT_EQ(nine->GetStrategy().GetKind(), 9);
  EXPECT_EQ(nine->GetStrategy().GetPattern(), std::vector<int>{1});  // strategy row 9
  EXPECT_EQ(nine->GetResourceList(), "Combat\\Common\\Config\\enemy1_res.xml");
  nine->Reset(&m_mViewProjection, nullptr);
  EXPECT_EQ(nine->GetMaxHealth(), 175);
  EXPECT_FLOAT_EQ(nine->GetEffectScale(), 25);
  nine.reset();

  auto six = std::make_unique<CCombatEnemy>(6, 0, nullptr);
  six->Reset(&m_mViewProjection, nullptr);
  // An endurance of 10 gives 125, doubled. The health starts at the doubled maximum, unlike the
  // pet's with perk flag 18.
  EXPECT_EQ(six->GetMaxHealth(), 250);  // twice the formula
  EXPECT_EQ(six->GetHealth(), 250);
  EXPECT_FLOAT_EQ(six->GetEffectScale(), 30);
}

TEST_F(Fighter, MonsterChoosesByItsStrategy) {
  auto enemy = std::make_unique<CCombatEnemy>(0, 0, nullptr);
  enemy->Reset(&m_mViewProjection, nullptr);
  enemy->SetEnergy(6);
  enemy->StartAttack();
  enemy->SetPrediction(0, 6);
  // The permission is a second gate besides the turn mark: Choose does nothing here, and the same
  // call succeeds once it is given.
  enemy->SetStrategyPermission(false);
  enemy->SetTurnMark(true);
  enemy->Choose();
  EXPECT_FALSE(enemy->HasChosen());
  enemy->SetStrategyPermission(true);
  enemy->Choose();
  ASSERT_NE(enemy->GetAttackRecord(), nullptr);
  // Row 0 holds the pattern "w" with no bluff, so the kind is fast without any chance involved.
  EXPECT_EQ(enemy->GetAttackRecord()->GetKind(), COMBAT_FAST);
  EXPECT_FALSE(enemy->HasTurnMark());
  Run(*enemy, 0, 0);  // takes the attack pose
  enemy->PerformAttack();
  EXPECT_EQ(enemy->GetAttackRecord(), nullptr);
  EXPECT_EQ(enemy->GetModel()->GetState(), CCombatAnimal::STATE_ATTACKING);
}

using FighterDeathTest = Fighter;

// The alias gives the fixture a suite name ending in DeathTest, and GoogleTest runs such suites
// before the others. EXPECT_EXIT runs the constructor in a child process and wants exit code 1 and
// the message on stderr. Kind 9 is accepted above, so 10 and -1 are the nearest values outside the
// range.
TEST_F(FighterDeathTest, UnknownMonsterKindIsFatal) {
  EXPECT_EXIT(CCombatEnemy(10, 0, nullptr), testing::ExitedWithCode(1), "Unknown monster kind 10");
  EXPECT_EXIT(CCombatEnemy(-1, 0, nullptr), testing::ExitedWithCode(1), "Unknown monster kind -1");
}

}  // namespace
