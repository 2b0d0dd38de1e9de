// Every mini-game left in the first frames of the switch that entered it, while the
// switch's fade still runs in and the game logic refuses a leave: the mode asks
// again until the leave goes, with no key pressed after the pause's Yes, and back
// where it was entered from; then entered again in the same process, where the
// visit starts as a first one does: in its first state with its game time running,
// Select starts it at its start screen, its pause opens and closes, its picture is
// on screen. The labyrinth has no pause and no exit of its own: the switch is asked
// for it, after a flight away from its start.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dialog/CDialogVars.h"
#include "game/CGameData.h"
#include "game/CExitScreen.h"
#include "game/CPauseScreen.h"
#include "dialog/CChatFile.h"
#include "game/CMyFont.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "platform/win/PlatKeyboard.h"
#include "minigames/archery/CArrowWorld.h"
#include "minigames/boat/CBoat.h"
#include "minigames/dressing/CDressingLuna.h"
#include "minigames/hitit/CHitIt.h"
#include "minigames/invent/CInvent.h"
#include "minigames/kitten/CKitten.h"
#include "minigames/labclean/CLabClean.h"
#include "minigames/labyrinth/CLabyrinth.h"
#include "minigames/rabbits/CLostRabbits.h"
#include "support/DrawnScreens.h"
#include "support/MiniGameBench.h"
#include "support/OpenChapter.h"
#include "support/ParamName.h"
#include "support/QuestionBox.h"

