// Hit It played on the mini-game bench over the sample game, entered from the
// world (story play) and from the main menu (score play) and played by scripted
// keys: the intro and the start, hits and a missed swing, the end of a round short
// of its goal, three cleared rounds, the money, the result and the hi-score table,
// the replay and the leave choice, the pause menus and the pad button held from
// the pause, the fatal errors; and the player's ways in, the chapter page of the
// main menu (the meadow drawn), Joe's menu in the world and the world's Hit It spot
// walked to from a loaded save, with where Luna stands when the world comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CFinalScreen.h"
#include "game/CHintMessage.h"
#include "dialog/CChatFile.h"
#include "effects/CLabelPopup.h"
#include "dialog/CConversation.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "game/CKeySet.h"
#include "game/CMainMenu.h"
#include "game/CMyFont.h"
#include "game/GameServices.h"
#include "game/CPauseScreen.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/hitit/CHitIt.h"
#include "game/CPhraseManager.h"
#include "platform/win/PlatKeyboard.h"
#include "support/DrawnScreens.h"
#include "support/MiniGameBench.h"
#include "support/OpenChapter.h"
#include "tools/samplegame/SampleSectorContent.h"
#include "world/CWorld.h"
#include "world/worldnpc.h"
#include "world/path.h"
#include "world/CCompositeGirl.h"
#include "world/CWorldGirl.h"
#include "scene/animatedobj.h"

namespace {

// Crouched this long the robot jumps to a peak inside its hit zone and stays in it
// long enough for a swing let go as it enters.
constexpr int kCrouchFrames = 20;
// Frames of 1/20 s.
constexpr double kStep = 0.05;

class HitItRun : public CMiniGameBench {
 protected:
  void SetUp() override {
    CMiniGameBench::SetUp();
    m_Table = Table(CHitIt::HISCORE_TABLE);
    m_iLock = CGameData::GetInstance()->GetGameLock(CHitIt::NAME);
  }
  void TearDown() override {
    StoreHiScoreTable(CHitIt::HISCORE_TABLE, m_Table);
    CGameData::GetInstance()->SetGameLock(CHitIt::NAME, m_iLock);
    CMiniGameBench::TearDown();
    CDialogVars::GetInstance()->LoadFromGameData(CSaveSlot());
  }
  CHiScoreTable m_Table;
  uint8_t m_iLock = 1;

  // The mode entered, its intro swept and the game started: the first round's
  // label gone, ready for a hit. Frames are update-only.
  CHitIt* EnterAndStart(const char* from) {
    SetDrawing(false);
    Clock().SetDelta(kStep);
    CHitIt* mode = Enter<CHitIt>(CHitIt::NAME, from);
    if (!mode)
      return nullptr;
    Clock().SetDelta(kStep);
    EXPECT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
    PressNow("Menu", "Select");
    EXPECT_TRUE(WaitReady(mode));
    Clock().SetDelta(kStep);
    return mode;
  }
  // Two hits steered to the left and one steered up and left at once: 41, 41 and
  // 37 in the sample meadow, 119 together.
  std::vector<int> PlayRoundOf119(CHitIt* mode) {
    std::vector<int> hits;
    hits.push_back(Hit(mode, "Left"));
    hits.push_back(Hit(mode, "Left"));
    hits.push_back(Hit(mode, "Up Left", 1));
    return hits;
  }
  // A story game switched in from the world: once in, Enter on its start and its
  // round label shown; `*mode` is the game, ready to play.
  void StartFromTheWorld(CHitIt** mode) {
    Clock().SetDelta(kStep);
    ASSERT_TRUE(RunUntil([] { return Manager()->IsCurrentMode(CHitIt::NAME) && Manager()->GetFader().IsDone(); }, 600));
    *mode = dynamic_cast<CHitIt*>(Manager()->GetCurrentMode());
    ASSERT_NE(*mode, nullptr);
    EXPECT_FALSE((*mode)->IsFromMainMenu());
    ResetScript();
    ASSERT_TRUE(RunUntil([&] { return (*mode)->IsWaitingForStart(); }, 400));
    PressNow("Menu", "Select");
    ASSERT_TRUE(WaitReady(*mode));
  }
  // The round label shown to its end in long steps.
  bool WaitReady(CHitIt* mode) {
    const double delta = Clock().GetDelta();
    Clock().SetDelta(kStep);
    const bool ready = RunUntil([&] { return mode->GetState() == CHitIt::STATE_READY; }, 200);
    Clock().SetDelta(delta);
    return ready;
  }
  // One hit: the bat raised while the robot crouches, the robot let go, the swing
  // let go as it enters its hit zone; through the flight `steer` is held (an arrow
  // action, held from `steerFrom` frames into the flight), or with "Counter" the
  // arrows fight the drift as a player steering straight does. Runs until the hit is
  // over; the robot's distance, or -1 when the robot was not launched.
  int Hit(CHitIt* mode, const char* steer = nullptr, int steerFrom = 0) {
    return Launch(mode) ? Fly(mode, steer, steerFrom) : -1;
  }
  // The first half of a hit: true once the robot flies.
  bool Launch(CHitIt* mode) {
    const int start = FrameIndex();
    Script().Hold("HitIt", "Hit", start, start + 100000);
    Script().Hold("HitIt", "Jump", start, start + kCrouchFrames);
    Run(kCrouchFrames + 1);
    if (!RunUntil([&] { return mode->GetRobot().IsInHitZone(); }, 200))
      return false;
    ResetScript();
    return RunUntil([&] { return mode->GetState() != CHitIt::STATE_SWING; }, 200) &&
           mode->GetState() == CHitIt::STATE_FLIGHT;
  }
  // The second half: the flight steered, to the end of the hit; the distance.
  int Fly(CHitIt* mode, const char* steer = nullptr, int steerFrom = 0) {
    Clock().SetDelta(kStep);
    const bool counter = steer && std::strcmp(steer, "Counter") == 0;
    if (steer && !counter)
      for (const char* key : {"Left", "Right", "Up", "Down"})
        if (std::strstr(steer, key))
          Script().Hold("HitIt", key, FrameIndex() + steerFrom, FrameIndex() + 100000);
    for (int i = 0; i < 900 && mode->GetState() == CHitIt::STATE_FLIGHT; ++i) {
      const CHitItRobot& robot = mode->GetRobot();
      if (counter && robot.GetState() == CHitItRobot::STATE_FLYING) {
        const int f = FrameIndex();
        if (robot.GetSteerX() != 0)
          Script().Hold("HitIt", robot.GetSteerX() > 0 ? "Right" : "Left", f, f + 1);
        if (robot.GetSteerY() != 0)
          Script().Hold("HitIt", robot.GetSteerY() > 0 ? "Up" : "Down", f, f + 1);
      }
      Step();
    }
    const int distance = mode->GetRobot().GetDistance();
    RunUntil([&] { return mode->GetState() != CHitIt::STATE_HIT_END; }, 300);
    ResetScript();
    Clock().SetDelta(kStep);
    Run(2);
    return distance;
  }
};

TEST_F(HitItRun, AStoryRoundShortOfItsGoalPaysTheSquareAndReturnsToTheWorld) {
  CHitIt* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_FALSE(mode->IsFromMainMenu());
  EXPECT_EQ(mode->GetGoal(), 120);
  EXPECT_EQ(mode->GetHitsLeft(), 3);
  EXPECT_EQ(Sounds().Count("HitIt\\Sounds\\round"), 1);
  // A swing with the robot on the ground misses and costs nothing.
  Script().Hold("HitIt", "Hit", FrameIndex(), FrameIndex() + 12);
  Run(13);
  ASSERT_EQ(mode->GetLuna().GetState(), CHitItLuna::STATE_SWINGING);
  EXPECT_EQ(Sounds().Count("HitIt\\Sounds\\whoosh"), 1);
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == CHitIt::STATE_READY; }, 100));
  EXPECT_EQ(mode->GetHitsLeft(), 3);
  EXPECT_EQ(mode->GetRobot().GetState(), CHitItRobot::STATE_IDLE);

  EXPECT_EQ(PlayRoundOf119(mode), (std::vector<int>{41, 41, 37}));
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
  EXPECT_EQ(mode->GetTotalDistance(), 119);
  EXPECT_EQ(mode->GetMoney(), 56);  // trunc(119^2 / 250)
  EXPECT_EQ(mode->GetRewardPanel()->GetAmount(), 56);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_WELLDONE);
  EXPECT_EQ(Var("HitIt"), 119);  // the distance is the result, not the money
  EXPECT_TRUE(CHintMessage::GetInstance()->IsVisible());
  // No pause over the result.
  PressNow("Common", "Pause");
  EXPECT_FALSE(mode->GetPause()->IsActive());
  const int before = Wallet();
  PressNow("Menu", "Select");
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 300));
  EXPECT_EQ(Wallet(), before + 56);
}

