// Save the kitten played on the bench over the sample game, through the real game
// logic, as a player plays it: Luna's hand timed from the van's time to the centre,
// the rail centre turned by hand once it broke, the train wound up by mouse
// circles, Bobo's explanations read on with Select, the repair tunnel steered by
// the mouse. A story win from the world, a time-out, a crash and its repair, a
// score game from the main menu with its table, the pause, the held-Select latch,
// the retry, and the fatal errors.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialog/CChatFile.h"
#include "game/CFinalScreen.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHiScoreScreen.h"
#include "game/CMainMenu.h"
#include "game/CHintMessage.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "minigames/common/CLetterbox.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/kitten/CKitten.h"
#include "minigames/kitten/CKittenBobo.h"
#include "minigames/kitten/CKittenGUI.h"
#include "minigames/kitten/CKittenLevel.h"
#include "minigames/kitten/CKittenPillows.h"
#include "minigames/kitten/CKittenTrain.h"
#include "scene/mouseinput.h"
#include "support/DrawnScreens.h"
#include "support/MiniGameBench.h"
#include "support/OpenChapter.h"
#include "tests/minigames/kitten/KittenTestSupport.h"
#include "tools/samplegame/SampleKitten.h"

namespace {

constexpr float kKittenRunPi = 3.14159265f;

class KittenRun : public CMiniGameBench {
 protected:
  void SetUp() override {
    CMiniGameBench::SetUp();
    SetCursorSource(&m_Cursor);
  }
  void TearDown() override {
    SetCursorSource(nullptr);
    CMiniGameBench::TearDown();
  }
  // The pointer moved to client pixels (x, y) before the next frame, as the
  // window reports a move.
  static void MoveMouse(int x, int y) {
    SetCursorClientPos(x, y);
    g_MousePos = {x, y};
  }
  // The game entered and started: Select pressed and let go.
  CKitten* EnterAndStart(const char* from) {
    CKitten* kitten = Enter<CKitten>(CKitten::NAME, from);
    if (!kitten)
      return nullptr;
    EXPECT_TRUE(kitten->IsPressToStart());
    Script().Press("Menu", "Select", FrameIndex());
    Run(2);
    EXPECT_FALSE(kitten->IsPressToStart());
    return kitten;
  }

  // The player's frame: reads Bobo's chat on, keeps the signal of the train's loop
  // green once the centre is manual, winds up a train that ran dry, and signals
  // Bobo so that the pillow lands on the van. With `crash`, a running train's own
  // signal is turned red once the centre broke; a damaged train's tunnel is
  // steered through.
  void PlayFrame(CKitten* k, bool crash = false) {
    const int f = FrameIndex();
    CKittenTrain* train = k->GetTrain();
    if (k->GetChat()->IsPlaying()) {
      if (f % 10 == 0)
        Script().Press("Menu", "Select", f);
    } else if (k->GetRepair().IsActive()) {
      SteerRepair(k);
    } else if (k->GetState() == CKitten::STATE_PLAY || k->GetState() == CKitten::STATE_EXPLAIN1 ||
               k->GetState() == CKitten::STATE_EXPLAIN2) {
      if (k->GetLevel()->IsManual()) {
        // RotateRight greens the right loop, RotateLeft the left one. To crash, a
        // running train's own loop is turned red.
        // In the centre the loop it came from counts.
        const int side = train->GetSide() == CKittenTrain::SIDE_CENTRE ? train->GetPreviousSide() : train->GetSide();
        const bool wantGreen = !crash || train->IsStopped();
        const bool right = side == CKittenTrain::SIDE_RIGHT, left = side == CKittenTrain::SIDE_LEFT;
        const bool rightGreen = k->GetSemaphores().IsRightGreen(), leftGreen = k->GetSemaphores().IsLeftGreen();
        if ((right && wantGreen && !rightGreen) || (left && !wantGreen && leftGreen))
          Script().Hold("Kitten", "RotateRight", f, f + 1);
        else if ((left && wantGreen && !leftGreen) || (right && !wantGreen && rightGreen))
          Script().Hold("Kitten", "RotateLeft", f, f + 1);
      }
      if (train->IsStopped() && !train->IsDamaged() && train->GetEnergy() < 1) {
        m_fMouseAngle += 2 * kKittenRunPi / 12;
        MoveMouse(g_iScreenWidth / 2 + static_cast<int>(std::lround(40 * std::cos(m_fMouseAngle))),
                  g_iScreenHeight / 2 + static_cast<int>(std::lround(40 * std::sin(m_fMouseAngle))));
      }
      SignalBobo(k, f);
    }
    Step();
  }
  // Luna raises her hand when the pillow is ready and the van is a little more than
  // the fall away from the centre, and lowers it when the van is one fall away.
  void SignalBobo(CKitten* k, int f) {
    CKittenTrain* train = k->GetTrain();
    CKittenPillows* pillows = k->GetPillows();
    if (k->GetState() != CKitten::STATE_PLAY || train->GetState() != CKittenTrain::STATE_RUNNING ||
        train->GetEnergy() < 1)
      return;
    const float fall = CKittenPillows::FallTime(pillows->GetStartZ() - CKittenPillows::VAN_HEIGHT -
                                                CKittenPillows::PILLOW_HEIGHT * static_cast<float>(pillows->GetCount()));
    const float early = train->GetTimeToCentre() - fall;
    const int hand = k->GetLuna()->GetPart(0)->GetState();
    if (hand == CKittenLuna::HAND_DOWN && pillows->IsReady() && early > 0.8f && early < 2.0f)
      Script().Press("Kitten", "RaiseHand", f);
    else if (hand == CKittenLuna::HAND_UP && early >= 0 && early < 0.06f)
      Script().Press("Kitten", "RaiseHand", f);
  }
  // The point toward the next cell centre of the tunnel, at most 10 units a frame;
  // a still frame while it waits.
  void SteerRepair(CKitten* k) {
    CRailRepairGUI& puzzle = k->GetRepair();
    if (puzzle.IsWaitingForStill() || puzzle.IsFinishing()) {
      MoveMouse(g_iScreenWidth / 2, g_iScreenHeight / 2);
      return;
    }
    const auto path = RepairTunnelPath(puzzle);
    ASSERT_FALSE(path.empty());
    const int row = static_cast<int>((62.5f + puzzle.GetPointY()) / 25);
    const int column = static_cast<int>((137.5f + puzzle.GetPointX()) / 25);
    size_t at = 0;
    while (at + 1 < path.size() && (path[at].first != row || path[at].second != column))
      ++at;
    const auto& next = path[std::min(at + 1, path.size() - 1)];
    float dx = RepairCellX(next.second) - puzzle.GetPointX(), dy = RepairCellY(next.first) - puzzle.GetPointY();
    // Onto the line through the cell centres first.
    if (std::fabs(dx) > 0.5f && std::fabs(dy) > 0.5f) {
      if (next.first == row)
        dx = 0;
      else
        dy = 0;
    }
    dx = std::clamp(dx, -10.0f, 10.0f);
    dy = std::clamp(dy, -10.0f, 10.0f);
    MoveMouse(g_iScreenWidth / 2 + static_cast<int>(std::lround(dx * static_cast<float>(g_iScreenWidth) / 512)),
              g_iScreenHeight / 2 + static_cast<int>(std::lround(dy * static_cast<float>(g_iScreenHeight) / 256)));
  }
  // Plays until the condition holds; false when it never did.
  bool PlayUntil(CKitten* k, const std::function<bool()>& done, int maxFrames, bool crash = false) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done())
        return true;
      PlayFrame(k, crash);
      if (HasFatalFailure())
        return false;
    }
    return done();
  }

  float m_fMouseAngle = 0;
  CTestCursor m_Cursor;
};