namespace {

// A key-set action pressed in the first visit's first frames.
struct SPress {
  const char* section;
  const char* action;
};

struct SLeaveCase {
  const char* what;  // the mode's name
  const char* from;  // where it is entered from, and returns to
  // Pressed before the pause: the start of the game where the start screen has no
  // pause menu, or a change under way. Each takes the mode away from its first state.
  std::vector<SPress> first;
  // The mode's pause menu; null for a mode without one.
  CMiniGamePause* (*pause)(CMiniGame* mode);
  // The visit in its first state, as it stands once its switch's fade is over.
  bool (*fresh)(CMiniGame* mode);
  // At its start screen, where Select starts the game; null for a mode without one.
  bool (*waiting)(CMiniGame* mode);
  // The result the pause's leave records for the story ("Kitten" 0); -1 for none.
  int result;
  // The share of the picture that is not black, white or the fade's colour: the
  // labyrinth flies through a black night.
  float scene = 0.5f;
  // Its entry on the main menu's chapter list, when not the mode's own name.
  const char* chapter = nullptr;
};

void PrintTo(const SLeaveCase& c, std::ostream* os) { *os << c.what; }

template <class Mode>
Mode* As(CMiniGame* mode) {
  return dynamic_cast<Mode*>(mode);
}

const SLeaveCase kCases[] = {
    {"HitIt", "World", {}, [](CMiniGame* m) { return As<CHitIt>(m)->GetPause(); },
     [](CMiniGame* m) {
       auto* hitIt = As<CHitIt>(m);
       return hitIt->GetState() == CHitIt::STATE_INTRO && hitIt->GetRound() == 0 && hitIt->GetHitsLeft() == 3;
     },
     [](CMiniGame* m) { return As<CHitIt>(m)->IsWaitingForStart(); }, -1},
    {"ArrowWorld", "World", {{"Menu", "Select"}}, [](CMiniGame* m) { return As<CArrowWorld>(m)->GetPause(); },
     [](CMiniGame* m) { return As<CArrowWorld>(m)->IsWaitingForStart(); },
     [](CMiniGame* m) { return As<CArrowWorld>(m)->IsWaitingForStart(); }, -1},
    {"Boat", "World", {{"Menu", "Select"}}, [](CMiniGame* m) { return &As<CBoat>(m)->GetPause(); },
     [](CMiniGame* m) { return As<CBoat>(m)->GetState() == CBoat::STATE_WAIT_START; },
     [](CMiniGame* m) { return As<CBoat>(m)->GetState() == CBoat::STATE_WAIT_START; }, -1},
    {"Invent", "World", {}, [](CMiniGame* m) { return As<CInvent>(m)->GetPause(); },
     [](CMiniGame* m) { return As<CInvent>(m)->GetState() == 0; },
     [](CMiniGame* m) { return As<CInvent>(m)->IsWaitingForStart(); }, -1},
    {"Rabbits", "World", {{"Menu", "Select"}}, [](CMiniGame* m) { return As<CLostRabbits>(m)->GetPause(); },
     [](CMiniGame* m) { return As<CLostRabbits>(m)->IsWaitingForStart(); },
     [](CMiniGame* m) { return As<CLostRabbits>(m)->IsWaitingForStart(); }, -1},
    {"Kitten", "World", {{"Menu", "Select"}}, [](CMiniGame* m) { return As<CKitten>(m)->GetPause(); },
     [](CMiniGame* m) { return As<CKitten>(m)->IsPressToStart(); },
     [](CMiniGame* m) { return As<CKitten>(m)->IsPressToStart(); }, 0},
    {"LabClean", "World", {}, [](CMiniGame* m) { return As<CLabClean>(m)->GetPause(); },
     [](CMiniGame* m) {
       // The flight over the lab, or its setup before the first frame.
       auto* lab = As<CLabClean>(m);
       return lab->GetPhase() == CLabClean::PHASE_SETUP ||
              (lab->GetPhase() == CLabClean::PHASE_PLAY && lab->IsCameraScriptRunning());
     },
     [](CMiniGame* m) { return As<CLabClean>(m)->IsWaitingForStart(); }, -1},
    {"DressingLuna", "MainMenu", {{"Dressing", "PrevClothes"}, {"Dressing", "DressUp"}},
     [](CMiniGame* m) { return &As<CDressingLuna>(m)->GetPause(); },
     [](CMiniGame* m) { return !As<CDressingLuna>(m)->GetLuna().IsChanging(); }, nullptr, -1, 0.5f, "Dressing1"},
    {"Labyrinth", "MainMenu", {}, nullptr,
     [](CMiniGame* m) { return As<CLabyrinth>(m)->GetCamera().GetPosition() == QVec3(-200, 0, 0); }, nullptr, -1,
     0.03f},
};

// A visit with a pause, started as a player starts it, and its leave question
// asked from the pause menu.
template <class Param>
class CLeaveRun : public CMiniGameBench, public testing::WithParamInterface<Param> {
 protected:
  // The mode entered and started (Select at its start screen, then the presses it
  // needs before its pause), its pause opened; null when it did not load.
  // With `fromChapters`, score play entered from the main menu's chapter list by keys.
  CMiniGamePause* EnterAndPause(const SLeaveCase& c, CMiniGame** entered, bool fromChapters = false) {
    CMiniGame* mode = fromChapters ? EnterFromChapters(c.chapter ? c.chapter : c.what, c.what) : Enter(c.what, c.from);
    *entered = mode;
    if (!mode)
      return nullptr;
    SetDrawing(false);
    if (c.waiting) {
      Clock().SetDelta(0.05);
      EXPECT_TRUE(RunUntil([&] { return c.waiting(mode); }, 600));
      Clock().SetDelta(1.0 / 60);
      PressNow("Menu", "Select");
      Run(2);
    }
    for (const SPress& press : c.first)
      if (!c.waiting || std::string(press.action) != "Select")
        PressNow(press.section, press.action);
    CMiniGamePause* pause = c.pause(mode);
    PressNow("Common", "Pause");
    EXPECT_TRUE(pause->IsActive());
    return pause;
  }
  // Up to the pause's last row, the leave, and Select: the question opens.
  void AskToLeave(CMiniGamePause* pause) {
    while (pause->GetSelection() != pause->GetChoiceCount() - 1)
      PressNow("Menu", "Up");
    PressNow("Menu", "Select");
    ASSERT_TRUE(pause->IsConfirmingExit());
  }
  // Frames until the selected answer has pulsed up to full and the other rests at half.
  void UntilSelectionGlows(const CExitScreen* box, int selected) {
    EXPECT_EQ(box->GetChoice(), selected);
    EXPECT_TRUE(RunUntil(
        [&] {
          return CExitScreen::ButtonAlpha(box->GetButton(selected).phase) >= 124 &&
                 CExitScreen::ButtonAlpha(box->GetButton(1 - selected).phase) <= 66;
        },
        120));
  }
};

class LeaveInTheFirstFrames : public CLeaveRun<SLeaveCase> {
 protected:
  static constexpr int kUnset = 7;
  static constexpr const char* kExitSound = "General\\Sounds\\menuback";
  static constexpr const char* kOpenSound = "General\\Sounds\\menuX";

