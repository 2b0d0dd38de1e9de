// The battle's turn engine: the time bars fill, a full bar starts a turn, the
// attacker and then the defender choose, the strike is prepared (outcome and damage
// settled), launched and lands; the helpers' support actions land with a flash and
// an effect; the interface and the panels are fed and the end of the fight found.
#include <algorithm>

#include "Ostrel_src/OstrelTimer.h"
#include "combat/CCombatBuff.h"
#include "combat/CCombatGUI.h"
#include "combat/CCombatHelper.h"
#include "combat/CCombatRewards.h"
#include "combat/CCombatTimeBar.h"
#include "combat/CCombatant.h"
#include "combat/CHelpFx.h"
#include "combat/CKamehameStrikeFx.h"
#include "combat/Combat.h"
#include "dialog/CInventoryManager.h"
#include "dialog/CPetCard.h"
#include "effects/CSpaceFx.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CPetStats.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatRand.h"

namespace {

// Kinds 6, 7 and 8 count as strong. This picks the sound set for the monster's defence and for its
// victory; no number in the fight depends on it.
bool IsStrongMonster(int kind) { return kind >= 6 && kind <= 8; }

// Menu states of the interface.
bool IsMenuUp(int state) { return state == CCombatGUI::BAR_SHOWN || state == CCombatGUI::BAR_APPEARING; }

}  // namespace

// One step of the fight. The bars move first so that StartTurns sees this step's fill. Then either
// the running action is driven on or a new turn is looked for, and the interface is filled from
// the result. The drains come last, so a drained value reaches the interface on the next step.
void CCombat::StepFight(float dt) {
  // The fourth bar, BAR_MATT, takes part in mode 1 alone. PauseBars and ResumeBars use the same
  // count, and the three must stay in step.
  const int barCount = m_iMode == 1 ? 4 : 3;
  for (int bar = 0; bar < barCount; ++bar)
    m_apBars[bar]->Update();

  // Outside the battle view the fighters still move, but no turn can start and no action can
  // advance.
  if (m_Camera.GetState() != CCombatCamera::STATE_BATTLE) {
    m_pKomi->Update(dt, true);
    m_pMonster->Update(dt, true);
  } else {
    m_pKomi->Update(dt, m_bResolved);
    // The energy handed over is the attacking side's: Komi's while the monster defends, otherwise
    // the monster's own.
    m_pMonster->SetPrediction(m_iLastAttackKind,
                              m_pMonster->IsDefending() ? m_pKomi->GetEnergy() : m_pMonster->GetEnergy());
    m_pMonster->Update(dt, m_bResolved);
    for (int side = 0; side < 2; ++side) {
      const CCombatant* f = Fighter(side);
      // A faster fighter gets a shorter bar: base duration 10, base speed 20 and total speed 25
      // give 10 * 20 / 25 = 8. The latch makes this happen once per departure from the base speed.
      // Returning to the base speed just releases the latch; ResolveAction is what puts the base
      // duration back.
      if (f->GetTotalSpeed() != f->GetBaseSpeed()) {
        if (!m_abSpeedLatch[side]) {
          m_abSpeedLatch[side] = true;
          SetBarDuration(side, m_afBaseDuration[side] * static_cast<float>(f->GetBaseSpeed()) /
                                   static_cast<float>(f->GetTotalSpeed()));
        }
      } else {
        m_abSpeedLatch[side] = false;
      }
    }
    if (m_bActionUnderWay) {
      DriveAction(dt);
    } else {
      StartTurns();
      // StartTurns may have just begun an action. RechargeSupportBars checks for that itself and
      // then leaves the durations alone.
      RechargeSupportBars();
    }
  }

  FillInterface();
  CheckBattleEnd();
  UpdateBarDrains(dt);
  // The division is done in float, so an odd maximum keeps its half: with 101 the limit is 50.5,
  // and a health of 50 sets the flag while 51 does not.
  m_pKomi->m_abyFlags[CCombatant::FLAG_ENEMY_BELOW_HALF] =
      m_pMonster->GetHealth() < m_pMonster->GetMaxHealth() / 2.0f ? 1 : 0;
}

// Sets how fast the helpers' bars fill between turns. Nothing changes while an action runs, while
// a fighter's bar is full and waiting, or once a fighter is defeated.
void CCombat::RechargeSupportBars() {
  if (m_bActionUnderWay || m_apBars[BAR_KOMI]->IsFull() || m_apBars[BAR_MONSTER]->IsFull() ||
      m_pKomi->IsDefeated() || m_pMonster->IsDefeated())
    return;
  m_MouseSpin.Update();
  // The turns are read and then zeroed, so each call measures new spinning alone. Negative turns
  // replace Luna's usual duration of 20: at -0.5 with a coefficient of 1 it becomes (-0.5 + 1) * 5
  // = 2.5.
  const float turns = m_MouseSpin.GetTurns();
  m_MouseSpin.SetTurns(0);
  SetBarDuration(BAR_LUNA, turns < 0 ? (turns + 1) * 5 * m_LunaBarCoef : 20.0f);
  SetBarDuration(BAR_MATT, 33.333332f);
}