// The hint line as the player's only cue, from the world: play opens with why the
// van holds 6 pillows; "raise" asks for Space while Bobo holds a pillow up, and once
// the hand is up "NOW!" comes a little before a throw lands. A player who presses
// Space a quarter of a second after seeing "NOW!" lands every pillow, each throw
// onto a higher stack (the fall is shorter each time), up to the eighth, where the
// rail centre breaks and Bobo explains.
TEST_F(KittenRun, SpacePressedOnTheNowCueLandsEveryPillow) {
  Clock().SetDelta(1.0 / 60);
  SetDrawing(false);
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  auto hint = [] {
    return CHintMessage::GetInstance()->IsVisible() ? std::string(CHintMessage::GetInstance()->GetText())
                                                    : std::string();
  };
  auto phrase = [](const char* name) { return std::string(CPhraseManager::GetInstance()->GetPhrase(name)); };
  Run(1);
  EXPECT_EQ(hint(), phrase("kittenstart"));
  CKittenPillows* pillows = k->GetPillows();
  CKittenLuna* luna = k->GetLuna()->GetPart(0);
  int throws = 0, cueFrame = -1, raised = 0;
  std::vector<float> leads;
  for (int f = 0; f < 60 * 200 && k->GetState() == CKitten::STATE_PLAY; ++f) {
    const int frame = FrameIndex();
    const std::string line = hint();
    if (line == phrase("kittenraise") && luna->GetState() == CKittenLuna::HAND_DOWN && frame % 2 == 0) {
      Script().Press("Kitten", "RaiseHand", frame);
      ++raised;
    }
    if (line == phrase("kittendrop") && cueFrame < 0)
      cueFrame = frame;
    if (cueFrame >= 0 && frame == cueFrame + 15) {
      leads.push_back(pillows->GetDropLead());
      Script().Press("Kitten", "RaiseHand", frame);
      ++throws;
      cueFrame = -1;
    }
    Step();
  }
  EXPECT_EQ(k->GetState(), CKitten::STATE_EXPLAIN1);
  EXPECT_EQ(pillows->GetCount(), 8);
  EXPECT_EQ(throws, 2) << raised << " raises";
  ASSERT_EQ(leads.size(), 2u);
  EXPECT_LT(leads[1], leads[0] - 0.05f);  // the second pillow falls onto a higher stack
  EXPECT_FLOAT_EQ(pillows->GetTolerance(), 0.2f);  // no miss made the window wider
}

// Played from the world: Bobo's first pillow, the rail centre breaks at the eighth
// and the explanation holds the clock, the train tires at the tenth and the second
// explanation holds it too; at thirteen the kitten jumps, rides and is caught; the
// stamp alone and "presstoexit"; Select records result 1 and returns to the world.
TEST_F(KittenRun, AStoryWinWithThirteenPillows) {
  Clock().SetDelta(1.0 / 30);
  SetDrawing(false);
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  EXPECT_FALSE(k->IsFromMainMenu());
  EXPECT_EQ(Sounds().Count("Kitten\\Sounds\\train_l"), 1);
  EXPECT_EQ(Sounds().CountLooping("Kitten\\Sounds\\train_l"), 1);  // the train runs on
  Run(1);
  EXPECT_EQ(k->GetState(), CKitten::STATE_PLAY);  // the first game starts without greetings
  EXPECT_TRUE(k->GetGUI()->IsClockRunning());

  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_EXPLAIN1; }, 3000));
  EXPECT_EQ(k->GetPillows()->GetCount(), 8);
  EXPECT_EQ(Var("PillowCount"), 2);
  EXPECT_EQ(Sounds().Count("Kitten\\Sounds\\RailDamage"), 1);
  EXPECT_EQ(Sounds().CountLooping("Kitten\\Sounds\\RailDamage"), 0);
  EXPECT_TRUE(k->GetLevel()->IsManual());
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetChat()->IsPlaying(); }, 400));
  const float held = k->GetGUI()->GetTimeLeft();
  Run(60);
  EXPECT_EQ(k->GetGUI()->GetTimeLeft(), held);  // the chat holds the clock
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_PLAY; }, 600));
  EXPECT_LT(k->GetGUI()->GetTimeLeft(), held + 1e-3f);

  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_EXPLAIN2; }, 3000));
  EXPECT_EQ(Var("PillowCount"), 4);
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetChat()->IsPlaying(); }, 400));
  EXPECT_FALSE(k->GetTrain()->IsEnergyFree());
  const float held2 = k->GetGUI()->GetTimeLeft();
  Run(60);
  EXPECT_EQ(k->GetGUI()->GetTimeLeft(), held2);

  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_KITTEN_JUMPS; }, 6000));
  EXPECT_EQ(k->GetPillows()->GetCount(), 13);
  EXPECT_TRUE(k->GetLetterbox()->IsShown());
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_WON; }, 3000));
  EXPECT_TRUE(k->GetCat()->IsCaught());
  EXPECT_EQ(Sounds().Count("Kitten\\Sounds\\KittenSaved"), 1);
  EXPECT_EQ(Sounds().CountLooping("Kitten\\Sounds\\KittenSaved"), 0);
  EXPECT_EQ(k->GetRewardPanel()->GetRating(), CRewardPanel::RATING_WELLDONE);
  EXPECT_TRUE(k->GetRewardPanel()->IsDone());  // the stamp alone, no money
  EXPECT_STREQ(CHintMessage::GetInstance()->GetText(), CPhraseManager::GetInstance()->GetPhrase("presstoexit"));

  // On screen: the stamp over the scene and the letterbox gone.
  SetDrawing(true);
  Run(30);
  EXPECT_EQ(k->GetLetterbox()->GetAlpha(), 0);
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_EQ(frame.size(), 800u * 600u);

  const int wallet = Wallet();
  PressNow("Menu", "Select");
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("Kitten"), 1);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
  EXPECT_EQ(Wallet(), wallet);
}

