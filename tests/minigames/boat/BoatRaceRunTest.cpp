// The rowing race reached in the running sample game as a player reaches it: from
// the main menu's chapter page (score play) and from Isyla's race in the world
// (the story race), each drawn on screen, the world's race counted on return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CMainMenu.h"
#include "game/MainWindowProc.h"
#include "game/CSlideShow.h"
#include "minigames/boat/CBoat.h"
#include "minigames/boat/CMovingBoat.h"
#include "tests/minigames/boat/BoatMapMarks.h"
#include "tests/world/WorldRunSupport.h"
#include "support/Rasterizing.h"
#include "world/worldnpc.h"

namespace {

constexpr int kReturnKey = 13, kEscapeKey = 27, kUpKey = 38, kDownKey = 40;

class BoatRaceRun : public CWorldRunTest {
 protected:
  void SetUp() override {
    CWorldRunTest::SetUp();
    if (HasFatalFailure())
      return;
    SetSlideShowPlayer(&NoSlideShow);
  }
  void TearDown() override {
    SetSlideShowPlayer(nullptr);
    CDialogVars::GetInstance()->SetInt("SpeedBoatGP.PlayCount", 0);
    CWorldRunTest::TearDown();
    g_bGamePaused = 0;
  }

  // Pixels of the race's lily counters: the back plate's blue (0x3060A0) at the
  // top corners of the screen.
  static int PlatePixels(const std::vector<uint32_t>& pixels) {
    int count = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
      const int r = (pixels[i] >> 16) & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
      count += i / 800 < 150 && std::abs(r - 0x30) < 24 && std::abs(g - 0x60) < 24 && std::abs(b - 0xA0) < 24;
    }
    return count;
  }
  // The world drawn with the mouse at (x, y), and again with it in the bottom right
  // corner: what differs around (x, y) is the pointer drawn there. It is the mouse's
  // arrow, its tip at the mouse and widening downward, not a marker wide at its top
  // (the invention game leaves the mouse in the middle of the screen, where a
  // conversation after it draws the pointer).
  static void ExpectMousePointerAt(CWorld* world, int x, int y) {
    const auto saved = g_MousePos;
    g_MousePos.x = x, g_MousePos.y = y;
    const std::vector<uint32_t> with = Draw(world);
    g_MousePos.x = 799, g_MousePos.y = 599;
    const std::vector<uint32_t> without = Draw(world);
    g_MousePos = saved;
    ASSERT_EQ(with.size(), 800u * 600u);
    ASSERT_EQ(without.size(), with.size());
    std::vector<int> rowWidths;
    int left = 800, top = -1;
    for (int py = y - 8; py < y + 40; ++py) {
      int width = 0;
      for (int px = x - 8; px < x + 40; ++px) {
        const size_t i = static_cast<size_t>(py) * 800 + static_cast<size_t>(px);
        int change = 0;
        for (int shift : {16, 8, 0})
          change += std::abs(static_cast<int>((with[i] >> shift) & 0xFF) - static_cast<int>((without[i] >> shift) & 0xFF));
        if (change < 90)
          continue;
        ++width;
        left = std::min(left, px);
        if (top < 0)
          top = py;
      }
      if (top >= 0)
        rowWidths.push_back(width);
    }
    ASSERT_GE(top, 0) << "no pointer drawn at the mouse";
    EXPECT_GE(top, y - 1) << "the pointer rises above the mouse";
    EXPECT_GE(left, x - 1) << "the pointer reaches left of the mouse";
    ASSERT_GT(rowWidths.size(), 6u);
    EXPECT_LE(rowWidths[0], 3) << "the pointer's top row: its tip";
    EXPECT_GT(*std::max_element(rowWidths.begin(), rowWidths.end()), rowWidths[0] + 4) << "widening downward";
  }
  // The race on screen: drawn, with its counters; on the map at the top, each boat
  // an arrow of its own colour (Luna's yellow, the rival's red), not a filled
  // square: its pixels fill well under the whole of their bounding box.
  static void ExpectRaceOnScreen() {
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    EXPECT_GT(PlatePixels(pixels), 200);
    ExpectBoatMarksOnMap(pixels, 800, 600, "800 x 600");
  }
};

