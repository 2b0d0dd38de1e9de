// The two fighters of a battle. CCombatant holds what the turn engine and the
// strike arithmetic need of either: statistics, energy and health, the attack and
// defence choices and their records, 13 buff slots, the chance values, the pet's
// perk flags, the model, the floating text and the selection ring. CCombatEnemy is
// a monster read from "Enemy_stats.xml" and steered by its strategy; CCombatPet is
// the heroine's pet, built from the saved pet statistics and steered by the
// "Battles" key set.
// Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Sparvelle/CParticleSystemEx.h"
#include "Sparvelle/CSpline.h"
#include "combat/CCombatAnimal.h"
#include "combat/CCombatStats.h"
#include "combat/CCombatStrike.h"
#include "combat/CEnemyStrategy.h"
#include "combat/CFighterRing.h"
#include "effects/CTeleportGlow.h"
#include "minigames/common/CFlyingText.h"

class CCombatBuff;
class CFont;
class CLightPair;
class CPerkTable;
class CPetStats;
class CSoundRes;

class CCombatant {
 public:
  static constexpr int BUFF_SLOTS = 13;
  static constexpr int PERK_FLAGS = 20;
  // Flag bytes after the perks.
  static constexpr int FLAG_ENEMY_BELOW_HALF = 20;
  static constexpr int FLAG_SLOWED = 21;
  // Per-kind tables: monster kinds 0..8, the pet 9.
  static const float GLOW_SIZE[10];
  static const float RING_SIZE[10];
  static const float SHADOW_SIZE[10];
  static const float EFFECT_SCALE[10];

  // `tableIndex` picks the rows of the per-kind tables; the font is not owned.
  CCombatant(int tableIndex, CFont* font);

  virtual void ComputeMaxHealth();
  virtual ~CCombatant();
  // Buffs and choosing (unless skipped), model, reaction text and drain, defeat,
  // perk speed.
  virtual void Update(float dt, bool skipChoosing);
  virtual void Choose() {}
  // Ring, then model.
  virtual void Draw();
  virtual void DrawTexts();
  virtual void Reset(const QMatrix* viewProjection, CLightPair* lights);
  virtual void StartAttack();
  virtual void StartDefence();

  // Into the first empty slot with its text; with all slots taken it is deleted.
  void AddBuff(CCombatBuff* buff);
  void ApplyBuff(CCombatBuff* buff);
  void React(int code, CSoundRes* sound);
  void PerformAttack();
  void CancelAttack();
  // The defender's endurance chain for damage D with base W.
  void TakeDamage(int damage, int base);
  void DrainHealth();
  void UpdatePerkSpeed();
  void Heal(int amount);

  void SetEnergy(int energy);
  int GetEnergy() const { return m_iEnergy; }
  int GetHealth() const { return m_Stats.GetHealth(); }
  void SetHealth(int health) { m_Stats.SetHealth(health); }
  int GetMaxHealth() const { return m_iMaxHealth; }
  int GetLevel() const { return m_Stats.GetLevelField(); }
  float GetMood() const { return m_Stats.GetMood(); }
  float GetFood() const { return m_Stats.GetEnergyField(); }
  int GetKindLevel(int kind) const;
  CCombatStats& GetStats() { return m_Stats; }

  int GetTotalSpeed() const;
  int GetBaseSpeed() const { return m_Stats.GetSpeed(); }
  int GetTotalAttack() const;
  int GetTotalEndurance() const;
  int GetCriticalPercent() const;
  int GetMissPercent() const;
  int GetSpeedBonusSign() const { return Sign(m_iPerkSpeedBonus + m_iSpeedModifier); }
  int GetAttackBonusSign() const { return Sign(m_iStrengthPotion + m_iFireClaws + m_iInfernalWeakness); }
  int GetDefenceBonusSign() const { return Sign(m_iEndurancePotion + m_iBlindingFog + m_iStoneSkin); }
  int GetCriticalBonusSign() const { return Sign(m_fCriticalBuffBonus + m_fCriticalPerkBonus); }
  int GetMissBonusSign() const;
  const SDamageSplit& GetDamageSplit() const { return m_Split; }
  CCombatBuff* GetBuff(int slot) const { return m_apBuffs[slot]; }