// Looks for full bars and opens the matching menu. The bars are not emptied here: a full bar is
// how ResolveAction later recognises a helper's turn, and a fighter's bar drains after its strike.
void CCombat::StartTurns() {
  const bool komiFull = m_apBars[BAR_KOMI]->IsFull();
  const bool monsterFull = m_apBars[BAR_MONSTER]->IsFull();
  bool komiPicked = false, monsterPicked = false;
  if (komiFull && monsterFull) {
    // With both bars full a coin toss picks who goes first. The other bar is left full, so that
    // fighter is found again by a later call.
    if (Plat_Rand() % 2 == 0)
      komiPicked = true;
    else
      monsterPicked = true;
  }
  const bool lunaFull = m_apBars[BAR_LUNA]->IsFull();
  if ((komiFull && !monsterFull) || komiPicked) {
    // Each attack turn brings 3 energy, added before the choice so that it can be spent at once.
    // The costs of 1, 2 or all energy are set in ResolveAction.
    m_pKomi->SetEnergy(m_pKomi->GetEnergy() + 3);
    m_pKomi->StartAttack();
    m_pGUI->ShowPetAttackMenu();
    if (IsMenuUp(m_apStats[0] ? m_apStats[0]->GetState() : 0))
      m_pGUI->HideStatsPanel(m_apStats[0].get(), 0);
    // With the latch released, a stats key that is still held can open the panel again in
    // UpdatePanels.
    m_bYourStatsLatch = false;
    PlaySound(SND_KOMI_TURN);
    m_bActionUnderWay = true;
  } else if (lunaFull) {
    m_pLunaHelper->ResetSelection(0);
    m_pGUI->OpenLunaMainPage();
    PlaySound(SND_LUNA_TURN);
    m_bActionUnderWay = true;
  }
  if ((monsterFull && !komiFull) || monsterPicked) {
    m_pMonster->SetEnergy(m_pMonster->GetEnergy() + 3);
    m_pMonster->StartAttack();
    m_pGUI->ShowEnemyAttackMenu();
    if (m_apStats[1] && IsMenuUp(m_apStats[1]->GetState()))
      m_pGUI->HideStatsPanel(m_apStats[1].get(), 1);
    m_bEnemyStatsLatch = false;
    PlaySound(SND_MONSTER_TURN);
    m_bActionUnderWay = true;
  }
  // When both helpers' bars are full Luna goes first. Matt's bar stays full and is looked at again
  // after her turn.
  if (m_iMode == 1 && m_apBars[BAR_MATT]->IsFull() && !lunaFull) {
    m_pMattHelper->ResetSelection(0);
    m_pGUI->OpenMattMainPage();
    PlaySound(SND_MATT_TURN);
    m_bActionUnderWay = true;
  }
  // Shared start of whatever turn was opened above. The bars stand still until EndAction or
  // EndSupportTurn resumes them, so no other bar fills up in the middle of an action.
  if (m_bActionUnderWay) {
    PauseBars();
    m_pKomi->SetTurnMark(false);
    m_pMonster->SetTurnMark(false);
    m_Camera.MoveTo(CCombatCamera::MOVE_TIME, 0, m_pKomi->IsAttacking() || lunaFull ? 1 : 3);
  }
}

// Translates a rolled outcome into the code the defender reacts with. Outcomes 1 and 3 become
// codes 1 and 2, the good defences; 0 and 2 become 3 and 4, the bad ones; 4 becomes 0, the miss.
// Values outside 0 to 4 are clamped to keep the table index in range.
int CCombat::ReactionCodeOf(int outcome) {
  static const int kReaction[5] = {3, 1, 4, 2, 0};
  return kReaction[std::clamp(outcome, 0, 4)];
}

// Takes a code from ReactionCodeOf, not a raw outcome. A miss sounds the same for everyone. The
// monster's strength matters only when the monster is the one defending.
int CCombat::DefenceSoundOf(int code, bool komiDefends, bool strongMonster) {
  if (code == 0)
    return SND_MISS;
  const bool good = code <= 2;
  if (komiDefends)
    return good ? SND_DEFENCE_KOMI_GOOD : SND_DEFENCE_KOMI_BAD;
  if (strongMonster)
    return good ? SND_DEFENCE_STRONG_GOOD : SND_DEFENCE_STRONG_BAD;
  return good ? SND_DEFENCE_WEAK_GOOD : SND_DEFENCE_WEAK_BAD;
}

// The result is kept in m_iOutcome because three later steps need the same roll: the damage, the
// strike's hit kind and the defender's reaction.
void CCombat::RollOutcome(bool sameKind, float criticalChance, float missChance) {
  m_iOutcome = RollStrikeOutcome(sameKind, criticalChance, missChance);
}

// The bar has to be emptied before the action ends; left full, it would make the next StartTurns
// open the same helper's menu again. No flash or effect is started, so this method clears the
// action's state itself rather than leaving it to EndAction.
void CCombat::EndSupportTurn(int bar, int side) {
  // Nothing the helper could play: the turn ends as if it had acted.
  m_apBars[bar]->SetFraction(0);
  m_pGUI->CloseSupportMenus();
  m_afPendingDrain[side] = 0;
  m_bResolved = false;
  m_Camera.m_bStrikePrepared = false;
  m_bStrikeLaunched = false;
  m_bActionUnderWay = false;
  m_bAttackerKomi = false;
  ResumeBars();
}

