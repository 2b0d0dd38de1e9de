// The lab cleaning game played on the keys over the sample game through the game
// logic: Luna with the pump on the tiles (walks, turns, pumps, the fall, the win),
// the story visit from the world (paid, level saved, lost and retried or given up,
// the time-out, the last level), the run of the five levels for score from the main
// menu (bonuses, hi-score table 1, the final choices, the pause), the fade and the
// red tint on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <initializer_list>
#include <string>
#include <vector>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "dialog/CDialogVars.h"
#include "dialog/CWordArray.h"
#include "game/CFinalScreen.h"
#include "game/CFrameTime.h"
#include "game/CHiScoreScreen.h"
#include "game/CHintMessage.h"
#include "game/CPauseScreen.h"
#include "game/CPhraseManager.h"
#include "game/FullScreenRect.h"
#include "game/CMainMenu.h"
#include "game/CSubMenuGames.h"
#include "minigames/common/CRewardPanel.h"
#include "minigames/labclean/CLabClean.h"
#include "minigames/labclean/CLabCleanAnimObj.h"
#include "minigames/labclean/CLabCleanLevel.h"
#include "minigames/labclean/CLabCleanLuna.h"
#include "support/LabRoutes.h"
#include "support/DrawnScreens.h"
#include "support/FragmentCount.h"
#include "support/MiniGameBench.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "world/CCompositeGirl.h"
#include "world/CWorld.h"
#include "world/path.h"
#include "world/worldnpc.h"

namespace {

using Luna = CLabCleanLuna;
const char* const kKeys[4] = {"Down", "Right", "Up", "Left"};  // by direction
const int kDc[4] = {0, 1, 0, -1}, kDr[4] = {1, 0, -1, 0};

class LabCleanRun : public CMiniGameBench {
 protected:
  // The mode entered as a player enters it; frames update only.
  CLabClean* EnterLab(const char* from) {
    SetDrawing(false);
    m_pLab = Enter<CLabClean>(CLabClean::NAME, from);
    return m_pLab;
  }
  Luna* L() const { return m_pLab->GetLuna(); }
  CLabCleanLevel* Level() const { return m_pLab->GetLevel(); }

  // Through the black, the fade-in and the intro flight to the hint, then Select:
  // Luna on her start tile, taking the keys.
  bool StartLevel(double delta = 0.1) {
    Clock().SetDelta(0.1);
    if (!RunUntil([&] { return m_pLab->IsWaitingForStart(); }, 300))
      return false;
    Clock().SetDelta(delta);
    Script().Press("Menu", "Select", FrameIndex());
    Run(3);
    return !m_pLab->IsWaitingForStart() && L()->IsActive() && L()->GetState() == Luna::STATE_STANDING;
  }
  // One frame with these [LabClean] actions held.
  void Keys(std::initializer_list<const char*> actions) {
    for (const char* action : actions)
      Script().Hold("LabClean", action, FrameIndex(), FrameIndex() + 1);
    Step();
  }
  bool Standing() const { return L()->GetState() == Luna::STATE_STANDING; }
  // Frames until she stands again.
  bool Settle(int frames = 200) {
    return RunUntil([&] { return Standing() || m_pLab->GetPhase() != CLabClean::PHASE_PLAY; }, frames);
  }
  // One tile on the direction's key, turning first where she must.
  bool WalkOne(int direction) {
    const unsigned column = L()->GetColumn() + kDc[direction], row = L()->GetRow() + kDr[direction];
    Keys({kKeys[direction]});
    return Settle() && L()->GetColumn() == column && L()->GetRow() == row;
  }
  // Pumps at the neighbour; m_iPumpFrames counts the frames from the key's frame to
  // the one in which the tile was cleaned.
  bool Pump(int direction) {
    const int first = FrameIndex();
    Keys({"Clean", kKeys[direction]});
    const bool done = L()->GetState() != Luna::STATE_STANDING && Settle();
    m_iPumpFrames = FrameIndex() - first - 1;
    return done;
  }
  // The solver's route of the level played on the keys: every dirty tile cleaned.
  bool PlayRoute(int level) {
    CLabSolver solver(level);
    const std::vector<SLabStep> route = solver.Solve();
    SLabTile at = solver.GetStart();
    for (size_t i = 0; i < route.size(); ++i) {
      for (int direction : solver.Walk(route, i, at, route[i].stand))
        if (!WalkOne(direction))
          return false;
      at = route[i].stand;
      if (!Pump(route[i].direction))
        return false;
    }
    return !route.empty() && Level()->IsCleared();
  }
  // Pumps at the neighbour in `direction`, then walks onto it: a fall.
  bool CleanAndStepOn(int direction) { return Pump(direction) && (WalkOne(direction), true); }
  bool RunToPhase(int phase, int frames = 300) {
    return RunUntil([&] { return m_pLab->GetPhase() == phase; }, frames);
  }
  static void SetLiveLevel(int level) { Live().SetInt(CSaveSlot::OFS_LABCLEAN_LEVEL, level); }
  static int LiveLevel() { return Live().GetInt(CSaveSlot::OFS_LABCLEAN_LEVEL); }
  // The hint on screen holds the words (its key markup becomes the key's picture).
  static bool HintSays(const char* words) {
    const std::string text = CHintMessage::GetInstance()->GetText();
    return CHintMessage::GetInstance()->IsVisible() && text.find(words) != std::string::npos;
  }
  bool BackInTheWorld() {
    Clock().SetDelta(1.0 / 60);
    return RunUntil([&] { return Manager()->IsCurrentMode("World") && Manager()->GetFader().IsDone(); }, 600);
  }