TEST_F(HitItRun, ThreeClearedRoundsEarnTheBonusAndScorePlayFillsTableFive) {
  CHiScoreTable low;
  for (int row = 0; row < CHiScoreTable::ROWS; ++row)
    low.SetScore(row, 500 - 100 * row);
  StoreHiScoreTable(5, low);
  CHitIt* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->IsFromMainMenu());
  int total = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const int goal = mode->GetGoal();
    EXPECT_EQ(goal, total + (round == 0 ? 120 : round == 1 ? 150 : 170));
    for (int hit = 0; hit < 3; ++hit) {
      const int distance = Hit(mode, "Counter");  // steered straight: about 97
      ASSERT_GT(distance, 60);
      total += distance;
    }
    EXPECT_EQ(mode->GetTotalDistance(), total);
    if (round < 2) {
      EXPECT_EQ(mode->GetState(), CHitIt::STATE_ROUND_LABEL);
      EXPECT_EQ(mode->GetRound(), round + 1);
      EXPECT_EQ(mode->GetHitsLeft(), 3);
      ASSERT_TRUE(WaitReady(mode));
    }
  }
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
  const int money = total * total / 250 + 200;
  EXPECT_EQ(mode->GetMoney(), money);
  EXPECT_EQ(mode->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
  EXPECT_EQ(Var("HitIt"), total);
  EXPECT_EQ(Sounds().Count("HitIt\\Sounds\\round"), 3);

  // Score play: no money; the table's first row takes it with a name.
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_HISCORE);
  ASSERT_TRUE(mode->GetScorePlayEnd().IsEnteringName());
  for (int key : {int{'L'}, int{'U'}, int{'N'}, 13}) {
    Script().PressKey(key, FrameIndex());
    Run(2);
  }
  PressNow("Menu", "Select");
  ASSERT_TRUE(mode->GetScorePlayEnd().GetFinalScreen()->IsActive());
  EXPECT_EQ(Table(5).GetScore(0), money);
  EXPECT_STREQ(Table(5).GetEntry(0)->name, "LUN");
  EXPECT_EQ(Wallet(), 0);
  // Choice 0 saves and stays; 2 leaves for the main menu.
  PressNow("Menu", "Select");
  EXPECT_TRUE(mode->GetScorePlayEnd().GetFinalScreen()->IsActive());
  EXPECT_EQ(mode->GetState(), CHitIt::STATE_HISCORE);
  PressNow("Menu", "Down");
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
  EXPECT_EQ(Wallet(), 0);
}

// The end of a score game on the keys the guide names: Space passes "FINISHED"
// as Enter does; on the new row Space, Ctrl and a click do nothing, letters type
// and move on, Up and Down step the letter and Right moves; one Enter ends the name
// and opens the choices, and the table keeps the moons earned, not the distance.
TEST_F(HitItRun, TheEndScreensTakeSpaceThenTheNameKeysAndOneEnterEndsTheName) {
  CHiScoreTable low;
  for (int row = 0; row < CHiScoreTable::ROWS; ++row)
    low.SetScore(row, 100 - 20 * row);
  StoreHiScoreTable(5, low);
  CHitIt* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  PlayRoundOf119(mode);
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
  ASSERT_EQ(mode->GetTotalDistance(), 119);
  PressKeyNow(' ');
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_HISCORE);
  CScorePlayEnd& end = mode->GetScorePlayEnd();
  ASSERT_TRUE(end.IsEnteringName());
  const CHiScoreTable& table = end.GetHiScoreScreen()->GetTable();
  EXPECT_EQ(table.GetScore(3), 56);  // the moons, under 60 and above 40
  for (int key : {int{' '}, 17, 1}) {  // Space, Ctrl, the left button
    PressKeyNow(key);
    EXPECT_TRUE(end.IsEnteringName()) << key;
    EXPECT_STREQ(table.GetEntry(3)->name, "AAA") << key;
    EXPECT_FALSE(end.GetFinalScreen()->IsActive()) << key;
  }
  for (int key : {int{'K'}, 38, 39, 40})  // K, then Up on the second letter, Right, Down
    PressKeyNow(key);
  EXPECT_STREQ(table.GetEntry(3)->name, "K9B");
  PressKeyNow(13);
  EXPECT_FALSE(end.IsEnteringName());
  EXPECT_TRUE(end.GetFinalScreen()->IsActive());
  EXPECT_STREQ(Table(5).GetEntry(3)->name, "K9B");
  EXPECT_EQ(Table(5).GetScore(3), 56);
}

