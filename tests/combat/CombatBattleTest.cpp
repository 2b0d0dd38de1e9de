// The battle's turn engine run headless: box-figure fighters, no arena, strike
// effects without textures, the game's generator seeded by the test, the "Battles"
// keys scripted and the mouse spin set by hand. The intro camera is flown through
// and the start is confirmed like the player does.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "combat/CCombatBuff.h"
#include "combat/CCombatGUI.h"
#include "combat/CCombatHelper.h"
#include "combat/CCombatTimeBar.h"
#include "combat/CCombatant.h"
#include "combat/CKamehameStrikeFx.h"
#include "combat/Combat.h"
#include "dialog/CLunaData.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "tests/combat/FighterTestSupport.h"
#include "tools/formats/ButtonsIni.h"
#include "tools/formats/CombatConfigFiles.h"
#include "tools/formats/ParticleFiles.h"

namespace {

class Battle : public CFighterWorld {
 protected:
  void SetUp() override {
    CFighterWorld::SetUp();
    std::string phrases = "<Phrases>\r\n";
    for (const char* name : {"health2", "agility", "endurance", "strength", "heroic", "cursed", "miss2", "critical2",
                             "presstostart2", "presstocontinue", "inventoryfull"})
      phrases += std::string("<Phrase Name=\"") + name + "\" Text=\"" + name + "\" />\r\n";
    Data("Dialogs\\Phrases\\phrases.xml", phrases + "</Phrases>\r\n");
    CPhraseManager::GetInstance()->Clear();
    ASSERT_TRUE(CPhraseManager::GetInstance()->Load("Dialogs\\Phrases\\phrases.xml"));
    std::vector<SResEntry> common;
    PetWithEffects(common);
    std::vector<std::string> sounds(std::begin(CCombat::SOUND_NAMES), std::end(CCombat::SOUND_NAMES));
    for (const char* s : {"AttackFast", "AttackStrong", "AttackMega", "CombatMove", "AttackSelected",
                          "DefenceSelected", "Critical", "UseBuff", "UseDebuff", "UsePotion", "UseHeal"})
      sounds.push_back(s);
    Sounds(sounds, common);
    LoadList("Combat\\Common\\Config\\res.xml", common);
    const CCombatEnemy::SKindModel& k = CCombatEnemy::KIND_MODELS[0];
    std::vector<SResEntry> enemy;
    FighterSet(k.set, k.bodyBone, k.handBone, enemy, {}, 30, std::string(k.set) + "_a");
    List(std::string("Combat\\Common\\Config\\") + k.set + "_res.xml", enemy);

    SEnemyStatsRow zero;
    zero.type = 0;
    zero.endurance = 20;
    zero.speed = 10;
    zero.mood = 1;
    zero.energy = 1;
    zero.criticalHit = 0;
    zero.miss = 0;
    Data("Combat\\Common\\Config\\Enemy_stats.xml", WriteEnemyStats({zero}));
    // Fast attacks; every defence copies the last strike's kind.
    Data("Combat\\Common\\Config\\Enemy_strategy.xml", WriteEnemyStrategy({{0, "w", 0, 1}, {9, "w", 0, 1}}));
    m_dir.Write("buttons.ini", WriteButtonsIni(DefaultButtonSections()));
    DestroyKeySets();
    CreateKeySets();
    // Luna as a new game has her: the healing skill and no potions.
    *CLunaData::GetInstance() = CLunaData();

    CPetStats* pet = CPetStats::GetInstance();
    m_savedPet = pet->Record();
    pet->SetAgility(12);
    pet->SetStrength(14);
    pet->SetEndurance(10);
    pet->Record().mood = 1;
    pet->Record().food = 1;
    g_iCombatLevel = 0;
  }
  void TearDown() override {
    m_combat.reset();
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    DestroyKeySets();
    g_DebugVarManager.Unload();
    CPhraseManager::GetInstance()->Clear();
    CPetStats::GetInstance()->Record() = m_savedPet;
    CGameData::GetInstance()->GetLiveSlot().Reset();
    g_fDeltaTime = 0;
    g_iCombatLevel = 0;
    CFighterWorld::TearDown();
  }