// Moves the current action on by one stage and is called again each step until m_bResolved is set.
// A strike passes through defence request, set-up, launch and impact; the impact is tested first,
// because once a strike is launched none of the other stages may run.
void CCombat::ResolveAction() {
  int attackerSide = -1;
  // Either half of the pair is enough to tell who attacks: an attacking Komi or a defending
  // monster both mean Komi's strike. m_bAttackerKomi is only ever raised here, so the end of the
  // action must lower it again.
  if (m_pKomi->IsAttacking() || m_pMonster->IsDefending()) {
    attackerSide = SIDE_KOMI;
    m_bAttackerKomi = true;
  } else if (m_pMonster->IsAttacking() || m_pKomi->IsDefending()) {
    attackerSide = SIDE_MONSTER;
  }

  if (attackerSide < 0) {
    // A support action.
    if (m_apBars[BAR_LUNA]->IsFull()) {
      const int page = m_pGUI->GetLunaPage();
      // Luna may act while Komi carries fewer than four buffs and one of pages 1 to 4 is open. The
      // count comes from the last FillInterface. The helper is updated even when not allowed, and
      // the turn is given up only if she is allowed to act but has nothing to play.
      const bool allowed = m_aiBuffCount[SIDE_KOMI] < 4 && !m_pMonster->IsDefending() && page >= 1 && page <= 4;
      m_pLunaHelper->Update(allowed);
      if (m_pLunaHelper->WasActionTaken())
        LandSupportAction(true, m_pLunaHelper->GetLastAction());
      else if (allowed && !m_pLunaHelper->HasPlayableAction())
        EndSupportTurn(BAR_LUNA, SIDE_KOMI);
    } else if (m_iMode == 1 && m_apBars[BAR_MATT]->IsFull()) {
      const int page = m_pGUI->GetMattPage();
      // A page is open once it has swung in completely.
      const bool pageShown = page >= 1 && page <= 4 && m_pGUI->GetPageMenuState(1, page) == CCombatGUI::BAR_SHOWN;
      const bool pageOpen = pageShown;
      // Compares with the previous step to catch the moment the page has fully opened. The wait
      // starts once per opening; without the comparison it would restart on every step and Matt
      // would not get to act.
      if (pageShown && !m_bMattPageWasOpen) {
        m_MattCountdown.Start(MATT_WAIT);
        m_bMattArmed = true;
      }
      // A page that swings out during the wait cancels it, so the next page to open gets a full
      // wait of its own.
      if (m_bMattArmed && page >= 1 && page <= 4 &&
          m_pGUI->GetPageMenuState(1, page) == CCombatGUI::BAR_DISAPPEARING) {
        m_MattCountdown = CCountdown{};
        m_bMattArmed = false;
      }
      m_bMattPageWasOpen = pageShown;
      if (m_bMattArmed && !m_MattCountdown.IsRunning())
        m_bMattArmed = false;
      // Matt's limit is the same as Luna's, counted on the monster: at most three buffs before a
      // fourth is added. He also has to sit out the wait with the page still fully shown.
      const bool allowed =
          m_aiBuffCount[SIDE_MONSTER] <= 3 && !m_pKomi->IsDefending() && pageOpen && !m_MattCountdown.IsRunning();
      m_pMattHelper->Update(allowed);
      if (m_pMattHelper->WasActionTaken()) {
        LandSupportAction(false, m_pMattHelper->GetLastAction());
      } else if (allowed && !m_pMattHelper->HasPlayableAction()) {
        EndSupportTurn(BAR_MATT, SIDE_MONSTER);
      }
    }
    // Neither fighter is attacking or defending, and everything below needs an attacker and a
    // defender.
    return;
  }

  CCombatant* attacker = Fighter(attackerSide);
  CCombatant* defender = Fighter(1 - attackerSide);
  // The attacker's thirteen flags, indexed by support action type as LandSupportAction sets them.
  bool* flags = m_abBuffFlags[attackerSide];

  // The attacker's bar follows its speed while a speed action works on it. The
  // action is spent once the total speed is back to the speed with the perk
  // bonus alone (Komi's speed perks and a slowed monster keep that bonus).
  if (flags[1] || flags[8] || flags[11]) {
    // Example: base speed 20 and perk bonus 2 spend the flags at a total of 22. At a total of 30
    // the flags stay and the bar runs at 20 / 30 of its base duration.
    if (attacker->GetTotalSpeed() == std::max(1, attacker->GetBaseSpeed() + attacker->GetPerkSpeedBonus()))
      flags[1] = flags[8] = flags[11] = false;
    else
      SetBarDuration(attackerSide, m_afBaseDuration[attackerSide] * static_cast<float>(attacker->GetBaseSpeed()) /
                                       static_cast<float>(attacker->GetTotalSpeed()));
  } else {
    SetBarDuration(attackerSide, m_afBaseDuration[attackerSide]);
  }

  // Impact.
  if (m_bStrikeLaunched) {
    if (m_ImpactCountdown.IsRunning())
      return;
    // Runs once, when the countdown set at the launch is over. Setting m_bResolved below makes
    // DriveAction stop calling this method and wait for the models, the strike and the camera to
    // come to rest.
    m_bStrikeLaunched = false;
    const int code = ReactionCodeOf(m_iOutcome);
    const int sound = DefenceSoundOf(code, attackerSide == SIDE_MONSTER, IsStrongMonster(m_pMonster->GetKind()));
    defender->React(code, m_apSounds[sound]);
    m_bResolved = true;
    // The energy is paid at the impact, though its amount was fixed in the set-up. The side that
    // did not strike has a pending cost of 0, and zeroing the values keeps a later impact from
    // charging them again.
    for (int side = 0; side < 2; ++side) {
      Fighter(side)->SetEnergy(Fighter(side)->GetEnergy() - m_aiPendingCost[side]);
      m_aiPendingCost[side] = 0;
    }
    m_pGUI->SetKeepEnergyHighlight(false);
    // A non-zero pending drain marks the side that struck. UpdateBarDrains lowers its bar from
    // this moment on.
    for (int side = 0; side < 2; ++side) {
      if (m_afPendingDrain[side] != 0) {
        m_abDraining[side] = true;
        m_fDrainStart = Ostrel_GetTime();
      }
    }
    return;
  }

  // Defence request.
  if (attacker->HasChosen() && !defender->IsDefending()) {
    attacker->SetTurnMark(true);
    defender->SetTurnMark(false);
    defender->StartDefence();
    m_pGUI->CloseSupportMenus();
    if (attackerSide == SIDE_KOMI) {
      m_pGUI->ShowEnemyDefenceMenu();
      m_Camera.MoveTo(CCombatCamera::MOVE_TIME, 1, 3);
    } else {
      m_pGUI->ShowPetDefenceMenu();
      if (m_apStats[0] && IsMenuUp(m_apStats[0]->GetState()))
        m_pGUI->HideStatsPanel(m_apStats[0].get(), 0);
      m_Camera.MoveTo(CCombatCamera::MOVE_TIME, 3, 1);
    }
  }

  const bool bothChosen = attacker->HasChosen() && defender->HasChosen();
  // Set-up: the outcome and the damage are settled before the launch.
  if (bothChosen && !m_Camera.m_bStrikePrepared && attacker->GetAttackRecord() && defender->GetDefenceRecord()) {
    m_pGUI->CloseSupportMenus();
    m_iPhase = PHASE_STRIKE;
    if (attackerSide == SIDE_KOMI)
      m_Camera.MoveTo(CCombatCamera::MOVE_TIME, 3, 2);
    else
      m_Camera.MoveTo(CCombatCamera::MOVE_TIME, 1, 4);
    m_iLastAttackKind = attacker->GetAttackKind();
    m_iLastDefenceKind = defender->GetDefenceKind();
    // Each chance is a sum of the basic value, a bonus good for one roll and a perk bonus: 0.10 +
    // 0.20 + 0.05 gives 0.35. The middle part is zeroed after the roll; the other two stay for
    // later strikes.
    const float critical = attacker->m_fCriticalChance + attacker->m_fCriticalBuffBonus + attacker->m_fCriticalPerkBonus;
    const float miss = attacker->m_fMissChance + attacker->m_fMissCurseBonus + attacker->m_fMissPerkBonus;
    RollOutcome(m_iLastAttackKind == m_iLastDefenceKind, critical, miss);
    // The heroic motivation and tribal curse bonuses served this roll.
    attacker->m_fCriticalBuffBonus = 0;
    attacker->m_fMissCurseBonus = 0;

    // The record starts empty and takes the attacker's flags before they are cleared below. In the
    // other order the panel would show none of the attacker's support actions.
    m_LastHit = SLastHit{};
    m_LastHit.strengthPotion = flags[4] ? 1 : 0;
    m_LastHit.fireClaws = flags[5] ? 1 : 0;
    m_LastHit.infernalWeakness = flags[10] ? 1 : 0;
    // These actions last for one strike, and a miss uses them up as well. The speed flags 1, 8 and
    // 11 are left out because they are spent by the speed check above.
    flags[4] = flags[5] = flags[10] = flags[6] = flags[12] = false;

    const CCombatAttack& attack = *attacker->GetAttackRecord();
    const SStrikeDamage damage = ComputeStrikeDamage(attack, *defender->GetDefenceRecord(), m_iOutcome,
                                                     attacker->m_abyFlags[14] != 0);
    defender->TakeDamage(damage.m_iDamage, damage.m_iBase);
    // Works on a copy, since FinishLastHit completes it through the pointer. It is called after
    // TakeDamage, so the split it receives is the one the defender holds once this strike's damage
    // has been handed over.
    SStrikeHit hit = damage.m_LastHit;
    FinishLastHit(&hit, attack, defender->GetDamageSplit());
    bool* defenderFlags = m_abBuffFlags[1 - attackerSide];
    m_LastHit.miss = hit.m_bMissed ? 1 : 0;
    m_LastHit.attackKind = hit.m_iAttackKind;
    m_LastHit.attack = hit.m_iBase;
    m_LastHit.strengthPotionValue = hit.m_iPotionGain;
    m_LastHit.fireClawsValue = hit.m_iClawsGain;
    m_LastHit.infernalWeaknessValue = hit.m_iWeaknessChange;
    m_LastHit.critical = hit.m_iCriticalGain;
    m_LastHit.defenceKind = hit.m_iDefenceKind;
    m_LastHit.defence = hit.m_iDefenceReduction;
    m_LastHit.endurancePotion = defenderFlags[3] ? 1 : 0;
    m_LastHit.endurancePotionValue = hit.m_iPotionReduction;
    m_LastHit.stoneSkin = defenderFlags[7] ? 1 : 0;
    m_LastHit.stoneSkinValue = hit.m_iSkinReduction;
    m_LastHit.blindingFog = defenderFlags[9] ? 1 : 0;
    m_LastHit.blindingFogValue = hit.m_iFogChange;
    m_LastHit.result = hit.m_iFinal;
    // The defender's one-strike actions go the same way, but only after the record has taken them.
    defenderFlags[3] = defenderFlags[7] = defenderFlags[9] = false;
    if (m_pLastHitPanel)
      m_pLastHitPanel->SetRecord(m_LastHit);

    // Stronger attacks empty more of the bar and cost more energy. Kind 1 with 5 energy costs 2
    // and drains 0.8 of the bar, leaving 0.2; kind 2 takes all 5 and the whole bar. Both are only
    // noted here and take effect at the impact.
    static const float kDrain[3] = {0.5f, 0.8f, 1.0f};
    const int kind = std::clamp(m_iLastAttackKind, 0, 2);
    m_aiPendingCost[attackerSide] = kind == 2 ? attacker->GetEnergy() : kind + 1;
    m_afPendingDrain[attackerSide] = kDrain[kind];
    m_iDamage = damage.m_iDamage;
    m_Camera.m_bStrikePrepared = true;
    // Gives the camera time to arrive. The countdown is running from here on, so the launch test
    // below fails in this same call and succeeds in a later one.
    m_ImpactCountdown.Start(CCombatCamera::MOVE_TIME);
  }

  // Launch, once the camera has reached the attacker.
  if (bothChosen && m_Camera.m_bStrikePrepared && !m_ImpactCountdown.IsRunning()) {
    // Clearing this flag would let the set-up run again, but m_bStrikeLaunched, raised just below,
    // sends the following calls into the impact stage before they get that far.
    m_Camera.m_bStrikePrepared = false;
    attacker->PerformAttack();
    m_bStrikeLaunched = true;
    m_pKomi->SetTurnMark(false);
    m_pMonster->SetTurnMark(false);
    m_pGUI->SetKeepEnergyHighlight(true);
    // The timing tables have one column for Komi and use the combat level for the monster, clamped
    // to 0 to 9: level 12 would use column 9.
    const int index = attackerSide == SIDE_KOMI ? KOMI_INDEX : std::clamp<int>(g_iCombatLevel, 0, 9);
    const int kind = std::clamp(m_iLastAttackKind, 0, 2);
    m_pStrike = m_apStrikes[kind].get();
    m_pStrike->SetChargeTime(m_afStrikeTimes[kind][0][index]);
    m_pStrike->SetFlightTime(m_afStrikeTimes[kind][1][index]);
    m_pStrike->SetImpactTime(m_afStrikeTimes[kind][2][index]);
    // The same countdown now measures the time from launch to impact. Its length depends on the
    // attack kind and on whether the defence was of the same kind.
    m_ImpactCountdown.Start(GetImpactDelay(kind, m_iLastDefenceKind == m_iLastAttackKind));
    const QVec3 from = attacker->GetHandPoint();
    QVec3 to = defender->GetHandPoint();
    // The target takes the height of the attacker's hand so that the strike flies level.
    // UpdateEffects applies the same rule while it is under way.
    to.z = from.z;
    m_pStrike->SetSourcePoint(from);
    m_pStrike->SetTargetPoint(to);
    m_pStrike->SetFlightStart(from.x, from.y, from.z);
    m_pStrike->SetFlightEnd(to.x, to.y, to.z);
    m_pStrike->SetHitKind(m_iOutcome);
    m_pStrike->Start(attackerSide == SIDE_KOMI);
  }
}

