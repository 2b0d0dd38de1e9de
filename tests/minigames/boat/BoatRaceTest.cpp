// The rowing race played through the game logic on the bench: entered from the
// world (the story race and the races after it) and from the main menu (score
// play), rowed on the "Boat" keys by a pilot on the test side, to the reward
// panel, the result, the wallet, hi-score table 4 and the final screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/CExitScreen.h"
#include "game/CFinalScreen.h"
#include "game/CGameLogic.h"
#include "game/CHiScoreScreen.h"
#include "game/CHintMessage.h"
#include "game/CPauseScreen.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "dialog/CChatFile.h"
#include "minigames/boat/CAIMovingBoat.h"
#include "minigames/boat/CBoat.h"
#include "minigames/boat/CGameBoatGUI.h"
#include "minigames/boat/CLily.h"
#include "minigames/boat/CMovingBoat.h"
#include "minigames/common/CRewardPanel.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CTextureManager.h"
#include "resources/qwresource.h"
#include "support/KeyPictures.h"
#include "support/DrawnScreens.h"
#include "support/MiniGameBench.h"
#include "support/QuestionBox.h"
#include "tests/minigames/boat/BoatMapMarks.h"
#include "tools/samplegame/SampleBoat.h"
#include "world/minimap.h"

namespace {

constexpr int kBoatRaceReturn = 13;

class BoatRace : public CMiniGameBench {
 protected:
  void TearDown() override {
    CDialogVars::GetInstance()->SetInt("SpeedBoatGP.PlayCount", 0);
    CMiniGameBench::TearDown();
  }

  // The race entered from the world of saved game 0 with that many races run
  // before, as the Play statement enters it.
  CBoat* EnterFromWorld(int races) {
    EXPECT_TRUE(LoadSaveSlot(0));
    CDialogVars::GetInstance()->SetInt("SpeedBoatGP.PlayCount", races);
    Manager()->LoadOrActivate("World", Manager()->GetCurrentMode() != nullptr);
    FinishFade();
    EXPECT_TRUE(g_pGameLogic->SwitchMode("World", CBoat::NAME));
    const bool entered =
        RunUntil([&] { return Manager()->IsCurrentMode(CBoat::NAME) && Manager()->GetFader().IsDone(); }, 400);
    EXPECT_TRUE(entered);
    ResetScript();
    return entered ? dynamic_cast<CBoat*>(Manager()->GetCurrentMode()) : nullptr;
  }
  // The race entered and started (Select pressed and released); `races` run before
  // from the world.
  CBoat* EnterAndStart(const char* from, int races = 0) {
    CBoat* boat = std::strcmp(from, "World") == 0 ? EnterFromWorld(races) : Enter<CBoat>(CBoat::NAME, from);
    if (!boat)
      return nullptr;
    EXPECT_EQ(boat->GetState(), CBoat::STATE_WAIT_START);
    Script().Press("Menu", "Select", FrameIndex());
    Run(2);
    EXPECT_EQ(boat->GetState(), CBoat::STATE_RACE);
    return boat;
  }

  // Lilies picked by placing a boat on them, one a frame: the first `player` by
  // the player's boat, the rest by the rival's.
  void PickLilies(CBoat* boat, int player) {
    CLilyField& field = boat->GetLilyField();
    int picked = 0;
    for (int i = 0; i < CLilyField::LILY_COUNT; ++i) {
      if (!field.IsActive(i))
        continue;
      CMovingBoat* picker = picked < player ? boat->GetPlayerBoat() : boat->GetRivalBoat();
      picker->SetPosition(field.GetLily(i)->GetCentre());
      picker->SetVelocity(QVec3(0, 0, 0));
      Run(1);
      ++picked;
    }
    Run(1);
  }

  // Frames until the reward panel has counted to its end.
  bool CountToTheEnd(CBoat* boat) {
    return RunUntil([&] { return boat->GetRewardPanel()->IsDone(); }, 600);
  }

  // One frame of the pilot: both forward keys when the target (the nearest lily
  // unless given) lies within `aim` radians ahead, else the one oar that turns the
  // bow towards it; every key let go while its stroke waits for the release.
  void PilotFrame(CBoat* boat, float aim, const QVec3* target = nullptr) {
    CMovingBoat* player = boat->GetPlayerBoat();
    const QVec3 at = player->GetBoatPosition();
    const QVec3 to = (target ? *target : boat->GetLilyField().FindNearest(at, nullptr)->GetCentre()) - at;
    const QVec3 ahead = player->GetFacing() * -1.0f;
    const float cross = ahead.x * to.y - ahead.y * to.x, dot = ahead.x * to.x + ahead.y * to.y;
    const float angle = std::atan2(cross, dot);
    bool left = true, right = true;
    if (angle > aim)
      left = false;  // the right oar alone turns the bow to the left
    else if (angle < -aim)
      right = false;
    const int frame = FrameIndex();
    if (left && !player->GetLeftStroke().IsWaitingForRelease())
      Script().Hold("Boat", "LeftForward", frame, frame + 1);
    if (right && !player->GetRightStroke().IsWaitingForRelease())
      Script().Hold("Boat", "RightForward", frame, frame + 1);
    Step();
  }
  // Rows for the nearest lily until the race is over.
  bool PilotToTheEnd(CBoat* boat, int maxFrames) {
    for (int i = 0; i < maxFrames && boat->GetState() == CBoat::STATE_RACE; ++i)
      PilotFrame(boat, 0.3f);
    return boat->GetState() == CBoat::STATE_RESULT;
  }
};

TEST_F(BoatRace, MoneyGrowsWithTheLiliesPicked) {
  const int money[13] = {0, 47, 180, 382, 640, 937, 1260, 1592, 1920, 2227, 2500, 2722, 2880};
  for (int n = 0; n <= 12; ++n)
    EXPECT_EQ(CBoat::RaceMoney(n), money[n]) << n << " lilies";
}

// The first race from the world is the story race: six lilies win it, the money
// goes into the wallet, the result "Boat" is set, the first confirm after the
// count leaves for the world.
TEST_F(BoatRace, StoryRaceWonWithSixLiliesPaysAndReturnsToTheWorld) {
  CBoat* boat = EnterAndStart("World");
  ASSERT_NE(boat, nullptr);
  const int wallet = Wallet();
  EXPECT_TRUE(boat->IsStoryRace());
  EXPECT_STREQ(boat->GetFinalChoiceSet(), "lost");
  SetDrawing(false);
  PickLilies(boat, 6);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  EXPECT_TRUE(boat->HasPlayerWon());
  EXPECT_EQ(boat->GetRewardPanel()->GetAmount(), 1260);
  EXPECT_EQ(boat->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
  EXPECT_EQ(Sounds().Count("Boat\\Sounds\\victory"), 1);
  EXPECT_EQ(Sounds().CountLooping("Boat\\Sounds\\victory"), 0);  // once, not through the screens after
  EXPECT_EQ(Wallet(), wallet + 1260);
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("Boat"), 6);
  EXPECT_TRUE(boat->GetPlayerBoat()->GetGirl().IsApplauding());
  ASSERT_TRUE(CountToTheEnd(boat));
  Run(1);
  EXPECT_STREQ(CHintMessage::GetInstance()->GetText(),
               CPhraseManager::GetInstance()->GetPhrase("presstoleave"));
  EXPECT_FALSE(boat->GetFinalScreen()->IsActive());
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
  EXPECT_EQ(Wallet(), wallet + 1260);
}

// Five lilies lose the story race: the stamp "failed", the "lost" screen; its
// choice 0 races again, its choice 1 leaves.
TEST_F(BoatRace, StoryRaceLostWithFiveLiliesOffersTheLostScreen) {
  CBoat* boat = EnterAndStart("World");
  ASSERT_NE(boat, nullptr);
  const int wallet = Wallet();
  SetDrawing(false);
  PickLilies(boat, 5);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  EXPECT_FALSE(boat->HasPlayerWon());
  EXPECT_EQ(boat->GetRewardPanel()->GetRating(), CRewardPanel::RATING_FAILED);
  EXPECT_EQ(Sounds().Count("Boat\\Sounds\\victory"), 0);
  EXPECT_EQ(Wallet(), wallet + 937);  // paid all the same
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("Boat"), 5);
  EXPECT_FALSE(boat->GetPlayerBoat()->GetGirl().IsApplauding());
  ASSERT_TRUE(CountToTheEnd(boat));
  Run(1);
  EXPECT_TRUE(boat->GetFinalScreen()->IsActive());
  // 0: the race again, the lilies laid out anew with twelve icons.
  std::vector<QVec3> before;
  for (int i = 0; i < CLilyField::LILY_COUNT; ++i)
    before.push_back(boat->GetLilyField().GetLily(i)->GetCentre());
  EXPECT_EQ(boat->CountMiniMapIcons(), 2);  // the boats' marks alone
  PressNow("Menu", "Select");
  EXPECT_EQ(boat->GetState(), CBoat::STATE_RESTART);
  ASSERT_TRUE(RunUntil([&] { return boat->GetState() == CBoat::STATE_WAIT_START; }, 400));
  EXPECT_EQ(boat->GetLilyField().CountActive(), 12);
  EXPECT_EQ(boat->CountMiniMapIcons(), 14);
  int moved = 0;
  for (int i = 0; i < CLilyField::LILY_COUNT; ++i) {
    const QVec3 d = boat->GetLilyField().GetLily(i)->GetCentre() - before[static_cast<size_t>(i)];
    moved += Vec3Length(&d) > 1 ? 1 : 0;
  }
  EXPECT_GT(moved, 6);
  EXPECT_EQ(boat->GetPlayerBoat()->GetLilies(), 0);
  EXPECT_FALSE(boat->GetFinalScreen()->IsActive());
  // Lost again; 1 leaves.
  PressNow("Menu", "Select");
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RACE);
  PickLilies(boat, 0);
  ASSERT_TRUE(CountToTheEnd(boat));
  Run(1);
  ASSERT_TRUE(boat->GetFinalScreen()->IsActive());
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
}