// Main menu, the game page, the chapters (which open on the race), Enter: the race
// in score play, on screen.
TEST_F(BoatRaceRun, TheChapterPageStartsTheRaceInScorePlay) {
  CGameData::GetInstance()->SetGameLock("Boat", 0);
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false));
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Choose(menu, "game"));
  ASSERT_TRUE(Choose(menu, "chapters"));
  ASSERT_STREQ(menu->GetCurrent()->GetSelectedId(), "Boat");
  GameFrame({kReturnKey});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "Boat");
  ASSERT_TRUE(FinishSwitch());
  auto* boat = dynamic_cast<CBoat*>(Manager()->GetCurrentMode());
  ASSERT_NE(boat, nullptr);
  EXPECT_TRUE(boat->m_bFromMainMenu);
  EXPECT_FALSE(boat->IsStoryRace());
  EXPECT_STREQ(boat->GetFinalChoiceSet(), "forscore");
  EXPECT_EQ(boat->GetState(), CBoat::STATE_WAIT_START);
  GameFrame({kReturnKey});
  EXPECT_EQ(boat->GetState(), CBoat::STATE_RACE);
  ExpectRaceOnScreen();
}

// In the world, Isyla's race: the story race, on screen; left through the pause
// menu, the world counts the race.
TEST_F(BoatRaceRun, IsylasRaceInTheWorldIsTheStoryRace) {
  CRasterizing rasterizing;  // reads back frames its run draws
  CWorld* world = LoadSavedGame(0);
  ASSERT_TRUE(world && world->IsLoaded());
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  Walk(world);
  CWorldNPC* isyla = world->GetNPCs().FindByName("Isyla");
  ASSERT_NE(isyla, nullptr);
  const QVec3 at = isyla->GetPosition();
  QVec3 toward(at.x - Luna(world).x, at.y - Luna(world).y, 0);
  Vec3Normalize(&toward, &toward);
  PlaceFacing(world, QVec3(at.x - toward.x * 80, at.y - toward.y * 80, at.z), at);
  for (int i = 0; i < 300 && world->GetState() == CWorld::STATE_PLAY; ++i)
    Walk(world, {kUpKey});
  ASSERT_NE(world->GetState(), CWorld::STATE_PLAY);
  // Through her lines to her question; the fourth answer is the race.
  auto asking = [] {
    CDialogBlock* block = CDialogManager::GetInstance()->GetRunningBlock();
    CDialog* chat = block && block->GetChat() ? block->GetChat()->GetCurrent() : nullptr;
    return chat && chat->IsChoosing();
  };
  for (int i = 0; i < 400 && !asking(); ++i)
    GameFrame({i % 10 == 0 ? kReturnKey : 0});
  ASSERT_TRUE(asking());
  ExpectMousePointerAt(world, 400, 300);
  for (int i = 0; i < 3; ++i) {
    GameFrame({kDownKey});
    GameFrame();
  }
  GameFrame({kReturnKey});
  for (int i = 0; i < 100 && std::strcmp(g_pGameLogic->GetPendingMode(), "Boat") != 0; ++i)
    GameFrame();
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "Boat");
  ASSERT_TRUE(FinishSwitch());
  auto* boat = dynamic_cast<CBoat*>(Manager()->GetCurrentMode());
  ASSERT_NE(boat, nullptr);
  EXPECT_TRUE(boat->IsStoryRace());
  EXPECT_STREQ(boat->GetFinalChoiceSet(), "lost");
  GameFrame({kReturnKey});
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RACE);
  ExpectRaceOnScreen();
  // The pause menu's last choice, Yes: back in the world, the race counted.
  GameFrame({kEscapeKey});
  GameFrame({kUpKey});
  GameFrame({kReturnKey});
  GameFrame({37});
  GameFrame({kReturnKey});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  for (int i = 0; i < 100 && CDialogVars::GetInstance()->GetInt("SpeedBoatGP.PlayCount", 0) == 0; ++i)
    GameFrame();
  EXPECT_EQ(CDialogVars::GetInstance()->GetInt("SpeedBoatGP.PlayCount", 0), 1);
}

}  // namespace