  // The mode's picture on screen: a frame drawn whole in which the share `scene` is
  // neither black, white nor the switch's fade colour, with the many colours of a
  // lit scene.
  static void ExpectPictureOnScreen(const char* mode, float scene) {
    const std::vector<uint32_t> pixels = DrawnFrame();
    ASSERT_EQ(pixels.size(), 800u * 600u);
    size_t plain = 0;
    std::set<uint32_t> colours;
    for (uint32_t p : pixels) {
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      plain += (r + g + b < 24) || (r > 235 && g > 235 && b > 235) || (g < 8 && r > 30 && b > r);
      colours.insert(p & 0xF8F8F8u);
    }
    EXPECT_GE(static_cast<float>(pixels.size() - plain), scene * static_cast<float>(pixels.size())) << mode;
    EXPECT_GT(colours.size(), 200u) << mode;
  }
};

TEST_P(LeaveInTheFirstFrames, TheLeaveGoesWithoutAKeyAndTheNextVisitStartsAsTheFirst) {
  const SLeaveCase& c = GetParam();
  CDialogVars::GetInstance()->SetInt(c.what, kUnset);
  CMiniGame* mode = EnterForItsFirstFrames(c.what, c.from);
  ASSERT_NE(mode, nullptr);
  SetDrawing(false);
  CDialogVars::GetInstance()->SetInt(c.what, kUnset);
  ClearSounds();

  // The first visit, in the first frames of its switch: the game started where its
  // pause needs that (or a change begun), the pause opened and its leave confirmed.
  for (const SPress& press : c.first)
    PressNow(press.section, press.action);
  if (c.pause) {
    ASSERT_EQ(c.fresh(mode), c.first.empty());
    CMiniGamePause* pause = c.pause(mode);
    PressNow("Common", "Pause");
    ASSERT_TRUE(pause->IsActive());
    ASSERT_NO_FATAL_FAILURE(ConfirmLeaveFromPause(*pause));
    EXPECT_FALSE(pause->IsActive());
  } else {
    // Flown away from the start, then the switch asked for.
    Script().HoldPad(0, 3, FrameIndex(), FrameIndex() + 10);
    Run(10);
    ASSERT_FALSE(c.fresh(mode));
    mode->LeaveMode(c.what, 1);
  }
  ASSERT_FALSE(Manager()->GetFader().IsDone()) << "the leave came after the switch's fade";
  ASSERT_TRUE(Manager()->IsCurrentMode(c.what));
  EXPECT_TRUE(mode->IsLeaving());
  // No key from here on: the leave goes once the fade is over.
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(c.from) && Manager()->GetFader().IsDone(); }, 300))
      << "still in " << Manager()->GetCurrentModeName();
  EXPECT_EQ(g_bGamePaused.load(), 0);
  EXPECT_EQ(Var(c.what), c.result < 0 ? kUnset : c.result);
  if (c.pause) {
    // The pause's sounds played once each, none of them looping, however often the
    // leave was asked.
    EXPECT_EQ(Sounds().Count(kOpenSound), 1);
    EXPECT_EQ(Sounds().Count(kExitSound), 1);
    EXPECT_EQ(Sounds().CountLooping(kOpenSound) + Sounds().CountLooping(kExitSound), 0);
  }

  // The second visit.
  ASSERT_TRUE(g_pGameLogic->SwitchMode(c.from, c.what));
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(c.what) && Manager()->GetFader().IsDone(); }, 400));
  ASSERT_EQ(Manager()->GetCurrentMode(), mode);
  EXPECT_FALSE(mode->IsLeaving());
  ResetScript();
  EXPECT_TRUE(c.fresh(mode));
  const float time = mode->m_FrameTime.time;
  Run(5);
  EXPECT_GT(mode->m_FrameTime.time, time) << "the game time stands";
  if (c.waiting) {
    Clock().SetDelta(0.05);
    ASSERT_TRUE(RunUntil([&] { return c.waiting(mode); }, 600));
    Clock().SetDelta(1.0 / 60);
    PressNow("Menu", "Select");
    Run(1);
    EXPECT_FALSE(c.waiting(mode));
  }
  if (c.pause) {
    CMiniGamePause* pause = c.pause(mode);
    EXPECT_FALSE(pause->IsActive());
    PressNow("Common", "Pause");
    EXPECT_TRUE(pause->IsActive());
    PressNow("Common", "Pause");
    EXPECT_FALSE(pause->IsActive());
  }
  EXPECT_TRUE(Manager()->IsCurrentMode(c.what));
  ExpectPictureOnScreen(c.what, c.scene);
}