  CLabClean* m_pLab = nullptr;
  int m_iPumpFrames = 0;
};

// ---- Luna on the keys

TEST_F(LabCleanRun, LunaWalksTurnsPumpsAndJumpsAsTheKeysSay) {
  ASSERT_NE(EnterLab("MainMenu"), nullptr);
  ASSERT_TRUE(StartLevel(1.0 / 60));
  ASSERT_EQ(Level()->GetLevelNumber(), 1);
  EXPECT_EQ(L()->GetColumn(), 2u);  // level 1's start tile
  EXPECT_EQ(L()->GetRow(), 5u);

  // Right with Up: right wins (a quarter turn, then the step).
  Keys({"Right", "Up"});
  EXPECT_EQ(L()->GetState(), Luna::STATE_TURNING);
  EXPECT_EQ(L()->GetAnim(), Luna::ANIM_WALK);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(L()->GetColumn(), 3u);
  EXPECT_EQ(L()->GetRow(), 5u);
  EXPECT_EQ(L()->GetFacing(), Luna::DIR_RIGHT);
  EXPECT_FLOAT_EQ(L()->GetAngle(), Luna::kQuarterTurn);

  // At the right edge the same keys do nothing: up is not tried.
  L()->PlaceAt(6, 3);
  Keys({"Right", "Up"});
  EXPECT_EQ(L()->GetState(), Luna::STATE_STANDING);
  EXPECT_EQ(L()->GetRow(), 3u);
  // Towards the blocked tile above (6, 2): no turn, no step.
  Keys({"Up"});
  Keys({});
  EXPECT_EQ(L()->GetState(), Luna::STATE_STANDING);
  EXPECT_EQ(L()->GetFacing(), Luna::DIR_RIGHT);
  EXPECT_EQ(L()->GetRow(), 3u);

  // A held key walks on, a tile every 0.5 s; let go, she stops on the next tile.
  L()->PlaceAt(0, 1);
  std::vector<int> arrivals;
  unsigned last = 0;
  for (int frame = 0; frame < 200 && L()->GetColumn() < 3; ++frame) {
    Keys({"Right"});
    if (L()->GetColumn() != last) {
      last = L()->GetColumn();
      arrivals.push_back(frame);
    }
  }
  ASSERT_EQ(arrivals.size(), 3u);
  EXPECT_NEAR(arrivals[1] - arrivals[0], 30, 1);
  EXPECT_NEAR(arrivals[2] - arrivals[1], 30, 1);
  EXPECT_EQ(L()->GetState(), Luna::STATE_WALKING);  // on to the fourth tile without a pause
  Keys({});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(L()->GetColumn(), 4u);

  // Pumping from (1, 1), facing right: dirty ahead (2, 1), on her right (1, 2) and
  // behind (0, 1); a free tile on her left (1, 0).
  L()->PlaceAt(1, 1);
  ClearSounds();
  int dirty = Level()->GetDirtyCount();
  Keys({"Clean", "Right"});  // ahead: the front pump at once, with the wash sounds
  EXPECT_EQ(L()->GetState(), Luna::STATE_PUMPING);
  EXPECT_EQ(L()->GetAnim(), Luna::ANIM_PUMP_FRONT);
  EXPECT_EQ(Sounds().Count("LabClean\\Sounds\\wash_l"), 1);
  EXPECT_EQ(Sounds().CountLooping("LabClean\\Sounds\\wash_l"), 0);
  EXPECT_EQ(Sounds().Count("LabClean\\Sounds\\wash_r"), 1);
  EXPECT_EQ(Sounds().CountLooping("LabClean\\Sounds\\wash_r"), 0);
  EXPECT_EQ(Level()->GetTile(2, 1), LAB_DIRTY);  // cleaned when the pump is over
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Level()->IsClean(2, 1));
  EXPECT_EQ(Level()->GetDirtyCount(), --dirty);
  // Aside: the side pumps without turning; at the free tile nothing is cleaned.
  const struct {
    const char* key;
    int anim, cleaned;
  } sides[] = {{"Down", Luna::ANIM_PUMP_RIGHT, 1}, {"Up", Luna::ANIM_PUMP_LEFT, 0}};
  for (const auto& side : sides) {
    Keys({"Clean", side.key});
    EXPECT_EQ(L()->GetAnim(), side.anim) << side.key;
    EXPECT_FLOAT_EQ(L()->GetAngle(), Luna::kQuarterTurn);
    ASSERT_TRUE(Settle());
    dirty -= side.cleaned;
    EXPECT_EQ(Level()->GetDirtyCount(), dirty) << side.key;
  }
  EXPECT_TRUE(Level()->IsClean(1, 2));
  // Behind: half a turn at 12 rad/s (0.26 s, 16 frames), then the front pump.
  Keys({"Clean", "Left"});
  EXPECT_EQ(L()->GetState(), Luna::STATE_TURNING);
  int frames = 0;
  while (L()->GetState() == Luna::STATE_TURNING && frames < 60) {
    Keys({});
    ++frames;
  }
  EXPECT_NEAR(frames, 16, 1);
  EXPECT_EQ(L()->GetAnim(), Luna::ANIM_PUMP_FRONT);
  EXPECT_EQ(L()->GetFacing(), Luna::DIR_LEFT);
  EXPECT_FLOAT_EQ(L()->GetAngle(), 3 * Luna::kQuarterTurn);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Level()->IsClean(0, 1));

  // A turn at a zero delta stays where it is (one step a frame), then goes on.
  Clock().SetDelta(0);
  Keys({"Clean", "Right"});
  Run(5);
  EXPECT_EQ(L()->GetState(), Luna::STATE_TURNING);
  EXPECT_FLOAT_EQ(L()->GetAngle(), 3 * Luna::kQuarterTurn);
  Clock().SetDelta(1.0 / 60);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(L()->GetFacing(), Luna::DIR_RIGHT);

  // A win while she faces away: she turns to the camera, then jumps with the
  // victory sounds.
  ClearSounds();
  L()->SetActive(false);
  L()->Win();
  EXPECT_EQ(L()->GetState(), Luna::STATE_TURNING);
  Run(8);
  EXPECT_EQ(Sounds().Count("LabClean\\Sounds\\victory_l"), 1);
  EXPECT_EQ(Sounds().CountLooping("LabClean\\Sounds\\victory_l"), 0);
  EXPECT_EQ(Sounds().Count("LabClean\\Sounds\\victory_r"), 1);
  EXPECT_EQ(Sounds().CountLooping("LabClean\\Sounds\\victory_r"), 0);
  EXPECT_EQ(L()->GetState(), Luna::STATE_JUMPING);
  EXPECT_EQ(L()->GetFacing(), Luna::DIR_CAMERA);
  EXPECT_EQ(L()->GetAnim(), Luna::ANIM_JUMP);
}

using LabCleanRunDeathTest = LabCleanRun;

// Without the lab's list none of her clips is there: the first one missing is fatal.
TEST_F(LabCleanRunDeathTest, AMissingClipIsFatal) {
  CLabCleanLevel level;
  CLabCleanSounds sounds;
  EXPECT_EXIT(CLabCleanLuna(&level, &sounds, nullptr), testing::ExitedWithCode(1),
              "labcleanluna:83> Can't load animation: luna_blink");
}

TEST(LabCleanChoicesDeathTest, AChoiceOutsideTheSetIsFatal) {
  CLabClean lab;
  EXPECT_EXIT(lab.ChooseAtEnd(3, false), testing::ExitedWithCode(1), "labclean:585> too many choices");
  EXPECT_EXIT(lab.ChooseAtEnd(-1, true), testing::ExitedWithCode(1), "labclean:779> too many choices");
}

// ---- money and bonus

TEST(LabCleanMoney, StoryMoneyAndTimeBonus) {
  const struct {
    int tiles, moons;
  } money[] = {{7, 224}, {9, 360}, {10, 40}, {19, 760}, {28, 1008}, {0, 0}};
  for (const auto& m : money)
    EXPECT_EQ(CLabClean::GetStoryMoney(m.tiles), m.moons) << m.tiles;
  // 20 clock seconds into level 3: 600 x 1200 / 1400.
  EXPECT_EQ(CLabClean::GetTimeBonus(3, 79), 514);
  EXPECT_EQ(CLabClean::GetTimeBonus(1, 99), 400);
  EXPECT_EQ(CLabClean::GetTimeBonus(5, 99), 800);
  EXPECT_EQ(CLabClean::GetTimeBonus(1, -1000), 39);  // 1099 clock seconds
}

// ---- story visits

