// The dressing game in the running sample game, entered as a player enters it: a
// new game, Luna walked to the wardrobe in her home and Select there; a top
// chosen, put on and confirmed; back in the home the outfit is saved and loaded
// again; the world's moods come from it; and the chapter page of the main menu
// starts the game too, its outfit worn again in the next chapter play but not in a
// loaded game, and Esc on it goes back to the game page. One picture of the game
// on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "dialog/CDialogVars.h"
#include "game/CGameLogic.h"
#include "game/CMainMenu.h"
#include "game/CSaveSlot.h"
#include "game/MainWindowProc.h"
#include "minigames/dressing/CDressingLuna.h"
#include "minigames/dressing/COpinionTable.h"
#include "minigames/dressing/COpinionBoard.h"
#include "minigames/dressing/CWardrobeGUI.h"
#include "minigames/dressing/CWardrobeIndicators.h"
#include "game/CDressingState.h"
#include "support/DrawnScreens.h"
#include "support/MiniGameBench.h"
#include "world/lunahome.h"

namespace {

class DressingGame : public CMiniGameBench {
 protected:
  void Press(const char* action) {
    Script().Press("Dressing", action, FrameIndex());
    Run(2);
  }
  // Top style 2 put on and the outfit confirmed; true once the game has left.
  bool DressInTop2(CDressingLuna* mode) {
    ResetScript();
    Press("PrevClothes");
    Press("DressUp");
    if (!RunUntil([&] { return !mode->GetLuna().IsChanging(); }, 120))
      return false;
    Press("PrevGroup");
    Press("DressUp");
    return RunUntil([&] { return !Manager()->IsCurrentMode("DressingLuna") && Manager()->GetFader().IsDone(); }, 300);
  }
};

TEST_F(DressingGame, FromLunasHomeAndTheChapterPageWithTheOutfitSavedAndTheWorldsMoods) {
  auto* home = dynamic_cast<CLunaHome*>(NewGameFromTheMainMenu());
  ASSERT_NE(home, nullptr);
  for (int i = 0; i < 20 && home->GetState() == CLunaHome::STATE_ARRIVING; ++i)
    GameFrame();
  Answer(home);
  ASSERT_EQ(home->GetState(), CLunaHome::STATE_PLAYING);
  SetDrawing(false);

  // To the wardrobe on the walking keys; Select there.
  const QVec3 wardrobe(350, 50, 0);
  for (int i = 0; i < 400 && std::hypot(home->GetLunaPosition().x - wardrobe.x,
                                        home->GetLunaPosition().y - wardrobe.y) > 30; ++i)
    Hold(StepToward(home, wardrobe));
  GameFrame();
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "DressingLuna")
      << "Luna at " << home->GetLunaPosition().x << "," << home->GetLunaPosition().y;
  ASSERT_TRUE(FinishSwitch());
  auto* dressing = dynamic_cast<CDressingLuna*>(Manager()->GetCurrentMode());
  ASSERT_NE(dressing, nullptr);
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "LunaHome");

  // The picture: the room, Luna, the panel and the board.
  SetDrawing(true);
  Run(1);
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_FALSE(frame.empty());
  int lit = 0;
  for (uint32_t p : frame)
    lit += (p & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 800 * 600 / 2) << "the room fills the screen";
  SetDrawing(false);

  ASSERT_TRUE(DressInTop2(dressing));
  ASSERT_EQ(Manager()->GetCurrentMode(), home);
  SOutfitRecord stored[4];
  GetDressingState().ReadOutfit(stored);
  EXPECT_EQ(stored[1].style, 1);
  EXPECT_LT(std::hypot(home->GetLunaPosition().x - wardrobe.x, home->GetLunaPosition().y - wardrobe.y), 40.0f)
      << "back where she went in";

  // Saved in the home; the outfit comes back with the slot.
  ResetScript();
  const int slot = SaveAtTheHomesSaveSpot(home);
  ASSERT_GE(slot, 0);
  SOutfitRecord plain[4];
  for (int g = 0; g < 4; ++g)
    plain[g] = {g, 0, 0, 1.0f, 1};
  GetDressingState().WriteOutfit(plain);
  CMainMenu* menu = PauseToMainMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(LoadFromTheLoadPage(menu, slot), home);
  SOutfitRecord loaded[4];
  GetDressingState().ReadOutfit(loaded);
  for (int g = 0; g < 4; ++g) {
    EXPECT_EQ(loaded[g].style, stored[g].style) << g;
    EXPECT_EQ(loaded[g].sector, stored[g].sector) << g;
  }

  // Out of the door: the world scores the stored outfit for every villager.
  for (int npc = 0; npc < 12; ++npc)
    GetDressingState().SetMood(npc, 0.0f);
  const QVec3 door(-350, -250, 0);
  for (int i = 0; i < 600 && std::hypot(home->GetLunaPosition().x - door.x, home->GetLunaPosition().y - door.y) > 30;
       ++i)
    Hold(StepToward(home, door));
  GameFrame();
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "World");
  ASSERT_TRUE(FinishSwitch());
  COpinionTable opinions;
  opinions.Load();
  for (int npc = 0; npc < 12; ++npc)
    EXPECT_FLOAT_EQ(GetDressingState().GetMood(npc), opinions.GetOpinion(npc, loaded)) << npc;

  // The main menu's chapter page starts the game too, and it returns there.
  menu = PauseToMainMenu();
  ASSERT_NE(menu, nullptr);
  if (menu->GetCurrentIndex() != 2) {  // the game page
    ASSERT_TRUE(Choose(menu, "game"));
  }
  ASSERT_TRUE(Choose(menu, "chapters"));
  ASSERT_TRUE(Choose(menu, "Dressing1"));
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), "DressingLuna");
  ASSERT_TRUE(FinishSwitch());
  dressing = dynamic_cast<CDressingLuna*>(Manager()->GetCurrentMode());
  ASSERT_NE(dressing, nullptr);
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "MainMenu");
  ASSERT_TRUE(DressInTop2(dressing));
  EXPECT_TRUE(Manager()->IsCurrentMode("MainMenu"));
}


