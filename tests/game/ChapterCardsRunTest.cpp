// The chapter page and the tutorials as a player meets them, on each player's
// screen: entered from the main menu by keys, every chapter card shows its game's
// name in letters on a plain band under its picture (not a striped square) and
// the page keeps its header, reading "CHAPTERS", on every chapter, the ones
// without a high-score table too; each mode's tutorial, replayed from the tutorial page,
// shows its name and picture, then its keys, drawn pictures and not stripes, and
// its titles do not repeat the show's own prompts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CHiScoreScreen.h"
#include "game/CMainMenu.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "game/CSlideShow.h"
#include "game/CSubMenuGames.h"
#include "platform/d3d/PlatImage.h"
#include "platform/win/PlatKeyboard.h"
#include "support/DrawnScreens.h"
#include "support/SampleGameFixture.h"
#include "tools/samplegame/SampleMenuPages.h"

namespace {

// The share of a rectangle's pixels that have the commonest colour of their row
// (within 24 over the three channels). A band of one ground colour under a line
// of letters keeps most of each row; a picture striped in two colours splits each
// row between its stripes.
float GroundShare(const SFrame& frame, SPixelRect r) {
  r = {std::max(0, r.x0), std::max(0, r.y0), std::min(frame.width, r.x1), std::min(frame.height, r.y1)};
  long kept = 0, all = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    std::map<uint32_t, int> counts;
    for (int x = r.x0; x < r.x1; ++x)
      ++counts[frame.At(x, y) & 0xF0F0F0u];
    uint32_t common = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
      if (count > most)
        most = count, common = colour;
    for (int x = r.x0; x < r.x1; ++x) {
      const uint32_t p = frame.At(x, y);
      int d = 0;
      for (int shift : {16, 8, 0})
        d += std::abs(drawn_screens::Channel(p, shift) - drawn_screens::Channel(common | 0x080808u, shift));
      kept += d <= 24 ? 1 : 0;
      ++all;
    }
  }
  return all ? static_cast<float>(kept) / static_cast<float>(all) : 0.0f;
}

testing::AssertionResult HasPlainGround(const SFrame& frame, const SPixelRect& r, float least) {
  const float share = GroundShare(frame, r);
  return (share >= least ? testing::AssertionSuccess() : testing::AssertionFailure())
         << "ground share " << share << " (" << least << " wanted) in " << r.x1 - r.x0 << "x" << r.y1 - r.y0 << " at "
         << r.x0 << "," << r.y0;
}

// How the header drawn on the frame agrees, texel for texel, with the sample's
// chapter header over the rows of its title, each texel looked up where the header
// draws it. A header reading other words agrees far less.
double HeaderTitleAgreement(const SFrame& frame, const CHiScoreScreen& scores) {
  const SArgbImage picture = SampleChaptersHeader();
  const SPixelRect r = PixelRect(scores.GetHeaderRect(), frame);
  const float* window = scores.GetHeaderWindow();  // u, v, width, height
  const uint32_t ground = picture.At(0, 0);
  const unsigned top = kSampleChaptersTitleTop, bottom = kSampleChaptersTitleTop + 36;
  std::vector<int> lumas;
  std::vector<bool> letters;
  for (unsigned y = top; y < bottom; ++y)
    for (unsigned x = 0; x < picture.width; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(picture.width);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(picture.height);
      const int fx = r.x0 + static_cast<int>((u - window[0]) / window[2] * static_cast<float>(r.x1 - r.x0));
      const int fy = r.y0 + static_cast<int>((v - window[1]) / window[3] * static_cast<float>(r.y1 - r.y0));
      if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height)
        return 0;
      lumas.push_back(drawn_screens::Luma(frame.At(fx, fy)));
      letters.push_back(picture.At(x, y) != ground);
    }
  double mean = 0;
  for (int l : lumas)
    mean += l;
  mean /= static_cast<double>(lumas.size());
  // Of the title's letter texels the share drawn light, of the ground between them
  // the share drawn dark: the smaller of the two.
  double light = 0, dark = 0, inLetters = 0, inGround = 0;
  for (size_t i = 0; i < lumas.size(); ++i) {
    (letters[i] ? inLetters : inGround) += 1;
    (letters[i] ? light : dark) += (lumas[i] > mean) == letters[i] ? 1 : 0;
  }
  if (inLetters == 0 || inGround == 0)
    return 0;
  return std::min(light / inLetters, dark / inGround);
}

