// The sample game's main menu with all ten pages: the credits, chapter, gallery,
// character and tutorial pages built from its files and drawn, and one of its
// tutorial slide shows played through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <regex>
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
#include "game/GameServices.h"
#include "platform/win/PlatKeyboard.h"
#include "resources/xml.h"
#include "support/SampleGameFixture.h"
#include "support/Rasterizing.h"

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
  EXPECT_EQ(characters->GetCharacter(0)->lines[6], "Each villager has a task for her.");  // of nine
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

// Every character the page shows has a name of the world and a description a
// player reads: three lines at least, none a stand-in ("line 3 of ...", the
// reader's "Unknown" for a missing phrase), and no two characters alike. The
// bonus pictures carry titles, not numbers.
TEST_F(SampleMenuGalleries, EveryCharacterAndPictureReadsAsWrittenForAPlayer) {
  g_pGameLogic->Start();
  auto* menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  auto* characters = dynamic_cast<CSubMenuCharacters*>(menu->GetSubMenu(8));
  auto* gallery = dynamic_cast<CSubMenuGallery*>(menu->GetSubMenu(7));
  ASSERT_NE(characters, nullptr);
  ASSERT_NE(gallery, nullptr);
  const std::regex standIn("line [0-9]+ of|\\bUnknown\\b|\\btest\\b|char_[0-9]", std::regex::icase);
  std::set<std::string> names, firstLines;
  for (int i = 0; i < CSubMenuCharacters::CHARACTER_COUNT; ++i) {
    const CSubMenuCharacters::SCharacter* c = characters->GetCharacter(i);
    ASSERT_NE(c, nullptr) << i;
    names.insert(c->name);
    firstLines.insert(c->lines[0]);
    for (int line = 0; line < CSubMenuCharacters::LINE_COUNT; ++line) {
      SCOPED_TRACE(c->name + " line " + std::to_string(line));
      if (line < 3) {
        EXPECT_FALSE(c->lines[line].empty());
      }
      EXPECT_FALSE(std::regex_search(c->lines[line], standIn)) << c->lines[line];
    }
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(CSubMenuCharacters::CHARACTER_COUNT));
  EXPECT_EQ(firstLines.size(), static_cast<size_t>(CSubMenuCharacters::CHARACTER_COUNT));
  EXPECT_TRUE(names.count("Luna") && names.count("Isyla") && names.count("Artus"));
  for (int b = 0; b < 5; ++b) {
    const std::string& title = gallery->GetPicture(b)->GetName();
    EXPECT_FALSE(title.empty()) << b;
    EXPECT_FALSE(std::regex_search(title, std::regex("^Bonus [0-9]"))) << title;
  }
}

using SampleChapterPage = CSampleModesTest;

// On the chapter page, under a header of its own, each game shows its own table beside it and a chapter
// without one (the dressing, the labyrinth) shows none, rather than the table of
// the chapter before it. Every row, five digits of score included, stands inside
// the table's frame, on a 4:3 and on a 16:9 screen.
TEST_F(SampleChapterPage, EachChapterShowsItsOwnTableOrNoneAndTheRowsStayInTheFrame) {
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false));
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  menu->SelectSubMenu(5);
  auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
  ASSERT_NE(chapters, nullptr);
  // The page's header is its own title, not the game's on the first page.
  ASSERT_NE(chapters->GetHeaderTexture(), nullptr);
  EXPECT_NE(chapters->GetHeaderTexture(), menu->GetSubMenu(0)->GetHeaderTexture());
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

  // The widest rows: five nines in every row, laid out as the screen draws them,
  // on a 4:3 and on a 16:9 screen.
  CHiScoreTable wide;
  for (int row = 0; row < CHiScoreTable::ROWS; ++row) {
    wide.SetName(row, "WWW");
    wide.SetScore(row, 99999);
  }
  screen->SetTable(wide);
  screen->SetActive(true);
  for (bool widescreen : {false, true}) {
    SCOPED_TRACE(widescreen ? "16:9" : "4:3");
    SetWidescreen(widescreen);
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
  SetWidescreen(false);
}

