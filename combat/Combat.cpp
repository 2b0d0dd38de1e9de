// The battle mode: its members, loading and unloading, activation, the intro, the
// two update routines and the frame's drawing.
#include "combat/Combat.h"

#include <cstdio>
#include <ctime>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Common/Debug/VarManager/CDebugVarManager.h"
#include "Ostrel/optimizedscene.h"
#include "Ostrel_src/CLoadScreen.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/OstrelTimer.h"
#include "combat/CCombatCave.h"
#include "combat/CCombatGUI.h"
#include "combat/CCombatGUIWidgets.h"
#include "combat/CCombatHelper.h"
#include "combat/CCombatPotionFx.h"
#include "combat/CCombatRewards.h"
#include "combat/CCombatTimeBar.h"
#include "combat/CCombatant.h"
#include "combat/CFighterRing.h"
#include "combat/CGameOverScreen.h"
#include "combat/CHelpFx.h"
#include "combat/CKamehameStrikeFx.h"
#include "combat/CQuickKamehameStrikeFx.h"
#include "combat/CStrongKamehameStrikeFx.h"
#include "dialog/CInventoryManager.h"
#include "dialog/CLunaData.h"
#include "dialog/CLunaInventory.h"
#include "dialog/CPetCard.h"
#include "effects/CSpaceFx.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/CQWLoadScreen.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/smartrender.h"

namespace {

const char kCommonMemoryList[] = "Combat\\Common\\Config\\res_m.xml";
const char kCommonList[] = "Combat\\Common\\Config\\res.xml";
const char kInventoryList[] = "World\\Config\\res_inventory.xml";
const char kArenaMemoryList[] = "Combat\\InArena\\Config\\res_m.xml";
const char kArenaList[] = "Combat\\InArena\\Config\\res.xml";
const char kPauseFile[] = "Combat\\Common\\Config\\pause.xml";

// "Combat\InWorld\Config\res_%d.xml" of the current world stage + 1.
std::string WorldStageList() {
  // Stage 0 reads res_1.xml. Loading and unloading both build the name from the current stage, so
  // the stage must not change in between, or a different list would be unloaded.
  char name[64];
  std::snprintf(name, sizeof name, "Combat\\InWorld\\Config\\res_%d.xml",
                CGameData::GetInstance()->GetWorldStage() + 1);
  return name;
}

// A phrase that is not found shows its own name in place of text, so callers never get null.
const char* Phrase(const char* name) {
  const char* p = CPhraseManager::GetInstance()->GetPhrase(name);
  return p ? p : name;
}

// The positions of the light pairs: the controller's centre point.
const QVec3 kLightColour1(40, 40, 40), kLightColour2(70, 70, 70);

}  // namespace

// LookUpSounds pairs these names with the sound indices by position, so the order must match the
// SND_ values.
const char* const CCombat::SOUND_NAMES[SND_COUNT] = {
    "KomiTurn",     "MonsterTurn",       "LunaTurn",       "MattTurn",         "DefenceKomiGood",
    "DefenceKomiBad", "DefenceWeakMonsterGood", "DefenceWeakMonsterBad", "DefenceStrongMonsterGood",
    "DefenceStrongMonsterBad", "Miss",   "KomiWins",       "StrongMonsterWins", "WeakMonsterWins",
    "GotOnlyMoney", "GotItemAndMoney"};

// SetHelperCounts relies on this order: entry i fills Luna's slot 4 - i, from strengthpotion in
// slot 4 down to speedpotion in slot 1.
const char* const CCombat::POTION_NAMES[4] = {"strengthpotion", "defencepotion", "healthpotion", "speedpotion"};

// Fills the strike-time table, indexed by attack kind, phase (charge, flight, impact) and
// attacker, and makes the arenas and the interface object. The other battle objects wait for Load,
// since they need its resources.
CCombat::CCombat(int mode) : m_iMode(mode) {
  // Rows of the strike-time table by attacker group.
  struct SRow {
    float fastCharge, strongCharge;
  };
  const SRow groups[4] = {{1.0f, 2.0f}, {0.8f, 1.5f}, {1.0f, 2.1f}, {0.9f, 1.7f}};
  for (int attacker = 0; attacker < 10; ++attacker) {
    // Komi has a row to itself and the others share one per three indices: attacker 4, unless it
    // is KOMI_INDEX, takes row 1 with charges of 0.8 and 1.5.
    const SRow& row = groups[attacker == KOMI_INDEX ? 3 : attacker / 3];
    for (int kind = 0; kind < 3; ++kind) {
      // Only kind 0 is fast; kinds 1 and 2 get the same three times.
      const bool fast = kind == 0;
      m_afStrikeTimes[kind][0][attacker] = fast ? row.fastCharge : row.strongCharge;
      m_afStrikeTimes[kind][1][attacker] = fast ? 0.175f : 0.35f;
      m_afStrikeTimes[kind][2][attacker] = fast ? 0.5f : 1.0f;
    }
  }
  m_apArenas[0] = std::make_unique<CCombatCave>();
  m_apArenas[1] = std::make_unique<CCombatCave>();
  m_pGUI = std::make_unique<CCombatGUI>();
  m_pGUI->SetBattleMode(mode);
}