// After the race the player's girl lives on at twice the pace: the mode steps her
// once more after her boat has (the hi-score state shares that step).
TEST_F(BoatRace, AfterTheRaceThePlayersGirlIsSteppedTwiceAFrame) {
  CBoat* boat = EnterAndStart("World");
  ASSERT_NE(boat, nullptr);
  SetDrawing(false);
  PickLilies(boat, 0);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  const CCompositeBoatGirl& girl = boat->GetPlayerBoat()->GetGirl();
  ASSERT_TRUE(RunUntil([&] { return girl.GetIdleTimer() > 1; }, 1200));
  const float before = girl.GetIdleTimer();
  Run(10);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  EXPECT_NEAR(before - girl.GetIdleTimer(), 20.0f / 60, 1e-3f);
}

// Outside the story a race of two lilies goes on as a finished one (its choices race
// again or leave) and is paid by its lilies, but its panel says it was lost: the
// "failed" stamp, and no "victory".
TEST_F(BoatRace, ALaterRaceOfTwoLiliesIsPaidUnderTheFailedStamp) {
  CBoat* boat = EnterAndStart("World", 1);
  ASSERT_NE(boat, nullptr);
  const int wallet = Wallet();
  EXPECT_FALSE(boat->IsStoryRace());
  EXPECT_STREQ(boat->GetFinalChoiceSet(), "wonunlimited");
  SetDrawing(false);
  PickLilies(boat, 2);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  EXPECT_TRUE(boat->HasPlayerWon());
  EXPECT_EQ(boat->GetRewardPanel()->GetRating(), CRewardPanel::RATING_FAILED);
  EXPECT_EQ(Sounds().Count("Boat\\Sounds\\victory"), 0);
  EXPECT_EQ(Wallet(), wallet + 180);
  EXPECT_EQ(boat->GetRewardPanel()->GetAmount(), 180);
  // A confirm while the panel counts only finishes the count.
  Run(10);
  ASSERT_TRUE(boat->GetRewardPanel()->IsCounting());
  PressNow("Menu", "Select");
  EXPECT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  EXPECT_EQ(boat->GetRewardPanel()->GetShown(), 180);
  EXPECT_TRUE(boat->GetFinalScreen()->IsActive());
  EXPECT_TRUE(Manager()->IsCurrentMode("Boat"));
}

// A later race from the world lost 1 to 11, as the player sees it: the red "failed"
// stamp over "Moons earned:" with the 47 moons that go into the wallet; "race again"
// starts the next race with both counters drawn at 0, the rival's 11 not carried
// over to the start screen.
TEST_F(BoatRace, ARaceLostOneToElevenShowsFailedAndTheNextStartShowsNoOldCount) {
  CBoat* boat = EnterAndStart("World", 1);
  ASSERT_NE(boat, nullptr);
  const int wallet = Wallet();
  SetDrawing(false);
  PickLilies(boat, 1);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  ASSERT_EQ(boat->GetRivalBoat()->GetLilies(), 11);
  CRewardPanel* panel = boat->GetRewardPanel();
  EXPECT_EQ(panel->GetRating(), CRewardPanel::RATING_FAILED);
  EXPECT_EQ(Sounds().Count("Boat\\Sounds\\victory"), 0);
  ASSERT_TRUE(CountToTheEnd(boat));
  Run(1);
  EXPECT_EQ(panel->GetShown(), 47);
  EXPECT_EQ(Wallet(), wallet + panel->GetShown());
  const SFrame lost = DrawnScreen();
  ExpectFailedStampDrawn(lost, *panel, "lost 1 to 11");
  ExpectMoneyLineDrawn(lost, *panel, "lost 1 to 11");
  EXPECT_EQ(boat->GetRivalGUI()->GetShownValue(), 11);
  // "Race again".
  ASSERT_TRUE(boat->GetFinalScreen()->IsActive());
  PressNow("Menu", "Select");
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESTART);
  ASSERT_TRUE(RunUntil([&] { return boat->GetState() == CBoat::STATE_WAIT_START && Manager()->GetFader().IsDone(); }, 400));
  Run(30);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_WAIT_START);
  // The start screen as drawn, against the same frame with the rival's counter at
  // 11 and at 0: where the 11's digits stand it reads as 0.
  CGameBoatGUI* rival = boat->GetRivalGUI();
  const SFrame start = DrawnScreen();
  const int shown = rival->GetShownValue();
  rival->SetValueNow(11);
  const std::vector<SDigitQuad> digits = rival->GetDigitQuads();
  const SFrame old = DrawnScreen();
  rival->SetValueNow(0);
  const SFrame zero = DrawnScreen();
  rival->SetValueNow(shown);
  ASSERT_EQ(digits.size(), 2u);
  for (const SDigitQuad& digit : digits) {
    const SPixelRect place = Inner(PixelRect(digit.rect, start), 0.8f, 0.8f);
    EXPECT_TRUE(Covers(old, start, place, 0.05f)) << "the last race's 11 on the start screen";
    EXPECT_FALSE(Covers(zero, start, place, 0.01f)) << "the start screen's rival counter not at 0";
  }
  EXPECT_EQ(shown, 0);
}

// From the main menu: the money goes into hi-score table 4 with a name, then the
// final screen "forscore" whose last choice leaves for the main menu.
TEST_F(BoatRace, ScorePlayEntersTableFourWithANameAndOffersTheFinalScreen) {
  CHiScoreTable table;
  const int scores[5] = {3000, 2000, 1500, 1000, 500};
  for (int row = 0; row < 5; ++row)
    table.SetScore(row, scores[row]);
  StoreHiScoreTable(CBoat::HISCORE_TABLE, table);
  CBoat* boat = EnterAndStart("MainMenu");
  ASSERT_NE(boat, nullptr);
  EXPECT_FALSE(boat->IsStoryRace());
  EXPECT_STREQ(boat->GetFinalChoiceSet(), "forscore");
  SetDrawing(false);
  PickLilies(boat, 7);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  EXPECT_EQ(Wallet(), 1592);  // paid in score play too
  ASSERT_TRUE(CountToTheEnd(boat));
  Run(1);
  EXPECT_STREQ(CHintMessage::GetInstance()->GetText(),
               CPhraseManager::GetInstance()->GetPhrase("presstocontinue"));
  PressNow("Menu", "Select");
  ASSERT_EQ(boat->GetState(), CBoat::STATE_HISCORE);
  ASSERT_TRUE(boat->GetHiScoreScreen()->IsEnteringName());
  EXPECT_EQ(boat->GetHiScoreScreen()->GetEntryRow(), 2);
  for (int key : {int{'R'}, int{'O'}, int{'W'}, kBoatRaceReturn}) {
    Script().PressKey(key, FrameIndex());
    Run(2);
  }
  Run(1);
  ASSERT_TRUE(boat->GetFinalScreen()->IsActive());
  // The score goes in above 1500, which moves down with the rows below it; 500 drops out.
  const CHiScoreTable saved = Table(CBoat::HISCORE_TABLE);
  EXPECT_EQ(saved.GetScore(0), 3000);
  EXPECT_EQ(saved.GetScore(1), 2000);
  EXPECT_EQ(saved.GetScore(2), 1592);
  EXPECT_EQ(saved.GetScore(3), 1500);
  EXPECT_EQ(saved.GetScore(4), 1000);
  EXPECT_EQ(std::string(saved.GetEntry(2)->name, 3), "ROW");
  SetDrawing(true);
  const std::vector<uint32_t> pixels = DrawnFrame();
  ASSERT_EQ(pixels.size(), 800u * 600u);
  // The selected choice has its pale yellow pointer beside it, over the darkened race.
  const int pointer = static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r > 0xE8 && g > 0xD0 && g < 0xF0 && b > 0x60 && b < 0x98;
  }));
  EXPECT_GT(pointer, 30) << "the choices' pointer";
  PressNow("Menu", "Down");
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 400));
}