TEST_F(HitItRun, TheReplayChoiceRestartsTheGameWithoutReloading) {
  CHiScoreTable low;
  for (int row = 0; row < CHiScoreTable::ROWS; ++row)
    low.SetScore(row, 100 - 20 * row);
  StoreHiScoreTable(5, low);
  CHitIt* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  PlayRoundOf119(mode);
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
  PressNow("Menu", "Select");
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_HISCORE);
  for (int key : {int{'L'}, int{'U'}, int{'N'}, 13}) {
    Script().PressKey(key, FrameIndex());
    Run(2);
  }
  PressNow("Menu", "Select");
  // 56 went in above 40.
  EXPECT_EQ(Table(5).GetScore(3), 56);
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), CHitIt::STATE_REPLAY_FADE);
  // Both end screens stay on while the screen fades to white; the restart hides them.
  EXPECT_TRUE(mode->GetScorePlayEnd().GetFinalScreen()->IsActive());
  EXPECT_TRUE(mode->GetScorePlayEnd().GetHiScoreScreen()->IsActive());
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() != CHitIt::STATE_REPLAY_FADE; }, 100));
  EXPECT_FALSE(mode->GetScorePlayEnd().IsActive());
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == CHitIt::STATE_INTRO; }, 100));
  EXPECT_TRUE(Manager()->IsCurrentMode("HitIt"));
  EXPECT_EQ(mode->GetTotalDistance(), 0);
  EXPECT_EQ(mode->GetGoal(), 120);
  EXPECT_EQ(mode->GetHitsLeft(), 3);
  EXPECT_EQ(mode->GetRound(), 0);
  EXPECT_FALSE(mode->GetScorePlayEnd().IsActive());
  // The intro sweeps again and the next game starts on Select.
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 200));
  PressNow("Menu", "Select");
  EXPECT_EQ(mode->GetState(), CHitIt::STATE_ROUND_LABEL);
  EXPECT_EQ(Wallet(), 0);
  // Esc 1.5 s later, the round label still up, opens the pause, which freezes it.
  Clock().SetDelta(kStep);
  Run(30);
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_ROUND_LABEL);
  PressNow("Common", "Pause");
  EXPECT_TRUE(mode->GetPause()->IsActive());
}

TEST_F(HitItRun, ThePauseFreezesPlayTheFlightHasItsOwnAndPadButtonNineBlocksTheCrouch) {
  CHitIt* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  // The pause opened in the ready state; pad button 9 held while it is open and
  // still held after it closes: Jump does not crouch the robot until it is let go.
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  EXPECT_FALSE(mode->GetFlightPause()->IsActive());
  const float time = mode->m_FrameTime.time;
  const int f = FrameIndex();
  Script().HoldPad(0, 9, f, f + 20);
  Script().Press("Common", "Pause", f + 5);
  Script().Hold("HitIt", "Jump", f + 8, f + 30);
  Run(5);
  EXPECT_EQ(mode->m_FrameTime.time, time);
  Run(2);
  EXPECT_FALSE(mode->GetPause()->IsActive());
  EXPECT_TRUE(mode->IsPadButtonHeld());
  Run(12);
  EXPECT_EQ(mode->GetRobot().GetState(), CHitItRobot::STATE_IDLE);
  Run(3);
  EXPECT_FALSE(mode->IsPadButtonHeld());
  EXPECT_EQ(mode->GetRobot().GetState(), CHitItRobot::STATE_CROUCHING);
  // In flight the second pause menu opens.
  ResetScript();
  ASSERT_TRUE(RunUntil([&] { return mode->GetRobot().GetState() == CHitItRobot::STATE_IDLE; }, 200));
  ResetScript();
  Script().Hold("HitIt", "Hit", 0, 100000);
  Script().Hold("HitIt", "Jump", 0, kCrouchFrames);
  Run(kCrouchFrames + 1);
  ASSERT_TRUE(RunUntil([&] { return mode->GetRobot().IsInHitZone(); }, 200));
  ResetScript();
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == CHitIt::STATE_FLIGHT; }, 50));
  EXPECT_EQ(mode->GetHitsLeft(), 2);
  PressNow("Common", "Pause");
  EXPECT_TRUE(mode->GetFlightPause()->IsActive());
  EXPECT_FALSE(mode->GetPause()->IsActive());
  const QVec3 robot = mode->GetRobot().GetPosition();
  Run(10);
  EXPECT_EQ(mode->GetRobot().GetPosition(), robot);
  PressNow("Common", "Pause");
  EXPECT_FALSE(mode->GetFlightPause()->IsActive());
}

// Left through the pause menu in the second round, during the white fade after a
// hit: the next visit starts a fresh game, with the first round's drift and the
// meadow on screen through the intro; and no sound of either visit loops.
TEST_F(HitItRun, ASecondVisitAfterLeavingInTheWhiteFadeOfRoundTwoPlaysFresh) {
  CHitIt* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  EXPECT_FLOAT_EQ(mode->GetRobot().GetSteerFactor(), 0.4f);
  for (int hit = 0; hit < 3; ++hit)
    ASSERT_GT(Hit(mode, "Counter"), 60) << hit;
  ASSERT_EQ(mode->GetRound(), 1);
  {
    // "ROUND 2" pops up as the screen clears from white after the round's last hit,
    // and its words are seen once the white has gone.
    const CLabelPopup& label = mode->GetRoundLabel();
    ASSERT_TRUE(RunUntil([&] { return label.GetPhase() == CLabelPopup::PHASE_SETTLE; }, 100));
    EXPECT_TRUE(mode->GetFader().IsDone());
    const SFrame frame = DrawnScreen();
    const SPixelRect labelRect =
        Inner(PixelRect(CentredScreenRect(label.GetWidth() / 256, label.GetHeight() / 256), frame), 0.7f, 0.6f);
    EXPECT_TRUE(HasLetterDetail(frame, labelRect, 8)) << "round 2 label";
  }
  ASSERT_TRUE(WaitReady(mode));
  EXPECT_FLOAT_EQ(mode->GetRobot().GetSteerFactor(), 0.5f);
  {
    // The meadow at the ready: the sky blue over red (over the lane, left of Luna
    // and her bat).
    const std::vector<uint32_t> frame = DrawnFrame();
    ASSERT_EQ(frame.size(), 800u * 600u);
    const uint32_t sky = frame[100 * 800 + 150];
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << std::hex << sky;
  }
  // A hit, and the pause opened as the screen turns white at its end.
  const int start = FrameIndex();
  Script().Hold("HitIt", "Hit", start, start + 100000);
  Script().Hold("HitIt", "Jump", start, start + kCrouchFrames);
  Run(kCrouchFrames + 1);
  ASSERT_TRUE(RunUntil([&] { return mode->GetRobot().IsInHitZone(); }, 200));
  ResetScript();
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == CHitIt::STATE_FLIGHT; }, 200));
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() == CHitIt::STATE_HIT_END; }, 900));
  ASSERT_EQ(mode->GetFader().GetState(), CScreenFader::STATE_COVERING);
  LeaveToTheWorldAndEnterAgain(*mode->GetPause(), CHitIt::NAME);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Manager()->GetCurrentMode(), mode);
  EXPECT_EQ(mode->GetState(), CHitIt::STATE_INTRO);
  EXPECT_EQ(mode->GetRound(), 0);
  EXPECT_EQ(mode->GetHitsLeft(), 3);
  EXPECT_FLOAT_EQ(mode->GetRobot().GetSteerFactor(), 0.4f);
  Run(20);  // a second into the intro sweep
  EXPECT_EQ(mode->GetFader().GetAlpha(), 0);
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_EQ(frame.size(), 800u * 600u);
  int white = 0;
  for (uint32_t p : frame)
    white += (p & 0xF0F0F0u) == 0xF0F0F0u;
  EXPECT_LT(white, 800 * 600 / 10);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  PressNow("Menu", "Select");
  ASSERT_TRUE(WaitReady(mode));
  EXPECT_FLOAT_EQ(mode->GetRobot().GetSteerFactor(), 0.4f);
  ASSERT_FALSE(Sounds().starts.empty());
  for (const SSoundStart& start : Sounds().starts)
    EXPECT_FALSE(start.looping) << start.name;
}