// After Unload, UnloadBattle runs a second time, so it has to cope with a battle that is already
// empty.
CCombat::~CCombat() {
  if (m_bLoaded)
    Unload();
  UnloadBattle();
}

void CCombat::InitActionButton() {
  OSTREL_FATAL_AT("Combat", 294, "Action button inicialization not implemented");
}

// An index out of range gives 0 instead of reading outside the table.
float CCombat::GetStrikeTime(int attackKind, int phase, int attacker) const {
  if (attackKind < 0 || attackKind > 2 || phase < 0 || phase > 2 || attacker < 0 || attacker > 9)
    return 0;
  return m_afStrikeTimes[attackKind][phase][attacker];
}

// The first column is for the same kind, the second for a different one: kind 1 gives 1.7 or 1.65.
// An unknown kind is treated as kind 0.
float CCombat::GetImpactDelay(int attackKind, bool sameKind) {
  static const float kDelays[3][2] = {{0.5f, 0.45f}, {1.7f, 1.65f}, {1.9f, 1.95f}};
  if (attackKind < 0 || attackKind > 2)
    attackKind = 0;
  return kDelays[attackKind][sameKind ? 0 : 1];
}

// Any side other than SIDE_KOMI means the monster. The result is null before LoadBattle and after
// UnloadBattle. The casts give both branches the common base type that the conditional needs.
CCombatant* CCombat::Fighter(int side) const {
  return side == SIDE_KOMI ? static_cast<CCombatant*>(m_pKomi.get()) : static_cast<CCombatant*>(m_pMonster.get());
}

// A sound that was not found is skipped silently, so callers need no test of their own.
void CCombat::PlaySound(int sound) const {
  if (sound >= 0 && sound < SND_COUNT && m_apSounds[sound])
    m_apSounds[sound]->Play(1, 1.0f);
}

// ---- Load and Unload ------------------------------------------------------------

void CCombat::LoadLists() {
  g_pResManager->LoadList(kCommonMemoryList);
  if (m_iMode == 0)
    g_pResManager->LoadList(WorldStageList().c_str());
  else
    g_pResManager->LoadList(kArenaMemoryList);
  // Only this list decides whether loading counts as successful; the results of the others are
  // ignored. Load returns the flag, and the destructor uses it to choose whether to call Unload.
  m_bLoaded = g_pResManager->LoadList(kCommonList);
  g_pResManager->LoadList(kInventoryList);
  if (m_iMode == 1)
    g_pResManager->LoadList(kArenaList);
}

void CCombat::UnloadLists() {
  // The common lists go last, after the lists of the world stage or the arena.
  g_pResManager->UnloadList(kInventoryList);
  if (m_iMode == 0) {
    g_pResManager->UnloadList(WorldStageList().c_str());
  } else {
    g_pResManager->UnloadList(kArenaList);
    g_pResManager->UnloadList(kArenaMemoryList);
  }
  g_pResManager->UnloadList(kCommonList);
  g_pResManager->UnloadList(kCommonMemoryList);
}