// Applies a helper's chosen action and starts its effect. A type outside 0 to 12 has no flag slot
// and changes nothing.
void CCombat::LandSupportAction(bool luna, int type) {
  if (type < 0 || type > 12)
    return;
  auto* buff = new CCombatBuff(type);
  buff->Start();
  // Types 9 to 12 are the curses. The comparison below covers all four cases: Luna with type 3
  // reaches Komi, Luna with 10 the monster, Matt with 3 the monster, Matt with 10 Komi.
  const bool curse = type >= 9;
  // Luna's curses land on the monster, Matt's on Komi; everything else on the
  // helper's own side.
  const int target = luna == curse ? SIDE_MONSTER : SIDE_KOMI;
  Fighter(target)->AddBuff(buff);
  m_abBuffFlags[target][type] = true;
  m_iFlashSide = target;
  // While the flash is on, DriveAction keeps going to ResolveAction and does not reach its own
  // ending. A support action is therefore ended by UpdateEffects, when the effect has run out.
  m_bFlash = true;
  m_pGUI->CloseSupportMenus();
  // With the bar empty, the calls to ResolveAction during the flash no longer see this helper's
  // turn and cannot play a second action.
  m_apBars[luna ? BAR_LUNA : BAR_MATT]->SetFraction(0);

  const int own = luna ? SIDE_KOMI : SIDE_MONSTER;
  const QVec3 ownBody = Fighter(own)->GetBodyPoint();
  const QVec3 otherBody = Fighter(1 - own)->GetBodyPoint();
  QVec3 at;
  // Types 0 to 4, 5 to 8 and 9 to 12 each have their own effect. It appears at the fighter the
  // action lands on: the helper's own for the first two groups, the opponent for curses. The size
  // comes from the helper's own fighter in every case.
  if (type <= 4) {
    m_pHelpFx = m_apHelpFx[0].get();
    at = luna ? ownBody + QVec3(0, 0, 10) : ownBody;
  } else if (type <= 8) {
    m_pHelpFx = m_apHelpFx[1].get();
    at = ownBody + QVec3(0, 0, 50);
  } else {
    m_pHelpFx = m_apHelpFx[2].get();
    at = otherBody + QVec3(0, 0, 50);
  }
  m_pHelpFx->SetPosition(at);
  m_pHelpFx->SetSize(Fighter(own)->GetEffectScale());
  m_pHelpFx->Start(type, 2.0f);
  // ResolveAction spends the flags of the other eleven types but has no stage for 0 and 2. Left
  // set, these two would show as carried for the rest of the fight.
  if (type == 0 || type == 2)
    m_abBuffFlags[target][type] = false;
  if (!luna)
    SetBarDuration(SIDE_MONSTER, m_afBaseDuration[SIDE_MONSTER] * static_cast<float>(m_pMonster->GetBaseSpeed()) /
                                     static_cast<float>(m_pMonster->GetTotalSpeed()));
  // No strike took place, so the fighter's own bar must not drain for this action.
  m_afPendingDrain[own] = 0;
  m_Camera.m_bStrikePrepared = false;
  m_bStrikeLaunched = false;
  m_bResolved = true;
  m_fDrainStart = Ostrel_GetTime();
}