  // A battle of `mode`, loaded and activated; the fighters never miss nor hit hard.
  void Start(int mode = 0) {
    if (mode == 0)
      m_combat = std::make_unique<CCombatInWorld>();
    else
      m_combat = std::make_unique<CCombatInArena>();
    m_combat->LoadBattle();
    ASSERT_TRUE(m_combat->Activate());
    for (CCombatant* f : {static_cast<CCombatant*>(Komi()), static_cast<CCombatant*>(Monster())}) {
      f->m_fCriticalChance = 0;
      f->m_fMissChance = 0;
    }
  }
  // Activated, the intro flown and the start confirmed: the bars run.
  void StartFighting(int mode = 0) {
    Start(mode);
    ASSERT_TRUE(RunUntil([&] { return m_combat->IsInIntroWait(); }, 400));
    Frame(50, {PLAT_VK_RETURN});
    Frame(50);
    ASSERT_FALSE(m_combat->IsInIntroWait());
    Plat_SRand(7);
  }

  // One frame of `ms` with the keys held in it.
  void Frame(int ms = 50, std::initializer_list<int> keys = {}) {
    Plat_ClearKeyboardState();
    for (int key : keys)
      Plat_SetKeyState(key, true);
    CKeyboard::Update();
    m_iNow += ms;
    At(m_iNow);
    g_fDeltaTime = static_cast<float>(ms) / 1000.0f;
    m_combat->Update();
  }
  // Frames until the condition holds; false after `frames` frames.
  bool RunUntil(const std::function<bool()>& done, int frames, std::initializer_list<int> keys = {}) {
    for (int i = 0; i < frames; ++i) {
      if (done())
        return true;
      Frame(50, keys);
    }
    return done();
  }
  // Komi's turn now: its bar full, the monster's far from it.
  void KomiTurn(int energy) {
    m_combat->GetBar(CCombat::BAR_MONSTER)->SetFraction(0);
    m_combat->GetBar(CCombat::BAR_KOMI)->SetFraction(1);
    Komi()->SetEnergy(energy);
    Frame();
    ASSERT_TRUE(Komi()->IsAttacking());
  }
  // Komi picks the attack kind once its turn mark is there.
  void KomiChooses(int kind) {
    ASSERT_TRUE(RunUntil([&] { return Komi()->HasTurnMark(); }, 100));
    for (int i = 0; i < kind; ++i) {
      Frame(50, {PLAT_VK_RIGHT});
      Frame();
    }
    Frame(50, {PLAT_VK_RETURN});
    Frame();
    ASSERT_EQ(Komi()->GetAttackKind(), kind);
  }

  // The monster's turn: it attacks, chooses by its strategy, and Komi defends with
  // the first defence once its defence leaf is up.
  void MonsterTurn() {
    m_combat->GetBar(CCombat::BAR_KOMI)->SetFraction(0);
    m_combat->GetBar(CCombat::BAR_MONSTER)->SetFraction(1);
    Frame();
    ASSERT_TRUE(Monster()->IsAttacking());
    ASSERT_TRUE(RunUntil([&] { return Monster()->HasChosen(); }, 100));
  }
  void KomiDefends() {
    ASSERT_TRUE(RunUntil([&] { return Komi()->IsDefending() && Komi()->HasTurnMark(); }, 100));
    Frame(50, {PLAT_VK_RETURN});
    Frame();
  }
  // Frames until the action under way is over and the bars run again.
  void FinishAction() { ASSERT_TRUE(RunUntil([&] { return !m_combat->IsActionUnderWay(); }, 400)); }

  CCombatPet* Komi() const { return m_combat->GetKomi(); }
  CCombatEnemy* Monster() const { return m_combat->GetMonster(); }