// Lost on a wet tile, retried on the same layout, lost again and given up: the saved
// level still moves on; at level 5 a visit given up sets "LabClean.Finished" and the
// level stays 5.
TEST_F(LabCleanRun, StoryVisitsLostRetriedAndGivenUpStillAdvance) {
  ASSERT_NE(EnterLab("World"), nullptr);
  EXPECT_FALSE(m_pLab->IsFromMainMenu());
  ASSERT_EQ(LiveLevel(), 1);
  // "presstostart" comes only after the intro flight; until Select the clock stands
  // at 99 and Luna stays where she is.
  Clock().SetDelta(0.1);
  ASSERT_TRUE(RunUntil([&] { return m_pLab->IsCameraScriptRunning(); }, 40));
  EXPECT_FALSE(HintSays("to start"));
  ASSERT_TRUE(RunUntil([&] { return m_pLab->IsWaitingForStart(); }, 80));
  EXPECT_TRUE(HintSays("to start"));
  Script().Hold("LabClean", "Right", FrameIndex(), FrameIndex() + 20);
  Run(20);
  EXPECT_EQ(m_pLab->GetTimeLeft(), 99.0f);
  EXPECT_EQ(L()->GetColumn(), 2u);
  ASSERT_TRUE(StartLevel());
  ASSERT_TRUE(CleanAndStepOn(CLabCleanLuna::DIR_CAMERA));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
  EXPECT_TRUE(m_pLab->IsReplayLevel());
  // One tile was cleaned, but a lost level pays nothing: the panel shows the 0 that
  // the wallet gets, under the "failed" stamp. With nothing to count the final screen
  // opens at once; its first choice retries.
  Run(2);
  ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetShown(), m_pLab->GetRewardPanel()->GetAmount());
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetAmount(), 0);
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetRating(), CRewardPanel::RATING_FAILED);
  const int wallet = Wallet();
  PressNow("Menu", "Select");
  EXPECT_FALSE(m_pLab->GetFinalScreen()->IsActive());
  EXPECT_TRUE(Manager()->IsCurrentMode(CLabClean::NAME));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_PLAY, 100));
  EXPECT_EQ(Level()->GetLevelNumber(), 1);
  EXPECT_EQ(Level()->GetDirtyCount(), 28);  // the same layout again
  EXPECT_EQ(LiveLevel(), 1);
  ASSERT_TRUE(StartLevel());
  EXPECT_EQ(L()->GetColumn(), 2u);
  EXPECT_EQ(L()->GetRow(), 5u);
  // Lost again and given up: the saved level moves on, nothing was paid.
  ASSERT_TRUE(CleanAndStepOn(CLabCleanLuna::DIR_RIGHT));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
  Run(2);
  ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());  // nothing to count
  PressNow("Menu", "Down");  // any choice but the first
  PressNow("Menu", "Select");
  EXPECT_EQ(LiveLevel(), 2);
  ASSERT_TRUE(BackInTheWorld());
  EXPECT_EQ(Wallet(), wallet);
  EXPECT_EQ(Var("LabClean.Finished"), 0);

  // The last level, lost and given up.
  SetLiveLevel(5);
  ASSERT_TRUE(g_pGameLogic->SwitchMode("World", CLabClean::NAME));
  ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(CLabClean::NAME) && Manager()->GetFader().IsDone(); },
                       600));
  m_pLab = dynamic_cast<CLabClean*>(Manager()->GetCurrentMode());
  ASSERT_NE(m_pLab, nullptr);
  ASSERT_TRUE(StartLevel());
  EXPECT_EQ(Level()->GetLevelNumber(), 5);
  ASSERT_TRUE(CleanAndStepOn(CLabCleanLuna::DIR_RIGHT));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
  Run(2);
  ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_EQ(LiveLevel(), 5);
  EXPECT_EQ(Var("LabClean.Finished"), 1);
  EXPECT_TRUE(BackInTheWorld());
}

// The clock runs out at exactly 128.7 s of play (99 clock seconds of 1.3 s); the
// retry is lost again by a clear in the very frame the time runs out.
TEST_F(LabCleanRun, StoryVisitTimesOutAt128Point7SecondsAndALastMomentClearIsLost) {
  ASSERT_NE(EnterLab("World"), nullptr);
  ASSERT_TRUE(StartLevel());
  // 128.6 s of play in frames of 0.1 s.
  const int played = static_cast<int>(std::lround((99.0f - m_pLab->GetTimeLeft()) * 13.0f));
  ASSERT_LE(played, 3);
  Run(1286 - played);
  EXPECT_EQ(m_pLab->GetPhase(), CLabClean::PHASE_PLAY);
  EXPECT_GT(m_pLab->GetTimeLeft(), 0.0f);
  Run(1);
  EXPECT_EQ(m_pLab->GetPhase(), CLabClean::PHASE_LOST);
  EXPECT_EQ(m_pLab->GetTimeLeft(), 0.0f);
  EXPECT_TRUE(L()->IsTimedOut());
  EXPECT_EQ(L()->GetState(), Luna::STATE_FAILED);
  EXPECT_LE(L()->GetAnim(), Luna::ANIM_IDLE);  // idle or an idle variation, no fall
  const QVec3 at = L()->GetPosition();
  const uint8_t pulse = L()->GetApparatusLevel();
  Run(3);
  EXPECT_NE(L()->GetApparatusLevel(), pulse);  // the pump goes on pulsing
  EXPECT_EQ(L()->GetPosition().x, at.x);
  // Nothing cleaned, nothing to count: the final screen at once; its first choice retries.
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetAmount(), 0);
  ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());
  PressNow("Menu", "Select");
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_PLAY, 100));

  // Every tile but the last cleaned, then the last pump timed to end with the clock.
  ASSERT_TRUE(StartLevel());
  CLabSolver solver(1);
  const std::vector<SLabStep> route = solver.Solve();
  ASSERT_FALSE(route.empty());
  SLabTile from = solver.GetStart();
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    for (int direction : solver.Walk(route, i, from, route[i].stand))
      ASSERT_TRUE(WalkOne(direction));
    from = route[i].stand;
    ASSERT_TRUE(Pump(route[i].direction));
  }
  for (int direction : solver.Walk(route, route.size() - 1, from, route.back().stand))
    ASSERT_TRUE(WalkOne(direction));
  ASSERT_EQ(Level()->GetDirtyCount(), 1);
  // The last pump starts so that the tile is cleared in the last frame before the
  // time runs out: the mode sees both in the next one.
  const float step = 0.1f / 1.3f;
  ASSERT_TRUE(RunUntil([&] { return m_pLab->GetTimeLeft() <= (m_iPumpFrames + 2) * step + 1e-4f; }, 2000));
  Keys({"Clean", kKeys[route.back().direction]});
  ASSERT_TRUE(RunUntil([&] { return m_pLab->GetPhase() != CLabClean::PHASE_PLAY; }, 30));
  EXPECT_EQ(m_pLab->GetPhase(), CLabClean::PHASE_LOST);
  EXPECT_TRUE(Level()->IsCleared());
  EXPECT_EQ(m_pLab->GetTimeLeft(), 0.0f);
  EXPECT_TRUE(L()->IsTimedOut());
}

// ---- the run for score