// The share of a rectangle's rows that cross stripes: rows along which the two
// commonest colours of the rectangle take turns at least ten times, each turn a
// run of at least 4 pixels of one of them (a pixel or two of a blend between
// runs allowed). A square striped in two colours is such rows, its name's letters
// aside; a drawn scene's thin lines, shapes and shading make few of them.
float StripedRowShare(const SFrame& frame, SPixelRect r) {
  r = {std::max(0, r.x0), std::max(0, r.y0), std::min(frame.width, r.x1), std::min(frame.height, r.y1)};
  std::map<uint32_t, int> counts;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      ++counts[frame.At(x, y) & 0xF0F0F0u];
  std::vector<std::pair<int, uint32_t>> ranked;
  for (const auto& [colour, count] : counts)
    ranked.push_back({count, colour});
  std::sort(ranked.rbegin(), ranked.rend());
  if (ranked.size() < 2)
    return 0.0f;
  // 0 or 1 for a pixel near the commonest or the second colour, -1 for any other.
  auto which = [&](uint32_t p) {
    for (int k = 0; k < 2; ++k) {
      int d = 0;
      for (int shift : {16, 8, 0})
        d += std::abs(drawn_screens::Channel(p, shift) - drawn_screens::Channel(ranked[k].second | 0x080808u, shift));
      if (d <= 24)
        return k;
    }
    return -1;
  };
  int striped = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    int turns = 0, last = -1, run = 0, kind = -1, gap = 0;
    for (int x = r.x0; x <= r.x1; ++x) {
      const int k = x < r.x1 ? which(frame.At(x, y)) : -2;
      if (k == kind) {
        ++run;
        gap = 0;
        continue;
      }
      if (k == -1 && ++gap <= 2)
        continue;
      if (kind >= 0 && run >= 4) {
        turns += last >= 0 && last != kind ? 1 : 0;
        last = kind;
      } else if (gap > 2 || kind < 0) {
        last = -1;
      }
      kind = k;
      run = 1;
      gap = 0;
    }
    striped += turns >= 10 ? 1 : 0;
  }
  return r.y1 > r.y0 ? static_cast<float>(striped) / static_cast<float>(r.y1 - r.y0) : 0.0f;
}

testing::AssertionResult IsNotStriped(const SFrame& frame, const SPixelRect& r) {
  const float share = StripedRowShare(frame, r);
  return (share <= 0.25f ? testing::AssertionSuccess() : testing::AssertionFailure())
         << share << " of the rows cross stripes (0.25 at most) in " << r.x1 - r.x0 << "x" << r.y1 - r.y0 << " at "
         << r.x0 << "," << r.y0;
}

// A part of a slide as the show draws it: the picture fills the centred 4:3
// rectangle; u and v run over the picture.
SPixelRect SlidePart(const SFrame& frame, float u0, float v0, float u1, float v1) {
  const float w = static_cast<float>(frame.height) * 4 / 3, x = (static_cast<float>(frame.width) - w) / 2;
  const float h = static_cast<float>(frame.height);
  return {static_cast<int>(x + u0 * w), static_cast<int>(v0 * h), static_cast<int>(x + u1 * w),
          static_cast<int>(v1 * h)};
}

// One pass of a show with a frame time of 0.1 s and the key held (0: none).
bool ShowStep(CSlideShow& show, int key = 0) {
  Plat_ClearKeyboardState();
  if (key)
    Plat_SetKeyState(key, true);
  g_fFrameTime = 0.1f;
  return show.Step();
}

// A show played as a player watches it: each picture read once it is fully in,
// then Select for the next; the frames of its pictures.
std::vector<SFrame> WatchShow(const char* folder, const char* titlesFile, const char* key) {
  std::vector<SFrame> frames;
  CSlideShow show(folder, titlesFile, key);
  show.Begin();
  int read = -1;
  for (int pass = 0; pass < 300; ++pass) {
    const bool pictureIn = show.GetCurrentPicture() && show.GetFade() >= 1.0f;
    if (pictureIn && read != show.GetCounter()) {
      read = show.GetCounter();
      frames.push_back(DrawnScreen([&] { show.Draw(); }));
      ShowStep(show, PLAT_VK_RETURN);
    }
    if (!ShowStep(show))
      break;
  }
  show.End();
  return frames;
}