  std::unique_ptr<CCombat> m_combat;
  SPetRecord m_savedPet;
  int m_iNow = 0;
};

TEST_F(Battle, BarDurationsFollowSpeedAndMoodAndTheSupportBarsTheirOwn) {
  Start();
  // Komi: agility 12 and mood 1; the monster: speed 10 and mood 1.
  EXPECT_FLOAT_EQ(m_combat->GetBar(CCombat::BAR_KOMI)->GetDuration(), 85.0f / (12 * (0.4f + 0.6f) + 15) + 2);
  EXPECT_FLOAT_EQ(m_combat->GetBar(CCombat::BAR_MONSTER)->GetDuration(), 85.0f / 25 + 2);
  EXPECT_FLOAT_EQ(m_combat->GetBaseDuration(0), 85.0f / 27 + 2);
  EXPECT_FLOAT_EQ(m_combat->GetBar(CCombat::BAR_LUNA)->GetDuration(), 5);
  EXPECT_TRUE(m_combat->GetBar(CCombat::BAR_KOMI)->IsPaused());  // the intro holds them

  // A lower mood slows Komi's bar.
  CPetStats::GetInstance()->Record().mood = 0.5f;
  m_combat.reset();
  Start();
  EXPECT_FLOAT_EQ(m_combat->GetBar(CCombat::BAR_KOMI)->GetDuration(), 85.0f / (12 * (0.4f * 0.5f + 0.6f) + 15) + 2);

  // From the first battle frame on Luna's bar recharges in 20 s without a spin, Matt's in 33.3 s.
  ASSERT_TRUE(RunUntil([&] { return m_combat->IsInIntroWait(); }, 400));
  Frame(50, {PLAT_VK_RETURN});
  Frame();
  Frame();
  EXPECT_FALSE(m_combat->GetBar(CCombat::BAR_KOMI)->IsPaused());
  EXPECT_FLOAT_EQ(m_combat->GetBar(CCombat::BAR_LUNA)->GetDuration(), 20);
  EXPECT_FLOAT_EQ(m_combat->GetBar(CCombat::BAR_MATT)->GetDuration(), 33.333332f);
}

TEST_F(Battle, MouseSpinRechargesLunasBar) {
  StartFighting();
  struct SCase {
    float turns;
    float duration;
    bool fullAtOnce;
  };
  const SCase cases[] = {{-1.0f, 0, true}, {-1.5f, -2.5f, true}, {-0.5f, 2.5f, false}, {0.5f, 20, false},
                         {0, 20, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.turns);
    CCombatTimeBar* luna = m_combat->GetBar(CCombat::BAR_LUNA);
    luna->SetFraction(0.1f);
    m_combat->GetMouseSpin().SetTurns(c.turns);
    m_combat->RechargeSupportBars();
    EXPECT_FLOAT_EQ(luna->GetDuration(), c.duration);
    EXPECT_FLOAT_EQ(m_combat->GetMouseSpin().GetTurns(), 0);
    luna->Update();
    EXPECT_EQ(luna->IsFull(), c.fullAtOnce);
  }
}

TEST_F(Battle, BothBarsFullAnEvenRandomLetsKomiGoFirst) {
  StartFighting();
  // Seeds whose first number is even and odd.
  int evenSeed = -1, oddSeed = -1;
  for (int seed = 1; seed < 100 && (evenSeed < 0 || oddSeed < 0); ++seed) {
    Plat_SRand(static_cast<unsigned>(seed));
    (Plat_Rand() % 2 == 0 ? evenSeed : oddSeed) = seed;
  }
  for (bool even : {true, false}) {
    SCOPED_TRACE(even);
    m_combat.reset();
    StartFighting();
    m_combat->GetBar(CCombat::BAR_KOMI)->SetFraction(1);
    m_combat->GetBar(CCombat::BAR_MONSTER)->SetFraction(1);
    m_iNow += 10;
    At(m_iNow);
    m_combat->GetBar(CCombat::BAR_KOMI)->Update();
    m_combat->GetBar(CCombat::BAR_MONSTER)->Update();
    ASSERT_TRUE(m_combat->GetBar(CCombat::BAR_KOMI)->IsFull()) << m_combat->GetBar(CCombat::BAR_KOMI)->IsPaused();
    Plat_SRand(static_cast<unsigned>(even ? evenSeed : oddSeed));
    m_combat->StartTurns();
    EXPECT_EQ(Komi()->IsAttacking(), even);
    EXPECT_EQ(Monster()->IsAttacking(), !even);
    EXPECT_EQ(Komi()->GetEnergy(), even ? 3 : 0);
    EXPECT_EQ(Monster()->GetEnergy(), even ? 0 : 3);
    EXPECT_TRUE(m_combat->IsActionUnderWay());
    EXPECT_TRUE(m_combat->GetBar(CCombat::BAR_LUNA)->IsPaused());
    EXPECT_FALSE(Komi()->HasTurnMark());
  }
}

// A whole strike of Komi's of each kind: damage settled at the set-up and drained
// only after the reaction has begun, energy spent at the impact, and the bar
// drained to what the kind leaves.
TEST_F(Battle, KomiStrikeOfEachKindFromChoiceToRest) {
  struct SCase {
    int kind;
    float barLeft;
    int energyAfter;  // from 10 at the start of the turn
  };
  const SCase cases[] = {{COMBAT_FAST, 0.5f, 9}, {COMBAT_STRONG, 0.2f, 8}, {COMBAT_MEGA, 0.0f, 0}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.kind);
    m_combat.reset();
    StartFighting();
    KomiTurn(9);
    EXPECT_EQ(Komi()->GetEnergy(), 10);  // +3, capped
    KomiChooses(c.kind);
    ASSERT_TRUE(RunUntil([&] { return Monster()->IsDefending(); }, 10));
    EXPECT_FALSE(m_combat->IsStrikePrepared());

    // The monster chooses once its defence leaf is up; the strike is prepared.
    ASSERT_TRUE(RunUntil([&] { return m_combat->IsStrikePrepared(); }, 100));
    EXPECT_EQ(m_combat->GetPhase(), CCombat::PHASE_STRIKE);
    const int full = Monster()->GetMaxHealth();
    const int final = Monster()->GetDamageSplit().m_iFinal;
    // A fast attack meets the fast defence that copies the last strike: it is stopped.
    EXPECT_EQ(final > 0, c.kind != COMBAT_FAST);
    EXPECT_EQ(m_combat->GetLastHit().result, final);
    EXPECT_EQ(Monster()->GetHealth(), full);
    EXPECT_EQ(m_combat->GetPendingCost(0), c.kind == COMBAT_MEGA ? 10 : c.kind + 1);
    EXPECT_FALSE(m_combat->IsStrikeLaunched());

    // One second later it is launched with the kind's effect.
    ASSERT_TRUE(RunUntil([&] { return m_combat->IsStrikeLaunched(); }, 30));
    EXPECT_TRUE(m_combat->GetStrikeFx()->IsActive());
    EXPECT_EQ(Komi()->GetEnergy(), 10);
    EXPECT_EQ(Monster()->GetHealth(), full);

    // The impact: the reaction, the cost, the drain.
    ASSERT_TRUE(RunUntil([&] { return m_combat->IsResolved(); }, 60));
    EXPECT_EQ(Komi()->GetEnergy(), c.energyAfter);
    EXPECT_EQ(Monster()->GetHealth(), full);
    ASSERT_TRUE(RunUntil([&] { return Monster()->GetModel()->IsReacting(); }, 60));
    const int reactionStart = m_iNow;
    if (final > 0) {
      ASSERT_TRUE(RunUntil([&] { return Monster()->GetHealth() < full; }, 40));
      EXPECT_GE(m_iNow - reactionStart, 200);
      EXPECT_LE(m_iNow - reactionStart, 450);
    }

    ASSERT_TRUE(RunUntil([&] { return m_combat->GetPendingDrain(0) == 0; }, 40));
    EXPECT_NEAR(m_combat->GetBar(CCombat::BAR_KOMI)->GetFraction(), c.barLeft, 0.03f);
    ASSERT_TRUE(RunUntil([&] { return !m_combat->IsActionUnderWay(); }, 200));
    EXPECT_EQ(m_combat->GetPhase(), CCombat::PHASE_RESOLVED);
    EXPECT_TRUE(RunUntil([&] { return Monster()->GetHealth() == full - final; }, 40));
    EXPECT_FALSE(m_combat->GetBar(CCombat::BAR_KOMI)->IsPaused());
  }
}