// The pause's leave question answered as a player answers it, once the visit has
// started: it opens on No, which glows at its full red while Yes rests at half its
// green; Left takes Yes (on the left), Right No, each shown so on the drawn frame; Enter
// then answers No, which closes the question onto the pause menu, the game still on.
// Asked again, Enter at once answers No as well, and Left then Enter leaves.
TEST_P(LeaveInTheFirstFrames, TheLeaveQuestionAnsweredNoByLeftRightAndEnterStaysWhereItsHighlightSaid) {
  const SLeaveCase& c = GetParam();
  if (!c.pause)
    GTEST_SKIP() << c.what << " has no pause";
  CMiniGame* mode = nullptr;
  CMiniGamePause* pause = EnterAndPause(c, &mode);
  ASSERT_NE(mode, nullptr);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(pause->IsActive());
  const CExitScreen* box = pause->GetExitScreen();
  ASSERT_NE(box, nullptr);
  // The question on screen once the selected answer has pulsed up to full and the
  // other rests at half.
  auto shows = [&](int selected) {
    UntilSelectionGlows(box, selected);
    return ReadQuestionBox(DrawnFrame(), kLeaveQuestionBox);
  };
  auto ask = [&] { AskToLeave(pause); };
  ASSERT_NO_FATAL_FAILURE(ask());
  ExpectQuestionWithNoSelected(shows(CExitScreen::ANSWER_NO), 300);
  PressNow("Menu", "Left");
  const SQuestionBoxPixels yes = shows(CExitScreen::ANSWER_YES);
  EXPECT_GT(yes.maxGreen, 220) << "Yes, selected";
  EXPECT_LT(yes.maxRed, 180) << "No, at rest";
  PressNow("Menu", "Right");
  ExpectQuestionWithNoSelected(shows(CExitScreen::ANSWER_NO), 300);
  PressNow("Menu", "Select");
  EXPECT_FALSE(pause->IsConfirmingExit());
  EXPECT_TRUE(pause->IsActive()) << "No goes back to the pause menu";
  Run(30);
  EXPECT_TRUE(Manager()->IsCurrentMode(c.what));
  EXPECT_FALSE(mode->IsLeaving());

  ASSERT_NO_FATAL_FAILURE(ask());
  PressNow("Menu", "Select");
  EXPECT_TRUE(pause->IsActive());
  Run(30);
  EXPECT_TRUE(Manager()->IsCurrentMode(c.what));
  ASSERT_NO_FATAL_FAILURE(ask());
  PressNow("Menu", "Left");
  EXPECT_EQ(box->GetChoice(), CExitScreen::ANSWER_YES);
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(c.from) && Manager()->GetFader().IsDone(); }, 400));
}

INSTANTIATE_TEST_SUITE_P(Modes, LeaveInTheFirstFrames, testing::ValuesIn(kCases), SCaseName());

// The leave question on a player's full screen and at 16:9, in every mode with a
// pause: the box found on the frame by its own colour, over a fifth of the screen
// or more, opens on No at its full red with Yes at rest; Left shows Yes at its
// full green with No at rest, Right No again.
using SLeaveOnScreen = std::tuple<SLeaveCase, SPlayerScreen>;

class LeaveQuestionScreens : public CLeaveRun<SLeaveOnScreen> {
 protected:
  void TearDown() override {
    CLeaveRun::TearDown();
    SetWidescreen(false);
  }
};

