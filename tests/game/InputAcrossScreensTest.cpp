// A press belongs to the screen that showed when it was pressed, over the sample
// game's whole game frames: the Enter that skips the first video skips neither the
// second nor anything on the main menu after it; a key pressed on the first frame
// of a menu page moves that page's selection, whatever the resting pointer lies
// over; and lost rabbits' leave question takes Right and Enter on its first frame.
// Presses are held for a frame, or tapped so that their down and up both arrive
// before a poll.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CMainMenu.h"
#include "game/CVideoPlayer.h"
#include "game/MainWindowProc.h"
#include "minigames/rabbits/CLostRabbits.h"
#include "platform/win/PlatTime.h"
#include "support/MiniGameBench.h"

namespace {

class InputAcrossScreens : public CMiniGameBench {
 protected:
  // The main menu current, on its main page, its fade done.
  CMainMenu* EnterMainMenu() {
    Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr);
    FinishFade();
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    EXPECT_NE(menu, nullptr);
    ResetScript();
    return menu;
  }
  static const char* Selected(CMainMenu* menu) {
    const char* id = menu->GetCurrent() ? menu->GetCurrent()->GetSelectedId() : nullptr;
    return id ? id : "";
  }
};

// The pictures each video showed, and the Enter delivered as the first one played.
struct SVideoKeys {
  std::vector<int> shown;
  bool enterSent = false;
};
SVideoKeys g_VideoKeys;

void OnVideoPicture(const CVideoPlayer& player) {
  g_VideoKeys.shown.back() = player.GetFramesShown();
  // The player presses Enter (and keeps it down) at the first video's third picture.
  if (g_VideoKeys.shown.size() == 1 && player.GetFramesShown() == 3 && !g_VideoKeys.enterSent) {
    Plat_PostMessage(g_Engine.hWnd, PLAT_WM_KEYDOWN, PLAT_VK_RETURN, 1);
    g_VideoKeys.enterSent = true;
  }
}

// Enter skips the logo video and stays down through the intro and into the main
// menu's first frames: the intro plays whole, and the menu's selected item is not
// chosen by that press.
TEST_F(InputAcrossScreens, TheEnterThatSkipsTheFirstVideoActsOnceAcrossTheVideosAndTheMenu) {
  // The language screen was left with Enter up again.
  Plat_ClearKeyboardState();
  UpdateKeyboard();
  UpdateKeyboard();
  std::atomic<uint32_t> clock{1000};
  Plat_SetMillisecondSource([&clock] { return clock.fetch_add(5) + 5; });
  g_VideoKeys = SVideoKeys{};
  CVideoPlayer::SetFrameHook(OnVideoPicture);
  for (const char* video : {"hx.mpg", "intro.mpg"}) {
    g_VideoKeys.shown.push_back(0);
    PlayVideo(video, false, nullptr);
  }
  CVideoPlayer::SetFrameHook(nullptr);
  Plat_SetMillisecondSource({});
  ASSERT_TRUE(g_VideoKeys.enterSent);
  EXPECT_LT(g_VideoKeys.shown[0], 10) << "Enter skips the logo";
  EXPECT_GT(g_VideoKeys.shown[1], 60) << "the intro plays to its end (75 pictures)";

  CMainMenu* menu = EnterMainMenu();
  ASSERT_NE(menu, nullptr);
  // "game" selected: a press taken here would open the game page.
  menu->GetCurrent()->SelectById("game");
  Script().HoldKey(PLAT_VK_RETURN, 0, 4);
  Run(8);
  EXPECT_EQ(menu->GetCurrentIndex(), 0) << "the video's Enter chose a menu item";
  EXPECT_STREQ(Selected(menu), "game");
  // A new press chooses.
  Script().PressKey(PLAT_VK_RETURN, FrameIndex());
  Run(2);
  EXPECT_EQ(menu->GetCurrentIndex(), 2);
}

struct SFirstFramePress {
  const char* name;
  bool tapped;  // down and up before the poll, or down for the frame
};
void PrintTo(const SFirstFramePress& c, std::ostream* os) { *os << c.name; }

class PageChangePress : public InputAcrossScreens, public testing::WithParamInterface<SFirstFramePress> {};