TEST_F(Battle, AfterAMegaStrikeTheNextTurnStartsWithThreeEnergy) {
  StartFighting();
  KomiTurn(8);
  KomiChooses(COMBAT_MEGA);
  ASSERT_TRUE(RunUntil([&] { return !m_combat->IsActionUnderWay(); }, 400));
  EXPECT_EQ(Komi()->GetEnergy(), 0);
  KomiTurn(Komi()->GetEnergy());
  EXPECT_EQ(Komi()->GetEnergy(), 3);
}

TEST_F(Battle, ReactionCodesAndTheirSounds) {
  struct SCase {
    int outcome;
    int code;
    int komiSound, weakSound, strongSound;
  };
  const SCase cases[] = {
      {OUTCOME_MISS, 0, CCombat::SND_MISS, CCombat::SND_MISS, CCombat::SND_MISS},
      {OUTCOME_DEFENDED_HIT, 1, CCombat::SND_DEFENCE_KOMI_GOOD, CCombat::SND_DEFENCE_WEAK_GOOD,
       CCombat::SND_DEFENCE_STRONG_GOOD},
      {OUTCOME_DEFENDED_CRITICAL, 2, CCombat::SND_DEFENCE_KOMI_GOOD, CCombat::SND_DEFENCE_WEAK_GOOD,
       CCombat::SND_DEFENCE_STRONG_GOOD},
      {OUTCOME_HIT, 3, CCombat::SND_DEFENCE_KOMI_BAD, CCombat::SND_DEFENCE_WEAK_BAD, CCombat::SND_DEFENCE_STRONG_BAD},
      {OUTCOME_CRITICAL, 4, CCombat::SND_DEFENCE_KOMI_BAD, CCombat::SND_DEFENCE_WEAK_BAD,
       CCombat::SND_DEFENCE_STRONG_BAD},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EQ(CCombat::ReactionCodeOf(c.outcome), c.code);
    EXPECT_EQ(CCombat::DefenceSoundOf(c.code, true, false), c.komiSound);
    EXPECT_EQ(CCombat::DefenceSoundOf(c.code, false, false), c.weakSound);
    EXPECT_EQ(CCombat::DefenceSoundOf(c.code, false, true), c.strongSound);
  }
  // A fatal hit (5) sounds like a hit.
  EXPECT_EQ(CCombat::DefenceSoundOf(5, true, false), CCombat::SND_DEFENCE_KOMI_BAD);
}