// Nobody signals Bobo: after 396 s of play the clock runs out, the kitten is lost,
// the failed stamp over its money line with the 0 paid and the "lost" screen show;
// its second choice records 0 and leaves for the world with the wallet as it was.
TEST_F(KittenRun, ATimeOutLosesTheKittenAndTheSecondChoiceLeaves) {
  Clock().SetDelta(0.1);
  SetDrawing(false);
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  const int wallet = Wallet();
  Run(1);
  ASSERT_EQ(k->GetState(), CKitten::STATE_PLAY);
  EXPECT_NEAR(k->GetGUI()->GetTimeLeft(), 396.0f, 0.2f);
  const float start = k->m_FrameTime.time;
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_LOST; }, 4200));
  EXPECT_NEAR(k->m_FrameTime.time - start, 396.0f, 0.25f);
  Run(1);
  EXPECT_TRUE(k->GetLostScreen()->IsActive());
  EXPECT_EQ(Sounds().Count("Kitten\\Sounds\\KittenLost"), 1);
  EXPECT_EQ(Sounds().CountLooping("Kitten\\Sounds\\KittenLost"), 0);
  EXPECT_EQ(k->GetRewardPanel()->GetRating(), CRewardPanel::RATING_FAILED);
  EXPECT_TRUE(k->GetRewardPanel()->IsMoneyShown());
  EXPECT_EQ(k->GetRewardPanel()->GetShown(), 0);
  EXPECT_EQ(Wallet(), wallet + k->GetRewardPanel()->GetShown());
  const SFrame lost = DrawnScreen();
  ExpectFailedStampDrawn(lost, *k->GetRewardPanel(), "lost");
  ExpectMoneyLineDrawn(lost, *k->GetRewardPanel(), "lost");
  SetDrawing(true);
  Clock().SetDelta(1.0 / 60);
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("Kitten"), 0);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
  EXPECT_EQ(Wallet(), wallet);
}

// Lost from the world, the "lost" screen's first choice tries again: a fade, then
// Bobo's greeting and a new play with the whole time.
TEST_F(KittenRun, ATimeOutsFirstChoiceTriesAgain) {
  Clock().SetDelta(0.1);
  SetDrawing(false);
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_LOST; }, 4200));
  Run(1);
  ASSERT_TRUE(k->GetLostScreen()->IsActive());
  Clock().SetDelta(1.0 / 30);
  PressNow("Menu", "Select");
  ASSERT_TRUE(k->IsRestartFading());
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_GREETING; }, 400));
  EXPECT_FALSE(k->GetLostScreen()->IsActive());
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_PLAY; }, 600));
  EXPECT_NEAR(k->GetGUI()->GetTimeLeft(), 396.0f, 0.5f);
  EXPECT_TRUE(Manager()->IsCurrentMode(CKitten::NAME));
}

using KittenRunDeathTest = KittenRun;

// The "lost" screen with a choice beyond its two stops the game with the mode's
// own report. (The death test runs the game again in a fresh program: forking a
// process with the loading threads behind it would not be safe.)
TEST_F(KittenRunDeathTest, ALostScreenChoiceOutsideItsSetIsFatal) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Clock().SetDelta(0.1);
  SetDrawing(false);
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_LOST; }, 4200));
  Run(1);
  ASSERT_TRUE(k->GetLostScreen()->IsActive());
  k->GetLostScreen()->GetChoiceList()->Select(2);
  EXPECT_EXIT(PressNow("Menu", "Select"), testing::ExitedWithCode(1), "kitten:[0-9]+> too many choices");
  GTEST_FLAG_SET(death_test_style, style);
}