// The boat's show: two pictures, the first titled with the race's goal, Select
// twice, then the end.
TEST_F(SampleMenuGalleries, BoatSlideShowPlaysThrough) {
  CPhraseManager::GetInstance()->Clear();
  ASSERT_TRUE(CPhraseManager::GetInstance()->LoadLanguageFile());
  CSlideShow show("SlideShow\\BOAT.PSS\\", "SlideShow\\titles.xml", "BOAT.PSS");
  EXPECT_STREQ(show.GetTitle(0), "Row to the lilies before Oli does\nwin with more than 5 of the 12");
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
namespace {

// Luna's seven description lines end above the emblem box under them: on the
// drawn page, the lowest row of the lines' white text (left of the box) lies above
// the box's top row (the box's blue).
TEST_F(SampleMenuGalleries, LunasLinesEndAboveHerEmblem) {
  CRasterizing rasterizing;  // reads back frames its run draws
  g_pGameLogic->Start();
  auto* menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  menu->SelectSubMenu(8);
  std::vector<uint32_t> pixels;
  unsigned width = 0, height = 0;
  for (int frame = 0; frame < 40; ++frame) {  // the page fades in
    g_fFrameTime = 0.05f;
    ASSERT_TRUE(Ostrel_FrameStart());
    ResetRenderStates();
    menu->Update();
    menu->Render();
    if (frame == 39) {
      ASSERT_EQ(g_Engine.pDevice->ReadBackBuffer(&pixels, &width, &height), PLAT_OK);
    }
    Ostrel_FrameFinish();
  }
  ASSERT_EQ(width, 800u);
  ASSERT_EQ(height, 600u);
  auto channel = [&](int x, int y, int shift) { return static_cast<int>(pixels[y * 800u + x] >> shift & 0xFF); };
  int textBottom = -1, emblemTop = -1;
  for (int y = 0; y < 600; ++y) {
    int white = 0;
    for (int x = 360; x < 500; ++x)
      white += channel(x, y, 16) > 220 && channel(x, y, 8) > 220 && channel(x, y, 0) > 220 ? 1 : 0;
    if (white >= 3)
      textBottom = y;
    for (int x = 400; x < 800 && emblemTop < 0; ++x)
      if (std::abs(channel(x, y, 16) - 0x3C) < 8 && std::abs(channel(x, y, 8) - 0x6A) < 8 &&
          std::abs(channel(x, y, 0) - 0x8C) < 8)
        emblemTop = y;
  }
  ASSERT_GE(textBottom, 0) << "no description on the page";
  ASSERT_GE(emblemTop, 0) << "no emblem on the page";
  EXPECT_GT(emblemTop, textBottom);
}

// The pages that show the back hint ("Press Esc to go back", its top line at 2156
// in the menu's 2D units) keep their row of items above it: the game page and
// the difficulty page.
TEST_F(SampleMenuGalleries, RowPagesEndAboveTheBackHint) {
  g_pGameLogic->Start();
  auto* menu = dynamic_cast<CMainMenu*>(g_pGameLogic->GetMiniGameManager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  constexpr float kHintTop = 2156.0f;
  for (int page : {2, 6}) {
    CSubMenu* sub = menu->GetSubMenu(page);
    ASSERT_NE(sub, nullptr) << page;
    EXPECT_GE(sub->GetHintType(), 2) << page;
    int items = 0;
    for (auto* n = sub->GetItems().GetNext(nullptr); n; n = n->next, ++items) {
      const CScreenRect& rect = n->item->m_Layout.rect;
      EXPECT_LE(rect.GetTop2D() + rect.GetHeight2D(), kHintTop) << "page " << page << ", " << n->item->GetId();
    }
    EXPECT_GT(items, 0) << page;
  }
}

}  // namespace
