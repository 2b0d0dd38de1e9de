// CCombat: the battle game mode. Komi, Luna's pet, fights one monster (the kind
// g_iCombatLevel names) in an arena, paced by four turn time bars: Komi's and the
// monster's start strikes, Luna's (and in the arena Matt's) start support actions.
// CCombatInWorld ("CombatInWorld", mode 0) is a fight started in the world,
// CCombatInArena ("CombatInArena", mode 1) an arena fight with Matt on the
// monster's side and the final-battle game-over screen.
//
// Files: Combat.cpp (members, Load, Unload, Activate, the intro and the update
// routines, Render), CombatTurns.cpp (the turn engine: bars, turns, strikes,
// support actions, effects, interface feed, battle end), CombatEnd.cpp (the end
// sequence, experience and the write-back of potions).
//
// Main thread only; Load runs while the loading screen's thread draws.
#pragma once
#include <cstdint>
#include <memory>

#include "combat/CCombatCamera.h"
#include "combat/CCombatRewards.h"
#include "combat/CFighterPanels.h"
#include "game/CMiniGame.h"
#include "scene/freeflightcamera.h"
#include "scene/lightpair.h"
#include "scene/mouseinput.h"
#include "world/gesture.h"

class CCombatCave;
class CCombatEnemy;
class CCombatGUI;
class CCombatGUIWidgets;
class CCombatPet;
class CCombatTimeBar;
class CCombatant;
class CEnemyHelper;
class CFighterStatsPanel;
class CGameOverScreen;
class CHelpFx;
class CInventoryManager;
class CKamehameStrikeFx;
class CMiniGamePause;
class CMyFont;
class CPetHelper;
class CScreenCurtains;
class CSoundRes;
class CSpaceFx;
class CSpaceParticleFactory;

class CCombat : public CMiniGame, public CCombatCameraListener {
 public:
  // The battle's sounds, in the order they are looked up.
  enum {
    SND_KOMI_TURN, SND_MONSTER_TURN, SND_LUNA_TURN, SND_MATT_TURN,
    SND_DEFENCE_KOMI_GOOD, SND_DEFENCE_KOMI_BAD, SND_DEFENCE_WEAK_GOOD, SND_DEFENCE_WEAK_BAD,
    SND_DEFENCE_STRONG_GOOD, SND_DEFENCE_STRONG_BAD, SND_MISS, SND_KOMI_WINS, SND_STRONG_WINS,
    SND_WEAK_WINS, SND_GOT_ONLY_MONEY, SND_GOT_ITEM_AND_MONEY, SND_COUNT
  };
  static const char* const SOUND_NAMES[SND_COUNT];
  // The bars.
  enum { BAR_KOMI = 0, BAR_MONSTER = 1, BAR_LUNA = 2, BAR_MATT = 3, BAR_COUNT = 4 };
  // Phases read by the interface panels.
  enum { PHASE_START = 0, PHASE_RESOLVED = 1, PHASE_STRIKE = 2, PHASE_DECIDED = 3, PHASE_BANNER_CLOSED = 4,
         PHASE_LEAVING = 5 };
  // Strike-time table: [attack kind][0 charge, 1 flight, 2 impact][attacker 0..8, 9 Komi].
  static constexpr int KOMI_INDEX = 9;
  static constexpr float DRAIN_TIME = 1.0f;
  static constexpr float MATT_WAIT = 0.3f;
  static const char* const POTION_NAMES[4];  // slots 4, 3, 2, 1

  // `mode` 0 in the world, 1 in the arena. Fills the strike-time table.
  explicit CCombat(int mode);
  ~CCombat() override;

  // The resource lists, the arenas, the fonts and screens and the battle itself
  // (LoadBattle), under the "CombatInWorld" loading screen. True when the
  // common list "Combat\Common\Config\res.xml" loaded.
  bool Load() override;
  // Everything Load made, the potions written back to Luna's record, the lists
  // unloaded.
  void Unload() override;
  bool Activate() override;
  void Deactivate() override {}
  // Runs the current update routine (the intro wait or the battle).
  void Update() override;
  void Render() override;
  // Never called: ends the program with "Action button inicialization not implemented".
  void InitActionButton() override;