// The chapter page's Dressing as a player plays it twice, then a saved game
// loaded: Esc on the chapter page goes back to the game page on Chapters, and,
// once a chapter was played and left (the menu is built anew), on Load. The
// outfit confirmed in a chapter play is on Luna when Dressing is played from the
// chapter page again, and a saved game loaded brings its own.
TEST_F(DressingGame, AChapterPlaysOutfitStaysForTheNextChapterPlayNotForALoadedGame) {
  ASSERT_TRUE(LoadSaveSlot(0));
  SOutfitRecord saved[4];
  GetDressingState().ReadOutfit(saved);
  ASSERT_NE(saved[1].style, 1) << "the saved game's top differs from the one put on below";
  Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr);
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  constexpr int kGamePage = 2;
  ASSERT_TRUE(Choose(menu, "game"));
  ASSERT_TRUE(Choose(menu, "chapters"));
  GameFrame({PLAT_VK_ESCAPE});
  ASSERT_EQ(menu->GetCurrentIndex(), kGamePage);
  EXPECT_STREQ(menu->GetCurrent()->GetSelectedId(), "chapters") << "Esc before any chapter was played";

  ASSERT_TRUE(Choose(menu, "chapters"));
  ASSERT_TRUE(Choose(menu, "Dressing1"));
  ASSERT_TRUE(FinishSwitch());
  auto* dressing = dynamic_cast<CDressingLuna*>(Manager()->GetCurrentMode());
  ASSERT_NE(dressing, nullptr);
  ASSERT_TRUE(DressInTop2(dressing));
  ASSERT_TRUE(FinishSwitch());
  menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->GetCurrent()->GetSelectedId(), "Dressing1") << "back on the chapter played";
  GameFrame({PLAT_VK_ESCAPE});
  ASSERT_EQ(menu->GetCurrentIndex(), kGamePage);
  EXPECT_STREQ(menu->GetCurrent()->GetSelectedId(), "load") << "Esc after a chapter was played";

  ASSERT_TRUE(Choose(menu, "chapters"));
  ASSERT_TRUE(Choose(menu, "Dressing1"));
  ASSERT_TRUE(FinishSwitch());
  dressing = dynamic_cast<CDressingLuna*>(Manager()->GetCurrentMode());
  ASSERT_NE(dressing, nullptr);
  EXPECT_EQ(dressing->GetLuna().GetWornRecords()[1].style, 1) << "the top put on in the chapter before";
  menu = PauseToMainMenu();
  ASSERT_NE(menu, nullptr);
  GameFrame({PLAT_VK_ESCAPE});  // from the chapter page to the game page
  ASSERT_NE(LoadFromTheLoadPage(menu, 0), nullptr);
  SOutfitRecord loaded[4];
  GetDressingState().ReadOutfit(loaded);
  for (int g = 0; g < 4; ++g)
    EXPECT_EQ(loaded[g].style, saved[g].style) << "group " << g << " of the loaded game";
}
}  // namespace