// The order matters: the resource lists come first because the later steps look things up in them,
// and the font comes before LoadBattle, which hands it to the fighters and the interface. The load
// screen stays up until EndLoadScreen.
bool CCombat::Load() {
  auto* screen = new CQWLoadScreen("CombatInWorld", true);
  screen->m_iTotalSteps = 1000;
  screen->m_iStepsDone = 0;
  g_pLoadScreen = screen;
  screen->Start();

  LoadLists();
  const QVec3 centre = m_Camera.GetCentre();
  for (CLightPair& lights : m_aLights)
    lights.Set(centre, kLightColour1, kLightColour2);
  // Arena 1 is the small one. Both are loaded, so Render can switch between them by a flag alone.
  for (int i = 0; i < 2; ++i) {
    m_apArenas[i]->SetLights(&m_aLights[0]);
    m_apArenas[i]->SetCamera(&m_FlightCamera);
    m_apArenas[i]->SetSmallArena(i == 1);
    m_apArenas[i]->Load();
  }

  CHintMessage::GetInstance()->CreateFont();
  g_DebugVarManager.Load("Fonts\\hel2.fnt", 18);
  // The debug manager is given addresses of this object's members, so Unload has to clear it
  // before the object goes away.
  g_DebugVarManager.AddBool("m_bRestart", &m_bRestart);
  g_DebugVarManager.AddBool("m_bDebugInfo", &m_bDebugInfo);
  g_DebugVarManager.AddBool("m_bShowGUI", &m_bShowGUI);
  g_DebugVarManager.AddFloat("m_LunaBarCoef", &m_LunaBarCoef, 0.01f, 0, 3.402823466e+38f);
  GetDebugConsole()->Load(16, "Fonts\\console.fnt");
  m_pFont = std::make_unique<CMyFont>("Fonts\\hel2.fnt");
  m_pFont->SetWidthMultiplier(m_pFont->m_fWidthMultiplier / 1.3f);
  m_pFont->SetSize(12);

  LoadBattle();

  // Only the arena mode has a game-over screen; elsewhere the pointer is tested before use.
  if (m_iMode == 1)
    m_pGameOver = std::make_unique<CGameOverScreen>();
  m_pPause = std::make_unique<CMiniGamePause>();
  m_pPause->Load(kPauseFile, "Exit-Wendamor");

  // The curtains are optional: without their texture the pointer stays null and the battle runs
  // without them.
  if (CTexRes* curtains = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "curtains"))
    m_pCurtains = std::make_unique<CScreenCurtains>(curtains->m_pTexture);

  m_pRewards = std::make_unique<CCombatRewards>();
  m_pRewards->Init(g_iCombatLevel, m_pFont.get());
  CGameData::GetInstance()->GetLiveSlot().SetByte(CSaveSlot::OFS_PET_OWNED, 1);
  m_pInventory = std::make_unique<CInventoryManager>();
  m_pInventory->LoadResources();
  m_pInventory->Open(nullptr);
  // The pet card and the grid start hidden, and the card's fades are set to 2 beforehand.
  if (CPetCard* card = m_pInventory->GetPetCard()) {
    card->SetFadeInTime(2);
    card->SetFadeOutTime(2);
    card->SetExperienceDuration(2);
    card->HideNow();
  }
  if (CLunaInventory* grid = m_pInventory->GetLunaGrid())
    grid->SetShownNow(false);
  m_pInventory->FocusPetCard();

  for (auto& panel : m_apStats) {
    panel = std::make_unique<CFighterStatsPanel>();
    panel->Init(m_pFont.get());
  }
  m_pLastHitPanel = std::make_unique<CLastHitPanel>();
  m_pLastHitPanel->Init(m_pFont.get());
  m_FlightCamera.MakeCurrent();

  LookUpSounds();
  // Update calls through this pointer without a test, so it must be set before the first frame.
  m_pfnUpdate = &CCombat::UpdateBattle;
  EndLoadScreen();
  return m_bLoaded;
}

// The pointers are borrowed from the resource manager, so they are cleared before the lists are
// unloaded. A null entry makes PlaySound do nothing.
void CCombat::LookUpSounds() {
  for (int i = 0; i < SND_COUNT; ++i)
    m_apSounds[i] = FindResource<CSoundRes>(CResManager::GROUP_SOUND, SOUND_NAMES[i]);
}

