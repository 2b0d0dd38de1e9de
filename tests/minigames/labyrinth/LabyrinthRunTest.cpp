// The labyrinth test level in the running sample game: entered from the main
// menu's chapter page, flown on the test clock; keypad 4 adds notices of the
// "Mission1" log, the ring waves restart after 0.5 s of summed frame time, the text
// console holds the five coordinate lines, and a frame on pixels: the maze ahead
// and the meadow under it.
#include <gtest/gtest.h>

#include <string>

#include "Ostrel_src/CTextConsole.h"
#include "dialog/CNotificationList.h"
#include "dialog/CQuestLog.h"
#include "effects/CMagicChargeFx.h"
#include "game/CGameData.h"
#include "game/CMainMenu.h"
#include "minigames/labyrinth/CLabyrinth.h"
#include "support/DrawnScreens.h"
#include "support/MiniGameBench.h"
#include "world/CWorldTerrain.h"

namespace {

class LabyrinthRun : public CMiniGameBench {
 protected:
  // The chapter page's "Labyrinth" item chosen on the keys.
  CLabyrinth* FromTheChapterPage() {
    // The chapter opens once the level was entered.
    CGameData* data = CGameData::GetInstance();
    m_iLock = data->GetGameLock(CLabyrinth::NAME);
    data->SetGameLock(CLabyrinth::NAME, 0);
    EXPECT_TRUE(Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr));
    FinishFade();
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    if (!menu || !Choose(menu, "game") || !Choose(menu, "chapters") || !Choose(menu, "Labyrinth") ||
        !FinishSwitch())
      return nullptr;
    ResetScript();
    return dynamic_cast<CLabyrinth*>(Manager()->GetCurrentMode());
  }
  void TearDown() override {
    if (m_iLock >= 0)
      CGameData::GetInstance()->SetGameLock(CLabyrinth::NAME, static_cast<uint8_t>(m_iLock));
    CMiniGameBench::TearDown();
  }
  int m_iLock = -1;
  static int NoticesInUse(CLabyrinth* level) {
    int used = 0;
    for (int i = 0; i < CNotificationList::COUNT; ++i)
      used += level->GetNotices().Get(i).objective != nullptr;
    return used;
  }
};

TEST_F(LabyrinthRun, FromTheChapterPageWithNoticesRingsAndCoordinates) {
  CLabyrinth* level = FromTheChapterPage();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->GetTerrain()->IsSectorLoaded(CLabyrinth::SECTOR_BIT));
  ASSERT_GT(level->GetQuestLog()->GetCount(), 0);
  // The magic charge: 45 motes of size 5 round (40, 40, 40).
  EXPECT_EQ(level->GetMagic()->GetFlyingCount(), 45u);
  EXPECT_EQ(level->GetMagic()->GetMote(0).size, 5.0f);
  EXPECT_EQ(level->GetMagic()->GetMote(44).size, 5.0f);

  // Keypad 4 three times: three notices of the log's first objective.
  for (int i = 0; i < 3; ++i)
    Script().HoldPad(0, CLabyrinth::BUTTON_NOTICE, 4 * i, 4 * i + 2);
  Run(12);
  EXPECT_EQ(NoticesInUse(level), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(level->GetNotices().Get(i).objective, level->GetQuestLog()->Get(0));

  // The rings restart once the summed frame time passes 0.5 s, not every frame:
  // from a restart, five frames of 0.1 s make 0.5 and restart nothing.
  Clock().SetDelta(0.1);
  const int before = level->GetRingRestarts();
  ASSERT_TRUE(RunUntil([&] { return level->GetRingRestarts() > before; }, 10));
  const int restarts = level->GetRingRestarts();
  Run(5);
  EXPECT_EQ(level->GetRingRestarts(), restarts);
  EXPECT_FLOAT_EQ(level->GetRingTimer(), 0.5f);
  Run(1);
  EXPECT_EQ(level->GetRingRestarts(), restarts + 1);
  EXPECT_EQ(level->GetRingTimer(), 0.0f);
  Clock().SetDelta(1.0 / 60);

  // Flying forward changes the printed position; the five lines head the console.
  Script().HoldPad(0, 3, FrameIndex(), FrameIndex() + 30);
  Run(30);
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_EQ(frame.size(), 800u * 600u);
  ASSERT_NE(g_pTextConsole, nullptr);
  // The first row, up to its line end and without the padding, is the title.
  std::string title(g_pTextConsole->GetRow(0));
  title = title.substr(0, title.find('\n'));
  title.erase(title.find_last_not_of(' ') + 1);
  EXPECT_EQ(title, "Labyrinth test");
  const char* const heads[4] = {"Cam pos:   ", "Cam up:    ", "Cam right: ", "Cam at:    "};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::string(g_pTextConsole->GetRow(i + 1)).rfind(heads[i], 0), 0u) << g_pTextConsole->GetRow(i + 1);
  const QVec3 eye = level->GetCamera().GetPosition();
  char expected[64];
  std::snprintf(expected, sizeof expected, "Cam pos:   %0.2f, %0.2f, %0.2f", eye.x, eye.y, eye.z);
  EXPECT_EQ(std::string(g_pTextConsole->GetRow(1)).rfind(expected, 0), 0u) << g_pTextConsole->GetRow(1);
  EXPECT_NE(eye.x, -200.0f);
  // The console's white text at the top left over the dark sky.
  size_t white = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x)
      white += (frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)] & 0xFFFFFFu) == 0xFFFFFFu;
  EXPECT_GT(white, 100u);
}

}  // namespace