TEST_F(LabCleanRun, ScoreRunOfTheFiveRoutesEndsInTableOneWithItsChoices) {
  std::remove("Halvereen.sav");
  ASSERT_NE(EnterLab("MainMenu"), nullptr);
  EXPECT_TRUE(m_pLab->IsFromMainMenu());
  const int walletBefore = Wallet();
  int total = 0, lastBonus = 0;
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE(level);
    ASSERT_TRUE(StartLevel());
    ASSERT_EQ(Level()->GetLevelNumber(), level);
    EXPECT_EQ(m_pLab->GetTotal(), total);
    if (level == 1) {
      // The pause holds the clock, the phase and Luna; the equipment animates with no time.
      Keys({"Right"});
      Run(2);
      PressNow("Common", "Pause");
      ASSERT_TRUE(m_pLab->GetPause()->IsActive());
      const float left = m_pLab->GetTimeLeft(), timer = m_pLab->GetPhaseTimer();
      const QVec3 at = L()->GetPosition();
      const float progress = Level()->GetObjects()[0]->GetProgress();
      Run(30);
      EXPECT_EQ(m_pLab->GetTimeLeft(), left);
      EXPECT_EQ(m_pLab->GetPhaseTimer(), timer);
      EXPECT_EQ(L()->GetPosition().x, at.x);
      EXPECT_EQ(Level()->GetObjects()[0]->GetProgress(), progress);
      EXPECT_EQ(m_pLab->m_FrameTime.dt, 0.0f);
      PressNow("Common", "Pause");
      ASSERT_FALSE(m_pLab->GetPause()->IsActive());
      ASSERT_TRUE(Settle());
      Keys({"Left"});
      ASSERT_TRUE(Settle());
    }
    if (level == 3) {
      // 20 clock seconds (26 s) into level 3 the bonus is 514.
      ASSERT_TRUE(RunUntil([&] { return m_pLab->GetTimeLeft() <= 79.001f; }, 400));
      EXPECT_NEAR(m_pLab->GetTimeLeft(), 79.0f, 0.01f);
      EXPECT_EQ(m_pLab->GetBonus(), 514);
    }
    ASSERT_TRUE(PlayRoute(level));
    // The bonus of the time left when the last tile was cleaned.
    const int bonus = CLabClean::GetTimeBonus(level, m_pLab->GetTimeLeft());
    Run(1);
    EXPECT_EQ(m_pLab->GetPhase(), CLabClean::PHASE_WON);
    EXPECT_EQ(m_pLab->GetBonus(), bonus);
    total += bonus;
    lastBonus = bonus;
    if (level < 5) {
      Run(1);
      EXPECT_EQ(m_pLab->GetPhase(), CLabClean::PHASE_NEXT_LEVEL);
      ASSERT_TRUE(RunToPhase(CLabClean::PHASE_PLAY, 100));
      EXPECT_EQ(m_pLab->GetBonus(), CLabClean::kBaseBonus[level]);
    }
  }
  // Level 5 won: the panel shows the score; Select gives the table with the name entry.
  Run(1);
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetAmount(), total);
  EXPECT_EQ(Wallet(), walletBefore + total);
  EXPECT_TRUE(HintSays("to continue"));
  CHiScoreTable expected = Table(CLabClean::HISCORE_TABLE);
  const int row = InsertHiScore(&expected, total);
  ASSERT_GE(row, 0);
  PressNow("Menu", "Select");
  ASSERT_TRUE(m_pLab->GetScoreEnd().IsEnteringName());
  for (int key : {int{'L'}, int{'A'}, int{'B'}, 13}) {
    Script().PressKey(key, FrameIndex());
    Run(2);
  }
  PressNow("Menu", "Select");
  const CHiScoreTable table = Table(CLabClean::HISCORE_TABLE);
  EXPECT_EQ(table.GetScore(row), total);
  EXPECT_EQ(std::string(table.GetEntry(row)->name), "LAB");
  EXPECT_EQ(table.GetScore(row + 1), expected.GetScore(row + 1));
  ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());
  // 0: saved, the screen stays.
  PressNow("Menu", "Select");
  EXPECT_TRUE(m_pLab->GetFinalScreen()->IsActive());
  EXPECT_TRUE(std::ifstream("Halvereen.sav").good());
  // 1: a new run from level 1; the total the run before had gathered (its levels 1
  // to 4; the last level's bonus was only shown with it) is kept.
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  EXPECT_FALSE(m_pLab->GetFinalScreen()->IsActive());
  EXPECT_EQ(m_pLab->GetLevelNumber(), 1);
  EXPECT_EQ(m_pLab->GetTotal(), total - lastBonus);
  EXPECT_GT(m_pLab->GetTotal(), 0);
  EXPECT_EQ(m_pLab->GetBonus(), 400);
  ASSERT_TRUE(StartLevel());
  EXPECT_EQ(Level()->GetLevelNumber(), 1);
  // Lost in the new run: the panel shows "failed" over the 0 moons that the wallet
  // gets, and the table takes the run's score (its total and the lost level's bonus
  // as it stood); the final screen's last choice leaves for the main menu.
  const int walletAtLoss = Wallet();
  ASSERT_TRUE(CleanAndStepOn(CLabCleanLuna::DIR_CAMERA));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
  const int score = m_pLab->GetTotal() + m_pLab->GetBonus();
  EXPECT_GT(score, m_pLab->GetTotal());
  Run(2);
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetRating(), CRewardPanel::RATING_FAILED);
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetAmount(), 0);
  EXPECT_EQ(Wallet(), walletAtLoss);
  CHiScoreTable lostExpected = Table(CLabClean::HISCORE_TABLE);
  const int lostRow = InsertHiScore(&lostExpected, score);
  PressNow("Menu", "Select");  // the table, with a name to enter where the score goes in
  if (lostRow >= 0) {
    ASSERT_TRUE(m_pLab->GetScoreEnd().IsEnteringName());
    EXPECT_EQ(m_pLab->GetScoreEnd().GetHiScoreScreen()->GetTable().GetScore(lostRow), score);
  }
  EXPECT_EQ(Wallet(), walletAtLoss);
  while (m_pLab->GetScoreEnd().IsEnteringName() && FrameIndex() < 100000) {
    Script().PressKey(13, FrameIndex());
    Run(2);
  }
  if (!m_pLab->GetFinalScreen()->IsActive())
    PressNow("Menu", "Select");
  ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());
  PressNow("Menu", "Down");
  PressNow("Menu", "Down");
  PressNow("Menu", "Select");
  Clock().SetDelta(1.0 / 60);
  EXPECT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode("MainMenu"); }, 300));
}

// Every screen left standing 1,200 frames (20 s) before it is answered. Score play:
// the tutorial on the way in, "presstostart", the pause menu and its leave question,
// the reward panel of a lost level, the name entry and the final screen "forscore"
// (save, play again: the same level, and after it is lost again leave). Story play
// from the world: the final screen of a lost level, whose "Try again" plays the
// level again, while "Continue" and "Leave" each move the saved level on and go back
// to the world. Each screen lays its texts out anew every frame, so none runs out of
// room for them; the last held frame of the score play's final screen is drawn.
TEST_F(LabCleanRun, EveryScreenHeldOpenTwelveHundredFramesThenEachChoiceTaken) {
  constexpr int kHeld = 1200;
  StoreHiScoreTable(CLabClean::HISCORE_TABLE, CHiScoreTable());
  HoldTutorialOnTheWayIn(CLabClean::NAME, kHeld);
  ASSERT_NE(EnterLab("MainMenu"), nullptr);
  EXPECT_EQ(HeldTutorial(), "LAB.PSS picture");
  CScorePlayEnd& end = m_pLab->GetScoreEnd();
  // The 2D part of the mode's drawing, over the scene (story play has no hi-score screen).
  auto screens = [&] {
    if (CFinalScreen* final = m_pLab->GetFinalScreen(); final && final->IsActive())
      final->Render();
    if (m_pLab->AreResultsShown())
      m_pLab->GetRewardPanel()->Render();
    if (CHiScoreScreen* scores = m_pLab->GetScoreEnd().GetHiScoreScreen(); scores && scores->IsActive())
      scores->Render();
    m_pLab->GetGUI().Render();
    CHintMessage::GetInstance()->Draw();
    m_pLab->GetPause()->Render();
  };
  // Luna cleans a dirty tile beside her and steps onto it while it is wet; the
  // results wait for Select.
  auto lose = [&] {
    int direction = 0;
    while (direction < 4 && !Level()->IsDirty(L()->GetColumn() + kDc[direction], L()->GetRow() + kDr[direction]))
      ++direction;
    ASSERT_LT(direction, 4) << "no dirty tile beside Luna";
    ASSERT_TRUE(CleanAndStepOn(direction));
    ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
    Run(2);
    ASSERT_TRUE(m_pLab->AreResultsHeld());
  };
  Clock().SetDelta(0.1);
  ASSERT_TRUE(RunUntil([&] { return m_pLab->IsWaitingForStart(); }, 300));
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(m_pLab->IsWaitingForStart());
  ASSERT_TRUE(StartLevel());
  HoldPauseThenItsLeaveQuestion(*m_pLab->GetPause(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  lose();
  ASSERT_FALSE(HasFatalFailure());
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(m_pLab->AreResultsHeld());
  PressNow("Menu", "Select");
  HoldScoreEndThenSave(*end.GetHiScoreScreen(), *end.GetFinalScreen(), kHeld, screens);
  ASSERT_FALSE(HasFatalFailure());
  // Play again: the same level from its start.
  TakeFinalChoice(*end.GetFinalScreen(), 1);
  EXPECT_FALSE(end.IsActive());
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_PLAY, 100));
  EXPECT_EQ(Level()->GetLevelNumber(), 1);
  // Lost again: the last choice leaves.
  ASSERT_TRUE(StartLevel());
  lose();
  ASSERT_FALSE(HasFatalFailure());
  PressNow("Menu", "Select");
  NameThenLeaveForTheMainMenu(*end.GetHiScoreScreen(), *end.GetFinalScreen());
  ASSERT_FALSE(HasFatalFailure());

  // Story play: each lost level ends on the final screen, whose words say what its
  // choices do.
  auto words = [&](int choice) {
    std::string text;
    const CWordArray& list = m_pLab->GetFinalScreen()->GetChoiceList()->GetChoice(choice)->m_msg.GetWords();
    for (int i = 0; i < list.GetCount(); ++i)
      text += list.GetWord(i);
    return text;
  };
  auto loseInTheStory = [&] {
    ASSERT_TRUE(StartLevel());
    lose();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());  // the 0 paid needs no count
  };
  ASSERT_NE(EnterLab("World"), nullptr);
  ASSERT_FALSE(m_pLab->IsFromMainMenu());
  ASSERT_EQ(LiveLevel(), 1);
  loseInTheStory();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(words(0), "Try again ");
  EXPECT_EQ(words(1), "Continue ");
  EXPECT_EQ(words(2), "Leave ");
  HoldOpen(kHeld, screens);
  ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());
  TakeFinalChoice(*m_pLab->GetFinalScreen(), 0);
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_PLAY, 100));
  EXPECT_EQ(LiveLevel(), 1);
  for (int choice : {1, 2}) {
    SCOPED_TRACE(choice);
    if (choice == 2) {
      ASSERT_TRUE(g_pGameLogic->SwitchMode("World", CLabClean::NAME));
      ASSERT_TRUE(RunUntil([&] { return Manager()->IsCurrentMode(CLabClean::NAME); }, 600));
      m_pLab = dynamic_cast<CLabClean*>(Manager()->GetCurrentMode());
      ASSERT_NE(m_pLab, nullptr);
    }
    loseInTheStory();
    ASSERT_FALSE(HasFatalFailure());
    TakeFinalChoice(*m_pLab->GetFinalScreen(), choice);
    EXPECT_EQ(LiveLevel(), choice + 1);
    ASSERT_TRUE(BackInTheWorld());
  }
}