// Runs on each step of an action: it steers the camera along with the strike, hands over to
// ResolveAction until the result is settled, then waits for everything to come to rest.
void CCombat::DriveAction(float) {
  const bool moving = m_Camera.IsMoving();
  const bool shaking = m_Camera.IsShaking();
  if (m_pStrike->IsFlying() && !moving) {
    if (m_bAttackerKomi)
      m_Camera.MoveTo(0.35f, 2, 4);
    else
      m_Camera.MoveTo(0.35f, 4, 2);
  }
  if (m_pStrike->IsCharging() && !shaking && !m_Camera.IsMoving())
    m_Camera.SetShake(true, 0.1f);
  else if (m_pStrike->IsFlying() && m_Camera.IsShaking())
    m_Camera.SetShake(false, 0);

  // Everything below belongs to a strike that has landed. An unsettled action or a running flash
  // stops here.
  if (!m_bResolved || m_bFlash) {
    ResolveAction();
    return;
  }

  // A hit shakes the camera harder than the charging did, and a miss leaves it still. The shake
  // goes on until the strike is no longer active.
  if (m_pStrike->IsImpacting() && m_iOutcome != OUTCOME_MISS && !m_Camera.IsShaking() && !m_Camera.IsMoving())
    m_Camera.SetShake(true, 1.0f);
  else if (m_Camera.IsShaking() && !m_pStrike->IsActive())
    m_Camera.SetShake(false, 0);

  // The bars may resume only when both models, the strike and the camera are at rest; otherwise a
  // new turn could begin over the end of this one. With a defeated fighter the camera circles the
  // point between the two instead of moving back.
  if (m_pKomi->IsModelIdle() && m_pMonster->IsModelIdle() && !m_pStrike->IsActive() && !m_Camera.IsMoving()) {
    m_iPhase = PHASE_RESOLVED;
    const QVec3 middle = (m_pKomi->GetPosition() + m_pMonster->GetPosition()) * 0.5f + QVec3(0, 0, 30);
    if (m_pMonster->IsDefeated())
      m_Camera.CircleAround(15, 4, middle);
    else if (m_pKomi->IsDefeated())
      m_Camera.CircleAround(15, 2, middle);
    else
      m_Camera.MoveTo(CCombatCamera::MOVE_TIME, 0, 5);
    EndAction();
  }
}