TEST_F(Battle, StrikeTimesImpactDelaysAndExperienceTables) {
  CCombatInWorld combat;
  struct SCase {
    int attacker;
    float fastCharge, strongCharge;
  };
  const SCase cases[] = {{0, 1.0f, 2.0f}, {2, 1.0f, 2.0f}, {3, 0.8f, 1.5f}, {5, 0.8f, 1.5f},
                         {6, 1.0f, 2.1f}, {8, 1.0f, 2.1f}, {9, 0.9f, 1.7f}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.attacker);
    EXPECT_FLOAT_EQ(combat.GetStrikeTime(0, 0, c.attacker), c.fastCharge);
    EXPECT_FLOAT_EQ(combat.GetStrikeTime(0, 1, c.attacker), 0.175f);
    EXPECT_FLOAT_EQ(combat.GetStrikeTime(0, 2, c.attacker), 0.5f);
    for (int kind : {1, 2}) {
      EXPECT_FLOAT_EQ(combat.GetStrikeTime(kind, 0, c.attacker), c.strongCharge);
      EXPECT_FLOAT_EQ(combat.GetStrikeTime(kind, 1, c.attacker), 0.35f);
      EXPECT_FLOAT_EQ(combat.GetStrikeTime(kind, 2, c.attacker), 1.0f);
    }
  }
  EXPECT_FLOAT_EQ(CCombat::GetImpactDelay(0, true), 0.5f);
  EXPECT_FLOAT_EQ(CCombat::GetImpactDelay(0, false), 0.45f);
  EXPECT_FLOAT_EQ(CCombat::GetImpactDelay(1, true), 1.7f);
  EXPECT_FLOAT_EQ(CCombat::GetImpactDelay(1, false), 1.65f);
  EXPECT_FLOAT_EQ(CCombat::GetImpactDelay(2, true), 1.9f);
  EXPECT_FLOAT_EQ(CCombat::GetImpactDelay(2, false), 1.95f);

  const int points[10] = {40, 50, 60, 70, 80, 90, 110, 120, 130, 0};
  for (int kind = 0; kind < 10; ++kind)
    EXPECT_EQ(CCombat::GetKindExperience(kind), points[kind]) << kind;
  EXPECT_FLOAT_EQ(CCombat::GetLevelFactor(0), 3.0f);
  EXPECT_FLOAT_EQ(CCombat::GetLevelFactor(15), 3.0f - 15 * 0.06666667f);
  EXPECT_FLOAT_EQ(CCombat::GetLevelFactor(30), 1.0f);
}