TEST_P(LeaveQuestionScreens, OpensOnNoAndLeftAndRightShowTheirSelection) {
  const SLeaveCase& c = std::get<0>(GetParam());
  const SPlayerScreen& screen = std::get<1>(GetParam());
  if (!c.pause)
    GTEST_SKIP() << c.what << " has no pause";
  ASSERT_TRUE(UseScreen(screen)) << screen.name;
  CMiniGame* mode = nullptr;
  CMiniGamePause* pause = EnterAndPause(c, &mode);
  ASSERT_NE(mode, nullptr);
  ASSERT_FALSE(HasFailure());
  const CExitScreen* box = pause->GetExitScreen();
  ASSERT_NE(box, nullptr);
  ASSERT_NO_FATAL_FAILURE(AskToLeave(pause));
  // The question's letters grow with the screen's height.
  const int letters = 300 * screen.height / 600 * screen.height / 600;
  auto shows = [&](int selected) {
    UntilSelectionGlows(box, selected);
    const SFrame frame = DrawnScreen();
    EXPECT_EQ(frame.width, screen.width);
    int area = 0;
    const SQuestionBoxPixels shown = FindQuestionBox(frame.pixels, frame.width, frame.height, &area);
    EXPECT_GT(area * 5, frame.width * frame.height) << "the box";
    return shown;
  };
  ExpectQuestionWithNoSelected(shows(CExitScreen::ANSWER_NO), letters);
  PressNow("Menu", "Left");
  const SQuestionBoxPixels yes = shows(CExitScreen::ANSWER_YES);
  EXPECT_GT(yes.maxGreen, 220) << "Yes, selected";
  EXPECT_LT(yes.maxRed, 180) << "No, at rest";
  PressNow("Menu", "Right");
  ExpectQuestionWithNoSelected(shows(CExitScreen::ANSWER_NO), letters);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LeaveQuestionScreens,
    testing::Combine(testing::ValuesIn(kCases), testing::Values(kPlayerScreens[0], kPlayerScreens[1])),
    [](const testing::TestParamInfo<SLeaveOnScreen>& info) {
      const SPlayerScreen& screen = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).what) + "Screen" + std::to_string(screen.width) + "x" +
             std::to_string(screen.height) + (screen.fullScreen ? "FullScreen" : "");
    });

// The leave question on each of the player's screens, in every mode with a pause,
// entered as a player enters score play: from the main menu's chapter list by keys,
// the game started, paused, its leave asked. Every check is of the frame drawn right
// after the key, with no wait for a pulse: the lit answer (Yes green, No red, at
// their full colour) is the selected one and the other rests at half. It opens on No;
// Left lights Yes, the left button, and a second Left keeps it; Right lights No, and
// a second Right keeps it. Enter on the lit No goes back to the pause menu, as the
// box says, the box gone and the game still on. Asked again, Left lights Yes and
// Enter leaves for the chapter list.
class LeaveQuestionFromChapters : public LeaveQuestionScreens {};