// The result screen's leave while the switch's fade runs in (the fade started again
// over the result, as it runs in a visit's first frames): the game logic refuses
// it, the mode asks again each frame with no key pressed, and the world comes back
// with the money paid once. The next visit starts fresh from its intro.
TEST_F(HitItRun, AResultLeaveRefusedInTheSwitchFadeIsAskedAgainAndTheNextVisitIsFresh) {
  CHitIt* mode = EnterAndStart("World");
  ASSERT_NE(mode, nullptr);
  PlayRoundOf119(mode);
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
  Manager()->GetFader().StartFadeIn();
  const int before = Wallet();
  PressNow("Menu", "Select");
  ASSERT_FALSE(Manager()->GetFader().IsDone());
  ASSERT_TRUE(Manager()->IsCurrentMode(CHitIt::NAME));
  EXPECT_TRUE(mode->IsLeaving());
  EXPECT_STREQ(g_pGameLogic->GetPendingMode(), "");
  Run(10);
  EXPECT_TRUE(Manager()->IsCurrentMode(CHitIt::NAME));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsCurrentMode("World") && Manager()->GetFader().IsDone(); }, 300));
  EXPECT_EQ(Wallet(), before + 56);

  ASSERT_TRUE(g_pGameLogic->SwitchMode("World", CHitIt::NAME));
  ASSERT_TRUE(RunUntil([] { return Manager()->IsCurrentMode(CHitIt::NAME) && Manager()->GetFader().IsDone(); }, 400));
  ASSERT_EQ(Manager()->GetCurrentMode(), mode);
  EXPECT_FALSE(mode->IsLeaving());
  EXPECT_EQ(mode->GetState(), CHitIt::STATE_INTRO);
  EXPECT_EQ(mode->GetTotalDistance(), 0);
  ResetScript();
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  PressNow("Menu", "Select");
  ASSERT_TRUE(WaitReady(mode));
  EXPECT_EQ(mode->GetHitsLeft(), 3);
  // The swing's whoosh of the new game, played once and not looping.
  ClearSounds();
  Script().Hold("HitIt", "Hit", FrameIndex(), FrameIndex() + 12);
  Run(13);
  EXPECT_EQ(Sounds().Count("HitIt\\Sounds\\whoosh"), 1);
  EXPECT_EQ(Sounds().CountLooping("HitIt\\Sounds\\whoosh"), 0);
}

using HitItRunDeathTest = HitItRun;

TEST_F(HitItRunDeathTest, TheActionButtonSlotAndAChoiceOutsideTheSetAreFatal) {
  // The mode's music streams on a thread of its own: the program is started anew for
  // each death test instead of forked with it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SetDrawing(false);
  CHitIt* mode = Enter<CHitIt>(CHitIt::NAME);
  ASSERT_NE(mode, nullptr);
  EXPECT_EXIT(mode->InitActionButton(), testing::ExitedWithCode(1),
              "HitIt:159> Action button inicialization not implemented");
  EXPECT_EXIT(mode->GetScorePlayEnd().Choose(3), testing::ExitedWithCode(1), "HitIt:652> too many choices");
}

// The mode's font (the distance popup's digits) is as wide as its glyphs on a 4:3
// display: narrowed by 4/3 over the game's default font width.
TEST_F(HitItRun, TheModeFontKeepsItsGlyphsShape) {
  SetDrawing(false);
  CHitIt* mode = Enter<CHitIt>(CHitIt::NAME);
  ASSERT_NE(mode, nullptr);
  const CMyFont* font = mode->GetFont();
  EXPECT_NEAR(font->m_fScaleX / font->m_fScaleY, 4.0f / 3.0f / GetAspectRatio(), 1e-5f);
  EXPECT_NEAR(font->m_fScaleY * static_cast<float>(font->GetLineHeight()), 12.0f, 1e-4f);
}