namespace {

// The wardrobe's groups as the player sees them at each of the player's screen
// sizes: each group's header carries its name in letters over the room; where
// villagers of the board stand one over another, the name on top reads alone;
// the pause held open over it all, its mouse pointer drawn where the mouse rests;
// the colour wheel while the right button is held; the villagers' rings as a
// piece of the second style is tried on. (The game has no end screen: once the
// outfit is confirmed, it leaves.)
class DressingScreens : public CScreensRun<DressingGame> {
 protected:
  // The mouse moved to a pixel of the client area, by the window's own message.
  static void MoveMouse(int x, int y) {
    MainWindowProc(nullptr, PLAT_WM_MOUSEMOVE, 0,
                   static_cast<PLAT_LPARAM>(static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x)));
  }
  // The frames of a few game updates drawn, as the player's frames are (the pause
  // takes a choice under the pointer while it draws).
  void RunDrawn(int frames) {
    SetDrawing(true);
    Run(frames);
    SetDrawing(false);
  }
  // The words on the header's band along the panel's top: the panel's rectangle
  // (521, 112, 946 x 954) in the wardrobe's layout, 1270 high round its centre
  // (845, 635); the band's middle.
  static SPixelRect HeaderWords(const SFrame& frame) {
    constexpr float kUnit = 1.0f / 635;
    CScreenRect rect;
    rect.m_fAnchorX = 0.5f;
    rect.m_fAnchorY = 0.5f;
    rect.m_fOffsetX = (521 + 946 * 0.3f - 845) * kUnit;
    rect.m_fOffsetY = (112 + 954 * 0.005f - 635) * kUnit;
    rect.m_fWidth = 946 * 0.4f * kUnit;
    rect.m_fHeight = 954 * 0.08f * kUnit;
    return PixelRect(rect, frame);
  }
  // At each place of the board where villagers stand one over another, the name
  // label on top shows its own name alone: no faint letters of a name beneath
  // it. Faint ink is a grey pixel brighter than the label's band that lies away
  // from the label's own letters (its bright strokes and their blurred edges);
  // the villagers' coloured icons may cross a label.
  static testing::AssertionResult OneNameOnEachStack(const SFrame& frame, const COpinionBoard& board) {
    if (frame.pixels.empty())
      return testing::AssertionFailure() << "no frame";
    std::map<float, int> top;  // the villager drawn last at each place
    std::map<float, int> count;
    for (int npc = 0; npc < 12; ++npc) {
      top[board.GetT(npc)] = npc;
      ++count[board.GetT(npc)];
    }
    bool clean = true;
    std::string text;
    int stacks = 0;
    for (const auto& [t, npc] : top) {
      if (count[t] < 2)
        continue;
      ++stacks;
      CScreenRect label = board.GetEntry(npc).GetRect();
      label.m_fOffsetX += 0.1f * label.m_fWidth;
      label.m_fOffsetY += label.m_fHeight;
      label.m_fHeight *= 0.15f;
      const SPixelRect r = Inner(PixelRect(label, frame), 0.96f, 0.8f);
      std::vector<int> luma, spread;
      for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
          const uint32_t p = frame.At(x, y);
          const int c[3] = {drawn_screens::Channel(p, 16), drawn_screens::Channel(p, 8), drawn_screens::Channel(p, 0)};
          luma.push_back(drawn_screens::Luma(p));
          spread.push_back(std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}));
        }
      std::vector<int> sorted = luma;
      std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
      const int band = sorted[sorted.size() / 2], w = r.x1 - r.x0, h = r.y1 - r.y0;
      auto at = [&](int x, int y) { return luma[static_cast<size_t>(y) * w + x]; };
      int faint = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (at(x, y) < band + 16 || at(x, y) >= band + 120 || spread[static_cast<size_t>(y) * w + x] > 48)
            continue;
          bool nearStroke = false;
          for (int dy = -3; dy <= 3 && !nearStroke; ++dy)
            for (int dx = -3; dx <= 3 && !nearStroke; ++dx)
              nearStroke = x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h && at(x + dx, y + dy) >= band + 120;
          faint += !nearStroke;
        }
      clean = clean && faint <= w * h / 100;
      text += "villager " + std::to_string(npc) + "'s label (" + std::to_string(count[t]) + " at its place), " +
              std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(r.x0) + "," + std::to_string(r.y0) +
              ": " + std::to_string(faint) + " px of faint ink over its band (luma " + std::to_string(band) + "); ";
    }
    if (stacks == 0)
      return testing::AssertionFailure() << "no place holds two villagers";
    return (clean ? testing::AssertionSuccess() : testing::AssertionFailure()) << text;
  }
};