// What a slide shows: the goal slide names the game in large letters at its top
// on a plain ground; the key slide shows its key pictures with their words in the
// row above the title.
void ExpectGoalSlide(const SFrame& frame, const std::string& what) {
  ASSERT_FALSE(frame.pixels.empty()) << what;
  const SPixelRect name = SlidePart(frame, 0.05f, 0.07f, 0.95f, 0.22f);
  EXPECT_TRUE(HasLetterDetail(frame, name, 8)) << what << ", the game's name";
  EXPECT_TRUE(HasPlainGround(frame, name, 0.6f)) << what << ", the ground under the name";
  EXPECT_TRUE(IsNotStriped(frame, SlidePart(frame, 0.2f, 0.45f, 0.8f, 0.72f))) << what << ", the game's picture";
  EXPECT_TRUE(HasNoFlatRegion(frame)) << what;
}
void ExpectKeySlide(const SFrame& frame, const std::string& what) {
  ASSERT_FALSE(frame.pixels.empty()) << what;
  EXPECT_TRUE(HasLetterDetail(frame, SlidePart(frame, 0.02f, 0.06f, 0.98f, 0.25f), 8)) << what << ", the keys";
  EXPECT_TRUE(IsNotStriped(frame, SlidePart(frame, 0.02f, 0.06f, 0.98f, 0.72f))) << what;
  EXPECT_TRUE(HasNoFlatRegion(frame)) << what;
}

// The shows of the tutorials the main menu reaches, with the player names their
// goal slides carry.
const struct {
  const char* folder;
  const char* mode;
  const char* name;
} kShows[] = {{"LAB.PSS", "LabClean", "Lab cleaning"},      {"INVENT.PSS", "Invent", "Invention"},
              {"RABBITS.PSS", "Rabbits", "Lost rabbits"},   {"BOAT.PSS", "Boat", "Rowing race"},
              {"KITTEN.PSS", "Kitten", "Save the kitten"},  {"HITIT.PSS", "HitIt", "Hit It"},
              {"DRESS.PSS", "DressingLuna", "Dressing"},    {"COMBAT.PSS", "CombatInWorld", "Battle"},
              {"ARROWS.PSS", "ArrowWorld", "Archery"},      {"RIVER.PSS", "River", "River crossing"},
              {"SPLASH.PSS", "Meditation", "Meditation"}};

// The captured frames of the tutorial the menu plays (the manager calls the
// player between the menu's leaving and its coming back).
std::vector<SFrame>& MenuShowFrames() {
  static std::vector<SFrame> frames;
  return frames;
}
std::string& MenuShowKey() {
  static std::string key;
  return key;
}
void WatchMenuShow(const char* folder, const char* titlesFile, const char* key) {
  MenuShowKey() = key;
  MenuShowFrames() = WatchShow(folder, titlesFile, key);
}

class ChapterCardsRun : public CSampleModesTest {
 protected:
  void TearDown() override {
    SetSlideShowPlayer(nullptr);
    CSampleModesTest::TearDown();
  }
  // The main menu entered as the game enters it, then its game page and the page
  // `id` chosen by keys; the menu, null when a page did not open.
  // With `everyTutorialSeen`, the save data then marks every mode's tutorial seen,
  // so that the tutorial page offers them all.
  static CMainMenu* MenuPage(const char* id, bool everyTutorialSeen = false) {
    // The save file read as the game's start reads it: its open chapters and seen
    // tutorials.
    if (CGameData::GetInstance()->Load(false) != 0)
      return nullptr;
    if (everyTutorialSeen)
      for (const auto& show : kShows)
        CGameData::GetInstance()->MarkTutorialSeen(show.mode);
    if (!Manager()->LoadOrActivate("MainMenu", false) || !FinishSwitch())
      return nullptr;
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    if (!menu || !Choose(menu, "game") || !Choose(menu, id))
      return nullptr;
    for (int i = 0; i < 30; ++i)
      GameFrame();
    return menu;
  }
};

using ChapterCardsScreens = CScreensRun<ChapterCardsRun>;