// Common end of strikes, from DriveAction, and of support actions, from UpdateEffects. Once
// m_bActionUnderWay is false, StepFight looks for the next turn.
void CCombat::EndAction() {
  ResumeBars();
  m_bResolved = false;
  m_bAttackerKomi = false;
  m_bActionUnderWay = false;
}

// The shake grows while the strike charges and fades afterwards: a quarter of the way through, the
// strength is 0.25 when charging and 0.75 at the impact.
void CCombat::UpdateCameraShake() {
  if (!m_Camera.IsShaking() || !m_pStrike)
    return;
  const float p = m_pStrike->GetPhaseProgress();
  m_Camera.SetShakeStrength(m_pStrike->IsCharging() ? p : 1 - p);
}

void CCombat::UpdateEffects(float dt) {
  if (m_pSpaceFx) {
    QVec3 direction;
    m_FlightCamera.GetDirection(&direction);
    m_pSpaceFx->Update(dt, m_FlightCamera.GetPosition(), direction);
  }
  if (m_pStrike && m_pKomi && m_pMonster) {
    // The hands move with the models, so both end points are taken afresh on each call. When Komi
    // is not the attacker the strike runs from the monster's side.
    const bool komi = m_bAttackerKomi;
    const QVec3 from = komi ? m_pKomi->GetHandPoint() : m_pMonster->GetHandPoint();
    QVec3 to = komi ? m_pMonster->GetHandPoint() : m_pKomi->GetHandPoint();
    to.z = from.z;
    m_pStrike->SetSourcePoint(from);
    m_pStrike->SetTargetPoint(to);
    m_pStrike->Update();
  }
  for (auto& fx : m_apHelpFx)
    if (fx)
      fx->Update(dt);
  if (!m_bFlash || !m_pHelpFx)
    return;
  CLightPair& flashed = m_aLights[m_iFlashSide == SIDE_KOMI ? 1 : 2];
  // The effect is over: both lights go back to their resting colours of 40 and 70, and the support
  // action ends. m_bFlash is cleared so that this happens once.
  if (!m_pHelpFx->IsRunning()) {
    const QVec3 centre = m_Camera.GetCentre();
    m_aLights[1].Set(centre, QVec3(40, 40, 40), QVec3(70, 70, 70));
    m_aLights[2].Set(centre, QVec3(40, 40, 40), QVec3(70, 70, 70));
    m_bFlash = false;
    EndAction();
    return;
  }
  const float p = m_pHelpFx->GetProgress();
  // The flash fills the last fifth of the effect. b falls from 2 to 0: at 0.8 the colours are
  // doubled to 80 and 140, at 0.9 they are 60 and 105, and at 1 they are back at 40 and 70.
  if (p >= 0.8f) {
    const float b = 1 - ((p - 0.8f) / 0.2f - 0.5f) * 2;
    flashed.Set(m_Camera.GetCentre(), QVec3(1, 1, 1) * (40 + 20 * b), QVec3(1, 1, 1) * (70 + 35 * b));
  }
}

void CCombat::PauseBars() {
  const int barCount = m_iMode == 1 ? 4 : 3;
  for (int bar = 0; bar < barCount; ++bar)
    m_apBars[bar]->Pause();
  m_pGUI->HideLunaSupportBar();
  if (m_iMode == 1)
    m_pGUI->HideMattSupportBar();
}

// Once a fighter is defeated the bars stay paused and the support bars hidden, even though
// EndAction still calls this after the last strike.
void CCombat::ResumeBars() {
  if (m_pKomi->IsDefeated() || m_pMonster->IsDefeated())
    return;
  const int barCount = m_iMode == 1 ? 4 : 3;
  for (int bar = 0; bar < barCount; ++bar)
    m_apBars[bar]->Resume();
  m_pGUI->ShowLunaSupportBar();
  if (m_iMode == 1)
    m_pGUI->ShowMattSupportBar();
}

void CCombat::UpdateBarDrains(float) {
  for (int side = 0; side < 2; ++side) {
    if (!m_abDraining[side])
      continue;
    const float progress = std::min(1.0f, (Ostrel_GetTime() - m_fDrainStart) / DRAIN_TIME);
    m_afDrainProgress[side] = progress;
    m_apBars[side]->SetFraction(1 - progress * m_afPendingDrain[side]);
    // The pending amount must be cleared: the next impact starts a drain for each side where it is
    // not zero, and that would include this one.
    if (progress >= 1) {
      m_abDraining[side] = false;
      m_afPendingDrain[side] = 0;
      m_afDrainProgress[side] = 0;
    }
  }
}

// Scales a filling bar to at most 95 per cent, so that it looks full only when the fighter's turn
// has come.
float CCombat::ShownBarValue(int side) const {
  const CCombatant* f = Fighter(side);
  const float fraction = m_apBars[side]->GetFraction();
  if (f->IsAttacking())
    return 1;
  // Bridges the time from the launch to the end of the drain. The scale slides from 1 to 0.95 with
  // the progress, so the shown value does not jump when the normal scale takes over: a bar drained
  // to 0.5 ends at 0.475 either way.
  const bool ownStrike = m_bStrikeLaunched && (side == SIDE_KOMI) == m_bAttackerKomi;
  if (ownStrike || m_abDraining[side])
    return fraction * (1 - 0.05f * m_afDrainProgress[side]);
  return fraction * 0.95f;
}