// The pointer rests over the game page's "start" from the main page on; Enter on
// "game" opens the game page, and Right on the page's first frame moves its
// selection from "load" one item on, to "chapters".
TEST_P(PageChangePress, RightOnTheFirstFrameOfThePageMovesItsSelection) {
  CMainMenu* menu = EnterMainMenu();
  ASSERT_NE(menu, nullptr);
  auto* game = menu->GetSubMenu(2);
  ASSERT_NE(game, nullptr);
  CSubMenu::Node* start = game->FindById("start");
  ASSERT_NE(start, nullptr);
  const CScreenRect& rect = start->item->m_Layout.rect;
  Run(2);
  // The player moved the pointer there on the main page and let it rest.
  g_MousePos = {VirtualToPixelX(rect.GetLeft2D() + rect.GetWidth2D() / 2),
                VirtualToPixelY(rect.GetTop2D() + rect.GetHeight2D() / 2)};
  Run(2);
  for (int i = 0; i < 6 && std::strcmp(Selected(menu), "game") != 0; ++i) {
    Script().PressKey(PLAT_VK_RIGHT, FrameIndex());
    Run(2);
  }
  ASSERT_STREQ(Selected(menu), "game");
  Script().PressKey(PLAT_VK_RETURN, FrameIndex());
  Run(1);
  ASSERT_EQ(menu->GetCurrentIndex(), 2);
  EXPECT_STREQ(Selected(menu), "load") << "a pointer at rest takes nothing on the new page";
  if (GetParam().tapped)
    Script().TapKey(PLAT_VK_RIGHT, FrameIndex());
  else
    Script().PressKey(PLAT_VK_RIGHT, FrameIndex());
  Run(3);
  EXPECT_STREQ(Selected(menu), "chapters");
  g_MousePos = {0, 0};
}

INSTANTIATE_TEST_SUITE_P(Presses, PageChangePress,
                         testing::Values(SFirstFramePress{"HeldForAFrame", false},
                                         SFirstFramePress{"TappedBetweenTwoPolls", true}),
                         [](const testing::TestParamInfo<SFirstFramePress>& info) { return info.param.name; });

struct SQuestionPress {
  const char* name;
  bool openWithSpace;  // Select's second key opens the question, else Enter tapped
  bool enterTapped;    // on the question's first frame, else held for the frame
};
void PrintTo(const SQuestionPress& c, std::ostream* os) { *os << c.name; }

class QuestionBoxPress : public InputAcrossScreens, public testing::WithParamInterface<SQuestionPress> {};

// Lost rabbits' pause, its last choice taken with Select: the leave question opens
// on No. On its first frame the player presses Left (to Yes, on the left) and Enter
// together, and the game is left.
TEST_P(QuestionBoxPress, LeftAndEnterOnTheFirstFrameLeave) {
  auto* mode = Enter<CLostRabbits>(CLostRabbits::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  SetDrawing(false);
  PressNow("Menu", "Select");
  Run(10);
  ASSERT_EQ(mode->GetState(), CLostRabbits::STATE_PLAY);
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  PressNow("Menu", "Up");
  if (GetParam().openWithSpace)
    Script().PressKey(PLAT_VK_SPACE, FrameIndex());
  else
    Script().TapKey(PLAT_VK_RETURN, FrameIndex());
  Run(1);
  ASSERT_TRUE(mode->GetPause()->IsConfirmingExit());
  Script().HoldKey(PLAT_VK_LEFT, FrameIndex(), FrameIndex() + 1);
  if (GetParam().enterTapped)
    Script().TapKey(PLAT_VK_RETURN, FrameIndex());
  else
    Script().HoldKey(PLAT_VK_RETURN, FrameIndex(), FrameIndex() + 1);
  Run(1);
  EXPECT_FALSE(mode->GetPause()->IsConfirmingExit()) << "the Enter on Yes was not taken";
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
}

INSTANTIATE_TEST_SUITE_P(Presses, QuestionBoxPress,
                         testing::Values(SQuestionPress{"OpenedWithSpaceEnterHeld", true, false},
                                         SQuestionPress{"OpenedWithSpaceEnterTapped", true, true},
                                         SQuestionPress{"OpenedWithATappedEnterEnterTappedAgain", false, true}),
                         [](const testing::TestParamInfo<SQuestionPress>& info) { return info.param.name; });

}  // namespace