// The final screen of score play: choice 0 saves and stays, choice 1 fades out and
// lays out a new race with the hi-score screen gone and both counters at 0 on its
// start screen (the rival's 8 of the last race not carried over).
TEST_F(BoatRace, ScorePlaysFirstChoiceSavesAndItsSecondRacesAgain) {
  std::remove("Halvereen.sav");
  CBoat* boat = EnterAndStart("MainMenu");
  ASSERT_NE(boat, nullptr);
  SetDrawing(false);
  PickLilies(boat, 4);
  ASSERT_TRUE(CountToTheEnd(boat));
  Run(1);
  PressNow("Menu", "Select");
  ASSERT_EQ(boat->GetState(), CBoat::STATE_HISCORE);
  while (boat->GetHiScoreScreen()->IsEnteringName() && FrameIndex() < 100000) {
    Script().PressKey(kBoatRaceReturn, FrameIndex());
    Run(2);
  }
  Run(1);
  ASSERT_TRUE(boat->GetFinalScreen()->IsActive());
  PressNow("Menu", "Select");
  EXPECT_TRUE(std::ifstream("Halvereen.sav").good());
  EXPECT_EQ(boat->GetState(), CBoat::STATE_HISCORE);
  EXPECT_TRUE(boat->GetFinalScreen()->IsActive());
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(boat->GetState(), CBoat::STATE_RESTART);
  EXPECT_FALSE(boat->GetHiScoreScreen()->IsActive());
  ASSERT_TRUE(RunUntil([&] { return boat->GetState() == CBoat::STATE_WAIT_START; }, 400));
  EXPECT_FALSE(boat->GetFinalScreen()->IsActive());
  EXPECT_EQ(boat->GetLilyField().CountActive(), 12);
  EXPECT_EQ(boat->GetPlayerBoat()->GetLilies(), 0);
  EXPECT_EQ(boat->GetPlayerGUI()->GetShownValue(), 0);
  EXPECT_EQ(boat->GetRivalGUI()->GetShownValue(), 0);
  EXPECT_TRUE(Manager()->IsCurrentMode("Boat"));
}

// Score play from the chapter page with every screen left standing 1,200 frames
// (20 s) before it is answered: the reward panel, the name entry, the final screen
// (save, play again, and after a second race leave), the pause menu and its leave
// question. Each lays its texts out anew every frame, so none runs out of room for
// them; the last held frame of the final screen is drawn with its choices on it.
TEST_F(BoatRace, EveryScreenHeldOpenTwelveHundredFramesThenEachChoiceTaken) {
  constexpr int kHeld = 1200;
  StoreHiScoreTable(CBoat::HISCORE_TABLE, CHiScoreTable());
  CBoat* boat = EnterFromChapters<CBoat>(CBoat::NAME);
  ASSERT_NE(boat, nullptr);
  ASSERT_STREQ(boat->GetFinalChoiceSet(), "forscore");
  SetDrawing(false);
  auto screens = [&] {
    boat->GetRewardPanel()->Render();
    if (boat->GetFinalScreen()->IsActive())
      boat->GetFinalScreen()->Render();
    if (boat->GetHiScoreScreen()->IsActive())
      boat->GetHiScoreScreen()->Render();
    if (boat->GetPause().IsActive())
      boat->GetPause().Render();
  };
  auto raceToTheFinalScreen = [&] {
    ASSERT_EQ(boat->GetState(), CBoat::STATE_WAIT_START);
    PressNow("Menu", "Select");
    ASSERT_EQ(boat->GetState(), CBoat::STATE_RACE);
    PickLilies(boat, 7);
    ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
    HoldOpen(kHeld, screens);
    ASSERT_TRUE(boat->GetRewardPanel()->IsDone());
    PressNow("Menu", "Select");
    ASSERT_EQ(boat->GetState(), CBoat::STATE_HISCORE);
    bool byReturn = false;
    HoldNameEntryThenFinalScreen(*boat->GetHiScoreScreen(), *boat->GetFinalScreen(), kHeld, screens, &byReturn);
    EXPECT_TRUE(byReturn);
  };
  raceToTheFinalScreen();
  ASSERT_FALSE(HasFatalFailure());
  // The last held frame drawn whole: the choices' white letters over the darkened lake.
  ExpectFinalChoicesDrawn();
  // Save and stay; then race again.
  PressNow("Menu", "Select");
  ASSERT_TRUE(boat->GetFinalScreen()->IsActive());
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(boat->GetState(), CBoat::STATE_RESTART);
  ASSERT_TRUE(RunUntil([&] { return boat->GetState() == CBoat::STATE_WAIT_START; }, 400));
  PressNow("Menu", "Select");
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RACE);

  // The pause menu held, resumed; held again with its leave question, answered no.
  HoldPauseThenItsLeaveQuestion(boat->GetPause(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());

  // The second race ends on the final screen too, and its last choice leaves.
  PickLilies(boat, 7);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  ASSERT_TRUE(CountToTheEnd(boat));
  PressNow("Menu", "Select");
  ASSERT_EQ(boat->GetState(), CBoat::STATE_HISCORE);
  NameThenLeaveForTheMainMenu(*boat->GetHiScoreScreen(), *boat->GetFinalScreen());
}

// The pause's leave question, in score play ("Exit-MainMenu") and in a race from
// the world ("Exit-Wendamor"): its own picture with the question in white letters,
// and Yes and No, the selected one pulsing up to its full colour while the other
// rests at half; Left moves the selection to Yes, and Yes leaves.
TEST_F(BoatRace, ThePausesLeaveQuestionShowsTheQuestionAndBothButtonsWithTheSelection) {
  for (const char* from : {"MainMenu", "World"}) {
    SCOPED_TRACE(from);
    CBoat* boat = EnterAndStart(from);
    ASSERT_NE(boat, nullptr);
    SetDrawing(false);
    PressNow("Common", "Pause");
    PressNow("Menu", "Up");
    PressNow("Menu", "Select");
    ASSERT_TRUE(boat->GetPause().IsConfirmingExit());
    const CExitScreen* box = boat->GetPause().GetExitScreen();
    auto showing = [&](int selected) {
      const int other = 1 - selected;
      EXPECT_TRUE(RunUntil(
          [&] {
            return CExitScreen::ButtonAlpha(box->GetButton(selected).phase) >= 124 &&
                   CExitScreen::ButtonAlpha(box->GetButton(other).phase) <= 66;
          },
          120));
      return ReadQuestionBox(DrawnFrame(), kLeaveQuestionBox);
    };
    SQuestionBoxPixels shown = showing(CExitScreen::ANSWER_NO);
    ExpectQuestionWithNoSelected(shown, 300);
    PressNow("Menu", "Left");
    ASSERT_EQ(box->GetChoice(), CExitScreen::ANSWER_YES);
    shown = showing(CExitScreen::ANSWER_YES);
    EXPECT_GT(shown.maxGreen, 220) << "Yes, selected";
    EXPECT_GT(shown.maxRed, 100) << "No";
    EXPECT_LT(shown.maxRed, 180) << "No, at rest";
    PressNow("Menu", "Select");
    EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(from); }, 400));
  }
}

// The race's pause lists the oars' keys, not the world's walking keys: each row's
// text beside its key's picture (Q, A, E, D), drawn left of the row, and the Esc line.
TEST_F(BoatRace, ThePauseListsTheOarsWithTheirKeyPictures) {
  CBoat* boat = EnterAndStart("MainMenu");
  ASSERT_NE(boat, nullptr);
  SetDrawing(false);
  PressNow("Common", "Pause");
  ASSERT_TRUE(boat->GetPause().IsActive());
  const CPauseScreen* screen = boat->GetPause().GetScreen();
  const struct {
    const char* text;
    const char* picture;
  } oars[] = {{"Left oar: pull (alone: bow right)", "KeyQ"},
              {"Left oar: push back", "KeyA"},
              {"Right oar: pull (alone: bow left)", "KeyE"},
              {"Right oar: push back", "KeyD"}};
  ASSERT_EQ(screen->GetRowCount(), 5);
  const std::vector<uint32_t> pixels = DrawnFrame();
  ASSERT_EQ(pixels.size(), 800u * 600u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(oars[i].text);
    const CPauseScreen::SBindRow& row = screen->GetRow(i);
    EXPECT_EQ(row.description, oars[i].text);
    ASSERT_EQ(row.kind, 1);
    CTexRes* picture = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, oars[i].picture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(row.pictures[0], picture->m_pTexture);
    // The key cap's light face just left of x 1968 on the row's line.
    EXPECT_GT(KeyCapTexelsOfRow(pixels, *screen, i), 5);
  }
  EXPECT_EQ(screen->GetRow(4).kind, 0);
}