// From the main menu: the win pays (int)(seconds left x 10); Select takes the
// score into table 2 above the first row not above it (the rows below move down)
// with the name entry on it; the next confirm stores the table and opens the
// "forscore" screen, where a choice beyond its three is fatal; its second choice
// fades out and starts again in state 0 with Bobo's two greetings 1.5 s and 1.0 s
// apart.
TEST_F(KittenRunDeathTest, FromTheMainMenuTheScoreGoesIntoTableTwoAndARetryGreets) {
  CHiScoreTable table;
  const int scores[5] = {9000, 8000, 1000, 500, 100};
  for (int row = 0; row < 5; ++row)
    table.SetScore(row, scores[row]);
  StoreHiScoreTable(CKitten::HISCORE_TABLE, table);
  Clock().SetDelta(1.0 / 30);
  SetDrawing(false);
  CKitten* k = EnterAndStart("MainMenu");
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->IsFromMainMenu());
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_WON; }, 15000));
  const int amount = k->GetRewardPanel()->GetAmount();
  // The clock ran on for a frame after the amount was taken.
  EXPECT_NEAR(amount, k->GetGUI()->GetTimeLeft() * 10, 2);
  EXPECT_GT(amount, 1000);
  EXPECT_LT(amount, 8000);
  EXPECT_STREQ(CHintMessage::GetInstance()->GetText(), CPhraseManager::GetInstance()->GetPhrase("presstocontinue"));
  Run(200);
  EXPECT_EQ(k->GetRewardPanel()->GetShown(), amount);
  SetDrawing(true);
  Clock().SetDelta(1.0 / 60);

  PressNow("Menu", "Select");
  ASSERT_EQ(k->GetState(), CKitten::STATE_HISCORE);
  ASSERT_TRUE(k->GetScoreEnd().IsEnteringName());
  for (int key : {int{'L'}, int{'U'}, int{'N'}, 13}) {
    Script().PressKey(key, FrameIndex());
    Run(2);
  }
  EXPECT_FALSE(k->GetScoreEnd().IsEnteringName());
  PressNow("Menu", "Select");
  EXPECT_TRUE(k->GetScoreEnd().GetFinalScreen()->IsActive());
  const CHiScoreTable stored = Table(CKitten::HISCORE_TABLE);
  EXPECT_EQ(stored.GetScore(0), 9000);
  EXPECT_EQ(stored.GetScore(1), 8000);
  EXPECT_EQ(stored.GetScore(2), amount);  // above 1000, which moves down; 100 drops out
  EXPECT_EQ(stored.GetScore(3), 1000);
  EXPECT_EQ(stored.GetScore(4), 500);
  EXPECT_STREQ(stored.GetEntry(2)->name, "LUN");
  EXPECT_EQ(Wallet(), 0);
  // Choice 0 saves the game and the screen stays.
  std::remove("Halvereen.sav");
  PressNow("Menu", "Select");
  EXPECT_TRUE(std::ifstream("Halvereen.sav").good());
  EXPECT_EQ(k->GetState(), CKitten::STATE_HISCORE);
  EXPECT_TRUE(k->GetScoreEnd().GetFinalScreen()->IsActive());
  // A choice beyond the screen's three stops the game with the mode's report: its
  // source and line (whichever line the check stands on), then the message. (The
  // death test runs the game again in a fresh program, as the lost screen's does.)
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  k->GetScoreEnd().GetFinalScreen()->GetChoiceList()->Select(3);
  EXPECT_EXIT(PressNow("Menu", "Select"), testing::ExitedWithCode(1), "kitten:[0-9]+> too many choices");
  k->GetScoreEnd().GetFinalScreen()->GetChoiceList()->Select(0);
  GTEST_FLAG_SET(death_test_style, style);

  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  ASSERT_TRUE(k->IsRestartFading());
  ASSERT_TRUE(RunUntil([&] { return !k->IsRestartFading(); }, 200));
  EXPECT_EQ(k->GetState(), CKitten::STATE_RESTART_WAIT);
  EXPECT_FALSE(k->GetScoreEnd().IsActive());
  const float restart = k->m_FrameTime.time;
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_GREETING; }, 200));
  EXPECT_NEAR(k->m_FrameTime.time - restart, 1.5f, 0.05f);
  EXPECT_TRUE(k->GetBobo()->IsInState(CKittenBobo::GREETING));
  EXPECT_EQ(k->GetPillows()->GetCount(), 6);  // the van restocked
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_GREETING_PAUSE; }, 400));
  const float pause = k->m_FrameTime.time;
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_ABOUT_TO_START; }, 200));
  EXPECT_NEAR(k->m_FrameTime.time - pause, 1.0f, 0.05f);
  Run(2);
  EXPECT_EQ(k->GetState(), CKitten::STATE_PLAY);
}

// After the eighth pillow the player leaves the signals red: the train enters the
// centre at red and is damaged, the tunnel opens 2 s later, and steering the point
// through it repairs the train; play goes on and the train runs again at green.
TEST_F(KittenRun, ACrashAtARedSignalOpensTheRepairAndItsRepairResumesPlay) {
  Clock().SetDelta(1.0 / 30);
  SetDrawing(false);
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_EXPLAIN1; }, 3000));
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_PLAY; }, 1000));
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_REPAIR; }, 3000, true));
  EXPECT_TRUE(k->GetTrain()->IsDamaged());
  EXPECT_EQ(Sounds().Count("Kitten\\Sounds\\TrainDamaged"), 1);
  EXPECT_EQ(Sounds().CountLooping("Kitten\\Sounds\\TrainDamaged"), 0);
  const float damaged = k->m_FrameTime.time;
  ASSERT_TRUE(RunUntil([&] { return k->GetRepair().IsActive(); }, 200));
  EXPECT_NEAR(k->m_FrameTime.time - damaged, 2.0f, 0.05f);
  EXPECT_TRUE(k->GetGUI()->IsClockRunning());
  // On screen: the darkened board over the scene.
  SetDrawing(true);
  Run(1);
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_EQ(frame.size(), 800u * 600u);
  SetDrawing(false);
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_PLAY; }, 600));
  EXPECT_FALSE(k->GetTrain()->IsDamaged());
  EXPECT_FALSE(k->GetRepair().IsActive());
  EXPECT_EQ(Sounds().Count("Kitten\\Sounds\\TrainRepaired"), 1);
  EXPECT_EQ(Sounds().CountLooping("Kitten\\Sounds\\TrainRepaired"), 0);
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetTrain()->GetState() == CKittenTrain::STATE_RUNNING; }, 600));
}

// The pause freezes the game and pauses the sound pairs; its leave choice records 0.
TEST_F(KittenRun, LeavingThroughThePauseRecordsZero) {
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  SetDrawing(false);  // no check reads a frame
  CGameResults::GetInstance()->SetResult("Kitten", 5);
  Run(30);
  PressNow("Common", "Pause");
  ASSERT_TRUE(k->GetPause()->IsActive());
  const float time = k->m_FrameTime.time;
  const float left = k->GetGUI()->GetTimeLeft();
  Run(20);
  EXPECT_EQ(k->m_FrameTime.time, time);
  EXPECT_EQ(k->GetGUI()->GetTimeLeft(), left);
  ConfirmLeaveFromPause(*k->GetPause());
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("Kitten"), 0);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
}