// ---- on screen

int Red(uint32_t p) { return static_cast<int>((p >> 16) & 255); }
int Green(uint32_t p) { return static_cast<int>((p >> 8) & 255); }

// The fade-in ends clear whatever the frame rate: at play no black cover is left
// over the lab, and none is drawn.
TEST_F(LabCleanRun, TheFadeInEndsClearAndLeavesNoCoverToDrawAtAnyFrameRate) {
  for (const double delta : {1.0 / 60, 0.07}) {
    SCOPED_TRACE(delta);
    ASSERT_NE(EnterLab("MainMenu"), nullptr);
    Clock().SetDelta(delta);
    ASSERT_TRUE(RunUntil([&] { return m_pLab->IsWaitingForStart(); }, 600));
    Script().Press("Menu", "Select", FrameIndex());
    Run(3);
    ASSERT_EQ(m_pLab->GetPhase(), CLabClean::PHASE_PLAY);
    EXPECT_EQ(m_pLab->GetFade(), 0.0f);
    int64_t fragments = -1;
    const std::vector<uint32_t> pixels = DrawnFrame([&] { fragments = CountFragments([&] { m_pLab->RenderFade(); }); });
    ASSERT_FALSE(pixels.empty());
    ASSERT_GE(fragments, 0) << "the driver counts no fragments";
    EXPECT_EQ(fragments, 0);
  }
}

// The black fade at half strength; a wet tile fells Luna, loses the level and tints
// the picture red.
TEST_F(LabCleanRun, TheFadeAtHalfAndAWetTileFellsLunaUnderTheRedTint) {
  ASSERT_NE(EnterLab("MainMenu"), nullptr);
  // Half way through the fade-in: a black cover of alpha trunc(fade x 128) over white.
  ASSERT_TRUE(RunUntil([&] { return m_pLab->GetFade() <= 0.5f; }, 200));
  const float fade = m_pLab->GetFade();
  ASSERT_GT(fade, 0.45f);
  const int shade = static_cast<int>(255 * (1 - static_cast<int>(fade * 128) / 128.0f));
  const std::vector<uint32_t> half = DrawnFrame([&] {
    SetBlendAlpha();
    g_Sprite2D.BeginColored();
    AddFullScreenRect(g_Sprite2D, 1.0f, 128, 128, 128, 128);
    g_Sprite2D.Draw();
    m_pLab->RenderFade();
  });
  ASSERT_EQ(half.size(), 800u * 600u);
  EXPECT_NEAR(Red(half[300 * 800 + 400]), shade, 3);
  EXPECT_NEAR(Green(half[10 * 800 + 10]), shade, 3);
  EXPECT_NEAR(shade, 128, 12);

  // The lab drawn at play, then lost on a wet tile.
  ASSERT_TRUE(StartLevel());
  const std::vector<uint32_t> playing = DrawnFrame();
  ClearSounds();
  ASSERT_TRUE(CleanAndStepOn(CLabCleanLuna::DIR_CAMERA));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
  EXPECT_EQ(L()->GetState(), Luna::STATE_FAILED);
  EXPECT_FALSE(L()->IsTimedOut());
  EXPECT_FALSE(L()->IsActive());
  EXPECT_EQ(L()->GetRow(), 6u);  // she stopped on the wet tile
  EXPECT_EQ(L()->GetAnim(), Luna::ANIM_FALL);
  EXPECT_EQ(L()->GetApparatusLevel(), 0);
  EXPECT_EQ(Sounds().Count("LabClean\\Sounds\\alarm_l"), 1);
  EXPECT_EQ(Sounds().CountLooping("LabClean\\Sounds\\alarm_l"), 0);
  EXPECT_EQ(Sounds().Count("LabClean\\Sounds\\alarm_r"), 1);
  EXPECT_EQ(Sounds().CountLooping("LabClean\\Sounds\\alarm_r"), 0);
  Run(1);
  // The tint pulls the red of every pixel up (at least a quarter of the way to full)
  // and leaves green alone.
  const std::vector<uint32_t> lost = DrawnFrame();
  ASSERT_EQ(playing.size(), lost.size());
  int darkRed = 0, minRed = 255;
  long redGain = 0, greenGain = 0;
  for (int y = 150; y < 450; ++y)
    for (int x = 50; x < 750; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + static_cast<size_t>(x);
      darkRed += Red(playing[i]) < 60 ? 1 : 0;
      minRed = std::min(minRed, Red(lost[i]));
      redGain += Red(lost[i]) - Red(playing[i]);
      greenGain += Green(lost[i]) - Green(playing[i]);
    }
  EXPECT_GE(minRed, 60);
  EXPECT_GT(redGain - greenGain, 25L * 300 * 700);
  EXPECT_GT(darkRed, 0);
  // After the fall she sits and breathes; the pump is gone.
  Run(15);
  EXPECT_EQ(L()->GetAnim(), Luna::ANIM_BREATH_SITTING);
  EXPECT_EQ(L()->GetApparatusLevel(), 0);
}

}  // namespace

// ---- reached as a player reaches it