// Each race rocks its boats from the start of its own rocking: a race entered after
// another in the same program, its boats at rest, sways on the water as the first
// one did, frame for frame, however long the first one ran.
TEST_F(BoatRace, ARaceAfterAnotherRocksAsTheFirstDid) {
  // The sway of the player's hull a few frames into a race: its drawn rotation
  // against its heading.
  auto sway = [this](int firstFrames) {
    std::vector<float> rock;
    CBoat* boat = EnterAndStart("MainMenu");
    if (!boat)
      return rock;
    SetDrawing(false);
    Run(firstFrames);
    const QMatrix& r = boat->GetPlayerBoat()->GetModel()->m_mRotation;
    const QMatrix& h = boat->GetPlayerBoat()->GetHeading();
    const float rows[3][3] = {{r._11, r._12, r._13}, {r._21, r._22, r._23}, {r._31, r._32, r._33}};
    const float heading[3][3] = {{h._11, h._12, h._13}, {h._21, h._22, h._23}, {h._31, h._32, h._33}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        rock.push_back(rows[i][0] * heading[j][0] + rows[i][1] * heading[j][1] + rows[i][2] * heading[j][2]);
    return rock;
  };
  const std::vector<float> first = sway(10);
  ASSERT_EQ(first.size(), 9u);
  EXPECT_GT(std::fabs(first[7]) + std::fabs(first[2]), 1e-4f) << "the hull sways";
  Run(437);  // the first race goes on a while
  const std::vector<float> second = sway(10);
  ASSERT_EQ(second.size(), 9u);
  for (size_t i = 0; i < 9; ++i)
    EXPECT_NEAR(second[i], first[i], 1e-5f) << "element " << i;
}

// Before the start the pause key opens nothing; in the race it does, and its leave
// choice leaves.
TEST_F(BoatRace, NoPauseBeforeTheStart) {
  CBoat* boat = Enter<CBoat>(CBoat::NAME, "World");
  ASSERT_NE(boat, nullptr);
  PressNow("Common", "Pause");
  EXPECT_FALSE(boat->GetPause().IsActive());
  EXPECT_EQ(boat->GetState(), CBoat::STATE_WAIT_START);
  const QVec3 rival = boat->GetRivalBoat()->GetBoatPosition();
  Run(30);
  const QVec3 moved = boat->GetRivalBoat()->GetBoatPosition() - rival;
  EXPECT_EQ(Vec3Length(&moved), 0.0f);  // the rival waits for the start
  PressNow("Menu", "Select");
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RACE);
  PressNow("Common", "Pause");
  ASSERT_TRUE(boat->GetPause().IsActive());
  const QVec3 still = boat->GetPlayerBoat()->GetBoatPosition();
  Run(20);
  const QVec3 drift = boat->GetPlayerBoat()->GetBoatPosition() - still;
  EXPECT_EQ(Vec3Length(&drift), 0.0f);
  ConfirmLeaveFromPause(boat->GetPause());
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("World"); }, 400));
  EXPECT_EQ(g_bGamePaused, 0);
}

// A real race on the keys: the pilot rows for the nearest lily against the rival
// to the end; the panel, the result and the wallet follow from the count.
TEST_F(BoatRace, PilotRowsARaceToItsEnd) {
  Seed(3);
  CBoat* boat = EnterAndStart("MainMenu");
  ASSERT_NE(boat, nullptr);
  const int wallet = Wallet();
  SetDrawing(false);
  Clock().SetDelta(0.1);
  ASSERT_TRUE(PilotToTheEnd(boat, 6000)) << boat->GetPlayerBoat()->GetLilies() << " and "
                                          << boat->GetRivalBoat()->GetLilies() << " after " << FrameIndex();
  const int n = boat->GetPlayerBoat()->GetLilies();
  std::printf("pilot %d, rival %d, %d frames\n", n, boat->GetRivalBoat()->GetLilies(), FrameIndex());
  EXPECT_EQ(n + boat->GetRivalBoat()->GetLilies(), 12);
  EXPECT_GT(n, 0);
  EXPECT_TRUE(boat->HasPlayerWon());
  EXPECT_EQ(Wallet(), wallet + CBoat::RaceMoney(n));
  EXPECT_EQ(CGameResults::GetInstance()->GetResult("Boat"), n);
  EXPECT_EQ(boat->GetPlayerGUI()->GetPendingValue(), n);
}

// What the player sees of the race: the hull as drawn (its model's box in the
// water plane, turned with the boat) and the lilies' round pads (their model's
// width at the lily's scale).
class BoatRaceAsDrawn : public BoatRace {
 protected:
  // The race from the main menu's chapter list, started with Select.
  CBoat* StartFromTheChapterList() {
    auto* boat = EnterFromChapters<CBoat>(CBoat::NAME);
    if (!boat)
      return nullptr;
    PressNow("Menu", "Select");
    EXPECT_EQ(boat->GetState(), CBoat::STATE_RACE);
    SetDrawing(false);
    Clock().SetDelta(0.05);
    return boat;
  }
  // A point in the water plane in the hull's own axes (x to its right, y toward
  // its stern).
  static void ToHull(const CMovingBoat* boat, const QVec3& point, float* x, float* y) {
    const CModelInstance* hull = boat->GetModel();
    const QMatrix& r = hull->m_mRotation;
    const float dx = point.x - hull->m_vPosition.x, dy = point.y - hull->m_vPosition.y;
    *x = dx * r._11 + dy * r._12;
    *y = dx * r._21 + dy * r._22;
  }
  static bool HullOverPad(const CMovingBoat* boat, const CLily* lily) {
    const CModel* hull = boat->GetModel()->m_pModel;
    const CModelInstance* pad = lily->GetModel()->GetModel();
    float x, y;
    ToHull(boat, lily->GetCentre(), &x, &y);
    const float dx = x - std::clamp(x, hull->m_vBoxMin.x, hull->m_vBoxMax.x);
    const float dy = y - std::clamp(y, hull->m_vBoxMin.y, hull->m_vBoxMax.y);
    const float radius = 0.5f * (pad->m_pModel->m_vBoxMax.x - pad->m_pModel->m_vBoxMin.x) * pad->m_vScale.x;
    return dx * dx + dy * dy < radius * radius;
  }
  // The hull's corners in the world's water plane.
  static std::vector<QVec3> HullCorners(const CMovingBoat* boat) {
    const CModelInstance* hull = boat->GetModel();
    const QMatrix& r = hull->m_mRotation;
    std::vector<QVec3> corners;
    for (float x : {hull->m_pModel->m_vBoxMin.x, hull->m_pModel->m_vBoxMax.x})
      for (float y : {hull->m_pModel->m_vBoxMin.y, hull->m_pModel->m_vBoxMax.y})
        corners.push_back(QVec3(hull->m_vPosition.x + x * r._11 + y * r._21,
                                hull->m_vPosition.y + x * r._12 + y * r._22, 0));
    return corners;
  }
  // Whether a point of the water plane lies on the shore's grass: outside the ring
  // of 32 straight edges where the grass begins.
  static bool OnTheGrass(const QVec3& p) {
    const float inner = (BOAT_LAKE_RADIUS + BOAT_SHORE_MARGIN) * std::cos(3.14159265f / 32);
    for (int i = 0; i < 32; ++i) {
      const float a = 6.2831853f * (i + 0.5f) / 32;
      if (p.x * std::cos(a) + p.y * std::sin(a) > inner)
        return true;
    }
    return false;
  }
};

// The README's way to a lily, on the Boat keys from the chapter list: row up to the
// nearest lily; near it, row in while its pollen drifts away from the boat (the
// side its swirl leaves calm), else let the oars rest until the swirl has turned.
// A hull drawn over any part of a pad has picked that lily in the same frame, and
// the player's first lily is picked so.
TEST_F(BoatRaceAsDrawn, AHullRowedOntoAPadPicksIt) {
  Seed(3);
  CBoat* boat = StartFromTheChapterList();
  ASSERT_NE(boat, nullptr);
  CMovingBoat* player = boat->GetPlayerBoat();
  CLilyField& field = boat->GetLilyField();
  int frames = 0;
  for (; frames < 6000 && player->GetLilies() == 0; ++frames) {
    const QVec3 at = player->GetBoatPosition();
    const CLily* lily = field.FindNearest(at, nullptr);
    const QVec3 from = at - lily->GetCentre(), drift = lily->GetSwirlDirection() * -1.0f;
    const float distance = std::hypot(from.x, from.y);
    const bool driftsAway = from.x * drift.x + from.y * drift.y < -0.5f * distance;
    if (distance > 350 || driftsAway)
      PilotFrame(boat, 0.3f);
    else
      Step();
    for (int i = 0; i < CLilyField::LILY_COUNT; ++i)
      ASSERT_FALSE(field.IsActive(i) && HullOverPad(player, field.GetLily(i)))
          << "the hull lies over lily " << i << " unpicked, "
          << std::hypot(field.GetLily(i)->GetCentre().x - player->GetBoatPosition().x,
                        field.GetLily(i)->GetCentre().y - player->GetBoatPosition().y)
          << " units from the boat, after " << frames << " frames";
  }
  EXPECT_EQ(player->GetLilies(), 1) << "after " << frames << " frames";
  Run(2);
  EXPECT_EQ(boat->GetPlayerGUI()->GetPendingValue(), 1);
}

