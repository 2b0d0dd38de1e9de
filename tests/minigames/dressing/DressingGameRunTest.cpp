// The dressing game in the running sample game, entered as a player enters it: a
// new game, Luna walked to the wardrobe in her home and Select there; a top
// chosen, put on and confirmed; back in the home the outfit is saved and loaded
// again; the world's moods come from it; and the chapter page of the main menu
// starts the game too. One picture of the game on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "dialog/CDialogVars.h"
#include "game/CGameLogic.h"
#include "game/CMainMenu.h"
#include "minigames/dressing/CDressingLuna.h"
#include "minigames/dressing/COpinionTable.h"
#include "minigames/dressing/COpinionBoard.h"
#include "minigames/dressing/CWardrobeGUI.h"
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

}  // namespace

namespace {

// The wardrobe's groups as the player sees them at each of the player's screen
// sizes: each group's header carries its name in letters over the room; where
// villagers of the board stand one over another, the name on top reads alone;
// the pause held open over it all. (The game has no end screen: once the outfit
// is confirmed, it leaves.)
class DressingScreens : public CScreensRun<DressingGame> {
 protected:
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

INSTANTIATE_TEST_SUITE_P(Screens, DressingScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