TEST_P(LeaveQuestionFromChapters, LeftAndRightLightTheAnswerOnTheirSideAndEnterGoesWhereTheLightSaid) {
  const SLeaveCase& c = std::get<0>(GetParam());
  const SPlayerScreen& screen = std::get<1>(GetParam());
  if (!c.pause)
    GTEST_SKIP() << c.what << " has no pause";
  ASSERT_TRUE(UseScreen(screen)) << screen.name;
  COpenChapter open(c.what);
  CMiniGame* mode = nullptr;
  CMiniGamePause* pause = EnterAndPause(c, &mode, true);
  ASSERT_NE(mode, nullptr);
  ASSERT_FALSE(HasFailure());
  const CExitScreen* box = pause->GetExitScreen();
  ASSERT_NE(box, nullptr);
  // The question's letters grow with the screen's height.
  const int letters = 300 * screen.height / 600 * screen.height / 600;
  // The box on the frame drawn now; `selected` lit, the other at rest.
  auto expectLit = [&](int selected, const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(box->GetChoice(), selected);
    const SFrame frame = DrawnScreen();
    ASSERT_EQ(frame.width, screen.width);
    int area = 0;
    const SQuestionBoxPixels shown = FindQuestionBox(frame.pixels, frame.width, frame.height, &area);
    EXPECT_GT(area * 5, frame.width * frame.height) << "the box";
    EXPECT_GT(shown.letters, letters) << "the question";
    const int lit = selected == CExitScreen::ANSWER_YES ? shown.maxGreen : shown.maxRed;
    const int rest = selected == CExitScreen::ANSWER_YES ? shown.maxRed : shown.maxGreen;
    EXPECT_GT(lit, 220) << (selected == CExitScreen::ANSWER_YES ? "Yes" : "No") << ", selected, lit";
    EXPECT_GT(rest, 100) << "the other answer, shown";
    EXPECT_LT(rest, 180) << "the other answer, at rest";
  };
  ASSERT_NO_FATAL_FAILURE(AskToLeave(pause));
  expectLit(CExitScreen::ANSWER_NO, "opened");
  const struct {
    const char* key;
    int lit;
  } kPresses[] = {{"Left", CExitScreen::ANSWER_YES},
                  {"Left", CExitScreen::ANSWER_YES},
                  {"Right", CExitScreen::ANSWER_NO},
                  {"Right", CExitScreen::ANSWER_NO}};
  for (const auto& press : kPresses) {
    PressNow("Menu", press.key);
    expectLit(press.lit, press.key);
  }
  // Enter on the lit No: the pause menu, open, with the box gone; the game on.
  PressNow("Menu", "Select");
  EXPECT_FALSE(pause->IsConfirmingExit());
  EXPECT_TRUE(pause->IsActive()) << "No goes back to the pause menu";
  Run(30);
  EXPECT_TRUE(pause->IsActive());
  EXPECT_TRUE(Manager()->IsCurrentMode(c.what));
  EXPECT_FALSE(mode->IsLeaving());
  {
    const SFrame frame = DrawnScreen();
    int area = 0;
    FindQuestionBox(frame.pixels, frame.width, frame.height, &area);
    EXPECT_LT(area * 5, frame.width * frame.height) << "the box is gone";
  }
  // Asked again: the lit Yes leaves, back to the chapter list.
  ASSERT_NO_FATAL_FAILURE(AskToLeave(pause));
  expectLit(CExitScreen::ANSWER_NO, "asked again");
  PressNow("Menu", "Left");
  expectLit(CExitScreen::ANSWER_YES, "Left");
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu") && Manager()->GetFader().IsDone(); }, 400));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LeaveQuestionFromChapters, testing::Combine(testing::ValuesIn(kCases), testing::ValuesIn(kPlayerScreens)),
    [](const testing::TestParamInfo<SLeaveOnScreen>& info) {
      const SPlayerScreen& screen = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).what) + "Screen" + std::to_string(screen.width) + "x" +
             std::to_string(screen.height) + (screen.fullScreen ? "FullScreen" : "");
    });