// Rowed straight on until the shore stops it, the hull stays on the water, short of
// the grass; four strokes backward then take it off the shore.
TEST_F(BoatRaceAsDrawn, TheShoreStopsTheHullOnTheWaterAndRowingBackFreesIt) {
  Seed(3);
  CBoat* boat = StartFromTheChapterList();
  ASSERT_NE(boat, nullptr);
  CMovingBoat* player = boat->GetPlayerBoat();
  auto radius = [&] { return std::hypot(player->GetBoatPosition().x, player->GetBoatPosition().y); };
  auto row = [&](const char* left, const char* right, int strokes) {
    for (int k = 0; k < strokes; ++k) {
      Script().Hold("Boat", left, FrameIndex(), FrameIndex() + 20);
      Script().Hold("Boat", right, FrameIndex(), FrameIndex() + 20);
      for (int f = 0; f < 22; ++f) {
        Step();
        for (const QVec3& corner : HullCorners(player))
          ASSERT_FALSE(OnTheGrass(corner)) << "a hull corner on the grass at " << corner.x << ", " << corner.y;
      }
    }
  };
  row("LeftForward", "RightForward", 60);
  const float atTheShore = radius();
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RACE);
  EXPECT_GT(atTheShore, BOAT_LAKE_RADIUS * std::cos(3.14159265f / 32) - 60);
  // Four strokes back take it off.
  row("LeftBackward", "RightBackward", 4);
  EXPECT_LT(radius(), atTheShore - 50);
}

// A race rowed by what the screen shows, from the chapter list: the player makes
// for the nearest lily in the race camera's view (within its picture's width and
// the lilies' sight of 2000 units, beyond which a pad is not drawn); with none in
// sight, for the nearest flower on the map. Both oars row while the pad lies
// within 0.3 radians of the bow, else the one oar that turns the bow toward it.
class BoatRaceBySight : public BoatRaceAsDrawn {
 protected:
  // The nearest active lily the race camera shows, or none.
  static const CLily* NearestInView(CBoat* boat) {
    CQWCamera& camera = boat->GetMainCamera();
    QVec3 forward;
    camera.GetDirection(&forward);
    const float along = std::hypot(forward.x, forward.y);
    const float halfWidth = std::atan(std::tan(camera.GetFov() * 3.14159265f / 360) * 4 / 3);
    const CLily* best = nullptr;
    float bestDistance = 2000;  // the lily model's "VisibleDistance"
    for (int i = 0; i < CLilyField::LILY_COUNT; ++i) {
      const CLily* lily = boat->GetLilyField().GetLily(i);
      if (!boat->GetLilyField().IsActive(i))
        continue;
      const QVec3 to = lily->GetCentre() - camera.GetPosition();
      const float distance = std::hypot(to.x, to.y);
      const float cosine = (to.x * forward.x + to.y * forward.y) / (distance * along);
      if (cosine > std::cos(halfWidth) && distance < bestDistance) {
        best = lily;
        bestDistance = distance;
      }
    }
    return best;
  }
  void ExpectWonBySight(CBoat* boat) {
    int inView = 0;
    ASSERT_TRUE(RowBySight(boat, 20000, &inView));
    const int pilot = boat->GetPlayerBoat()->GetLilies(), rival = boat->GetRivalBoat()->GetLilies();
    EXPECT_EQ(pilot + rival, 12);
    EXPECT_GT(pilot, rival);
    EXPECT_GT(inView, FrameIndex() / 2) << "frames rowed toward a pad in sight";
    EXPECT_TRUE(boat->HasPlayerWon());
    EXPECT_EQ(boat->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
  }
  // Rows the race to its end by sight; false when it did not end. Counts the
  // frames rowed toward a lily in view.
  bool RowBySight(CBoat* boat, int maxFrames, int* inView) {
    CMovingBoat* player = boat->GetPlayerBoat();
    for (int f = 0; f < maxFrames && boat->GetState() == CBoat::STATE_RACE; ++f) {
      const CLily* target = NearestInView(boat);
      *inView += target != nullptr;
      if (!target)
        target = boat->GetLilyField().FindNearest(player->GetBoatPosition(), nullptr);
      PilotFrame(boat, 0.3f, &target->GetCentre());
    }
    return boat->GetState() == CBoat::STATE_RESULT;
  }
};

// From the chapter list (score play) and from the world (the story race, where 5
// lilies or fewer would fail): rowed by sight, most of the way toward a pad on
// screen, the race is won against the rival, with the stamp "excellent".
TEST_F(BoatRaceBySight, FromTheChapterListThePadsInSightWinTheRace) {
  Seed(3);
  CBoat* boat = StartFromTheChapterList();
  ASSERT_NE(boat, nullptr);
  EXPECT_FALSE(boat->IsStoryRace());
  ExpectWonBySight(boat);
}

TEST_F(BoatRaceBySight, FromTheWorldThePadsInSightWinTheStoryRace) {
  Seed(3);
  CBoat* boat = EnterAndStart("World");
  ASSERT_NE(boat, nullptr);
  EXPECT_TRUE(boat->IsStoryRace());
  SetDrawing(false);
  Clock().SetDelta(0.05);
  ExpectWonBySight(boat);
}

using BoatRaceDeathTest = BoatRace;

TEST_F(BoatRaceDeathTest, ActionButtonAndChoicesOutsideTheSetAreFatal) {
  // The race's music streams on a thread of its own: the program is started anew for
  // each death test instead of forked with it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CBoat* boat = EnterAndStart("World", 1);
  ASSERT_NE(boat, nullptr);
  CMiniGame* mode = boat;  // the base's slot reaches the race's own
  EXPECT_EXIT(mode->InitActionButton(), testing::ExitedWithCode(1), "Action button inicialization not implemented");
  SetDrawing(false);
  PickLilies(boat, 3);
  ASSERT_TRUE(CountToTheEnd(boat));
  Run(1);
  ASSERT_TRUE(boat->GetFinalScreen()->IsActive());
  boat->GetFinalScreen()->GetChoiceList()->Select(2);
  EXPECT_EXIT(PressNow("Menu", "Select"), testing::ExitedWithCode(1), "Too many choices :\\)");
}

// The race does not load without the lily icon of the minimap or without its
// level (the manager then stops the game with its report).
class BoatRaceLoad : public CMiniGameBench {
 protected:
  static std::filesystem::path DataFile(const char* name) {
    std::string path = name;
    for (char& c : path)
      c = c == '\\' ? '/' : c;
    return std::filesystem::current_path() / "QW_BigFile" / path;
  }
  // The race's load as the manager runs it, the main menu's engine up and its
  // pictures' folder left behind, as a switch leaves it.
  void ExpectNoRace() {
    ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false));
    FinishFade();
    g_pTextureManager->SetPathPrefix("");
    CBoat boat;
    EXPECT_FALSE(boat.Load());
    boat.Unload();
  }
};

TEST_F(BoatRaceLoad, WithoutTheLevel) {
  const auto level = DataFile(BOAT_LEVEL_FILE);
  std::filesystem::rename(level, level.string() + ".away");
  ExpectNoRace();
  std::filesystem::rename(level.string() + ".away", level);
}