// Points of a won fight by pet level and monster kind: the factor is a float, its
// product with the kind's points is exact. Where the float factor lies just below
// its decimal value (levels 2, 3, 6) the product falls below the whole number.
TEST_F(Battle, ExperiencePointsByLevelAndKind) {
  struct SCase {
    int level;
    int points[10];  // kinds 0..9
  };
  const SCase cases[] = {
      {0, {120, 150, 180, 210, 240, 270, 330, 360, 390, 0}},
      {2, {114, 143, 171, 200, 229, 257, 315, 343, 372, 0}},
      {3, {111, 139, 167, 195, 223, 251, 307, 335, 363, 0}},
      {6, {103, 129, 155, 181, 207, 233, 285, 311, 337, 0}},
      {12, {88, 110, 132, 154, 176, 198, 242, 264, 286, 0}},
      {29, {42, 53, 63, 74, 85, 95, 117, 127, 138, 0}},
      {30, {40, 50, 60, 70, 80, 90, 110, 120, 130, 0}},
      {80, {40, 50, 60, 70, 80, 90, 110, 120, 130, 0}},
  };
  for (const SCase& c : cases)
    for (int kind = 0; kind < 10; ++kind)
      EXPECT_EQ(CCombat::GetExperiencePoints(c.level, kind), c.points[kind]) << "level " << c.level << " kind " << kind;
}

TEST_F(Battle, KindNineFightsWithKindZerosModelAndKomisStrikeTimes) {
  g_iCombatLevel = 9;
  StartFighting();
  EXPECT_EQ(Monster()->GetKind(), 0);
  m_combat->GetBar(CCombat::BAR_KOMI)->SetFraction(0);
  m_combat->GetBar(CCombat::BAR_MONSTER)->SetFraction(1);
  Frame();
  ASSERT_TRUE(Monster()->IsAttacking());
  // The monster attacks fast by its pattern; Komi defends fast.
  ASSERT_TRUE(RunUntil([&] { return Komi()->IsDefending(); }, 100));
  ASSERT_TRUE(RunUntil([&] { return Komi()->HasTurnMark(); }, 100));
  Frame(50, {PLAT_VK_RETURN});
  ASSERT_TRUE(RunUntil([&] { return m_combat->IsStrikeLaunched(); }, 100));
  EXPECT_FALSE(m_combat->GetStrikeFx()->GetDirection());
  EXPECT_FLOAT_EQ(m_combat->GetStrikeFx()->GetTotalTime(), 0.9f + 0.175f + 0.5f);
  EXPECT_EQ(CCombat::GetKindExperience(g_iCombatLevel), 0);
}

TEST_F(Battle, ACarriedBuffBlocksItsSlotUntilTheStrikeUsesIt) {
  StartFighting();
  m_combat->LandSupportAction(true, CCombatHelper::SLOT_FIRE_CLAWS);
  EXPECT_TRUE(m_combat->GetBuffFlag(0, CCombatHelper::SLOT_FIRE_CLAWS));
  EXPECT_TRUE(m_combat->IsFlashRunning());
  Frame();
  // No help effect could be made here: the flash ends at once and the bars go on;
  // the fighter takes the buff on its next update that chooses.
  EXPECT_FALSE(m_combat->IsFlashRunning());
  Frame();
  EXPECT_TRUE(m_combat->GetLunaHelper()->IsBlocked(CCombatHelper::SLOT_FIRE_CLAWS));
  EXPECT_EQ(Komi()->m_iFireClaws, 5);

  KomiTurn(5);
  EXPECT_TRUE(m_combat->GetBuffFlag(0, CCombatHelper::SLOT_FIRE_CLAWS));
  KomiChooses(COMBAT_FAST);
  ASSERT_TRUE(RunUntil([&] { return m_combat->IsStrikePrepared(); }, 100));
  EXPECT_FALSE(m_combat->GetBuffFlag(0, CCombatHelper::SLOT_FIRE_CLAWS));
  EXPECT_EQ(m_combat->GetLastHit().fireClaws, 1);
  EXPECT_GT(m_combat->GetLastHit().fireClawsValue, 0);
  m_combat->GetLunaHelper()->Update(false);
  Frame();
  EXPECT_FALSE(m_combat->GetLunaHelper()->IsBlocked(CCombatHelper::SLOT_FIRE_CLAWS));
}