// The player's way in from the main menu: the game page, the chapter page, "HitIt".
// The meadow on screen at the ready: the sky above, the ground below, a robot for
// each hit left on the round panel.
TEST_F(HitItRun, FromTheChapterPageOnTheKeysWithTheMeadowOnScreen) {
  // The chapter opens once the game has been played from the world.
  CGameData::GetInstance()->SetGameLock("HitIt", 0);
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr));
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Choose(menu, "game"));
  ASSERT_TRUE(Choose(menu, "chapters"));
  ASSERT_TRUE(Choose(menu, "HitIt"));
  SetDrawing(false);
  Clock().SetDelta(kStep);
  ASSERT_TRUE(RunUntil([] { return Manager()->IsCurrentMode("HitIt") && Manager()->GetFader().IsDone(); }, 400));
  auto* mode = dynamic_cast<CHitIt*>(Manager()->GetCurrentMode());
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->IsFromMainMenu());
  // The level's markers; a value no dummy has gives the origin and the identity.
  EXPECT_EQ(mode->GetGround().GetMarkerPosition("RobotPos", "2"), QVec3(20, 1000, 0));
  EXPECT_EQ(mode->GetGround().GetMarkerPosition("RobotPos", "7"), QVec3(0, 0, 0));
  QMatrix identity;
  MatrixIdentity(&identity);
  const QMatrix none = mode->GetGround().GetMarkerMatrix("LunaPos", "3");
  EXPECT_EQ(std::memcmp(&identity, &none, sizeof identity), 0);
  EXPECT_EQ(mode->GetRobot().GetHome(), QVec3(20, 0, 0));

  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  PressNow("Menu", "Select");
  ASSERT_TRUE(WaitReady(mode));
  const std::vector<uint32_t> frame = DrawnFrame();
  ASSERT_EQ(frame.size(), 800u * 600u);
  auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)]; };
  auto channel = [](uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); };
  // Seen from the side: the sky, the sandy flight lane across the meadow, the grass
  // in front of it.
  const uint32_t sky = at(400, 150), lane = at(600, 400), grass = at(600, 560);
  EXPECT_GT(channel(sky, 0), channel(sky, 16)) << std::hex << sky;  // blue over red
  EXPECT_GT(channel(lane, 16), channel(lane, 8)) << std::hex << lane;
  EXPECT_GT(channel(lane, 8), channel(lane, 0)) << std::hex << lane;
  EXPECT_GT(channel(grass, 8), channel(grass, 16) + 30) << std::hex << grass;
  for (int x : {71, 131, 193}) {  // the three robot icons
    const uint32_t icon = at(x, 71);
    EXPECT_GT(channel(icon, 16), 150) << x << " " << std::hex << icon;
    EXPECT_LT(channel(icon, 8), 120) << x << " " << std::hex << icon;
  }
  // Before a hit the robot stands beside Luna, not behind her: their middles lie
  // well apart across the frame from the game's camera.
  const QMatrix viewProj = mode->GetCamera().GetViewProjection();
  auto screenX = [&](const QVec3& p) {
    QVec3 out;
    Vec3TransformCoord(&out, &p, &viewProj);
    return (out.x + 1) * 400;
  };
  const float robotX = screenX(mode->GetRobot().GetPosition() + QVec3(0, 0, 15));
  const float lunaX = screenX(mode->GetLuna().GetPosition() + QVec3(0, 0, 40));
  EXPECT_GT(std::fabs(robotX - lunaX), 60) << "robot at " << robotX << ", Luna at " << lunaX;
}

// The player's way in from the world: Luna walks up to Joe, the talk goes on with
// Select, and "Let us play Hit It." is taken from his menu; the game is played to
// its end on the keys and the world comes back with the money in the wallet.
TEST_F(HitItRun, FromJoesMenuInTheWorldOnTheKeys) {
  ASSERT_TRUE(LoadSaveSlot(0));
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  CDialogVars::GetInstance()->SetInt("Joe.Mood", 100);
  ASSERT_TRUE(Manager()->LoadOrActivate("World", Manager()->GetCurrentMode() != nullptr));
  FinishFade();
  auto* world = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
  ASSERT_TRUE(world && world->IsLoaded());
  SetDrawing(false);
  Run(2);
  CWorldNPC* joe = world->GetNPCs().FindByName("Joe");
  ASSERT_NE(joe, nullptr);
  // Luna a metre before him, the camera behind her.
  const QVec3 target = joe->GetPosition();
  QVec3 at = target + QVec3(-60, 0, 0);
  ASSERT_NE(world->GetPathMesh()->GetHeight(at, &at.z), -1);
  world->GetHeroine()->SetPosition(at);
  world->GetPlayerCamera().Init(at - QVec3(150, 0, -60), QVec3(1, 0, 0));
  world->GetPlayerCamera().PlaceAt(at);
  for (int i = 0; i < 300 && world->GetState() == CWorld::STATE_PLAY; ++i) {
    Script().Hold("World", "Forward", FrameIndex(), FrameIndex() + 1);
    Step();
  }
  ASSERT_NE(world->GetState(), CWorld::STATE_PLAY) << "no talk with Joe";
  // Select through the lines; at a question, Down to the answer "Let us play Hit It."
  // (the fifth), then Select.
  for (int i = 0; i < 600 && !*g_pGameLogic->GetPendingMode() && !Manager()->IsCurrentMode("HitIt"); ++i) {
    CDialogBlock* block = CDialogManager::GetInstance()->GetRunningBlock();
    CDialog* dialog = block && block->GetChat() ? block->GetChat()->GetCurrent() : nullptr;
    if (dialog && dialog->IsChoosing() && dialog->GetChoices()->GetCurrent() < 4 &&
        dialog->GetChoices()->GetCount() > 4)
      PressNow("Menu", "Down");
    else if (dialog)
      PressNow("Menu", "Select");
    else
      Run(1);
  }
  // Where Luna talked with him, as the game is asked for.
  const QVec3 talked = world->GetHeroine()->GetPart(0)->GetPos();
  CHitIt* mode = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartFromTheWorld(&mode));
  PlayRoundOf119(mode);
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
  const int before = Wallet();
  PressNow("Menu", "Select");
  ASSERT_TRUE(RunUntil([] { return Manager()->IsCurrentMode("World") && Manager()->GetFader().IsDone(); }, 600));
  EXPECT_EQ(Wallet(), before + 56);
  EXPECT_EQ(Var("HitIt"), 119);
  // Back where she talked with him, as the guide says.
  const QVec3 back = world->GetHeroine()->GetPart(0)->GetPos();
  EXPECT_LT(std::hypot(back.x - talked.x, back.y - talked.y), 60) << "Luna back at " << back.x << ", " << back.y
                                                                   << "; she talked at " << talked.x << ", " << talked.y;
}