namespace {

class LabCleanReached : public LabCleanRun {
 protected:
  // In the world: Luna set down beside Artus facing him, then on the keys: walk up
  // to him, Select through his greeting, the menu's first answer ("Clean the lab.")
  // and his words; the lab entered.
  CLabClean* VisitArtus() {
    auto* world = dynamic_cast<CWorld*>(Manager()->GetCurrentMode());
    if (!world) {
      ADD_FAILURE() << "not in the world: " << Manager()->GetCurrentModeName();
      return nullptr;
    }
    CWorldNPC* artus = world->GetNPCs().FindByName("Artus");
    if (!artus) {
      ADD_FAILURE() << "no Artus";
      return nullptr;
    }
    const QVec3 at = artus->GetPosition();
    QVec3 stand(at.x + 80, at.y, at.z);
    if (world->GetPathMesh()->GetHeight(stand, &stand.z) == -1) {
      ADD_FAILURE() << "no ground beside Artus";
      return nullptr;
    }
    world->GetHeroine()->SetPosition(stand);
    world->GetPlayerCamera().Init(stand + QVec3(150, 0, 60), QVec3(-1, 0, 0));
    world->GetPlayerCamera().PlaceAt(stand);
    Clock().SetDelta(1.0 / 60);
    // The walk, the talk and the switch go undrawn: no check reads their frames.
    SetDrawing(false);
    for (int i = 0; i < 300 && world->GetState() != CWorld::STATE_TALK; ++i) {
      Script().Hold("World", "Forward", FrameIndex(), FrameIndex() + 1);
      Step();
    }
    if (world->GetState() != CWorld::STATE_TALK) {
      ADD_FAILURE() << "no talk with Artus";
      return nullptr;
    }
    for (int i = 0; i < 100 && !*g_pGameLogic->GetPendingMode() && !Manager()->IsCurrentMode(CLabClean::NAME); ++i) {
      Script().Press("Menu", "Select", FrameIndex() + 10);
      Run(12);
    }
    if (!RunUntil([&] { return Manager()->IsCurrentMode(CLabClean::NAME) && Manager()->GetFader().IsDone(); }, 600))
      return nullptr;
    ResetScript();
    m_pLab = dynamic_cast<CLabClean*>(Manager()->GetCurrentMode());
    return m_pLab;
  }
  // The game started (again) over the same folder, as the program starts it: a new
  // game logic, the save data as a new process has it, then the logic's start,
  // which reads the save file and enters the main menu. The menu, null when not.
  CMainMenu* StartTheGame() {
    m_services.reset();
    CGameData::GetInstance()->ResetSaveFile();
    CGameData::GetInstance()->GetLiveSlot().Reset();
    *CLunaData::GetInstance() = CLunaData();
    GetPlasmaBallStates()->Reset();
    m_services = std::make_unique<CSampleGameServices>();
    g_pShaderManager->SetFolderInKey(true);
    g_pGameLogic->Start();
    Clock().SetDelta(1.0 / 60);
    if (!FinishSwitch())
      return nullptr;
    return dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  }
  // From the menu's main or game page: its chapter page, Right until the lab's
  // chapter is selected, a few frames, and the page drawn and read back; `open`
  // tells whether the chapter can be chosen.
  std::vector<uint32_t> TheLabsChapterDrawn(CMainMenu* menu, bool* open) {
    if ((menu->GetCurrentIndex() != 2 && !Choose(menu, "game")) || !Choose(menu, "chapters")) {
      ADD_FAILURE() << "no chapter page: page " << menu->GetCurrentIndex();
      return {};
    }
    auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
    for (int i = 0; chapters && i < 12 && std::strcmp(chapters->GetSelectedId(), CLabClean::NAME) != 0; ++i)
      GameFrame({PLAT_VK_RIGHT});
    if (!chapters || std::strcmp(chapters->GetSelectedId(), CLabClean::NAME) != 0) {
      ADD_FAILURE() << "the lab's chapter not selected";
      return {};
    }
    for (int i = 0; i < 30; ++i)
      GameFrame();
    *open = chapters->GetSelected()->item->IsActive();
    return DrawnFrame();
  }
};

// A new day in the world: Artus's offer played and won, the game saved as the save
// menu saves it, loaded again from the main menu's load page, and the next visit
// shows level 2 on screen.
TEST_F(LabCleanReached, AVisitFromArtusIsSavedAndTheNextVisitShowsLevelTwo) {
  ASSERT_TRUE(LoadSaveSlot(0));
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  Manager()->LoadOrActivate("World", false);
  FinishFade();
  ASSERT_NE(VisitArtus(), nullptr);
  EXPECT_FALSE(m_pLab->IsFromMainMenu());
  EXPECT_STREQ(g_pGameLogic->GetReturnMode(), "World");
  ASSERT_TRUE(StartLevel());
  EXPECT_EQ(Level()->GetLevelNumber(), 1);
  const int before = Wallet();
  ASSERT_TRUE(PlayRoute(1));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_WON, 3));
  Run(1);
  // Paid at once; the panel counts; "takemoons"; the next confirm leaves.
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetAmount(), 1008);  // 28 tiles
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
  EXPECT_EQ(Wallet(), before + 1008);
  ASSERT_TRUE(RunUntil([&] { return m_pLab->GetRewardPanel()->IsDone(); }, 100));
  Run(1);
  EXPECT_TRUE(HintSays("take your moons"));
  PressNow("Menu", "Select");
  EXPECT_EQ(LiveLevel(), 2);
  ASSERT_TRUE(BackInTheWorld());
  EXPECT_EQ(Wallet(), before + 1008);
  ASSERT_EQ(LiveLevel(), 2);

  CGameData* data = CGameData::GetInstance();
  ASSERT_EQ(data->Load(true), 0);
  data->CaptureState(CGameData::CAPTURE_ALL);
  data->StoreLiveSlot(3);
  ASSERT_EQ(data->Save(), 0);
  SetLiveLevel(1);
  CMainMenu* menu = PauseToMainMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 3)), nullptr);
  EXPECT_EQ(LiveLevel(), 2);
  EXPECT_EQ(Wallet(), before + 1008);

  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  ResetScript();
  ASSERT_NE(VisitArtus(), nullptr);
  ASSERT_TRUE(StartLevel());
  EXPECT_EQ(Level()->GetLevelNumber(), 2);
  const std::vector<uint32_t> pixels = DrawnFrame();
  ASSERT_EQ(pixels.size(), 800u * 600u);
  int lit = 0;
  for (size_t i = 0; i < pixels.size(); i += 97)
    lit += (pixels[i] & 0xFFFFFF) != 0 ? 1 : 0;
  EXPECT_GT(lit, 4000);  // the lab fills the screen
  EXPECT_EQ(m_pLab->GetInitialDirty(), Level()->GetDirtyCount());
  EXPECT_EQ(m_pLab->GetGUI().GetValues().dirtyAll, m_pLab->GetInitialDirty());
}

// A visit from Artus as a player plays it: a slip onto a wet tile loses the level,
// whose panel shows the red "failed" stamp and its money line with the 0 moons that
// the wallet gets; "Try again" plays the same layout, which cleared pays what its
// panel counts under the "excellent" stamp.
TEST_F(LabCleanReached, AVisitLostThenClearedPaysWhatEachPanelShows) {
  ASSERT_TRUE(LoadSaveSlot(0));
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  Manager()->LoadOrActivate("World", false);
  FinishFade();
  ASSERT_NE(VisitArtus(), nullptr);
  ASSERT_TRUE(StartLevel());
  const int before = Wallet();
  ASSERT_TRUE(CleanAndStepOn(CLabCleanLuna::DIR_CAMERA));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
  ASSERT_TRUE(RunUntil([&] { return m_pLab->GetRewardPanel()->IsDone(); }, 100));
  Run(2);
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetRating(), CRewardPanel::RATING_FAILED);
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetShown(), 0);
  EXPECT_EQ(Wallet(), before + m_pLab->GetRewardPanel()->GetShown());
  SetDrawing(true);
  const SFrame lost = DrawnScreen();
  ExpectFailedStampDrawn(lost, *m_pLab->GetRewardPanel(), "lost");
  ExpectMoneyLineDrawn(lost, *m_pLab->GetRewardPanel(), "lost");
  SetDrawing(false);
  ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());
  PressNow("Menu", "Select");  // "Try again"
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_PLAY, 100));
  ASSERT_TRUE(StartLevel());
  ASSERT_TRUE(PlayRoute(1));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_WON, 3));
  Run(1);
  ASSERT_TRUE(RunUntil([&] { return m_pLab->GetRewardPanel()->IsDone(); }, 100));
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetRating(), CRewardPanel::RATING_EXCELLENT);
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetShown(), 1008);
  EXPECT_EQ(Wallet(), before + m_pLab->GetRewardPanel()->GetShown());
  const SFrame won = DrawnScreen();
  ExpectStampDrawn(won, *m_pLab->GetRewardPanel(), "won");
  ExpectMoneyLineDrawn(won, *m_pLab->GetRewardPanel(), "won");
  Run(1);
  PressNow("Menu", "Select");
  ASSERT_TRUE(BackInTheWorld());
  EXPECT_EQ(Wallet(), before + 1008);
  EXPECT_EQ(LiveLevel(), 2);
}

