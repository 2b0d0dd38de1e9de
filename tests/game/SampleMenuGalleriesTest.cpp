// The sample game's main menu with all ten pages: the credits, chapter, gallery,
// character and tutorial pages built from its files and drawn, and one of its
// tutorial slide shows played through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CShaderManager.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CVFS.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHiScoreScreen.h"
#include "game/CKeySet.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/CSlideShow.h"
#include "game/CSubMenuCharacters.h"
#include "game/CSubMenuCredits.h"
#include "game/CSubMenuGallery.h"
#include "game/CSubMenuGames.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/xml.h"
#include "support/SampleGameFixture.h"

namespace {

using SampleMenuGalleries = CSampleGameTest;

TEST_F(SampleMenuGalleries, EveryPageIsBuiltAndDrawn) {
  g_pGameLogic->Start();
  auto* menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  EXPECT_NE(dynamic_cast<CSubMenuCredits*>(menu->GetSubMenu(1)), nullptr);
  auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetSubMenu(5));
  auto* gallery = dynamic_cast<CSubMenuGallery*>(menu->GetSubMenu(7));
  auto* characters = dynamic_cast<CSubMenuCharacters*>(menu->GetSubMenu(8));
  auto* tutorials = dynamic_cast<CSubMenuTutorials*>(menu->GetSubMenu(9));
  ASSERT_NE(chapters, nullptr);
  ASSERT_NE(gallery, nullptr);
  ASSERT_NE(characters, nullptr);
  ASSERT_NE(tutorials, nullptr);
  EXPECT_EQ(chapters->FindById("Meditation"), nullptr);
  EXPECT_STREQ(chapters->GetSelectedId(), "Boat");
  for (int i = 0; i < CSubMenuCharacters::CHARACTER_COUNT; ++i)
    EXPECT_NE(characters->GetCharacter(i), nullptr) << i;
  EXPECT_EQ(characters->GetCharacter(0)->lines[6], "Luna, line 7 of the description");  // of nine
  // The sample save frees the first three pictures and has the boat's tutorial seen.
  EXPECT_FALSE(gallery->GetPicture(0)->IsLocked());
  EXPECT_TRUE(gallery->GetPicture(4)->IsLocked());
  EXPECT_STREQ(tutorials->GetSelectedId(), "Boat");
  EXPECT_TRUE(tutorials->GetSelected()->item->IsActive());
  for (int page : {1, 5, 7, 8, 9}) {
    menu->SelectSubMenu(page);
    ASSERT_EQ(menu->GetCurrentIndex(), page);
    g_fFrameTime = 0.05f;
    ASSERT_TRUE(Ostrel_FrameStart());
    ResetRenderStates();
    menu->Update();
    menu->Render();
    Ostrel_FrameFinish();
  }
}

using SampleChapterPage = CSampleModesTest;

// On the chapter page each game shows its own table beside it and a chapter
// without one (the dressing, the labyrinth) shows none, rather than the table of
// the chapter before it. Every row, five digits of score included, stands inside
// the table's frame.
TEST_F(SampleChapterPage, EachChapterShowsItsOwnTableOrNoneAndTheRowsStayInTheFrame) {
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false));
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  menu->SelectSubMenu(5);
  auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
  ASSERT_NE(chapters, nullptr);
  CHiScoreScreen* screen = chapters->GetHiScoreScreen();
  std::set<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    const std::string id = chapters->GetSelectedId();
    seen.insert(id);
    const int index = GetHiScoreGameIndex(id.c_str());
    EXPECT_EQ(screen->IsActive(), index >= 0) << id;
    if (index >= 0) {
      const CHiScoreTable saved = CHiScoreTable::FromSaveBytes(CGameData::GetInstance()->GetHiScoreTable(index));
      for (int row = 0; row < CHiScoreTable::ROWS; ++row) {
        EXPECT_EQ(screen->GetTable().GetScore(row), saved.GetScore(row)) << id << " row " << row;
        EXPECT_EQ(std::string(screen->GetTable().GetEntry(row)->name, 3), std::string(saved.GetEntry(row)->name, 3))
            << id << " row " << row;
      }
    }
    GameFrame({PLAT_VK_RIGHT});
  }
  EXPECT_TRUE(seen.count("Dressing1") && seen.count("Labyrinth") && seen.count("Boat"));

  // The widest rows: five nines in every row, laid out as the screen draws them.
  CHiScoreTable wide;
  for (int row = 0; row < CHiScoreTable::ROWS; ++row) {
    wide.SetName(row, "WWW");
    wide.SetScore(row, 99999);
  }
  screen->SetTable(wide);
  screen->SetActive(true);
  const std::vector<uint32_t> pixels = DrawnFrame([&] { screen->Render(); });
  ASSERT_EQ(pixels.size(), 800u * 600u);
  CMyFont& font = *screen->GetFont();
  float right = 0;
  for (int v = 0; v < font.GetVertexCount(); ++v)
    right = std::max(right, font.GetVertices()[v].x);
  // The sample box's frame is its outer 3 % on each side.
  const CScreenRect& box = screen->GetBoxRect();
  EXPECT_LE(right, box.GetLeft2D() + box.GetWidth2D() * 0.97f);
}

// The boat's show: two pictures with the first title, Select twice, then the end.
TEST_F(SampleMenuGalleries, BoatSlideShowPlaysThrough) {
  CPhraseManager::GetInstance()->Clear();
  ASSERT_TRUE(CPhraseManager::GetInstance()->LoadLanguageFile());
  CSlideShow show("SlideShow\\BOAT.PSS\\", "SlideShow\\titles.xml", "BOAT.PSS");
  EXPECT_STREQ(show.GetTitle(0), "How to play BOAT: the first picture");
  show.Begin();
  std::vector<int> counters;
  for (int pass = 0; pass < 200; ++pass) {
    Plat_ClearKeyboardState();
    if (pass % 25 == 24)
      Plat_SetKeyState(PLAT_VK_RETURN, true);
    g_fFrameTime = 0.1f;
    if (!show.Step())
      break;
    if (counters.empty() || counters.back() != show.GetCounter())
      counters.push_back(show.GetCounter());
  }
  show.End();
  EXPECT_EQ(counters, (std::vector<int>{0, 1, 2, 3, 4, CSlideShow::END_COUNTER}));
}

}  // namespace