// Score play with every screen left standing 1,200 frames (20 s) before it is
// answered: the tutorial on the way in, "presstostart" after the intro sweep, the
// pause menu and its leave question at the ready and, in a flight, the flight's own
// pause menu and question; the reward panel, the name entry and the final screen
// (save, play again, and after a second game leave). Each lays its texts out anew
// every frame, so none runs out of room for them; the last held frame of the final
// screen is drawn.
TEST_F(HitItRun, EveryScreenHeldOpenTwelveHundredFramesThenEachChoiceTaken) {
  constexpr int kHeld = 1200;
  StoreHiScoreTable(CHitIt::HISCORE_TABLE, CHiScoreTable());
  SetDrawing(false);
  Clock().SetDelta(kStep);
  HoldTutorialOnTheWayIn(CHitIt::NAME, kHeld);
  CHitIt* mode = Enter<CHitIt>(CHitIt::NAME, "MainMenu");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(HeldTutorial(), "HITIT.PSS picture");
  Clock().SetDelta(kStep);
  CScorePlayEnd& end = mode->GetScorePlayEnd();
  // The 2D part of the mode's drawing, over the scene.
  auto screens = [&] {
    if (mode->GetState() == CHitIt::STATE_RESULT)
      mode->GetRewardPanel()->Render();
    CHintMessage::GetInstance()->Draw();
    mode->GetGUI().Render();
    end.Render();
    mode->GetPause()->Render();
    mode->GetFlightPause()->Render();
  };
  // Hits steered left (about 40 each) until a round ends short of its goal; then
  // Select on the reward panel opens the name entry.
  auto playToTheEnd = [&](bool holdPanel) {
    for (int hit = 0; hit < 9 && mode->GetState() != CHitIt::STATE_RESULT; ++hit) {
      ASSERT_TRUE(WaitReady(mode));
      ASSERT_GT(Hit(mode, "Left"), 0);
    }
    ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
    if (holdPanel) {
      HoldOpen(kHeld, screens);
      ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
    }
    PressNow("Menu", "Select");
    ASSERT_EQ(mode->GetState(), CHitIt::STATE_HISCORE);
  };

  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(mode->IsWaitingForStart());
  PressNow("Menu", "Select");
  ASSERT_TRUE(WaitReady(mode));
  HoldPauseThenItsLeaveQuestion(*mode->GetPause(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Launch(mode));
  HoldPauseThenItsLeaveQuestion(*mode->GetFlightPause(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(mode->GetPause()->IsActive());
  ASSERT_GT(Fly(mode, "Left"), 0);
  playToTheEnd(true);
  ASSERT_FALSE(HasFatalFailure());
  HoldScoreEndThenSave(*end.GetHiScoreScreen(), *end.GetFinalScreen(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_HISCORE);
  // Play again: through white to a new intro.
  TakeFinalChoice(*end.GetFinalScreen(), 1);
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_REPLAY_FADE);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  EXPECT_FALSE(end.IsActive());
  EXPECT_EQ(mode->GetTotalDistance(), 0);
  PressNow("Menu", "Select");

  // The second game ends on the final screen too, and its last choice leaves.
  playToTheEnd(false);
  ASSERT_FALSE(HasFatalFailure());
  NameThenLeaveForTheMainMenu(*end.GetHiScoreScreen(), *end.GetFinalScreen());
}

}  // namespace

// Through a robot's flight the camera flies with the robot through the motes
// round it: the meadow stays in view, not washed out by a mote close before the
// camera.
TEST_F(HitItRun, TheMeadowStaysInViewThroughTheFlight) {
  CHitIt* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(Launch(mode));
  for (int look = 0; look < 3 && mode->GetState() == CHitIt::STATE_FLIGHT; ++look) {
    Run(10);
    const std::vector<uint32_t> frame = DrawnFrame();
    ASSERT_EQ(frame.size(), 800u * 600u);
    // The grass in the screen's lower left, beside the flight lane.
    int washed = 0, count = 0;
    for (int y = 450; y < 590; y += 4)
      for (int x = 20; x < 260; x += 4) {
        const uint32_t p = frame[static_cast<size_t>(y) * 800 + static_cast<size_t>(x)];
        washed += static_cast<int>((p >> 16) & 0xFF) > 140 ? 1 : 0;
        ++count;
      }
    EXPECT_LT(washed, count / 10) << "frame " << look << ": " << washed << " of " << count << " grass pixels washed";
  }
}

namespace {

// A game from the world as the player sees it at each of the player's screen
// sizes: the meadow at the start, the round label's words, the hits left as robots,
// the pause, every moment of a robot's flight from launch to landing (the camera
// climbs with it through the sky) with its distance read with a decimal point, and
// the end with its stamp; and the struck robot's drift, the arrow that brings it
// back and the speed panel's picture of it, on the frame from the game's own camera.
using HitItScreens = CScreensRun<HitItRun>;

// The round panel's hits left: each slot of a hit left holds a robot figure (the
// robot's orange-red over part of the slot, its light eyes in it, not a filled
// square); the slots of hits used hold none of its colour.
testing::AssertionResult ShowsRobotsForHitsLeft(const SFrame& frame, const CHitItGUI& gui, int hitsLeft) {
  for (int i = 0; i < 3; ++i) {
    const SPixelRect r = PixelRect(gui.GetElement(CHitItGUI::ROBOT_1 + i).rect, frame);
    int robot = 0, light = 0, count = 0;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x, ++count) {
        const uint32_t p = frame.At(x, y);
        const int red = drawn_screens::Channel(p, 16), green = drawn_screens::Channel(p, 8),
                  blue = drawn_screens::Channel(p, 0);
        robot += red > 150 && green < 120 && blue < 90;
        light += red > 200 && green > 200 && blue > 170;
      }
    const float share = static_cast<float>(robot) / static_cast<float>(count);
    if (i < hitsLeft && (share < 0.15f || share > 0.7f || light * 100 < count))
      return testing::AssertionFailure() << "slot " << i << " of " << hitsLeft << " hits left: robot colour over "
                                         << share * 100 << "% of it, " << light << " eye px of " << count;
    if (i >= hitsLeft && robot * 50 > count)
      return testing::AssertionFailure() << "slot " << i << " shows a robot with " << hitsLeft << " hits left";
  }
  return testing::AssertionSuccess();
}

// The flight panel's distance reads as a decimal: a bright point in the digits'
// colour stands at their foot in the gap between the whole units (right-aligned up
// to 71 layout units left of the right edge) and the hundredths (from 62).
testing::AssertionResult ShowsDecimalPoint(const SFrame& frame) {
  CScreenRect gap;
  gap.m_fAnchorX = 1;
  gap.m_fOffsetX = -66.0f / 256;
  gap.m_fOffsetY = 49.0f / 256;
  gap.m_fWidth = 5.0f / 256;
  gap.m_fHeight = 8.0f / 256;
  const SPixelRect r = PixelRect(gap, frame);
  int bright = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      bright += drawn_screens::Luma(frame.At(x, y)) > 180;
  const int least = std::max(4, (r.x1 - r.x0) * (r.y1 - r.y0) / 8);
  if (bright < least)
    return testing::AssertionFailure() << bright << " bright px between the whole units and the hundredths (of "
                                       << (r.x1 - r.x0) * (r.y1 - r.y0) << ", at least " << least << ")";
  return testing::AssertionSuccess();
}

TEST_P(HitItScreens, EveryMomentOfAGameShowsTheMeadowAndItsWords) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  SetDrawing(false);
  Clock().SetDelta(kStep);
  CHitIt* mode = Enter<CHitIt>(CHitIt::NAME, "World");
  ASSERT_NE(mode, nullptr);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "start";
  PressNow("Menu", "Select");
  const CLabelPopup& label = mode->GetRoundLabel();
  ASSERT_TRUE(RunUntil([&] { return label.GetPhase() == CLabelPopup::PHASE_SETTLE; }, 100));
  SFrame frame = DrawnScreen();
  const SPixelRect labelRect =
      Inner(PixelRect(CentredScreenRect(label.GetWidth() / 256, label.GetHeight() / 256), frame), 0.7f, 0.6f);
  EXPECT_TRUE(HasLetterDetail(frame, labelRect, 8)) << "round label";
  ASSERT_TRUE(WaitReady(mode));
  EXPECT_TRUE(ShowsRobotsForHitsLeft(DrawnScreen(), mode->GetGUI(), 3)) << "ready";
  // The pause over the frame last drawn.
  SetDrawing(true);
  PressNow("Common", "Pause");
  ExpectPauseDrawn(DrawnScreen(), "pause");
  PressNow("Common", "Pause");
  SetDrawing(false);

  // The first hit, steered left, looked at every third frame of its flight.
  ASSERT_TRUE(Launch(mode));
  Script().Hold("HitIt", "Left", FrameIndex(), FrameIndex() + 100000);
  int looks = 0;
  testing::AssertionResult firstFlat = testing::AssertionSuccess();
  testing::AssertionResult point = testing::AssertionFailure() << "no flight panel drawn";
  for (int i = 0; i < 300 && mode->GetState() == CHitIt::STATE_FLIGHT; ++i) {
    Run(3);
    const SFrame flight = DrawnScreen();
    const testing::AssertionResult flat = HasNoFlatRegion(flight);
    if (!flat && firstFlat)
      firstFlat = testing::AssertionFailure() << "flight frame " << looks << ": " << flat.message();
    // The distance read once the panel is fully up, while the robot still flies.
    if (mode->GetGUI().GetMode() == CHitItGUI::MODE_FLIGHT && mode->GetRobot().GetDistance() > 10 &&
        mode->GetRobot().GetState() == CHitItRobot::STATE_FLYING)
      point = ShowsDecimalPoint(flight);
    ++looks;
  }
  EXPECT_GT(looks, 10);
  EXPECT_TRUE(firstFlat) << looks << " frames looked at";
  EXPECT_TRUE(point) << "the flight's distance";
  ASSERT_TRUE(RunUntil([&] { return mode->GetState() != CHitIt::STATE_HIT_END; }, 300));
  ResetScript();
  Run(2);
  ASSERT_TRUE(RunUntil([&] { return mode->GetFader().IsDone(); }, 100));
  EXPECT_TRUE(ShowsRobotsForHitsLeft(DrawnScreen(), mode->GetGUI(), 2)) << "after the first hit";

  // Two more hits end the round short of its goal: the "welldone" stamp.
  Hit(mode, "Left");
  Hit(mode, "Up Left", 1);
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_RESULT);
  ASSERT_TRUE(RunUntil([&] { return mode->GetFader().IsDone(); }, 100));
  ExpectStampDrawn(DrawnScreen(), *mode->GetRewardPanel(), "end screen");
}

