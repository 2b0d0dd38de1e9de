// The menu's pieces without a display: layout readers, the row, the item's
// highlight states, the loading screen's picture names and the difficulty.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/CGameData.h"
#include "game/CMenuItem.h"
#include "game/CPetStats.h"
#include "game/CQWLoadScreen.h"
#include "game/CSubMenuPages.h"
#include "game/GameServices.h"
#include "resources/xml.h"
#include "support/ResourceWorld.h"

namespace {

// A data folder for the XML reader; no display.
class MenuParts : public CResourceWorld {
 protected:
  MenuParts() : CResourceWorld(false) {}
};
using MenuPartsDeathTest = MenuParts;

// Tests make further items by replacing the first "exit" in this text, so that word must not occur
// before the ID.
const char kItem[] =
    "<Item ID=\"exit\"><UV Wd=\"192\" Ht=\"64\" StartU=\"128\" StartV=\"32\" U2X=\"1\" V2Y=\"1\" />"
    "<PosX BindToScreen=\"center\" Align=\"center\" Offset=\"0\" />"
    "<PosY BindToScreen=\"end\" Align=\"end\" Offset=\"-48\" /></Item>";

TEST_F(MenuParts, MenuLayoutReadsWindowAndRectangle) {
  CXMLDocument doc;
  ASSERT_TRUE(doc.LoadText(kItem, "item"));
  // 512 x 128 is the reference size the texture window is divided by: u = 128 / 512, v = 32 / 128,
  // du = 192 / 512 and dv = 64 / 128.
  const CGuiLayout l = ReadGuiLayout(doc.GetTag("Item"), 512, 128);
  EXPECT_FLOAT_EQ(l.u, 0.25f);
  EXPECT_FLOAT_EQ(l.v, 0.25f);
  EXPECT_FLOAT_EQ(l.du, 0.375f);
  EXPECT_FLOAT_EQ(l.dv, 0.5f);
  // On screen both sizes are divided by 384, so the width is 192 / 384 = 0.5.
  EXPECT_FLOAT_EQ(l.rect.m_fWidth, 0.5f);
  EXPECT_FLOAT_EQ(l.rect.m_fHeight, 64.0f / 384.0f);
  EXPECT_FLOAT_EQ(l.rect.m_fAnchorX, 0.5f);
  // Centre alignment moves the rectangle back by half its width: 0 - 0.5 / 2 = -0.25.
  EXPECT_FLOAT_EQ(l.rect.m_fOffsetX, -0.25f);
  EXPECT_FLOAT_EQ(l.rect.m_fAnchorY, 1.0f);
  // End alignment moves it back by its whole height, on top of the offset of -48 from the bottom
  // edge.
  EXPECT_FLOAT_EQ(l.rect.m_fOffsetY, -48.0f / 384.0f - 64.0f / 384.0f);
  const struct {
    const char* word;
    int code;
  } words[] = {{"start", 0}, {"CENTER", 1}, {"End", 2}, {"middle", 0}, {"", 0}};
  // Letter case does not matter, and an unknown or empty word counts as "start".
  for (const auto& w : words)
    EXPECT_EQ(ParseLayoutWord(w.word), w.code) << w.word;
}

TEST_F(MenuPartsDeathTest, MissingPartNamesFileAndElement) {
  CXMLDocument doc;
  ASSERT_TRUE(doc.LoadText("<Item ID=\"game\"><UV Wd=\"10\" /></Item>", "item"));
  // The file name has to be set before the read, because the fatal message quotes it along with
  // the item's ID.
  SetMenuFileName("MainMenu\\Config\\menuitems.xml");
  EXPECT_DEATH(ReadGuiLayout(doc.GetTag("Item"), 512, 128), "menuitems.xml: layout element game lacks");
}

// Three items of width 0.5 side by side; the last file item leftmost and selected.
TEST_F(MenuParts, MenuRowArrangesItemsAndSelectsTheLastFileItem) {
  std::string page = "<Menu ID=\"Main\"><Header><UV /><PosX /><PosY /></Header>";
  for (const char* id : {"a", "b", "c"}) {
    std::string item = kItem;
    item.replace(item.find("exit"), 4, id);
    page += item;
  }
  page += "</Menu>";
  CXMLDocument doc;
  ASSERT_TRUE(doc.LoadText(page, "page"));
  CSubMenuMain menu(nullptr, doc.GetTag("Menu"));
  std::vector<std::string> ids;
  std::vector<float> offsets;
  // The walk follows the next pointers, which end in null. GetNext on the menu wraps from the last
  // item to the first, so a loop using it for each step would not end.
  for (auto* n = menu.GetItems().GetNext(nullptr); n; n = n->next) {
    ids.push_back(n->item->GetId());
    offsets.push_back(n->item->m_Layout.rect.m_fOffsetX);
  }
  // The list runs from left to right, the reverse of the file order a, b, c.
  EXPECT_EQ(ids, (std::vector<std::string>{"c", "b", "a"}));
  ASSERT_EQ(offsets.size(), 3u);
  // Neighbours stand 0.5260417 apart: the item width of 0.5 plus a gap of 10 / 384. The middle
  // item keeps the centred offset of -0.25, so the whole row is centred.
  EXPECT_NEAR(offsets[0], -0.7760417f, 1e-6);
  EXPECT_NEAR(offsets[1], -0.25f, 1e-6);
  EXPECT_NEAR(offsets[2], 0.2760417f, 1e-6);
  EXPECT_STREQ(menu.GetSelectedId(), "c");
  // The list wraps both ways.
  auto* first = menu.GetItems().GetNext(nullptr);
  auto* last = first->next->next;
  EXPECT_EQ(menu.GetPrevious(first), last);
  EXPECT_EQ(menu.GetNext(last), first);
  EXPECT_EQ(menu.GetHintType(), 1);
  EXPECT_EQ(menu.OnBack(), -1);
}

// A row page of the given item IDs in file order.
std::string RowPage(const std::vector<const char*>& ids) {
  std::string page = "<Menu ID=\"Page\"><Header><UV /><PosX /><PosY /></Header>";
  for (const char* id : ids) {
    std::string item = kItem;
    item.replace(item.find("exit"), 4, id);
    page += item;
  }
  return page + "</Menu>";
}

// The main page as the menu file lists it: "exit" last in the file stands leftmost
// and comes selected; every item can be chosen.
TEST_F(MenuParts, MainPageExitStandsLeftmostAndSelected) {
  CXMLDocument doc;
  ASSERT_TRUE(doc.LoadText(RowPage({"options", "credits", "game", "gallery", "exit"}), "page"));
  CSubMenuMain menu(nullptr, doc.GetTag("Menu"));
  auto* first = menu.GetItems().GetNext(nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->item->GetId(), "exit");
  EXPECT_STREQ(menu.GetSelectedId(), "exit");
  // The walk starts at the second item, as the first cannot lie to the right of itself.
  for (auto* n = first->next; n; n = n->next) {
    EXPECT_GT(n->item->m_Layout.rect.m_fOffsetX, first->item->m_Layout.rect.m_fOffsetX) << n->item->GetId();
    EXPECT_TRUE(n->item->IsActive()) << n->item->GetId();
  }
}

// "Credits" (any letter case) is dimmed and cannot be chosen on the game page only.
TEST_F(MenuParts, CreditsIsInactiveOnTheGamePageOnly) {
  CXMLDocument doc;
  ASSERT_TRUE(doc.LoadText(RowPage({"characters", "Credits", "start", "load"}), "page"));
  // Both pages are built from the same element, so a difference between them comes from the page
  // class and not from the layout.
  CSubMenuGame game(nullptr, doc.GetTag("Menu"));
  CSubMenuDifficulty difficulty(nullptr, doc.GetTag("Menu"));
  for (CSubMenu* page : {static_cast<CSubMenu*>(&game), static_cast<CSubMenu*>(&difficulty)})
    for (auto* n = page->GetItems().GetNext(nullptr); n; n = n->next)
      EXPECT_EQ(n->item->IsActive(), page != &game || std::string(n->item->GetId()) != "Credits")
          << n->item->GetId();
}

TEST_F(MenuParts, MenuItemStatesPulsesEveryOnePointTwoSecondsAndReselectsMidFadeOut) {
  CXMLDocument doc;
  ASSERT_TRUE(doc.LoadText(kItem, "item"));
  CMenuItem item(doc.GetTag("Item"));
  EXPECT_FLOAT_EQ(item.GetHighlight(), 0.7f);
  item.Select();
  CFrameTime frame;
  frame.dt = 0.01f;
  // 31 steps of 0.01 s make 0.31 s, one step more than the 0.3 s fade-in, so rounding in the
  // summed time cannot leave the item short of the pulse.
  for (int i = 0; i < 31; ++i)
    item.Update(&frame);
  ASSERT_EQ(item.GetState(), CMenuItem::STATE_PULSE);
  const float start = item.GetHighlight();
  float lowest = 1;
  // 120 steps of 0.01 s cover one whole pulse, so the highlight must pass its lowest point, near
  // 0, and come back to where it started.
  for (int i = 0; i < 120; ++i) {
    item.Update(&frame);
    lowest = std::min(lowest, item.GetHighlight());
  }
  EXPECT_NEAR(item.GetHighlight(), start, 0.01f);  // one cycle in 1.2 s
  EXPECT_NEAR(lowest, 0.0f, 0.01f);
  item.Deselect();
  // 0.1 s is well inside the 0.3 s fade-out, so the item is still fading when it is selected
  // again.
  for (int i = 0; i < 10; ++i)
    item.Update(&frame);
  ASSERT_EQ(item.GetState(), CMenuItem::STATE_FADE_OUT);
  const float t = item.GetTime();
  item.Select();
  EXPECT_EQ(item.GetState(), CMenuItem::STATE_FADE_IN);
  // The new fade-in starts at the mirrored time: about 0.1 s into the fade-out gives 0.2 s into
  // the fade-in, not a restart from 0.
  EXPECT_FLOAT_EQ(item.GetTime(), 0.3f - t);
}

// The rows show how a name is put together: the mode picks the base name in any letter case, "_w"
// marks a widescreen picture, and the language suffix comes last before the extension. A mode
// without pictures of its own, such as "Labyrinth", falls back to "loaddefault". "Kitten" in
// language 2 shows that the widescreen picture can lack the suffix while its hint has it, and
// hints never carry "_w".
TEST_F(MenuParts, LoadScreenPicturesNamesByModeWidescreenAndLanguage) {
  const struct {
    const char* mode;
    int language;
    bool wide;
    const char* picture;
    const char* hint;
  } cases[] = {
      {"Boat", 0, false, "Loadboat.bmp", "Loadboat_hint.bmp"},
      {"mainmenu", 1, true, "main_w_FR.bmp", "main_hint_FR.bmp"},
      {"MainMenu", 4, false, "main_DE.bmp", "main_hint_DE.bmp"},
      {"Kitten", 5, false, "SaveTheKitten_RU.bmp", "SaveTheKitten_hint_RU.bmp"},
      {"Kitten", 2, true, "SaveTheKitten_w.bmp", "SaveTheKitten_hint_ES.bmp"},
      {"LunaHome", 0, true, "Luna'sHouse_w.bmp", "Luna'sHouse_hint.bmp"},
      {"Labyrinth", 0, false, "loaddefault.bmp", "loaddefault_hint.bmp"},
  };
  for (const auto& c : cases) {
    CGameData::GetInstance()->SetLanguageIndex(c.language);
    SetWidescreen(c.wide);
    char picture[64], hint[64];
    GetLoadScreenPictures(c.mode, picture, sizeof picture, hint, sizeof hint);
    EXPECT_STREQ(picture, c.picture) << c.mode;
    EXPECT_STREQ(hint, c.hint) << c.mode;
  }
  // Widescreen and language outlive the test, so both go back to the values other tests start
  // from.
  SetWidescreen(false);
  CGameData::GetInstance()->SetLanguageIndex(0);
}

TEST_F(MenuParts, LoadScreenPicturesWorldPicturesNeverRepeatInARow) {
  // The picks are kept between calls, so the reset keeps earlier ones from affecting this run.
  ResetWorldLoadPictures();
  std::string previous;
  std::set<std::string> seen;
  for (int i = 0; i < 10; ++i) {
    char picture[64], hint[64];
    GetLoadScreenPictures("World", picture, sizeof picture, hint, sizeof hint);
    // On the first pass the previous name is empty, so the comparison starts to matter with the
    // second picture.
    EXPECT_NE(previous, picture);
    EXPECT_STREQ(GetWorldLoadPicture(8), picture);  // parked in the last slot
    previous = picture;
    seen.insert(picture);
  }
  // Two is all that can be asked of a random choice: pictures that never repeat in a row may still
  // alternate between the same two.
  EXPECT_GE(seen.size(), 2u);
}

TEST_F(MenuParts, LoadScreenCaptionAlphaStaysIn64To127) {
  // The end value 1.0 matters most: a plain 64 + 64 * v would give 128 there, one above the range.
  for (float v : {0.0f, 0.25f, 0.5f, 0.999f, 1.0f}) {
    const int a = CQWLoadScreen::CaptionAlpha(v);
    EXPECT_GE(a, 64);
    EXPECT_LE(a, 127);
  }
}

TEST_F(MenuParts, DifficultyPageStatisticsAndDifficultyPerItem) {
  const struct {
    const char* id;
    int stat, difficulty;
  } cases[] = {{"easy", 6, 0}, {"normal", 3, 1}, {"hard", 1, 2}};
  for (const auto& c : cases) {
    // One call both returns the difficulty and stores its effects: the statistic goes to the
    // shared pet and the difficulty to the live save slot. "easy" gives agility and strength 6,
    // "hard" only 1.
    EXPECT_EQ(ApplyDifficulty(c.id), c.difficulty);
    CPetStats* pet = CPetStats::GetInstance();
    EXPECT_EQ(pet->GetAgility(), c.stat);
    EXPECT_EQ(pet->GetStrength(), c.stat);
    EXPECT_EQ(CGameData::GetInstance()->GetLiveSlot().GetInt(CSaveSlot::OFS_DIFFICULTY), c.difficulty);
  }
  // 4 is none of the values the three items set, so a change would show. The result 0 alone would
  // not tell an unknown item from "easy", which also returns 0.
  CPetStats::GetInstance()->SetAgility(4);
  EXPECT_EQ(ApplyDifficulty("nightmare"), 0);
  EXPECT_EQ(CPetStats::GetInstance()->GetAgility(), 4);  // untouched
}

}  // namespace