// Select held down while the pause closes: until it is let go RaiseHand does
// nothing; then it raises Luna's hand.
TEST_F(KittenRun, SelectStillHeldAfterThePauseBlocksRaiseHand) {
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(RunUntil([&] { return k->GetPillows()->IsReady(); }, 600));
  // Select goes down, the pause opens and closes on its key, Select stays down.
  const int f = FrameIndex();
  Script().Hold("Menu", "Select", f, f + 20);
  Script().Press("Common", "Pause", f + 2);
  Script().Press("Common", "Pause", f + 6);
  Script().Press("Kitten", "RaiseHand", f + 10);
  Run(4);
  EXPECT_TRUE(k->GetPause()->IsActive());
  EXPECT_TRUE(k->IsSelectHeld());
  Run(8);
  EXPECT_FALSE(k->GetPause()->IsActive());
  EXPECT_TRUE(k->IsSelectHeld());
  EXPECT_EQ(k->GetLuna()->GetPart(0)->GetState(), CKittenLuna::HAND_DOWN);
  Run(10);
  EXPECT_FALSE(k->IsSelectHeld());
  PressNow("Kitten", "RaiseHand");
  EXPECT_EQ(k->GetLuna()->GetPart(0)->GetState(), CKittenLuna::HAND_UP);
}

// Score play with every screen left standing 1,200 frames (20 s) before it is
// answered: the tutorial on the way in, "presstostart", the pause menu and its leave
// question, Bobo's first explanation (it waits for Select), the repair tunnel after
// a crash at red (the point kept still), the reward panel of the win, the name entry
// and the final screen (save, play again); the "lost" screen when the clock runs out
// (try again); and after a second win the final screen's last choice, which records
// 1 and leaves. Each lays its texts out anew every frame, so none runs out of room
// for them; the last held frame of the final screen is drawn.
TEST_F(KittenRun, EveryScreenHeldOpenTwelveHundredFramesThenEachChoiceTaken) {
  constexpr int kHeld = 1200;
  StoreHiScoreTable(CKitten::HISCORE_TABLE, CHiScoreTable());
  Clock().SetDelta(1.0 / 30);
  SetDrawing(false);
  HoldTutorialOnTheWayIn(CKitten::NAME, kHeld);
  CKitten* k = Enter<CKitten>(CKitten::NAME, "MainMenu");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(HeldTutorial(), "KITTEN.PSS picture");
  CScorePlayEnd& end = k->GetScoreEnd();
  // The 2D part of the mode's drawing, over the scene.
  auto screens = [&] {
    if (!k->GetPause()->IsActive())
      k->GetRepair().Render();
    k->GetGUI()->Render();
    k->GetLetterbox()->Draw();
    if (k->GetState() == CKitten::STATE_LOST || k->GetState() == CKitten::STATE_WON)
      k->GetRewardPanel()->Render();
    if (k->GetLostScreen()->IsActive())
      k->GetLostScreen()->Render();
    end.Render();
    CHintMessage::GetInstance()->Draw();
    k->GetChat()->Render();
    k->GetPause()->Render();
  };
  // Played to the win; Select on the reward panel opens the name entry.
  auto winAndEnterTheScore = [&](bool holdPanel) {
    ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_WON; }, 15000));
    if (holdPanel) {
      HoldOpen(kHeld, screens);
      ASSERT_EQ(k->GetState(), CKitten::STATE_WON);
    }
    PressNow("Menu", "Select");
    ASSERT_EQ(k->GetState(), CKitten::STATE_HISCORE);
  };
  auto playAgain = [&](const CFinalScreen& screen, int choice) {
    TakeFinalChoice(screen, choice);
    ASSERT_TRUE(k->IsRestartFading());
    ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_PLAY; }, 900));
    EXPECT_FALSE(end.IsActive());
    EXPECT_FALSE(k->GetLostScreen()->IsActive());
  };

  ASSERT_TRUE(k->IsPressToStart());
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(k->IsPressToStart());
  PressNow("Menu", "Select");
  ASSERT_FALSE(k->IsPressToStart());
  HoldPauseThenItsLeaveQuestion(*k->GetPause(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetChat()->IsPlaying(); }, 3400));
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(k->GetChat()->IsPlaying());
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_PLAY; }, 1000));
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetRepair().IsActive(); }, 3200, true));
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(k->GetRepair().IsActive());
  winAndEnterTheScore(true);
  ASSERT_FALSE(HasFatalFailure());
  HoldScoreEndThenSave(*end.GetHiScoreScreen(), *end.GetFinalScreen(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(k->GetState(), CKitten::STATE_HISCORE);
  // Play again: through the fade to a new game.
  playAgain(*end.GetFinalScreen(), 1);
  ASSERT_FALSE(HasFatalFailure());

  // Nobody signals Bobo until the clock runs out; the "lost" screen tries again.
  Clock().SetDelta(0.1);
  ASSERT_TRUE(RunUntil([&] { return k->GetLostScreen()->IsActive(); }, 4200));
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(k->GetLostScreen()->IsActive());
  Clock().SetDelta(1.0 / 30);
  playAgain(*k->GetLostScreen(), 0);
  ASSERT_FALSE(HasFatalFailure());

  // The second win ends on the final screen too; its last choice records the win and leaves.
  winAndEnterTheScore(false);
  ASSERT_FALSE(HasFatalFailure());
  NameThenLeaveForTheMainMenu(*end.GetHiScoreScreen(), *end.GetFinalScreen());
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("Kitten"), 1);
}

// Neither fatal error needs the game loaded: the kitten is made alone, so that
// each death test's fresh run of the program (earlier tests leave threads behind,
// which a fork would not survive safely) is not a whole sample game.
TEST(KittenFatalDeathTest, AChoiceOutsideTheSetAndTheActionButtonAreFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CKitten kitten;
  EXPECT_EXIT(kitten.GetScoreEnd().Choose(3), testing::ExitedWithCode(1), "too many choices");
  EXPECT_EXIT(kitten.InitActionButton(), testing::ExitedWithCode(1), "Action button inicialization not implemented");
  GTEST_FLAG_SET(death_test_style, "fast");
}

// The running game: the chapter page's "Kitten" item starts a score game.
TEST_F(KittenRun, TheChapterPageStartsTheKitten) {
  // A game once played from the world opens its chapter.
  COpenChapter open(CKitten::NAME);
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr));
  FinishFade();
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Choose(menu, "game"));
  ASSERT_TRUE(Choose(menu, "chapters"));
  ASSERT_TRUE(Choose(menu, "Kitten"));
  ASSERT_TRUE(FinishSwitch());
  auto* k = dynamic_cast<CKitten*>(Manager()->GetCurrentMode());
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->IsFromMainMenu());
  EXPECT_TRUE(k->IsPressToStart());
  // The scene under the hint: sky at the top, the ground below, the clock drawn.
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_EQ(frame.size(), 800u * 600u);
  auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]; };
  EXPECT_NE(at(400, 20) & 0xFFFFFFu, 0u);
  EXPECT_NE(at(400, 560) & 0xFFFFFFu, at(400, 20) & 0xFFFFFFu);
}

}  // namespace