TEST_P(ChapterCardsScreens, EveryCardNamesItsGameAndThePageKeepsItsHeader) {
  ASSERT_TRUE(UseScreen(GetParam()));
  CMainMenu* menu = MenuPage("chapters");
  ASSERT_NE(menu, nullptr);
  auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
  ASSERT_NE(chapters, nullptr);
  std::vector<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    const std::string id = chapters->GetSelectedId();
    if (std::find(seen.begin(), seen.end(), id) != seen.end())
      break;
    seen.push_back(id);
    const SFrame frame = DrawnScreen();
    ASSERT_FALSE(frame.pixels.empty()) << id;
    // The header, where the table's frame draws it, on every chapter.
    const SPixelRect header = PixelRect(chapters->GetHiScoreScreen()->GetHeaderRect(), frame);
    EXPECT_TRUE(HasLetterDetail(frame, Inner(header, 0.6f, 0.5f), 8)) << id << ", the page's header";
    // Its words name the page: the chapter header, the title letter for letter.
    const double title = HeaderTitleAgreement(frame, *chapters->GetHiScoreScreen());
    EXPECT_GT(title, 0.8) << id << ", the header does not read \"" << kSampleChaptersTitle << "\" (" << title << ")";
    // The card: the game's name on the plain band along its bottom (a locked
    // chapter's card is drawn at half strength, its letters too faint to count).
    CMenuItem* item = chapters->GetSelected()->item;
    const SPixelRect card = PixelRect(item->m_Layout.rect, frame);
    const int h = card.y1 - card.y0, w = card.x1 - card.x0;
    const SPixelRect band = {card.x0 + w / 16, card.y0 + h * 79 / 100, card.x1 - w / 16, card.y0 + h * 95 / 100};
    if (item->IsActive()) {
      EXPECT_TRUE(HasLetterDetail(frame, band, 8)) << id << ", the card's name";
    }
    EXPECT_TRUE(HasPlainGround(frame, band, 0.65f)) << id << ", the band under the name";
    // Above the band, the game's picture: a drawn scene, not two-coloured stripes.
    const SPixelRect picture = {card.x0 + w / 16, card.y0 + h / 16, card.x1 - w / 16, card.y0 + h * 68 / 100};
    EXPECT_TRUE(IsNotStriped(frame, picture)) << id << ", the card's picture";
    EXPECT_TRUE(HasNoFlatRegion(frame)) << id;
    GameFrame({PLAT_VK_RIGHT});
  }
  EXPECT_EQ(seen.size(), 9u);
  ASSERT_NE(chapters->FindById("Invent"), nullptr);
  EXPECT_TRUE(chapters->FindById("Invent")->item->IsActive()) << "the sample save's open game";
  for (const char* id : {"Dressing1", "Labyrinth", "Boat", "ArrowWorld", "Kitten"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), id), seen.end()) << id;
}

// The tutorial page: the rowing race's tutorial (seen in the sample save) chosen
// by keys; the menu leaves and comes back, and the show played in between has its
// goal slide and its key slide.
TEST_P(ChapterCardsScreens, TheTutorialPagePlaysTheGoalThenTheKeys) {
  ASSERT_TRUE(UseScreen(GetParam()));
  SetSlideShowPlayer(&WatchMenuShow);
  MenuShowFrames().clear();
  MenuShowKey().clear();
  CMainMenu* menu = MenuPage("tutorials");
  ASSERT_NE(menu, nullptr);
  auto* tutorials = dynamic_cast<CSubMenuTutorials*>(menu->GetCurrent());
  ASSERT_NE(tutorials, nullptr);
  for (int i = 0; i < 12 && std::strcmp(tutorials->GetSelectedId(), "Boat") != 0; ++i)
    GameFrame({PLAT_VK_RIGHT});
  ASSERT_STREQ(tutorials->GetSelectedId(), "Boat");
  GameFrame({PLAT_VK_RETURN});
  ASSERT_TRUE(FinishSwitch());
  EXPECT_EQ(MenuShowKey(), "BOAT.PSS");
  ASSERT_EQ(MenuShowFrames().size(), 2u);
  ExpectGoalSlide(MenuShowFrames()[0], "the goal");
  ExpectKeySlide(MenuShowFrames()[1], "the keys");
  EXPECT_NE(dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode()), nullptr);
}