void CCombat::FillStatsValues(int* v, const CCombatant& f) const {
  v[CFighterStatsPanel::HEALTH] = f.GetHealth();
  v[CFighterStatsPanel::MAX_HEALTH] = f.GetMaxHealth();
  v[CFighterStatsPanel::AGILITY] = f.GetTotalSpeed();
  v[CFighterStatsPanel::STRENGTH] = f.GetTotalAttack();
  v[CFighterStatsPanel::ENDURANCE] = f.GetTotalEndurance();
  v[CFighterStatsPanel::QUICK_LEVEL] = f.GetKindLevel(0);
  v[CFighterStatsPanel::STRONG_LEVEL] = f.GetKindLevel(1);
  v[CFighterStatsPanel::MEGA_LEVEL] = f.GetKindLevel(2);
  v[CFighterStatsPanel::CRITICAL] = f.GetCriticalPercent();
  v[CFighterStatsPanel::MISS] = f.GetMissPercent();
  // Food and mood are fractions shown as whole percentages, with the rest cut off: 0.758 becomes
  // 75.
  v[CFighterStatsPanel::FOOD] = static_cast<int>(f.GetFood() * 100);
  v[CFighterStatsPanel::MOOD] = static_cast<int>(f.GetMood() * 100);
  v[CFighterStatsPanel::AGILITY_SIGN] = f.GetSpeedBonusSign();
  v[CFighterStatsPanel::STRENGTH_SIGN] = f.GetAttackBonusSign();
  v[CFighterStatsPanel::ENDURANCE_SIGN] = f.GetDefenceBonusSign();
  v[CFighterStatsPanel::CRITICAL_SIGN] = f.GetCriticalBonusSign();
  v[CFighterStatsPanel::MISS_SIGN] = f.GetMissBonusSign();
}

// Copies the state of both sides into the interface and the stats panels. Matt's helper and bar
// are read for the monster's side in every mode, so both must exist even when mode 1 is not being
// played.
void CCombat::FillInterface() {
  for (int side = 0; side < 2; ++side) {
    const CCombatant* f = Fighter(side);
    const CCombatHelper* helper = side == SIDE_KOMI ? static_cast<const CCombatHelper*>(m_pLunaHelper.get())
                                                    : static_cast<const CCombatHelper*>(m_pMattHelper.get());
    SCombatGUIStatus& status = side == SIDE_KOMI ? m_pGUI->GetPetStatus() : m_pGUI->GetEnemyStatus();
    if (side == SIDE_KOMI) {
      if (m_pKomi->IsAttacking() || m_pKomi->IsDefending())
        status.m_iHighlightedLeaf = m_pKomi->GetMenuSelection();
      else if (m_apBars[BAR_LUNA]->IsFull())
        status.m_iHighlightedLeaf = m_pLunaHelper->GetHighlightedLeaf();
      else
        status.m_iHighlightedLeaf = 0;
    } else {
      status.m_iHighlightedLeaf = -1;
    }
    status.m_fHealth = f->GetMaxHealth() > 0 ? static_cast<float>(f->GetHealth()) / static_cast<float>(f->GetMaxHealth())
                                             : 0;
    status.m_fAttackBar = ShownBarValue(side);
    status.m_iEnergy = f->GetEnergy();
    status.m_fSupportBar = m_apBars[side == SIDE_KOMI ? BAR_LUNA : BAR_MATT]->GetFraction();
    status.m_iLevel = f->GetLevel();
    int count = 0;
    // Walks the thirteen action types. A slot without a buff reports type 1, so m_abCarries rather
    // than the type tells whether an action is carried.
    for (int i = 0; i < 13; ++i) {
      status.m_abCarries[i] = m_abBuffFlags[side][i];
      const CCombatBuff* buff = f->GetBuff(i);
      status.m_aiBuffTypes[i] = buff ? buff->GetType() : 1;
      count += buff ? 1 : 0;
      status.m_aiCounts[i] = helper->GetCount(i);
    }
    // ResolveAction reads this count on a later step to hold each side to four buffs.
    m_aiBuffCount[side] = count;
    if (m_apStats[0])
      FillStatsValues(m_apStats[0]->GetValues(side), *f);
    if (m_apStats[1])
      FillStatsValues(m_apStats[1]->GetValues(side), *f);
  }
}

void CCombat::UpdatePanels(float dt) {
  for (auto& panel : m_apStats)
    if (panel)
      panel->Update(dt);
  if (m_pLastHitPanel)
    m_pLastHitPanel->Update(dt);
  CFighterStatsPanel* yours = m_apStats[0].get();
  CFighterStatsPanel* enemy = m_apStats[1].get();
  const bool strikeShowing = m_pStrike && m_pStrike->IsActive();
  const bool battleCamera = m_Camera.GetState() == CCombatCamera::STATE_BATTLE;
  const bool lastHitOpen = m_pLastHitPanel && m_pLastHitPanel->GetState() != CPanelFade::HIDDEN;
  // The stats panels give way to a strike, to the last-hit panel and to any view other than the
  // battle. The hiding is repeated on each step while one of these holds.
  if (strikeShowing || lastHitOpen || !battleCamera || m_iPhase == PHASE_STRIKE || m_iPhase == PHASE_BANNER_CLOSED) {
    if (yours)
      m_pGUI->HideStatsPanel(yours, 0);
    if (enemy)
      m_pGUI->HideStatsPanel(enemy, 1);
  } else {
    if (yours && g_KeysBattles.YourStats) {
      // The panel is open while its key is held. The latch lets one press open it once; releasing
      // the key closes it and rearms the latch.
      if (g_KeysBattles.YourStats->IsDown() && !m_bYourStatsLatch) {
        m_pGUI->ShowStatsPanel(yours, 0);
        m_bYourStatsLatch = true;
      } else if (!g_KeysBattles.YourStats->IsDown()) {
        m_pGUI->HideStatsPanel(yours, 0);
        m_bYourStatsLatch = false;
      }
    }
    if (enemy && g_KeysBattles.EnemyStats) {
      if (g_KeysBattles.EnemyStats->IsDown() && !m_bEnemyStatsLatch) {
        m_pGUI->ShowStatsPanel(enemy, 1);
        m_bEnemyStatsLatch = true;
      } else if (!g_KeysBattles.EnemyStats->IsDown()) {
        m_pGUI->HideStatsPanel(enemy, 1);
        m_bEnemyStatsLatch = false;
      }
    }
  }
  if (m_pLastHitPanel && g_KeysBattles.LastStats) {
    // The last-hit panel waits until both stats panels have faded out completely, just as they
    // wait for it, so the two kinds are not opened over each other.
    const bool statsShowing = (yours && yours->GetState() != CPanelFade::HIDDEN) ||
                              (enemy && enemy->GetState() != CPanelFade::HIDDEN);
    const bool allowed = !strikeShowing && !statsShowing && battleCamera && m_iPhase != PHASE_STRIKE &&
                         m_iPhase != PHASE_BANNER_CLOSED;
    if (g_KeysBattles.LastStats->IsDown() && allowed)
      m_pLastHitPanel->Show();
    else
      m_pLastHitPanel->Hide();
  }

  // Turn marks once the chooser's menu leaf has appeared.
  if (m_bActionUnderWay && !m_bResolved) {
    for (int side = 0; side < 2; ++side) {
      CCombatant* f = Fighter(side);
      if (!f->IsAttacking() && !f->IsDefending())
        continue;
      const int kind = f->IsAttacking() ? 1 : 2;
      // The mark waits until the menu has swung in and the camera is still, and is not set once
      // the choice is made. ResolveAction sets the marks from then on.
      if (m_pGUI->GetFighterMenuState(side, kind) == CCombatGUI::BAR_SHOWN && !f->HasChosen() &&
          m_Camera.GetState() == CCombatCamera::STATE_BATTLE && !m_Camera.IsMoving())
        f->SetTurnMark(true);
    }
  }
  // The monster may choose while its attack or defence menu is up or appearing. Without a created
  // interface there is no menu to wait for, so the permission is given straight away; otherwise it
  // is withdrawn until a menu shows.
  const bool monsterLeaf = IsMenuUp(m_pGUI->GetFighterMenuState(1, 1)) || IsMenuUp(m_pGUI->GetFighterMenuState(1, 2));
  if (!monsterLeaf && !m_pGUI->IsCreated()) {
    m_pMonster->SetStrategyPermission(true);
  } else if (!monsterLeaf) {
    m_pMonster->SetTurnMark(false);
    m_pMonster->SetStrategyPermission(false);
  } else {
    m_pMonster->SetStrategyPermission(true);
  }
}