TEST_F(Battle, LunaActsOnlyWhileKomiHoldsFewerThanFourBuffs) {
  for (int buffs : {3, 4}) {
    SCOPED_TRACE(buffs);
    m_combat.reset();
    StartFighting();
    m_combat->GetBar(CCombat::BAR_LUNA)->SetFraction(1);
    Frame();
    ASSERT_TRUE(m_combat->IsActionUnderWay());
    ASSERT_TRUE(RunUntil([&] { return m_combat->GetInterface()->GetLunaPage() == ICombatPages::PAGE_MAIN; }, 20));
    for (int i = 0; i < buffs; ++i) {
      auto* buff = new CCombatBuff(CCombatHelper::SLOT_STONE_SKIN);
      buff->Start();
      Komi()->AddBuff(buff);
    }
    m_combat->FillInterface();
    ASSERT_EQ(m_combat->GetBuffCount(0), buffs);
    // Select on the main page heals (the healing skill is at level 1).
    ASSERT_GE(m_combat->GetLunaHelper()->GetCount(CCombatHelper::SLOT_HEAL), 1);
    Plat_ClearKeyboardState();
    Plat_SetKeyState(PLAT_VK_RETURN, true);
    CKeyboard::Update();
    m_combat->ResolveAction();
    EXPECT_EQ(m_combat->IsFlashRunning(), buffs < 4);
    EXPECT_EQ(m_combat->IsResolved(), buffs < 4);
    if (buffs < 4) {
      EXPECT_FLOAT_EQ(m_combat->GetBar(CCombat::BAR_LUNA)->GetFraction(), 0);
    }
  }
}

// Heroic motivation raises Komi's critical chance, the tribal curse the cursed
// monster's miss chance, for the roll of the fighter's next strike: with 0.9 of its
// own the outcome is certain. The bonus lasts from the attack choice to that roll.
TEST_F(Battle, HeroicMotivationAndTribalCurseCountInTheNextRoll) {
  StartFighting();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Komi()->m_fCriticalChance = 0.9f;
    m_combat->LandSupportAction(true, CCombatHelper::SLOT_HEROIC_MOTIVATION);
    Frame();
    Frame();
    KomiTurn(5);
    KomiChooses(COMBAT_FAST);
    EXPECT_FLOAT_EQ(Komi()->m_fCriticalBuffBonus, 0.1f);
    ASSERT_TRUE(RunUntil([&] { return m_combat->IsStrikePrepared(); }, 100));
    EXPECT_TRUE(m_combat->GetOutcome() == OUTCOME_CRITICAL || m_combat->GetOutcome() == OUTCOME_DEFENDED_CRITICAL)
        << m_combat->GetOutcome();
    EXPECT_FLOAT_EQ(Komi()->m_fCriticalBuffBonus, 0);
    FinishAction();
    Monster()->SetHealth(Monster()->GetMaxHealth());

    Monster()->m_fMissChance = 0.9f;
    m_combat->LandSupportAction(true, CCombatHelper::SLOT_TRIBAL_CURSE);
    Frame();
    Frame();
    MonsterTurn();
    EXPECT_FLOAT_EQ(Monster()->m_fMissCurseBonus, 0.1f);
    KomiDefends();
    ASSERT_TRUE(RunUntil([&] { return m_combat->IsStrikePrepared(); }, 100));
    EXPECT_EQ(m_combat->GetOutcome(), OUTCOME_MISS);
    EXPECT_FLOAT_EQ(Monster()->m_fMissCurseBonus, 0);
    FinishAction();
    Komi()->SetHealth(Komi()->GetMaxHealth());
  }
}

// A speed potion's flag clears at the fighter's next strike once its speed is back
// to the speed with its perk bonus: Komi's speed perk (below 80 % health) and a
// slowed monster keep a bonus of their own. The bar then runs on its base duration.
TEST_F(Battle, SpeedActionsEndWithAPerkSpeedBonus) {
  for (bool komi : {true, false}) {
    SCOPED_TRACE(komi ? "Komi's speed perk" : "a slowed monster");
    m_combat.reset();
    StartFighting();
    const int side = komi ? 0 : 1;
    if (komi) {
      Komi()->m_abyFlags[8] = 1;
      Komi()->SetHealth(Komi()->GetMaxHealth() / 2);
    } else {
      Monster()->m_abyFlags[CCombatant::FLAG_SLOWED] = 1;
    }
    m_combat->LandSupportAction(komi, CCombatHelper::SLOT_SPEED_POTION);
    Frame();
    Frame();
    CCombatant* fighter = komi ? static_cast<CCombatant*>(Komi()) : Monster();
    EXPECT_NE(fighter->GetPerkSpeedBonus(), 0);
    ASSERT_TRUE(m_combat->GetBuffFlag(side, CCombatHelper::SLOT_SPEED_POTION));
    if (komi) {
      KomiTurn(5);
      KomiChooses(COMBAT_FAST);
    } else {
      MonsterTurn();
      KomiDefends();
    }
    ASSERT_TRUE(RunUntil([&] { return m_combat->IsStrikePrepared(); }, 100));
    EXPECT_FALSE(m_combat->GetBuffFlag(side, CCombatHelper::SLOT_SPEED_POTION));
    FinishAction();
    EXPECT_FLOAT_EQ(m_combat->GetBar(komi ? CCombat::BAR_KOMI : CCombat::BAR_MONSTER)->GetDuration(),
                    m_combat->GetBaseDuration(side));
  }
}