TEST_P(DressingScreens, EveryGroupShowsItsNameEachPlaceOneVillagersNameAndThePauseShows) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  auto* mode = Enter<CDressingLuna>("DressingLuna");
  ASSERT_NE(mode, nullptr);
  Run(30);
  for (int step = 0; step < 5; ++step) {
    const int position = mode->GetWardrobe()->GetPosition();
    const SFrame frame = DrawnScreen();
    if (step == 0) {
      EXPECT_TRUE(OneNameOnEachStack(frame, mode->GetWardrobe()->GetBoard()));
    }
    EXPECT_TRUE(HasNoFlatRegion(frame)) << "group at " << position;
    EXPECT_TRUE(HasLetterDetail(frame, HeaderWords(frame), 8)) << "group at " << position;
    Press("NextGroup");
    Run(20);
    EXPECT_NE(mode->GetWardrobe()->GetPosition(), position);
  }
  HoldPauseAndLook(mode->GetPause());
}

// The pause's mouse pointer, an arrow with its tip where the mouse rests: drawn
// there on the band beside the key rows (the frame with the mouse elsewhere
// differs there). Moved onto Resume, the pointer takes it; resting there, it leaves
// the choice to the keys, so Down goes to the way out; moved off the choices it
// takes nothing, and Up comes back to Resume.
TEST_P(DressingScreens, ThePausesPointerShowsWhereTheMouseRestsAndTakesAChoiceOnlyWhenMoved) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  auto* mode = Enter<CDressingLuna>("DressingLuna");
  ASSERT_NE(mode, nullptr);
  Run(30);
  CMiniGamePause& pause = mode->GetPause();
  const SFrame probe = DrawnScreen();
  ASSERT_GT(probe.width, 0);
  const int rx = probe.width / 10, ry = probe.height * 45 / 100;
  MoveMouse(rx, ry);
  PressNow("Common", "Pause");
  ASSERT_TRUE(pause.IsActive());
  RunDrawn(2);
  const SFrame at = DrawnScreen();
  MoveMouse(rx, probe.height / 5);
  const SFrame elsewhere = DrawnScreen();
  // The pointer's picture: 0.2 of its 32 texels' height in the 256 units of the
  // screen's height, its width keeping its shape at the screen's aspect ratio.
  const float ph = 6.4f * static_cast<float>(probe.height) / 256;
  const float pw = 10.24f * (4.0f / 3.0f) / GetAspectRatio() * static_cast<float>(probe.width) / 512;
  // Where the game puts the mouse's pixel on the frame (its own mapping).
  auto frameX = [&](int x) { return static_cast<int>((PixelToVirtualX(x) - 1792) * static_cast<float>(at.width) / 512); };
  auto frameY = [&](int y) { return static_cast<int>((PixelToVirtualY(y) - 1920) * static_cast<float>(at.height) / 256); };
  const int tx = frameX(rx), ty = frameY(ry);
  const SPixelRect arrow{tx, ty, tx + static_cast<int>(0.5f * pw) + 1, ty + static_cast<int>(0.8f * ph) + 1};
  EXPECT_TRUE(Covers(at, elsewhere, arrow, 0.2f)) << "the pointer at " << tx << "," << ty;

  RunDrawn(1);
  ASSERT_EQ(pause.GetSelection(), 0);
  // Resume's word: the bright letters of the lit choice along the bottom strip.
  int x0 = at.width, x1 = -1, y0 = at.height, y1 = -1;
  for (int y = at.height * 21 / 25; y < at.height; ++y)
    for (int x = at.width / 5; x < at.width * 3 / 4; ++x) {
      const uint32_t p = at.At(x, y);
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  ASSERT_GT(x1, x0) << "no lit choice drawn";
  Script().Press("Menu", "Down", FrameIndex());
  RunDrawn(3);
  ASSERT_EQ(pause.GetSelection(), 1);
  MoveMouse(VirtualToPixelX(1792 + static_cast<float>(x0 + x1) / 2 * 512 / static_cast<float>(at.width)),
            VirtualToPixelY(1920 + static_cast<float>(y0 + y1) / 2 * 256 / static_cast<float>(at.height)));
  RunDrawn(2);
  EXPECT_EQ(pause.GetSelection(), 0) << "the pointer moved onto Resume takes it";
  Script().Press("Menu", "Down", FrameIndex());
  RunDrawn(3);
  EXPECT_EQ(pause.GetSelection(), 1) << "the pointer resting on Resume leaves the choice to the keys";
  MoveMouse(rx, ry);
  RunDrawn(2);
  EXPECT_EQ(pause.GetSelection(), 1) << "the pointer moved off the choices takes nothing";
  Script().Press("Menu", "Up", FrameIndex());
  RunDrawn(3);
  EXPECT_EQ(pause.GetSelection(), 0);
  PressNow("Common", "Pause");
  EXPECT_FALSE(pause.IsActive());
}

