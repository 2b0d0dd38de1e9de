// The main menu of the sample game entered in this process through the game logic
// (its Load runs the loading thread), and its first page read back from the screen:
// background, header and the two turning squares; then a loading screen drawn from
// the loading thread after the menu's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CQWLoadScreen.h"
#include "game/CKeySet.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "game/CSubMenuOptions.h"
#include "game/CSubMenuSaveLoad.h"
#include "platform/win/PlatTime.h"
#include "resources/xml.h"
#include "support/SampleGameFixture.h"
#include "support/Rasterizing.h"

namespace {

class MainMenuDraw : public CSampleGameTest {
 protected:
  void TearDown() override {
    CSampleGameTest::TearDown();
    SetWidescreen(false);
  }
};

int ChannelMainMenu(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Pixels of `a` farther than a rounding step from `b` in some channel.
int DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int differing = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    for (int shift : {0, 8, 16})
      if (std::abs(ChannelMainMenu(a[i], shift) - ChannelMainMenu(b[i], shift)) > 2) {
        ++differing;
        break;
      }
  return differing;
}

// The menu's first frame; after it a new game's loading screen runs on the loading
// thread, as the menu's "start" begins it: its picture fills the screen as it does
// drawn on the main thread (it once showed squeezed into the band of the menu's header).
TEST_F(MainMenuDraw, PageZeroShowsBackgroundHeaderAndSpinners) {
  CRasterizing rasterizing;  // reads back frames its run draws
  g_pGameLogic->Start();
  auto* menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->IsLoaded());
  ASSERT_EQ(menu->GetCurrentIndex(), 0);
  auto screen = std::make_unique<CQWLoadScreen>("MainMenu", false);
  const std::vector<uint32_t> expected = DrawnFrame([&] { screen->Draw(); }, 1.0f);
  g_fFrameTime = 0.1f;
  const std::vector<uint32_t> pixels = DrawnFrame(
      [&] {
        menu->Update();
        menu->Render();
      },
      1.0f);
  ASSERT_EQ(pixels.size(), 800u * 600u);
  const unsigned width = 800;
  auto at = [&](float x2d, float y2d) {
    return pixels[static_cast<size_t>(VirtualToPixelY(y2d)) * width + VirtualToPixelX(x2d)];
  };
  // Background "back": a purple gradient, darker at the top than at the bottom (the
  // pointer rests in the top-left corner).
  const uint32_t top = pixels[5 * width + 700], bottom = pixels[590 * width + 5];
  EXPECT_NEAR(ChannelMainMenu(top, 16), 0x2C, 8);
  EXPECT_NEAR(ChannelMainMenu(top, 0), 0x48, 8);
  EXPECT_NEAR(ChannelMainMenu(bottom, 16), 0x6A, 12);
  EXPECT_NEAR(ChannelMainMenu(bottom, 0), 0x8C, 12);
  // Header "Main_Header" (plain 0x3A2050 beside its title), 1873..2223 x 1933..2005.
  const uint32_t header = at(1880.0f, 1940.0f);
  EXPECT_NEAR(ChannelMainMenu(header, 16), 0x3A, 6);
  EXPECT_NEAR(ChannelMainMenu(header, 8), 0x20, 6);
  EXPECT_NEAR(ChannelMainMenu(header, 0), 0x50, 6);
  // Each square's rim, a light frame blended over the background: just inside the
  // middle of its first edge (P0 to P1).
  for (int i = 0; i < 2; ++i) {
    float p[4][2];
    GetSpinningQuadCorners(menu->GetSpinner(i)[0], menu->GetSpinner(i)[1], p);
    const float mx = (p[0][0] + p[1][0]) / 2, my = (p[0][1] + p[1][1]) / 2;
    const uint32_t rim = at(mx + (2048.0f - mx) * 0.01f, my + (2048.0f - my) * 0.01f);
    const uint32_t inside = at(mx + (2048.0f - mx) * 0.3f, my + (2048.0f - my) * 0.3f);
    EXPECT_GT(ChannelMainMenu(rim, 8), ChannelMainMenu(inside, 8) + 40) << "square " << i;
  }

  ASSERT_EQ(expected.size(), pixels.size());
  EXPECT_NE(expected[595 * width + 5] & 0xFFFFFFu, 0u) << "the picture reaches the bottom-left corner";
  screen->Start();
  const int framesBefore = screen->m_iFramesDrawn;
  for (int wait = 0; wait < 2500 && screen->m_iFramesDrawn < framesBefore + 2; ++wait)
    Plat_Sleep(2);
  screen->Stop();
  EXPECT_GE(screen->m_iFramesDrawn, framesBefore + 2);
  std::vector<uint32_t> shown;
  ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(&shown, nullptr, nullptr), PLAT_OK);
  ASSERT_EQ(shown.size(), expected.size());
  EXPECT_EQ(DifferingPixels(shown, expected), 0);
}

// Page 4 reloads the save data first and is not shown without a save file; after
// a load the menu reopens on the main page. Page 3 takes its snapshot on opening.
TEST_F(MainMenuDraw, LoadAndOptionsPagesOpenFromTheMenu) {
  namespace fs = std::filesystem;
  g_pGameLogic->Start();
  auto* menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  menu->SelectSubMenu(2);
  ASSERT_EQ(menu->GetCurrentIndex(), 2);
  fs::rename("Halvereen.sav", "Halvereen.kept");
  menu->SelectSubMenu(4);
  EXPECT_EQ(menu->GetCurrentIndex(), 2);
  fs::rename("Halvereen.kept", "Halvereen.sav");
  menu->SelectSubMenu(4);
  ASSERT_EQ(menu->GetCurrentIndex(), 4);
  ASSERT_NE(dynamic_cast<CSubMenuLoad*>(menu->GetCurrent()), nullptr);
  EXPECT_NE(CGameData::GetInstance()->GetSlotDescription(1), nullptr);
  EXPECT_EQ(CGameData::GetInstance()->GetSlotDescription(2), nullptr);
  menu->SelectSubMenu(-2);
  EXPECT_EQ(menu->GetCurrentIndex(), 0);
  auto* options = dynamic_cast<CSubMenuOptions*>(menu->GetSubMenu(3));
  ASSERT_NE(options, nullptr);
  options->GetSound()->SetLevel(2);
  menu->SelectSubMenu(3);
  ASSERT_EQ(menu->GetCurrent(), options);
  int sound = -1, music = -1;
  bool aspect = false;
  options->GetSnapshot(&sound, &music, &aspect);
  EXPECT_EQ(sound, 2);
}

}  // namespace