// Builds the objects of one battle. The fighters come first, because the camera targets and the
// perks are worked out from them. Everything made here is taken down by UnloadBattle.
void CCombat::LoadBattle() {
  m_FlightCamera.SetFov(45);
  m_FlightCamera.SetNearFar(1, 50000);
  m_pKomi = std::make_unique<CCombatPet>(nullptr, nullptr, m_pFont.get());
  m_pMonster = std::make_unique<CCombatEnemy>(g_iCombatLevel, m_iMode, m_pFont.get());
  for (CCombatant* f : {Fighter(SIDE_KOMI), Fighter(SIDE_MONSTER)})
    f->GetModel();  // both exist from here on
  // Komi's perks that weaken the monster.
  if (m_pKomi->m_abyFlags[5])
    m_pMonster->m_fMissPerkBonus += 0.04f;
  // These perks add to the values of a monster made a few lines above, so each load applies them
  // once.
  if (m_pKomi->m_abyFlags[15])
    m_pMonster->m_fCriticalPerkBonus -= 0.04f;
  if (m_pKomi->m_abyFlags[10])
    m_pMonster->m_abyFlags[CCombatant::FLAG_SLOWED] = 1;

  m_pGUI->SetEnemyType(g_iCombatLevel);
  m_Camera.Init(&m_FlightCamera, this);
  m_Camera.MakeWobbles();
  m_Camera.SetPresetTarget(2, m_pKomi->GetPosition() + QVec3(0, 0, 30));
  m_Camera.SetPresetTarget(3, m_pMonster->GetPosition() + QVec3(0, 0, 30));
  const QVec3 komi = m_pKomi->GetPosition(), monster = m_pMonster->GetPosition();
  // The camera centre takes its y from the midpoint of the fighters, but its x from halfway
  // between that midpoint and the old centre: a midpoint x of 100 and an old x of 40 give 70.
  const QVec3 middle = (komi + monster) * 0.5f;
  m_Camera.SetCentreXY(QVec3((middle.x + m_Camera.GetCentre().x) * 0.5f, middle.y, 0));

  for (auto& bar : m_apBars)
    bar = std::make_unique<CCombatTimeBar>();
  m_pLunaHelper = std::make_unique<CPetHelper>();
  m_pMattHelper = std::make_unique<CEnemyHelper>();
  for (CCombatHelper* helper : {static_cast<CCombatHelper*>(m_pLunaHelper.get()),
                                static_cast<CCombatHelper*>(m_pMattHelper.get())}) {
    helper->SetControl(m_iMode);
    helper->SetInterface(m_pGUI.get());
  }
  SetHelperCounts();

  m_pGUI->SetFont(m_pFont.get());
  // The widgets are handed over before Create, and the interface keeps only a plain pointer to
  // them.
  m_pWidgets = std::make_unique<CCombatGUIWidgets>();
  m_pGUI->SetFighterWidgets(m_pWidgets.get());
  m_pGUI->Create();

  m_pSpaceFactory = std::make_unique<CSpaceParticleFactory>();
  // Without the texture there is no space effect, so later uses test the pointer.
  if (FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "magic2"))
    m_pSpaceFx = std::make_unique<CSpaceFx>(*m_pSpaceFactory, 400, "magic2");
  // The strikes keep this pointer rather than a copy, so they follow the camera from frame to
  // frame. The camera is a member and outlives them.
  const QMatrix* viewProjection = &m_FlightCamera.GetViewProjection();
  m_apStrikes[2] = std::make_unique<CMegaKamehameStrikeFx>(viewProjection);
  m_apStrikes[0] = std::make_unique<CQuickKamehameStrikeFx>(viewProjection);
  m_apStrikes[1] = std::make_unique<CStrongKamehameStrikeFx>(viewProjection);
  // The index is the attack kind: quick 0, strong 1, mega 2. They begin with Komi's column of the
  // time table.
  for (int kind = 0; kind < 3; ++kind) {
    m_apStrikes[kind]->SetChargeTime(m_afStrikeTimes[kind][0][KOMI_INDEX]);
    m_apStrikes[kind]->SetFlightTime(m_afStrikeTimes[kind][1][KOMI_INDEX]);
    m_apStrikes[kind]->SetImpactTime(m_afStrikeTimes[kind][2][KOMI_INDEX]);
  }
  // A plain pointer to the current strike, owned by the array; UnloadBattle clears it together
  // with the array.
  m_pStrike = m_apStrikes[0].get();
  m_apHelpFx[0] = std::make_unique<CCombatPotionFx>();
  m_apHelpFx[1] = std::make_unique<CCombatBuffFx>();
  m_apHelpFx[2] = std::make_unique<CCombatDebuffFx>();
  for (auto& fx : m_apHelpFx)
    fx->Create(&m_FlightCamera, &m_aLights[0]);
  m_pHelpFx = m_apHelpFx[1].get();
  LookUpSounds();
}

// Fills both helpers with what they may use. Luna's counts come from her record, Matt's from a
// fixed rule.
void CCombat::SetHelperCounts() {
  // Luna's slots of her nine skills, in the order of her record.
  static const int kSkillSlots[CLunaData::SKILL_COUNT] = {5, 7, 8, 6, 10, 9, 11, 12, 0};
  CLunaData* luna = CLunaData::GetInstance();
  // The table turns a skill's position in the record into a helper slot: skill 0 goes to slot 5,
  // skill 8 to slot 0.
  for (int i = 0; i < CLunaData::SKILL_COUNT; ++i)
    m_pLunaHelper->SetCount(kSkillSlots[i], luna->GetSkillLevel(i));
  const CGirlData* inventory = luna->GetInventory();
  for (int i = 0; i < 4; ++i)
    m_pLunaHelper->SetCount(4 - i, inventory->GetCount(POTION_NAMES[i]));
  // Matt gets five of each potion in slots 1 to 4, nothing in slots 5 to 8, and one of each
  // remaining slot.
  for (int slot = 0; slot < CCombatHelper::SLOTS; ++slot) {
    int count = 1;
    if (slot >= 5 && slot <= 8)
      count = 0;
    else if (slot >= 1 && slot <= 4)
      count = 5;
    m_pMattHelper->SetCount(slot, count);
  }
}