// The colour wheel over the panel while the right button is held (the frame
// differs from the one before over most of the wheel's middle), and gone a while
// after the button is let go.
TEST_P(DressingScreens, TheColourWheelShowsWhileTheRightButtonIsHeld) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  auto* mode = Enter<CDressingLuna>("DressingLuna");
  ASSERT_NE(mode, nullptr);
  Run(30);
  const SFrame before = DrawnScreen();
  ASSERT_GT(before.width, 0);
  const SPixelRect wheel = Inner(PixelRect(WardrobeRect(521, 112, 946, 954), before), 0.5f, 0.5f);
  Script().HoldKey(PLAT_VK_RBUTTON, FrameIndex(), FrameIndex() + 40);
  Run(30);
  EXPECT_TRUE(Covers(DrawnScreen(), before, wheel, 0.4f)) << "held";
  Run(60);
  EXPECT_FALSE(Covers(DrawnScreen(), before, wheel, 0.2f)) << "let go";
}

// The colour wheel as the guide tells it: a disc round the point its arrow
// orbits ((975.08, 622.54) in the wardrobe's layout), its rim inside the arrow's
// path, so that left of it, farther out than the arrow, the room shows as before;
// split into segments by dark spokes: straight up from the middle of the panel's
// rectangle the spoke is darker than the wheel on either side of it.
TEST_P(DressingScreens, TheColourWheelIsADiscOfEightSegmentsWithItsArrowOnTheRim) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  ASSERT_NE(Enter<CDressingLuna>("DressingLuna"), nullptr);
  Run(30);
  const SFrame before = DrawnScreen();
  ASSERT_GT(before.width, 0);
  Script().HoldKey(PLAT_VK_RBUTTON, FrameIndex(), FrameIndex() + 40);
  Run(30);
  const SFrame held = DrawnScreen();
  auto at = [&](float x, float y) {
    const SPixelRect p = PixelRect(WardrobeRect(x, y, 0, 0), held);
    return std::pair<int, int>(p.x0, p.y0);
  };
  // Beyond the rim, left of the middle: the room as before the wheel.
  const auto [ox, oy] = at(975.08f - 320, 622.54f);
  const SPixelRect outside{ox - 3, oy - 3, ox + 4, oy + 4};
  EXPECT_FALSE(Covers(held, before, outside, 0.3f)) << "the disc reaches past the arrow's path";
  // Inside, on the way out from the wheel's middle: the room covered.
  const auto [ix, iy] = at(975.08f - 150, 622.54f + 60);
  EXPECT_TRUE(Covers(held, before, SPixelRect{ix - 3, iy - 3, ix + 4, iy + 4}, 0.5f)) << "the disc";
  // The upward spoke from the rectangle's middle (994, 589), against the wheel
  // 14 units to either side.
  auto sum = [&](float x, float y) {
    const auto [px, py] = at(x, y);
    const uint32_t c = held.At(px, py);
    return static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
  };
  int dark = 0, all = 0;
  for (float r = 80; r < 190; r += 10, ++all) {
    const float x = 521 + 473, y = 112 + 477 - r;
    int spoke = sum(x, y);
    for (float dx = -2; dx <= 2; dx += 1)
      spoke = std::min(spoke, sum(x + dx, y));
    dark += spoke + 90 < std::min(sum(x - 14, y), sum(x + 14, y));
  }
  EXPECT_GT(dark, all / 2) << "a dark spoke between two segments";
}