// Entered from the chapter list as the player does, the view between hits: Luna
// holds a bat as long as her hip to her crown, drawn in wood along its length, and
// the robot stands within its reach beside her, so the bat's height can be judged
// against the robot's jump.
TEST_P(HitItScreens, BetweenHitsLunaHoldsAWoodenBatWithinReachOfTheRobot) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CHitIt* mode = EnterAndStart("MainMenu");
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(mode->GetState(), CHitIt::STATE_READY);
  const SFrame frame = DrawnScreen();
  ASSERT_FALSE(frame.pixels.empty());
  const QVec3 base = mode->GetLuna().GetBatBase(), tip = mode->GetLuna().GetBatTip();
  const QVec3 bat = tip - base;
  EXPECT_GT(std::sqrt(bat.x * bat.x + bat.y * bat.y + bat.z * bat.z), 30.0f);
  const QVec3 luna = mode->GetLuna().GetPosition(), robot = mode->GetRobot().GetHome();
  EXPECT_LT(std::hypot(robot.x - luna.x, robot.y - luna.y), 30.0f) << "the robot out of the bat's reach";

  // The frame again with the bat moved out of sight: where the bat was drawn the
  // two differ, and there it is wood (brown, far less blue than red: Luna's skin,
  // the robot and the sand are paler), over a stretch as tall as a tenth of the
  // screen and more.
  CAnimatedObj* batModel = mode->GetLuna().GetBat();
  ASSERT_NE(batModel, nullptr);
  batModel->SetPosition(luna + QVec3(0, 0, -100000));
  const SFrame without = DrawnScreen();
  batModel->SetPosition(luna);
  ASSERT_EQ(without.pixels.size(), frame.pixels.size());
  auto wood = [](uint32_t p) {
    const int r = drawn_screens::Channel(p, 16), g = drawn_screens::Channel(p, 8), b = drawn_screens::Channel(p, 0);
    return r > 50 && b * 100 < r * 45 && g * 100 < r * 80;
  };
  int woodPixels = 0, top = frame.height, bottom = -1;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      int d = 0;
      for (int shift : {16, 8, 0})
        d += std::abs(drawn_screens::Channel(frame.At(x, y), shift) - drawn_screens::Channel(without.At(x, y), shift));
      if (d >= 48 && wood(frame.At(x, y))) {
        ++woodPixels;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  EXPECT_GE(woodPixels, frame.height * frame.height / 3000) << "px of the bat drawn in wood";
  EXPECT_GE(bottom - top, frame.height / 10) << "the bat's height on the screen, from " << top << " to " << bottom;
}

// Where the robot stands across the frame: the mean column of the pixels that change
// when its two models are moved out of sight; -1 when none do.
float RobotColumn(CHitIt* mode) {
  const SFrame with = DrawnScreen();
  CAnimatedObj* const parts[] = {mode->GetRobot().GetBody(), mode->GetRobot().GetGlass()};
  QVec3 kept[2];
  for (int i = 0; i < 2; ++i) {
    parts[i]->GetPosition(&kept[i]);
    parts[i]->SetPosition(kept[i] + QVec3(0, 0, -100000));
  }
  const SFrame without = DrawnScreen();
  for (int i = 0; i < 2; ++i)
    parts[i]->SetPosition(kept[i]);
  if (with.pixels.empty() || with.pixels.size() != without.pixels.size())
    return -1;
  double sum = 0;
  int count = 0;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      int d = 0;
      for (int shift : {16, 8, 0})
        d += std::abs(drawn_screens::Channel(with.At(x, y), shift) - drawn_screens::Channel(without.At(x, y), shift));
      if (d >= 48) {
        sum += x;
        ++count;
      }
    }
  return count ? static_cast<float>(sum / count) : -1;
}