  // The battle's own parts (steps of Load that need no screen, font or list of
  // their own): camera, fighters and the perks they pass on, bars, helpers, the
  // interface, the strike and help effects and the space effect. Needs the
  // fighters' resource lists loaded. Load calls it; tests call it alone.
  void LoadBattle();
  // Its counterpart: everything LoadBattle made, deleted.
  void UnloadBattle();

  // The update routines.
  void UpdateIntroWait();
  void UpdateBattle();
  bool IsInIntroWait() const { return m_pfnUpdate == &CCombat::UpdateIntroWait; }

  // Camera callbacks.
  QVec3 GetMonsterPosition() override;
  void OnIntroSpiralDone() override;
  void OnMonsterSpiralDone() override;
  void ShowStartHint() override;
  void OnCameraMoveDone() override;

  // The turn engine.
  void StepFight(float dt);
  void RechargeSupportBars();
  void StartTurns();
  void ResolveAction();
  // Luna's or Matt's turn ends without an action: nothing on the helper's pages can
  // be played. Its bar empties and the bars run again.
  void EndSupportTurn(int bar, int side);
  void DriveAction(float dt);
  void UpdateEffects(float dt);
  void PauseBars();
  void ResumeBars();
  void UpdateBarDrains(float dt);
  void FillInterface();
  void UpdatePanels(float dt);
  void CheckBattleEnd();
  void RollOutcome(bool sameKind, float criticalChance, float missChance);
  void UpdateCameraShake();
  void UpdateMenuMode();

  // The end of the battle.
  void UpdateEndSequence();
  void GiveExperience();
  void ShowContinueHint();
  void HideHint();
  // Writes the helper's potion counts back into Luna's record.
  void WritePotionsBack();

  // The defender's reaction code of a strike outcome: miss 0, defended critical 2,
  // critical 4, defended 1, plain hit 3.
  static int ReactionCodeOf(int outcome);
  // The sound of a reaction: "Miss" for 0, the defender's good-defence sound for 1
  // and 2, its bad-defence sound for 3 to 5 (Komi's, a strong monster's or a weak one's).
  static int DefenceSoundOf(int code, bool komiDefends, bool strongMonster);
  // A support action the helper picked (Luna's or Matt's) lands: the buff entry,
  // the carried flag, the flash and the help effect; the action is resolved.
  void LandSupportAction(bool luna, int type);

  // The experience of monster kind `kind` (0 for anything but 0..8) and the factor
  // of a pet level: 3 - level x 0.06666667 below level 30, rounded to a float, else 1.
  static int GetKindExperience(int kind);
  static float GetLevelFactor(int level);
  // The points a won fight gives a pet of that level: the integer part of the
  // float factor times the kind's experience, the product taken exactly.
  static int GetExperiencePoints(int level, int kind);
  float GetStrikeTime(int attackKind, int phase, int attacker) const;
  // The impact delay of an attack kind: same kinds or different kinds.
  static float GetImpactDelay(int attackKind, bool sameKind);