// Safe to repeat on an empty battle, because it tests or resets each pointer. Objects go before
// what they refer to.
void CCombat::UnloadBattle() {
  for (auto& fx : m_apHelpFx)
    if (fx)
      fx->Destroy();
  for (auto& fx : m_apHelpFx)
    fx.reset();
  m_pHelpFx = nullptr;
  for (auto& strike : m_apStrikes)
    strike.reset();
  m_pStrike = nullptr;
  // The effect was built on the factory, so it must go first.
  m_pSpaceFx.reset();
  m_pSpaceFactory.reset();
  m_Camera.Reset();
  // Destroyed while its widgets still exist, since it holds a plain pointer to them.
  if (m_pGUI && m_pGUI->IsCreated())
    m_pGUI->Destroy();
  m_pWidgets.reset();
  m_pLunaHelper.reset();
  m_pMattHelper.reset();
  for (auto& bar : m_apBars)
    bar.reset();
  m_pMonster.reset();
  m_pKomi.reset();
  for (CSoundRes*& sound : m_apSounds)
    sound = nullptr;
}

// Takes everything down, users before what they use, and leaves the object ready for another Load.
void CCombat::Unload() {
  for (CSoundRes*& sound : m_apSounds)
    sound = nullptr;
  CHintMessage::GetInstance()->ReleaseFont();
  if (m_pLastHitPanel)
    m_pLastHitPanel->Release();
  for (auto& panel : m_apStats)
    if (panel)
      panel->Release();
  if (m_pRewards)
    m_pRewards->Unload();
  if (m_pInventory) {
    m_pInventory->Close();
    m_pInventory->UnloadResources();
  }
  m_pCurtains.reset();
  if (m_pPause)
    m_pPause->Unload();
  m_pPause.reset();
  m_pGameOver.reset();
  RemoveAllObjects();
  CommitObjects();
  for (auto& arena : m_apArenas)
    arena->Unload();
  // The potions left in Luna's helper go back into her record.
  if (m_pLunaHelper)
    WritePotionsBack();
  // This frees Luna's helper, which is why her potions are written back just before.
  UnloadBattle();
  m_pInventory.reset();
  m_pRewards.reset();
  m_pLastHitPanel.reset();
  for (auto& panel : m_apStats)
    panel.reset();
  // The fighters, the rewards and the panels were given this font as a plain pointer, so it goes
  // after them.
  m_pFont.reset();
  // The lists go once the objects that borrowed their textures and sounds are gone.
  UnloadLists();
  GetDebugConsole()->Unload();
  g_DebugVarManager.Unload();
  m_bLoaded = false;
}

// ---- Activation and the intro ----------------------------------------------------

void CCombat::SetBarDuration(int side, float duration) { m_apBars[side]->SetDuration(duration); }

// Puts a loaded battle back to its beginning and starts the intro. It needs the fighters, bars and
// interface of LoadBattle, which it uses without testing them.
bool CCombat::Activate() {
  if (g_pSoundManager)
    g_pSoundManager->PlayMusic("Bg\\bitvy", 1);
  GetDebugConsole()->SetActive(false);
  // Seeds the generator from the clock, so that battles do not all draw the same numbers.
  Plat_SRand(static_cast<unsigned>(std::time(nullptr)));
  GetActivationFlags()->Set();
  if (m_pPause)
    m_pPause->SetActive(false);
  m_bSmallArenaDrawn = false;
  m_Camera.Reset();
  for (int side = 0; side < 2; ++side) {
    m_afDrainProgress[side] = 0;
    for (bool& flag : m_abBuffFlags[side])
      flag = false;
  }

  m_FlightCamera.SetActive(true);
  m_FlightCamera.SetFov(45);
  m_FlightCamera.SetNearFar(1, 50000);
  for (auto& arena : m_apArenas)
    arena->Activate();

  for (int side = 0; side < 2; ++side) {
    m_afPendingDrain[side] = 0;
    m_aiPendingCost[side] = 0;
    m_abDraining[side] = false;
    m_abSpeedLatch[side] = false;
  }
  m_bBattleOver = m_bStrikeLaunched = m_bResolved = false;
  m_iDamage = 0;
  // The world mode leaves the fourth bar unstarted.
  const int barCount = m_iMode == 1 ? 4 : 3;
  for (int bar = 0; bar < barCount; ++bar)
    m_apBars[bar]->Start();
  const QMatrix* viewProjection = &m_FlightCamera.GetViewProjection();
  m_pKomi->Reset(viewProjection, &m_aLights[1]);
  m_pMonster->Reset(viewProjection, &m_aLights[2]);

  for (int side = 0; side < 2; ++side) {
    const CCombatant* f = Fighter(side);
    const float speed = static_cast<float>(f->GetTotalSpeed());
    // Faster and happier fighters wait less. Speed 20 gives 85 / 35 + 2, about 4.4, with mood 1,
    // and 85 / 27 + 2, about 5.1, with mood 0. The 15 keeps speed 0 at about 7.7 instead of
    // dividing by zero, and no speed gets below 2.
    const float duration = 85.0f / (speed * (0.4f * f->GetMood() + 0.6f) + 15.0f) + 2.0f;
    SetBarDuration(side, duration);
    // The unmodified duration is kept next to the one given to the bar.
    m_afBaseDuration[side] = duration;
  }
  // The two helpers' bars have a fixed duration, independent of any fighter's speed.
  SetBarDuration(BAR_LUNA, 5);
  SetBarDuration(BAR_MATT, 5);

  if (m_pSpaceFx)
    m_pSpaceFx->Reset(QVec3(1, 0, 0));
  m_bActionUnderWay = m_bAttackerKomi = false;
  m_bFlash = false;
  m_aiBuffCount[0] = m_aiBuffCount[1] = 0;
  m_bRewardsGiven = m_bContinueHint = false;
  m_bLeaving = m_bStopScriptsOnLeave = false;
  m_bBannerUp = false;
  m_bKomiLost = false;

  FillInterface();
  m_Camera.StartIntro();
  // The bars were started above but must not fill during the intro; UpdateIntroWait resumes them.
  PauseBars();
  m_pGUI->CloseSupportMenus();
  m_bShowGUI = false;
  m_iPhase = PHASE_START;
  if (m_pInventory) {
    if (CPetCard* card = m_pInventory->GetPetCard())
      card->HideNow();
    if (CLunaInventory* grid = m_pInventory->GetLunaGrid())
      grid->SetShownNow(false);
  }
  m_MattCountdown = CCountdown{};
  m_bMattArmed = false;
  m_LastHit = SLastHit{};
  if (m_pLastHitPanel)
    m_pLastHitPanel->SetRecord(m_LastHit);
  // The intro's camera moves run in the normal battle update; ShowStartHint switches to the
  // waiting one.
  m_pfnUpdate = &CCombat::UpdateBattle;

  // The battle is counted when it begins, so one that is left early counts too.
  CSaveSlot& slot = CGameData::GetInstance()->GetLiveSlot();
  slot.SetInt(CSaveSlot::OFS_BATTLES_PLAYED, slot.GetInt(CSaveSlot::OFS_BATTLES_PLAYED) + 1);
  return true;
}

// Gives the origin when no battle is loaded.
QVec3 CCombat::GetMonsterPosition() { return m_pMonster ? m_pMonster->GetPosition() : QVec3(0, 0, 0); }

// From here on Render draws the small arena; Activate switches back to the large one.
void CCombat::OnIntroSpiralDone() {
  if (m_pCurtains)
    m_pCurtains->Start(1.5f);
  m_pMonster->LookAround();
  m_bSmallArenaDrawn = true;
}

// The interface was hidden by Activate and appears only now.
void CCombat::OnMonsterSpiralDone() {
  m_bShowGUI = true;
  m_pGUI->StartOpening();
}

void CCombat::ShowStartHint() {
  // From the next Update on, the battle stands still until the Select key is released.
  CHintMessage::GetInstance()->Show(Phrase("presstostart2"), false);
  m_pfnUpdate = &CCombat::UpdateIntroWait;
}

// Does nothing unless an action is under way. The steps build on each other: the first may clear
// the monster's mark, and a later one sets it again if the monster attacks or defends. So the
// clearing lasts only when the monster does neither, for example when only Luna's bar is full.
void CCombat::OnCameraMoveDone() {
  if (!m_bActionUnderWay)
    return;
  const bool lunaFull = m_apBars[BAR_LUNA]->IsFull();
  if (m_pKomi->IsAttacking() || m_pKomi->IsDefending() || lunaFull) {
    m_pKomi->SetTurnMark(true);
    m_pMonster->SetTurnMark(false);
  }
  if (m_pMonster->IsAttacking() || m_pMonster->IsDefending())
    m_pMonster->SetTurnMark(true);
  if (m_pKomi->IsDefending())
    m_pKomi->SetTurnMark(true);
  else if (m_pMonster->IsDefending())
    m_pMonster->SetTurnMark(true);
}

// ---- Update routines -------------------------------------------------------------

void CCombat::Update() { (this->*m_pfnUpdate)(); }

// Keeps the hint, effects and arenas moving while the fighters, bars and camera are left alone.
// Releasing Select hides the hint, gives the update back to UpdateBattle and lets the bars run.
void CCombat::UpdateIntroWait() {
  const bool paused = m_pPause && m_pPause->IsActive();
  const float dt = paused ? 0.0f : GetFrameTime();
  m_FrameTime.dt = dt;
  m_FrameTime.time += dt;
  if (g_KeysMenu.Select && g_KeysMenu.Select->IsReleased()) {
    HideHint();
    m_pfnUpdate = &CCombat::UpdateBattle;
    ResumeBars();
  }
  CHintMessage::GetInstance()->Update(dt);
  UpdateEffects(dt);
  for (auto& arena : m_apArenas)
    arena->Update();
}

// The result is recorded even when the mode change is refused; the return value tells only whether
// it was accepted. Without game logic it counts as accepted.
bool CCombat::LeaveWithResult(int reason, int value) {
  const bool accepted = !g_pGameLogic || g_pGameLogic->ExitMode("CombatInWorld", reason);
  CGameResults::GetInstance()->SetResult(m_iMode == 0 ? "CombatInWorld" : "CombatInArena", value);
  return accepted;
}

// One frame of the battle. The pause menu is handled first, as it can end the frame early; then
// come the countdowns and the fight, then the camera, effects and panels that show the outcome.
void CCombat::UpdateBattle() {
  const bool paused = m_pPause && m_pPause->IsActive();
  const float dt = paused ? 0.0f : GetFrameTime();
  m_FrameTime.dt = dt;
  m_FrameTime.time += dt;
  GetDebugConsole()->Update(dt);

  const bool lunaPageOpen = m_pGUI->GetLunaPage() >= ICombatPages::PAGE_BUFFS;
  const bool gameOver = m_pGameOver && m_pGameOver->IsActive();
  // Once the battle is decided the pause menu stays shut: leaving by it would throw
  // away a won fight's rewards and record a loss.
  if (!gameOver && !lunaPageOpen && !m_bBattleOver && m_pPause) {
    if (m_pPause->Update() == CMiniGamePause::RESULT_LEAVE) {
      // Leaving gives a result of -1 in the world and 0 in the arena. The rest of the frame is
      // skipped.
      LeaveWithResult(2, m_iMode == 0 ? -1 : 0);
      return;
    }
  }
  // Tested again because the menu may have opened in the update just above, after the frame time
  // was taken.
  if (m_pPause && m_pPause->IsActive())
    return;

  // Ticked before StepFight, so that the fight step works with this frame's countdowns.
  m_ImpactCountdown.Tick(dt);
  m_MattCountdown.Tick(dt);

  if (!m_bBattleOver) {
    StepFight(dt);
  } else {
    // Once the battle is decided the fight no longer steps, but the fighters still have to be
    // animated.
    m_pKomi->Update(dt, true);
    m_pMonster->Update(dt, true);
  }

  UpdateCameraShake();
  m_Camera.Update(dt);
  UpdateEffects(dt);
  for (auto& arena : m_apArenas)
    arena->Update();
  m_pGUI->Update(dt);
  if (m_pInventory)
    if (CPetCard* card = m_pInventory->GetPetCard())
      if (card->GetFadeState() != 0)
        m_pInventory->Update(dt);
  if (m_pGameOver)
    m_pGameOver->Update(dt);
  // Blocking is repeated every frame for as long as a flag is set. The buff types share the
  // numbering of the helpers' slots.
  for (int type = 0; type < 13; ++type) {
    if (m_abBuffFlags[SIDE_KOMI][type])
      m_pLunaHelper->Block(type);
    if (m_abBuffFlags[SIDE_MONSTER][type])
      m_pMattHelper->Block(type);
  }
  if (m_pCurtains)
    m_pCurtains->Update(dt);
  UpdatePanels(dt);
  UpdateMenuMode();

  if (m_bBattleOver)
    UpdateEndSequence();
  CHintMessage::GetInstance()->Update(dt);
}

// ---- Drawing ---------------------------------------------------------------------

void CCombat::Render() {
  // The camera is updated first because the strikes and fighters read its matrix through pointers.
  m_FlightCamera.Update();
  const QMatrix* viewProjection = &m_FlightCamera.GetViewProjection();
  m_apArenas[m_bSmallArenaDrawn ? 1 : 0]->Render();
  // The arena only queues its objects, grass and birds in the shared renderer: they
  // are drawn here and the queue emptied, so no pointer into this battle's level is
  // left for the next mode's frame once the battle has been unloaded.
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  // The keys depend on the camera position and must be computed before sorting.
  renderer->ComputeKeys(m_FlightCamera.GetPosition());
  renderer->Sort();
  renderer->Draw(nullptr);
  renderer->Reset();
  for (auto& fx : m_apHelpFx)
    fx->Render();
  const int state = m_Camera.GetState();
  // Komi and her texts stay hidden during both opening spirals; the monster is always drawn.
  const bool komiShown = state != CCombatCamera::STATE_INTRO_SPIRAL && state != CCombatCamera::STATE_MONSTER_SPIRAL;
  if (komiShown)
    m_pKomi->Draw();
  m_pMonster->Draw();
  // Drawn after the fighters, so the beams and fireballs lie over them.
  if (m_pStrike)
    m_pStrike->Draw();
  if (m_pSpaceFx && state != CCombatCamera::STATE_INTRO_SPIRAL)
    m_pSpaceFx->Render(viewProjection);
  CHintMessage::GetInstance()->Draw();
  if (m_bShowGUI)
    m_pGUI->Render();
  if (m_pGameOver)
    m_pGameOver->Render();
  for (auto& panel : m_apStats)
    if (panel)
      panel->Render();
  if (m_pLastHitPanel)
    m_pLastHitPanel->Render();
  if (m_pInventory)
    m_pInventory->Render();
  if (komiShown)
    m_pKomi->DrawTexts();
  m_pMonster->DrawTexts();
  // The curtains cover the interface and the fighters' texts, but the pause menu and the debug
  // output are drawn over them.
  if (m_pCurtains)
    m_pCurtains->Render();
  if (m_bDebugInfo && m_pFont) {
    static const char* const kLabels[13] = {
        "HealSkill",      "AgilityPotion",        "HealingPotion",  "EndurancePotion",  "StrengthPotion",
        "FireClowsBuff",  "HeroicMotivationBuff", "StoneSkinBuff",  "WindStrokeBuff",   "BlindingFogDebuf",
        "InfernalWeaknessDebuf", "StinkySwampDebuf", "TribalCurseDebuf"};
    char line[96];
    float y = 20;
    // Each call prints one line and moves the next one down by 14.
    auto print = [&](const char* text) {
      m_pFont->m_fPenX = 10;
      m_pFont->m_fPenY = y;
      m_pFont->Printf("%s", text);
      y += 14;
    };
    for (int type = 0; type < 13; ++type) {
      std::snprintf(line, sizeof line, "pet %s: %d", kLabels[type], m_abBuffFlags[SIDE_KOMI][type] ? 1 : 0);
      print(line);
    }
    print("===================");
    // The enemy's lines begin at type 9, so only the four debuffs are listed.
    for (int type = 9; type < 13; ++type) {
      std::snprintf(line, sizeof line, "enemy %s: %d", kLabels[type], m_abBuffFlags[SIDE_MONSTER][type] ? 1 : 0);
      print(line);
    }
    print("===================");
    static const char* const kPotions[4] = {"healing", "agility", "endurance", "strength"};
    // The menu may be null, in which case the lines below print 0.
    CPotionLeafMenu* potions = m_pGUI->GetPotionMenu(0);
    for (int i = 0; i < 4; ++i) {
      std::snprintf(line, sizeof line, "lun %s potion renderable: %d", kPotions[i],
                    potions && potions->IsLeafPresent(i) ? 1 : 0);
      print(line);
    }
    std::snprintf(line, sizeof line, "potion leaves visibility: %d", potions && potions->IsShown() ? 1 : 0);
    print(line);
    m_pFont->Render(false);
  }
  if (m_pPause)
    m_pPause->Render();
  if (GetDebugConsole()->IsActive())
    GetDebugConsole()->Draw();
  if (g_DebugVarManager.IsVisible())
    g_DebugVarManager.Draw();
}

// Mode 0 selects the world stage's resource list and the result name CombatInWorld.
CCombatInWorld::CCombatInWorld() : CCombat(0) {}

// Mode 1 brings the arena lists, the fourth bar and the game-over screen.
CCombatInArena::CCombatInArena() : CCombat(1) {}