// Every mode's tutorial as a player replays it from the tutorial page, each
// chosen by keys: its show plays the goal slide, then the key slide, each with
// its words in letters and its pictures drawn, no stripes.
TEST_P(ChapterCardsScreens, EveryModesTutorialPlaysFromTheTutorialPage) {
  ASSERT_TRUE(UseScreen(GetParam()));
  SetSlideShowPlayer(&WatchMenuShow);
  ASSERT_NE(MenuPage("tutorials", true), nullptr);
  for (const auto& show : kShows) {
    SCOPED_TRACE(show.mode);
    MenuShowFrames().clear();
    MenuShowKey().clear();
    // The menu comes back from each show; the tutorial page reached again by keys
    // when it comes back on another page.
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    ASSERT_NE(menu, nullptr);
    if (!dynamic_cast<CSubMenuTutorials*>(menu->GetCurrent())) {
      constexpr int kGamePage = 2;
      ASSERT_TRUE(menu->GetCurrentIndex() == kGamePage || Choose(menu, "game"));
      ASSERT_TRUE(Choose(menu, "tutorials"));
      for (int i = 0; i < 30; ++i)
        GameFrame();
    }
    auto* tutorials = dynamic_cast<CSubMenuTutorials*>(menu->GetCurrent());
    ASSERT_NE(tutorials, nullptr);
    for (int i = 0; i < 12 && std::strcmp(tutorials->GetSelectedId(), show.mode) != 0; ++i)
      GameFrame({PLAT_VK_RIGHT});
    ASSERT_STREQ(tutorials->GetSelectedId(), show.mode);
    GameFrame({PLAT_VK_RETURN});
    ASSERT_TRUE(FinishSwitch());
    EXPECT_EQ(MenuShowKey(), show.folder);
    ASSERT_EQ(MenuShowFrames().size(), 2u);
    ExpectGoalSlide(MenuShowFrames()[0], std::string(show.name) + ", the goal");
    ExpectKeySlide(MenuShowFrames()[1], std::string(show.name) + ", the keys");
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, ChapterCardsScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

// Every mode's show: two slides, the goal then the keys, each read as drawn; the
// first title says the goal and the second the keys, neither the show's prompts.
TEST_F(ChapterCardsRun, EveryTutorialShowsItsGoalThenItsKeys) {
  CPhraseManager::GetInstance()->Clear();
  ASSERT_TRUE(CPhraseManager::GetInstance()->LoadLanguageFile());
  for (const auto& show : kShows) {
    SCOPED_TRACE(show.folder);
    const std::string folder = std::string("SlideShow\\") + show.folder + "\\";
    {
      CSlideShow titles(folder.c_str(), "SlideShow\\titles.xml", show.folder);
      for (int t = 0; t < 2; ++t) {
        const std::string title = titles.GetTitle(t);
        EXPECT_GT(title.size(), 20u) << t;
        EXPECT_EQ(title.find("to skip"), std::string::npos) << title;
        EXPECT_EQ(title.find("to go on"), std::string::npos) << title;
        EXPECT_EQ(title.find("picture"), std::string::npos) << title;
      }
    }
    const std::vector<SFrame> frames = WatchShow(folder.c_str(), "SlideShow\\titles.xml", show.folder);
    ASSERT_EQ(frames.size(), 2u);
    ExpectGoalSlide(frames[0], show.name);
    ExpectKeySlide(frames[1], show.name);
  }
}

// The mouse pointers of the language screen and the menus: an arrow on a clear
// ground (not a black square), its tip opaque at the top-left corner.
TEST_F(ChapterCardsRun, ThePointersAreArrowsOnAClearGround) {
  for (const char* file : {"General/Textures/MousePointer.bmp", "MainMenu/Textures/Cursor.bmp"}) {
    SCOPED_TRACE(file);
    SPlatImage image;
    std::string error;
    ASSERT_TRUE(Plat_LoadImageFile(s_pDir->Path() + "/QW_BigFile/" + file, &image, &error)) << error;
    const unsigned w = image.Width(), h = image.Height();
    const std::vector<uint32_t> argb = Plat_ImageLevelToARGB(image, 0);
    ASSERT_EQ(argb.size(), static_cast<size_t>(w) * h);
    auto alpha = [&](unsigned x, unsigned y) { return argb[static_cast<size_t>(y) * w + x] >> 24; };
    EXPECT_EQ(alpha(0, 0), 0xFFu) << "the tip";
    EXPECT_EQ(alpha(w - 1, 0), 0u) << "right of the arrow";
    EXPECT_EQ(alpha(w - 1, h / 2), 0u) << "right of the arrow";
    int clear = 0;
    for (uint32_t p : argb)
      clear += (p >> 24) == 0 ? 1 : 0;
    EXPECT_GT(clear, static_cast<int>(w * h / 2)) << "most of the square is clear";
  }
}

}  // namespace