  // State for the viewer, the samples and the tests.
  int GetMode() const { return m_iMode; }
  int GetPhase() const { return m_iPhase; }
  bool IsBattleOver() const { return m_bBattleOver; }
  bool IsActionUnderWay() const { return m_bActionUnderWay; }
  bool IsResolved() const { return m_bResolved; }
  bool IsStrikeLaunched() const { return m_bStrikeLaunched; }
  bool IsStrikePrepared() const { return m_Camera.m_bStrikePrepared; }
  bool IsFlashRunning() const { return m_bFlash; }
  bool IsAttackerKomi() const { return m_bAttackerKomi; }
  bool AreRewardsGiven() const { return m_bRewardsGiven; }
  bool IsContinueHintShown() const { return m_bContinueHint; }
  bool IsBannerUp() const { return m_bBannerUp; }
  bool IsShowGUI() const { return m_bShowGUI; }
  int GetOutcome() const { return m_iOutcome; }
  int GetLastAttackKind() const { return m_iLastAttackKind; }
  int GetLastDefenceKind() const { return m_iLastDefenceKind; }
  int GetDamage() const { return m_iDamage; }
  int GetPendingCost(int side) const { return m_aiPendingCost[side]; }
  float GetPendingDrain(int side) const { return m_afPendingDrain[side]; }
  bool GetBuffFlag(int side, int type) const { return m_abBuffFlags[side][type]; }
  int GetBuffCount(int side) const { return m_aiBuffCount[side]; }
  float GetBaseDuration(int side) const { return m_afBaseDuration[side]; }
  const SLastHit& GetLastHit() const { return m_LastHit; }
  CCombatPet* GetKomi() const { return m_pKomi.get(); }
  CCombatEnemy* GetMonster() const { return m_pMonster.get(); }
  CCombatTimeBar* GetBar(int bar) const { return m_apBars[bar].get(); }
  CPetHelper* GetLunaHelper() const { return m_pLunaHelper.get(); }
  CEnemyHelper* GetMattHelper() const { return m_pMattHelper.get(); }
  CCombatGUI* GetInterface() const { return m_pGUI.get(); }
  CCombatCamera& GetCameraController() { return m_Camera; }
  CFreeFlightCamera& GetCamera() { return m_FlightCamera; }
  CKamehameStrikeFx* GetStrikeFx() const { return m_pStrike; }
  CHelpFx* GetHelpFx() const { return m_pHelpFx; }
  CCombatRewards* GetRewards() const { return m_pRewards.get(); }
  CInventoryManager* GetInventory() const { return m_pInventory.get(); }
  CMiniGamePause* GetPause() const { return m_pPause.get(); }
  CGameOverScreen* GetGameOver() const { return m_pGameOver.get(); }
  CFighterStatsPanel* GetStatsPanel(int i) const { return m_apStats[i].get(); }
  CLastHitPanel* GetLastHitPanel() const { return m_pLastHitPanel.get(); }
  CMouseSpin& GetMouseSpin() { return m_MouseSpin; }
  const CLightPair& GetLights(int i) const { return m_aLights[i]; }
  CCountdown& GetImpactCountdown() { return m_ImpactCountdown; }
  CCountdown& GetMattCountdown() { return m_MattCountdown; }
  CCombatCave* GetArena(int i) const { return m_apArenas[i].get(); }
  bool IsSmallArenaDrawn() const { return m_bSmallArenaDrawn; }

  // Debug variables.
  bool m_bRestart = false;
  bool m_bDebugInfo = false;
  float m_LunaBarCoef = 1.0f;

 protected:
  // The sides of the per-fighter arrays.
  enum { SIDE_KOMI = 0, SIDE_MONSTER = 1 };

  void LoadLists();
  void UnloadLists();
  void LookUpSounds();
  void PlaySound(int sound) const;
  // Luna's and Matt's helper counts at Load.
  void SetHelperCounts();
  CCombatant* Fighter(int side) const;
  void EndAction();
  // The shown bar value of a fighter.
  float ShownBarValue(int side) const;
  void FillStatsValues(int* values, const CCombatant& fighter) const;
  void SetBarDuration(int side, float duration);
  // Settles the stakes on Luna's record and mirrors a loss in the grid and the
  // helper's potion counts.
  void ApplyRewards(bool won);
  // Whether the grid can take one more of the item (a cell holding it or a free one).
  bool GridHasRoom(const char* item);
  // Asks the game logic to leave and records the result; false when the game logic
  // refused (a switch already under way): it is asked again on a later frame.
  bool LeaveWithResult(int reason, int value);
  // The player confirmed the end: the interface slides out, then the mode leaves
  // with the reason and result (UpdateLeaving); `stopScripts` also stops the
  // conversations once the exit is accepted.
  void RequestLeave(int reason, int value, bool stopScripts = false);
  void UpdateLeaving();
  void UpdateLost(bool proceed);
  void UpdateWon(bool proceed);

