// The story's visits to the mini-games from a loaded game: the save the sample's
// save tool writes for a visit, loaded from the main menu's load page as a player
// loads it, puts Luna where the visit starts (talking to the villager who offers
// the game, or a few steps short of the game's trigger dummy), and the keys a
// player presses there (Select through the talk, Down to the game's answer, Select;
// or ahead onto the dummy and Select) start the visit's mini-game.
#include <gtest/gtest.h>

#include <string>

#include "dialog/CChatFile.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogManager.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"
#include "support/TestClock.h"
#include "tests/world/WorldRunSupport.h"
#include "tools/samplegame/SampleSaveData.h"
#include "world/CWorld.h"
#include "world/lunahome.h"

namespace {

class StoryVisitRun : public CWorldRunTest, public testing::WithParamInterface<SSampleStoryVisit> {
 protected:
  // A key pressed once, then a second of frames for the talk to show what follows.
  static void Press(int key) {
    GameFrame({key});
    for (int i = 0; i < 60 && !*g_pGameLogic->GetPendingMode(); ++i)
      GameFrame();
  }
};

TEST_P(StoryVisitRun, TheSaveLoadsWhereTheVisitsKeysStartItsGame) {
  const SSampleStoryVisit& visit = GetParam();
  CTestClock clock;
  // No check here reads a frame: the run goes undrawn.
  g_pGameLogic->SetDrawingSkipped(true);
  ASSERT_TRUE(WriteSampleStoryVisitSave(s_pDir->Path(), 2, visit));
  ASSERT_EQ(CGameData::GetInstance()->Load(false), 0);
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false));
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  CMiniGame* mode = LoadFromTheLoadPage(menu, 0);
  ASSERT_NE(mode, nullptr);
  ASSERT_STREQ(Manager()->GetCurrentModeName(), visit.mode);
  for (int i = 0; i < 60; ++i)
    GameFrame();

  if (visit.villager) {
    auto* world = dynamic_cast<CWorld*>(mode);
    ASSERT_NE(world, nullptr);
    // The villager's talk began as the game loaded: Luna walks up, the villager
    // greets her, the talk runs.
    for (int i = 0; i < 600 && world->GetState() != CWorld::STATE_TALK; ++i)
      GameFrame();
    ASSERT_EQ(world->GetState(), CWorld::STATE_TALK);
    EXPECT_STREQ(CDialogManager::GetInstance()->GetConversationName(), visit.villager);
    // Select through the lines; at the menu Down to the game's answer and Select;
    // until the game's switch is asked for.
    for (int i = 0; i < 600 && !*g_pGameLogic->GetPendingMode(); ++i) {
      CDialogBlock* block = CDialogManager::GetInstance()->GetRunningBlock();
      CDialog* dialog = block && block->GetChat() ? block->GetChat()->GetCurrent() : nullptr;
      if (!dialog)
        GameFrame();
      else if (dialog->IsChoosing() && dialog->GetChoices()->GetCurrent() < visit.answer)
        GameFrame({PLAT_VK_DOWN});
      else
        GameFrame({PLAT_VK_RETURN});
    }
  } else {
    // A few steps short of the dummy: walked ahead until its hint shows.
    if (auto* home = dynamic_cast<CLunaHome*>(mode)) {
      ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
    }
    CHintMessage* hint = CHintMessage::GetInstance();
    ASSERT_FALSE(hint->IsVisible());
    for (int i = 0; i < 60 && !hint->IsVisible(); ++i)
      Hold({PLAT_VK_UP});
    GameFrame();
    ASSERT_TRUE(hint->IsVisible());
    const std::string action = std::string(visit.mode) == "LunaHome" ? "act_dress" : "act_play";
    EXPECT_STREQ(hint->GetText(), CPhraseManager::GetInstance()->GetPhrase(action.c_str()));
    Press(PLAT_VK_RETURN);
  }
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), visit.miniGame);
}

INSTANTIATE_TEST_SUITE_P(Visits, StoryVisitRun, testing::ValuesIn(SampleStoryVisits()),
                         [](const testing::TestParamInfo<SSampleStoryVisit>& info) { return info.param.name; });

}  // namespace
