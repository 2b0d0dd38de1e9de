// The end of a battle in the sample game, entered from the world through the game
// logic: a won fight pays experience, moons and the prize and leaves with result 1;
// a lost one costs moons or an item, also after the mode has written its copies
// back, and leaves with -1; a prize the full grid cannot take stays in Luna's bag.
// A scripted run fights a battle out on the keys from the first saved game's world.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "combat/CCombatGUI.h"
#include "combat/CCombatHelper.h"
#include "combat/CCombatTimeBar.h"
#include "combat/CCombatant.h"
#include "combat/Combat.h"
#include "combat/ICombatPages.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CInventoryManager.h"
#include "dialog/CLunaData.h"
#include "dialog/CLunaInventory.h"
#include "dialog/CPetCard.h"
#include "game/CExecutor.h"
#include "game/CGameLogic.h"
#include "game/CMiniGameManager.h"
#include "game/CPauseScreen.h"
#include "game/CPetStats.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatKeyboard.h"
#include "platform/win/PlatRand.h"
#include "scene/smartrender.h"
#include "support/SampleGameFixture.h"
#include "tests/combat/BattlePlayer.h"
#include "tests/combat/StrikeTestSupport.h"
#include "tools/formats/ByteWriter.h"
#include "tools/formats/CombatConfigFiles.h"

namespace {

class BattleEnd : public CSampleModesTest {
 protected:
  void SetUp() override {
    CSampleModesTest::SetUp();
    if (HasFatalFailure())
      return;
    SetSlideShowPlayer(&NoSlideShow);
    // Kind 0 always pays 20 moons and a battle potion.
    SEnemyItemsRow row;
    row.type = 0;
    row.minMoons = row.maxMoons = 20;
    row.items = {{"battlepotion", 1.0f}};
    ASSERT_TRUE(WriteGameFile(s_pDir->Path() + "/QW_BigFile", "Combat\\Common\\Config\\EnemyItems.xml",
                              WriteEnemyItems({row})));
    // The prices the stakes of a lost fight are weighed with.
    CItemDatabase::GetInstance()->Clear();
    ASSERT_TRUE(CItemDatabase::GetInstance()->Load());
    m_savedPet = CPetStats::GetInstance()->Record();
    CGirlData* bag = Bag();
    bag->Clear();
    bag->SetMoney(0);
  }
  void TearDown() override {
    m_clock.reset();
    SetSlideShowPlayer(nullptr);
    Plat_ClearKeyboardState();
    CKeyboard::Update();
    CPetStats::GetInstance()->Record() = m_savedPet;
    Bag()->Clear();
    Bag()->SetMoney(0);
    CItemDatabase::GetInstance()->Clear();
    g_iCombatLevel = 0;
    g_fDeltaTime = 0;
    CSampleModesTest::TearDown();
  }

  static CGirlData* Bag() { return CLunaData::GetInstance()->GetInventory(); }

  // The battle entered from the world as a plasma ball starts it.
  CCombat* Enter(int kind, const char* mode = "CombatInWorld") {
    g_iCombatLevel = kind;
    FinishFade();
    EXPECT_TRUE(g_pGameLogic->SwitchMode("World", mode));
    FinishFade();
    g_pGameLogic->Frame();
    FinishFade();
    auto* combat = dynamic_cast<CCombat*>(Manager()->GetCurrentMode());
    EXPECT_NE(combat, nullptr);
    m_clock = std::make_unique<CFakeStrikeClock>();
    return combat;
  }
  void Frame(CCombat* combat, std::initializer_list<int> keys = {}) {
    Plat_ClearKeyboardState();
    for (int key : keys)
      Plat_SetKeyState(key, true);
    CKeyboard::Update();
    m_iNow += 50;
    m_clock->SetMs(m_iNow);
    g_fGameTime = static_cast<float>(m_iNow) / 1000.0f;
    g_fDeltaTime = 0.05f;
    combat->Update();
  }
  // Frames until the condition holds, pressing and releasing Enter in turn when asked.
  template <class F>
  bool RunUntil(CCombat* combat, F done, int frames, bool pressEnter = false) {
    for (int i = 0; i < frames; ++i) {
      if (done())
        return true;
      if (pressEnter && i % 2 == 0)
        Frame(combat, {PLAT_VK_RETURN});
      else
        Frame(combat);
    }
    return done();
  }
  // The fighter falls: its health 0, defeated at its next update.
  static void Fell(CCombatant* fighter) { fighter->SetHealth(0); }