// The flight's speed panel shows how to steer in its left third: the robot (its
// orange-red) right of the aiming ring's middle, and beyond it on that side the
// Right key's light cap.
testing::AssertionResult ShowsSteeringPicture(const SFrame& frame, const CHitItGUI& gui) {
  const SPixelRect r = PixelRect(gui.GetElement(CHitItGUI::SPEED_PANEL).rect, frame);
  const int width = r.x1 - r.x0;
  double robotSum = 0;
  int robot = 0, cap = 0, capCount = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x0 + width * 35 / 100; ++x) {
      const uint32_t p = frame.At(x, y);
      const int red = drawn_screens::Channel(p, 16), green = drawn_screens::Channel(p, 8),
                blue = drawn_screens::Channel(p, 0);
      if (red > 150 && green < 120 && blue < 90) {
        robotSum += x - r.x0;
        ++robot;
      }
      if (x >= r.x0 + width * 23 / 100 && x < r.x0 + width * 30 / 100 && std::abs(y - (r.y0 + r.y1) / 2) < (r.y1 - r.y0) / 8) {
        cap += drawn_screens::Luma(p) > 150;
        ++capCount;
      }
    }
  const double robotAt = robot ? robotSum / robot / width : -1;
  if (robot * 400 < width * (r.y1 - r.y0) || robotAt < 0.13 || robotAt > 0.19)
    return testing::AssertionFailure() << robot << " robot px in the speed panel, their middle at " << robotAt
                                       << " of its width";
  if (cap * 4 < capCount)
    return testing::AssertionFailure() << cap << " light px of the key's cap, of " << capCount;
  return testing::AssertionSuccess();
}

// From the chapter list on the keys, a struck robot left to itself drifts off to
// the right of the screen's middle (the camera flies behind it); the guide's key for
// that drift, Right (the arrow on the side it drifts to, which pushes it back),
// brings it back toward the middle. Left, the key a player reaches for first,
// pushes it further right.
TEST_P(HitItScreens, FromTheChaptersTheArrowOnTheDriftsSideBringsTheRobotBack) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  const COpenChapter open(CHitIt::NAME);
  SetDrawing(false);
  Clock().SetDelta(kStep);
  auto* mode = EnterFromChapters<CHitIt>("HitIt");
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->IsFromMainMenu());
  Clock().SetDelta(kStep);
  ASSERT_TRUE(RunUntil([&] { return mode->IsWaitingForStart(); }, 400));
  PressNow("Menu", "Select");
  ASSERT_TRUE(WaitReady(mode));
  ASSERT_TRUE(Launch(mode));
  ASSERT_TRUE(RunUntil([&] { return mode->GetRobot().GetFlightTime() > 0.3f; }, 40));
  // Left to itself for 2.5 s: well right of the middle.
  Run(50);
  ASSERT_EQ(mode->GetRobot().GetState(), CHitItRobot::STATE_FLYING);
  const float width = static_cast<float>(GetParam().width), middle = width / 2;
  const float drifted = RobotColumn(mode);
  ASSERT_GT(drifted, middle + width * 0.04f) << "the robot drifting right: at column " << drifted << " of " << width;
  ASSERT_EQ(mode->GetGUI().GetMode(), CHitItGUI::MODE_FLIGHT);
  EXPECT_TRUE(ShowsSteeringPicture(DrawnScreen(), mode->GetGUI())) << "the speed panel";
  // Right held for a second.
  const int from = FrameIndex();
  Script().Hold("HitIt", "Right", from, from + 20);
  Run(20);
  ASSERT_EQ(mode->GetRobot().GetState(), CHitItRobot::STATE_FLYING);
  const float back = RobotColumn(mode);
  EXPECT_LT(std::fabs(back - middle), (drifted - middle) * 0.5f)
      << "Right held: the robot at column " << back << ", from " << drifted << " (middle " << middle << ")";
  ResetScript();
}

// From the first saved game loaded on the main menu's load page, Luna walked on the
// arrow keys (the game's camera behind her) to the Hit It spot under the green
// "PLAY" sign, Enter there, the game started and left by its pause: the world comes
// back with Luna where the loaded game had her, looking as she did then, as the
// guide says; not at the spot.
TEST_F(HitItRun, FromTheWorldsSpotAndLeftByItsPauseLunaIsBackWhereTheSaveHadHer) {
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", Manager()->GetCurrentMode() != nullptr));
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  auto* world = dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0));
  ASSERT_NE(world, nullptr);
  SetDrawing(false);
  auto luna = [&] { return world->GetHeroine()->GetPart(0)->GetPos(); };
  auto flat = [](const QVec3& a, const QVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); };
  const QVec3 saved = luna();
  QVec3 look = world->GetCamera().GetPosition();
  look = saved - look;
  const float savedHeading = std::atan2(look.y, look.x);
  const QVec3 spot(kSampleVillageX + kSampleHitItDummyX, kSampleVillageY + kSampleHitItDummyY, 0);
  ASSERT_GT(flat(saved, spot), 400) << "the save starts near the spot";

  CHintMessage* hint = CHintMessage::GetInstance();
  const char* play = CPhraseManager::GetInstance()->GetPhrase("act_play");
  auto onTheSpot = [&] { return hint->IsVisible() && std::strcmp(hint->GetText(), play) == 0; };
  for (int i = 0; i < 3000 && !onTheSpot(); ++i) {
    ASSERT_EQ(world->GetState(), CWorld::STATE_PLAY) << "a talk on the way to the spot";
    Hold(StepToward(luna(), world->GetCamera().GetPosition(), spot));
  }
  ASSERT_TRUE(onTheSpot()) << "Luna at " << luna().x << ", " << luna().y;
  EXPECT_LT(flat(luna(), spot), 80);
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), CHitIt::NAME);
  CHitIt* mode = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartFromTheWorld(&mode));
  PressNow("Common", "Pause");
  ASSERT_TRUE(mode->GetPause()->IsActive());
  ConfirmLeaveFromPause(*mode->GetPause());
  ASSERT_TRUE(RunUntil([] { return Manager()->IsCurrentMode("World") && Manager()->GetFader().IsDone(); }, 600));
  ASSERT_EQ(Manager()->GetCurrentMode(), world);
  Run(2);

  const QVec3 back = luna();
  EXPECT_LT(flat(back, saved), 5) << "Luna back at " << back.x << ", " << back.y << "; the save had her at " << saved.x
                                  << ", " << saved.y;
  EXPECT_GT(flat(back, spot), 400) << "Luna back at the spot";
  look = back - world->GetCamera().GetPosition();
  EXPECT_NEAR(std::atan2(look.y, look.x), savedHeading, 0.2) << "the camera's look";
}

INSTANTIATE_TEST_SUITE_P(Screens, HitItScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