namespace {

// The level as the player sees it at each of the player's screen sizes, entered
// from the chapter page: at the start and flown forward, the camera's lines
// printed at the top left in letters. The test level has no pause and no end
// screen, so there is nothing else to look at; and it has no sky (nothing draws
// its star field or its clouds), so the black round the terrain's edge is the
// level as it is made, which the other runs' check for a flat black sheet would
// refuse.
using LabyrinthScreens = CScreensRun<LabyrinthRun>;

TEST_P(LabyrinthScreens, TheLevelAndItsLinesShowAtTheStartAndInFlight) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CLabyrinth* level = FromTheChapterPage();
  ASSERT_NE(level, nullptr);
  const SPixelRect lines{0, 0, 240, 80};
  const SFrame start = DrawnScreen();
  EXPECT_TRUE(HasLetterDetail(start, lines)) << "start";
  SetDrawing(false);
  const QVec3 from = level->GetCamera().GetPosition();
  Script().HoldPad(0, 3, FrameIndex(), FrameIndex() + 30);
  Run(30);
  EXPECT_NE(level->GetCamera().GetPosition().x, from.x);
  const SFrame flown = DrawnScreen();
  EXPECT_TRUE(HasLetterDetail(flown, lines)) << "flown forward";
  EXPECT_NE(flown.pixels, start.pixels) << "the view moved";
}

// The start view, before any key: the sample level's hedge maze stands in the
// middle of the picture (green texels over most of the middle third), not only
// the terrain's edge as a line at eye height.
TEST_P(LabyrinthScreens, TheMazeFillsTheMiddleOfTheStartView) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  ASSERT_NE(FromTheChapterPage(), nullptr);
  const SFrame start = DrawnScreen();
  ASSERT_GT(start.width, 0);
  const int x0 = start.width / 3, x1 = 2 * start.width / 3, y0 = start.height / 3, y1 = 2 * start.height / 3;
  int green = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = start.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      green += g > r + 40 && g > b + 40;
    }
  EXPECT_GT(green, (x1 - x0) * (y1 - y0) / 2);
}

// Ground under the start view: the lower part of the picture, below the maze's
// walls, is lit meadow (green), not the black round a terrain that lies elsewhere;
// and flown forward for half a second it still is.
TEST_P(LabyrinthScreens, AMeadowLiesUnderTheStartAndTheMaze) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CLabyrinth* level = FromTheChapterPage();
  ASSERT_NE(level, nullptr);
  auto meadow = [](const SFrame& frame) {
    int green = 0, all = 0;
    for (int y = frame.height * 3 / 4; y < frame.height * 97 / 100; ++y)
      for (int x = 0; x < frame.width; ++x, ++all) {
        const uint32_t p = frame.At(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        green += g > 80 && g > r + 40 && g > b + 40;
      }
    return all > 0 ? static_cast<float>(green) / static_cast<float>(all) : 0.0f;
  };
  const SFrame start = DrawnScreen();
  ASSERT_GT(start.width, 0);
  EXPECT_GT(meadow(start), 0.9f) << "at the start";
  SetDrawing(false);
  Script().HoldPad(0, 3, FrameIndex(), FrameIndex() + 30);
  Run(30);
  EXPECT_GT(meadow(DrawnScreen()), 0.9f) << "flown forward";
}

INSTANTIATE_TEST_SUITE_P(Screens, LabyrinthScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