TEST_F(BoatRaceLoad, WithoutTheFlower) {
  const auto list = DataFile(BOAT_RES_LIST);
  std::ifstream in(list, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  std::string without;
  size_t from = 0;
  for (size_t end = bytes.find('\n'); end != std::string::npos; from = end + 1, end = bytes.find('\n', from)) {
    const std::string line = bytes.substr(from, end + 1 - from);
    if (line.find("\"flower\"") == std::string::npos)
      without += line;
  }
  without += bytes.substr(from);
  ASSERT_NE(without, bytes);
  std::ofstream(list, std::ios::binary | std::ios::trunc) << without;
  ExpectNoRace();
  std::ofstream(list, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

namespace {

// The pixels two frames differ in (by 48 over the three channels), as a mask.
std::vector<bool> Changed(const SFrame& a, const SFrame& b) {
  std::vector<bool> changed(a.pixels.size(), false);
  if (b.pixels.size() != a.pixels.size())
    return changed;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    int d = 0;
    for (int shift : {16, 8, 0})
      d += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) - static_cast<int>((b.pixels[i] >> shift) & 0xFF));
    changed[i] = d >= 48;
  }
  return changed;
}

// The rival's crew as drawn: the frame against one drawn with Oli and Ailo taken
// off the lake. What they add is a body in the boat, every row from the top of a
// head down to the hull drawn, no parts hanging apart in the air.
void ExpectRivalCrewDrawnWhole(CAIMovingBoat* rival, const char* where) {
  const SFrame with = DrawnScreen();
  COarsman* oli = rival->GetOarsman();
  CBoatAilo* ailo = rival->GetAilo();
  ASSERT_TRUE(oli && ailo);
  QVec3 oliAt, ailoAt;
  oli->GetPosition(&oliAt);
  ailo->GetPosition(&ailoAt);
  oli->SetPosition(oliAt + QVec3(0, 0, -100000));
  ailo->SetPosition(ailoAt + QVec3(0, 0, -100000));
  const SFrame without = DrawnScreen();
  oli->SetPosition(oliAt);
  ailo->SetPosition(ailoAt);
  const std::vector<bool> changed = Changed(with, without);
  int count = 0, top = with.height, bottom = -1;
  std::vector<bool> row(static_cast<size_t>(with.height), false);
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x)
      if (changed[static_cast<size_t>(y) * static_cast<size_t>(with.width) + static_cast<size_t>(x)]) {
        ++count, row[static_cast<size_t>(y)] = true;
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GT(count, with.height * with.height / 2000) << "the rival's crew drawn, " << where;
  int gap = 0;
  for (int y = top; y <= bottom; ++y)
    gap += !row[static_cast<size_t>(y)];
  EXPECT_EQ(gap, 0) << "rows between " << top << " and " << bottom << " with nothing of the crew, " << where;
}

// The race's map draws nothing where the end's stamp goes: the map shown and hidden
// (the stamp off in both) differ nowhere in the stamp's place.
void ExpectMapClearOfTheStamp(CBoat* boat, const char* where) {
  CRewardPanel& panel = *boat->GetRewardPanel();
  CCenteredMiniMap& map = *boat->GetMiniMap();
  const int rating = panel.GetRating();
  panel.SetRating(-1);
  const SFrame shown = DrawnScreen();
  map.Hide();
  map.Update(1.0f);
  const SFrame hidden = DrawnScreen();
  map.Show();
  map.Update(1.0f);
  panel.SetRating(rating);
  const SPixelRect stamp = PixelRect(CentredScreenRect(CRewardPanel::kStampSize[rating][0],
                                                       CRewardPanel::kStampSize[rating][1], CRewardPanel::kStampRaise),
                                     shown);
  const std::vector<bool> changed = Changed(shown, hidden);
  int drawn = 0, overStamp = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      const bool c = changed[static_cast<size_t>(y) * static_cast<size_t>(shown.width) + static_cast<size_t>(x)];
      drawn += c;
      overStamp += c && x >= stamp.x0 && x < stamp.x1 && y >= stamp.y0 && y < stamp.y1;
    }
  EXPECT_GT(drawn, shown.height * shown.height / 400) << "the map drawn, " << where;
  EXPECT_EQ(overStamp, 0) << "map pixels in the stamp's place, from row " << stamp.y0 << ", " << where;
}

// Each boat's mark on the race's map: drawn where the map puts its boat (the icon's
// place through the map's own layout) and pointing the way its hull as drawn goes
// (the bow's way, against the facing axis).
void ExpectMarksPointTheBoatsWays(CBoat* boat, const char* where) {
  const SFrame frame = DrawnScreen();
  CCenteredMiniMap& map = *boat->GetMiniMap();
  CScreenRect mapRect;
  map.GetMapRect(&mapRect);
  const struct {
    const char* icon;
    CMovingBoat* boat;
    bool (*colour)(int r, int g, int b);
  } marks[] = {{CBoat::PLAYER_ICON, boat->GetPlayerBoat(), IsPlayerMarkColour},
               {CBoat::RIVAL_ICON, boat->GetRivalBoat(), IsRivalMarkColour}};
  for (const auto& mark : marks) {
    const CMiniMapIcon* icon = nullptr;
    for (int i = 0; i < map.GetIconCount(); ++i)
      if (std::strcmp(map.GetIcon(i)->m_szName, mark.icon) == 0)
        icon = map.GetIcon(i);
    ASSERT_NE(icon, nullptr) << mark.icon;
    CScreenRect iconRect;
    map.GetIconRect(mapRect, *icon, &iconRect);
    const SPixelRect place = PixelRect(iconRect, frame);
    const QMatrix& hull = mark.boat->GetModel()->m_mRotation;  // the hull as drawn
    const QVec3 way(-hull._21, -hull._22, 0);
    const float length = std::hypot(way.x, way.y);
    ASSERT_GT(length, 0.5f);
    const SBoatMarkPlace expected{mark.icon,
                                  mark.colour,
                                  0.5f * static_cast<float>(place.x0 + place.x1),
                                  0.5f * static_cast<float>(place.y0 + place.y1),
                                  0.5f * static_cast<float>(place.x1 - place.x0),
                                  way.x / length,
                                  -way.y / length};
    ExpectBoatMarkPointsItsWay(frame.pixels, frame.width, frame.height, expected, where);
  }
}

// The player's crew (Luna, Artus and the oars) as drawn: the frame against one drawn
// with them taken off the lake differs nowhere on the map's picture (the lake's disc
// with its rim, in the middle of the map's square), so no figure shows through the
// see-through map.
void ExpectCrewClearOfTheMap(CBoat* boat, const char* where) {
  CMovingBoat* player = boat->GetPlayerBoat();
  std::vector<CAnimatedObj*> crew = {&player->GetComboOar(), player->GetOarsman()};
  for (int i = 0; i < 7; ++i)
    crew.push_back(player->GetGirl().GetPart(i));
  const SFrame with = DrawnScreen();
  std::vector<QVec3> at(crew.size());
  for (size_t i = 0; i < crew.size(); ++i) {
    ASSERT_NE(crew[i], nullptr);
    crew[i]->GetPosition(&at[i]);
    crew[i]->SetPosition(at[i] + QVec3(0, 0, -100000));
  }
  const SFrame without = DrawnScreen();
  for (size_t i = 0; i < crew.size(); ++i)
    crew[i]->SetPosition(at[i]);
  CScreenRect mapRect;
  boat->GetMiniMap()->GetMapRect(&mapRect);
  const SPixelRect map = PixelRect(mapRect, with);
  const float cx = 0.5f * static_cast<float>(map.x0 + map.x1), cy = 0.5f * static_cast<float>(map.y0 + map.y1);
  const float radius = static_cast<float>(map.x1 - map.x0) * (BOAT_LAKE_RADIUS + BOAT_MAP_RIM) / BOAT_LAKE_GRID;
  const std::vector<bool> changed = Changed(with, without);
  int drawn = 0, inMap = 0;
  for (int y = 0; y < with.height; ++y)
    for (int x = 0; x < with.width; ++x) {
      const bool c = changed[static_cast<size_t>(y) * static_cast<size_t>(with.width) + static_cast<size_t>(x)];
      drawn += c;
      inMap += c && std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) < radius;
    }
  EXPECT_GT(drawn, with.height * with.height / 400) << "the crew drawn, " << where;
  EXPECT_EQ(inMap, 0) << "crew pixels on the map's picture (rows " << map.y0 << " to " << map.y1 << "), " << where;
}

// The story race as the player sees it at each of the player's screen sizes: the
// lake at the start with both boats' marks on its map, the pause held open, the player's boat beside the rival's,
// and the end with its stamp.
using BoatRaceScreens = CScreensRun<BoatRace>;