// The lab's chapter opens with a visit from the world and is still open when the
// game is started again and the slot loaded, although the sample save had seen the
// lab's tutorial (whose first showing would save) and the world has no save.
TEST_F(LabCleanReached, TheChapterOpenedFromTheWorldStaysOpenAfterARestart) {
  CGameData* data = CGameData::GetInstance();
  CMainMenu* menu = StartTheGame();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(data->GetGameLock(CLabClean::NAME), 1);
  ASSERT_TRUE(data->IsTutorialSeen(CLabClean::NAME));
  bool open = true;
  const std::vector<uint32_t> locked = TheLabsChapterDrawn(menu, &open);
  EXPECT_FALSE(open);
  GameFrame({PLAT_VK_ESCAPE});  // back to the game page
  ASSERT_NE(dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0)), nullptr);
  CDialogVars::GetInstance()->SetInt("Other.WorldStart", 1);
  ResetScript();
  ASSERT_NE(VisitArtus(), nullptr);
  EXPECT_EQ(data->GetGameLock(CLabClean::NAME), 0);
  ASSERT_TRUE(StartLevel());
  PressNow("Common", "Pause");
  ASSERT_TRUE(m_pLab->GetPause()->IsActive());
  ConfirmLeaveFromPause(*m_pLab->GetPause());
  ASSERT_TRUE(BackInTheWorld());

  menu = StartTheGame();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(dynamic_cast<CWorld*>(LoadFromTheLoadPage(menu, 0)), nullptr);
  menu = PauseToMainMenu();
  ASSERT_NE(menu, nullptr);
  const std::vector<uint32_t> opened = TheLabsChapterDrawn(menu, &open);
  EXPECT_TRUE(open);
  // The selected chapter's picture is drawn at full strength once open, at half
  // while locked; nothing else on the page changed.
  ASSERT_EQ(locked.size(), opened.size());
  ASSERT_FALSE(locked.empty());
  auto light = [](uint32_t p) { return static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)); };
  int brighter = 0, darker = 0;
  for (size_t i = 0; i < locked.size(); ++i) {
    const int was = light(locked[i]), now = light(opened[i]);
    brighter += now > was + 30 ? 1 : 0;
    darker += now < was - 30 ? 1 : 0;
  }
  EXPECT_GT(brighter, 5000);
  EXPECT_LT(darker, brighter / 20);
}

// The main menu's chapter list: "LabClean" shows hi-score table 1 and starts a run
// for score.
TEST_F(LabCleanReached, TheChapterListShowsTableOneAndStartsAScoreRun) {
  CHiScoreTable table;
  table.SetScore(0, 1234);
  StoreHiScoreTable(CLabClean::HISCORE_TABLE, table);
  CGameData::GetInstance()->SetGameLock("LabClean", 0);
  Clock().SetDelta(1.0 / 60);
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false));
  ASSERT_TRUE(FinishSwitch());
  auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Choose(menu, "game"));
  ASSERT_TRUE(Choose(menu, "chapters"));
  auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
  ASSERT_NE(chapters, nullptr);
  for (int i = 0; i < 12 && std::strcmp(chapters->GetSelectedId(), "LabClean") != 0; ++i)
    GameFrame({PLAT_VK_RIGHT});
  ASSERT_STREQ(chapters->GetSelectedId(), "LabClean");
  EXPECT_EQ(chapters->GetHiScoreScreen()->GetTable().GetScore(0), 1234);
  GameFrame({PLAT_VK_RETURN});
  ASSERT_STREQ(g_pGameLogic->GetPendingMode(), CLabClean::NAME);
  ASSERT_TRUE(FinishSwitch());
  m_pLab = dynamic_cast<CLabClean*>(Manager()->GetCurrentMode());
  ASSERT_NE(m_pLab, nullptr);
  EXPECT_TRUE(m_pLab->IsFromMainMenu());
  EXPECT_EQ(m_pLab->GetBonus(), 400);
  SetDrawing(false);
  ResetScript();
  ASSERT_TRUE(StartLevel());
  EXPECT_EQ(Level()->GetLevelNumber(), 1);
}

}  // namespace

namespace {

// A visit from the world as the player sees it at each of the player's screen
// sizes: the lab at the start, the pause held open and, once Luna has stepped on
// a wet tile, the end with its stamp.
using LabCleanScreens = CScreensRun<LabCleanRun>;

TEST_P(LabCleanScreens, TheLabThePauseAndTheStampShow) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  ASSERT_NE(EnterLab("World"), nullptr);
  ASSERT_TRUE(StartLevel());
  EXPECT_TRUE(HasNoFlatRegion(DrawnScreen())) << "start";
  HoldPauseAndLook(*m_pLab->GetPause());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(CleanAndStepOn(CLabCleanLuna::DIR_CAMERA));
  ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
  Run(2);
  EXPECT_EQ(m_pLab->GetRewardPanel()->GetRating(), CRewardPanel::RATING_FAILED);
  ExpectStampDrawn(DrawnScreen(), *m_pLab->GetRewardPanel(), "end screen");
}