void CCombat::UpdateMenuMode() {
  // Who acts is shown by the portraits: the acting side bright, the others dimmed.
  const bool komi = m_pKomi->IsAttacking() || m_pKomi->IsDefending();
  const bool monster = m_pMonster->IsAttacking() || m_pMonster->IsDefending();
  // Luna's bar can be full while a fighter acts, so a full bar alone does not make it her turn.
  const bool luna = !komi && !monster && m_bActionUnderWay && m_apBars[BAR_LUNA]->IsFull();
  if (!m_bActionUnderWay || m_bBattleOver) {
    m_pGUI->SetPortraitBright(CCombatGUI::PORTRAIT_PET);
    m_pGUI->SetPortraitBright(CCombatGUI::PORTRAIT_LUNA);
    m_pGUI->SetPortraitBright(CCombatGUI::PORTRAIT_ENEMY);
    return;
  }
  komi ? m_pGUI->SetPortraitBright(CCombatGUI::PORTRAIT_PET) : m_pGUI->SetPortraitDim(CCombatGUI::PORTRAIT_PET);
  luna ? m_pGUI->SetPortraitBright(CCombatGUI::PORTRAIT_LUNA) : m_pGUI->SetPortraitDim(CCombatGUI::PORTRAIT_LUNA);
  monster ? m_pGUI->SetPortraitBright(CCombatGUI::PORTRAIT_ENEMY) : m_pGUI->SetPortraitDim(CCombatGUI::PORTRAIT_ENEMY);
}

// Waits until both models are idle, so that the last reaction has played out before the result
// appears. m_bBattleOver makes sure that rewards, mood and the win count are applied once.
void CCombat::CheckBattleEnd() {
  if (m_bBattleOver || !m_pKomi->IsModelIdle() || !m_pMonster->IsModelIdle())
    return;
  // Komi's defeat is tested first, so if both fighters are down the battle counts as lost.
  const bool komiLost = m_pKomi->IsDefeated();
  if (!komiLost && !m_pMonster->IsDefeated())
    return;
  m_iPhase = PHASE_DECIDED;
  m_bBattleOver = true;
  m_bKomiLost = komiLost;
  SPetRecord& pet = CPetStats::GetInstance()->Record();
  float mood = m_pKomi->GetMood(), food = m_pKomi->GetFood();
  // Mood and food stay within 0 to 1: a loss with mood 0.2 leaves 0 rather than -0.15, and a win
  // with 0.9 stops at 1. Food falls either way, by 0.25 after a loss and 0.1 after a win.
  if (komiLost) {
    mood = std::max(0.0f, mood - 0.35f);
    food = std::max(0.0f, food - 0.25f);
    m_pMonster->Rejoice();
    if (m_pRewards)
      ApplyRewards(false);
    PlaySound(IsStrongMonster(m_pMonster->GetKind()) ? SND_STRONG_WINS : SND_WEAK_WINS);
  } else {
    mood = std::min(1.0f, mood + 0.15f);
    food = std::max(0.0f, food - 0.1f);
    m_pKomi->Rejoice();
    if (m_pRewards)
      ApplyRewards(true);
    CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
    slot.SetInt(CSaveSlot::OFS_BATTLES_WON, slot.GetInt(CSaveSlot::OFS_BATTLES_WON) + 1);
    PlaySound(SND_KOMI_WINS);
  }
  // The new values go both to the fighter's stats, where food is stored as energy, and to the pet
  // record. This has to come before the card is refreshed, or it could show the values from before
  // the battle.
  m_pKomi->GetStats().SetMood(mood);
  m_pKomi->GetStats().SetEnergy(food);
  pet.mood = mood;
  pet.food = food;
  if (m_pInventory)
    if (CPetCard* card = m_pInventory->GetPetCard())
      card->RefreshStats();
  if (m_pRewards)
    m_pRewards->Show();
  m_bBannerUp = true;
  ShowContinueHint();
}