// A player who used the mouse once, in a game entered from the chapter list, on each
// of the player's screens, every frame drawn as the game draws it. In the pause menu
// the pointer moved onto a choice lights it (the way out, then Resume), and a click
// on Resume resumes. Paused again by key, the pointer rests over Resume where the
// click left it: Down lights the way out on the drawn frame and keeps it lit, and a
// click (the pointer still at rest) takes Resume, which it is over. Paused again,
// Down then Enter asks the leave question. There the pointer moved onto No lights
// it and a click answers No; asked again by keys with the pointer at rest on No,
// Left lights Yes and keeps it lit, and Enter leaves for the chapter list.
class PointerAtRestFromChapters : public LeaveQuestionScreens {
 protected:
  // Client pixels of a point of the virtual screen.
  static std::pair<int, int> ToPixels(float x, float y) { return {VirtualToPixelX(x), VirtualToPixelY(y)}; }
  // The pause choice's place: its first word's middle, and its letters' band.
  static void ChoicePlace(const CMiniGamePause& pause, int index, std::pair<int, int>* pointer, SPixelRect* band,
                          const SFrame& frame) {
    CChatChoiceList* list = pause.GetScreen()->GetChoiceList();
    CMyFont* font = pause.GetScreen()->GetFont();
    CMsg2& msg = list->GetChoice(index)->m_msg;
    // The answers stand at the bottom of the three rows.
    const int row = CChatChoiceList::ROWS - list->CountEnabled() + index;
    const CMsg2::SPlace place = msg.Layout(font, row)[0];
    const float word = msg.GetWords().GetWidth(0, font);
    *pointer = ToPixels(place.x + word / 2, place.y + CMsg2::FONT_SIZE / 2);
    const float sx = static_cast<float>(frame.width) / 512, sy = static_cast<float>(frame.height) / 256;
    *band = {static_cast<int>((place.x - 1792) * sx), static_cast<int>((place.y + 2 - 1920) * sy),
             static_cast<int>((place.x + msg.GetWidth(font) - 1792) * sx),
             static_cast<int>((place.y + CMsg2::ROW_HEIGHT - 1920) * sy)};
  }
  // The pause menu on the frame drawn now: choice `lit` selected and drawn lit, the
  // others dim (a third of its white letters at most).
  void ExpectChoiceLit(const CMiniGamePause& pause, int lit, const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(pause.GetSelection(), lit);
    const SFrame frame = DrawnScreen();
    ASSERT_FALSE(frame.pixels.empty());
    std::vector<int> white;
    for (int i = 0; i < pause.GetChoiceCount(); ++i) {
      std::pair<int, int> at;
      SPixelRect band{};
      ChoicePlace(pause, i, &at, &band, frame);
      white.push_back(WhitePixelsBesideThePointer(frame, band));
    }
    EXPECT_GT(white[static_cast<size_t>(lit)], 10) << "choice " << lit << ", selected, is not drawn lit";
    for (int i = 0; i < pause.GetChoiceCount(); ++i) {
      if (i == lit)
        continue;
      EXPECT_LT(white[static_cast<size_t>(i)] * 3, white[static_cast<size_t>(lit)])
          << "choice " << i << ", not selected, is drawn lit";
    }
  }
  // The mouse moved there: the window's mouse-move message.
  void MovePointer(std::pair<int, int> to) {
    SendPointerMove(to);
    Run(2);
  }
  void Click() {
    Script().HoldKey(PLAT_VK_LBUTTON, FrameIndex(), FrameIndex() + 1);
    Run(2);
  }
  // The leave question on the frame drawn now, `selected` lit and the other at rest.
  void ExpectAnswerLit(const CExitScreen& box, int selected, const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(box.GetChoice(), selected);
    const SFrame frame = DrawnScreen();
    int area = 0;
    const SQuestionBoxPixels shown = FindQuestionBox(frame.pixels, frame.width, frame.height, &area);
    EXPECT_GT(area * 5, frame.width * frame.height) << "the box";
    const int lit = selected == CExitScreen::ANSWER_YES ? shown.maxGreen : shown.maxRed;
    const int rest = selected == CExitScreen::ANSWER_YES ? shown.maxRed : shown.maxGreen;
    EXPECT_GT(lit, 220) << (selected == CExitScreen::ANSWER_YES ? "Yes" : "No") << ", selected, lit";
    EXPECT_LT(rest, 180) << "the other answer, at rest";
  }
};