TEST_P(BoatRaceScreens, TheLakeThePauseTheRivalAndTheStampShow) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CBoat* boat = EnterAndStart("World");
  ASSERT_NE(boat, nullptr);
  SetDrawing(false);
  const SFrame start = DrawnScreen();
  EXPECT_TRUE(HasNoFlatRegion(start)) << "start";
  ExpectBoatMarksOnMap(start.pixels, start.width, start.height, GetParam().name);
  ExpectMarksPointTheBoatsWays(boat, GetParam().name);
  // The hulls as drawn turned their own ways (radians about z, the player's and the
  // rival's), twice: each mark still sits on its boat and points its boat's way.
  CModelInstance* hulls[] = {boat->GetPlayerBoat()->GetModel(), boat->GetRivalBoat()->GetModel()};
  const QMatrix drawn[] = {hulls[0]->m_mRotation, hulls[1]->m_mRotation};
  const float turns[][2] = {{0.6f, 2.8f}, {-2.2f, -0.9f}};
  for (const auto& turn : turns) {
    for (int i = 0; i < 2; ++i)
      MatrixRotationZ(&hulls[i]->m_mRotation, turn[i]);
    ExpectMarksPointTheBoatsWays(boat, GetParam().name);
  }
  for (int i = 0; i < 2; ++i)
    hulls[i]->m_mRotation = drawn[i];
  HoldPauseAndLook(boat->GetPause());
  ASSERT_FALSE(HasFatalFailure());
  // Rowed beside the rival for a while: a boat's length to its side.
  CMovingBoat* player = boat->GetPlayerBoat();
  CMovingBoat* rival = boat->GetRivalBoat();
  for (int look = 0; look < 4; ++look) {
    Run(30);
    const QVec3 at = rival->GetBoatPosition(), facing = rival->GetFacing();
    player->SetPosition(at + QVec3(-facing.y, facing.x, 0) * 150.0f);
    player->SetVelocity(QVec3(0, 0, 0));
    Run(2);
    EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "beside the rival, look " << look;
  }
  // Behind the rival and a little to its side, looking at its crew.
  const QVec3 at = rival->GetBoatPosition(), facing = rival->GetFacing();
  player->SetPosition(at + facing * 400.0f + QVec3(-facing.y, facing.x, 0) * 120.0f);
  player->SetHeading(rival->GetHeading());
  player->SetVelocity(QVec3(0, 0, 0));
  Run(40);
  ExpectRivalCrewDrawnWhole(boat->GetRivalBoat(), GetParam().name);
  PickLilies(boat, 6);
  ASSERT_EQ(boat->GetState(), CBoat::STATE_RESULT);
  ExpectStampDrawn(DrawnScreen(), *boat->GetRewardPanel(), "end screen");
  ExpectMapClearOfTheStamp(boat, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Screens, BoatRaceScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace

namespace {

// A race rowed by hand as the guide tells a player, from the chapter list, at each
// of the player's screens: the player looks at the drawn frame, finds the nearest
// lily pad's pink flower on the water, and holds keys as a hand does, 0.3 s to 1 s a
// stroke: both oars for a full second while the flower sits in the middle of the
// picture, else the oar on the flower's side alone (the right one turns the bow
// left) and a pause while the camera swings round after the boat. With no flower in
// sight the bow turns left until one shows: nothing is rowed to blind, as a pad
// straight ahead stays in sight past Luna up to the boat. Nothing else of the race
// is read.
class BoatRaceByHand : public CScreensRun<BoatRace> {
 protected:
  static constexpr int kFullStroke = 20, kShortTap = 6, kLongTap = 10, kSettle = 10;  // frames of 0.05 s

  // A pixel of a lily's flower: pink, apart from the water, the sky, the pads' green,
  // the pollen's gold, the boats and their crews.
  static bool FlowerPink(uint32_t c) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return r > 140 && g * 2 < r && b > g + 40 && b < r;
  }
  // The nearest flower on the water (the lowest in the picture, below the map and
  // the counters): its column and row; false when none shows.
  static bool NearestFlower(const SFrame& frame, int* column, int* row) {
    const int top = frame.height * 3 / 10;
    int lowest = -1, lowestX = 0;
    for (int y = frame.height - 1; y >= top && lowest < 0; --y)
      for (int x = 0; x < frame.width; ++x)
        if (FlowerPink(frame.At(x, y))) {
          lowest = y, lowestX = x;
          break;
        }
    if (lowest < 0)
      return false;
    // The flower round that pixel: its pink pixels' middle.
    long sum = 0, count = 0;
    for (int y = std::max(top, lowest - frame.height / 20); y <= lowest; ++y)
      for (int x = std::max(0, lowestX - frame.width / 12); x < std::min(frame.width, lowestX + frame.width / 12); ++x)
        if (FlowerPink(frame.At(x, y)))
          sum += x, ++count;
    *column = static_cast<int>(sum / count);
    *row = lowest;
    return true;
  }
  // Keys held for `frames` frames, then let go.
  void Hold(bool left, bool right, int frames) {
    const int from = FrameIndex();
    if (left)
      Script().Hold("Boat", "LeftForward", from, from + frames);
    if (right)
      Script().Hold("Boat", "RightForward", from, from + frames);
    Run(frames + 1);
  }
  // The race entered from the chapter list with the seed 3 and started with Select,
  // undrawn, played on in 0.05 s frames until the camera is behind the boat and two
  // seconds more; null after a failure.
  CBoat* StartTheRaceFromChapters() {
    Seed(3);
    auto* boat = EnterFromChapters<CBoat>(CBoat::NAME);
    if (!boat) {
      ADD_FAILURE() << "the race did not start from the chapter list";
      return nullptr;
    }
    SetDrawing(false);
    PressNow("Menu", "Select");
    Clock().SetDelta(0.05);
    if (boat->GetState() != CBoat::STATE_RACE || !RunUntil([&] { return !boat->GetOrbitCamera().IsActive(); }, 400)) {
      ADD_FAILURE() << "no race behind the boat after Select";
      return nullptr;
    }
    Run(40);
    return boat;
  }
  // The race rowed by hand to its end; false when it did not end in `strokes`.
  bool RowByHand(CBoat* boat, int strokes) {
    for (int s = 0; s < strokes && boat->GetState() == CBoat::STATE_RACE; ++s) {
      const SFrame frame = DrawnScreen();
      int x = 0, y = 0;
      if (!NearestFlower(frame, &x, &y)) {
        Hold(false, true, kLongTap);
        Run(kSettle);
        continue;
      }
      const float off = static_cast<float>(x - frame.width / 2) / static_cast<float>(frame.width);
      if (std::fabs(off) < 0.05f) {
        Hold(true, true, kFullStroke);
        continue;
      }
      Hold(off > 0, off < 0, std::fabs(off) < 0.15f ? kShortTap : kLongTap);
      Run(kSettle);
    }
    return boat->GetState() == CBoat::STATE_RESULT;
  }
  // The orbiting shot looked at while it turns: `looks` frames drawn `apart` frames
  // apart, the player's crew clear of the map in each.
  void LookAtTheOrbitingShot(CBoat* boat, int looks, int apart, const char* shot) {
    for (int look = 0; look < looks; ++look) {
      ExpectCrewClearOfTheMap(boat, (std::string(shot) + " shot, look " + std::to_string(look) + ", " +
                                     GetParam().name).c_str());
      Run(apart);
    }
  }
  // Once the race camera is behind the boat: a pad laid straight ahead of the bow
  // shows its pink flower in the picture's middle column (a fiftieth of its width
  // to each side) at every distance from just beyond a pick's reach to 33 m, short
  // of where the lilies begin to fade (38 m); the pad goes back where it was. Luna,
  // seated in the stern, covers nothing of the middle of that column (half its
  // width): the frame drawn without her differs nowhere in it.
  void ExpectPadsStraightAheadSeen(CBoat* boat) {
    ASSERT_TRUE(RunUntil([&] { return !boat->GetOrbitCamera().IsActive(); }, 400));
    Run(60);
    CMovingBoat* player = boat->GetPlayerBoat();
    CLily* lily = boat->GetLilyField().FindNearest(player->GetBoatPosition(), nullptr);
    const QVec3 home = lily->GetCentre();
    for (float distance : {170.0f, 250.0f, 400.0f, 700.0f, 1000.0f, 1300.0f}) {
      lily->PlaceAt(player->GetBoatPosition() - player->GetFacing() * distance);
      const SFrame frame = DrawnScreen();
      int pink = 0;
      for (int y = frame.height * 3 / 10; y < frame.height; ++y)
        for (int x = frame.width / 2 - frame.width / 50; x <= frame.width / 2 + frame.width / 50; ++x)
          pink += FlowerPink(frame.At(x, y));
      EXPECT_GT(pink, 0) << "a pad " << distance << " units straight ahead, " << GetParam().name;
    }
    lily->PlaceAt(home);
    CCompositeBoatGirl& luna = player->GetGirl();
    const SFrame with = DrawnScreen();
    std::vector<QVec3> at(7);
    for (int i = 0; i < 7; ++i) {
      luna.GetPart(i)->GetPosition(&at[static_cast<size_t>(i)]);
      luna.GetPart(i)->SetPosition(at[static_cast<size_t>(i)] + QVec3(0, 0, -100000));
    }
    const SFrame without = DrawnScreen();
    for (int i = 0; i < 7; ++i)
      luna.GetPart(i)->SetPosition(at[static_cast<size_t>(i)]);
    const std::vector<bool> changed = Changed(with, without);
    int covered = 0, drawn = 0;
    for (int y = 0; y < with.height; ++y)
      for (int x = 0; x < with.width; ++x) {
        const bool c = changed[static_cast<size_t>(y) * static_cast<size_t>(with.width) + static_cast<size_t>(x)];
        drawn += c;
        covered += c && std::abs(x - with.width / 2) <= with.width / 100;
      }
    EXPECT_GT(drawn, 0) << "Luna drawn, " << GetParam().name;
    EXPECT_EQ(covered, 0) << "Luna's pixels in the middle column, " << GetParam().name;
  }
};

TEST_P(BoatRaceByHand, TheFlowersOnScreenRowedToWinTheRace) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  Seed(3);
  // Twice from the chapter list in one run of the game: after the first race the
  // player enters a name, leaves by the final screen's last choice to the main
  // menu and picks the race again, on a fresh layout.
  for (int race = 0; race < 2; ++race) {
    auto* boat = EnterFromChapters<CBoat>(CBoat::NAME);
    ASSERT_NE(boat, nullptr) << "race " << race;
    SetDrawing(false);
    if (race == 0)
      LookAtTheOrbitingShot(boat, 3, 30, "start");
    PressNow("Menu", "Select");
    ASSERT_EQ(boat->GetState(), CBoat::STATE_RACE);
    EXPECT_EQ(boat->GetLilyField().CountActive(), 12) << "race " << race;
    Clock().SetDelta(0.05);
    ExpectPadsStraightAheadSeen(boat);
    const int start = FrameIndex();
    ASSERT_TRUE(RowByHand(boat, 2000)) << boat->GetPlayerBoat()->GetLilies() << " to "
                                       << boat->GetRivalBoat()->GetLilies() << " after " << FrameIndex() << " frames";
    const int player = boat->GetPlayerBoat()->GetLilies(), rival = boat->GetRivalBoat()->GetLilies();
    std::printf("by hand, race %d: %d, rival %d, %.0f s\n", race, player, rival, (FrameIndex() - start) * 0.05);
    // Won as the game counts it: more than 5 of the 12, so never fewer than the
    // rival; the first race by more.
    EXPECT_GT(player, 5) << "race " << race << ", " << GetParam().name;
    if (race == 0) {
      EXPECT_GT(player, rival) << GetParam().name;
    }
    EXPECT_EQ(boat->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT) << "race " << race;
    ASSERT_TRUE(CountToTheEnd(boat));
    ExpectStampDrawn(DrawnScreen(), *boat->GetRewardPanel(), "end screen");
    if (race == 0) {
      ExpectMapClearOfTheStamp(boat, GetParam().name);
      LookAtTheOrbitingShot(boat, 4, 40, "end");
    }
    // Out through the hi-score table's name entry and the final screen's last choice.
    Run(1);
    PressNow("Menu", "Select");
    ASSERT_EQ(boat->GetState(), CBoat::STATE_HISCORE);
    for (int i = 0; i < 10 && boat->GetHiScoreScreen()->IsEnteringName(); ++i) {
      Script().PressKey(kBoatRaceReturn, FrameIndex());
      Run(2);
    }
    Run(1);
    ASSERT_TRUE(boat->GetFinalScreen()->IsActive());
    PressNow("Menu", "Down");
    PressNow("Menu", "Down");
    PressNow("Menu", "Select");
    ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu") && Manager()->GetFader().IsDone(); }, 400));
  }
}