// Luna with nothing she could play ends her turn, as Matt does, instead of waiting
// for ever with the bars held.
TEST_F(Battle, LunaWithNothingPlayableEndsHerTurn) {
  StartFighting();
  for (int slot = 0; slot < CCombatHelper::SLOTS; ++slot)
    m_combat->GetLunaHelper()->SetCount(slot, 0);
  m_combat->GetBar(CCombat::BAR_LUNA)->SetFraction(1);
  Frame();
  ASSERT_TRUE(m_combat->IsActionUnderWay());
  EXPECT_TRUE(m_combat->GetBar(CCombat::BAR_KOMI)->IsPaused());
  ASSERT_TRUE(RunUntil([&] { return !m_combat->IsActionUnderWay(); }, 100));
  EXPECT_LT(m_combat->GetBar(CCombat::BAR_LUNA)->GetFraction(), 0.05f);
  EXPECT_FALSE(m_combat->GetBar(CCombat::BAR_KOMI)->IsPaused());
  EXPECT_FALSE(m_combat->GetBar(CCombat::BAR_LUNA)->IsPaused());
}

// Matt with nothing he could play ends his turn instead of waiting for ever.
TEST_F(Battle, MattWithNothingPlayableEndsHisTurn) {
  StartFighting(1);
  for (int slot = 0; slot < CCombatHelper::SLOTS; ++slot)
    m_combat->GetMattHelper()->SetCount(slot, 0);
  m_combat->GetBar(CCombat::BAR_MATT)->SetFraction(1);
  Frame();
  ASSERT_TRUE(m_combat->IsActionUnderWay());
  EXPECT_TRUE(m_combat->GetBar(CCombat::BAR_KOMI)->IsPaused());
  ASSERT_TRUE(RunUntil([&] { return !m_combat->IsActionUnderWay(); }, 100));
  EXPECT_LT(m_combat->GetBar(CCombat::BAR_MATT)->GetFraction(), 0.05f);
  EXPECT_FALSE(m_combat->GetBar(CCombat::BAR_KOMI)->IsPaused());
  EXPECT_FALSE(m_combat->GetBar(CCombat::BAR_MATT)->IsPaused());
  Frame();
  EXPECT_FALSE(m_combat->IsActionUnderWay());
}

TEST_F(Battle, MattPlaysAfterHisPageHasBeenOpenForAWhile) {
  StartFighting(1);
  m_combat->GetBar(CCombat::BAR_MATT)->SetFraction(1);
  Frame();
  ASSERT_TRUE(m_combat->IsActionUnderWay());
  ASSERT_TRUE(RunUntil([&] { return m_combat->GetMattCountdown().IsRunning(); }, 40));
  const int opened = m_iNow;
  // Without a help effect here the action ends in the frame it lands.
  ASSERT_TRUE(RunUntil([&] { return !m_combat->IsActionUnderWay(); }, 200));
  EXPECT_GE(m_iNow - opened, 300);
  const int action = m_combat->GetMattHelper()->GetLastAction();
  // His curses land on Komi, his heal and potions on the monster.
  EXPECT_EQ(m_combat->GetBar(CCombat::BAR_MATT)->GetFraction() < 0.05f, true);
  if (action >= 9) {
    EXPECT_TRUE(m_combat->GetBuffFlag(0, action));
  } else if (action != 0 && action != 2) {
    EXPECT_TRUE(m_combat->GetBuffFlag(1, action));
  }
}

}  // namespace