TEST_P(PointerAtRestFromChapters, TheKeysMoveTheChoiceAndAClickTakesWhatItIsOver) {
  const SLeaveCase& c = std::get<0>(GetParam());
  const SPlayerScreen& screen = std::get<1>(GetParam());
  ASSERT_TRUE(UseScreen(screen)) << screen.name;
  COpenChapter open(c.what);
  CMiniGame* mode = nullptr;
  CMiniGamePause* pause = EnterAndPause(c, &mode, true);
  ASSERT_NE(mode, nullptr);
  ASSERT_FALSE(HasFailure());
  SetDrawing(true);
  const int leave = pause->GetChoiceCount() - 1;
  ASSERT_GE(leave, 1);
  std::pair<int, int> resume, away;
  SPixelRect band{};
  {
    const SFrame frame = DrawnScreen();
    ChoicePlace(*pause, 0, &resume, &band, frame);
    ChoicePlace(*pause, leave, &away, &band, frame);
  }

  // The mouse used once: moved onto the way out, then onto Resume, and clicked.
  MovePointer(away);
  ExpectChoiceLit(*pause, leave, "the pointer moved onto the way out");
  MovePointer(resume);
  ExpectChoiceLit(*pause, 0, "the pointer moved onto Resume");
  Click();
  ASSERT_FALSE(pause->IsActive()) << "a click on Resume";
  Run(10);

  // Paused by key, the pointer at rest over Resume: the keys have the choice.
  PressNow("Common", "Pause");
  ASSERT_TRUE(pause->IsActive());
  Run(2);
  ASSERT_EQ(pause->GetScreen()->GetHovered(), 0) << "the pointer is not over Resume";
  ExpectChoiceLit(*pause, 0, "paused");
  for (int i = 0; i < leave; ++i)
    PressNow("Menu", "Down");
  ExpectChoiceLit(*pause, leave, "Down");
  Run(30);
  ExpectChoiceLit(*pause, leave, "Down, half a second on");
  // A click takes the choice under the pointer, not the lit one.
  Click();
  EXPECT_FALSE(pause->IsActive()) << "a click over Resume";
  EXPECT_FALSE(pause->IsConfirmingExit());
  Run(10);

  // Down then Enter asks the leave question.
  PressNow("Common", "Pause");
  ASSERT_TRUE(pause->IsActive());
  for (int i = 0; i < leave; ++i)
    PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  ASSERT_TRUE(pause->IsConfirmingExit()) << "Down then Enter";
  const CExitScreen* box = pause->GetExitScreen();
  ExpectAnswerLit(*box, CExitScreen::ANSWER_NO, "asked");

  // The pointer moved onto Yes lights it, onto No lights No; a click there answers No.
  auto middle = [](const CExitScreen::SButton& button) {
    return ToPixels(button.rect.GetLeft2D() + button.rect.GetWidth2D() / 2,
                    button.rect.GetTop2D() + button.rect.GetHeight2D() / 2);
  };
  MovePointer(middle(box->GetButton(CExitScreen::ANSWER_YES)));
  ExpectAnswerLit(*box, CExitScreen::ANSWER_YES, "the pointer moved onto Yes");
  MovePointer(middle(box->GetButton(CExitScreen::ANSWER_NO)));
  ExpectAnswerLit(*box, CExitScreen::ANSWER_NO, "the pointer moved onto No");
  Click();
  ASSERT_FALSE(pause->IsConfirmingExit()) << "a click on No";
  ASSERT_TRUE(pause->IsActive()) << "No goes back to the pause menu";

  // Asked again by keys, the pointer at rest on No: Left lights Yes and keeps it.
  for (int i = 0; i < pause->GetChoiceCount() && pause->GetSelection() != leave; ++i)
    PressNow("Menu", "Down");
  ASSERT_EQ(pause->GetSelection(), leave) << "the keys reach the way out";
  PressNow("Menu", "Select");
  ASSERT_TRUE(pause->IsConfirmingExit());
  PressNow("Menu", "Left");
  ExpectAnswerLit(*box, CExitScreen::ANSWER_YES, "Left");
  Run(30);
  ExpectAnswerLit(*box, CExitScreen::ANSWER_YES, "Left, half a second on");
  // A click over No answers No although Yes is lit.
  Click();
  ASSERT_FALSE(pause->IsConfirmingExit()) << "a click over No";
  ASSERT_TRUE(pause->IsActive());
  EXPECT_TRUE(Manager()->IsCurrentMode(c.what));
  // Asked once more: Left and Enter leave.
  for (int i = 0; i < pause->GetChoiceCount() && pause->GetSelection() != leave; ++i)
    PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  ASSERT_TRUE(pause->IsConfirmingExit());
  PressNow("Menu", "Left");
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu") && Manager()->GetFader().IsDone(); }, 400));
}

// The modes that keep the pointer in the middle while they play.
const SLeaveCase kPointerCases[] = {kCases[3], kCases[1]};

INSTANTIATE_TEST_SUITE_P(
    Modes, PointerAtRestFromChapters,
    testing::Combine(testing::ValuesIn(kPointerCases), testing::ValuesIn(kPlayerScreens)),
    [](const testing::TestParamInfo<SLeaveOnScreen>& info) {
      const SPlayerScreen& screen = std::get<1>(info.param);
      return std::string(std::get<0>(info.param).what) + "Screen" + std::to_string(screen.width) + "x" +
             std::to_string(screen.height) + (screen.fullScreen ? "FullScreen" : "");
    });

}  // namespace
