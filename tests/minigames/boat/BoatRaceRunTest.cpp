// The rowing race reached in the running sample game as a player reaches it: from
// the main menu's chapter page (score play) and from Isyla's race in the world
// (the story race), each drawn on screen, the world's race counted on return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "dialog/CChatFile.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CMainMenu.h"
#include "game/CSlideShow.h"
#include "minigames/boat/CBoat.h"
#include "minigames/boat/CMovingBoat.h"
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
  // The race on screen: drawn, with its counters; on the map at the top, each boat
  // an arrow of its own colour (Luna's yellow, the rival's red), not a filled
  // square: its pixels fill well under the whole of their bounding box.
  static void ExpectRaceOnScreen() {
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    EXPECT_GT(PlatePixels(pixels), 200);
    const struct {
      const char* boat;
      bool (*colour)(int r, int g, int b);
    } marks[] = {{"Luna's", [](int r, int g, int b) { return r > 150 && g > 140 && b * 10 < g * 7; }},
                 {"the rival's", [](int r, int g, int b) { return r > 120 && r * 5 > g * 8 && r * 10 > b * 13; }}};
    for (const auto& mark : marks) {
      int count = 0, left = 800, right = -1, top = 600, bottom = -1;
      for (int y = 0; y < 170; ++y)  // the map, above Luna's head
        for (int x = 250; x < 550; ++x) {
          const uint32_t c = pixels[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
          if (!mark.colour((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF))
            continue;
          ++count;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
      ASSERT_GT(count, 20) << mark.boat << " mark on the map";
      const int box = (right - left + 1) * (bottom - top + 1);
      EXPECT_LT(count, box * 3 / 4) << mark.boat << " mark fills its box: a square, not an arrow";
      EXPECT_LT(right - left, 40) << mark.boat << " mark";
    }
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