// Level 1 as the player sees it at each screen size: the tiles that cannot be
// stepped on (the equipment's and the bare ones alike), the dry tiles that never
// need cleaning, and a tile just cleaned (wet) each look their own. Sampled at the
// tile's middle on the drawn frame, through the lab's own camera.
TEST_P(LabCleanScreens, BlockedDryAndWetTilesReadApart) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  ASSERT_NE(EnterLab("MainMenu"), nullptr);
  ASSERT_TRUE(StartLevel());
  ASSERT_EQ(Level()->GetLevelNumber(), 1);
  // The tile below the start is cleaned from it; Luna stays on the start tile.
  ASSERT_TRUE(Pump(CLabCleanLuna::DIR_CAMERA));
  Run(2);
  ASSERT_EQ(m_pLab->GetPhase(), CLabClean::PHASE_PLAY);
  const SFrame frame = DrawnScreen();
  ASSERT_FALSE(frame.pixels.empty());
  // The mean colour of a small square at a tile's middle on the floor.
  struct SRgb {
    int r = 0, g = 0, b = 0;
  };
  auto tile = [&](unsigned column, unsigned row) {
    const SLabLayout* layout = GetLabLayout(1);
    const QVec3 middle(layout->originX + kLabCellSize * (static_cast<float>(column) + 0.5f),
                       -layout->originY - kLabCellSize * (static_cast<float>(row) + 0.5f), -4);
    QVec4 clip;
    Vec3TransformVec4(&clip, &middle, &m_pLab->GetViewProjection());
    const int x = static_cast<int>((clip.x / clip.w + 1) * 0.5f * frame.width);
    const int y = static_cast<int>((1 - clip.y / clip.w) * 0.5f * frame.height);
    SRgb mean;
    int n = 0;
    for (int py = std::max(0, y - 2); py <= std::min(frame.height - 1, y + 2); ++py)
      for (int px = std::max(0, x - 2); px <= std::min(frame.width - 1, x + 2); ++px, ++n) {
        mean.r += static_cast<int>((frame.At(px, py) >> 16) & 255);
        mean.g += static_cast<int>((frame.At(px, py) >> 8) & 255);
        mean.b += static_cast<int>(frame.At(px, py) & 255);
      }
    if (n)
      mean = {mean.r / n, mean.g / n, mean.b / n};
    return mean;
  };
  enum EKind { BLOCKED, DRY, WET };
  const struct {
    const char* what;
    unsigned column, row;
    EKind kind;
  } cases[] = {
      {"bare blocked tile, near left", 0, 6, BLOCKED}, {"bare blocked tile, near", 3, 6, BLOCKED},
      {"bare blocked tile, right", 6, 5, BLOCKED},     {"free tile", 0, 4, DRY},
      {"free tile, right", 5, 4, DRY},                 {"the tile just cleaned", 2, 6, WET},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SRgb p = tile(c.column, c.row);
    const int luma = (p.r * 3 + p.g * 6 + p.b) / 10;
    switch (c.kind) {
      case BLOCKED:  // dark
        EXPECT_LT(luma, 110) << p.r << "," << p.g << "," << p.b;
        break;
      case DRY:  // green
        EXPECT_GT(p.g - std::max(p.r, p.b), 40) << p.r << "," << p.g << "," << p.b;
        break;
      case WET:  // the light floor, neither dark nor green
        EXPECT_GT(luma, 140) << p.r << "," << p.g << "," << p.b;
        EXPECT_LT(p.g - std::max(p.r, p.b), 10) << p.r << "," << p.g << "," << p.b;
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LabCleanScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

// The score run as a player plays it at each screen size, entered twice from the
// chapter list by keys. The first time level 1 is cleared on the keys and level 2's
// equipment (its steam vent too) stands solid: at each piece's root joint the frame
// shows the pieces' own lit colour, not the floor through a faint shape. Each time a
// slip ends the run and the counters, drawn last, keep off the hi-score table's rows
// and the words of its header, and off the panel's stamp before it.
using LabCleanChapterScreens = CScreensRun<LabCleanReached>;

TEST_P(LabCleanChapterScreens, TheEquipmentStandsSolidAndTheCountersKeepOffTheTable) {
  ASSERT_TRUE(UseScreen(GetParam())) << GetParam().name;
  CGameData::GetInstance()->SetGameLock(CLabClean::NAME, 0);
  Clock().SetDelta(1.0 / 60);
  ASSERT_TRUE(Manager()->LoadOrActivate("MainMenu", false));
  ASSERT_TRUE(FinishSwitch());
  // Where the display draws: the display alone over black.
  auto counters = [&] { return DrawnScreen([&] { m_pLab->GetGUI().Render(); }); };
  auto drawnIn = [](const SFrame& frame, SPixelRect r) {
    int lit = 0;
    for (int y = std::max(0, r.y0); y < std::min(frame.height, r.y1); ++y)
      for (int x = std::max(0, r.x0); x < std::min(frame.width, r.x1); ++x)
        lit += (frame.At(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    return lit;
  };
  for (int visit = 1; visit <= 2; ++visit) {
    SCOPED_TRACE(visit);
    auto* menu = dynamic_cast<CMainMenu*>(Manager()->GetCurrentMode());
    ASSERT_NE(menu, nullptr);
    auto* chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
    if (!chapters) {
      ASSERT_TRUE(menu->GetCurrentIndex() == 2 || Choose(menu, "game"));
      ASSERT_TRUE(Choose(menu, "chapters"));
      chapters = dynamic_cast<CSubMenuChapters*>(menu->GetCurrent());
    }
    ASSERT_NE(chapters, nullptr);
    for (int i = 0; i < 12 && std::strcmp(chapters->GetSelectedId(), CLabClean::NAME) != 0; ++i)
      GameFrame({PLAT_VK_RIGHT});
    ASSERT_STREQ(chapters->GetSelectedId(), CLabClean::NAME);
    GameFrame({PLAT_VK_RETURN});
    ASSERT_TRUE(FinishSwitch());
    m_pLab = dynamic_cast<CLabClean*>(Manager()->GetCurrentMode());
    ASSERT_NE(m_pLab, nullptr);
    SetDrawing(false);
    ResetScript();
    ASSERT_TRUE(StartLevel());
    int slip = CLabCleanLuna::DIR_CAMERA;
    if (visit == 1) {
      ASSERT_TRUE(PlayRoute(1));
      ASSERT_TRUE(RunUntil([&] { return Level()->GetLevelNumber() == 2; }, 600));
      ASSERT_TRUE(StartLevel());
      const SFrame frame = DrawnScreen();
      ASSERT_FALSE(frame.pixels.empty());
      for (CLabCleanAnimObj* piece : Level()->GetObjects()) {
        CModelInstance* model = piece->GetModel();
        ASSERT_TRUE(model && model->m_pModel && model->m_pModel->GetBoneCount() > 0);
        const CBone* root = model->m_pModel->GetBone(0);
        QVec3 posed, world;
        QVec4 clip;
        Vec3TransformCoord(&posed, &root->m_vPivot, &root->m_mMatrix);
        Vec3TransformCoord(&world, &posed, &model->m_mWorld);
        Vec3TransformVec4(&clip, &world, &m_pLab->GetViewProjection());
        const int x = static_cast<int>((clip.x / clip.w + 1) * 0.5f * static_cast<float>(frame.width));
        const int y = static_cast<int>((1 - clip.y / clip.w) * 0.5f * static_cast<float>(frame.height));
        ASSERT_TRUE(x >= 0 && y >= 0 && x < frame.width && y < frame.height) << model->m_pModel->GetName();
        const uint32_t p = frame.At(x, y);
        const int r = static_cast<int>((p >> 16) & 255), g = static_cast<int>((p >> 8) & 255),
                  b = static_cast<int>(p & 255);
        // The warm colour of the lit pieces; a faint one shows the plate or the floor.
        EXPECT_TRUE(r > 130 && r - b > 45) << model->m_pModel->GetName() << ": " << r << "," << g << "," << b;
      }
      slip = CLabCleanLuna::DIR_RIGHT;  // from level 2's start in the near left corner
    }
    ASSERT_TRUE(CleanAndStepOn(slip));
    ASSERT_TRUE(RunToPhase(CLabClean::PHASE_LOST, 5));
    ASSERT_TRUE(RunUntil([&] { return m_pLab->GetRewardPanel()->IsDone(); }, 200));
    Run(2);
    // The slip's panel: the red "failed" stamp over "Moons earned:" and the 0 paid.
    EXPECT_EQ(m_pLab->GetRewardPanel()->GetShown(), 0);
    const SFrame lost = DrawnScreen();
    ExpectFailedStampDrawn(lost, *m_pLab->GetRewardPanel(), "lost");
    ExpectMoneyLineDrawn(lost, *m_pLab->GetRewardPanel(), "lost");
    SFrame frame = counters();
    const SPixelRect stamp = StampRect(m_pLab->GetRewardPanel()->GetRating(), frame);
    EXPECT_EQ(drawnIn(frame, stamp), 0) << "the stamp";
    PressNow("Menu", "Select");
    CHiScoreScreen* scores = m_pLab->GetScoreEnd().GetHiScoreScreen();
    ASSERT_TRUE(scores && scores->IsActive());
    Run(2);
    frame = counters();
    SPixelRect header = PixelRect(scores->GetHeaderRect(), frame);
    header.y1 = header.y0 + (header.y1 - header.y0) * 65 / 100;  // its words
    EXPECT_EQ(drawnIn(frame, header), 0) << "the header's words";
    EXPECT_EQ(drawnIn(frame, PixelRect(scores->GetTableRect(), frame)), 0) << "the rows";
    // The name (when the score earned a row), the table stored, the final screen:
    // Leave, back to the chapter list.
    for (int i = 0; i < 4 && !m_pLab->GetFinalScreen()->IsActive(); ++i)
      PressNow("Menu", "Select");
    ASSERT_TRUE(m_pLab->GetFinalScreen()->IsActive());
    PressNow("Menu", "Down");
    PressNow("Menu", "Down");
    PressNow("Menu", "Select");
    ASSERT_TRUE(FinishSwitch());
    ASSERT_TRUE(Manager()->IsCurrentMode("MainMenu"));
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LabCleanChapterScreens, testing::ValuesIn(kPlayerScreens), PlayerScreenName);

}  // namespace