  bool IsAttacking() const { return m_bAttacking; }
  bool IsDefending() const { return m_bDefending; }
  bool HasChosen() const { return m_bChosen; }
  bool IsDefeated() const { return m_bDefeated; }
  bool HasTurnMark() const { return m_bTurnMark; }
  void SetTurnMark(bool on) { m_bTurnMark = on; }
  int GetMode() const { return m_iMode; }
  int GetAttackKind() const { return m_iAttackKind; }
  int GetDefenceKind() const { return m_iDefenceKind; }
  const CCombatAttack* GetAttackRecord() const { return m_pAttack.get(); }
  const CCombatDefence* GetDefenceRecord() const { return m_pDefence.get(); }
  int GetMenuSelection() const { return m_iMenuSelection; }
  int GetSpeedModifier() const { return m_iSpeedModifier; }
  int GetPerkSpeedBonus() const { return m_iPerkSpeedBonus; }
  int GetReactionCode() const { return m_iReactionCode; }
  float GetEffectScale() const { return m_fEffectScale; }

  QVec3 GetPosition() const { return m_vPosition; }
  QVec3 GetBodyPoint() const { return m_pModel->GetBodyPoint(); }
  QVec3 GetHandPoint() const { return m_pModel->GetHandPoint(); }
  bool IsModelIdle() const { return !m_pModel->IsBusy(); }
  void Rejoice() { m_pModel->Rejoice(); }
  void LookAround() { m_pModel->LookAround(); }
  CCombatAnimal* GetModel() const { return m_pModel.get(); }
  const CFlyingText& GetText() const { return m_Text; }
  const CFighterRing& GetRing() const { return m_Ring; }
  // The glow at the fighter's feet, shown while it must choose its defence.
  const CTeleportGlow& GetGlow() const { return *m_pGlow; }

  // Flags 0..19 the perks, 20 enemy below half, 21 slowed.
  uint8_t m_abyFlags[22] = {};
  // Chances.
  float m_fCriticalChance = 0.15f;
  float m_fCriticalBuffBonus = 0;
  float m_fCriticalPerkBonus = 0;
  float m_fMissChance = 0.1f;
  float m_fMissCurseBonus = 0;
  float m_fMissPerkBonus = 0;
  // Bonuses set by buffs.
  int m_iSpeedModifier = 0;
  int m_iEnduranceModifier = 0;
  int m_iAttackModifier = 0;
  int m_iStrengthPotion = 0;
  int m_iFireClaws = 0;
  int m_iInfernalWeakness = 0;
  int m_iEndurancePotion = 0;
  int m_iBlindingFog = 0;
  int m_iStoneSkin = 0;

 protected:
  static int Sign(float sum) { return sum > 0 ? 1 : (sum < 0 ? 2 : 0); }
  // The model with the kind's shadow size, the ring and the sounds.
  void MakeModel(const char* set, const char* model, const char* bodyBone, const char* handBone);
  // The glow over the fighter's place with the kind's size, faded out.
  void MakeGlow();
  // The attack or defence record of the choice just made; the one-strike values
  // return to 0. True when a record was built.
  bool BuildRecords(CSoundRes* attackSound, CSoundRes* defenceSound);
  void SetDefaultSelection() { m_iMenuSelection = 0; }
  void ShowText(const char* text, bool red, float delay);

  int m_iTableIndex;
  CCombatStats m_Stats;
  int m_iEnergy = 0;
  int m_iMaxHealth = 0;
  bool m_bAttacking = false;
  bool m_bDefending = false;
  bool m_bChosen = false;
  bool m_bDefeated = false;
  bool m_bTurnMark = false;
  int m_iMode = 0;
  int m_iAttackKind = 0;
  int m_iDefenceKind = 0;
  std::unique_ptr<CCombatAttack> m_pAttack;
  std::unique_ptr<CCombatDefence> m_pDefence;
  int m_iMenuSelection = 0;