// The guide's way onto a pad, whatever its swirl: a pad laid 15 m straight ahead of
// the bow, its swirl pushing straight back at the boat (its pollen streaming toward
// it), beside it, or calm toward it. The player waits, oars resting, while the pollen
// streams toward the boat (its stream as drawn runs against the swirl's direction),
// then rows in by the picture: Q and E held together for a second while the flower
// sits in the middle, else a short tap of the oar on its side (the right oar, E,
// turns the bow left). Each pad is picked within 40 seconds of the run-in.
TEST_P(BoatRaceByHand, APadRowedStraightAtIsPickedDespiteItsSwirl) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  const struct {
    const char* swirl;
    float turn;  // of the swirl's direction from the bow's way: 0 pushes the boat straight back
  } cases[] = {{"against the boat", 0}, {"beside the boat", 1.5707963f}, {"calm toward the boat", 3.1415927f}};
  for (const auto& c : cases) {
    CBoat* boat = StartTheRaceFromChapters();
    ASSERT_NE(boat, nullptr);
    CMovingBoat* player = boat->GetPlayerBoat();
    CLily* lily = boat->GetLilyField().FindNearest(player->GetBoatPosition(), nullptr);
    const QVec3 ahead = player->GetFacing() * -1.0f;
    lily->PlaceAt(player->GetBoatPosition() + ahead * 600.0f);
    const float cs = std::cos(c.turn), sn = std::sin(c.turn);
    lily->SetSwirlDirection(QVec3(ahead.x * cs - ahead.y * sn, ahead.x * sn + ahead.y * cs, 0));
    // The pollen streams toward the boat while the swirl points away from it.
    auto towardTheBoat = [&] {
      const QVec3 to = player->GetBoatPosition() - lily->GetCentre(), swirl = lily->GetSwirlDirection();
      return to.x * swirl.x + to.y * swirl.y < -0.2f * std::hypot(to.x, to.y);
    };
    ASSERT_TRUE(RunUntil([&] { return !towardTheBoat(); }, 400)) << c.swirl;
    const int start = FrameIndex();
    float closest = 1e9f;
    while (lily->IsActive() && FrameIndex() - start < 800) {
      const SFrame frame = DrawnScreen();
      int x = 0, y = 0;
      ASSERT_TRUE(NearestFlower(frame, &x, &y)) << "the flower out of sight, swirl " << c.swirl;
      const float off = static_cast<float>(x - frame.width / 2) / static_cast<float>(frame.width);
      if (std::fabs(off) >= 0.05f) {
        Hold(off > 0, off < 0, kShortTap);
        Run(kSettle);
      } else {
        Hold(true, true, kFullStroke);
      }
      const QVec3 to = lily->GetCentre() - player->GetBoatPosition();
      closest = std::min(closest, std::hypot(to.x, to.y));
    }
    std::printf("swirl %s: picked after %.1f s of rowing\n", c.swirl, (FrameIndex() - start) * 0.05);
    EXPECT_FALSE(lily->IsActive()) << "swirl " << c.swirl << ", closest " << closest << ", " << GetParam().name;
    EXPECT_EQ(player->GetLilies(), 1) << "swirl " << c.swirl << ", " << GetParam().name;
  }
}

// The race's map read as a player reads it, against the hull as drawn: Luna's mark
// points the boat's way (its point, the end furthest from its middle, within 20
// degrees of the bow's way), and a second's stroke of E alone turns the bow left: the mark turns
// counter-clockwise on the map, with the bow. From the chapter list, the camera where
// the race puts it.
TEST_P(BoatRaceByHand, AnETapTurnsTheBowAndItsMarkLeft) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CBoat* boat = StartTheRaceFromChapters();
  ASSERT_NE(boat, nullptr);
  CMovingBoat* player = boat->GetPlayerBoat();
  auto bowWay = [](const CMovingBoat* of) {
    const QMatrix& hull = of->GetModel()->m_mRotation;  // the hull as drawn; the bow at -y
    return static_cast<float>(std::atan2(-hull._22, -hull._21));
  };
  for (int tap = 0; tap < 2; ++tap) {
    const SFrame before = DrawnScreen();
    float markBefore = 0;
    ASSERT_TRUE(ReadBoatMarkPoint(before.pixels, before.width, before.height, IsPlayerMarkColour, &markBefore));
    const float wayBefore = bowWay(player);
    EXPECT_LT(std::fabs(AngleBetween(markBefore, wayBefore)), 0.35f)
        << "tap " << tap << ": the mark points " << markBefore * 57.3f << " degrees, the bow " << wayBefore * 57.3f
        << ", " << GetParam().name;
    float rivalMark = 0;
    ASSERT_TRUE(ReadBoatMarkPoint(before.pixels, before.width, before.height, IsRivalMarkColour, &rivalMark));
    EXPECT_LT(std::fabs(AngleBetween(rivalMark, bowWay(boat->GetRivalBoat()))), 0.35f)
        << "tap " << tap << ": the rival's mark points " << rivalMark * 57.3f << " degrees, its bow "
        << bowWay(boat->GetRivalBoat()) * 57.3f << ", " << GetParam().name;
    Hold(false, true, kFullStroke);
    Run(kSettle);
    const SFrame after = DrawnScreen();
    float markAfter = 0;
    ASSERT_TRUE(ReadBoatMarkPoint(after.pixels, after.width, after.height, IsPlayerMarkColour, &markAfter));
    const float turned = AngleBetween(bowWay(player), wayBefore);
    ASSERT_GT(turned, 0.3f) << "E turns the bow left (counter-clockwise from above), tap " << tap;
    EXPECT_GT(AngleBetween(markAfter, markBefore), 0.15f)
        << "tap " << tap << ": the mark turned from " << markBefore * 57.3f << " to " << markAfter * 57.3f
        << " degrees, the bow by " << turned * 57.3f << ", " << GetParam().name;
    EXPECT_LT(std::fabs(AngleBetween(markAfter, bowWay(player))), 0.35f) << "tap " << tap << ", " << GetParam().name;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, BoatRaceByHand, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