namespace {

// A visit from the world as the player sees it at each of the player's screen
// sizes: the scene at "presstostart", the train running, the pause held open and,
// once the clock has run out, the lost screen over the "failed" stamp.
using KittenScreens = CScreensRun<KittenRun>;

TEST_P(KittenScreens, TheTrainThePauseAndTheStampShow) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  Clock().SetDelta(0.1);
  SetDrawing(false);
  CKitten* k = Enter<CKitten>(CKitten::NAME, "World");
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(k->IsPressToStart());
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "start";
  PressNow("Menu", "Select");
  ASSERT_FALSE(k->IsPressToStart());
  Run(30);
  ASSERT_EQ(k->GetState(), CKitten::STATE_PLAY);
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "the train running";
  HoldPauseAndLook(*k->GetPause());
  ASSERT_FALSE(HasFatalFailure());
  // Nobody signals Bobo: the clock taken to its last second (the 396 s a player
  // waits are not played out frame by frame), then played until it runs out.
  k->GetGUI()->Update(k->GetGUI()->GetTimeLeft() - 1);
  ASSERT_TRUE(RunUntil([&] { return k->GetState() == CKitten::STATE_LOST; }, 100));
  Run(2);
  ASSERT_TRUE(k->GetLostScreen()->IsActive());
  const SFrame lost = DrawnScreen();
  ExpectFailedStampDrawn(lost, *k->GetRewardPanel(), "end screen");
  ExpectMoneyLineDrawn(lost, *k->GetRewardPanel(), "end screen");
}

// What a player reads of the frame once the rail centre is theirs: the dial's white
// bar and the coloured marks it points at, and the lamp on each loop's signal.
namespace kitten_screen {

bool White(uint32_t c) { return ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) > 200; }
bool Blue(uint32_t c) { return (c & 0xFF) > 150 && ((c >> 16) & 0xFF) < 120; }
bool Orange(uint32_t c) { return ((c >> 16) & 0xFF) > 190 && ((c >> 8) & 0xFF) > 90 && (c & 0xFF) < 90; }
bool Red(uint32_t c) { return ((c >> 16) & 0xFF) > 170 && ((c >> 8) & 0xFF) < 90; }
bool Green(uint32_t c) { return ((c >> 8) & 0xFF) > 170 && ((c >> 16) & 0xFF) < 120; }

// Pixels of a 5 x 5 patch at (x, y) for which `is` holds.
int Patch(const SFrame& frame, int x, int y, bool (*is)(uint32_t)) {
  int count = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      count += is(frame.At(std::clamp(x + dx, 0, frame.width - 1), std::clamp(y + dy, 0, frame.height - 1)));
  return count;
}

// The colour of the marks the dial's bar points at: 'b' blue, 'o' orange, 0 when
// the bar lies along neither (it is between the marks) or no dial is drawn.
char DialPointsAt(const SFrame& frame, const CRailIndicator& dial) {
  const SPixelRect r = PixelRect(dial.GetRect(), frame);
  const float cx = static_cast<float>(r.x0 + r.x1) / 2, cy = static_cast<float>(r.y0 + r.y1) / 2;
  const float hx = static_cast<float>(r.x1 - r.x0) / 2, hy = static_cast<float>(r.y1 - r.y0) / 2;
  const float kAxes[2][2] = {{0, -1}, {1, 0}};  // upright, flat
  for (const auto& axis : kAxes) {
    auto at = [&](float t) {
      return QVec3(cx + axis[0] * t * hx, cy + axis[1] * t * hy, 0);
    };
    int bar = 0;
    for (float t = 0.25f; t < 0.6f; t += 0.05f)
      for (float side : {1.0f, -1.0f}) {
        const QVec3 p = at(t * side);
        bar += White(frame.At(static_cast<int>(p.x), static_cast<int>(p.y)));
      }
    if (bar < 12)
      continue;
    const QVec3 tip = at(0.83f);
    if (Patch(frame, static_cast<int>(tip.x), static_cast<int>(tip.y), Blue) > 12)
      return 'b';
    if (Patch(frame, static_cast<int>(tip.x), static_cast<int>(tip.y), Orange) > 12)
      return 'o';
  }
  return 0;
}

// The lamp on the signal of a loop (side 0 left, 1 right): 'r', 'g' or 0 unseen.
char Lamp(const SFrame& frame, CKitten* k, int side) {
  float x, y;
  SampleKittenSignalPosition(side, &x, &y);
  const QVec3 lamp(x, y, 69);
  QVec3 clip;
  Vec3TransformCoord(&clip, &lamp, &k->GetCamera().GetViewProjection());
  const int px = static_cast<int>((clip.x + 1) / 2 * static_cast<float>(frame.width));
  const int py = static_cast<int>((1 - clip.y) / 2 * static_cast<float>(frame.height));
  if (Patch(frame, px, py, Red) > 15)
    return 'r';
  if (Patch(frame, px, py, Green) > 15)
    return 'g';
  return 0;
}

bool Yellow(uint32_t c) { return ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) > 150 && (c & 0xFF) < 100; }

// Of 16 points round the ring where the pillows land, how many show its yellow on
// the frame, seen through the game's camera.
int RingPointsShown(const SFrame& frame, CKitten* k) {
  int shown = 0;
  for (int i = 0; i < 16; ++i) {
    const float a = 2 * kKittenRunPi * static_cast<float>(i) / 16;
    const QVec3 at(kSampleKittenRingRadius * std::cos(a), kSampleKittenRingRadius * std::sin(a), 1);
    QVec3 clip;
    Vec3TransformCoord(&clip, &at, &k->GetCamera().GetViewProjection());
    if (std::fabs(clip.x) >= 1 || std::fabs(clip.y) >= 1)
      continue;
    const int px = static_cast<int>((clip.x + 1) / 2 * static_cast<float>(frame.width));
    const int py = static_cast<int>((1 - clip.y) / 2 * static_cast<float>(frame.height));
    shown += Patch(frame, px, py, Yellow) >= 3;
  }
  return shown;
}