// A piece of the second style tried on: with the sample's tastes half the
// villagers like it better than the first style and half much worse; the green
// rings of two of the latter, each alone at its place on the board, shrink.
TEST_P(DressingScreens, TheSecondStyleFillsSomeRingsAndEmptiesOthers) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  Live().SetInt(CSaveSlot::OFS_OUTFITS_LOCKED, 2);
  SetDrawing(false);
  auto* mode = Enter<CDressingLuna>("DressingLuna");
  ASSERT_NE(mode, nullptr);
  Run(30);
  const COpinionBoard& board = mode->GetWardrobe()->GetBoard();
  float was[12];
  for (int npc = 0; npc < 12; ++npc)
    was[npc] = board.GetEntry(npc).GetOpinion();
  const SFrame before = DrawnScreen();
  Press("PrevClothes");  // Right: the next style of the tops
  Run(5);
  ASSERT_EQ(mode->GetWardrobe()->GetStyle(1), 1);
  int better = 0, worse = 0;
  for (int npc = 0; npc < 12; ++npc) {
    const float now = board.GetEntry(npc).GetOpinion();
    better += now > was[npc] + 0.01f;
    worse += now < was[npc] - 0.09f;
  }
  EXPECT_GE(better, 5);
  EXPECT_GE(worse, 5);
  const SFrame after = DrawnScreen();
  // The ring's green over the portrait (the faces of these two are not green).
  auto green = [](const SFrame& frame, const SPixelRect& r) {
    int count = 0;
    for (int y = std::max(0, r.y0); y < std::min(frame.height, r.y1); ++y)
      for (int x = std::max(0, r.x0); x < std::min(frame.width, r.x1); ++x) {
        const uint32_t p = frame.At(x, y);
        const int red = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        count += g > red + 60 && g > b + 60;
      }
    return count;
  };
  for (int npc : {4, 8}) {  // Bobo and Ket, each alone at a place
    EXPECT_LT(board.GetEntry(npc).GetOpinion(), was[npc] - 0.09f) << npc;
    const SPixelRect portrait = PixelRect(board.GetEntry(npc).GetRect(), after);
    const int ring = green(before, portrait), shrunk = green(after, portrait);
    EXPECT_GT(ring, 0) << "villager " << npc;
    EXPECT_LT(shrunk, ring * 9 / 10) << "villager " << npc;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, DressingScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