  int m_iMode;
  void (CCombat::*m_pfnUpdate)() = &CCombat::UpdateBattle;

  // Camera and lights: scene, Komi, monster.
  CFreeFlightCamera m_FlightCamera;
  CCombatCamera m_Camera;
  CLightPair m_aLights[3];
  std::unique_ptr<CCombatCave> m_apArenas[2];
  bool m_bSmallArenaDrawn = false;

  std::unique_ptr<CCombatPet> m_pKomi;
  std::unique_ptr<CCombatEnemy> m_pMonster;
  std::unique_ptr<CCombatTimeBar> m_apBars[BAR_COUNT];
  float m_afBaseDuration[2] = {};
  std::unique_ptr<CPetHelper> m_pLunaHelper;
  std::unique_ptr<CEnemyHelper> m_pMattHelper;

  std::unique_ptr<CCombatGUIWidgets> m_pWidgets;
  std::unique_ptr<CCombatGUI> m_pGUI;
  std::unique_ptr<CFighterStatsPanel> m_apStats[3];
  std::unique_ptr<CLastHitPanel> m_pLastHitPanel;
  std::unique_ptr<CScreenCurtains> m_pCurtains;
  std::unique_ptr<CMiniGamePause> m_pPause;
  std::unique_ptr<CGameOverScreen> m_pGameOver;
  std::unique_ptr<CCombatRewards> m_pRewards;
  std::unique_ptr<CInventoryManager> m_pInventory;
  std::unique_ptr<CMyFont> m_pFont;

  std::unique_ptr<CKamehameStrikeFx> m_apStrikes[3];  // fast, strong, mega
  CKamehameStrikeFx* m_pStrike = nullptr;
  std::unique_ptr<CSpaceParticleFactory> m_pSpaceFactory;
  std::unique_ptr<CSpaceFx> m_pSpaceFx;
  std::unique_ptr<CHelpFx> m_apHelpFx[3];  // potion, buff, curse
  CHelpFx* m_pHelpFx = nullptr;

  CSoundRes* m_apSounds[SND_COUNT] = {};
  CMouseSpin m_MouseSpin;

  // Turn engine.
  float m_afStrikeTimes[3][3][10] = {};
  bool m_bActionUnderWay = false;
  bool m_bStrikeLaunched = false;
  bool m_bResolved = false;
  bool m_bAttackerKomi = false;
  int m_iOutcome = 0;
  int m_iLastAttackKind = 0;
  int m_iLastDefenceKind = 0;
  int m_iDamage = 0;
  int m_aiPendingCost[2] = {};
  float m_afPendingDrain[2] = {};
  bool m_abDraining[2] = {};
  float m_afDrainProgress[2] = {};
  float m_fDrainStart = 0;
  CCountdown m_ImpactCountdown;
  CCountdown m_MattCountdown;
  bool m_bMattPageWasOpen = false;
  bool m_bMattArmed = false;
  int m_aiBuffCount[2] = {};
  bool m_abBuffFlags[2][13] = {};
  bool m_abSpeedLatch[2] = {};
  bool m_bFlash = false;
  int m_iFlashSide = SIDE_KOMI;
  SLastHit m_LastHit{};
  // Key latches of the statistics panels.
  bool m_bYourStatsLatch = false;
  bool m_bEnemyStatsLatch = false;

  // Battle state.
  bool m_bBattleOver = false;
  int m_iPhase = PHASE_START;
  bool m_bRewardsGiven = false;
  bool m_bContinueHint = false;
  bool m_bBannerUp = false;
  bool m_bKomiLost = false;
  CCombatRewards::SChange m_WonChange;
  bool m_bKeepWonItem = false;
  // A confirmed leave waiting for the interface to close and the exit to be accepted.
  bool m_bLeaving = false;
  int m_iLeaveReason = 0;
  int m_iLeaveValue = 0;
  bool m_bStopScriptsOnLeave = false;
};

class CCombatInWorld : public CCombat {
 public:
  CCombatInWorld();
};

class CCombatInArena : public CCombat {
 public:
  CCombatInArena();
};