int Luma(uint32_t c) { return (static_cast<int>((c >> 16) & 0xFF) * 3 + static_cast<int>((c >> 8) & 0xFF) * 6 +
                                static_cast<int>(c & 0xFF)) / 10; }

// How much of the phrase, as the hint line writes it, the frame shows: of the
// letters' pixels (the phrase drawn alone on the hint line's band over black), the
// share that stand out on the frame, brighter than the nearest pixels above and
// below them outside the letters. Another text, or none, or something drawn over
// the line leaves most of them flat.
float HintShown(const SFrame& frame, const char* phrase) {
  char text[CHintMessage::TEXT_SIZE];
  ConvertKeyHints(text, sizeof text, CPhraseManager::GetInstance()->GetPhrase(phrase));
  const SFrame alone = DrawnScreen([&] { CHintMessage::GetInstance()->GetMessageFont()->DrawLine(text, 128, 2124.8f, 12); });
  if (alone.pixels.empty() || alone.width != frame.width || alone.height != frame.height)
    return 0;
  const float sy = static_cast<float>(frame.height) / 256;
  const int y0 = static_cast<int>((2124.8f - 8 - 1920) * sy), y1 = static_cast<int>((2124.8f + 8 - 1920) * sy);
  auto letter = [&](int x, int y) { return Luma(alone.At(x, y)) > 110; };
  auto clear = [&](int x, int y) { return Luma(alone.At(x, y)) < 50; };
  int letters = 0, shown = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < frame.width; ++x) {
      if (!letter(x, y))
        continue;
      int above = y - 1, below = y + 1;
      while (above > y0 - 12 && !clear(x, above))
        --above;
      while (below < y1 + 12 && !clear(x, below))
        ++below;
      if (!clear(x, above) || !clear(x, below))
        continue;
      ++letters;
      const int around = (Luma(frame.At(x, above)) + Luma(frame.At(x, below))) / 2;
      shown += Luma(frame.At(x, y)) > around + 20;
    }
  return letters > 0 ? static_cast<float>(shown) / static_cast<float>(letters) : 0;
}

}  // namespace kitten_screen

// The rail centre as a player passes it on each screen, entered from the world,
// played, left and entered again in one run: pillows landed by the hint line up to
// the eighth, Bobo's explanation read on, and then, each time the hint line names
// the train's loop, Q (the first time) or E held until the frame shows the dial's
// bar pointing at that loop's colour and let go a quarter of a second later, at the
// game's pace of 30 frames a second. The loop's lamp turns from red to green and the
// train crosses the centre onto the other loop, twice each visit, with no crash.
TEST_P(KittenScreens, TheDialTurnedByTheHintAndTheFrameLetsTheTrainCross) {
  using namespace kitten_screen;
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  constexpr int kReaction = 8;  // frames: a quarter of a second
  Clock().SetDelta(1.0 / 30);
  SetDrawing(false);
  auto hint = [] {
    return CHintMessage::GetInstance()->IsVisible() ? std::string(CHintMessage::GetInstance()->GetText())
                                                    : std::string();
  };
  auto phrase = [](const char* name) { return std::string(CPhraseManager::GetInstance()->GetPhrase(name)); };
  CKitten* k = EnterAndStart("World");
  ASSERT_NE(k, nullptr);
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit == 0 ? "first visit" : "entered again");
    if (visit == 1) {
      LeaveToTheWorldAndEnterAgain(*k->GetPause(), CKitten::NAME);
      ASSERT_FALSE(HasFatalFailure());
      k = dynamic_cast<CKitten*>(Manager()->GetCurrentMode());
      ASSERT_NE(k, nullptr);
      ASSERT_TRUE(k->IsPressToStart());
      PressNow("Menu", "Select");
    }
    // Up to the eighth pillow by the hint line, Bobo's chat read on.
    int cue = -1;
    for (int f = 0; f < 30 * 240 && !(k->GetState() == CKitten::STATE_PLAY && k->GetLevel()->IsManual()); ++f) {
      const int frame = FrameIndex();
      const std::string line = hint();
      if (k->GetChat()->IsPlaying() && frame % 10 == 0)
        Script().Press("Menu", "Select", frame);
      if (line == phrase("kittenraise") && frame % 2 == 0)
        Script().Press("Kitten", "RaiseHand", frame);
      if (line == phrase("kittendrop") && cue < 0)
        cue = frame;
      if (cue >= 0 && frame == cue + kReaction) {
        Script().Press("Kitten", "RaiseHand", frame);
        cue = -1;
      }
      Step();
    }
    ASSERT_EQ(k->GetState(), CKitten::STATE_PLAY);
    ASSERT_EQ(k->GetPillows()->GetCount(), 8);
    for (int crossing = 0; crossing < 2; ++crossing) {
      SCOPED_TRACE(crossing == 0 ? "first crossing" : "second crossing");
      ASSERT_TRUE(RunUntil([&] { return hint() == phrase("kittenturnright") || hint() == phrase("kittenturnleft"); },
                           30 * 12));
      const bool right = hint() == phrase("kittenturnright");
      const char colour = right ? 'b' : 'o';
      const int side = right ? CKittenTrain::SIDE_RIGHT : CKittenTrain::SIDE_LEFT;
      SFrame frame = DrawnScreen();
      EXPECT_TRUE(HasNoFlatRegion(frame));
      EXPECT_EQ(Lamp(frame, k, side), 'r');
      EXPECT_NE(DialPointsAt(frame, k->GetGUI()->GetRailIndicator()), colour);
      Run(kReaction);  // the player reads the line
      const char* key = crossing == 0 ? "RotateLeft" : "RotateRight";
      int seen = -1;
      for (int f = 0; f < 30 * 4 && seen < 0; ++f) {
        Script().Hold("Kitten", key, FrameIndex(), FrameIndex() + 1);
        Step();
        if (DialPointsAt(DrawnScreen(), k->GetGUI()->GetRailIndicator()) == colour)
          seen = FrameIndex();
      }
      ASSERT_GE(seen, 0) << "the bar never pointed at " << colour;
      Script().Hold("Kitten", key, FrameIndex(), FrameIndex() + kReaction);
      Run(kReaction + 2);
      frame = DrawnScreen();
      EXPECT_EQ(DialPointsAt(frame, k->GetGUI()->GetRailIndicator()), colour);
      EXPECT_EQ(Lamp(frame, k, side), 'g');
      EXPECT_NE(hint(), phrase(right ? "kittenturnright" : "kittenturnleft"));
      // The train runs through the centre onto the other loop.
      const int other = right ? CKittenTrain::SIDE_LEFT : CKittenTrain::SIDE_RIGHT;
      ASSERT_TRUE(RunUntil([&] { return k->GetTrain()->GetSide() == other || k->GetState() != CKitten::STATE_PLAY; },
                           30 * 20));
      ASSERT_EQ(k->GetState(), CKitten::STATE_PLAY) << "crashed";
      EXPECT_FALSE(k->GetTrain()->IsDamaged());
    }
  }
}