  std::unique_ptr<CFakeStrikeClock> m_clock;
  SPetRecord m_savedPet;
  int m_iNow = 0;
};

TEST_F(BattleEnd, WonFightPaysExperienceMoonsAndThePrizeAndReturnsToTheWorld) {
  CPetStats* pet = CPetStats::GetInstance();
  const int level = pet->GetLevel();
  const float experienceBefore = pet->GetExperience();
  const int skillPointsBefore = pet->GetSkillPoints();
  CCombat* combat = Enter(0);
  ASSERT_NE(combat, nullptr);
  EXPECT_EQ(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_BATTLES_PLAYED), 1);
  const float mood = combat->GetKomi()->GetMood();
  Fell(combat->GetMonster());
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->IsBattleOver(); }, 10));
  EXPECT_EQ(combat->GetPhase(), CCombat::PHASE_DECIDED);
  EXPECT_TRUE(combat->IsBannerUp());
  EXPECT_TRUE(combat->IsContinueHintShown());
  EXPECT_EQ(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_BATTLES_WON), 1);
  EXPECT_FLOAT_EQ(pet->Record().mood, std::min(1.0f, mood + 0.15f));
  EXPECT_EQ(Bag()->GetMoney(), 20);  // the record pays at once

  // Continue: the banner closes, the card fades in, then the rewards are given.
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->AreRewardsGiven(); }, 200, true));
  EXPECT_EQ(combat->GetPhase(), CCombat::PHASE_BANNER_CLOSED);
  const int points = CCombat::GetExperiencePoints(level, 0);
  EXPECT_TRUE(pet->GetExperience() != experienceBefore || pet->GetSkillPoints() != skillPointsBefore);
  EXPECT_GT(points, 0);
  CLunaInventory* grid = combat->GetInventory()->GetLunaGrid();
  ASSERT_NE(grid, nullptr);
  bool prizeInGrid = false;
  for (int i = 0; i < grid->GetCellCount(); ++i)
    prizeInGrid = prizeInGrid || grid->GetCell(i).m_name == "battlepotion";
  EXPECT_TRUE(prizeInGrid);

  // Continue again once the ring has stopped: result 1 and back to the world.
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->GetPhase() == CCombat::PHASE_LEAVING; }, 400, true));
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("CombatInWorld"), 1);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "World");

  combat->Unload();
  EXPECT_EQ(Bag()->GetCount("battlepotion"), 1);
  EXPECT_EQ(Bag()->GetMoney(), 20);
}

// The penalty of a lost fight is taken from Luna's record; the battle's grid and
// the helper's potion counts are copies written back at Unload and must not bring
// it back.
TEST_F(BattleEnd, LostFightStillCostsAfterUnload) {
  Bag()->AddItem("battlepotion", 2);
  ASSERT_EQ(Bag()->GetCount("battlepotion"), 2);
  CCombat* combat = Enter(0);
  ASSERT_NE(combat, nullptr);
  Plat_SRand(1);
  Fell(combat->GetKomi());
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->IsBattleOver(); }, 10));
  // Without money the item goes.
  EXPECT_EQ(Bag()->GetCount("battlepotion"), 1);
  EXPECT_EQ(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_BATTLES_WON), 0);
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->GetPhase() == CCombat::PHASE_LEAVING; }, 40, true));
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("CombatInWorld"), -1);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  combat->Unload();
  EXPECT_EQ(Bag()->GetCount("battlepotion"), 1);
}

// A prize the full grid would drop stays in Luna's record (the grid's copy would
// overwrite it at Unload), and the hint says so.
TEST_F(BattleEnd, PrizeForAFullGridStaysInTheRecord) {
  SEnemyItemsRow row;
  row.type = 0;
  row.items = {{"map", 1.0f}};
  ASSERT_TRUE(WriteGameFile(s_pDir->Path() + "/QW_BigFile", "Combat\\Common\\Config\\EnemyItems.xml",
                            WriteEnemyItems({row})));
  // Ten cells taken; the record still has its mission slot free.
  for (const char* item : {"lunaenergypotion", "scarf", "food", "ball", "goldcoin", "silverring", "moonnecklace",
                           "battlepotion", "firebook", "crystal"})
    Bag()->AddItem(item, 1);
  CCombat* combat = Enter(0);
  ASSERT_NE(combat, nullptr);
  CLunaInventory* grid = combat->GetInventory()->GetLunaGrid();
  int free = 0;
  for (int i = 0; i < grid->GetCellCount(); ++i)
    free += grid->GetCell(i).IsActive() && grid->GetCell(i).m_iCount == 0 ? 1 : 0;
  ASSERT_EQ(free, 0);
  Fell(combat->GetMonster());
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->AreRewardsGiven(); }, 200, true));
  EXPECT_TRUE(combat->IsContinueHintShown());
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->GetPhase() == CCombat::PHASE_LEAVING; }, 400, true));
  EXPECT_EQ(Bag()->GetCount("map"), 1);
  combat->Unload();
  EXPECT_EQ(Bag()->GetCount("map"), 1);
  EXPECT_EQ(Bag()->GetCount("crystal"), 1);
}

// Leaving through the pause screen records a lost fight's result without its penalty.
TEST_F(BattleEnd, LeavingThroughThePauseCostsNothing) {
  struct SCase {
    const char* mode;
    int number;
    int result;
  };
  for (const SCase& c : {SCase{"CombatInWorld", 0, -1}, SCase{"CombatInArena", 1, 0}}) {
    SCOPED_TRACE(c.mode);
    Bag()->SetMoney(50);
    Bag()->AddItem("battlepotion", 1);
    CCombat* combat = Enter(0, c.mode);
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->GetMode(), c.number);
    // A drawn battle frame leaves none of its arena's objects queued for the next mode.
    g_pGameLogic->Frame();
    EXPECT_EQ(CSmartRenderer::GetInstance()->GetCount(), 0);
    Frame(combat, {PLAT_VK_ESCAPE});
    Frame(combat);
    ASSERT_TRUE(combat->GetPause()->IsActive());
    Frame(combat, {PLAT_VK_DOWN});
    Frame(combat);
    Frame(combat, {PLAT_VK_RETURN});
    Frame(combat);
    ASSERT_TRUE(combat->GetPause()->IsConfirmingExit());
    // The question opens on No; Left picks Yes, which stands on the left.
    Frame(combat, {PLAT_VK_LEFT});
    Frame(combat);
    for (int i = 0; i < 10 && std::string(g_pGameLogic->GetPendingMode()).empty(); ++i) {
      Frame(combat, {PLAT_VK_RETURN});
      Frame(combat);
    }
    EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "World");
    EXPECT_EQ(CGameResults::GetInstance()->GetResult(c.mode), c.result);
    EXPECT_FALSE(combat->IsBattleOver());
    EXPECT_EQ(Bag()->GetMoney(), 50);
    EXPECT_EQ(Bag()->GetCount("battlepotion"), 1);
    // The game's own frames go back to the world (the battle's write-back takes
    // nothing either); the next battle is entered from there.
    for (int i = 0; i < 600 && (*g_pGameLogic->GetPendingMode() || !Manager()->GetFader().IsDone()); ++i) {
      Plat_ClearKeyboardState();
      g_fGameTime = g_fGameTime + 0.02f;
      g_pGameLogic->Frame();
    }
    ASSERT_TRUE(Manager()->IsCurrentMode("World"));
    g_pGameLogic->Frame();
    EXPECT_EQ(Bag()->GetCount("battlepotion"), 1);
    Bag()->Clear();
  }
}

// Once the battle is decided the pause menu stays shut: Escape after a won fight
// changes nothing, and the fight is still won with its prize.
TEST_F(BattleEnd, ThePauseStaysShutOnceTheBattleIsDecided) {
  CCombat* combat = Enter(0);
  ASSERT_NE(combat, nullptr);
  Fell(combat->GetMonster());
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->IsBattleOver(); }, 10));
  for (int i = 0; i < 3; ++i) {
    Frame(combat, {PLAT_VK_ESCAPE});
    Frame(combat);
  }
  EXPECT_FALSE(combat->GetPause()->IsActive());
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->GetPhase() == CCombat::PHASE_LEAVING; }, 600, true));
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("CombatInWorld"), 1);
  EXPECT_EQ(Bag()->GetMoney(), 20);
}

// The final continue slides the battle interface out; the mode leaves once it is
// closed, and only when the game logic accepts the exit: a refused exit (a fade
// still running) is asked again, and the last phase waits for it.
TEST_F(BattleEnd, TheInterfaceSlidesOutBeforeTheBattleLeaves) {
  CCombat* combat = Enter(0);
  ASSERT_NE(combat, nullptr);
  CCombatGUI* gui = combat->GetInterface();
  ASSERT_TRUE(RunUntil(combat, [&] { return gui->GetState() == CCombatGUI::STATE_OPEN; }, 600));
  Fell(combat->GetMonster());
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->IsBattleOver(); }, 10));
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->AreRewardsGiven(); }, 200, true));
  ASSERT_TRUE(RunUntil(combat, [&] { return combat->IsContinueHintShown(); }, 400));
  Frame(combat, {PLAT_VK_RETURN});
  EXPECT_EQ(gui->GetState(), CCombatGUI::STATE_CLOSING);
  EXPECT_NE(combat->GetPhase(), CCombat::PHASE_LEAVING);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  // A fade under way: the game logic refuses the exit while it runs.
  Manager()->GetFader().StartFadeIn();
  ASSERT_TRUE(RunUntil(combat, [&] { return gui->GetState() == CCombatGUI::STATE_CLOSED; }, 100));
  Frame(combat);
  EXPECT_NE(combat->GetPhase(), CCombat::PHASE_LEAVING);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  FinishFade();
  Frame(combat);
  EXPECT_EQ(combat->GetPhase(), CCombat::PHASE_LEAVING);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("CombatInWorld"), 1);
}

// A scripted run over the sample game: the first saved game loaded, the world
// entered, a battle started from it and fought on the "Battles" keys alone until it
// is won and the game is back in the world (the player's keys: BattlePlayer.h).
TEST_F(BattleEnd, ScriptedRunFromTheWorldWonByKeys) {
  ASSERT_TRUE(LoadSaveSlot(0));
  Manager()->LoadOrActivate("World", false);
  FinishFade();
  ASSERT_TRUE(Manager()->IsCurrentMode("World"));
  g_pGameLogic->Frame();
  CCombat* combat = Enter(0);
  ASSERT_NE(combat, nullptr);
  // The battle seeds the generator with the time at its start: seeded again here.
  Plat_SRand(11);
  CCombatant* komi = combat->GetKomi();
  CCombatant* monster = combat->GetMonster();
  CBattlePlayer player(komi);
  auto press = [&](int k) {
    if (k)
      Frame(combat, {k});
    else
      Frame(combat);
  };
  // Luna carries the sample save's potions: Select on her main page opens her
  // potion page and uses the first potion there.
  const int potions = Bag()->GetCount("healthpotion") + Bag()->GetCount("strengthpotion");
  EXPECT_EQ(potions, 3);
  bool potionPage = false;
  int frames = 0;
  for (; frames < 8000 && !combat->IsBattleOver(); ++frames) {
    potionPage = potionPage || combat->GetInterface()->GetLunaPage() == ICombatPages::PAGE_POTIONS;
    press(player.Key(frames));
  }
  ASSERT_TRUE(combat->IsBattleOver()) << "after " << frames << " frames Komi has " << komi->GetHealth()
                                      << ", the monster " << monster->GetHealth();
  EXPECT_GT(komi->GetHealth(), 0);
  EXPECT_EQ(monster->GetHealth(), 0);
  for (; frames < 10000 && combat->GetPhase() != CCombat::PHASE_LEAVING; ++frames)
    press(frames % 2 == 0 ? PLAT_VK_RETURN : 0);
  ASSERT_EQ(combat->GetPhase(), CCombat::PHASE_LEAVING);
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("CombatInWorld"), 1);
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  for (int i = 0; i < 600 && (*g_pGameLogic->GetPendingMode() || !Manager()->GetFader().IsDone()); ++i) {
    Plat_ClearKeyboardState();
    g_fGameTime = g_fGameTime + 0.02f;
    g_pGameLogic->Frame();
  }
  EXPECT_TRUE(Manager()->IsCurrentMode("World"));
  EXPECT_TRUE(potionPage);
  EXPECT_LT(Bag()->GetCount("healthpotion") + Bag()->GetCount("strengthpotion"), potions);
}

}  // namespace