  std::unique_ptr<CCombatAnimal> m_pModel;
  QVec3 m_vPosition{0, 0, 0};
  QVec3 m_vScale{1, 1, 1};
  QMatrix m_mOrientation;
  const QMatrix* m_pViewProjection = nullptr;
  CFont* m_pFont;
  CFlyingText m_Text;
  CFighterRing m_Ring;
  std::unique_ptr<CTeleportGlow> m_pGlow;
  CCombatBuff* m_apBuffs[BUFF_SLOTS] = {};

  SDamageSplit m_Split;
  bool m_bHit = false;
  float m_fDelay = 0;
  bool m_bDelayRunning = false;
  bool m_bTextShown = true;
  bool m_bDraining = false;
  int m_iDrained = 0;
  float m_fDrainStart = 0;
  int m_iReactionCode = 0;
  int m_iPerkSpeedBonus = 0;
  float m_fEffectScale = 25;
  bool m_bAlignRight = false;

  CSoundRes* m_apAttackSounds[3] = {};
};

class CCombatEnemy : public CCombatant {
 public:
  static constexpr const char* STATS_FILE = "Combat\\Common\\Config\\Enemy_stats.xml";
  // Model set, body bone and hand bone of each kind.
  struct SKindModel {
    const char* set;
    const char* bodyBone;
    const char* handBone;
  };
  static const SKindModel KIND_MODELS[9];

  // `kind` 0..9 (9 stands for kind 0 with strategy row 9; anything else is fatal);
  // `mode` 0 in the world, 1 in the arena.
  CCombatEnemy(int kind, int mode, CFont* font);
  void ComputeMaxHealth() override;
  ~CCombatEnemy() override;
  void Choose() override;
  void Draw() override;
  void LoadStats();

  void SetPrediction(int attackKind, int energy) {
    m_iPredictedKind = attackKind;
    m_iPredictedEnergy = energy;
  }
  void SetSecondPlayer(bool on) { m_bSecondPlayer = on; }
  bool GetStrategyPermission() const { return m_bStrategyPermission; }
  void SetStrategyPermission(bool on) { m_bStrategyPermission = on; }
  int GetKind() const { return m_iKind; }
  const CEnemyStrategy& GetStrategy() const { return *m_pStrategy; }
  const std::string& GetResourceList() const { return m_strResourceList; }

 private:
  int m_iKind;
  std::unique_ptr<CEnemyStrategy> m_pStrategy;
  std::string m_strResourceList;
  bool m_bStrategyPermission = true;
  bool m_bSecondPlayer = false;
  int m_iPredictedKind = 0;
  int m_iPredictedEnergy = 0;
};

class CCombatPet : public CCombatant {
 public:
  // From the pet's statistics and perk table (the game's when null).
  CCombatPet(CPetStats* pet, CPerkTable* perks, CFont* font);
  ~CCombatPet() override;
  void Update(float dt, bool skipChoosing) override;
  void Choose() override;
  void Draw() override;

  void StartSkillPointBurst();
  bool HasSkillPointBurstStarted() const { return m_bBurstStarted; }
  const CParticleSystemEx& GetAura() const { return m_Aura; }
  const CParticleSystemEx& GetBurst() const { return m_Burst; }
  // The perk flag of a perk name: the first of "perk_name_01".."perk_name_20" it
  // contains, or -1.
  static int PerkFlagOf(const char* perkName);

 private:
  CParticleSystemEx m_Aura;
  CParticleSystemEx m_Burst;
  CFloatSpline m_Pulse;
  bool m_bBurstStarted = false;
  CSoundRes* m_pMoveSound = nullptr;
  CSoundRes* m_pAttackSelected = nullptr;
  CSoundRes* m_pDefenceSelected = nullptr;
};