// Score play entered from the chapter list by keys, with the game's own camera,
// played by what the drawn frame shows. The ring round the rail centre is on the
// frame; whenever the hint line reads "raise" the hand goes up, and a quarter of a
// second after the frame shows "NOW!" Space lowers it: every pillow lands, each as
// the van reaches the ring. At the eighth the frame says the rail centre broke; the
// line is gone while Bobo's words cover the bottom of the screen, and once he is
// done it names the loop to turn for. Left red, the train crashes: the frame names
// the repair tunnel; once it is steered through, the frame asks for the turn again,
// and turned green the train runs on.
TEST_F(KittenRun, FromTheChapterListTheDrawnCuesLandThePillowsAndTheHintsFollowTheBreakAndTheRepair) {
  using namespace kitten_screen;
  constexpr int kReaction = 8;  // frames: a quarter of a second
  COpenChapter open(CKitten::NAME);
  // The pointer the repair and the winding move, put back as it was.
  struct SRestore {
    PLAT_POINT mouse;
    ~SRestore() { MoveMouse(mouse.x, mouse.y); }
  } restore{g_MousePos};
  Clock().SetDelta(1.0 / 30);
  CKitten* k = EnterFromChapters<CKitten>(CKitten::NAME);
  ASSERT_NE(k, nullptr);
  ASSERT_TRUE(k->IsPressToStart());
  SetDrawing(false);
  EXPECT_GE(RingPointsShown(DrawnScreen(), k), 12);
  PressNow("Menu", "Select");
  ASSERT_FALSE(k->IsPressToStart());
  auto phrase = [](const char* name) { return std::string(CPhraseManager::GetInstance()->GetPhrase(name)); };
  auto line = [] {
    return CHintMessage::GetInstance()->IsVisible() ? std::string(CHintMessage::GetInstance()->GetText())
                                                    : std::string();
  };
  // Frames until the drawn frame shows the phrase on the hint line.
  auto untilShown = [&](const char* name, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (line() == phrase(name) && HintShown(DrawnScreen(), name) > 0.7f)
        return true;
      Step();
    }
    return false;
  };
  ASSERT_TRUE(untilShown("kittenstart", 30));

  CKittenPillows* pillows = k->GetPillows();
  CKittenTrain* train = k->GetTrain();
  int cue = -1, throws = 0;
  std::vector<float> landedAt;
  for (int f = 0; f < 30 * 120 && k->GetState() == CKitten::STATE_PLAY; ++f) {
    const int frame = FrameIndex();
    if (line() == phrase("kittenraise") && frame % 2 == 0)
      Script().Press("Kitten", "RaiseHand", frame);
    if (cue < 0 && line() == phrase("kittendrop") && HintShown(DrawnScreen(), "kittendrop") > 0.7f)
      cue = frame;
    if (cue >= 0 && frame == cue + kReaction) {
      Script().Press("Kitten", "RaiseHand", frame);
      ++throws;
      cue = -1;
    }
    const int count = pillows->GetCount();
    Step();
    if (pillows->GetCount() > count) {
      DrawnScreen();  // the cars are placed where the frame draws them
      const QVec3 van = train->GetVanPosition();
      landedAt.push_back(std::hypot(van.x, van.y));
    }
  }
  ASSERT_EQ(k->GetState(), CKitten::STATE_EXPLAIN1);
  EXPECT_EQ(pillows->GetCount(), 8);
  EXPECT_EQ(throws, 2);
  ASSERT_EQ(landedAt.size(), 2u);
  for (float d : landedAt)
    EXPECT_LT(d, kSampleKittenRingRadius);  // the van inside the ring as the pillow lands

  // The break: said until Bobo talks, then nothing under his words.
  ASSERT_TRUE(untilShown("kittenbroke", 30));
  ASSERT_TRUE(RunUntil([&] { return k->GetChat()->IsPlaying(); }, 30 * 8));
  Run(15);
  EXPECT_EQ(line(), "");
  EXPECT_LT(HintShown(DrawnScreen(), "kittenbroke"), 0.3f);
  ASSERT_TRUE(RunUntil([&] {
    if (k->GetChat()->IsPlaying() && FrameIndex() % 10 == 0)
      Script().Press("Menu", "Select", FrameIndex());
    return k->GetState() == CKitten::STATE_PLAY;
  }, 30 * 20));
  ASSERT_TRUE(untilShown(train->GetSide() == CKittenTrain::SIDE_LEFT ? "kittenturnleft" : "kittenturnright", 30 * 2) ||
              untilShown("kittenturn", 30));

  // Left red, the train crashes; the frame names the tunnel from the crash on.
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_REPAIR; }, 30 * 30, true));
  ASSERT_TRUE(untilShown("kittenrepair", 30));
  ASSERT_TRUE(PlayUntil(k, [&] { return k->GetState() == CKitten::STATE_PLAY; }, 30 * 30));
  // Repaired, the train waits at red: the frame asks for the turn of its loop.
  const int loop = train->GetSide() == CKittenTrain::SIDE_CENTRE ? train->GetPreviousSide() : train->GetSide();
  ASSERT_TRUE(untilShown(loop == CKittenTrain::SIDE_LEFT ? "kittenturnleft" : "kittenturnright", 30));
  ASSERT_TRUE(PlayUntil(k, [&] { return train->GetState() == CKittenTrain::STATE_RUNNING; }, 30 * 10));
  EXPECT_EQ(k->GetState(), CKitten::STATE_PLAY);
}

INSTANTIATE_TEST_SUITE_P(Screens, KittenScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace

